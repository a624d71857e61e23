/*
 * Keeps the points and segments that snap tracking follows and derives the tracking lines and
 * their crossings for the current view window. AddPoint and AddSegment fill bounded lists without
 * duplicates. Rebuild turns these into lines that span the window and computes their pairwise
 * intersections, and it caches the result by generation and window corners. Draw rebuilds when
 * needed and paints. NearestIntersection and NearestLine search whatever the last Rebuild
 * produced.
 */
#include "geometry/manager/snap_tracking_set.h"

#include "framework/view/view_transform.h"
#include "framework/view/view_window.h"
#include "geometry/algorithms/planar_geometry.h"
#include "geometry/algorithms/point_segment_distance.h"
#include "geometry/algorithms/segment_intersection.h"
#include "geometry/manager/snap_request.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <limits>

double SquaredWorldDistance(const CGeoPoint &a, const CGeoPoint &b)
{
    // A DBL_MAX coordinate yields infinity, so such a point never wins a smaller-than comparison
    // against a finite distance.
    if (a.x == DBL_MAX || a.y == DBL_MAX || b.x == DBL_MAX || b.y == DBL_MAX)
        return std::numeric_limits<double>::infinity();
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

namespace {

bool IsUsable(double v)
{
    // A coordinate at or above the limit counts as unusable, and the add methods then ignore it.
    return v < CSnapTrackingSet::kCoordinateLimit;
}

} // namespace

bool CSnapTrackingSet::AddPoint(double x, double y)
{
    // Unusable or duplicate points are dropped silently; the answer is true in every case.
    if (!IsUsable(x) || !IsUsable(y))
        return true;
    const CGeoPoint point(x, y);
    if (std::any_of(m_points.begin(), m_points.end(),
                    [&](const CGeoPoint &held) { return held.IsEqual(point); }))
        return true;
    // When the list is full, the oldest point is dropped so that the newest kMaxPoints are kept.
    if (int(m_points.size()) >= kMaxPoints)
        m_points.erase(m_points.begin());
    m_points.push_back(point);
    Changed();
    return true;
}

bool CSnapTrackingSet::AddSegment(double x1, double y1, double x2, double y2)
{
    if (!IsUsable(x1) || !IsUsable(y1) || !IsUsable(x2) || !IsUsable(y2))
        return true;
    const CTrackingSegment segment {{x1, y1}, {x2, y2}};
    const auto same = [&](const CTrackingSegment &held) {
        // A segment counts as held in either direction, so (A, B) and (B, A) are duplicates.
        return (held.start.IsEqual(segment.start) && held.end.IsEqual(segment.end))
            || (held.start.IsEqual(segment.end) && held.end.IsEqual(segment.start));
    };
    if (std::any_of(m_segments.begin(), m_segments.end(), same))
        return true;
    if (int(m_segments.size()) >= kMaxSegments)
        m_segments.erase(m_segments.begin());
    m_segments.push_back(segment);
    Changed();
    return true;
}

void CSnapTrackingSet::Clear()
{
    m_points.clear();
    m_segments.clear();
    m_lines.clear();
    m_intersections.clear();
    Changed();
}

bool CSnapTrackingSet::SetEnabled(bool enabled)
{
    const bool previous = m_enabled;
    m_enabled = enabled;
    return previous;
}

void CSnapTrackingSet::Rebuild(const CViewTransform &viewport, const QRect &client)
{
    // The world corners of the client rectangle bound every tracking line. A pan or zoom changes
    // them and forces a rebuild even when no point or segment changed.
    const QPointF topLeft = viewport.ScreenToWorld(client.left(), client.top());
    const QPointF bottomRight
        = viewport.ScreenToWorld(client.left() + client.width(), client.top() + client.height());
    const double left = topLeft.x();
    const double top = topLeft.y();
    const double right = bottomRight.x();
    const double bottom = bottomRight.y();
    if (m_builtGeneration == m_generation && m_builtWindow[0] == left && m_builtWindow[1] == top
        && m_builtWindow[2] == right && m_builtWindow[3] == bottom)
        return;
    m_builtGeneration = m_generation;
    m_builtWindow[0] = left;
    m_builtWindow[1] = top;
    m_builtWindow[2] = right;
    m_builtWindow[3] = bottom;

    m_lines.clear();
    for (const CGeoPoint &p : m_points) {
        // Each point gives one vertical and one horizontal line across the whole window.
        m_lines.push_back({{p.x, top}, {p.x, bottom}});
        m_lines.push_back({{left, p.y}, {right, p.y}});
    }
    const CTrackingSegment edges[4] = {{{left, top}, {right, top}},
                                       {{right, top}, {right, bottom}},
                                       {{right, bottom}, {left, bottom}},
                                       {{left, bottom}, {left, top}}};
    for (const CTrackingSegment &segment : m_segments) {
        for (const CTrackingSegment &edge : edges) {
            CSegmentIntersection meet;
            meet.SetFirstSegment(edge.start.x, edge.start.y, edge.end.x, edge.end.y);
            meet.SetSecondSegment(segment.start.x, segment.start.y, segment.end.x, segment.end.y);
            int code = 0;
            double s = DBL_MAX;
            meet.Compute(&code, &s);
            // Only results with code LinesMeetOutside and s within 0 to 1 count. Each one gives a
            // line from the crossing with the window edge to the segment end nearer to it.
            if (code != LinesMeetOutside || s < 0.0 || s > 1.0)
                continue;
            const CGeoPoint at = meet.GetPoint();
            const double toStart = SquaredWorldDistance(at, segment.start);
            const double toEnd = SquaredWorldDistance(at, segment.end);
            m_lines.push_back({at, toStart < toEnd ? segment.start : segment.end});
        }
    }

    m_intersections.clear();
    // Intersections need at least two lines; with fewer, the list stays empty.
    if (m_lines.size() < 2)
        return;
    // Each unordered pair is tested once, with j below i, so n lines need n(n-1)/2 tests: 10 lines
    // give 45.
    for (std::size_t i = 1; i < m_lines.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            CSegmentIntersection meet;
            meet.SetFirstSegment(m_lines[i].start.x, m_lines[i].start.y, m_lines[i].end.x,
                                 m_lines[i].end.y);
            meet.SetSecondSegment(m_lines[j].start.x, m_lines[j].start.y, m_lines[j].end.x,
                                  m_lines[j].end.y);
            if (meet.Compute())
                m_intersections.push_back(meet.GetPoint());
        }
    }
}

void CSnapTrackingSet::Draw(QPainter &dc, const CViewTransform &viewport)
{
    const QBX_ViewWindow *window = viewport.GetWindow();
    if (!window)
        return;
    Rebuild(viewport, window->GetClientRect());

    const QPen oldPen = dc.pen();
    // The pen and background mode are saved here and restored at the end, so the painter state is
    // the same after the call.
    const Qt::BGMode oldMode = dc.backgroundMode();
    dc.setBackgroundMode(Qt::TransparentMode);

    std::vector<QLineF> lines;
    lines.reserve(m_lines.size());
    for (const CTrackingSegment &line : m_lines)
        lines.emplace_back(QPointF(viewport.WorldToScreen(line.start.x, line.start.y)),
                           QPointF(viewport.WorldToScreen(line.end.x, line.end.y)));
    if (!lines.empty()) {
        dc.setPen(QPen(QColor(255, 0, 0), 1, Qt::DotLine));
        dc.drawLines(lines.data(), int(lines.size()));
    }

    lines.clear();
    for (const CGeoPoint &p : m_intersections) {
        const QPoint c = viewport.WorldToScreen(p.x, p.y);
        // Each intersection is drawn as a 7-pixel cross, from c-3 to c+3 in both directions.
        lines.emplace_back(c.x() - 3, c.y(), c.x() + 3, c.y());
        lines.emplace_back(c.x(), c.y() + 3, c.x(), c.y() - 3);
    }
    if (!lines.empty()) {
        dc.setPen(QPen(QColor(0, 0, 0), 1, Qt::SolidLine));
        dc.drawLines(lines.data(), int(lines.size()));
    }

    dc.setPen(oldPen);
    dc.setBackgroundMode(oldMode);
}

CGeoPoint CSnapTrackingSet::NearestIntersection(double x, double y) const
{
    const CGeoPoint query(x, y);
    CGeoPoint best = CGeoPoint::Unset();
    double bestDistance = std::numeric_limits<double>::infinity();
    // With no intersections, the unset point is returned.
    for (const CGeoPoint &p : m_intersections) {
        const double d = SquaredWorldDistance(p, query);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

CGeoPoint CSnapTrackingSet::NearestLine(double x, double y, CGeoPoint &start, CGeoPoint &end,
                                        const CSnapRequest *request) const
{
    const CTrackingSegment *winner = nullptr;
    CGeoPoint nearest = CGeoPoint::Unset();
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const CTrackingSegment &line : m_lines) {
        CPointSegmentDistance distance;
        distance.SetSegment(line.start, line.end);
        distance.SetPoint(x, y);
        // Lines whose projection of the point falls outside them are skipped.
        if (!distance.IsProjectionInside())
            continue;
        const double d = distance.GetDistance();
        if (d < bestDistance) {
            bestDistance = d;
            winner = &line;
            nearest = distance.GetNearestPoint();
        }
    }
    // When no line qualifies, start and end are left unchanged.
    if (!winner)
        return CGeoPoint::Unset();
    if (request && request->IsRounding()) {
        // On a horizontal line only x varies, so x is rounded; on a vertical line only y is
        // rounded.
        const bool horizontal = winner->start.y == winner->end.y;
        const bool vertical = winner->start.x == winner->end.x;
        request->RoundToPixelPrecision(nearest, horizontal, vertical);
    }
    start = winner->start;
    end = winner->end;
    return nearest;
}
