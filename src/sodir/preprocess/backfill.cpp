// Foreign-key backfills. Cells are compared exactly as stored (no trimming):
// the keys are identifiers the source writes consistently.
#include "sodir/preprocess/backfill.hpp"

#include <array>

#include "core/format.hpp"

namespace sodir::preprocess {

namespace {

using Result = std::expected<std::optional<std::uint64_t>, SodirError>;

// The column exists and holds at least one non-empty cell.
bool already_filled(const SodirTable& t, std::string_view column) {
    // A column whose cells are all empty counts as unfilled and is filled again. Cells beyond a
    // short row are skipped.
    auto i = t.column(column);
    if (!i) return false;
    for (const auto& row : t.rows)
        if (*i < row.size() && !row[*i].empty()) return true;
    return false;
}

// Looks the child's keys up, stores the new column and writes the child back.
std::expected<std::uint64_t, SodirError> fill_and_write(SodirTable& child, const std::filesystem::path& path,
                                                        std::string_view key_column, std::string_view new_column,
                                                        const KeyMap& map) {
    // set_column adds or replaces the column, and the child is written back even when every row
    // missed.
    LookupResult r = lookup_column(child, key_column, map);
    child.set_column(new_column, std::move(r.values));
    if (auto w = child.write(path); !w) return std::unexpected(std::move(w.error()));
    // Rows with an empty key are counted as unmatched too, because build_key_map never stores an
    // empty key.
    return r.unmatched;
}

// A parent and a child in two files, the child filled unless already filled.
Result backfill_pair(const std::filesystem::path& csv_dir, std::string_view parent_stem, std::string_view child_stem,
                     std::string_view map_key, std::string_view map_value, std::string_view child_key,
                     std::string_view new_column) {
    const auto parent_path = csv_dir / core::format("{}.csv", parent_stem);
    const auto child_path = csv_dir / core::format("{}.csv", child_stem);
    // A missing file gives nullopt (nothing to do), which differs from 0 (done, nothing
    // unmatched).
    if (!is_regular_file_at(parent_path) || !is_regular_file_at(child_path)) return std::optional<std::uint64_t>{};
    auto parent = SodirTable::read(parent_path);
    if (!parent) return std::unexpected(std::move(parent.error()));
    auto child = SodirTable::read(child_path);
    if (!child) return std::unexpected(std::move(child.error()));
    // Checked after both reads, so an already filled child returns 0 without writing anything.
    if (already_filled(*child, new_column)) return std::optional<std::uint64_t>{0};
    auto unmatched = fill_and_write(*child, child_path, child_key, new_column, build_key_map(*parent, map_key, map_value));
    if (!unmatched) return std::unexpected(std::move(unmatched.error()));
    return std::optional<std::uint64_t>{*unmatched};
}

}  // namespace

KeyMap build_key_map(const SodirTable& parent, std::string_view key_column, std::string_view value_column) {
    KeyMap map;
    auto k = parent.column(key_column);
    auto v = parent.column(value_column);
    // A missing column gives an empty map, so every child row counts as unmatched.
    if (!k || !v) return map;
    for (const auto& row : parent.rows) {
        if (*k >= row.size() || *v >= row.size()) continue;
        if (row[*k].empty() || row[*v].empty()) continue;
        // A repeated key keeps the value from its last row.
        map.insert_or_assign(std::string(row[*k]), std::string(row[*v]));
    }
    return map;
}

LookupResult lookup_column(const SodirTable& child, std::string_view key_column, const KeyMap& map) {
    LookupResult r;
    r.values.reserve(child.rows.size());
    auto k = child.column(key_column);
    for (const auto& row : child.rows) {
        // A missing column or a short row gives an empty key, which never matches.
        std::string_view key = (k && *k < row.size()) ? std::string_view(row[*k]) : std::string_view();
        auto it = map.find(key);
        if (it == map.end()) {
            r.values.emplace_back();
            ++r.unmatched;
        } else {
            r.values.push_back(it->second);
        }
    }
    return r;
}

Result backfill_petreg_licence(const std::filesystem::path& csv_dir) {
    const auto parent_path = csv_dir / "petreg_licence.csv";
    if (!is_regular_file_at(parent_path)) return std::optional<std::uint64_t>{};
    auto parent = SodirTable::read(parent_path);
    if (!parent) return std::unexpected(std::move(parent.error()));

    // The parent's key is its row position when the source gave none. Children
    // numbered against an earlier download would then point at other licences,
    // so in a run that numbers the parent every child is numbered again.
    bool numbered = false;
    // Numbers only when ptl_id is absent, by row order: three rows get "1", "2" and "3".
    if (!parent->column("ptl_id")) {
        std::vector<std::string> ids;
        ids.reserve(parent->rows.size());
        for (std::size_t i = 0; i < parent->rows.size(); ++i) ids.push_back(core::format("{}", i + 1));
        parent->set_column("ptl_id", std::move(ids));
        if (auto w = parent->write(parent_path); !w) return std::unexpected(std::move(w.error()));
        numbered = true;
    }
    // Maps the source's licence identifier to ptl_id, whether the parent had that column already
    // or was just numbered.
    const KeyMap map = build_key_map(*parent, "ptlPetregLicenceID", "ptl_id");

    std::uint64_t unmatched = 0;
    for (std::string_view stem : {"petreg_licence_message", "petreg_licence_licensee", "petreg_licence_operator"}) {
        const auto path = csv_dir / core::format("{}.csv", stem);
        // A missing child is skipped, so the result is 0 rather than nullopt when the parent
        // exists but no child does.
        if (!is_regular_file_at(path)) continue;
        auto child = SodirTable::read(path);
        if (!child) return std::unexpected(std::move(child.error()));
        // A child that already carries ptl_id is left alone unless the parent was numbered in this
        // run.
        if (!numbered && child->column("ptl_id")) continue;
        auto n = fill_and_write(*child, path, "ptlPetregLicenceID", "ptl_id", map);
        if (!n) return std::unexpected(std::move(n.error()));
        // The total sums the misses of every child that was filled.
        unmatched += *n;
    }
    return std::optional<std::uint64_t>{unmatched};
}

Result backfill_seismic_progress(const std::filesystem::path& csv_dir) {
    // Survey name mapped to survey id in the parent; each progress row's seaSurveyName is looked
    // up and the id stored as seaNpdidSurvey.
    return backfill_pair(csv_dir, "seismic_acquisition", "seismic_acquisition_progress", "seaName", "seaNpdidSurvey",
                         "seaSurveyName", "seaNpdidSurvey");
}

// Parent and child are the same table: each row's parent name is looked up among the rows' own
// names.
Result backfill_chrono_parent(const std::filesystem::path& csv_dir) {
    const auto path = csv_dir / "strat_chrono.csv";
    if (!is_regular_file_at(path)) return std::optional<std::uint64_t>{};
    auto table = SodirTable::read(path);
    if (!table) return std::unexpected(std::move(table.error()));
    if (already_filled(*table, "strat_chrono_parent_npdid")) return std::optional<std::uint64_t>{0};
    // Without either name column there is nothing to look up, so 0 is returned and nothing is
    // written.
    if (!table->column("strat_chrono_name") || !table->column("strat_chrono_parent_name"))
        return std::optional<std::uint64_t>{0};
    // A row whose parent name is "Mesozoic" gets the NPDID_strat_chrono of the row named
    // "Mesozoic". A row with an empty parent name counts as unmatched.
    const KeyMap map = build_key_map(*table, "strat_chrono_name", "NPDID_strat_chrono");
    auto n = fill_and_write(*table, path, "strat_chrono_parent_name", "strat_chrono_parent_npdid", map);
    if (!n) return std::unexpected(std::move(n.error()));
    return std::optional<std::uint64_t>{*n};
}

Result backfill_announced_block(const std::filesystem::path& csv_dir) {
    // Block names mapped to block ids; each announced_history row's block cell is looked up and
    // stored as blcNpdidBlock.
    return backfill_pair(csv_dir, "block", "announced_history", "blcName", "blcNpdidBlock", "block", "blcNpdidBlock");
}

}  // namespace sodir::preprocess
