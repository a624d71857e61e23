#include "views/results_view_scene.h"

#include "display/contour_band_set.h"
#include "geometry/entities/entity_drawing.h"
#include "results/result_set_parallel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

CResultsViewScene::Key CResultsViewScene::KeyOf(QSize size, qreal ratio,
                                                const CViewTransform &transform)
{
    Key key;
    key.size = size;
    key.ratio = ratio;
    key.window = transform.GetWorldWindow();
    key.viewportOrigin = transform.GetViewportOrigin();
    key.viewportSize = transform.GetViewportSize();
    return key;
}

bool CResultsViewScene::Matches(QSize size, qreal ratio, const CViewTransform &transform) const
{
    if (!m_valid || m_image.isNull())
        return false;
    const Key key = KeyOf(size, ratio, transform);
    return key.size == m_key.size && key.ratio == m_key.ratio
        && key.window.left == m_key.window.left && key.window.top == m_key.window.top
        && key.window.right == m_key.window.right && key.window.bottom == m_key.window.bottom
        && key.viewportOrigin == m_key.viewportOrigin && key.viewportSize == m_key.viewportSize;
}

void CResultsViewScene::Render(QSize size, qreal ratio, const CViewTransform &transform,
                               const std::function<void(QPainter &)> &draw)
{
    const QSize pixels(qMax(1, qRound(size.width() * ratio)),
                       qMax(1, qRound(size.height() * ratio)));
    if (m_image.size() != pixels)
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(Qt::white);
    {
        QPainter painter(&m_image);
        draw(painter);
    }
    m_key = KeyOf(size, ratio, transform);
    m_valid = true;
    ++m_renders;
}

namespace {

// A painter that draws straight onto a 32-bit image in its own pixels: no transform other than
// the image's pixel ratio, no clipping, plain source-over painting.
QImage *DirectTarget(QPainter &painter)
{
    QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied
        && image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32)
        return nullptr;
    if (!painter.worldTransform().isIdentity() || painter.hasClipping()
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    return image;
}

// The pixels of a 32-bit image as rows, written without going through QImage (whose pixel
// access is not for several threads at once).
struct PixelRows
{
    uchar *bits = nullptr;
    qsizetype stride = 0;
    int width = 0;
    int height = 0;
    QRgb *Row(int row) const { return reinterpret_cast<QRgb *>(bits + row * stride); }
};

// How far a piece's edges are widened so that neighbouring pieces leave no gap between them.
constexpr double kHair = 1e-4;

// std::ceil and std::floor of a value already kept within int range (a library call each
// without SSE4.1).
int CeilWithin(double value)
{
    const int truncated = int(value);
    return truncated < value ? truncated + 1 : truncated;
}

int FloorWithin(double value)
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

// Sets the pixels first..last of a row to the colour.
void FillSpan(QRgb *line, int first, int last, QRgb colour)
{
    int x = first;
#ifdef __SSE2__
    if (last - first >= 7) {
        const __m128i four = _mm_set1_epi32(int(colour));
        for (; x + 3 <= last; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(line + x), four);
    }
#endif
    for (; x <= last; ++x)
        line[x] = colour;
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

// Lays the kept pixels first..last of a row over the picture's: a kept pixel that is not 0
// replaces the picture's.
void LayRow(const QRgb *from, QRgb *to, int first, int last)
{
    int x = first;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; x + 3 <= last; x += 4) {
        const __m128i kept = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + x));
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i *>(to + x));
        const __m128i empty = _mm_cmpeq_epi32(kept, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + x),
                         _mm_or_si128(_mm_and_si128(empty, under), _mm_andnot_si128(empty, kept)));
    }
#endif
    for (; x <= last; ++x) {
        if (from[x])
            to[x] = from[x];
    }
}

// The first row of each of `stripes` stripes of an image `height` rows high, and `height` after
// them, placed so that the stripes share the work of filling pieces that cover the rows spans
// (first > last: none): a piece costs its first row the working out of its corners, every row
// it covers one scan line, and every row the laying of its pixels. A mesh graded towards an
// opening has most of its pieces in a few rows, so equal numbers of rows would leave the
// outer stripes idle while the middle ones fill.
std::vector<int> BalancedStripes(const std::vector<std::array<int, 2>> &spans, int height,
                                 int width, int stripes)
{
    constexpr std::int64_t kPieceCost = 4;
    const std::int64_t rowCost = std::max(width / 32, 1);
    std::vector<std::int64_t> starts(static_cast<std::size_t>(height) + 1, 0);
    std::vector<std::int64_t> cover(static_cast<std::size_t>(height) + 1, 0);
    for (const std::array<int, 2> &span : spans) {
        const int first = std::max(span[0], 0);
        const int last = std::min(span[1], height - 1);
        if (first > last)
            continue;
        starts[static_cast<std::size_t>(first)] += kPieceCost;
        cover[static_cast<std::size_t>(first)] += 1;
        cover[static_cast<std::size_t>(last) + 1] -= 1;
    }
    std::vector<std::int64_t> cumulative(static_cast<std::size_t>(height) + 1, 0);
    std::int64_t covering = 0;
    for (int row = 0; row < height; ++row) {
        covering += cover[static_cast<std::size_t>(row)];
        cumulative[static_cast<std::size_t>(row) + 1] = cumulative[static_cast<std::size_t>(row)]
            + rowCost + covering + starts[static_cast<std::size_t>(row)];
    }
    const std::int64_t total = cumulative.back();
    std::vector<int> bounds(static_cast<std::size_t>(stripes) + 1, height);
    bounds[0] = 0;
    for (int s = 1; s < stripes; ++s) {
        const std::int64_t share = total * s / stripes;
        const auto at = std::lower_bound(cumulative.begin(), cumulative.end(), share);
        bounds[static_cast<std::size_t>(s)] = std::max(bounds[static_cast<std::size_t>(s) - 1],
                                                       static_cast<int>(at - cumulative.begin()));
    }
    return bounds;
}

// ---- solid bands filled from the field their pieces are cut from

// The band each pixel reached by a fill from the field ends in (band + 1; 0: none), with the
// first and last reached pixel of each row (first > last: none).
struct BandRaster
{
    std::unique_ptr<std::uint8_t[]> bands;
    std::vector<int> first, last;
    int width = 0;
    int height = 0;

    void Reset(int w, int h)
    {
        Allocate(w, h);
        std::memset(bands.get(), 0, std::size_t(w) * std::size_t(h) + 16);
        first.assign(std::size_t(h), w);
        last.assign(std::size_t(h), -1);
    }
    // Only the columns from[row]..to[row] of each row set to 0 (a fill whose every band
    // reads and writes stay within them, the bytes a short span's step of 16 passes over
    // after it kept as they are).
    void ResetWithin(int w, int h, const int *from, const int *to)
    {
        Allocate(w, h);
        for (int row = 0; row < h; ++row) {
            if (from[row] <= to[row])
                std::memset(Row(row) + from[row], 0, std::size_t(to[row] - from[row] + 1));
        }
        first.assign(std::size_t(h), w);
        last.assign(std::size_t(h), -1);
    }
    std::uint8_t *Row(int row) { return bands.get() + std::size_t(row) * std::size_t(width); }

private:
    void Allocate(int w, int h)
    {
        width = w;
        height = h;
        bands.reset(new std::uint8_t[std::size_t(w) * std::size_t(h) + 16]);
    }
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

// The rows of a raster `height` rows high whose centres a piece reaching from top to bottom
// (pixel coordinates) covers, a hair either way (first > last: none).
[[gnu::always_inline]] inline std::array<int, 2> RowsOfExtent(double top, double bottom,
                                                              int height)
{
    return {std::max(CeilWithin(std::clamp(top - 0.5 - kHair, -2.0, double(height) + 1)), 0),
            std::min(FloorWithin(std::clamp(bottom - 0.5 + kHair, -2.0, double(height) + 1)),
                     height - 1)};
}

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
        auto *at = reinterpret_cast<__m128i *>(line + x);
        const __m128i old = _mm_loadu_si128(at);
        _mm_storeu_si128(at,
                         _mm_or_si128(_mm_and_si128(lanes, _mm_max_epu8(old, raised)),
                                      _mm_andnot_si128(lanes, old)));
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

// An edge of a convex polygon in pixels, set up once for walking rows: its height, and that
// height widened by a hair (reachLow, reachHigh); its start, run and slope, to find its x at a
// height kept within the edge, as a piece's fill takes it; a flat edge gives both its ends.
struct RowEdge
{
    double low, high, reachLow, reachHigh, ax, ay, dx, dy, slope, left, right;
    bool flat;
};

template <bool BySlope>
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
template <bool BySlope>
inline __attribute__((always_inline)) bool RowSpanOfEdges(const RowEdge *edges, int count, int row, int width, int &from, int &to)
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
    t.constant = constant
        || (bandMin == bandMax && lower[bandMin] <= low && high <= upper[bandMin]);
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
    std::uint8_t *line = raster.Row(row);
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

// The rows firstRow..lastRow of a raster `height` rows high that a triangle (pixel coordinates)
// can reach; false when it reaches no pixel of the raster (columnsInside: the caller knows that
// it reaches no pixel column beyond the raster's sides).
[[gnu::always_inline]] inline bool TriangleRows(const QPointF (&p)[3], int rasterWidth,
                                                int rasterHeight, bool columnsInside,
                                                int &firstRow, int &lastRow)
{
    const double minY = std::min({p[0].y(), p[1].y(), p[2].y()});
    const double maxY = std::max({p[0].y(), p[1].y(), p[2].y()});
    const double height = rasterHeight;
    firstRow = std::max(CeilWithin(std::clamp(minY - 0.5 - kHair, -2.0, height + 1)), 0);
    lastRow = std::min(FloorWithin(std::clamp(maxY - 0.5 + kHair, -2.0, height + 1)),
                       rasterHeight - 1);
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

// Every pixel whose centre lies in the triangle (pixel coordinates, all of them numbers; a hair
// either side, as a piece is filled) takes the band its value on the triangle's plane lies in,
// where that band is higher than the band the pixel has: the band pieces cut from the triangle,
// filled in band order, give each pixel the same band. A value a hair's width (across the row)
// from a level goes to the upper band, as the upper piece's widened edge takes that pixel. Bands
// whose piece of the triangle would have no area are never given, and values outside every band
// leave the pixel as it is. columnsInside: the caller knows that the triangle reaches no pixel
// column beyond the raster's sides.
void RasterTriangle(BandRaster &raster, const QPointF (&p)[3], const double (&v)[3],
                    const FieldMapping &map, int elementBandMin, int elementBandMax,
                    bool columnsInside)
{
    int firstRow = 0, lastRow = -1;
    if (!TriangleRows(p, raster.width, raster.height, columnsInside, firstRow, lastRow))
        return;
    TriangleBands t;
    if (!BandsOfTriangle(v, map, elementBandMin, elementBandMax, t))
        return;
    if (!t.constant && !PlaneOfTriangle(p, v, map, t))
        return;
    RowEdge edges[3];
    for (int i = 0; i < 3; ++i)
        edges[i] = MakeRowEdge<true>(p[i], p[(i + 1) % 3]);
    for (int row = firstRow; row <= lastRow; ++row) {
        int from = 0, to = -1;
        if (RowSpanOfEdges<true>(edges, 3, row, raster.width, from, to))
            RaiseTriangleRow(raster, row, from, to, t, p[0], v[0], map);
    }
}

// Whether the polygon (pixel coordinates) turns one way only.
bool IsConvex(const QPointF *points, int count)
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
bool OutlineConvex(int outlineCount, const int *outlineSizes, const std::array<int, 6> *outlines,
                   const QPointF *points)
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

// Raises the rows firstRow..lastRow (within the raster, those of the polygon's height) of a
// convex polygon of at most 6 corners (pixel coordinates, all of them numbers; corner j is
// points[corners[j]]) to the band: the very pixels FillConvex gives the polygon, its edges set
// up once and each row walking all of them (for a polygon a few rows high).
void RaiseOutline(BandRaster &raster, const QPointF *points, const int *corners, int count,
                  int firstRow, int lastRow, std::uint8_t band)
{
    RowEdge edges[6];
    for (int i = 0; i < count; ++i)
        edges[i] = MakeRowEdge<false>(points[corners[i]], points[corners[i + 1 < count ? i + 1 : 0]]);
    for (int row = firstRow; row <= lastRow; ++row) {
        int from = 0, to = -1;
        if (!RowSpanOfEdges<false>(edges, count, row, raster.width, from, to))
            continue;
        RaiseSpan(raster.Row(row), from, to, band);
        int &first = raster.first[std::size_t(row)];
        int &last = raster.last[std::size_t(row)];
        first = std::min(first, from);
        last = std::max(last, to);
    }
}

// The sub-triangles of the field's elements first..end - 1 into the raster.
void RasterField(const CContourPieceSource &source, std::size_t first, std::size_t end,
                 const FieldMapping &map, BandRaster &raster)
{
    constexpr std::size_t kBatch = 64;
    std::vector<CContourPieceSource::FieldElement> batch(kBatch);
    std::array<QPointF, CContourPieceSource::FieldElement::kMaxPoints> points;
    RowSpans spans;
    // An outline this many rows high or more is filled edge by edge, each edge over its own
    // rows; a lower one row by row over all its edges.
    constexpr int kRowsByRow = 4;
    const PixelMap toPixel(map);
    for (std::size_t at = first; at < end; at += kBatch) {
        const std::size_t count
            = source.FieldElements(at, std::min(at + kBatch, end), batch.data());
        for (std::size_t i = 0; i < count; ++i) {
            const CContourPieceSource::FieldElement &element = batch[i];
            const int pointCount = element.pointCount;
            const ElementInPixels mapped
                = MapElement(element, toPixel, raster.width, raster.height, points.data());
            // An element none of whose pieces covers a pixel centre of the raster costs no more.
            if (!mapped.reaches)
                continue;
            const std::uint32_t unknown = mapped.unknown;
            const bool columnsInside = mapped.columnsInside;

            const bool whole = element.drawnTriangles == (1u << element.triangleCount) - 1;
            double low = element.values[0], high = low;
            for (int j = 1; j < pointCount; ++j) {
                low = std::min(low, element.values[j]);
                high = std::max(high, element.values[j]);
            }
            if (const int band = whole && element.outlineCount >= 1
                    ? OutlineBand(map, low, high,
                                  [&] {
                                      return OutlineConvex(element.outlineCount,
                                                           element.outlineSizes, element.outlines,
                                                           points.data());
                                  })
                    : -1;
                band >= 0) {
                const auto raised = static_cast<std::uint8_t>(band + 1);
                for (int piece = 0; piece < element.outlineCount; ++piece) {
                    const int size = element.outlineSizes[piece];
                    const int *corners = element.outlines[piece].data();
                    if (unknown && mapped.UnknownCorner(corners, size))
                        continue;
                    const std::array<int, 2> pieceRows = mapped.PieceRows(
                        points.data(), corners, size, pointCount, raster.height);
                    if (pieceRows[1] - pieceRows[0] < kRowsByRow) {
                        RaiseOutline(raster, points.data(), corners, size, pieceRows[0],
                                     pieceRows[1], raised);
                        continue;
                    }
                    std::array<QPointF, CContourPolygon::kMaxPoints> outline;
                    for (int j = 0; j < size; ++j)
                        outline[std::size_t(j)] = points[std::size_t(corners[j])];
                    FillConvex(raster.width, outline.data(), size, pieceRows[0], pieceRows[1],
                               spans, [&](int row, int from, int to) {
                                   RaiseSpan(raster.Row(row), from, to, raised);
                                   int &firstFilled = raster.first[std::size_t(row)];
                                   int &lastFilled = raster.last[std::size_t(row)];
                                   firstFilled = std::min(firstFilled, from);
                                   lastFilled = std::max(lastFilled, to);
                               });
                }
                continue;
            }
            // The bands the element's values meet (every band when some value is unset).
            int bandMin = 0, bandMax = map.levels - 1;
            if (whole) {
                bandMin = static_cast<int>(std::lower_bound(map.upper, map.upper + map.levels, low)
                                           - map.upper);
                bandMax = static_cast<int>(std::upper_bound(map.lower, map.lower + map.levels, high)
                                           - map.lower)
                    - 1;
            }
            for (int t = 0; t < element.triangleCount; ++t) {
                if (!(element.drawnTriangles & (1u << t)))
                    continue;
                const std::array<int, 3> &row = element.triangles[t];
                if (unknown && mapped.UnknownCorner(row.data(), 3))
                    continue;
                const QPointF corners[3]
                    = {points[std::size_t(row[0])], points[std::size_t(row[1])],
                       points[std::size_t(row[2])]};
                const double values[3]
                    = {element.values[row[0]], element.values[row[1]], element.values[row[2]]};
                RasterTriangle(raster, corners, values, map, bandMin, bandMax, columnsInside);
            }
        }
    }
}

// ---- the kept shapes of a field's elements in pixels

// What a fill from the field works out from the elements' points alone, element by element
// in a stream of bytes: a kind (kNoShape: the element is never drawn or reaches no pixel
// centre), with kConvexOutline set when every piece of its outline is convex, then a record of
// rows for each piece of its outline and one for each sub-triangle.
// A record starts with a byte: 0, no rows; 1 to kMostNarrowRows, that many rows, each its first
// column (two bytes) and its count of columns (one byte, 0 for a row the piece reaches no
// pixel centre of); kWideRows, a count of rows (four bytes) and each row's first and last
// column (two bytes each; 0xFFFF and 0 for none). Then, when there are rows, the first row
// (two bytes) and the rows. Between the outline's records and the sub-triangles' comes a byte:
// how many bytes the sub-triangles' records take (kWalkTriangles: too many to say, they are
// walked), so that an element filled as its outline passes over them at once.
constexpr std::uint8_t kNoShape = 0xFF;
constexpr std::uint8_t kWalkTriangles = 0xFF;
constexpr std::uint8_t kConvexOutline = 0x80;
constexpr std::uint32_t kMostNarrowRows = 127;
constexpr std::uint8_t kWideRows = 0xFF;

// Writes the records of a slice's stream.
class ShapeWriter
{
public:
    // rowFirst, rowLast: the first and last column any record gives each row, widened by
    // every span written.
    ShapeWriter(std::vector<std::uint8_t> &stream, int *rowFirst, int *rowLast)
        : m_stream(stream)
        , m_rowFirst(rowFirst)
        , m_rowLast(rowLast)
    {
    }
    void Byte(std::uint8_t value) { m_stream.push_back(value); }
    // Leaves room for the length of the records that follow; returns where it goes.
    std::size_t StartLength()
    {
        const std::size_t at = m_stream.size();
        m_stream.push_back(0);
        return at;
    }
    // Writes the length of the records written since StartLength gave `at`.
    void EndLength(std::size_t at)
    {
        const std::size_t length = m_stream.size() - at - 1;
        m_stream[at] = static_cast<std::uint8_t>(
            length < kWalkTriangles ? length : std::size_t(kWalkTriangles));
    }
    void NoRows() { m_stream.push_back(0); }
    // Starts the record of the rows firstRow..lastRow (firstRow <= lastRow) of a piece whose
    // pixel columns reach over `columns`, each row empty until Span gives it its columns.
    void Rows(int firstRow, int lastRow, double columns)
    {
        const auto count = static_cast<std::uint32_t>(lastRow - firstRow + 1);
        // A span covers at most the columns and a pixel more.
        m_narrow = count <= kMostNarrowRows && columns < 250;
        const std::size_t at = m_stream.size();
        const std::size_t header = m_narrow ? 1 : 5;
        const std::size_t perRow = m_narrow ? 3 : 4;
        m_stream.resize(at + header + 2 + perRow * std::size_t(count));
        std::uint8_t *bytes = m_stream.data() + at;
        if (m_narrow) {
            *bytes++ = static_cast<std::uint8_t>(count);
        } else {
            *bytes++ = kWideRows;
            std::memcpy(bytes, &count, 4);
            bytes += 4;
        }
        const auto first = static_cast<std::uint16_t>(firstRow);
        std::memcpy(bytes, &first, 2);
        bytes += 2;
        m_spans = bytes;
        m_firstRow = firstRow;
        // The stream grew by zeros: a narrow row is empty as it is.
        if (m_narrow)
            return;
        static constexpr std::uint16_t kEmpty[2] = {0xFFFF, 0};
        for (std::uint32_t row = 0; row < count; ++row)
            std::memcpy(bytes + 4 * std::size_t(row), kEmpty, 4);
    }
    void Span(int row, int from, int to)
    {
        m_rowFirst[row] = std::min(m_rowFirst[row], from);
        m_rowLast[row] = std::max(m_rowLast[row], to);
        const std::size_t r = std::size_t(row - m_firstRow);
        const auto first = static_cast<std::uint16_t>(from);
        if (m_narrow) {
            std::memcpy(m_spans + 3 * r, &first, 2);
            m_spans[3 * r + 2] = static_cast<std::uint8_t>(to - from + 1);
            return;
        }
        const std::uint16_t pair[2] = {first, static_cast<std::uint16_t>(to)};
        std::memcpy(m_spans + 4 * r, pair, 4);
    }

private:
    std::vector<std::uint8_t> &m_stream;
    int *m_rowFirst;
    int *m_rowLast;
    std::uint8_t *m_spans = nullptr;
    int m_firstRow = 0;
    bool m_narrow = true;
};

// The rows of a record.
struct ShapeRows
{
    std::uint32_t count = 0;
    int firstRow = 0;
    const std::uint8_t *spans = nullptr;
    bool narrow = true;

    // The columns from..to of row r (from > to: none).
    [[gnu::always_inline]] void Span(std::uint32_t r, int &from, int &to) const
    {
        std::uint16_t first = 0;
        if (narrow) {
            std::memcpy(&first, spans + 3 * std::size_t(r), 2);
            from = first;
            to = from + spans[3 * std::size_t(r) + 2] - 1;
            return;
        }
        std::uint16_t pair[2];
        std::memcpy(pair, spans + 4 * std::size_t(r), 4);
        from = pair[0];
        to = pair[1];
    }
};

// Reads them back.
struct ShapeReader
{
    const std::uint8_t *at;

    std::uint8_t Byte() { return *at++; }
    [[gnu::always_inline]] ShapeRows Rows()
    {
        ShapeRows rows;
        const std::uint8_t header = *at++;
        if (header == 0)
            return rows;
        rows.count = header;
        if (header == kWideRows) {
            std::memcpy(&rows.count, at, 4);
            at += 4;
            rows.narrow = false;
        }
        std::uint16_t first = 0;
        std::memcpy(&first, at, 2);
        rows.firstRow = first;
        rows.spans = at + 2;
        at += 2 + (rows.narrow ? 3 : 4) * std::size_t(rows.count);
        return rows;
    }
    void SkipRows(int records)
    {
        for (int i = 0; i < records; ++i)
            Rows();
    }
    // Passes over the length before the sub-triangles' records and those records.
    void SkipTriangles(int records)
    {
        const std::uint8_t length = *at++;
        if (length != kWalkTriangles)
            at += length;
        else
            SkipRows(records);
    }
    // Passes over the length alone.
    void SkipLength() { ++at; }
};

} // namespace

// The kept shapes of the field's elements in pixels, slice by slice of the elements, and what
// they were worked out for.
struct CResultsViewScene::FieldShapes
{
    // The sub-triangles and outline an element has, by its kind.
    struct Kind
    {
        int pointCount = 0;
        int triangleCount = 0;
        const std::array<int, 3> *triangles = nullptr;
        int outlineCount = 0;
        const int *outlineSizes = nullptr;
        const std::array<int, 6> *outlines = nullptr;
    };
    struct Slice
    {
        std::size_t begin = 0, end = 0;
        std::vector<Kind> kinds;
        std::vector<std::uint8_t> stream;
        // The first and last column the records give each row (first > last: none).
        std::vector<int> rowFirst, rowLast;
        // False when the slice's elements have more kinds than a byte names (then it is
        // filled from the field's points every time).
        bool complete = false;
    };
    std::vector<std::uint64_t> key;
    std::vector<Slice> slices;
    bool valid = false;

    std::size_t Bytes() const
    {
        std::size_t bytes = sizeof(*this) + key.capacity() * sizeof(std::uint64_t);
        for (const Slice &slice : slices)
            bytes += sizeof(Slice) + slice.kinds.capacity() * sizeof(Kind)
                + slice.stream.capacity()
                + (slice.rowFirst.capacity() + slice.rowLast.capacity()) * sizeof(int);
        return bytes;
    }
};

namespace {

using FieldShapeSlice = CResultsViewScene::FieldShapes::Slice;
using FieldShapeKind = CResultsViewScene::FieldShapes::Kind;

// The kept shapes of the field's elements first..end - 1 for a raster of the given size: the
// rows and columns RasterField works out for each piece of their outlines and each of their
// sub-triangles (whatever their values), in the same arithmetic.
void BuildFieldShapes(const CContourPieceSource &source, std::size_t first, std::size_t end,
                      const FieldMapping &map, int rasterWidth, int rasterHeight,
                      FieldShapeSlice &slice)
{
    slice.begin = first;
    slice.end = end;
    slice.kinds.clear();
    slice.stream.clear();
    // About what the elements of a fine mesh take, most of them a few pixels each.
    slice.stream.reserve(std::max(slice.stream.capacity(), (end - first) * 36));
    slice.complete = false;
    slice.rowFirst.assign(std::size_t(rasterHeight), rasterWidth);
    slice.rowLast.assign(std::size_t(rasterHeight), -1);
    ShapeWriter writer(slice.stream, slice.rowFirst.data(), slice.rowLast.data());
    constexpr std::size_t kBatch = 64;
    std::vector<CContourPieceSource::FieldElement> batch(kBatch);
    std::array<QPointF, CContourPieceSource::FieldElement::kMaxPoints> points;
    RowSpans spans;
    constexpr int kRowsByRow = 4;
    const PixelMap toPixel(map);
    std::size_t lastKind = 0;
    for (std::size_t at = first; at < end; at += kBatch) {
        const std::size_t count = std::min(at + kBatch, end) - at;
        source.FieldShapes(at, at + count, batch.data());
        for (std::size_t i = 0; i < count; ++i) {
            const CContourPieceSource::FieldElement &element = batch[i];
            const int pointCount = element.pointCount;
            if (pointCount <= 0) {
                writer.Byte(kNoShape);
                continue;
            }
            const ElementInPixels mapped
                = MapElement(element, toPixel, rasterWidth, rasterHeight, points.data());
            if (!mapped.reaches) {
                writer.Byte(kNoShape);
                continue;
            }
            const std::uint32_t unknown = mapped.unknown;
            const bool columnsInside = mapped.columnsInside;
            // The element's kind.
            auto sameKind = [&](const FieldShapeKind &kind) {
                return kind.pointCount == pointCount && kind.triangles == element.triangles
                    && kind.triangleCount == element.triangleCount
                    && kind.outlineCount == element.outlineCount
                    && kind.outlineSizes == element.outlineSizes
                    && kind.outlines == element.outlines;
            };
            if (lastKind >= slice.kinds.size() || !sameKind(slice.kinds[lastKind])) {
                lastKind = 0;
                while (lastKind < slice.kinds.size() && !sameKind(slice.kinds[lastKind]))
                    ++lastKind;
                if (lastKind == slice.kinds.size()) {
                    if (lastKind >= kConvexOutline - 1)
                        return;
                    slice.kinds.push_back({pointCount, element.triangleCount, element.triangles,
                                           element.outlineCount, element.outlineSizes,
                                           element.outlines});
                }
            }
            const bool convex = OutlineConvex(element.outlineCount, element.outlineSizes,
                                              element.outlines, points.data());
            writer.Byte(static_cast<std::uint8_t>(lastKind | (convex ? kConvexOutline : 0)));

            for (int piece = 0; piece < element.outlineCount; ++piece) {
                const int size = element.outlineSizes[piece];
                const int *corners = element.outlines[piece].data();
                if (unknown && mapped.UnknownCorner(corners, size)) {
                    writer.NoRows();
                    continue;
                }
                const std::array<int, 2> pieceRows
                    = mapped.PieceRows(points.data(), corners, size, pointCount, rasterHeight);
                if (pieceRows[0] > pieceRows[1]) {
                    writer.NoRows();
                    continue;
                }
                double pieceLeft = DBL_MAX, pieceRight = -DBL_MAX;
                for (int j = 0; j < size; ++j) {
                    pieceLeft = std::min(pieceLeft, points[std::size_t(corners[j])].x());
                    pieceRight = std::max(pieceRight, points[std::size_t(corners[j])].x());
                }
                writer.Rows(pieceRows[0], pieceRows[1], pieceRight - pieceLeft);
                if (pieceRows[1] - pieceRows[0] < kRowsByRow) {
                    RowEdge edges[6];
                    for (int j = 0; j < size; ++j) {
                        const int next = corners[j + 1 < size ? j + 1 : 0];
                        edges[j] = MakeRowEdge<false>(points[std::size_t(corners[j])],
                                                      points[std::size_t(next)]);
                    }
                    for (int row = pieceRows[0]; row <= pieceRows[1]; ++row) {
                        int from = 0, to = -1;
                        if (RowSpanOfEdges<false>(edges, size, row, rasterWidth, from, to))
                            writer.Span(row, from, to);
                    }
                    continue;
                }
                std::array<QPointF, CContourPolygon::kMaxPoints> outline;
                for (int j = 0; j < size; ++j)
                    outline[std::size_t(j)] = points[std::size_t(corners[j])];
                FillConvex(rasterWidth, outline.data(), size, pieceRows[0], pieceRows[1], spans,
                           [&](int row, int from, int to) { writer.Span(row, from, to); });
            }
            const std::size_t trianglesAt = writer.StartLength();
            for (int t = 0; t < element.triangleCount; ++t) {
                const std::array<int, 3> &row = element.triangles[t];
                if (unknown && mapped.UnknownCorner(row.data(), 3)) {
                    writer.NoRows();
                    continue;
                }
                const QPointF p[3] = {points[std::size_t(row[0])], points[std::size_t(row[1])],
                                      points[std::size_t(row[2])]};
                int firstRow = 0, lastRow = -1;
                if (!TriangleRows(p, rasterWidth, rasterHeight, columnsInside, firstRow,
                                  lastRow)) {
                    writer.NoRows();
                    continue;
                }
                writer.Rows(firstRow, lastRow,
                            std::max({p[0].x(), p[1].x(), p[2].x()})
                                - std::min({p[0].x(), p[1].x(), p[2].x()}));
                RowEdge edges[3];
                for (int j = 0; j < 3; ++j)
                    edges[j] = MakeRowEdge<true>(p[j], p[(j + 1) % 3]);
                for (int y = firstRow; y <= lastRow; ++y) {
                    int from = 0, to = -1;
                    if (RowSpanOfEdges<true>(edges, 3, y, rasterWidth, from, to))
                        writer.Span(y, from, to);
                }
            }
            writer.EndLength(trianglesAt);
        }
    }
    // Kept until the next build: not much more than it needs.
    if (slice.stream.capacity() > slice.stream.size() + slice.stream.size() / 4)
        slice.stream.shrink_to_fit();
    slice.complete = true;
}

// The field's elements of a slice into the raster from their kept shapes: per element only the
// work of its values (the bands it meets, and the plane of the values where a sub-triangle
// meets several), giving the very pixels RasterField gives. The raster's first and last pixel
// of each row take in those any of the slice's shapes reaches (pixels between them that no
// element fills now stay 0).
void RasterKeptField(const CContourPieceSource &source, const FieldShapeSlice &slice,
                     const FieldMapping &map, BandRaster &raster)
{
    for (std::size_t row = 0; row < raster.first.size(); ++row) {
        raster.first[row] = std::min(raster.first[row], slice.rowFirst[row]);
        raster.last[row] = std::max(raster.last[row], slice.rowLast[row]);
    }
    // The band of the last element filled as its outline: neighbours mostly share it.
    int lastBand = -1;
    constexpr std::size_t kBatch = 64;
    const double *values[kBatch];
    ShapeReader reader {slice.stream.data()};
    const PixelMap toPixel(map);
    const double *lower = map.lower;
    const double *upper = map.upper;
    const int levels = map.levels;
    std::array<QPointF, CContourPieceSource::FieldElement::kMaxPoints> points;
    double xs[CContourPieceSource::FieldElement::kMaxPoints];
    double ys[CContourPieceSource::FieldElement::kMaxPoints];
    for (std::size_t at = slice.begin; at < slice.end; at += kBatch) {
        const std::size_t count = std::min(at + kBatch, slice.end) - at;
        source.FieldValues(at, at + count, values);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t kindByte = reader.Byte();
            if (kindByte == kNoShape)
                continue;
            const FieldShapeKind &kind = slice.kinds[kindByte & (kConvexOutline - 1)];
            const bool convex = (kindByte & kConvexOutline) != 0;
            const double *v = values[i];
            if (!v) {
                reader.SkipRows(kind.outlineCount);
                reader.SkipTriangles(kind.triangleCount);
                continue;
            }
            const int pointCount = kind.pointCount;
            double low = 0, high = 0;
            const std::uint32_t unset = ValueRange(v, pointCount, low, high);
            const std::uint32_t all = (1u << kind.triangleCount) - 1;
            std::uint32_t drawn = all;
            if (unset) {
                drawn = 0;
                for (int t = 0; t < kind.triangleCount; ++t) {
                    const std::array<int, 3> &row = kind.triangles[t];
                    if (!(unset & ((1u << row[0]) | (1u << row[1]) | (1u << row[2]))))
                        drawn |= 1u << t;
                }
                if (drawn == 0) {
                    reader.SkipRows(kind.outlineCount);
                    reader.SkipTriangles(kind.triangleCount);
                    continue;
                }
            }
            // The element's points in pixels, worked out only when its values need them.
            bool havePoints = false;
            auto needPoints = [&] {
                if (havePoints)
                    return;
                source.FieldPoints(at + i, xs, ys);
                for (int j = 0; j < pointCount; ++j)
                    points[std::size_t(j)] = toPixel(xs[j], ys[j]);
                havePoints = true;
            };
            const bool whole = drawn == all;
            int band = -1;
            if (whole && kind.outlineCount >= 1) {
                // Every value within the last element's band, and below it none (the limits
                // ascend): the band OutlineBand gives, found without a search.
                if (lastBand >= 0 && lower[lastBand] <= low && high < upper[lastBand]
                    && (lastBand == 0 || upper[lastBand - 1] < low))
                    band = lastBand;
                else
                    band = OutlineBand(map, low, high, [&] { return convex; });
                if (band >= 0)
                    lastBand = band;
            }
            if (band >= 0) {
                const auto raised = static_cast<std::uint8_t>(band + 1);
                for (int piece = 0; piece < kind.outlineCount; ++piece) {
                    const ShapeRows rows = reader.Rows();
                    for (std::uint32_t r = 0; r < rows.count; ++r) {
                        int from = 0, to = 0;
                        rows.Span(r, from, to);
                        if (from <= to)
                            RaiseSpan(raster.Row(rows.firstRow + static_cast<int>(r)), from, to,
                                      raised);
                    }
                }
                reader.SkipTriangles(kind.triangleCount);
                continue;
            }
            reader.SkipRows(kind.outlineCount);
            reader.SkipLength();
            int bandMin = 0, bandMax = levels - 1;
            if (whole) {
                bandMin = static_cast<int>(std::lower_bound(upper, upper + levels, low) - upper);
                bandMax = static_cast<int>(std::upper_bound(lower, lower + levels, high) - lower)
                    - 1;
            }
            for (int t = 0; t < kind.triangleCount; ++t) {
                const ShapeRows rows = reader.Rows();
                if (rows.count == 0 || !(drawn & (1u << t)))
                    continue;
                const std::array<int, 3> &row = kind.triangles[t];
                const double tv[3] = {v[row[0]], v[row[1]], v[row[2]]};
                TriangleBands bands;
                if (!BandsOfTriangle(tv, map, bandMin, bandMax, bands))
                    continue;
                QPointF p0;
                if (!bands.constant) {
                    needPoints();
                    const QPointF p[3] = {points[std::size_t(row[0])], points[std::size_t(row[1])],
                                          points[std::size_t(row[2])]};
                    if (!PlaneOfTriangle(p, tv, map, bands))
                        continue;
                    p0 = p[0];
                }
                for (std::uint32_t r = 0; r < rows.count; ++r) {
                    int from = 0, to = 0;
                    rows.Span(r, from, to);
                    if (from <= to)
                        RaiseTriangleRow<false>(raster, rows.firstRow + static_cast<int>(r), from,
                                                to, bands, p0, tv[0], map);
                }
            }
        }
    }
}

// The one field every band's pieces are cut from, when each band that has pieces is filled
// (filled: how many bands are); null otherwise. Pieces still to be made are not made for it: it
// asks the field of the bands' deferred build, and then only the bands below the field's level
// count can have pieces, so every one of them must be filled.
const CContourPieceSource *FieldOf(const CContourBandSet &bands, std::size_t filled)
{
    const CContourPieceSource *source = bands.GetDeferredSource();
    if (!source) {
        std::size_t withPieces = 0;
        for (int band = 0; band < contour::kMaxBands; ++band) {
            const CLineRecordArray &pieces = bands.GetBand(band);
            if (pieces.empty())
                continue;
            if (!pieces.Source() || (source && pieces.Source() != source))
                return nullptr;
            source = pieces.Source();
            ++withPieces;
        }
        if (!source || withPieces != filled)
            return nullptr;
    }
    if (source->FieldElementCount() == 0)
        return nullptr;
    const double *lower = nullptr;
    const double *upper = nullptr;
    const int levels = source->FieldLevels(lower, upper);
    if (levels < 1 || levels > CContourBandSet::kMaxBuiltBands)
        return nullptr;
    if (bands.GetDeferredSource())
        return filled == static_cast<std::size_t>(levels) ? source : nullptr;
    for (int band = levels; band < contour::kMaxBands; ++band) {
        if (!bands.GetBand(band).empty())
            return nullptr;
    }
    return source;
}

} // namespace

namespace {
std::atomic<std::size_t> g_piecesPerStripe {4000};
} // namespace

namespace {
std::atomic<bool> g_fillFromField {true};
std::atomic<int> g_fieldFills {0};
} // namespace

int CResultsViewScene::GetFieldFillCount()
{
    return g_fieldFills;
}

void CResultsViewScene::SetFillFromField(bool on)
{
    g_fillFromField = on;
}

void CResultsViewScene::SetPiecesPerStripe(std::size_t pieces)
{
    g_piecesPerStripe = std::max<std::size_t>(pieces, 1);
}

std::size_t CResultsViewScene::GetPiecesPerStripe()
{
    return g_piecesPerStripe;
}

CResultsViewScene::CResultsViewScene() = default;
CResultsViewScene::~CResultsViewScene() = default;

std::size_t CResultsViewScene::GetFieldShapeBytes() const
{
    return m_fieldShapes ? m_fieldShapes->Bytes() : 0;
}

bool CResultsViewScene::FillBands(QPainter &painter, const CContourBandSet &bands,
                                  const CViewTransform &transform)
{
    return FillBandsInto(painter, bands, transform, nullptr);
}

bool CResultsViewScene::FillBandsKept(QPainter &painter, const CContourBandSet &bands,
                                      const CViewTransform &transform)
{
    m_fieldShapesUsed = false;
    // A fill from the kept picture leaves the shapes as wanted as the fill it keeps.
    const bool wanted = m_fieldShapesWanted;
    const int keptFills = m_keptFills;
    m_fieldShapesWanted = false;
    const bool filled = FillBandsInto(painter, bands, transform, this);
    if (m_keptFills != keptFills)
        m_fieldShapesWanted = wanted;
    m_buildFieldShapesNext = false;
    // Shapes a fill no longer uses are not held on to.
    if (!m_fieldShapesUsed)
        m_fieldShapes.reset();
    return filled;
}

void CResultsViewScene::BuildFieldShapesOnNextFill()
{
    m_buildFieldShapesNext = true;
    m_bandLayer.valid = false;
    m_valid = false;
}

bool CResultsViewScene::FillBandsInto(QPainter &painter, const CContourBandSet &bands,
                                      const CViewTransform &transform, CResultsViewScene *scene)
{
    BandLayer *layer = scene ? &scene->m_bandLayer : nullptr;
    int *kept = scene ? &scene->m_keptFills : nullptr;
    const CContourSettings *settings = bands.m_pSettings;
    if (!settings || settings->m_contour_mode != contour::kModeFilled)
        return false;
    const QBX_WorldRect visible = transform.GetVisibleWorldRect();
    const double left = std::min(visible.left, visible.right);
    const double right = std::max(visible.left, visible.right);
    const double bottom = std::min(visible.top, visible.bottom);
    const double top = std::max(visible.top, visible.bottom);
    // The transform's own mapping, kept in floating point so that neighbouring pieces share
    // their edges exactly.
    const QPointF origin = transform.GetWorldOrigin();
    const QPointF scale = transform.GetPixelsPerUnit();
    const QPoint viewport = transform.GetViewportOrigin();
    QImage *direct = DirectTarget(painter);
    const double ratio = direct ? direct->devicePixelRatio() : 1.0;
    auto toPixel = [&](double x, double y) {
        return QPointF((viewport.x() + (x - origin.x()) * scale.x()) * ratio,
                       (viewport.y() + (y - origin.y()) * scale.y()) * ratio);
    };
    // The piece's extent when it overlaps the visible window.
    struct Extent
    {
        double minY = 0, maxY = 0;
    };
    using Points = double[CContourPolygon::kMaxPoints][2];
    auto visiblePiece = [&](const Points &points, int count, Extent &extent) {
        double minX = points[0][0], maxX = minX;
        double minY = points[0][1], maxY = minY;
        for (int j = 1; j < count; ++j) {
            minX = std::min(minX, points[j][0]);
            maxX = std::max(maxX, points[j][0]);
            minY = std::min(minY, points[j][1]);
            maxY = std::max(maxY, points[j][1]);
        }
        extent = {minY, maxY};
        return !(maxX < left || minX > right || maxY < bottom || minY > top);
    };

    // The painter's pen and brush are put back however the fill ends.
    const CPainterStateGuard guard(painter);
    painter.setPen(Qt::NoPen);
    const int last = std::min(bands.m_num_bands, CContourBandSet::kMaxBuiltBands);

    // The bands to fill in order with their brushes; solid opaque bands go straight into the
    // image, hatched ones (and every band on other devices) through one path per band.
    struct BandFill
    {
        int band = 0;
        QBrush brush;
        bool direct = false;
    };
    std::vector<BandFill> fills;
    std::size_t directPieces = 0;
    // Pieces not made yet are made only when the bands cannot be filled from their field: each
    // band below the field's level count (the only ones that will have pieces) solid and
    // opaque, and filled into the image.
    const CContourPieceSource *deferred = bands.GetDeferredSource();
    bool fromField = false;
    if (deferred && direct && g_fillFromField) {
        const double *lower = nullptr;
        const double *upper = nullptr;
        const int levels = deferred->FieldLevels(lower, upper);
        for (int band = 0; band < levels && band <= last; ++band) {
            const std::optional<QBrush> brush = ToQBrush(settings->GetBandBrush(band));
            if (!brush || brush->style() != Qt::SolidPattern || brush->color().alpha() != 255)
                break;
            fills.push_back({band, *brush, true});
        }
        fromField = levels >= 1 && fills.size() == static_cast<std::size_t>(levels)
            && FieldOf(bands, fills.size());
        if (fromField) {
            // The field's elements measure the work of the fill instead of the pieces.
            directPieces = deferred->FieldElementCount();
        } else {
            fills.clear();
        }
    }
    for (int band = 0; band <= last && !fromField; ++band) {
        const CLineRecordArray &pieces = bands.GetBand(band);
        if (pieces.empty())
            continue;
        const std::optional<QBrush> brush = ToQBrush(settings->GetBandBrush(band));
        if (!brush)
            continue;
        const bool solid
            = direct && brush->style() == Qt::SolidPattern && brush->color().alpha() == 255;
        fills.push_back({band, *brush, solid});
        if (solid)
            directPieces += pieces.size();
    }

    PixelRows rows;
    if (direct) {
        rows = {direct->bits(), direct->bytesPerLine(), direct->width(), direct->height()};
    }
    // The rows a piece (its points with the closing repeat) fills (first > last: none). The
    // mapping of a height to pixels is monotonic, so the pixel heights of the lowest and the
    // highest corner are the piece's top and bottom in pixels as its fill works them out: the
    // many pieces of a fine mesh that cover no pixel centre are not made again to be filled.
    auto rowSpan = [&](const Points &points, int countWithRepeat) -> std::array<int, 2> {
        const int count = countWithRepeat - 1;
        Extent extent;
        if (count < 3 || !visiblePiece(points, count + 1, extent))
            return {1, 0};
        const double y1 = toPixel(0, extent.minY).y(), y2 = toPixel(0, extent.maxY).y();
        if (std::isnan(y1) || std::isnan(y2))
            return {1, 0};
        // The rows whose pixel centres lie between the piece's top and bottom, a hair either
        // side, rounded from integers once kept near the picture.
        const double height = rows.height;
        const int first = CeilWithin(std::clamp(std::min(y1, y2) - 0.5 - kHair, -2.0, height + 1));
        const int last = FloorWithin(std::clamp(std::max(y1, y2) - 0.5 + kHair, -2.0, height + 1));
        if (first > last)
            return {1, 0};
        return {std::clamp(first, -1, rows.height), std::clamp(last, -1, rows.height)};
    };
    // The direct pieces of a band within the rows firstRow..lastRow, each row span given to
    // fillSpan(row, first, last); spans (when given) holds each piece's rows.
    auto fillDirect = [&](const BandFill &fill, int firstRow, int lastRow,
                          const std::array<int, 2> *spans, auto &&fillSpan) {
        std::array<QPointF, CContourPolygon::kMaxPoints> points;
        Points world;
        RowSpans rowSpans;
        const CLineRecordArray &pieces = bands.GetBand(fill.band);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            std::array<int, 2> span;
            if (spans) {
                span = spans[i];
                if (span[0] > span[1] || span[1] < firstRow || span[0] > lastRow)
                    continue;
            }
            const int countWithRepeat = pieces.Points(i, world);
            if (!spans) {
                span = rowSpan(world, countWithRepeat);
                if (span[0] > span[1] || span[1] < firstRow || span[0] > lastRow)
                    continue;
            }
            const int count = countWithRepeat - 1;
            for (int j = 0; j < count; ++j)
                points[std::size_t(j)] = toPixel(world[j][0], world[j][1]);
            FillConvex(rows.width, points.data(), count, std::max(span[0], firstRow),
                       std::min(span[1], lastRow), rowSpans, fillSpan);
        }
    };

    const bool allDirect = !fills.empty()
        && std::all_of(fills.begin(), fills.end(), [](const BandFill &f) { return f.direct; });
    const int stripes = allDirect
        ? std::min(resultset::SliceCount(directPieces, GetPiecesPerStripe()),
                   std::max(rows.height / 16, 1))
        : 1;

    // Solid bands whose pieces are all cut from one field are filled from the field itself,
    // sub-triangle by sub-triangle, without making any piece.
    const CContourPieceSource *field
        = allDirect && g_fillFromField ? FieldOf(bands, fills.size()) : nullptr;

    // A kept picture of the bands serves when everything it was filled from is the same: the
    // band lists (by their stamp, which changes with every change of a list), the colours, the
    // mapping and the image.
    std::vector<std::uint64_t> key;
    PixelRows layerRows;
    const bool keep = layer && allDirect;
    if (layer && !keep)
        layer->valid = false;
    if (keep) {
        auto add = [&](double value) { key.push_back(std::bit_cast<std::uint64_t>(value)); };
        key.push_back(bands.GetStamp());
        key.push_back(static_cast<std::uint64_t>(direct->format()));
        key.push_back(static_cast<std::uint64_t>(rows.width));
        key.push_back(static_cast<std::uint64_t>(rows.height));
        key.push_back(static_cast<std::uint64_t>(rows.stride));
        for (double value : {ratio, origin.x(), origin.y(), scale.x(), scale.y(),
                             double(viewport.x()), double(viewport.y()), left, right, bottom, top})
            add(value);
        for (const BandFill &fill : fills) {
            key.push_back(static_cast<std::uint64_t>(fill.band));
            key.push_back(fill.brush.color().rgba());
        }
        const std::size_t pixels = std::size_t(rows.width) * std::size_t(rows.height);
        // The same count of pixels in as many rows: the same rows.
        if (layer->pixels.size() != pixels
            || layer->firstFilled.size() != std::size_t(rows.height)) {
            layer->pixels.assign(pixels, 0);
            layer->firstFilled.assign(std::size_t(rows.height), rows.width);
            layer->lastFilled.assign(std::size_t(rows.height), -1);
            layer->valid = false;
        }
        layerRows = {reinterpret_cast<uchar *>(layer->pixels.data()),
                     static_cast<qsizetype>(rows.width * sizeof(QRgb)), rows.width, rows.height};
    }
    // The kept picture now holds the bands filled from what the key names.
    auto keepPicture = [&] {
        layer->key = std::move(key);
        layer->valid = true;
    };
    // Lays the kept picture's filled stretch of each row over the image's: its filled pixels
    // replace the image's, as filling them straight into the image would.
    auto layRows = [&](int firstRow, int lastRow) {
        for (int row = firstRow; row <= lastRow; ++row)
            LayRow(layerRows.Row(row), rows.Row(row), layer->firstFilled[std::size_t(row)],
                   layer->lastFilled[std::size_t(row)]);
    };
    if (keep && layer->valid && layer->key == key) {
        // The shapes the kept picture was filled with still serve the next fill.
        scene->m_fieldShapesUsed = true;
        resultset::ForEachSlice(static_cast<std::size_t>(rows.height), stripes,
                                [&](int, std::size_t begin, std::size_t end) {
                                    layRows(static_cast<int>(begin), static_cast<int>(end) - 1);
                                });
        if (kept)
            ++*kept;
        return true;
    }
    if (field) {
        ++g_fieldFills;
        FieldMapping map;
        map.origin = origin;
        map.scale = scale;
        map.viewport = viewport;
        map.ratio = ratio;
        map.levels = field->FieldLevels(map.lower, map.upper);
        std::array<QRgb, contour::kMaxBands + 1> colours {};
        for (const BandFill &fill : fills)
            colours[std::size_t(fill.band) + 1] = fill.brush.color().rgba();
        // Slices of the elements side by side, each into its own raster.
        const std::size_t elements = field->FieldElementCount();
        const int slices = resultset::SliceCount(elements, GetPiecesPerStripe());
        std::vector<BandRaster> rasters(static_cast<std::size_t>(slices));
        // The shapes are kept in blocks of the elements, as many as the most slices a fill
        // takes, so that they serve however many cores the next fill finds idle; a slice takes
        // a run of whole blocks.
        const int blocks = resultset::MostSliceCount(elements, GetPiecesPerStripe());
        // The elements' shapes in pixels, kept while the shapes last (not with deformed or
        // shrunk contours), for this image and mapping: a fill that finds them kept for the
        // same only works out its values.
        FieldShapes *shapes = nullptr;
        bool shapesKept = false;
        const std::uint64_t stamp = scene ? field->FieldShapeStamp() : 0;
        if (stamp != 0 && rows.width < 0xFFFF && rows.height < 0xFFFF) {
            std::vector<std::uint64_t> shapeKey;
            auto add = [&](double value) {
                shapeKey.push_back(std::bit_cast<std::uint64_t>(value));
            };
            shapeKey.push_back(reinterpret_cast<std::uintptr_t>(field));
            shapeKey.push_back(stamp);
            shapeKey.push_back(static_cast<std::uint64_t>(rows.width));
            shapeKey.push_back(static_cast<std::uint64_t>(rows.height));
            shapeKey.push_back(elements);
            shapeKey.push_back(static_cast<std::uint64_t>(blocks));
            for (double value : {ratio, origin.x(), origin.y(), scale.x(), scale.y(),
                                 double(viewport.x()), double(viewport.y())})
                add(value);
            shapes = scene->m_fieldShapes.get();
            shapesKept = shapes && shapes->valid && shapes->key == shapeKey
                && shapes->slices.size() == static_cast<std::size_t>(blocks);
            // The shapes are worked out on the second fill for the same image, mapping and
            // shapes (another stage or quantity), not on the first: while a window opens or is
            // resized, or the shapes change with every fill, they would not serve again.
            if (shapesKept || shapeKey == scene->m_lastFieldKey
                || scene->m_buildFieldShapesNext) {
                if (!shapes) {
                    scene->m_fieldShapes = std::make_unique<FieldShapes>();
                    shapes = scene->m_fieldShapes.get();
                }
                if (!shapesKept) {
                    shapes->valid = false;
                    shapes->key = shapeKey;
                    shapes->slices.resize(static_cast<std::size_t>(blocks));
                }
                scene->m_fieldShapesUsed = true;
            } else {
                // Kept for the image they were worked out for (a picture of another size
                // made in between leaves them).
                shapes = nullptr;
                scene->m_fieldShapesUsed = scene->m_fieldShapes != nullptr;
                scene->m_fieldShapesWanted = true;
            }
            scene->m_lastFieldKey = std::move(shapeKey);
        } else if (scene) {
            scene->m_lastFieldKey.clear();
        }
        // With every block's shapes kept, a slice's raster is read and written only within the
        // columns its blocks' shapes reach and the first's (which the others are joined into)
        // within those of any: only they are emptied.
        std::vector<int> anyFirst, anyLast;
        bool everyBlockKept = shapesKept;
        for (int block = 0; block < blocks && everyBlockKept; ++block) {
            const FieldShapes::Slice &own = shapes->slices[std::size_t(block)];
            everyBlockKept = own.complete
                && own.begin == resultset::SliceBegin(elements, blocks, block)
                && own.end == resultset::SliceBegin(elements, blocks, block + 1)
                && own.rowFirst.size() == std::size_t(rows.height)
                && own.rowLast.size() == std::size_t(rows.height);
        }
        // The columns the shapes of the blocks first..end - 1 reach, row by row.
        auto reach = [&](std::size_t first, std::size_t end, std::vector<int> &from,
                         std::vector<int> &to) {
            from = shapes->slices[first].rowFirst;
            to = shapes->slices[first].rowLast;
            for (std::size_t block = first + 1; block < end; ++block) {
                const FieldShapes::Slice &kept = shapes->slices[block];
                for (std::size_t row = 0; row < from.size(); ++row) {
                    from[row] = std::min(from[row], kept.rowFirst[row]);
                    to[row] = std::max(to[row], kept.rowLast[row]);
                }
            }
        };
        if (everyBlockKept)
            reach(0, std::size_t(blocks), anyFirst, anyLast);
        resultset::ForEachSlice(
            std::size_t(blocks), slices,
            [&](int slice, std::size_t firstBlock, std::size_t endBlock) {
                BandRaster &raster = rasters[static_cast<std::size_t>(slice)];
                const std::size_t begin = resultset::SliceBegin(elements, blocks, int(firstBlock));
                const std::size_t end = resultset::SliceBegin(elements, blocks, int(endBlock));
                if (!everyBlockKept) {
                    raster.Reset(rows.width, rows.height);
                } else if (slice == 0) {
                    raster.ResetWithin(rows.width, rows.height, anyFirst.data(), anyLast.data());
                } else {
                    std::vector<int> from, to;
                    reach(firstBlock, endBlock, from, to);
                    raster.ResetWithin(rows.width, rows.height, from.data(), to.data());
                }
                if (!shapes) {
                    RasterField(*field, begin, end, map, raster);
                    return;
                }
                for (std::size_t block = firstBlock; block < endBlock; ++block) {
                    FieldShapes::Slice &own = shapes->slices[block];
                    const std::size_t blockBegin
                        = resultset::SliceBegin(elements, blocks, int(block));
                    const std::size_t blockEnd
                        = resultset::SliceBegin(elements, blocks, int(block) + 1);
                    if (!shapesKept || own.begin != blockBegin || own.end != blockEnd)
                        BuildFieldShapes(*field, blockBegin, blockEnd, map, rows.width,
                                         rows.height, own);
                    if (own.complete)
                        RasterKeptField(*field, own, map, raster);
                    else
                        RasterField(*field, blockBegin, blockEnd, map, raster);
                }
            });
        if (shapes) {
            shapes->valid = true;
            ++(shapesKept ? scene->m_fieldShapeFills : scene->m_fieldShapeBuilds);
        }
        // Then stripes of rows: the slices' bands joined (the highest band wins, as the last
        // band filled would), coloured into the image and the kept picture.
        auto colourRows = [&](int firstRow, int lastRow) {
            BandRaster &joined = rasters[0];
            for (int row = firstRow; row <= lastRow; ++row) {
                const auto at = std::size_t(row);
                std::uint8_t *line = joined.Row(row);
                int first = joined.first[at], lastFilled = joined.last[at];
                for (std::size_t slice = 1; slice < rasters.size(); ++slice) {
                    BandRaster &raster = rasters[slice];
                    const std::uint8_t *other = raster.Row(row);
                    int x = raster.first[at];
                    const int end = raster.last[at];
#ifdef __SSE2__
                    for (; x + 15 <= end; x += 16) {
                        auto *to = reinterpret_cast<__m128i *>(line + x);
                        _mm_storeu_si128(
                            to, _mm_max_epu8(_mm_loadu_si128(to),
                                             _mm_loadu_si128(
                                                 reinterpret_cast<const __m128i *>(other + x))));
                    }
#endif
                    for (; x <= end; ++x)
                        line[x] = std::max(line[x], other[x]);
                    first = std::min(first, raster.first[at]);
                    lastFilled = std::max(lastFilled, raster.last[at]);
                }
                QRgb *image = rows.Row(row);
                QRgb *kept = nullptr;
                if (keep) {
                    kept = layerRows.Row(row);
                    int &keptFirst = layer->firstFilled[at];
                    int &keptLast = layer->lastFilled[at];
                    // The last fill's stretch emptied where this one's does not reach; within
                    // this one's every pixel is written below.
                    if (first > lastFilled) {
                        if (keptFirst <= keptLast)
                            std::fill(kept + keptFirst, kept + keptLast + 1, QRgb(0));
                    } else {
                        if (keptFirst < first)
                            std::fill(kept + keptFirst, kept + std::min(keptLast + 1, first),
                                      QRgb(0));
                        if (keptLast > lastFilled)
                            std::fill(kept + std::max(keptFirst, lastFilled + 1), kept + keptLast + 1,
                                      QRgb(0));
                    }
                    keptFirst = first;
                    keptLast = lastFilled;
                }
                // Run by run of one band.
                for (int x = first; x <= lastFilled;) {
                    const std::uint8_t band = line[x];
                    int end = x + 1;
#ifdef __SSE2__
                    const __m128i same = _mm_set1_epi8(static_cast<char>(band));
                    while (end + 15 <= lastFilled
                           && _mm_movemask_epi8(_mm_cmpeq_epi8(
                                  _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + end)),
                                  same))
                               == 0xFFFF)
                        end += 16;
#endif
                    while (end <= lastFilled && line[end] == band)
                        ++end;
                    if (band) {
                        FillSpan(image, x, end - 1, colours[band]);
                        if (kept)
                            FillSpan(kept, x, end - 1, colours[band]);
                    } else if (kept) {
                        FillSpan(kept, x, end - 1, QRgb(0));
                    }
                    x = end;
                }
            }
        };
        resultset::ForEachSlice(static_cast<std::size_t>(rows.height), slices,
                                [&](int, std::size_t begin, std::size_t end) {
                                    colourRows(static_cast<int>(begin), static_cast<int>(end) - 1);
                                });
        if (keep)
            keepPicture();
        return true;
    }
    // The rows firstRow..lastRow of every band, in order, straight into the image and, when the
    // bands are kept, into the kept picture too (its last filled stretch of each row emptied
    // first), with the stretch of each row that was filled.
    auto fillRows = [&](int firstRow, int lastRow, const std::array<int, 2> *spans,
                        const std::vector<std::size_t> *firstSpan) {
        if (keep) {
            for (int row = firstRow; row <= lastRow; ++row) {
                int &first = layer->firstFilled[std::size_t(row)];
                int &last = layer->lastFilled[std::size_t(row)];
                if (first <= last)
                    std::fill(layerRows.Row(row) + first, layerRows.Row(row) + last + 1, QRgb(0));
                first = rows.width;
                last = -1;
            }
        }
        for (std::size_t f = 0; f < fills.size(); ++f) {
            const QRgb colour = fills[f].brush.color().rgba();
            const std::array<int, 2> *pieceSpans = spans ? spans + (*firstSpan)[f] : nullptr;
            if (!keep) {
                fillDirect(fills[f], firstRow, lastRow, pieceSpans, [&](int row, int from, int to) {
                    FillSpan(rows.Row(row), from, to, colour);
                });
                continue;
            }
            fillDirect(fills[f], firstRow, lastRow, pieceSpans, [&](int row, int from, int to) {
                FillSpan(rows.Row(row), from, to, colour);
                FillSpan(layerRows.Row(row), from, to, colour);
                int &first = layer->firstFilled[std::size_t(row)];
                int &last = layer->lastFilled[std::size_t(row)];
                first = std::min(first, from);
                last = std::max(last, to);
            });
        }
    };
    if (keep && stripes <= 1) {
        fillRows(0, rows.height - 1, nullptr, nullptr);
        keepPicture();
        return true;
    }
    if (stripes > 1) {
        // The rows of every piece first (each piece read once), then each thread fills its own
        // rows, every band in order, so each pixel ends as in one pass.
        std::vector<std::size_t> firstSpan(fills.size() + 1, 0);
        for (std::size_t f = 0; f < fills.size(); ++f)
            firstSpan[f + 1] = firstSpan[f] + bands.GetBand(fills[f].band).size();
        std::vector<std::array<int, 2>> spans(directPieces);
        resultset::ForEachSlice(
            directPieces, stripes, [&](int, std::size_t begin, std::size_t end) {
                std::size_t f = static_cast<std::size_t>(
                    std::upper_bound(firstSpan.begin(), firstSpan.end(), begin) - firstSpan.begin()
                    - 1);
                Points world;
                for (std::size_t i = begin; i < end; ++i) {
                    while (i >= firstSpan[f + 1])
                        ++f;
                    const int count = bands.GetBand(fills[f].band).Points(i - firstSpan[f], world);
                    spans[i] = rowSpan(world, count);
                }
            });
        const std::vector<int> bounds = BalancedStripes(spans, rows.height, rows.width, stripes);
        resultset::ForEachSlice(static_cast<std::size_t>(stripes), stripes,
                                [&](int stripe, std::size_t, std::size_t) {
                                    fillRows(bounds[static_cast<std::size_t>(stripe)],
                                             bounds[static_cast<std::size_t>(stripe) + 1] - 1,
                                             spans.data(), &firstSpan);
                                });
        if (keep)
            keepPicture();
        return true;
    }

    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const BandFill &fill : fills) {
        if (fill.direct) {
            const QRgb colour = fill.brush.color().rgba();
            fillDirect(fill, 0, rows.height - 1, nullptr, [&](int row, int from, int to) {
                FillSpan(rows.Row(row), from, to, colour);
            });
            continue;
        }
        path.clear();
        const CLineRecordArray &pieces = bands.GetBand(fill.band);
        Points world;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const int count = pieces.Points(i, world) - 1;
            Extent extent;
            if (count < 3 || !visiblePiece(world, count + 1, extent))
                continue;
            path.moveTo(toPixel(world[0][0], world[0][1]) / ratio);
            for (int j = 1; j < count; ++j)
                path.lineTo(toPixel(world[j][0], world[j][1]) / ratio);
            path.closeSubpath();
        }
        if (!path.isEmpty())
            painter.fillPath(path, fill.brush);
    }
    return true;
}
