/*
 * Exercises the three framework symbol styles, for load vectors, segment arrows and node symbols,
 * through the draw context a CViewTransform owns. The fixture maps one world unit to one pixel of
 * an 800 by 600 recording device at 96 dpi and registers each style under a fixed name. Each test
 * then draws or hit-tests an item by name and inspects the recorded paint calls and pixel bounds.
 * Expected sizes come from physical lengths: a 0.8-inch load arrow, a 0.5-inch segment arrow and a
 * 0.08-inch label offset, which are 76.8, 48 and 7.68 pixels at 96 dpi. The last tests draw the
 * same items into images at 96 and 600 dpi and compare the inked extent in inches.
 */
#include "framework/draw/node_symbol_style.h"
#include "framework/draw/segment_symbol_style.h"
#include "framework/draw/vector_style.h"

#include "comma_decimal_locale.h"
#include "fake_view_window.h"
#include "recording_paint_device.h"

#include "framework/draw/draw_context.h"
#include "framework/view/view_transform.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>

namespace {

// Names under which RegisterStyles adds the styles; DrawItem, HitTestItem and GetItemBounds pick a
// style by one of these.
const QString kVector = QStringLiteral("{vector}");
const QString kSegment = QStringLiteral("{segment}");
const QString kNode = QStringLiteral("{node}");

// One world unit per device pixel, y flipped: world (x, y) is pixel (x, height - y).
void MapOneToOne(CViewTransform &t, int width, int height)
{
    t.SetViewportOrigin(0, 0);
    t.SetViewportSize(width, height);
    t.SetWorldOrigin(0, height);
    t.SetWorldSize(width, height);
}

// Registers the three framework styles as entity code does, red lines and blue fill.
void RegisterStyles(QBX_DrawContext &context)
{
    auto vector = std::make_unique<QBX_VectorStyle>(kVector);
    // With red in the lowest byte, 0x0000FF is the red line colour and 0xFF0000 the blue fill that
    // the drawing tests expect as QColor values.
    vector->SetColours(0x0000FF, 0xFF0000);
    context.AddStyle(std::move(vector));
    auto segment = std::make_unique<QBX_SegmentSymbolStyle>(kSegment);
    segment->SetColours(0x0000FF, 0xFF0000);
    context.AddStyle(std::move(segment));
    auto node = std::make_unique<QBX_NodeSymbolStyle>(kNode);
    node->SetColours(0x0000FF, 0xFF0000);
    context.AddStyle(std::move(node));
}

class SymbolStyleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MapOneToOne(t, 800, 600);
        // The transform draws through the painter of the recording device, whose 96 dpi sets the
        // pixel sizes every test expects.
        t.SetDC(&painter);
        RegisterStyles(Context());
    }
    QBX_DrawContext &Context() { return t.GetDrawContext(); }
    // GetItemBounds fills left, top, right and bottom in device pixels; an item that draws nothing
    // leaves an inverted rectangle, as the zero-load test shows.
    QBX_PixelRect Bounds(const QString &name, const QBX_SymbolItem &item)
    {
        QBX_PixelRect bounds;
        Context().GetItemBounds(name, item, bounds);
        return bounds;
    }

    // Declared before the painter, so the device is built first and outlives the painter that
    // paints on it.
    RecordingPaintDevice device {800, 600, 96};
    QPainter painter {&device};
    CViewTransform t;
};

// Two anchors 100 units apart on world y 300, which is pixel row 300 of the 600-row device; both
// directions point up the world y axis, so the arrows rise toward smaller pixel rows.
QBX_VectorItem LoadItem(double startMagnitude, double endMagnitude)
{
    QBX_VectorItem item;
    item.start = {100, 300};
    item.end = {200, 300};
    item.startDirection = {0, 1};
    item.endDirection = {0, 1};
    item.SetStartMagnitude(startMagnitude);
    item.SetEndMagnitude(endMagnitude);
    return item;
}

} // namespace

// --- vector items

struct FactorCase
{
    double start, end;
    bool fixed;
    double reference, lengthFactor;
    double expectedStart, expectedEnd;
};

class VectorLengthFactorTable : public testing::TestWithParam<FactorCase>
{
};

TEST_P(VectorLengthFactorTable, ScalesEachEndToItsMagnitude)
{
    const FactorCase c = GetParam();
    QBX_VectorItem item;
    item.SetStartMagnitude(c.start);
    item.SetEndMagnitude(c.end);
    item.fixedScale = c.fixed;
    item.referenceMagnitude = c.reference;
    item.lengthFactor = c.lengthFactor;
    EXPECT_DOUBLE_EQ(item.GetStartLengthFactor(), c.expectedStart);
    EXPECT_DOUBLE_EQ(item.GetEndLengthFactor(), c.expectedEnd);
}

// Without a fixed scale each factor is its magnitude over the larger one, times lengthFactor, so
// 10 and 5 give 1 and 0.5; with a fixed scale the reference takes the larger one's place, giving
// 10/20 and 5/20. A negative magnitude counts by its size and zero loads give 0. A zero reference
// under a fixed scale gives 1 for each nonzero load, and lengthFactor -1 acts as 1.
INSTANTIATE_TEST_SUITE_P(Cases, VectorLengthFactorTable,
                         testing::Values(FactorCase {10, 5, false, DBL_MAX, 1, 1, 0.5},
                                         FactorCase {10, 5, true, 20, 1, 0.5, 0.25},
                                         FactorCase {-10, 5, false, DBL_MAX, 2, 2, 1},
                                         FactorCase {7, 7, false, DBL_MAX, 1, 1, 1},
                                         FactorCase {0, 0, false, DBL_MAX, 1, 0, 0},
                                         FactorCase {10, 5, true, 0, 1, 1, 1},
                                         FactorCase {0, 0, true, 0, 1, 0, 0},
                                         FactorCase {3, 0, false, DBL_MAX, -1, 1, 0}));

TEST(VectorItemTest, TwoLabelsWhenMagnitudesOrDirectionsDiffer)
{
    QBX_VectorItem item = LoadItem(7, 7);
    EXPECT_FALSE(item.NeedsTwoLabels());
    // 0.999 differs from 1 enough to count as another direction, while 1 - 1e-12 falls within the
    // tolerance and keeps one label.
    item.endDirection = {0, 0.999};
    EXPECT_TRUE(item.NeedsTwoLabels());
    item.endDirection = {0, 1 - 1e-12};
    EXPECT_FALSE(item.NeedsTwoLabels());
    // SetEndMagnitude keeps only the size, so -8 reads back as 8 and now differs from the start's
    // 7.
    item.SetEndMagnitude(-8);
    EXPECT_EQ(item.GetEndMagnitude(), 8);
    EXPECT_TRUE(item.NeedsTwoLabels());
    // Reset clears the magnitudes but leaves the anchor points as they were.
    item.Reset();
    EXPECT_EQ(item.GetEndMagnitude(), 0);
    EXPECT_EQ(item.start, QPointF(100, 300)); // points stay
}

TEST_F(SymbolStyleTest, LoadArrowsAreFullAndHalfLengthAt96Dpi)
{
    // Only the taller start arrow sets the top: 300 - 76.8 = 223.2, which the bounds round to 223.
    const QBX_VectorItem item = LoadItem(10, 5);
    // 0.8 inch is 76.8 pixels, half of it 38.4.
    EXPECT_EQ(Bounds(kVector, item), (QBX_PixelRect {100, 223, 200, 300}));
    Context().DrawItem(kVector, item);
    const auto heads = device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0].points[0], QPointF(100, 300)); // heads touch the anchors
    EXPECT_EQ(heads[1].points[0], QPointF(200, 300));
    EXPECT_EQ(heads[0].brush.color(), QColor(255, 0, 0));
    // Unequal magnitudes give one label per end, start first.
    EXPECT_EQ(device.texts(), QStringList({QStringLiteral("10"), QStringLiteral("5")}));
}

TEST_F(SymbolStyleTest, FixedScaleLoadArrowsFollowTheReference)
{
    // Factors 10/20 and 5/20 replace 1 and 0.5, so the top is 300 - 38.4 = 261.6, rounded to 262.
    QBX_VectorItem item = LoadItem(10, 5);
    item.fixedScale = true;
    item.referenceMagnitude = 20;
    // 38.4 and 19.2 pixels.
    EXPECT_EQ(Bounds(kVector, item), (QBX_PixelRect {100, 262, 200, 300}));
}

TEST_F(SymbolStyleTest, ZeroLoadDrawsNothingAndIsNeverHit)
{
    const QBX_VectorItem item = LoadItem(0, 0);
    Context().DrawItem(kVector, item);
    // No paint call of any kind reaches the device for a zero load.
    EXPECT_TRUE(device.calls().empty());
    EXPECT_FALSE(Context().HitTestItem(kVector, item, {0, 0, 800, 600}));
    // A zero load leaves left and top at INT_MAX and right and bottom at -INT_MAX, an inverted
    // rectangle.
    EXPECT_EQ(Bounds(kVector, item),
              (QBX_PixelRect {2147483647, 2147483647, -2147483647, -2147483647}));
}

TEST_F(SymbolStyleTest, LoadDiagramIsHitAlongItsOutline)
{
    const QBX_VectorItem item = LoadItem(10, 10);
    // Equal loads of 10 put the outline at pixel row 223.2. The rectangle from 220 to 226 crosses
    // it, while 250 to 260 lies wholly inside the diagram and touches no outline, so hit testing
    // follows the outline, not the area.
    EXPECT_TRUE(Context().HitTestItem(kVector, item, {140, 220, 160, 226})); // outer edge
    EXPECT_FALSE(Context().HitTestItem(kVector, item, {140, 250, 160, 260})); // inside it
}

TEST_F(SymbolStyleTest, EqualLoadsCarryOneLabelBetweenTheTails)
{
    // Equal magnitudes and directions need one label, drawn once midway between the anchors.
    Context().DrawItem(kVector, LoadItem(7, 7));
    const auto texts = device.callsOf(PaintCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("7"));
    // Centred on x 150, above the edge at y 223 by the 0.08 inch offset.
    const QFontMetrics metrics(texts[0].font, &device);
    // The recorded point is the text's left end, so adding half its advance gives its centre,
    // which must lie within a pixel of 150.
    EXPECT_NEAR(texts[0].points[0].x() + metrics.horizontalAdvance(texts[0].text) / 2.0, 150, 1);
}

TEST_F(SymbolStyleTest, ShortArrowCarriesItsLabelAtTheHeadLength)
{
    Context().DrawItem(kVector, LoadItem(1, 10));
    const auto texts = device.callsOf(PaintCall::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QStringLiteral("1"));
    // The 7.68-pixel start arrow is shorter than its 14.592-pixel head: the label anchor is
    // 15 pixels above the point, then 8 more for the label offset; the text sits above it.
    const QFontMetrics metrics(texts[0].font, &device);
    const int bottom = 300 - 15 - 8;
    // The recorded point is the baseline: the text's top is bottom minus the line height, and the
    // baseline lies one ascent below that.
    EXPECT_NEAR(texts[0].points[0].y(), bottom - metrics.height() + metrics.ascent(), 1);
}

TEST_F(SymbolStyleTest, AlternateItemsUseTheDottedFillPenAndWhiteHeads)
{
    QBX_VectorItem item = LoadItem(10, 5);
    // An alternate item draws its heads in white and its lines with a dotted pen in the blue fill
    // colour.
    item.alternate = true;
    Context().DrawItem(kVector, item);
    const auto heads = device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_FALSE(heads.empty());
    EXPECT_EQ(heads[0].brush.color(), QColor(Qt::white));
    const auto lines = device.callsOf(PaintCall::Kind::Lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].pen.style(), Qt::DotLine);
    EXPECT_EQ(lines[0].pen.color(), QColor(0, 0, 255));
}

// --- segment items

TEST_F(SymbolStyleTest, SegmentArrowIsVerticalByDefaultAndHalfAnInchLong)
{
    QBX_SegmentItem item;
    item.start = {100, 300};
    item.end = {200, 400};
    item.value = 2.5;
    // The midpoint (150, 350) is pixel row 250; the 48-pixel arrow for the positive value rises to
    // 202, and the negative value turns it down to 298.
    EXPECT_EQ(Bounds(kSegment, item), (QBX_PixelRect {150, 202, 150, 250}));
    item.value = -2.5;
    EXPECT_EQ(Bounds(kSegment, item), (QBX_PixelRect {150, 250, 150, 298}));
    Context().DrawItem(kSegment, item);
    // The item drawn has value -2.5, yet the label reads 2.5: the sign shows only in the arrow's
    // direction.
    EXPECT_EQ(device.texts(), QStringList({QStringLiteral("2.5")}));
}

TEST_F(SymbolStyleTest, SegmentArrowAlongTheNormalWithATick)
{
    QBX_SegmentItem item;
    item.start = {100, 300};
    item.end = {200, 300};
    item.vertical = false;
    item.tick = true;
    // The midpoint is pixel (150, 300); the value 1 sends the 48-pixel arrow from row 300 to 348.
    item.value = 1;
    // The right-hand normal of a segment running in +x points down.
    EXPECT_EQ(Bounds(kSegment, item), (QBX_PixelRect {150, 300, 150, 348}));
    Context().DrawItem(kSegment, item);
    const auto lines = device.callsOf(PaintCall::Kind::Lines);
    // One line call for the shaft, then one for the tick.
    ASSERT_EQ(lines.size(), 2u);
    // Tick of half-length 3.84 pixels through the tail.
    EXPECT_EQ(lines[1].points, QPolygonF({QPointF(146, 348), QPointF(153, 348)}));
}

// --- node items

TEST_F(SymbolStyleTest, NodeSymbolSizesAt96Dpi)
{
    QBX_NodeSymbolStyle style(QStringLiteral("probe"));
    // Prepare derives the sizes from the context, whose device is the 96 dpi recorder.
    style.Prepare(Context());
    // 5.664 pixels is 0.059 inch at 96 dpi, the radius the physical-size test checks as half the
    // drawn diameter.
    EXPECT_NEAR(style.GetRadius().x(), 5.664, 1e-9);
    EXPECT_NEAR(style.GetArm().x(), 3.776, 1e-9);
    EXPECT_EQ(style.GetRingWidth(), QPointF(2, 2));
    EXPECT_EQ(style.GetSymbolFontSize(), QSize(6, 13));
    EXPECT_NEAR(style.GetLabelOffset().y(), 7.68, 1e-9);
    EXPECT_EQ(style.GetLabelFontTenths(), 80);
    EXPECT_TRUE(style.IsLabelFontReady());
    EXPECT_EQ(style.GetLabelFont().pixelSize(), 11); // 8 points at 96 dpi

    QBX_VectorStyle vector(QStringLiteral("probe"));
    vector.Prepare(Context());
    // 76.8, 48 and 3.84 pixels are 0.8, 0.5 and 0.04 inch at 96 dpi.
    EXPECT_NEAR(vector.GetArrowLength().x(), 76.8, 1e-9);
    QBX_SegmentSymbolStyle segment(QStringLiteral("probe"));
    segment.Prepare(Context());
    EXPECT_NEAR(segment.GetArrowLength().x(), 48, 1e-9);
    EXPECT_NEAR(segment.GetTickHalfLength().x(), 3.84, 1e-9);
}

TEST_F(SymbolStyleTest, NodeRingWithFilledCentreAndLabelAbove)
{
    QBX_NodeItem item;
    item.position = {100, 500};
    item.kind = QBX_NodeItem::FilledRing;
    item.value = 12.5;
    // Position (100, 500) is pixel (100, 100); the bounds reach 5 pixels left and up of it and 6
    // right and down.
    EXPECT_EQ(Bounds(kNode, item), (QBX_PixelRect {95, 95, 106, 106}));
    Context().DrawItem(kNode, item);
    const auto ellipses = device.callsOf(PaintCall::Kind::Ellipse);
    ASSERT_EQ(ellipses.size(), 2u);
    // A white outer disc of diameter 10, then a red inner disc of diameter 6, both centred on
    // pixel (100, 100).
    EXPECT_EQ(ellipses[0].rect, QRectF(95, 95, 10, 10));
    EXPECT_EQ(ellipses[0].brush.color(), QColor(Qt::white));
    EXPECT_EQ(ellipses[1].rect, QRectF(97, 97, 6, 6));
    EXPECT_EQ(ellipses[1].brush.color(), QColor(255, 0, 0));
    const auto texts = device.callsOf(PaintCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("12.5"));
    // Centred above the symbol centre by 7 pixels.
    const QFontMetrics metrics(texts[0].font, &device);
    // The text's bottom sits 7 pixels above centre row 100; subtracting the line height and adding
    // the ascent gives the expected baseline.
    EXPECT_NEAR(texts[0].points[0].y(), 100 - 7 - metrics.height() + metrics.ascent(), 1);
}

TEST_F(SymbolStyleTest, NodeKindsWithoutLabelsAndUnknownKinds)
{
    QBX_NodeItem item;
    item.position = {100, 500};
    // Neither kind value 0 nor 5 produces any paint call.
    for (int kind : {0, 5}) {
        item.kind = kind;
        Context().DrawItem(kNode, item);
        EXPECT_TRUE(device.calls().empty()) << kind;
    }
    item.kind = QBX_NodeItem::HalfFilledRing;
    Context().DrawItem(kNode, item);
    EXPECT_EQ(device.callsOf(PaintCall::Kind::Ellipse).size(), 1u);
    EXPECT_TRUE(device.texts().isEmpty());
    // Clearing the recording keeps the ring's ellipse out of the next checks.
    device.clear();
    item.kind = QBX_NodeItem::Question;
    Context().DrawItem(kNode, item);
    // The question mark is drawn as text with a white pen.
    EXPECT_EQ(device.texts(), QStringList({QStringLiteral("?")}));
    EXPECT_EQ(device.callsOf(PaintCall::Kind::Text)[0].pen.color(), QColor(Qt::white));
}

TEST_F(SymbolStyleTest, NodePlusWithTopBar)
{
    QBX_NodeItem item;
    item.position = {100, 500};
    item.kind = QBX_NodeItem::Plus;
    item.topBar = true;
    Context().DrawItem(kNode, item);
    const auto lines = device.callsOf(PaintCall::Kind::Lines);
    ASSERT_EQ(lines.size(), 3u);
    // The first line is the 4-pixel horizontal bar through the centre, and the third the 8-pixel
    // top bar 6 pixels above it.
    EXPECT_EQ(lines[0].points, QPolygonF({QPointF(102, 100), QPointF(98, 100)}));
    EXPECT_EQ(lines[2].points, QPolygonF({QPointF(104, 94), QPointF(96, 94)}));
    EXPECT_EQ(device.texts().size(), 1);
}

TEST_F(SymbolStyleTest, NoLabelsBelowFivePointsButSymbolsStay)
{
    FakeViewWindow window(800, 600);
    t.UpdateSymbolScaleFromExtents(0, 0, 480, 10, window); // symbol scale 0.6: 4.8 points
    // After the scale change, the painter is attached and the styles registered again before
    // drawing, as SetUp does.
    t.SetDC(&painter);
    RegisterStyles(Context());
    QBX_NodeItem item;
    item.position = {100, 500};
    item.kind = QBX_NodeItem::FilledRing;
    Context().DrawItem(kNode, item);
    // Both ring discs are still drawn, but 4.8-point labels fall below the 5-point limit and are
    // left out.
    EXPECT_EQ(device.callsOf(PaintCall::Kind::Ellipse).size(), 2u);
    EXPECT_TRUE(device.texts().isEmpty());
}

TEST_F(SymbolStyleTest, StyleColoursFollowTheOutputMode)
{
    // Prepare reads the output mode when it runs. Under greyscale the red line becomes 0x4C4C4C
    // and white stays white; after switching to black and white, a second Prepare gives black.
    t.SetOutputMode(QBX_OutputMode::Greyscale);
    t.SetDC(&painter);
    QBX_NodeSymbolStyle style(QStringLiteral("grey"));
    style.SetColours(0x0000FF, 0xFFFFFF);
    style.Prepare(Context());
    EXPECT_EQ(style.GetLineColour(), 0x4C4C4Cu);
    EXPECT_EQ(style.GetFillColour(), 0xFFFFFFu);
    t.SetOutputMode(QBX_OutputMode::BlackAndWhite);
    style.Prepare(Context());
    EXPECT_EQ(style.GetLineColour(), 0u);
}

TEST_F(SymbolStyleTest, LabelsUseADecimalPointUnderACommaLocale)
{
    // The locale object sets a comma decimal separator for its lifetime; the label must still use
    // a point.
    const CommaDecimalLocale locale;
    QBX_SegmentItem item;
    item.start = {100, 300};
    item.end = {200, 300};
    item.value = 2.25;
    Context().DrawItem(kSegment, item);
    EXPECT_EQ(device.texts(), QStringList({QStringLiteral("2.25")}));
}

// --- the same drawing at another resolution

namespace {

QImage ImageAtDpi(int width, int height, int dpi)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // Qt takes an image's logical resolution from its dots per metre, so dpi / 0.0254 makes a
    // QPainter on it see the wanted dpi; 96 dpi gives 3780.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    return image;
}

// The smallest rectangle holding every pixel that is not white.
QRect InkBounds(const QImage &image)
{
    // A null QRect grows to the first ink pixel under |=, and stays null if the image has none.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// Draws one item with a style under a one-unit-per-pixel mapping at the image's centre.
QRect DrawAtDpi(int dpi, const std::function<void(QBX_DrawContext &, QPointF centre)> &draw)
{
    // 192 pixels at 96 dpi, 1200 at 600.
    const int size = 2 * dpi; // two inches square
    QImage image = ImageAtDpi(size, size, dpi);
    {
        QPainter painter(&image);
        CViewTransform t;
        MapOneToOne(t, size, size);
        t.SetDC(&painter);
        RegisterStyles(t.GetDrawContext());
        draw(t.GetDrawContext(), QPointF(size / 2.0, size / 2.0));
    }
    return InkBounds(image);
}

} // namespace

TEST(SymbolPhysicalSizeTest, SegmentArrowHasTheSameLengthAt96And600Dpi)
{
    const auto draw = [](QBX_DrawContext &context, QPointF centre) {
        QBX_SegmentItem item;
        // A 40-unit horizontal segment; with the default vertical arrow, its inked height is the
        // arrow, the label offset and the label.
        item.start = centre - QPointF(20, 0);
        item.end = centre + QPointF(20, 0);
        item.value = 1;
        context.DrawItem(kSegment, item);
    };
    const QRect at96 = DrawAtDpi(96, draw);
    const QRect at600 = DrawAtDpi(600, draw);
    ASSERT_FALSE(at96.isEmpty());
    ASSERT_FALSE(at600.isEmpty());
    // Arrow, label offset and label together, in inches: the 8-point label is about 0.12 inch.
    EXPECT_NEAR(at96.height() / 96.0, at600.height() / 600.0, 2.0 / 96);
    // 0.5 + 0.08 + 0.12 = 0.7 inch, within 0.04.
    EXPECT_NEAR(at96.height() / 96.0, 0.5 + 0.08 + 0.12, 0.04);
}

TEST(SymbolPhysicalSizeTest, NodeSymbolHasTheSameDiameterAt96And600Dpi)
{
    const auto draw = [](QBX_DrawContext &context, QPointF centre) {
        QBX_NodeItem item;
        item.position = centre;
        item.kind = QBX_NodeItem::HalfFilledRing;
        context.DrawItem(kNode, item);
    };
    const QRect at96 = DrawAtDpi(96, draw);
    const QRect at600 = DrawAtDpi(600, draw);
    // The ring's diameter is twice the 0.059-inch radius, about 11.3 pixels at 96 dpi and 70.8 at
    // 600, within one and a half pixels.
    EXPECT_NEAR(at96.width() / 96.0, 2 * 0.059, 1.5 / 96);
    EXPECT_NEAR(at600.width() / 600.0, 2 * 0.059, 1.5 / 600);
    EXPECT_NEAR(at96.height() / 96.0, at600.height() / 600.0, 1.5 / 96);
}
