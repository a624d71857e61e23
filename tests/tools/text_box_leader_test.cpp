// The leader of a dynamic text box: its arrow head sits on the control point, points at it (away
// from the text) and has the standard size.
#include "tests/views/annotation_test_view.h"
#include "tools/text_box_tool.h"

#include "framework/draw/colour_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(TextBoxLeader, ArrowHeadPointsAtTheControlPointWithTheStandardSize)
{
    AnnotationView view;
    CMeasure_TextBox box;
    box.SetStartPoint(10, 10); // the text, at pixel (100, 300)
    box.SetEndPoint(30, 10); // the control point, at pixel (300, 300)
    box.SetText(QStringLiteral("<<x,3>>"));
    box.SetFieldValue(0, QStringLiteral("30.000"));
    box.ApplyFieldValues();
    box.SetExteriorLine(true);
    box.SetArrowAtHead(true);
    box.SetPenColor(0x800000);
    QPainter painter(&view.device);
    box.Draw(painter, view.viewport);
    painter.end();

    std::vector<QPolygonF> heads;
    for (const PaintCall &call : view.device.callsOf(PaintCall::Kind::Polygon))
        if (call.brush.style() == Qt::SolidPattern && call.brush.color() == ColourToQColor(0x800000)
            && call.points.size() == 4)
            heads.push_back(call.devicePoints());
    ASSERT_EQ(heads.size(), 1u);
    const QPolygonF &head = heads[0];
    // Tip, barb, notch, barb: the tip on the control point, the barbs back towards the text.
    EXPECT_EQ(head[0].toPoint(), QPoint(300, 300));
    EXPECT_LT(head[1].x(), 300);
    EXPECT_LT(head[3].x(), 300);
    // Barbs 0.152 inch long at 17 degrees to the shaft, at 96 dots per inch.
    const double barb = 0.152 * 96;
    const double angle = 17 * std::numbers::pi / 180;
    EXPECT_NEAR(300 - head[1].x(), barb * std::cos(angle), 1.5);
    EXPECT_NEAR(std::abs(head[1].y() - head[3].y()), 2 * barb * std::sin(angle), 2.0);
}

} // namespace
