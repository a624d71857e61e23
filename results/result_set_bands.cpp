// The band polygons of a result set: every element's sub-triangles clipped to the contour bands.
// The band lists keep a code per piece (the element, the band and which of its corners or
// sub-triangles) and the set makes a piece's record again from its stage data whenever it is
// read, so a band list costs 8 bytes per piece and building one clips nothing. A build sets the
// levels and stores the node values only; the codes are collected on the first read of a band
// list, since solid bands filled straight from the field never read one. Large meshes collect
// them in slices of elements side by side, each slice into its own lists, joined in slice order:
// the order of one pass over all elements.
#include "results/result_set.h"

#include "results/data_ids.h"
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

// The shape of a field element of `count` points: its outline, its sub-triangles and those of
// them drawn.
void SetFieldShape(CContourPieceSource::FieldElement &field, int count, int subTriangles,
                   const std::array<int, 3> *rows, std::uint32_t drawn)
{
    const ElementOutline &outline = OutlineOf(count);
    field.outlineCount = outline.pieces;
    field.outlineSizes = outline.counts.data();
    field.outlines = outline.nodes.data();
    field.pointCount = count;
    field.triangleCount = subTriangles;
    field.drawnTriangles = drawn;
    field.triangles = rows;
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
[[gnu::always_inline]] inline std::pair<int, int> BandsMet(const double *lower,
                                                           const double *upper, int levels,
                                                           double low, double high)
{
    const int first = static_cast<int>(std::lower_bound(upper, upper + levels, low) - upper);
    const int last = static_cast<int>(std::upper_bound(lower, lower + levels, high) - lower) - 1;
    return {first, last};
}

std::atomic<std::size_t> g_elementsPerSlice {5000};

} // namespace

void CResultSet::SetElementsPerSlice(std::size_t elements)
{
    g_elementsPerSlice = std::max<std::size_t>(elements, 1);
}

std::size_t CResultSet::GetElementsPerSlice()
{
    return g_elementsPerSlice;
}

namespace {

// A piece code: the element (bits 0-31), the band (32-39), the kind (40-43) and the outline
// piece or sub-triangle row (44-47).
enum PieceKind : std::uint64_t { kOutlinePiece = 0, kCornerTriangle = 1, kClippedTriangle = 2 };

std::uint64_t PieceCode(int element, int band, PieceKind kind, int index)
{
    return static_cast<std::uint32_t>(element) | (static_cast<std::uint64_t>(band & 0xFF) << 32)
        | (static_cast<std::uint64_t>(kind) << 40)
        | (static_cast<std::uint64_t>(index & 0xF) << 44);
}

struct DecodedPiece
{
    int element = 0;
    int band = 0;
    int kind = 0;
    int index = 0;
};

DecodedPiece DecodePiece(std::uint64_t code)
{
    return {static_cast<int>(static_cast<std::uint32_t>(code)),
            static_cast<int>((code >> 32) & 0xFF), static_cast<int>((code >> 40) & 0xF),
            static_cast<int>((code >> 44) & 0xF)};
}

} // namespace

void CResultSet::ElementPoints(const ElementNodes &entry, std::array<QPointF, 8> &points) const
{
    const bool deform = m_deformedContours;
    const double scale = m_deformationScale;
    const int nodeCount = static_cast<int>(m_records.size());
    const int n = entry.count;
    for (int i = 0; i < n; ++i) {
        const int node = entry.nodes[i];
        points[i] = NodePosition(node);
        if (deform && node >= 0 && node < nodeCount) {
            const CResultRecord &record = m_records[node];
            const double dx = record.GetHorizontalDisplacement();
            const double dy = record.GetVerticalDisplacement();
            if (!IsUnset(dx) && !IsUnset(dy))
                points[i] += QPointF(scale * dx, scale * dy);
        }
    }
    if (!m_shrunkContours)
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
}

bool CResultSet::PieceCorners(std::uint64_t code, std::array<QPointF, 8> &points, const int *&order,
                              int &count) const
{
    const DecodedPiece piece = DecodePiece(code);
    if (piece.element < 0 || piece.element >= static_cast<int>(m_elementNodes.size()))
        return false;
    const ElementNodes &entry = m_elementNodes[piece.element];
    const std::array<int, 3> *rows = nullptr;
    const int subTriangles = GetSubTriangles(entry.count, rows);
    ElementPoints(entry, points);
    if (piece.kind == kOutlinePiece) {
        const ElementOutline &outline = OutlineOf(entry.count);
        if (piece.index >= outline.pieces)
            return false;
        order = outline.nodes[piece.index].data();
        count = outline.counts[piece.index];
        return true;
    }
    if (piece.index >= subTriangles)
        return false;
    order = rows[piece.index].data();
    count = 3;
    return true;
}

void CResultSet::MakePieceWithin(std::uint64_t code, double lower, double upper,
                                 CContourPolygon &piece) const
{
    std::array<QPointF, 8> points;
    const int *order = nullptr;
    int count = 0;
    if (!PieceCorners(code, points, order, count)) {
        std::memset(&piece, 0, sizeof piece);
        return;
    }
    const DecodedPiece decoded = DecodePiece(code);
    const std::array<double, 8> &values = m_elementValues[decoded.element];
    if (decoded.kind != kClippedTriangle) {
        WriteCornerPiece(piece, points, values, order, count);
        return;
    }
    const QPointF corners[3] = {points[order[0]], points[order[1]], points[order[2]]};
    const double v[3] = {values[order[0]], values[order[1]], values[order[2]]};
    BuildContourPolygon(corners, v, lower, upper, piece);
}

void CResultSet::MakePiece(std::uint64_t code, CContourPolygon &piece) const
{
    const int band = DecodePiece(code).band;
    const bool known = band < static_cast<int>(m_codedLower.size());
    MakePieceWithin(code, known ? m_codedLower[band] : 0, known ? m_codedUpper[band] : 0, piece);
}

int CResultSet::MakePoints(std::uint64_t code, double (&out)[CContourPolygon::kMaxPoints][2]) const
{
    // Without shrinking, a piece's corners are the drawn positions of its nodes alone: only
    // those are worked out, and a clipped sub-triangle whose corners all lie in the band is its
    // corners (the clip would give them unchanged).
    if (!m_shrunkContours) {
        const DecodedPiece piece = DecodePiece(code);
        if (piece.element < 0 || piece.element >= static_cast<int>(m_elementNodes.size()))
            return 0;
        const ElementNodes &entry = m_elementNodes[piece.element];
        const int *order = nullptr;
        int count = 3;
        if (piece.kind == kOutlinePiece) {
            const ElementOutline &outline = OutlineOf(entry.count);
            if (piece.index >= outline.pieces)
                return 0;
            order = outline.nodes[piece.index].data();
            count = outline.counts[piece.index];
        } else {
            const std::array<int, 3> *rows = nullptr;
            if (piece.index >= GetSubTriangles(entry.count, rows))
                return 0;
            order = rows[piece.index].data();
        }
        const bool deform = m_deformedContours;
        const int nodeCount = static_cast<int>(m_records.size());
        // The corners go straight to the output, where a whole piece keeps them.
        for (int j = 0; j < count; ++j) {
            const int node = entry.nodes[order[j]];
            QPointF p = NodePosition(node);
            if (deform && node >= 0 && node < nodeCount) {
                const CResultRecord &record = m_records[node];
                const double dx = record.GetHorizontalDisplacement();
                const double dy = record.GetVerticalDisplacement();
                if (!IsUnset(dx) && !IsUnset(dy))
                    p += QPointF(m_deformationScale * dx, m_deformationScale * dy);
            }
            out[j][0] = p.x();
            out[j][1] = p.y();
        }
        bool whole = piece.kind != kClippedTriangle;
        double lower = 0, upper = 0;
        const std::array<double, 8> &values = m_elementValues[piece.element];
        if (!whole) {
            if (piece.band >= static_cast<int>(m_codedLower.size()))
                return 0;
            lower = m_codedLower[piece.band];
            upper = m_codedUpper[piece.band];
            whole = true;
            for (int j = 0; j < 3; ++j)
                whole = whole && lower <= values[order[j]] && values[order[j]] <= upper;
        }
        if (whole) {
            out[count][0] = out[0][0];
            out[count][1] = out[0][1];
            return count + 1;
        }
        std::array<QPointF, CContourPolygon::kMaxPoints> clipped;
        std::array<std::uint8_t, CContourPolygon::kMaxFlags> flags;
        const int clippedCount = ClipTriangleToBand(
            QPointF(out[0][0], out[0][1]), QPointF(out[1][0], out[1][1]),
            QPointF(out[2][0], out[2][1]), values[order[0]], values[order[1]], values[order[2]],
            lower, upper, clipped, flags);
        for (int j = 0; j < clippedCount; ++j) {
            out[j][0] = clipped[j].x();
            out[j][1] = clipped[j].y();
        }
        return clippedCount;
    }
    std::array<QPointF, 8> points;
    const int *order = nullptr;
    int count = 0;
    if (!PieceCorners(code, points, order, count))
        return 0;
    const DecodedPiece decoded = DecodePiece(code);
    if (decoded.kind != kClippedTriangle) {
        for (int j = 0; j <= count; ++j) {
            const QPointF &p = points[order[j % count]];
            out[j][0] = p.x();
            out[j][1] = p.y();
        }
        return count + 1;
    }
    if (decoded.band >= static_cast<int>(m_codedLower.size()))
        return 0;
    const std::array<double, 8> &values = m_elementValues[decoded.element];
    std::array<QPointF, CContourPolygon::kMaxPoints> clipped;
    std::array<std::uint8_t, CContourPolygon::kMaxFlags> flags;
    const int clippedCount = ClipTriangleToBand(
        points[order[0]], points[order[1]], points[order[2]], values[order[0]], values[order[1]],
        values[order[2]], m_codedLower[decoded.band], m_codedUpper[decoded.band], clipped, flags);
    for (int j = 0; j < clippedCount; ++j) {
        out[j][0] = clipped[j].x();
        out[j][1] = clipped[j].y();
    }
    return clippedCount;
}

std::size_t CResultSet::FieldElementCount() const
{
    return m_codedLower.empty()
        ? 0
        : std::min({m_elementNodes.size(), m_elementCounts.size(), m_elementValues.size()});
}

std::size_t CResultSet::FieldElements(std::size_t first, std::size_t end,
                                      FieldElement *out) const
{
    end = std::min(end, FieldElementCount());
    const auto nodeCount = static_cast<std::uint32_t>(m_records.size());
    // Without deformation or shrinking an element's points are its nodes' positions.
    const bool plain = !m_deformedContours && !m_shrunkContours;
    std::size_t written = 0;
    std::array<QPointF, 8> points;
    for (std::size_t element = first; element < end; ++element) {
        const ElementNodes &entry = m_elementNodes[element];
        const std::array<int, 3> *rows = nullptr;
        const int subTriangles = GetSubTriangles(entry.count, rows);
        if (subTriangles == 0)
            continue;
        const int count = entry.count;
        // Every node within the mesh (a negative index is a large unsigned one), and the nodes
        // whose value is unset (no number or beyond the largest double).
        bool inMesh = true;
        std::uint32_t unset = 0;
        const std::array<double, 8> &values = m_elementValues[element];
        for (int i = 0; i < count; ++i) {
            inMesh &= static_cast<std::uint32_t>(entry.nodes[i]) < nodeCount;
            unset |= std::abs(values[i]) < DBL_MAX ? 0u : 1u << i;
        }
        if (!inMesh)
            continue;
        std::uint32_t mask = (1u << subTriangles) - 1;
        if (unset) {
            mask = 0;
            for (int t = 0; t < subTriangles; ++t) {
                const std::array<int, 3> &row = rows[t];
                if (!(unset & ((1u << row[0]) | (1u << row[1]) | (1u << row[2]))))
                    mask |= 1u << t;
            }
            if (mask == 0)
                continue;
        }
        FieldElement &field = out[written++];
        SetFieldShape(field, count, subTriangles, rows, mask);
        std::memcpy(field.values, values.data(), sizeof field.values);
        if (plain) {
            for (int i = 0; i < count; ++i) {
                const QPointF point = NodePosition(entry.nodes[i]);
                field.x[i] = point.x();
                field.y[i] = point.y();
            }
            continue;
        }
        ElementPoints(entry, points);
        for (int i = 0; i < count; ++i) {
            field.x[i] = points[i].x();
            field.y[i] = points[i].y();
        }
    }
    return written;
}

namespace {
// Shape stamps are never given twice, by any set.
std::atomic<std::uint64_t> g_lastFieldShapeStamp {0};
} // namespace

void CResultSet::NoteFieldShapes(const CResultsMesh &mesh)
{
    // Without joints every stage takes an element's nodes from the mesh's element table, whose
    // nodes and positions stay while the table and the node count do; with joints the stage
    // chooses the nodes.
    const int elements = mesh.GetNumTableElements();
    const void *table = elements > 0 ? mesh.GetTableElement(0) : nullptr;
    const auto nodes = static_cast<std::size_t>(mesh.GetNumNodes());
    if (m_fieldShapeStamp != 0 && mesh.GetNumJointElements() == 0 && table == m_fieldShapeTable
        && static_cast<std::size_t>(elements) == m_fieldShapeElements
        && nodes == m_fieldShapeNodes && m_calculator.GetNodeCount() == mesh.GetNumNodes())
        return;
    m_fieldShapeStamp = ++g_lastFieldShapeStamp;
    m_fieldShapeTable = table;
    m_fieldShapeElements = static_cast<std::size_t>(elements);
    m_fieldShapeNodes = nodes;
}

std::uint64_t CResultSet::FieldShapeStamp() const
{
    if (m_deformedContours || m_shrunkContours || m_elementNodes.size() != m_fieldShapeElements
        || m_records.size() != m_fieldShapeNodes
        || static_cast<std::size_t>(m_calculator.GetNodeCount()) != m_fieldShapeNodes)
        return 0;
    return m_fieldShapeStamp;
}

void CResultSet::FieldShapes(std::size_t first, std::size_t end, FieldElement *out) const
{
    end = std::min(end, FieldElementCount());
    const auto nodeCount = static_cast<std::uint32_t>(m_records.size());
    for (std::size_t element = first; element < end; ++element) {
        FieldElement &field = out[element - first];
        const ElementNodes &entry = m_elementNodes[element];
        // The nodes the element has in any stage that draws it (count is 0 in the others).
        const int count = entry.nodeCount;
        const std::array<int, 3> *rows = nullptr;
        const int subTriangles = count >= 3 ? GetSubTriangles(count, rows) : 0;
        bool inMesh = subTriangles > 0;
        for (int i = 0; i < count && inMesh; ++i)
            inMesh = static_cast<std::uint32_t>(entry.nodes[i]) < nodeCount;
        if (!inMesh) {
            field.pointCount = 0;
            continue;
        }
        SetFieldShape(field, count, subTriangles, rows, (1u << subTriangles) - 1);
        for (int i = 0; i < count; ++i) {
            const QPointF point = NodePosition(entry.nodes[i]);
            field.x[i] = point.x();
            field.y[i] = point.y();
        }
    }
}

CContourPieceSource::FieldValueTable CResultSet::FieldValues() const
{
    static_assert(sizeof(m_elementValues[0]) == FieldElement::kMaxPoints * sizeof(double));
    FieldValueTable table;
    table.count = FieldElementCount();
    if (table.count > 0) {
        table.values = m_elementValues.front().data();
        table.counts = m_elementCounts.data();
    }
    return table;
}

void CResultSet::FieldPoints(std::size_t element, double *x, double *y) const
{
    if (element >= m_elementNodes.size())
        return;
    const ElementNodes &entry = m_elementNodes[element];
    if (!m_deformedContours && !m_shrunkContours) {
        for (int i = 0; i < entry.count; ++i) {
            const QPointF point = NodePosition(entry.nodes[i]);
            x[i] = point.x();
            y[i] = point.y();
        }
        return;
    }
    std::array<QPointF, 8> points;
    ElementPoints(entry, points);
    for (int i = 0; i < entry.count; ++i) {
        x[i] = points[i].x();
        y[i] = points[i].y();
    }
}

int CResultSet::FieldLevels(const double *&lower, const double *&upper) const
{
    lower = m_codedLower.data();
    upper = m_codedUpper.data();
    return static_cast<int>(std::min(m_codedLower.size(), m_codedUpper.size()));
}

int CResultSet::DrawnSubTriangles(int element, const std::array<int, 3> *&rows) const
{
    const ElementNodes &entry = m_elementNodes[static_cast<std::size_t>(element)];
    const int subTriangles = GetSubTriangles(entry.count, rows);
    if (subTriangles == 0)
        return 0;
    const int nodeCount = static_cast<int>(m_records.size());
    for (int i = 0; i < entry.count; ++i) {
        if (entry.nodes[i] < 0 || entry.nodes[i] >= nodeCount)
            return 0;
    }
    return subTriangles;
}

// An element inside one band (every value at or above the band's lower limit and below its
// upper one, so that no edge lies on a limit) is one or two pieces of whole corners; any other
// element is one piece per sub-triangle and band that it meets (whole corners when the
// sub-triangle lies inside the band, else clipped; a clip that leaves fewer than 3 points is
// no piece). A line's pieces are all clipped.
template<typename Piece>
bool CResultSet::VisitPieces(int element, const double *lower, const double *upper, int levels,
                             bool line, Piece &&piece) const
{
    const std::array<int, 3> *rows = nullptr;
    const int subTriangles = DrawnSubTriangles(element, rows);
    if (subTriangles == 0)
        return false;
    const ElementNodes &entry = m_elementNodes[static_cast<std::size_t>(element)];
    const std::array<double, 8> &values = m_elementValues[static_cast<std::size_t>(element)];
    // The band the element lies in strictly; -1 when none.
    const int band = [&] {
        if (line || entry.count == 0)
            return -1;
        double low = DBL_MAX, high = -DBL_MAX;
        for (int i = 0; i < entry.count; ++i) {
            if (IsUnset(values[i]))
                return -1;
            low = std::min(low, values[i]);
            high = std::max(high, values[i]);
        }
        const auto [first, last] = BandsMet(lower, upper, levels, low, high);
        if (first != last || first < 0 || first >= levels)
            return -1;
        return lower[first] <= low && high < upper[first] ? first : -1;
    }();
    if (band >= 0) {
        const ElementOutline &outline = OutlineOf(entry.count);
        for (int p = 0; p < outline.pieces; ++p)
            piece(band, PieceCode(element, band, kOutlinePiece, p));
        return true;
    }
    for (int t = 0; t < subTriangles; ++t) {
        const std::array<int, 3> &row = rows[t];
        const double v[3] = {values[row[0]], values[row[1]], values[row[2]]};
        if (IsUnset(v[0]) || IsUnset(v[1]) || IsUnset(v[2]))
            continue;
        const double low = std::min({v[0], v[1], v[2]});
        const double high = std::max({v[0], v[1], v[2]});
        const auto [first, last] = BandsMet(lower, upper, levels, low, high);
        for (int k = std::max(first, 0); k <= last && k < levels; ++k) {
            if (!line && lower[k] <= low && high < upper[k])
                piece(k, PieceCode(element, k, kCornerTriangle, t));
            else if (ClipPointCount(v, lower[k], upper[k]) >= 2)
                piece(k, PieceCode(element, k, kClippedTriangle, t));
        }
    }
    return true;
}

void CResultSet::BuildContourBands(CResultsMesh &mesh, const CUbiquitousJointSettings *joints,
                                   const QString &userDataName, CResultLine *line)
{
    if (m_valuesDataId != m_data_id) {
        // A line keeps the bands as they are: pieces still to be made are made from the values
        // they were built with before those change.
        if (line) {
            GetBands();
            StoreRecordValues();
        }
        EvaluateElementNodes(mesh, joints, userDataName);
    }
    const int levels = line ? 1 : std::clamp(m_num_bands, 1, kMaxBuiltBands);
    // A line fills only its own records; a band build starts from empty lists.
    if (line)
        line->m_segments.clear();
    else
        DeferBands(nullptr);
    const bool unsetRange = !line && (m_minimum == DBL_MAX || m_maximum == DBL_MAX);
    // The records keep the values of the quantity drawn last in this stage, stored when the
    // records are first read (StoreRecordValues): nothing a switch does reads them.
    if (!line) {
        m_recordValuesPending = true;
        m_recordValuesId = unsetRange ? -1 : m_data_id;
    }
    if (unsetRange)
        return;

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
        m_codedLower = lower;
        m_codedUpper = upper;
    }

    const int elementCount = static_cast<int>(m_elementNodes.size());

    if (line) {
        for (int element = 0; element < elementCount; ++element)
            VisitPieces(element, lower.data(), upper.data(), 1, true,
                        [&](int, std::uint64_t code) {
                            MakePieceWithin(code, lower[0], upper[0],
                                            line->m_segments.emplace_back());
                        });
        return;
    }

    // The pieces wait for their first reader.
    DeferBands(this);
}

void CResultSet::StoreRecordValues() const
{
    if (!m_recordValuesPending)
        return;
    m_recordValuesPending = false;
    // A quantity kept in another field, or no bands at all, leaves the field of the quantity
    // stored before unset, as a fresh load would.
    if (m_storedDataId != -1
        && (m_recordValuesId == -1
            || !CResultRecord::StoresInSameField(m_storedDataId, m_recordValuesId))) {
        for (CResultRecord &record : m_records)
            record.ClearStoredValue(m_storedDataId);
        m_storedDataId = -1;
    }
    if (m_recordValuesId == -1)
        return;
    m_storedDataId = m_recordValuesId;
    // The values of every drawn element's nodes go into their records (the last element's
    // value wins). Quantities the records do not keep (the displacements) store nothing.
    const CResultRecord::ValueStorer storer(m_storedDataId);
    if (!storer.StoresAnything())
        return;
    // An element is drawn when its node count gives sub-triangles and every node has a record
    // (as DrawnSubTriangles tells, without looking up the rows element by element).
    std::array<bool, 9> hasTriangles {};
    for (int n = 0; n < static_cast<int>(hasTriangles.size()); ++n) {
        const std::array<int, 3> *rows = nullptr;
        hasTriangles[static_cast<std::size_t>(n)] = GetSubTriangles(n, rows) > 0;
    }
    const int nodeCount = static_cast<int>(m_records.size());
    const std::size_t elementCount = std::min(m_elementNodes.size(), m_elementValues.size());
    for (std::size_t element = 0; element < elementCount; ++element) {
        const ElementNodes &entry = m_elementNodes[element];
        const int n = entry.count;
        if (n < 0 || n >= static_cast<int>(hasTriangles.size())
            || !hasTriangles[static_cast<std::size_t>(n)])
            continue;
        bool drawn = true;
        for (int i = 0; i < n; ++i)
            drawn = drawn
                && static_cast<unsigned>(entry.nodes[i]) < static_cast<unsigned>(nodeCount);
        if (!drawn)
            continue;
        const std::array<double, 8> &values = m_elementValues[element];
        for (int i = 0; i < n; ++i)
            storer.Store(m_records[static_cast<std::size_t>(entry.nodes[i])], values[i]);
    }
}

const std::vector<CResultRecord> &CResultSet::GetNodeRecords() const
{
    StoreRecordValues();
    return m_records;
}

void CResultSet::MakeBands(BandLists &lists) const
{
    const int levels = static_cast<int>(std::min(m_codedLower.size(), m_codedUpper.size()));
    if (levels < 1)
        return;
    const double *lower = m_codedLower.data();
    const double *upper = m_codedUpper.data();
    const int elementCount = static_cast<int>(m_elementNodes.size());

    // 1. Each slice collects the codes of its elements per level (in storage kept from making
    // to making). A first read from within a pass in slices makes them in one slice on its own
    // thread: the order is the same either way.
    const int slices = resultset::t_inSlicedPass
        ? 1
        : resultset::SliceCount(elementCount, GetElementsPerSlice());
    const std::size_t scratchCount = static_cast<std::size_t>(slices) * levels;
    if (m_codeScratch.size() < scratchCount)
        m_codeScratch.resize(scratchCount);
    ForEachElementSlice(slices, [&](int slice, std::size_t firstElement, std::size_t endElement) {
        std::vector<std::uint64_t> *codes
            = m_codeScratch.data() + static_cast<std::size_t>(slice) * levels;
        for (int k = 0; k < levels; ++k)
            codes[k].clear();
        const int end = static_cast<int>(endElement);
        for (int element = static_cast<int>(firstElement); element < end; ++element)
            VisitPieces(element, lower, upper, levels, false,
                        [&](int k, std::uint64_t code) { codes[k].push_back(code); });
    });

    // 2. The lists, each slice's codes after the previous slice's: the order of one pass.
    for (int k = 0; k < levels; ++k) {
        std::size_t total = 0;
        for (int slice = 0; slice < slices; ++slice)
            total += m_codeScratch[static_cast<std::size_t>(slice) * levels + k].size();
        std::uint64_t *codes = lists[static_cast<std::size_t>(k)].AssignCodes(this, total);
        for (int slice = 0; slice < slices; ++slice) {
            std::vector<std::uint64_t> &part
                = m_codeScratch[static_cast<std::size_t>(slice) * levels + k];
            codes = std::copy(part.begin(), part.end(), codes);
            // Storage far beyond what this making needed goes back.
            if (part.capacity() > 4 * part.size() + 4096)
                std::vector<std::uint64_t>().swap(part);
        }
    }
}
