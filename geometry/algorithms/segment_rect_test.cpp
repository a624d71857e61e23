#include "geometry/algorithms/segment_rect_test.h"

#include <cmath>
#include <utility>

namespace {

enum OutCodeBit : int {
    Above = 1,
    Below = 2,
    Right = 4,
    Left = 8,
};

// Each clipping round moves one end onto a rectangle side and so clears one of its bits; the
// limit only guards against input (NaN, infinities) on which that does not hold.
constexpr int kMaxClipRounds = 16;

} // namespace

void CSegmentRectTest::SetRect(double top, double left, double bottom, double right)
{
    m_top = top;
    m_left = left;
    m_bottom = bottom;
    m_right = right;
}

void CSegmentRectTest::SetSegment(const CGeoPoint &start, const CGeoPoint &end)
{
    SetSegmentCoords(start.x, start.y, end.x, end.y);
}

void CSegmentRectTest::SetSegmentCoords(double x1, double y1, double x2, double y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
}

bool CSegmentRectTest::Test() const
{
    return m_crossing ? TestCrossing() : TestInside();
}

bool CSegmentRectTest::TestInside() const
{
    const auto inside = [this](double x, double y) {
        return m_left <= x && x <= m_right && m_bottom <= y && y <= m_top;
    };
    return inside(m_x1, m_y1) && inside(m_x2, m_y2);
}

int CSegmentRectTest::OutCode(double x, double y) const
{
    int code = 0;
    if (y > m_top)
        code |= Above;
    if (y < m_bottom)
        code |= Below;
    if (x > m_right)
        code |= Right;
    if (x < m_left)
        code |= Left;
    return code;
}

bool CSegmentRectTest::TestCrossing() const
{
    // A NaN coordinate falls outside no side, so it would pass for a point inside: such a
    // segment is nowhere.
    if (std::isnan(m_x1) || std::isnan(m_y1) || std::isnan(m_x2) || std::isnan(m_y2))
        return false;
    double x1 = m_x1;
    double y1 = m_y1;
    double x2 = m_x2;
    double y2 = m_y2;
    int code1 = OutCode(x1, y1);
    int code2 = OutCode(x2, y2);
    for (int round = 0; round < kMaxClipRounds; ++round) {
        if (code1 == 0 && code2 == 0)
            return true;
        if (code1 & code2)
            return false;
        if (code1 == 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            std::swap(code1, code2);
        }
        if (code1 & Above) {
            x1 += (x2 - x1) * (m_top - y1) / (y2 - y1);
            y1 = m_top;
        } else if (code1 & Below) {
            x1 += (x2 - x1) * (m_bottom - y1) / (y2 - y1);
            y1 = m_bottom;
        } else if (code1 & Right) {
            y1 += (y2 - y1) * (m_right - x1) / (x2 - x1);
            x1 = m_right;
        } else {
            y1 += (y2 - y1) * (m_left - x1) / (x2 - x1);
            x1 = m_left;
        }
        code1 = OutCode(x1, y1);
    }
    return false;
}
