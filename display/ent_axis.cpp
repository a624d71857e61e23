// CEnt_Axis: settings, ruler size and tick placement, drawing the rulers and tool axes.
#include "display/ent_axis.h"

#include "display/button_face.h"
#include "display/label_box.h"
#include "framework/draw/pixel_shapes.h"
#include "framework/settings/number_format.h"
#include "framework/view/view_transform.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFloatMin = 1.1754944e-38;
constexpr int kFontPoints = 8;
// More ticks than this cannot be told apart on any device; a finer fixed interval is cut short.
constexpr int kMaxTicks = 10000;
constexpr double kToolAxisMinTickInches = 0.1;

int TruncToInt(double v)
{
    // NaN is caught first because std::clamp passes NaN through and an int cast of it would have
    // no defined result; every other value is truncated toward zero and held to ±INT_MAX, so huge
    // products such as DPI times a large factor cannot overflow the cast.
    if (std::isnan(v))
        return 0;
    return int(std::clamp(std::trunc(v), double(-INT_MAX), double(INT_MAX)));
}

// A tick value for its caption: a value that is zero but for rounding in the tick arithmetic
// shows as 0, not as a tiny number.
double TickValue(double start, int index, double interval)
{
    const double value = start + index * interval;
    // Example: start -0.3, interval 0.1, index 3 gives about 5.6e-17 rather than 0; that is below
    // 1e-10 (the interval times 1e-9), so the caption reads 0.
    if (std::abs(value) < std::abs(interval) * 1e-9)
        return 0.0;
    return value;
}

QString TickText(double value)
{
    return FormatDouble(QStringLiteral("%g"), value);
}

QPen BlackPen()
{
    return QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

} // namespace

CEnt_Axis::CEnt_Axis()
{
    SetKind(kKind);
    SetLevel(kLevel);
    SetExtentsClass(ExtentsClass::None);
    SetPenColor(MakeColour(0, 0, 0));
    MakeUnselectable();
}

CEnt_Axis::~CEnt_Axis() = default;

void CEnt_Axis::SetFixedInterval(bool on, double interval)
{
    // Both values are stored as given; ComputeRulerTicks uses the interval only when it is
    // positive and finite, and the DBL_MAX default counts as unset.
    m_fixedIntervalOn = on;
    m_fixedInterval = interval;
}

void CEnt_Axis::SetMode(int mode)
{
    // A mode outside kModeFirst..kModeWorld is ignored and the current mode stays.
    if (mode >= kModeFirst && mode <= kModeWorld)
        m_mode = mode;
}

QPoint CEnt_Axis::GetRulerSize(const QPaintDevice *device) const
{
    if (!device)
        return {0, 0};
    // The strip sizes are held in inches; for example, 0.19 inch at 96 logical DPI gives 18.24,
    // truncated to 18 pixels.
    return {TruncToInt(device->logicalDpiX() * m_rulerWidth),
            TruncToInt(device->logicalDpiY() * m_rulerHeight)};
}

QBX_PixelRect CEnt_Axis::RulerArea(const CViewTransform &viewport) const
{
    QPoint origin = viewport.GetViewportOrigin();
    const QPoint size = viewport.GetViewportSize();
    // Only the origin moves to the printed area's corner; the size still comes from the viewport.
    if (viewport.IsPrinting() && !(m_outputRect == QBX_PixelRect {}))
        origin = {m_outputRect.left, m_outputRect.top};
    return {origin.x(), origin.y(), origin.x() + size.x(), origin.y() + size.y()};
}

void CEnt_Axis::ApplyFixedInterval(double interval, double &start, double end, int &count)
{
    // Caller must pass a positive finite interval. Example: interval 5, start -12.3, end 20:
    // trunc(-2.46) = -2 gives start -10, and count = trunc(30/5 + 1) = 7 ticks, from -10 to 20,
    // held to 0..kMaxTicks.
    start = interval * std::trunc(start / interval);
    count = std::clamp(TruncToInt((end - start) / interval + 1), 0, kMaxTicks);
}

bool CEnt_Axis::ComputeRulerTicks(const QPainter &dc, const CViewTransform &viewport,
                                  CRulerTicks &ticks) const
{
    const QPaintDevice *device = dc.device();
    // Returns before ticks is touched, since both resolutions are divisors below.
    if (!device || device->logicalDpiX() <= 0 || device->logicalDpiY() <= 0)
        return false;
    const QBX_PixelRect area = RulerArea(viewport);
    const int w = area.Width();
    const int h = area.Height();
    // About 1.4 major intervals per inch; for example, 960 pixels at 96 DPI gives 14, and a tiny
    // area still gets 1.
    const int nx = std::max(1, TruncToInt(w * kTicksPerInch / device->logicalDpiX()));
    const int ny = std::max(1, TruncToInt(h * kTicksPerInch / device->logicalDpiY()));
    const QPointF bottomLeft = viewport.ScreenToWorld(area.left, area.top + h);
    const QPointF topRight = viewport.ScreenToWorld(area.left + w, area.top);

    double minX = bottomLeft.x();
    double maxX = topRight.x();
    double minY = bottomLeft.y();
    double maxY = topRight.y();
    // NiceTickInterval widens the ranges to round bounds and sets the intervals; nx and ny pass by
    // value, so the counts stay as computed here.
    NiceTickInterval(minX, maxX, ticks.xInterval, nx);
    NiceTickInterval(minY, maxY, ticks.yInterval, ny);
    ticks.start = {minX, minY};
    ticks.end = {maxX, maxY};
    ticks.xCount = nx;
    ticks.yCount = ny;
    // A valid fixed interval replaces both nice intervals and re-snaps both starts, keeping the
    // widened ends.
    if (m_fixedIntervalOn && m_fixedInterval > 0 && m_fixedInterval < DBL_MAX
        && std::isfinite(m_fixedInterval)) {
        ticks.xInterval = m_fixedInterval;
        ticks.yInterval = m_fixedInterval;
        double startX = ticks.start.x();
        double startY = ticks.start.y();
        ApplyFixedInterval(m_fixedInterval, startX, ticks.end.x(), ticks.xCount);
        ApplyFixedInterval(m_fixedInterval, startY, ticks.end.y(), ticks.yCount);
        ticks.start = {startX, startY};
    }
    return true;
}

int CEnt_Axis::TickLength(int index, double printScale) const
{
    // Index 0 is the major tick (5 pixels); index 4 of eighths and index 5 of tenths mark the half
    // at 4 pixels.
    const int length = m_decimalTicks ? kTenthTicks[index % 10] : kEighthTicks[index % 8];
    // A factor of exactly 1 keeps the screen lengths with no truncation.
    if (printScale == 1.0)
        return length;
    return TruncToInt(length * printScale);
}

void CEnt_Axis::DrawStrips(QPainter &dc, const CViewTransform &viewport, const QBX_PixelRect &area,
                           int a, int b) const
{
    const int x0 = area.left;
    const int y0 = area.top;
    const int W = area.Width();
    const int H = area.Height();
    const bool printing = viewport.IsPrinting();
    // Printing and greyscale output paint the strips white, not in the button face colour.
    const bool white = printing || viewport.GetOutputMode() == QBX_OutputMode::Greyscale;
    dc.setPen(Qt::NoPen);
    dc.setBrush(white ? QColor(Qt::white) : ButtonFaceColour());
    dc.drawRect(QRect(x0, y0, a, H));
    // The bottom strip is one pixel wider and taller than the area, so it reaches past the right
    // and bottom edges.
    dc.drawRect(QRect(x0, y0 + H - b, W + 1, b + 1));
    // On screen only, a shadow line along the inner edges and a highlight down the outer left edge
    // give the strips a bevel.
    if (!printing) {
        dc.setPen(QPen(QBrush(ButtonShadowColour()), 1));
        DrawPixelLine(dc, {x0 + a - 1, y0}, {x0 + a - 1, y0 + H - b + 1});
        DrawPixelLine(dc, {x0 + a - 1, y0 + H - b + 1}, {x0 + W, y0 + H - b + 1});
        dc.setPen(QPen(QBrush(ButtonHighlightColour()), 1));
        DrawPixelLine(dc, {x0, y0}, {x0, y0 + H});
    }
    dc.setPen(BlackPen());
    // Black lines along the inner edges of the L; the ticks hang from these.
    DrawPixelLine(dc, {x0 + a, y0}, {x0 + a, y0 + H - b});
    DrawPixelLine(dc, {x0 + a, y0 + H - b}, {x0 + W, y0 + H - b});
    if (printing) {
        // On paper, an outline one pixel inside the outer edge of the L replaces the bevel.
        const QPoint outline[] = {{x0 + a, y0 + 1},
                                  {x0 + 1, y0 + 1},
                                  {x0 + 1, y0 + H - 1},
                                  {x0 + W - 1, y0 + H - 1},
                                  {x0 + W - 1, y0 + H - b}};
        dc.drawPolyline(outline, 5);
    }
}

void CEnt_Axis::Draw(QPainter &dc, CViewTransform &viewport)
{
    const QPaintDevice *device = dc.device();
    if (!device)
        return;
    const QBX_PixelRect area = RulerArea(viewport);
    const int x0 = area.left;
    const int y0 = area.top;
    const int W = area.Width();
    const int H = area.Height();
    const QPoint strips = GetRulerSize(device);
    const int a = strips.x();
    const int b = strips.y();

    // Pen, brush, font and background mode are restored on both exits, including the early return
    // when ticks cannot be computed.
    dc.save();
    if (m_background)
        DrawStrips(dc, viewport, area, a, b);

    CRulerTicks ticks;
    // The strips are drawn before this check, so a device with no resolution still gets its
    // background.
    if (!ComputeRulerTicks(dc, viewport, ticks)) {
        dc.restore();
        return;
    }
    const bool printing = viewport.IsPrinting();
    // Print factors for tick lengths; for example, at 600 DPI the bottom factor is 600 × 0.8 / 70
    // ≈ 6.86 and the left factor is 600 × 0.016 = 9.6. On screen both are 1.
    const double bottomScale = printing ? device->logicalDpiX() * 0.8 / 70.0 : 1.0;
    const double leftScale = printing ? device->logicalDpiY() * 0.016 : 1.0;
    const int s = GetSubdivisions();
    dc.setBackgroundMode(Qt::TransparentMode);

    // Left ruler: values written upwards, their top towards the outer edge.
    m_risingFont.CreateFont(dc, kFontPoints, 1.0, 900, 400, QStringLiteral("Arial"), false);
    for (int f = 0; f < ticks.yCount; ++f) {
        const double v = TickValue(ticks.start.y(), f, ticks.yInterval);
        // Screen y of this major tick and of the next one; the subdivisions are spread between
        // them.
        const int y = viewport.WorldToScreen(ticks.start.x(), v).y();
        const int next = viewport.WorldToScreen(ticks.start.x(), v + ticks.yInterval).y();
        // Captions appear only strictly between the top of the area and the bottom strip, and only
        // while the font is large enough to show.
        if (y > y0 && y < y0 + H - b && !m_risingFont.IsTooSmall()) {
            const QFontMetrics &metrics = m_risingFont.GetMetrics(device);
            const QString text = TickText(v);
            dc.save();
            dc.setFont(m_risingFont.GetFont());
            dc.setPen(BlackPen());
            dc.translate(x0, y);
            dc.rotate(-90.0);
            // After the -90° rotation, x runs upward, so minus half the advance centres the text
            // on the tick, and the ascent drops its top just inside the outer edge.
            dc.drawText(-metrics.horizontalAdvance(text) / 2, metrics.ascent(), text);
            dc.restore();
        }
        dc.setPen(BlackPen());
        for (int j = 0; j < s; ++j) {
            // Subdivision j sits at fraction j/s of the gap; for example, y = 200, next = 120, s =
            // 8, j = 3 gives 200 + trunc(-30) = 170. j = 0 is the major tick itself.
            const int yj = y + TruncToInt(double(next - y) * j / s);
            if (yj > y0 && yj < y0 + H - b)
                DrawPixelLine(dc, {x0 + a - 2, yj}, {x0 + a - 2 - TickLength(j, leftScale), yj});
        }
    }

    // Bottom ruler: values centred on their ticks, bottom edge on the viewport's bottom.
    m_uprightFont.CreateFont(dc, kFontPoints, 1.0, 0, 400, QStringLiteral("Arial"), false);
    for (int f = 0; f < ticks.xCount; ++f) {
        const double v = TickValue(ticks.start.x(), f, ticks.xInterval);
        const int x = viewport.WorldToScreen(v, ticks.start.y()).x();
        const int next = viewport.WorldToScreen(v + ticks.xInterval, ticks.start.y()).x();
        if (x > x0 + a && x < x0 + W && !m_uprightFont.IsTooSmall()) {
            const QFontMetrics &metrics = m_uprightFont.GetMetrics(device);
            const QString text = TickText(v);
            dc.setFont(m_uprightFont.GetFont());
            dc.setPen(BlackPen());
            // The baseline sits one descent above the area's bottom, so descenders end at the
            // edge.
            dc.drawText(x - metrics.horizontalAdvance(text) / 2, y0 + H - metrics.descent(), text);
        }
        dc.setPen(BlackPen());
        for (int j = 0; j < s; ++j) {
            const int xj = x + TruncToInt(double(next - x) * j / s);
            if (xj > x0 + a && xj < x0 + W) {
                // Ticks start two pixels below the bottom strip's inner line and grow downward.
                const int top = y0 + H - b + 2;
                DrawPixelLine(dc, {xj, top}, {xj, top + TickLength(j, bottomScale)});
            }
        }
    }
    dc.restore();
}

void CEnt_Axis::DrawToolAxis(QPainter &dc, CViewTransform &viewport, const ToolAxis &axis,
                             CLabelBox &captions, QBX_Colour captionColour) const
{
    const int kind = axis.kind;
    // Horizontal axes tick along y and vertical ones along x; any other kind gets zero direction,
    // so its ticks have no length.
    const bool horizontal = kind == ToolAxisKind::Horizontal || kind == ToolAxisKind::HorizontalAuto
        || kind == ToolAxisKind::HorizontalAuto2;
    const bool vertical = kind == ToolAxisKind::Vertical || kind == ToolAxisKind::VerticalAuto
        || kind == ToolAxisKind::VerticalAuto2;
    int dirX = vertical ? 1 : 0;
    int dirY = horizontal ? 1 : 0;
    if (axis.flipX)
        dirX = -dirX;
    if (axis.flipY)
        dirY = -dirY;

    // A horizontal axis uses only step.x and a vertical one only step.y; other kinds step by the
    // whole vector.
    const auto tickPoint = [&](int v) {
        if (horizontal)
            return QPointF(axis.start.x() + v * axis.step.x(), axis.start.y());
        if (vertical)
            return QPointF(axis.start.x(), axis.start.y() + v * axis.step.y());
        return axis.start + v * axis.step;
    };
    const auto along = [&](QPointF p) { return vertical ? p.y() : p.x(); };
    // Captions and ticks are drawn only strictly between the bounds' positions along the axis.
    const double low = std::min(along(axis.bound1), along(axis.bound2));
    const double high = std::max(along(axis.bound1), along(axis.bound2));

    int count = axis.count;
    // Auto kinds work out their own count. They draw nothing when either step component is below
    // kFloatMin, which includes zero and negative steps, or when adjacent major ticks land less
    // than 0.1 inch apart on the device.
    if (kind >= ToolAxisKind::HorizontalAuto && kind <= ToolAxisKind::VerticalAuto2) {
        if (axis.step.x() < kFloatMin || axis.step.y() < kFloatMin)
            return;
        const QPoint first = viewport.WorldToScreen(tickPoint(0));
        const QPoint second = viewport.WorldToScreen(tickPoint(1));
        const QPoint minimum = CViewTransform::InchesToDevicePixels(&dc, kToolAxisMinTickInches,
                                                                    kToolAxisMinTickInches);
        const int distance
            = vertical ? std::abs(second.y() - first.y()) : std::abs(second.x() - first.x());
        if (distance < (vertical ? minimum.y() : minimum.x()))
            return;
        const double stepLength = vertical ? axis.step.y() : axis.step.x();
        // Example: low 0, high 10, step 2 gives trunc(5) + 3 = 8 steps, capped at kMaxTicks; the
        // range test below drops any that fall outside.
        count = std::min(TruncToInt((high - low) / stepLength) + 3, kMaxTicks);
    }

    const QPaintDevice *device = dc.device();
    // The same x-based print factor as the bottom ruler.
    const double printScale
        = viewport.IsPrinting() && device ? device->logicalDpiX() * 0.8 / 70.0 : 1.0;
    const int s = GetSubdivisions();
    // The pen held on entry is set again before each batch of ticks, so ticks keep it whatever the
    // caption drawing leaves set.
    const QPen tickPen = dc.pen();
    for (int v = 0; v < count; ++v) {
        const QPointF world = tickPoint(v);
        const QPointF nextWorld = tickPoint(v + 1);
        const double position = along(world);
        if ((horizontal || vertical) && position > low && position < high) {
            const double step = horizontal ? axis.step.x() : axis.step.y();
            double value = horizontal ? world.x() : world.y();
            // Relative captions subtract the start, so the first tick reads 0.
            if (axis.relative)
                value -= horizontal ? axis.start.x() : axis.start.y();
            // The same near-zero snapping as TickValue.
            if (std::abs(value) < std::abs(step) * 1e-9)
                value = 0.0;
            int anchor = TextAnchor::Below;
            if (horizontal)
                anchor = axis.labelSide ? TextAnchor::Above : TextAnchor::Below;
            else
                anchor = axis.labelSide ? TextAnchor::LeftOf : TextAnchor::RightOf;
            // Captions go at the tick's world point on a white background, on the side that
            // labelSide picks.
            captions.Draw(dc, viewport, TickText(value), world.x(), world.y(), 0, captionColour,
                          MakeColour(255, 255, 255), anchor);
        }
        const QPoint device0 = viewport.WorldToScreen(world);
        const QPoint device1 = viewport.WorldToScreen(nextWorld);
        dc.setPen(tickPen);
        for (int j = 0; j < s; ++j) {
            const double t = double(j) / s;
            // Each subdivision is range-tested on its own, so one between the bound and an
            // out-of-range major tick still draws.
            const double at = position + (along(nextWorld) - position) * t;
            if (!(at > low && at < high))
                continue;
            const QPoint p(device0.x() + TruncToInt((device1.x() - device0.x()) * t),
                           device0.y() + TruncToInt((device1.y() - device0.y()) * t));
            const int length = TickLength(j, printScale);
            // The direction signs orient the tick; for example, a horizontal axis with flipY has
            // dirY = -1 and draws toward smaller device y.
            DrawPixelLine(dc, p, {p.x() + dirX * length, p.y() + dirY * length});
        }
    }
}
