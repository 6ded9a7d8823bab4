// GEOS behind the Sodir geometry model: conversion of our shapes, prepared
// containment, relate patterns. The only file that includes GEOS.
#include "sodir/geos_adapter.hpp"

#include <geos_c.h>

#include <functional>
#include <string>
#include <vector>

namespace sodir::geos_adapter {

namespace {

// GEOS prints nothing of its own; failures come back as null or 2.
void silent(const char*, void*) {}

struct Context {
    GEOSContextHandle_t handle;
    Context() : handle(GEOS_init_r()) {
        GEOSContext_setNoticeMessageHandler_r(handle, silent, nullptr);
        GEOSContext_setErrorMessageHandler_r(handle, silent, nullptr);
    }
    ~Context() { GEOS_finish_r(handle); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
};

GEOSContextHandle_t context() {
    thread_local Context ctx;
    return ctx.handle;
}

struct Owned {
    GEOSContextHandle_t h = nullptr;
    GEOSGeometry* g = nullptr;
    Owned() = default;
    Owned(GEOSContextHandle_t handle, GEOSGeometry* geom) : h(handle), g(geom) {}
    Owned(Owned&& o) noexcept : h(o.h), g(o.g) { o.g = nullptr; }
    Owned& operator=(Owned&& o) noexcept {
        std::swap(h, o.h);
        std::swap(g, o.g);
        return *this;
    }
    ~Owned() {
        if (g) GEOSGeom_destroy_r(h, g);
    }
    GEOSGeometry* release() {
        GEOSGeometry* out = g;
        g = nullptr;
        return out;
    }
};

static_assert(sizeof(Coord) == 2 * sizeof(double), "Coord must be two packed doubles for the buffer copy");

GEOSGeometry* make_ring(GEOSContextHandle_t h, const Ring& r) {
    GEOSCoordSequence* seq =
        GEOSCoordSeq_copyFromBuffer_r(h, reinterpret_cast<const double*>(r.data()), unsigned(r.size()), 0, 0);
    if (!seq) return nullptr;
    return GEOSGeom_createLinearRing_r(h, seq);  // takes the sequence, also on failure
}

GEOSGeometry* make_polygon(GEOSContextHandle_t h, const Polygon& p) {
    if (p.rings.empty()) return GEOSGeom_createEmptyPolygon_r(h);
    Owned shell(h, make_ring(h, p.rings[0]));
    if (!shell.g) return nullptr;
    std::vector<Owned> holes;
    holes.reserve(p.rings.size() - 1);
    for (std::size_t i = 1; i < p.rings.size(); ++i) {
        holes.emplace_back(h, make_ring(h, p.rings[i]));
        if (!holes.back().g) return nullptr;
    }
    std::vector<GEOSGeometry*> raw;
    raw.reserve(holes.size());
    for (auto& o : holes) raw.push_back(o.release());
    // Ownership of the shell and holes passes to GEOS, whether or not it succeeds.
    return GEOSGeom_createPolygon_r(h, shell.release(), raw.data(), unsigned(raw.size()));
}

// The point, polygon or multipolygon as GEOS; null for other kinds or on failure.
Owned to_geos(GEOSContextHandle_t h, const Geometry& g) {
    if (const auto* pt = g.as<Point>()) return Owned(h, GEOSGeom_createPointFromXY_r(h, pt->coord.x, pt->coord.y));
    if (const auto* poly = g.as<Polygon>()) return Owned(h, make_polygon(h, *poly));
    if (const auto* mp = g.as<MultiPolygon>()) {
        std::vector<Owned> members;
        members.reserve(mp->polygons.size());
        for (const auto& poly : mp->polygons) {
            members.emplace_back(h, make_polygon(h, poly));
            if (!members.back().g) return {};
        }
        std::vector<GEOSGeometry*> raw;
        raw.reserve(members.size());
        for (auto& o : members) raw.push_back(o.release());
        return Owned(h, GEOSGeom_createCollection_r(h, GEOS_MULTIPOLYGON, raw.data(), unsigned(raw.size())));
    }
    return {};
}

// The valid form of a shape. The structure method takes the union of the
// shells and cuts the holes out, so overlapping members of a merged area
// become the one area they cover (the linework method would turn their
// overlap into a hole); parts that collapse to lines are dropped.
Owned made_valid(GEOSContextHandle_t h, const GEOSGeometry* g) {
    GEOSMakeValidParams* params = GEOSMakeValidParams_create_r(h);
    if (!params) return {};
    Owned out;
    if (GEOSMakeValidParams_setMethod_r(h, params, GEOS_MAKE_VALID_STRUCTURE) &&
        GEOSMakeValidParams_setKeepCollapsed_r(h, params, 0))
        out = Owned(h, GEOSMakeValidWithParams_r(h, g, params));
    GEOSMakeValidParams_destroy_r(h, params);
    return out;
}

// GEOS predicates answer 0, 1, or 2 on failure.
Answer answer(char a) { return a == 1 ? Answer::Yes : a == 0 ? Answer::No : Answer::Failed; }

// A converted shape with its prepared form; validity is asked of GEOS only
// when an answer depends on it, as the check costs more than most tests, and
// the valid form is made only when it is needed.
struct Prepared {
    Owned geom;
    const GEOSPreparedGeometry* prepared = nullptr;
    bool has_holes = false;
    mutable signed char valid = -1;  // unknown until asked
    mutable Owned fixed;             // made valid on first need
    mutable bool fixed_tried = false;
    Prepared() = default;
    Prepared(Prepared&& o) noexcept
        : geom(std::move(o.geom)),
          prepared(o.prepared),
          has_holes(o.has_holes),
          valid(o.valid),
          fixed(std::move(o.fixed)),
          fixed_tried(o.fixed_tried) {
        o.prepared = nullptr;
    }
    ~Prepared() {
        if (prepared) GEOSPreparedGeom_destroy_r(geom.h, prepared);
    }
    bool is_valid() const {
        if (valid < 0) valid = GEOSisValid_r(geom.h, geom.g) == 1 ? 1 : 0;
        return valid == 1;
    }
    // The shape as given when valid, else its valid form; null when GEOS
    // cannot make one.
    const GEOSGeometry* relatable() const {
        if (is_valid()) return geom.g;
        if (!fixed_tried) {
            fixed = made_valid(geom.h, geom.g);
            fixed_tried = true;
        }
        return fixed.g;
    }
};

std::optional<Prepared> prepare(GEOSContextHandle_t h, Owned geom, bool has_holes) {
    if (!geom.g) return std::nullopt;
    Prepared p;
    p.prepared = GEOSPrepare_r(h, geom.g);
    if (!p.prepared) return std::nullopt;
    p.geom = std::move(geom);
    p.has_holes = has_holes;
    return p;
}

bool any_holes(const Polygon& p) { return p.rings.size() > 1; }

bool yes(char a) { return a == 1; }

constexpr const char* CONTAINS = "T*****FF*";
constexpr const char* WITHIN = "T*F**F***";

// The point in the shape's interior, unprepared; a shape GEOS cannot test
// as given is tested in its valid form.
Answer unprepared_interior(GEOSContextHandle_t h, const GEOSGeometry* area, const GEOSGeometry* pt) {
    const Answer first = answer(GEOSContains_r(h, area, pt));
    if (first != Answer::Failed) return first;
    Owned fixed = made_valid(h, area);
    return fixed.g ? answer(GEOSContains_r(h, fixed.g, pt)) : Answer::Failed;
}

// Prepared and unprepared tests agree on valid shapes. The prepared point
// locator counts ray crossings over all rings, the unprepared one takes the
// shell and then each hole, so the two can part only when holes are present
// and the polygon is invalid; there the unprepared answer stands.
Answer point_in_interior(GEOSContextHandle_t h, const Prepared& area, Coord c) {
    Owned pt(h, GEOSGeom_createPointFromXY_r(h, c.x, c.y));
    if (!pt.g) return Answer::Failed;
    // A point is contained exactly when it lies in the interior.
    if (!area.has_holes || area.is_valid()) {
        const Answer prepared = answer(GEOSPreparedContains_r(h, area.prepared, pt.g));
        if (prepared != Answer::Failed) return prepared;
    }
    return unprepared_interior(h, area.geom.g, pt.g);
}

// The relate pattern on two shapes, each taken in its valid form when it is
// invalid.
Answer relate_relatable(GEOSContextHandle_t h, const GEOSGeometry* a, const GEOSGeometry* b, const char* pattern) {
    if (!a || !b) return Answer::Failed;
    return answer(GEOSRelatePattern_r(h, a, b, pattern));
}

// Whether every polygon of the candidate lies within one member of an area.
// Merged areas overlap, and their union carries new vertices rounded where
// member outlines cross, which can move an outline the candidate shares with
// a member by a rounding step; so a candidate that is a member, or lies in
// one, is answered from the members before the union is related.
template <class MemberContains>
bool each_part_in_a_member(GEOSContextHandle_t h, const GEOSGeometry* candidate, MemberContains member_contains) {
    const int parts = GEOSGetNumGeometries_r(h, candidate);
    if (parts <= 0) return false;
    for (int i = 0; i < parts; ++i) {
        const GEOSGeometry* part = GEOSGetGeometryN_r(h, candidate, i);
        if (!part || !member_contains(part)) return false;
    }
    return true;
}

}  // namespace

struct PreparedArea::Impl {
    GEOSContextHandle_t h;
    bool multi;
    Prepared whole;
    // A multipolygon's points are tested against each member, so a point on a
    // border two members share still counts as inside one of them.
    std::vector<Prepared> members;

    // The prepared answer where both shapes are valid, else the relate
    // pattern the rule names on their valid forms.
    Answer contains(GEOSGeometry* candidate, const std::function<bool()>& candidate_valid) const {
        if (!candidate) return Answer::Failed;
        const bool both_valid = whole.is_valid() && candidate_valid();
        if (both_valid) {
            const Answer prepared = answer(GEOSPreparedContains_r(h, whole.prepared, candidate));
            if (prepared != Answer::Failed) return prepared;
        }
        if (multi && !whole.is_valid() && candidate_valid() &&
            each_part_in_a_member(h, candidate, [&](const GEOSGeometry* part) {
                for (const auto& m : members)
                    if (m.is_valid() && yes(GEOSPreparedContains_r(h, m.prepared, part))) return true;
                return false;
            }))
            return Answer::Yes;
        Owned fixed;
        const GEOSGeometry* b = candidate;
        if (!both_valid && !candidate_valid()) {
            fixed = made_valid(h, candidate);
            b = fixed.g;
        }
        const GEOSGeometry* a = whole.relatable();
        return multi ? relate_relatable(h, b, a, WITHIN) : relate_relatable(h, a, b, CONTAINS);
    }
};

PreparedArea::PreparedArea(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PreparedArea::PreparedArea(PreparedArea&&) noexcept = default;
PreparedArea& PreparedArea::operator=(PreparedArea&&) noexcept = default;
PreparedArea::~PreparedArea() = default;

std::optional<PreparedArea> PreparedArea::make(const Geometry& area) {
    const auto* poly = area.as<Polygon>();
    const auto* mp = area.as<MultiPolygon>();
    if (!poly && !mp) return std::nullopt;
    GEOSContextHandle_t h = context();
    bool holes = poly && any_holes(*poly);
    auto whole = prepare(h, to_geos(h, area), holes);
    if (!whole) return std::nullopt;
    auto impl = std::make_unique<Impl>(Impl{h, mp != nullptr, std::move(*whole), {}});
    if (mp) {
        impl->members.reserve(mp->polygons.size());
        for (const auto& member : mp->polygons) {
            auto m = prepare(h, Owned(h, make_polygon(h, member)), any_holes(member));
            if (!m) return std::nullopt;
            impl->members.push_back(std::move(*m));
        }
    }
    return PreparedArea(std::move(impl));
}

Answer PreparedArea::interior_answer(Coord p) const {
    if (!impl_->multi) return point_in_interior(impl_->h, impl_->whole, p);
    bool failed = false;
    for (const auto& m : impl_->members) {
        const Answer a = point_in_interior(impl_->h, m, p);
        if (a == Answer::Yes) return a;
        failed = failed || a == Answer::Failed;
    }
    return failed ? Answer::Failed : Answer::No;
}

bool PreparedArea::interior_contains(Coord p) const { return interior_answer(p) == Answer::Yes; }

Answer PreparedArea::contains(const Polygon& candidate, const std::function<bool()>& candidate_valid) const {
    Owned b(impl_->h, make_polygon(impl_->h, candidate));
    return impl_->contains(b.g, candidate_valid);
}

Answer PreparedArea::contains(const Geometry& candidate, const std::function<bool()>& candidate_valid) const {
    Owned b = to_geos(impl_->h, candidate);
    return impl_->contains(b.g, candidate_valid);
}

bool is_valid(const Geometry& g) {
    if (g.kind() == GeometryKind::Point) return true;
    GEOSContextHandle_t h = context();
    Owned geom = to_geos(h, g);
    return geom.g && GEOSisValid_r(h, geom.g) == 1;
}

bool relate_pattern(const Geometry& a, const Geometry& b, std::string_view pattern) {
    GEOSContextHandle_t h = context();
    Owned ga = to_geos(h, a);
    Owned gb = to_geos(h, b);
    if (!ga.g || !gb.g) return false;
    const std::string pat(pattern);
    return yes(GEOSRelatePattern_r(h, ga.g, gb.g, pat.c_str()));
}

Answer relate_valid(const Geometry& a, const Geometry& b, std::string_view pattern) {
    GEOSContextHandle_t h = context();
    Owned ga = to_geos(h, a);
    Owned gb = to_geos(h, b);
    if (!ga.g || !gb.g) return Answer::Failed;
    if (GEOSisValid_r(h, ga.g) != 1) ga = made_valid(h, ga.g);
    if (gb.g && GEOSisValid_r(h, gb.g) != 1) gb = made_valid(h, gb.g);
    const std::string pat(pattern);
    return relate_relatable(h, ga.g, gb.g, pat.c_str());
}

Answer within_area(const Geometry& candidate, const MultiPolygon& area) {
    GEOSContextHandle_t h = context();
    Owned a = to_geos(h, Geometry{area});
    Owned b = to_geos(h, candidate);
    if (!a.g || !b.g) return Answer::Failed;
    const bool area_valid = GEOSisValid_r(h, a.g) == 1;
    const bool candidate_valid = GEOSisValid_r(h, b.g) == 1;
    if (!area_valid && candidate_valid) {
        std::vector<Owned> members;
        for (const auto& m : area.polygons) {
            Owned g(h, make_polygon(h, m));
            if (g.g && GEOSisValid_r(h, g.g) == 1) members.push_back(std::move(g));
        }
        if (each_part_in_a_member(h, b.g, [&](const GEOSGeometry* part) {
                for (const auto& m : members)
                    if (yes(GEOSContains_r(h, m.g, part))) return true;
                return false;
            }))
            return Answer::Yes;
    }
    if (!area_valid) a = made_valid(h, a.g);
    if (!candidate_valid) b = made_valid(h, b.g);
    return relate_relatable(h, b.g, a.g, WITHIN);
}

Answer polygon_interior_answer(const Polygon& polygon, Coord p) {
    GEOSContextHandle_t h = context();
    Owned poly(h, make_polygon(h, polygon));
    Owned pt(h, GEOSGeom_createPointFromXY_r(h, p.x, p.y));
    if (!poly.g || !pt.g) return Answer::Failed;
    return unprepared_interior(h, poly.g, pt.g);
}

bool polygon_interior_contains(const Polygon& polygon, Coord p) {
    return polygon_interior_answer(polygon, p) == Answer::Yes;
}

}  // namespace sodir::geos_adapter
