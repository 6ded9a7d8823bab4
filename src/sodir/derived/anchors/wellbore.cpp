// The wellbore window: the start of its first status period; a wellbore that
// never reached a dated phase gets an empty window on its update date.
#include "sodir/derived/anchors/wellbore.hpp"

#include <chrono>

#include "sodir/derived/cells.hpp"
#include "sodir/derived/enrich/status_periods.hpp"

namespace sodir::derived::anchors {

namespace {

constexpr Date NEVER_ACTIVE_DEFAULT = Date{std::chrono::year{2000} / 1 / 1};

}  // namespace

std::expected<SodirTable, SodirError> build_wellbore(const std::filesystem::path& csv_dir, DerivedStats& stats) {
    auto read = SodirTable::read(csv_dir / "wellbore.csv");
    if (!read) return std::unexpected(std::move(read.error()));
    SodirTable& table = *read;

    const Column status = column(table, "wlbStatus");
    const Column updated = column(table, "wlbDateUpdated");
    std::vector<std::string> outcomes;
    outcomes.reserve(table.rows.size());
    std::int64_t with_outcome = 0;
    for (const auto& row : table.rows) {
        std::string_view s = status(row);
        if (s == "BLOWOUT" || s == "JUNKED") {
            outcomes.emplace_back(s);
            ++with_outcome;
        } else {
            outcomes.emplace_back();
        }
    }

    // Periods and the fallback are read before the outcome column is set, so
    // that a wlbOutcome column of the source never shifts the columns read here.
    const auto entities = infer_wellbore_phases(table);
    std::vector<std::string> from, to;
    from.reserve(table.rows.size());
    to.reserve(table.rows.size());
    std::int64_t never_active = 0;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& periods = entities[r].periods;
        if (!periods.empty()) {
            from.push_back(temporal::format_date(periods.front().valid_from));
            to.emplace_back();
            continue;
        }
        const Date d = updated.date(table.rows[r], Cutoff::Keep).value_or(NEVER_ACTIVE_DEFAULT);
        from.push_back(temporal::format_date(d));
        to.push_back(from.back());
        ++never_active;
    }

    stats.add("wellbore_outcomes", with_outcome);
    table.set_column("wlbOutcome", std::move(outcomes));
    stats.add("wellbore_never_active", never_active);
    table.set_column("existsFrom", std::move(from));
    table.set_column("existsTo", std::move(to));
    return std::move(table);
}

}  // namespace sodir::derived::anchors
