/*
 * Tests for CEnt_Legend, which turns contour settings into bar labels, places its box in a client
 * or printed area and draws onto a recording paint device whose text and rectangle calls the tests
 * inspect. Label tests go through ApplyContourSettings and then GetBarLabels, FormatValue or
 * LabelStep, covering the range, band count, decimal places, inverted slots, line mode and
 * strength-factor mode. Placement tests set the client area, or the output rectangle for printing,
 * before asking for anchors or drawing, since the box's position comes from that area. Drawing
 * tests use LegendDraw, which binds a painter to the view's viewport, sets the client area and
 * draws once.
 */
#include "display/ent_legend.h"

#include "annotation_test_view.h"
#include "comma_decimal_locale.h"

#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// ComputeContourColours is called last, after the range and band count are set, so the settings a
// test receives already carry colours for that band count.
CContourSettings RangeSettings(double minimum, double maximum, int bands)
{
    CContourSettings settings;
    settings.m_minimum = minimum;
    settings.m_maximum = maximum;
    settings.m_num_contours = bands;
    settings.ComputeContourColours(false);
    return settings;
}

// Keeps only the text of each label, in the order GetBarLabels returns them, for a bar of
// barHeight pixels and text of textHeight pixels; the offsets are dropped.
QStringList LabelTexts(const CEnt_Legend &legend, int barHeight, int textHeight)
{
    QStringList texts;
    for (const CEnt_Legend::BarLabel &label : legend.GetBarLabels(barHeight, textHeight))
        texts << label.text;
    return texts;
}

// Removes the alignment blanks that FormatValue can put before a number (" 0.000"), so tests
// compare the bare figures.
QStringList Trimmed(const QStringList &texts)
{
    QStringList result;
    for (const QString &text : texts)
        result << text.trimmed();
    return result;
}

// Draws the legend on a 500 x 400 view at 96 dpi, its client area the whole view.
struct LegendDraw
{
    // The painter lives only inside the constructor, so drawing is finished and the device's
    // recorded calls are complete when the object is built; the zero last arguments of
    // SetClientArea leave no ruler margins.
    explicit LegendDraw(CEnt_Legend &legend, int dpi = 96)
        : view(500, 400, dpi)
    {
        QPainter painter(&view.device);
        view.viewport.SetDC(&painter);
        legend.SetClientArea(0, 0, 500, 400, 0, 0);
        legend.Draw(painter, view.viewport);
    }
    AnnotationView view;
};

// DBL_MAX as both minimum and maximum marks a range that was never set, and every label, whatever
// the band count, reads "undefined".
TEST(LegendLabels, UnsetRangeReadsUndefined)
{
    CEnt_Legend legend;
    legend.ApplyContourSettings(RangeSettings(DBL_MAX, DBL_MAX, 4));
    for (const QString &text : LabelTexts(legend, 300, 14))
        EXPECT_EQ(text, QStringLiteral("undefined"));
}

// However narrow the range, no two labels read the same: the labels get the fewest decimal places
// that tell them apart, and a uniform field shows its one value once.
TEST(LegendLabels, NoTwoNumbersReadTheSame)
{
    struct Case
    {
        const char *name;
        double minimum, maximum;
        int bands;
        int places; // the places the labels are expected in; -1: a single label
    };
    const Case cases[] = {
        {"uniform field", 10, 10, 13, -1},
        {"uniform field with single-precision noise", 10 - 2e-6, 10 + 2e-6, 13, -1},
        {"stresses keep the default places", 0, 25, 10, 3},
        {"displacements in metres", 0, 0.0012, 13, 5},
        {"strains", 0, 2.4e-4, 12, 5},
        {"a narrow band of stress", 9.9995, 10.0005, 10, 4},
    };
    // Label i is expected to read minimum + range × i / bands at the given places; for strains,
    // 2.4e-4 over 12 bands steps by 2e-5, which reads 0.00002, 0.00004 … at five places but would
    // read 0.000 at the default three.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CEnt_Legend legend;
        legend.ApplyContourSettings(RangeSettings(c.minimum, c.maximum, c.bands));
        const QStringList texts = Trimmed(LabelTexts(legend, 1000, 14));
        // A uniform field, or one spread only by single-precision noise, yields exactly one label.
        if (c.places < 0) {
            EXPECT_EQ(texts, QStringList {QStringLiteral("10.000")});
            continue;
        }
        ASSERT_EQ(texts.size(), c.bands + 1);
        for (int i = 0; i <= c.bands; ++i) {
            const double value = c.minimum + (c.maximum - c.minimum) * i / c.bands;
            EXPECT_EQ(texts[i].toStdString(), QString::number(value, 'f', c.places).toStdString())
                << i;
        }
        // A set as large as the list proves no label text occurs twice.
        EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size());
    }
}

TEST(LegendLabels, ThinningLabelsEveryKthBoundary)
{
    // The shown values agree with the smallest k whose k bands span at least the text height: 192
    // / 20 = 9.6 px per band, and two bands give 19.2 ≥ 14; 100 / 60 ≈ 1.67 px, so nine bands give
    // 15 px where eight give only 13.3.
    EXPECT_EQ(CEnt_Legend::LabelStep(192, 20, 14), 2); // 20 bands in 2 inches at 96 dpi
    EXPECT_EQ(CEnt_Legend::LabelStep(192, 5, 14), 0); // room for every band
    EXPECT_EQ(CEnt_Legend::LabelStep(100, 60, 14), 9);
    EXPECT_EQ(CEnt_Legend::LabelStep(20, 60, 14), 20); // never more than every 20th

    CEnt_Legend legend;
    legend.ApplyContourSettings(RangeSettings(0, 20, 20));
    const std::vector<CEnt_Legend::BarLabel> labels = legend.GetBarLabels(192, 14);
    ASSERT_EQ(labels.size(), 11u); // bands 0, 2, ... 18 and the bottom
    EXPECT_EQ(labels[1].offset, 19); // band 2 starts trunc(2/20 x 192) down the bar
    EXPECT_EQ(labels.back().offset, 192);
    EXPECT_EQ(Trimmed(LabelTexts(legend, 192, 14)).mid(0, 3),
              (QStringList {"0.000", "2.000", "4.000"}));
}

// Four bands over 0..8 give five boundary labels, read from the top down as the largest first.
TEST(LegendLabels, InvertedSlotsPutTheLargestValueOnTop)
{
    CEnt_Legend legend;
    CContourSettings settings = RangeSettings(0, 8, 4);
    settings.m_invert_legend_slots = true;
    legend.ApplyContourSettings(settings);
    EXPECT_EQ(LabelTexts(legend, 300, 14),
              (QStringList {"8.000", "6.000", "4.000", "2.000", "0.000"}));
}

// Line mode gives one label per band, at the band's upper value; the first sits at offset 25, half
// of the 50-pixel band on a 200-pixel bar.
TEST(LegendLabels, LinesModeLabelsBandMiddlesWithoutABottomLabel)
{
    CEnt_Legend legend;
    CContourSettings settings = RangeSettings(0, 8, 4);
    settings.m_contour_mode = contour::kModeLines;
    legend.ApplyContourSettings(settings);
    const auto labels = legend.GetBarLabels(200, 14);
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0].offset, 25);
    EXPECT_EQ(LabelTexts(legend, 200, 14), (QStringList {"2.000", "4.000", "6.000", "8.000"}));
}

// Seven bands give eight labels; strength-factor mode replaces the two end labels with words, and
// inverting the slots swaps which word is on top.
TEST(LegendLabels, StrengthFactorModeNamesTheEnds)
{
    CEnt_Legend legend;
    CContourSettings settings = RangeSettings(0, 3, 7);
    legend.ApplyContourSettings(settings);
    legend.SetStrengthFactorMode(true);
    QStringList texts = LabelTexts(legend, 300, 14);
    ASSERT_EQ(texts.size(), 8);
    EXPECT_EQ(texts.first(), QStringLiteral("tension"));
    EXPECT_EQ(texts[1], QStringLiteral("0.000"));
    EXPECT_EQ(texts.last(), QStringLiteral("unbounded"));

    settings.m_invert_legend_slots = true;
    legend.ApplyContourSettings(settings);
    texts = LabelTexts(legend, 300, 14);
    EXPECT_EQ(texts.first(), QStringLiteral("unbounded"));
    EXPECT_EQ(texts.last(), QStringLiteral("tension"));
}

// FormatValue gives non-negative values a leading blank where a minus would stand; AlignDecimal
// pads each label on the left to the widest integer part, so "-1.500" and " 0.000" gain one blank
// while " 12.250" is unchanged.
TEST(LegendLabels, DecimalPointsLineUpBehindBlanks)
{
    CEnt_Legend legend;
    legend.ApplyContourSettings(RangeSettings(-1.5, 12.25, 1));
    const QString negative = legend.FormatValue(-1.5);
    const QString zero = legend.FormatValue(0.0);
    const QString large = legend.FormatValue(12.25);
    EXPECT_EQ(negative, QStringLiteral("-1.500"));
    EXPECT_EQ(zero, QStringLiteral(" 0.000"));
    EXPECT_EQ(large, QStringLiteral(" 12.250"));
    const int width = std::max({CEnt_Legend::IntegerWidth(negative),
                                CEnt_Legend::IntegerWidth(zero), CEnt_Legend::IntegerWidth(large)});
    EXPECT_EQ(CEnt_Legend::AlignDecimal(negative, width), QStringLiteral(" -1.500"));
    EXPECT_EQ(CEnt_Legend::AlignDecimal(zero, width), QStringLiteral("  0.000"));
    EXPECT_EQ(CEnt_Legend::AlignDecimal(large, width), QStringLiteral(" 12.250"));

    // Drawn, the labels of the one band carry the same blanks.
    LegendDraw draw(legend);
    // A single band has only its two end labels, drawn with the same padding AlignDecimal gives.
    EXPECT_EQ(draw.view.device.texts(), (QStringList {" -1.500", " 12.250"}));
}

// Drawn texts are compared without trimming, so "0.000" with no added blanks shows the word labels
// did not widen the number column.
TEST(LegendLabels, WordLabelsDoNotPushTheNumbersAside)
{
    CEnt_Legend legend;
    legend.ApplyContourSettings(RangeSettings(0, 3, 7));
    legend.SetStrengthFactorMode(true);
    LegendDraw draw(legend);
    const QStringList texts = draw.view.device.texts();
    ASSERT_EQ(texts.size(), 8);
    EXPECT_EQ(texts[0], QStringLiteral("tension"));
    EXPECT_EQ(texts[1], QStringLiteral("0.000"));
    EXPECT_EQ(texts[7], QStringLiteral("unbounded"));
}

// The CommaDecimalLocale object keeps a comma locale in force for the whole test; the drawn labels
// must still use a point.
TEST(LegendLabels, NumbersUseAPointUnderACommaLocale)
{
    const CommaDecimalLocale locale;
    CEnt_Legend legend;
    legend.ApplyContourSettings(RangeSettings(0.5, 1.5, 1));
    LegendDraw draw(legend);
    EXPECT_EQ(draw.view.device.texts(), (QStringList {"0.500", "1.500"}));
}

// The last two SetClientArea arguments keep 18 pixels clear on the left and 30 at the bottom; for
// a 76 × 326 legend the left anchors start at x 18, the bottom ones at 400 − 326 − 30, and the
// right ones at 500 − 76. A floating legend has no anchor.
TEST(LegendPlacement, CornerAnchorsKeepClearOfTheRuler)
{
    CEnt_Legend legend;
    legend.SetClientArea(0, 0, 500, 400, 18, 30);
    const struct
    {
        int placement;
        QPoint anchor;
    } cases[] = {
        {contour::kLegendTopLeft, {18, 0}},
        {contour::kLegendBottomLeft, {18, 400 - 326 - 30}},
        {contour::kLegendTopRight, {500 - 76, 0}},
        {contour::kLegendBottomRight, {500 - 76, 400 - 326 - 30}},
    };
    for (const auto &c : cases) {
        legend.SetPlacement(c.placement);
        QPoint anchor;
        ASSERT_TRUE(legend.GetAnchorPoint(anchor, legend.GetClientArea(), 76, 326));
        EXPECT_EQ(anchor, c.anchor) << c.placement;
    }
    legend.SetPlacement(contour::kLegendFloating);
    QPoint anchor;
    EXPECT_FALSE(legend.GetAnchorPoint(anchor, legend.GetClientArea(), 76, 326));
}

// The legend's bottom is 370, 30 pixels above the 400-pixel view.
TEST(LegendPlacement, BottomLeftLegendSitsAboveAThirtyPixelRuler)
{
    CEnt_Legend legend;
    CContourSettings settings = RangeSettings(0, 1, 5);
    settings.m_legend_placement = contour::kLegendBottomLeft;
    legend.ApplyContourSettings(settings);
    EXPECT_EQ(legend.GetPlacement(), contour::kLegendBottomLeft);

    AnnotationView view;
    QPainter painter(&view.device);
    view.viewport.SetDC(&painter);
    legend.SetClientArea(0, 0, 500, 400, 18, 30);
    EXPECT_EQ(legend.GetScreenRect(view.device).bottom, 370);
    legend.Draw(painter, view.viewport);
    const auto boxes = view.device.callsOf(PaintCall::Kind::Rects);
    ASSERT_FALSE(boxes.empty());
    const QRectF background = boxes.front().rect;
    EXPECT_EQ(background.left(), 18);
    // The box's last pixel row is 369: thirty rows clear of the 400-pixel view.
    EXPECT_EQ(background.top() + background.height(), 369);
}

// Out-of-range codes, whether set directly or arriving through the settings, leave the earlier
// placement in place.
TEST(LegendPlacement, CodesOutsideTheRangeAreIgnored)
{
    CEnt_Legend legend;
    legend.SetPlacement(contour::kLegendTopRight);
    legend.SetPlacement(9165);
    legend.SetPlacement(9159);
    EXPECT_EQ(legend.GetPlacement(), contour::kLegendTopRight);
    CContourSettings settings;
    settings.m_legend_placement = 42;
    legend.ApplyContourSettings(settings);
    EXPECT_EQ(legend.GetPlacement(), contour::kLegendTopRight);
}

// The rectangle is normalised to (96, 48)–(192, 144) and stored in inches at 96 dpi; at 300 dpi
// the same inches give x 300..600 and y 150..450.
TEST(LegendPlacement, DraggedRectangleIsKeptInInches)
{
    CEnt_Legend legend;
    RecordingPaintDevice screen(800, 600, 96);
    legend.SetRectInches(screen, {192, 144, 96, 48}); // given corner to corner, reversed
    EXPECT_DOUBLE_EQ(legend.GetWidthInches(), 1.0);
    EXPECT_DOUBLE_EQ(legend.GetHeightInches(), 1.0);
    EXPECT_EQ(legend.GetRectPixels(screen), (QBX_PixelRect {96, 48, 192, 144}));
    RecordingPaintDevice printer(800, 600, 300);
    EXPECT_EQ(legend.GetRectPixels(printer), (QBX_PixelRect {300, 150, 600, 450}));
    EXPECT_EQ(legend.GetScreenRect(screen), (QBX_PixelRect {96, 48, 192, 144}));
}

// The top-right box is placed inside the output rectangle, not the 800-pixel view: its left is 599
// − 76 and its top 51, one pixel inside the rectangle's right and top edges.
TEST(LegendPlacement, PrintedLegendAnchorsInsideThePrintedArea)
{
    CEnt_Legend legend;
    CContourSettings settings = RangeSettings(0, 1, 2);
    settings.m_legend_auto_width = false;
    settings.m_legend_placement = contour::kLegendTopRight;
    legend.ApplyContourSettings(settings);
    AnnotationView view(800, 800, 96);
    QPainter painter(&view.device);
    view.viewport.SetDC(&painter, true);
    legend.SetOutputRect({100, 50, 600, 450});
    legend.Draw(painter, view.viewport);
    const auto boxes = view.device.callsOf(PaintCall::Kind::Rects);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().rect.topLeft(), QPointF(599 - 76, 51));
    EXPECT_EQ(boxes.front().brush.color(), QColor(Qt::white));
    EXPECT_EQ(legend.GetLastWidth(), 76);
}

// The expected width adds a 9-pixel left margin, the 38-pixel bar, a 9-pixel gap, the widest label
// " 12.250" in 9-point Courier New measured on the same device, and a 9-pixel right margin.
TEST(LegendDrawing, AutoWidthFitsTheWidestLabel)
{
    CEnt_Legend legend;
    legend.ApplyContourSettings(RangeSettings(-1.5, 12.25, 1));
    legend.SetTitleLine1(QStringLiteral("S1"));
    LegendDraw draw(legend);
    CTextStyle font;
    QPainter painter(&draw.view.device);
    font.CreateFont(painter, 9, 1.0, 0, 400, QStringLiteral("Courier New"), false);
    const int widest = font.GetMetrics(&draw.view.device).horizontalAdvance(" 12.250");
    EXPECT_EQ(legend.GetLastWidth(), 9 + 38 + 9 + widest + 9);
}

// The expected positions truncate inches at 96 dpi: 0.29 inch gives 27 and 0.1 gives 9; 0.05 gives
// 4 and 0.13 gives 12; the 3.4-inch height gives 326.
TEST(LegendDrawing, BarBandsTakeTheSettingsBrushesTopDown)
{
    CEnt_Legend legend;
    CContourSettings settings = RangeSettings(0, 1, 2);
    settings.m_brushes[0].colour = MakeColour(255, 0, 0);
    settings.m_brushes[1].colour = MakeColour(0, 0, 255);
    legend.ApplyContourSettings(settings);
    legend.SetTitlesShown(false);
    legend.SetBackgroundBox(false);
    LegendDraw draw(legend);
    const auto rects = draw.view.device.callsOf(PaintCall::Kind::Rects);
    ASSERT_EQ(rects.size(), 3u); // two bands and the frame
    EXPECT_EQ(rects[0].brush.color(), QColor(255, 0, 0));
    EXPECT_EQ(rects[1].brush.color(), QColor(0, 0, 255));
    EXPECT_LT(rects[0].rect.top(), rects[1].rect.top());
    EXPECT_EQ(rects[2].brush.style(), Qt::NoBrush);
    // A floating legend sits at (0.29, 0.05) inch; the bar starts the left margin (0.1 inch)
    // and the top margin (0.13 inch) in and ends at the bottom margin of the 3.4-inch legend.
    EXPECT_EQ(rects[2].rect.left(), 27 + 9);
    EXPECT_EQ(rects[2].rect.top(), 4 + 12);
    EXPECT_EQ(rects[2].rect.top() + rects[2].rect.height() + 1, 4 + 326 - 12);
}

// Each of the three line contours is drawn as one 3-pixel line in the legend.
TEST(LegendDrawing, LineContoursShowAsThickLines)
{
    CEnt_Legend legend;
    CContourSettings settings = RangeSettings(0, 1, 3);
    settings.m_contour_mode = contour::kModeLines;
    settings.m_legend_lines_for_line_contours = true;
    legend.ApplyContourSettings(settings);
    legend.SetBackgroundBox(false);
    LegendDraw draw(legend);
    int thick = 0;
    for (const PaintCall &call : draw.view.device.callsOf(PaintCall::Kind::Lines))
        thick += call.pen.width() == 3;
    EXPECT_EQ(thick, 3);
}

// With a reference stage, the after-caption is built from the stage name in quotes; both captions
// then appear as drawn key texts.
TEST(LegendDrawing, TitlesAndKeysAreWritten)
{
    CEnt_Legend legend;
    legend.ApplyContourSettings(RangeSettings(0, 1, 1));
    legend.SetTitleLine1(QStringLiteral("Sigma 1"));
    legend.SetTitleLine3(QStringLiteral("MPa"));
    legend.SetStageCaptions(true, 2, true, QStringLiteral("stage 2"), QStringLiteral("Excavate"),
                            true);
    EXPECT_EQ(legend.GetCaptionBefore(), QStringLiteral("stage 2"));
    EXPECT_EQ(legend.GetCaptionAfter(), QStringLiteral("Stage \"Excavate\""));
    LegendDraw draw(legend);
    const QStringList texts = draw.view.device.texts();
    for (const char *expected : {"Sigma 1", "MPa", "Shear", "Tension", "Critical", "Both",
                                 "Stage \"Excavate\" or after", "stage 2 or before"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(expected))) << expected;
    EXPECT_EQ(texts.count(QStringLiteral("Shear")), 3); // marker key and both state key halves
}

// Without a reference stage the captions are the two names as given.
TEST(LegendDrawing, StageCaptionsWithoutReferenceStageAreTheNames)
{
    CEnt_Legend legend;
    legend.SetStageCaptions(true, 0, false, QStringLiteral("First"), QStringLiteral("Second"),
                            false);
    EXPECT_EQ(legend.GetCaptionBefore(), QStringLiteral("First"));
    EXPECT_EQ(legend.GetCaptionAfter(), QStringLiteral("Second"));
}

// The last width is −1 until the legend is first drawn.
TEST(LegendEntity, ConstructorSetsKindLevelAndMenu)
{
    const CEnt_Legend legend;
    EXPECT_EQ(legend.GetKind(), 6046);
    EXPECT_EQ(legend.GetLevel(), 6098);
    EXPECT_EQ(legend.GetPenColor(), MakeColour(192, 192, 192));
    EXPECT_EQ(legend.GetExtentsClass(), ExtentsClass::None);
    EXPECT_EQ(legend.GetContextMenuId(), 6011);
    EXPECT_EQ(legend.GetContextMenuPopup(), 4);
    EXPECT_EQ(legend.GetLastWidth(), -1);
}

} // namespace
