// Local metres about a reference point: an equirectangular projection, so that
// distances near a discovery can be measured with plain planar geometry.
#pragma once

#include "sodir/geometry.hpp"

namespace sodir::enhance {

inline constexpr double EARTH_RADIUS_M = 6371008.8;            // mean radius
inline constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;  // pi / 180

// A copy of `g` (degrees) in metres east and north of the origin (lambda0,
// phi0 in radians); the origin maps to (0, 0). Same kind and shape; rings are
// closed again after mapping. Non-finite input gives non-finite output.
Geometry project_to_local_metres(const Geometry& g, double lambda0, double phi0);

}  // namespace sodir::enhance
