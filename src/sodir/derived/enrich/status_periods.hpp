// Status periods of wellbores, facilities and pipelines from their dated
// milestones and current status: which status held from when to when.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sodir/derived/cells.hpp"
#include "sodir/table.hpp"
#include "sodir/temporal/date_cell.hpp"

namespace sodir::derived {

using temporal::Date;

inline constexpr std::string_view BASIS_REPORTED = "reported";
inline constexpr std::string_view BASIS_INFERRED_START = "inferred-start";

struct DatedPhase {
    std::optional<Date> date;  // absent: the phase takes no part
    std::string label;
};

struct StatusPeriod {
    std::string status;
    Date valid_from;
    std::optional<Date> valid_to;  // the next period's start; none for the last
    std::string_view basis;        // BASIS_REPORTED or BASIS_INFERRED_START
};

struct EntityPeriods {
    std::string id;  // trimmed key cell, possibly empty
    std::vector<StatusPeriod> periods;
};

// The columns of wellbore.csv the periods read, found once per table.
struct WellboreColumns {
    std::array<Column, 8> dates;  // the dated milestones in slot order
    Column id;
    Column status;
};
WellboreColumns wellbore_columns(const SodirTable& wellbore);
// The periods of one wellbore row: what infer_wellbore_phases gives for it,
// without holding every row's periods at once.
std::vector<StatusPeriod> wellbore_periods(const WellboreColumns& columns, const SodirCells& row);

// One entry per row of wellbore.csv, in row order.
std::vector<EntityPeriods> infer_wellbore_phases(const SodirTable& wellbore);
// One entry per row of facility.csv, in row order.
std::vector<EntityPeriods> facility_phases(const SodirTable& facility);
// (pipeline id, its one period) for the rows with a current phase and its date.
std::vector<std::pair<std::string, StatusPeriod>> pipeline_current_phases(const SodirTable& pipeline);

// Dated phases in slot order plus the current status to periods. With the
// wellbore rules, slot 6 (index 5) is the reclassification slot.
std::vector<StatusPeriod> phases_to_periods(std::span<const DatedPhase> phases,
                                            const std::optional<std::string>& current_status, bool wellbore_rules);

}  // namespace sodir::derived
