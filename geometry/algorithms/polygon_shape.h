#pragma once

// Area, centroid, convexity and convex hull of polygons given as point lists.

#include "geometry/algorithms/geo_point.h"

#include <span>
#include <vector>

// Convexity classes of ClassifyPolygon.
enum PolygonConvexity : int {
    NotConvex = 0,
    NotConvexDegenerate = 1,
    ConvexDegenerate = 2,
    ConvexCCW = 3,
    ConvexCW = 4,
};

// Result of PolygonCentroid.
enum CentroidResult : int {
    CentroidDone = 0,
    CentroidTooFewPoints = 1,
    CentroidZeroArea = 2,
};

// Unsigned area of the polygon of the corners (closing edge implied). The raw form writes 0 to
// area first; both answer false below 3 points (the array form after ignoring a last point that
// coincides with the first, and without touching area).
bool PolygonArea(std::span<const CGeoPoint> corners, double &area);
bool PolygonArea(const CGeoPointArray &points, double &area);

// Centroid and unsigned area; either output may be null. The area is written for a zero-area
// polygon too.
int PolygonCentroid(const CGeoPointArray &points, CGeoPoint *centroid, double *area);

// Convexity of the polygon through the points, on exact comparisons.
int ClassifyPolygon(std::span<const CGeoPoint> points);
// The same after ignoring a last point that coincides with the first; ConvexDegenerate for fewer
// than 3 points.
int ClassifyPointArray(const CGeoPointArray &points);

// Indices of the convex hull, counter-clockwise from the rightmost (then topmost) point, the start
// not repeated. False for fewer than 2 points or when no hull closes.
bool ConvexHull(const CGeoPointArray &points, std::vector<int> &hull);
