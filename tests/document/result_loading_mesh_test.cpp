/*
 * Tests the steps that pass loaded data into a results mesh and its counters. AddFixedRanges
 * registers a fixed contour range for each data id and rounds only the ranges flagged for it.
 * AddStageYieldCounts adds one stage's yielded joints and liners to a CYieldCounts.
 */
#include "document/result_loading_mesh.h"
#include "results/results_mesh.h"
#include "results/yield_counts.h"

#include <gtest/gtest.h>

TEST(ResultLoadingMesh, RangesReachTheMeshRoundedOnlyWhenAsked)
{
    CResultsMesh mesh(nullptr, nullptr);
    AddFixedRanges({{6014, 0, 6, false}, {6037, -0.0213, 0.0049, true}}, mesh);
    double minimum = 0, maximum = 0;
    ASSERT_TRUE(mesh.GetFixedRange(6014, minimum, maximum));
    EXPECT_DOUBLE_EQ(minimum, 0);
    EXPECT_DOUBLE_EQ(maximum, 6);
    ASSERT_TRUE(mesh.GetFixedRange(6037, minimum, maximum));
    // A rounded range may grow outward but must still cover the raw bounds.
    EXPECT_LE(minimum, -0.0213);
    EXPECT_GE(maximum, 0.0049);
    EXPECT_FALSE(mesh.GetFixedRange(6011, minimum, maximum));
}

TEST(ResultLoadingMesh, YieldedJointsAndLinersCountForTheirStage)
{
    StageSupportResults results;
    results.stage = 3;
    // Joint and liner records with a nonzero yield value count: two joints and one liner for stage
    // 3, and nothing for any other stage.
    results.joints = {{1, 0, 0, 0}, {2, 2, 0, 0}, {3, 1, 0, 0}};
    results.liners = {LinerForceRecord {}, LinerForceRecord {}};
    results.liners[1].yieldCode = 5;
    CYieldCounts counts;
    AddStageYieldCounts(results, counts);
    EXPECT_EQ(counts.GetYieldedJoints(3), 2);
    EXPECT_EQ(counts.GetYieldedLiners(3), 1);
    EXPECT_EQ(counts.GetYieldedJoints(2), 0);
}
