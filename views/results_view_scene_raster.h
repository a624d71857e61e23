// A fill of solid bands from the field their pieces are cut from: a raster of the band each
// pixel ends in, raised sub-triangle by sub-triangle (or a whole element at once where it lies in
// one band), and the bands and plane of a sub-triangle's values. The fill from kept shapes
// (results_view_scene_shapes.cpp) raises the very same pixels with these.
#pragma once

#include "views/results_view_scene_rows.h"

#include "display/contour_band_set.h"

#include <QPoint>
#include <QPointF>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace scenefill {

// The band each pixel reached by a fill from the field ends in (band + 1; 0: none), with the
// first and last reached pixel of each row (first > last: none). A slice of the elements holds
// only the rows they reach: those its kept shapes reach, in one block, or (ResetByReach) groups
// of rows made as its fill first reaches them.
struct BandRaster
{
    std::vector<int> first, last;
    int width = 0;
    int height = 0;

    // Every row, set to 0.
    void Reset(int w, int h)
    {
        Allocate(w, h, 0, h);
        std::memset(m_block.get(), 0, Bytes(h));
    }
    // Only the rows in which from[row] <= to[row], and only their columns from[row]..to[row]
    // set to 0 (a fill whose every band reads and writes stay within them, the bytes a short
    // span's step of 16 passes over after it kept as they are).
    void ResetWithin(int w, int h, const int *from, const int *to)
    {
        int firstRow = 0;
        while (firstRow < h && from[firstRow] > to[firstRow])
            ++firstRow;
        int endRow = h;
        while (endRow > firstRow && from[endRow - 1] > to[endRow - 1])
            --endRow;
        Allocate(w, h, firstRow, endRow - firstRow);
        for (int row = firstRow; row < endRow; ++row) {
            if (from[row] <= to[row])
                std::memset(Row(row) + from[row], 0, std::size_t(to[row] - from[row] + 1));
        }
    }
    // No row yet: a fill writes through Reach, which makes a row's group (set to 0) when it
    // is first reached.
    void ResetByReach(int w, int h)
    {
        Allocate(w, h, 0, 0);
        m_groups.resize(std::size_t((h + kGroupRows - 1) / kGroupRows));
    }
    // A row the raster holds.
    std::uint8_t *Row(int row) const { return m_rows[std::size_t(row)]; }
    // Every row (null: not held), for loops that write bytes: their stores could be those of
    // the table's own pointer, which a local copy of this one keeps in a register.
    std::uint8_t *const *Rows() const { return m_rows.data(); }
    // A row to write, made first when the raster holds rows by reach.
    std::uint8_t *Reach(int row)
    {
        std::uint8_t *line = m_rows[std::size_t(row)];
        return line ? line : MakeGroup(row);
    }
    // The bytes of the rows it holds.
    std::size_t Bytes() const
    {
        std::size_t bytes = m_block ? Bytes(m_held) : 0;
        for (const std::unique_ptr<std::uint8_t[]> &group : m_groups)
            bytes += group ? Bytes(kGroupRows) : 0;
        return bytes;
    }

private:
    static constexpr int kGroupRows = 16;
    // The bytes of `rows` rows and the 16 to spare after them (a short span is raised in one
    // step of 16).
    std::size_t Bytes(int rows) const { return std::size_t(width) * std::size_t(rows) + 16; }
    void Allocate(int w, int h, int top, int rows)
    {
        width = w;
        height = h;
        m_held = rows;
        m_groups.clear();
        m_block.reset(rows > 0 ? new std::uint8_t[Bytes(rows)] : nullptr);
        m_rows.assign(std::size_t(h), nullptr);
        for (int row = 0; row < rows; ++row)
            m_rows[std::size_t(top + row)] = m_block.get() + std::size_t(row) * std::size_t(w);
        first.assign(std::size_t(h), w);
        last.assign(std::size_t(h), -1);
    }
    std::uint8_t *MakeGroup(int row)
    {
        const int group = row / kGroupRows;
        auto &rows = m_groups[std::size_t(group)];
        rows.reset(new std::uint8_t[Bytes(kGroupRows)]());
        for (int r = 0; r < kGroupRows && group * kGroupRows + r < height; ++r)
            m_rows[std::size_t(group * kGroupRows + r)]
                = rows.get() + std::size_t(r) * std::size_t(width);
        return m_rows[std::size_t(row)];
    }

    std::unique_ptr<std::uint8_t[]> m_block;
    int m_held = 0;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_groups;
    std::vector<std::uint8_t *> m_rows;
};

// What a fill from the field maps with: the transform's own mapping to pixels and the bands'
// limits.
struct FieldMapping
{
    QPointF origin;
    QPointF scale;
    QPoint viewport;
    double ratio = 1;
    const double *lower = nullptr;
    const double *upper = nullptr;
    int levels = 0;

    QPointF ToPixel(double x, double y) const
    {
        return QPointF((viewport.x() + (x - origin.x()) * scale.x()) * ratio,
                       (viewport.y() + (y - origin.y()) * scale.y()) * ratio);
    }
};

// The mapping's terms, as ToPixel takes them, for loops over many points.
struct PixelMap
{
    double viewportX, viewportY, originX, originY, scaleX, scaleY, ratio;
    explicit PixelMap(const FieldMapping &map)
        : viewportX(map.viewport.x())
        , viewportY(map.viewport.y())
        , originX(map.origin.x())
        , originY(map.origin.y())
        , scaleX(map.scale.x())
        , scaleY(map.scale.y())
        , ratio(map.ratio)
    {
    }
    QPointF operator()(double x, double y) const
    {
        return QPointF((viewportX + (x - originX) * scaleX) * ratio,
                       (viewportY + (y - originY) * scaleY) * ratio);
    }
};

// An element of the field in pixels: its points mapped, those that are no number (their pieces
// are not drawn), the rows the others reach, whether a piece can cover a pixel centre of a
// raster `width` x `height` at all and whether every piece stays within its columns.
struct ElementInPixels
{
    std::uint32_t unknown = 0;
    std::array<int, 2> rows {0, -1};
    bool reaches = false;
    bool columnsInside = false;

    // Whether a piece has a corner that is no number.
    bool UnknownCorner(const int *corners, int size) const
    {
        std::uint32_t used = 0;
        for (int j = 0; j < size; ++j)
            used |= 1u << corners[j];
        return (used & unknown) != 0;
    }
    // The rows of the piece of `size` corners (an outline of every point covers the element's).
    std::array<int, 2> PieceRows(const QPointF *points, const int *corners, int size,
                                 int pointCount, int height) const
    {
        if (size == pointCount && !unknown)
            return rows;
        double top = DBL_MAX, bottom = -DBL_MAX;
        for (int j = 0; j < size; ++j) {
            top = std::min(top, points[corners[j]].y());
            bottom = std::max(bottom, points[corners[j]].y());
        }
        return RowsOfExtent(top, bottom, height);
    }
};

[[gnu::always_inline]] inline ElementInPixels
MapElement(const CContourPieceSource::FieldElement &element, const PixelMap &toPixel, int width,
           int height, QPointF *points)
{
    ElementInPixels mapped;
    double top = DBL_MAX, bottom = -DBL_MAX, leftmost = DBL_MAX, rightmost = -DBL_MAX;
    for (int j = 0; j < element.pointCount; ++j) {
        const QPointF point = toPixel(element.x[j], element.y[j]);
        points[j] = point;
        mapped.unknown |= std::isnan(point.x()) || std::isnan(point.y()) ? 1u << j : 0u;
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
        leftmost = std::min(leftmost, point.x());
        rightmost = std::max(rightmost, point.x());
    }
    mapped.rows = RowsOfExtent(top, bottom, height);
    const double w = width;
    mapped.reaches = mapped.rows[0] <= mapped.rows[1]
        && CeilWithin(std::clamp(leftmost - 0.5 - kHair, -1.0, w + 1)) <= width - 1
        && FloorWithin(std::clamp(rightmost - 0.5 + kHair, -2.0, w)) >= 0;
    mapped.columnsInside = CeilWithin(std::clamp(rightmost - 0.5 - kHair, -1.0, w + 1)) <= width - 1
        && FloorWithin(std::clamp(leftmost - 0.5 + kHair, -2.0, w)) >= 0;
    return mapped;
}

// Raises the bands first..last of a raster row to at least band (the raster has 16 bytes to
// spare after its last row, so a short span, most spans of a fine mesh, is raised in one step
// of 16, keeping the bands after it).
[[gnu::always_inline]] inline void RaiseSpan(std::uint8_t *line, int first, int last,
                                             std::uint8_t band)
{
    int x = first;
#ifdef __SSE2__
    const __m128i raised = _mm_set1_epi8(static_cast<char>(band));
    for (; x + 15 <= last; x += 16) {
        auto *at = reinterpret_cast<__m128i *>(line + x);
        _mm_storeu_si128(at, _mm_max_epu8(_mm_loadu_si128(at), raised));
    }
    if (x <= last) {
        // The first last - x + 1 lanes raised, the others kept.
        alignas(16) static constexpr std::uint8_t kLanes[32]
            = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0,    0,
               0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
        const __m128i lanes
            = _mm_loadu_si128(reinterpret_cast<const __m128i *>(kLanes + 16 - (last - x + 1)));
        // A lane outside the span is raised to 0, which keeps it.
        auto *at = reinterpret_cast<__m128i *>(line + x);
        _mm_storeu_si128(at, _mm_max_epu8(_mm_loadu_si128(at), _mm_and_si128(lanes, raised)));
        return;
    }
#endif
    for (; x <= last; ++x)
        line[x] = std::max(line[x], band);
}

// The lowest and highest of an element's count values (at least one) and the values that are
// unset (bit j: value j is no number or beyond the largest double). With every value set the
// order of the comparisons does not matter; otherwise they are taken one by one, as std::min
// and std::max take them.
[[gnu::always_inline]] inline std::uint32_t ValueRange(const double *v, int count, double &low,
                                                       double &high)
{
#ifdef __SSE2__
    if (count >= 2) {
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
        const __m128d largest = _mm_set1_pd(DBL_MAX);
        __m128d lows = _mm_loadu_pd(v), highs = lows;
        std::uint32_t set = static_cast<std::uint32_t>(
            _mm_movemask_pd(_mm_cmplt_pd(_mm_and_pd(lows, magnitude), largest)));
        // Pairs from the start, the last pair ending at the last value (an odd count
        // takes one value twice).
        auto take = [&](int at) {
            const __m128d pair = _mm_loadu_pd(v + at);
            lows = _mm_min_pd(lows, pair);
            highs = _mm_max_pd(highs, pair);
            set |= static_cast<std::uint32_t>(
                       _mm_movemask_pd(_mm_cmplt_pd(_mm_and_pd(pair, magnitude), largest)))
                << at;
        };
        int j = 2;
        for (; j + 2 <= count; j += 2)
            take(j);
        if (j < count)
            take(count - 2);
        const std::uint32_t unset = ~set & ((1u << count) - 1);
        if (!unset) {
            low = _mm_cvtsd_f64(_mm_min_sd(lows, _mm_unpackhi_pd(lows, lows)));
            high = _mm_cvtsd_f64(_mm_max_sd(highs, _mm_unpackhi_pd(highs, highs)));
            return 0;
        }
    }
#endif
    std::uint32_t unset = 0;
    low = v[0];
    high = low;
    for (int j = 0; j < count; ++j) {
        unset |= std::abs(v[j]) < DBL_MAX ? 0u : 1u << j;
        low = std::min(low, v[j]);
        high = std::max(high, v[j]);
    }
    return unset;
}

// ValueRange for exactly Count values (at least two), taken in the same pairs and order: the
// very same answer with every value set, found without a loop; any unset value gives
// ValueRange's own answer.
template<int Count>
[[gnu::always_inline]] inline std::uint32_t FixedValueRange(const double *v, double &low,
                                                            double &high)
{
    static_assert(Count >= 2 && Count <= 8);
#ifdef __SSE2__
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m128d largest = _mm_set1_pd(DBL_MAX);
    __m128d lows = _mm_loadu_pd(v), highs = lows;
    __m128d set = _mm_cmplt_pd(_mm_and_pd(lows, magnitude), largest);
    auto take = [&](int at) {
        const __m128d pair = _mm_loadu_pd(v + at);
        lows = _mm_min_pd(lows, pair);
        highs = _mm_max_pd(highs, pair);
        set = _mm_and_pd(set, _mm_cmplt_pd(_mm_and_pd(pair, magnitude), largest));
    };
    if constexpr (Count >= 4)
        take(2);
    if constexpr (Count >= 6)
        take(4);
    if constexpr (Count >= 8)
        take(6);
    if constexpr (Count % 2 == 1)
        take(Count - 2);
    if (_mm_movemask_pd(set) == 3) {
        low = _mm_cvtsd_f64(_mm_min_sd(lows, _mm_unpackhi_pd(lows, lows)));
        high = _mm_cvtsd_f64(_mm_max_sd(highs, _mm_unpackhi_pd(highs, highs)));
        return 0;
    }
#endif
    return ValueRange(v, Count, low, high);
}

// The first of 0..count at which holds(i), which is false up to some index and true from it
// on, starting the search at the guess (a first guess from the plane, made exact here by
// asking holds itself).
template<typename Holds> int FirstHolding(double guess, int count, Holds &&holds)
{
    int at = std::isnan(guess) ? 0 : CeilWithin(std::clamp(guess, -1.0, double(count) + 1));
    at = std::clamp(at, 0, count);
    while (at > 0 && holds(at - 1))
        --at;
    while (at < count && !holds(at))
        ++at;
    return at;
}

// The bands a triangle's pieces lie in, and the plane of its values over the pixels where it
// has more than one.
struct TriangleBands
{
    int bandMin = 0, bandMax = 0;
    bool constant = false, openBelow = false, openAbove = false;
    double gx = 0, gy = 0, tolerance = 0;
};

// The bands of a triangle with the values v, from those of its element (which holds the
// triangle's values); false when the triangle gives no band.
[[gnu::always_inline]] inline bool BandsOfTriangle(const double (&v)[3], const FieldMapping &map,
                                                   int elementBandMin, int elementBandMax,
                                                   TriangleBands &t)
{
    const double low = std::min({v[0], v[1], v[2]});
    const double high = std::max({v[0], v[1], v[2]});
    const double *lower = map.lower;
    const double *upper = map.upper;
    const int levels = map.levels;
    // The first band whose upper limit reaches the lowest value and the last whose lower limit
    // the highest reaches, from those of the element.
    int bandMin = elementBandMin;
    while (bandMin < levels && upper[bandMin] < low)
        ++bandMin;
    int bandMax = elementBandMax;
    while (bandMax >= 0 && lower[bandMax] > high)
        --bandMax;
    if (bandMin > bandMax)
        return false;
    // One value at every corner lies in each band between (the bands ascend): the highest
    // takes the triangle, as a flat plane on a level gives it.
    if (low == high)
        bandMin = bandMax;
    bool constant = bandMin == bandMax && lower[bandMin] <= low && high < upper[bandMin];
    // A band whose piece would have no area only touches the triangle's range at its end.
    if (!constant && (low == upper[bandMin] || high == lower[bandMax] || low == high)) {
        while (bandMin <= bandMax && ClipPointCount(v, lower[bandMin], upper[bandMin]) < 3)
            ++bandMin;
        while (bandMax >= bandMin && ClipPointCount(v, lower[bandMax], upper[bandMax]) < 3)
            --bandMax;
        if (bandMin > bandMax)
            return false;
    }
    t.constant
        = constant || (bandMin == bandMax && lower[bandMin] <= low && high <= upper[bandMin]);
    // Values below the lowest band or above the highest are in no band.
    t.openBelow = bandMin == 0;
    t.openAbove = bandMax == levels - 1;
    t.bandMin = bandMin;
    t.bandMax = bandMax;
    return true;
}

// The plane of the values over the pixels p of a triangle that is not in one band; false when
// the triangle gives no band after all.
[[gnu::always_inline]] inline bool PlaneOfTriangle(const QPointF (&p)[3], const double (&v)[3],
                                                   const FieldMapping &map, TriangleBands &t)
{
    const double d1x = p[1].x() - p[0].x(), d1y = p[1].y() - p[0].y();
    const double d2x = p[2].x() - p[0].x(), d2y = p[2].y() - p[0].y();
    const double det = d1x * d2y - d2x * d1y;
    const double dv1 = v[1] - v[0], dv2 = v[2] - v[0];
    t.gx = (dv1 * d2y - dv2 * d1y) / det;
    t.gy = (dv2 * d1x - dv1 * d2x) / det;
    t.tolerance = std::abs(t.gx) * kHair + std::abs(t.gy) * 1e-9;
    if (det == 0 || !std::isfinite(t.gx) || !std::isfinite(t.gy)) {
        // A triangle without area in the picture shows as its highest band.
        t.constant = true;
        t.bandMin = t.bandMax;
    } else if (t.gx == 0 && t.gy == 0) {
        // A flat plane (every corner on one value, which then lies on a level) has one band.
        while (t.bandMin < t.bandMax && v[0] >= map.lower[t.bandMin + 1])
            ++t.bandMin;
        if ((t.openBelow && v[0] < map.lower[t.bandMin])
            || (t.openAbove && v[0] > map.upper[t.bandMin]))
            return false;
        t.constant = true;
    }
    return true;
}

// Raises the pixels from..to of a row of the triangle (p0: its first corner in pixels, v0 the
// value there) to their bands; Track: widens the row's first and last reached pixel to them
// (a fill from kept shapes sets those beforehand).
template<bool Track = true>
[[gnu::always_inline]] inline void RaiseTriangleRow(BandRaster &raster, int row, int from, int to,
                                                    const TriangleBands &t, const QPointF &p0,
                                                    double v0, const FieldMapping &map)
{
    std::uint8_t *line = Track ? raster.Reach(row) : raster.Row(row);
    if constexpr (Track) {
        raster.first[std::size_t(row)] = std::min(raster.first[std::size_t(row)], from);
        raster.last[std::size_t(row)] = std::max(raster.last[std::size_t(row)], to);
    }
    if (t.constant) {
        RaiseSpan(line, from, to, static_cast<std::uint8_t>(t.bandMin + 1));
        return;
    }
    const double *lower = map.lower;
    const double *upper = map.upper;
    const double gx = t.gx, tolerance = t.tolerance;
    const double y = row + 0.5;
    // The value at pixel from + i is start + gx i; it only rises (or only falls) along the
    // row, so each level splits the row once: the bands are runs between those splits.
    const double start = v0 + t.gy * (y - p0.y()) + gx * (from + 0.5 - p0.x());
    const int count = to - from + 1;
    // Along the row in the direction the value rises: step j is pixel from + j (rising)
    // or to - j (falling), with the very value the pixel has.
    const bool rising = gx >= 0;
    auto valueAt = [&](int j) { return start + gx * (rising ? j : count - 1 - j); };
    auto guessFor = [&](double level) {
        const double i = (level - start) / gx;
        return rising ? i : count - 1 - i;
    };
    const int bandMin = t.bandMin, bandMax = t.bandMax;
    int begin = 0;
    if (t.openBelow)
        begin = FirstHolding(guessFor(lower[bandMin] - tolerance), count,
                             [&](int j) { return valueAt(j) + tolerance >= lower[bandMin]; });
    int end = count;
    if (t.openAbove)
        end = FirstHolding(guessFor(upper[bandMax] + tolerance), count,
                           [&](int j) { return valueAt(j) - tolerance > upper[bandMax]; });
    for (int band = bandMin; band <= bandMax && begin < end; ++band) {
        int next = end;
        if (band < bandMax)
            next = std::clamp(
                FirstHolding(guessFor(lower[band + 1] - tolerance), count,
                             [&](int j) { return valueAt(j) + tolerance >= lower[band + 1]; }),
                begin, end);
        if (next > begin) {
            const auto raised = static_cast<std::uint8_t>(band + 1);
            if (rising)
                RaiseSpan(line, from + begin, from + next - 1, raised);
            else
                RaiseSpan(line, to - next + 1, to - begin, raised);
        }
        begin = next;
    }
}

// Whether the polygon (pixel coordinates) turns one way only.
inline bool IsConvex(const QPointF *points, int count)
{
    int sign = 0;
    for (int i = 0; i < count; ++i) {
        const QPointF &a = points[i];
        const QPointF &b = points[(i + 1) % count];
        const QPointF &c = points[(i + 2) % count];
        const double cross = (b.x() - a.x()) * (c.y() - b.y()) - (b.y() - a.y()) * (c.x() - b.x());
        const int turn = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        if (turn != 0 && sign != 0 && turn != sign)
            return false;
        if (turn != 0)
            sign = turn;
    }
    return true;
}

// The band an element is filled in as its outline, as its pieces would fill it: the band
// every value (low..high) lies in (at or above its lower limit, below its upper one), or the
// band of one value every corner shares (each sub-triangle then fills that band whole; only for
// a convex outline, which the sub-triangles cover exactly). -1: sub-triangle by sub-triangle.
// convex() tells whether every piece of the outline is convex.
template<typename Convex>
[[gnu::always_inline]] inline int OutlineBand(const FieldMapping &map, double low, double high,
                                              Convex &&convex)
{
    const double *lower = map.lower;
    const double *upper = map.upper;
    const int levels = map.levels;
    const int band = static_cast<int>(std::lower_bound(upper, upper + levels, low) - upper);
    if (band >= levels)
        return -1;
    if (lower[band] <= low && high < upper[band])
        return band;
    if (low != high)
        return -1;
    // One value on a level: the highest band that holds it.
    int flat = band;
    while (flat + 1 < levels && low >= lower[flat + 1])
        ++flat;
    if (low < lower[flat] || low > upper[flat])
        return -1;
    return convex() ? flat : -1;
}

// Whether every piece of an element's outline (corner j of a piece is points[outlines[piece][j]])
// is convex.
inline bool OutlineConvex(int outlineCount, const int *outlineSizes,
                          const std::array<int, 6> *outlines, const QPointF *points)
{
    for (int piece = 0; piece < outlineCount; ++piece) {
        QPointF outline[6];
        for (int j = 0; j < outlineSizes[piece]; ++j)
            outline[j] = points[outlines[piece][j]];
        if (!IsConvex(outline, outlineSizes[piece]))
            return false;
    }
    return true;
}

// The sub-triangles of the field's elements first..end - 1 into the raster.
void RasterField(const CContourPieceSource &source, std::size_t first, std::size_t end,
                 const FieldMapping &map, BandRaster &raster);

} // namespace scenefill
