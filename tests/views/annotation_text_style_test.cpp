/*
 * Checks the text style that places, sizes and draws annotation text and symbols, by painting into
 * a recording device and comparing the recorded calls with numbers worked out by hand. Anchor
 * tests move a 10 by 6 box around a point, and font tests follow pixel heights through resolution,
 * scale and the too-small cut-off. Text tests read each recorded text's transform for its origin
 * and rotation. Symbol tests draw in the AnnotationView window, where world (10, 20) is pixel
 * (100, 200), and nothing is drawn until a font or symbol size is set. The last test compares
 * whole images pixel by pixel with the painter's own text drawing.
 */
#include "display/text_style.h"

#include "annotation_test_view.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Red in the colour type the style takes; recorded pens and brushes must come out as QColor(255,
// 0, 0).
constexpr QBX_Colour kRed = MakeColour(255, 0, 0);

// An anchor code with the top-left corner that AnchorTextRect must move the point (100, 50) to.
struct AnchorCase
{
    int code;
    int x;
    int y;
};

// A box 10 wide and 6 high anchored at (100, 50).
TEST(TextStyleAnchor, NamedCodesAndBitsPlaceTheBox)
{
    // Worked from a 10 by 6 box: Above centres across and sits on the point, 100 − 10/2 = 95 and
    // 50 − 6 = 44. LeftOf ends two pixels short of the point, 100 − 10 − 2 = 88, and RightOf
    // starts two pixels past it at 102, both at 50 − 6/2 = 47. The hex code 0x110 starts at 100
    // with no gap, unlike RightOf.
    const AnchorCase cases[] = {
        {TextAnchor::Above, 95, 44},
        {TextAnchor::Below, 95, 50},
        {TextAnchor::RightOf, 102, 47},
        {TextAnchor::LeftOf, 88, 47},
        {TextAnchor::CentredOn, 95, 47},
        {TextAnchor::TopLeftAt, 100, 50},
        {0x220, 95, 44},
        {0x0A0, 95, 50},
        {0x110, 100, 47},
        {0x140, 88, 47},
        {0x240, 88, 44},
        {0x010, 100, 50}, // no vertical bit: top edge at the point
        {0x420, 95, 50}, // keep-upright has no effect on placement
    };
    // AnchorTextRect is called on a const style; its only output is the x and y passed by
    // reference.
    const CTextStyle style;
    for (const AnchorCase &c : cases) {
        // x and y go in as the anchor point and come back as the box's top-left corner, so they
        // are reset for every case.
        int x = 100;
        int y = 50;
        style.AnchorTextRect(x, y, 10, 6, c.code);
        EXPECT_EQ(QPoint(x, y), QPoint(c.x, c.y)) << "code " << c.code;
    }
}

TEST(TextStyleAnchor, OddSizesHalveTowardsZero)
{
    const CTextStyle style;
    int x = 0;
    int y = 0;
    // Halves are integer divisions, 11 / 2 = 5 and 7 / 2 = 3, so the centred box starts at (−5,
    // −3) and does not round away from zero.
    style.AnchorTextRect(x, y, 11, 7, TextAnchor::CentredOn);
    EXPECT_EQ(QPoint(x, y), QPoint(-5, -3));
}

TEST(TextStyleAnchor, TextOffsetPushesAwayByTheCodesBits)
{
    CTextStyle style;
    // With the offset on, each anchored side moves 5 pixels further from the point and the centred
    // box does not move: Above 44 − 5 = 39, RightOf 102 + 5 = 107, LeftOf 88 − 5 = 83, and 0x210
    // moves both right and up to (105, 39).
    style.SetTextOffset(true, 5, 5);
    const AnchorCase cases[] = {
        {TextAnchor::Above, 95, 39}, // 5 pixels higher
        {TextAnchor::CentredOn, 95, 47}, // not moved
        {TextAnchor::Below, 95, 55},     {TextAnchor::RightOf, 107, 47},
        {TextAnchor::LeftOf, 83, 47},    {0x210, 105, 39},
    };
    for (const AnchorCase &c : cases) {
        int x = 100;
        int y = 50;
        style.AnchorTextRect(x, y, 10, 6, c.code);
        EXPECT_EQ(QPoint(x, y), QPoint(c.x, c.y)) << "code " << c.code;
    }
}

TEST(TextStyleAnchor, DirectionGivesTheSideTowardsWhichItPoints)
{
    const struct
    {
        double angle;
        int anchor;
    } cases[] = {
        {0.0, 0x110},         {kPi / 8, 0x210},      {kPi / 4, 0x210},           {kPi / 2, 0x220},
        {3 * kPi / 4, 0x240}, {kPi, 0x140},          {5 * kPi / 4, 0x0C0},       {-kPi / 2, 0x0A0},
        {7 * kPi / 4, 0x090}, {15 * kPi / 8, 0x110}, {2 * kPi + kPi / 2, 0x220},
    };
    // Angles are in radians and are sorted into sides: 0 and 15π/8 give the same code, as do π/8
    // and π/4, and 2π + π/2 gives the code of π/2, so angles past a full turn wrap round.
    for (const auto &c : cases)
        EXPECT_EQ(AnchorForDirection(c.angle), c.anchor) << "angle " << c.angle;
}

struct FontCase
{
    int points;
    int dpi;
    double scale;
    int height;
    bool tooSmall;
};

TEST(TextStyleFont, HeightFollowsResolutionAndScaleButNeverGrows)
{
    // At 96 dpi 6 points is 6 × 96 / 72 = 8 pixels, and at 300 dpi 9 points is 37.5, cut to 37,
    // with half of it 18.75 cut to 18. Scale 2.0 still gives 8, so scales above 1 never enlarge
    // the font. The too-small cases come to 4, 5.33 and 5.33 pixels, all under six.
    const FontCase cases[] = {
        {6, 96, 1.0, -8, false},   {6, 96, 0.5, 0, true},     {6, 96, 2.0, -8, false},
        {9, 300, 1.0, -37, false}, {9, 300, 0.5, -18, false}, {10, 96, 0.4, 0, true},
        {4, 96, 1.0, 0, true}, // -5 pixels is under the 6-pixel limit
    };
    for (const FontCase &c : cases) {
        RecordingPaintDevice device(100, 100, c.dpi);
        QPainter painter(&device);
        CTextStyle style;
        style.CreateFont(painter, c.points, c.scale, 0, 400, QStringLiteral("Arial"), false);
        EXPECT_EQ(style.IsTooSmall(), c.tooSmall) << c.points << " pt at " << c.dpi;
        if (!c.tooSmall) {
            EXPECT_EQ(style.GetFontHeight(), c.height) << c.points << " pt at " << c.dpi;
            // The stored height is negative, and the font's pixel size is its magnitude.
            EXPECT_EQ(style.GetFont().pixelSize(), -c.height);
        }
    }
}

TEST(TextStyleFont, TooSmallDrawsNoTextUntilALaterFontSucceeds)
{
    RecordingPaintDevice device(200, 100, 96);
    QPainter painter(&device);
    CTextStyle style;
    // Scale 0.5 makes the 6-point font 4 pixels high, so the style is too small and DrawText
    // records nothing. The later CreateFont at full scale clears that state.
    style.CreateFont(painter, 6, 0.5, 0, 400, QStringLiteral("Arial"), false);
    style.DrawText(painter, 50, 50, QStringLiteral("hidden"), TextAnchor::Above, 0,
                   Qt::TransparentMode);
    EXPECT_TRUE(device.texts().isEmpty());

    style.CreateFont(painter, 6, 1.0, 0, 400, QStringLiteral("Arial"), false);
    style.DrawText(painter, 50, 50, QStringLiteral("shown"), TextAnchor::Above, 0,
                   Qt::TransparentMode);
    EXPECT_EQ(device.texts(), QStringList {QStringLiteral("shown")});
}

TEST(TextStyleFont, SameFontAskedAgainIsNotRebuilt)
{
    RecordingPaintDevice screen(100, 100, 96);
    RecordingPaintDevice printer(100, 100, 600);
    CTextStyle style;
    {
        QPainter painter(&screen);
        // The style compares each request with the font it last built, so five identical calls
        // build once. A new weight builds again, as does a painter on the 600 dpi device, where 10
        // points is 10 × 600 / 72 = 83.3 pixels, cut to 83.
        for (int i = 0; i < 5; ++i)
            style.CreateFont(painter, 10, 1.0, 0, 400, QStringLiteral("Arial"), false);
        EXPECT_EQ(style.GetFontBuildCount(), 1);
        const int screenHeight = style.GetMetrics(&screen).height();
        // GetMetrics returns the same object for the same device each time.
        EXPECT_EQ(&style.GetMetrics(&screen), &style.GetMetrics(&screen));
        style.CreateFont(painter, 10, 1.0, 0, 700, QStringLiteral("Arial"), false);
        EXPECT_EQ(style.GetFontBuildCount(), 2);
        EXPECT_GT(screenHeight, 0);
    }
    QPainter painter(&printer);
    style.CreateFont(painter, 10, 1.0, 0, 700, QStringLiteral("Arial"), false);
    EXPECT_EQ(style.GetFontBuildCount(), 3); // a new resolution needs a new height
    EXPECT_EQ(style.GetFontHeight(), -83);
}

TEST(TextStyleFont, NamedFacesResolveToInstalledFonts)
{
    RecordingPaintDevice device(100, 100, 96);
    QPainter painter(&device);
    // Each face must measure a nonzero width for the text.
    for (const char *face : {"Arial", "Courier New", "Tahoma"}) {
        CTextStyle style;
        style.CreateFont(painter, 10, 1.0, 0, 400, QString::fromLatin1(face), false);
        EXPECT_GT(style.MeasureText(painter, QStringLiteral("Wide text")).width(), 0) << face;
    }
}

TEST(TextStyleText, AnchoredTextSitsAtItsMeasuredBox)
{
    RecordingPaintDevice device(200, 100, 96);
    QPainter painter(&device);
    CTextStyle style;
    style.CreateFont(painter, 10, 1.0, 0, 400, QStringLiteral("Arial"), false);
    const QSize size = style.MeasureText(painter, QStringLiteral("Label"));
    const QFontMetrics &metrics = style.GetMetrics(&device);
    style.DrawText(painter, 100, 50, QStringLiteral("Label"), TextAnchor::Above, kRed,
                   Qt::TransparentMode);
    const auto texts = device.callsOf(PaintCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    // The origin is the start of the baseline. A box anchored Above (100, 50) has its top at 50 −
    // height and its baseline ascent pixels below that, and x is centred by integer halving of the
    // measured width.
    const QPointF origin = TextOrigin(texts[0]);
    EXPECT_EQ(origin.x(), 100 - size.width() / 2);
    EXPECT_EQ(origin.y(), 50 - size.height() + metrics.ascent());
    EXPECT_EQ(texts[0].pen.color(), QColor(255, 0, 0));
}

TEST(TextStyleText, WorldPointTextIsMappedForTheOutputMode)
{
    AnnotationView view;
    QPainter painter(&view.device);
    // In black-and-white output the red pen is recorded as black, and world x 10 maps to pixel x
    // 100 for the top-left anchored text.
    view.viewport.SetOutputMode(QBX_OutputMode::BlackAndWhite);
    CTextStyle style;
    style.CreateFont(painter, 10, 1.0, 0, 400, QStringLiteral("Arial"), false);
    style.DrawTextAtWorldPoint(painter, 10, 20, view.viewport, QStringLiteral("x"),
                               TextAnchor::TopLeftAt, kRed, Qt::TransparentMode);
    const auto texts = view.device.callsOf(PaintCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].pen.color(), QColor(0, 0, 0));
    EXPECT_EQ(TextOrigin(texts[0]).x(), 100);
}

TEST(TextStyleText, MultilineTextStacksAcrossTheTextDirection)
{
    RecordingPaintDevice device(300, 300, 96);
    QPainter painter(&device);
    CTextStyle style;
    style.CreateFont(painter, 10, 1.0, 0, 400, QStringLiteral("Arial"), false);
    const int lineHeight = style.GetMetrics(&device).height();

    // The fourth argument is the angle. At 0, the second line sits one font height below the
    // first.
    style.DrawMultilineText(painter, 100, 100, 0, QStringLiteral("one\ntwo"), TextAnchor::TopLeftAt,
                            0, Qt::TransparentMode);
    auto texts = device.callsOf(PaintCall::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, QStringLiteral("two"));
    EXPECT_EQ(TextOrigin(texts[1]).y() - TextOrigin(texts[0]).y(), lineHeight);

    device.clear();
    // At 900 the text is turned 90 degrees, so the lines stack to the right of one another at the
    // same y.
    style.DrawMultilineText(painter, 100, 100, 900, QStringLiteral("one\ntwo"),
                            TextAnchor::TopLeftAt, 0, Qt::TransparentMode);
    texts = device.callsOf(PaintCall::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NEAR(RotationDegrees(texts[0]), 90.0, 1e-9);
    // The second line starts one line height to the right of the first (text runs upwards).
    EXPECT_EQ(texts[1].transform.dx() - texts[0].transform.dx(), lineHeight);
    EXPECT_EQ(texts[1].transform.dy(), texts[0].transform.dy());
}

TEST(TextStyleText, RotatedTextKeptUprightTurnsHalfARoundFromTheOtherCorner)
{
    RecordingPaintDevice device(300, 300, 96);
    QPainter painter(&device);
    CTextStyle style;
    style.CreateFont(painter, 10, 1.0, 0, 400, QStringLiteral("Arial"), false);
    const QFontMetrics &metrics = style.GetMetrics(&device);
    const int w = metrics.horizontalAdvance(QStringLiteral("Upright"));
    const int h = metrics.height();

    // The angle is 3 radians, about 171.89 degrees, and the recorded rotation is 171.8, cut to a
    // tenth of a degree. With KeepUpright it is 3 − π, about −8.11 degrees, cut to −8.1.
    style.DrawRotatedText(painter, 150, 150, QStringLiteral("Upright"), 3.0, TextAnchor::TopLeftAt,
                          0, Qt::TransparentMode);
    style.DrawRotatedText(painter, 150, 150, QStringLiteral("Upright"), 3.0,
                          TextAnchor::KeepUpright | TextAnchor::TopLeftAt, 0, Qt::TransparentMode);
    const auto texts = device.callsOf(PaintCall::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    // Without the bit the text reads upside down from the anchor.
    EXPECT_NEAR(RotationDegrees(texts[0]), 171.8, 1e-9);
    EXPECT_EQ(QPointF(texts[0].transform.dx(), texts[0].transform.dy()), QPointF(150, 150));
    // With it the text turns by 3 - pi and starts at the rotated bottom-right corner.
    EXPECT_NEAR(RotationDegrees(texts[1]), -8.1, 1e-9);
    // The upright text starts at the box's far corner (w − 1, h − 1) turned by 3 radians about
    // (150, 150), with each coordinate rounded by adding 0.5 and truncating.
    const double c = std::cos(3.0);
    const double s = std::sin(3.0);
    const int dx = w - 1;
    const int dy = h - 1;
    const QPointF expected(int(150 + dx * c + dy * s + 0.5), int(150 - dx * s + dy * c + 0.5));
    EXPECT_EQ(QPointF(texts[1].transform.dx(), texts[1].transform.dy()), expected);
}

TEST(TextStyleSymbols, SymbolSizeNeverGrowsWithScale)
{
    RecordingPaintDevice device(100, 100, 96);
    QPainter painter(&device);
    CTextStyle style;
    // The expected sizes fit 0.1 and 0.2 times the 96 dpi, 9.6 and 19.2 cut to 9 and 19. Scale 3.0
    // leaves them there, and scale 0.5 gives 4.8 and 9.6, cut to 4 and 9.
    style.SetSymbolSize(painter, 3.0, 0.1, 0.2);
    EXPECT_EQ(style.GetSymbolWidth(), 9);
    EXPECT_EQ(style.GetSymbolHeight(), 19);
    style.SetSymbolSize(painter, 0.5, 0.1, 0.2);
    EXPECT_EQ(style.GetSymbolWidth(), 4);
    EXPECT_EQ(style.GetSymbolHeight(), 9);
}

TEST(TextStyleSymbols, ArrowPointsAtItsAnchorWithTheShaftAlongTheDirection)
{
    AnnotationView view;
    QPainter painter(&view.device);
    CTextStyle style;
    // Sizes are set straight in pixels, so the expected numbers below do not depend on the device
    // resolution.
    style.SetSymbolSizePixels(10, 10);
    // World (10, 20) is pixel (100, 200); the shaft runs 2 units of 10 pixels to the right.
    const QPoint end = style.DrawArrowAtAngle(painter, 10, 20, 0.0, view.viewport, kRed);
    EXPECT_EQ(end, QPoint(120, 200));
    EXPECT_EQ(style.GetLastArrowEnd(), end);
    const auto heads = view.device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(heads.size(), 1u);
    const QPolygonF head = heads[0].devicePoints();
    // The head is recorded as one four-point polygon, filled in the arrow's colour.
    ASSERT_EQ(head.size(), 4);
    EXPECT_EQ(head[0], QPointF(100, 200)); // the tip
    EXPECT_EQ(head[2], QPointF(101, 200)); // the notch, 0.15 units in
    EXPECT_EQ(heads[0].brush.color(), QColor(255, 0, 0));

    // Pointing up (pi/2) the far end lies 20 pixels higher.
    EXPECT_EQ(style.DrawArrowAtAngle(painter, 10, 20, kPi / 2, view.viewport, kRed),
              QPoint(100, 180));
}

TEST(TextStyleSymbols, ArrowWithoutBarbsHasAHeadAlongTheShaft)
{
    AnnotationView view;
    QPainter painter(&view.device);
    CTextStyle style;
    style.SetSymbolSizePixels(40, 40);
    // With both barbs off the head lies flat along the shaft, so every point of it stays at y 200.
    style.SetBarbs(false, false);
    style.DrawArrowAtAngle(painter, 10, 20, 0.0, view.viewport, kRed);
    const auto heads = view.device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(heads.size(), 1u);
    for (const QPointF &p : heads[0].devicePoints())
        EXPECT_EQ(p.y(), 200);
}

TEST(TextStyleSymbols, ZeroLengthDirectionPointsAlongPositiveX)
{
    AnnotationView view;
    QPainter painter(&view.device);
    CTextStyle style;
    style.SetSymbolSizePixels(10, 10);
    // A target equal to the start gives no direction, so the arrow runs along +x and ends 20
    // pixels to the right, as it does at angle 0.
    EXPECT_EQ(style.DrawArrowTowards(painter, 10, 20, 10, 20, view.viewport, kRed),
              QPoint(120, 200));
}

TEST(TextStyleSymbols, SizedArrowTowardsScalesToTheSegmentWhenBothSizesAreMinusOne)
{
    AnnotationView view;
    QPainter painter(&view.device);
    CTextStyle style;
    style.SetShaftLength(1.0);
    // With both sizes −1 the symbol width is taken from the segment: (10, 20) to (13, 24) is 5
    // world units, or 50 pixels. With shaft length 1.0 the far end lands on the target's pixel,
    // (130, 400 − 240) = (130, 160).
    const QPoint end = style.DrawSizedArrowTowards(painter, 10, 20, 13, 24, view.viewport, kRed,
                                                   1.0, -1.0, -1.0);
    EXPECT_EQ(style.GetSymbolWidth(), 50);
    EXPECT_EQ(end, QPoint(130, 160));
}

TEST(TextStyleSymbols, UnsetSymbolSizeDrawsNothing)
{
    AnnotationView view;
    QPainter painter(&view.device);
    CTextStyle style;
    // No symbol size has been set, so neither the arrow nor the pin records any call.
    style.DrawArrowAtAngle(painter, 10, 20, 0.0, view.viewport, kRed);
    style.DrawPinSymbol(painter, 10, 20, view.viewport, CTextStyle::kSideBelow, kRed);
    EXPECT_TRUE(view.device.calls().empty());
}

TEST(TextStyleSymbols, RestraintSymbolsTouchTheNodeOnTheirSide)
{
    AnnotationView view;
    QPainter painter(&view.device);
    CTextStyle style;
    style.SetSymbolSizePixels(10, 10);
    // The pin hangs below the node. Its first point is the node pixel (100, 200), and its box is
    // the 10 by 10 symbol centred across it, from 95 to 105 across and from 200 to 210 down.
    style.DrawPinSymbol(painter, 10, 20, view.viewport, CTextStyle::kSideBelow, kRed);
    const auto pins = view.device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(pins.size(), 1u);
    EXPECT_EQ(pins[0].devicePoints().value(0), QPointF(100, 200));
    EXPECT_EQ(pins[0].devicePoints().boundingRect(), QRectF(95, 200, 10, 10));

    view.device.clear();
    // A roller on the right side has its circle's left edge on the node's x.
    style.DrawRollerSymbol(painter, 10, 20, view.viewport, CTextStyle::kSideRight, kRed);
    const auto rollers = view.device.callsOf(PaintCall::Kind::Ellipse);
    ASSERT_EQ(rollers.size(), 1u);
    EXPECT_EQ(rollers[0].rect.left(), 100);

    view.device.clear();
    // With these two flags the spring's line is drawn, plus one circle with a red outline and a
    // white fill.
    style.DrawSpringSymbol(painter, 10, 20, view.viewport, CTextStyle::kSideAbove, kRed, false,
                           true);
    const auto springs = view.device.callsOf(PaintCall::Kind::Polyline);
    ASSERT_EQ(springs.size(), 1u);
    EXPECT_LT(springs[0].devicePoints().last().y(), 200); // upwards on the screen
    const auto circles = view.device.callsOf(PaintCall::Kind::Ellipse);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].pen.color(), QColor(255, 0, 0));
    EXPECT_EQ(circles[0].brush.color(), QColor(255, 255, 255));
}

TEST(TextStyleSymbols, WaterSymbolDrawsTriangleLinesAndLabel)
{
    AnnotationView view;
    QPainter painter(&view.device);
    CTextStyle style;
    style.SetSymbolSizePixels(20, 20);
    // The symbol box around the pixel (100, 200) runs from 84 to 116 across and from 174 to 216
    // down, and the triangle's first point lies inside it at (100, 194).
    const QBX_PixelRect rect = style.GetWaterSymbolRect(10, 20, view.viewport);
    EXPECT_EQ(rect, (QBX_PixelRect {84, 174, 116, 216}));
    style.DrawWaterSymbol(painter, 10, 20, view.viewport, MakeColour(0, 0, 255), 0, 0,
                          QStringLiteral("WT"));
    const auto triangles = view.device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(triangles.size(), 1u);
    EXPECT_EQ(triangles[0].devicePoints().value(0), QPointF(100, 194));
    EXPECT_EQ(view.device.callsOf(PaintCall::Kind::Lines).size(), 2u);
    EXPECT_EQ(view.device.texts(), QStringList {QStringLiteral("WT")});
}

// Labels drawn into an image (the style keeps their laid-out glyphs) give the very pixels of the
// painter's own text drawing: drawn once and again, in several fonts and sizes, with a box
// behind, with characters of other scripts and with a line feed.
TEST(TextStyleText, KeptGlyphsDrawThePixelsOfThePaintersText)
{
    // Each string tests a different case: commas, signed digits, a single glyph, a Greek sigma and
    // a degree sign, and a line feed that must split into two lines.
    const QString texts[] = {QStringLiteral("0, 0"),
                             QStringLiteral("ux = 0.5"),
                             QStringLiteral("fx = 1.5, fy = -2"),
                             QStringLiteral("D"),
                             QStringLiteral("\u03c3 1 = 12 \u00b0"),
                             QStringLiteral("a\nb c")};
    struct Font
    {
        double points;
        int weight;
        const char *face;
    };
    const Font fonts[] = {{8, QFont::Bold, "Arial"},
                          {10.5, QFont::Normal, "Arial"},
                          {14, QFont::Normal, "Times New Roman"}};
    for (const Font &font : fonts) {
        // Both background modes are tried, because opaque mode also paints a box behind the text.
        for (const Qt::BGMode mode : {Qt::TransparentMode, Qt::OpaqueMode}) {
            QImage drawn(240, 80, QImage::Format_ARGB32_Premultiplied);
            QImage expected = drawn;
            // One style draws every text in both passes. What it keeps from one draw must
            // therefore still give the right pixels for the next string and the next position.
            CTextStyle style;
            for (const QString &text : texts) {
                SCOPED_TRACE(text.toStdString());
                // Pass 1 draws one pixel further right, so the kept glyphs have to be placed again
                // at a new x.
                for (int pass = 0; pass < 2; ++pass) {
                    drawn.fill(Qt::white);
                    expected.fill(Qt::white);
                    {
                        QPainter painter(&drawn);
                        style.CreateFont(painter, font.points, 1.0, 0, font.weight,
                                         QString::fromLatin1(font.face), false);
                        ASSERT_FALSE(style.IsTooSmall());
                        style.DrawText(painter, 20 + pass, 10, text, TextAnchor::TopLeftAt,
                                       MakeColour(0, 0, 255), mode);
                    }
                    {
                        QPainter painter(&expected);
                        painter.setFont(style.GetFont());
                        painter.setPen(QColor(0, 0, 255));
                        painter.setBackgroundMode(mode);
                        // Metrics are taken from the image itself, so the expected lines use the
                        // same heights the style uses at a line feed: line k's baseline is at 10 +
                        // k × height + ascent.
                        const QFontMetrics metrics(style.GetFont(), &expected);
                        const QStringList lines = text.split(QLatin1Char('\n'));
                        for (int k = 0; k < lines.size(); ++k)
                            painter.drawText(
                                20 + pass, 10 + k * metrics.height() + metrics.ascent(), lines[k]);
                    }
                    EXPECT_EQ(drawn, expected) << font.face << " " << font.points << " pass "
                                               << pass << " mode " << int(mode);
                }
            }
        }
    }
}

} // namespace
