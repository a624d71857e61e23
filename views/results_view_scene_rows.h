// The scan-line geometry every contour fill of a results view shares: which pixel rows and
// columns a piece or a sub-triangle covers (pixel centres inside, widened by a hair so that
// neighbouring pieces leave no gap), in the very arithmetic every fill path repeats, so that
// they all give the same pixels.
#pragma once

#include "display/contour_band_set.h"

#include <QPointF>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace scenefill {

// How far a piece's edges are widened so that neighbouring pieces leave no gap between them.
constexpr double kHair = 1e-4;

// std::ceil and std::floor of a value already kept within int range (a library call each
// without SSE4.1).
inline int CeilWithin(double value)
{
    const int truncated = int(value);
    return truncated < value ? truncated + 1 : truncated;
}

inline int FloorWithin(double value)
{
    const int truncated = int(value);
    return truncated > value ? truncated - 1 : truncated;
}

// The first row in first..last + 1 whose pixel centre lies at or below limit (r + 0.5 >= limit),
// and the last row in first - 1..last whose centre lies at or above it: a first guess, then made
// exact by comparing the centres themselves (a piece a few rows high only compares).
[[gnu::always_inline]] inline int FirstRowFrom(double limit, int first, int last)
{
    int row = first;
    if (last - first > 4)
        row = CeilWithin(std::clamp(limit - 0.5, double(first), double(last) + 1));
    while (row > first && (row - 1) + 0.5 >= limit)
        --row;
    while (row <= last && row + 0.5 < limit)
        ++row;
    return row;
}

[[gnu::always_inline]] inline int LastRowTo(double limit, int first, int last)
{
    int row = last;
    if (last - first > 4)
        row = FloorWithin(std::clamp(limit - 0.5, double(first) - 1, double(last)));
    while (row < last && (row + 1) + 0.5 <= limit)
        ++row;
    while (row >= first && row + 0.5 > limit)
        --row;
    return row;
}

// The pixel span of each row a piece covers, worked out edge by edge: an edge touches only the
// rows its height reaches (with a hair either side), so a row costs the two or three edges at
// its height instead of all of them. Kept between pieces so that its rows are not allocated
// again for every piece.
struct RowSpans
{
    std::vector<double> left, right;
};

// Fills a convex polygon (pixel coordinates): every pixel of the rows firstRow..lastRow (those
// of the piece's height that are to be filled) of a picture `width` pixels wide whose centre
// lies inside, given row by row to fill(row, first, last).
template<typename Fill>
void FillConvex(int width, const QPointF *points, int count, int firstRow, int lastRow,
                RowSpans &spans, Fill &&fill)
{
    // Pixel coordinates far outside the picture are kept in doubles and clamped before they
    // become indices; a piece with a coordinate that is no number is not drawn.
    for (int i = 0; i < count; ++i) {
        if (std::isnan(points[i].x()) || std::isnan(points[i].y()))
            return;
    }
    if (firstRow > lastRow)
        return;
    const std::size_t rows = std::size_t(lastRow - firstRow) + 1;
    if (spans.left.size() < rows) {
        spans.left.resize(rows);
        spans.right.resize(rows);
    }
    double *left = spans.left.data() - firstRow;
    double *right = spans.right.data() - firstRow;
    std::fill(left + firstRow, left + lastRow + 1, DBL_MAX);
    std::fill(right + firstRow, right + lastRow + 1, -DBL_MAX);
    // Each edge widens the spans of the rows whose centre lies within its height and a hair,
    // edges in order, as a walk over every edge at every row would. A piece a row or two high
    // (most pieces of a fine mesh) walks its edges at each row: finding an edge's rows would
    // cost more.
    const int edgeCount = std::min(count, CContourPolygon::kMaxPoints);
    if (lastRow - firstRow < 2) {
        for (int row = firstRow; row <= lastRow; ++row) {
            const double y = row + 0.5;
            for (int i = 0; i < edgeCount; ++i) {
                const QPointF &a = points[i];
                const QPointF &b = points[(i + 1) % count];
                const double low = std::min(a.y(), b.y());
                const double high = std::max(a.y(), b.y());
                if (y < low - kHair || y > high + kHair)
                    continue;
                if (high - low < 1e-12) {
                    left[row] = std::min(left[row], std::min(a.x(), b.x()));
                    right[row] = std::max(right[row], std::max(a.x(), b.x()));
                    continue;
                }
                const double x = a.x()
                    + (b.x() - a.x()) * (std::clamp(y, low, high) - a.y()) / (b.y() - a.y());
                left[row] = std::min(left[row], x);
                right[row] = std::max(right[row], x);
            }
        }
    }
    for (int i = 0; i < edgeCount && lastRow - firstRow >= 2; ++i) {
        const QPointF &a = points[i];
        const QPointF &b = points[(i + 1) % count];
        const double low = std::min(a.y(), b.y());
        const double high = std::max(a.y(), b.y());
        const int from = FirstRowFrom(low - kHair, firstRow, lastRow);
        const int to = LastRowTo(high + kHair, firstRow, lastRow);
        if (from > to)
            continue;
        if (high - low < 1e-12) {
            const double edgeLeft = std::min(a.x(), b.x());
            const double edgeRight = std::max(a.x(), b.x());
            for (int row = from; row <= to; ++row) {
                left[row] = std::min(left[row], edgeLeft);
                right[row] = std::max(right[row], edgeRight);
            }
            continue;
        }
        const double ax = a.x(), ay = a.y(), dx = b.x() - a.x(), dy = b.y() - a.y();
        for (int row = from; row <= to; ++row) {
            const double x = ax + dx * (std::clamp(row + 0.5, low, high) - ay) / dy;
            left[row] = std::min(left[row], x);
            right[row] = std::max(right[row], x);
        }
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        if (left[row] > right[row])
            continue;
        const int first = CeilWithin(std::clamp(left[row] - 0.5 - kHair, -1.0, double(width) + 1));
        const int last = FloorWithin(std::clamp(right[row] - 0.5 + kHair, -2.0, double(width)));
        const int from = std::max(first, 0);
        const int to = std::min(last, width - 1);
        if (from <= to)
            fill(row, from, to);
    }
}

// The first row of each of `stripes` stripes of an image `height` rows high, and `height` after
// them, placed so that the stripes share the work of filling pieces that cover the rows spans
// (first > last: none): a piece costs its first row the working out of its corners, every row
// it covers one scan line, and every row the laying of its pixels. A mesh graded towards an
// opening has most of its pieces in a few rows, so equal numbers of rows would leave the
// outer stripes idle while the middle ones fill.
std::vector<int> BalancedStripes(const std::vector<std::array<int, 2>> &spans, int height,
                                 int width, int stripes);

// The rows of a raster `height` rows high whose centres a piece reaching from top to bottom
// (pixel coordinates) covers, a hair either way (first > last: none).
[[gnu::always_inline]] inline std::array<int, 2> RowsOfExtent(double top, double bottom, int height)
{
    return {std::max(CeilWithin(std::clamp(top - 0.5 - kHair, -2.0, double(height) + 1)), 0),
            std::min(FloorWithin(std::clamp(bottom - 0.5 + kHair, -2.0, double(height) + 1)),
                     height - 1)};
}

// An edge of a convex polygon in pixels, set up once for walking rows: its height, and that
// height widened by a hair (reachLow, reachHigh); its start, run and slope, to find its x at a
// height kept within the edge, as a piece's fill takes it; a flat edge gives both its ends.
struct RowEdge
{
    double low, high, reachLow, reachHigh, ax, ay, dx, dy, slope, left, right;
    bool flat;
};

template<bool BySlope>
inline __attribute__((always_inline)) RowEdge MakeRowEdge(const QPointF &a, const QPointF &b)
{
    RowEdge edge;
    edge.low = std::min(a.y(), b.y());
    edge.high = std::max(a.y(), b.y());
    edge.reachLow = edge.low - kHair;
    edge.reachHigh = edge.high + kHair;
    edge.flat = edge.high - edge.low < 1e-12;
    edge.ax = a.x();
    edge.ay = a.y();
    if constexpr (BySlope) {
        edge.slope = edge.flat ? 0 : (b.x() - a.x()) / (b.y() - a.y());
    } else {
        edge.dx = b.x() - a.x();
        edge.dy = b.y() - a.y();
    }
    edge.left = std::min(a.x(), b.x());
    edge.right = std::max(a.x(), b.x());
    return edge;
}

// The columns from..to (within a raster `width` pixels wide) whose pixel centres lie between the
// edges' x at the centre of the row, a hair either side; false when none. BySlope takes an
// edge's x through its slope (as a sub-triangle is walked), else through its run (the arithmetic
// of FillConvex); the edges must be made with the same choice.
template<bool BySlope>
inline __attribute__((always_inline)) bool RowSpanOfEdges(const RowEdge *edges, int count, int row,
                                                          int width, int &from, int &to)
{
    const double y = row + 0.5;
    double left = DBL_MAX, right = -DBL_MAX;
    for (int i = 0; i < count; ++i) {
        const RowEdge &edge = edges[i];
        if (y < edge.reachLow || y > edge.reachHigh)
            continue;
        if (edge.flat) {
            left = std::min(left, edge.left);
            right = std::max(right, edge.right);
            continue;
        }
        const double x = BySlope
            ? edge.ax + (std::clamp(y, edge.low, edge.high) - edge.ay) * edge.slope
            : edge.ax + edge.dx * (std::clamp(y, edge.low, edge.high) - edge.ay) / edge.dy;
        left = std::min(left, x);
        right = std::max(right, x);
    }
    if (left > right)
        return false;
    const double w = width;
    from = std::max(CeilWithin(std::clamp(left - 0.5 - kHair, -1.0, w + 1)), 0);
    to = std::min(FloorWithin(std::clamp(right - 0.5 + kHair, -2.0, w)), width - 1);
    return from <= to;
}

// The rows firstRow..lastRow of a raster `height` rows high that a triangle (pixel coordinates)
// can reach; false when it reaches no pixel of the raster (columnsInside: the caller knows that
// it reaches no pixel column beyond the raster's sides).
[[gnu::always_inline]] inline bool TriangleRows(const QPointF (&p)[3], int rasterWidth,
                                                int rasterHeight, bool columnsInside, int &firstRow,
                                                int &lastRow)
{
    const double minY = std::min({p[0].y(), p[1].y(), p[2].y()});
    const double maxY = std::max({p[0].y(), p[1].y(), p[2].y()});
    const double height = rasterHeight;
    firstRow = std::max(CeilWithin(std::clamp(minY - 0.5 - kHair, -2.0, height + 1)), 0);
    lastRow
        = std::min(FloorWithin(std::clamp(maxY - 0.5 + kHair, -2.0, height + 1)), rasterHeight - 1);
    if (firstRow > lastRow)
        return false;
    if (!columnsInside) {
        const double width = rasterWidth;
        const double minX = std::min({p[0].x(), p[1].x(), p[2].x()});
        const double maxX = std::max({p[0].x(), p[1].x(), p[2].x()});
        if (CeilWithin(std::clamp(minX - 0.5 - kHair, -1.0, width + 1)) > rasterWidth - 1
            || FloorWithin(std::clamp(maxX - 0.5 + kHair, -2.0, width)) < 0)
            return false;
    }
    return true;
}

} // namespace scenefill
