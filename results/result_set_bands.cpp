// The band polygons of a result set: every element's sub-triangles clipped to the contour bands.
// Large meshes are built in slices of elements side by side: the pieces of each slice are
// counted first, so that every slice writes its pieces straight into its own part of the band
// lists, in the same order as one pass over all elements would.
#include "results/result_set.h"

#include "document/data_ids.h"
#include "results/result_line.h"
#include "results/result_set_parallel.h"
#include "results/results_mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

bool IsUnset(double value)
{
    return !(value < DBL_MAX) || std::isnan(value) || value <= -DBL_MAX;
}

// The outline of a whole element as band pieces, by node count: one polygon for 3-, 4- and
// 6-noded elements, two pentagons for an 8-noded one (a piece holds at most 6 corners). Each
// covers the element's sub-triangles exactly, so an element that lies inside one band needs one
// or two pieces instead of one per sub-triangle.
struct ElementOutline
{
    int pieces = 0;
    std::array<int, 2> counts {};
    std::array<std::array<int, 6>, 2> nodes {};
};

constexpr ElementOutline kOutlines[4] = {
    {1, {3, 0}, {{{0, 1, 2}, {}}}},
    {1, {4, 0}, {{{0, 1, 2, 3}, {}}}},
    {1, {6, 0}, {{{0, 3, 1, 4, 2, 5}, {}}}},
    {2, {5, 5}, {{{0, 4, 1, 5, 7}, {7, 5, 2, 6, 3}}}},
};

const ElementOutline &OutlineOf(int nodeCount)
{
    static constexpr ElementOutline none {};
    switch (nodeCount) {
    case 3:
        return kOutlines[0];
    case 4:
        return kOutlines[1];
    case 6:
        return kOutlines[2];
    case 8:
        return kOutlines[3];
    default:
        return none;
    }
}

// A piece made of whole corners: the points in order with the closing repeat, their values, no
// edge on a band limit; the rest of the record zero.
void WriteCornerPiece(CContourPolygon &piece, const std::array<QPointF, 8> &points,
                      const std::array<double, 8> &values, const int *order, int count)
{
    std::memset(&piece, 0, sizeof piece);
    for (int j = 0; j <= count; ++j) {
        const int i = order[j % count];
        piece.m_points[j][0] = points[i].x();
        piece.m_points[j][1] = points[i].y();
        piece.m_values[j] = values[i];
    }
    piece.m_count = static_cast<std::int8_t>(count + 1);
}

// The bands whose limits a value range meets, as an index range (empty when first > last). The
// bands are ascending and adjacent.
std::pair<int, int> BandsMet(const std::vector<double> &lower, const std::vector<double> &upper,
                             double low, double high)
{
    const int first
        = static_cast<int>(std::lower_bound(upper.begin(), upper.end(), low) - upper.begin());
    const int last
        = static_cast<int>(std::upper_bound(lower.begin(), lower.end(), high) - lower.begin()) - 1;
    return {first, last};
}

// Whether clipping a triangle with these corner values to lo..hi keeps a piece: the points the
// clipper collects (corners within the band, both limits included, and strict level crossings
// of the edges, at most 6) are at least two.
bool ClipKeepsPiece(const double v[3], double lo, double hi)
{
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const double a = v[i], b = v[(i + 1) % 3];
        count += lo <= a && a <= hi;
        if (a > b)
            count += (b < hi && hi < a) + (b < lo && lo < a);
        else if (a < b)
            count += (a < lo && lo < b) + (a < hi && hi < b);
    }
    return std::min(count, CContourPolygon::kMaxPoints - 1) >= 2;
}

std::atomic<std::size_t> g_elementsPerSlice {20000};

} // namespace

void CResultSet::SetElementsPerSlice(std::size_t elements)
{
    g_elementsPerSlice = std::max<std::size_t>(elements, 1);
}

std::size_t CResultSet::GetElementsPerSlice()
{
    return g_elementsPerSlice;
}

void CResultSet::BuildContourBands(CResultsMesh &mesh, const CUbiquitousJointSettings *joints,
                                   const QString &userDataName, CResultLine *line)
{
    if (m_valuesDataId != m_data_id)
        EvaluateElementNodes(mesh, joints, userDataName);
    const int levels = line ? 1 : std::clamp(m_num_bands, 1, kMaxBuiltBands);
    // A line keeps the bands as they are and fills only its own records. The lists of the
    // levels built keep their records until they are sized below, so that records already
    // there are overwritten rather than zeroed and written again.
    if (line) {
        line->m_segments.clear();
    } else {
        for (int k = levels; k < contour::kMaxBands; ++k)
            m_band_polygons[k].clear();
    }
    const bool unsetRange = !line && (m_minimum == DBL_MAX || m_maximum == DBL_MAX);
    if (unsetRange) {
        for (auto &band : m_band_polygons)
            band.clear();
    }
    // The records keep the values of the quantity drawn last in this stage: a quantity kept in
    // another field, or no bands at all, leaves that field unset, as a fresh load would.
    if (m_storedDataId != -1
        && (unsetRange || !CResultRecord::StoresInSameField(m_storedDataId, m_data_id))) {
        for (CResultRecord &record : m_records)
            record.ClearStoredValue(m_storedDataId);
        m_storedDataId = -1;
    }
    if (unsetRange)
        return;
    m_storedDataId = m_data_id;

    // Band limits.
    std::vector<double> lower(levels), upper(levels);
    if (line) {
        lower[0] = upper[0] = line->GetValue();
    } else {
        const double m = m_minimum, big = m_maximum;
        double step = (big - m) / levels;
        double start = m;
        const bool strength
            = (m_data_id == dataid::kStrengthFactor || m_data_id == dataid::kUbiquitousJointsFactor)
            && m_referenceStage <= 0 && m == 0 && big == 6.0 && levels > 1;
        if (strength) {
            step = (big - m) / (levels - 1);
            start = m - step;
        }
        for (int k = 0; k < levels; ++k) {
            lower[k] = start + k * step;
            upper[k] = start + (k + 1) * step;
        }
        if (strength) {
            lower[0] = -3.4028234663852886e38;
            upper[0] = 0;
            upper[levels - 1] = 201.0;
        }
    }
    std::vector<CLineRecordArray *> targets(static_cast<std::size_t>(levels));
    for (int k = 0; k < levels; ++k)
        targets[k] = line ? &line->m_segments : &m_band_polygons[k];

    const int elementCount = static_cast<int>(m_elementNodes.size());
    const int nodeCount = static_cast<int>(m_records.size());
    const bool deform = m_deformedContours && mesh.GetDisplaySettings();
    const double scale = m_deformationScale;
    const bool shrink = m_shrunkContours;

    // The band an element lies in strictly (every value at or above its lower limit and below
    // its upper one, so that no edge lies on a limit); -1 when none.
    auto enclosingBand = [&](const std::array<double, 8> &values, int count) {
        if (line || count == 0)
            return -1;
        double low = DBL_MAX, high = -DBL_MAX;
        for (int i = 0; i < count; ++i) {
            if (IsUnset(values[i]))
                return -1;
            low = std::min(low, values[i]);
            high = std::max(high, values[i]);
        }
        const auto [first, last] = BandsMet(lower, upper, low, high);
        if (first != last || first < 0 || first >= levels)
            return -1;
        return lower[first] <= low && high < upper[first] ? first : -1;
    };
    // An element is drawn when it has sub-triangles and all its nodes have records.
    auto drawn = [&](const ElementNodes &entry, const std::array<int, 3> *&rows) {
        const int subTriangles = GetSubTriangles(entry.count, rows);
        if (subTriangles == 0)
            return 0;
        for (int i = 0; i < entry.count; ++i) {
            if (entry.nodes[i] < 0 || entry.nodes[i] >= nodeCount)
                return 0;
        }
        return subTriangles;
    };
    // Visits the element's pieces in order: corner(level, order, count) for a piece of whole
    // corners, clip(level, sub-triangle row, its values) for a sub-triangle cut by the band.
    std::vector<std::int8_t> enclosing(static_cast<std::size_t>(elementCount), -1);
    auto visitPieces = [&](int element, auto &&corner, auto &&clip) {
        const ElementNodes &entry = m_elementNodes[element];
        const std::array<int, 3> *rows = nullptr;
        const int subTriangles = drawn(entry, rows);
        if (subTriangles == 0)
            return;
        const std::array<double, 8> &values = m_elementValues[element];
        const int band = enclosing[element];
        if (band >= 0) {
            const ElementOutline &outline = OutlineOf(entry.count);
            for (int p = 0; p < outline.pieces; ++p)
                corner(band, outline.nodes[p].data(), outline.counts[p]);
            return;
        }
        for (int t = 0; t < subTriangles; ++t) {
            const std::array<int, 3> &row = rows[t];
            const double v[3] = {values[row[0]], values[row[1]], values[row[2]]};
            if (IsUnset(v[0]) || IsUnset(v[1]) || IsUnset(v[2]))
                continue;
            const double low = std::min({v[0], v[1], v[2]});
            const double high = std::max({v[0], v[1], v[2]});
            const auto [first, last] = BandsMet(lower, upper, low, high);
            for (int k = std::max(first, 0); k <= last && k < levels; ++k) {
                if (!line && lower[k] <= low && high < upper[k])
                    corner(k, row.data(), 3);
                else
                    clip(k, row, v);
            }
        }
    };
    // The element's node positions as drawn (deformed, shrunk).
    auto elementPoints = [&](const ElementNodes &entry, std::array<QPointF, 8> &points) {
        const int n = entry.count;
        for (int i = 0; i < n; ++i) {
            const int node = entry.nodes[i];
            points[i] = NodePosition(node);
            if (deform) {
                const CResultRecord &record = m_records[node];
                const double dx = record.GetHorizontalDisplacement();
                const double dy = record.GetVerticalDisplacement();
                if (!IsUnset(dx) && !IsUnset(dy))
                    points[i] += QPointF(scale * dx, scale * dy);
            }
        }
        if (!shrink)
            return;
        // The corner polygon and the midside polygon shrink towards their own centroids.
        const int corners = (n == 4 || n == 8) ? 4 : 3;
        auto shrinkRange = [&](int from, int to) {
            if (to <= from)
                return;
            QPointF centroid(0, 0);
            for (int i = from; i < to; ++i)
                centroid += points[i];
            centroid /= to - from;
            for (int i = from; i < to; ++i)
                points[i] = centroid + 0.8 * (points[i] - centroid);
        };
        shrinkRange(0, corners);
        shrinkRange(corners, n);
    };
    // Writes the pieces of the elements begin..end at the cursors (one per level), each piece
    // into a zeroed record; false when a level's pieces would pass its limit.
    auto writePieces = [&](int begin, int end, std::vector<CContourPolygon *> &cursor,
                           const std::vector<CContourPolygon *> &limit) {
        bool fits = true;
        std::array<QPointF, 8> points;
        for (int element = begin; element < end && fits; ++element) {
            const ElementNodes &entry = m_elementNodes[element];
            const std::array<int, 3> *rows = nullptr;
            if (drawn(entry, rows) == 0)
                continue;
            elementPoints(entry, points);
            const std::array<double, 8> &values = m_elementValues[element];
            visitPieces(
                element,
                [&](int k, const int *order, int count) {
                    if (cursor[k] == limit[k]) {
                        fits = false;
                        return;
                    }
                    WriteCornerPiece(*cursor[k]++, points, values, order, count);
                },
                [&](int k, const std::array<int, 3> &row, const double v[3]) {
                    const QPointF corners[3] = {points[row[0]], points[row[1]], points[row[2]]};
                    CContourPolygon piece;
                    if (!BuildContourPolygon(corners, v, lower[k], upper[k], piece))
                        return;
                    if (cursor[k] == limit[k]) {
                        fits = false;
                        return;
                    }
                    *cursor[k]++ = piece;
                });
        }
        return fits;
    };

    // 1. Per slice: the enclosing band of each element and the pieces of each level.
    const int slices = line ? 1 : resultset::SliceCount(elementCount, GetElementsPerSlice());
    std::vector<std::size_t> counts(static_cast<std::size_t>(slices) * levels, 0);
    resultset::ForEachSlice(
        elementCount, slices, [&](int slice, std::size_t begin, std::size_t end) {
            std::size_t *sliceCounts = counts.data() + static_cast<std::size_t>(slice) * levels;
            for (int element = static_cast<int>(begin); element < static_cast<int>(end);
                 ++element) {
                enclosing[element] = static_cast<std::int8_t>(
                    enclosingBand(m_elementValues[element], m_elementNodes[element].count));
                visitPieces(
                    element, [&](int k, const int *, int) { ++sliceCounts[k]; },
                    [&](int k, const std::array<int, 3> &, const double v[3]) {
                        if (ClipKeepsPiece(v, lower[k], upper[k]))
                            ++sliceCounts[k];
                    });
            }
        });

    // 2. The lists at their final size (kept with some room from load to load, so that the
    // next stage or quantity seldom needs new memory, and given back only when far too large),
    // and where each slice starts in them.
    std::vector<std::size_t> starts(counts.size(), 0);
    for (int k = 0; k < levels; ++k) {
        std::size_t total = 0;
        for (int slice = 0; slice < slices; ++slice) {
            starts[static_cast<std::size_t>(slice) * levels + k] = total;
            total += counts[static_cast<std::size_t>(slice) * levels + k];
        }
        CLineRecordArray &band = *targets[k];
        if (band.capacity() > 4 * total + 4096)
            CLineRecordArray().swap(band);
        if (band.capacity() < total) {
            band.clear();
            band.reserve(total + total / 4);
        }
        band.resize(total);
    }

    // 3. Each slice writes its pieces into its part of the lists, then stores the values of its
    // share of the nodes in their records (over all elements, so the last element's value wins).
    std::vector<std::uint8_t> fitted(static_cast<std::size_t>(slices), 1);
    // The values of the nodes in nodeBegin..nodeEnd, all elements in order.
    auto storeValues = [&](int nodeBegin, int nodeEnd) {
        for (int element = 0; element < elementCount; ++element) {
            const ElementNodes &entry = m_elementNodes[element];
            const std::array<int, 3> *rows = nullptr;
            if (drawn(entry, rows) == 0)
                continue;
            for (int i = 0; i < entry.count; ++i) {
                const int node = entry.nodes[i];
                if (node >= nodeBegin && node < nodeEnd)
                    m_records[node].StoreValue(m_data_id, m_elementValues[element][i]);
            }
        }
    };
    auto writeSlice = [&](int slice) {
        std::vector<CContourPolygon *> cursor(levels), limit(levels);
        for (int k = 0; k < levels; ++k) {
            const std::size_t at = static_cast<std::size_t>(slice) * levels + k;
            cursor[k] = targets[k]->data() + starts[at];
            limit[k] = cursor[k] + counts[at];
        }
        const int begin = static_cast<int>(resultset::SliceBegin(elementCount, slices, slice));
        const int end = static_cast<int>(resultset::SliceBegin(elementCount, slices, slice + 1));
        const bool fits = writePieces(begin, end, cursor, limit)
            && std::equal(cursor.begin(), cursor.end(), limit.begin());
        fitted[static_cast<std::size_t>(slice)] = fits ? 1 : 0;
    };
    resultset::ForEachSlice(
        static_cast<std::size_t>(slices), slices, [&](int slice, std::size_t, std::size_t) {
            writeSlice(slice);
            storeValues(static_cast<int>(resultset::SliceBegin(nodeCount, slices, slice)),
                        static_cast<int>(resultset::SliceBegin(nodeCount, slices, slice + 1)));
        });
    if (std::all_of(fitted.begin(), fitted.end(), [](std::uint8_t f) { return f != 0; }))
        return;

    // A count that did not match the pieces made (never expected): build the lists again in
    // one pass that appends.
    for (CLineRecordArray *band : targets)
        band->clear();
    std::array<QPointF, 8> points;
    for (int element = 0; element < elementCount; ++element) {
        const ElementNodes &entry = m_elementNodes[element];
        const std::array<int, 3> *rows = nullptr;
        if (drawn(entry, rows) == 0)
            continue;
        elementPoints(entry, points);
        const std::array<double, 8> &values = m_elementValues[element];
        visitPieces(
            element,
            [&](int k, const int *order, int count) {
                WriteCornerPiece(targets[k]->emplace_back(), points, values, order, count);
            },
            [&](int k, const std::array<int, 3> &row, const double v[3]) {
                const QPointF corners[3] = {points[row[0]], points[row[1]], points[row[2]]};
                CContourPolygon piece;
                if (BuildContourPolygon(corners, v, lower[k], upper[k], piece))
                    targets[k]->push_back(piece);
            });
    }
}
