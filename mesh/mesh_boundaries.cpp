// The boundary lists handed to the mesher: the external boundary, the excavations and the
// internal lines, each with the nodes at its points.

#include "mesh/jx_mesh.h"

#include "geometry/algorithms/planar_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// 1e-9 times the largest absolute value among the smallest and largest coordinates, at least
// 1e-9.
double ListTolerance(const CGeoPointArray &points)
{
    // An empty list falls back to the floor value; otherwise the bounding box of the points goes
    // to RelativeTolerance, so corners spanning (-2000, 5) to (300, 40) give 2000 × 1e-9 = 2e-6.
    if (points.empty())
        return 1e-9;
    double left = points[0].x, right = points[0].x, bottom = points[0].y, top = points[0].y;
    for (const CGeoPoint &p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    return RelativeTolerance(left, bottom, right, top);
}

// Drops a last point that repeats the first.
CGeoPointArray WithoutClosingPoint(const CGeoPointArray &points, double tolerance)
{
    // Works on a copy, and a one-point list is never trimmed; only a single closing repeat is
    // removed, so a list ending in two copies of its first point keeps one of them.
    CGeoPointArray list = points;
    if (list.size() > 1 && PointsEqual(list.back(), list.front(), tolerance))
        list.pop_back();
    return list;
}

// Uses exact index equality rather than a tolerance, so {4, 7, 9, 4} becomes {4, 7, 9}, while {4}
// and {4, 4}→{4} show that one entry always stays.
std::vector<std::int32_t> WithoutClosingNode(std::span<const int> nodes)
{
    std::vector<std::int32_t> list(nodes.begin(), nodes.end());
    if (list.size() > 1 && list.back() == list.front())
        list.pop_back();
    return list;
}

} // namespace

// Every method here that changes a boundary list calls this afterwards: it marks the cached
// external position and every segment index invalid and empties their flags.
void JXMesh::BoundariesChanged()
{
    m_externalPositionValid = false;
    for (SegmentIndex &index : m_segmentIndex) {
        index.valid = false;
        index.flags.clear();
    }
}

// Reuses a node already within the tolerance, searching only from kFrameNodeCount on so that a
// frame node is never taken; otherwise it adds one. Either way the node gets fixed = 1.
int JXMesh::NodeForBoundaryPoint(double x, double y, double tolerance)
{
    int node = FindNodeAt(x, y, kFrameNodeCount, tolerance);
    if (node < 0)
        node = AddNode(x, y, true, false);
    m_nodes[node].fixed = 1;
    return node;
}

// An empty span passes, so callers check the size first.
bool JXMesh::CheckBoundaryNodes(std::span<const int> nodes) const
{
    return std::all_of(nodes.begin(), nodes.end(), [this](int n) { return IsValidNode(n); });
}

void JXMesh::AddExcavationBoundary(const CGeoPointArray &points)
{
    // Unlike the external boundary, no minimum point count is enforced here, so a one- or
    // two-point excavation is stored as given.
    if (points.empty())
        return;
    const double t = ListTolerance(points);
    CMeshBoundary boundary;
    boundary.points = WithoutClosingPoint(points, t);
    for (const CGeoPoint &p : boundary.points)
        boundary.nodes.push_back(NodeForBoundaryPoint(p.x, p.y, t));
    m_excavations.push_back(std::move(boundary));
    BoundariesChanged();
    m_modified = 1;
}

void JXMesh::AddExcavationBoundaryNodes(std::span<const int> nodes)
{
    // The size is checked again after trimming: {2, 5, 2} passes the first test but becomes {2, 5}
    // and is rejected.
    if (nodes.size() < 3 || !CheckBoundaryNodes(nodes))
        return;
    CMeshBoundary boundary;
    boundary.nodes = WithoutClosingNode(nodes);
    if (boundary.nodes.size() < 3)
        return;
    for (int n : boundary.nodes) {
        m_nodes[n].fixed = 1;
        boundary.points.emplace_back(m_nodes[n].x, m_nodes[n].y);
    }
    m_excavations.push_back(std::move(boundary));
    BoundariesChanged();
    m_modified = 1;
}

void JXMesh::SetExternalBoundary(const CGeoPointArray &points, bool restrain)
{
    // The count is checked both before and after trimming: a closed triangle given as four points
    // passes, while three points whose last equals the first shrink to two and are rejected,
    // leaving the old boundary in place.
    if (points.size() < 3)
        return;
    const double t = ListTolerance(points);
    CMeshBoundary boundary;
    boundary.points = WithoutClosingPoint(points, t);
    if (boundary.points.size() < 3)
        return;
    for (const CGeoPoint &p : boundary.points)
        boundary.nodes.push_back(NodeForBoundaryPoint(p.x, p.y, t));
    m_external = std::move(boundary);
    BoundariesChanged();
    m_modified = 1;
    // This runs only after m_external has been replaced, because RestrainExternalBoundary reads
    // its points and nodes.
    if (restrain)
        RestrainExternalBoundary();
}

void JXMesh::SetExternalBoundaryNodes(std::span<const int> nodes, bool restrain)
{
    if (nodes.size() < 3 || !CheckBoundaryNodes(nodes))
        return;
    CMeshBoundary boundary;
    boundary.nodes = WithoutClosingNode(nodes);
    if (boundary.nodes.size() < 3)
        return;
    for (int n : boundary.nodes) {
        m_nodes[n].fixed = 1;
        boundary.points.emplace_back(m_nodes[n].x, m_nodes[n].y);
    }
    m_external = std::move(boundary);
    BoundariesChanged();
    m_modified = 1;
    if (restrain)
        RestrainExternalBoundary();
}

// Fixes every external node in x and y, its symbol on the side that the two boundary directions
// at it give.
void JXMesh::RestrainExternalBoundary()
{
    const CGeoPointArray &p = m_external.points;
    const std::size_t count = p.size();
    // Each node looks at its incoming direction h and outgoing direction k, wrapping around at
    // both ends. If they agree, k is used; if they differ, 0 wins over everything and 2 wins over
    // the rest; otherwise k is kept, so h = 1, k = 3 gives 3.
    for (std::size_t i = 0; i < count; ++i) {
        const CGeoPoint &previous = p[(i + count - 1) % count];
        const CGeoPoint &next = p[(i + 1) % count];
        const int h = SegmentDirection(previous.x, previous.y, p[i].x, p[i].y);
        const int k = SegmentDirection(p[i].x, p[i].y, next.x, next.y);
        int side = k;
        if (h != k) {
            if (h == 0 || k == 0)
                side = 0;
            else if (h == 2 || k == 2)
                side = 2;
        }
        SetNodeFullyFixed(m_external.nodes[i], 0.0, 0.0, side);
    }
}

// Consecutive repeats within the tolerance are skipped, but the list is never closed or trimmed at
// its end. Two equal points therefore leave a one-point line. The result is the new boundary's
// index, or -1 when fewer than two points are given.
int JXMesh::AddInternalBoundary(const CGeoPointArray &points, int kind)
{
    if (points.size() < 2)
        return -1;
    const double t = ListTolerance(points);
    CMeshBoundary boundary;
    boundary.kind = kind;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0 && PointsEqual(points[i], points[i - 1], t))
            continue;
        boundary.points.push_back(points[i]);
        boundary.nodes.push_back(NodeForBoundaryPoint(points[i].x, points[i].y, t));
    }
    m_internals.push_back(std::move(boundary));
    BoundariesChanged();
    m_modified = 1;
    return GetNumInternalBoundaries() - 1;
}

// No repeats are dropped here, and each listed node is fixed. At least two valid indices are
// needed; otherwise -1 is returned and nothing changes.
int JXMesh::AddInternalBoundaryNodes(std::span<const int> nodes, int kind)
{
    if (nodes.size() < 2 || !CheckBoundaryNodes(nodes))
        return -1;
    CMeshBoundary boundary;
    boundary.kind = kind;
    for (int n : nodes) {
        m_nodes[n].fixed = 1;
        boundary.nodes.push_back(n);
        boundary.points.emplace_back(m_nodes[n].x, m_nodes[n].y);
    }
    m_internals.push_back(std::move(boundary));
    BoundariesChanged();
    m_modified = 1;
    return GetNumInternalBoundaries() - 1;
}

int JXMesh::GetExternalBoundaryNodes(std::vector<int> &nodes) const
{
    // With no external boundary, `nodes` is left untouched and 0 is returned.
    if (m_external.nodes.empty())
        return 0;
    nodes.assign(m_external.nodes.begin(), m_external.nodes.end());
    return m_external.GetCount();
}

int JXMesh::GetExcavationBoundaryNodes(int boundary, std::vector<int> &nodes) const
{
    // For an out-of-range index, `nodes` is left untouched and 0 is returned.
    if (boundary < 0 || boundary >= GetNumExcavationBoundaries())
        return 0;
    const CMeshBoundary &b = m_excavations[boundary];
    nodes.assign(b.nodes.begin(), b.nodes.end());
    return b.GetCount();
}

int JXMesh::GetInternalBoundaryKind(int boundary) const
{
    // Returns 0 for an out-of-range index, which looks the same as a stored kind of 0.
    if (boundary < 0 || boundary >= GetNumInternalBoundaries())
        return 0;
    return m_internals[boundary].kind;
}

int JXMesh::GetInternalBoundaryNodes(int boundary, std::vector<int> &nodes) const
{
    if (boundary < 0 || boundary >= GetNumInternalBoundaries())
        return 0;
    const CMeshBoundary &b = m_internals[boundary];
    nodes.assign(b.nodes.begin(), b.nodes.end());
    return b.GetCount();
}

void JXMesh::RemoveInternalBoundariesFrom(int first)
{
    // Keeps the first `first` boundaries. An index of the current count or beyond changes nothing
    // and does not call BoundariesChanged.
    if (first < 0 || first >= GetNumInternalBoundaries())
        return;
    m_internals.resize(first);
    BoundariesChanged();
}
