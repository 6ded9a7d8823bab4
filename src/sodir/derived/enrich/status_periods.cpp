// Status periods. The history cut-off applies to every date read here.
#include "sodir/derived/enrich/status_periods.hpp"

#include <algorithm>
#include <array>

#include "sodir/derived/cells.hpp"

namespace sodir::derived {

namespace {

// The index of wlbDateReclass in WELLBORE_SLOTS, so wellbore callers must pass their phases in
// that slot order.
constexpr std::size_t RECLASS_SLOT = 5;
constexpr std::string_view RECLASS_PREFIX = "RE-CLASS";

// One period start before the current status is merged in; basis views one of the BASIS_
// constants.
struct Candidate {
    std::string label;
    Date date;
    std::string_view basis;
};

struct WellboreSlot {
    std::string_view label;
    std::string_view column;
};

// The array index is the slot number: wellbore_columns fills WellboreColumns::dates and
// wellbore_periods labels phases in this order.
constexpr std::array<WellboreSlot, 8> WELLBORE_SLOTS = {{
    {"PERMITTED", "wlbDrillPerApprovedPermitDate"},
    {"PREDRILLING", "wlbEntryPreDrillDate"},
    {"PREDRILLED", "wlbCompPreDrillDate"},
    {"DRILLING", "wlbEntryDate"},
    {"COMPLETED", "wlbCompletionDate"},
    {"", "wlbDateReclass"},  // labelled by the current status when it is a reclassification
    {"PLUGGED", "wlbPluggedDate"},
    {"P&A", "wlbPluggedAbandonDate"},
}};

std::optional<std::string> current_or_none(std::string_view s) {
    if (s.empty()) return std::nullopt;
    return std::string(s);
}

}  // namespace

std::vector<StatusPeriod> phases_to_periods(std::span<const DatedPhase> phases,
                                            const std::optional<std::string>& current_status, bool wellbore_rules) {
    const bool reclass_status = current_status && current_status->starts_with(RECLASS_PREFIX);
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < phases.size(); ++i) {
        if (!phases[i].date) continue;
        // The reclassification date counts only when the current status is itself a
        // reclassification, and it takes that status as its label; e.g. status "RE-CLASS TO DEV"
        // with a date gives a "RE-CLASS TO DEV" period. Otherwise the date is dropped.
        if (wellbore_rules && i == RECLASS_SLOT) {
            if (!reclass_status) continue;
            candidates.push_back({*current_status, *phases[i].date, BASIS_REPORTED});
            continue;
        }
        candidates.push_back({phases[i].label, *phases[i].date, BASIS_REPORTED});
    }
    // stable_sort keeps slot order on equal dates, so of two tied milestones the earlier slot gets
    // a period that ends on the day it starts.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.date < b.date; });
    // Without any dated milestone there are no periods, even when a current status exists.
    if (candidates.empty()) return {};

    if (current_status) {
        const std::string& status = *current_status;
        Candidate& last = candidates.back();
        const bool reclass_present =
            reclass_status && std::any_of(candidates.begin(), candidates.end(),
                                          [&](const Candidate& c) { return c.label == status; });
        // Example: milestones COMPLETED 2001 with status PRODUCING turn that last period into
        // PRODUCING from 2001, marked inferred-start. With a last milestone PLUGGED instead, a
        // PRODUCING period is appended.
        if (reclass_present || last.label == status) {
            // already stated by a milestone
        } else if (last.label == "COMPLETED") {
            last.label = status;
            last.basis = BASIS_INFERRED_START;
        } else {
            // The appended period starts on the last milestone's date, so that milestone's period
            // ends on the day it begins.
            candidates.push_back({status, last.date, BASIS_INFERRED_START});
        }
    }

    std::vector<StatusPeriod> periods;
    periods.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        std::optional<Date> to;
        // Each period ends where the next one starts; the last one stays open.
        if (i + 1 < candidates.size()) to = candidates[i + 1].date;
        periods.push_back({std::move(candidates[i].label), candidates[i].date, to, candidates[i].basis});
    }
    return periods;
}

WellboreColumns wellbore_columns(const SodirTable& wellbore) {
    WellboreColumns c;
    for (std::size_t i = 0; i < c.dates.size(); ++i) c.dates[i] = column(wellbore, WELLBORE_SLOTS[i].column);
    c.id = column(wellbore, "wlbNpdidWellbore");
    c.status = column(wellbore, "wlbStatus");
    return c;
}

std::vector<StatusPeriod> wellbore_periods(const WellboreColumns& columns, const SodirCells& row) {
    // The check makes the columns array and the slot table keep one size, since both are indexed
    // by the same i.
    static_assert(std::tuple_size_v<decltype(columns.dates)> == WELLBORE_SLOTS.size());
    std::array<DatedPhase, WELLBORE_SLOTS.size()> phases;
    for (std::size_t i = 0; i < phases.size(); ++i) {
        phases[i].label = WELLBORE_SLOTS[i].label;
        // With the cut-off, a milestone before HISTORY_CUTOFF counts as absent and takes no part.
        phases[i].date = columns.dates[i].date(row, Cutoff::Apply);
    }
    std::optional<std::string> current = current_or_none(columns.status(row));
    // The two outcomes are carried by _derived_wellbore's wlbOutcome column instead.
    if (current && (*current == "BLOWOUT" || *current == "JUNKED")) current.reset();
    return phases_to_periods(phases, current, true);
}

std::vector<EntityPeriods> infer_wellbore_phases(const SodirTable& wellbore) {
    const WellboreColumns columns = wellbore_columns(wellbore);
    std::vector<EntityPeriods> out;
    out.reserve(wellbore.rows.size());
    // Rows with an empty id still give an entry, keeping one entry per row; the history builders
    // drop those entries.
    for (const auto& row : wellbore.rows) out.push_back({std::string(columns.id(row)), wellbore_periods(columns, row)});
    return out;
}

std::vector<EntityPeriods> facility_phases(const SodirTable& facility) {
    const Column id = column(facility, "fclNpdidFacility");
    const Column phase = column(facility, "fclPhase");
    const Column startup = column(facility, "fclStartupDate");
    const Column shutdown = column(facility, "fclDateShutdown");
    const Column removed = column(facility, "fclDateRemoved");

    std::vector<EntityPeriods> out;
    out.reserve(facility.rows.size());
    // The labels are set once and reused for every row; each row overwrites all three dates before
    // the call.
    std::array<DatedPhase, 3> phases = {{{std::nullopt, "IN SERVICE"}, {std::nullopt, "SHUT DOWN"},
                                         {std::nullopt, "REMOVED"}}};
    for (const auto& row : facility.rows) {
        std::optional<std::string> current = current_or_none(phase(row));
        const bool not_yet_in_service =
            current && (*current == "INSTALLATION" || *current == "FABRICATION" || *current == "FUTURE");
        phases[0].date = not_yet_in_service ? std::nullopt : startup.date(row, Cutoff::Apply);
        phases[1].date = shutdown.date(row, Cutoff::Apply);
        phases[2].date = removed.date(row, Cutoff::Apply);
        // Without the wellbore rules, no slot is treated as a reclassification.
        out.push_back({std::string(id(row)), phases_to_periods(phases, current, false)});
    }
    return out;
}

std::vector<std::pair<std::string, StatusPeriod>> pipeline_current_phases(const SodirTable& pipeline) {
    const Column id = column(pipeline, "pplNpdidPipeline");
    const Column phase = column(pipeline, "pplCurrentPhase");
    const Column from = column(pipeline, "pplCurrentPhaseFromDate");
    std::vector<std::pair<std::string, StatusPeriod>> out;
    for (const auto& row : pipeline.rows) {
        std::string_view status = phase(row);
        auto d = from.date(row, Cutoff::Apply);
        // A row needs both a phase and a date that survives the cut-off; its single period is left
        // open-ended.
        if (status.empty() || !d) continue;
        out.emplace_back(std::string(id(row)), StatusPeriod{std::string(status), *d, std::nullopt, BASIS_REPORTED});
    }
    return out;
}

}  // namespace sodir::derived
