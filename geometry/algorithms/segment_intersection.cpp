/*
 * Holds two segments given by their end coordinates and intersects them through IntersectLines.
 * Each setter clears the validity flag, so IsValid stays false after any change until Compute runs
 * again.
 */
#include "geometry/algorithms/segment_intersection.h"

#include "geometry/algorithms/planar_geometry.h"

void CSegmentIntersection::SetFirstSegment(double x1, double y1, double x2, double y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    m_valid = false;
}

void CSegmentIntersection::SetSecondSegment(double x1, double y1, double x2, double y2)
{
    m_x3 = x1;
    m_y3 = y1;
    m_x4 = x2;
    m_y4 = y2;
    m_valid = false;
}

bool CSegmentIntersection::Compute(int *code, double *s)
{
    double position = DBL_MAX;
    const int result = IntersectLines(m_x1, m_y1, m_x2, m_y2, m_x3, m_y3, m_x4, m_y4, m_point.x,
                                      m_point.y, position);
    // Only LinesMeetOnBoth counts as valid; every other result code leaves IsValid false.
    m_valid = result == LinesMeetOnBoth;
    if (code)
        *code = result;
    if (s)
        *s = position;
    return m_valid;
}
