// The points and segments collected for object-snap tracking while the pointer rests on end
// points and outlines, the tracking lines built from them across the visible window, their
// intersections, and their drawing. The set is bounded: a point or segment already held is not
// added twice, and beyond the limit the oldest one makes room for the new one.
#pragma once

#include "geometry/algorithms/geo_point.h"

#include <QRect>

#include <vector>

class CSnapRequest;
class CViewTransform;
class QPainter;

struct CTrackingSegment
{
    CGeoPoint start;
    CGeoPoint end;
};

class CSnapTrackingSet
{
public:
    static constexpr int kMaxPoints = 8;
    static constexpr int kMaxSegments = 8;
    // Coordinates at or above this are not taken.
    static constexpr double kCoordinateLimit = 3.4028235e38;

    CSnapTrackingSet() = default;

    // Both return true; a point or segment with a coordinate at or above the limit is ignored.
    bool AddPoint(double x, double y);
    bool AddSegment(double x1, double y1, double x2, double y2);
    // Empties the points and segments (and the lines built from them).
    void Clear();

    bool SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    // The entity manager keeps the drawing level of the tracking lines here.
    void SetOption(int option) { m_option = option; }
    int GetOption() const { return m_option; }

    const std::vector<CGeoPoint> &GetPoints() const { return m_points; }
    const std::vector<CTrackingSegment> &GetSegments() const { return m_segments; }
    const std::vector<CTrackingSegment> &GetLines() const { return m_lines; }
    const std::vector<CGeoPoint> &GetIntersections() const { return m_intersections; }

    // Builds the tracking lines across the world window of the client rectangle and their
    // intersections. Nothing is recomputed when neither the window nor the set changed.
    void Rebuild(const CViewTransform &viewport, const QRect &client);
    // Rebuilds for the viewport's window, then draws the lines dotted red and a black plus at
    // every intersection. Nothing without a window.
    void Draw(QPainter &dc, const CViewTransform &viewport);

    // The intersection nearest to (x, y); the unset point when there is none.
    CGeoPoint NearestIntersection(double x, double y) const;
    // The nearest point on the nearest tracking line whose projection falls inside it, with that
    // line's ends; rounded by the request when it asks for rounding. The unset point, and the
    // ends left alone, when no line qualifies.
    CGeoPoint NearestLine(double x, double y, CGeoPoint &start, CGeoPoint &end,
                          const CSnapRequest *request) const;

private:
    void Changed() { ++m_generation; }

    std::vector<CGeoPoint> m_points;
    std::vector<CTrackingSegment> m_segments;
    std::vector<CTrackingSegment> m_lines;
    std::vector<CGeoPoint> m_intersections;
    bool m_enabled = false;
    int m_option = 20;

    // What the lines were last built for.
    unsigned m_generation = 1;
    unsigned m_builtGeneration = 0;
    double m_builtWindow[4] = {};
};

// Squared distance of two world points; infinite when a coordinate of either is unset.
double SquaredWorldDistance(const CGeoPoint &a, const CGeoPoint &b);
