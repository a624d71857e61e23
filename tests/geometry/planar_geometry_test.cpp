/*
 * Exercises the plane geometry routines: tolerances and coincidence, point on segment, point in
 * polygon or triangle under the three edge modes, line intersection codes, segment touching and
 * overlap, distances, lengths and angles, vector products, rotation and shrinking. Most tests walk
 * a table of cases through one call and compare every output, adding the input point to the
 * failure message so a failing row can be found. Outputs are preset to sentinel values (-1, 7 or
 * DBL_MAX) so a test can tell whether a call wrote them at all.
 */
#include "geometry/algorithms/planar_geometry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// Open counter-clockwise square of side 2 with no closing duplicate, so its open length is 6 and
// its closed length 8.
const CGeoPointArray kSquare = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};

// The expectations pin a relative tolerance of 1e-9 times the largest coordinate magnitude, never
// below 1e-9, with coincidence meaning a distance strictly under twice that: at the origin 1.9e-9
// < 2e-9 counts and 2e-9 does not, while at x = 1e6 the limit is 2e-3, so 0.0015 counts.
// RelativeTolerance(0.5, -3, 2, 1) gives 3 * 1e-9, and a single point at y = -4000 gives 4e-6.
TEST(PlanarTolerance, CoincidenceUsesTwiceTheRelativeToleranceStrictly)
{
    EXPECT_TRUE(CGeoPoint(0, 0).IsEqual({1.9e-9, 0}));
    EXPECT_FALSE(CGeoPoint(0, 0).IsEqual({2e-9, 0}));
    EXPECT_TRUE(CGeoPoint(1e6, 0).IsEqual({1e6 + 0.0015, 0}));
    EXPECT_DOUBLE_EQ(RelativeTolerance(0.5, -3, 2, 1), 3e-9);
    EXPECT_DOUBLE_EQ(RelativeTolerance(0, 0, 0, 0), 1e-9);
    EXPECT_DOUBLE_EQ(PointArrayTolerance(CGeoPointArray {}), 1e-9);
    EXPECT_DOUBLE_EQ(PointArrayTolerance(CGeoPointArray {{1, -4e3}}), 4e-6);
}

// With a negative tolerance the limit is the bare 1e-9, so 0.9e-9 counts and 1.5e-9 does not. An
// explicit tolerance is compared per coordinate: (0.09, -0.09) is 0.127 away yet counts under 0.1,
// since each axis is below it.
TEST(PlanarTolerance, PointsEqualWithoutFactorTwoAndNegativeMeansRelative)
{
    EXPECT_TRUE(PointsEqual(0, 0, 0.9e-9, 0, -1.0));
    EXPECT_FALSE(PointsEqual(0, 0, 1.5e-9, 0, -1.0));
    EXPECT_FALSE(PointsEqual(0, 0, 0.1, 0, 0.1)); // strict
    EXPECT_TRUE(PointsEqual(0, 0, 0.09, -0.09, 0.1));
    EXPECT_FALSE(PointsEqual(1, 1, 1, 1, 0.0)); // no tolerance: nothing coincides
}

// The field t is the expected position written along the segment; -1 means the call must leave t
// untouched.
struct OnSegmentCase
{
    double px, py, x1, y1, x2, y2, tol;
    bool on;
    double t;
};

TEST(PointOnSegment, CaseTable)
{
    // A tolerance of 0 selects the automatic one, so the point 0.001 above the diagonal (about
    // 0.0007 away) is off it. With tolerance 0.1 a point 0.05 off the x axis counts as on, at t =
    // 0.5.
    const OnSegmentCase cases[] = {
        {1, 1, 0, 0, 2, 2, 0, true, 0.5},        {1, 1.001, 0, 0, 2, 2, 0, false, -1},
        {0, 0, 0, 0, 0, 0, 0, false, -1}, // automatic tolerance of a segment at the origin is 0
        {3, 0, 0, 0, 2, 0, 0, false, -1},        {2, 0, 0, 0, 2, 0, 0, true, 1.0},
        {0, 1, 0, 0, 0, 4, 0, true, 0.25}, // vertical: position from y
        {1.05, 0.05, 1, 0, 1, 0, 0.1, true, -1}, // shorter than the tolerance: t not written
        {1, 0.05, 0, 0, 2, 0, 0.1, true, 0.5},
    };
    for (const OnSegmentCase &c : cases) {
        // Preset to -1 so a case expecting -1 checks that t was not written.
        double t = -1.0;
        EXPECT_EQ(PointOnSegment(c.px, c.py, c.x1, c.y1, c.x2, c.y2, &t, c.tol), c.on)
            << c.px << "," << c.py;
        EXPECT_DOUBLE_EQ(t, c.t) << c.px << "," << c.py;
    }
}

struct InPolygonCase
{
    double px, py;
    int edgeMode;
    bool inside;
};

// Inside counts boundary points as in and Outside as out. Ignore follows the crossing rule, so on
// this square the top edge point (1, 2) comes out inside and the bottom edge point (1, 0) outside.
TEST(PointInPolygon, SquareEdgesFollowTheEdgeMode)
{
    const InPolygonCase cases[] = {
        {1, 2, EdgeModeInside, true},   {1, 0, EdgeModeInside, true},
        {1, 2, EdgeModeOutside, false}, {1, 0, EdgeModeOutside, false},
        {1, 2, EdgeModeIgnore, true},   {1, 0, EdgeModeIgnore, false},
        {1, 1, EdgeModeIgnore, true},   {3, 1, EdgeModeInside, false},
        {-1, 1, EdgeModeIgnore, false}, {0, 1, 7, false}, // any other non-zero mode: outside
    };
    for (const InPolygonCase &c : cases)
        EXPECT_EQ(PointInPolygon(c.px, c.py, kSquare, c.edgeMode), c.inside)
            << c.px << "," << c.py << " mode " << c.edgeMode;
}

// The ray runs towards smaller x: from (2.5, 1) it crosses both left edges of the diamond, an even
// count, so the point is outside. In the vee, (2, 1.5) sits in the notch above the corner (2, 1)
// and is outside, while (3, 1) sees the corner touched and only the left side crossed. In the
// step, (1.5, 3) lies in the notch between x = 1 and x = 2.
TEST(PointInPolygon, RayThroughACornerCountsOnceWhenTheBoundaryCrosses)
{
    const CGeoPointArray diamond = {{1, 0}, {2, 1}, {1, 2}, {0, 1}};
    EXPECT_TRUE(PointInPolygon(1.5, 1, diamond, EdgeModeIgnore));
    EXPECT_FALSE(PointInPolygon(2.5, 1, diamond, EdgeModeIgnore)); // two crossings
    // The ray touches the corner (1, 2) of an upside-down vee without crossing the boundary.
    const CGeoPointArray vee = {{0, 0}, {4, 0}, {4, 3}, {2, 1}, {0, 3}};
    EXPECT_TRUE(PointInPolygon(3, 1, vee, EdgeModeIgnore));
    EXPECT_FALSE(PointInPolygon(2.0, 1.5, vee, EdgeModeIgnore));
    // A horizontal run on the ray's line left of the point that the boundary crosses.
    const CGeoPointArray step = {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}, {1, 2}, {1, 4}, {0, 4}};
    EXPECT_TRUE(PointInPolygon(3, 2, step, EdgeModeIgnore));
    EXPECT_FALSE(PointInPolygon(1.5, 3, step, EdgeModeIgnore));
}

// Points left of, on, inside, on the right edge of and right of the square get the same answer
// with and without the repeated first point, in all three modes.
TEST(PointInPolygon, ClosingDuplicateChangesNothing)
{
    CGeoPointArray closed = kSquare;
    closed.push_back(kSquare.front());
    for (double x : {-0.5, 0.0, 1.0, 2.0, 2.5}) {
        for (int mode : {EdgeModeIgnore, EdgeModeInside, EdgeModeOutside})
            EXPECT_EQ(PointInPointArray(x, 1, closed, mode),
                      PointInPointArray(x, 1, kSquare, mode));
    }
    // This ring has zero area, so even a point just beside its first corner is outside.
    EXPECT_FALSE(PointInPointArray(0.1, 0.1, CGeoPointArray {{0, 0}, {1, 0}, {0, 0}}, 1));
}

// The same triangle listed clockwise loses its interior point under Ignore, yet a point on its
// edge still counts under Inside.
TEST(PointInTriangle, ClockwiseTriangleHoldsNoPointStrictly)
{
    EXPECT_TRUE(PointInTriangle(0, 0, 2, 0, 0, 2, 0.5, 0.5, EdgeModeIgnore));
    EXPECT_FALSE(PointInTriangle(0, 0, 0, 2, 2, 0, 0.5, 0.5, EdgeModeIgnore));
    EXPECT_TRUE(PointInTriangle(0, 0, 0, 2, 2, 0, 0, 1, EdgeModeInside));
    EXPECT_FALSE(PointInTriangle(0, 0, 2, 0, 0, 2, 1, 0, EdgeModeOutside));
    EXPECT_FALSE(PointInTriangle(0, 0, 2, 0, 0, 2, 3, 3, EdgeModeInside));
}

struct IntersectCase
{
    double x1, y1, x2, y2, x3, y3, x4, y4;
    int code;
    double x, y, s, t;
};

// (x, y) is the meeting point, s its position along the first segment and t along the second. In
// the second case the first segment ends at x = 1 but the lines meet at x = 2, so s = 2 and the
// code is LinesMeetOutside. A meeting at the start of the second segment gives t = 0 and still
// counts as on both.
TEST(IntersectLines, CodesPointsAndPositions)
{
    const IntersectCase cases[] = {
        {0, 0, 2, 0, 1, -1, 1, 1, LinesMeetOnBoth, 1, 0, 0.5, 0.5},
        {0, 0, 1, 0, 2, -1, 2, 1, LinesMeetOutside, 2, 0, 2, 0.5},
        {0, 0, 2, 0, 1, 0, 1, 1, LinesMeetOnBoth, 1, 0, 0.5, 0},
        {0, 0, 1, 0, 1, 0, 1, 1, LinesMeetOnBoth, 1, 0, 1, 0},
    };
    for (const IntersectCase &c : cases) {
        // DBL_MAX start values make each case prove that every output was written.
        double x = DBL_MAX, y = DBL_MAX, s = DBL_MAX, t = DBL_MAX;
        EXPECT_EQ(IntersectLines(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, x, y, s, 0.0, &t),
                  c.code);
        EXPECT_DOUBLE_EQ(x, c.x);
        EXPECT_DOUBLE_EQ(y, c.y);
        EXPECT_DOUBLE_EQ(s, c.s);
        EXPECT_DOUBLE_EQ(t, c.t);
    }
}

// Parallel (y3 = 1) and collinear (y3 = 0) lines both give LinesParallel and leave all four
// outputs at 7.
TEST(IntersectLines, ParallelAndCollinearWriteNothing)
{
    for (const double y3 : {1.0, 0.0}) {
        double x = 7, y = 7, s = 7, t = 7;
        EXPECT_EQ(IntersectLines(0, 0, 1, 0, 0, y3, 1, y3, x, y, s, 0.0, &t), LinesParallel);
        EXPECT_EQ(x, 7);
        EXPECT_EQ(y, 7);
        EXPECT_EQ(s, 7);
        EXPECT_EQ(t, 7);
    }
}

TEST(IntersectLines, MeetingNearAnEndSnapsToTheExactEnd)
{
    double x = 0, y = 0, s = 0;
    // The crossing lies 1e-12 from (1, 0): within the relative tolerance of the end point.
    EXPECT_EQ(IntersectLines(0, 0, 1, 0, 1 + 1e-12, -1, 1 + 1e-12, 1, x, y, s), LinesMeetOnBoth);
    // Exact equality: the snap sets s to 1 and the point to (1, 0) instead of 1 + 1e-12.
    EXPECT_EQ(s, 1.0);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 0.0);
}

struct TouchCase
{
    double x1, y1, x2, y2, x3, y3, x4, y4;
    bool crossing, touching;
};

// Mode 0 accepts only proper crossings, mode 1 also an end inside the other segment, and mode 2
// gives false for every row here. A lone shared end point is refused even by mode 1.
TEST(SegmentsIntersect, TouchModes)
{
    const TouchCase cases[] = {
        {0, 0, 2, 0, 1, -1, 1, 1, true, true},
        {0, 0, 2, 0, 1, 0, 1, 1, false, true}, // an end on the inside of the other
        {0, 0, 1, 0, 1, 0, 1, 1, false, false}, // only a shared end point
        {0, 0, 1, 0, 2, -1, 2, 1, false, false}, // lines meet outside
        {0, 0, 2, 0, 1, 0, 3, 0, false, false}, // collinear overlap never intersects here
    };
    for (const TouchCase &c : cases) {
        EXPECT_EQ(SegmentsIntersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, 0), c.crossing);
        EXPECT_EQ(SegmentsIntersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, 1), c.touching);
        EXPECT_FALSE(SegmentsIntersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, 2));
    }
}

struct OverlapCase
{
    CGeoPoint b1, b2;
    bool overlap;
};

// Only collinear segments sharing a stretch of positive length overlap: touching at (2, 0) alone
// does not, the reversed copy and the contained half do, and parallel or crossing segments do not.
TEST(SegmentsOverlap, CollinearSharedStretchOnly)
{
    const CGeoPoint a1(0, 0), a2(2, 0);
    const OverlapCase cases[] = {
        {{1, 0}, {3, 0}, true},  {{2, 0}, {3, 0}, false},  {{0, 0}, {2, 0}, true},
        {{2, 0}, {0, 0}, true},  {{0, 1}, {2, 1}, false},  {{0, 0}, {1, 0}, true},
        {{3, 0}, {4, 0}, false}, {{1, -1}, {1, 1}, false},
    };
    for (const OverlapCase &c : cases)
        EXPECT_EQ(SegmentsOverlap(a1, a2, c.b1, c.b2), c.overlap) << c.b1.x << "-" << c.b2.x;
}

struct DistanceCase
{
    double px, py;
    int code;
    double d, nx, ny;
};

TEST(DistancePointToSegment, CodesDistancesAndNearestPoints)
{
    const DistanceCase cases[] = {
        {3, 1, NearestAtEnd, std::sqrt(2.0), 2, 0},
        {1, 1, NearestInside, 1, 1, 0},
        {-1, 0, NearestAtStart, 1, 0, 0},
    };
    for (const DistanceCase &c : cases) {
        double d = 0, nx = 0, ny = 0;
        // NearestAtEnd when the foot falls past (2, 0): from (3, 1) the nearest point is (2, 0),
        // at sqrt(2); from (-1, 0) the start (0, 0), at 1.
        EXPECT_EQ(DistancePointToSegment(0, 0, 2, 0, c.px, c.py, d, nx, ny), c.code);
        EXPECT_DOUBLE_EQ(d, c.d);
        EXPECT_DOUBLE_EQ(nx, c.nx);
        EXPECT_DOUBLE_EQ(ny, c.ny);
    }
    double d = 0, nx = 0, ny = 0;
    // A zero-length segment reports NearestAtStart, with distance 5 from (1, 1) to (4, 5) by the
    // 3-4-5 triangle.
    EXPECT_EQ(DistancePointToSegment(1, 1, 1, 1, 4, 5, d, nx, ny), NearestAtStart);
    EXPECT_DOUBLE_EQ(d, 5);
    // The line is unbounded, so (7, -3), well past the segment's end, is still only 3 from it.
    EXPECT_DOUBLE_EQ(DistancePointToLine(0, 0, 2, 0, 7, -3), 3);
}

TEST(PlanarMeasures, LengthsAndAngles)
{
    // Open length 2 + 2 + 2 = 6; closing adds the fourth side for 8, and a single point gives 0
    // even when closed.
    EXPECT_DOUBLE_EQ(PolylineLength(kSquare), 6);
    EXPECT_DOUBLE_EQ(PolylineLength(std::span<const CGeoPoint>()), 0);
    EXPECT_DOUBLE_EQ(PointArrayLength(kSquare, true), 8);
    EXPECT_DOUBLE_EQ(PointArrayLength(CGeoPointArray {{1, 1}}, true), 0);
    // A right angle needs EXPECT_NEAR since its cosine is only close to 0; an arm of zero length
    // gives DBL_MAX.
    EXPECT_NEAR(CosAngleAtVertex(1, 0, 0, 0, 0, 1), 0, 1e-15);
    EXPECT_DOUBLE_EQ(CosAngleAtVertex(1, 0, 0, 0, -3, 0), -1);
    EXPECT_EQ(CosAngleAtVertex(0, 0, 0, 0, 1, 1), DBL_MAX);
    // false selects degrees: (0, -1) gives 270, not -90; true gives radians, π for (-1, 0).
    EXPECT_DOUBLE_EQ(VectorAngle({0, -1}, false), 270);
    EXPECT_DOUBLE_EQ(VectorAngle({-1, 0}, true), M_PI);
}

TEST(PlanarMeasures, NormalizeAngle)
{
    const struct
    {
        int unit;
        double in, out;
    } cases[] = {
        {AngleDegrees, -30, 330},
        {AngleDegrees, 725, 5},
        {AngleDegrees, 360, 0},
        {AngleRadians, -M_PI, M_PI},
        {AngleRadians, 6.283185307179586, 0},
        {5, -30, -30},
    };
    // Values wrap into one turn from 0: -30 to 330, 725 to 5, 360 to 0, -π to π, 2π to 0. The unit
    // 5 leaves the value as it was.
    for (const auto &c : cases) {
        double angle = c.in;
        NormalizeAngle(c.unit, angle);
        EXPECT_NEAR(angle, c.out, 1e-12) << c.in;
    }
}

// Passing needs the call to return: 1e300 degrees lands in [0, 360) and infinity comes back
// infinite.
TEST(PlanarMeasures, NormalizeAngleOfHugeOrInfiniteValuesEnds)
{
    double huge = 1e300;
    NormalizeAngle(AngleDegrees, huge);
    EXPECT_GE(huge, 0);
    EXPECT_LT(huge, 360);
    double infinite = INFINITY;
    NormalizeAngle(AngleRadians, infinite);
    EXPECT_TRUE(std::isinf(infinite));
}

TEST(PlanarVectors, ProductsAndRotations)
{
    double x = 0, y = 0, z = 0;
    // The x axis crossed with the y axis gives the z axis.
    CrossProduct(1, 0, 0, 0, 1, 0, x, y, z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, 1);
    // (1, 2, 3) × (4, 5, 6) = (2·6 − 3·5, 3·4 − 1·6, 1·5 − 2·4) = (-3, 6, -3); the dot product is
    // 4 + 10 + 18 = 32 and the determinant 1·4 − 2·3 = -2.
    CrossProductComponents(1, 2, 3, 4, 5, 6, x, y, z);
    EXPECT_EQ(x, -3);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(z, -3);
    EXPECT_EQ(DotProduct3(1, 2, 3, 4, 5, 6), 32);
    EXPECT_EQ(Determinant2(1, 2, 3, 4), -2);

    CGeoPoint p(2, 1);
    // (2, 1) is (1, 0) from the centre (1, 1); turned a quarter counter-clockwise that becomes (0,
    // 1), so the point lands on (1, 2). The 90 is taken in degrees, as the result shows.
    RotatePoint(p, 90, 1, 1, false);
    EXPECT_NEAR(p.x, 1, 1e-15);
    EXPECT_NEAR(p.y, 2, 1e-15);
    double rx = 0, ry = 0;
    RotateVector(1, 0, M_PI / 2, rx, ry);
    EXPECT_NEAR(rx, 0, 1e-15);
    EXPECT_NEAR(ry, 1, 1e-15);
}

TEST(PlanarShrink, PointsMoveTowardsTheCornerCentroid)
{
    CGeoPoint a(0, 0), b(10, 0);
    // Each end moves in by 0.1 of the length of 10: 0 to 1 and 10 to 9.
    ShrinkSegment(a, b, 0.1);
    EXPECT_DOUBLE_EQ(a.x, 1);
    EXPECT_DOUBLE_EQ(b.x, 9);

    CGeoPoint quad[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    // ShrinkQuad returns its own array; 0.5 moves each corner half way to the centroid (1, 1), so
    // (0, 0) becomes (0.5, 0.5) and (2, 2) becomes (1.5, 1.5).
    EXPECT_EQ(&ShrinkQuad(quad, 0.5), &quad[0]);
    EXPECT_DOUBLE_EQ(quad[0].x, 0.5);
    EXPECT_DOUBLE_EQ(quad[2].y, 1.5);

    // Mid-side points move towards the centroid of the corners, not of all six points.
    CGeoPoint six[6] = {{0, 0}, {3, 0}, {0, 3}, {1.5, 0}, {1.5, 1.5}, {0, 1.5}};
    // Factor 0.0 collapses all six points onto the single point (1, 1).
    ShrinkTriangle6(six, 0.0);
    for (const CGeoPoint &p : six) {
        EXPECT_DOUBLE_EQ(p.x, 3 * 0.3333333333333333);
        EXPECT_DOUBLE_EQ(p.y, 3 * 0.3333333333333333);
    }
}

} // namespace
