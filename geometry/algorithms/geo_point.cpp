/*
 * Coincidence test whose tolerance grows with the size of the coordinates compared.
 */
#include "geometry/algorithms/geo_point.h"

#include "geometry/algorithms/planar_geometry.h"

#include <cmath>

bool CGeoPoint::IsEqual(const CGeoPoint &other) const
{
    const double t = RelativeTolerance(x, y, other.x, other.y);
    return std::fabs(x - other.x) < 2.0 * t && std::fabs(y - other.y) < 2.0 * t;
}
