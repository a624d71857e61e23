// The symbol the text style draws along a segment: a filled arrowhead at the middle, pointing
// from the start to the end, sized by the text size, the symbol scale and the factor.
#include "display/text_style.h"
#include "framework/view/view_transform.h"
#include "results/result_line.h"
#include "support/recording_paint_device.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// Maps a 20 by 20 world square with origin (0, 20) onto a 200 by 200 pixel device, so one world
// unit spans 10 pixels; the recording device keeps every paint call for the tests to inspect.
struct AlongLineView
{
    AlongLineView()
    {
        viewport.SetViewportOrigin(0, 0);
        viewport.SetViewportSize(200, 200);
        viewport.SetWorldOrigin(0, 20);
        viewport.SetWorldSize(20, 20);
    }
    CViewTransform viewport;
    RecordingPaintDevice device {200, 200};
};

} // namespace

TEST(TextStyleAlongLine, ArrowheadSitsAtTheMiddleAndPointsAlongTheSegment)
{
    AlongLineView v;
    QPainter painter(&v.device);
    CTextStyle style;
    style.DrawLabelAlongLine(17.0, painter, QPointF(2, 10), QPointF(18, 10), v.viewport,
                             MakeColour(255, 0, 0), 1.0, 0.65);
    painter.end();
    const auto polygons = v.device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    const QPolygonF head = polygons[0].devicePoints();
    ASSERT_EQ(head.size(), 3);
    // The expected length turns the text size from points into device pixels and applies the
    // symbol scale and factor; at 96 logical dpi it is 17 * 96 / 72 * 1.0 * 0.65 = 14.73 pixels.
    const double size = 17.0 * v.device.logicalDpiX() / 72.0 * 0.65;
    // The segment from (2, 10) to (18, 10) has its middle at world (10, 10), which is where the
    // arrowhead is centred.
    const QPointF middle = v.viewport.WorldToScreen(QPointF(10, 10));
    // Vertex 0 is the tip, half the length ahead of the middle along the segment, and vertex 1
    // lies half the length behind it on the same horizontal line.
    EXPECT_NEAR(head[0].x(), middle.x() + size / 2, 1e-6); // the tip points towards the end
    EXPECT_NEAR(head[0].y(), middle.y(), 1e-6);
    EXPECT_NEAR(head[1].x(), middle.x() - size / 2, 1e-6);
    EXPECT_EQ(polygons[0].brush.color(), QColor(255, 0, 0));
}

TEST(TextStyleAlongLine, SmallerSymbolScaleShrinksAndADegenerateSegmentDrawsNothing)
{
    AlongLineView v;
    QPainter painter(&v.device);
    CTextStyle style;
    style.DrawLabelAlongLine(17.0, painter, QPointF(10, 10), QPointF(10, 10), v.viewport,
                             MakeColour(0, 0, 0), 1.0, 0.65);
    // The ends coincide, so this call must record nothing, and the single polygon counted below
    // comes only from the vertical segment.
    EXPECT_TRUE(v.device.callsOf(PaintCall::Kind::Polygon).empty());
    style.DrawLabelAlongLine(17.0, painter, QPointF(10, 2), QPointF(10, 18), v.viewport,
                             MakeColour(0, 0, 0), 0.5, 0.65);
    painter.end();
    const auto polygons = v.device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    const QPolygonF head = polygons[0].devicePoints();
    // Symbol scale 0.5 multiplies in with the factor, so the arrowhead is half the length of the
    // one in the first test.
    const double size = 17.0 * v.device.logicalDpiX() / 72.0 * 0.5 * 0.65;
    // Upwards in the world is towards smaller y on the device.
    EXPECT_NEAR(head[1].y() - head[0].y(), size, 1e-6);
}

TEST(TextStyleAlongLine, InstalledPainterServesTheResultLines)
{
    // Clearing first means the check below can only pass because InstallFlowArrowPainter set a
    // painter; the second clear leaves no painter behind for later tests.
    SetFlowArrowPainter({});
    InstallFlowArrowPainter();
    ASSERT_TRUE(GetFlowArrowPainter());
    AlongLineView v;
    QPainter painter(&v.device);
    GetFlowArrowPainter()(painter, v.viewport, QPointF(2, 10), QPointF(18, 10), 0x0000FF, 17.0, 1.0,
                          0.65);
    painter.end();
    SetFlowArrowPainter({});
    EXPECT_EQ(v.device.callsOf(PaintCall::Kind::Polygon).size(), 1u);
}
