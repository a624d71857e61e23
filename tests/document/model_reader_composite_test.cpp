// Layer positions of the composite liner records the model reader fills.
#include "model/composite_liner.h"

#include <gtest/gtest.h>

// Layout 9 reads as liner, joint, liner at positions 0, 1 and 2. Asking about position 3, past the
// three layers, gives -1, not 0.
TEST(ModelReaderCompositeLiner, LinerJointLinerLayoutPutsTheJointInTheMiddle)
{
    CCompositeLiner liner;
    ASSERT_TRUE(liner.SetLayoutType(9));
    EXPECT_EQ(liner.GetJointLayerPosition(0), 1);
    EXPECT_EQ(liner.GetLinerLayerPosition(0), 0);
    EXPECT_EQ(liner.GetLinerLayerPosition(1), 2);
    EXPECT_EQ(liner.IsJointLayerPosition(1), 1);
    EXPECT_EQ(liner.IsJointLayerPosition(2), 0);
    EXPECT_EQ(liner.IsJointLayerPosition(3), -1);
}

// The structural layout reads as joint, liner, joint. The one liner sits at 1 and the second joint
// at 2, so a second liner index has no position.
TEST(ModelReaderCompositeLiner, StructuralLayoutHasTwoJointsAroundOneLiner)
{
    CCompositeLiner liner;
    ASSERT_TRUE(liner.SetLayoutType(CCompositeLiner::StructuralInterfaceLayout));
    EXPECT_EQ(liner.GetNumJointLayers(), 2);
    EXPECT_EQ(liner.GetLinerLayerPosition(0), 1);
    EXPECT_EQ(liner.GetJointLayerPosition(1), 2);
    EXPECT_EQ(liner.GetLinerLayerPosition(1), -1);
}

TEST(ModelReaderCompositeLiner, SelectionIsAcceptedOnlyBelowTheLayerCount)
{
    CCompositeLiner liner;
    ASSERT_TRUE(liner.SetLayoutType(4)); // J L L
    EXPECT_TRUE(liner.SelectLinerLayer(1));
    EXPECT_EQ(liner.GetSelectedLinerPosition(), 2);
    EXPECT_FALSE(liner.SelectLinerLayer(2));
    EXPECT_FALSE(liner.SelectJointLayer(1));
    EXPECT_EQ(liner.GetSelectedJointPosition(), 0);
    // Switching to a layout with no joint layer resets the joint selection to -1.
    ASSERT_TRUE(liner.SetLayoutType(7)); // L
    EXPECT_EQ(liner.GetSelectedJointPosition(), -1);
}
