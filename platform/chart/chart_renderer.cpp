/*
 * Lays a ChartModel out inside a rectangle and paints it with QPainter. Layout takes the limits in
 * use from the model and carves up the bounds: header and footer lines come off the top and
 * bottom, the legend off the right, and margins for tick labels, axis titles and raised text areas
 * surround the plot rectangle. ChartLayout then maps between data and pixel coordinates. Draw
 * paints in a fixed order (backgrounds, header and footer, axes, clipped data sets, text areas,
 * legend), so later parts cover earlier ones. Every font size is multiplied by FontScale, which
 * cancels the painter's transform scale while keeping the device's pixel ratio.
 */
#include "platform/chart/chart_renderer.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace chart {

namespace {

constexpr double kGap = 6; // pixels between the parts of the layout
constexpr double kTickLength = 5;
// The length in pixels of the line sample shown before each legend label. LegendWidth and the
// legend drawing both use it.
constexpr double kLegendSample = 24;

// Unpacks the 0x00BBGGRR Colour, with red in the low byte and blue in the third.
QColor ToColor(Colour c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

Qt::PenStyle PenStyleOf(int pattern)
{
    // Long and short dashes share Qt's one dash style, and unknown patterns draw solid.
    switch (pattern) {
    case kLineNone:
        return Qt::NoPen;
    case kLineLongDash:
    case kLineShortDash:
        return Qt::DashLine;
    case kLineDotted:
        return Qt::DotLine;
    case kLineDashDot:
        return Qt::DashDotLine;
    default:
        return Qt::SolidLine;
    }
}

QFontMetricsF Metrics(const QFont &font, const QPaintDevice *device)
{
    // Measures on the given device when there is one, so Layout's widths match those Draw measures
    // on the painter's device.
    return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

// HasLegendEntries, LegendWidth and LegendEntries count the same sets as the legend drawing (shown
// and labelled), so the reserved box fits its rows.
bool HasLegendEntries(const ChartModel &model)
{
    for (const DataGroup &group : model.groups)
        for (const DataSet &set : group.sets)
            if (set.shown && !set.label.isEmpty())
                return true;
    return false;
}

double LegendWidth(const ChartModel &model, const QFontMetricsF &metrics)
{
    double width = 0;
    for (const DataGroup &group : model.groups)
        for (const DataSet &set : group.sets)
            if (set.shown && !set.label.isEmpty())
                width = std::max(width, metrics.horizontalAdvance(set.label));
    // Adds the sample line and three gaps to the widest label: one before the sample, one between
    // sample and label, and one after the label.
    return width + kLegendSample + 3 * kGap;
}

int LegendEntries(const ChartModel &model)
{
    int count = 0;
    for (const DataGroup &group : model.groups)
        for (const DataSet &set : group.sets)
            count += set.shown && !set.label.isEmpty();
    return count;
}

void DrawSymbol(QPainter &painter, const QPointF &p, const SeriesStyle &style)
{
    if (style.symbol == kSymbolNone)
        return;
    // Sizes below 2 draw 2 pixels across. Example: size 6 gives r = 3, a 6 by 6 box centred on the
    // point.
    const double r = std::max(style.symbolSize, 2) / 2.0;
    const QColor colour = ToColor(style.symbolColour);
    painter.setPen(QPen(colour, 1));
    // Outline shapes (box, cross, star and the default circle) keep no brush; filled shapes set
    // the symbol colour as the brush.
    painter.setBrush(Qt::NoBrush);
    const QRectF box(p.x() - r, p.y() - r, 2 * r, 2 * r);
    switch (style.symbol) {
    case kSymbolDot:
        painter.setBrush(colour);
        painter.drawEllipse(box);
        break;
    case kSymbolBox:
        painter.drawRect(box);
        break;
    case kSymbolFilledBox:
        painter.setBrush(colour);
        painter.drawRect(box);
        break;
    case kSymbolTriangle:
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF {QPointF(p.x(), p.y() - r), QPointF(p.x() + r, p.y() + r),
                                       QPointF(p.x() - r, p.y() + r)});
        break;
    case kSymbolDiamond:
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF {QPointF(p.x(), p.y() - r), QPointF(p.x() + r, p.y()),
                                       QPointF(p.x(), p.y() + r), QPointF(p.x() - r, p.y())});
        break;
    case kSymbolStar:
        painter.drawLine(QPointF(p.x() - r, p.y()), QPointF(p.x() + r, p.y()));
        painter.drawLine(QPointF(p.x(), p.y() - r), QPointF(p.x(), p.y() + r));
        // A star is a plus sign overlaid with the cross's two diagonals.
        [[fallthrough]];
    case kSymbolCross:
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
        break;
    // kSymbolCircle and any unknown symbol draw as an open circle.
    default:
        painter.drawEllipse(box);
        break;
    }
}

QPen LinePen(const SeriesStyle &style)
{
    // Widths below 1 draw as 1.
    QPen pen(ToColor(style.lineColour), std::max(style.lineWidth, 1));
    pen.setStyle(PenStyleOf(style.linePattern));
    return pen;
}

void DrawSet(QPainter &painter, const DataSet &set, const ChartLayout &layout)
{
    const std::size_t n = std::min(set.x.size(), set.y.size());
    // All lines are drawn before any symbol, so symbols sit on top of their own line.
    if (set.style.linePattern != kLineNone) {
        painter.setPen(LinePen(set.style));
        painter.setBrush(Qt::NoBrush);
        QPolygonF run;
        // A hole ends the current run. Runs of at least two points become a polyline, while a lone
        // point between holes gets only its symbol.
        const auto flush = [&] {
            if (run.size() >= 2)
                painter.drawPolyline(run);
            run.clear();
        };
        for (std::size_t i = 0; i < n; ++i) {
            if (IsHole(set.x[i]) || IsHole(set.y[i])) {
                flush();
                continue;
            }
            run << layout.ToPixel(set.x[i], set.y[i]);
        }
        flush();
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!IsHole(set.x[i]) && !IsHole(set.y[i]))
            DrawSymbol(painter, layout.ToPixel(set.x[i], set.y[i]), set.style);
}

bool TextAreaPoint(const ChartModel &model, const TextArea &area, double &x, double &y)
{
    if (area.attach == TextArea::Attach::DataCoordinates) {
        x = area.x;
        y = area.y;
    } else {
        // Group numbers outside 0..1 clamp to the nearest group; bad set or point indices read as
        // holes, which makes this return false.
        const DataGroup &group = model.groups[std::size_t(std::clamp(area.group, 0, 1))];
        x = group.GetX(area.set, area.point);
        y = group.GetY(area.set, area.point);
    }
    return !IsHole(x) && !IsHole(y);
}

} // namespace

QPointF ChartLayout::ToPixel(double x, double y) const
{
    // A linear map with y flipped so that yMin lands on plot.bottom(). Example: plot left 50,
    // width 200, x range 0..10; x = 2.5 gives 50 + 0.25 × 200 = 100.
    const double fx = (x - xMin) / (xMax - xMin);
    const double fy = (y - yMin) / (yMax - yMin);
    return {plot.left() + fx * plot.width(), plot.bottom() - fy * plot.height()};
}

bool ChartLayout::ToData(const QPointF &pixel, double &x, double &y) const
{
    // Fails without touching x and y when the plot has no area. Otherwise it always converts, and
    // the result tells whether the pixel lay inside the plot, edges included.
    if (plot.width() <= 0 || plot.height() <= 0)
        return false;
    x = xMin + (pixel.x() - plot.left()) / plot.width() * (xMax - xMin);
    y = yMin + (plot.bottom() - pixel.y()) / plot.height() * (yMax - yMin);
    return pixel.x() >= plot.left() && pixel.x() <= plot.right() && pixel.y() >= plot.top()
        && pixel.y() <= plot.bottom();
}

QFont ChartRenderer::Font(const ChartModel &model, int role, double fontScale)
{
    // Defaults are 10 pt bold for the header and 8 pt regular for the rest, before the model's
    // text for the role overrides them.
    QFont font(QStringLiteral("Sans Serif"));
    double size = role == kFontHeader ? 10 : 8;
    if (role == kFontHeader)
        font.setBold(true);
    if (role >= 0 && role < kFontCount && !model.fonts[std::size_t(role)].isEmpty()) {
        // The model's text is split on commas into family, points and an optional Bold. A blank
        // family or a size missing or outside 1 to 200 keeps the default.
        const QStringList parts = model.fonts[std::size_t(role)].split(u',');
        if (!parts.value(0).trimmed().isEmpty())
            font.setFamily(parts.value(0).trimmed());
        bool ok = false;
        const double points = parts.value(1).trimmed().toDouble(&ok);
        if (ok && points >= 1 && points <= 200)
            size = points;
        // When a font text is given, the weight comes only from its third part, so a header font
        // without ",Bold" draws regular.
        font.setBold(parts.value(2).trimmed().compare(u"Bold", Qt::CaseInsensitive) == 0);
    }
    // A zero, negative or non-finite scale counts as 1.
    if (!(fontScale > 0) || !std::isfinite(fontScale))
        fontScale = 1.0;
    font.setPointSizeF(size * fontScale);
    return font;
}

double ChartRenderer::FontScale(const QPainter &painter)
{
    // The painter's scale includes the device's pixels per point; a device with more of them
    // (an enlarged picture) shows the texts larger, as it does the lines.
    const QTransform t = painter.combinedTransform();
    const QPaintDevice *device = painter.device();
    const double ratio
        = device && device->devicePixelRatio() > 0 ? device->devicePixelRatio() : 1.0;
    // The square root of the determinant is the transform's average linear scale. Example: a
    // painter scaled by 2 on a device of ratio 1 gives 2 and a font scale of 0.5, so 8 pt is set
    // at 4 pt and shows at 8 pt; on a device of ratio 2 it gives 1.
    const double scale = std::sqrt(std::abs(t.determinant())) / ratio;
    // A degenerate transform, whose determinant is 0, falls back to 1.
    return scale > 1e-9 && std::isfinite(scale) ? 1.0 / scale : 1.0;
}

QPointF ChartRenderer::AnchorOffset(int anchor, const QSizeF &size)
{
    // Returns the offset from the point to the box's top-left corner. 1 sits above, centred; 2
    // below, centred; 3 right; 4 left; 16 above-right; 17 above-left; 18 below-right; any other
    // anchor centres on the point. The 2 or 4 pixel gaps keep text off the symbol.
    const double w = size.width(), h = size.height();
    switch (anchor) {
    case 1:
        return {-w / 2, -h - 2};
    case 2:
        return {-w / 2, 2};
    case 3:
        return {4, -h / 2};
    case 4:
        return {-w - 4, -h / 2};
    case 16:
        return {2, -h - 2};
    case 17:
        return {-w - 2, -h - 2};
    case 18:
        return {2, 2};
    default:
        return {-w / 2, -h / 2};
    }
}

std::vector<double> ChartRenderer::Ticks(double min, double max, bool wholeNumbers)
{
    std::vector<double> ticks;
    // Uses the model's interval, so ticks fall on the steps the automatic limits were rounded to.
    const double interval = ChartModel::TickInterval(min, max, wholeNumbers);
    if (!(interval > 0) || !std::isfinite(min) || !std::isfinite(max))
        return ticks;
    const double tolerance = interval * 1e-9;
    // The first tick is the lowest multiple of the interval not below min, with a tolerance so a
    // limit on a multiple is kept. Example: 0.3..1.3 gives interval 0.2, first tick 0.4 and ticks
    // 0.4 to 1.2.
    double first = std::ceil((min - tolerance) / interval) * interval;
    // The loop stops at 200 ticks whatever the range.
    for (int i = 0; i < 200; ++i) {
        const double value = first + i * interval;
        if (value > max + tolerance)
            break;
        // Values within the tolerance of zero become exactly 0, so a tick that should be zero
        // prints as 0.
        ticks.push_back(std::abs(value) < tolerance ? 0.0 : value);
    }
    return ticks;
}

QString ChartRenderer::TickText(double value, double interval)
{
    // Values tiny next to the interval print as 0. %g keeps six significant digits, so
    // 0.30000000000000004 prints as 0.3.
    if (std::abs(value) < std::abs(interval) * 1e-9)
        value = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return QString::fromLatin1(text);
}

ChartLayout ChartRenderer::Layout(const ChartModel &model, const QRectF &bounds,
                                  const QPaintDevice *device, double fontScale)
{
    ChartLayout layout;
    layout.bounds = bounds;
    model.GetLimitsInUse(layout.xMin, layout.xMax, layout.yMin, layout.yMax);

    const QFontMetricsF header = Metrics(Font(model, kFontHeader, fontScale), device);
    const QFontMetricsF footer = Metrics(Font(model, kFontFooter, fontScale), device);
    const QFontMetricsF axis = Metrics(Font(model, kFontAxis, fontScale), device);
    const QFontMetricsF legend = Metrics(Font(model, kFontLegend, fontScale), device);

    // Keeps a kGap margin inside bounds, then takes one line height for each header and footer
    // line, matching where Draw puts those lines.
    QRectF area = bounds.adjusted(kGap, kGap, -kGap, -kGap);
    area.setTop(area.top() + model.header.size() * header.height());
    area.setBottom(area.bottom() - model.footer.size() * footer.height());

    if (model.legendShown && HasLegendEntries(model)) {
        const double width = LegendWidth(model, legend);
        const double height = LegendEntries(model) * legend.height() + 2 * kGap;
        // The legend is centred vertically at the right of what remains after header and footer,
        // and the area shrinks by its width plus a gap.
        layout.legend = QRectF(area.right() - width, area.center().y() - height / 2, width, height);
        area.setRight(area.right() - width - kGap);
    }

    // The left margin must fit the widest y tick label. It uses the same Ticks and TickText calls
    // as Draw, so the labels fit left of the plot.
    double labelWidth = 0;
    const bool wholeY = model.yAxis.wholeNumbers;
    const double yInterval = ChartModel::TickInterval(layout.yMin, layout.yMax, wholeY);
    for (double tick : Ticks(layout.yMin, layout.yMax, wholeY))
        labelWidth = std::max(labelWidth, axis.horizontalAdvance(TickText(tick, yInterval)));
    double left = labelWidth + kTickLength + kGap;
    if (!model.yAxis.title.isEmpty())
        left += axis.height() + kGap;
    double bottom = axis.height() + kTickLength + kGap;
    if (!model.xAxis.title.isEmpty())
        bottom += axis.height() + kGap;
    // Half a five-digit label is kept on the right for the last x tick label, which is centred on
    // the plot's right edge.
    const double right = axis.horizontalAdvance(QStringLiteral("00000")) / 2;
    // A text area drawn above its point may stand on the plot's top edge (a sampler's value at
    // the top of its line): room for it below the header keeps it off the header's lines.
    double top = axis.height() / 2;
    const QFontMetricsF labels = Metrics(Font(model, kFontLabels, fontScale), device);
    // Only anchors 1, 16 and 17 place the box above its point. The tallest such non-blank area
    // sets the top margin: its lines' height plus 4 pixels.
    for (const TextArea &text : model.textAreas)
        if (text.shown && !text.lines.join(QString()).isEmpty()
            && (text.anchor == 1 || text.anchor == 16 || text.anchor == 17))
            top = std::max(top, labels.height() * text.lines.size() + 4);
    layout.plot = QRectF(area.left() + left, area.top() + top, area.width() - left - right,
                         area.height() - bottom - top);
    // A plot squeezed by small bounds is kept at least 1 pixel wide and high, so ToPixel and
    // ToData map over a positive size.
    if (layout.plot.width() < 1)
        layout.plot.setWidth(1);
    if (layout.plot.height() < 1)
        layout.plot.setHeight(1);
    return layout;
}

void ChartRenderer::Draw(QPainter &painter, const ChartModel &model, const QRectF &bounds)
{
    // Lays out with the painter's device and font scale, so the margins fit the texts the second
    // Draw paints.
    Draw(painter, model, Layout(model, bounds, painter.device(), FontScale(painter)));
}

void ChartRenderer::Draw(QPainter &painter, const ChartModel &model, const ChartLayout &layout)
{
    // Text sizes come from this painter's scale; a layout made for another scale or device can
    // leave texts outside the margins it reserved.
    const double fontScale = FontScale(painter);
    // Everything runs inside save and restore, so the caller's pen, brush, font, clip and hints
    // come back after the final restore.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(layout.bounds, ToColor(model.exterior));
    painter.fillRect(layout.plot, ToColor(model.interior));

    // Header and footer lines, centred.
    const QFont headerFont = Font(model, kFontHeader, fontScale);
    const QFontMetricsF header = Metrics(headerFont, painter.device());
    painter.setFont(headerFont);
    painter.setPen(Qt::black);
    // The header starts kGap below the top of bounds, the same margin Layout left.
    double y = layout.bounds.top() + kGap;
    for (const QString &line : model.header) {
        painter.drawText(QRectF(layout.bounds.left(), y, layout.bounds.width(), header.height()),
                         Qt::AlignCenter, line);
        y += header.height();
    }
    const QFont footerFont = Font(model, kFontFooter, fontScale);
    const QFontMetricsF footer = Metrics(footerFont, painter.device());
    painter.setFont(footerFont);
    // The footer starts high enough that its last line ends kGap above the bottom of bounds.
    y = layout.bounds.bottom() - kGap - model.footer.size() * footer.height();
    for (const QString &line : model.footer) {
        painter.drawText(QRectF(layout.bounds.left(), y, layout.bounds.width(), footer.height()),
                         Qt::AlignCenter, line);
        y += footer.height();
    }

    // Axes: ticks with their values, the frame and the titles.
    const QFont axisFont = Font(model, kFontAxis, fontScale);
    const QFontMetricsF axis = Metrics(axisFont, painter.device());
    painter.setFont(axisFont);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(layout.plot);
    const bool wholeX = model.xAxis.wholeNumbers;
    const double xInterval = ChartModel::TickInterval(layout.xMin, layout.xMax, wholeX);
    for (double tick : Ticks(layout.xMin, layout.xMax, wholeX)) {
        // Only the x pixel is used; yMin just supplies a valid y.
        const double px = layout.ToPixel(tick, layout.yMin).x();
        painter.drawLine(QPointF(px, layout.plot.bottom()),
                         QPointF(px, layout.plot.bottom() + kTickLength));
        const QString text = TickText(tick, xInterval);
        const double w = axis.horizontalAdvance(text);
        // The label box is centred on the tick and 2 pixels wider than the text.
        painter.drawText(
            QRectF(px - w / 2 - 1, layout.plot.bottom() + kTickLength, w + 2, axis.height()),
            Qt::AlignCenter, text);
    }
    const bool wholeY = model.yAxis.wholeNumbers;
    const double yInterval = ChartModel::TickInterval(layout.yMin, layout.yMax, wholeY);
    double labelWidth = 0;
    for (double tick : Ticks(layout.yMin, layout.yMax, wholeY)) {
        const double py = layout.ToPixel(layout.xMin, tick).y();
        painter.drawLine(QPointF(layout.plot.left() - kTickLength, py),
                         QPointF(layout.plot.left(), py));
        const QString text = TickText(tick, yInterval);
        const double w = axis.horizontalAdvance(text);
        // labelWidth is the widest y label actually drawn, and it places the y title just left of
        // the labels below.
        labelWidth = std::max(labelWidth, w);
        painter.drawText(QRectF(layout.plot.left() - kTickLength - w - 3, py - axis.height() / 2,
                                w + 2, axis.height()),
                         Qt::AlignRight | Qt::AlignVCenter, text);
    }
    if (!model.xAxis.title.isEmpty()) {
        const double top = layout.plot.bottom() + kTickLength + axis.height() + kGap;
        painter.drawText(QRectF(layout.plot.left(), top, layout.plot.width(), axis.height()),
                         Qt::AlignCenter, model.xAxis.title);
    }
    if (!model.yAxis.title.isEmpty()) {
        // The title's centre sits a gap and half a text height beyond the labels, inside the
        // height and gap Layout added for it.
        const double centreX
            = layout.plot.left() - kTickLength - labelWidth - kGap - axis.height() / 2 - 2;
        painter.save();
        // Translating to the title's centre and drawing around the origin lets rotate turn the
        // text about its own centre.
        painter.translate(centreX, layout.plot.center().y());
        if (model.yAxis.titleTurned)
            painter.rotate(-90);
        const double w = axis.horizontalAdvance(model.yAxis.title);
        painter.drawText(QRectF(-w / 2 - 1, -axis.height() / 2, w + 2, axis.height()),
                         Qt::AlignCenter, model.yAxis.title);
        painter.restore();
    }

    // The data, clipped to the plot area.
    painter.save();
    // The clip reaches one pixel past the plot, so lines along the frame are not cut in half.
    painter.setClipRect(layout.plot.adjusted(-1, -1, 1, 1));
    for (const DataGroup &group : model.groups)
        for (const DataSet &set : group.sets)
            if (set.shown)
                DrawSet(painter, set, layout);
    painter.restore();

    // Text areas at their points.
    const QFont labelFont = Font(model, kFontLabels, fontScale);
    const QFontMetricsF labels = Metrics(labelFont, painter.device());
    painter.setFont(labelFont);
    for (const TextArea &area : model.textAreas) {
        // Areas are skipped when hidden or when every line is blank, and so are points that are
        // holes or lie more than 2 pixels outside the plot.
        if (!area.shown || area.lines.isEmpty() || area.lines.join(QString()).isEmpty())
            continue;
        double x = 0, ty = 0;
        if (!TextAreaPoint(model, area, x, ty))
            continue;
        const QPointF at = layout.ToPixel(x, ty);
        if (!layout.plot.adjusted(-2, -2, 2, 2).contains(at))
            continue;
        double w = 0;
        for (const QString &line : area.lines)
            w = std::max(w, labels.horizontalAdvance(line));
        // The box is 4 pixels wider than the widest line and one line height tall per line.
        const QSizeF size(w + 4, labels.height() * area.lines.size());
        const QRectF box(at + AnchorOffset(area.anchor, size), size);
        if (area.framed) {
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(ToColor(area.background));
            painter.drawRect(box);
        }
        painter.setPen(Qt::black);
        double line = box.top();
        for (const QString &text : area.lines) {
            painter.drawText(QRectF(box.left(), line, box.width(), labels.height()),
                             Qt::AlignCenter, text);
            line += labels.height();
        }
    }

    // The legend: a sample of each labelled set's line and symbol, then its label.
    if (!layout.legend.isEmpty()) {
        const QFont legendFont = Font(model, kFontLegend, fontScale);
        const QFontMetricsF legend = Metrics(legendFont, painter.device());
        painter.setFont(legendFont);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(ToColor(model.background));
        painter.drawRect(layout.legend);
        double row = layout.legend.top() + kGap;
        for (const DataGroup &group : model.groups) {
            for (const DataSet &set : group.sets) {
                if (!set.shown || set.label.isEmpty())
                    continue;
                const double cy = row + legend.height() / 2;
                const QPointF a(layout.legend.left() + kGap, cy);
                const QPointF b(a.x() + kLegendSample, cy);
                if (set.style.linePattern != kLineNone) {
                    painter.setPen(LinePen(set.style));
                    painter.drawLine(a, b);
                }
                // The symbol sits at the middle of the sample line, drawn with the set's own
                // style.
                DrawSymbol(painter, (a + b) / 2, set.style);
                painter.setPen(Qt::black);
                painter.drawText(QRectF(b.x() + kGap, row, layout.legend.right() - b.x() - kGap,
                                        legend.height()),
                                 Qt::AlignLeft | Qt::AlignVCenter, set.label);
                row += legend.height();
            }
        }
    }
    // Restores the state saved on entry, giving the caller back its painter settings.
    painter.restore();
}

} // namespace chart
