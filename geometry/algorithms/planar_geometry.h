#pragma once

// Stateless plane-geometry helpers: the coordinate tolerance rules, point containment, segment
// intersection, distances, angles, small vector algebra and the shrinking of element outlines.
// World y points up, so counter-clockwise means a positive cross product. Nothing here throws;
// failures come back as false or as a result code.

#include "geometry/algorithms/geo_point.h"

#include <span>

// How PointInPolygon and PointInTriangle treat a point on the boundary.
enum PointEdgeMode : int {
    EdgeModeIgnore = 0, // no boundary test: the crossing count alone decides
    EdgeModeInside = 1, // a point on the boundary is inside
    EdgeModeOutside = 2, // a point on the boundary is outside (as is any other non-zero mode)
};

// Result of IntersectLines.
enum LineIntersection : int {
    LinesParallel = 0, // nothing written
    LinesMeetOnBoth = 1, // the meeting point lies on both segments
    LinesMeetOutside = 2, // the lines meet outside at least one segment
};

// Result of DistancePointToSegment: where the nearest point lies.
enum SegmentNearest : int {
    NearestAtStart = 1,
    NearestInside = 2,
    NearestAtEnd = 3,
};

// 1e-9 x max(1, |a|, |b|, |c|, |d|).
double RelativeTolerance(double a, double b, double c, double d);
// 1e-9 x max(1, largest |x| or |y| of the points); 1e-9 for no points.
double PointArrayTolerance(std::span<const CGeoPoint> points);

// Both differences strictly below tol; a negative tol stands for RelativeTolerance of the points.
bool PointsEqual(double x1, double y1, double x2, double y2, double tol = -1.0);
bool PointsEqual(const CGeoPoint &a, const CGeoPoint &b, double tol = -1.0);

// Whether (px, py) lies on the segment within tol (0: 1e-7 x the largest |coordinate| of the two
// ends). On success *t, when given, receives the position along the segment (except for a
// segment shorter than the tolerance, which leaves it alone).
bool PointOnSegment(double px, double py, double x1, double y1, double x2, double y2,
                    double *t = nullptr, double tol = 0.0);
bool PointOnSegment(const CGeoPoint &p, const CGeoPoint &a, const CGeoPoint &b, double *t = nullptr,
                    double tol = 0.0);

// Crossing-count test against the polygon of the corners (closing edge implied).
bool PointInPolygon(double px, double py, std::span<const CGeoPoint> corners, int edgeMode,
                    double tol = 0.0);
// The same on a point array; a last point coinciding with the first is ignored; false for fewer
// than 3 points.
bool PointInPointArray(double px, double py, const CGeoPointArray &points, int edgeMode,
                       double tol = 0.0);
// Strictly left of the three directed edges 1-2, 2-3, 3-1; with an edge mode, points on an edge
// answer edgeMode == EdgeModeInside.
bool PointInTriangle(double x1, double y1, double x2, double y2, double x3, double y3, double px,
                     double py, int edgeMode);

// Intersection of the lines through (x1,y1)-(x2,y2) and (x3,y3)-(x4,y4); s and t are the
// positions along the first and second segment. tol 0 selects the automatic tolerance.
int IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                   double y4, double &x, double &y, double &s, double tol = 0.0,
                   double *t = nullptr);
// touchMode 0: proper crossing only; 1: an end of one segment inside the other counts too.
bool SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4, int touchMode);
// Whether the segments a1-a2 and b1-b2 are collinear and share a stretch of positive length.
bool SegmentsOverlap(const CGeoPoint &a1, const CGeoPoint &a2, const CGeoPoint &b1,
                     const CGeoPoint &b2);

double Distance2D(double x1, double y1, double x2, double y2);
// Distance of P from the infinite line through two distinct points.
double DistancePointToLine(double x1, double y1, double x2, double y2, double px, double py);
// Distance of P from the segment A-B and the nearest point on it; returns a SegmentNearest.
int DistancePointToSegment(double ax, double ay, double bx, double by, double px, double py,
                           double &d, double &nx, double &ny);
int DistancePointToSegment(const CGeoPoint &a, const CGeoPoint &b, const CGeoPoint &p, double &d);
// Sum of the segment lengths of an open polyline; 0 for fewer than two points.
double PolylineLength(std::span<const CGeoPoint> points);
double PointArrayLength(const CGeoPointArray &points, bool closed);
// Cosine of the angle at the vertex (xv, yv); DBL_MAX when either arm is (nearly) zero.
double CosAngleAtVertex(double x1, double y1, double xv, double yv, double x2, double y2);
// Direction of a vector in [0, 2 pi), or in degrees.
double VectorAngle(const CGeoPoint &vector, bool radians);

enum AngleUnit : int { AngleDegrees = 0, AngleRadians = 1 };
// Brings an angle into [0, 360) or [0, 2 pi); other units leave it alone.
void NormalizeAngle(int unit, double &angle);

// (a, b, c) x (d, e, f).
void CrossProductComponents(double a, double b, double c, double d, double e, double f, double &x,
                            double &y, double &z);
void CrossProduct(double a, double b, double c, double d, double e, double f, double &x, double &y,
                  double &z);
double DotProduct3(double a, double b, double c, double d, double e, double f);
double Determinant2(double a, double b, double c, double d);

// Rotates p counter-clockwise about (cx, cy); the angle is in degrees unless radians.
CGeoPoint &RotatePoint(CGeoPoint &p, double angle, double cx, double cy, bool radians);
void RotateVector(double x, double y, double angle, double &rx, double &ry);

// Outline shrinking for drawing elements slightly smaller than they are. ShrinkSegment moves
// each end by the fraction f of the segment towards the other; the others move every point
// towards the centroid of the corners: p' = g + f (p - g).
void ShrinkSegment(CGeoPoint &a, CGeoPoint &b, double f);
CGeoPoint &ShrinkTriangle(std::span<CGeoPoint, 3> corners, double f);
void ShrinkTriangle6(std::span<CGeoPoint, 6> points, double f);
CGeoPoint &ShrinkQuad(std::span<CGeoPoint, 4> corners, double f);
void ShrinkQuad8(std::span<CGeoPoint, 8> points, double f);

// The corners of a point array used as a polygon: without a last point that coincides with the
// first (CGeoPoint::IsEqual).
std::span<const CGeoPoint> PolygonCorners(const CGeoPointArray &points);
