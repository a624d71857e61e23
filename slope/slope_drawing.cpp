// Drawing of single slip surfaces: arcs, own vertices, lines to the centre and vertical end
// lines.
#include "framework/view/view_transform.h"
#include "slope/slice_data.h"
#include "slope/slope_records.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

// The screen arc of the circle through two world points, counter-clockwise on the device from
// the first to the second.
void DrawArc(QPainter &dc, const CViewTransform &viewport, double cx, double cy, double r,
             const CGeoPoint &from, const CGeoPoint &to)
{
    // Both ends are mapped to device pixels first; when they land on the same pixel nothing is
    // drawn, since the sweep loop below would turn a zero sweep into a full 360-degree circle.
    const QPoint a = viewport.WorldToScreen(from.x, from.y);
    const QPoint b = viewport.WorldToScreen(to.x, to.y);
    if (a == b)
        return;
    const QPointF c = viewport.WorldToScreen(cx, cy);
    // The bounding square comes from the world corners (cx-r, cy+r) and (cx+r, cy-r); normalized()
    // keeps it valid when the transform flips y.
    const QPointF corner1 = viewport.WorldToScreen(cx - r, cy + r);
    const QPointF corner2 = viewport.WorldToScreen(cx + r, cy - r);
    const QRectF box = QRectF(corner1, corner2).normalized();
    // Angles are in degrees around the device centre, with y negated so that counter-clockwise on
    // screen is positive, as QPainter's arc angles expect.
    const auto angle = [&](QPoint p) {
        return std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 180.0 / std::numbers::pi;
    };
    const double start = angle(a);
    double sweep = angle(b) - start;
    // The sweep is forced into (0, 360], so the arc always runs counter-clockwise from the first
    // point to the second. For example, a start of 170 and an end of 10 gives -160, which becomes
    // 200.
    while (sweep <= 0)
        sweep += 360;
    // QPainter takes arc angles in sixteenths of a degree, so a 200-degree sweep becomes 3200.
    dc.drawArc(box, int(std::lround(start * 16)), int(std::lround(sweep * 16)));
}

void DrawWorldLine(QPainter &dc, const CViewTransform &viewport, double x1, double y1, double x2,
                   double y2)
{
    dc.drawLine(viewport.WorldToScreen(x1, y1), viewport.WorldToScreen(x2, y2));
}

void DrawEnds(QPainter &dc, const CViewTransform &viewport, const CSlipGeometry &s,
              bool linesToCentre, double top1, double top2, bool vertical1, bool vertical2)
{
    if (linesToCentre) {
        DrawWorldLine(dc, viewport, s.centreX, s.centreY, s.endpoint1X, s.endpoint1Y);
        DrawWorldLine(dc, viewport, s.centreX, s.centreY, s.endpoint2X, s.endpoint2Y);
    }
    // DBL_MAX marks an unset top. A vertical line is drawn only when the top is set and differs
    // from the endpoint's y, so no zero-length line is drawn.
    if (vertical1 && top1 != DBL_MAX && top1 != s.endpoint1Y)
        DrawWorldLine(dc, viewport, s.endpoint1X, s.endpoint1Y, s.endpoint1X, top1);
    if (vertical2 && top2 != DBL_MAX && top2 != s.endpoint2Y)
        DrawWorldLine(dc, viewport, s.endpoint2X, s.endpoint2Y, s.endpoint2X, top2);
}

void DrawArcsAndPoints(QPainter &dc, const CViewTransform &viewport, const CSlipGeometry &s)
{
    // With fewer than two own vertices nothing is drawn here, not even the end arcs.
    if (s.points.size() < 2)
        return;
    // Arc pieces run from endpoint 1 to the first vertex and from the last vertex to endpoint 2,
    // framing the straight polyline through the vertices.
    DrawArc(dc, viewport, s.centreX, s.centreY, s.radius, {s.endpoint1X, s.endpoint1Y},
            s.points.front());
    DrawArc(dc, viewport, s.centreX, s.centreY, s.radius, s.points.back(),
            {s.endpoint2X, s.endpoint2Y});
    QPolygon polyline;
    for (const CGeoPoint &p : s.points)
        polyline << viewport.WorldToScreen(p.x, p.y);
    dc.drawPolyline(polyline);
}

void DrawGeometry(QPainter &dc, const CViewTransform &viewport, const CSlipGeometry &s, bool noArc,
                  bool valid)
{
    // noArc suppresses only the curve; any centre or vertical lines already drawn by DrawEnds
    // stay.
    if (noArc)
        return;
    if (!s.points.empty()) {
        DrawArcsAndPoints(dc, viewport, s);
        return;
    }
    CGeoPoint from {s.endpoint1X, s.endpoint1Y}, to {s.endpoint2X, s.endpoint2Y};
    // For an invalid surface the endpoints are ordered left to right on screen, so the
    // counter-clockwise arc starts at the leftmost one. A valid surface always starts at endpoint
    // 1.
    if (!valid
        && viewport.WorldToScreen(to.x, to.y).x() < viewport.WorldToScreen(from.x, from.y).x())
        std::swap(from, to);
    DrawArc(dc, viewport, s.centreX, s.centreY, s.radius, from, to);
}

} // namespace

void CSlipSurface::DrawCircle(QPainter &dc, CViewTransform &viewport, bool linesToCentre,
                              bool noArc, bool vertical1, bool vertical2) const
{
    // kNoSurface marks a grid point without a surface, which draws nothing at all.
    if (factorOfSafety == SlopeCode::kNoSurface)
        return;
    double top1 = endpoint1Y, top2 = endpoint2Y;
    // A valid surface with slice tops uses its first and last slice tops. Without slice data, the
    // stored tops are used only when both are set. Otherwise each top equals its endpoint y, so
    // DrawEnds draws no vertical lines.
    if (slices && IsValid() && !slices->topY.empty()) {
        top1 = slices->topY.front();
        top2 = slices->topY.back();
    } else if (!slices && topY1 != DBL_MAX && topY2 != DBL_MAX) {
        top1 = topY1;
        top2 = topY2;
    }
    DrawEnds(dc, viewport, *this, linesToCentre, top1, top2, vertical1, vertical2);
    DrawGeometry(dc, viewport, *this, noArc, IsValid());
}

void CSlipCircle::DrawCircleSimple(QPainter &dc, CViewTransform &viewport, bool linesToCentre,
                                   bool vertical1, bool vertical2, bool valid) const
{
    // Unlike DrawCircle, the circle's own tops are passed as they are and the caller decides
    // validity; unset (DBL_MAX) tops still suppress the vertical lines.
    DrawEnds(dc, viewport, *this, linesToCentre, topY1, topY2, vertical1, vertical2);
    DrawGeometry(dc, viewport, *this, false, valid);
}
