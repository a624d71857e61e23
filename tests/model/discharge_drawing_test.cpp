// Drawing of discharge sections, piezometric symbols and ponded water.

#include "framework/view/view_transform.h"
#include "model/discharge_section.h"
#include "model/piezometric_line.h"
#include "model/ponded_water.h"
#include "tests/support/recording_paint_device.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using testsupport::PaintCall;

void SetUpTransform(CViewTransform &transform)
{
    transform.SetViewportOrigin(0, 0);
    transform.SetViewportSize(400, 400);
    transform.SetWorldOrigin(0, 10);
    transform.SetWorldSize(10, 10);
}

TEST(DischargeDrawing, ArrowsStandOnTheSideTheFlowGoes)
{
    CDischargeSection section;
    section.AppendPoint(2, 5);
    section.AppendPoint(8, 5);
    testsupport::RecordingPaintDevice device(400, 400);
    QPainter painter(&device);
    CViewTransform transform;
    SetUpTransform(transform);
    transform.SetDC(&painter, false);
    // Without results: end markers only.
    section.Draw(painter, transform);
    // Stage 0 with reference stage -1 draws plain values rather than differences; with no
    // discharge stored, no arrow polygon and no label text come out.
    section.DrawValues(painter, transform, 0, -1, "m3/s");
    EXPECT_EQ(device.callsOf(PaintCall::Kind::Ellipse).size(), 2u);
    EXPECT_TRUE(device.callsOf(PaintCall::Kind::Polygon).empty());
    EXPECT_TRUE(device.texts().isEmpty());

    // Flow -2.5: to the right of the direction left-to-right, that is downwards on screen.
    section.SetDischarge(section.GetFirstDischargeId(), -2.5, 4);
    device.clear();
    section.DrawValues(painter, transform, 4, -1, "m3/s");
    const auto polygons = device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    // The arrow polygon's point at kLabelAnchor is compared with the screen position of the
    // midpoint (5, 5). The x matches within half a pixel and the y is larger, so the arrow sits
    // below the section on screen.
    const QPointF tip = polygons[0].devicePoints()[CDischargeSection::kLabelAnchor];
    const QPoint middle = transform.WorldToScreen(5, 5);
    EXPECT_GT(tip.y(), middle.y());
    EXPECT_NEAR(tip.x(), middle.x(), 0.5);
    ASSERT_EQ(device.texts().size(), 1);
    // The label carries the absolute value. FormatArrowLabel puts a leading space before the
    // number, hence the trim.
    EXPECT_EQ(device.texts()[0].trimmed(), "2.5 m3/s");
    painter.end();
}

TEST(PiezoDrawing, TwoSymbolsWithTheNumber)
{
    CPiezometricLineEntity line;
    line.SetLineNumber(2);
    line.AppendPoint(0, 5);
    line.AppendPoint(10, 5);
    line.RecalcExtents();
    testsupport::RecordingPaintDevice device(400, 400);
    QPainter painter(&device);
    CViewTransform transform;
    SetUpTransform(transform);
    transform.SetDC(&painter, false);
    // One line numbered 2 must give the number twice as text, and it must give at least two
    // polygons for the two symbols.
    line.Draw(painter, transform);
    painter.end();
    EXPECT_EQ(device.texts().count("2"), 2);
    EXPECT_GE(device.callsOf(PaintCall::Kind::Polygon).size(), 2u);
}

} // namespace
