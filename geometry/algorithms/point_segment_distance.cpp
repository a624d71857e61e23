/*
 * Caches the distance from a point to a segment. Each setter stores its input and marks the cache
 * stale, and each getter calls Update. Update runs DistancePointToSegment once per change and
 * keeps the distance, nearest point and result code until the next setter call.
 */
#include "geometry/algorithms/point_segment_distance.h"

#include "geometry/algorithms/planar_geometry.h"

void CPointSegmentDistance::SetSegment(const CGeoPoint &start, const CGeoPoint &end)
{
    m_start = start;
    m_end = end;
    m_stale = true;
}

void CPointSegmentDistance::SetPoint(const CGeoPoint &point)
{
    m_point = point;
    m_stale = true;
}

void CPointSegmentDistance::SetPoint(double x, double y)
{
    SetPoint(CGeoPoint(x, y));
}

double CPointSegmentDistance::GetDistance()
{
    Update();
    return m_distance;
}

CGeoPoint CPointSegmentDistance::GetNearestPoint()
{
    Update();
    return m_nearest;
}

bool CPointSegmentDistance::IsProjectionInside()
{
    Update();
    return m_code == NearestInside;
}

void CPointSegmentDistance::Update()
{
    if (!m_stale)
        return;
    Compute();
    m_stale = false;
}

void CPointSegmentDistance::Compute()
{
    m_code = DistancePointToSegment(m_start.x, m_start.y, m_end.x, m_end.y, m_point.x, m_point.y,
                                    m_distance, m_nearest.x, m_nearest.y);
}
