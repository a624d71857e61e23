/*
 * Checks the free polygon functions: both forms of PolygonArea, PolygonCentroid and its result
 * codes, the convexity classes of ClassifyPointArray, the index order of ConvexHull, and
 * PointInPolygon. Fixed cases pin down exact outputs, including which output arguments stay
 * untouched on failure. Seeded random cases tie the functions together: a hull must classify as
 * convex and hold every input point, and point-in-polygon must agree with a winding-number count
 * away from edges.
 */
#include "geometry/algorithms/planar_geometry.h"
#include "geometry/algorithms/polygon_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

TEST(PolygonArea, RawAndArrayForms)
{
    const CGeoPointArray square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    double area = -1;
    // An open counter-clockwise 2 by 2 square gives 4.
    EXPECT_TRUE(PolygonArea(std::span<const CGeoPoint>(square), area));
    EXPECT_DOUBLE_EQ(area, 4);

    CGeoPointArray clockwiseClosed(square.rbegin(), square.rend());
    clockwiseClosed.push_back(clockwiseClosed.front());
    area = -1;
    EXPECT_TRUE(PolygonArea(clockwiseClosed, area));
    // Reversed and closed, the clockwise outline still gives a positive 4, so the area is unsigned
    // and a repeated closing point does not change it.
    EXPECT_DOUBLE_EQ(area, 4);

    // Too few points: the raw form writes 0 first, the array form leaves the area alone.
    const CGeoPointArray two = {{0, 0}, {1, 1}, {0, 0}};
    area = -1;
    EXPECT_FALSE(PolygonArea(std::span<const CGeoPoint>(two).first(2), area));
    EXPECT_EQ(area, 0);
    area = -1;
    EXPECT_FALSE(PolygonArea(two, area));
    EXPECT_EQ(area, -1);
}

TEST(PolygonCentroid, CodesAndOutputs)
{
    CGeoPoint centroid(-1, -1);
    double area = -1;
    // A 4 by 2 rectangle closed on its first point: the centroid is at its middle, (2, 1), and the
    // area is 8.
    EXPECT_EQ(PolygonCentroid({{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 0}}, &centroid, &area),
              CentroidDone);
    EXPECT_DOUBLE_EQ(centroid.x, 2);
    EXPECT_DOUBLE_EQ(centroid.y, 1);
    EXPECT_DOUBLE_EQ(area, 8);

    centroid = {-1, -1};
    area = -1;
    // Collinear points: the area output is written as 0, but the centroid keeps its old -1 values.
    EXPECT_EQ(PolygonCentroid({{0, 0}, {1, 1}, {2, 2}}, &centroid, &area), CentroidZeroArea);
    EXPECT_EQ(area, 0);
    EXPECT_EQ(centroid.x, -1);
    // Null outputs are accepted; too few points are reported before anything is written.
    EXPECT_EQ(PolygonCentroid({{0, 0}, {1, 1}}, nullptr, nullptr), CentroidTooFewPoints);
}

TEST(ClassifyPolygon, ConvexityClasses)
{
    // A closing duplicate or repeated consecutive points do not change a convex outline's class.
    // The self-crossing bowtie and the dent at (1, 0.1) are NotConvex. Points along one line are
    // degenerate, and NotConvexDegenerate when they double back.
    const struct
    {
        CGeoPointArray points;
        int expected;
    } cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, ConvexCCW},
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, ConvexCW},
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, ConvexCCW},
        {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, NotConvex},
        {{{0, 0}, {1, 0}, {2, 0}}, ConvexDegenerate},
        {{{0, 0}, {2, 0}, {1, 0.1}, {2, 2}, {0, 2}}, NotConvex},
        {{{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}}, ConvexCCW},
        {{{0, 0}, {0, 0}}, ConvexDegenerate},
        {{{0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 0}, {1, 0}}, NotConvexDegenerate},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClassifyPointArray(c.points), c.expected) << c.points.size();
}

TEST(ConvexHull, CounterClockwiseFromTheRightmostTopmostPoint)
{
    // The interior point (0.5, 0.5) is left out. The hull begins at (1, 1), index 3, and runs
    // counter-clockwise through (0, 1), (0, 0) and (1, 0), and the 99 already in hull is replaced.
    const CGeoPointArray points = {{0, 0}, {1, 0}, {0.5, 0.5}, {1, 1}, {0, 1}};
    std::vector<int> hull = {99};
    ASSERT_TRUE(ConvexHull(points, hull));
    EXPECT_EQ(hull, (std::vector<int> {3, 4, 0, 1}));

    std::vector<int> untouched = {7};
    // One point gives no hull: false is returned and the output is left untouched.
    EXPECT_FALSE(ConvexHull(CGeoPointArray {{1, 1}}, untouched));
    EXPECT_EQ(untouched, std::vector<int> {7});
}

TEST(ConvexHull, HullOfRandomPointsIsConvexAndHoldsEveryPoint)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-10, 10);
    for (int round = 0; round < 20; ++round) {
        CGeoPointArray points;
        for (int i = 0; i < 40; ++i) {
            // y before x, in statements of their own: within one argument list the order of the
            // draws would be the compiler's.
            const double y = coordinate(random);
            const double x = coordinate(random);
            points.emplace_back(x, y);
        }
        std::vector<int> hull;
        ASSERT_TRUE(ConvexHull(points, hull));
        CGeoPointArray outline;
        for (int index : hull)
            outline.push_back(points[static_cast<std::size_t>(index)]);
        EXPECT_EQ(ClassifyPointArray(outline), ConvexCCW);
        // EdgeModeInside counts points on the outline as inside, which the hull's own corners
        // need.
        for (const CGeoPoint &p : points)
            EXPECT_TRUE(PointInPointArray(p.x, p.y, outline, EdgeModeInside));
    }
}

// Winding number of the closed polygon about p, by summing the signed angles of its edges.
int WindingNumber(const CGeoPointArray &polygon, const CGeoPoint &p)
{
    // atan2 of the cross and dot products of a - p and b - p is the signed angle each edge sweeps
    // as seen from p. For p inside a counter-clockwise square each edge sweeps pi/2, for a total
    // of 2 pi, giving 1. For p outside, the angles cancel to 0.
    double total = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const CGeoPoint &a = polygon[i];
        const CGeoPoint &b = polygon[(i + 1) % polygon.size()];
        total += std::atan2((a.x - p.x) * (b.y - p.y) - (a.y - p.y) * (b.x - p.x),
                            (a.x - p.x) * (b.x - p.x) + (a.y - p.y) * (b.y - p.y));
    }
    return static_cast<int>(std::lround(total / (2 * M_PI)));
}

TEST(PointInPolygon, RandomPolygonsAgreeWithTheWindingNumberAwayFromTheirEdges)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    int tested = 0;
    for (int round = 0; round < 50; ++round) {
        // A star-shaped polygon about the origin: sorted angles, random radii, some corners
        // snapped onto a grid so that rays run through corners and along edges.
        const int n = 5 + round % 12;
        std::vector<double> angles;
        for (int i = 0; i < n; ++i)
            angles.push_back(unit(random) * 2 * M_PI);
        std::sort(angles.begin(), angles.end());
        CGeoPointArray polygon;
        for (double angle : angles) {
            const double r = 1 + 4 * unit(random);
            CGeoPoint corner(r * std::cos(angle), r * std::sin(angle));
            // Even rounds snap corners to a 0.5 grid.
            if (round % 2 == 0)
                corner = {std::round(corner.x * 2) / 2, std::round(corner.y * 2) / 2};
            polygon.push_back(corner);
        }
        for (int k = 0; k < 200; ++k) {
            // Test points lie on a 0.25 grid from -6 to 6, so they can line up with snapped
            // corners and run along edges.
            const double y = std::round((unit(random) * 12 - 6) * 4) / 4;
            const double x = std::round((unit(random) * 12 - 6) * 4) / 4;
            const CGeoPoint p(x, y);
            bool nearEdge = false;
            for (std::size_t i = 0; i < polygon.size() && !nearEdge; ++i) {
                double d = 0;
                DistancePointToSegment(polygon[i], polygon[(i + 1) % polygon.size()], p, d);
                nearEdge = d < 1e-6;
            }
            // Points within 1e-6 of an edge are skipped, since there the edge mode decides the
            // answer and the three modes need not agree.
            if (nearEdge)
                continue;
            // An odd winding number means inside, which is the even-odd rule.
            const bool inside = WindingNumber(polygon, p) % 2 != 0;
            // Away from edges, every edge mode must give the same answer.
            for (int mode : {EdgeModeIgnore, EdgeModeInside, EdgeModeOutside})
                ASSERT_EQ(PointInPolygon(p.x, p.y, polygon, mode), inside)
                    << "round " << round << " point " << p.x << "," << p.y;
            ++tested;
        }
    }
    // Guards against the test passing by skipping most points, out of the 10000 drawn.
    EXPECT_GT(tested, 5000);
}

} // namespace
