// Joint results: relative displacements across the joint, element lookups, ranges, the
// "&Copy Joint Data" text and the drawing of yielded elements, diagrams and labels.
#include "model/joint_results.h"
#include "support_test_view.h"

#include <gtest/gtest.h>

using supporttest::CallsInColour;
using supporttest::SupportView;

namespace {

using Nodes = CJointResultElement::NodeNumbers;

// A four-noded element along x from (L, 0) to (0, 0): d = start - end = (L, 0)... reversed as
// needed by the caller.
CJointResultElement MakeElement(QPointF start, QPointF end, int nodeCount, int stage)
{
    // Every element gets id 7, the node numbers 10 to 15 and distance 0.5; nodeCount decides how
    // many of those nodes count.
    CJointResultElement e;
    e.Init(7, nodeCount, Nodes {10, 11, 12, 13, 14, 15}, start, end, 0.5, stage);
    return e;
}

void Displace(CJointResultElement &e, int stage, const std::vector<QPointF> &u)
{
    // Displacements go to nodes 10, 11, ... in order, so a shorter list leaves the last nodes
    // unset; each node lies in this one element, hence the count of 1.
    for (int k = 0; k < int(u.size()); ++k)
        EXPECT_EQ(
            e.SetNodeDisplacement(10 + k, u[std::size_t(k)].x(), u[std::size_t(k)].y(), stage), 1);
}

} // namespace

TEST(JointResultsElement, RelativeDisplacementSignsAcrossTheJoint)
{
    // Joint along x from its start to its end: d = start - end = (-2, 0), normal (0, -1).
    CJointResultElement e = MakeElement({0, 0}, {2, 0}, 4, 3);
    // Nodes 12 and 13 move by (0, 1) relative to nodes 10 and 11, and (0, 1) against the normal
    // (0, -1) gives -1.
    Displace(e, 3, {{0, 0}, {0, 0}, {0, 1}, {0, 1}});
    e.ComputeRelativeDisplacements(3);
    EXPECT_DOUBLE_EQ(e.GetNormalDisplacement(3), -1);
    EXPECT_DOUBLE_EQ(e.GetShearDisplacement(3), 0);

    // Computing forgets the displacements, so they are set again before the reversed element is
    // computed, which flips the sign to +1.
    e.SetReversed(true);
    Displace(e, 3, {{0, 0}, {0, 0}, {0, 1}, {0, 1}});
    e.ComputeRelativeDisplacements(3);
    EXPECT_DOUBLE_EQ(e.GetNormalDisplacement(3), 1);

    // Sliding along the joint: the far side moves by (-1, 0) = along d.
    CJointResultElement slide = MakeElement({0, 0}, {2, 0}, 4, 1);
    Displace(slide, 1, {{0, 0}, {0, 0}, {-1, 0}, {-1, 0}});
    slide.ComputeRelativeDisplacements(1);
    EXPECT_DOUBLE_EQ(slide.GetShearDisplacement(1), 1);
    EXPECT_DOUBLE_EQ(slide.GetNormalDisplacement(1), 0);
}

TEST(JointResultsElement, SixNodesAverageThreePairsAndNeedAllSix)
{
    CJointResultElement e = MakeElement({0, 0}, {0, 3}, 6, 2);
    // d = (0, -3), normal (1, 0), tangent (0, -1).
    Displace(e, 2, {{0, 0}, {0, 0}, {3, 0}, {0, 0}, {0, 0}, {0, 3}});
    // Only node 12 moves in x (by 3) and node 15 in y (by 3); averaging over the three pairs gives
    // 3 / 3 = 1 along the normal and (0, 3)·(0, -1) / 3 = -1 along the tangent.
    e.ComputeRelativeDisplacements(2);
    EXPECT_DOUBLE_EQ(e.GetNormalDisplacement(2), 1);
    EXPECT_DOUBLE_EQ(e.GetShearDisplacement(2), -1);

    // Only nodes 10 to 14 get values, and the earlier ones were forgotten by the last compute.
    Displace(e, 2, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    e.SetReversed(true);
    e.ComputeRelativeDisplacements(2);
    EXPECT_EQ(e.GetNormalDisplacement(2), DBL_MAX); // node 5 missing, not negated
    EXPECT_EQ(e.GetShearDisplacement(2), DBL_MAX);
}

TEST(JointResultsElement, DisplacementsAreForgottenAfterComputing)
{
    CJointResultElement e = MakeElement({0, 0}, {2, 0}, 4, 1);
    Displace(e, 1, {{0, 0}, {0, 0}, {0, 1}, {0, 1}});
    e.ComputeRelativeDisplacements(1);
    // The second compute finds no displacements left, so the result falls back to DBL_MAX.
    e.ComputeRelativeDisplacements(1);
    EXPECT_EQ(e.GetNormalDisplacement(1), DBL_MAX);
    // A zero-length element gives zeros even without displacements, while stages 306 and -1 read
    // as DBL_MAX stress and no yield flags.
    CJointResultElement point = MakeElement({1, 1}, {1, 1}, 4, 1);
    point.ComputeRelativeDisplacements(1);
    EXPECT_EQ(point.GetNormalDisplacement(1), 0);
    EXPECT_EQ(point.GetShearDisplacement(1), 0);
    EXPECT_EQ(point.GetNormalStress(306), DBL_MAX);
    EXPECT_EQ(point.GetYieldFlags(-1), 0);
}

TEST(JointResults, ElementLookupsByIdAndNode)
{
    CJointResults joint;
    joint.SetGrowth(2);
    EXPECT_EQ(joint.AddElement(40, 4, Nodes {1, 2, 3, 4, 0, 0}, {0, 0}, {1, 0}, 0.5, 1), 0);
    EXPECT_EQ(joint.AddElement(41, 6, Nodes {2, 5, 6, 3, 7, 8}, {1, 0}, {2, 0}, 1.5, 1), 1);
    // The count is the number of elements holding the node: node 2 is in both, node 9 in none.
    EXPECT_EQ(joint.SetNodeDisplacement(2, 0.1, 0.2, 1), 2);
    EXPECT_EQ(joint.SetNodeDisplacement(9, 0.1, 0.2, 1), 0);
    // Results are found by element id; the unknown id 99 returns -1, and element 0, given no
    // result, keeps DBL_MAX.
    EXPECT_EQ(joint.SetElementResult(1, 41, -5, 2, 4), 6);
    EXPECT_EQ(joint.SetElementResult(1, 99, -5, 2, 4), -1);
    EXPECT_EQ(joint.GetResultElement(1, 1).GetNormalStress(1), -5);
    EXPECT_EQ(joint.GetResultElement(1, 0).GetNormalStress(1), DBL_MAX);

    // Node numbers of a later stage.
    joint.SetElementNodeNumbers(0, Nodes {20, 21, 22, 23, 0, 0}, 2);
    // After renumbering element 0 at stage 2, node 20 matches it there and node 1 no longer does.
    EXPECT_EQ(joint.SetNodeDisplacement(20, 0, 0, 2), 1);
    EXPECT_EQ(joint.SetNodeDisplacement(1, 0, 0, 2), 0);
}

TEST(JointResults, StagesAboveTheLastHaveNoElements)
{
    CJointResults joint;
    joint.AddElement(1, 4, Nodes {}, {0, 0}, {1, 0}, 0.5, 1);
    // The upper bound is the last valid index, 0 for one element; at stage 305 there is none, so
    // it is -1.
    EXPECT_EQ(joint.GetElementUpperBound(304), 0);
    EXPECT_EQ(joint.GetElementUpperBound(305), -1);
    // An out-of-range lookup returns one shared empty element, the same object for any such stage
    // and index, with nodeCount 0.
    EXPECT_EQ(&joint.GetResultElement(305, 0), &joint.GetResultElement(1, 5));
    EXPECT_EQ(joint.GetResultElement(305, 0).nodeCount, 0);
    joint.SetStage(4);
    joint.SetStage(306);
    EXPECT_EQ(joint.GetStage(), 4);
    EXPECT_EQ(joint.GetValue(6091, 0, 1), DBL_MAX);
}

TEST(JointResults, RangeSkipsUnsetValues)
{
    CJointResults joint;
    joint.AddElement(1, 4, Nodes {}, {0, 0}, {1, 0}, 0.5, 1);
    joint.AddElement(2, 4, Nodes {}, {1, 0}, {2, 0}, 1.5, 1);
    // The arguments are stage, element id, normal stress, shear stress and yield flags; stage 2's
    // huge value counts as unset.
    joint.SetElementResult(1, 1, -4, 1, 0);
    joint.SetElementResult(2, 2, 3.4028234663852886e38, 1, 0);
    joint.SetElementResult(3, 2, 6, 1, 0);
    double minimum = DBL_MAX;
    double maximum = -DBL_MAX;
    bool foundMinimum = false;
    bool foundMaximum = false;
    // Over stages 1 to 2 only -4 counts, so it becomes both the minimum and the maximum.
    joint.AccumulateRange(minimum, maximum, foundMinimum, foundMaximum, 1, 2);
    EXPECT_TRUE(foundMinimum);
    EXPECT_EQ(minimum, -4);
    EXPECT_TRUE(foundMaximum); // the one set value is both ends
    EXPECT_EQ(maximum, -4);
    // The found flags tell whether this call moved each end: 6 does not lower the carried minimum
    // of -4 but raises the maximum.
    joint.AccumulateRange(minimum, maximum, foundMinimum, foundMaximum, 2, 305);
    EXPECT_FALSE(foundMinimum);
    EXPECT_TRUE(foundMaximum);
    EXPECT_EQ(maximum, 6);
}

TEST(JointResults, ClipboardText)
{
    CJointResults joint;
    const QString header = "Joint 3 on stage 2\r\nJoint Elements\r\nstart_x\tstart_y\tend_x\tend_y"
                           "\tDistance\tNormal_Stress\tShear_Stress\tNormal_Displacement"
                           "\tShear_Displacement\tYielded\r\n";
    // With no elements only the header is written; both arguments 2 give "Joint 3", one above the
    // index, on "stage 2".
    EXPECT_EQ(joint.FormatJointData(2, 2), header);
    joint.AddElement(1, 4, Nodes {}, {0, 0}, {1.25, 0}, 0.625, 1);
    joint.AddElement(2, 4, Nodes {}, {1.25, 0}, {2.5, -0.5}, 1.9, 1);
    joint.SetElementResult(2, 1, -1.5, 0.25, 0);
    joint.SetElementResult(2, 2, 2e-7, -3, 8);
    // Each row starts with CRLF, so a blank line follows the header and none ends the text;
    // coordinates and distance keep three decimals, unset displacements print DBL_MAX, and yield
    // flags 8 read Yes where 0 reads No.
    EXPECT_EQ(joint.FormatJointData(2, 2),
              header
                  + "\r\n0.000\t0.000\t1.250\t0.000\t0.625\t-1.5\t0.25\t1.79769e+308"
                    "\t1.79769e+308\tNo"
                    "\r\n1.250\t0.000\t2.500\t-0.500\t1.900\t2e-07\t-3\t1.79769e+308"
                    "\t1.79769e+308\tYes");
    joint.SetStage(2);
    // GetJointDataText uses the stage last set, so after SetStage(2) it matches the explicit call.
    EXPECT_EQ(joint.GetJointDataText(2), joint.FormatJointData(2, 2));
}

TEST(JointResults, YieldSwitchesSelectFlagBits)
{
    CJointResults joint;
    // The first switch shows flag bits 1 and 2 but not 4; the second shows bit 8 but not 3.
    joint.SetDisplayFlags(true, false, false);
    EXPECT_TRUE(joint.IsYieldShown(1));
    EXPECT_TRUE(joint.IsYieldShown(2));
    EXPECT_FALSE(joint.IsYieldShown(4));
    joint.SetDisplayFlags(false, true, false);
    EXPECT_TRUE(joint.IsYieldShown(8));
    EXPECT_FALSE(joint.IsYieldShown(3));
}

class JointResultsDrawing : public ::testing::Test
{
protected:
    // Three elements along y = 10 from x = 10 to x = 25 (pixels x 100..250, y 300).
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            joint.AddElement(i + 1, 4, Nodes {}, {10.0 + 5 * i, 10}, {15.0 + 5 * i, 10},
                             2.5 + 5 * i, 1);
        // Stage 1 is made current, so drawing reads the stage-1 results.
        joint.SetStage(1);
    }
    void Draw(void (*step)(CJointResults &, QPainter &, CViewTransform &))
    {
        QPainter painter;
        view.Begin(painter);
        step(joint, painter, view.viewport);
        painter.end();
    }

    SupportView view;
    CJointResults joint;
};

TEST_F(JointResultsDrawing, YieldedElementsInRedAndSecondStageInDarkRed)
{
    // Element 1 has flag 2, which the first switch shows, element 2 has flag 4, which it does not,
    // and element 3 yields only at stage 2, so one red line is drawn.
    joint.SetElementResult(1, 1, 0, 0, 2);
    joint.SetElementResult(1, 2, 0, 0, 4);
    joint.SetElementResult(2, 3, 0, 0, 1);
    joint.SetDisplayFlags(true, false, false);
    Draw(
        [](CJointResults &j, QPainter &dc, CViewTransform &v) { j.DrawYieldedElements(dc, v, 3); });
    EXPECT_EQ(CallsInColour(view.device, PaintCall::Kind::Lines, 0x0000FF).size(), 1u);
    EXPECT_TRUE(CallsInColour(view.device, PaintCall::Kind::Lines, 0x000080).empty());

    // With stage 2 as the second stage, element 3's yield there is drawn dark red from its start
    // pixel (200, 300).
    joint.SetSecondStage(2);
    view.device.clear();
    Draw(
        [](CJointResults &j, QPainter &dc, CViewTransform &v) { j.DrawYieldedElements(dc, v, 3); });
    const std::vector<PaintCall> dark
        = CallsInColour(view.device, PaintCall::Kind::Lines, 0x000080);
    ASSERT_EQ(dark.size(), 1u);
    EXPECT_EQ(dark[0].devicePoints().value(0), QPointF(200, 300));
    EXPECT_EQ(dark[0].pen.capStyle(), Qt::FlatCap);
}

TEST_F(JointResultsDrawing, UnsetValueSplitsTheOutline)
{
    // Element 2 gets no value, so the outline cannot run through it.
    joint.SetElementResult(1, 1, 4, 0, 0);
    joint.SetElementResult(1, 3, -4, 0, 0);
    CSupportDiagramStyle style;
    style.shown = true;
    style.lines = true;
    style.bars = true;
    joint.SetDiagramStyle(style);
    joint.SetValueRange(-4, 4, false, false, -4, 4);
    Draw([](CJointResults &j, QPainter &dc, CViewTransform &v) { j.DrawValueDiagram(dc, v); });
    const std::vector<PaintCall> polygons = view.device.callsOf(PaintCall::Kind::Polygon);
    // Two bars (one per set element) and two outlines of one point pair each.
    ASSERT_EQ(polygons.size(), 4u);
    // Element 1's bar is inset from its 100..150 pixel span to 110..140 and rises 10 pixels for
    // the value 4 at the top of the range.
    EXPECT_EQ(
        polygons[0].devicePoints(),
        QPolygonF({QPointF(110, 300), QPointF(140, 300), QPointF(140, 290), QPointF(110, 290)}));
    EXPECT_EQ(polygons[1].points.size(), 2);
    // Polygon 2 is element 3's bar; its value -4 puts it below the joint, at y 310.
    EXPECT_EQ(polygons[2].devicePoints().value(2), QPointF(240, 310));
}

TEST_F(JointResultsDrawing, SingleElementDrawsNoDiagram)
{
    CJointResults single;
    single.AddElement(1, 4, Nodes {}, {0, 0}, {1, 0}, 0.5, 1);
    single.SetElementResult(1, 1, 4, 0, 0);
    CSupportDiagramStyle style;
    style.shown = true;
    style.lines = true;
    single.SetDiagramStyle(style);
    single.SetValueRange(4, 4, true, true, 4, 4);
    QPainter painter;
    view.Begin(painter);
    single.DrawValueDiagram(painter, view.viewport);
    single.DrawNumber(painter, view.viewport, 0);
    painter.end();
    // One element is too few for a diagram, so no polygons are drawn, while its number label "1"
    // still is.
    EXPECT_TRUE(view.device.callsOf(PaintCall::Kind::Polygon).empty());
    EXPECT_EQ(view.device.texts(), QStringList({"1"}));
}

TEST_F(JointResultsDrawing, ExtremeLabelsKeepPureColoursInBlackAndWhite)
{
    joint.SetElementResult(1, 1, -2, 0, 0);
    joint.SetElementResult(1, 2, 5, 0, 0);
    joint.SetElementResult(1, 3, 5, 0, 0);
    CSupportDiagramStyle style;
    style.shown = true;
    joint.SetDiagramStyle(style);
    joint.SetValueRange(-2, 5, true, true, -2, 5);
    view.viewport.SetOutputMode(QBX_OutputMode::BlackAndWhite);
    Draw([](CJointResults &j, QPainter &dc, CViewTransform &v) { j.DrawValueLabels(dc, v); });
    const std::vector<PaintCall> texts = view.device.callsOf(PaintCall::Kind::Text);
    // The two elements at 5 share one label, so three elements give two texts, one per end of the
    // range.
    ASSERT_EQ(texts.size(), 2u);
    const QString stress = view.units.GetPressureLabel(kUnitStyleNormal);
    EXPECT_EQ(texts[0].text, "-2 " + stress + " Normal Stress");
    // In black-and-white output the two extreme labels keep their colours.
    EXPECT_EQ(QColorToColour(texts[0].pen.color()), 0xFF0000u);
    EXPECT_EQ(texts[1].text, "5 " + stress + " Normal Stress");
    EXPECT_EQ(QColorToColour(texts[1].pen.color()), 0x0000FFu);
}

TEST_F(JointResultsDrawing, DisplacementWithoutNormalStressGetsNoLabel)
{
    joint.SetQuantity(6089);
    CJointResultElement::NodeNumbers nodes {1, 2, 3, 4, 0, 0};
    CJointResults withNodes;
    withNodes.AddElement(1, 4, nodes, {10, 10}, {15, 10}, 2.5, 1);
    withNodes.SetQuantity(6089);
    for (int node : {1, 2, 3, 4})
        withNodes.SetNodeDisplacement(node, 0, node > 2 ? 1 : 0, 1);
    // As in the first test, nodes 3 and 4 lift by 1 against the normal (0, -1), giving -1.
    withNodes.ComputeRelativeDisplacements(1);
    CSupportDiagramStyle style;
    style.shown = true;
    style.allValues = true;
    withNodes.SetDiagramStyle(style);
    QPainter painter;
    view.Begin(painter);
    withNodes.DrawValueLabels(painter, view.viewport);
    painter.end();
    // Without a normal stress the displacement gets no label.
    EXPECT_TRUE(view.device.texts().isEmpty());
    withNodes.SetElementResult(1, 1, 0.5, 0, 0);
    view.device.clear();
    view.Begin(painter);
    withNodes.DrawValueLabels(painter, view.viewport);
    painter.end();
    EXPECT_EQ(view.device.texts(), QStringList({"-1"}));
}
