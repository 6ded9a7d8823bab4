// Equirectangular projection to local metres, evaluated left to right exactly
// as written (the build forbids fused multiply-add), so results are bit-stable.
#include "sodir/enhance/projection.hpp"

#include <cmath>

namespace sodir::enhance {

namespace {

// Appends the first position when the ring's ends differ or either is NaN.
void close_ring(Ring& r) {
    if (r.empty()) return;
    const Coord first = r.front();
    const Coord last = r.back();
    if (!(first.x == last.x && first.y == last.y)) r.push_back(first);
}

void close_rings(Polygon& p) {
    for (auto& r : p.rings) close_ring(r);
}

void close_all_rings(Geometry& g) {
    if (auto* p = g.as<Polygon>()) {
        close_rings(*p);
    } else if (auto* mp = g.as<MultiPolygon>()) {
        for (auto& poly : mp->polygons) close_rings(poly);
    } else if (auto* gc = g.as<GeometryCollection>()) {
        for (auto& m : gc->members) close_all_rings(m);  // depth bounded by the WKT reader's cap
    }
}

}  // namespace

Geometry project_to_local_metres(const Geometry& g, double lambda0, double phi0) {
    const double cos_phi0 = std::cos(phi0);
    Geometry out = g;
    for_each_coord_mut(out, [&](Coord& c) {
        const double x = (c.x * DEGREES_TO_RADIANS - lambda0) * EARTH_RADIUS_M * cos_phi0;
        const double y = (c.y * DEGREES_TO_RADIANS - phi0) * EARTH_RADIUS_M;
        c = {x, y};
    });
    close_all_rings(out);
    return out;
}

}  // namespace sodir::enhance
