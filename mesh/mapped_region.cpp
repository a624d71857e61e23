// Mapped meshing regions: the record, the reader of the model file's section, and the structured
// grids that replace the free triangulation inside them.

#include "mesh/mapped_region.h"

#include "geometry/algorithms/planar_geometry.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_generator.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Longest line the reader accepts; the section's lines hold at most seven numbers.
constexpr qint64 kLongestLine = 4096;
// Largest count of regions or of points in one list.
constexpr long long kLargestCount = 10'000'000;

// The tolerance is 1e-9 times the largest coordinate magnitude of the first and last points, with
// a floor of 1e-9; for example, a first point (2000, 5) gives 2e-6. The outline must not be empty.
double OutlineTolerance(const CGeoPointArray &outline)
{
    const CGeoPoint &first = outline.front();
    const CGeoPoint &last = outline.back();
    return std::max({1e-9, 1e-9 * std::fabs(first.x), 1e-9 * std::fabs(first.y),
                     1e-9 * std::fabs(last.x), 1e-9 * std::fabs(last.y)});
}

// Splits a line into numbers separated by blanks, tabs or commas.
class CNumberLine
{
public:
    // Keeps pointers into the buffer of line, so that QByteArray must outlive the object and stay
    // unchanged.
    explicit CNumberLine(const QByteArray &line)
        : m_begin(line.constData())
        , m_end(line.constData() + line.size())
    {
    }
    // Skips blanks, tabs, commas and line ends, plus one leading '+', which std::from_chars
    // rejects, then parses one T. Overflow, such as a node number beyond int32, or a non-number
    // returns false. For example, "  +3, 4" yields 3 and then 4.
    template<typename T> bool Next(T &value)
    {
        while (m_begin < m_end
               && (*m_begin == ' ' || *m_begin == '\t' || *m_begin == ',' || *m_begin == '\r'
                   || *m_begin == '\n'))
            ++m_begin;
        if (m_begin < m_end && *m_begin == '+')
            ++m_begin;
        const auto [ptr, ec] = std::from_chars(m_begin, m_end, value);
        if (ec != std::errc())
            return false;
        m_begin = ptr;
        return true;
    }

private:
    const char *m_begin;
    const char *m_end;
};

class CRegionReader
{
public:
    // Every reading method returns false only after Fail has set the error, which names the number
    // of the last line read.
    CRegionReader(QIODevice &file, QString &error)
        : m_file(file)
        , m_error(error)
    {
    }

    // A chunk that reaches the length limit without ending in a newline means the line was longer
    // than allowed. Reading at the end of the device is an error, because every caller expects
    // another line.
    bool ReadLine(QByteArray &line)
    {
        if (m_file.atEnd())
            return Fail(QStringLiteral("The section ends too early."));
        line = m_file.readLine(kLongestLine + 1);
        ++m_lineNumber;
        if (line.size() > kLongestLine && !line.endsWith('\n'))
            return Fail(QStringLiteral("A line is too long."));
        // A 0x1A byte ends a text file.
        const qsizetype eof = line.indexOf('\x1a');
        if (eof >= 0)
            line.truncate(eof);
        return true;
    }

    // The count must be the first number on its own line and lie within 0 through largest.
    bool ReadCount(long long &count, long long largest)
    {
        QByteArray line;
        if (!ReadLine(line))
            return false;
        CNumberLine numbers(line);
        if (!numbers.Next(count))
            return Fail(QStringLiteral("A count is missing."));
        if (count < 0 || count > largest)
            return Fail(QStringLiteral("The count %1 is out of range.").arg(count));
        return true;
    }

    // The count line comes first, then one "x y" line per point; numbers after the second are
    // ignored, and the range check rejects the infinities and NaN that std::from_chars accepts.
    // points is cleared only after the count has been read.
    bool ReadPoints(CGeoPointArray &points)
    {
        long long count = 0;
        if (!ReadCount(count, kLargestCount))
            return false;
        points.clear();
        for (long long i = 0; i < count; ++i) {
            QByteArray line;
            if (!ReadLine(line))
                return false;
            CNumberLine numbers(line);
            double x = 0.0, y = 0.0;
            if (!numbers.Next(x) || !numbers.Next(y) || !std::isfinite(x) || !std::isfinite(y))
                return Fail(QStringLiteral("A point is not two numbers."));
            points.emplace_back(x, y);
        }
        return true;
    }

    bool ReadNodes(std::vector<std::int32_t> &nodes)
    {
        long long count = 0;
        if (!ReadCount(count, kLargestCount))
            return false;
        nodes.clear();
        for (long long i = 0; i < count; ++i) {
            QByteArray line;
            if (!ReadLine(line))
                return false;
            CNumberLine numbers(line);
            std::int32_t node = 0;
            if (!numbers.Next(node))
                return Fail(QStringLiteral("A node number is missing."));
            nodes.push_back(node);
        }
        return true;
    }

    // Each of the N numbers must be present; any numbers after the Nth are ignored.
    template<std::size_t N> bool ReadInts(std::array<std::int32_t, N> &values)
    {
        QByteArray line;
        if (!ReadLine(line))
            return false;
        CNumberLine numbers(line);
        for (std::int32_t &value : values) {
            if (!numbers.Next(value))
                return Fail(QStringLiteral("A line holds too few numbers."));
        }
        return true;
    }

    // Returns false so that a caller can return Fail(...) directly.
    bool Fail(const QString &text)
    {
        m_error = QStringLiteral("Mapped meshing regions, line %1: %2").arg(m_lineNumber).arg(text);
        return false;
    }

private:
    QIODevice &m_file;
    QString &m_error;
    int m_lineNumber = 0;
};

// Reads the lines in a fixed order: the outline, one point list per entry of sidePoints, one node
// list per entry of sideNodes, a line of seven integers, and a line of four side flags.
bool ReadRegion(CRegionReader &reader, CMappedRegion &region)
{
    if (!reader.ReadPoints(region.outline))
        return false;
    for (CGeoPointArray &side : region.sidePoints) {
        if (!reader.ReadPoints(side))
            return false;
    }
    for (std::vector<std::int32_t> &side : region.sideNodes) {
        if (!reader.ReadNodes(side))
            return false;
    }
    std::array<std::int32_t, 7> values {};
    if (!reader.ReadInts(values))
        return false;
    region.values = {values[0], values[1], values[2]};
    region.fourthCorner = values[3];
    region.kind = values[4];
    region.firstBoundary = values[5];
    region.firstNode = values[6];
    std::array<std::int32_t, 4> flags {};
    if (!reader.ReadInts(flags))
        return false;
    for (int k = 0; k < 4; ++k)
        region.sideNew[k] = flags[k] != 0 ? 1 : 0;
    return true;
}

} // namespace

// ---- the record

CGeoPointArray CMappedRegion::GetCorners() const
{
    // Copies the outline and drops its last point when that point lies within twice the outline
    // tolerance of the first in both x and y. For example, a closed outline of five points gives
    // four corners.
    CGeoPointArray corners = outline;
    if (corners.size() > 1) {
        const double t = OutlineTolerance(corners);
        const CGeoPoint &first = corners.front();
        const CGeoPoint &last = corners.back();
        if (std::fabs(first.x - last.x) < 2.0 * t && std::fabs(first.y - last.y) < 2.0 * t)
            corners.pop_back();
    }
    return corners;
}

// Fewer than three corners contain nothing; a triangle uses the triangle test, and larger outlines
// use the general polygon test, both with the same edge mode.
bool CMappedRegion::ContainsPoint(double x, double y) const
{
    const CGeoPointArray corners = GetCorners();
    if (corners.size() < 3)
        return false;
    if (corners.size() == 3) {
        return PointInTriangle(corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x,
                               corners[2].y, x, y, EdgeModeIgnore);
    }
    return PointInPointArray(x, y, corners, EdgeModeIgnore);
}

// A three-sided region needs three node lists of equal length, at least 3. A four-sided region
// needs opposite sides of equal length, each at least 2; for example, sides of 5, 3, 5 and 3 nodes
// pass.
bool CMappedRegion::HasConsistentSides() const
{
    const std::size_t m = sideNodes[0].size();
    if (m < 2)
        return false;
    if (IsThreeSided())
        return sideNodes[1].size() == m && sideNodes[2].size() == m && m >= 3;
    const std::size_t n = sideNodes[1].size();
    return n >= 2 && sideNodes[2].size() == m && sideNodes[3].size() == n;
}

// A first line whose count is missing, unparsable or below 1 means no regions and returns true.
// The regions are stored only after all have been read, so a failure leaves regions empty, as
// cleared at the start.
bool ReadMappedRegions(QIODevice &file, std::vector<CMappedRegion> &regions, QString &error)
{
    regions.clear();
    error.clear();
    CRegionReader reader(file, error);
    QByteArray line;
    if (!reader.ReadLine(line))
        return false;
    long long count = 0;
    CNumberLine numbers(line);
    if (!numbers.Next(count) || count < 1)
        return true;
    if (count > kLargestCount)
        return reader.Fail(QStringLiteral("The count %1 is out of range.").arg(count));
    std::vector<CMappedRegion> read;
    for (long long i = 0; i < count; ++i) {
        CMappedRegion region;
        if (!ReadRegion(reader, region))
            return false;
        read.push_back(std::move(region));
    }
    regions = std::move(read);
    return true;
}

bool JXMesh::ReadMappedRegions(QIODevice &file, QString &error)
{
    // Replaces the mesh's regions; a read that fails leaves them empty.
    return ::ReadMappedRegions(file, m_mappedRegions, error);
}

// ---- generator operations

std::vector<CMappedRegion> &CMeshGenerator::GetMappedRegions()
{
    return m_mesh.GetMappedRegions();
}

const std::vector<CMappedRegion> &CMeshGenerator::GetMappedRegions() const
{
    return m_mesh.GetMappedRegions();
}

void CMeshGenerator::ClearMappedRegions()
{
    m_mesh.ClearMappedRegions();
}

void CMeshGenerator::RenumberAfterNodeRemoval(int node)
{
    m_mesh.RenumberAfterNodeRemoval(node);
}

// Destroys every non-fixed node past the frame nodes that lies inside the region, walking down
// from the last node; nothing happens with fewer than five nodes or fewer than three corners.
void CMeshGenerator::RemoveNodesInsideRegion(const CMappedRegion &region, bool renumber)
{
    if (m_mesh.GetNumNodes() < 5 || region.GetCorners().size() < 3)
        return;
    for (int i = m_mesh.GetNumNodes() - 1; i >= JXMesh::kFrameNodeCount; --i) {
        const CMeshNode &node = m_mesh.GetNode(i);
        if (node.fixed || !region.ContainsPoint(node.x, node.y))
            continue;
        DestroyNode(i);
        if (renumber)
            RenumberAfterNodeRemoval(i);
    }
}

// Removes each mapped region that contains the point and keeps the others in their order; regions
// that are not mapped are never removed.
void CMeshGenerator::RemoveRegionsContainingPoint(double x, double y)
{
    std::vector<CMappedRegion> &regions = m_mesh.GetMappedRegions();
    if (m_mesh.GetNumNodes() < 5)
        return;
    std::vector<std::uint8_t> contains(regions.size(), 0);
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const CMappedRegion &region = regions[r];
        if (!region.IsMapped())
            continue;
        // A mapped region with fewer than three corners ends the call before any region is
        // removed.
        if (region.GetCorners().size() < 3)
            return;
        contains[r] = region.ContainsPoint(x, y) ? 1 : 0;
    }
    std::size_t kept = 0;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        if (!contains[r]) {
            if (kept != r)
                regions[kept] = std::move(regions[r]);
            ++kept;
        }
    }
    regions.resize(kept);
}

// True when any non-fixed corner lies inside the region; otherwise the centroid of the three or
// four corners decides.
bool CMeshGenerator::IsElementInRegion(const CMeshListElement *element,
                                       const CMappedRegion &region) const
{
    if (region.GetCorners().size() < 3)
        return false;
    std::vector<int> corners(element->corners.begin(), element->corners.end());
    if (element->pairCode == CMeshListElement::SecondHalf && element->previous) {
        // The second half (a, b, c) of a quadrilateral: its first half (c, d, a) holds d.
        corners.push_back(element->previous->corners[1]);
    }
    double cx = 0.0, cy = 0.0;
    for (int corner : corners) {
        double x = 0.0, y = 0.0;
        m_mesh.GetNodeXY(corner, x, y);
        cx += x;
        cy += y;
        if (!m_mesh.GetNode(corner).fixed && region.ContainsPoint(x, y))
            return true;
    }
    cx /= static_cast<double>(corners.size());
    cy /= static_cast<double>(corners.size());
    return region.ContainsPoint(cx, cy);
}

// Collects the elements before deleting any, so the list walk never meets a deleted element; a
// second half inside the region takes its first half with it.
void CMeshGenerator::DeleteElementsInRegion(const CMappedRegion &region)
{
    std::vector<CMeshListElement *> doomed;
    m_mesh.ForEachListElement([&](CMeshListElement *e) {
        if (e->removed || e->pairCode == CMeshListElement::FirstHalf)
            return;
        if (!IsElementInRegion(e, region))
            return;
        doomed.push_back(e);
        if (e->pairCode == CMeshListElement::SecondHalf && e->previous)
            doomed.push_back(e->previous);
    });
    for (CMeshListElement *e : doomed)
        m_mesh.DeleteElement(e);
}

// Does nothing unless some region is mapped. Otherwise it sets aside every node, drops each
// non-fixed node past the frame, and records firstNode for each mapped region as the resulting
// count. It then either adds new sides as internal boundaries and looks up their nodes, or reads
// points back from existing side nodes. Finally it adds the set-aside non-fixed nodes again and
// removes those inside mapped regions, without renumbering.
void CMeshGenerator::PrepareMappedRegions()
{
    std::vector<CMappedRegion> &regions = m_mesh.GetMappedRegions();
    if (std::none_of(regions.begin(), regions.end(),
                     [](const CMappedRegion &r) { return r.IsMapped(); }))
        return;
    const std::vector<CMeshNode> scratch = m_mesh.GetNodes();
    {
        std::vector<CMeshNode> &nodes = m_mesh.GetMutableNodes();
        // The erase starts after the frame nodes, or at the end of a shorter vector, so frame
        // nodes stay even when they are not fixed.
        nodes.erase(
            std::remove_if(nodes.begin()
                               + std::min<std::size_t>(nodes.size(), JXMesh::kFrameNodeCount),
                           nodes.end(), [](const CMeshNode &n) { return !n.fixed; }),
            nodes.end());
        // Node indices past the frame have changed, so the boundary index is invalidated.
        m_mesh.InvalidateBoundaryIndex();
    }
    for (CMappedRegion &region : regions) {
        if (!region.IsMapped())
            continue;
        region.firstNode = m_mesh.GetNumNodes();
        for (int side = 0; side < 4; ++side) {
            if (region.sideNew[side]) {
                // A new side with fewer than two points adds no boundary, but its node list is
                // still rebuilt by lookup.
                if (region.sidePoints[side].size() >= 2)
                    m_mesh.AddInternalBoundary(region.sidePoints[side], 3);
                std::vector<std::int32_t> &nodes = region.sideNodes[side];
                nodes.clear();
                for (const CGeoPoint &p : region.sidePoints[side])
                    nodes.push_back(m_mesh.FindNodeAt(p.x, p.y, JXMesh::kFrameNodeCount, -1.0));
            } else {
                CGeoPointArray &points = region.sidePoints[side];
                points.clear();
                // A node whose coordinates cannot be read is skipped, which leaves fewer points
                // than nodes; GenerateMappedRegions then skips the region on its size check.
                for (std::int32_t node : region.sideNodes[side]) {
                    double x = 0.0, y = 0.0;
                    if (m_mesh.GetNodeXY(node, x, y))
                        points.emplace_back(x, y);
                }
            }
        }
    }
    for (std::size_t i = JXMesh::kFrameNodeCount; i < scratch.size(); ++i) {
        if (scratch[i].fixed)
            continue;
        const int node = m_mesh.AddNode(scratch[i].keptX, scratch[i].keptY, false, false);
        // The node is added at its kept coordinates and then moved to its current ones.
        m_mesh.SetNodeXY(node, scratch[i].x, scratch[i].y);
    }
    for (const CMappedRegion &region : regions) {
        if (region.IsMapped())
            RemoveNodesInsideRegion(region, false);
    }
}

// Takes the four corners in order around the cell. Quads give one element; triangles split along
// c1-c3 for even parity and along c2-c4 for odd parity, so the diagonals alternate across the
// grid.
void CMeshGenerator::AddGridCell(int c1, int c2, int c3, int c4, bool quads, bool evenParity)
{
    if (quads) {
        m_mesh.AddQuad4(c1, c2, c3, c4, 1);
    } else if (evenParity) {
        m_mesh.AddTriangle3(c1, c2, c3, 1, true);
        m_mesh.AddTriangle3(c1, c3, c4, 1, true);
    } else {
        m_mesh.AddTriangle3(c1, c2, c4, 1, true);
        m_mesh.AddTriangle3(c2, c3, c4, 1, true);
    }
}

namespace {

// Where the line p1-p2 crosses the line q1-q2; false for parallel lines.
bool CrossingPoint(const CGeoPoint &p1, const CGeoPoint &p2, const CGeoPoint &q1,
                   const CGeoPoint &q2, CGeoPoint &crossing)
{
    double x = 0.0, y = 0.0, s = 0.0;
    if (IntersectLines(p1.x, p1.y, p2.x, p2.y, q1.x, q1.y, q2.x, q2.y, x, y, s) == LinesParallel)
        return false;
    crossing = {x, y};
    return true;
}

} // namespace

// Side 0 has m nodes and side 1 has n; sides 2 and 3 run in the opposite direction, hence the n -
// 1 - r and m - 1 - c indices. The interior node of row r and column c sits where the line from
// side 3 to side 1 crosses the line from side 2 to side 0. For example, m = 4 and n = 3 give 2
// interior nodes and (n - 1)(m - 1) = 6 cells.
void CMeshGenerator::MeshFourSidedRegion(const CMappedRegion &region, bool quads)
{
    const int m = static_cast<int>(region.sideNodes[0].size());
    const int n = static_cast<int>(region.sideNodes[1].size());
    const auto &side = region.sidePoints;
    const auto &nodes = region.sideNodes;
    // Holds (n - 2)(m - 2) nodes, row by row, with the size clamped at 0.
    std::vector<int> interior(static_cast<std::size_t>(std::max(0, (n - 2) * (m - 2))), -1);
    for (int r = 1; r <= n - 2; ++r) {
        for (int c = 1; c <= m - 2; ++c) {
            CGeoPoint p;
            // Parallel joining lines give no crossing; the node then goes midway between the
            // two side points of its row, so that the grid stays complete.
            if (!CrossingPoint(side[3][n - 1 - r], side[1][r], side[2][m - 1 - c], side[0][c], p))
                p = {(side[3][n - 1 - r].x + side[1][r].x) / 2.0,
                     (side[3][n - 1 - r].y + side[1][r].y) / 2.0};
            interior[(r - 1) * (m - 2) + (c - 1)] = m_mesh.AddNode(p.x, p.y, true, false);
        }
    }
    // Row j runs from side 0 (j = 0) to side 2 (j = n - 1), and column k runs from side 3 (k = 0)
    // to side 1 (k = m - 1); the row tests come first, so the corners come from sides 0 and 2. For
    // example, grid(n - 1, 0) is nodes[2][m - 1].
    auto grid = [&](int j, int k) -> int {
        if (j == 0)
            return nodes[0][k];
        if (j == n - 1)
            return nodes[2][m - 1 - k];
        if (k == 0)
            return nodes[3][n - 1 - j];
        if (k == m - 1)
            return nodes[1][j];
        return interior[(j - 1) * (m - 2) + (k - 1)];
    };
    for (int j = 0; j <= n - 2; ++j) {
        for (int k = 0; k <= m - 2; ++k)
            AddGridCell(grid(j, k), grid(j, k + 1), grid(j + 1, k + 1), grid(j + 1, k), quads,
                        (j + k) % 2 == 0);
    }
}

// All three sides have m nodes. Row j gets m - 2 - j cells between its lower and upper node rows
// plus one triangle against side 1, and a last triangle closes the apex. For example, m = 4 gives
// 1 interior node, 3 cells and 3 triangles.
void CMeshGenerator::MeshThreeSidedRegion(const CMappedRegion &region, bool quads)
{
    const int m = static_cast<int>(region.sideNodes[0].size());
    const auto &side = region.sidePoints;
    const auto &nodes = region.sideNodes;
    // interior[r] holds I(r, 0) .. I(r, M - 3 - r) for r = 1 .. M - 3.
    std::vector<std::vector<int>> interior(std::max(0, m - 2));
    for (int r = 1; r <= m - 3; ++r) {
        for (int t = 0; t <= m - 3 - r; ++t) {
            CGeoPoint p;
            // The interior node of row r and position t sits where the line from side[2][m-1-r] to
            // side[1][r] crosses the line from side[1][m-2-t] to side[0][t+1], or at the midpoint
            // of the first pair if the lines are parallel.
            if (!CrossingPoint(side[2][m - 1 - r], side[1][r], side[1][m - 2 - t], side[0][t + 1],
                               p))
                p = {(side[2][m - 1 - r].x + side[1][r].x) / 2.0,
                     (side[2][m - 1 - r].y + side[1][r].y) / 2.0};
            interior[r].push_back(m_mesh.AddNode(p.x, p.y, true, false));
        }
    }
    for (int j = 0; j <= m - 3; ++j) {
        std::vector<int> lower;
        // Row 0 runs along side 0, while each later row starts at side 2 and continues through its
        // interior nodes.
        if (j == 0) {
            for (int k = 0; k <= m - 2; ++k)
                lower.push_back(nodes[0][k]);
        } else {
            lower.push_back(nodes[2][m - 1 - j]);
            lower.insert(lower.end(), interior[j].begin(), interior[j].end());
        }
        std::vector<int> upper {nodes[2][m - 2 - j]};
        if (j + 1 <= m - 3)
            upper.insert(upper.end(), interior[j + 1].begin(), interior[j + 1].end());
        upper.push_back(nodes[1][j + 1]);
        for (int k = 0; k <= m - 3 - j; ++k)
            AddGridCell(lower[k], lower[k + 1], upper[k + 1], upper[k], quads, (j + k) % 2 == 0);
        // This triangle closes row j between its last lower node and the side-1 nodes j and j + 1.
        m_mesh.AddTriangle3(lower[m - 2 - j], nodes[1][j], nodes[1][j + 1], 1, true);
    }
    m_mesh.AddTriangle3(nodes[2][1], nodes[1][m - 2], nodes[2][0], 1, true);
}

// Meshes only regions that are mapped, have consistent sides, and have a point for every side
// node, with every node valid and past the frame; returns true if any region was meshed.
bool CMeshGenerator::GenerateMappedRegions()
{
    bool meshed = false;
    for (const CMappedRegion &region : m_mesh.GetMappedRegions()) {
        if (!region.IsMapped() || !region.HasConsistentSides())
            continue;
        bool valid = true;
        // A three-sided region checks only its first three sides.
        for (int side = 0; side < (region.IsThreeSided() ? 3 : 4); ++side) {
            valid = valid && region.sidePoints[side].size() == region.sideNodes[side].size();
            for (std::int32_t node : region.sideNodes[side])
                valid = valid && m_mesh.IsValidNode(node) && node >= JXMesh::kFrameNodeCount;
        }
        if (!valid)
            continue;
        const int type = m_mesh.GetElementType();
        const bool quads = type == MeshQuad4 || type == MeshQuad8;
        DeleteElementsInRegion(region);
        // For quad meshes, free nodes inside the region are removed with renumbering before the
        // grid is built.
        if (quads)
            RemoveNodesInsideRegion(region, true);
        if (region.IsThreeSided())
            MeshThreeSidedRegion(region, quads);
        else
            MeshFourSidedRegion(region, quads);
        // The adders take the type from the elements they add; the mesh keeps its own.
        SetElementType(type);
        meshed = true;
    }
    return meshed;
}

// Clears the fixed flag on every node from each region's firstNode onward, when firstNode lies
// between 4 and the node count, and removes the internal boundaries from the smallest
// firstBoundary; the smallest starts at the current boundary count.
void CMeshGenerator::FinishMappedRegions()
{
    std::vector<CMappedRegion> &regions = m_mesh.GetMappedRegions();
    if (regions.empty())
        return;
    int smallest = m_mesh.GetNumInternalBoundaries();
    for (const CMappedRegion &region : regions) {
        if (region.firstNode > 3 && region.firstNode < m_mesh.GetNumNodes()) {
            std::vector<CMeshNode> &nodes = m_mesh.GetMutableNodes();
            for (std::size_t i = region.firstNode; i < nodes.size(); ++i)
                nodes[i].fixed = 0;
        }
        // Every region, mapped or not, contributes its firstBoundary.
        smallest = std::min(smallest, region.firstBoundary);
    }
    m_mesh.RemoveInternalBoundariesFrom(smallest);
    m_mesh.InvalidateBoundaryIndex();
}
