// The first 35 cells of a discovery's volume row, and the two identifiers
// that name what the volume was aggregated over.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sodir/volume/chronology.hpp"
#include "sodir/volume/numbers.hpp"
#include "sodir/volume/reserves.hpp"

namespace sodir::volume {

inline constexpr std::size_t ROW_PREFIX_WIDTH = 35;
using VolumeRowPrefix = std::array<std::string, ROW_PREFIX_WIDTH>;

struct VolumeRowFields {
    std::string_view volume_id;
    bool generated = false;
    bool usable = false;
    std::string_view method, coverage, basis, estimate_date, resource_class;
    const RecoverableVolumes* values = nullptr;  // null: all five absent
    std::string_view source_record_identity, source_record_json;
    std::uint64_t source_duplicate_count = 0;
    std::string_view unresolved_reason, chronology_date, aggregation_key;
};

// The 35 cells in column order; texts copied unchanged, booleans "true"/"false",
// values in number_cell form.
VolumeRowPrefix volume_row_cells(const DiscoveryChronology& chronology, const VolumeRowFields& fields);

// A row carrying `estimate`: its aggregation key ("discovery:{}:{}" for the
// method "discovery_reserves", "field:{}:{}" otherwise) and its volume id
// ("{method}-{sha256 of key|discovery id}").
VolumeRowPrefix build_volume_row(const DiscoveryChronology& chronology, const VolumeEstimate& estimate, bool generated,
                                 std::string_view method, std::string_view coverage, std::string_view basis,
                                 std::string_view chronology_date);

// "[" + the id as a JSON string + "]".
std::string covered_ids_json(std::string_view discovery_id);

}  // namespace sodir::volume
