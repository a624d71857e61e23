// Angle dimension, measure and axes tools: their geometry and what they draw on a recording
// device.
#include "tools/angle_dimension.h"
#include "tools/axes_tool.h"

#include "geometry/entities/entity_codes.h"
#include "tests/views/annotation_test_view.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Converts degrees to radians in AngleTool and radians back to degrees in DirectionDegrees.
constexpr double kPi = std::numbers::pi;

// An angle tool with its first leg towards angle a1 and its second towards a2 (degrees), both
// legs 10 long, apex at (25, 20).
std::unique_ptr<CMeasure_DimAngle> AngleTool(double a1, double a2, double r1 = 10, double r2 = 10)
{
    auto tool = std::make_unique<CMeasure_DimAngle>();
    const double x = 25;
    const double y = 20;
    // The start point is the first leg's end and vertex 0, the end point is the apex, and the
    // third point is the second leg's end; e.g. a1 = 90 with r1 = 10 puts the start at (25, 30).
    tool->SetStartPoint(x + r1 * std::cos(a1 * kPi / 180), y + r1 * std::sin(a1 * kPi / 180));
    tool->SetEndPoint(x, y);
    tool->SetThirdPoint(x + r2 * std::cos(a2 * kPi / 180), y + r2 * std::sin(a2 * kPi / 180));
    return tool;
}

// Direction of a point as seen from the apex (25, 20), in degrees within [0, 360); e.g. (25, 15)
// gives atan2(-5, 0) = -90, which is returned as 270.
double DirectionDegrees(const CGeoPoint &p)
{
    double a = std::atan2(p.y - 20, p.x - 25) * 180 / kPi;
    return a < 0 ? a + 360 : a;
}

int DottedLines(const RecordingPaintDevice &device)
{
    int n = 0;
    // Each comparison adds 0 or 1, so only line and polyline calls with a dotted pen are counted.
    for (const PaintCall &call : device.calls())
        n += call.pen.style() == Qt::DotLine
            && (call.kind == PaintCall::Kind::Lines || call.kind == PaintCall::Kind::Polyline);
    return n;
}

TEST(AngleDimension, ConstructorLeavesTheThirdPointUnset)
{
    // The kind and text placement codes are checked as they stand; the other checks expect no
    // arrows, units shown, whole numbers and a filled tool.
    const CMeasure_DimAngle tool;
    EXPECT_EQ(tool.GetToolKind(), 12061);
    EXPECT_EQ(tool.GetNumVertices(), 3);
    EXPECT_FALSE(tool.IsThirdPointSet());
    EXPECT_FALSE(tool.GetStyle().arrowAtHead || tool.GetStyle().arrowAtTail);
    EXPECT_TRUE(tool.GetStyle().dimensionUnits);
    EXPECT_EQ(tool.GetStyle().numDecimalPlaces, 0);
    EXPECT_TRUE(tool.IsFilled());
    EXPECT_EQ(tool.GetTextPlacement(), 0x120);
}

TEST(AngleDimension, ValueIsTheAngleAtTheApex)
{
    const struct
    {
        double a1;
        double a2;
        double value;
    } cases[] = {{0, 90, 90}, {30, 30, 0}, {0, 180, 180}, {350, 10, 20}, {0, 200, 160}};
    for (const auto &c : cases)
        EXPECT_NEAR(AngleTool(c.a1, c.a2)->GetAngleValue(), c.value, 1e-9) << c.a1 << " " << c.a2;
}

TEST(AngleDimension, RightAngleShowsNinetyDegreesAtTheMiddleOfTheArc)
{
    AnnotationView view;
    auto tool = AngleTool(0, 90);
    tool->GetStyle().arrowAtHead = true;
    tool->GetStyle().arrowAtTail = true;
    QPainter painter(&view.device);
    tool->Draw(painter, view.viewport);
    EXPECT_EQ(view.device.texts(), QStringList {QStringLiteral("90\u00B0")});
    const CGeoPointArray &arc = tool->GetArcPoints();
    // The first arc point, (32.5, 20), is 7.5 from the apex along the first leg, so with legs of
    // 10 the arc radius here is 7.5.
    ASSERT_EQ(arc.size(), 51u);
    EXPECT_NEAR(arc.front().x, 32.5, 1e-12);
    EXPECT_NEAR(arc.front().y, 20, 1e-12);
    // Index 25 is the middle of points 0 to 50, so it lies at half of the 90 degree sweep.
    EXPECT_NEAR(DirectionDegrees(arc[25]), 45, 1e-9);
    // The arc is dotted, broken where the text box covers it.
    EXPECT_GT(DottedLines(view.device), 30);
    EXPECT_LT(DottedLines(view.device), 50);
    int heads = 0;
    for (const PaintCall &call : view.device.callsOf(PaintCall::Kind::Polygon))
        heads += call.brush.style() == Qt::SolidPattern && call.points.size() == 4;
    EXPECT_EQ(heads, 2);
}

TEST(AngleDimension, ArcCoversTheSmallerAngle)
{
    const struct
    {
        double a1;
        double a2;
        double from;
        double sweep;
    } cases[] = {
        {350, 10, 350, 20}, // counter-clockwise from the first leg through 0 degrees
        {0, 200, 200, 160}, // from the second leg
        {90, 0, 0, 90},
    };
    for (const auto &c : cases) {
        AnnotationView view;
        auto tool = AngleTool(c.a1, c.a2);
        QPainter painter(&view.device);
        tool->Draw(painter, view.viewport);
        const CGeoPointArray &arc = tool->GetArcPoints();
        ASSERT_EQ(arc.size(), 51u);
        // Adding 360 and taking fmod keeps directions in [0, 360); the end's direction less the
        // start, wrapped the same way, is the sweep, e.g. 10 - 350 + 360 = 20.
        EXPECT_NEAR(std::fmod(DirectionDegrees(arc.front()) + 360, 360), c.from, 1e-9)
            << c.a1 << " " << c.a2;
        EXPECT_NEAR(std::fmod(DirectionDegrees(arc.back()) - c.from + 360, 360), c.sweep, 1e-9)
            << c.a1 << " " << c.a2;
    }
}

TEST(AngleDimension, RedrawKeepsTheArcUntilTheApexMoves)
{
    AnnotationView view;
    auto tool = AngleTool(0, 90);
    QPainter painter(&view.device);
    tool->Draw(painter, view.viewport);
    tool->Draw(painter, view.viewport);
    // The second Draw reuses the arc, so the build count stays at 1 until the apex moves from (25,
    // 20) to (24, 20).
    EXPECT_EQ(tool->GetArcBuildCount(), 1);
    tool->SetEndPoint(24, 20);
    tool->Draw(painter, view.viewport);
    EXPECT_EQ(tool->GetArcBuildCount(), 2);
}

TEST(AngleDimension, TextLargerThanTheArcHidesItAndTurnsTheArrowsOutward)
{
    AnnotationView view;
    // Legs of length 2 that are 20 degrees apart leave an arc too small for the text.
    auto tool = AngleTool(0, 20, 2, 2);
    tool->GetStyle().arrowAtHead = true;
    QPainter painter(&view.device);
    tool->Draw(painter, view.viewport);
    // Only the leader of the arrow is dotted: no arc.
    EXPECT_EQ(DottedLines(view.device), 1);
    EXPECT_EQ(view.device.texts(), QStringList {QStringLiteral("20\u00B0")});
}

TEST(AngleDimension, UnsetThirdPointDrawsTheFirstLegOnly)
{
    AnnotationView view;
    CMeasure_DimAngle tool;
    tool.SetStartPoint(10, 10);
    tool.SetEndPoint(20, 10);
    QPainter painter(&view.device);
    tool.Draw(painter, view.viewport);
    EXPECT_TRUE(view.device.texts().isEmpty());
    // Only the first leg is drawn, as a single paint call, and no value text is drawn.
    EXPECT_EQ(view.device.calls().size(), 1u);
}

TEST(AngleDimension, ArcPicksTheWholeTool)
{
    AnnotationView view;
    auto tool = AngleTool(0, 90);
    QPainter painter(&view.device);
    tool->Draw(painter, view.viewport);
    // The arc's point at 45 degrees, radius 7.5.
    const QPoint onArc
        = view.viewport.WorldToScreen(25 + 7.5 / std::sqrt(2.0), 20 + 7.5 / std::sqrt(2.0));
    // A point on the arc picks the whole tool and gives the move-all cursor, while a leg's end
    // picks a single vertex.
    EXPECT_TRUE(tool->HitTest(view.viewport, onArc));
    EXPECT_EQ(tool->GetPickedVertex(), kPickedWhole);
    EXPECT_EQ(tool->GetCursor(view.viewport, onArc), CursorId::SizeAll);
    // A leg's end picks its vertex.
    EXPECT_TRUE(tool->HitTest(view.viewport, view.viewport.WorldToScreen(35, 20)));
    EXPECT_EQ(tool->GetPickedVertex(), 0);
    // This screen point is expected to miss the tool.
    EXPECT_FALSE(tool->HitTest(view.viewport, {450, 20}));
}

TEST(MeasureTool, ReadoutShowsLengthAndDirection)
{
    const struct
    {
        CGeoPoint end;
        const char *readout;
        double rotation;
    } cases[] = {{{3, 4}, "L=5.000 Angle=53.1", 0}, {{4, 3}, "L=5.000 Angle=36.9", 90}};
    for (const auto &c : cases) {
        AnnotationView view;
        CMeasure_Measure tool;
        tool.SetStartPoint(10, 10);
        tool.SetEndPoint(10 + c.end.x, 10 + c.end.y);
        QPainter painter(&view.device);
        tool.Draw(painter, view.viewport);
        const std::vector<PaintCall> texts = view.device.callsOf(PaintCall::Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.readout);
        EXPECT_NEAR(RotationDegrees(texts[0]), c.rotation, 1e-6);
    }
}

TEST(MeasureTool, CoincidentEndsShowNoReadout)
{
    AnnotationView view;
    CMeasure_Measure tool;
    tool.SetStartPoint(10, 10);
    tool.SetEndPoint(10, 10);
    tool.GetStyle().arrowAtHead = true;
    tool.SetActive(true);
    QPainter painter(&view.device);
    tool.Draw(painter, view.viewport);
    EXPECT_TRUE(view.device.texts().isEmpty());
    // Even with arrows set and the tool active, coincident ends draw no text and no grip
    // rectangles, only one polygon.
    EXPECT_EQ(view.device.callsOf(PaintCall::Kind::Polygon).size(), 1u);
    EXPECT_TRUE(view.device.callsOf(PaintCall::Kind::Rects).empty());
}

QStringList AxisTexts(CMeasure_Axes &tool)
{
    // Draws on a 1000 by 800 view and returns the texts in drawing order.
    AnnotationView view(1000, 800);
    QPainter painter(&view.device);
    tool.Draw(painter, view.viewport);
    return view.device.texts();
}

TEST(AxesTool, CustomGlobalSpacingLabelsTheMultiplesInside)
{
    CMeasure_Axes tool;
    tool.SetStartPoint(25, 5);
    tool.SetEndPoint(60, 30);
    tool.GetStyle().axisSpacing = true;
    tool.GetStyle().xAxisSpacing = 10;
    tool.GetStyle().yAxisSpacing = 10;
    // Left side, then bottom side.
    EXPECT_EQ(AxisTexts(tool), (QStringList {"10", "20", "30", "40", "50"}));

    tool.GetStyle().axisGlobalCoords = false;
    // In local coordinates the sides span 0 to 25 and 0 to 35, measured from the start point.
    EXPECT_EQ(AxisTexts(tool), (QStringList {"10", "20", "10", "20", "30"}));

    tool.GetStyle().xAxisSpacing = 0;
    tool.GetStyle().yAxisSpacing = -1;
    // A spacing of zero or below gives no labels.
    EXPECT_TRUE(AxisTexts(tool).isEmpty());
}

TEST(AxesTool, NegativeLowEndStartsOneSpacingBelow)
{
    CMeasure_Axes tool;
    tool.SetStartPoint(-25, 5);
    tool.SetEndPoint(10, 30);
    tool.GetStyle().axisSpacing = true;
    tool.GetStyle().axisLeft = false;
    tool.GetStyle().xAxisSpacing = 10;
    // X runs from -25 to 10, so the multiples of 10 inside that range are -20, -10 and 0.
    EXPECT_EQ(AxisTexts(tool), (QStringList {"-20", "-10", "0"}));
}

TEST(AxesTool, RoundIntervalsLabelEachSide)
{
    CMeasure_Axes tool;
    tool.SetStartPoint(0, 0);
    tool.SetEndPoint(50, 40);
    tool.GetStyle().axisLeft = false;
    tool.GetStyle().axisTop = true;
    tool.GetStyle().axisBottom = false;
    // 500 pixels at 96 dpi: 7 intervals, of 7.5 units after rounding.
    EXPECT_EQ(AxisTexts(tool), (QStringList {"7.5", "15", "22.5", "30", "37.5", "45"}));
}

TEST(AxesTool, SidesSwitchedOffShowDottedWhileActive)
{
    AnnotationView view;
    CMeasure_Axes tool;
    tool.SetStartPoint(10, 10);
    tool.SetEndPoint(20, 20);
    tool.GetStyle().axisLeft = false;
    tool.GetStyle().axisBottom = false;
    QPainter painter(&view.device);
    tool.Draw(painter, view.viewport);
    // Nothing is drawn while the tool is inactive; once active, 4 dotted lines and 8 white grip
    // rectangles are expected.
    EXPECT_TRUE(view.device.calls().empty());
    tool.SetActive(true);
    tool.Draw(painter, view.viewport);
    EXPECT_EQ(DottedLines(view.device), 4);
    int grips = 0;
    for (const PaintCall &call : view.device.calls())
        grips += call.kind == PaintCall::Kind::Rects && call.brush.color() == Qt::white;
    EXPECT_EQ(grips, 8);
}

} // namespace
