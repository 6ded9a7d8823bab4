// One volume row per Sodir discovery, from the reserves of the discovery that
// reports it or of its field, written to _derived_discovery_volume.csv (run by
// the preprocessing when the refresh asks for the discovery enhancement).
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sodir/error.hpp"
#include "sodir/volume/chronology.hpp"
#include "sodir/volume/reserves.hpp"

namespace sodir::volume {

struct VolumeReport {
    std::uint64_t discovery_volume_discovery = 0;       // rows from a discovery's own reserves
    std::uint64_t discovery_volume_field_fallback = 0;  // rows from the field's reserves
    std::uint64_t discovery_volume_null = 0;            // rows without a volume
};

inline constexpr std::string_view VOLUME_FILE = "_derived_discovery_volume.csv";

inline constexpr std::array<std::string_view, 42> VOLUME_COLUMNS = {
    "volume_id", "dscNpdidDiscovery", "source_discovery_id", "fldNpdidField", "generated", "usable", "method",
    "coverage", "basis", "estimate_date", "resource_class", "recoverable_oil", "recoverable_gas", "recoverable_ngl",
    "recoverable_condensate", "recoverable_oe", "raw_redirect_id", "source_record_identity", "source_record_json",
    "source_before_identity", "source_before_json", "source_duplicate_count", "conflict", "unresolved_reason",
    "signed_deltas_json", "generation_parameters_json", "generation_source_url", "generation_source_publication_year",
    "generation_source_accessed_on", "scope", "aggregation_key", "covered_discovery_ids", "covered_discovery_count",
    "chronology_date", "chronology_basis", "latest_estimate_date", "latest_resource_class", "latest_recoverable_oil",
    "latest_recoverable_gas", "latest_recoverable_ngl", "latest_recoverable_condensate", "latest_recoverable_oe",
};

// Field id -> discovery_id of its earliest discovery.
using EarliestByField = std::map<std::string, std::string, std::less<>>;

// Row steps: the present cells a row contributes, or nothing.
std::optional<std::string_view> row_discovery_id(const SodirRow& row);
std::optional<std::pair<std::string_view, std::string_view>> redirect_entry(const SodirRow& row);
std::optional<std::pair<std::string_view, std::string_view>> row_key_pair(const SodirRow& row, std::string_view key_column,
                                                                          std::string_view value_column);

// The record's discovery id when it receives a volume from its own reserves:
// it reports itself, has a reporting estimate, and has no field or is the
// field's earliest discovery.
std::optional<std::string> volume_owner_id(const DiscoveryChronology& entry, const SummaryMap& reporting_estimates,
                                           const EarliestByField& earliest);

// Reads discovery, discovery_reserves, field_reserves, field_discoveries_incl_hst
// and wellbore from `csv_dir` and writes VOLUME_FILE there through a temporary
// sibling. Without a regular discovery.csv nothing is read or written and the
// counts are zero; a missing optional input counts as empty. Failures:
// SodirError::Csv (reading, "open/header/row {}: {}" of the temporary file) or
// SodirError::Io (flush, rename); the final file is then untouched. A stop
// request (Ctrl-C), looked for every few thousand rows, ends it as
// SodirError::Interrupted "Sodir preprocessing interrupted during the
// discovery volumes", the final file untouched.
std::expected<VolumeReport, SodirError> derive_discovery_volumes(const std::filesystem::path& csv_dir);

}  // namespace sodir::volume
