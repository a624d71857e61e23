// The pixels that count as part of a symbol when the user picks with a rectangle: outline
// segments (consecutive point pairs) and boxes, all in device pixels with y downward.
#pragma once

#include <QPointF>

#include <vector>

class QBX_HitOutline
{
public:
    void AddSegment(int x1, int y1, int x2, int y2);
    void AddBox(int left, int top, int right, int bottom);
    // True when a segment or a box meets the rectangle (left <= right, top <= bottom).
    bool IntersectsRect(double left, double top, double right, double bottom) const;

    const std::vector<QPointF> &GetSegmentPoints() const { return m_points; }
    int GetBoxCount() const { return static_cast<int>(m_boxes.size()); }

private:
    struct Box
    {
        double left, top, right, bottom;
    };
    std::vector<QPointF> m_points;
    std::vector<Box> m_boxes;
};
