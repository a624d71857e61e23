/*
 * Implements the circle entity: drawing through the view transform's device scaling and colour
 * mapping, hit testing by distance from the centre, a distance data tip, moving, and rectangle
 * picking by a ring test. RecalcExtents keeps the inherited extents box in step with the centre
 * and radius, and Move calls it after shifting the centre.
 */
#include "geometry/entities/circle.h"

#include "framework/draw/pixel_shapes.h"
#include "framework/draw/stylized_pen.h"
#include "framework/view/view_transform.h"
#include "geometry/entities/entity_drawing.h"

#include <algorithm>
#include <cmath>

CCircle::CCircle()
{
    SetKind(EntityKind::Circle);
    SetPenStyle(0);
    SetPenWidth(1);
    SetPenColor(0xFF0000);
}

void CCircle::RecalcExtents()
{
    // Arguments go in as left, top, right, bottom, with top at centre plus radius, so the larger y
    // is the top.
    SetExtents(m_centreX - m_radius, m_centreY + m_radius, m_centreX + m_radius,
               m_centreY - m_radius);
}

void CCircle::Draw(QPainter &dc, CViewTransform &viewport)
{
    // Drawn like every other entity: the width follows the device and the colour the output
    // mode, so that a printed or faded circle matches its neighbours.
    QBX_StylizedPen pen;
    // A pen that cannot be created draws nothing and returns before the painter's state is
    // touched.
    if (!pen.CreateStylizedPen(GetPenStyle(), viewport.ScaleForDevice(&dc, GetPenWidth()),
                               viewport.MapOutputColour(GetPenColor())))
        return;
    CPainterStateGuard guard(dc);
    dc.setPen(pen);
    const QPoint topLeft = viewport.WorldToScreen(m_left, m_top);
    const QPoint bottomRight = viewport.WorldToScreen(m_right, m_bottom);
    DrawPixelEllipse(
        dc,
        QBX_PixelRect {topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()}.Normalized());
}

bool CCircle::ContainsPoint(const CViewTransform *, double x, double y, bool) const
{
    const double dx = x - m_centreX;
    const double dy = y - m_centreY;
    // Compares squared distances, so no square root is taken; points exactly on the circle count
    // as inside whatever edgesInside says.
    return dx * dx + dy * dy <= m_radius * m_radius;
}

void CCircle::get_data_tip_text(double x, double y, int, CViewTransform *viewport, QString &text)
{
    text.clear();
    // Points outside the circle get an empty tip.
    if (!ContainsPoint(viewport, x, y, true))
        return;
    const double distance = std::hypot(x - m_centreX, y - m_centreY);
    // QString::asprintf formats numbers in the C locale, whatever the user's locale is.
    text = QString::asprintf("%.3f Distance from Center\nRadius:%.3f", distance, m_radius);
}

bool CCircle::Move(double dx, double dy)
{
    // A zero move changes nothing and reports false, so the extents are not recomputed.
    if (dx == 0.0 && dy == 0.0)
        return false;
    m_centreX += dx;
    m_centreY += dy;
    RecalcExtents();
    return true;
}

bool CCircle::IsInRect(double top, double left, double bottom, double right, const CViewTransform *,
                       const QBX_ViewWindow *)
{
    // Example: a 4 by 2 rectangle centred 5 from the centre of a radius 5 circle gives h = 1,
    // inner 4 and outer 6, and 16 <= 25 <= 36 holds, so the circle is picked.
    const double h = std::min(std::fabs(right - left), std::fabs(top - bottom)) / 2.0;
    const double rx = (left + right) / 2.0;
    const double ry = (top + bottom) / 2.0;
    const double d2 = (rx - m_centreX) * (rx - m_centreX) + (ry - m_centreY) * (ry - m_centreY);
    const double inner = m_radius - h;
    const double outer = m_radius + h;
    return inner * inner <= d2 && d2 <= outer * outer;
}
