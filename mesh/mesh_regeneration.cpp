// Rebuilding a mesh from the nodes it already has, refining it inside a window, recovering the
// boundary segments that the triangulation missed, and the export of its triangles.

#include "mesh/mesh_generator.h"

#include "geometry/algorithms/planar_geometry.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_generator_cursor.h"

#include <algorithm>
#include <new>
#include <set>

namespace {

// Upper bound on flip rounds for one missing segment. The loop in RecoverBoundaryEdges also stops
// early once a round finds no crossing edges, or finds as many as the round before.
constexpr int kRecoveryPasses = 100;

using NodePair = std::pair<int, int>;

// Orders an undirected node pair so that (5, 2) and (2, 5) both become (2, 5). Sets and equality
// tests can then treat either direction as one edge.
NodePair Normalised(int a, int b)
{
    return a < b ? NodePair {a, b} : NodePair {b, a};
}

} // namespace

// ---- boundary recovery

void CMeshGenerator::AddMissingSegment(int a, int b, std::vector<std::pair<int, int>> &segments)
{
    // Either orientation of an already listed pair counts as a duplicate. The scan is linear in
    // the list length.
    for (const auto &[u, v] : segments) {
        if ((u == a && v == b) || (u == b && v == a))
            return;
    }
    segments.emplace_back(a, b);
}

void CMeshGenerator::CollectMissingBoundarySegments(
    std::vector<std::pair<int, int>> &segments) const
{
    segments.clear();
    // The listed pairs, kept in a set as well so that each new segment is checked at once.
    std::set<NodePair> listed;
    // A pair is listed only when both nodes are valid and distinct, no edge joins them (across
    // linked nodes as well), and the pair was not listed before in either order.
    auto consider = [&](int a, int b) {
        int u = a;
        int v = b;
        CMeshEdge *edge = nullptr;
        if (!m_mesh.IsValidNode(a) || !m_mesh.IsValidNode(b) || a == b)
            return;
        if (m_mesh.FindEdgeAcrossLinkedNodes(u, v, edge))
            return;
        if (listed.insert(Normalised(a, b)).second)
            segments.emplace_back(a, b);
    };
    // A closed list also gets its closing segment unless it already repeats its first node. For
    // example, nodes [3, 7, 9] give (3,7), (7,9) and (9,3). Internal boundaries are walked open.
    auto walk = [&](const CMeshBoundary &list, bool closed) {
        const std::vector<std::int32_t> &n = list.nodes;
        for (std::size_t i = 1; i < n.size(); ++i)
            consider(n[i - 1], n[i]);
        if (closed && n.size() > 1 && n.front() != n.back())
            consider(n.back(), n.front());
    };
    walk(m_mesh.GetExternalBoundary(), true);
    for (const CMeshBoundary &list : m_mesh.GetExcavationBoundaries())
        walk(list, true);
    for (const CMeshBoundary &list : m_mesh.GetInternalBoundaries())
        walk(list, false);
}

// Starts from the fan sector at a that holds the direction to b. The edge opposite a in that
// sector's element is the first crossed edge. From there the walk goes element to element across
// each edge the segment a-b crosses, and stops when there is no neighbour or no further crossing
// edge. The crossed edges come out in order from a.
int CMeshGenerator::CollectCrossingEdges(int a, int b, std::vector<CMeshEdge *> &edges) const
{
    edges.clear();
    if (!m_mesh.IsValidNode(a) || !m_mesh.IsValidNode(b))
        return 0;
    const std::vector<CMeshNode> &nodes = m_mesh.GetNodes();
    const CMeshNode &na = nodes[a];
    const CMeshNode &nb = nodes[b];
    CMeshEdge *first = nullptr;
    CMeshEdge *second = nullptr;
    if (!FindFanSector(a, nb.x - na.x, nb.y - na.y, first, second))
        return 0;
    // Which side of first faces the sector depends on whether a is its nodeA.
    CMeshListElement *element = first->nodeA == a ? first->left : first->right;
    if (!element)
        return 0;
    const int u = first->OtherNode(a);
    const int v = second->OtherNode(a);
    CMeshEdge *third = m_mesh.FindEdge(u, v);
    // The edge joining the sector's two outer nodes must border the same element. Otherwise the
    // sector does not close into a triangle and nothing is collected.
    if (!third || (third->left != element && third->right != element))
        return 0;
    auto crosses = [&](const CMeshEdge *edge) {
        const CMeshNode &p = nodes[edge->nodeA];
        const CMeshNode &q = nodes[edge->nodeB];
        return SegmentsIntersect(na.x, na.y, nb.x, nb.y, p.x, p.y, q.x, q.y, 1);
    };
    if (!crosses(third))
        return 0;
    edges.push_back(third);
    // Each step crosses a new edge; there are never more steps than edges.
    const std::size_t limit = m_mesh.GetNumEdges() + 1;
    CMeshEdge *last = third;
    for (std::size_t step = 0; step < limit; ++step) {
        CMeshListElement *next = last->left == element ? last->right : last->left;
        if (!next)
            break;
        CMeshEdge *found = nullptr;
        for (CMeshEdge *candidate : next->edges) {
            // Edges that end at b meet the segment only at its endpoint. Once the walk reaches an
            // element with b as a corner, no candidate remains and the walk ends.
            if (!candidate || candidate == last || candidate->Touches(b))
                continue;
            if (crosses(candidate)) {
                found = candidate;
                break;
            }
        }
        if (!found)
            break;
        edges.push_back(found);
        element = next;
        last = found;
    }
    return static_cast<int>(edges.size());
}

void CMeshGenerator::RecoverBoundaryEdges()
{
    // Flips may queue edges. The queue is emptied afterwards only when it was empty on entry, so
    // entries queued by the caller survive.
    const bool queueWasEmpty = m_mesh.GetEdgeQueueHead() == nullptr;
    std::vector<std::pair<int, int>> missing;
    CollectMissingBoundarySegments(missing);
    std::vector<CMeshEdge *> crossing;
    for (const auto &[a, b] : missing) {
        // The new edges are kept as node pairs: a flipped edge's record may be reused at once.
        std::vector<NodePair> newEdges;
        std::size_t previousCount = 0;
        for (int pass = 0; pass < kRecoveryPasses; ++pass) {
            CollectCrossingEdges(a, b, crossing);
            // An unchanged crossing count between rounds is taken as no progress, and the segment
            // is given up.
            if (crossing.empty() || crossing.size() == previousCount)
                break;
            previousCount = crossing.size();
            for (CMeshEdge *edge : crossing) {
                const NodePair old = Normalised(edge->nodeA, edge->nodeB);
                CMeshEdge *flipped = ForceFlip(edge);
                if (!flipped)
                    continue;
                // The flipped edge no longer joins the old pair, so that pair is dropped from the
                // list of edges made.
                newEdges.erase(std::remove(newEdges.begin(), newEdges.end(), old), newEdges.end());
                const NodePair made = Normalised(flipped->nodeA, flipped->nodeB);
                if (made != Normalised(a, b))
                    newEdges.push_back(made);
            }
        }
        // The edges made by forced flips, other than the recovered segment itself, are each
        // offered to TryFlip once recovery of this segment ends.
        for (const NodePair &pair : newEdges) {
            if (CMeshEdge *edge = m_mesh.FindEdge(pair.first, pair.second))
                TryFlip(edge);
        }
    }
    if (queueWasEmpty)
        EmptyEdgeQueue();
}

void CMeshGenerator::EmptyEdgeQueue()
{
    // This relies on UnqueueEdge taking the edge out of the queue so that the head advances.
    while (CMeshEdge *edge = m_mesh.GetEdgeQueueHead())
        m_mesh.UnqueueEdge(edge);
}

// ---- regeneration

void CMeshGenerator::RemoveJointCopyNodes()
{
    // Nothing happens without joint elements or without the hook that names their nodes.
    if (m_mesh.GetNumJointElements() == 0 || !m_hooks.jointElementNodes)
        return;
    std::vector<std::uint8_t> marked(m_mesh.GetNumNodes(), 0);
    for (int node : m_hooks.jointElementNodes()) {
        if (m_mesh.IsValidNode(node))
            marked[node] = 1;
    }
    // Only nodes from kFrameNodeCount upward are examined, highest first. A marked node is
    // destroyed only when FindNodeAt returns another node at its position with a lower index.
    for (int i = m_mesh.GetNumNodes() - 1; i >= JXMesh::kFrameNodeCount; --i) {
        if (!marked[i])
            continue;
        const CMeshNode &n = m_mesh.GetNode(i);
        const int first = m_mesh.FindNodeAt(n.x, n.y, JXMesh::kFrameNodeCount, -1.0);
        if (first >= 0 && first < i)
            DestroyNode(i);
    }
}

bool CMeshGenerator::Remesh(int elementType)
{
    CMeshWaitCursor cursor;
    m_lastError.clear();
    try {
        // Only std::bad_alloc is caught here; it leaves m_lastError set and returns false. Any
        // other exception reaches the caller.
        return RemeshSteps(elementType);
    } catch (const std::bad_alloc &) {
        m_lastError = QStringLiteral("Out of memory while generating the mesh.");
        m_mesh.ResetStatusText();
        return false;
    }
}

bool CMeshGenerator::RemeshSteps(int elementType)
{
    // The midside nodes go before the new type is stored: the removal looks at the type the
    // mesh has, and a corner-node type would leave them behind as corner nodes.
    const int type = elementType != -1 ? elementType : m_mesh.GetElementType();
    RemoveMidsideNodes();
    SetElementType(type);
    FitFrameToNodes();
    m_mesh.SetStatusText(QStringLiteral("Generating Mesh"));
    m_mesh.FreeElementList();
    RemoveJointCopyNodes();
    if (m_hooks.clearJointElements)
        m_hooks.clearJointElements();

    const bool hasRegions = !m_mesh.GetMappedRegions().empty();
    if (hasRegions)
        PrepareMappedRegions();

    // Boundary recovery runs before excavated and outside elements are marked, so marking sees the
    // triangulation with its boundary segments flipped back in.
    Triangulate(nullptr);
    RecoverBoundaryEdges();
    MarkExcavatedElements();
    MarkOutsideElements();

    m_mesh.SetStatusText(QStringLiteral("Smoothing Mesh"));
    SmoothNodes();

    if (type == MeshQuad4 || type == MeshQuad8) {
        m_mesh.SetStatusText(QStringLiteral("Creating Quadrilaterals"));
        m_mesh.QueueAllEdges();
        CreateQuadrilaterals(nullptr);
        // Creating quadrilaterals replaces elements, so the marking is repeated on the new ones.
        MarkExcavatedElements();
        MarkOutsideElements();
    }
    if (hasRegions) {
        GenerateMappedRegions();
        FinishMappedRegions();
        EmptyEdgeQueue();
    }
    if (m_hooks.createJointElements)
        m_hooks.createJointElements();
    m_mesh.QueueAllEdges();
    if (type == MeshTriangle6 || type == MeshQuad8) {
        // The midside step raises the type itself; it starts from the corner-node type.
        SetElementType(type == MeshTriangle6 ? MeshTriangle3 : MeshQuad4);
        GenerateMidsideNodes(nullptr);
    }
    m_mesh.SetModified(1);
    m_mesh.ResetStatusText();
    return true;
}

int CMeshGenerator::RegenerateMesh(double left, double top, double right, double bottom)
{
    // For each element whose centroid falls inside the window (edges included, with top at or
    // above bottom), a node is added at the centroid. For example, corners (0,0), (3,0) and (0,3)
    // give (1,1). The whole mesh is then remeshed once, and 0 is always returned.
    m_mesh.BuildElementTable();
    bool added = false;
    const int count = m_mesh.GetNumTableElements();
    std::vector<std::pair<double, double>> centres;
    for (int i = 0; i < count; ++i) {
        int material = 0;
        std::array<std::int32_t, 8> nodes {};
        const int n = m_mesh.GetElementNodeList(i, 0, material, nodes);
        if (n <= 0)
            continue;
        double cx = 0.0, cy = 0.0;
        int used = 0;
        // The centroid averages only the listed nodes whose coordinates are found. Elements with
        // none are skipped.
        for (int k = 0; k < n && k < 8; ++k) {
            double x = 0.0, y = 0.0;
            if (!m_mesh.GetNodeXY(nodes[k], x, y))
                continue;
            cx += x;
            cy += y;
            ++used;
        }
        if (used == 0)
            continue;
        cx /= used;
        cy /= used;
        if (left <= cx && cx <= right && bottom <= cy && cy <= top)
            centres.emplace_back(cx, cy);
    }
    for (const auto &[x, y] : centres) {
        m_mesh.AddNode(x, y, false, false);
        // Mapped regions holding the new node are removed so that the remesh does not map over it.
        RemoveRegionsContainingPoint(x, y);
        added = true;
    }
    if (added) {
        Remesh(m_mesh.GetElementType());
        if (m_hooks.clearBeamData)
            m_hooks.clearBeamData();
    }
    m_mesh.FreeElementTable();
    return 0;
}

// ---- export

void CMeshGenerator::GetTriangles(std::vector<CMeshTriangleRecord> &triangles, int stageCount) const
{
    // An empty mesh gives an empty list. Removed elements are skipped.
    triangles.clear();
    if (m_mesh.GetNumNodes() == 0)
        return;
    // The stage count is clamped to 0 through kMaxStages. For example, 0 gives each record an
    // empty material list.
    const int stages = std::clamp(stageCount, 0, kMaxStages);
    m_mesh.ForEachListElement([&](const CMeshListElement *e) {
        if (e->removed)
            return;
        CMeshTriangleRecord record;
        std::array<std::array<double, 2> *, 3> corners {&record.a, &record.b, &record.c};
        for (int k = 0; k < 3; ++k)
            m_mesh.GetNodeXY(e->corners[k], (*corners[k])[0], (*corners[k])[1]);
        record.materials.resize(stages);
        for (int s = 0; s < stages; ++s)
            record.materials[s] = e->materials.Get(s);
        triangles.push_back(std::move(record));
    });
}
