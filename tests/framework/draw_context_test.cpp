/*
 * Drives QBX_DrawContext through a CViewTransform bound to a recording paint device, then checks
 * the painter calls it records and the sizes it derives from the device resolution. The fixture
 * maps world to pixels one to one with y flipped, so a world anchor such as (100, 500) lands on
 * pixel (100, 100). Context() is fetched anew after each SetDC, since SetDC resets the context:
 * its style registry starts empty and its physical sizes follow the new device or symbol scale.
 * The static alignment and offset helpers are tested without a device, and QBX_HitOutline is
 * tested on its own at the end.
 */
#include "framework/draw/draw_context.h"

#include "fake_view_window.h"
#include "recording_paint_device.h"

#include "framework/draw/hit_outline.h"
#include "framework/draw/marker.h"
#include "framework/draw/symbol_style.h"
#include "framework/view/view_transform.h"

#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A 96 dpi recording device with one world unit per pixel and y flipped: world (x, y) is pixel
// (x, 600 - y).
class DrawContextTest : public testing::Test
{
protected:
    // Viewport and world are set before SetDC binds the painter; later tests call SetDC again to
    // bind another device or pick up a new symbol scale.
    void SetUp() override
    {
        t.SetViewportOrigin(0, 0);
        t.SetViewportSize(800, 600);
        t.SetWorldOrigin(0, 600);
        t.SetWorldSize(800, 600);
        t.SetDC(&painter);
    }

    // Returns the context owned by t; re-fetch it after SetDC, which empties its registry (see
    // EveryDrawPassStartsWithAnEmptyRegistry).
    QBX_DrawContext &Context() { return t.GetDrawContext(); }

    RecordingPaintDevice device {800, 600, 96};
    // Declared after device because it is constructed on &device, and so destroyed before it; t,
    // declared last, holds this painter's address and is destroyed first.
    QPainter painter {&device};
    CViewTransform t;
};

// A style that counts what the context asks of it.
class CountingStyle : public QBX_SymbolStyle
{
public:
    // draws points at a counter owned by the test, so Draw calls can still be counted after the
    // style has been moved into the context's registry.
    CountingStyle(const QString &name, int *draws)
        : QBX_SymbolStyle(name)
        , m_draws(draws)
    {
    }
    // The base preparation still runs first; prepared then counts how often AddStyle prepared this
    // instance.
    void Prepare(QBX_DrawContext &context) override
    {
        QBX_SymbolStyle::Prepare(context);
        ++prepared;
    }
    void Draw(QBX_DrawContext &, const QBX_SymbolItem &) override { ++*m_draws; }
    // Every item gets the pixel box 0..10 by 0..10, so the hit tests below can pick rectangles
    // that overlap it or miss it by one pixel.
    void AddOutline(QBX_DrawContext &, const QBX_SymbolItem &, QBX_HitOutline &outline) override
    {
        outline.AddBox(0, 0, 10, 10);
    }
    // Fixed bounds let GetItemBounds be checked for passing the style's result through unchanged.
    void GetBounds(QBX_DrawContext &, const QBX_SymbolItem &, QBX_PixelRect &bounds) override
    {
        bounds = {1, 2, 3, 4};
    }
    int prepared = 0;

private:
    int *m_draws;
};

} // namespace

TEST_F(DrawContextTest, PhysicalSizesAt96Dpi)
{
    const QBX_DrawContext &c = Context();
    EXPECT_EQ(c.GetDeviceResolution(), QPoint(96, 96));
    EXPECT_EQ(c.GetPixelsPerInch(), QPointF(96, 96));
    EXPECT_EQ(c.GetMarkerRadius(), 5);
    EXPECT_EQ(c.GetMarkerArm(), 3);
    EXPECT_DOUBLE_EQ(c.GetArrowHeadSize().x(), 14.592);
    EXPECT_DOUBLE_EQ(c.GetArrowHeadSize().y(), 14.592);
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(c.ScaleForDevice(n), n);
}

TEST_F(DrawContextTest, PrinterPixelsFollowThePrinterResolution)
{
    // A 600 dpi device; passing true to SetDC marks it as a printer, which IsPrinting then
    // reports.
    RecordingPaintDevice printer(800, 600, 600);
    QPainter printerPainter(&printer);
    t.SetDC(&printerPainter, true);
    const int screen = t.GetScreenLogPixels();
    // Pixel sizes scale by printer dpi over screen dpi with half-up rounding: with a 96 dpi
    // screen, 1 becomes int(6.25 + 0.5) = 6 and 20 becomes int(125 + 0.5) = 125.
    EXPECT_EQ(Context().ScaleForDevice(1), int(600.0 / screen + 0.5));
    EXPECT_EQ(Context().ScaleForDevice(20), int(600.0 * 20 / screen + 0.5));
    // 600 / 25.4 * 1.5 = 35.43, so the radius is 35 printer pixels.
    EXPECT_EQ(Context().GetMarkerRadius(), int(600 / 25.4 * 1.5));
    EXPECT_TRUE(Context().IsPrinting());
}

TEST_F(DrawContextTest, SymbolScaleShrinksThePhysicalSizes)
{
    FakeViewWindow window(800, 600);
    // The test expects these extents, 400 wide in an 800 by 600 window, to halve the symbol scale;
    // SetDC is called again so the context is rebuilt with it.
    t.UpdateSymbolScaleFromExtents(0, 0, 400, 10, window);
    t.SetDC(&painter);
    EXPECT_EQ(Context().GetPixelsPerInch(), QPointF(48, 48));
    // 48 / 25.4 * 1.5 = 2.83, truncated to 2.
    EXPECT_EQ(Context().GetMarkerRadius(), 2);
}

struct AlignCase
{
    double dx, dy;
    int h, v;
};

class AlignForDirectionTable : public testing::TestWithParam<AlignCase>
{
};

// h and v start at -1 so a row that leaves either one unset fails.
TEST_P(AlignForDirectionTable, PlacesTheLabelAwayFromTheDirection)
{
    int h = -1, v = -1;
    QBX_DrawContext::AlignForDirection(GetParam().dx, GetParam().dy, h, v);
    EXPECT_EQ(h, GetParam().h);
    EXPECT_EQ(v, GetParam().v);
}

// 1 / sqrt(2), each component of a unit vector at 45 degrees.
constexpr double kD = 0.7071067811865476;

// Each row is dx, dy, expected h and v. Read with AlignRect below, h 0, 1, 2 leave the rectangle
// starting at, centred on or ending at the point, and v 0, 1, 2 put it above, centred on or below
// it in pixels. A zero vector gives the same 1, 0 as straight up.
INSTANTIATE_TEST_SUITE_P(
    Rows, AlignForDirectionTable,
    testing::Values(AlignCase {0, 0, 1, 0}, AlignCase {1, 0, 0, 1}, AlignCase {kD, kD, 0, 0},
                    AlignCase {0, 1, 1, 0}, AlignCase {-kD, kD, 2, 0}, AlignCase {-1, 0, 2, 1},
                    AlignCase {-kD, -kD, 2, 2}, AlignCase {0, -1, 1, 2}, AlignCase {kD, -kD, 0, 2},
                    // 22.5 degrees lies on the border of two sectors: the first row wins
                    AlignCase {0.9238795325112867, 0.3826834323650898, 0, 1},
                    // not of unit length and outside every row: centred above
                    AlignCase {5, 5, 1, 0}, AlignCase {0.5, 0.1, 1, 0}));

TEST(DrawContextAlignTest, AlignRectMovesByWidthAndHeight)
{
    // Width 11 and height 6: h 1 shifts left by 11 / 2 = 5 and v 1 up by 6 / 2 = 3; h 2 shifts by
    // the full width and v 0 by the full height; h 0 with v 2 leaves the rectangle in place.
    QBX_PixelRect r {100, 100, 111, 106};
    QBX_DrawContext::AlignRect(r, 1, 1);
    EXPECT_EQ(r, (QBX_PixelRect {95, 97, 106, 103}));
    r = {100, 100, 111, 106};
    QBX_DrawContext::AlignRect(r, 2, 0);
    EXPECT_EQ(r, (QBX_PixelRect {89, 94, 100, 100}));
    r = {100, 100, 111, 106};
    QBX_DrawContext::AlignRect(r, 0, 2);
    EXPECT_EQ(r, (QBX_PixelRect {100, 100, 111, 106}));
}

TEST(DrawContextOffsetTest, OffsetPointRoundsHalfUpAndFlipsY)
{
    // Each offset is scaled by 10, rounded as int(value + 0.5), then added to x and subtracted
    // from y: 0.6 * 10 = 6 gives x 16, and 0.8 * 10 = 8 gives y 2.
    EXPECT_EQ(QBX_DrawContext::OffsetPoint(10, 10, 0.6, 0.8, 10, 10), QPoint(16, 2));
    // -3.5 + 0.5 truncates to -3, so x is 7; -2.5 + 0.5 truncates to -2, so y is 10 + 2 = 12
    // rather than 13.
    EXPECT_EQ(QBX_DrawContext::OffsetPoint(10, 10, -0.35, -0.25, 10, 10), QPoint(7, 12));
}

TEST_F(DrawContextTest, MarkerCentrePrefersTheDirectionToTheAngle)
{
    // A default marker sits on the given point.
    QBX_Marker m;
    EXPECT_EQ(Context().GetMarkerCentre(m, 50, 50), QPoint(50, 50));
    m.offsetDistance = 2;
    m.offsetAngle.Set(90, QBX_Angle::Degrees, 0);
    // A distance of 2 at 90 degrees moves the centre 10 pixels up, that is, to a smaller pixel y.
    EXPECT_EQ(Context().GetMarkerCentre(m, 50, 50), QPoint(50, 40));
    // Once a direction is set it replaces the angle: (-1, 0) moves the same 10 pixels to the left.
    m.directionX = -1;
    m.directionY = 0;
    EXPECT_EQ(Context().GetMarkerCentre(m, 50, 50), QPoint(40, 50));
    // Reset brings the centre back to the point but, as the last check shows, keeps the angle
    // value.
    m.Reset();
    EXPECT_EQ(Context().GetMarkerCentre(m, 50, 50), QPoint(50, 50));
    EXPECT_EQ(m.offsetAngle.GetValue(), 90);
}

TEST_F(DrawContextTest, CircleMarkersWithPlusAndMinus)
{
    // Anchor (100, 500) is pixel (100, 100) under the fixture's flipped y.
    QBX_Marker m;
    m.anchorX = 100;
    m.anchorY = 500;
    Context().DrawMarker(m);
    auto ellipses = device.callsOf(PaintCall::Kind::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    // Radius 5 from the 96 dpi marker radius, so the circle spans 95 to 105.
    EXPECT_EQ(ellipses[0].rect, QRectF(95, 95, 10, 10));
    auto lines = device.callsOf(PaintCall::Kind::Lines);
    ASSERT_EQ(lines.size(), 2u);
    // Arms of 3 pixels, symmetric about the centre.
    EXPECT_EQ(lines[0].points, QPolygonF({QPointF(102, 100), QPointF(98, 100)}));
    EXPECT_EQ(lines[1].points, QPolygonF({QPointF(100, 98), QPointF(100, 102)}));

    device.clear();
    m.kind = QBX_Marker::CircleMinus;
    Context().DrawMarker(m);
    // Minus keeps only one of the plus sign's two lines.
    EXPECT_EQ(device.callsOf(PaintCall::Kind::Lines).size(), 1u);
}

TEST_F(DrawContextTest, RingAndDiamondMarkersUseAWhiteDiscUnderTheCallersBrush)
{
    // The caller's brush: the marker uses it for the inner disc and must leave it on the painter.
    painter.setBrush(Qt::red);
    QBX_Marker m;
    m.anchorX = 100;
    m.anchorY = 500;
    m.kind = QBX_Marker::RingWithDisc;
    Context().DrawMarker(m);
    auto ellipses = device.callsOf(PaintCall::Kind::Ellipse);
    // White disc first, then an inner disc of radius 3, the marker arm, in the caller's red.
    ASSERT_EQ(ellipses.size(), 2u);
    EXPECT_EQ(ellipses[0].brush.color(), QColor(Qt::white));
    EXPECT_EQ(ellipses[1].brush.color(), QColor(Qt::red));
    EXPECT_EQ(ellipses[1].rect, QRectF(97, 97, 6, 6));

    device.clear();
    m.kind = QBX_Marker::DiscWithDiamond;
    Context().DrawMarker(m);
    const auto polygons = device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    // The diamond's corners lie the arm's 3 pixels from the centre, listed right, top, left,
    // bottom.
    EXPECT_EQ(
        polygons[0].points,
        QPolygonF({QPointF(103, 100), QPointF(100, 97), QPointF(97, 100), QPointF(100, 103)}));
    // The white fill used inside DrawMarker is not left on the painter.
    EXPECT_EQ(painter.brush().color(), QColor(Qt::red));

    device.clear();
    // A kind with no case draws nothing at all.
    m.kind = 4;
    Context().DrawMarker(m);
    EXPECT_TRUE(device.calls().empty());
}

TEST_F(DrawContextTest, ArrowWithANotchedHeadAtTheAnchor)
{
    const QPen linePen(Qt::blue, 1);
    const QPen headPen(Qt::green, 1);
    const QBrush headBrush(Qt::yellow);
    // The head is at the anchor (true): the shaft runs from 50 pixels along the direction back to
    // 1 pixel short of the anchor, each part uses its own pen and brush, and the painter is left
    // with default pen and brush afterwards.
    Context().DrawArrow(100, 100, 1, 0, 50, 50, true, headPen, linePen, headBrush);
    const auto lines = device.callsOf(PaintCall::Kind::Lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, QPolygonF({QPointF(150, 100), QPointF(101, 100)}));
    EXPECT_EQ(lines[0].pen.color(), QColor(Qt::blue));
    const auto polygons = device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    // Tip at the anchor, back corners 14 pixels along the shaft and the notch at 12, so the head's
    // base is notched inward.
    EXPECT_EQ(
        polygons[0].points,
        QPolygonF({QPointF(100, 100), QPointF(114, 96), QPointF(112, 100), QPointF(114, 103)}));
    EXPECT_EQ(polygons[0].pen.color(), QColor(Qt::green));
    EXPECT_EQ(polygons[0].brush.color(), QColor(Qt::yellow));
    EXPECT_EQ(painter.pen(), QPen());
    EXPECT_EQ(painter.brush(), QBrush());
}

TEST_F(DrawContextTest, ArrowAwayFromTheAnchorHasItsHeadAtTheTip)
{
    // With false the tip is the far end, (150, 100), and the head reaches back toward the anchor.
    Context().DrawArrow(100, 100, 1, 0, 50, 50, false, QPen(), QPen(), QBrush());
    const auto polygons = device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(
        polygons[0].points,
        QPolygonF({QPointF(150, 100), QPointF(135, 103), QPointF(137, 100), QPointF(135, 96)}));
}

TEST_F(DrawContextTest, OffsetTextSitsBesideTheAnchor)
{
    // Metrics on the recording device give the text width that the left-hand case must subtract.
    painter.setFont(QFont(QStringLiteral("Arial"), 10));
    const QFontMetrics metrics(painter.font(), &device);
    const int width = metrics.horizontalAdvance(QStringLiteral("12.5"));
    Context().DrawOffsetText(QStringLiteral("12.5"), 200, 200, 1, 0, 10, 10);
    Context().DrawOffsetText(QStringLiteral("12.5"), 200, 200, -1, 0, 10, 10);
    const auto texts = device.callsOf(PaintCall::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QStringLiteral("12.5"));
    // Direction (1, 0) with offset 10 puts the start of the text 10 pixels right of the point.
    EXPECT_NEAR(texts[0].points[0].x(), 210, 0.5);
    // -10 + 0.5 truncates toward zero: the anchor is 9 pixels left of the point.
    EXPECT_NEAR(texts[1].points[0].x(), 191 - width, 0.5);
}

TEST_F(DrawContextTest, FirstRegisteredStyleOfANameWins)
{
    int firstDraws = 0, secondDraws = 0;
    // Two styles with one name; the second AddStyle is expected to be ignored, so Draw reaches
    // only the first.
    auto first = std::make_unique<CountingStyle>(QStringLiteral("{load}"), &firstDraws);
    CountingStyle *firstStyle = first.get();
    Context().AddStyle(std::move(first));
    Context().AddStyle(std::make_unique<CountingStyle>(QStringLiteral("{load}"), &secondDraws));
    // AddStyle prepared the kept style exactly once.
    EXPECT_EQ(firstStyle->prepared, 1);
    EXPECT_TRUE(Context().HasStyle(QStringLiteral("{load}")));
    // Names are matched case-sensitively.
    EXPECT_FALSE(Context().HasStyle(QStringLiteral("{LOAD}")));
    // Starting at 7 proves that a hit sets the index and a miss sets it to -1.
    int index = 7;
    EXPECT_TRUE(Context().FindStyle(QStringLiteral("{load}"), index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(Context().FindStyle(QStringLiteral("other"), index));
    EXPECT_EQ(index, -1);

    const QBX_SymbolItem item;
    Context().DrawItem(QStringLiteral("{load}"), item);
    EXPECT_EQ(firstDraws, 1);
    EXPECT_EQ(secondDraws, 0);
    // The hit test uses the style's outline box 0..10: {5, 5, 20, 20} overlaps it and {11, 11, 20,
    // 20} misses by one pixel.
    EXPECT_TRUE(Context().HitTestItem(QStringLiteral("{load}"), item, {5, 5, 20, 20}));
    EXPECT_FALSE(Context().HitTestItem(QStringLiteral("{load}"), item, {11, 11, 20, 20}));
    QBX_PixelRect bounds;
    Context().GetItemBounds(QStringLiteral("{load}"), item, bounds);
    EXPECT_EQ(bounds, (QBX_PixelRect {1, 2, 3, 4}));
}

TEST_F(DrawContextTest, UnknownStyleNamesAreNotErrors)
{
    const QBX_SymbolItem item;
    // An unregistered name draws nothing, never hits and leaves the bounds as they were given.
    Context().DrawItem(QStringLiteral("none"), item);
    EXPECT_FALSE(Context().HitTestItem(QStringLiteral("none"), item, {0, 0, 800, 600}));
    QBX_PixelRect bounds {9, 9, 9, 9};
    Context().GetItemBounds(QStringLiteral("none"), item, bounds);
    EXPECT_EQ(bounds, (QBX_PixelRect {9, 9, 9, 9}));
    EXPECT_TRUE(device.calls().empty());
}

TEST_F(DrawContextTest, EveryDrawPassStartsWithAnEmptyRegistry)
{
    int draws = 0;
    Context().AddStyle(std::make_unique<CountingStyle>(QStringLiteral("a"), &draws));
    EXPECT_EQ(Context().GetStyleCount(), 1);
    // Rebinding the painter empties the registry, so styles must be added again for each draw
    // pass.
    t.SetDC(&painter);
    EXPECT_EQ(Context().GetStyleCount(), 0);
    EXPECT_FALSE(Context().HasStyle(QStringLiteral("a")));
}

// --- pick outlines

TEST(HitOutlineTest, RectInsideALongSegmentsBoundingBoxButOffItMisses)
{
    QBX_HitOutline outline;
    // Diagonal from (0, 0) to (100, 100).
    outline.AddSegment(0, 0, 100, 100);
    // Inside the segment's bounding box but away from the line, so a test of the box alone would
    // report a hit here.
    EXPECT_FALSE(outline.IntersectsRect(60, 10, 70, 20));
    EXPECT_TRUE(outline.IntersectsRect(45, 40, 55, 50)); // passes straight through
    EXPECT_TRUE(outline.IntersectsRect(95, 95, 120, 120)); // an end point inside
    EXPECT_FALSE(outline.IntersectsRect(200, 200, 210, 210));
}

TEST(HitOutlineTest, SegmentCrossingWithBothEndsOutsideHits)
{
    QBX_HitOutline outline;
    outline.AddSegment(0, 50, 100, 50);
    // A horizontal segment at y 50 with both ends outside the rectangle still hits; raising the
    // rectangle's top to 51 misses.
    EXPECT_TRUE(outline.IntersectsRect(40, 40, 60, 60));
    EXPECT_FALSE(outline.IntersectsRect(40, 51, 60, 60));
}

TEST(HitOutlineTest, BoxesHitWhenTheyOverlapBordersIncluded)
{
    QBX_HitOutline outline;
    outline.AddBox(10, 10, 20, 20);
    // Touching at the corner (20, 20) counts as overlap, a one-pixel gap does not, and an empty
    // outline hits nothing.
    EXPECT_TRUE(outline.IntersectsRect(20, 20, 30, 30));
    EXPECT_FALSE(outline.IntersectsRect(21, 0, 30, 30));
    EXPECT_FALSE(QBX_HitOutline().IntersectsRect(0, 0, 100, 100));
}
