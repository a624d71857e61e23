#include "framework/draw/pixel_shapes.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <cstdlib>

void DrawPixelLine(QPainter &painter, QPoint from, QPoint to)
{
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0)
        return;
    if (steps == 1) {
        painter.drawPoint(from);
        return;
    }
    const double keep = double(steps - 1) / steps;
    const QPoint last(from.x() + int(std::lround(dx * keep)),
                      from.y() + int(std::lround(dy * keep)));
    painter.drawLine(from, last);
}

QRect StrokeRect(const QBX_PixelRect &rect)
{
    const QBX_PixelRect r = rect.Normalized();
    return QRect(r.left, r.top, std::max(0, r.right - r.left - 1),
                 std::max(0, r.bottom - r.top - 1));
}

void DrawPixelRect(QPainter &painter, const QBX_PixelRect &rect)
{
    painter.drawRect(StrokeRect(rect));
}

void DrawPixelEllipse(QPainter &painter, const QBX_PixelRect &rect)
{
    painter.drawEllipse(StrokeRect(rect));
}

void DrawPixelPolygon(QPainter &painter, std::span<const QPoint> points)
{
    if (points.empty())
        return;
    painter.drawPolygon(points.data(), int(points.size()));
}

void DrawPixelChord(QPainter &painter, const QBX_PixelRect &rect, QPoint radial1, QPoint radial2)
{
    const QRect box = StrokeRect(rect);
    const QPointF centre = QRectF(box).center();
    // Angles of the radial points, counter-clockwise on screen (y down), in degrees.
    const double a1 = std::atan2(centre.y() - radial1.y(), radial1.x() - centre.x()) * 180.0 / M_PI;
    const double a2 = std::atan2(centre.y() - radial2.y(), radial2.x() - centre.x()) * 180.0 / M_PI;
    double span = a2 - a1;
    while (span <= 0)
        span += 360.0;
    painter.drawChord(box, int(std::lround(a1 * 16)), int(std::lround(span * 16)));
}
