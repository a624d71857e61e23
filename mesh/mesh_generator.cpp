// The generation driver and the insertion of interior nodes (uniform and graded).

#include "mesh/mesh_generator.h"

#include "geometry/algorithms/planar_geometry.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_generator_cursor.h"
#include "mesh/mesh_support.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace {

// A progress dot is appended whenever the inserted-node counter, which starts at 1, reaches a
// multiple of 20.
constexpr int kInsertionDotInterval = 20;
// Random positions tried in each grid cell before that cell is left without a node.
constexpr int kUniformTries = 5;
// The graded top-level cell is 0.7 times the longest boundary segment.
constexpr double kGradedCellFactor = 0.7;
// The margin by which a cell is grown when counting its nodes, as a fraction of the top-level cell
// size.
constexpr double kGradedMarginFactor = 0.00001;
// Cells start at level 1 and a cell at level 21 never counts as crowded, so a top-level cell
// splits at most 20 times.
constexpr int kGradedLevelLimit = 21;
// Graded grids of more cells per side than this are refused.
constexpr double kLargestGradedGrid = 4096.0;
// Clearances as fractions of a segment's length: a 2.0-long external segment rejects candidates
// closer than 0.5, while an excavation or internal segment of that length rejects those closer
// than 1.02.
constexpr double kExternalClearance = 0.25;
constexpr double kInternalClearance = 0.51;
// Grid keys are built from cell indices limited to this range.
constexpr double kLargestCellIndex = 1e15;

// Views the points in place, for PointInPolygon.
std::span<const CGeoPoint> Corners(const CGeoPointArray &points)
{
    return {points.data(), points.size()};
}

// Floor rounds negative offsets down, so value -0.3 with origin 0 and size 1 gives cell -1, not 0.
// Clamping before the cast keeps huge quotients inside the int64 range.
std::int64_t CellIndex(double value, double origin, double size)
{
    const double i = std::floor((value - origin) / size);
    return static_cast<std::int64_t>(std::clamp(i, -kLargestCellIndex, kLargestCellIndex));
}

// Mixes the two indices by multiplying one by 1000003 and XOR-ing in the other.
struct CellKeyHash
{
    std::size_t operator()(const std::pair<std::int64_t, std::int64_t> &k) const
    {
        // Unsigned: the cell indices may be large, and the hash may wrap.
        return std::hash<std::uint64_t>()(std::uint64_t(k.first) * 1000003u
                                          ^ std::uint64_t(k.second));
    }
};

using CellKey = std::pair<std::int64_t, std::int64_t>;

// Points on a square grid, asked whether any lies closer than a distance not above the cell size.
class CPointGrid
{
public:
    // AnyCloserThan looks only at the 3×3 cells around the query, so it finds every closer point
    // only when the distance is at most the cell size.
    CPointGrid(double x0, double y0, double cell)
        : m_x0(x0)
        , m_y0(y0)
        , m_cell(cell)
    {
    }
    void Add(double x, double y)
    {
        m_cells[{CellIndex(x, m_x0, m_cell), CellIndex(y, m_y0, m_cell)}].push_back({x, y});
    }
    bool AnyCloserThan(double x, double y, double distance) const
    {
        const std::int64_t cx = CellIndex(x, m_x0, m_cell);
        const std::int64_t cy = CellIndex(y, m_y0, m_cell);
        for (std::int64_t i = cx - 1; i <= cx + 1; ++i) {
            for (std::int64_t j = cy - 1; j <= cy + 1; ++j) {
                auto found = m_cells.find({i, j});
                if (found == m_cells.end())
                    continue;
                for (const CGeoPoint &p : found->second) {
                    // Strictly closer: a point at exactly the distance does not count.
                    if (std::hypot(p.x - x, p.y - y) < distance)
                        return true;
                }
            }
        }
        return false;
    }

private:
    double m_x0, m_y0, m_cell;
    std::unordered_map<CellKey, std::vector<CGeoPoint>, CellKeyHash> m_cells;
};

// Boundary segments with the clearance a new node must keep from each, indexed by the grid cells
// that their clearance zone touches.
class CSegmentGrid
{
public:
    CSegmentGrid(double x0, double y0, double cell)
        : m_x0(x0)
        , m_y0(y0)
        , m_cell(cell)
    {
    }
    // The segment is registered in every cell that its bounding box, grown by reach, overlaps. For
    // example, (0,0)–(4,0) with share 0.25, cell 1 and origin 0 gives reach 1, columns -1..5 and
    // rows -1..1, which is 21 cells.
    void Add(const CGeoPoint &a, const CGeoPoint &b, double share)
    {
        const double reach = share * std::hypot(b.x - a.x, b.y - a.y);
        const int id = static_cast<int>(m_segments.size());
        m_segments.push_back({a, b, reach});
        const std::int64_t i0 = CellIndex(std::min(a.x, b.x) - reach, m_x0, m_cell);
        const std::int64_t i1 = CellIndex(std::max(a.x, b.x) + reach, m_x0, m_cell);
        const std::int64_t j0 = CellIndex(std::min(a.y, b.y) - reach, m_y0, m_cell);
        const std::int64_t j1 = CellIndex(std::max(a.y, b.y) + reach, m_y0, m_cell);
        // A segment far longer than the cells goes to the list that every query scans.
        if ((i1 - i0 + 1) * (j1 - j0 + 1) > 4096) {
            m_everywhere.push_back(id);
            return;
        }
        for (std::int64_t i = i0; i <= i1; ++i) {
            for (std::int64_t j = j0; j <= j1; ++j)
                m_cells[{i, j}].push_back(id);
        }
    }
    // Because each segment sits in every cell its grown box touches, the query's own cell plus the
    // everywhere list are enough. A point counts as too close only when it is strictly nearer than
    // the reach.
    bool TooClose(double x, double y) const
    {
        auto check = [&](int id) {
            const Segment &s = m_segments[id];
            double d = 0.0, nx = 0.0, ny = 0.0;
            DistancePointToSegment(s.a.x, s.a.y, s.b.x, s.b.y, x, y, d, nx, ny);
            return d < s.reach;
        };
        for (int id : m_everywhere) {
            if (check(id))
                return true;
        }
        auto found = m_cells.find({CellIndex(x, m_x0, m_cell), CellIndex(y, m_y0, m_cell)});
        if (found == m_cells.end())
            return false;
        return std::any_of(found->second.begin(), found->second.end(), check);
    }

private:
    struct Segment
    {
        CGeoPoint a, b;
        double reach;
    };
    double m_x0, m_y0, m_cell;
    std::vector<Segment> m_segments;
    std::vector<int> m_everywhere;
    std::unordered_map<CellKey, std::vector<int>, CellKeyHash> m_cells;
};

} // namespace

// Each hook captures the mesh's support object by reference and forwards one call to it.
CMeshGenerator::CMeshGenerator(JXMesh &mesh)
    : m_mesh(mesh)
{
    CMeshSupport &support = mesh.GetSupport();
    m_hooks.createJointElements = [&support] { support.CreateJointElements(); };
    m_hooks.clearBeamData = [&support] { support.ClearBeamData(); };
    m_hooks.convertInfiniteElementsTo6 = [&support] { support.ConvertInfiniteElementsTo6(); };
    m_hooks.convertInfiniteElementsTo4 = [&support] { support.ConvertInfiniteElementsTo4(); };
    m_hooks.renumberInfiniteNodes = [&support] { support.RenumberInfiniteNodes(); };
    m_hooks.linkJointMidsideNodes = [&support] { support.LinkJointMidsideNodes(); };
    m_hooks.clearJointMidsideNodes = [&support] { support.ClearJointMidsideNodes(); };
    m_hooks.clearJointElements = [&support] { support.ClearJointElements(); };
    m_hooks.jointElementNodes = [&support] { return support.GetJointElementNodes(); };
}

void CMeshGenerator::SetElementType(int type)
{
    m_mesh.SetElementType(type);
}

// Only erases the node and invalidates the boundary index, so every later node's index drops by
// one.
void CMeshGenerator::DestroyNode(int node)
{
    if (!m_mesh.IsValidNode(node))
        return;
    std::vector<CMeshNode> &nodes = m_mesh.GetMutableNodes();
    nodes.erase(nodes.begin() + node);
    m_mesh.InvalidateBoundaryIndex();
}

// ---- driver

bool CMeshGenerator::GenerateMesh(int mode, int elementType, double expansionFactor,
                                  bool midsideNodes)
{
    // The cursor lives for the whole call. Running out of memory becomes a false result with a
    // message; any other exception propagates.
    CMeshWaitCursor cursor;
    m_lastError.clear();
    try {
        return GenerateMeshSteps(mode, elementType, expansionFactor, midsideNodes);
    } catch (const std::bad_alloc &) {
        m_lastError = QStringLiteral("Out of memory while generating the mesh.");
        m_mesh.ResetStatusText();
        return false;
    }
}

bool CMeshGenerator::GenerateMeshSteps(int mode, int elementType, double expansionFactor,
                                       bool midsideNodes)
{
    // Read before any step changes the mesh, so a mesh that already had midside nodes gets them
    // again even when midsideNodes is false.
    const bool wasHigherOrder = m_mesh.HasMidsideNodes();
    // Progress weights: insertion 32, generation 50, quadrilaterals 30 and midside 30, with the
    // last two weighted 0 when that step is skipped.
    CProgressTask root;
    CProgressTask insertion(&root, 32.0);
    CProgressTask generation(&root, 50.0);
    CProgressTask quadrilaterals(&root, elementType == MeshQuad4 ? 30.0 : 0.0);
    CProgressTask midside(&root, midsideNodes ? 30.0 : 0.0);

    SetElementType(elementType);

    // Mode 2 builds a radial mesh and mode -1 triangulates the existing nodes without inserting
    // any. Mode 0 inserts uniform nodes and mode 1 graded ones; any other mode returns false.
    if (mode == 2) {
        m_mesh.SetStatusText(QStringLiteral("Creating Radial Mesh"));
        CreateRadialMesh(expansionFactor, elementType);
        FitFrameToNodes();
    } else {
        if (mode != -1) {
            m_mesh.SetStatusText(QStringLiteral("Inserting Nodes"));
            if (mode == 0)
                InsertUniformNodes();
            else if (mode == 1)
                InsertGradedNodes(&insertion);
            else
                return false;
            insertion.SetFraction(1.0);
            m_mesh.AppendStatusProgress();
        }

        // The frame is fitted after insertion, so it spans the newly added nodes as well.
        FitFrameToNodes();
        m_mesh.SetStatusText(QStringLiteral("Generating Mesh"));
        Triangulate(&generation);
        generation.SetFraction(0.85);
        m_mesh.AppendStatusProgress();
        RecoverBoundaryEdges();
        MarkExcavatedElements();
        generation.SetFraction(0.9);
        m_mesh.AppendStatusProgress();
        MarkOutsideElements();

        m_mesh.SetStatusText(QStringLiteral("Smoothing Mesh"));
        SmoothNodes();
        generation.SetFraction(0.95);
        m_mesh.AppendStatusProgress();

        // New quadrilaterals replace triangles, so excavated and outside elements are marked again
        // afterwards, and the edge queue filled for this step is emptied.
        if (elementType == MeshQuad4) {
            m_mesh.SetStatusText(QStringLiteral("Creating Quadrilaterals"));
            m_mesh.QueueAllEdges();
            CreateQuadrilaterals(&quadrilaterals);
            MarkExcavatedElements();
            quadrilaterals.SetFraction(1.0);
            m_mesh.AppendStatusProgress();
            MarkOutsideElements();
            EmptyEdgeQueue();
        }
    }

    // Joint elements are created in every mode, and all edges are queued again before midside
    // generation.
    if (m_hooks.createJointElements)
        m_hooks.createJointElements();
    m_mesh.QueueAllEdges();

    if (wasHigherOrder || midsideNodes) {
        // A failure here returns false without setting the modified flag or resetting the status
        // text.
        if (!GenerateMidsideNodes(&midside))
            return false;
        midside.SetFraction(1.0);
    }

    m_mesh.SetStatusText(QStringLiteral("Setting Boundary Conditions"));
    m_mesh.AppendStatusProgress();
    m_mesh.SetModified(1);
    m_mesh.ResetStatusText();
    return true;
}

double CMeshGenerator::GetBoundarySegmentLengths(double &shortest, double &longest) const
{
    // Squared lengths are compared and the roots taken once at the end. Each list's closing
    // segment is not counted, and internal lines are ignored. Segments of 3 and 5 give shortest 3,
    // longest 5 and a result of 4.
    double shortestSquared = DBL_MAX;
    double longestSquared = 0.0;
    auto walk = [&](const CMeshBoundary &list) {
        const CGeoPointArray &p = list.points;
        for (std::size_t i = 1; i < p.size(); ++i) {
            const double dx = p[i].x - p[i - 1].x;
            const double dy = p[i].y - p[i - 1].y;
            const double d = dx * dx + dy * dy;
            shortestSquared = std::min(shortestSquared, d);
            longestSquared = std::max(longestSquared, d);
        }
    };
    for (const CMeshBoundary &list : m_mesh.GetExcavationBoundaries())
        walk(list);
    walk(m_mesh.GetExternalBoundary());
    shortest = std::sqrt(shortestSquared);
    longest = std::sqrt(longestSquared);
    return (shortest + longest) / 2.0;
}

// ---- uniform insertion

int CMeshGenerator::InsertUniformNodes()
{
    double shortest = 0.0, longest = 0.0;
    // The spacing h is the mean of the shortest and longest boundary segments.
    const double h = GetBoundarySegmentLengths(shortest, longest);
    double x0, y0, x1, y1;
    GetNodeBounds(x0, y0, x1, y1);
    if (!(h > 0.0) || !std::isfinite(h))
        return 1;
    // For a width of 10 and h = 3, floor(3.33) + 1 gives 4 columns covering 0..12. Grids of more
    // than 1e9 cells are skipped.
    const double nxValue = std::floor((x1 - x0) / h) + 1.0;
    const double nyValue = std::floor((y1 - y0) / h) + 1.0;
    if (!(nxValue >= 1.0 && nyValue >= 1.0) || nxValue * nyValue > 1e9)
        return 1;
    const int nx = static_cast<int>(nxValue);
    const int ny = static_cast<int>(nyValue);

    const CMeshBoundary &external = m_mesh.GetExternalBoundary();
    const bool hasExternal = !external.points.empty();
    // The distance test against every model node goes through a grid of cells of half the
    // spacing, so that each candidate looks at the nodes of nine cells only.
    const double clearance = h / 2.0;
    // The cell size equals the clearance, which keeps AnyCloserThan's 3×3 search complete. Frame
    // nodes are left out of the distance test.
    CPointGrid grid(x0, y0, clearance);
    for (int i = JXMesh::kFrameNodeCount; i < m_mesh.GetNumNodes(); ++i)
        grid.Add(m_mesh.GetNode(i).x, m_mesh.GetNode(i).y);

    int counter = 1;
    for (int i = 0; i < ny; ++i) {
        for (int j = 0; j < nx; ++j) {
            for (int attempt = 0; attempt < kUniformTries; ++attempt) {
                const double r1 = m_mesh.GetRandomGenerator().NextDouble();
                const double r2 = m_mesh.GetRandomGenerator().NextDouble();
                // Each attempt jitters a point inside cell (j, i). The point must lie inside the
                // external boundary, when there is one, and keep h/2 from every model node and
                // from earlier inserted ones.
                const double x = (j + r1) * h + x0;
                const double y = (i + r2) * h + y0;
                if (hasExternal && !PointInPolygon(x, y, Corners(external.points), EdgeModeIgnore))
                    continue;
                if (grid.AnyCloserThan(x, y, clearance))
                    continue;
                m_mesh.AddNode(x, y, false, false);
                // The new node goes into the grid at once, so later candidates keep their distance
                // from it too.
                grid.Add(x, y);
                ++counter;
                break;
            }
            if (counter % kInsertionDotInterval == 0)
                m_mesh.AppendStatusProgress();
        }
    }
    return 1;
}

// ---- graded insertion

namespace {

// `bucket` is the index of the top-level cell the cell descends from; `level` counts splits,
// starting at 1.
struct CGradedCell
{
    double x0, y0, x1, y1;
    int level;
    int bucket;
};

// Two cells touch when d's side spans c's whole side along a shared line, or when they share an
// exact corner. The callers pass d as the coarser cell.
bool CellsTouch(const CGradedCell &c, const CGradedCell &d)
{
    if ((d.x1 == c.x0 || d.x0 == c.x1) && d.y0 <= c.y0 && d.y1 >= c.y1)
        return true;
    if ((d.y1 == c.y0 || d.y0 == c.y1) && d.x0 <= c.x0 && d.x1 >= c.x1)
        return true;
    const std::array<CGeoPoint, 4> cc {{{c.x0, c.y0}, {c.x0, c.y1}, {c.x1, c.y1}, {c.x1, c.y0}}};
    const std::array<CGeoPoint, 4> dc {{{d.x0, d.y0}, {d.x0, d.y1}, {d.x1, d.y1}, {d.x1, d.y0}}};
    for (const CGeoPoint &p : cc) {
        for (const CGeoPoint &q : dc) {
            if (p == q)
                return true;
        }
    }
    return false;
}

class CGradedGrid
{
public:
    // The grid starts with n×n top-level cells of size s, and each cell is the only entry of its
    // bucket, numbered row × n + column.
    CGradedGrid(int n, double gx0, double gy0, double s)
        : m_n(n)
        , m_gx0(gx0)
        , m_gy0(gy0)
        , m_s(s)
        , m_buckets(static_cast<std::size_t>(n) * n)
        , m_bucketNodes(static_cast<std::size_t>(n) * n)
    {
        for (int row = 0; row < n; ++row) {
            for (int column = 0; column < n; ++column) {
                const int b = row * n + column;
                m_cells.push_back({gx0 + column * s, gy0 + row * s, gx0 + (column + 1) * s,
                                   gy0 + (row + 1) * s, 1, b});
                m_buckets[b].push_back(b);
            }
        }
    }

    int BucketCount() const { return m_n * m_n; }
    std::vector<int> &Bucket(int b) { return m_buckets[b]; }
    const CGradedCell &Cell(int id) const { return m_cells[id]; }

    // The bucket is clamped to the grid, so a node outside it is counted in the nearest edge
    // bucket.
    void AddNode(double x, double y) { m_bucketNodes[BucketOf(x, y)].push_back({x, y}); }

    // A cell grown by the margin is crowded when it holds two or more nodes. Only the buckets its
    // grown box overlaps are scanned.
    bool IsCrowded(int id, double margin) const
    {
        const CGradedCell &c = m_cells[id];
        if (c.level >= kGradedLevelLimit)
            return false;
        const double x0 = c.x0 - margin, y0 = c.y0 - margin;
        const double x1 = c.x1 + margin, y1 = c.y1 + margin;
        const int i0 = ColumnOf(x0), i1 = ColumnOf(x1);
        const int j0 = RowOf(y0), j1 = RowOf(y1);
        int count = 0;
        for (int j = j0; j <= j1; ++j) {
            for (int i = i0; i <= i1; ++i) {
                for (const CGeoPoint &p : m_bucketNodes[j * m_n + i]) {
                    if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1 && ++count >= 2)
                        return true;
                }
            }
        }
        return false;
    }

    // Subdivides the cell together with every coarser cell that touches it, and theirs in turn.
    void SubdivideBalanced(int id)
    {
        // Each cell in the work list pulls in the cells from the 3×3 surrounding buckets that are
        // at least one level coarser and touch it, inserted right behind it. Those are then
        // examined in turn, and finally each listed cell is split once, with repeats skipped.
        std::vector<int> work {id};
        for (std::size_t i = 0; i < work.size(); ++i) {
            const CGradedCell c = m_cells[work[i]];
            std::size_t insertAt = i + 1;
            const int row = c.bucket / m_n;
            const int column = c.bucket % m_n;
            for (int r = std::max(0, row - 1); r <= std::min(m_n - 1, row + 1); ++r) {
                for (int k = std::max(0, column - 1); k <= std::min(m_n - 1, column + 1); ++k) {
                    for (int other : m_buckets[r * m_n + k]) {
                        const CGradedCell &d = m_cells[other];
                        if (d.level <= c.level - 1 && CellsTouch(c, d))
                            work.insert(work.begin() + static_cast<std::ptrdiff_t>(insertAt++),
                                        other);
                    }
                }
            }
        }
        std::unordered_set<int> seen;
        for (int cell : work) {
            if (seen.insert(cell).second)
                Split(cell);
        }
    }

private:
    int ColumnOf(double x) const
    {
        return static_cast<int>(std::clamp(std::floor((x - m_gx0) / m_s), 0.0, m_n - 1.0));
    }
    int RowOf(double y) const
    {
        return static_cast<int>(std::clamp(std::floor((y - m_gy0) / m_s), 0.0, m_n - 1.0));
    }
    int BucketOf(double x, double y) const { return RowOf(y) * m_n + ColumnOf(x); }

    // The cell keeps its id as the lower-left quarter and appends the upper-left, upper-right and
    // lower-right quarters. Their ids go into the bucket right after the original, so a bucket
    // scan reaches them next.
    void Split(int id)
    {
        const CGradedCell c = m_cells[id];
        const double mx = (c.x0 + c.x1) / 2.0;
        const double my = (c.y0 + c.y1) / 2.0;
        const int level = c.level + 1;
        m_cells[id] = {c.x0, c.y0, mx, my, level, c.bucket};
        const int first = static_cast<int>(m_cells.size());
        m_cells.push_back({c.x0, my, mx, c.y1, level, c.bucket});
        m_cells.push_back({mx, my, c.x1, c.y1, level, c.bucket});
        m_cells.push_back({mx, c.y0, c.x1, my, level, c.bucket});
        std::vector<int> &list = m_buckets[c.bucket];
        auto at = std::find(list.begin(), list.end(), id);
        list.insert(at + 1, {first, first + 1, first + 2});
    }

    int m_n;
    double m_gx0, m_gy0, m_s;
    std::vector<CGradedCell> m_cells;
    std::vector<std::vector<int>> m_buckets;
    std::vector<std::vector<CGeoPoint>> m_bucketNodes;
};

} // namespace

int CMeshGenerator::GradedGridSize(double width, double cellSize)
{
    // Rounded up to an even count: a width of 10 with cells of 3 gives 4, and a width of 7 gives
    // 3, raised to 4. NaN or more than 4096 cells gives 0.
    const double value = std::floor(width / cellSize) + 1.0;
    if (!(value >= 1.0) || value > kLargestGradedGrid)
        return 0;
    int n = static_cast<int>(value);
    if (n % 2 != 0)
        ++n;
    return n;
}

int CMeshGenerator::InsertGradedNodes(CProgressTask *progress)
{
    // Always returns 1, whether or not any node was inserted.
    InsertGradedNodesSteps(progress);
    return 1;
}

void CMeshGenerator::InsertGradedNodesSteps(CProgressTask *progress)
{
    const CMeshBoundary &external = m_mesh.GetExternalBoundary();
    if (external.points.empty())
        return;
    auto report = [&](double fraction) {
        if (progress)
            progress->SetFraction(fraction);
    };
    double shortest = 0.0, longest = 0.0;
    GetBoundarySegmentLengths(shortest, longest);
    const double s = kGradedCellFactor * longest;
    double x0, y0, x1, y1;
    GetNodeBounds(x0, y0, x1, y1);
    const double w = std::max(x1 - x0, y1 - y0);
    if (!(s > 0.0) || !std::isfinite(s) || !std::isfinite(w))
        return;
    const int n = GradedGridSize(w, s);
    if (n == 0)
        return;
    // Centres the n·s square on the node bounds: bounds 0..10 with s = 3 and n = 4 give gx0 = 0 -
    // (12 - 10) / 2 = -1.
    const double gx0 = x0 - (n * s - (x1 - x0)) / 2.0;
    const double gy0 = y0 - (n * s - (y1 - y0)) / 2.0;
    const double margin = s * kGradedMarginFactor;

    CGradedGrid grid(n, gx0, gy0, s);
    for (int i = JXMesh::kFrameNodeCount; i < m_mesh.GetNumNodes(); ++i)
        grid.AddNode(m_mesh.GetNode(i).x, m_mesh.GetNode(i).y);

    const int last = grid.BucketCount() - 1;
    const int interval = std::max(1, last / 10);
    for (int b = 0; b <= last; ++b) {
        std::size_t position = 0;
        // After a split, the position is looked up again rather than advanced, so the same id, now
        // the lower-left quarter, is tested again before its new siblings.
        while (position < grid.Bucket(b).size()) {
            const int id = grid.Bucket(b)[position];
            if (!grid.IsCrowded(id, margin)) {
                ++position;
                continue;
            }
            grid.SubdivideBalanced(id);
            // Balancing may have split cells before this one in the same bucket.
            const std::vector<int> &list = grid.Bucket(b);
            position
                = static_cast<std::size_t>(std::find(list.begin(), list.end(), id) - list.begin());
        }
        // The subdivision pass reports up to 60% of this task.
        if (b % interval == 0 && last > 0) {
            report(0.6 * b / last);
            m_mesh.AppendStatusProgress();
        }
    }

    // Corners inside the external boundary, the last collected first.
    std::vector<CGeoPoint> candidates;
    // Every corner of every final cell that lies inside the external boundary is collected, so
    // corners shared by neighbouring cells appear several times.
    for (int b = 0; b <= last; ++b) {
        for (int id : grid.Bucket(b)) {
            const CGradedCell &c = grid.Cell(id);
            for (const CGeoPoint &p : {CGeoPoint(c.x0, c.y0), CGeoPoint(c.x0, c.y1),
                                       CGeoPoint(c.x1, c.y1), CGeoPoint(c.x1, c.y0)}) {
                if (PointInPolygon(p.x, p.y, Corners(external.points), EdgeModeIgnore))
                    candidates.push_back(p);
            }
        }
    }
    std::reverse(candidates.begin(), candidates.end());
    report(0.7);
    {
        // Duplicates are found by the exact bit patterns of both coordinates. Because the list was
        // reversed, the copy kept is the one collected last.
        std::unordered_set<CellKey, CellKeyHash> seen;
        std::vector<CGeoPoint> unique;
        for (const CGeoPoint &p : candidates) {
            CellKey key;
            std::memcpy(&key.first, &p.x, sizeof(double));
            std::memcpy(&key.second, &p.y, sizeof(double));
            if (seen.insert(key).second)
                unique.push_back(p);
        }
        candidates.swap(unique);
    }
    report(0.8);

    // Uses the same origin and cell size as the top-level grid.
    CSegmentGrid segments(gx0, gy0, s);
    auto addList = [&](const CMeshBoundary &list, double share, bool closed) {
        const CGeoPointArray &p = list.points;
        for (std::size_t i = 1; i < p.size(); ++i)
            segments.Add(p[i - 1], p[i], share);
        // Closed lists also get their closing segment, unless the last point already equals the
        // first.
        if (closed && p.size() > 1 && !PointsEqual(p.back(), p.front(), -1.0))
            segments.Add(p.back(), p.front(), share);
    };
    addList(external, kExternalClearance, true);
    for (const CMeshBoundary &list : m_mesh.GetExcavationBoundaries())
        addList(list, kInternalClearance, true);
    for (const CMeshBoundary &list : m_mesh.GetInternalBoundaries())
        addList(list, kInternalClearance, false);

    int counter = 1;
    // Only clearance from the boundary segments decides whether a corner becomes a node.
    for (const CGeoPoint &p : candidates) {
        if (!segments.TooClose(p.x, p.y)) {
            m_mesh.AddNode(p.x, p.y, false, false);
            ++counter;
        }
        if (counter % kInsertionDotInterval == 0)
            m_mesh.AppendStatusProgress();
    }
    report(0.9);
}
