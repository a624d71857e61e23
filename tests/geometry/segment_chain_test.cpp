/*
 * Checks CSegmentChain. Segments are gathered with AddSegment, then BuildPolylineNear picks the
 * segment nearest a point and grows a polyline from both its ends through free segments whose ends
 * match within a tolerance, marking each segment it uses as taken. ScanOrderChain is a plain
 * reference version of that growth, and a seeded test on branching networks requires the chain to
 * give exactly its output. In these tests a tolerance of -1 joins exactly shared ends, while 0
 * joins none. The file also checks how CUsedIdTable claims ids.
 */
#include "geometry/algorithms/planar_geometry.h"
#include "geometry/algorithms/segment_chain.h"
#include "geometry/algorithms/used_id_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// The chain growth written the plain way: restart the scan from the first segment after every
// join. The indexed chain must give exactly this result.
CGeoPointArray ScanOrderChain(std::vector<CChainSegment> segments, const CGeoPoint &p,
                              double tolerance)
{
    CGeoPointArray result;
    // No segments give an empty result.
    if (segments.empty())
        return result;
    std::size_t nearest = 0;
    double best = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        double d = 0;
        DistancePointToSegment(segments[i].start, segments[i].end, p, d);
        // The strict less-than keeps the first of equally near segments.
        if (i == 0 || d < best) {
            best = d;
            nearest = i;
        }
    }
    // segments is a copy, so these taken marks stay local to the reference.
    segments[nearest].taken = true;
    // Each pass scans from the first segment and takes the first free one with an end at the
    // current end. The break restarts the scan after each join, and this is the order the indexed
    // chain must reproduce.
    const auto grow = [&](CGeoPoint end, auto add) {
        for (bool joined = true; joined;) {
            joined = false;
            for (CChainSegment &s : segments) {
                if (s.taken)
                    continue;
                const bool a = PointsEqual(s.start, end, tolerance);
                const bool b = PointsEqual(s.end, end, tolerance);
                if (!a && !b)
                    continue;
                const auto d2 = [&](const CGeoPoint &q) {
                    return (q.x - end.x) * (q.x - end.x) + (q.y - end.y) * (q.y - end.y);
                };
                // far is the end the chain moves on to: the end that did not match or, when both
                // match, the one farther from the current end. On a tie it stays s.end.
                CGeoPoint far = !a ? s.start : s.end;
                if (a && b && d2(s.end) < d2(s.start))
                    far = s.start;
                s.taken = true;
                add(far);
                end = far;
                joined = true;
                break;
            }
        }
    };
    CGeoPointArray front;
    // Growth from the start end is collected and then reversed, so the polyline reads from its far
    // start, through the nearest segment, to its far end.
    grow(segments[nearest].start, [&](const CGeoPoint &q) { front.push_back(q); });
    result.assign(front.rbegin(), front.rend());
    result.push_back(segments[nearest].start);
    result.push_back(segments[nearest].end);
    grow(segments[nearest].end, [&](const CGeoPoint &q) { result.push_back(q); });
    return result;
}

TEST(SegmentChain, JoinsSegmentsWhateverTheirDirection)
{
    const CGeoPointArray expected = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    // Each of the 8 values of flips reverses a different subset of the three segments.
    for (int flips = 0; flips < 8; ++flips) {
        CSegmentChain chain;
        const CGeoPoint ends[3][2] = {{{0, 0}, {1, 0}}, {{2, 0}, {1, 0}}, {{2, 0}, {3, 0}}};
        for (int i = 0; i < 3; ++i) {
            const bool flip = flips & (1 << i);
            chain.AddSegment(ends[i][flip ? 1 : 0], ends[i][flip ? 0 : 1]);
        }
        CGeoPointArray result = {{9, 9}};
        // Segment 0 is the nearest to (0.1, 0.1). The {9, 9} shows that the result is replaced,
        // not appended to.
        chain.BuildPolylineNear({0.1, 0.1}, result, -1.0);
        // A flipped first segment makes the polyline run from (3, 0) back to (0, 0), so it is
        // turned round before the comparison.
        if (flips & 1)
            std::reverse(result.begin(), result.end());
        EXPECT_EQ(result, expected) << "flips " << flips;
    }
}

TEST(SegmentChain, ClosedRingStartsAndEndsAtTheSamePoint)
{
    CSegmentChain chain;
    chain.AddSegment({0, 0}, {1, 0});
    chain.AddSegment({1, 1}, {0, 1});
    chain.AddSegment({1, 0}, {1, 1});
    chain.AddSegment({0, 1}, {0, 0});
    CGeoPointArray result;
    // (0, 0)-(1, 0) is nearest. Growing from (0, 0) takes the last segment to (0, 1), then (1, 1),
    // then back to (1, 0). Reversed, that front comes before the seed segment, so the backward
    // growth uses the whole ring and the first and last points agree.
    chain.BuildPolylineNear({0.5, -0.1}, result, -1.0);
    EXPECT_EQ(result, (CGeoPointArray {{1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}}));
}

TEST(SegmentChain, SingleSegmentEmptyChainAndLooseSegments)
{
    CSegmentChain empty;
    CGeoPointArray result = {{1, 1}};
    // An empty chain clears the result.
    empty.BuildPolylineNear({0, 0}, result, -1.0);
    EXPECT_TRUE(result.empty());

    CSegmentChain chain;
    chain.AddSegment({5, 5}, {6, 5});
    chain.AddSegment({0, 0}, {1, 0});
    chain.BuildPolylineNear({0, 0.2}, result, -1.0);
    EXPECT_EQ(result, (CGeoPointArray {{0, 0}, {1, 0}}));
    // Segment 0, at (5, 5), was neither nearest nor joined, so it stays free.
    EXPECT_FALSE(chain.GetSegment(0).taken);
}

TEST(SegmentChain, SecondBuildMayStartOnATakenSegmentButGrowsOnlyThroughFreeOnes)
{
    CSegmentChain chain;
    chain.AddSegment({0, 0}, {1, 0});
    chain.AddSegment({1, 0}, {2, 0});
    chain.AddSegment({5, 0}, {6, 0});
    CGeoPointArray result;
    chain.BuildPolylineNear({0, 0}, result, -1.0);
    EXPECT_EQ(result.size(), 3u);
    // The second build still starts on the nearest segment, taken or not. Its only neighbour is
    // now taken, and the segment at (5, 0) is out of reach.
    chain.BuildPolylineNear({0, 0}, result, -1.0);
    EXPECT_EQ(result, (CGeoPointArray {{0, 0}, {1, 0}}));
}

TEST(SegmentChain, ShortSegmentJoinsByItsNearerEnd)
{
    CSegmentChain chain;
    chain.AddSegment({0, 0}, {1, 0});
    chain.AddSegment({1.04, 0}, {1.02, 0}); // both ends within the tolerance of (1, 0)
    CGeoPointArray result;
    chain.BuildPolylineNear({0, 0}, result, 0.05);
    // Both ends match, so the nearer one, (1.02, 0), joins and the chain moves on to (1.04, 0).
    EXPECT_EQ(result, (CGeoPointArray {{0, 0}, {1, 0}, {1.04, 0}}));
}

TEST(SegmentChain, ZeroToleranceJoinsNothing)
{
    CSegmentChain chain;
    chain.AddSegment({0, 0}, {1, 0});
    chain.AddSegment({1, 0}, {2, 0});
    CGeoPointArray result;
    chain.BuildPolylineNear({0, 0}, result, 0.0);
    // Even exactly shared ends stay apart with zero tolerance.
    EXPECT_EQ(result.size(), 2u);
}

TEST(SegmentChain, IndexedGrowthMatchesTheScanOrderOnBranchingNetworks)
{
    // Ends on a coarse grid, so that many segments share end points and branches compete: the
    // first free segment in the order of adding must win at every junction.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> cell(0, 6);
    for (const double tolerance : {-1.0, 0.3}) {
        for (int round = 0; round < 30; ++round) {
            std::vector<CChainSegment> segments;
            CSegmentChain chain;
            // Every y is drawn before its x, in statements of their own: within one argument
            // list the order of the draws would be the compiler's.
            const auto point = [&](double dx, double dy) {
                const double y = cell(random) + dy;
                const double x = cell(random) + dx;
                return CGeoPoint(x, y);
            };
            for (int i = 0; i < 40; ++i) {
                // With tolerance 0.3, start points shift up by 0, 0.1 or 0.2, within the tolerance
                // of the grid points, so ends that are near but unequal must also join.
                const CGeoPoint a = point(0, tolerance > 0 ? 0.1 * (i % 3) : 0);
                const CGeoPoint b = point(0, 0);
                segments.push_back({a, b, false});
                chain.AddSegment(a, b);
            }
            // The seed point lies off the grid by (0.3, 0.1).
            const CGeoPoint p = point(0.3, 0.1);
            CGeoPointArray result;
            chain.BuildPolylineNear(p, result, tolerance);
            // The result must equal the reference exactly, point for point.
            EXPECT_EQ(result, ScanOrderChain(segments, p, tolerance)) << "round " << round;
        }
    }
}

TEST(UsedIdTable, ClaimsIdsOneToTwentyOnce)
{
    CUsedIdTable table;
    // Ids outside 1 to 20 are refused.
    EXPECT_FALSE(table.Claim(0));
    EXPECT_FALSE(table.Claim(21));
    EXPECT_TRUE(table.Claim(1));
    EXPECT_TRUE(table.Claim(20));
    // A second claim of the same id fails.
    EXPECT_FALSE(table.Claim(20));
    EXPECT_TRUE(table.IsTaken(1));
    // Clear frees every id, so 1 can be claimed again.
    table.Clear();
    EXPECT_FALSE(table.IsTaken(1));
    EXPECT_TRUE(table.Claim(1));
}

} // namespace
