/*
 * Checks the line, circle and point entities. It covers their defaults, edits that report whether
 * geometry changed, extents kept in step with the geometry, nearest-end and rectangle hit tests,
 * and saving and restoring geometry. Drawing tests use EntityTestView, where world (x, y) lands on
 * pixel (10x, 10(10 - y)). They draw into either a real QImage or a RecordingPaintDevice that logs
 * each paint call with its pen, brush and points. Each QPainter lives in its own block, so it has
 * ended before the picture or the logged calls are read.
 */
#include "geometry/entities/circle.h"
#include "geometry/entities/line.h"
#include "geometry/entities/point_2d.h"

#include "entity_test_view.h"
#include "recording_paint_device.h"

#include "comma_decimal_locale.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cfloat>

namespace {

// Extents are compared within 1e-12 because rotation leaves rounding residue.
void ExpectExtents(const CEntity &e, double left, double top, double right, double bottom)
{
    EXPECT_NEAR(e.GetLeft(), left, 1e-12);
    EXPECT_NEAR(e.GetTop(), top, 1e-12);
    EXPECT_NEAR(e.GetRight(), right, 1e-12);
    EXPECT_NEAR(e.GetBottom(), bottom, 1e-12);
}

TEST(LineEntity, NewLineRunsFromOneOneToTheOrigin)
{
    CLine line;
    EXPECT_EQ(line.GetKind(), 2);
    EXPECT_EQ(line.GetX1(), 1);
    EXPECT_EQ(line.GetY1(), 1);
    EXPECT_EQ(line.GetX2(), 0);
    EXPECT_EQ(line.GetY2(), 0);
    EXPECT_EQ(line.GetSelectedPenStyle(), 1);
    EXPECT_EQ(line.GetSelectedColor(), 0xFFFFFFu);
    // The default ends (1,1) and (0,0) give left 0, top 1, right 1, bottom 0.
    ExpectExtents(line, 0, 1, 1, 0);
    EXPECT_EQ(line.GetNumParts(), 1);
}

TEST(LineEntity, SetEndPointsReportsAChange)
{
    CLine line;
    // The same end points as the default report no change.
    EXPECT_FALSE(line.SetEndPoints(1, 1, 0, 0));
    EXPECT_TRUE(line.SetEndPoints(4, -1, 2, 3));
    // Ends (4,-1) and (2,3) give left 2, top 3, right 4, bottom -1, whichever end holds the larger
    // value.
    ExpectExtents(line, 2, 3, 4, -1);
}

struct NearestEndCase
{
    double x, y;
    CGeoPoint expected;
};

class LineNearestEndTable : public testing::TestWithParam<NearestEndCase>
{
};

// The line runs from (0,0) to (2,0), so any point with x = 1 is equally far from both ends.
TEST_P(LineNearestEndTable, NearerEndWinsAndATieGivesTheSecond)
{
    CLine line;
    line.SetEndPoints(0, 0, 2, 0);
    const NearestEndCase c = GetParam();
    EXPECT_EQ(line.GetNearestEndPoint(c.x, c.y), c.expected);
}

// (1,5) is a tie and gets (2,0). (-3,4) is 5 from (0,0) and about 6.4 from (2,0).
INSTANTIATE_TEST_SUITE_P(Cases, LineNearestEndTable,
                         testing::Values(NearestEndCase {1, 5, {2, 0}},
                                         NearestEndCase {0.9, 0, {0, 0}},
                                         NearestEndCase {1.1, 0, {2, 0}},
                                         NearestEndCase {-3, 4, {0, 0}}));

TEST(LineEntity, RotateScaleAndMove)
{
    CLine line;
    line.SetEndPoints(1, 0, 2, 0);
    // A zero angle reports no change and leaves the end in place.
    EXPECT_FALSE(line.Rotate(0, 0, 0));
    EXPECT_EQ(line.GetX1(), 1);
    EXPECT_TRUE(line.Rotate(0, 0, 90));
    EXPECT_NEAR(line.GetX1(), 0, 1e-12);
    EXPECT_NEAR(line.GetY1(), 1, 1e-12);
    EXPECT_NEAR(line.GetX2(), 0, 1e-12);
    EXPECT_NEAR(line.GetY2(), 2, 1e-12);
    // After a 90-degree turn both x values are near zero, with rounding of either sign. The
    // expected left and right are therefore read from the line itself, while top 2 and bottom 1
    // come from y.
    ExpectExtents(line, line.GetX1() < line.GetX2() ? line.GetX1() : line.GetX2(), 2,
                  line.GetX1() > line.GetX2() ? line.GetX1() : line.GetX2(), 1);

    EXPECT_FALSE(line.Scale(0, 0, 1, 1));
    line.SetEndPoints(1, 1, 3, 2);
    // Scaling about (1,1) by 2 in x and 3 in y moves (3,2) to (1 + 2 * 2, 1 + 3 * 1) = (5,4). The
    // first end sits on the centre and stays put.
    EXPECT_TRUE(line.Scale(1, 1, 2, 3));
    EXPECT_EQ(line.GetX2(), 5);
    EXPECT_EQ(line.GetY2(), 4);
    EXPECT_EQ(line.GetX1(), 1);

    EXPECT_FALSE(line.Move(0, 0));
    // Moving (1,1)-(5,4) by (1,-1) gives (2,0)-(6,3), so left 2, top 3, right 6, bottom 0.
    EXPECT_TRUE(line.Move(1, -1));
    ExpectExtents(line, 2, 3, 6, 0);
}

TEST(LineEntity, SaveRestoreAndRestoreAndMove)
{
    CLine line;
    EXPECT_FALSE(line.RestoreGeometry()); // nothing saved: the line stays where it is
    EXPECT_EQ(line.GetX1(), 1);
    line.SetEndPoints(0, 0, 1, 0);
    EXPECT_TRUE(line.SaveGeometry());
    EXPECT_FALSE(line.RestoreGeometry()); // already equal
    line.Move(5, 5);
    // After the move the saved ends differ again, so restoring changes the line.
    EXPECT_TRUE(line.RestoreGeometry());
    EXPECT_EQ(line.GetX1(), 0);
    EXPECT_EQ(line.GetY2(), 0);
    line.Move(5, 5);
    // Restores (0,0)-(1,0) and then shifts it by (1,2), giving (1,2)-(2,2).
    EXPECT_TRUE(line.RestoreAndMove(1, 2));
    EXPECT_EQ(line.GetX1(), 1);
    EXPECT_EQ(line.GetY1(), 2);
    EXPECT_EQ(line.GetX2(), 2);
}

TEST(LineEntity, PointsAndRectangleTest)
{
    CLine line;
    line.SetEndPoints(0, 0, 4, 4);
    CGeoPointArray points {{9, 9}};
    // The earlier (9,9) is replaced by the two ends.
    EXPECT_TRUE(line.GetPoints(nullptr, points));
    EXPECT_EQ(points, (CGeoPointArray {{0, 0}, {4, 4}}));
    EXPECT_TRUE(line.IsInRect(3, 1, 1, 3, nullptr, nullptr)); // crosses
    // The rectangle x 5..6, y 4..5 lies past the end (4,4), so the line misses it.
    EXPECT_TRUE(line.IsInRect(6, 4, 5, 5, nullptr, nullptr) == false);
    EXPECT_TRUE(line.IsInRect(5, 4, 4, 5, nullptr, nullptr)); // touches the end
}

TEST(LineEntity, InvertedDrawingTwiceLeavesThePictureUnchanged)
{
    EntityTestView view;
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    const QImage before = image.copy();
    CLine line;
    line.SetEndPoints(1, 1, 8, 6);
    line.SetSelectedPenWidth(3);
    {
        QPainter painter(&image);
        // Drawing the same line twice must cancel out. That holds only if inverted drawing undoes
        // itself on each pixel.
        line.DrawInverted(painter, view.viewport);
        EXPECT_NE(image, before);
        line.DrawInverted(painter, view.viewport);
    }
    // The painter has ended with its block, so every stroke is in the image before the comparison.
    EXPECT_EQ(image, before);
}

TEST(LineEntity, SelectedLineIsDrawnThenInverted)
{
    EntityTestView view;
    RecordingPaintDevice device(100, 100);
    CLine line;
    line.SetEndPoints(1, 1, 5, 1);
    // The stored value 0x0000FF is expected to come out as red, so its low byte is the red
    // channel.
    line.SetPenColor(0x0000FF);
    line.AddToSelectionSet(24);
    {
        QPainter painter(&device);
        line.Draw(painter, view.viewport);
    }
    const auto lines = device.callsOf(PaintCall::Kind::Lines);
    // The first call draws the line in its own pen, and the second is the dashed selection stroke.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen.color(), QColor(255, 0, 0));
    // World (1,1) maps to pixel (10, 90).
    EXPECT_EQ(lines[0].points.first(), QPointF(10, 90));
    EXPECT_EQ(lines[1].pen.style(), Qt::DashLine);
}

TEST(CircleEntity, NewCircleAndExtents)
{
    CCircle circle;
    EXPECT_EQ(circle.GetKind(), 1);
    EXPECT_EQ(circle.GetPenColor(), 0xFF0000u);
    EXPECT_EQ(circle.GetTop(), DBL_MAX); // extents wait for the radius
    circle.SetCentre(2, 3);
    circle.SetRadius(1.5);
    circle.RecalcExtents();
    // Centre (2,3) with radius 1.5 gives left 0.5, top 4.5, right 3.5, bottom 1.5.
    ExpectExtents(circle, 0.5, 4.5, 3.5, 1.5);
    EXPECT_FALSE(circle.Move(0, 0));
    EXPECT_TRUE(circle.Move(1, 1));
    ExpectExtents(circle, 1.5, 5.5, 4.5, 2.5);
    // Both report no change, even though with the centre now at (3,4), turning or scaling about
    // the origin would move it.
    EXPECT_FALSE(circle.Rotate(0, 0, 90));
    EXPECT_FALSE(circle.Scale(0, 0, 2, 2));
}

TEST(CircleEntity, ContainmentAndOutlinePicking)
{
    CCircle circle;
    circle.SetRadius(10);
    circle.RecalcExtents();
    // The data tip test below puts this default circle's centre at the origin, so (10,0) lies on
    // the outline. (10,0.1), about 0.0005 outside, fails when the last argument is true.
    EXPECT_TRUE(circle.ContainsPoint(nullptr, 10, 0, false));
    EXPECT_FALSE(circle.ContainsPoint(nullptr, 10, 0.1, true));
    // The first rectangle, x -0.1..0.1 and y 9.9..10.1, holds the top of the outline. The second,
    // around (0,5), is inside the disc but away from the outline, and it is rejected.
    EXPECT_TRUE(circle.IsInRect(0.1, 9.9, -0.1, 10.1, nullptr, nullptr));
    EXPECT_FALSE(circle.IsInRect(0.1, 4.9, -0.1, 5.1, nullptr, nullptr));
}

TEST(CircleEntity, DataTipInsideOnlyInTheCLocale)
{
    // A comma-decimal locale is active, yet the expected text uses points, so the numbers ignore
    // the current locale.
    CommaDecimalLocale comma;
    CCircle circle;
    circle.SetRadius(10);
    QString text = "old";
    circle.get_data_tip_text(3, 4, 110, nullptr, text);
    // (3,4) is 5 from the centre, inside radius 10.
    EXPECT_EQ(text, "5.000 Distance from Center\nRadius:10.000");
    circle.get_data_tip_text(30, 4, 110, nullptr, text);
    // (30,4) lies outside the circle, so the text is cleared.
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(circle.RespondsTo(nullptr, nullptr, 110));
}

TEST(CircleEntity, DrawnWithTheDeviceWidthAndMappedColour)
{
    EntityTestView view;
    view.viewport.SetOutputMode(102); // black and white
    RecordingPaintDevice device(100, 100);
    CCircle circle;
    circle.SetCentre(5, 5);
    circle.SetRadius(2);
    circle.RecalcExtents();
    {
        QPainter painter(&device);
        circle.Draw(painter, view.viewport);
    }
    const auto ellipses = device.callsOf(PaintCall::Kind::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0].pen.color(), QColor(0, 0, 0)); // blue mapped to black
    // Centre (5,5) less radius 2 gives world x 3 and top y 7, which both map to pixel 30.
    EXPECT_EQ(ellipses[0].rect.left(), 30);
    EXPECT_EQ(ellipses[0].rect.top(), 30);
}

TEST(PointEntity, NewPointAndItsEdits)
{
    C2DPoint point;
    EXPECT_EQ(point.GetKind(), 3);
    EXPECT_EQ(point.GetPenColor(), 0x80u);
    EXPECT_EQ(point.GetSelectedColor(), 0xFFu);
    EXPECT_EQ(point.GetSelectedPenStyle(), 2);
    EXPECT_EQ(point.GetMarkerSize(), 7);
    EXPECT_TRUE(point.GetPoint().IsUnset());
    EXPECT_TRUE(point.SetPoint(2, 3));
    ExpectExtents(point, 2, 3, 2, 3);
    // A point is its own nearest end, however far away the query is.
    EXPECT_EQ(point.GetNearestEndPoint(100, 100), CGeoPoint(2, 3));
    EXPECT_FALSE(point.Move(0, 0));
    EXPECT_FALSE(point.Rotate(0, 0, 0));
    // Scaling by 2 about the origin reports no change, while a 180-degree turn moves (2,3) to
    // (-2,-3).
    EXPECT_FALSE(point.Scale(0, 0, 2, 2));
    EXPECT_TRUE(point.Rotate(0, 0, 180));
    EXPECT_NEAR(point.GetPoint().x, -2, 1e-12);
    EXPECT_NEAR(point.GetPoint().y, -3, 1e-12);
    EXPECT_TRUE(point.SaveGeometry());
    point.Move(1, 1);
    EXPECT_TRUE(point.RestoreGeometry());
    EXPECT_NEAR(point.GetPoint().x, -2, 1e-12);
    // Restoring also brings the extents back to the point.
    EXPECT_NEAR(point.GetLeft(), -2, 1e-12);
    // The rectangle x -4..-2, y -3..-1 holds (-2,-3), while moving the x range to -5..-4 misses
    // it.
    EXPECT_TRUE(point.IsInRect(-2, -3, -4, -1, nullptr, nullptr));
    EXPECT_FALSE(point.IsInRect(-4, -3, -5, -1, nullptr, nullptr));
    QString text = "old";
    // The point has no data tip, and the prior text is cleared.
    point.get_data_tip_text(0, 0, 110, nullptr, text);
    EXPECT_TRUE(text.isEmpty());
}

TEST(PointEntity, CopyFromTakesPointMarkerAndBoxedFlag)
{
    C2DPoint source;
    source.SetPoint(4, 5);
    source.SetMarkerSize(3);
    source.SetBoxed(true);
    source.SetName("P");
    C2DPoint copy;
    copy.CopyFrom(source);
    // The base name comes across along with the point-specific fields.
    EXPECT_EQ(copy.GetPoint(), CGeoPoint(4, 5));
    EXPECT_EQ(copy.GetMarkerSize(), 3);
    EXPECT_TRUE(copy.IsBoxed());
    EXPECT_EQ(copy.GetName(), "P");
}

TEST(PointEntity, DrawsACrossOrABoxedCross)
{
    EntityTestView view;
    RecordingPaintDevice device(100, 100);
    C2DPoint point;
    point.SetPoint(5, 5);
    {
        QPainter painter(&device);
        point.Draw(painter, view.viewport);
        // Selecting and boxing between the two draws records a second, different cross in the same
        // device.
        point.AddToSelectionSet(24);
        point.SetBoxed(true);
        point.Draw(painter, view.viewport);
    }
    const auto lines = device.callsOf(PaintCall::Kind::Lines);
    // Each cross takes two line calls, so entries 0 and 1 are the plain draw and 2 and 3 the boxed
    // one.
    ASSERT_EQ(lines.size(), 4u);
    // Plain cross: arms of the marker size from the centre (50, 50), dark red.
    EXPECT_EQ(lines[0].points.first(), QPointF(43, 50));
    EXPECT_EQ(lines[0].pen.color(), QColor(0x80, 0, 0));
    // Boxed and selected: red, dotted, with a hatched square.
    EXPECT_EQ(lines[2].pen.color(), QColor(0xFF, 0, 0));
    EXPECT_EQ(lines[2].pen.style(), Qt::DotLine);
    // The boxed cross starts at pixel 42, one further out than the plain arm of 7.
    EXPECT_EQ(lines[2].points.first(), QPointF(42, 50));
    const auto polygons = device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].brush.style(), Qt::HorPattern);
}

} // namespace
