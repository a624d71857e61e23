// Questions asked of a complete mesh: stage materials, stage outlines, edges on the mesher's
// boundary lists, boundary paths, the state of both sides of a boundary segment, and applied
// nodal forces.

#include "mesh/jx_mesh.h"

#include "geometry/algorithms/planar_geometry.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Builds a key that ignores order: the smaller number goes in the high 32 bits and the larger in
// the low 32. For example, (5, 3) and (3, 5) both give (3 << 32) | 5. Casting through uint32 keeps
// the bits of each int, so different pairs give different keys.
std::uint64_t PairKey(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
}

// Expects element to be one of the edge's two sides. If it is not the left side, the left side is
// returned.
const CMeshListElement *ElementAcross(const CMeshEdge *edge, const CMeshListElement *element)
{
    return edge->left == element ? edge->right : edge->left;
}

} // namespace

// ---- stage materials

bool JXMesh::IsMaterialUsed(int material, int stage) const
{
    // A mesh without nodes has no elements to ask about.
    if (m_nodes.empty())
        return false;
    bool used = false;
    // The walk still visits every element, but once a match is found each later visit returns at
    // once.
    ForEachListElement([&](const CMeshListElement *e) {
        // A quadrilateral's first half is skipped, so it is tested once, through its second half.
        // A negative stage asks whether any stage uses the material.
        if (used || e->removed || e->pairCode == CMeshListElement::FirstHalf)
            return;
        used = stage < 0 ? e->materials.IsUsed(material) : e->materials.Get(stage) == material;
    });
    return used;
}

bool JXMesh::SetElementMaterialFromStage(int element, int material, int stage)
{
    // Without an element table, the number is taken as an ordinal in the working list.
    if (!HasElementTable())
        return SetListElementMaterialFromStage(element, material, stage);
    if (element < 0 || element >= GetNumTableElements())
        return false;
    // A stage past the last one is accepted and changes nothing.
    if (stage > kLastStage)
        return true;
    CMeshElement &entry = m_elementTable[element];
    // The table entry and both halves of a quadrilateral get the same material, so the table and
    // the working list agree.
    entry.materials.SetFrom(stage, material);
    if (entry.listElement)
        entry.listElement->materials.SetFrom(stage, material);
    if (entry.partner)
        entry.partner->materials.SetFrom(stage, material);
    m_modified = 1;
    return true;
}

bool JXMesh::SetListElementMaterialFromStage(int ordinal, int material, int stage)
{
    if (!m_elementListHead)
        return false;
    // Marked as modified before the search, whether or not an element is found.
    m_modified = 1;
    int count = 0;
    bool found = false;
    ForEachListElement([&](CMeshListElement *e) {
        if (e->removed || e->pairCode == CMeshListElement::FirstHalf)
            return;
        // Removed elements and first halves take no number, so each quadrilateral takes one
        // ordinal.
        const int current = count++;
        // An ordinal of -1 selects every counted element.
        if (ordinal != -1 && current != ordinal)
            return;
        found = true;
        e->materials.SetFrom(stage, material);
        // The second half carries its first half along, so both halves of the quadrilateral stay
        // equal.
        if (e->pairCode == CMeshListElement::SecondHalf)
            e->previous->materials.SetFrom(stage, material);
        if (e->tableIndex >= 0 && e->tableIndex < GetNumTableElements())
            m_elementTable[e->tableIndex].materials.SetFrom(stage, material);
    });
    return found;
}

template<typename Test>
const CMeshListElement *JXMesh::FindElementAt(double x, double y, Test &&test) const
{
    if (!m_elementListHead)
        return nullptr;
    // The locator is built on first use from every list element, removed ones included. The
    // predicate below skips the removed ones.
    if (!m_elementLocator.IsValid()) {
        std::vector<CMeshListElement *> elements;
        ForEachListElement([&](CMeshListElement *e) { elements.push_back(e); });
        m_elementLocator.Build(m_nodes, elements);
    }
    return m_elementLocator.FindFirst(x, y, [&](const CMeshListElement *e) {
        if (e->removed)
            return false;
        const CMeshNode &a = m_nodes[e->corners[0]];
        const CMeshNode &b = m_nodes[e->corners[1]];
        const CMeshNode &c = m_nodes[e->corners[2]];
        // The cheap bounding-box test runs first. The caller's exact test runs only on elements
        // that pass it.
        return PointInTriangleBox(x, y, a.x, a.y, b.x, b.y, c.x, c.y) && test(a, b, c);
    });
}

bool JXMesh::GetStageMaterialsAtPoint(double x, double y,
                                      std::span<std::int32_t, kMaxStages> materials) const
{
    // The array is zeroed first, so a point outside every element leaves all stages at 0.
    std::fill(materials.begin(), materials.end(), 0);
    const CMeshListElement *found
        = FindElementAt(x, y, [&](const CMeshNode &a, const CMeshNode &b, const CMeshNode &c) {
              const CGeoPoint corners[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
              // With edges ignored, the answer follows the plain crossing rule.
              return PointInPolygon(x, y, corners, EdgeModeIgnore);
          });
    if (!found)
        return false;
    found->materials.ToArray(materials);
    return true;
}

bool JXMesh::GetMaterialAtPoint(double x, double y, int stage, int &material, int edgeMode) const
{
    const CMeshListElement *found
        = FindElementAt(x, y, [&](const CMeshNode &a, const CMeshNode &b, const CMeshNode &c) {
              return PointInTriangle(a.x, a.y, b.x, b.y, c.x, c.y, x, y, edgeMode);
          });
    // On a miss, material is left as it was.
    if (!found)
        return false;
    material = found->materials.Get(stage);
    return true;
}

bool JXMesh::SetCurrentStage(int stage)
{
    // Accepts only 0 to kLastStage; any other value leaves the current stage unchanged.
    if (stage < 0 || stage > kLastStage)
        return false;
    m_currentStage = stage;
    return true;
}

// ---- stage outlines

int JXMesh::GetStageBoundaryEdges(std::vector<CMeshNodePair> &edges, int stage,
                                  bool withMidside) const
{
    edges.clear();
    // Sides are split at their midside node only when the mesh has midside nodes.
    const bool midsides = withMidside && HasMidsideNodes();
    auto exists = [stage](const CMeshListElement *e) {
        // An element exists at a stage when it is present, not removed, and has a nonzero material
        // there.
        return e && !e->removed && e->materials.Get(stage) != 0;
    };
    ForEachListElement([&](const CMeshListElement *e) {
        if (!exists(e))
            return;
        // Side i runs from corner i to corner i + 1, in the same order as edges (a-b, b-c, c-a).
        for (int i = 0; i < 3; ++i) {
            const CMeshEdge *edge = e->edges[i];
            // A side is on the outline when it has no edge, or when the element across does not
            // exist at this stage.
            if (edge && exists(ElementAcross(edge, e)))
                continue;
            // Each end goes through MapNodeToStage with the element's joint-per-side entry, so the
            // pair names the stage's node.
            const int start = MapNodeToStage(e->corners[i], false, e->jointPerSide, stage);
            const int end = MapNodeToStage(e->corners[(i + 1) % 3], false, e->jointPerSide, stage);
            const int midside = edge ? edge->midside : -1;
            // For example, side 4-9 with midside 17 gives the pairs (4, 17) and (17, 9).
            if (midsides && midside >= 0) {
                const int m = MapNodeToStage(midside, true, e->jointPerSide, stage);
                edges.push_back({start, m});
                edges.push_back({m, end});
            } else {
                edges.push_back({start, end});
            }
        }
    });
    return static_cast<int>(edges.size());
}

int JXMesh::GetStageExcavationOutlines(std::vector<std::vector<int>> &outlines, int stage) const
{
    outlines.clear();
    std::vector<CMeshNodePair> boundaryEdges;
    // Midsides are left out; outlines run corner to corner.
    GetStageBoundaryEdges(boundaryEdges, stage, false);

    // Groups are used only when linked nodes exist. The key then maps each copy to its master, so
    // copies of one node join the same chain.
    const bool useGroups = m_linkedNodeCount > 0;
    auto key = [&](int node) { return GroupKey(node, useGroups); };

    std::vector<CMeshNodePair> edges;
    for (const CMeshNodePair &p : boundaryEdges) {
        // Edges on the external boundary, and with groups those on a joint ring, are not
        // excavation outlines.
        if (IsEdgeOnExternalBoundary(p.start, p.end, useGroups)
            || (useGroups && IsEdgeOnJointBoundary(p.start, p.end, true)))
            continue;
        // Stored reversed, running from end to start.
        edges.push_back({p.end, p.start});
    }

    // Chain the edges: each step takes the earliest unused edge that continues the chain at its
    // end or, failing that, at its start.
    std::unordered_map<int, std::vector<int>> byNode;
    for (int k = 0; k < static_cast<int>(edges.size()); ++k) {
        byNode[key(edges[k].start)].push_back(k);
        // An edge is filed under each end's key, and only once when both ends share a key.
        if (key(edges[k].end) != key(edges[k].start))
            byNode[key(edges[k].end)].push_back(k);
    }
    // Taken edges are never released, so a key's cursor only moves forward. Each list is scanned
    // once in all.
    std::unordered_map<int, std::size_t> cursor;
    std::vector<std::uint8_t> taken(edges.size(), 0);
    auto firstUnused = [&](int node) {
        const auto it = byNode.find(key(node));
        if (it == byNode.end())
            return -1;
        std::size_t &c = cursor[key(node)];
        while (c < it->second.size() && taken[it->second[c]])
            ++c;
        return c < it->second.size() ? it->second[c] : -1;
    };

    int nextStart = 0;
    while (true) {
        // The lowest untaken edge starts each new chain.
        while (nextStart < static_cast<int>(edges.size()) && taken[nextStart])
            ++nextStart;
        if (nextStart >= static_cast<int>(edges.size()))
            break;
        taken[nextStart] = 1;
        std::vector<int> chain {edges[nextStart].start, edges[nextStart].end};
        while (true) {
            const int atEnd = firstUnused(chain.back());
            const int atFront = firstUnused(chain.front());
            int k = atEnd;
            // The lower of the two candidate indices wins. For example, with atEnd = 7 and atFront
            // = 4, edge 4 is taken.
            if (k < 0 || (atFront >= 0 && atFront < k))
                k = atFront;
            if (k < 0)
                break;
            taken[k] = 1;
            const CMeshNodePair &e = edges[k];
            // An edge that touches the chain's end is attached there, even when it was found at
            // the front. An edge that joins both ends closes the ring at its end.
            if (key(e.start) == key(chain.back()) || key(e.end) == key(chain.back())) {
                const bool startMatches = key(e.start) == key(chain.back());
                const int matching = startMatches ? e.start : e.end;
                const int other = startMatches ? e.end : e.start;
                // With groups, the matching node can be another copy than the chain's last node.
                // Both are then kept: a chain ending at 12 that meets copy 40 of 12 grows as 12,
                // 40, other.
                if (matching != chain.back())
                    chain.push_back(matching);
                chain.push_back(other);
            } else {
                const bool startMatches = key(e.start) == key(chain.front());
                const int matching = startMatches ? e.start : e.end;
                const int other = startMatches ? e.end : e.start;
                if (matching != chain.front())
                    chain.insert(chain.begin(), matching);
                chain.insert(chain.begin(), other);
            }
        }
        outlines.push_back(std::move(chain));
    }
    return static_cast<int>(outlines.size());
}

// ---- edges on boundary lists

int JXMesh::GetNodeGroup(int node, std::vector<int> &group) const
{
    // A node without linked nodes forms a group of itself, so the size is at least 1.
    if (GetLinkedNodes(node, group, true) == 0)
        group = {node};
    return static_cast<int>(group.size());
}

bool JXMesh::IsNodeInGroup(int key, int node, bool useGroups) const
{
    if (key == node)
        return true;
    if (!useGroups)
        return false;
    std::vector<int> group;
    // A group of one is only the node itself, and that case is handled above.
    if (GetNodeGroup(node, group) <= 1)
        return false;
    return std::find(group.begin(), group.end(), key) != group.end();
}

namespace {

// Bits that can be combined: one node pair may lie on several lists at once.
enum SegmentFlag : std::uint8_t {
    ExternalSegment = 1, // consecutive nodes of the external list
    ExternalClosing = 2, // its last and first node
    ExcavationSegment = 4,
    ExcavationClosing = 8, // only where the first and last node differ
    InternalSegment = 16,
    JointRingSegment = 32, // an internal list of a joint kind taken as a ring
};

} // namespace

int JXMesh::GroupKey(int node, bool useGroups) const
{
    // Without groups, or for an invalid node, the node is its own key.
    if (!useGroups || !IsValidNode(node))
        return node;
    const CMeshNode &n = m_nodes[node];
    // A copy maps to its master, but only when the master index is valid.
    return n.isCopy && IsValidNode(n.masterIndex) ? static_cast<int>(n.masterIndex) : node;
}

bool JXMesh::EdgeMatches(int a, int b, int c, int d, bool useGroups) const
{
    // Either orientation of the segment matches.
    return (IsNodeInGroup(c, a, useGroups) && IsNodeInGroup(d, b, useGroups))
        || (IsNodeInGroup(c, b, useGroups) && IsNodeInGroup(d, a, useGroups));
}

bool JXMesh::ListHasEdge(const CMeshBoundary &list, int a, int b, bool useGroups, bool ring) const
{
    const std::vector<std::int32_t> &n = list.nodes;
    for (std::size_t i = 0; i + 1 < n.size(); ++i) {
        if (EdgeMatches(a, b, n[i], n[i + 1], useGroups))
            return true;
    }
    // On a ring, the pair of the last and first node is also a segment.
    return ring && n.size() > 1 && EdgeMatches(a, b, n.back(), n.front(), useGroups);
}

// A node pair matches a segment when both name the same two nodes, or with node groups the same
// two groups; so every segment is filed once under the keys of its groups.
std::uint8_t JXMesh::BoundarySegmentFlags(int a, int b, bool useGroups) const
{
    // Keeps one index per mode, with and without groups.
    SegmentIndex &index = m_segmentIndex[useGroups ? 1 : 0];
    // The group index is rebuilt when the number of linked nodes changes, because the keys of
    // copies may have changed with it.
    if (!index.valid || (useGroups && index.linkedNodeCount != m_linkedNodeCount)) {
        index.flags.clear();
        auto file = [&](const std::vector<std::int32_t> &list, std::uint8_t consecutive,
                        std::uint8_t closing, bool closingOnlyWhenOpen) {
            // Flags are OR-ed in. Because PairKey ignores order, a segment matches in either
            // direction.
            for (std::size_t i = 0; i + 1 < list.size(); ++i)
                index.flags[PairKey(GroupKey(list[i], useGroups), GroupKey(list[i + 1], useGroups))]
                    |= consecutive;
            if (closing && list.size() > 1 && (!closingOnlyWhenOpen || list.front() != list.back()))
                index.flags[PairKey(GroupKey(list.back(), useGroups),
                                    GroupKey(list.front(), useGroups))]
                    |= closing;
        };
        // The external closing pair is always filed here; callers decide whether it counts.
        file(m_external.nodes, ExternalSegment, ExternalClosing, false);
        for (const CMeshBoundary &list : m_excavations)
            file(list.nodes, ExcavationSegment, ExcavationClosing, true);
        for (const CMeshBoundary &list : m_internals) {
            file(list.nodes, InternalSegment, 0, false);
            // A joint list is filed a second time as a ring, with one bit for both its segments
            // and its closing pair.
            if (IsJointKind(list.kind))
                file(list.nodes, JointRingSegment, JointRingSegment, false);
        }
        index.valid = true;
        index.linkedNodeCount = m_linkedNodeCount;
    }
    const auto it = index.flags.find(PairKey(GroupKey(a, useGroups), GroupKey(b, useGroups)));
    // A pair on no list has no flags.
    return it == index.flags.end() ? 0 : it->second;
}

bool JXMesh::IsEdgeOnAnyBoundary(int a, int b, bool useGroups) const
{
    // Only segments between two valid, fixed nodes can lie on a boundary.
    if (!IsValidNode(a) || !IsValidNode(b) || !m_nodes[a].fixed || !m_nodes[b].fixed)
        return false;
    const std::uint8_t flags = BoundarySegmentFlags(a, b, useGroups);
    // The external closing pair counts only where the list does not end on its first node.
    const bool externalOpen
        = !m_external.nodes.empty() && m_external.nodes.front() != m_external.nodes.back();
    return (flags & (ExternalSegment | ExcavationSegment | ExcavationClosing | InternalSegment))
        || ((flags & ExternalClosing) && externalOpen);
}

bool JXMesh::FindEdgeOnBoundaries(int a, int b, bool useGroups, std::uint8_t &onExternal) const
{
    const std::uint8_t flags = BoundarySegmentFlags(a, b, useGroups);
    // onExternal is set even when the call returns false.
    onExternal = (flags & (ExternalSegment | ExternalClosing)) ? 1 : 0;
    // Every bit counts except the joint-ring bit.
    return flags
        & (ExternalSegment | ExternalClosing | ExcavationSegment | ExcavationClosing
           | InternalSegment);
}

bool JXMesh::IsEdgeOnExternalBoundary(int a, int b, bool useGroups) const
{
    return BoundarySegmentFlags(a, b, useGroups) & (ExternalSegment | ExternalClosing);
}

bool JXMesh::IsEdgeOnJointBoundary(int a, int b, bool useGroups) const
{
    return BoundarySegmentFlags(a, b, useGroups) & JointRingSegment;
}

// ---- boundary paths

int JXMesh::FindBoundaryPathBetweenPoints(double x1, double y1, double x2, double y2,
                                          bool excavations, bool external, bool internal,
                                          std::vector<int> &path) const
{
    path.clear();
    // The tolerance is scaled to the two given points.
    const double t = RelativeTolerance(x1, y1, x2, y2);
    // The search starts at kFrameNodeCount, so frame nodes are never found.
    const int start = CNodeLocator::ScanForNode(m_nodes, x1, y1, kFrameNodeCount, t);
    if (start < 0)
        return 0;
    int end = CNodeLocator::ScanForNode(m_nodes, x2, y2, kFrameNodeCount, t);
    // When both points land on the same node, the search resumes after it, so another node at the
    // second point is found.
    if (end == start)
        end = CNodeLocator::ScanForNode(m_nodes, x2, y2, start + 1, t);
    if (end < 0)
        return 0;
    // Asks for midside nodes whenever the mesh has them, and without groups.
    return FindBoundaryPath(start, end, path, excavations, external, internal, HasMidsideNodes(),
                            false);
}

int JXMesh::FindBoundaryPath(int start, int end, std::vector<int> &path, bool excavations,
                             bool external, bool internal, bool midside, bool useGroups) const
{
    path.clear();
    // Lists are tried in this order: excavations, then the external list, then internal lists. The
    // first list that yields a path wins.
    if (excavations) {
        for (const CMeshBoundary &list : m_excavations) {
            if (const int n
                = FindPathOnBoundaryList(start, end, list.nodes, true, midside, useGroups, path))
                return n;
        }
    }
    if (external) {
        if (const int n
            = FindPathOnBoundaryList(start, end, m_external.nodes, true, midside, useGroups, path))
            return n;
    }
    if (internal) {
        for (const CMeshBoundary &list : m_internals) {
            if (const int n
                = FindPathOnBoundaryList(start, end, list.nodes, false, midside, useGroups, path))
                return n;
        }
    }
    return 0;
}

int JXMesh::FindPathOnBoundaryList(int start, int end, std::span<const std::int32_t> list,
                                   bool closed, bool midside, bool useGroups,
                                   std::vector<int> &path) const
{
    path.clear();
    // Frame nodes, invalid nodes and nodes that are not fixed have no boundary path.
    if (start < kFrameNodeCount || end < kFrameNodeCount || !IsValidNode(start) || !IsValidNode(end)
        || !m_nodes[start].fixed || !m_nodes[end].fixed)
        return 0;
    // Ends and list nodes are compared as masters, so a copy matches its master.
    start = GetMasterNode(start);
    end = GetMasterNode(end);
    std::vector<int> nodes;
    nodes.reserve(list.size());
    for (int n : list) {
        // One invalid node in the list fails the whole list.
        if (!IsValidNode(n))
            return 0;
        nodes.push_back(GetMasterNode(n));
    }
    // An open list that ends on its first node is treated as a ring without the repeated node.
    if (!closed && nodes.size() > 2 && nodes.front() == nodes.back()) {
        nodes.pop_back();
        closed = true;
    }
    const int count = static_cast<int>(nodes.size());
    std::vector<int> starts;
    std::vector<int> ends;
    // A node may appear more than once in a list, so every position is kept.
    for (int i = 0; i < count; ++i) {
        if (nodes[i] == start)
            starts.push_back(i);
        if (nodes[i] == end)
            ends.push_back(i);
    }

    const CMeshNode &s = m_nodes[start];
    const CMeshNode &e = m_nodes[end];
    // Walks from i to j by step (+1 or -1, wrapping on a ring); fails when a node in between
    // leaves the straight segment from start to end.
    auto walk = [&](int i, int j, int step, bool wrap, std::vector<int> &out) {
        out.clear();
        int k = i;
        // The bound count + 10 stops a walk that never reaches j.
        for (int steps = 0; steps <= count + 10; ++steps) {
            out.push_back(nodes[k]);
            if (k == j)
                return true;
            // The first node is not tested; j is reached before it would be tested.
            if (k != i) {
                const CMeshNode &n = m_nodes[nodes[k]];
                if (!PointOnSegment(n.x, n.y, s.x, s.y, e.x, e.y))
                    return false;
            }
            k += step;
            if (wrap)
                k = (k + count) % count;
            else if (k < 0 || k >= count)
                return false;
        }
        return false;
    };

    std::vector<int> found;
    auto search = [&]() {
        for (int i : starts) {
            for (int j : ends) {
                // The walk first goes straight toward j, then on a ring the other way with
                // wrapping. For example, with count 6, i = 1 and j = 4, it tries 1, 2, 3, 4, then
                // 1, 0, 5, 4.
                const int step = i <= j ? 1 : -1;
                if (walk(i, j, step, false, found) || (closed && walk(i, j, -step, true, found)))
                    return true;
            }
        }
        return false;
    };
    if (!search())
        return 0;
    if (midside && HasMidsideNodes()) {
        std::vector<int> withMidsides {found.front()};
        for (std::size_t k = 1; k < found.size(); ++k) {
            // A midside node is inserted only where the pair's edge has one.
            const int m = GetBoundaryEdgeMidsideNode(found[k - 1], found[k]);
            if (m >= 0)
                withMidsides.push_back(m);
            withMidsides.push_back(found[k]);
        }
        found = std::move(withMidsides);
    }
    // With groups, each node on the path is followed by its linked copies.
    if (useGroups && GetNumJointElements() > 0 && m_linkedNodeCount > 0) {
        std::vector<int> withGroups;
        std::vector<int> others;
        for (int n : found) {
            withGroups.push_back(n);
            GetLinkedNodes(n, others, false);
            withGroups.insert(withGroups.end(), others.begin(), others.end());
        }
        found = std::move(withGroups);
    }
    path = std::move(found);
    return static_cast<int>(path.size());
}

// ---- boundary segment sides

int JXMesh::GetSegmentSideState(int a, int b, int stage) const
{
    std::vector<int> nodesA {a};
    std::vector<int> nodesB {b};
    std::vector<CMeshEdge *> edges;
    // The edges between the two nodes, or between their linked copies, are found here. With none
    // found, the result is -1.
    if (FindEdgesAcrossLinkedNodes(nodesA, nodesB, edges) == 0)
        return -1;
    enum State { Unsettled, Empty, Filled };
    State right = Unsettled; // side 1: right of a to b
    State left = Unsettled; // side 2
    // The first element that decides a side fixes its state. A material below 1 means empty, and a
    // live element with material means filled. A removed element with material leaves the side
    // unsettled for a later edge.
    auto settle = [stage](State &state, const CMeshListElement *element) {
        if (state != Unsettled || !element)
            return;
        if (element->materials.Get(stage) < 1)
            state = Empty;
        else if (!element->removed)
            state = Filled;
    };
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const CMeshEdge *edge = edges[k];
        // When the edge runs in the same direction as a to b, its right field lies right of a to
        // b.
        const bool forward = edge->nodeA == nodesA[k];
        settle(right, forward ? edge->right : edge->left);
        settle(left, forward ? edge->left : edge->right);
    }
    // Bit 1 means the right side is not filled, and bit 2 the left. Unsettled counts as not
    // filled. For example, both sides filled give 0, and neither gives 3.
    return (right != Filled ? 1 : 0) + (left != Filled ? 2 : 0);
}

// ---- nodal forces

bool JXMesh::SetNodalForce(int node, int stage, double fx, double fy)
{
    if (!IsValidNode(node) || stage < 0 || stage > kLastStage)
        return false;
    std::vector<CNodalForce> &forces = m_nodes[node].MutableExtras().nodalForces.Mutable();
    // The list grows to stage + 1 with zero forces. For example, setting stage 3 on a node with no
    // forces leaves stages 0 to 2 at zero.
    if (static_cast<int>(forces.size()) <= stage)
        forces.resize(stage + 1);
    forces[stage] = {fx, fy};
    return true;
}

bool JXMesh::GetNodalForce(int node, int stage, double &fx, double &fy) const
{
    // A node without any forces reports false, not zeros.
    if (!IsValidNode(node) || !m_nodes[node].HasNodalForces() || stage < 0 || stage > kLastStage)
        return false;
    const std::vector<CNodalForce> &forces = m_nodes[node].Extras().nodalForces.Get();
    // Stages past the end of the list read as zero force.
    const CNodalForce f = stage < static_cast<int>(forces.size()) ? forces[stage] : CNodalForce();
    fx = f.fx;
    fy = f.fy;
    return true;
}

bool JXMesh::CopyNodalForces(int from, int to)
{
    if (!IsValidNode(from) || !IsValidNode(to))
        return false;
    // The target's forces are replaced only when the source has some; otherwise they are kept. The
    // call succeeds either way.
    if (m_nodes[from].HasNodalForces())
        m_nodes[to].MutableExtras().nodalForces = m_nodes[from].Extras().nodalForces;
    return true;
}

int JXMesh::GetStageNodalForces(int stage, std::vector<CStageNodalForce> &forces) const
{
    forces.clear();
    // The stage is clamped first and then checked against the stage range.
    stage = ClampStage(stage);
    if (stage < 0 || stage > kLastStage)
        return 0;
    for (int i = 0; i < GetNumNodes(); ++i) {
        const std::vector<CNodalForce> &f = m_nodes[i].Extras().nodalForces.Get();
        // Only nodes that have forces are listed; stages past a node's list report zeros.
        if (f.empty())
            continue;
        const CNodalForce value = stage < static_cast<int>(f.size()) ? f[stage] : CNodalForce();
        forces.push_back({i, value.fx, value.fy});
    }
    return static_cast<int>(forces.size());
}

bool JXMesh::HasAnyNodalForces() const
{
    for (int i = 0; i < GetNumNodes(); ++i) {
        if (m_nodes[i].HasNodalForces())
            return true;
    }
    return false;
}

void JXMesh::FreeNodalForces()
{
    for (CMeshNode &n : m_nodes) {
        // Only nodes that already have extras are touched, so no new extras are made.
        if (n.HasExtras())
            n.MutableExtras().nodalForces.Reset();
    }
}

bool JXMesh::CopyEdgeRestraintToMidside(int a, int b, int midside)
{
    int edgeA = a;
    int edgeB = b;
    CMeshEdge *edge = nullptr;
    // A and b must be joined by an edge, directly or through linked copies.
    if (!IsValidNode(midside) || !FindEdgeAcrossLinkedNodes(edgeA, edgeB, edge))
        return false;
    double ux = 0.0;
    double uy = 0.0;
    int type = GetNodeRestraint(a, ux, uy);
    const int typeB = GetNodeRestraintType(b);
    // When b is free the midside becomes free. Otherwise it takes a's type and displacements,
    // unless a has no valid type or is a node of an infinite element.
    if (typeB == RestraintFree)
        type = RestraintFree;
    else if (type < 0 || type == RestraintInfinite)
        return false;
    return SetNodeRestraint(midside, type, ux, uy, GetRestraintSide(midside, RestraintXY), false);
}
