/*
 * Implements the per-pass drawing context. Prepare stores the painter and transform and turns the
 * device's logical DPI times the transform's symbol scale into every pixel size the primitives
 * use. Those sizes are the marker radius and arm, the arrow-head outline and a cache of
 * device-scaled small integers. Styles are added after Prepare, each prepared against those sizes.
 * They are found by name in insertion order for drawing, hit-testing and bounds, and the next
 * Prepare or the destructor drops them.
 */
#include "framework/draw/draw_context.h"

#include "framework/draw/marker.h"
#include "framework/draw/pixel_shapes.h"
#include "framework/draw/symbol_style.h"
#include "framework/view/view_transform.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <array>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kMillimetre = 1.0 / 25.4; // inch per millimetre
// Arrow head in units of its length: tip at the origin, barbs at length 1 and 0.25 either side,
// and a notch at 0.83 on the axis. Prepare scales it per axis.
constexpr std::array<QPointF, 4> kArrowHeadShape
    = {QPointF(0, 0), QPointF(1, -0.25), QPointF(0.83, 0), QPointF(1, 0.25)};
// Used as the resolution when there is no painter or device.
constexpr int kNoDeviceDpi = 10;

// Sine and cosine of 22.5 degrees, each widened by 1e-6, bounding the eight label sectors.
constexpr double S1 = 0.382682432;
constexpr double S2 = 0.382684432;
constexpr double C1 = 0.9238785319999999;
constexpr double C2 = 0.923880532;

// Inclusive at both ends, so a direction on a sector edge takes the first row in the table that
// lists it.
bool In(double v, double low, double high)
{
    return v >= low && v <= high;
}

} // namespace

QBX_DrawContext::QBX_DrawContext() = default;

QBX_DrawContext::~QBX_DrawContext()
{
    // ClearStyles pops from the back, so styles are destroyed newest first.
    ClearStyles();
}

void QBX_DrawContext::Prepare(QPainter *painter, CViewTransform *transform, bool printing)
{
    m_dc = painter;
    m_transform = transform;
    m_printing = printing;
    // Without a transform the symbol scale is 1.
    const double scale = transform ? transform->GetSymbolScale() : 1.0;
    const QPaintDevice *device = painter ? painter->device() : nullptr;
    m_resolutionX = device ? device->logicalDpiX() : kNoDeviceDpi;
    m_resolutionY = device ? device->logicalDpiY() : kNoDeviceDpi;
    m_pixelsPerInchX = m_resolutionX * scale;
    m_pixelsPerInchY = m_resolutionY * scale;
    // E.g. 96 dpi at scale 1: 96 / 25.4 = 3.78 pixels per millimetre, radius 1.5 mm = 5.67,
    // truncated to 5, arm 3.
    m_markerRadius = int(m_pixelsPerInchX * kMillimetre * 1.5);
    m_markerArm = int(m_pixelsPerInchX * kMillimetre);
    // Caches the transform's scaling of 0..9; without a transform each value maps to itself.
    for (int i = 0; i < int(m_devicePixels.size()); ++i)
        m_devicePixels[i] = transform ? transform->ScaleForDevice(painter, i) : i;
    // E.g. 0.152 inch at 96 pixels per inch is about 14.6 pixels.
    m_arrowHeadX = kArrowHeadInches * m_pixelsPerInchX;
    m_arrowHeadY = kArrowHeadInches * m_pixelsPerInchY;
    for (size_t i = 0; i < kArrowHeadShape.size(); ++i)
        m_arrowHead[i]
            = QPointF(kArrowHeadShape[i].x() * m_arrowHeadX, kArrowHeadShape[i].y() * m_arrowHeadY);
    // Styles from an earlier pass were prepared for another device, so they are dropped.
    ClearStyles();
}

int QBX_DrawContext::ScaleForDevice(int n) const
{
    if (n >= 0 && n < int(m_devicePixels.size()))
        return m_devicePixels[n];
    // Values outside the cache go to the transform on every call.
    return m_transform ? m_transform->ScaleForDevice(m_dc, n) : n;
}

// --- style registry

QBX_SymbolStyle *QBX_DrawContext::Find(const QString &name) const
{
    // Linear scan where the first match wins, so a later style whose name is already taken is
    // never found.
    for (const auto &style : m_styles) {
        if (style->MatchesName(name))
            return style.get();
    }
    return nullptr;
}

bool QBX_DrawContext::HasStyle(const QString &name) const
{
    return Find(name) != nullptr;
}

bool QBX_DrawContext::FindStyle(const QString &name, int &index) const
{
    for (int i = 0; i < int(m_styles.size()); ++i) {
        if (m_styles[i]->MatchesName(name)) {
            index = i;
            return true;
        }
    }
    index = -1;
    return false;
}

void QBX_DrawContext::AddStyle(std::unique_ptr<QBX_SymbolStyle> style)
{
    if (!style)
        return;
    m_styles.push_back(std::move(style));
    // Prepared only after Prepare has filled the sizes, since the style reads them from this
    // context.
    m_styles.back()->Prepare(*this);
}

void QBX_DrawContext::ClearStyles()
{
    while (!m_styles.empty())
        m_styles.pop_back();
}

void QBX_DrawContext::DrawItem(const QString &name, const QBX_SymbolItem &item)
{
    // An unknown name draws nothing.
    if (QBX_SymbolStyle *style = Find(name))
        style->Draw(*this, item);
}

bool QBX_DrawContext::HitTestItem(const QString &name, const QBX_SymbolItem &item,
                                  const QBX_PixelRect &pick)
{
    QBX_SymbolStyle *style = Find(name);
    if (!style)
        return false;
    QBX_HitOutline outline;
    style->AddOutline(*this, item, outline);
    return outline.IntersectsRect(pick.left, pick.top, pick.right, pick.bottom);
}

void QBX_DrawContext::GetItemBounds(const QString &name, const QBX_SymbolItem &item,
                                    QBX_PixelRect &bounds)
{
    QBX_SymbolStyle *style = Find(name);
    if (!style)
        return;
    // Reset to an inverted rectangle (left and top at the largest int, right and bottom at minus
    // it) before the style fills it, even if it adds nothing.
    bounds = {2147483647, 2147483647, -2147483647, -2147483647};
    style->GetBounds(*this, item, bounds);
}

// --- markers

QPoint QBX_DrawContext::GetMarkerCentre(const QBX_Marker &marker, int x, int y) const
{
    const double r = m_markerRadius * marker.offsetDistance;
    // DBL_MAX marks an unset value: an explicit direction wins, then an unset distance means no
    // offset, else the offset angle is used. y is subtracted because directions are y-up. E.g.
    // radius 5, distance 2, direction (1, 0) gives x + 10.
    if (marker.directionX != DBL_MAX && marker.directionY != DBL_MAX)
        return {x + int(r * marker.directionX), y - int(r * marker.directionY)};
    if (marker.offsetDistance == DBL_MAX)
        return {x, y};
    return {x + int(r * marker.offsetAngle.Cos()), y - int(r * marker.offsetAngle.Sin())};
}

void QBX_DrawContext::DrawMarker(const QBX_Marker &marker)
{
    if (!m_dc || !m_transform)
        return;
    const QPoint anchor = m_transform->WorldToScreen(marker.anchorX, marker.anchorY);
    const QPoint c = GetMarkerCentre(marker, anchor.x(), anchor.y());
    const int R = m_markerRadius;
    const int L = m_markerArm;
    // Right minus left is 2R + 1.
    const QBX_PixelRect ring {c.x() - R, c.y() - R, c.x() + R + 1, c.y() + R + 1};
    const QBX_PixelRect centre {c.x() - L, c.y() - L, c.x() + L + 1, c.y() + L + 1};
    QPainter &dc = *m_dc;
    switch (marker.kind) {
    case QBX_Marker::CirclePlus:
    case QBX_Marker::CircleMinus:
        DrawPixelEllipse(dc, ring);
        DrawPixelLine(dc, {c.x() + L - 1, c.y()}, {c.x() - L, c.y()});
        if (marker.kind == QBX_Marker::CirclePlus)
            DrawPixelLine(dc, {c.x(), c.y() - L + 1}, {c.x(), c.y() + L});
        break;
    case QBX_Marker::RingWithDisc:
    case QBX_Marker::DiscWithDiamond: {
        // The ring is filled white and the caller's brush restored, so the inner disc or diamond
        // uses the caller's brush.
        const QBrush brush = dc.brush();
        dc.setBrush(Qt::white);
        DrawPixelEllipse(dc, ring);
        dc.setBrush(brush);
        if (marker.kind == QBX_Marker::RingWithDisc) {
            DrawPixelEllipse(dc, centre);
        } else {
            const std::array<QPoint, 4> diamond
                = {QPoint(c.x() + L, c.y()), QPoint(c.x(), c.y() - L), QPoint(c.x() - L, c.y()),
                   QPoint(c.x(), c.y() + L)};
            DrawPixelPolygon(dc, diamond);
        }
        break;
    }
    // Other kinds draw nothing.
    default:
        break;
    }
}

// --- arrows and labels

QPoint QBX_DrawContext::OffsetPoint(int x, int y, double dx, double dy, double lx, double ly)
{
    // floor(v + 0.5) rounds halves up, also for negatives (-1.5 gives -1), unlike the int(v + 0.5)
    // in DrawOffsetText.
    return {x + int(std::floor(dx * lx + 0.5)), y - int(std::floor(dy * ly + 0.5))};
}

void QBX_DrawContext::DrawArrow(int x, int y, double dx, double dy, double lx, double ly,
                                bool pointsAtAnchor, const QPen &headPen, const QPen &linePen,
                                const QBrush &headBrush)
{
    if (!m_dc)
        return;
    const QPoint anchor(x, y);
    const QPoint tip = OffsetPoint(x, y, dx, dy, lx, ly);
    // The head always sits on end; pointsAtAnchor puts it on the anchor, otherwise on the offset
    // tip.
    const QPoint start = pointsAtAnchor ? tip : anchor;
    const QPoint end = pointsAtAnchor ? anchor : tip;

    QPainter &dc = *m_dc;
    const QPen oldPen = dc.pen();
    const QBrush oldBrush = dc.brush();
    dc.setPen(linePen);
    DrawPixelLine(dc, start, end);

    std::array<QPoint, 4> head;
    for (size_t i = 0; i < head.size(); ++i) {
        const double hx = m_arrowHead[i].x();
        const double hy = m_arrowHead[i].y();
        // Rotates the head outline by (dx, dy). With direction (1, 0) and the head away from the
        // anchor, points go to (end.x - hx, end.y - hy), so the barbs trail back toward start. A
        // direction longer than 1 also enlarges the head.
        if (!pointsAtAnchor)
            head[i]
                = QPoint(int(end.x() - (dx * hx + dy * hy)), int(end.y() + (dy * hx - dx * hy)));
        else
            head[i]
                = QPoint(int(end.x() + (dx * hx + dy * hy)), int(end.y() + (dx * hy - dy * hx)));
    }
    dc.setBrush(headBrush);
    dc.setPen(headPen);
    DrawPixelPolygon(dc, head);
    dc.setBrush(oldBrush);
    // Restores the caller's pen and brush changed above.
    dc.setPen(oldPen);
}

QSize QBX_DrawContext::MeasureText(const QPainter &painter, const QString &text)
{
    // Metrics for the painter's device, so a printer's resolution is used rather than the
    // screen's.
    const QFontMetrics metrics(painter.font(), painter.device());
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void QBX_DrawContext::DrawOffsetText(const QString &text, int x, int y, double dx, double dy,
                                     double ox, double oy)
{
    if (!m_dc)
        return;
    // int truncates toward zero, so a negative offset rounds differently from OffsetPoint.
    const int ax = x + int(dx * ox + 0.5);
    const int ay = y - int(dy * oy + 0.5);
    const QSize size = MeasureText(*m_dc, text);
    // The text box starts with its top-left at the offset point, then AlignRect shifts it.
    QBX_PixelRect rect {ax, ay, ax + size.width(), ay + size.height()};
    int horizontal = 1;
    int vertical = 0;
    AlignForDirection(dx, dy, horizontal, vertical);
    AlignRect(rect, horizontal, vertical);
    // Alignment is already applied to rect, so the text is drawn from its top-left without
    // clipping.
    m_dc->drawText(rect.ToQRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

void QBX_DrawContext::AlignForDirection(double dx, double dy, int &horizontal, int &vertical)
{
    struct Row
    {
        double dxLow, dxHigh, dyLow, dyHigh;
        int h, v;
    };
    // Each row is a 45-degree sector around a compass direction, counter-clockwise from east; e.g.
    // (0, 1), north, matches the third row: centred and above.
    static constexpr std::array<Row, 8> kRows = {{
        {C1, 1, -S2, S2, 0, 1},
        {S1, C2, S1, C2, 0, 0},
        {-S2, S2, C1, 1, 1, 0},
        {-C2, -S1, S1, C2, 2, 0},
        {-1, -C1, -S2, S2, 2, 1},
        {-C2, -S1, -C2, -S1, 2, 2},
        {-S2, S2, -1, -C1, 1, 2},
        {S1, C2, -C2, -S1, 0, 2},
    }};
    horizontal = 1;
    vertical = 0;
    // A zero direction, or one not of length 1 that fits no row (e.g. (2, 0) or NaN), keeps text
    // centred above.
    if (dx == 0 && dy == 0)
        return;
    for (const Row &row : kRows) {
        if (In(dx, row.dxLow, row.dxHigh) && In(dy, row.dyLow, row.dyHigh)) {
            horizontal = row.h;
            vertical = row.v;
            return;
        }
    }
}

void QBX_DrawContext::AlignRect(QBX_PixelRect &rect, int horizontal, int vertical)
{
    const int width = rect.Width();
    const int height = rect.Height();
    int mx = 0;
    int my = 0;
    // E.g. width 40, height 12, codes 1 and 0 shift the box by (-20, -12), centring it above the
    // anchor.
    if (horizontal == 2)
        mx = -width;
    else if (horizontal == 1)
        mx = -(width / 2);
    if (vertical == 0)
        my = -height;
    else if (vertical == 1)
        my = -(height / 2);
    rect = {rect.left + mx, rect.top + my, rect.right + mx, rect.bottom + my};
}
