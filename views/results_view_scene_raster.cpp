#include "views/results_view_scene_raster.h"

namespace scenefill {

namespace {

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

// Raises the rows firstRow..lastRow (within the raster, those of the polygon's height) of a
// convex polygon of at most 6 corners (pixel coordinates, all of them numbers; corner j is
// points[corners[j]]) to the band: the very pixels FillConvex gives the polygon, its edges set
// up once and each row walking all of them (for a polygon a few rows high).
void RaiseOutline(BandRaster &raster, const QPointF *points, const int *corners, int count,
                  int firstRow, int lastRow, std::uint8_t band)
{
    RowEdge edges[6];
    for (int i = 0; i < count; ++i)
        edges[i]
            = MakeRowEdge<false>(points[corners[i]], points[corners[i + 1 < count ? i + 1 : 0]]);
    for (int row = firstRow; row <= lastRow; ++row) {
        int from = 0, to = -1;
        if (!RowSpanOfEdges<false>(edges, count, row, raster.width, from, to))
            continue;
        RaiseSpan(raster.Reach(row), from, to, band);
        int &first = raster.first[std::size_t(row)];
        int &last = raster.last[std::size_t(row)];
        first = std::min(first, from);
        last = std::max(last, to);
    }
}

} // namespace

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
                    const std::array<int, 2> pieceRows
                        = mapped.PieceRows(points.data(), corners, size, pointCount, raster.height);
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
                                   RaiseSpan(raster.Reach(row), from, to, raised);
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

} // namespace scenefill
