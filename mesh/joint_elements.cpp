// Joint elements of the mesh: the records read from the model file, their install and removal
// stages, the per-stage node arrays that merge the faces where a joint is absent, and the
// linked-node groups of the doubled joint nodes.

#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

// Holds the mesh by reference, so the mesh must outlive this object; node validity, coordinates,
// edges and boundaries are all read through it.
CMeshSupport::CMeshSupport(JXMesh &mesh)
    : m_mesh(mesh)
{
}

// Empties every support record and resets the copy-node range to -1 (no copies); the lookup maps
// are only marked stale and are rebuilt on the next query.
void CMeshSupport::Clear()
{
    m_joints.clear();
    m_linkedNodeCount = 0;
    m_lowestCopy = -1;
    m_highestCopy = -1;
    ClearBeamData();
    m_interfaces.clear();
    m_structuralDefs.clear();
    m_layeredNodeMap.clear();
    m_layeredNodeMapSized = false;
    m_layeredNodeMapCount = 0;
    m_moments.clear();
    m_hinges.clear();
    m_springs.clear();
    m_springByNode.clear();
    m_infiniteNodes.clear();
    m_infiniteElements.clear();
    m_hasInfiniteElements = 0;
    InvalidateIdMaps();
    // Runs last so that the count listener sees zero joints and a linked-node count of zero.
    NotifyCounts();
}

void CMeshSupport::ReportSectionError(const QString &text) const
{
    // Without a sink the text is dropped.
    if (m_messageSink)
        m_messageSink(text);
}

void CMeshSupport::NotifyCounts() const
{
    // Pushes the joint count and the linked-node count to the listener, if one is set;
    // AddJointElement, Clear and BuildLinkedNodes call it after changing either.
    if (m_countListener)
        m_countListener(static_cast<int>(m_joints.size()), m_linkedNodeCount);
}

void CMeshSupport::BuildIdMaps() const
{
    // Rebuilds all lookup maps together, and only when they are marked stale; every query calls
    // this first, so any number of invalidating changes cost one rebuild at the next query.
    if (m_idMapsValid)
        return;
    m_elementById.clear();
    m_interfaceById.clear();
    m_jointById.clear();
    m_elementsByNodes.clear();
    m_elementsByMeshNode1.clear();
    m_interfaceSlotsByNode.clear();
    m_jointsByMasters.clear();
    m_structuralBoundaryPairs.clear();
    // Set before the element loop because ElementAppended returns at once while the maps are
    // marked stale.
    m_idMapsValid = true;
    for (int i = 0; i < static_cast<int>(m_elements.size()); ++i)
        ElementAppended(i);
    for (int i = 0; i < static_cast<int>(m_interfaces.size()); ++i) {
        // try_emplace keeps the first index for a repeated id; each of the six node slots is
        // recorded as an (interface, slot) pair under its node.
        m_interfaceById.try_emplace(m_interfaces[i].id, i);
        for (int k = 0; k < 6; ++k)
            m_interfaceSlotsByNode[m_interfaces[i].nodes[k]].emplace_back(i, k);
    }
    for (int i = 0; i < static_cast<int>(m_joints.size()); ++i) {
        m_jointById.try_emplace(m_joints[i].GetId(), i);
        const int m1 = m_joints[i].GetEndMaster(1);
        const int m2 = m_joints[i].GetEndMaster(2);
        // The key orders the two end masters low-high, so a boundary segment finds its joints
        // whichever way it runs; several joints can share one key.
        m_jointsByMasters[{std::min(m1, m2), std::max(m1, m2)}].push_back(i);
    }
    for (const CMeshBoundary &b : m_mesh.GetInternalBoundaries()) {
        if (!b.structural)
            continue;
        // Consecutive node pairs of each structural internal boundary, also stored low-high; the
        // boundary does not wrap from its last node to its first.
        for (int i = 0; i + 1 < b.GetCount(); ++i)
            m_structuralBoundaryPairs.insert(
                {std::min(b.nodes[i], b.nodes[i + 1]), std::max(b.nodes[i], b.nodes[i + 1])});
    }
}

void CMeshSupport::ElementAppended(int index) const
{
    // With stale maps there is nothing to update, because the next BuildIdMaps indexes every
    // element anyway.
    if (!m_idMapsValid)
        return;
    const CBeamElement &e = m_elements[index];
    m_elementById[e.id].push_back(index);
    // Unlike the joint key, this pair is kept in node1, node2 order, so ElementsWithNodes must be
    // asked in the same order.
    m_elementsByNodes[{e.node1, e.node2}].push_back(index);
    m_elementsByMeshNode1[e.meshNode1].push_back(index);
}

const std::vector<int> *CMeshSupport::ElementsWithNodes(int node1, int node2) const
{
    BuildIdMaps();
    const auto it = m_elementsByNodes.find({node1, node2});
    // Null both when the pair was never seen and when its list is empty.
    return it == m_elementsByNodes.end() || it->second.empty() ? nullptr : &it->second;
}

CJointElement &CMeshSupport::GetMutableJointElement(int index)
{
    // The caller may change the id or end masters that key the maps, so they are marked stale
    // before the reference is handed out.
    InvalidateIdMaps();
    return m_joints[index];
}

int CMeshSupport::FindJointIndexById(int id) const
{
    BuildIdMaps();
    const auto it = m_jointById.find(id);
    // -1 when no joint has the id; with repeated ids this is the first joint added.
    return it == m_jointById.end() ? -1 : it->second;
}

int CMeshSupport::AddJointElement(int id, int property, int n1, int n2, int n3, int n4, int n5,
                                  int n6)
{
    // Node numbers come from the model file: the reader reports a refused line.
    for (int n : {n1, n2, n3, n4}) {
        if (!m_mesh.IsValidNode(n))
            return -1;
    }
    // The midside nodes may be -1, meaning none; any other value must be a valid node.
    for (int n : {n5, n6}) {
        if (n != -1 && !m_mesh.IsValidNode(n))
            return -1;
    }
    // Capacity grows in steps of 200 joints rather than by the library's own growth.
    if (m_joints.size() == m_joints.capacity())
        m_joints.reserve(m_joints.size() + 200);
    CJointElement joint;
    // The coordinates of the first two nodes become the joint's two end points, which
    // SetJointEndMastersFromCoordinates later uses to find each end's master node.
    m_mesh.GetNodeXY(n1, joint.x1, joint.y1);
    m_mesh.GetNodeXY(n2, joint.x2, joint.y2);
    joint.SetNodes(CJointElement::kWhole, n1, n2, n3, n4);
    joint.SetMidsideNodes(CJointElement::kWhole, n5, n6);
    joint.SetPropertyIndex(property);
    joint.SetId(id);
    m_joints.push_back(std::move(joint));
    InvalidateIdMaps();
    NotifyCounts();
    // Returns the new count, one past the new joint's index: the first joint added returns 1, and
    // a refused one returns -1.
    return static_cast<int>(m_joints.size());
}

bool CMeshSupport::SetJointInstallStage(int id, int stage)
{
    // Only the first joint with this id changes; false means the id is unknown.
    const int index = FindJointIndexById(id);
    if (index < 0)
        return false;
    m_joints[index].SetInstallStage(stage);
    return true;
}

bool CMeshSupport::SetJointRemovalStage(int id, int stage)
{
    const int index = FindJointIndexById(id);
    if (index < 0)
        return false;
    m_joints[index].SetRemovalStage(stage);
    return true;
}

void CMeshSupport::ApplyStructuralJoints(std::span<const int> values)
{
    // The values come in groups of five: joint id, liner element id, first and second interface
    // id, install stage. A trailing partial group is ignored, so 12 values make two groups.
    const std::size_t groups = values.size() / 5;
    if (groups == 0 || m_joints.empty())
        return;
    // A separate id map is built here so that every joint sharing an id is updated, not only the
    // first one that FindJointIndexById would give.
    std::unordered_map<int, std::vector<int>> byId;
    for (int i = 0; i < static_cast<int>(m_joints.size()); ++i)
        byId[m_joints[i].GetId()].push_back(i);
    for (std::size_t g = 0; g < groups; ++g) {
        const int *v = values.data() + 5 * g;
        const auto it = byId.find(v[0]);
        if (it == byId.end())
            continue;
        for (int index : it->second) {
            CJointElement &joint = m_joints[index];
            joint.SetStructural(true);
            // A structural joint is never removed: its removal stage is set past any stage.
            joint.SetRemovalStage(INT_MAX);
            joint.SetLinerElementId(v[1]);
            joint.SetInterfaceId(1, v[2]);
            joint.SetInterfaceId(2, v[3]);
            joint.SetInstallStage(v[4]);
        }
    }
}

bool CMeshSupport::HasActiveJointElements() const
{
    // True only when some joint is marked structural; joints that are merely present do not count.
    return std::any_of(m_joints.begin(), m_joints.end(),
                       [](const CJointElement &j) { return j.IsStructural(); });
}

bool CMeshSupport::IsJointMaterialUsed(int property, int stage, bool includeStructural) const
{
    for (const CJointElement &j : m_joints) {
        if (j.GetPropertyIndex() != property)
            continue;
        if (j.IsStructural() && !includeStructural)
            continue;
        // A negative stage asks about any stage; otherwise the joint counts only before its
        // removal stage, so with removal stage 3, stage 2 counts and stage 3 does not. The install
        // stage is not checked.
        if (stage >= 0 && stage >= j.GetRemovalStage())
            continue;
        return true;
    }
    return false;
}

bool CMeshSupport::FindJointElementByNodes(int a, int b, int c, int d, int &master1,
                                           int &master2) const
{
    for (const CJointElement &j : m_joints) {
        // Matches the joint's own four nodes in this exact order; the first match wins, and the
        // outputs stay untouched when nothing matches.
        if (j.GetNodeA(-1) == a && j.GetNodeB(-1) == b && j.GetNodeC(-1) == c
            && j.GetNodeD(-1) == d) {
            master1 = j.GetEndMaster(1);
            master2 = j.GetEndMaster(2);
            return true;
        }
    }
    return false;
}

int CMeshSupport::GetJointElementStageNodes(int id, int stage, std::span<int, 6> nodes) const
{
    // Filled with -1 first so that a refused call leaves no stale nodes.
    std::fill(nodes.begin(), nodes.end(), -1);
    const int index = FindJointIndexById(id);
    // Unlike GetJointSideNodes, stage -1 is refused here.
    if (index < 0 || stage < 0 || stage >= kMaxStages)
        return -1;
    const CJointElement &j = m_joints[index];
    j.GetNodes(stage, nodes[0], nodes[1], nodes[2], nodes[3]);
    j.GetMidsideNodes(stage, nodes[4], nodes[5]);
    // 4 when either midside node is missing, 6 otherwise.
    return nodes[4] < 0 || nodes[5] < 0 ? 4 : 6;
}

bool CMeshSupport::IsNodeOnActiveJointElement(int stage, int node) const
{
    // With an element table, the node's own joint list is used and any out-of-range joint index in
    // it is ignored; otherwise every joint active in the stage is scanned. Both paths test the
    // four corner nodes only, not the midside nodes.
    if (m_mesh.HasElementTable()) {
        if (!m_mesh.IsValidNode(node))
            return false;
        for (int j : m_mesh.GetNodeJointElements(node)) {
            if (j >= 0 && j < GetNumJointElements() && m_joints[j].IsActiveInStage(stage))
                return true;
        }
        return false;
    }
    for (const CJointElement &j : m_joints) {
        if (!j.IsActiveInStage(stage))
            continue;
        if (j.GetNodeA(stage) == node || j.GetNodeB(stage) == node || j.GetNodeC(stage) == node
            || j.GetNodeD(stage) == node)
            return true;
    }
    return false;
}

bool CMeshSupport::GetJointSideNodes(int joint, int stage, std::array<int, 4> &nodes) const
{
    // Stage -1 is accepted as well as 0 to kMaxStages - 1; on false the array is left untouched.
    if (joint < 0 || joint >= GetNumJointElements() || stage < -1 || stage >= kMaxStages)
        return false;
    m_joints[joint].GetNodes(stage, nodes[0], nodes[1], nodes[2], nodes[3]);
    return true;
}

bool CMeshSupport::GetJointMidsideNodes(int joint, int stage, std::array<int, 2> &nodes) const
{
    if (joint < 0 || joint >= GetNumJointElements() || stage < -1 || stage >= kMaxStages)
        return false;
    m_joints[joint].GetMidsideNodes(stage, nodes[0], nodes[1]);
    return true;
}

void CMeshSupport::ClearJointMidsideNodes()
{
    // Sets each joint's midside pair to -1, the same value AddJointElement takes for no midside
    // node.
    for (CJointElement &j : m_joints)
        j.SetMidsideNodes(CJointElement::kWhole, -1, -1);
}

bool CMeshSupport::SetJointBoundaryInstallStage(int boundary, int stage, bool update)
{
    const auto &internals = m_mesh.GetInternalBoundaries();
    if (boundary < 0 || boundary >= static_cast<int>(internals.size()) || m_joints.empty())
        return false;
    const CMeshBoundary &b = internals[boundary];
    // Only internal boundaries of a joint kind with at least one segment qualify.
    if (!IsJointBoundaryKind(b.kind) || b.GetCount() < 2)
        return false;
    BuildIdMaps();
    bool changed = false;
    // Each segment looks up the joints whose end masters are its two nodes, in either order;
    // segments with no joint are passed over, and the boundary is not closed.
    for (int i = 0; i + 1 < b.GetCount(); ++i) {
        const auto it = m_jointsByMasters.find(
            {std::min(b.nodes[i], b.nodes[i + 1]), std::max(b.nodes[i], b.nodes[i + 1])});
        if (it == m_jointsByMasters.end())
            continue;
        for (int index : it->second) {
            m_joints[index].SetInstallStage(stage);
            // The removal stage goes back to never, so the joint stays from its install stage on.
            m_joints[index].SetRemovalStage(INT_MAX);
            changed = true;
        }
    }
    // The stage node arrays are rebuilt only when a joint changed and the caller asked for it; a
    // caller setting many boundaries can pass false and then call UpdateJointStageNodes once.
    if (changed && update)
        UpdateJointStageNodes();
    return changed;
}

bool CMeshSupport::SetJointBoundaryRemovalStage(int boundary, int first, int count, int stage,
                                                bool update)
{
    const auto &internals = m_mesh.GetInternalBoundaries();
    if (boundary < 0 || boundary >= static_cast<int>(internals.size()) || m_joints.empty())
        return false;
    const CMeshBoundary &b = internals[boundary];
    // Nodes first to first + count - 1 are taken, which is count - 1 segments: first 2 and count 3
    // cover segments 2-3 and 3-4 and need at least five boundary nodes.
    if (!IsJointBoundaryKind(b.kind) || count < 2 || first < 0 || first + count - 1 >= b.GetCount())
        return false;
    BuildIdMaps();
    bool changed = false;
    for (int i = first; i < first + count - 1; ++i) {
        const auto it = m_jointsByMasters.find(
            {std::min(b.nodes[i], b.nodes[i + 1]), std::max(b.nodes[i], b.nodes[i + 1])});
        if (it == m_jointsByMasters.end())
            continue;
        for (int index : it->second) {
            // Structural joints keep their removal stage of never.
            if (!m_joints[index].IsStructural()) {
                m_joints[index].SetRemovalStage(stage);
                changed = true;
            }
        }
    }
    if (changed && update)
        UpdateJointStageNodes();
    return changed;
}

void CMeshSupport::UpdateJointStageNodes()
{
    // Every stage array starts from the joint's own nodes; the merges below then collapse the
    // stages in which the joint is absent.
    for (CJointElement &j : m_joints)
        j.ResetStageNodes();
    const bool midside = m_mesh.HasMidsideNodes();
    const int count = GetNumJointElements();

    // Merges element a's faces over stages from..to, spreading to its neighbours.
    auto merge = [&](int index, int stage, int from, int to, bool beforeInstall) {
        CJointElement &a = m_joints[index];
        int na = -1, nb = -1, nc = -1, nd = -1;
        a.GetNodes(stage, na, nb, nc, nd);
        // Both nodes of each end take the lower number: with A 10 and D 14, end 1 becomes 10, and
        // 14 is the doubled node that goes. The stage nodes become m1, m2, m2, m1, so face C-D
        // lies on face A-B.
        const int m1 = std::min(na, nd);
        const int m2 = std::min(nb, nc);
        const int x1 = std::max(na, nd);
        const int x2 = std::max(nb, nc);
        a.SetStageRangeNodes(from, to, m1, m2, m2, m1);
        auto spread = [&](int neighbour, int oldNode, int newNode) {
            if (neighbour < 0 || neighbour >= count || neighbour == index)
                return;
            CJointElement &c = m_joints[neighbour];
            // Before install, a neighbour follows only when CanMergeIntoNeighbour allows it; after
            // removal, only a neighbour absent in that stage follows, so an active neighbour keeps
            // the doubled node.
            const bool ok
                = beforeInstall ? c.CanMergeIntoNeighbour(stage, &a) : !c.IsActiveInStage(stage);
            if (ok)
                c.ReplaceStageNode(from, to, oldNode, newNode);
        };
        // End-1 neighbours swap the higher end-1 node for the lower one over the same stage range,
        // and end-2 neighbours do the same at end 2.
        for (int k = 0; k < a.GetNumEnd1Neighbours(); ++k)
            spread(a.GetEnd1Neighbour(k), x1, m1);
        for (int k = 0; k < a.GetNumEnd2Neighbours(); ++k)
            spread(a.GetEnd2Neighbour(k), x2, m2);
        if (midside) {
            int e = -1, f = -1;
            a.GetMidsideNodes(stage, e, f);
            // Both midside positions take the lower of the pair.
            const int m = std::min(e, f);
            a.SetStageRangeMidsideNodes(from, to, m, m);
        }
    };

    // Elements by install stage and by removal stage, so each stage visits only its own.
    std::vector<std::vector<int>> byInstall(kMaxStages + 1);
    std::vector<std::vector<int>> byRemoval(kMaxStages);
    for (int i = 0; i < count; ++i) {
        const int install = m_joints[i].GetInstallStage();
        // Install stages 1 to kMaxStages are kept; a joint installed at stage 0 or below has no
        // earlier stage to merge.
        if (install >= 1 && install <= kMaxStages)
            byInstall[install].push_back(i);
        const int removal = m_joints[i].GetRemovalStage();
        // A joint that is never removed has removal stage INT_MAX and falls outside this range.
        if (removal >= 0 && removal < kMaxStages)
            byRemoval[removal].push_back(i);
    }
    // A joint installed at stage j + 1 is merged over stages 0 to j using its nodes at stage j.
    // Those nodes may already have been replaced by earlier merges of neighbours, so this
    // descending order decides which numbers spread; the removal pass runs after it, in ascending
    // order.
    for (int j = kLastStage; j >= 0; --j) {
        for (int index : byInstall[j + 1])
            merge(index, j, 0, j, true);
    }
    for (int j = 0; j < kMaxStages; ++j) {
        // A joint removed at stage j is merged from stage j to kLastStage.
        for (int index : byRemoval[j])
            merge(index, j, j, kLastStage, false);
    }
}

// ---- joint bookkeeping and linked nodes

int CMeshSupport::CountJointBoundaries() const
{
    // Counts the internal boundaries of a joint kind; external and excavation boundaries are not
    // included.
    int count = 0;
    for (const CMeshBoundary &b : m_mesh.GetInternalBoundaries())
        count += IsJointBoundaryKind(b.kind) ? 1 : 0;
    return count;
}

double CMeshSupport::DirectionAngle(double x1, double y1, double x2, double y2)
{
    // atan2 gives -pi to pi; negative angles are moved up by a full turn, so the result lies in 0
    // to 2 pi, and pointing straight down gives 3 pi / 2.
    double angle = std::atan2(y2 - y1, x2 - x1);
    if (angle < 0.0)
        angle += 2.0 * std::numbers::pi;
    return angle;
}

int CMeshSupport::ClosestAngle(std::span<const double> angles, double target)
{
    int best = -1;
    double bestDifference = 0.0;
    for (int i = 0; i < static_cast<int>(angles.size()); ++i) {
        // Circular distance: the raw difference is folded into one turn and then the shorter way
        // round is taken, so 0.1 and 6.2 are about 0.18 apart, not 6.1.
        double d = std::fmod(std::fabs(angles[i] - target), 2.0 * std::numbers::pi);
        d = std::min(d, 2.0 * std::numbers::pi - d);
        // Returns -1 when there are no angles; on a tie the earlier index stays.
        if (best < 0 || d < bestDifference) {
            best = i;
            bestDifference = d;
        }
    }
    return best;
}

bool CMeshSupport::GetBoundaryNeighbours(int node, std::vector<int> &neighbours) const
{
    // Collects the distinct nodes next to `node` on the external boundary, the excavation
    // boundaries and the internal boundaries that are not joints, never `node` itself.
    neighbours.clear();
    auto add = [&](int n) {
        if (n != node && std::find(neighbours.begin(), neighbours.end(), n) == neighbours.end())
            neighbours.push_back(n);
    };
    auto scan = [&](const CMeshBoundary &b, bool closed) {
        const int n = b.GetCount();
        for (int i = 0; i < n; ++i) {
            if (b.nodes[i] != node)
                continue;
            // Closed boundaries wrap from the first node to the last and back; open internal ones
            // do not. A node met several times on one boundary adds the neighbours of each
            // occurrence.
            if (i > 0)
                add(b.nodes[i - 1]);
            else if (closed && n > 1)
                add(b.nodes[n - 1]);
            if (i + 1 < n)
                add(b.nodes[i + 1]);
            else if (closed && n > 1)
                add(b.nodes[0]);
        }
    };
    scan(m_mesh.GetExternalBoundary(), true);
    for (const CMeshBoundary &b : m_mesh.GetExcavationBoundaries())
        scan(b, true);
    for (const CMeshBoundary &b : m_mesh.GetInternalBoundaries()) {
        if (!IsJointBoundaryKind(b.kind))
            scan(b, false);
    }
    return !neighbours.empty();
}

namespace {

// Slot 1..3 of the edge in the element, 0 when it is none of its edges.
int EdgeSlot(const CMeshListElement *element, const CMeshEdge *edge)
{
    for (int k = 0; k < 3; ++k) {
        // A null element gives 0.
        if (element && element->edges[k] == edge)
            return k + 1;
    }
    return 0;
}

// The element on the side of the edge where the edge's node A is `first`.
CMeshListElement *FaceElement(const CMeshEdge *edge, int first)
{
    // Only node A is compared, so any other `first` returns the right-hand element.
    return edge->nodeA == first ? edge->left : edge->right;
}

} // namespace

void CMeshSupport::LocateJointFaces(CJointElement &j) const
{
    // Face 1 is the element on the side where the edge runs from B to A, and face 2 the one where
    // it runs from D to C. When no edge joins a pair, that face's fields keep their earlier
    // values; an element that lacks the edge gives slot 0.
    const int a = j.GetNodeA(-1), b = j.GetNodeB(-1), c = j.GetNodeC(-1), d = j.GetNodeD(-1);
    if (m_mesh.IsValidNode(a) && m_mesh.IsValidNode(b)) {
        if (const CMeshEdge *edge = m_mesh.FindEdge(b, a)) {
            j.face1Element = FaceElement(edge, b);
            j.face1EdgeSlot = EdgeSlot(j.face1Element, edge);
        }
    }
    if (m_mesh.IsValidNode(c) && m_mesh.IsValidNode(d)) {
        if (const CMeshEdge *edge = m_mesh.FindEdge(d, c)) {
            j.face2Element = FaceElement(edge, d);
            j.face2EdgeSlot = EdgeSlot(j.face2Element, edge);
        }
    }
}

void CMeshSupport::LocateJointFaceElements()
{
    // Each joint finds its face elements and is registered at its four corner nodes, so an element
    // at a shared corner ends up marked with the joint registered there last.
    for (int i = 0; i < GetNumJointElements(); ++i) {
        CJointElement &j = m_joints[i];
        LocateJointFaces(j);
        for (int node : {j.GetNodeA(-1), j.GetNodeB(-1), j.GetNodeC(-1), j.GetNodeD(-1)})
            RegisterJointAtNode(node, i);
    }
}

void CMeshSupport::RegisterJointAtNode(int node, int joint)
{
    // Midside nodes are skipped, as are nodes whose stored edge is missing or does not touch them.
    if (!m_mesh.IsValidNode(node))
        return;
    const CMeshNode &n = m_mesh.GetNode(node);
    if (n.midside || !n.edge || !n.edge->Touches(node))
        return;
    auto mark = [&](CMeshListElement *element) {
        if (!element)
            return;
        // Every corner of the element equal to the node records the joint in its own slot and
        // flags the element as having joint sides.
        for (int k = 0; k < 3; ++k) {
            if (element->corners[k] == node) {
                element->jointPerSide[k] = joint;
                element->hasJointSides = 1;
            }
        }
    };
    const CMeshEdge *first = n.edge;
    const CMeshEdge *e = first;
    // The walk goes round the node from edge to edge, marking the elements on both sides. It stops
    // on coming back to the first edge, at a null edge, or after one more step than there are
    // edges, which bounds the loop if the ring never closes.
    const std::size_t limit = m_mesh.GetNumEdges() + 1;
    std::size_t steps = 0;
    do {
        mark(e->left);
        mark(e->right);
        e = e->NextAt(node);
    } while (e && e != first && ++steps < limit);
}

void CMeshSupport::BuildJointNeighbourLists()
{
    // Joints grouped by end master; a joint whose two masters are equal is listed once.
    std::unordered_map<int, std::vector<int>> byMaster;
    for (int j = 0; j < GetNumJointElements(); ++j) {
        const int g1 = m_joints[j].GetEndMaster(1);
        const int g2 = m_joints[j].GetEndMaster(2);
        byMaster[g1].push_back(j);
        if (g2 != g1)
            byMaster[g2].push_back(j);
    }
    for (int i = 0; i < GetNumJointElements(); ++i) {
        CJointElement &joint = m_joints[i];
        joint.ClearNeighbours();
        // A joint's end-1 neighbours are the other joints that have its end-1 master at either of
        // their ends, and end 2 works the same way: if joint 0's end-2 master is joint 1's end-1
        // master, 0 gets 1 at end 2 and 1 gets 0 at end 1.
        for (int end : {1, 2}) {
            const auto it = byMaster.find(joint.GetEndMaster(end));
            if (it == byMaster.end())
                continue;
            for (int j : it->second) {
                if (j == i)
                    continue;
                if (end == 1)
                    joint.AddEnd1Neighbour(j);
                else
                    joint.AddEnd2Neighbour(j);
            }
        }
    }
}

void CMeshSupport::SetJointEndMastersFromCoordinates()
{
    // The end masters key the lookup maps, which go stale here. BuildJointNeighbourLists and
    // BuildLinkedNodes read the masters set in this loop.
    InvalidateIdMaps();
    for (CJointElement &j : m_joints) {
        j.SetEndMaster(1, m_mesh.FindNodeAt(j.x1, j.y1, JXMesh::kFrameNodeCount, -1.0));
        j.SetEndMaster(2, m_mesh.FindNodeAt(j.x2, j.y2, JXMesh::kFrameNodeCount, -1.0));
    }
}

void CMeshSupport::LinkNode(int first, int node, int other)
{
    // Invalid nodes and nodes already in the group are skipped; because the group starts with its
    // head, the head is never marked as a copy of itself.
    if (!m_mesh.IsValidNode(first))
        return;
    std::vector<CMeshNode> &nodes = m_mesh.GetMutableNodes();
    auto add = [&](int n) {
        if (!m_mesh.IsValidNode(n))
            return;
        std::vector<std::int32_t> &group = nodes[first].MutableExtras().linkedNodes.Mutable();
        if (std::find(group.begin(), group.end(), n) != group.end())
            return;
        group.push_back(n);
        CMeshNode &copy = nodes[n];
        // An added node becomes a copy pointing at the head and gives up any group of its own.
        copy.isCopy = 1;
        copy.masterIndex = first;
        copy.ClearLinkedNodes();
        copy.hasLinkedNodes = 0;
    };
    add(node);
    // Passing -1 as `other` links one node only.
    if (other != -1)
        add(other);
}

bool CMeshSupport::BuildLinkedNodes()
{
    {
        // Every node's link fields are reset before the groups are rebuilt from the joints.
        std::vector<CMeshNode> &nodes = m_mesh.GetMutableNodes();
        for (CMeshNode &n : nodes) {
            n.ClearLinkedNodes();
            n.masterIndex = -1;
            n.hasLinkedNodes = 0;
            n.isCopy = 0;
        }
    }
    for (int i = 0; i < GetNumJointElements(); ++i) {
        const CJointElement &joint = m_joints[i];
        for (int end : {1, 2}) {
            const int f = joint.GetEndMaster(end);
            // Each master heads one group: once its flag is set, later joints at the same master
            // are skipped, since the first one already pulled in the joints around it.
            if (!m_mesh.IsValidNode(f) || m_mesh.GetNode(f).hasLinkedNodes)
                continue;
            {
                std::vector<CMeshNode> &nodes = m_mesh.GetMutableNodes();
                nodes[f].hasLinkedNodes = 1;
                nodes[f].isCopy = 0;
                nodes[f].masterIndex = -1;
                nodes[f].MutableExtras().linkedNodes = {f};
            }
            // End 1 links the joint's A and D nodes; end 2 links its B and C nodes.
            if (end == 1)
                LinkNode(f, joint.GetNodeA(-1), joint.GetNodeD(-1));
            else
                LinkNode(f, joint.GetNodeB(-1), joint.GetNodeC(-1));
            const int n = end == 1 ? joint.GetNumEnd1Neighbours() : joint.GetNumEnd2Neighbours();
            for (int k = 0; k < n; ++k) {
                const int j = end == 1 ? joint.GetEnd1Neighbour(k) : joint.GetEnd2Neighbour(k);
                if (j < 0 || j >= GetNumJointElements())
                    continue;
                const CJointElement &other = m_joints[j];
                // A neighbour adds the pair at whichever of its ends sits on the same master,
                // possibly both.
                if (other.GetEndMaster(1) == f)
                    LinkNode(f, other.GetNodeA(-1), other.GetNodeD(-1));
                if (other.GetEndMaster(2) == f)
                    LinkNode(f, other.GetNodeB(-1), other.GetNodeC(-1));
            }
        }
    }
    // INT_MAX and -1 stay when no node is a copy.
    m_lowestCopy = INT_MAX;
    m_highestCopy = -1;
    m_linkedNodeCount = 0;
    const auto &nodes = m_mesh.GetNodes();
    for (int n = 0; n < static_cast<int>(nodes.size()); ++n) {
        if (nodes[n].isCopy) {
            m_lowestCopy = std::min(m_lowestCopy, n);
            m_highestCopy = std::max(m_highestCopy, n);
        }
        // The count takes copies and group heads alike.
        if (nodes[n].isCopy || nodes[n].hasLinkedNodes)
            ++m_linkedNodeCount;
    }
    NotifyCounts();
    // The midside pairs are linked after the count is reported, so they are not part of it.
    if (m_mesh.HasMidsideNodes()) {
        for (const CJointElement &j : m_joints)
            LinkMidsidePair(j.GetMidsideNodeE(-1), j.GetMidsideNodeF(-1));
    }
    // Always true.
    return true;
}

void CMeshSupport::LinkMidsidePair(int e, int f)
{
    // Nothing is linked unless both nodes are valid.
    if (e < 0 || f < 0 || !m_mesh.IsValidNode(e) || !m_mesh.IsValidNode(f))
        return;
    // The lower number heads the pair and the higher becomes its copy, whichever of e and f it is;
    // the head's group is replaced, not extended.
    const int first = std::min(e, f);
    const int second = std::max(e, f);
    std::vector<CMeshNode> &nodes = m_mesh.GetMutableNodes();
    nodes[first].hasLinkedNodes = 1;
    nodes[first].isCopy = 0;
    nodes[first].masterIndex = -1;
    nodes[first].MutableExtras().linkedNodes = {first, second};
    if (second != first) {
        nodes[second].isCopy = 1;
        nodes[second].masterIndex = first;
        nodes[second].ClearLinkedNodes();
        nodes[second].hasLinkedNodes = 0;
    }
}

void CMeshSupport::LinkJointMidsideNodes()
{
    // The midside node of the element side that runs from `from` to `to` in the element's
    // counter-clockwise corner order; `current` when there is none.
    auto sideMidside = [&](int from, int to, int current) {
        if (!m_mesh.IsValidNode(from) || !m_mesh.IsValidNode(to))
            return current;
        const CMeshEdge *edge = m_mesh.FindEdge(from, to);
        if (!edge)
            return current;
        const CMeshListElement *element = FaceElement(edge, from);
        if (!element)
            return current;
        // The side from corner k to corner k + 1 has midsides[k] as its midside node.
        for (int k = 0; k < 3; ++k) {
            if (element->corners[k] == from && element->corners[(k + 1) % 3] == to)
                return static_cast<int>(element->midsides[k]);
        }
        return current;
    };
    for (CJointElement &j : m_joints) {
        const int a = j.GetNodeA(-1), b = j.GetNodeB(-1), c = j.GetNodeC(-1), d = j.GetNodeD(-1);
        // Face 1 is read on the side running B to A and face 2 on the side running D to C, the
        // same directions LocateJointFaces uses; a side that is not found keeps the joint's
        // current midside node.
        const int e = sideMidside(b, a, j.GetMidsideNodeE(-1));
        const int f = sideMidside(d, c, j.GetMidsideNodeF(-1));
        j.SetMidsideNodeE(CJointElement::kWhole, e);
        j.SetMidsideNodeF(CJointElement::kWhole, f);
        LinkMidsidePair(e, f);
    }
}
