// The piece of a mesh triangle that lies in one contour band, as a fixed-size record, with the
// clipping that makes it, the value on a triangle's plane and the rounding of a contour range.
#pragma once

#include <QPointF>

#include <array>
#include <cstdint>
#include <vector>

// A band piece: at most 6 points with the closing repeat of point 0 (7 slots), an edge flag per
// edge (set: the edge lies on the band's upper level, so it is a contour line) and the value of
// the quantity at each point. Laid out as the 184-byte record the band lists keep.
struct CContourPolygon
{
    static constexpr int kMaxPoints = 7;
    static constexpr int kMaxFlags = 14;

    double m_points[kMaxPoints][2]; // x, y
    std::uint8_t m_edge_flags[kMaxFlags];
    std::int8_t m_count; // points including the closing repeat
    std::uint8_t m_padding;
    double m_values[kMaxPoints];

    QPointF Point(int j) const { return {m_points[j][0], m_points[j][1]}; }
    // The point count kept within the record, so that a damaged count never reads past it.
    int SafeCount() const
    {
        return m_count < 0 ? 0 : (m_count > kMaxPoints ? kMaxPoints : m_count);
    }
};
static_assert(sizeof(CContourPolygon) == 184);

using CLineRecordArray = std::vector<CContourPolygon>;

// The part of the triangle c0 c1 c2 (values v0 v1 v2) whose value lies in lo..hi (both included,
// exact comparisons), walked along the edges c0-c1, c1-c2, c2-c0. Writes the points with the
// closing repeat and the edge flags; returns the number of points written, the repeat included
// (1 when nothing of the triangle lies in the band).
int ClipTriangleToBand(QPointF c0, QPointF c1, QPointF c2, double v0, double v1, double v2,
                       double lo, double hi,
                       std::array<QPointF, CContourPolygon::kMaxPoints> &points,
                       std::array<std::uint8_t, CContourPolygon::kMaxFlags> &edgeFlags);

// The value at (x, y) on the plane through the three corners' values; 1 with the value, or 0 and
// value 0 when the corners are collinear in the plan.
int PlaneValueAt(const double xs[3], const double ys[3], const double values[3], double x, double y,
                 double &value);

// Rounds the range outwards to a readable interval that covers it with the given number of bands.
void NiceContourRange(double &minimum, double &maximum, double &interval, int bands);

// The results mesh knows the two steps above by these names.
inline int InterpolateOnTrianglePlane(const double xs[3], const double ys[3],
                                      const double values[3], double x, double y, double &value)
{
    return PlaneValueAt(xs, ys, values, x, y, value);
}
inline void RoundContourRange(double &minimum, double &maximum, double &interval, int bands)
{
    NiceContourRange(minimum, maximum, interval, bands);
}

// Clips the triangle to the band and fills the record (points, flags, count and the plane value
// at each point). True when the piece is worth keeping: more than 2 points.
bool BuildContourPolygon(const QPointF corners[3], const double values[3], double lo, double hi,
                         CContourPolygon &piece);
