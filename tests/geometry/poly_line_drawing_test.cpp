/*
 * Draws CPolyLine entities into a 100 by 100 recording paint device and checks the recorded calls,
 * with their pens, brushes and pixel end points. Each test builds a line with MakePolyLine, sets
 * its look, and draws it through the fixture's Record, which binds a painter to the view transform
 * for one call and unbinds it afterwards. LinesOf splits the recorded line calls into single
 * segments so tests can index them in drawing order. In these tests the view puts world (1, 1) on
 * pixel (10, 90) and (5, 5) on (50, 50), 10 pixels per unit with y pointing up.
 */
#include "geometry/entities/poly_line.h"

#include "entity_test_view.h"
#include "recording_paint_device.h"

#include "framework/draw/colour_helpers.h"
#include "geometry/entities/entity_drawing.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Sets closedness before appending, so the vertices go in the order given.
CPolyLine MakePolyLine(std::initializer_list<CGeoPoint> points, bool closed = false)
{
    CPolyLine line;
    line.SetClosed(closed);
    for (const CGeoPoint &p : points)
        line.AppendPoint(p.x, p.y);
    return line;
}

// The line calls of a recording, each as its pen and its two pixel end points.
struct DrawnLine
{
    QPen pen;
    QPointF from;
    QPointF to;
};

// Each Lines call carries its points in pairs; every pair becomes one DrawnLine with that call's
// pen, and an odd last point is dropped.
std::vector<DrawnLine> LinesOf(const RecordingPaintDevice &device)
{
    std::vector<DrawnLine> lines;
    for (const PaintCall &call : device.callsOf(PaintCall::Kind::Lines)) {
        const QPolygonF points = call.devicePoints();
        for (qsizetype i = 0; i + 1 < points.size(); i += 2)
            lines.push_back({call.pen, points[i], points[i + 1]});
    }
    return lines;
}

class PolyLineDrawing : public testing::Test
{
protected:
    // The painter starts with a green pen and yellow brush, colours distinct from the entity
    // colours, so any drawing that leaves its own pen or brush behind fails the checks below.
    template<class Draw> void Record(Draw draw)
    {
        QPainter painter(&device);
        view.viewport.SetDC(&painter, false);
        painter.setPen(QPen(Qt::green));
        painter.setBrush(Qt::yellow);
        draw(painter);
        // Every drawing operation puts the painter's pen and brush back.
        EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
        EXPECT_EQ(painter.brush().color(), QColor(Qt::yellow));
        // Unbinds the painter before it is destroyed at the end of this scope, so the transform
        // does not keep a pointer to it.
        view.viewport.SetDC(nullptr, false);
    }

    EntityTestView view;
    RecordingPaintDevice device {100, 100};
};

TEST_F(PolyLineDrawing, OutlineSkipsDisabledSegments)
{
    // Four open vertices give three segments; with one disabled, two lines are recorded, in the
    // entity's blue pen.
    CPolyLine line = MakePolyLine({{1, 1}, {5, 1}, {5, 5}, {1, 5}});
    line.SetSegmentEnabled(2, false);
    line.SetShowVertexMarkers(false);
    Record([&](QPainter &p) { line.Draw(p, view.viewport); });
    const auto lines = LinesOf(device);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].from, QPointF(10, 90));
    EXPECT_EQ(lines[0].pen.color(), QColor(0, 0, 255));
    EXPECT_EQ(lines[1].from, QPointF(50, 50));
}

TEST_F(PolyLineDrawing, DottedClosingSegmentIsFaint)
{
    // The closing segment, third in drawing order, runs from (5, 5) back to the start and uses a
    // dotted pen lightened by 0.9.
    CPolyLine triangle = MakePolyLine({{1, 1}, {5, 1}, {5, 5}}, true);
    triangle.SetDottedClosingSegment(true);
    triangle.SetShowVertexMarkers(false);
    Record([&](QPainter &p) { triangle.Draw(p, view.viewport); });
    const auto lines = LinesOf(device);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].pen.style(), Qt::SolidLine);
    EXPECT_EQ(lines[2].pen.style(), Qt::DotLine);
    EXPECT_EQ(lines[2].from, QPointF(50, 50));
    EXPECT_EQ(lines[2].pen.color(), ColourToQColor(LightenColour(0xFF0000, 0.9)));
}

TEST_F(PolyLineDrawing, TwoNearVerticesCloseWithTheNormalPen)
{
    // With only two vertices the closing segment would retrace the single one, and no dotted pen
    // appears.
    CPolyLine pair = MakePolyLine({{1, 1}, {1.5, 1}}, true);
    pair.SetDottedClosingSegment(true);
    pair.SetShowVertexMarkers(false);
    Record([&](QPainter &p) { pair.Draw(p, view.viewport); });
    for (const DrawnLine &line : LinesOf(device))
        EXPECT_EQ(line.pen.style(), Qt::SolidLine);
}

TEST_F(PolyLineDrawing, SelectedLookDrawsWhiteThenTheSelectedPen)
{
    CPolyLine line = MakePolyLine({{1, 1}, {5, 1}});
    line.SetShowVertexMarkers(false);
    line.AddToSelectionSet(24);
    line.SetSelectedColor(0x00FF00);
    line.SetSeparateSelectedSegments(true);
    // The selected look replaces the plain outline: a white line under a dotted line in the
    // selected colour.
    Record([&](QPainter &p) { line.Draw(p, view.viewport); });
    const auto lines = LinesOf(device);
    ASSERT_EQ(lines.size(), 2u); // no plain outline
    EXPECT_EQ(lines[0].pen.color(), QColor(Qt::white));
    EXPECT_EQ(lines[1].pen.color(), QColor(0, 255, 0));
    EXPECT_EQ(lines[1].pen.style(), Qt::DotLine);
}

TEST_F(PolyLineDrawing, SelectedVertexShowsDottedThirds)
{
    // Vertex 1 sits at pixel (40, 90). Each of its two segments gets three lines, and the dotted
    // third runs from (40, 90) to about x = 30, one unit of the three back towards vertex 0 at
    // (10, 90).
    CPolyLine line = MakePolyLine({{1, 1}, {4, 1}, {7, 1}});
    line.SetShowVertexMarkers(false);
    line.SetSelectedColor(0x0000FF);
    line.SetVertexSelected(1, true);
    Record([&](QPainter &p) { line.DrawSelectedVertexSegments(false, p, view.viewport); });
    const auto lines = LinesOf(device);
    // For each of the two segments at vertex 1: white whole, normal part, dotted third.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].pen.color(), QColor(Qt::white));
    EXPECT_EQ(lines[1].pen.color(), QColor(0, 0, 255));
    EXPECT_EQ(lines[1].from, QPointF(10, 90));
    EXPECT_EQ(lines[2].pen.style(), Qt::DotLine);
    EXPECT_EQ(lines[2].pen.color(), QColor(255, 0, 0));
    EXPECT_EQ(lines[2].from, QPointF(40, 90));
    // The dotted third ends a third of the way from vertex 1 towards vertex 0.
    EXPECT_NEAR(lines[2].to.x(), 30, 1);
}

TEST_F(PolyLineDrawing, SelectedSegmentsOnly)
{
    CPolyLine square = MakePolyLine({{1, 1}, {5, 1}, {5, 5}, {1, 5}}, true);
    square.SetSegmentSelected(0, true);
    square.SetSegmentSelected(2, true);
    // true limits drawing to selected segments; segments 0 and 2 of the closed square each record
    // two lines.
    Record([&](QPainter &p) { square.DrawSelectedSegments(true, p, view.viewport); });
    const auto lines = LinesOf(device);
    ASSERT_EQ(lines.size(), 4u); // two segments, two pens
    EXPECT_EQ(lines[0].from, QPointF(50, 90));
    EXPECT_EQ(lines[1].from, QPointF(10, 50)); // the closing segment
}

TEST_F(PolyLineDrawing, VertexMarkersAreCrossesOrWhiteCircles)
{
    CPolyLine line = MakePolyLine({{1, 1}, {5, 1}});
    line.SetVertexSelected(1, true);
    line.SetSelectedColor(0x00FF00);
    // Crosses: two lines per vertex, four for two vertices. The cross at (10, 90) starts 3 pixels
    // left, at (7, 90), and the selected vertex uses the selected colour.
    Record([&](QPainter &p) { line.DrawVertexMarkers(false, p, view.viewport); });
    auto lines = LinesOf(device);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].pen.color(), QColor(Qt::black)); // the blue pen is not dark
    EXPECT_EQ(lines[2].pen.color(), QColor(0, 255, 0));
    EXPECT_EQ(lines[0].from, QPointF(7, 90)); // half size 3 at symbol scale 1

    // Clears the first recording so only the circle markers are counted next.
    device.clear();
    // Switching the view to circle markers gives one white-filled ellipse per vertex, ringed in
    // the normal or the selected pen.
    view.viewport.SetCrossVertexMarkers(false);
    line.SetFillColor(0x0000FF);
    Record([&](QPainter &p) { line.DrawVertexMarkers(false, p, view.viewport); });
    const auto ellipses = device.callsOf(PaintCall::Kind::Ellipse);
    ASSERT_EQ(ellipses.size(), 2u);
    EXPECT_EQ(ellipses[0].brush.color(), QColor(Qt::white));
    EXPECT_EQ(ellipses[0].pen.color(), QColor(255, 0, 0));
    EXPECT_EQ(ellipses[1].pen.color(), QColor(0, 255, 0));
}

TEST_F(PolyLineDrawing, DarkPenGivesLightCrossMarkers)
{
    CPolyLine line = MakePolyLine({{1, 1}, {5, 1}});
    // A black pen swaps the marker to a light colour so it stays visible against the line.
    line.SetPenColor(0x000000);
    Record([&](QPainter &p) { line.DrawVertexMarkers(false, p, view.viewport); });
    const auto lines = LinesOf(device);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].pen.color(), ColourToQColor(0x8080FF));
}

TEST_F(PolyLineDrawing, SingleVertexMarker)
{
    CPolyLine single = MakePolyLine({{5, 5}});
    // Without a single vertex marker a one-point line records nothing, so the next recording can
    // be read without clearing.
    Record([&](QPainter &p) { single.DrawVertexMarkers(false, p, view.viewport); });
    EXPECT_TRUE(device.calls().empty());

    single.SetSingleVertexMarker(1);
    single.AddToSelectionSet(24);
    // Four lines around (50, 50), starting 7 and 9 pixels left of the centre.
    Record([&](QPainter &p) { single.DrawVertexMarkers(false, p, view.viewport); });
    const auto lines = LinesOf(device);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].from, QPointF(43, 50));
    EXPECT_EQ(lines[2].from, QPointF(41, 50));
}

TEST_F(PolyLineDrawing, GripMarkerIsAWhiteSquareInBlack)
{
    // One rectangle call: black outline, white fill.
    Record([&](QPainter &p) { DrawGripMarker(p, 50, 50, 3); });
    const auto rects = device.callsOf(PaintCall::Kind::Rects);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].pen.color(), QColor(Qt::black));
    EXPECT_EQ(rects[0].brush.color(), QColor(Qt::white));
}

TEST_F(PolyLineDrawing, VertexTicksDrawThirds)
{
    CPolyLine line = MakePolyLine({{1, 1}, {4, 1}, {4, 4}});
    // The tick at the corner (4, 1), pixel (40, 90), starts about a third of the way back towards
    // (1, 1), near x = 30, and the second line starts at the corner itself.
    Record([&](QPainter &p) { line.DrawVertexTick(p, view.viewport, {1, 1}, {4, 1}, {4, 4}); });
    const auto lines = LinesOf(device);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].from.x(), 30, 1);
    EXPECT_EQ(lines[1].from, QPointF(40, 90));
}

TEST_F(PolyLineDrawing, VertexPointMarkersNeedAPointList)
{
    CPolyLine line = MakePolyLine({{1, 1}, {4, 1}});
    // Only point markers are turned on, and ordinary vertex markers are off, so any call recorded
    // here would have to come from them.
    line.SetShowVertexPointMarkers(true);
    line.SetShowVertexMarkers(false);
    Record([&](QPainter &p) { line.DrawVertexPointMarkers(p, view.viewport); });
    EXPECT_TRUE(device.calls().empty()); // the base keeps no point lists
}

} // namespace
