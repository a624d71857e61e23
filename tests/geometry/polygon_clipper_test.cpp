/*
 * Checks CPolygonClipper through its public calls. A subject and a clip polygon, or a clip polygon
 * and a strip base, are set as flat x,y lists, then Clip runs, and each result is read back by
 * index as a flat closed list. Fixed cases pin down exact outlines and start points. A seeded
 * random test compares result areas with a half-plane reference clipper for convex pairs. The
 * tests follow the order: set the inputs, call Clip, then read GetNumResults and GetResultPolygon,
 * and a new Clip replaces the earlier results.
 */
#include "geometry/algorithms/polygon_clipper.h"
#include "geometry/algorithms/polygon_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Flattens points into x0, y0, x1, y1 and so on, the layout that the clipper's setters and result
// getter use.
std::vector<double> Flat(const CGeoPointArray &points)
{
    std::vector<double> xy;
    for (const CGeoPoint &p : points) {
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    return xy;
}

// Asserts that the result at this index exists and matches the expected points one by one within
// 1e-12, so the start point and direction of the outline matter, not just its shape. A failed
// ASSERT here only leaves this helper, and the calling test goes on.
void ExpectPolygon(const CPolygonClipper &clipper, int index, const CGeoPointArray &expected)
{
    std::vector<double> xy;
    ASSERT_EQ(clipper.GetResultPolygon(index, xy), 1);
    ASSERT_EQ(xy.size(), expected.size() * 2) << "polygon " << index;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(xy[2 * i], expected[i].x, 1e-12) << "polygon " << index << " point " << i;
        EXPECT_NEAR(xy[2 * i + 1], expected[i].y, 1e-12) << "polygon " << index << " point " << i;
    }
}

// Counter-clockwise and closed: the last point repeats the first, as the clipper's results do.
const CGeoPointArray kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};

TEST(PolygonClipper, SubjectNeedsThreePointsAndIsClosed)
{
    CPolygonClipper clipper;
    // Two points are too few for a subject, so the setter refuses them with 0.
    EXPECT_EQ(clipper.SetSubjectPolygon({0, 0, 1, 1}), 0);
    ASSERT_EQ(clipper.SetClipPolygon(Flat(kUnitSquare)), 1);
    // The open subject is closed by repeating its first point.
    EXPECT_EQ(clipper.SetSubjectPolygon({0, 0, 1, 0, 1, 1, 0, 1}), 1);
    EXPECT_EQ(clipper.Clip(), 1);
    ASSERT_EQ(clipper.GetNumResults(), 1);
    ExpectPolygon(clipper, 0, kUnitSquare);
}

TEST(PolygonClipper, IdenticalSquaresGiveTheSquareOnce)
{
    CPolygonClipper clipper;
    clipper.SetSubjectPolygon(Flat(kUnitSquare));
    clipper.SetClipPolygon(Flat(kUnitSquare));
    EXPECT_EQ(clipper.Clip(), 1);
    ASSERT_EQ(clipper.GetNumResults(), 1);
    ExpectPolygon(clipper, 0, kUnitSquare);
}

TEST(PolygonClipper, NestedSubjectGivesItsOutline)
{
    CPolygonClipper clipper;
    const CGeoPointArray inner = {{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}};
    clipper.SetSubjectPolygon(Flat(inner));
    clipper.SetClipPolygon({0, 0, 3, 0, 3, 3, 0, 3, 0, 0});
    EXPECT_EQ(clipper.Clip(), 1);
    ASSERT_EQ(clipper.GetNumResults(), 1);
    ExpectPolygon(clipper, 0, inner);

    // The other way round the result is the inner polygon as well.
    clipper.SetSubjectPolygon({0, 0, 3, 0, 3, 3, 0, 3, 0, 0});
    clipper.SetClipPolygon(Flat(inner));
    EXPECT_EQ(clipper.Clip(), 1);
    ASSERT_EQ(clipper.GetNumResults(), 1);
    // Only the area is checked here, since the start point of this result is not pinned down; the
    // 1 by 1 inner square gives area 1.
    double area = 0;
    std::vector<double> xy;
    clipper.GetResultPolygon(0, xy);
    CGeoPointArray points;
    // Pairs up the flat list; a trailing odd value would be dropped.
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
        points.emplace_back(xy[i], xy[i + 1]);
    ASSERT_TRUE(PolygonArea(points, area));
    EXPECT_NEAR(area, 1, 1e-12);
}

TEST(PolygonClipper, PolygonsThatOnlyTouchGiveNoPolygon)
{
    // Shares the square's right edge, x = 1.
    const std::vector<double> touchingAlongAnEdge = {1, 0, 2, 0, 2, 1, 1, 1, 1, 0};
    // Meets the square only at the corner (1, 1).
    const std::vector<double> touchingAtACorner = {1, 1, 2, 1, 2, 2, 1, 2, 1, 1};
    // A triangle closed by its repeated first point, far from the square.
    const std::vector<double> apart = {5, 5, 6, 5, 6, 6, 5, 5};
    for (const auto &clip : {touchingAlongAnEdge, touchingAtACorner, apart}) {
        // A fresh clipper for each case, so no result from an earlier case can carry over.
        CPolygonClipper clipper;
        clipper.SetSubjectPolygon(Flat(kUnitSquare));
        clipper.SetClipPolygon(clip);
        EXPECT_EQ(clipper.Clip(), 1);
        EXPECT_EQ(clipper.GetNumResults(), 0);
        // The 42 sentinel shows that asking for a missing index returns 0 and leaves the output
        // vector as it was.
        std::vector<double> untouched = {42};
        EXPECT_EQ(clipper.GetResultPolygon(0, untouched), 0);
        EXPECT_EQ(untouched, std::vector<double> {42});
    }
}

TEST(PolygonClipper, TwoSeparateOverlapsGiveTwoPolygonsInCollectionOrder)
{
    CPolygonClipper clipper;
    // A U shape cut by a horizontal bar across both arms.
    clipper.SetSubjectPolygon({0, 0, 3, 0, 3, 3, 2, 3, 2, 1, 1, 1, 1, 3, 0, 3});
    // The bar spans y 2 to 2.5 and x -1 to 4. It crosses the left arm at x 0 to 1 and the right
    // arm at x 2 to 3, and the gap at x 1 to 2 splits the overlap in two.
    clipper.SetClipPolygon({-1, 2, 4, 2, 4, 2.5, -1, 2.5});
    EXPECT_EQ(clipper.Clip(), 1);
    ASSERT_EQ(clipper.GetNumResults(), 2);
    // The left piece comes first; each piece starts at its lower left corner and runs
    // counter-clockwise.
    ExpectPolygon(clipper, 0, {{0, 2}, {1, 2}, {1, 2.5}, {0, 2.5}, {0, 2}});
    ExpectPolygon(clipper, 1, {{2, 2}, {3, 2}, {3, 2.5}, {2, 2.5}, {2, 2}});
}

TEST(PolygonClipper, EmptyClipPolygonCannotStart)
{
    CPolygonClipper clipper;
    clipper.SetSubjectPolygon(Flat(kUnitSquare));
    // No clip polygon was set, so Clip returns 0, yet this is not reported as an error: HasError
    // stays false and the text stays empty.
    EXPECT_EQ(clipper.Clip(), 0);
    EXPECT_EQ(clipper.GetNumResults(), 0);
    EXPECT_FALSE(clipper.HasError());
    EXPECT_TRUE(clipper.GetErrorText().empty());
}

TEST(PolygonClipper, NewClippingReplacesTheResults)
{
    CPolygonClipper clipper;
    clipper.SetSubjectPolygon({0, 0, 3, 0, 3, 3, 2, 3, 2, 1, 1, 1, 1, 3, 0, 3});
    clipper.SetClipPolygon({-1, 2, 4, 2, 4, 2.5, -1, 2.5});
    clipper.Clip();
    ASSERT_EQ(clipper.GetNumResults(), 2);
    // A triangle far from the clip bar: Clip succeeds, and the two earlier pieces are gone rather
    // than kept.
    clipper.SetSubjectPolygon({10, 10, 11, 10, 11, 11});
    EXPECT_EQ(clipper.Clip(), 1);
    EXPECT_EQ(clipper.GetNumResults(), 0);
}

TEST(PolygonClipper, StripKeepsThePartAboveTheBaseBetweenItsEnds)
{
    CPolygonClipper clipper;
    clipper.SetClipPolygon({-5, -5, 15, -5, 15, 5, -5, 5});
    // Setting a strip switches the clipper to StripMode, and no subject polygon is needed.
    clipper.SetStrip({0, 0}, {10, 0});
    EXPECT_EQ(clipper.GetMode(), CPolygonClipper::StripMode);
    EXPECT_EQ(clipper.Clip(), 1);
    ASSERT_EQ(clipper.GetNumResults(), 1);
    // The kept part is the clip rectangle between x = 0 and x = 10 and above y = 0, a 10 by 5
    // rectangle that starts at its upper right corner.
    ExpectPolygon(clipper, 0, {{10, 5}, {0, 5}, {0, 0}, {10, 0}, {10, 5}});

    // A sloping base given from right to left.
    clipper.SetClipPolygon({-5, -5, 15, -5, 15, 10, -5, 10});
    // The strip still keeps the side of larger y even though the base runs right to left. The cuts
    // at its ends are the vertical lines x = 0 and x = 10, not lines perpendicular to the sloping
    // base, which gives the quadrilateral below.
    clipper.SetStrip({10, 5}, {0, 0});
    EXPECT_EQ(clipper.Clip(), 1);
    ASSERT_EQ(clipper.GetNumResults(), 1);
    ExpectPolygon(clipper, 0, {{10, 10}, {0, 10}, {0, 0}, {10, 5}, {10, 10}});
}

TEST(PolygonClipper, StripCutsAClipPolygonThatDipsBelowTheBase)
{
    CPolygonClipper clipper;
    clipper.SetClipPolygon({2, -2, 8, -2, 5, 4});
    clipper.SetStrip({0, 0}, {10, 0});
    EXPECT_EQ(clipper.Clip(), 1);
    ASSERT_EQ(clipper.GetNumResults(), 1);
    // The edge from (8, -2) to (5, 4) reaches y = 0 a third of the way along, at x = 8 - 1 = 7.
    // The edge from (5, 4) to (2, -2) reaches it at x = 3. Only the part above the base remains.
    ExpectPolygon(clipper, 0, {{7, 0}, {5, 4}, {3, 0}, {7, 0}});
}

TEST(PolygonClipper, StripOfAFlatClipPolygonOrWithoutWidthFindsNothing)
{
    CPolygonClipper clipper;
    // All three points lie on y = 1, so the clip polygon has no height and Clip returns 0.
    clipper.SetClipPolygon({0, 1, 5, 1, 9, 1});
    clipper.SetStrip({0, 0}, {10, 0});
    EXPECT_EQ(clipper.Clip(), 0);

    clipper.SetClipPolygon({-5, -5, 15, -5, 15, 5, -5, 5});
    // This vertical base starts and ends at x = 3, so the strip has no width: Clip runs but finds
    // no polygon.
    clipper.SetStrip({3, 0}, {3, 4});
    EXPECT_EQ(clipper.Clip(), 1);
    EXPECT_EQ(clipper.GetNumResults(), 0);
}

// Clips a polygon by a convex counter-clockwise one, one half-plane at a time.
CGeoPointArray ClipByConvex(CGeoPointArray polygon, const CGeoPointArray &convex)
{
    // Each convex edge from a to b keeps the part of the polygon on its left, which is the inside
    // of a counter-clockwise convex outline. The loop stops early once nothing is left.
    for (std::size_t e = 0; e < convex.size() && !polygon.empty(); ++e) {
        const CGeoPoint &a = convex[e];
        const CGeoPoint &b = convex[(e + 1) % convex.size()];
        const auto side = [&](const CGeoPoint &p) {
            // Cross product of (b - a) and (p - a): positive to the left of the edge, zero on its
            // line.
            return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        };
        CGeoPointArray next;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const CGeoPoint &p = polygon[i];
            const CGeoPoint &q = polygon[(i + 1) % polygon.size()];
            const double sp = side(p);
            const double sq = side(q);
            // Points on the edge's line count as inside.
            if (sp >= 0)
                next.push_back(p);
            // The edge from p to q crosses the line, so the crossing point is added. t = sp / (sp
            // - sq) is where side falls to zero; for example sp = 2 and sq = -6 give t = 0.25.
            if ((sp >= 0) != (sq >= 0)) {
                const double t = sp / (sp - sq);
                next.emplace_back(p.x + t * (q.x - p.x), p.y + t * (q.y - p.y));
            }
        }
        polygon = next;
    }
    return polygon;
}

// Random convex pairs from a fixed seed, so runs repeat exactly.
TEST(PolygonClipper, RandomConvexPolygonsMatchHalfPlaneClipping)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-10, 10);
    const auto randomConvex = [&] {
        CGeoPointArray points;
        for (int i = 0; i < 12; ++i) {
            // y before x, in statements of their own: within one argument list the order of
            // the draws would be the compiler's.
            const double y = coordinate(random);
            const double x = coordinate(random);
            points.emplace_back(x, y);
        }
        std::vector<int> hull;
        // ConvexHull gives counter-clockwise indices, which ClipByConvex needs for its left-side
        // rule.
        ConvexHull(points, hull);
        CGeoPointArray outline;
        for (int index : hull)
            outline.push_back(points[static_cast<std::size_t>(index)]);
        return outline;
    };
    int overlapping = 0;
    for (int round = 0; round < 60; ++round) {
        const CGeoPointArray subject = randomConvex();
        const CGeoPointArray clip = randomConvex();
        double expected = 0;
        // If the reference leaves too few points, the array form of PolygonArea leaves expected at
        // 0, so the round counts as having no overlap.
        PolygonArea(ClipByConvex(subject, clip), expected);

        CPolygonClipper clipper;
        clipper.SetSubjectPolygon(Flat(subject));
        clipper.SetClipPolygon(Flat(clip));
        ASSERT_EQ(clipper.Clip(), 1);
        // Overlaps below 1e-6 in area count as none, and the clipper must then give no result.
        if (expected < 1e-6) {
            EXPECT_EQ(clipper.GetNumResults(), 0) << "round " << round;
            continue;
        }
        ++overlapping;
        ASSERT_EQ(clipper.GetNumResults(), 1) << "round " << round;
        std::vector<double> xy;
        clipper.GetResultPolygon(0, xy);
        CGeoPointArray result;
        for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
            result.emplace_back(xy[i], xy[i + 1]);
        // The result is closed: it ends on its first point.
        EXPECT_TRUE(result.front().IsEqual(result.back()));
        double area = 0;
        ASSERT_TRUE(PolygonArea(result, area));
        // The tolerance is relative for areas above 1 and 1e-9 absolute below.
        EXPECT_NEAR(area, expected, 1e-9 * std::max(1.0, expected)) << "round " << round;
    }
    // Makes sure enough rounds actually overlap for the area checks to mean something.
    EXPECT_GT(overlapping, 20);
}

} // namespace

namespace {

TEST(PolygonClipper, DegenerateInputGivesNoPolygon)
{
    // One subject is a single repeated point and the other is collinear points. The setter accepts
    // both, but neither has any area.
    const std::vector<double> inputs[] = {
        {0, 0, 0, 0, 0, 0},
        {0, 0, 1, 0, 2, 0, 0, 0},
    };
    for (const auto &subject : inputs) {
        CPolygonClipper clipper;
        ASSERT_EQ(clipper.SetSubjectPolygon(subject), 1);
        clipper.SetClipPolygon(Flat(kUnitSquare));
        EXPECT_EQ(clipper.Clip(), 1);
        EXPECT_EQ(clipper.GetNumResults(), 0);
        // Reuses the degenerate subject as the clip polygon for strip mode.
        clipper.SetClipPolygon(subject);
        clipper.SetStrip({0, 0}, {1, 0});
        EXPECT_EQ(clipper.Clip(), 0); // no height
        EXPECT_EQ(clipper.GetNumResults(), 0);
    }
}

TEST(PolygonClipper, NonFiniteCoordinatesEndWithoutAHang)
{
    // NaN and infinite coordinates in the subject and later in the clip polygon. The return values
    // of Clip are not checked; the test only requires that both modes return and flag no error.
    const std::vector<double> inputs[] = {
        {NAN, 0, 1, NAN, 2, 2},
        {INFINITY, 0, 1, 1, -INFINITY, 2},
    };
    for (const auto &subject : inputs) {
        CPolygonClipper clipper;
        clipper.SetSubjectPolygon(subject);
        clipper.SetClipPolygon(Flat(kUnitSquare));
        clipper.Clip();
        clipper.SetClipPolygon(subject);
        clipper.SetStrip({0, 0}, {1, 0});
        clipper.Clip();
        EXPECT_FALSE(clipper.HasError());
    }
}

} // namespace
