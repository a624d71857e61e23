// Lookups across the groups of linked nodes that joint elements create, midside nodes on the
// boundaries, and which nodes and elements take part in a stage.

#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"

#include <algorithm>
#include <array>
#include <span>

// Returns node unchanged when the mesh has no joint elements or node is invalid; only a copy whose
// master index is valid is mapped to that master.
int JXMesh::GetMasterNode(int node) const
{
    if (GetNumJointElements() == 0 || !IsValidNode(node))
        return node;
    const CMeshNode &n = m_nodes[node];
    // A node that holds its own list of linked nodes counts as its group's master, even if it is
    // also flagged as a copy.
    if (n.hasLinkedNodes)
        return node;
    if (n.isCopy && IsValidNode(n.masterIndex))
        return n.masterIndex;
    return node;
}

// Fills nodes with the master first, then its valid copies in list order, leaving out node itself
// unless includeSelf; returns the count. For example, with master 5 and copies {8, 12}, asking for
// 8 without self gives {5, 12} and returns 2. A node in no group, or one whose master is invalid,
// gives an empty list and 0.
int JXMesh::GetLinkedNodes(int node, std::vector<int> &nodes, bool includeSelf) const
{
    nodes.clear();
    if (!IsValidNode(node))
        return 0;
    const CMeshNode &n = m_nodes[node];
    if (!n.hasLinkedNodes && !n.isCopy)
        return 0;
    const int master = n.isCopy ? n.masterIndex : node;
    if (!IsValidNode(master))
        return 0;
    auto add = [&](int member) {
        if (member != node || includeSelf)
            nodes.push_back(member);
    };
    add(master);
    // Invalid entries and entries equal to the master are skipped, so the master appears once.
    for (int copy : m_nodes[master].Extras().linkedNodes) {
        if (IsValidNode(copy) && copy != master)
            add(copy);
    }
    return static_cast<int>(nodes.size());
}

// A null edge, or an edge with no live (non-removed) element on either side, counts as dead; an
// edge with one live side is still alive.
bool JXMesh::IsEdgeDead(const CMeshEdge *edge)
{
    if (!edge)
        return true;
    const bool leftLive = edge->left && !edge->left->removed;
    const bool rightLive = edge->right && !edge->right->removed;
    return !leftLive && !rightLive;
}

// Tries every pair drawn from the linked groups of a and b and rewrites a and b to the pair that
// the first live edge found joins. On false, a and b are unchanged and edge holds the result of
// the direct a-b lookup, which may be null or dead.
bool JXMesh::FindEdgeAcrossLinkedNodes(int &a, int &b, CMeshEdge *&edge) const
{
    if (!IsValidNode(a) || !IsValidNode(b))
        return false;
    if (GetNumJointElements() > 0 && m_linkedNodeCount >= 1) {
        std::vector<int> groupA;
        std::vector<int> groupB;
        // A node in no group stands for itself, so the pair loop still covers it.
        if (GetLinkedNodes(a, groupA, true) == 0)
            groupA = {a};
        if (GetLinkedNodes(b, groupB, true) == 0)
            groupB = {b};
        // Both groups list the master first, so scanning from the back tries copies before masters
        // and the master-master pair last.
        for (int i = static_cast<int>(groupA.size()) - 1; i >= 0; --i) {
            for (int j = static_cast<int>(groupB.size()) - 1; j >= 0; --j) {
                CMeshEdge *e = FindEdge(groupA[i], groupB[j]);
                if (!IsEdgeDead(e)) {
                    a = groupA[i];
                    b = groupB[j];
                    edge = e;
                    return true;
                }
            }
        }
    }
    edge = FindEdge(a, b);
    return !IsEdgeDead(edge);
}

// Only the first entries of a and b are read as the two nodes; a, b and edges are then replaced by
// parallel lists, one entry per live edge between the two groups. An empty or invalid input gives
// three empty lists and 0.
int JXMesh::FindEdgesAcrossLinkedNodes(std::vector<int> &a, std::vector<int> &b,
                                       std::vector<CMeshEdge *> &edges) const
{
    const int nodeA = a.empty() ? -1 : a.front();
    const int nodeB = b.empty() ? -1 : b.front();
    a.clear();
    b.clear();
    edges.clear();
    if (!IsValidNode(nodeA) || !IsValidNode(nodeB))
        return 0;
    if (GetNumJointElements() > 0 && m_linkedNodeCount >= 1) {
        std::vector<int> groupA;
        std::vector<int> groupB;
        if (GetLinkedNodes(nodeA, groupA, true) == 0)
            groupA = {nodeA};
        if (GetLinkedNodes(nodeB, groupB, true) == 0)
            groupB = {nodeB};
        for (int i = static_cast<int>(groupA.size()) - 1; i >= 0; --i) {
            for (int j = static_cast<int>(groupB.size()) - 1; j >= 0; --j) {
                CMeshEdge *e = FindEdge(groupA[i], groupB[j]);
                if (!IsEdgeDead(e)) {
                    a.push_back(groupA[i]);
                    b.push_back(groupB[j]);
                    edges.push_back(e);
                }
            }
        }
    }
    // The direct lookup covers meshes where the group search is skipped.
    if (edges.empty()) {
        CMeshEdge *e = FindEdge(nodeA, nodeB);
        if (!IsEdgeDead(e)) {
            a.push_back(nodeA);
            b.push_back(nodeB);
            edges.push_back(e);
        }
    }
    return static_cast<int>(edges.size());
}

// Returns -1 for a null edge or when the mesh has no midside nodes.
int JXMesh::GetEdgeMidsideNode(const CMeshEdge *edge) const
{
    return edge && HasMidsideNodes() ? edge->midside : -1;
}

// A midside node that is a copy is reported as its master, so every member of a linked group
// yields one node; -1 when there are no midside nodes or no live edge.
int JXMesh::GetBoundaryEdgeMidsideNode(int a, int b) const
{
    if (!HasMidsideNodes())
        return -1;
    CMeshEdge *edge = nullptr;
    if (!FindEdgeAcrossLinkedNodes(a, b, edge))
        return -1;
    const int midside = edge->midside;
    if (IsValidNode(midside) && m_nodes[midside].isCopy
        && IsValidNode(m_nodes[midside].masterIndex))
        return m_nodes[midside].masterIndex;
    return midside;
}

// Fixes the midside node of every segment on the external boundary and the excavations, which are
// treated as closed, and on the internal boundaries, which are treated as open.
void JXMesh::MarkBoundaryMidsideNodesFixed()
{
    if (!HasMidsideNodes())
        return;
    auto mark = [this](const std::vector<std::int32_t> &list, bool closed) {
        const std::size_t count = list.size();
        // A list with fewer than two nodes has no segment.
        if (count < 2)
            return;
        // A closed list that does not repeat its first node gets a wrapping segment: {1,2,3} gives
        // 1-2, 2-3 and 3-1 through the modulo, while {1,2,3,1} gives the same three segments
        // without wrapping; an open {1,2,3} gives only 1-2 and 2-3.
        const std::size_t segments = closed && list.front() != list.back() ? count : count - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const int m = GetBoundaryEdgeMidsideNode(list[i], list[(i + 1) % count]);
            if (m >= 0)
                SetNodeFixed(m);
        }
    };
    mark(m_external.nodes, true);
    for (const CMeshBoundary &b : m_excavations)
        mark(b.nodes, true);
    for (const CMeshBoundary &b : m_internals)
        mark(b.nodes, false);
}

// One mark per node (plus slack) for the nodes of the elements that exist in the stage.
std::vector<std::uint8_t> JXMesh::MarkStageNodes(int stage, int &elementCount,
                                                 int minimumSize) const
{
    elementCount = 0;
    const int nodeCount = GetNumNodes();
    // The vector is at least minimumSize long, so callers can index every node below minimumSize
    // without a bounds check.
    std::vector<std::uint8_t> marks(std::max(nodeCount + 10, minimumSize), 0);
    auto mark = [&](int node) {
        if (node >= 0 && node <= nodeCount && node < static_cast<int>(marks.size()))
            marks[node] = 1;
    };
    const bool midside = HasMidsideNodes();
    ForEachListElement([&](const CMeshListElement *e) {
        // First halves are skipped so each pair is handled once, through its second half; a
        // material of 0 means the element is absent in that stage.
        if (e->removed || e->pairCode == CMeshListElement::FirstHalf
            || e->materials.Get(stage) == 0)
            return;
        ++elementCount;
        ForEachNodeOf(e, midside, mark);
    });
    return marks;
}

// Returns false with both counts at 0 when there are no nodes or no element list.
bool JXMesh::CountStageNodesAndElements(int stage, int &nodeCount, int &elementCount) const
{
    nodeCount = 0;
    elementCount = 0;
    if (m_nodes.empty() || !m_elementListHead)
        return false;
    const std::vector<std::uint8_t> marks = MarkStageNodes(stage, elementCount, 0);
    // Clamps to both the node count and the last index of marks.
    const int last = std::min<int>(GetNumNodes(), static_cast<int>(marks.size()) - 1);
    for (int i = 0; i <= last; ++i)
        nodeCount += marks[i];
    return true;
}

// Sets active[i] to 1 or 0 for nodes[i] in the stage, over the shorter of the two spans. The built
// tables already include liner nodes, so a successful table read returns before
// MarkInstalledLinerNodes.
void JXMesh::MarkActiveNodes(std::span<const int> nodes, std::span<int> active, int stage) const
{
    const std::size_t n = std::min(nodes.size(), active.size());
    nodes = nodes.first(n);
    active = active.first(n);
    if (m_nodeActivityBuilt && GetNodeActivityFromTables(nodes, active, stage))
        return;
    if (!m_nodes.empty() && m_elementListHead) {
        int elementCount = 0;
        // largest is one past the highest requested node, so marks can be indexed by every entry;
        // a negative node gets 0.
        int largest = 0;
        for (int node : nodes)
            largest = std::max(largest, node + 1);
        const std::vector<std::uint8_t> marks = MarkStageNodes(stage, elementCount, largest);
        for (std::size_t i = 0; i < n; ++i)
            active[i] = nodes[i] >= 0 ? marks[nodes[i]] : 0;
    }
    MarkInstalledLinerNodes(nodes, active, stage);
}

// Builds one bitset per stage, with bit n set when node n belongs to an element that exists in
// that stage; stages are clamped to 0 through kMaxStages.
void JXMesh::BuildNodeActivityTables(int stageCount)
{
    stageCount = std::clamp(stageCount, 0, kMaxStages);
    // Table reads are used only while this flag is set, so it stays clear until the rebuild is
    // complete.
    m_nodeActivityBuilt = false;
    const int nodeCount = GetNumNodes();
    m_nodeActivity.assign(stageCount, std::vector<std::uint64_t>(ActivityWords(nodeCount), 0));
    m_nodeActivityNodes = nodeCount;
    // One walk over the elements gives each node the set of stages in which some element of it
    // exists (the stages where the element's material is not 0); the tables are read off the
    // sets. Up to 64 stages go a word a node, more in 64-stage rounds.
    const bool midside = HasMidsideNodes();
    std::vector<std::uint64_t> stagesOfNode;
    for (int first = 0; first < stageCount; first += 64) {
        const int last = std::min(stageCount, first + 64); // past the round's last stage
        stagesOfNode.assign(nodeCount, 0);
        // The last stage at which some element changes material: every later stage's table is
        // that stage's.
        int settled = 0;
        ForEachListElement([&](const CMeshListElement *e) {
            if (e->removed || e->pairCode == CMeshListElement::FirstHalf)
                return;
            const auto changes = e->materials.GetChanges();
            if (!changes.empty())
                settled = std::max(settled, int(changes.back().stage));
            // The returned mask has bit s - first set for each stage s in the round at which the
            // element has a material.
            const std::uint64_t stages = e->materials.StagesWithMaterial(first, last);
            if (stages == 0)
                return;
            auto mark = [&](int node) {
                if (node >= 0 && node < nodeCount)
                    stagesOfNode[node] |= stages;
            };
            ForEachNodeOf(e, midside, mark);
        });
        // repeated is settled clamped into the round. For example, with 10 stages and settled 3,
        // stages 0 to 3 are built from the bits and 4 to 9 copy stage 3.
        const int repeated = std::clamp(settled, first, last - 1);
        for (int s = first; s < last; ++s) {
            if (s > repeated) {
                m_nodeActivity[s] = m_nodeActivity[repeated];
                continue;
            }
            std::uint64_t *table = m_nodeActivity[s].data();
            for (int n = 0; n < nodeCount; ++n)
                table[n >> 6] |= ((stagesOfNode[n] >> (s - first)) & 1) << (n & 63);
        }
    }
    // Each table is unpacked to one int per node, MarkInstalledLinerNodes adds the liner nodes,
    // and the table is cleared and packed again.
    if (m_support->GetNumLinerElements() > 0) {
        std::vector<int> all(nodeCount);
        for (int i = 0; i < nodeCount; ++i)
            all[i] = i;
        std::vector<int> active(nodeCount);
        for (int s = 0; s < stageCount; ++s) {
            std::vector<std::uint64_t> &table = m_nodeActivity[s];
            for (int n = 0; n < nodeCount; ++n)
                active[n] = ActivityBit(table, n);
            MarkInstalledLinerNodes(all, active, s);
            std::fill(table.begin(), table.end(), 0);
            for (int n = 0; n < nodeCount; ++n)
                table[n >> 6] |= std::uint64_t(active[n] != 0) << (n & 63);
        }
    }
    m_nodeActivityBuilt = true;
}

// Returns false for a stage without a table, or on the first node outside the node count the
// tables were built for; entries of active before that node have already been written.
bool JXMesh::GetNodeActivityFromTables(std::span<const int> nodes, std::span<int> active,
                                       int stage) const
{
    if (stage < 0 || stage >= static_cast<int>(m_nodeActivity.size()))
        return false;
    const std::vector<std::uint64_t> &table = m_nodeActivity[stage];
    const std::size_t n = std::min(nodes.size(), active.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (nodes[i] < 0 || nodes[i] >= m_nodeActivityNodes)
            return false;
        active[i] = ActivityBit(table, nodes[i]);
    }
    return true;
}

// Tests only the triangle's bounding box, widened by an absolute 1e-7 on each side; points on the
// widened box count as inside.
bool JXMesh::PointInTriangleBox(double x, double y, double x1, double y1, double x2, double y2,
                                double x3, double y3)
{
    constexpr double tolerance = 1e-7;
    return std::min({x1, x2, x3}) - tolerance <= x && x <= std::max({x1, x2, x3}) + tolerance
        && std::min({y1, y2, y3}) - tolerance <= y && y <= std::max({y1, y2, y3}) + tolerance;
}
