// The constants and point transforms that the entity classes share.
#pragma once

#include "geometry/algorithms/geo_point.h"

#include <cmath>
#include <numbers>

namespace EntityMath {
constexpr double Pi = std::numbers::pi;
constexpr double HalfPi = std::numbers::pi / 2.0;
constexpr double DegreesToRadians = std::numbers::pi / 180.0;
constexpr double Tolerance = 1e-9;
} // namespace EntityMath

// Rotates (x, y) about (cx, cy) counter-clockwise by an angle in degrees; angle 0 leaves the
// point exactly as it was.
inline CGeoPoint RotateEntityPoint(CGeoPoint p, double cx, double cy, double angleDegrees)
{
    if (angleDegrees == 0.0)
        return p;
    const double a = angleDegrees * EntityMath::DegreesToRadians;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double dx = p.x - cx;
    const double dy = p.y - cy;
    return {cx + dx * c - dy * s, cy + dx * s + dy * c};
}

inline CGeoPoint ScaleEntityPoint(CGeoPoint p, double cx, double cy, double sx, double sy)
{
    return {cx + (p.x - cx) * sx, cy + (p.y - cy) * sy};
}
