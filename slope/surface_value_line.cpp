/*
 * Draws a diagram of values along one slip surface, in the world coordinates of the view. Each
 * marker point carries a position, a value and a kind, and the kind picks its colour. Before the
 * first draw after splitNeeded is set, SplitAtKindChanges inserts meeting points wherever the kind
 * changes and shifts the peak indices to match. Draw then makes up to two passes through
 * DrawDiagram. The first pass draws lines or bars, offset perpendicular to the chord from the last
 * point to the first. The second pass draws only labels. Pen and brush are restored after each
 * pass.
 */
#include "slope/surface_value_line.h"

#include "display/label_box.h"
#include "display/value_diagram_style.h"
#include "framework/draw/colour_helpers.h"
#include "framework/view/view_transform.h"
#include "geometry/algorithms/planar_geometry.h"

#include <QPainter>

#include <cmath>

// A fixed colour for each kind 1, 2, 4, 8, 16 and 32; any other kind, including combined bits, is
// black.
std::uint32_t CSurfaceValueLine::KindColour(int kind)
{
    switch (kind) {
    case 1:
        return 0xFF0000;
    case 2:
        return 0x00FF00;
    case 4:
        return 0x0000FF;
    case 8:
        return 0xFFFF00;
    case 16:
        return 0xFF00FF;
    case 32:
        return 0x00FFFF;
    default:
        return 0x000000;
    }
}

void CSurfaceValueLine::SplitAtKindChanges()
{
    // At least four points are needed, because each split fits lines through two points on either
    // side of the change.
    const int n = int(points.size());
    if (n < 4)
        return;
    const CValueMarkerPoint last = points.back();
    // d measures distance from the last point, so it gives each point's place along the chord.
    // Points further from the last point have larger d.
    const auto d = [&](int i) { return std::hypot(points[i].x - last.x, points[i].y - last.y); };
    const CValueMarkerPoint first = points.front();
    const double chord = std::hypot(first.x - last.x, first.y - last.y);
    // Walks from the end towards the front, so an insertion at i never shifts the indices still to
    // be visited, which are all below i.
    for (int i = n - 2; i >= 2; --i) {
        if (points[i].kind == points[i - 1].kind)
            continue;
        double t, v, s;
        // Intersects the value profile through points i+1 and i with the one through i-1 and i-2,
        // in (distance, value) space. The split happens only when IntersectLines returns
        // LinesMeetOutside.
        const int code
            = IntersectLines(d(i + 1), points[i + 1].value, d(i), points[i].value, d(i - 1),
                             points[i - 1].value, d(i - 2), points[i - 2].value, t, v, s);
        if (code != LinesMeetOutside)
            continue;
        // A meeting distance outside the span of the four points falls back to the midpoint and
        // mean value of the two points either side of the change. For example, with d(i)=3,
        // d(i-1)=5 and values 2 and 4, the split lands at t=4 with value 3.
        if (t < d(i + 1) || t > d(i - 2)) {
            t = (d(i) + d(i - 1)) / 2;
            v = (points[i].value + points[i - 1].value) / 2;
        }
        // The distance is mapped onto the straight chord from the last point towards the first.
        // With chord 10 and t 4, f is 0.4, so the point lies 40% of the way from the last point. A
        // zero chord puts it at the last point.
        const double f = chord > 0 ? t / chord : 0;
        const double x = last.x + (first.x - last.x) * f, y = last.y + (first.y - last.y) * f;
        const CValueMarkerPoint a {x, y, v, points[i].kind}, b {x, y, v, points[i - 1].kind};
        // Inserts b and then a before point i, so the run of kind i-1 ends on b and the run of
        // kind i starts on a. Both sit at the same place and value, so the two coloured runs meet
        // without a gap.
        points.insert(points.begin() + i, {b, a});
        // The peak indices refer to points, so any peak at or after the insertion moves up by two
        // to stay on the same point. A peak of -1 is left unchanged.
        for (int &peak : peaks) {
            if (peak >= i)
                peak += 2;
        }
    }
}

void CSurfaceValueLine::Draw(QPainter &dc, CViewTransform &viewport, double scale,
                             const CValueDiagramStyle &style)
{
    // The flag is cleared before splitting, so the points are split only once however often the
    // diagram is drawn.
    if (splitNeeded) {
        splitNeeded = false;
        SplitAtKindChanges();
    }
    // DrawDiagram divides by scale, so a scale near zero draws nothing.
    if (std::fabs(scale) < FLT_MIN)
        return;
    const double size = style.GetWorldSize(viewport, &dc);
    const bool diagram = style.DrawsDiagram();
    if (diagram)
        DrawDiagram(dc, viewport, scale, size, style.m_lines, style.m_bars, true, false, false,
                    style);
    // This pass passes false for lines and bars, so DrawDiagram only places labels in it; its fill
    // argument has no effect here.
    if (style.ShowsValues())
        DrawDiagram(dc, viewport, scale, size, false, false, diagram, style.m_all_values,
                    style.m_peak_value, style);
}

void CSurfaceValueLine::DrawDiagram(QPainter &dc, CViewTransform &viewport, double scale,
                                    double size, bool lines, bool bars, bool fill, bool allValues,
                                    bool peakValues, const CValueDiagramStyle &style) const
{
    const int n = int(points.size());
    // One point has no segment. Likewise, a zero chord gives no direction to offset along, so
    // nothing is drawn.
    if (n < 2)
        return;
    const double dx = points.front().x - points.back().x, dy = points.front().y - points.back().y;
    const double length = std::hypot(dx, dy);
    if (length < FLT_MIN)
        return;
    // The unit normal of the chord. Each value is plotted along it at value*size/scale world units
    // from its base point; for example, value 2 with size 5 and scale 10 is offset by 1.
    const double ox = -dy / length, oy = dx / length;
    const auto offset = [&](int i) {
        const double k = points[i].value * size / scale;
        return QPointF(points[i].x + ox * k, points[i].y + oy * k);
    };
    const QPen savedPen = dc.pen();
    const QBrush savedBrush = dc.brush();
    // The open polygon of the current kind. It runs from base point 0 along the offset points and
    // is closed back to the base line when the kind changes or the last point is reached.
    std::vector<QPointF> run {QPointF(points[0].x, points[0].y), offset(0)};
    // Labels point i at its offset position. It passes 900 when the segment to segmentEnd runs
    // more across than up and 0 otherwise, in the colour of the point's kind on white.
    const auto label = [&](int i, int segmentEnd) {
        const double sx = std::fabs(points[segmentEnd].x - points[i].x);
        const double sy = std::fabs(points[segmentEnd].y - points[i].y);
        CLabelBox box;
        box.SetFramed(false);
        const QPointF p = offset(i);
        box.Draw(dc, viewport, QString::asprintf("%g", points[i].value), p.x(), p.y(),
                 sx > sy ? 900 : 0, viewport.MapOutputColour(KindColour(points[i].kind)), 0xFFFFFF,
                 5);
    };
    for (int i = 1; i < n; ++i) {
        // Each segment takes the colour of the kind at its end point i.
        const QColor colour = ColourToQColor(viewport.MapOutputColour(KindColour(points[i].kind)));
        dc.setPen(QPen(colour, 1));
        const QPointF a = offset(i - 1), b = offset(i);
        if (lines || bars) {
            if (bars) {
                const QPointF base0(points[i - 1].x, points[i - 1].y),
                    base1(points[i].x, points[i].y);
                // Each bar covers the middle 60% of its segment, cut 20% in from both ends on the
                // base line and on the offset line, so neighbouring bars leave a gap. The brush
                // follows the sign of the end value.
                const QPointF shrink0 = base0 + 0.2 * (base1 - base0);
                const QPointF shrink1 = base1 - 0.2 * (base1 - base0);
                const QPointF top0 = a + 0.2 * (b - a), top1 = b - 0.2 * (b - a);
                QPolygon bar;
                for (QPointF p : {shrink0, top0, top1, shrink1})
                    bar << viewport.WorldToScreen(p);
                style.SelectBrush(dc, viewport, points[i].value < 0);
                if (!fill)
                    dc.setBrush(Qt::NoBrush);
                dc.drawPolygon(bar);
            } else {
                dc.drawLine(viewport.WorldToScreen(a), viewport.WorldToScreen(b));
                run.push_back(b);
                const bool kindChanges = i + 1 < n && points[i + 1].kind != points[i].kind;
                // The run is closed by adding base point i, which closes the polygon back to the
                // base line. It is filled only when its screen bounding box is not a single point.
                // Then a new run starts from the same base and offset point, so the next kind's
                // area begins where this one ends.
                if (kindChanges || i == n - 1) {
                    run.push_back(QPointF(points[i].x, points[i].y));
                    QPolygon polygon;
                    for (const QPointF &p : run)
                        polygon << viewport.WorldToScreen(p);
                    style.SelectBrush(dc, viewport, points[i].value < 0);
                    if (fill
                        && polygon.boundingRect().width() + polygon.boundingRect().height() > 0)
                        dc.drawPolygon(polygon);
                    run = {QPointF(points[i].x, points[i].y), b};
                }
            }
        }
        if (allValues)
            label(i - 1, i);
        // Peaks of -1 match no index, so nothing is labelled for an unset peak.
        if (peakValues && (peaks[0] == i - 1 || peaks[1] == i - 1))
            label(i - 1, i);
    }
    // The loop labels only points 0 to n-2, so the last point is labelled here. It uses the
    // segment back to point n-2 to choose the text orientation.
    if (allValues || (peakValues && (peaks[0] == n - 1 || peaks[1] == n - 1)))
        label(n - 1, n - 2);
    dc.setPen(savedPen);
    dc.setBrush(savedBrush);
}
