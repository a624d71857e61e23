#pragma once

// Distance from a point to a segment, recomputed only when the point or the segment changed.

#include "geometry/algorithms/geo_point.h"

class CPointSegmentDistance
{
public:
    CPointSegmentDistance() = default;

    void SetSegment(const CGeoPoint &start, const CGeoPoint &end);
    void SetPoint(const CGeoPoint &point);
    void SetPoint(double x, double y);

    double GetDistance();
    CGeoPoint GetNearestPoint();
    // Whether the nearest point lies strictly between the segment's ends.
    bool IsProjectionInside();

private:
    void Update();
    void Compute();

    bool m_stale = true;
    int m_code = 0;
    CGeoPoint m_nearest;
    double m_distance = 0.0;
    CGeoPoint m_point;
    CGeoPoint m_start;
    CGeoPoint m_end;
};
