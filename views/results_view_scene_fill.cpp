// The contour band fill of a results view: solid opaque bands straight into the image (from
// their field where all their pieces are cut from one, else piece by piece, in stripes of rows
// side by side), kept as a picture of their own while nothing they were filled from changes;
// hatched bands, and every band on other devices, through one path per band.
#include "views/results_view_scene.h"

#include "display/contour_band_set.h"
#include "geometry/entities/entity_drawing.h"
#include "results/result_set_parallel.h"
#include "views/results_view_scene_raster.h"
#include "views/results_view_scene_rows.h"
#include "views/results_view_scene_shapes.h"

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

using namespace scenefill;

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

std::atomic<std::size_t> g_piecesPerStripe {4000};
std::atomic<bool> g_fillFromField {true};
std::atomic<int> g_fieldFills {0};
std::atomic<std::size_t> g_fieldRasterBytes {0};

} // namespace

int CResultsViewScene::GetFieldFillCount()
{
    return g_fieldFills;
}

std::size_t CResultsViewScene::GetFieldRasterBytes()
{
    return g_fieldRasterBytes;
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
        // The shapes are kept in blocks of the elements, four for each of the most slices a
        // fill takes (one where it takes one), so that they serve however many cores the next
        // fill finds idle and the slices share the work evenly: a slice takes a run of whole
        // blocks.
        const int mostSlices = resultset::MostSliceCount(elements, GetPiecesPerStripe());
        const int blocks = mostSlices == 1
            ? 1
            : static_cast<int>(std::min<std::size_t>(4 * std::size_t(mostSlices), elements));
        // The elements' shapes in pixels, kept while the shapes last (not with deformed or
        // shrunk contours), for this image and mapping: a fill that finds them kept for the
        // same only works out its values.
        FieldShapes *shapes = nullptr;
        bool shapesKept = false;
        const std::uint64_t stamp = scene ? field->FieldShapeStamp() : 0;
        if (stamp != 0 && rows.width < 0xFFFF && rows.height < 0xFFFF) {
            std::vector<std::uint64_t> shapeKey;
            auto add
                = [&](double value) { shapeKey.push_back(std::bit_cast<std::uint64_t>(value)); };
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
            if (shapesKept || shapeKey == scene->m_lastFieldKey || scene->m_buildFieldShapesNext) {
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
            from.assign(std::size_t(rows.height), rows.width);
            to.assign(std::size_t(rows.height), -1);
            for (std::size_t block = first; block < end; ++block) {
                const FieldShapes::Slice &kept = shapes->slices[block];
                for (std::size_t row = 0; row < from.size(); ++row) {
                    from[row] = std::min(from[row], kept.rowFirst[row]);
                    to[row] = std::max(to[row], kept.rowLast[row]);
                }
            }
        };
        if (everyBlockKept)
            reach(0, std::size_t(blocks), anyFirst, anyLast);
        // The first block of each slice's run, and the block count after them: as many blocks
        // each or, with every block's shapes kept, as much of the work they measure each (the
        // bytes of their records and their elements): the blocks of a fine mesh's opening,
        // most of whose elements reach no pixel centre, cost far less than those around them.
        std::vector<std::size_t> runs(static_cast<std::size_t>(slices) + 1, std::size_t(blocks));
        std::vector<std::size_t> work(static_cast<std::size_t>(blocks) + 1, 0);
        for (int block = 0; block < blocks && everyBlockKept; ++block) {
            const FieldShapes::Slice &own = shapes->slices[std::size_t(block)];
            work[std::size_t(block) + 1]
                = work[std::size_t(block)] + own.stream.size() + (own.end - own.begin);
        }
        for (int slice = 0; slice < slices; ++slice) {
            const auto at = static_cast<std::size_t>(slice);
            if (!everyBlockKept) {
                runs[at] = resultset::SliceBegin(std::size_t(blocks), slices, slice);
                continue;
            }
            const std::size_t share = resultset::SliceBegin(work.back(), slices, slice);
            const auto first
                = std::size_t(std::lower_bound(work.begin(), work.end(), share) - work.begin());
            runs[at] = slice == 0 ? 0 : std::clamp(first, runs[at - 1], std::size_t(blocks));
        }
        resultset::ForEachSlice(
            static_cast<std::size_t>(slices), slices, [&](int slice, std::size_t, std::size_t) {
                const std::size_t firstBlock = runs[static_cast<std::size_t>(slice)];
                const std::size_t endBlock = runs[static_cast<std::size_t>(slice) + 1];
                BandRaster &raster = rasters[static_cast<std::size_t>(slice)];
                const std::size_t begin = resultset::SliceBegin(elements, blocks, int(firstBlock));
                const std::size_t end = resultset::SliceBegin(elements, blocks, int(endBlock));
                // The slice's shapes first, so that its raster holds only the rows they reach.
                bool ownComplete = shapes != nullptr;
                for (std::size_t block = firstBlock; shapes && block < endBlock; ++block) {
                    FieldShapes::Slice &own = shapes->slices[block];
                    const std::size_t blockBegin
                        = resultset::SliceBegin(elements, blocks, int(block));
                    const std::size_t blockEnd
                        = resultset::SliceBegin(elements, blocks, int(block) + 1);
                    if (!shapesKept || own.begin != blockBegin || own.end != blockEnd)
                        BuildFieldShapes(*field, blockBegin, blockEnd, map, rows.width, rows.height,
                                         own);
                    ownComplete = ownComplete && own.complete;
                }
                if (slice == 0 && everyBlockKept) {
                    raster.ResetWithin(rows.width, rows.height, anyFirst.data(), anyLast.data());
                } else if (slice != 0 && ownComplete) {
                    // Read only within its shapes' reach when the slices are joined.
                    std::vector<int> from, to;
                    reach(firstBlock, endBlock, from, to);
                    raster.ResetWithin(rows.width, rows.height, from.data(), to.data());
                } else if (slice != 0 && !shapes) {
                    // Filled from the field's points alone: rows made as they are reached.
                    raster.ResetByReach(rows.width, rows.height);
                } else {
                    raster.Reset(rows.width, rows.height);
                }
                if (!shapes) {
                    RasterField(*field, begin, end, map, raster);
                    return;
                }
                for (std::size_t block = firstBlock; block < endBlock; ++block) {
                    const FieldShapes::Slice &own = shapes->slices[block];
                    if (own.complete)
                        RasterKeptField(*field, own, map, raster);
                    else
                        RasterField(*field, own.begin, own.end, map, raster);
                }
            });
        std::size_t rasterBytes = 0;
        for (const BandRaster &raster : rasters)
            rasterBytes += raster.Bytes();
        g_fieldRasterBytes = rasterBytes;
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
                int first = joined.first[at], lastFilled = joined.last[at];
                for (std::size_t slice = 1; slice < rasters.size(); ++slice) {
                    first = std::min(first, rasters[slice].first[at]);
                    lastFilled = std::max(lastFilled, rasters[slice].last[at]);
                }
                // A row no slice reached: the rasters need not hold it.
                std::uint8_t *line = first <= lastFilled ? joined.Row(row) : nullptr;
                for (std::size_t slice = 1; line && slice < rasters.size(); ++slice) {
                    BandRaster &raster = rasters[slice];
                    int x = raster.first[at];
                    const int end = raster.last[at];
                    if (x > end)
                        continue;
                    const std::uint8_t *other = raster.Row(row);
#ifdef __SSE2__
                    for (; x + 15 <= end; x += 16) {
                        auto *to = reinterpret_cast<__m128i *>(line + x);
                        _mm_storeu_si128(
                            to,
                            _mm_max_epu8(
                                _mm_loadu_si128(to),
                                _mm_loadu_si128(reinterpret_cast<const __m128i *>(other + x))));
                    }
#endif
                    for (; x <= end; ++x)
                        line[x] = std::max(line[x], other[x]);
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
                            std::fill(kept + std::max(keptFirst, lastFilled + 1),
                                      kept + keptLast + 1, QRgb(0));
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
