// CViewTransform: the painter of the draw pass, device units, the fixed drawing scale, picking
// and the drawing operations in world coordinates.
#include "framework/view/view_transform.h"

#include "framework/draw/colour_helpers.h"
#include "framework/draw/pixel_shapes.h"
#include "framework/view/view_window.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Resolution used by DpiX, DpiY and InchesToDevicePixels when there is no painter or the painter
// has no device.
constexpr int kNoDeviceDpi = 10;

// Truncates toward zero and clamps to [-INT_MAX, INT_MAX], so the conversion never overflows; NaN
// gives 0. Example: -3.7 gives -3 and 1e12 gives INT_MAX.
int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::clamp(std::trunc(v), double(-INT_MAX), double(INT_MAX)));
}

// Logical horizontal resolution of the painter's device; a null painter, or one not bound to a
// device, gives kNoDeviceDpi, and DpiY below does the same for the vertical axis.
int DpiX(const QPainter *painter)
{
    return painter && painter->device() ? painter->device()->logicalDpiX() : kNoDeviceDpi;
}

int DpiY(const QPainter *painter)
{
    return painter && painter->device() ? painter->device()->logicalDpiY() : kNoDeviceDpi;
}

} // namespace

bool CViewTransform::IsPrintingDevice(const QPaintDevice *device)
{
    if (!device)
        return false;
    // Printers count at once; any other known device type is rejected without looking at its
    // engine, and only an unknown type is tested for a PDF paint engine.
    if (device->devType() == QInternal::Printer)
        return true;
    if (device->devType() != QInternal::UnknownDevice)
        return false;
    const QPaintEngine *engine = device->paintEngine();
    return engine && engine->type() == QPaintEngine::Pdf;
}

void CViewTransform::SetDC(QPainter *painter)
{
    SetDC(painter, painter && IsPrintingDevice(painter->device()));
}

void CViewTransform::SetDC(QPainter *painter, bool printing)
{
    m_dc = painter;
    // A null painter never counts as printing, whatever is passed, and the flag is settled before
    // Prepare receives it.
    m_printing = painter && printing;
    m_drawContext.Prepare(painter, this, m_printing);
}

// --- device units

QPoint CViewTransform::InchesToDevicePixels(const QPainter *painter, double inx, double iny)
{
    // Without a painter or device both coordinates are kNoDeviceDpi, whatever number of inches is
    // asked for.
    if (!painter || !painter->device())
        return {kNoDeviceDpi, kNoDeviceDpi};
    // Each axis uses its own DPI and truncates rather than rounds: at 96 dpi, 0.5 in gives 48 px
    // and 0.1 in gives trunc(9.6) = 9.
    return {TruncToInt(DpiX(painter) * inx), TruncToInt(DpiY(painter) * iny)};
}

QPoint CViewTransform::MillimetresToPixels(const QPainter *painter, double mmx, double mmy) const
{
    return InchesToDevicePixels(painter, mmx * InchesPerMillimetre, mmy * InchesPerMillimetre);
}

QPointF CViewTransform::InchesToWorld(const QPainter *painter, double inx, double iny) const
{
    const QPoint pixels = InchesToDevicePixels(painter, inx, iny);
    const QPointF zero = ScreenToWorld(0, 0);
    const QPointF far = ScreenToWorld(pixels.x(), pixels.y());
    // The pixel span is truncated before mapping, and abs keeps both extents positive when an axis
    // of the screen-to-world mapping is reversed.
    return {std::abs(far.x() - zero.x()), std::abs(far.y() - zero.y())};
}

QPointF CViewTransform::MillimetresToWorld(const QPainter *painter, double mmx, double mmy) const
{
    return InchesToWorld(painter, mmx * InchesPerMillimetre, mmy * InchesPerMillimetre);
}

QPointF CViewTransform::MillimetresToWorldOnDC(double mmx, double mmy) const
{
    return MillimetresToWorld(m_dc, mmx, mmy);
}

double CViewTransform::PixelsToWorldLength(int n) const
{
    // Horizontal axis only and signed, measured from screen x = 0 on the current mapping.
    return ScreenToWorld(n, 0).x() - ScreenToWorld(0, 0).x();
}

int CViewTransform::ScaleForDevice(const QPainter *painter, int n) const
{
    // For the current painter the stored flag is used, so a printing state forced through
    // SetDC(painter, printing) holds here; any other painter is judged by its device type.
    const bool printing
        = painter == m_dc ? m_printing : painter && IsPrintingDevice(painter->device());
    if (!printing)
        return n;
    // On a printer, screen pixels become printer pixels, rounded half up: n = 3 at 600 dpi against
    // a 96 dpi screen gives 18.75 + 0.5, so 19.
    return TruncToInt(double(DpiX(painter)) * n / m_screenLogPixelsX + 0.5);
}

double CViewTransform::DeviceScaleFactor(const QPainter *painter) const
{
    const bool printing
        = painter == m_dc ? m_printing : painter && IsPrintingDevice(painter->device());
    // The unrounded ratio of ScaleForDevice, for example 600 / 96 = 6.25 on that printer and 1.0
    // on screen.
    return printing ? double(DpiX(painter)) / m_screenLogPixelsX : 1.0;
}

// --- fixed scale

void CViewTransform::ApplyLockedScale(const QPainter *painter)
{
    // Without a locked scale the world size is left alone; otherwise it becomes the world extent
    // the viewport spans at m_fixedScale on this device.
    if (!m_scaleLocked)
        return;
    double width = 0;
    double height = 0;
    if (m_scaleMetric) {
        const QPoint pixelsPerMetre = MillimetresToPixels(painter, 1000, 1000);
        // A zero pixel count, as with a zero DPI, leaves the current world size unchanged.
        if (pixelsPerMetre.x() == 0 || pixelsPerMetre.y() == 0)
            return;
        // Viewport pixels over pixels per metre, times the scale: 960 px at 3780 px per metre and
        // a scale of 100 give a world width of about 25.4.
        width = double(m_viewportWidth) / pixelsPerMetre.x() * m_fixedScale;
        height = double(m_viewportHeight) / pixelsPerMetre.y() * m_fixedScale;
    } else {
        const int dpiX = painter && painter->device() ? DpiX(painter) : kNoDeviceDpi;
        const int dpiY = painter && painter->device() ? DpiY(painter) : kNoDeviceDpi;
        if (dpiX == 0 || dpiY == 0)
            return;
        // Example: scale 48, a 960 px viewport and 96 dpi give 48 / 12 * 960 / 96 = 40 world units
        // across.
        width = m_fixedScale / 12 * m_viewportWidth / dpiX;
        height = m_fixedScale / 12 * m_viewportHeight / dpiY;
    }
    SetWorldSize(width, height);
}

QPointF CViewTransform::PhysicalUnitToWorld(const QPainter *painter) const
{
    // The same physical unit ApplyLockedScale works in, 1000 mm in metric mode and 12 inches
    // otherwise, as a world extent per axis.
    if (m_scaleMetric)
        return MillimetresToWorld(painter, 1000, 1000);
    return InchesToWorld(painter, 12, 12);
}

// --- picking

QBX_PixelRect CViewTransform::GetPickRect(QPoint p) const
{
    // A point at the edge of the int range keeps its box inside the range.
    auto shifted
        = [](int v, int by) { return int(std::clamp<qint64>(qint64(v) + by, INT_MIN, INT_MAX)); };
    // Box of kPickHalfSize pixels on each side of p, in the order left, top, right, bottom, with
    // each sum worked in 64 bits before clamping.
    return {shifted(p.x(), -kPickHalfSize), shifted(p.y(), -kPickHalfSize),
            shifted(p.x(), kPickHalfSize), shifted(p.y(), kPickHalfSize)};
}

void CViewTransform::GetPickWindow(QPoint p, QPointF &topLeft, QPointF &bottomRight) const
{
    // Doubles avoid the int rounding and overflow of the pixel box; the corners keep screen order,
    // so they need not be the world minimum and maximum.
    topLeft = ScreenToWorldExact(double(p.x()) - kPickHalfSize, double(p.y()) - kPickHalfSize);
    bottomRight = ScreenToWorldExact(double(p.x()) + kPickHalfSize, double(p.y()) + kPickHalfSize);
}

QBX_WorldRect CViewTransform::GetWorldPickBox(int px, int py) const
{
    QPointF a, b;
    GetPickWindow(QPoint(px, py), a, b);
    // Reordered so left < right and top > bottom, the orientation IsPointInWorldBox expects.
    return {std::min(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.x(), b.x()),
            std::min(a.y(), b.y())};
}

QBX_WorldRect CViewTransform::GetVisibleWorldRect() const
{
    QRect box(m_viewportX, m_viewportY, m_viewportWidth, m_viewportHeight);
    int margin = kCullingMargin;
    if (m_dc && m_dc->device()) {
        const QPaintDevice *device = m_dc->device();
        // With a painter, its clip bounds, or else the whole device mapped back through the
        // inverse painter transform, replace the stored viewport.
        box = m_dc->hasClipping()
            ? m_dc->clipBoundingRect().toAlignedRect()
            : m_dc->transform().inverted().mapRect(QRect(0, 0, device->width(), device->height()));
        // The margin is in device-independent pixels: it grows with the device's resolution.
        margin
            = int(std::lround(double(kCullingMargin) * device->logicalDpiX() / m_screenLogPixelsX));
    }
    // Corners are mapped in screen order and not reordered; on a 600 dpi device against a 96 dpi
    // screen the margin is kCullingMargin times 6.25, rounded.
    const QPointF tl = ScreenToWorld(box.x() - margin, box.y() - margin);
    const QPointF br
        = ScreenToWorld(box.x() + box.width() + margin, box.y() + box.height() + margin);
    return {tl.x(), tl.y(), br.x(), br.y()};
}

bool CViewTransform::IsNearPixel(QPointF world, QPoint pixel) const
{
    const QPoint p = WorldToScreen(world);
    // Strict comparison on each axis gives a square neighbourhood; a point exactly kNearPixels
    // away on either axis is not near.
    return std::abs(p.x() - pixel.x()) < kNearPixels && std::abs(p.y() - pixel.y()) < kNearPixels;
}

bool CViewTransform::ArePointsNear(QPointF a, QPointF b) const
{
    // Both points are rounded to pixels before comparing, so nearness follows the current zoom.
    return IsNearPixel(a, WorldToScreen(b));
}

double CViewTransform::GetPickTolerance() const
{
    const QPointF a = ScreenToWorld(0, 0);
    const QPointF b = ScreenToWorld(kNearPixels, kNearPixels);
    // World length of the diagonal of a kNearPixels square, so it is about 1.41 times the per-axis
    // distance IsNearPixel allows.
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

bool CViewTransform::IsPointInWorldBox(QPointF p, QPointF topLeft, QPointF bottomRight)
{
    // Edges count as inside; the box is taken with top ≥ bottom, so a box given with top < bottom
    // contains no point.
    return topLeft.x() <= p.x() && p.x() <= bottomRight.x() && bottomRight.y() <= p.y()
        && p.y() <= topLeft.y();
}

bool CViewTransform::AreCornersInWorldBox(double x1, double y1, double x2, double y2, double left,
                                          double top, double right, double bottom)
{
    return IsPointInWorldBox({x1, y1}, {left, top}, {right, bottom})
        && IsPointInWorldBox({x2, y2}, {left, top}, {right, bottom});
}

bool CViewTransform::BoxesOverlap(double a, double b, double c, double d, double e, double f,
                                  double g, double h)
{
    // All four comparisons are inclusive, so equal values such as c == e still count as overlap.
    return c <= e && a >= g && b <= h && d >= f;
}

// --- drawing in world coordinates

void CViewTransform::MoveToWorld(double x, double y)
{
    // Only the screen position is stored; nothing is drawn and no painter is needed.
    m_currentPosition = WorldToScreen(x, y);
}

void CViewTransform::LineToWorld(double x, double y)
{
    const QPoint to = WorldToScreen(x, y);
    // The position advances even without a painter, so a later LineToWorld continues from here.
    if (m_dc)
        DrawPixelLine(*m_dc, m_currentPosition, to);
    m_currentPosition = to;
}

void CViewTransform::DrawLine(QPointF from, QPointF to)
{
    MoveToWorld(from.x(), from.y());
    LineToWorld(to.x(), to.y());
}

void CViewTransform::DrawWorldRect(QPointF corner1, QPointF corner2, double inflateInches)
{
    if (!m_dc)
        return;
    // Corners are normalized after mapping, then pushed outward on every side by the inflation,
    // and negative inches shrink the box; 0.1 in at 96 dpi adds 9 px per side.
    const QPoint a = WorldToScreen(corner1);
    const QPoint b = WorldToScreen(corner2);
    QBX_PixelRect r = QBX_PixelRect {a.x(), a.y(), b.x(), b.y()}.Normalized();
    if (inflateInches != 0) {
        const QPoint d = InchesToDevicePixels(m_dc, inflateInches, inflateInches);
        r = {r.left - d.x(), r.top - d.y(), r.right + d.x(), r.bottom + d.y()};
    }
    DrawPixelRect(*m_dc, r);
}

void CViewTransform::DrawPolygon(std::span<const QPointF> points)
{
    if (!m_dc || points.empty())
        return;
    // Points are rounded to pixels; drawPolygon closes the outline and fills it with the current
    // brush, while drawPolyline below leaves it open and unfilled.
    QPolygon polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const QPointF &p : points)
        polygon << WorldToScreen(p);
    m_dc->drawPolygon(polygon);
}

void CViewTransform::DrawPolyline(std::span<const QPointF> points)
{
    if (!m_dc || points.empty())
        return;
    QPolygon polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const QPointF &p : points)
        polygon << WorldToScreen(p);
    m_dc->drawPolyline(polygon);
}

void CViewTransform::DrawVertexMarker(QPointF p, int penWidth, uint32_t colour)
{
    if (!m_dc)
        return;
    const QPoint c = WorldToScreen(p);
    // Square half-size, arm length and pen width are screen pixels scaled up on a printer; only
    // the pen and brush are saved and restored around the drawing.
    const int half = ScaleForDevice(3);
    const int arm = ScaleForDevice(8);
    const QPen oldPen = m_dc->pen();
    const QBrush oldBrush = m_dc->brush();
    m_dc->setPen(QPen(ColourToQColor(colour), ScaleForDevice(penWidth)));
    m_dc->setBrush(Qt::white);
    DrawPixelRect(*m_dc, {c.x() - half, c.y() - half, c.x() + half + 1, c.y() + half + 1});
    DrawPixelLine(*m_dc, {c.x() - arm, c.y()}, {c.x() + arm + 1, c.y()});
    DrawPixelLine(*m_dc, {c.x(), c.y() - arm}, {c.x(), c.y() + arm + 1});
    m_dc->setPen(oldPen);
    m_dc->setBrush(oldBrush);
}
