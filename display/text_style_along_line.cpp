// CTextStyle: the symbol drawn along a segment (the flow arrows of result lines).
#include "display/text_style.h"

#include "framework/view/view_transform.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

// Draws a filled triangle at the segment's screen midpoint, pointing from start towards end, sized
// from a point size rather than from the symbol size fields.
void CTextStyle::DrawLabelAlongLine(double points, QPainter &dc, QPointF start, QPointF end,
                                    const CViewTransform &viewport, QBX_Colour colour,
                                    double symbolScale, double factor) const
{
    const QPointF a = viewport.WorldToScreen(start);
    const QPointF b = viewport.WorldToScreen(end);
    const QPointF along = b - a;
    const double length = std::hypot(along.x(), along.y());
    const QPaintDevice *device = dc.device();
    // The negated test also rejects a NaN length, and segments shorter than one pixel get no
    // symbol.
    if (!(length >= 1.0) || !device)
        return;
    const double scale = std::min(std::isfinite(symbolScale) ? symbolScale : 1.0, 1.0);
    // Points become pixels through the logical DPI: 9 points at 96 dpi with scale 1 and factor 1
    // gives 12 pixels.
    const double size = points * device->logicalDpiX() / 72.0 * scale * factor;
    if (!(size >= 1.0))
        return;
    const QPointF unit = along / length;
    const QPointF normal(-unit.y(), unit.x());
    const QPointF middle = (a + b) / 2.0;
    const QPointF tip = middle + unit * (size / 2.0);
    const QPointF back = middle - unit * (size / 2.0);
    // The tip is half a size ahead of the midpoint and the base half a size behind it, two thirds
    // of a size wide.
    const QPolygonF head {tip, back + normal * (size / 3.0), back - normal * (size / 3.0)};
    const QColor mapped = ColourToQColor(viewport.MapOutputColour(colour));
    dc.save();
    dc.setPen(QPen(mapped, 1));
    dc.setBrush(mapped);
    dc.drawPolygon(head);
    dc.restore();
}
