#pragma once

// Segment against an axis-aligned rectangle, for rectangle selection and picking: in inside mode
// both ends must lie in the rectangle, in crossing mode any part of the segment may.

#include "geometry/algorithms/geo_point.h"

class CSegmentRectTest
{
public:
    CSegmentRectTest() = default;

    void SetInsideMode() { m_crossing = false; }
    void SetCrossingMode() { m_crossing = true; }
    void SetRect(double top, double left, double bottom, double right);
    void SetSegment(const CGeoPoint &start, const CGeoPoint &end);
    void SetSegmentCoords(double x1, double y1, double x2, double y2);

    bool Test() const;

private:
    bool TestInside() const;
    bool TestCrossing() const;
    int OutCode(double x, double y) const;

    double m_x1 = 0.0;
    double m_y1 = 0.0;
    double m_x2 = 0.0;
    double m_y2 = 0.0;
    double m_bottom = 0.0;
    double m_left = 0.0;
    double m_top = 0.0;
    double m_right = 0.0;
    bool m_crossing = true;
};
