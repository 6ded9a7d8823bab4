// Windows read from a table's own date columns.
#include "sodir/derived/anchors/licence.hpp"

#include <chrono>

#include "sodir/derived/anchors/loaders.hpp"
#include "sodir/derived/cells.hpp"

namespace sodir::derived::anchors {

// The window runs from the grant date to the day after the valid-to date. Either end may be empty
// when its cell is missing or unreadable.
std::expected<SodirTable, SodirError> build_licence(const std::filesystem::path& csv_dir, DerivedStats& stats) {
    auto read = load_main_area_table(csv_dir, "licence");
    if (!read) return std::unexpected(std::move(read.error()));
    SodirTable& table = *read;
    const Column granted = column(table, "prlDateGranted");
    const Column valid_to = column(table, "prlDateValidTo");
    std::vector<std::optional<Date>> from(table.rows.size()), to(table.rows.size());
    std::int64_t emptied = 0;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        from[r] = granted.date(row, Cutoff::Apply);
        // The cut-off applies to the valid-to day itself, before the day is added.
        if (auto end = valid_to.date(row, Cutoff::Apply)) {
            // Example: valid-to 2020-12-31 gives existsTo 2021-01-01.
            to[r] = *end + std::chrono::days{1};
            // A window ending before it starts is shrunk to an empty window at the grant date.
            // Example: granted 2021-03-01 and valid-to 2021-01-31 give to 2021-02-01, which is
            // then set to 2021-03-01 and counted.
            if (from[r] && *to[r] < *from[r]) {
                to[r] = from[r];
                ++emptied;
            }
        }
    }
    // The count is added even when it is zero.
    stats.add("licence_windows_emptied", emptied);
    table.set_column("existsFrom", format_dates(from));
    table.set_column("existsTo", format_dates(to));
    return std::move(table);
}

std::expected<SodirTable, SodirError> build_seismic_acquisition(const std::filesystem::path& csv_dir, DerivedStats&) {
    auto read = load_main_area_table(csv_dir, "seismic_acquisition");
    if (!read) return std::unexpected(std::move(read.error()));
    SodirTable& table = *read;
    const Column starting = column(table, "seaDateStarting");
    const Column planned = column(table, "seaPlanFromDate");
    std::vector<std::optional<Date>> from(table.rows.size());
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        auto a = starting.date(table.rows[r], Cutoff::Apply);
        auto b = planned.date(table.rows[r], Cutoff::Apply);
        // Takes the earlier date when both are present, else whichever one exists. Example: start
        // 2019-06-01 and plan 2019-05-15 give 2019-05-15. With neither, the cell is empty.
        from[r] = (a && b) ? std::min(*a, *b) : (a ? a : b);
    }
    table.set_column("existsFrom", format_dates(from));
    table.set_column("existsTo", std::vector<std::string>(table.rows.size()));
    return std::move(table);
}

// Only the loader runs here, so this table gains no window columns.
std::expected<SodirTable, SodirError> build_licence_task(const std::filesystem::path& csv_dir, DerivedStats&) {
    return load_main_area_table(csv_dir, "licence_task");
}

// Like licence_task: the block table is passed on with its main areas upper-cased and no window.
std::expected<SodirTable, SodirError> build_block(const std::filesystem::path& csv_dir, DerivedStats&) {
    return load_main_area_table(csv_dir, "block");
}

}  // namespace sodir::derived::anchors
