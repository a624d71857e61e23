/*
 * Owns the mesh's nodes, edges, elements and boundaries, together with status-bar text, quality
 * limits and the node-removal path. The constructor gives the support object callbacks into this
 * mesh, so its joint and linked-node counts land in this mesh's own fields and its messages go
 * through ReportSectionError. Node removal runs in a fixed order. First it refuses nodes that are
 * out of range or in linked groups, then any that are still referred to. It then moves the rest
 * down and rewrites every node index through VisitNodeReferences. Finally it rebuilds the edge
 * lookup and per-node tables before the support object hears of the renumbering.
 */
#include "mesh/jx_mesh.h"

#include "mesh/mesh_support.h"

#include <algorithm>
#include <cmath>

namespace {

// Degrees times this constant give radians, that is, pi / 180.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr int kSerializedLevel = 12345;
constexpr int kStatusPane = 0;
constexpr int kLongestStatusText = 99;

} // namespace

JXMesh::JXMesh()
    : m_support(std::make_unique<CMeshSupport>(*this))
{
    // The callbacks capture this mesh, which owns the support object through m_support.
    m_support->SetCountListener([this](int jointElements, int linkedNodes) {
        m_jointElementCount = jointElements;
        m_linkedNodeCount = linkedNodes;
    });
    m_support->SetMessageSink([this](const QString &text) { ReportSectionError(text); });
    m_support->SetCornerSetter([this](CMeshListElement *element, int a, int b, int c, int m1,
                                      int m2,
                                      int m3) { SetElementCorners(element, a, b, c, m1, m2, m3); });
    m_random.SetMode(kRandomSeed, CRandomGenerator::LinearCongruential);
    SetDefaultQualityLimits();
    ResetCounts();
    m_statusText.clear();
}

JXMesh::~JXMesh()
{
    // Clear also empties the support records while the support object still exists.
    Clear();
}

void JXMesh::ResetCounts()
{
    m_external = CMeshBoundary();
    BoundariesChanged();
    m_infiniteElementsPresent = 0;
    m_linkedNodeCount = 0;
    m_modified = 0;
    m_lastInsertedNode = 0;
    m_frameRing = nullptr;
    m_layeredLinerNodeMapCount = 0;
}

void JXMesh::Clear()
{
    // The element list and nodal forces are freed only when nodes exist.
    if (!m_nodes.empty()) {
        FreeElementList();
        FreeNodalForces();
        m_nodes.clear();
    }
    NodesMoved();
    m_nodeLocator.Invalidate();
    m_elementLocator.Invalidate();
    m_internals.clear();
    m_excavations.clear();
    m_external = CMeshBoundary();
    BoundariesChanged();
    // The support records refer to nodes and elements: they go with them.
    if (m_support)
        m_support->Clear();
    m_jointElementCount = 0;
    m_elementTable.clear();
    // shrink_to_fit hands back the table's memory, not only its elements.
    m_elementTable.shrink_to_fit();
    m_nodeJointElements.clear();
    m_nodeActivity.clear();
    m_nodeActivityNodes = 0;
    m_nodeActivityBuilt = false;
    ClearMappedRegions();
}

void JXMesh::Serialize(bool loading)
{
    SetLevel(kSerializedLevel);
}

bool JXMesh::GetNodeXY(int node, double &x, double &y, int mode) const
{
    // False for an invalid node, leaving x and y untouched.
    if (!IsValidNode(node))
        return false;
    x = m_nodes[node].x;
    y = m_nodes[node].y;
    return true;
}

bool JXMesh::GetNodeData(int node, double &x, double &y, double &value) const
{
    if (!IsValidNode(node))
        return false;
    x = m_nodes[node].x;
    y = m_nodes[node].y;
    value = m_nodes[node].Extras().auxiliaryValue;
    return true;
}

int JXMesh::GetNumElements() const
{
    int count = 0;
    ForEachListElement([&](const CMeshListElement *e) {
        // Removed elements and those marked FirstHalf are not counted.
        if (!e->removed && e->pairCode != CMeshListElement::FirstHalf)
            ++count;
    });
    return count;
}

void JXMesh::SetDefaultQualityLimits()
{
    SetTriangleQualityLimits(10.0, 20.0, 120.0);
    SetQuadQualityLimits(10.0, 45.0, 135.0);
}

void JXMesh::SetTriangleQualityLimits(double ratio, double smallestAngle, double largestAngle)
{
    m_triangleLimits = {ratio, smallestAngle, largestAngle};
    // The cosines are cached with the limits: 20 degrees gives about 0.940 and 120 degrees gives
    // -0.5. Cosine falls from 0 to 180 degrees, so a larger cosine means a smaller angle.
    m_triangleCosines
        = {std::cos(smallestAngle * kRadiansPerDegree), std::cos(largestAngle * kRadiansPerDegree)};
}

void JXMesh::SetQuadQualityLimits(double ratio, double smallestAngle, double largestAngle)
{
    m_quadLimits = {ratio, smallestAngle, largestAngle};
    m_quadCosines
        = {std::cos(smallestAngle * kRadiansPerDegree), std::cos(largestAngle * kRadiansPerDegree)};
}

void JXMesh::GetTriangleQualityLimits(double &ratio, double &smallestAngle,
                                      double &largestAngle) const
{
    ratio = m_triangleLimits[0];
    smallestAngle = m_triangleLimits[1];
    largestAngle = m_triangleLimits[2];
}

void JXMesh::GetQuadQualityLimits(double &ratio, double &smallestAngle, double &largestAngle) const
{
    ratio = m_quadLimits[0];
    smallestAngle = m_quadLimits[1];
    largestAngle = m_quadLimits[2];
}

void JXMesh::SetGroundwaterDisplayFlags(bool totalHead, bool elevationHead, bool flow,
                                        bool infiltration, bool undefined)
{
    m_groundwaterDisplay = {totalHead, elevationHead, flow, infiltration, undefined};
}

void JXMesh::WidenExtents(double x, double y)
{
    m_left = std::min(m_left, x);
    m_right = std::max(m_right, x);
    // y grows upward here: top takes the largest y and bottom the smallest.
    m_top = std::max(m_top, y);
    m_bottom = std::min(m_bottom, y);
}

void JXMesh::ReportSectionError(const QString &text) const
{
    if (m_messageSink)
        m_messageSink(text);
}

int JXMesh::SetStatusText(const QString &text)
{
    // 0 without a status bar; otherwise the pane's own result.
    if (!m_statusBar)
        return 0;
    m_statusText = text;
    // The base length lets AppendStatusProgress trim its dots back to this text.
    m_statusBaseLength = static_cast<int>(text.size());
    return m_statusBar->SetPaneText(kStatusPane, m_statusText, true);
}

int JXMesh::AppendStatusProgress()
{
    if (!m_statusBar || m_statusText.isEmpty())
        return 0;
    // Each call adds a dot; once the text passes kLongestStatusText characters it goes back to its
    // base, so with a 7-character base, 93 dots build up before the reset.
    if (m_statusText.size() > kLongestStatusText)
        m_statusText.truncate(m_statusBaseLength);
    else
        m_statusText.append(QLatin1Char('.'));
    return m_statusBar->SetPaneText(kStatusPane, m_statusText, true);
}

int JXMesh::ResetStatusText()
{
    if (!m_statusBar)
        return 0;
    m_statusText.clear();
    m_statusBaseLength = 0;
    return m_statusBar->SetPaneText(kStatusPane, QStringLiteral("For Help, press F1"), true);
}

std::size_t JXMesh::GetStageTableBytes() const
{
    // An estimate: every list and table element adds the fixed size of its stage materials plus
    // their heap bytes, and every activity table adds its capacity in 64-bit words.
    std::size_t bytes = 0;
    ForEachListElement([&](const CMeshListElement *e) {
        bytes += sizeof(CStageMaterials) + e->materials.GetHeapBytes();
    });
    for (const CMeshElement &e : m_elementTable)
        bytes += sizeof(CStageMaterials) + e.materials.GetHeapBytes();
    for (const auto &table : m_nodeActivity)
        bytes += table.capacity() * sizeof(std::uint64_t);
    return bytes;
}

// ---- node removal

void JXMesh::CompactNodeActivity(std::span<const std::int32_t> newIndex, int removed)
{
    // Each activity table holds one bit per node, 64 to a word: node i is bit i & 63 of word i >>
    // 6.
    const int count = static_cast<int>(newIndex.size());
    if (m_nodeActivity.empty())
        return;
    if (m_nodeActivityNodes < count) {
        // Tables of fewer nodes than were numbered cannot follow the removal: built again later.
        m_nodeActivity.clear();
        m_nodeActivityNodes = 0;
        m_nodeActivityBuilt = false;
        return;
    }
    const int nodes = m_nodeActivityNodes - removed;
    for (auto &table : m_nodeActivity) {
        std::vector<std::uint64_t> compacted(ActivityWords(nodes), 0);
        auto set = [&](int to, int from) {
            compacted[std::size_t(to) >> 6] |= std::uint64_t(ActivityBit(table, from)) << (to & 63);
        };
        // Kept nodes move their bit to the new index; nodes past the numbered count shift down by
        // the number removed, so with 10 numbered nodes, 2 removed and tables of 12 nodes, node 11
        // becomes 9.
        for (int i = 0; i < count; ++i) {
            if (newIndex[std::size_t(i)] >= 0)
                set(newIndex[std::size_t(i)], i);
        }
        for (int i = count; i < m_nodeActivityNodes; ++i)
            set(i - removed, i);
        table = std::move(compacted);
    }
    m_nodeActivityNodes = nodes;
}

void JXMesh::VisitNodeReferences(const std::function<void(std::int32_t &)> &f,
                                 const std::function<bool(int)> &visitRecord)
{
    // Hands f a reference to every node index field, so one walk serves both to find references
    // and, by writing through them, to renumber.
    ForEachListElement([&](CMeshListElement *e) {
        for (std::int32_t &corner : e->corners)
            f(corner);
        for (std::int32_t &midside : e->midsides)
            f(midside);
    });
    // The pool hands out its records read-only; the mesh owns them.
    m_edgePool.ForEachLive([&](const CMeshEdge *record) {
        auto *edge = const_cast<CMeshEdge *>(record);
        f(edge->nodeA);
        f(edge->nodeB);
        f(edge->midside);
    });
    for (CMeshElement &element : m_elementTable) {
        for (std::int32_t &node : element.nodes)
            f(node);
    }
    for (int i = 0; i < GetNumNodes(); ++i) {
        // A node's own master and linked-group fields are visited only when visitRecord accepts
        // the node.
        if (!visitRecord(i))
            continue;
        CMeshNode &node = m_nodes[i];
        f(node.masterIndex);
        if (node.HasExtras()) {
            for (std::int32_t &linked : node.MutableExtras().linkedNodes)
                f(linked);
        }
    }
    for (CMeshBoundary *list : {&m_external}) {
        for (std::int32_t &node : list->nodes)
            f(node);
    }
    for (std::vector<CMeshBoundary> *lists : {&m_excavations, &m_internals}) {
        for (CMeshBoundary &list : *lists) {
            for (std::int32_t &node : list.nodes)
                f(node);
        }
    }
    // The copy-range bounds are visited only while they are set.
    if (m_lowestJointCopyNode >= 0)
        f(m_lowestJointCopyNode);
    if (m_highestJointCopyNode >= 0)
        f(m_highestJointCopyNode);
    // The support object's records come last.
    m_support->VisitNodeReferences(f);
}

int JXMesh::RemoveNodes(std::span<const int> nodes, std::vector<int> *refused)
{
    const int count = GetNumNodes();
    enum : std::uint8_t { Kept = 0, Removed = 1, Refused = 2, Reported = 3 };
    std::vector<std::uint8_t> state(count, Kept);
    auto refuse = [refused](int node) {
        if (refused)
            refused->push_back(node);
    };
    int asked = 0;
    for (int node : nodes) {
        // Frame nodes below kFrameNodeCount and out-of-range numbers are refused at once, each
        // time they are listed.
        if (node < kFrameNodeCount || node >= count) {
            refuse(node);
            continue;
        }
        // A node listed twice is judged once.
        if (state[node] != Kept)
            continue;
        // A node of a linked-node group is a joint node: the group would lose a member.
        const CMeshNode &record = m_nodes[node];
        const bool linked = record.hasLinkedNodes || record.masterIndex >= 0
            || !record.Extras().linkedNodes.empty();
        state[node] = linked ? Refused : Removed;
        asked += linked ? 0 : 1;
    }
    if (asked > 0) {
        // Nodes that anything still refers to stay; the records of the nodes going are not
        // asked.
        VisitNodeReferences(
            [&](std::int32_t &ref) {
                // A reference to a node marked for removal keeps that node; asked counts the nodes
                // still going.
                if (ref >= 0 && ref < count && state[ref] == Removed) {
                    state[ref] = Refused;
                    --asked;
                }
            },
            [&](int node) { return state[node] != Removed; });
    }
    // The remaining refusals are reported in request order, once each, because the Reported state
    // stops a repeat.
    for (int node : nodes) {
        if (node >= kFrameNodeCount && node < count && state[node] == Refused) {
            state[node] = Reported;
            refuse(node);
        }
    }
    // 0 when no node can go; nothing has moved yet.
    if (asked <= 0)
        return 0;

    // New index of every node (-1 for the nodes going), and the node records moved down once.
    std::vector<std::int32_t> newIndex(count, -1);
    int kept = 0;
    // Kept nodes keep their order: with 6 nodes and 2 and 4 going, newIndex is 0, 1, -1, 2, -1, 3
    // and 4 nodes remain.
    for (int i = 0; i < count; ++i) {
        if (state[i] == Removed)
            continue;
        newIndex[i] = kept;
        if (kept != i)
            m_nodes[kept] = std::move(m_nodes[i]);
        ++kept;
    }
    m_nodes.resize(kept);
    auto compact = [&](auto &perNode) {
        // A per-node vector shorter than the old node count cannot be remapped; the fan gaps are
        // then dropped.
        if (perNode.size() < static_cast<std::size_t>(count))
            return false;
        for (int i = 0; i < count; ++i) {
            if (newIndex[i] >= 0)
                perNode[newIndex[i]] = std::move(perNode[i]);
        }
        perNode.resize(perNode.size() - (count - kept));
        return true;
    };
    if (!compact(m_fanGaps))
        m_fanGaps.clear();
    // The joint lists of the nodes that stay go with them.
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> jointLists;
    // The joint lists of removed nodes are dropped.
    for (auto &[node, joints] : m_nodeJointElements) {
        if (node >= 0 && node < count && newIndex[node] >= 0)
            jointLists.emplace(newIndex[node], std::move(joints));
    }
    m_nodeJointElements = std::move(jointLists);
    CompactNodeActivity(newIndex, count - kept);
    m_fanChecks.clear();

    // Every edge is held in the lookup under its node pair: the lookup is emptied, the indices
    // lowered, and the edges entered again under their new pairs.
    m_edgeIndex.Clear();
    // Rewrites every index, including those in each node record; the removed nodes no longer have
    // records.
    VisitNodeReferences(
        [&](std::int32_t &ref) {
            if (ref >= 0 && ref < count)
                ref = newIndex[ref];
        },
        [](int) { return true; });
    m_edgePool.ForEachLive(
        [&](const CMeshEdge *edge) { m_edgeIndex.Insert(const_cast<CMeshEdge *>(edge)); });
    m_edgeIndexReleased.store(false, std::memory_order_release); // complete again
    // The fan gaps only speed up later fan links: a gap at a node that went is forgotten.
    for (std::int32_t &gap : m_fanGaps)
        gap = gap >= 0 && gap < count ? newIndex[gap] : -1;
    // A last inserted node that was removed falls back to 0.
    if (m_lastInsertedNode >= 0 && m_lastInsertedNode < count)
        m_lastInsertedNode = std::max(newIndex[m_lastInsertedNode], 0);
    // The support object hears of the renumbering after its records were rewritten through
    // VisitNodeReferences.
    m_support->NodesRenumbered();

    m_nodeLocator.Invalidate();
    m_elementLocator.Invalidate();
    NodesMoved();
    BoundariesChanged();
    // The number of nodes removed.
    return count - kept;
}

bool JXMesh::RemoveNode(int node)
{
    const int one[] = {node};
    // True only when this node was removed.
    return RemoveNodes(one) == 1;
}
