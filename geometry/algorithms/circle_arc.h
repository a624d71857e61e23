#pragma once

// Circles through three points, arcs as point lists (through three points, about a centre, from
// a DXF-style bulge) and the value of a plane through three points.

#include "geometry/algorithms/geo_point.h"

#include <span>

// Centre and radius of the circle through three points. The outputs are zeroed first; false for
// collinear points.
bool CircleThroughThreePoints(double x1, double y1, double x2, double y2, double x3, double y3,
                              double &xc, double &yc, double &r);
// Centre of the circle through the three points (first and last exchanged when asked). The
// centre is set to (0, 0) first; false for collinear points.
bool CircleCentreThroughThreePoints(std::span<const CGeoPoint, 3> points, CGeoPoint &centre,
                                    bool swapFirstAndLast);

// The arc from A through M to B (points = A, M, B) with n steps (n <= 0: 20): A, n rotated points,
// then B itself. Coincident inputs give half or full circles; three distinct collinear points
// give the straight polyline A, M, B.
void ArcThroughThreePoints(std::span<const CGeoPoint, 3> points, int n, CGeoPointArray &out);
// The counter-clockwise arc about the centre from the start to the end angle (degrees); equal
// angles give a full circle.
void ArcFromCentre(const CGeoPoint &centre, double radius, double startAngle, double endAngle,
                   int n, CGeoPointArray &out);
// The arc from start to end whose sagitta is |bulge| times half the chord; a positive bulge turns
// counter-clockwise.
void ArcFromBulge(const CGeoPoint &start, const CGeoPoint &end, double bulge, int n,
                  CGeoPointArray &out);

// Value at (px, py) of the plane through the corners (x[i], y[i], z[i]). Fails (value 0) when
// the corners are collinear in plan, or when the value lies more than 1 % of |z| beyond every
// corner value on the same side, which keeps a point far outside the triangle from producing a
// value out of the corners' range.
bool BoundedPlaneValueAt(std::span<const double, 3> x, std::span<const double, 3> y,
                         std::span<const double, 3> z, double px, double py, double &value);
