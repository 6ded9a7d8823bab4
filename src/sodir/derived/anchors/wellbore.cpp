// The wellbore window: the start of its first status period; a wellbore that
// never reached a dated phase gets an empty window on its update date.
#include "sodir/derived/anchors/wellbore.hpp"

#include <array>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sodir/derived/cells.hpp"
#include "sodir/derived/enrich/status_periods.hpp"

namespace sodir::derived::anchors {

namespace {

constexpr Date NEVER_ACTIVE_DEFAULT = Date{std::chrono::year{2000} / 1 / 1};

// The new columns of the output, each set where the source already has it or
// appended after the last one.
constexpr std::array<std::string_view, 3> ADDED_COLUMNS = {"wlbOutcome", "existsFrom", "existsTo"};

struct AddedColumn {
    std::optional<std::size_t> existing;  // the source column it replaces, if any
};

}  // namespace

// The wellbore file is read a row at a time and each row is finished as it
// comes: the source is never held beside the output.
std::expected<SodirTable, SodirError> build_wellbore(const std::filesystem::path& csv_dir, DerivedStats& stats) {
    SodirTable out;
    Column status, updated;
    WellboreColumns columns;
    std::array<AddedColumn, ADDED_COLUMNS.size()> added{};
    std::int64_t with_outcome = 0;
    std::int64_t never_active = 0;
    std::vector<std::string_view> cells;
    auto read = SodirTable::read_each(
        csv_dir / "wellbore.csv",
        [&](const SodirTable& head) {
            // The columns read are found in the source's header, before the
            // new ones: a wlbOutcome column of the source never shifts them.
            status = column(head, "wlbStatus");
            updated = column(head, "wlbDateUpdated");
            columns = wellbore_columns(head);
            out.headers = head.headers;
            for (std::size_t i = 0; i < ADDED_COLUMNS.size(); ++i) {
                added[i].existing = out.column(ADDED_COLUMNS[i]);
                if (!added[i].existing) out.headers.emplace_back(ADDED_COLUMNS[i]);
            }
        },
        [&](SodirCells& row) {
            std::string_view outcome;
            if (const std::string_view s = status(row); s == "BLOWOUT" || s == "JUNKED") {
                outcome = s;
                ++with_outcome;
            }
            const auto periods = wellbore_periods(columns, row);
            std::string from, to;
            if (!periods.empty()) {
                from = temporal::format_date(periods.front().valid_from);
            } else {
                const Date d = updated.date(row, Cutoff::Keep).value_or(NEVER_ACTIVE_DEFAULT);
                from = temporal::format_date(d);
                to = from;
                ++never_active;
            }
            const std::array<std::string_view, ADDED_COLUMNS.size()> values = {outcome, from, to};
            cells.assign(row.begin(), row.end());
            for (std::size_t i = 0; i < added.size(); ++i) {
                if (!added[i].existing)
                    cells.push_back(values[i]);
                else if (*added[i].existing < cells.size())  // a row too short to hold it is left alone
                    cells[*added[i].existing] = values[i];
            }
            out.rows.emplace_back(std::span<const std::string_view>(cells));
        });
    if (!read) return std::unexpected(std::move(read.error()));
    out.rows.shrink_to_fit();
    stats.add("wellbore_outcomes", with_outcome);
    stats.add("wellbore_never_active", never_active);
    return out;
}

}  // namespace sodir::derived::anchors
