// A straight segment that yields points at a parameter along it.
#pragma once

#include <QPointF>

class QBX_Segment2D
{
public:
    QBX_Segment2D() = default;
    QBX_Segment2D(double x1, double y1, double x2, double y2) { Set(x1, y1, x2, y2); }

    void Set(double x1, double y1, double x2, double y2)
    {
        m_x1 = x1;
        m_y1 = y1;
        m_x2 = x2;
        m_y2 = y2;
    }

    // t = 0 is the start, 1 the end; values outside 0..1 extrapolate.
    QPointF PointAt(double t) const
    {
        return QPointF(m_x1 + t * (m_x2 - m_x1), m_y1 + t * (m_y2 - m_y1));
    }

private:
    double m_x1 = 0.0, m_y1 = 0.0, m_x2 = 0.0, m_y2 = 0.0;
};
