// The joint boundary with results: its entity settings, the forwarding to its results, the
// clipboard text with the joint's number and the drawing levels.
#include "model/ws_joint.h"
#include "support_test_view.h"

#include <gtest/gtest.h>

using supporttest::SupportView;

namespace {

std::unique_ptr<CWSJoint> MakeJoint()
{
    auto joint = std::make_unique<CWSJoint>();
    // The two points form the joint's line; index 4 shows as joint 5 in the clipboard header.
    joint->AppendPoint(10, 10);
    joint->AppendPoint(20, 10);
    joint->SetJointIndex(4);
    for (int i = 0; i < 2; ++i)
        joint->AddElement(i + 1, 4, CJointResultElement::NodeNumbers {}, {10.0 + 5 * i, 10},
                          {15.0 + 5 * i, 10}, 2.5 + 5 * i, 1);
    return joint;
}

} // namespace

TEST(JointResultsWSJoint, EntitySettingsAndLevels)
{
    const auto joint = MakeJoint();
    EXPECT_EQ(joint->GetKind(), 1007);
    EXPECT_EQ(joint->GetSelectedColor(), 0u);
    EXPECT_EQ(joint->GetContextMenuPopup(), 12);
    // The joint has two levels: part 0 draws on its own level, part 1 on level 6075.
    EXPECT_EQ(joint->GetNumLevels(), 2);
    EXPECT_EQ(joint->GetLevelOfPart(1), 6075);
    EXPECT_EQ(joint->GetLevelOfPart(0), joint->GetLevel());
    CSupportDiagramStyle style;
    joint->SetDiagramStyle(style);
    EXPECT_EQ(joint->GetExtentsClass(), 53);
    // Turning off both the peak value and the bars changes the extents class from 53 to 50.
    style.peakValue = style.bars = false;
    joint->SetDiagramStyle(style);
    EXPECT_EQ(joint->GetExtentsClass(), 50);
}

TEST(JointResultsWSJoint, ClipboardTextNamesTheJoint)
{
    const auto joint = MakeJoint();
    joint->SetElementResult(3, 2, 1.5, -2, 1);
    joint->SetStage(3);
    // Stage 306 is refused, so stage 3 stays current for GetJointDataText.
    joint->SetStage(306);
    EXPECT_TRUE(joint->GetJointDataText().startsWith("Joint 5 on stage 3\r\n"));
    // Element 2's row ends with normal 1.5, shear -2, unset displacements and yield flag 1 as Yes.
    EXPECT_TRUE(joint->FormatJointData(3).endsWith("\t1.5\t-2\t1.79769e+308\t1.79769e+308\tYes"));
}

TEST(JointResultsWSJoint, CopyKeepsTheResults)
{
    const auto joint = MakeJoint();
    joint->SetElementResult(1, 1, 7, 0, 0);
    CWSJoint copy;
    // CopyFrom carries the elements, their stage results and the joint index.
    copy.CopyFrom(*joint);
    EXPECT_EQ(copy.GetElementUpperBound(1), 1);
    EXPECT_EQ(copy.GetValue(6087, 0, 1), 7);
    EXPECT_EQ(copy.GetJointIndex(), 4);
}

TEST(JointResultsWSJoint, UpperLevelDrawsOnlyTheValueLabels)
{
    SupportView view;
    const auto joint = MakeJoint();
    joint->SetStage(1);
    joint->SetElementResult(1, 1, -2, 0, 0);
    joint->SetElementResult(1, 2, 5, 0, 0);
    CSupportDiagramStyle style;
    style.shown = true;
    joint->SetDiagramStyle(style);
    joint->SetValueRange(-2, 5, true, true, -2, 5);
    joint->SetDisplayFlags(false, false, true);
    QPainter painter;
    view.Begin(painter);
    // At level 6075, the level of part 1, Draw gives only the two value labels and no lines.
    view.viewport.SetCurrentLevel(6075);
    joint->Draw(painter, view.viewport);
    painter.end();
    EXPECT_EQ(view.device.texts().size(), 2);
    EXPECT_TRUE(view.device.callsOf(PaintCall::Kind::Lines).empty());
}
