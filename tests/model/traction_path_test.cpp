// Assembly of a traction group's path from its loaded boundary pieces, and its loads.

#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"
#include "model/model_record.h"
#include "model/traction_path.h"
#include "model/traction_settings.h"
#include "tests/mesh/mesh_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

CTractionPiece Piece(int slot, CGeoPoint a, CGeoPoint b)
{
    // Fields in order: group slot, piece start, piece end.
    return {slot, a, b};
}

void ExpectPath(const CGeoPointArray &path, const std::vector<CGeoPoint> &expected)
{
    // The ASSERT returns only from this helper, so a size mismatch skips the coordinate checks and
    // the calling test goes on.
    ASSERT_EQ(path.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(path[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(path[i].y, expected[i].y) << i;
    }
}

TEST(TractionPathAssembly, SplitMiddleSlotGivesFourSegments)
{
    // Three logical segments along y = 0; the middle one split at x = 1.5 by a material boundary,
    // its pieces arriving in reverse order.
    std::vector<CTractionPiece> pieces {Piece(0, {0, 0}, {1, 0}), Piece(1, {1.5, 0}, {2, 0}),
                                        Piece(1, {1, 0}, {1.5, 0}), Piece(2, {2, 0}, {3, 0})};
    CGeoPointArray path;
    // Four pieces fill three slots; slot 1's two pieces are joined by their shared point (1.5,0),
    // not by the order in which they arrive.
    ASSERT_TRUE(AssembleTractionPath(3, pieces, path));
    ExpectPath(path, {{0, 0}, {1, 0}, {1.5, 0}, {2, 0}, {3, 0}});
    // Five points give four segments, one more than the slot count.
    EXPECT_EQ(path.GetSize() - 1, 4);
}

TEST(TractionPathAssembly, PiecesAgainstTheGroupDirectionAreTurned)
{
    // Slot 0 recorded end first: the path still starts where slot 0 leaves slot 1.
    std::vector<CTractionPiece> pieces {Piece(0, {1, 0}, {0, 0}), Piece(1, {1, 0}, {1, 1})};
    CGeoPointArray path;
    // Slot 0's recorded end (0,0) does not touch slot 1, so the piece is turned to run (0,0) to
    // (1,0) and the path starts there.
    ASSERT_TRUE(AssembleTractionPath(2, pieces, path));
    ExpectPath(path, {{0, 0}, {1, 0}, {1, 1}});
}

TEST(TractionPathAssembly, IdenticalPiecesOfTwoBoundariesCountOnce)
{
    std::vector<CTractionPiece> pieces {Piece(0, {0, 0}, {1, 0}), Piece(0, {0, 0}, {1, 0})};
    CGeoPointArray path;
    // Two identical pieces in one slot give a two-point path, not a doubled segment.
    ASSERT_TRUE(AssembleTractionPath(1, pieces, path));
    ExpectPath(path, {{0, 0}, {1, 0}});
}

TEST(TractionPathAssembly, FailuresLeaveTheGroupWithoutPath)
{
    struct Case
    {
        // The name is streamed with each failure to show which case failed.
        const char *name;
        int n;
        std::vector<CTractionPiece> pieces;
    };
    // The crossing case is a figure eight: (0,0)-(2,2) and (2,0)-(0,2) cross at (1,1).
    const std::vector<Case> cases {
        {"no segments", 0, {Piece(0, {0, 0}, {1, 0})}},
        {"index beyond the group",
         3,
         {Piece(0, {0, 0}, {1, 0}), Piece(1, {1, 0}, {2, 0}), Piece(3, {2, 0}, {3, 0})}},
        {"last slot empty", 3, {Piece(0, {0, 0}, {1, 0}), Piece(1, {1, 0}, {2, 0})}},
        {"slots that do not connect", 2, {Piece(0, {0, 0}, {1, 0}), Piece(1, {5, 5}, {6, 6})}},
        {"split slot with a branch",
         1,
         {Piece(0, {0, 0}, {1, 0}), Piece(0, {1, 0}, {2, 0}), Piece(0, {1, 0}, {1, 1})}},
        {"crossing path",
         4,
         {Piece(0, {0, 0}, {2, 2}), Piece(1, {2, 2}, {2, 0}), Piece(2, {2, 0}, {0, 2}),
          Piece(3, {0, 2}, {0, 3})}},
    };
    for (const Case &c : cases) {
        // The path starts with a point so each case shows that failure empties it rather than
        // leaving it untouched.
        CGeoPointArray path {{9, 9}};
        EXPECT_FALSE(AssembleTractionPath(c.n, c.pieces, path)) << c.name;
        EXPECT_TRUE(path.empty()) << c.name;
    }
}

TEST(TractionPathAssembly, EmptyMiddleSlotsAreSkippedWhateverTheSlotCount)
{
    // A segment count read from a file: only the filled slots are kept.
    const int n = std::numeric_limits<int>::max();
    std::vector<CTractionPiece> pieces {Piece(0, {0, 0}, {1, 0}), Piece(7, {1, 0}, {2, 0}),
                                        Piece(n - 1, {3, 0}, {2, 0})};
    CGeoPointArray path;
    ASSERT_TRUE(AssembleTractionPath(n, pieces, path));
    ExpectPath(path, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    // A lone slot 0 fails because the last slot, n-1, is empty.
    EXPECT_FALSE(AssembleTractionPath(n, {Piece(0, {0, 0}, {1, 0})}, path));
}

TEST(TractionPathAssembly, ClosedLoopAroundAnExcavationIsKept)
{
    std::vector<CTractionPiece> pieces {Piece(0, {0, 0}, {1, 0}), Piece(1, {1, 0}, {1, 1}),
                                        Piece(2, {1, 1}, {0, 1}), Piece(3, {0, 1}, {0, 0})};
    CGeoPointArray path;
    ASSERT_TRUE(AssembleTractionPath(4, pieces, path));
    ExpectPath(path, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    // The closing point repeats the start without being taken for a crossing.
    EXPECT_FALSE(TractionPathCrosses(path));
}

TEST(TractionPathChain, RingAndIsolatedPiecesFail)
{
    // Starts and ends are parallel arrays, one pair per segment.
    CGeoPointArray starts {{0, 0}, {1, 0}, {1, 1}};
    CGeoPointArray ends {{1, 0}, {1, 1}, {0, 0}};
    // A ring of three segments has no free end to start a chain from, so it fails.
    EXPECT_FALSE(ChainTractionSegments(starts, ends));
    CGeoPointArray s2 {{0, 0}, {5, 5}};
    CGeoPointArray e2 {{1, 0}, {6, 5}};
    // Two segments with no shared point cannot form one chain.
    EXPECT_FALSE(ChainTractionSegments(s2, e2));
}

TEST(TractionPathChain, ReversedDuplicateIsDroppedAndChainIsOrdered)
{
    // The third segment, (0,0)-(1,0), is the second one reversed and is dropped, leaving three.
    CGeoPointArray starts {{2, 0}, {1, 0}, {0, 0}, {2, 0}};
    CGeoPointArray ends {{1, 0}, {0, 0}, {1, 0}, {3, 0}};
    ASSERT_TRUE(ChainTractionSegments(starts, ends));
    ASSERT_EQ(starts.size(), 3u);
    // The chain is reordered to run from (0,0) to (3,0), with (2,0)-(1,0) turned to fit.
    EXPECT_EQ(starts.front(), (CGeoPoint {0, 0}));
    EXPECT_EQ(ends.back(), (CGeoPoint {3, 0}));
}

TEST(TractionLoads, TriangularLoadVariesAlongTheWholeGroup)
{
    CTractionSettings settings;
    settings.triangular = true;
    settings.magnitude1 = 0;
    settings.magnitude2 = 10;
    const CGeoPointArray vertices {{0, 0}, {1, 0}, {2, 0}};
    // One load per segment: two segments give two loads.
    const auto loads = ComputeDistributedLoad(settings, vertices, false);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_DOUBLE_EQ(loads[0].startValues.GetAtStage(0), 0.0);
    // The magnitude rises from 0 to 10 over the whole length of 2, so at x = 1 it is 5.
    EXPECT_DOUBLE_EQ(loads[0].endValues.GetAtStage(0), 5.0);
    EXPECT_DOUBLE_EQ(loads[1].startValues.GetAtStage(7), 5.0);
    // A single stored value is returned for any stage index, here 7 and 304.
    EXPECT_DOUBLE_EQ(loads[1].endValues.GetAtStage(304), 10.0);
    EXPECT_EQ(loads[0].endValues.GetCount(), 1);
    // With the default direction type, this load points down, (0,-1).
    EXPECT_EQ(loads[0].direction, (CGeoPoint {0, -1}));
}

TEST(TractionLoads, StageFactorsScaleFromTheirStageOn)
{
    CTractionSettings settings;
    settings.magnitude1 = 4;
    settings.staged = true;
    settings.stageFactors[2] = 0.5;
    // Stage 2's factor of 0.5 halves 4 to 2; stages 1 and 3 keep 4, so their factors scale
    // nothing.
    const auto loads = ComputeDistributedLoad(settings, CGeoPointArray {{0, 0}, {1, 0}}, true);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].startValues.GetAtStage(1), 4.0);
    EXPECT_EQ(loads[0].startValues.GetAtStage(2), 2.0);
    EXPECT_EQ(loads[0].endValues.GetAtStage(3), 4.0);
    EXPECT_TRUE(HasNonZeroLoad(loads, 1));
}

TEST(TractionLoads, ZeroMagnitudeHasNoLoad)
{
    CTractionSettings settings;
    // Default settings have magnitude 0, so no stage out of 305 carries a load.
    const auto loads = ComputeDistributedLoad(settings, CGeoPointArray {{0, 0}, {1, 0}}, false);
    EXPECT_FALSE(HasNonZeroLoad(loads, 305));
}

TEST(TractionLoads, PondedWaterPressureClampedAndUnclamped)
{
    CTractionSettings settings;
    settings.pondedWater = true;
    settings.totalHead = 10;
    const auto loads
        = ComputePondedWaterLoad(settings, CGeoPointArray {{0, 4}, {0, 12}}, false, 9.81, 1, {});
    ASSERT_EQ(loads.size(), 1u);
    // At y = 4 the pressure is (10 - 4) × 9.81 = 58.86.
    EXPECT_NEAR(loads[0].startValues.GetAtStage(0), 58.86, 1e-12);
    EXPECT_EQ(loads[0].endValues.GetAtStage(0), 0.0);
    // At y = 12 the head is 10 - 12 = -2, giving -19.62; endValues keeps this clamped to 0, while
    // the second pair keeps the unclamped values.
    EXPECT_NEAR(loads[0].secondEndValues.GetAtStage(0), -19.62, 1e-12);
    EXPECT_NEAR(loads[0].secondStartValues.GetAtStage(0), 58.86, 1e-12);
}

TEST(TractionLoads, PondedWaterOffInOneStageOnly)
{
    CTractionSettings settings;
    settings.pondedWater = true;
    settings.staged = true;
    std::fill(settings.totalHeadPerStage.begin(), settings.totalHeadPerStage.end(), 5.0);
    // A zero applyTotalHead entry switches stage 3 off; every other stage has head 5.
    settings.applyTotalHead[3] = 0;
    const auto loads
        = ComputePondedWaterLoad(settings, CGeoPointArray {{0, 0}, {1, 0}}, true, 1.0, 5, {});
    // With unit weight 1 along y = 0, the pressure is 5 × 1 = 5 wherever the head applies.
    EXPECT_EQ(loads[0].startValues.GetAtStage(2), 5.0);
    EXPECT_EQ(loads[0].startValues.GetAtStage(3), 0.0);
    EXPECT_EQ(loads[0].endValues.GetAtStage(3), 0.0);
    EXPECT_EQ(loads[0].startValues.GetAtStage(4), 5.0);
}

TEST(TractionLoads, PondedWaterTurnsToTheSideWithoutMaterial)
{
    CTractionSettings settings;
    settings.pondedWater = true;
    settings.totalHead = 2;
    // Stage 0 has material on both sides, stage 1 only on the right.
    const TractionSideQuery sides
        = [](const CGeoPoint &, const CGeoPoint &, int stage) { return stage == 0 ? 0 : 2; };
    const auto loads
        = ComputePondedWaterLoad(settings, CGeoPointArray {{0, 0}, {1, 0}}, false, 1.0, 3, sides);
    // With three stages the query's later answers turn the load to (0,1).
    EXPECT_EQ(loads[0].direction, (CGeoPoint {0, 1}));
    const auto straight
        = ComputePondedWaterLoad(settings, CGeoPointArray {{0, 0}, {1, 0}}, false, 1.0, 1, sides);
    // With only stage 0 queried, the load keeps its downward direction.
    EXPECT_EQ(straight[0].direction, (CGeoPoint {0, -1}));
}

TEST(TractionLoads, EdgeLoadRecordsPerStageOnTheMesh)
{
    JXMesh mesh;
    const meshtest::Grid g = meshtest::BuildQuadGrid(mesh, 2, 1);
    mesh.SetExternalBoundaryNodes(meshtest::GridPerimeter(g), false);
    CTractionSettings settings;
    settings.directionType = CTractionSettings::kTypeVertical;
    settings.magnitude1 = 3;
    settings.staged = true;
    // Totals 3, 6 and 3 act downwards, so the stored increments are -3, -3 and +3.
    settings.stageFactors[1] = 2;
    const CGeoPointArray top {{0, 1}, {1, 1}, {2, 1}};
    const auto loads = ComputeDistributedLoad(settings, top, true);
    // The mesh is loaded for three stages; the final false argument is passed unchanged from here.
    ApplyTractionLoadsToMesh(mesh, top, loads, 3, false);
    std::vector<CEdgeLoad> records;
    ASSERT_TRUE(mesh.GetSupport().GetEdgeLoads(g.Node(0, 1), g.Node(1, 1), records));
    // Increments: 3 downwards from stage 0, 3 more in stage 1, back to 3 from stage 2.
    ASSERT_EQ(records.size(), 3u);
    const int stages[3] = {0, 1, 2};
    const double increments[3] = {-3, -3, 3};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(records[k].stage, stages[k]);
        EXPECT_DOUBLE_EQ(records[k].yAtA, increments[k]);
        EXPECT_DOUBLE_EQ(records[k].yAtB, increments[k]);
        // A vertical load has no x part.
        EXPECT_EQ(records[k].xAtA, 0.0);
    }
    // Clearing the path removes every record from the edge, leaving the query empty.
    ClearTractionLoadsFromMesh(mesh, top);
    records.clear();
    mesh.GetSupport().GetEdgeLoads(g.Node(0, 1), g.Node(1, 1), records);
    EXPECT_TRUE(records.empty());
}

TEST(TractionLoads, LegacyEdgeLoadIsReplacedByTheSingleSegmentGroup)
{
    JXMesh mesh;
    const meshtest::Grid g = meshtest::BuildQuadGrid(mesh, 1, 1);
    mesh.SetExternalBoundaryNodes(meshtest::GridPerimeter(g), false);
    // Legacy load on side 3 (c-d, the top) of element 0 in stage 1.
    ASSERT_TRUE(mesh.GetSupport().AddElementSideLoad(0, 3, 1, 0, -1, 0, -1, 0));
    std::vector<CEdgeLoad> before;
    ASSERT_TRUE(mesh.GetSupport().GetEdgeLoads(g.Node(0, 1), g.Node(1, 1), before));
    ASSERT_EQ(before.size(), 1u);

    CModelRecord record;
    record.GetAnalysisSettings().SetNumStages(3);
    const int id = RegisterTractionSettings(record.GetTractionSettingsMap(),
                                            MakeSingleSegmentSettings(90, 2, {0, 1, 1}));
    const CGeoPointArray segment {{0, 1}, {1, 1}};
    // No side query is passed.
    const auto loads = ComputeSegmentLoads(record, id, segment, {});
    ASSERT_TRUE(HasNonZeroLoad(loads, 3));
    ApplyTractionLoadsToMesh(mesh, segment, loads, 3, false);
    std::vector<CEdgeLoad> after;
    ASSERT_TRUE(mesh.GetSupport().GetEdgeLoads(g.Node(0, 1), g.Node(1, 1), after));
    // Nothing in stage 0 (factor 0); from stage 1 the load 2 acting downwards (the global angle
    // 90 gives (0, -1), which the mesh receives turned round).
    ASSERT_EQ(after.size(), 1u);
    // Stage 2's factor equals stage 1's, so no increment record is added for it, and the earlier
    // side load is gone.
    EXPECT_EQ(after[0].stage, 1);
    EXPECT_DOUBLE_EQ(after[0].yAtA, 2.0);
    EXPECT_DOUBLE_EQ(after[0].yAtB, 2.0);
}

TEST(TractionLoads, RelativePositionsEndAtOne)
{
    const auto t = ComputeRelativePositions(CGeoPointArray {{0, 0}, {1, 0}, {3, 0}});
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], 0.0);
    EXPECT_DOUBLE_EQ(t[1], 1.0 / 3.0);
    // The segment lengths 1 and 2 give a total of 3, so the middle point sits at 1/3 and the last
    // at 1.
    EXPECT_EQ(t[2], 1.0);
}

} // namespace

namespace {

TEST(TractionGroupSetUp, ClosedLoopLoadIsKept)
{
    CModelRecord record;
    CTractionSettings settings;
    settings.directionType = CTractionSettings::kTypeNormal;
    settings.magnitude1 = 2;
    const int id = RegisterTractionSettings(record.GetTractionSettingsMap(), settings);
    const std::vector<CTractionPiece> loop {Piece(0, {0, 0}, {0, 1}), Piece(1, {0, 1}, {1, 1}),
                                            Piece(2, {1, 1}, {1, 0}), Piece(3, {1, 0}, {0, 0})};
    // Neither an expander nor a side query is passed, so the loads follow the four pieces.
    const CPreparedTractionGroup group = PrepareTractionGroup(record, id, 4, loop, {}, {});
    EXPECT_TRUE(group.assembled);
    EXPECT_TRUE(group.kept);
    ASSERT_EQ(group.loads.size(), 4u);
    // Clockwise round the opening: the right-hand normal points into it.
    EXPECT_EQ(group.loads[0].direction, (CGeoPoint {1, 0}));
    EXPECT_EQ(group.loads[0].startValues.GetAtStage(0), 2.0);
}

TEST(TractionGroupSetUp, ZeroLoadOrBrokenPathIsNotKept)
{
    CModelRecord record;
    const int id = RegisterTractionSettings(record.GetTractionSettingsMap(), CTractionSettings());
    const std::vector<CTractionPiece> line {Piece(0, {0, 0}, {1, 0})};
    // Default settings carry no load, so the path assembles but the group is not kept.
    const CPreparedTractionGroup zero = PrepareTractionGroup(record, id, 1, line, {}, {});
    EXPECT_TRUE(zero.assembled);
    EXPECT_FALSE(zero.kept);
    // Two slots with only slot 0 filled leave the last slot empty, so assembly fails.
    const CPreparedTractionGroup broken = PrepareTractionGroup(record, id, 2, line, {}, {});
    EXPECT_FALSE(broken.assembled);
    EXPECT_FALSE(broken.kept);
}

TEST(TractionGroupSetUp, ExpanderGivesTheEvaluationPoints)
{
    CModelRecord record;
    CTractionSettings settings;
    settings.triangular = true;
    settings.magnitude2 = 4;
    const int id = RegisterTractionSettings(record.GetTractionSettingsMap(), settings);
    // The expander adds points at x = 1, 2 and 3, making five evaluation points and four loads on
    // the single 0-to-4 segment.
    const auto expander = [](const CGeoPointArray &path) {
        return CGeoPointArray {path.front(), {1, 0}, {2, 0}, {3, 0}, path.back()};
    };
    const CPreparedTractionGroup group
        = PrepareTractionGroup(record, id, 1, {Piece(0, {0, 0}, {4, 0})}, expander, {});
    ASSERT_EQ(group.loads.size(), 4u);
    // The load rises from 0 to 4 over a length of 4, so it is 2 at x = 2 and 4 at the end, x = 4.
    EXPECT_DOUBLE_EQ(group.loads[2].startValues.GetAtStage(0), 2.0);
    EXPECT_DOUBLE_EQ(group.loads[3].endValues.GetAtStage(0), 4.0);
}

} // namespace
