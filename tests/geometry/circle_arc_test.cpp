/*
 * Checks the circle and arc helpers against hand-worked geometry. The cases cover fitting a centre
 * and radius to three points, and tracing arcs as point lists from three points, from a centre and
 * two angles, or from two end points and a bulge. A last group reads the plane through three
 * corners at a given spot. Output arguments are primed with junk values before each call, so the
 * tests show which results are overwritten, replaced or zeroed on failure.
 */
#include "geometry/algorithms/circle_arc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Uses an absolute tolerance of 1e-12 on each coordinate, because arc points come from sine and
// cosine and seldom land exactly on the expected value.
void ExpectPoint(const CGeoPoint &actual, double x, double y)
{
    EXPECT_NEAR(actual.x, x, 1e-12);
    EXPECT_NEAR(actual.y, y, 1e-12);
}

TEST(CircleThroughThreePoints, CentreRadiusAndCollinearFailure)
{
    // Starting each output at 9 shows that the call writes all three. For (0,0), (2,0) and (1,1),
    // every point is 1 from (1,0), so the centre is (1,0) and the radius is 1.
    double xc = 9, yc = 9, r = 9;
    ASSERT_TRUE(CircleThroughThreePoints(0, 0, 2, 0, 1, 1, xc, yc, r));
    EXPECT_DOUBLE_EQ(xc, 1);
    EXPECT_DOUBLE_EQ(yc, 0);
    EXPECT_DOUBLE_EQ(r, 1);

    // The three points lie on y = x, so no circle passes through them. The call fails and resets
    // all three outputs to zero rather than keeping the previous circle.
    EXPECT_FALSE(CircleThroughThreePoints(0, 0, 1, 1, 2, 2, xc, yc, r));
    EXPECT_EQ(xc, 0);
    EXPECT_EQ(yc, 0);
    EXPECT_EQ(r, 0);
}

TEST(CircleThroughThreePoints, FirstTwoPointsOnOneVerticalStillGiveTheCircle)
{
    double xc = 9, yc = 9, r = 9;
    // The first chord runs along x = 0 and its bisector is y = 1. Since (1,1) is 1 from (0,1), the
    // centre is (0,1) with radius 1.
    ASSERT_TRUE(CircleThroughThreePoints(0, 0, 0, 2, 1, 1, xc, yc, r));
    EXPECT_DOUBLE_EQ(xc, 0);
    EXPECT_DOUBLE_EQ(yc, 1);
    EXPECT_DOUBLE_EQ(r, 1);

    const CGeoPoint points[3] = {{0, 0}, {0, 2}, {1, 1}};
    CGeoPoint centre(9, 9);
    // Both values of the last flag give the same centre for this input.
    ASSERT_TRUE(CircleCentreThroughThreePoints(points, centre, false));
    ExpectPoint(centre, 0, 1);
    ASSERT_TRUE(CircleCentreThroughThreePoints(points, centre, true));
    ExpectPoint(centre, 0, 1);
    const CGeoPoint collinear[3] = {{0, 0}, {1, 1}, {3, 3}};
    // On collinear input the centre is reset to (0,0); it does not keep the earlier (0,1).
    EXPECT_FALSE(CircleCentreThroughThreePoints(collinear, centre, false));
    ExpectPoint(centre, 0, 0);
}

TEST(ArcThroughThreePoints, CounterClockwiseHalfCircleEndsTwice)
{
    const CGeoPoint points[3] = {{1, 0}, {0, 1}, {-1, 0}};
    CGeoPointArray out = {{5, 5}};
    // Two steps over the 180-degree arc give points at 0, 90 and 180 degrees, and the end point is
    // then appended once more, making 4. The earlier (5,5) is gone because the output is replaced.
    ArcThroughThreePoints(points, 2, out);
    ASSERT_EQ(out.size(), 4u);
    ExpectPoint(out[0], 1, 0);
    ExpectPoint(out[1], 0, 1);
    ExpectPoint(out[2], -1, 0);
    // This entry is compared exactly because it is the given end point, not a computed one.
    EXPECT_EQ(out[3], CGeoPoint(-1, 0));
}

TEST(ArcThroughThreePoints, ClockwiseWhenTheMiddleLiesTheOtherWay)
{
    const CGeoPoint points[3] = {{1, 0}, {0, -1}, {-1, 0}};
    CGeoPointArray out;
    // The middle point (0,-1) lies below the chord, so the arc runs clockwise through it. Reusing
    // the same output array shows that each call replaces the old contents.
    ArcThroughThreePoints(points, 2, out);
    ASSERT_EQ(out.size(), 4u);
    ExpectPoint(out[1], 0, -1);
    ExpectPoint(out[2], -1, 0);

    ArcThroughThreePoints(points, 0, out); // n <= 0 means 20 steps
    // Twenty steps give 21 points plus the repeated end, 22 in all.
    EXPECT_EQ(out.size(), 22u);
}

TEST(ArcThroughThreePoints, CoincidentAndCollinearInput)
{
    CGeoPointArray out;
    const CGeoPoint halfFromA[3] = {{0, 0}, {2, 0}, {2, 0}}; // M = B
    // With M equal to B, A to B becomes a diameter with centre (1,0) and radius 1. The arc runs
    // from 180 to 360 degrees through (1,-1), and no end point is repeated.
    ArcThroughThreePoints(halfFromA, 2, out);
    ASSERT_EQ(out.size(), 3u);
    ExpectPoint(out[0], 0, 0);
    ExpectPoint(out[1], 1, -1);
    ExpectPoint(out[2], 2, 0);

    const CGeoPoint halfFromB[3] = {{0, 0}, {0, 0}, {2, 0}}; // A = M: starts at B
    // With A equal to M, the arc runs from B at 0 degrees through (1,1) at 90 degrees to A at 180
    // degrees.
    ArcThroughThreePoints(halfFromB, 2, out);
    ASSERT_EQ(out.size(), 3u);
    ExpectPoint(out[0], 2, 0);
    ExpectPoint(out[1], 1, 1);
    ExpectPoint(out[2], 0, 0);

    const CGeoPoint full[3] = {{0, 0}, {2, 0}, {0, 0}}; // A = B: full circle through M
    // A equal to B makes A to M a diameter with centre (1,0). Four steps round the full circle
    // reach M at step 2 and return to (0,0) at step 4.
    ArcThroughThreePoints(full, 4, out);
    ASSERT_EQ(out.size(), 5u);
    ExpectPoint(out[2], 2, 0);
    ExpectPoint(out[4], 0, 0);

    const CGeoPoint same[3] = {{3, 3}, {3, 3}, {3, 3}};
    ArcThroughThreePoints(same, 4, out);
    // Three equal points collapse to that single point.
    EXPECT_EQ(out, (CGeoPointArray {{3, 3}}));

    const CGeoPoint line[3] = {{0, 0}, {1, 1}, {3, 3}};
    ArcThroughThreePoints(line, 4, out);
    // Distinct collinear points come back unchanged as a polyline.
    EXPECT_EQ(out, (CGeoPointArray {{0, 0}, {1, 1}, {3, 3}}));
}

TEST(ArcFromCentre, EqualAnglesGiveAFullCircle)
{
    CGeoPointArray out;
    // Equal start and end angles mean a full turn: 8 steps of 45 degrees give 9 points, and the
    // last is back at 30 degrees.
    ArcFromCentre({1, 1}, 2, 30, 30, 8, out);
    ASSERT_EQ(out.size(), 9u);
    const double x0 = 1 + 2 * std::cos(M_PI / 6);
    const double y0 = 1 + 2 * std::sin(M_PI / 6);
    ExpectPoint(out.front(), x0, y0);
    ExpectPoint(out[8], x0, y0);
    // Step 4 is at 210 degrees, opposite the start. That is the start reflected through the centre
    // (1,1), so x = 2 - x0.
    ExpectPoint(out[4], 2 - x0, 2 - y0); // half way round
    for (const CGeoPoint &p : out)
        EXPECT_NEAR(std::hypot(p.x - 1, p.y - 1), 2, 1e-12);
}

TEST(ArcFromCentre, RunsCounterClockwiseFromStartToEnd)
{
    CGeoPointArray out;
    // Counter-clockwise from 90 to 360 degrees in 3 steps of 90 gives (0,1), (-1,0), (0,-1) and
    // (1,0). The fifth entry is not checked here.
    ArcFromCentre({0, 0}, 1, 90, 0, 3, out); // 270 degrees through 225
    ASSERT_EQ(out.size(), 5u);
    ExpectPoint(out[0], 0, 1);
    ExpectPoint(out[1], -1, 0);
    ExpectPoint(out[2], 0, -1);
    ExpectPoint(out[3], 1, 0);
}

TEST(ArcFromBulge, PositiveBulgeTurnsCounterClockwise)
{
    CGeoPointArray out;
    // Bulge 1 gives a half circle on the chord with centre (1,0). Passing (1,-1) means the angle
    // rises from 180 to 360 degrees.
    ArcFromBulge({0, 0}, {2, 0}, 1.0, 2, out);
    ASSERT_EQ(out.size(), 4u);
    ExpectPoint(out[1], 1, -1);
    ExpectPoint(out[2], 2, 0);
    // The negative bulge mirrors the arc to the other side of the chord, through (1,1).
    ArcFromBulge({0, 0}, {2, 0}, -1.0, 2, out);
    ExpectPoint(out[1], 1, 1);
}

TEST(BoundedPlaneValueAt, ValueOfThePlaneInsideTheCornerRange)
{
    const double x[3] = {0, 1, 0};
    const double y[3] = {0, 0, 1};
    const double z[3] = {1, 2, 3};
    double v = -1;
    // The corners define the plane z = 1 + x + 2y. At (0.25, 0.25) that gives 1.75, inside the
    // corner range 1..3.
    ASSERT_TRUE(BoundedPlaneValueAt(x, y, z, 0.25, 0.25, v));
    EXPECT_NEAR(v, 1 + 0.25 + 0.5, 1e-12);
    // Far outside the triangle the plane leaves the corners' range.
    EXPECT_FALSE(BoundedPlaneValueAt(x, y, z, 5, 5, v));
    // At (5,5) the plane gives 1 + 5 + 10 = 16, so the call fails and v is set to 0.
    EXPECT_EQ(v, 0);
    const double collinearX[3] = {0, 1, 2};
    v = -1;
    // The corners (0,0), (1,1) and (2,2) lie on one line, so they define no plane. The call fails
    // and v, primed at -1, is zeroed.
    EXPECT_FALSE(BoundedPlaneValueAt(collinearX, collinearX, z, 0.5, 0.5, v));
    EXPECT_EQ(v, 0);
}

TEST(BoundedPlaneValueAt, FlatNegativeAndZeroPlanesKeepTheirValue)
{
    const double x[3] = {0, 1, 0};
    const double y[3] = {0, 0, 1};
    // Levels below, at and above zero each come back exactly at an inside point.
    for (const double level : {-10.0, 0.0, 10.0}) {
        const double z[3] = {level, level, level};
        double v = 99;
        EXPECT_TRUE(BoundedPlaneValueAt(x, y, z, 0.3, 0.3, v)) << level;
        EXPECT_DOUBLE_EQ(v, level);
    }
    // Negative corners: a value within 1 % of |z| beyond the lowest corner is accepted.
    const double z[3] = {-100, -100, -50};
    // These corners give z = -100 + 50y, and 1 % of about 100 allows roughly 1 below the lowest
    // corner.
    double v = 0;
    // At y = -0.01 the value -100.5 is 0.5 below the lowest corner, inside the margin.
    EXPECT_TRUE(BoundedPlaneValueAt(x, y, z, 0.5, -0.01, v));
    EXPECT_NEAR(v, -100.5, 1e-9);
    // At y = -0.03 the value -101.5 is 1.5 below the lowest corner, beyond the margin, so the call
    // fails.
    EXPECT_FALSE(BoundedPlaneValueAt(x, y, z, 0.5, -0.03, v));
}

} // namespace
