#include "platform/chart/chart_model.h"
#include "platform/chart/chart_renderer.h"
#include "platform/chart/chart_widget.h"

#include "recording_paint_device.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace chart;

namespace {

// One set of five points with a hole in the middle.
ChartModel HoledLine()
{
    ChartModel model;
    model.groups[0] = DataGroup(1, 5);
    const double ys[] = {1, 2, kHoleValue, 4, 5};
    for (int i = 0; i < 5; ++i)
        model.groups[0].SetPoint(0, i, i, ys[i]);
    model.groups[0].sets[0].label = "Line";
    return model;
}

std::vector<PaintCall> Polylines(const RecordingPaintDevice &device)
{
    return device.callsOf(PaintCall::Kind::Polyline);
}

} // namespace

TEST(ChartModel, HolesAndUnsetValuesStayOutOfTheLimits)
{
    ChartModel model = HoledLine();
    model.groups[0].SetY(0, 0, 1.7976931348623157e308); // DBL_MAX
    double xMin, xMax, yMin, yMax;
    model.GetLimitsInUse(xMin, xMax, yMin, yMax);
    // The points left are (1, 2), (3, 4), (4, 5): x steps of 1, y steps of 0.5 ending on the data.
    EXPECT_DOUBLE_EQ(xMin, 1);
    EXPECT_DOUBLE_EQ(xMax, 4);
    EXPECT_DOUBLE_EQ(yMin, 2);
    EXPECT_DOUBLE_EQ(yMax, 5);
    model.groups[0].SetY(0, 4, 5.2);
    model.GetLimitsInUse(xMin, xMax, yMin, yMax);
    EXPECT_DOUBLE_EQ(yMax, 6);
    EXPECT_TRUE(IsHole(3.4028235e38));
    EXPECT_FALSE(IsHole(3.4e38));
}

TEST(ChartModel, ASinglePointGetsARangeAroundIt)
{
    ChartModel model;
    model.groups[0] = DataGroup(1, 1);
    model.groups[0].SetPoint(0, 0, 2, 0);
    double xMin, xMax, yMin, yMax;
    model.GetLimitsInUse(xMin, xMax, yMin, yMax);
    EXPECT_LT(xMin, 2);
    EXPECT_GT(xMax, 2);
    EXPECT_LT(yMin, 0);
    EXPECT_GT(yMax, 0);
}

TEST(ChartModel, GroupsLeftOutOfAutoscaleDoNotWidenTheLimits)
{
    ChartModel model = HoledLine();
    model.groups[1] = DataGroup(1, 2);
    model.groups[1].SetPoint(0, 0, -100, 0);
    model.groups[1].SetPoint(0, 1, 100, 0);
    model.groups[1].autoscaled = false;
    double xMin, xMax, yMin, yMax;
    model.GetLimitsInUse(xMin, xMax, yMin, yMax);
    EXPECT_DOUBLE_EQ(xMin, 0);
    EXPECT_DOUBLE_EQ(xMax, 4);
}

TEST(ChartRenderer, AHoleBreaksTheLineAndDrawsNoSymbol)
{
    const ChartModel model = HoledLine();
    RecordingPaintDevice device(400, 300);
    QPainter painter(&device);
    ChartRenderer::Draw(painter, model, QRectF(0, 0, 400, 300));
    painter.end();
    // Two runs of two points each; the legend sample is a line, not a polyline.
    const std::vector<PaintCall> lines = Polylines(device);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points.size(), 2);
    EXPECT_EQ(lines[1].points.size(), 2);
    // Four data symbols and one legend symbol (filled dots).
    EXPECT_EQ(device.callsOf(PaintCall::Kind::Ellipse).size(), 5u);
    EXPECT_TRUE(device.texts().contains("Line"));
}

TEST(ChartRenderer, TicksAreNiceMultiplesInsideTheRange)
{
    EXPECT_EQ(ChartRenderer::Ticks(0, 5), (std::vector<double> {0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(ChartRenderer::Ticks(-0.25, 1), (std::vector<double> {-0.25, 0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(ChartRenderer::TickText(0.25, 0.25), "0.25");
}

// An axis that counts ticks whole numbers, at least one apart, never 2.5 apart; its automatic
// limits are whole too.
TEST(ChartRenderer, AnAxisOfWholeNumbersTicksWholeNumbers)
{
    EXPECT_EQ(ChartRenderer::Ticks(1, 3, true), (std::vector<double> {1, 2, 3}));
    EXPECT_EQ(ChartRenderer::Ticks(1, 2, true), (std::vector<double> {1, 2}));
    EXPECT_EQ(ChartRenderer::Ticks(0, 12, true), (std::vector<double> {0, 5, 10}));
    EXPECT_EQ(ChartRenderer::Ticks(0, 12), (std::vector<double> {0, 2.5, 5, 7.5, 10}));
    ChartModel model;
    model.groups[0] = DataGroup(1, 2);
    model.groups[0].SetPoint(0, 0, 1, 0.1);
    model.groups[0].SetPoint(0, 1, 2, 0.001);
    model.xAxis.wholeNumbers = true;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    model.GetLimitsInUse(xMin, xMax, yMin, yMax);
    EXPECT_EQ(xMin, 1);
    EXPECT_EQ(xMax, 2);
    // The other axis keeps its fractions.
    EXPECT_LT(yMax - yMin, 1);
}

TEST(ChartRenderer, TitlesHeaderAndTickTextsReachTheDevice)
{
    ChartModel model = HoledLine();
    model.header = QStringList {"Header"};
    model.xAxis.title = "Distance [m]";
    model.yAxis.title = "Axial Force [MN]";
    RecordingPaintDevice device(500, 400);
    QPainter painter(&device);
    ChartRenderer::Draw(painter, model, QRectF(0, 0, 500, 400));
    painter.end();
    const QStringList texts = device.texts();
    for (const char *text : {"Header", "Distance [m]", "Axial Force [MN]", "0", "4", "1", "5"})
        EXPECT_TRUE(texts.contains(text)) << text;
    // The vertical title is drawn turned.
    bool turned = false;
    for (const PaintCall &call : device.callsOf(PaintCall::Kind::Text))
        turned = turned || (call.text == "Axial Force [MN]" && call.transform.m12() != 0.0);
    EXPECT_TRUE(turned);
}

TEST(ChartLayout, PixelsMapToDataAndBack)
{
    const ChartModel model = HoledLine();
    const ChartLayout layout = ChartRenderer::Layout(model, QRectF(0, 0, 400, 300), nullptr);
    const QPointF p = layout.ToPixel(2.5, 4);
    double x = 0, y = 0;
    EXPECT_TRUE(layout.ToData(p, x, y));
    EXPECT_NEAR(x, 2.5, 1e-9);
    EXPECT_NEAR(y, 4, 1e-9);
    EXPECT_FALSE(layout.ToData(QPointF(1, 1), x, y));
    EXPECT_DOUBLE_EQ(layout.ToPixel(layout.xMin, layout.yMin).x(), layout.plot.left());
    EXPECT_DOUBLE_EQ(layout.ToPixel(layout.xMax, layout.yMax).y(), layout.plot.top());
}

TEST(ChartWidget, ZoomBoxPanAndResetMoveTheLimits)
{
    ChartWidget widget;
    widget.resize(400, 300);
    widget.Model() = HoledLine();
    const ChartLayout layout = widget.CurrentLayout();
    const QPoint a = layout.ToPixel(1, 3).toPoint();
    const QPoint b = layout.ToPixel(3, 5).toPoint();
    widget.CallAction(kActionBoxStart, a);
    EXPECT_TRUE(widget.IsBoxStarted());
    widget.CallAction(kActionBoxDrag, b);
    EXPECT_EQ(widget.ZoomBox(), QRect(a, b).normalized());
    widget.CallAction(kActionBoxEnd, b);
    EXPECT_FALSE(widget.IsBoxStarted());
    const Axis &x = widget.Model().xAxis;
    const Axis &y = widget.Model().yAxis;
    // Within a pixel of the box corners.
    EXPECT_NEAR(x.min, 1, 0.05);
    EXPECT_NEAR(x.max, 3, 0.05);
    EXPECT_NEAR(y.min, 3, 0.05);
    EXPECT_NEAR(y.max, 5, 0.05);

    // A pan moves the point under the mouse with it.
    const ChartLayout zoomed = widget.CurrentLayout();
    const QPoint from = zoomed.ToPixel(2, 4).toPoint();
    widget.CallAction(kActionStart, from);
    widget.CallAction(kActionPan, from + QPoint(50, 0));
    widget.CallAction(kActionEnd, from + QPoint(50, 0));
    double dx = 0, dy = 0;
    widget.MapToData(from + QPoint(50, 0), dx, dy);
    double sx = 0, sy = 0;
    zoomed.ToData(QPointF(from), sx, sy);
    EXPECT_NEAR(dx, sx, 1e-9);
    EXPECT_NEAR(dy, sy, 1e-9);

    widget.CallAction(kActionReset, QPoint());
    EXPECT_TRUE(x.automaticMin && x.automaticMax && y.automaticMin && y.automaticMax);
}

TEST(ChartWidget, ZoomDragDownZoomsInAroundTheStartPoint)
{
    ChartWidget widget;
    widget.resize(400, 300);
    widget.Model() = HoledLine();
    const ChartLayout layout = widget.CurrentLayout();
    const QPoint start = layout.ToPixel(2, 4).toPoint();
    double cx = 0, cy = 0;
    layout.ToData(QPointF(start), cx, cy);
    widget.CallAction(kActionStart, start);
    widget.CallAction(kActionZoom, start + QPoint(0, 40));
    widget.CallAction(kActionEnd, start + QPoint(0, 40));
    const Axis &x = widget.Model().xAxis;
    EXPECT_LT(x.max - x.min, layout.xMax - layout.xMin);
    // The data point under the start pixel stays there.
    double ax = 0, ay = 0;
    widget.MapToData(start, ax, ay);
    EXPECT_NEAR(ax, cx, 1e-9);
    EXPECT_NEAR(ay, cy, 1e-9);

    widget.CallAction(kActionStart, start);
    widget.CallAction(kActionZoom, start + QPoint(0, -80));
    EXPECT_GT(widget.Model().xAxis.max - widget.Model().xAxis.min, x.max - x.min - 1e-12);
}

TEST(ChartWidget, ABoxOfNoSizeLeavesTheLimits)
{
    ChartWidget widget;
    widget.resize(400, 300);
    widget.Model() = HoledLine();
    widget.CallAction(kActionBoxStart, QPoint(100, 100));
    widget.CallAction(kActionBoxEnd, QPoint(100, 100));
    EXPECT_TRUE(widget.Model().xAxis.automaticMin);
    EXPECT_FALSE(widget.CallAction(99, QPoint()));
}

namespace {

// The box of the dark pixels above the row (the header's text).
QRect DarkBoxAbove(const QImage &image, int row)
{
    QRect box;
    for (int y = 0; y < std::min(row, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 96)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// A chart laid out in screen units and scaled onto a finer device (a printed page) keeps its
// proportions: the header is as wide, relative to the chart, as on the screen.
TEST(ChartRenderer, ScaledOntoAFinerDeviceTheTextKeepsItsSizeInTheLayout)
{
    ChartModel model = HoledLine();
    model.header = QStringList {"Axial force along the liner"};
    const QRectF bounds(0, 0, 400, 300);
    const ChartLayout layout = ChartRenderer::Layout(model, bounds, nullptr);
    QRect screenBox;
    for (const int scale : {1, 4, 8}) {
        QImage image(400 * scale, 300 * scale, QImage::Format_RGB32);
        // 96 dpi times the scale: the printer's fine pixels.
        const int dotsPerMetre = qRound(96 * scale / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        ChartRenderer::Draw(painter, model, bounds);
        painter.end();
        // Above the top tick's text, which is centred on the plot's top.
        const double axisText = QFontMetricsF(ChartRenderer::Font(model, kFontAxis)).height();
        const QRect box = DarkBoxAbove(image, int((layout.plot.top() - axisText / 2) * scale) - 1);
        ASSERT_FALSE(box.isEmpty()) << scale;
        if (scale == 1) {
            screenBox = box;
            continue;
        }
        // As wide as on the screen but for the glyph advances the screen rounds to whole pixels.
        EXPECT_NEAR(double(box.width()) / scale, screenBox.width(), 0.05 * screenBox.width())
            << scale;
        EXPECT_NEAR(double(box.center().x()) / scale, screenBox.center().x(), 2.0) << scale;
    }
}
