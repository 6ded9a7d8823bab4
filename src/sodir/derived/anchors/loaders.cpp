// Input loaders of the window builders.
#include "sodir/derived/anchors/loaders.hpp"

#include <chrono>

#include "core/format.hpp"
#include "sodir/derived/cells.hpp"
#include "sodir/derived/main_area.hpp"

namespace sodir::derived::anchors {

// A missing path or a non-regular file is no error: it yields an empty optional. Only a failed
// read of an existing file returns the error.
std::expected<std::optional<SodirTable>, SodirError> load_optional_table(const std::filesystem::path& csv_dir,
                                                                         std::string_view stem) {
    const auto path = csv_dir / core::format("{}.csv", stem);
    if (!is_regular_file_at(path)) return std::optional<SodirTable>{};
    auto table = SodirTable::read(path);
    if (!table) return std::unexpected(std::move(table.error()));
    return std::optional<SodirTable>{std::move(*table)};
}

// Skips the file check, so a missing file reaches SodirTable::read and that read's error is passed
// on.
std::expected<SodirTable, SodirError> load_main_area_table(const std::filesystem::path& csv_dir,
                                                           std::string_view stem) {
    auto table = SodirTable::read(csv_dir / core::format("{}.csv", stem));
    if (!table) return std::unexpected(std::move(table.error()));
    uppercase_main_area_columns(*table);
    return table;
}

std::expected<EarliestStarts, SodirError> earliest_start_by_key(const std::filesystem::path& csv_dir,
                                                                std::string_view stem, std::string_view key_column,
                                                                std::string_view from_column,
                                                                std::string_view to_column) {
    auto loaded = load_optional_table(csv_dir, stem);
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    EarliestStarts starts;
    // An absent table gives an empty map, not an error.
    if (!*loaded) return starts;
    const SodirTable& table = **loaded;
    const Column key = column(table, key_column);
    const Column from = column(table, from_column);
    const Column to = column(table, to_column);
    for (const auto& row : table.rows) {
        // A row whose from date is unreadable or fails the cut-off is skipped.
        auto f = from.date(row, Cutoff::Apply);
        if (!f) continue;
        auto t = to.date(row, Cutoff::Keep);
        // The to date is read without the cut-off. A row ending more than one day before it starts
        // is dropped. Example: from 2020-05-10 keeps to 2020-05-09 but drops to 2020-05-08.
        if (t && *t < *f - std::chrono::days{1}) continue;
        std::string_view k = key(row);
        // An empty key names nothing, so the map never holds one.
        if (k.empty()) continue;
        auto it = starts.find(k);
        // The first start of a key is stored. Later rows only replace it with an earlier date.
        if (it == starts.end())
            starts.emplace(std::string(k), *f);
        else if (*f < it->second)
            it->second = *f;
    }
    return starts;
}

}  // namespace sodir::derived::anchors
