/*
 * Tests BuildJointResultRecords, which turns joint segments into result records using a callback
 * that gives an element's nodes for a stage. Elements whose node count doesn't match a joint
 * element are dropped. Each record keeps the middle distance along the joint and the element's
 * nodes for each stage.
 */
#include "document/result_loading_joints.h"

#include <gtest/gtest.h>

TEST(ResultLoadingJoints, OnlyJointElementsGetResultElementsAtTheirMiddleDistance)
{
    const std::vector<JointSegmentInput> segments {
        {10, {0, 0}, {2, 0}}, {11, {2, 0}, {5, 0}}, {12, {5, 0}, {6, 0}}};
    // The callback gives three nodes for element 11, six for element 12 in stage 2, and four in
    // every other case.
    auto nodesOf = [](int element, int stage) -> std::vector<int> {
        if (element == 11)
            return {1, 2, 3}; // not a joint element
        if (element == 12 && stage == 2)
            return {7, 8, 9, 10, 11, 12}; // another node count in stage 2
        return {element, element + 1, element + 2, element + 3};
    };
    const auto records = BuildJointResultRecords(segments, 2, nodesOf);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].element, 10);
    EXPECT_DOUBLE_EQ(records[0].middleDistance, 1);
    EXPECT_EQ(records[1].element, 12);
    // The last segment runs from 5 to 6, so its middle lies at 5.5 along the joint.
    EXPECT_DOUBLE_EQ(records[1].middleDistance, 5.5);
    EXPECT_EQ(records[1].nodes, (std::vector<int> {12, 13, 14, 15}));
    ASSERT_EQ(records[1].stageNodes.size(), 2u);
    EXPECT_EQ(records[1].stageNodes[0].size(), 4u);
    // Stage 2's six nodes do not fit a joint element, so that stage's list stays empty while the
    // record is still kept.
    EXPECT_TRUE(records[1].stageNodes[1].empty());
}
