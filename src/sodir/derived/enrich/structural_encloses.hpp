// Which wellbores and discoveries lie inside which structural elements, and
// which structural elements inside which plays: a rectangle test, then an
// exact planar test, one output row per enclosing pair.
#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sodir/derived/enrich/structural_elements.hpp"
#include "sodir/derived/stats.hpp"
#include "sodir/error.hpp"
#include "sodir/geometry.hpp"
#include "sodir/table.hpp"

namespace sodir::derived {

struct SpatialFeature {
    std::string id;
    Geometry geometry;  // longitude/latitude degrees
    Rect bbox;
};

struct EncloseTarget {
    std::string_view stem;
    std::string_view id_column;
    std::string_view target_type;
};

inline constexpr std::array<EncloseTarget, 2> STRUCTURAL_ENCLOSE_TARGETS = {{
    {"wellbore", "wlbNpdidWellbore", "Wellbore"},
    {"discovery", "dscNpdidDiscovery", "Discovery"},
}};

// The located rows of a table in row order: identifier trimmed, the trimmed
// wkt_geometry cell parsed. Rows without an identifier, without a shape or
// whose shape has no finite bounding rectangle are left out.
std::vector<SpatialFeature> load_feature_geometries(const SodirTable& table, std::string_view id_column);

// The merged elements that have a placeable shape, in element order.
std::vector<SpatialFeature> element_features(std::vector<MergedStructuralElement> elements);

// Whether the container encloses the candidate: the candidate's rectangle
// within the container's, then by kinds: a point in a polygon's interior (of
// at least one member for a multipolygon), a polygon or every member of a
// multipolygon contained by a polygon, a polygon or multipolygon within a
// multipolygon. Any other pair never. One unprepared test.
bool geometry_contains(const SpatialFeature& container, const SpatialFeature& candidate);

// Every (container, candidate) index pair for which geometry_contains holds,
// containers outer and candidates inner, both in list order.
using EnclosePairs = std::vector<std::pair<std::size_t, std::size_t>>;

// The pairs as the plain loop over every container and candidate finds them.
EnclosePairs enclosing_pairs_all_pairs(std::span<const SpatialFeature> containers,
                                       std::span<const SpatialFeature> candidates);

// The same pairs in the same order, found with each container prepared once,
// candidates looked up through a sorted index of their rectangles and the
// containers spread over the worker pool (the current task arena).
EnclosePairs enclosing_pairs(std::span<const SpatialFeature> containers, std::span<const SpatialFeature> candidates);

// enclosing_pairs for several candidate lists at once, each container
// prepared once for all of them; one result per list.
std::vector<EnclosePairs> enclosing_pairs_each(std::span<const SpatialFeature> containers,
                                               std::span<const std::span<const SpatialFeature>> candidate_lists);

// _derived_structural_encloses: STRUCTID, target_type, target_id; adds
// "structural_encloses_{stem}" per target dataset read.
std::expected<SodirTable, SodirError> build_structural_encloses(const std::filesystem::path& csv_dir,
                                                                DerivedStats& stats);

// _derived_play_encloses: plyNPDID, STRUCTID; adds "play_encloses_structural".
std::expected<SodirTable, SodirError> build_play_encloses(const std::filesystem::path& csv_dir, DerivedStats& stats);

}  // namespace sodir::derived
