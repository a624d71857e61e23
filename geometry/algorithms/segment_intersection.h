#pragma once

// Intersection of two segments, kept with the segments it was computed for.

#include "geometry/algorithms/geo_point.h"

#include <cfloat>

class CSegmentIntersection
{
public:
    CSegmentIntersection() = default;

    void SetFirstSegment(double x1, double y1, double x2, double y2);
    void SetSecondSegment(double x1, double y1, double x2, double y2);

    // True when the segments meet on both; code receives the IntersectLines result and s the
    // position along the first segment (DBL_MAX when the lines are parallel).
    bool Compute(int *code = nullptr, double *s = nullptr);

    // The meeting point; meaningful only after Compute returned true.
    CGeoPoint GetPoint() const { return m_point; }
    double GetY() const { return m_point.y; }
    bool IsValid() const { return m_valid; }

private:
    bool m_valid = false;
    CGeoPoint m_point;
    double m_x1 = DBL_MAX;
    double m_y1 = DBL_MAX;
    double m_x2 = DBL_MAX;
    double m_y2 = DBL_MAX;
    double m_x3 = DBL_MAX;
    double m_y3 = DBL_MAX;
    double m_x4 = DBL_MAX;
    double m_y4 = DBL_MAX;
};
