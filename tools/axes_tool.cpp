/*
 * Draws two measuring tools. CMeasure_Measure draws its polyline and arrow heads and prints a
 * length and angle readout at the midpoint. CMeasure_Axes draws the chosen sides of a rectangle
 * between its start and end points, with ticks and captions on each drawn side that DrawAxisSide
 * builds into a CEnt_Axis::ToolAxis. When active, it also shows the switched-off sides dotted and
 * draws eight grips. Both tools keep the view's fixed symbol size on while drawing text or ticks,
 * through a guard that restores the previous setting.
 */
#include "tools/axes_tool.h"

#include "display/ent_axis.h"
#include "framework/draw/pixel_shapes.h"
#include "framework/view/view_transform.h"
#include "geometry/entities/entity_drawing.h"
#include "tools/dimension_tools.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr QBX_Colour kWhite = 0xFFFFFF;
// Text angle, in tenths of a degree, of a readout that reads upward.
constexpr int kUpwardText = 900;
constexpr int kAxesMarginX = 228;
constexpr int kAxesMarginY = 76;

// Sets the transform's fixed symbol size for a drawing and puts the old flag back.
class FixedSymbolSize
{
public:
    explicit FixedSymbolSize(CViewTransform &viewport)
        : m_viewport(viewport)
        , m_previous(viewport.SetFixedSymbolSize(true))
    {
    }
    ~FixedSymbolSize() { m_viewport.SetFixedSymbolSize(m_previous); }
    // Not copyable, because a copy would restore the flag a second time.
    FixedSymbolSize(const FixedSymbolSize &) = delete;
    FixedSymbolSize &operator=(const FixedSymbolSize &) = delete;

private:
    CViewTransform &m_viewport;
    bool m_previous;
};

} // namespace

// --- measure

CMeasure_Measure::CMeasure_Measure()
{
    SetToolKind(kMeasure);
    SetDefaultsName(QStringLiteral("Measure"));
    Capabilities().arrows = true;
}

QString CMeasure_Measure::GetReadout() const
{
    // Three decimals of length and one of angle, for example "L=12.500 Angle=45.0".
    return QString::asprintf("L=%.3f Angle=%.1f", GetLength(), GetAngle());
}

void CMeasure_Measure::Draw(QPainter &dc, CViewTransform &viewport)
{
    if (IsDrawingSuppressed() || GetNumVertices() < 2)
        return;
    {
        CPainterStateGuard guard(dc);
        dc.setBackgroundMode(Qt::TransparentMode);
        ToolPenScope pen(*this);
        // The polyline is drawn inside a saved painter state; the arrow heads are drawn after that
        // state is restored.
        CPolyLine::Draw(dc, viewport);
    }
    DrawArrowHeads(dc, viewport);
    const CGeoPoint start = GetStartPoint();
    const CGeoPoint end = GetEndPoint();
    // A zero-length measure gets no readout and no grips.
    if (start.x == end.x && start.y == end.y)
        return;
    if (IsActive()) {
        tooldraw::Grip(dc, viewport, start);
        tooldraw::Grip(dc, viewport, end);
    }
    // A mostly horizontal measure gets a readout turned to read upward, and a mostly vertical one
    // gets level text.
    const int angle = std::fabs(start.x - end.x) > std::fabs(start.y - end.y) ? kUpwardText : 0;
    FixedSymbolSize fixed(viewport);
    // The readout's top-left corner sits at the midpoint, over a white background.
    GetLabelStyle().Draw(dc, viewport, GetReadout(), (start.x + end.x) / 2, (start.y + end.y) / 2,
                         angle, GetStyle().textColor, kWhite, TextAnchor::TopLeftAt);
}

// --- axes

CMeasure_Axes::CMeasure_Axes()
{
    SetToolKind(kAxes);
    SetDefaultsName(QStringLiteral("Axes"));
    CMeasureCapabilities &caps = Capabilities();
    caps.axes = true;
    caps.axisSpacing = true;
    caps.exteriorLine = false;
    caps.hatch = false;
    caps.fill = false;
    // Only the left and bottom axes are switched on here.
    GetStyle().axisLeft = true;
    GetStyle().axisBottom = true;
}

void CMeasure_Axes::GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                                  const QBX_ViewWindow *window) const
{
    CMeasure_Rectangle::GetScreenRect(rect, viewport, window);
    // Widens the rectangle's own screen rect by fixed pixel margins, more across than up and down,
    // so the area redrawn reaches past the sides.
    tooldraw::GrowRect(rect, kAxesMarginX, kAxesMarginY);
}

void CMeasure_Axes::Draw(QPainter &dc, CViewTransform &viewport)
{
    if (IsDrawingSuppressed() || GetNumVertices() < 2)
        return;
    const CMeasureStyle &style = GetStyle();
    // Both guards live to the end of the method, covering the sides, the hidden sides and the
    // grips.
    FixedSymbolSize fixed(viewport);
    CPainterStateGuard guard(dc);
    const QBX_Colour mapped = viewport.MapOutputColour(GetCurrentColour());
    dc.setPen(QPen(QBrush(ColourToQColor(mapped)), viewport.ScaleForDevice(&dc, GetLineWeight()),
                   Qt::SolidLine));
    const CGeoPoint start = GetStartPoint();
    const CGeoPoint end = GetEndPoint();
    const QPoint a = viewport.WorldToScreen(start.x, start.y);
    const QPoint b = viewport.WorldToScreen(end.x, end.y);
    // Normalized orders the corners, so start and end may be any two opposite corners.
    const QBX_PixelRect r = QBX_PixelRect {a.x(), a.y(), b.x(), b.y()}.Normalized();
    // Each side is drawn as a pixel line first, then its ticks through DrawAxisSide with only that
    // side's flag set.
    if (style.axisTop) {
        DrawPixelLine(dc, {r.left, r.top}, {r.right, r.top});
        DrawAxisSide(dc, viewport, true, false, false, false);
    }
    if (style.axisLeft) {
        DrawPixelLine(dc, {r.left, r.bottom}, {r.left, r.top});
        DrawAxisSide(dc, viewport, false, true, false, false);
    }
    if (style.axisRight) {
        DrawPixelLine(dc, {r.right, r.top}, {r.right, r.bottom});
        DrawAxisSide(dc, viewport, false, false, true, false);
    }
    if (style.axisBottom) {
        DrawPixelLine(dc, {r.right, r.bottom}, {r.left, r.bottom});
        DrawAxisSide(dc, viewport, false, false, false, true);
    }
    if (!IsActive())
        return;
    // Sides that are switched off are still shown dotted while the tool is active, so its full
    // extent stays visible.
    if (!style.axisTop || !style.axisLeft || !style.axisRight || !style.axisBottom)
        DrawHiddenSides(dc, viewport, !style.axisTop, !style.axisLeft, !style.axisRight,
                        !style.axisBottom);
    // Corners and side middles.
    const int mx = (r.left + r.right) / 2;
    const int my = (r.top + r.bottom) / 2;
    // Starting at the top-left and going clockwise on screen, corners alternate with the middles
    // of the sides.
    const QPoint grips[8] = {{r.left, r.top},     {mx, r.top},    {r.right, r.top},   {r.right, my},
                             {r.right, r.bottom}, {mx, r.bottom}, {r.left, r.bottom}, {r.left, my}};
    for (const QPoint &p : grips)
        DrawGripMarker(dc, p.x(), p.y(), 3);
}

void CMeasure_Axes::DrawHiddenSides(QPainter &dc, CViewTransform &viewport, bool top, bool left,
                                    bool right, bool bottom)
{
    // The pen is saved and put back, so Draw's solid pen is still set afterwards.
    const QPen previous = dc.pen();
    dc.setPen(
        QPen(QBrush(ColourToQColor(viewport.MapOutputColour(GetCurrentColour()))), 1, Qt::DotLine));
    const CGeoPoint start = GetStartPoint();
    const CGeoPoint end = GetEndPoint();
    const QPoint a = viewport.WorldToScreen(start.x, start.y);
    const QPoint b = viewport.WorldToScreen(end.x, end.y);
    const QBX_PixelRect r = QBX_PixelRect {a.x(), a.y(), b.x(), b.y()}.Normalized();
    if (top)
        DrawPixelLine(dc, {r.left, r.top}, {r.right, r.top});
    if (left)
        DrawPixelLine(dc, {r.left, r.bottom}, {r.left, r.top});
    if (right)
        DrawPixelLine(dc, {r.right, r.top}, {r.right, r.bottom});
    if (bottom)
        DrawPixelLine(dc, {r.right, r.bottom}, {r.left, r.bottom});
    dc.setPen(previous);
}

void CMeasure_Axes::DrawAxisSide(QPainter &dc, CViewTransform &viewport, bool top, bool left,
                                 bool right, bool bottom)
{
    const CMeasureStyle &style = GetStyle();
    // The background mode is put back at the end of the method.
    const Qt::BGMode previousMode = dc.backgroundMode();
    dc.setBackgroundMode(Qt::TransparentMode);

    const CGeoPoint s = GetStartPoint();
    const CGeoPoint e = GetEndPoint();
    const double xmin = std::min(s.x, e.x);
    const double xmax = std::max(s.x, e.x);
    const double ymin = std::min(s.y, e.y);
    const double ymax = std::max(s.y, e.y);
    QPointF q;
    QPointF p;
    // q is the low end and p the high end of the chosen side, in world units. The flags are tested
    // in the order top, bottom, left, so the right side is used when none of them is set.
    if (top) {
        q = {xmin, ymax};
        p = {xmax, ymax};
    } else if (bottom) {
        q = {xmin, ymin};
        p = {xmax, ymin};
    } else if (left) {
        q = {xmin, ymin};
        p = {xmin, ymax};
    } else {
        q = {xmax, ymin};
        p = {xmax, ymax};
    }
    const bool alongX = top || bottom;

    // About 1.4 intervals per inch of the device.
    const QPoint sq = viewport.WorldToScreen(q);
    const QPoint sp = viewport.WorldToScreen(p);
    const QPaintDevice *device = dc.device();
    // A missing device, or one reporting no DPI, falls back to 96.
    const int dpiX = device && device->logicalDpiX() > 0 ? device->logicalDpiX() : 96;
    const int dpiY = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
    // The tick count is the side's length in inches times kTicksPerInch, truncated, with at least
    // 1, so even a side of zero pixels gets one interval.
    const int nx = std::max(1, int(std::abs(sp.x() - sq.x()) * CEnt_Axis::kTicksPerInch / dpiX));
    const int ny = std::max(1, int(std::abs(sp.y() - sq.y()) * CEnt_Axis::kTicksPerInch / dpiY));

    CEnt_Axis::ToolAxis axis;
    axis.bound1 = q;
    axis.bound2 = p;
    axis.flipX = right;
    // Only the right side flips x, and only the top side leaves y unflipped; labelSide is set for
    // the top and left sides.
    axis.flipY = !top;
    axis.labelSide = top || left;
    double low = alongX ? q.x() : q.y();
    double high = alongX ? p.x() : p.y();
    double interval = 0;
    // NiceAxisInterval takes low, high and interval by reference, and its results become the start
    // and step along the side.
    NiceAxisInterval(low, high, interval, alongX ? nx : ny);
    if (alongX) {
        axis.kind = ToolAxisKind::Horizontal;
        axis.count = nx;
        axis.start = {low, q.y()};
        axis.step = {interval, 0};
    } else {
        axis.kind = ToolAxisKind::Vertical;
        axis.count = ny;
        axis.start = {q.x(), low};
        axis.step = {0, interval};
    }
    // A set spacing replaces the computed step, in both directions, with the style's x and y
    // spacings.
    if (style.axisSpacing) {
        const double sx = style.xAxisSpacing;
        const double sy = style.yAxisSpacing;
        axis.step = {sx, sy};
        if (style.axisGlobalCoords) {
            axis.kind = alongX ? ToolAxisKind::HorizontalAuto2 : ToolAxisKind::VerticalAuto2;
            // Ticks on the global multiples of the spacing, from one spacing below the low end.
            const double startX = sx > 0 ? (std::trunc(q.x() / sx) - 1) * sx : q.x();
            const double startY = sy > 0 ? (std::trunc(q.y() / sy) - 1) * sy : q.y();
            axis.start = {startX, startY};
        } else {
            // Otherwise the ticks are counted from the side's low end and marked relative.
            axis.kind = alongX ? ToolAxisKind::HorizontalAuto : ToolAxisKind::VerticalAuto;
            axis.start = q;
            axis.relative = true;
        }
    }

    CEnt_Axis ticks;
    CLabelBox captions;
    captions.SetFramed(false);
    {
        FixedSymbolSize fixed(viewport);
        // The ticks and captions are drawn with the symbol size fixed, and the guard restores the
        // previous setting right after.
        ticks.DrawToolAxis(dc, viewport, axis, captions, style.textColor);
    }
    dc.setBackgroundMode(previousMode);
}
