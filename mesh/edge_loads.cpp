// Staged load increments on mesh edges: traction loads between two nodes, legacy loads given per
// element side, and the choice of the element (or liner or joint element) a load acts on.

#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"

#include <algorithm>
#include <map>

// Clears the loads of every edge joining the two nodes across linked nodes, then stores the new
// ones on one of those edges only; nothing happens when no edge joins them.
void CMeshSupport::SetEdgeLoads(int node1, int node2, const CStagedValue<double> &factor1,
                                const CStagedValue<double> &factor2, double vx, double vy,
                                int stageCount, std::uint8_t flag)
{
    std::vector<int> a {node1};
    std::vector<int> b {node2};
    std::vector<CMeshEdge *> edges;
    if (m_mesh.FindEdgesAcrossLinkedNodes(a, b, edges) == 0)
        return;
    for (CMeshEdge *edge : edges)
        edge->ClearLoads();
    // The target is the first edge whose nodeB shares node1's master, else the second edge. When
    // the target's nodeB is still not under node1's master, the two factors swap so each stays
    // with its node.
    const int master1 = m_mesh.GetMasterNode(node1);
    CMeshEdge *target = edges.front();
    if (m_mesh.GetMasterNode(target->nodeB) != master1 && edges.size() > 1)
        target = edges[1];
    const bool reversed = m_mesh.GetMasterNode(target->nodeB) != master1;

    std::array<double, 4> previous {0.0, 0.0, 0.0, 0.0};
    // Only increments are stored, and a stage equal to the previous one is skipped. With both
    // factors 1, 1, 2 at stages 0 to 2, vx 10 and vy 0, the records are {10, 10, 0, 0} at stage 0
    // and {10, 10, 0, 0} at stage 2. With all stages zero no record is made and the flag is not
    // set.
    for (int i = 0; i < std::min(stageCount, kMaxStages); ++i) {
        double f1 = factor1.GetAtStage(i);
        double f2 = factor2.GetAtStage(i);
        if (reversed)
            std::swap(f1, f2);
        const std::array<double, 4> now {f1 * vx, f2 * vx, f1 * vy, f2 * vy};
        if (now == previous)
            continue;
        CMeshEdgeExtras &extras = target->MutableExtras();
        extras.loads.push_back({now[0] - previous[0], now[1] - previous[1], now[2] - previous[2],
                                now[3] - previous[3], i});
        extras.loadFlag = flag;
        previous = now;
    }
}

bool CMeshSupport::AddElementSideLoad(int element, int side, int stage, double x1, double y1,
                                      double x2, double y2, std::uint8_t flag)
{
    if (element < 0 || side < 1 || side > 4)
        return false;
    CMeshListElement *found = nullptr;
    int number = 0;
    // The element number counts list elements that are neither removed nor a first half, so a quad
    // counts once, through its second half.
    m_mesh.ForEachListElement([&](CMeshListElement *e) {
        if (found || e->removed || e->pairCode == CMeshListElement::FirstHalf)
            return;
        if (number++ == element)
            found = e;
    });
    if (!found)
        return false;
    // A quad's sides 1 and 2 come from the found second half and its sides 3 and 4 from the first
    // half reached through previous. A triangle has sides 1 to 3 only.
    const bool quad = found->pairCode == CMeshListElement::SecondHalf;
    const CMeshListElement *first = quad ? found->previous : nullptr;
    CMeshEdge *edge = nullptr;
    int from = -1;
    switch (side) {
    case 1:
        edge = found->edges[0];
        from = found->corners[0];
        break;
    case 2:
        edge = found->edges[1];
        from = found->corners[1];
        break;
    case 3:
        edge = quad ? first->edges[0] : found->edges[2];
        from = quad ? first->corners[0] : found->corners[2];
        break;
    default:
        if (!quad)
            return false;
        edge = first->edges[1];
        from = first->corners[1];
        break;
    }
    if (!edge)
        return false;
    std::vector<CEdgeLoad> &loads = edge->MutableExtras().loads;
    // The pairs swap when the side starts at the edge's nodeA, so each value stays with the node
    // it was given at, whichever way the edge runs.
    if (edge->nodeA == from)
        loads.push_back({x2, x1, y2, y1, stage});
    else
        loads.push_back({x1, x2, y1, y2, stage});
    edge->MutableExtras().loadFlag = flag;

    // One record per stage: records of a stage are summed, and dropped when they cancel.
    std::map<int, int> perStage;
    for (const CEdgeLoad &load : loads)
        ++perStage[load.stage];
    for (const auto &[s, count] : perStage) {
        // Stages with one record, and stages outside 0 to kLastStage, stay as they are. A merged
        // sum goes to the end of the list. For example, records {1, 1, 0, 0} and {-1, -1, 0, 0} of
        // stage 3 cancel, and both go.
        if (count < 2 || s < 0 || s > kLastStage)
            continue;
        CEdgeLoad sum {0.0, 0.0, 0.0, 0.0, s};
        std::vector<CEdgeLoad> kept;
        for (const CEdgeLoad &load : loads) {
            if (load.stage != s) {
                kept.push_back(load);
                continue;
            }
            sum.xAtB += load.xAtB;
            sum.xAtA += load.xAtA;
            sum.yAtB += load.yAtB;
            sum.yAtA += load.yAtA;
        }
        if (sum.xAtB != 0.0 || sum.xAtA != 0.0 || sum.yAtB != 0.0 || sum.yAtA != 0.0)
            kept.push_back(sum);
        loads = std::move(kept);
    }
    return true;
}

// False only when no edge joins the nodes.
bool CMeshSupport::ClearEdgeLoads(int node1, int node2)
{
    std::vector<int> a {node1};
    std::vector<int> b {node2};
    std::vector<CMeshEdge *> edges;
    if (m_mesh.FindEdgesAcrossLinkedNodes(a, b, edges) == 0)
        return false;
    for (CMeshEdge *edge : edges)
        edge->ClearLoads();
    return true;
}

// Copies the loads of the first edge found that has any. When none has, the output is untouched
// and the result is false.
bool CMeshSupport::GetEdgeLoads(int node1, int node2, std::vector<CEdgeLoad> &loads) const
{
    std::vector<int> a {node1};
    std::vector<int> b {node2};
    std::vector<CMeshEdge *> edges;
    m_mesh.FindEdgesAcrossLinkedNodes(a, b, edges);
    for (const CMeshEdge *edge : edges) {
        if (!edge->GetLoads().empty()) {
            loads = edge->GetLoads();
            return true;
        }
    }
    return false;
}

bool CMeshSupport::HasEdgeLoads() const
{
    if (m_mesh.GetNumNodes() == 0 || !m_mesh.GetElementListHead())
        return false;
    // The edge queue is circular, so the walk stops back at its head or at a null link.
    const CMeshEdge *head = m_mesh.GetEdgeQueueHead();
    if (!head)
        return false;
    const CMeshEdge *e = head;
    do {
        if (!e->GetLoads().empty())
            return true;
        e = e->queueNext;
    } while (e && e != head);
    return false;
}

bool CMeshSupport::ResolveEdgeLoadFace(const CMeshEdge *edge, bool excludeJoints,
                                       CEdgeLoadFace &face) const
{
    // The face is reset first, so on false it holds no carrier or element. The earliest stage
    // among the edge's loads decides what carries them.
    face = CEdgeLoadFace();
    if (!edge || edge->GetLoads().empty() || (!edge->left && !edge->right))
        return false;
    int s0 = edge->GetLoads().front().stage;
    for (const CEdgeLoad &load : edge->GetLoads())
        s0 = std::min(s0, static_cast<int>(load.stage));
    const int nodeB = m_mesh.GetMasterNode(edge->nodeB);
    const int nodeA = m_mesh.GetMasterNode(edge->nodeA);

    // A liner element or an active joint element on the edge carries the load.
    int liner = -1;
    // A liner is looked for first. A joint is tried only when there is no liner and joints are not
    // excluded. It must lie on a structural boundary pair of the masters and be installed at or
    // before that stage and removed after it. Only the pair's first joint is tested.
    if (FindBeamElementOnEdge(nodeB, nodeA, s0, &liner, nullptr)) {
        face.onLiner = true;
        face.linerElement = liner;
    } else if (!excludeJoints) {
        BuildIdMaps();
        const std::pair<int, int> key {std::min(nodeA, nodeB), std::max(nodeA, nodeB)};
        const auto joints = m_jointsByMasters.find(key);
        if (m_structuralBoundaryPairs.count(key) && joints != m_jointsByMasters.end()) {
            const CJointElement &joint = m_joints[joints->second.front()];
            if (joint.GetInstallStage() >= 0 && joint.GetInstallStage() <= s0
                && joint.GetRemovalStage() > s0) {
                face.onJoint = true;
                face.jointElement = joints->second.front();
            }
        }
    }

    CMeshListElement *right = edge->right;
    CMeshListElement *left = edge->left;
    // Exactly one side is missing here. Off the external boundary, another edge across linked
    // nodes lends its right element, else its left one, to the missing side.
    if (!right || !left) {
        const bool useGroups = m_mesh.GetLinkedNodeCount() > 0;
        if (!m_mesh.IsEdgeOnExternalBoundary(edge->nodeB, edge->nodeA, useGroups)) {
            std::vector<int> a {edge->nodeB};
            std::vector<int> b {edge->nodeA};
            std::vector<CMeshEdge *> edges;
            if (m_mesh.FindEdgesAcrossLinkedNodes(a, b, edges) > 1) {
                for (const CMeshEdge *other : edges) {
                    if (other == edge)
                        continue;
                    CMeshListElement *supply = other->right ? other->right : other->left;
                    if (!right)
                        right = supply;
                    if (!left)
                        left = supply;
                    break;
                }
            }
        }
    }

    // A liner or joint lets right be chosen when the material history picks no side. Material
    // reads as 0 for a null element or a number below 1.
    const bool carried = face.onLiner || face.onJoint;
    auto material = [](const CMeshListElement *e, int stage) {
        const int m = e ? e->materials.Get(stage) : 0;
        return m < 1 ? 0 : m;
    };
    CMeshListElement *chosen = nullptr;
    if (right && !right->removed) {
        if (!left || left->removed) {
            chosen = right;
        } else if (s0 > kLastStage) {
            chosen = carried ? right : nullptr;
        } else {
            // While neither side has had material, the first stage where only one side has some
            // picks that side. After that, the first stage where both sides lose material or
            // either one changes decides. Left wins when only right changed and left still has
            // material; otherwise the side that had material before wins, right first. For right
            // 4, 4, 0 and left 4, 4, 4, the third stage picks left.
            int previousR = 0;
            int previousL = 0;
            bool decided = false;
            for (int s = std::max(s0, 0); s <= kLastStage && !decided; ++s) {
                const int r = material(right, s);
                const int l = material(left, s);
                if (previousR == 0 && previousL == 0) {
                    if ((r != 0) != (l != 0)) {
                        chosen = r != 0 ? right : left;
                        decided = true;
                    }
                } else if ((r == 0 && l == 0) || r != previousR || l != previousL) {
                    const bool onlyRight = r != previousR && l == previousL;
                    if (onlyRight && l != 0)
                        chosen = left;
                    else
                        chosen = previousR != 0 ? right : left;
                    decided = true;
                }
                // When kLastStage is reached undecided, the side with material there is taken,
                // right first.
                if (!decided && s == kLastStage) {
                    chosen = r != 0 ? right : (l != 0 ? left : nullptr);
                    decided = true;
                }
                previousR = r;
                previousL = l;
            }
            if (!chosen)
                chosen = carried ? right : nullptr;
        }
    } else {
        // With right null or removed, left is taken; the result is false only when left is null.
        chosen = left;
    }
    if (!chosen)
        return false;
    face.element = chosen;
    return true;
}
