// Arrow and length dimension tools: dimension text, placing and dragging the dimension line,
// picking, and what they draw on a recording device.
#include "tools/dimension_tools.h"

#include "geometry/entities/entity_codes.h"
#include "tests/views/annotation_test_view.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Keeps only x and y of vertex i. Once the dimension is placed and drawn, the tests read vertex 3
// as the line's centre and vertices 4 and 2 as its ends.
CGeoPoint Vertex(const CPolyLine &line, int i)
{
    const CPolyVertex v = line.GetVertex(i);
    return {v.x, v.y};
}

// The line calls drawn with a pen of the colour and style.
std::vector<QLineF> LinesOf(const RecordingPaintDevice &device, QBX_Colour colour,
                            Qt::PenStyle style)
{
    // A Lines call is split into pairs (points 0-1, 2-3, ...), and an odd last point is dropped; a
    // Polyline call gives one segment per neighbouring pair, so 3 points give 2 segments. Calls of
    // other kinds, or with another pen colour or style, add nothing.
    std::vector<QLineF> lines;
    for (const PaintCall &call : device.calls()) {
        if (call.pen.color() != ColourToQColor(colour) || call.pen.style() != style)
            continue;
        // Device points are compared with pixel positions such as (250, 300) in the tests.
        const QPolygonF points = call.devicePoints();
        if (call.kind == PaintCall::Kind::Lines) {
            for (int i = 0; i + 1 < points.size(); i += 2)
                lines.emplace_back(points[i], points[i + 1]);
        } else if (call.kind == PaintCall::Kind::Polyline) {
            for (int i = 0; i + 1 < points.size(); ++i)
                lines.emplace_back(points[i], points[i + 1]);
        }
    }
    return lines;
}

// Filled polygons (arrow heads) of a colour.
std::vector<QPolygonF> HeadsOf(const RecordingPaintDevice &device, QBX_Colour colour)
{
    std::vector<QPolygonF> heads;
    for (const PaintCall &call : device.callsOf(PaintCall::Kind::Polygon)) {
        // Only solid-filled polygons with four stored points count. The size check reads the
        // stored points, but the device-space copy is returned; the tests read its point 0 as the
        // tip and point 1 or 2 as a barb.
        if (call.brush.style() == Qt::SolidPattern && call.brush.color() == ColourToQColor(colour)
            && call.points.size() == 4)
            heads.push_back(call.devicePoints());
    }
    return heads;
}

// An aligned dimension from (5, 10) to (25, 10) with its line 5 units above.
std::unique_ptr<CMeasure_DimLength> PlacedDimension(int style = CMeasure::kAlignedLength)
{
    // The third point's x of 12 is not the midpoint. An aligned dimension moves it onto the
    // perpendicular bisector, so vertex 3 becomes (15, 15) and the line lies 5 above the measured
    // points, which the picking and drawing tests rely on.
    auto tool = std::make_unique<CMeasure_DimLength>(style);
    tool->SetStartPoint(5, 10);
    tool->SetEndPoint(25, 10);
    tool->SetThirdPoint(12, 15);
    return tool;
}

TEST(DimensionText, ChoiceJoinsTheToolTextToTheValue)
{
    // The choice code puts the tool text "L=" before the value, leaves it out, puts it after the
    // value, or shows it alone. An unknown code such as 999 gives the value alone.
    const struct
    {
        int choice;
        const char *expected;
    } cases[] = {
        {12230, "L=2.500"}, {12231, "2.500"}, {12232, "2.500L="}, {12233, "L="}, {999, "2.500"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dimtext::Compose(dimtext::FormatValue(2.5, 3), QStringLiteral("L="), c.choice),
                  c.expected)
            << c.choice;
    // Ties go to the even digit: 2.5 gives "2", 3.5 gives "4", and 1.25 at one place gives "1.2".
    // A unit suffix is appended as given, space included.
    EXPECT_EQ(dimtext::FormatValue(2.5, 0), "2");
    EXPECT_EQ(dimtext::FormatValue(3.5, 0), "4");
    EXPECT_EQ(dimtext::FormatValue(1.25, 1, QStringLiteral(" m")), "1.2 m");
}

TEST(LengthDimension, ConstructorSetsTheDimensionLook)
{
    const CMeasure_DimLength tool(CMeasure::kHeight);
    EXPECT_EQ(tool.GetToolKind(), 12060);
    EXPECT_EQ(tool.GetDimensionStyle(), 12103);
    EXPECT_TRUE(tool.IsClosed());
    EXPECT_TRUE(tool.IsFilled());
    const CMeasureStyle &style = tool.GetStyle();
    EXPECT_TRUE(style.arrowAtHead && style.arrowAtTail);
    EXPECT_EQ(style.numDecimalPlaces, 3);
    EXPECT_TRUE(style.behindTextLine && style.extensionLine && style.dimensionPrimaryLine);
    EXPECT_FALSE(style.exteriorLine);
    EXPECT_EQ(style.fillColor, 0xFFFFFFu);
    // An unknown style code falls back to 12101, the style that the placement cases treat as
    // aligned.
    EXPECT_EQ(CMeasure_DimLength(12999).GetDimensionStyle(), 12101);
}

TEST(LengthDimension, ThirdPointPlacesTheLineByStyle)
{
    const struct
    {
        int style;
        CGeoPoint end;
        CGeoPoint pointer;
        CGeoPoint vertex3;
        double offset;
    } cases[] = {
        // Aligned: the pointer moves onto the perpendicular bisector, on its side.
        {12101, {10, 0}, {3, 4}, {5, 4}, 4},
        {12101, {10, 0}, {3, -4}, {5, -4}, -4},
        {12101, {0, 10}, {3, 2}, {3, 5}, -3},
        // Width: at the pointer's height; height: at the pointer's x.
        {12102, {10, 5}, {2, 8}, {5, 8}, 8},
        {12103, {10, 5}, {12, 1}, {12, 2.5}, 12},
    };
    // Worked case: for (0,0)-(10,0) with pointer (3,4), the centre goes to the bisector x = 5 at
    // the pointer's distance 4, giving (5,4) and offset 4. Points left of the start-to-end
    // direction count as positive, so (3,2) beside the upward segment to (0,10) gives -3. Width
    // keeps the pointer's y (8) and height keeps its x (12) as the offset, with the other
    // coordinate at the midpoint.
    for (const auto &c : cases) {
        CMeasure_DimLength tool(c.style);
        tool.SetStartPoint(0, 0);
        tool.SetEndPoint(c.end.x, c.end.y);
        // The offset reads 0 until a third point is set.
        EXPECT_EQ(tool.GetDimensionOffset(), 0);
        tool.SetThirdPoint(c.pointer.x, c.pointer.y);
        ASSERT_EQ(tool.GetNumVertices(), 4) << c.style;
        EXPECT_NEAR(Vertex(tool, 3).x, c.vertex3.x, 1e-12) << c.style;
        EXPECT_NEAR(Vertex(tool, 3).y, c.vertex3.y, 1e-12) << c.style;
        EXPECT_NEAR(tool.GetDimensionOffset(), c.offset, 1e-12) << c.style;
    }
}

// With both ends at (3, 3) there is no length to measure along. The third point adds no vertices,
// and Draw makes no paint call at all.
TEST(LengthDimension, CoincidentEndsPlaceNothingAndDrawNothing)
{
    AnnotationView view;
    CMeasure_DimLength tool;
    tool.SetStartPoint(3, 3);
    tool.SetEndPoint(3, 3);
    tool.SetThirdPoint(8, 8);
    EXPECT_EQ(tool.GetNumVertices(), 2);
    QPainter painter(&view.device);
    tool.Draw(painter, view.viewport);
    EXPECT_TRUE(view.device.calls().empty());
}

TEST(LengthDimension, DraggingAnEndKeepsTheLineDistanceAndSide)
{
    auto tool = PlacedDimension();
    // Picking vertex 0 makes DragTo move the start point.
    tool->SetPickedVertex(0);
    tool->DragTo(5, 30);
    // Now running down and right from (5, 30) to (25, 10): still 5 to its left.
    const CGeoPoint a = tool->GetStartPoint();
    const CGeoPoint b = tool->GetEndPoint();
    const CGeoPoint p = Vertex(*tool, 3);
    EXPECT_NEAR(tool->GetDimensionOffset(), 5, 1e-12);
    // When (p - a)·(b - a) equals half of |b - a|², p projects onto the midpoint of a-b and so is
    // still on the bisector. Here b - a = (20, -20), so both sides are 400.
    EXPECT_NEAR((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y),
                (b.x - a.x) * (b.x - a.x) / 2 + (b.y - a.y) * (b.y - a.y) / 2, 1e-9);

    // The line itself only slides along the perpendicular bisector.
    tool->SetPickedVertex(3);
    // The centre is now (15, 20) and the bisector direction is (1, 1)/√2. Projecting (0,0) -
    // (15,20) onto it gives -35/√2, which lands at (15, 20) - 17.5·(1, 1) = (-2.5, 2.5) on the
    // other side.
    tool->DragTo(0, 0);
    EXPECT_NEAR(Vertex(*tool, 3).x, -2.5, 1e-9);
    EXPECT_NEAR(Vertex(*tool, 3).y, 2.5, 1e-9);
    EXPECT_NEAR(tool->GetDimensionOffset(), -35 / std::sqrt(2.0), 1e-9);
}

TEST(LengthDimension, DraggingAWidthEndRecentresTheLine)
{
    CMeasure_DimLength tool(CMeasure::kWidth);
    tool.SetStartPoint(0, 0);
    tool.SetEndPoint(10, 0);
    tool.SetThirdPoint(0, 7);
    // Dragging the end to (20, 3) recentres the line at x (0 + 20)/2 = 10, while its height stays
    // at the pointer's 7.
    tool.SetPickedVertex(1);
    tool.DragTo(20, 3);
    EXPECT_EQ(Vertex(tool, 3).x, 10);
    EXPECT_EQ(Vertex(tool, 3).y, 7);
}

TEST(LengthDimension, PicksEndsThenLineThenOutline)
{
    AnnotationView view;
    auto tool = PlacedDimension();
    // (5, 10) is pixel (50, 300); the line's centre (15, 15) pixel (150, 250).
    EXPECT_TRUE(tool->HitTest(view.viewport, {52, 298}));
    EXPECT_EQ(tool->GetPickedVertex(), 0);
    EXPECT_TRUE(tool->HitTest(view.viewport, {150, 252}));
    EXPECT_EQ(tool->GetPickedVertex(), 3);
    // A picked centre gives no anchor point. Once vertex 1 is picked there is one anchor point,
    // with x 5, the start point's x.
    EXPECT_EQ(tool->GetNumAnchorPoints(), 0);
    // The object line between the measured points.
    EXPECT_TRUE(tool->HitTest(view.viewport, {100, 302}));
    EXPECT_EQ(tool->GetPickedVertex(), kPickedWhole);
    EXPECT_FALSE(tool->HitTest(view.viewport, {100, 200}));

    tool->SetPickedVertex(1);
    EXPECT_EQ(tool->GetNumAnchorPoints(), 1);
    EXPECT_EQ(tool->GetAnchorPoint(5).x, 5);
}

TEST(LengthDimension, CursorsFollowTheStyle)
{
    AnnotationView view;
    const struct
    {
        int style;
        int cursor;
    } cases[] = {{12101, CursorId::SizeNWSE}, {12102, CursorId::SizeNS}, {12103, CursorId::SizeWE}};
    for (const auto &c : cases) {
        CMeasure_DimLength tool(c.style);
        tool.SetStartPoint(5, 10);
        tool.SetEndPoint(25, 10);
        // An end takes a diagonal cursor that changes once the line is placed. The centre's cursor
        // follows the direction it can be dragged for the style: vertical for width, horizontal
        // for height.
        EXPECT_EQ(tool.GetCursor(view.viewport, {50, 300}), CursorId::SizeNWSE);
        tool.SetThirdPoint(15, 20);
        EXPECT_EQ(tool.GetCursor(view.viewport, {50, 300}), CursorId::SizeNESW);
        const CGeoPoint line = Vertex(tool, 3);
        EXPECT_EQ(tool.GetCursor(view.viewport, view.viewport.WorldToScreen(line.x, line.y)),
                  c.cursor)
            << c.style;
        EXPECT_EQ(tool.GetCursor(view.viewport, {100, 301}), CursorId::SizeAll);
        EXPECT_EQ(tool.GetCursor(view.viewport, {400, 50}), CursorId::Arrow);
    }
}

TEST(LengthDimension, DrawsItsLinesArrowsAndTextWithUnits)
{
    AnnotationView view;
    auto tool = PlacedDimension();
    // With units on, " m" follows the value, giving "20.000 m" for the 20-unit length.
    tool->GetStyle().dimensionUnits = true;
    tool->SetActive(true);
    QPainter painter(&view.device);
    tool->Draw(painter, view.viewport);

    // The ends of the dimension line are stored as vertices 4 and 2.
    EXPECT_NEAR(Vertex(*tool, 4).x, 5, 1e-12);
    EXPECT_NEAR(Vertex(*tool, 4).y, 15, 1e-12);
    EXPECT_NEAR(Vertex(*tool, 2).x, 25, 1e-12);
    EXPECT_NEAR(Vertex(*tool, 2).y, 15, 1e-12);
    EXPECT_EQ(view.device.texts(), QStringList {"20.000 m"});

    // Dotted grey extension lines from the measured points to the line's ends.
    const std::vector<QLineF> extension = LinesOf(view.device, 0xC0C0C0, Qt::DotLine);
    ASSERT_EQ(extension.size(), 2u);
    // The first extension line starts at the end point (25, 10), pixel (250, 300), and rises to
    // the line's end at (250, 250).
    EXPECT_EQ(extension[0].p1().toPoint(), QPoint(250, 300));
    // A pixel line stops one pixel short of its end.
    EXPECT_LE((extension[0].p2() - QPointF(250, 250)).manhattanLength(), 1);

    // The dimension line in two pieces around the text, plus the object line and the end
    // ticks, all in the pen colour.
    const std::vector<QLineF> solid = LinesOf(view.device, 0x800000, Qt::SolidLine);
    int horizontalAtLine = 0;
    for (const QLineF &line : solid) {
        // Horizontal pieces at y 250 belong to the dimension line. Each starts at an end (x 50 or
        // 250) and stops between 5 and 100 pixels from the centre x 150, which leaves a gap for
        // the text.
        if (line.p1().y() == 250 && line.p2().y() == 250) {
            ++horizontalAtLine;
            EXPECT_TRUE(line.p1().x() == 50 || line.p1().x() == 250) << line.p1().x();
            EXPECT_LT(std::abs(line.p2().x() - 150), 100);
            EXPECT_GT(std::abs(line.p2().x() - 150), 5);
        }
    }
    EXPECT_EQ(horizontalAtLine, 2);
    // Arrow heads at both ends of the dimension line, pointing outward from the middle.
    const std::vector<QPolygonF> heads = HeadsOf(view.device, 0x800000);
    ASSERT_EQ(heads.size(), 2u);
    // The end's arrow comes first, with its tip at (250, 250) and its barbs inward at x < 250; the
    // start's arrow follows at (50, 250).
    EXPECT_EQ(heads[0][0].toPoint(), QPoint(250, 250));
    EXPECT_LT(heads[0][1].x(), 250);
    EXPECT_EQ(heads[1][0].toPoint(), QPoint(50, 250));
    EXPECT_GT(heads[1][1].x(), 50);
}

TEST(LengthDimension, ReplaceWithAnEmptyTextDrawsTheWholeLineAndNoBox)
{
    AnnotationView view;
    auto tool = PlacedDimension();
    // No tool text is set, so replacing the value leaves nothing to draw. With no text gap, the
    // line is drawn in one piece from (50, 250) to within a pixel of (250, 250).
    tool->GetStyle().dimTextFlag = dimtext::kReplace;
    QPainter painter(&view.device);
    tool->Draw(painter, view.viewport);
    EXPECT_TRUE(view.device.texts().isEmpty());
    const std::vector<QLineF> solid = LinesOf(view.device, 0x800000, Qt::SolidLine);
    EXPECT_TRUE(std::any_of(solid.begin(), solid.end(), [](const QLineF &line) {
        return line.p1().toPoint() == QPoint(50, 250) && std::abs(line.p2().x() - 250) <= 1;
    }));
}

TEST(LengthDimension, TextThatDoesNotFitTurnsTheArrowsOutward)
{
    AnnotationView view;
    CMeasure_DimLength tool;
    // The ends are 1 unit apart, which is 10 pixels, too narrow for "1.000". The arrows therefore
    // sit outside the span, and no segment crosses the middle x of 105.
    tool.SetStartPoint(10, 10);
    tool.SetEndPoint(11, 10);
    tool.SetThirdPoint(10.5, 15);
    QPainter painter(&view.device);
    tool.Draw(painter, view.viewport);
    ASSERT_EQ(view.device.texts(), QStringList {"1.000"});
    const std::vector<QPolygonF> heads = HeadsOf(view.device, 0x800000);
    ASSERT_EQ(heads.size(), 2u);
    // The tail's arrow at (110, 250) now points back into the dimension.
    EXPECT_EQ(heads[0][0].toPoint(), QPoint(110, 250));
    EXPECT_GT(heads[0][1].x(), 110);
    // No dimension line, but a leader outward from each arrow.
    const std::vector<QLineF> solid = LinesOf(view.device, 0x800000, Qt::SolidLine);
    int leaders = 0;
    for (const QLineF &line : solid) {
        if (line.p1().y() == 250 && line.p2().y() == 250) {
            EXPECT_FALSE(std::min(line.p1().x(), line.p2().x()) < 105
                         && std::max(line.p1().x(), line.p2().x()) > 105);
            ++leaders;
        }
    }
    EXPECT_EQ(leaders, 2);
}

TEST(LengthDimension, WidthOfPointsAboveEachOtherIsZero)
{
    AnnotationView view;
    CMeasure_DimLength tool(CMeasure::kWidth);
    tool.SetStartPoint(10, 10);
    tool.SetEndPoint(10, 20);
    tool.SetThirdPoint(30, 25);
    QPainter painter(&view.device);
    tool.Draw(painter, view.viewport);
    EXPECT_EQ(view.device.texts(), QStringList {"0.000"});
    // Points one above the other have zero width, so both line ends share an x and lie at the
    // pointer's y of 25.
    EXPECT_EQ(Vertex(tool, 4).x, Vertex(tool, 2).x);
    EXPECT_EQ(Vertex(tool, 4).y, 25);
}

TEST(LengthDimension, UnplacedDimensionIsOneLine)
{
    AnnotationView view;
    CMeasure_DimLength tool;
    tool.SetStartPoint(10, 10);
    tool.SetEndPoint(20, 10);
    QPainter painter(&view.device);
    tool.Draw(painter, view.viewport);
    // Without a third point, the only paint call is the object line, and no text is drawn.
    EXPECT_EQ(view.device.calls().size(), 1u);
    EXPECT_TRUE(view.device.texts().isEmpty());
}

TEST(Arrow, DrawsHeadsAtTheSwitchedOnEnds)
{
    const struct
    {
        bool head;
        bool tail;
        size_t heads;
    } cases[] = {{true, false, 1}, {true, true, 2}, {false, false, 0}};
    for (const auto &c : cases) {
        AnnotationView view;
        CMeasure_Arrow arrow;
        arrow.SetStartPoint(10, 10);
        arrow.SetEndPoint(20, 10);
        arrow.GetStyle().arrowAtHead = c.head;
        arrow.GetStyle().arrowAtTail = c.tail;
        QPainter painter(&view.device);
        arrow.Draw(painter, view.viewport);
        const std::vector<QPolygonF> heads = HeadsOf(view.device, 0x800000);
        ASSERT_EQ(heads.size(), c.heads);
        // The head end is the start point, (10, 10) at pixel (100, 300), and its barbs lie towards
        // the end at x > 100.
        if (c.head) {
            // The head's tip at the start point, its barbs towards the end.
            EXPECT_EQ(heads[0][0].toPoint(), QPoint(100, 300));
            EXPECT_GT(heads[0][1].x(), 100);
        }
    }
}

TEST(Arrow, OneVertexShowsASingleHeadDownAndRight)
{
    AnnotationView view;
    CMeasure_Arrow arrow;
    // A single vertex gives no direction. The head is drawn at the point, with its barb at index 2
    // below and to the right in pixels.
    arrow.RemoveAllVertices();
    arrow.AppendPoint(10, 10);
    QPainter painter(&view.device);
    arrow.Draw(painter, view.viewport);
    const std::vector<QPolygonF> heads = HeadsOf(view.device, 0x800000);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0][0].toPoint(), QPoint(100, 300));
    EXPECT_GT(heads[0][2].x(), 100);
    EXPECT_GT(heads[0][2].y(), 300);
}

TEST(Arrow, SelectedArrowDrawsInTheSelectedColourWithGripsWhileActive)
{
    AnnotationView view;
    CMeasure_Arrow arrow;
    arrow.SetStartPoint(10, 10);
    arrow.SetEndPoint(20, 10);
    // Selected, the head uses 0xFFFF00 instead of the pen colour 0x800000, and being active adds
    // two white-filled Rects calls, one for each of the arrow's two vertices.
    arrow.ChangeSelection(16, SelectionSet::User);
    arrow.SetActive(true);
    QPainter painter(&view.device);
    arrow.Draw(painter, view.viewport);
    EXPECT_EQ(HeadsOf(view.device, 0xFFFF00).size(), 1u);
    int grips = 0;
    for (const PaintCall &call : view.device.calls())
        grips += call.brush.color() == Qt::white && call.kind == PaintCall::Kind::Rects;
    EXPECT_EQ(grips, 2);
}

} // namespace
