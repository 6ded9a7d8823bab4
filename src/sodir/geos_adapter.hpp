// The one door to the GEOS geometry library: exact planar predicates on the
// Sodir geometry model, through the reentrant API with one context per thread.
// An invalid shape is made valid before it is related; a relate that still
// fails answers Failed, never "no".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "sodir/geometry.hpp"

namespace sodir::geos_adapter {

// The answer of a predicate: Failed when GEOS could not decide it, even on
// the shapes made valid, so that callers count it instead of reading "no".
enum class Answer : unsigned char { No, Yes, Failed };

// A Polygon or MultiPolygon converted once and prepared for repeated tests.
// REQUIRES: made, used and dropped on one thread (GEOS prepared geometries
// build their indexes lazily and are not safe to share).
// Prepared answers equal the unprepared relate on valid shapes (and, for a
// point, on any polygon without holes: both count crossings of its one
// ring), so where a shape's validity matters and GEOS finds it invalid
// (overlapping merged parts, a self-crossing ring) the shape is made valid
// (its members' union, holes cut out) and related unprepared, after a
// candidate lying in one member of an invalid multipolygon has been found
// within it: both ways give the same answers.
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
    Answer interior_answer(Coord p) const;

    // For a Polygon area: whether it contains the polygon (DE-9IM T*****FF*);
    // for a MultiPolygon area: whether the polygon lies within it (T*F**F***
    // seen from the candidate). Equal shapes and shapes touching the outline
    // from inside count. `candidate_valid` answers is_valid for the
    // candidate; it is called only when the answer depends on it.
    Answer contains(const Polygon& candidate, const std::function<bool()>& candidate_valid) const;
    Answer contains(const Geometry& candidate, const std::function<bool()>& candidate_valid) const;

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

// Whether the DE-9IM matrix of (a, b) matches the pattern, each shape that
// GEOS finds invalid made valid first (the union of its members, holes cut
// out). Failed when a shape cannot be converted or made valid, or when GEOS
// fails on the pair even so.
Answer relate_valid(const Geometry& a, const Geometry& b, std::string_view pattern);

// Whether a polygon or multipolygon lies within a multipolygon area
// (T*F**F*** of (candidate, area)), unprepared, with the rule the prepared
// area follows: a candidate whose every polygon lies within one member of an
// invalid area is within it; otherwise the shapes GEOS finds invalid are
// related in their valid forms.
Answer within_area(const Geometry& candidate, const MultiPolygon& area);

// The point lies in the polygon's interior (unprepared).
bool polygon_interior_contains(const Polygon& polygon, Coord p);
Answer polygon_interior_answer(const Polygon& polygon, Coord p);

}  // namespace sodir::geos_adapter
