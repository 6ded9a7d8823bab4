// The discovery window.
#include "sodir/derived/anchors/discovery.hpp"

#include <map>
#include <string>

#include "sodir/derived/anchors/loaders.hpp"
#include "sodir/derived/cells.hpp"

namespace sodir::derived::anchors {

// Starts from the discovery table with its main areas upper-cased and adds an existence window to
// each row. existsFrom is the earliest of three dates: the discovery year's start (moved to the
// wellbore completion date when that falls in the same year), the operator history start and the
// field inclusion start. existsTo is left open.
std::expected<SodirTable, SodirError> build_discovery(const std::filesystem::path& csv_dir, DerivedStats&) {
    auto read = load_main_area_table(csv_dir, "discovery");
    if (!read) return std::unexpected(std::move(read.error()));
    SodirTable& table = *read;

    // Completion date per wellbore id, the last row of an id winning. A
    // wellbore without an id is no wellbore a discovery can name. Only these
    // dates are kept of the wellbore file, read a row at a time.
    std::map<std::string, Date, std::less<>> completions;
    // Without wellbore.csv no completion date is known, and each discovery year stays at 1
    // January.
    if (const auto wellbore_path = csv_dir / "wellbore.csv"; is_regular_file_at(wellbore_path)) {
        Column id, completed;
        auto wellbore = SodirTable::read_each(
            wellbore_path,
            [&](const SodirTable& head) {
                id = column(head, "wlbNpdidWellbore");
                completed = column(head, "wlbCompletionDate");
            },
            [&](const SodirCells& row) {
                // A row without a usable date or without an id adds nothing. A later row with the
                // same id overwrites an earlier one.
                auto d = completed.date(row, Cutoff::Apply);
                std::string_view k = id(row);
                if (!d || k.empty()) return;
                completions.insert_or_assign(std::string(k), *d);
            });
        // A failed read of the wellbore file fails the whole build.
        if (!wellbore) return std::unexpected(std::move(wellbore.error()));
    }
    // An absent history table yields an empty map, so it adds no start.
    auto operators =
        earliest_start_by_key(csv_dir, "discovery_operator_hst", "dscNpdidDiscovery", "dscOperatorFrom", "dscOperatorTo");
    if (!operators) return std::unexpected(std::move(operators.error()));
    auto inclusions = earliest_start_by_key(csv_dir, "field_discoveries_incl_hst", "dscNpdidDiscovery",
                                            "fldDiscoveryInclFromDate", "fldDiscoveryInclToDate");
    if (!inclusions) return std::unexpected(std::move(inclusions.error()));

    // A column missing from the header gives empty cells for every row, so that row's dates stay
    // empty.
    const Column id = column(table, "dscNpdidDiscovery");
    const Column year = column(table, "dscDiscoveryYear");
    const Column well = column(table, "wlbNpdidWellbore");
    std::vector<std::optional<Date>> from(table.rows.size());
    // Keeps acc unless d is set and earlier. An empty d never clears a date already found.
    auto earliest = [](std::optional<Date>& acc, const std::optional<Date>& d) {
        if (d && (!acc || *d < *acc)) acc = d;
    };
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        // year_start gives 1 January of the year with the cut-off applied, or nothing for an
        // unreadable year.
        std::optional<Date> y = year_start(year(row));
        if (y) {
            std::string_view w = well(row);
            if (!w.empty())
                if (auto it = completions.find(w); it != completions.end()) {
                    // Example: year 1974 with completion 1974-06-15 becomes 1974-06-15. A
                    // completion in 1975 leaves 1974-01-01.
                    if (std::chrono::year_month_day{it->second}.year() == std::chrono::year_month_day{*y}.year())
                        y = it->second;
                }
        }
        // With no year and no history start, start stays empty and the cell is written empty.
        std::optional<Date> start = y;
        std::string_view k = id(row);
        if (!k.empty()) {
            if (auto it = operators->find(k); it != operators->end()) earliest(start, it->second);
            if (auto it = inclusions->find(k); it != inclusions->end()) earliest(start, it->second);
        }
        from[r] = start;
    }
    table.set_column("existsFrom", format_dates(from));
    // An empty string on every row leaves every window open-ended.
    table.set_column("existsTo", std::vector<std::string>(table.rows.size()));
    return std::move(table);
}

}  // namespace sodir::derived::anchors
