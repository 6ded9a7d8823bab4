// _derived_field: field.csv with its latest reserves snapshot, the oil
// equivalents it produced and an existence window from its histories.
#pragma once

#include <array>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sodir/derived/stats.hpp"
#include "sodir/error.hpp"
#include "sodir/table.hpp"

namespace sodir::derived::anchors {

struct FieldHistoryTable {
    std::string_view stem;
    std::string_view from_column;
    std::string_view to_column;
};

inline constexpr std::array<FieldHistoryTable, 5> FIELD_HISTORY_TABLES = {{
    {"field_activity_status_hst", "fldStatusFromDate", "fldStatusToDate"},
    {"field_licensee_hst", "fldLicenseeFrom", "fldLicenseeTo"},
    {"field_operator_hst", "fldOperatorFrom", "fldOperatorTo"},
    {"field_owner_hst", "fldOwnershipFromDate", "fldOwnershipToDate"},
    {"field_discoveries_incl_hst", "fldDiscoveryInclFromDate", "fldDiscoveryInclToDate"},
}};

inline constexpr std::array<std::string_view, 14> FIELD_RESERVE_COLUMNS = {
    "fldRecoverableOil", "fldRecoverableGas",       "fldRecoverableNGL", "fldRecoverableCondensate",
    "fldRecoverableOE",  "fldRemainingOil",         "fldRemainingGas",   "fldRemainingNGL",
    "fldRemainingCondensate", "fldRemainingOE",     "fldInplaceOil",     "fldInplaceAssLiquid",
    "fldInplaceAssGas",  "fldInplaceFreeGas"};

// A summed production in million Sm3, rounded to six decimals and written in
// the shortest fixed form; nothing for a sum that is not positive or whose
// rounding leaves the double range.
std::optional<std::string> format_produced_oe(double sum);

// Counts "field_reserves_snapshots" and "field_produced_oe". A field without
// an id matches no snapshot and no production.
std::expected<SodirTable, SodirError> build_field(const std::filesystem::path& csv_dir, DerivedStats& stats);

}  // namespace sodir::derived::anchors
