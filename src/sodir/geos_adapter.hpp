// The one door to the GEOS geometry library: exact planar predicates on the
// Sodir geometry model, through the reentrant API with one context per thread.
// A GEOS failure (an invalid shape it cannot relate) answers "no".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "sodir/geometry.hpp"

namespace sodir::geos_adapter {

// A Polygon or MultiPolygon converted once and prepared for repeated tests.
// REQUIRES: made, used and dropped on one thread (GEOS prepared geometries
// build their indexes lazily and are not safe to share).
// Prepared answers equal the unprepared relate on valid shapes (and, for a
// point, on any polygon without holes: both count crossings of its one
// ring), so where a shape's validity matters and GEOS finds it invalid
// (overlapping merged parts, a self-crossing ring) the unprepared relate
// answers: both ways give the same answers.
class PreparedArea {
public:
    // None when the geometry is not polygonal or GEOS refuses it.
    static std::optional<PreparedArea> make(const Geometry& area);

    PreparedArea(PreparedArea&&) noexcept;
    PreparedArea& operator=(PreparedArea&&) noexcept;
    ~PreparedArea();

    // True when `p` lies in the interior of the polygon, or of at least one
    // member polygon: on no ring and in no hole.
    bool interior_contains(Coord p) const;

    // For a Polygon area: whether it contains the polygon (DE-9IM T*****FF*);
    // for a MultiPolygon area: whether the polygon lies within it (T*F**F***
    // seen from the candidate). Equal shapes and shapes touching the outline
    // from inside count. `candidate_valid` answers is_valid for the
    // candidate; it is called only when the answer depends on it.
    bool contains(const Polygon& candidate, const std::function<bool()>& candidate_valid) const;
    bool contains(const Geometry& candidate, const std::function<bool()>& candidate_valid) const;

private:
    struct Impl;
    explicit PreparedArea(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Whether GEOS deems the shape valid (points always are; false when it
// cannot be converted).
bool is_valid(const Geometry& g);

// Whether the DE-9IM matrix of (a, b) matches the nine-character pattern,
// without preparation. False when either shape cannot be converted or GEOS
// fails on the pair.
bool relate_pattern(const Geometry& a, const Geometry& b, std::string_view pattern);

// The point lies in the polygon's interior (unprepared).
bool polygon_interior_contains(const Polygon& polygon, Coord p);

}  // namespace sodir::geos_adapter
