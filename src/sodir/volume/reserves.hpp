// Reserves summaries: the latest usable estimate of one discovery or field,
// with its source rows as JSON and their digest.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sodir/volume/numbers.hpp"
#include "sodir/volume/rows.hpp"

namespace sodir::volume {

struct RecoverableColumn {
    std::string_view discovery;
    std::string_view field;
};

// Index i is value i of RecoverableVolumes. The last names differ in case ("Oe", "OE").
inline constexpr std::array<RecoverableColumn, 5> RECOVERABLE_COLUMNS = {{
    {"dscRecoverableOil", "fldRecoverableOil"},
    {"dscRecoverableGas", "fldRecoverableGas"},
    {"dscRecoverableNGL", "fldRecoverableNGL"},
    {"dscRecoverableCondensate", "fldRecoverableCondensate"},
    {"dscRecoverableOe", "fldRecoverableOE"},
}};

inline constexpr std::string_view RESOURCE_CLASS_COLUMN = "dscReservesRC";
inline constexpr std::string_view DISCOVERY_DATE_COLUMN = "dscDateOffResEstDisplay";
inline constexpr std::string_view FIELD_DATE_COLUMN = "fldDateOffResEstDisplay";

struct VolumeEstimate {
    RecoverableVolumes recoverable;
    std::string estimate_date;           // "%Y-%m-%d"
    std::string source_record_identity;  // SHA-256 of source_record_json
    std::string source_record_json;      // every row at the date, duplicates included
    std::string resource_class;          // JSON array of the distinct classes summed
    std::uint64_t source_duplicate_count = 0;
};

using SummaryMap = std::map<std::string, VolumeEstimate, std::less<>>;
using RowGroups = std::map<std::string, std::vector<const SodirRow*>, std::less<>>;

// The row's five values on one basis (discovery or field columns).
RecoverableVolumes row_volumes(const SodirRow& row, bool field_basis);

// The latest date of `rows` whose rows agree and carry a value: duplicates
// (same class on the discovery basis, same values) counted once, classes
// summed; a date where one class (any rows, on the field basis) holds two
// different value sets is passed over, as is one without values.
std::optional<VolumeEstimate> aggregate_reserves_group(std::span<const SodirRow* const> rows, std::string_view date_column,
                                                       bool field_basis);

// Rows grouped by their present `key_column` text (as stored) and each group summarised.
SummaryMap group_reserves_by_key(const std::vector<SodirRow>& rows, std::string_view key_column,
                                 std::string_view date_column, bool field_basis);

// Each reporting discovery summarised from its own rows when it has any,
// else from all rows of its group (those of discoveries included in it).
// `by_own_id`, when given, is group_reserves_by_key of the same discovery
// reserves by dscNpdidDiscovery: a group's own rows are exactly the rows of
// its id there, so that summary is taken instead of being made again.
SummaryMap summarize_reporting_groups(const RowGroups& groups, const SummaryMap* by_own_id = nullptr);

}  // namespace sodir::volume
