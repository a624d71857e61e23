#include "views/results_view_scene_shapes.h"

#include "results/point_count_dispatch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace scenefill {

namespace {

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
                if (!TriangleRows(p, rasterWidth, rasterHeight, columnsInside, firstRow, lastRow)) {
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

namespace {

// The slice's elements from their kept shapes, with the point count of every element known when
// compiled where the slice's kinds share one (a mesh of one element type; 0: each kind's own):
// its values are then taken without a loop. Everything the loop keeps is its own, so that the
// raster's byte stores do not make it read that again.
template<int kKnownPoints>
void RasterKeptBlock(const CContourPieceSource &source, const FieldShapeSlice &slice,
                     const FieldMapping &map, BandRaster &raster)
{
    // The band of the last element filled as its outline (neighbours mostly share it), with
    // its limits and the upper limit of the band below it (none: below every value), so that
    // an element's band is checked against them without reading the limits again.
    int lastBand = -1;
    double lastLower = HUGE_VAL, lastUpper = -HUGE_VAL, belowLast = -HUGE_VAL;
    const CContourPieceSource::FieldValueTable table = source.FieldValues();
    constexpr std::size_t kStride = CContourPieceSource::FieldElement::kMaxPoints;
    ShapeReader reader {slice.stream.data()};
    const PixelMap toPixel(map);
    const double *lower = map.lower;
    const double *upper = map.upper;
    const int levels = map.levels;
    std::array<QPointF, CContourPieceSource::FieldElement::kMaxPoints> points;
    double xs[CContourPieceSource::FieldElement::kMaxPoints];
    double ys[CContourPieceSource::FieldElement::kMaxPoints];
    std::uint8_t *const *const rowTable = raster.Rows();
    const FieldShapeKind *const kinds = slice.kinds.data();
    // Elements beyond the table have no values: none of them is drawn.
    const std::size_t valued = std::clamp(table.count, slice.begin, slice.end);
    for (std::size_t element = slice.begin; element < slice.end; ++element) {
        const std::uint8_t kindByte = reader.Byte();
        if (kindByte == kNoShape)
            continue;
        const FieldShapeKind &kind = kinds[kindByte & (kConvexOutline - 1)];
        const int outlineCount = kind.outlineCount;
        const int triangleCount = kind.triangleCount;
        const bool convex = (kindByte & kConvexOutline) != 0;
        if (element >= valued || table.counts[element] <= 0) {
            reader.SkipRows(outlineCount);
            reader.SkipTriangles(triangleCount);
            continue;
        }
        const double *v = table.values + element * kStride;
        const int pointCount = kKnownPoints > 0 ? kKnownPoints : kind.pointCount;
        double low = 0, high = 0;
        std::uint32_t unset = 0;
        if constexpr (kKnownPoints >= 2)
            unset = FixedValueRange<kKnownPoints>(v, low, high);
        else
            unset = ValueRange(v, pointCount, low, high);
        const std::uint32_t all = (1u << triangleCount) - 1;
        std::uint32_t drawn = all;
        if (unset) {
            drawn = 0;
            for (int t = 0; t < triangleCount; ++t) {
                const std::array<int, 3> &row = kind.triangles[t];
                if (!(unset & ((1u << row[0]) | (1u << row[1]) | (1u << row[2]))))
                    drawn |= 1u << t;
            }
            if (drawn == 0) {
                reader.SkipRows(outlineCount);
                reader.SkipTriangles(triangleCount);
                continue;
            }
        }
        // The element's points in pixels, worked out only when its values need them.
        bool havePoints = false;
        auto needPoints = [&] {
            if (havePoints)
                return;
            source.FieldPoints(element, xs, ys);
            for (int j = 0; j < pointCount; ++j)
                points[std::size_t(j)] = toPixel(xs[j], ys[j]);
            havePoints = true;
        };
        const bool whole = drawn == all;
        int band = -1;
        if (whole && outlineCount >= 1) {
            // Every value within the last element's band, and below it none (the limits
            // ascend): the band OutlineBand gives, found without a search.
            if (lastLower <= low && high < lastUpper && belowLast < low) {
                band = lastBand;
            } else {
                band = OutlineBand(map, low, high, [&] { return convex; });
                if (band >= 0) {
                    lastBand = band;
                    lastLower = lower[band];
                    lastUpper = upper[band];
                    belowLast = band == 0 ? -HUGE_VAL : upper[band - 1];
                }
            }
        }
        if (band >= 0) {
            const auto raised = static_cast<std::uint8_t>(band + 1);
            for (int piece = 0; piece < outlineCount; ++piece) {
                const ShapeRows rows = reader.Rows();
                std::uint8_t *const *lines = rowTable + rows.firstRow;
                // Most records are narrow: their rows are read without asking each time.
                if (rows.narrow) {
                    const std::uint8_t *span = rows.spans;
                    for (std::uint32_t r = 0; r < rows.count; ++r, span += 3) {
                        std::uint16_t from = 0;
                        std::memcpy(&from, span, 2);
                        if (span[2] != 0)
                            RaiseSpan(lines[r], from, from + span[2] - 1, raised);
                    }
                    continue;
                }
                for (std::uint32_t r = 0; r < rows.count; ++r) {
                    int from = 0, to = 0;
                    rows.Span(r, from, to);
                    if (from <= to)
                        RaiseSpan(lines[r], from, to, raised);
                }
            }
            reader.SkipTriangles(triangleCount);
            continue;
        }
        reader.SkipRows(outlineCount);
        reader.SkipLength();
        int bandMin = 0, bandMax = levels - 1;
        if (whole) {
            bandMin = static_cast<int>(std::lower_bound(upper, upper + levels, low) - upper);
            bandMax = static_cast<int>(std::upper_bound(lower, lower + levels, high) - lower) - 1;
        }
        for (int t = 0; t < triangleCount; ++t) {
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
                    RaiseTriangleRow<false>(raster, rows.firstRow + static_cast<int>(r), from, to,
                                            bands, p0, tv[0], map);
            }
        }
    }
}

} // namespace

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
    const int known = slice.kinds.empty() ? 0 : slice.kinds.front().pointCount;
    bool oneCount = true;
    for (const FieldShapeKind &kind : slice.kinds)
        oneCount = oneCount && kind.pointCount == known;
    pointcount::WithKnownCount(oneCount ? known : 0, [&](auto count) {
        RasterKeptBlock<decltype(count)::value>(source, slice, map, raster);
    });
}

} // namespace scenefill
