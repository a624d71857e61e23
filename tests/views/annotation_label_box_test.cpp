/*
 * Exercises CLabelBox, which measures, draws and hit-tests a caption anchored at a world point and
 * turned by an angle in tenths of a degree. MeasureText returns the device rectangle of the
 * anchored text plus a margin. Draw paints an optional fill, border and hatch around the text, and
 * HitTest checks a world point against the same box, turned with the caption. The box caches its
 * font: the font follows changes to the viewport's symbol size factor until ResetFontCache, after
 * which the next font built is kept.
 */
#include "display/label_box.h"

#include "annotation_test_view.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Colours are packed values: black is 0, and white is built from its channels by MakeColour.
constexpr QBX_Colour kBlack = 0;
constexpr QBX_Colour kWhite = MakeColour(255, 255, 255);

TEST(LabelBox, MeasuredBoxIsTheAnchoredTextWithAThreePixelMargin)
{
    AnnotationView view;
    QPainter painter(&view.device);
    CLabelBox box;
    QBX_PixelRect rect;
    // In the default view world (10, 20) lands on device (100, 200). The rectangle is the text's
    // measured size pushed out by 3 pixels on every side, so left is 97 and right is 103 plus the
    // width.
    ASSERT_TRUE(box.MeasureText(painter, view.viewport, QStringLiteral("Caption"), 10, 20, 0, rect,
                                TextAnchor::TopLeftAt));
    const QSize text = box.CTextStyle::MeasureText(painter, QStringLiteral("Caption"));
    EXPECT_EQ(rect, (QBX_PixelRect {97, 197, 103 + text.width(), 203 + text.height()}));
}

TEST(LabelBox, MarginFollowsThePrinterResolution)
{
    AnnotationView view(500, 400, 384);
    QPainter painter(&view.device);
    view.viewport.SetDC(&painter, true);
    CLabelBox box;
    QBX_PixelRect rect;
    // On printed output at 384 dpi, the 3-pixel margin scales by 384/96 to 12.
    ASSERT_TRUE(box.MeasureText(painter, view.viewport, QStringLiteral("Caption"), 10, 20, 0, rect,
                                TextAnchor::TopLeftAt));
    EXPECT_EQ(rect.left, 100 - 12);
}

TEST(LabelBox, ItalicCaptionsAreWidenedByPointSize)
{
    const struct
    {
        int points;
        int extra;
    } cases[] = {{20, 0}, {28, 2}, {36, 5}, {48, 9}, {72, 15}};
    // Italic captions gain extra width that grows with point size: none at 20 points and 15 at 72.
    // The 6 is the two 3-pixel margins.
    for (const auto &c : cases) {
        AnnotationView view(2000, 2000);
        QPainter painter(&view.device);
        CLabelBox box;
        CFontDescription font;
        font.italic = true;
        box.SetFont(c.points, font);
        QBX_PixelRect rect;
        ASSERT_TRUE(box.MeasureText(painter, view.viewport, QStringLiteral("Slanted"), 10, 20, 0,
                                    rect, TextAnchor::TopLeftAt));
        const int text = box.CTextStyle::MeasureText(painter, QStringLiteral("Slanted")).width();
        EXPECT_EQ(rect.Width(), text + c.extra + 6) << c.points << " points";
    }
}

TEST(LabelBox, CaptionUnderSixPixelsIsNeitherDrawnNorHit)
{
    AnnotationView view;
    QPainter painter(&view.device);
    view.viewport.SetSymbolSizeFactor(0.3); // 10 points at 96 dpi shrink to 3 pixels
    CLabelBox box;
    // Below six pixels Draw makes no paint call, and HitTest fails even at a point right beside
    // the anchor.
    box.Draw(painter, view.viewport, QStringLiteral("tiny"), 10, 20, 0, kBlack, kWhite,
             TextAnchor::TopLeftAt);
    EXPECT_TRUE(view.device.calls().empty());
    EXPECT_FALSE(box.HitTest(10.2, 19.9, painter, view.viewport, QStringLiteral("tiny"), 10, 20, 0,
                             TextAnchor::TopLeftAt));
}

TEST(LabelBox, FramedBoxIsFilledAndOutlinedBehindTheText)
{
    AnnotationView view;
    QPainter painter(&view.device);
    CLabelBox box;
    // The argument after the angle is the text colour and the next one is the fill colour. The
    // rectangle takes yellow with a black outline, and the red text is drawn second, over it.
    box.Draw(painter, view.viewport, QStringLiteral("Boxed"), 10, 20, 0, MakeColour(255, 0, 0),
             MakeColour(255, 255, 0), TextAnchor::TopLeftAt);
    const auto &calls = view.device.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, PaintCall::Kind::Rects);
    EXPECT_EQ(calls[0].brush.color(), QColor(255, 255, 0));
    EXPECT_EQ(calls[0].pen.color(), QColor(0, 0, 0));
    EXPECT_EQ(calls[1].kind, PaintCall::Kind::Text);
    EXPECT_EQ(calls[1].pen.color(), QColor(255, 0, 0));
}

TEST(LabelBox, FrameWithoutBorderAndFillShowsOnlyTheTextAndHatch)
{
    AnnotationView view;
    QPainter painter(&view.device);
    CLabelBox box;
    box.SetNoBorder(true);
    box.SetNoFill(true);
    box.Draw(painter, view.viewport, QStringLiteral("Plain"), 10, 20, 0, kBlack, kWhite,
             TextAnchor::TopLeftAt);
    // Every non-text call must carry neither pen nor brush, and the only text is the caption.
    for (const PaintCall &call : view.device.calls()) {
        if (call.kind != PaintCall::Kind::Text)
            EXPECT_EQ(call.pen.style(), Qt::NoPen);
        if (call.kind != PaintCall::Kind::Text)
            EXPECT_EQ(call.brush.style(), Qt::NoBrush);
    }
    EXPECT_EQ(view.device.texts(), QStringList {QStringLiteral("Plain")});

    view.device.clear();
    // The hatch is painted last, as a forward-diagonal pattern in the text colour rather than the
    // fill colour.
    box.SetHatched(true);
    box.Draw(painter, view.viewport, QStringLiteral("Plain"), 10, 20, 0, MakeColour(0, 0, 255),
             kWhite, TextAnchor::TopLeftAt);
    const auto &calls = view.device.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().brush.style(), Qt::FDiagPattern);
    EXPECT_EQ(calls.back().brush.color(), QColor(0, 0, 255));
}

TEST(LabelBox, TurnedCaptionHasItsTextAtTheAngleAndItsBoxAtWholeDegrees)
{
    AnnotationView view;
    QPainter painter(&view.device);
    CLabelBox box;
    // With 455 tenths of a degree, the text turns by exactly 45.5 degrees, while its box polygon
    // is checked only to within 1 degree of 45.
    box.Draw(painter, view.viewport, QStringLiteral("Turned"), 25, 20, 455, kBlack, kWhite,
             TextAnchor::TopLeftAt);
    const auto texts = view.device.callsOf(PaintCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(RotationDegrees(texts[0]), 45.5, 1e-9);
    const auto boxes = view.device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(boxes.size(), 1u);
    const QPolygonF corners = boxes[0].devicePoints();
    ASSERT_EQ(corners.size(), 4);
    // Bottom-left to bottom-right runs at 45 degrees up the screen (within pixel rounding).
    const QPointF edge = corners[2] - corners[1];
    // The y difference is negated because device y grows downwards.
    EXPECT_NEAR(std::atan2(-edge.y(), edge.x()) * 180 / M_PI, 45.0, 1.0);
}

TEST(LabelBox, HitTestOfAnUprightCaptionExcludesTheRightAndBottomEdges)
{
    AnnotationView view;
    QPainter painter(&view.device);
    CLabelBox box;
    QBX_PixelRect rect;
    ASSERT_TRUE(box.MeasureText(painter, view.viewport, QStringLiteral("Hit"), 10, 20, 0, rect,
                                TextAnchor::TopLeftAt));
    // Device pixels are converted back to world coordinates so the test can probe the box's exact
    // edges.
    const auto world = [&](int px, int py) { return view.viewport.ScreenToWorld(px, py); };
    const auto hits = [&](QPointF p) {
        return box.HitTest(p.x(), p.y(), painter, view.viewport, QStringLiteral("Hit"), 10, 20, 0,
                           TextAnchor::TopLeftAt);
    };
    // The rectangle is half open: points on the left and top edges hit, and points on the right
    // and bottom edges do not.
    EXPECT_TRUE(hits(world(rect.left, rect.top)));
    EXPECT_TRUE(hits(world(rect.right - 1, rect.bottom - 1)));
    EXPECT_FALSE(hits(world(rect.right, rect.top)));
    EXPECT_FALSE(hits(world(rect.left, rect.bottom)));
}

TEST(LabelBox, HitTestOfATurnedCaptionFollowsTheTurnedBox)
{
    AnnotationView view;
    QPainter painter(&view.device);
    CLabelBox box;
    const QString text = QStringLiteral("A long vertical caption");
    const auto hits = [&](double x, double y) {
        // The anchor is (25, 10), and 900 tenths of a degree make a quarter turn.
        return box.HitTest(x, y, painter, view.viewport, text, 25, 10, 900, TextAnchor::TopLeftAt);
    };
    // Turned by 90 degrees the caption runs upwards from its anchor and lies to its right.
    EXPECT_TRUE(hits(25.5, 15));
    // (30, 9.5) lies just below the anchor and (24, 15) just to its left, so both miss.
    EXPECT_FALSE(hits(30, 9.5));
    EXPECT_FALSE(hits(24, 15));
}

TEST(LabelBox, FontFollowsTheZoomUntilTheCacheIsReset)
{
    AnnotationView view;
    QPainter painter(&view.device);
    CLabelBox box;
    QBX_PixelRect large;
    QBX_PixelRect small;
    const QString text = QStringLiteral("Zoom");
    ASSERT_TRUE(box.MeasureText(painter, view.viewport, text, 10, 20, 0, large, 5));
    // Ten more measurements at the same zoom must reuse the cached font.
    for (int i = 0; i < 10; ++i)
        box.MeasureText(painter, view.viewport, text, 10, 20, 0, large, 5);
    EXPECT_EQ(box.GetFontBuildCount(), 1); // measuring again at one zoom builds no new font

    // A smaller symbol size factor must shrink the caption, and the use count then reads
    // kFollowView.
    view.viewport.SetSymbolSizeFactor(0.7);
    ASSERT_TRUE(box.MeasureText(painter, view.viewport, text, 10, 20, 0, small, 5));
    EXPECT_LT(small.Height(), large.Height());
    EXPECT_EQ(box.GetFontUseCount(), CLabelBox::kFollowView);

    // After ResetFontCache the next measurement, at factor 1.0, builds a font that is kept.
    // Changing the factor to 0.7 then no longer changes the rectangle, which still equals the
    // first one measured at full size.
    box.ResetFontCache();
    view.viewport.SetSymbolSizeFactor(1.0);
    QBX_PixelRect kept;
    ASSERT_TRUE(box.MeasureText(painter, view.viewport, text, 10, 20, 0, kept, 5));
    EXPECT_EQ(box.GetFontUseCount(), 1);
    view.viewport.SetSymbolSizeFactor(0.7);
    QBX_PixelRect still;
    ASSERT_TRUE(box.MeasureText(painter, view.viewport, text, 10, 20, 0, still, 5));
    EXPECT_EQ(still, kept);
    EXPECT_EQ(kept, large);
}

TEST(LabelBox, FontInfoRoundTrips)
{
    CLabelBox box;
    CFontDescription font;
    font.faceName = QStringLiteral("Courier New");
    font.weight = 700;
    box.SetFont(14, font);
    int points = 0;
    CFontDescription out;
    // The point size and every field of the description must come back equal to what SetFont was
    // given.
    EXPECT_TRUE(box.GetFontInfo(points, out));
    EXPECT_EQ(points, 14);
    EXPECT_EQ(out, font);
}

} // namespace
