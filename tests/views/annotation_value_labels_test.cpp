/*
 * Checks the value-label entity, which keeps a list of world points, each with a value, and draws
 * a triangle marker and a value label at each one through the viewport. Points are set by index
 * and the entity's extents follow them. Every drawing test sets the viewport's device with SetDC
 * before calling Draw.
 */
#include "display/ent_value_labels.h"

#include "annotation_test_view.h"
#include "comma_decimal_locale.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(ValueLabels, WithoutPointsNothingIsDrawnAndExtentsStayUnset)
{
    AnnotationView view;
    QPainter painter(&view.device);
    view.viewport.SetDC(&painter);
    CEnt_ValueLabels labels;
    labels.Draw(painter, view.viewport);
    EXPECT_TRUE(view.device.calls().empty());
    const CEntity plain;
    // With no points the extents stay as a default CEntity has them.
    EXPECT_EQ(labels.GetLeft(), plain.GetLeft());
    EXPECT_EQ(labels.GetTop(), plain.GetTop());
    EXPECT_EQ(labels.GetKind(), 1013);
    EXPECT_EQ(labels.GetLevel(), 6079);
    EXPECT_EQ(labels.GetPenColor(), MakeColour(0, 0, 255));
}

TEST(ValueLabels, SettingALaterIndexFillsZeroPointsBeforeIt)
{
    CEnt_ValueLabels labels;
    // Index 5 on an empty list grows it to six points, the first five zeroed, so the extents then
    // span (0, 0) to (3, −2).
    labels.SetPoint(5, 3, -2, 7.5);
    ASSERT_EQ(labels.GetPoints().size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(labels.GetPoints()[i].x, 0);
        EXPECT_EQ(labels.GetPoints()[i].value, 0);
    }
    EXPECT_EQ(labels.GetPoints()[5].value, 7.5);
    // The extents cover the zero points too.
    EXPECT_EQ(labels.GetLeft(), 0);
    EXPECT_EQ(labels.GetRight(), 3);
    EXPECT_EQ(labels.GetTop(), 0);
    EXPECT_EQ(labels.GetBottom(), -2);
    // A negative index is ignored, and the list stays at six points.
    labels.SetPoint(-1, 100, 100, 1);
    EXPECT_EQ(labels.GetPoints().size(), 6u);
}

TEST(ValueLabels, ValuesAreWrittenWithTwoDecimalsAboveTheirMarkers)
{
    // Even with a comma-decimal locale in force the values are written with a point and rounded to
    // two places, so −3.14159 becomes −3.14 and 12 becomes 12.00.
    const CommaDecimalLocale locale;
    AnnotationView view;
    QPainter painter(&view.device);
    view.viewport.SetDC(&painter);
    CEnt_ValueLabels labels;
    labels.SetPoint(0, 10, 20, -3.14159);
    labels.SetPoint(1, 20, 20, 12);
    labels.Draw(painter, view.viewport);
    EXPECT_EQ(view.device.texts(), (QStringList {"-3.14", "12.00"}));

    const auto markers = view.device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(markers.size(), 2u);
    // Each marker is a triangle 6 pixels wide around the point's pixel (100, 200), with its apex 3
    // above. It is filled in the pen colour and outlined in a darker one.
    EXPECT_EQ(markers[0].devicePoints(), (QPolygonF {{103, 203}, {97, 203}, {100, 197}}));
    EXPECT_EQ(markers[0].brush.color(), QColor(0, 0, 255));
    EXPECT_EQ(markers[0].pen.color(), QColor(0, 0, 128));

    const auto texts = view.device.callsOf(PaintCall::Kind::Text);
    CTextStyle font;
    font.CreateFont(painter, 9, 1.0, 0, 400, QStringLiteral("Arial"), false);
    const QFontMetrics &metrics = font.GetMetrics(&view.device);
    // Centred above (100, 195): the text's bottom edge five pixels above the point.
    EXPECT_EQ(TextOrigin(texts[0]).y(), 195 - metrics.height() + metrics.ascent());
    EXPECT_EQ(texts[0].pen.color(), QColor(0, 0, 255));
}

TEST(ValueLabels, MarkersAndValuesCanBeSwitchedOff)
{
    AnnotationView view;
    QPainter painter(&view.device);
    view.viewport.SetDC(&painter);
    CEnt_ValueLabels labels;
    labels.SetPoint(0, 10, 20, 1);
    labels.SetShowMarkers(false);
    labels.Draw(painter, view.viewport);
    EXPECT_TRUE(view.device.callsOf(PaintCall::Kind::Polygon).empty());
    EXPECT_EQ(view.device.texts().size(), 1);

    view.device.clear();
    labels.SetShowMarkers(true);
    labels.SetShowValues(false);
    labels.Draw(painter, view.viewport);
    EXPECT_EQ(view.device.callsOf(PaintCall::Kind::Polygon).size(), 1u);
    EXPECT_TRUE(view.device.texts().isEmpty());
}

TEST(ValueLabels, ZoomedFarOutTheValuesAreTooSmallToWrite)
{
    AnnotationView view;
    QPainter painter(&view.device);
    view.viewport.SetDC(&painter);
    // A factor of 0.4 brings the 9-point label down to 12 × 0.4 = 4.8 pixels, under the too-small
    // limit, so only the marker is drawn.
    view.viewport.SetSymbolSizeFactor(0.4);
    CEnt_ValueLabels labels;
    labels.SetPoint(0, 10, 20, 1);
    labels.Draw(painter, view.viewport);
    EXPECT_TRUE(view.device.texts().isEmpty());
    EXPECT_EQ(view.device.callsOf(PaintCall::Kind::Polygon).size(), 1u);
}

} // namespace
