// Volume row cells and identifiers.
#include "sodir/volume/volume_row.hpp"

#include "json/write_string.hpp"
#include "sodir/volume/sha256.hpp"

namespace sodir::volume {

// Builds the fixed 35-cell front of a discovery's volume row. build_volume_row derives the
// aggregation key and volume id from the chronology and the estimate, gathers them with the
// estimate's texts into a VolumeRowFields of views, and volume_row_cells copies every view into
// the array in column order beside the chronology's ids. The views point at the local key and id
// strings and at the estimate, so the cells must be made before build_volume_row returns.
// covered_ids_json wraps one id as a one-element JSON array.
std::string covered_ids_json(std::string_view discovery_id) {
    std::string out = "[";
    json::append_string(out, discovery_id);
    out.push_back(']');
    return out;
}

VolumeRowPrefix volume_row_cells(const DiscoveryChronology& c, const VolumeRowFields& f) {
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    // With no values all five value cells are empty; otherwise cell i is number_cell of value i,
    // in the order of RECOVERABLE_COLUMNS.
    auto value = [&](std::size_t i) { return f.values ? number_cell((*f.values)[i]) : std::string(); };
    return VolumeRowPrefix{
        std::string(f.volume_id),
        c.discovery_id,
        c.source_discovery_id,
        c.field_id.value_or(""),
        flag(f.generated),
        flag(f.usable),
        std::string(f.method),
        std::string(f.coverage),
        std::string(f.basis),
        std::string(f.estimate_date),
        std::string(f.resource_class),
        value(0),
        value(1),
        value(2),
        value(3),
        value(4),
        c.raw_redirect_id.value_or(""),
        std::string(f.source_record_identity),
        std::string(f.source_record_json),
        std::string(),
        std::string(),
        std::to_string(f.source_duplicate_count),
        "false",
        std::string(f.unresolved_reason),
        std::string(),
        std::string(),
        std::string(),
        std::string(),
        std::string(),
        "individual",
        std::string(f.aggregation_key),
        covered_ids_json(c.discovery_id),
        "1",
        std::string(f.chronology_date),
        std::string(c.chronology_basis),
    };
}

VolumeRowPrefix build_volume_row(const DiscoveryChronology& c, const VolumeEstimate& e, bool generated,
                                 std::string_view method, std::string_view coverage, std::string_view basis,
                                 std::string_view chronology_date) {
    // Example: method "discovery_reserves", source id "123", date "2020-01-01" gives
    // "discovery:123:2020-01-01"; any other method uses the field id, empty when there is none,
    // giving "field::2020-01-01".
    std::string key = method == "discovery_reserves" ? "discovery:" + c.source_discovery_id
                                                     : "field:" + c.field_id.value_or("");
    key += ':';
    key += e.estimate_date;
    // The hash covers the key joined by "|" with the discovery id, so discoveries sharing one
    // source estimate share the key but get distinct ids.
    const std::string volume_id = std::string(method) + "-" + sha256_hex(key + "|" + c.discovery_id);
    VolumeRowFields f;
    f.volume_id = volume_id;
    f.generated = generated;
    f.usable = true;
    f.method = method;
    f.coverage = coverage;
    f.basis = basis;
    f.estimate_date = e.estimate_date;
    f.resource_class = e.resource_class;
    f.values = &e.recoverable;
    f.source_record_identity = e.source_record_identity;
    f.source_record_json = e.source_record_json;
    f.source_duplicate_count = e.source_duplicate_count;
    f.chronology_date = chronology_date;
    f.aggregation_key = key;
    // volume_id and key are locals the fields view; volume_row_cells copies them into the array
    // before they go out of scope.
    return volume_row_cells(c, f);
}

}  // namespace sodir::volume
