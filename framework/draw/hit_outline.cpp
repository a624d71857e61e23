/*
 * Decides whether a picking rectangle meets a symbol's outline, which is held as segments
 * (consecutive point pairs) and as boxes. AddSegment always appends two points, so m_points stays
 * in pairs. IntersectsRect walks the pairs, skips those whose extent misses the rectangle, accepts
 * any with an end point inside, and otherwise tests each pair for a proper crossing of the
 * rectangle's sides. Boxes are then tested by plain overlap, with edges included.
 */
#include "framework/draw/hit_outline.h"

#include <algorithm>
#include <array>

namespace {

// The sign tells which side of the line from o through a the point b lies on, and zero means
// collinear; for example o=(0,0), a=(1,0), b=(0,1) gives 1.
double Cross(QPointF o, QPointF a, QPointF b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// True when the two segments cross at a point inside both of them: touching at an end point,
// lying on the other segment's line or running parallel does not count.
bool CrossInInterior(QPointF p1, QPointF p2, QPointF q1, QPointF q2)
{
    const double d1 = Cross(q1, q2, p1);
    const double d2 = Cross(q1, q2, p2);
    const double d3 = Cross(p1, p2, q1);
    const double d4 = Cross(p1, p2, q2);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool PointInRect(QPointF p, double left, double top, double right, double bottom)
{
    return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom;
}

} // namespace

void QBX_HitOutline::AddSegment(int x1, int y1, int x2, int y2)
{
    m_points.emplace_back(x1, y1);
    m_points.emplace_back(x2, y2);
}

void QBX_HitOutline::AddBox(int left, int top, int right, int bottom)
{
    m_boxes.push_back({double(left), double(top), double(right), double(bottom)});
}

bool QBX_HitOutline::IntersectsRect(double left, double top, double right, double bottom) const
{
    // Five corners with the first repeated, so each consecutive pair is one of the four sides.
    const std::array<QPointF, 5> edges
        = {QPointF(left, bottom), QPointF(right, bottom), QPointF(right, top), QPointF(left, top),
           QPointF(left, bottom)};
    // The bound i + 1 < size means a trailing unpaired point is never read.
    for (size_t i = 0; i + 1 < m_points.size(); i += 2) {
        const QPointF a = m_points[i];
        const QPointF b = m_points[i + 1];
        if (std::min(a.y(), b.y()) > bottom || std::max(a.y(), b.y()) < top
            || std::min(a.x(), b.x()) > right || std::max(a.x(), b.x()) < left)
            continue;
        // A segment wholly inside crosses no side, so this test is what catches it.
        if (PointInRect(a, left, top, right, bottom) || PointInRect(b, left, top, right, bottom))
            return true;
        // A segment with both ends outside that only touches a corner, or runs along a side, gives
        // zero cross products and is not counted here.
        for (size_t e = 0; e + 1 < edges.size(); ++e) {
            if (CrossInInterior(a, b, edges[e], edges[e + 1]))
                return true;
        }
    }
    for (const Box &box : m_boxes) {
        // Comparisons are inclusive, so a box that only shares an edge or corner with the
        // rectangle counts.
        if (box.bottom >= top && box.top <= bottom && box.left <= right && box.right >= left)
            return true;
    }
    return false;
}
