// Which wellbores and discoveries lie inside which structural elements, and
// which structural elements inside which plays: a rectangle test, then an
// exact planar test, one output row per enclosing pair.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
#include "sodir/geos_adapter.hpp"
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
// multipolygon. Any other pair never. One unprepared test; a shape GEOS
// finds invalid is related in its valid form.
bool geometry_contains(const SpatialFeature& container, const SpatialFeature& candidate);

// The same test with its failures kept apart: Failed when GEOS could not
// decide the pair even on the valid forms (never read as "not enclosed").
geos_adapter::Answer enclosure(const SpatialFeature& container, const SpatialFeature& candidate);

// Every (container, candidate) index pair for which geometry_contains holds,
// containers outer and candidates inner, both in list order.
using EnclosePairs = std::vector<std::pair<std::size_t, std::size_t>>;

// The pairs as the plain loop over every container and candidate finds them.
EnclosePairs enclosing_pairs_all_pairs(std::span<const SpatialFeature> containers,
                                       std::span<const SpatialFeature> candidates);

// The pairs of one candidate list and the number of pairs whose rectangles
// nest but whose exact test failed (a container GEOS refuses fails for each
// candidate in its rectangle).
struct EncloseResult {
    EnclosePairs pairs;
    std::int64_t failed = 0;
};

EncloseResult enclosing_pairs_all_pairs_counted(std::span<const SpatialFeature> containers,
                                                std::span<const SpatialFeature> candidates);

// The same pairs in the same order, found with each container prepared once,
// candidates looked up through a sorted index of their rectangles and the
// containers spread over the worker pool (the current task arena).
EnclosePairs enclosing_pairs(std::span<const SpatialFeature> containers, std::span<const SpatialFeature> candidates);

// enclosing_pairs for several candidate lists at once, each container
// prepared once for all of them; one result per list.
std::vector<EnclosePairs> enclosing_pairs_each(std::span<const SpatialFeature> containers,
                                               std::span<const std::span<const SpatialFeature>> candidate_lists);

// enclosing_pairs_each with the failed tests counted per list.
std::vector<EncloseResult> enclosing_search(std::span<const SpatialFeature> containers,
                                            std::span<const std::span<const SpatialFeature>> candidate_lists);

// _derived_structural_encloses: STRUCTID, target_type, target_id; adds
// "structural_encloses_{stem}" per target dataset read, and
// "structural_encloses_{stem}_failed" when tests of that target failed.
std::expected<SodirTable, SodirError> build_structural_encloses(const std::filesystem::path& csv_dir,
                                                                DerivedStats& stats);

// _derived_play_encloses: plyNPDID, STRUCTID; adds "play_encloses_structural",
// and "play_encloses_structural_failed" when tests failed.
std::expected<SodirTable, SodirError> build_play_encloses(const std::filesystem::path& csv_dir, DerivedStats& stats);

}  // namespace sodir::derived
