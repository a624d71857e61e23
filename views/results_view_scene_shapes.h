// The kept shapes of a field's elements in pixels: what a fill from the field works out from the
// elements' points alone (the rows and columns of each piece of their outlines and of each
// sub-triangle), kept while the mapping and the shapes last, so that a fill for another stage or
// quantity only works out the bands of the values.
#pragma once

#include "views/results_view_scene.h"
#include "views/results_view_scene_raster.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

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
            bytes += sizeof(Slice) + slice.kinds.capacity() * sizeof(Kind) + slice.stream.capacity()
                + (slice.rowFirst.capacity() + slice.rowLast.capacity()) * sizeof(int);
        return bytes;
    }
};

namespace scenefill {

using FieldShapeSlice = CResultsViewScene::FieldShapes::Slice;
using FieldShapeKind = CResultsViewScene::FieldShapes::Kind;

// The kept shapes of the field's elements first..end - 1 for a raster of the given size: the
// rows and columns RasterField works out for each piece of their outlines and each of their
// sub-triangles (whatever their values), in the same arithmetic.
void BuildFieldShapes(const CContourPieceSource &source, std::size_t first, std::size_t end,
                      const FieldMapping &map, int rasterWidth, int rasterHeight,
                      FieldShapeSlice &slice);

// The field's elements of a slice into the raster from their kept shapes: per element only the
// work of its values (the bands it meets, and the plane of the values where a sub-triangle
// meets several), giving the very pixels RasterField gives. The raster's first and last pixel
// of each row take in those any of the slice's shapes reaches (pixels between them that no
// element fills now stay 0).
void RasterKeptField(const CContourPieceSource &source, const FieldShapeSlice &slice,
                     const FieldMapping &map, BandRaster &raster);

} // namespace scenefill
