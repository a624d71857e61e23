// The node indices held by the support records, visited for the mesh's node removal.

#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"

void CMeshSupport::VisitNodeReferences(const std::function<void(std::int32_t &)> &f)
{
    // Joint elements keep their nodes per stage behind accessors: each value is taken out,
    // visited and put back (the whole-element defaults first, since setting them fills every
    // stage).
    for (CJointElement &joint : m_joints) {
        using Getter = int (CJointElement::*)(int) const;
        using Setter = void (CJointElement::*)(int, int);
        static constexpr std::array<std::pair<Getter, Setter>, 6> kSlots {{
            {&CJointElement::GetNodeA, &CJointElement::SetNodeA},
            {&CJointElement::GetNodeB, &CJointElement::SetNodeB},
            {&CJointElement::GetNodeC, &CJointElement::SetNodeC},
            {&CJointElement::GetNodeD, &CJointElement::SetNodeD},
            {&CJointElement::GetMidsideNodeE, &CJointElement::SetMidsideNodeE},
            {&CJointElement::GetMidsideNodeF, &CJointElement::SetMidsideNodeF},
        }};
        for (const auto &[get, set] : kSlots) {
            std::int32_t whole = (joint.*get)(CJointElement::kWhole);
            std::array<std::int32_t, kMaxStages> stages;
            for (int s = 0; s < kMaxStages; ++s)
                stages[s] = (joint.*get)(s);
            f(whole);
            (joint.*set)(CJointElement::kWhole, whole);
            for (int s = 0; s < kMaxStages; ++s) {
                f(stages[s]);
                (joint.*set)(s, stages[s]);
            }
        }
        for (int end : {1, 2}) {
            std::int32_t master = joint.GetEndMaster(end);
            f(master);
            joint.SetEndMaster(end, master);
        }
        int n1 = -1, n2 = -1, midside = -1;
        joint.GetLinerNodes(n1, n2, midside);
        std::array<std::int32_t, 3> liner {n1, n2, midside};
        for (std::int32_t &node : liner)
            f(node);
        joint.SetLinerNodes(liner[0], liner[1], liner[2]);
    }
    if (m_lowestCopy >= 0)
        f(m_lowestCopy);
    if (m_highestCopy >= 0)
        f(m_highestCopy);

    for (CBeamElement &e : m_elements) {
        for (std::int32_t *node :
             {&e.node1, &e.node2, &e.meshNode1, &e.meshNode2, &e.midsideNode, &e.linerMidsideNode})
            f(*node);
    }
    for (CBeamInterface &face : m_interfaces) {
        for (std::int32_t &node : face.nodes)
            f(node);
    }
    for (CPendingBeamElement &pending : m_pending) {
        f(pending.nodeA);
        f(pending.nodeB);
    }
    for (CBeamMomentBC &moment : m_moments)
        f(moment.id);
    for (CBeamHingeBC &hinge : m_hinges)
        f(hinge.id);
    for (CNodalSpring &spring : m_springs)
        f(spring.node);
    for (CInfiniteNode &node : m_infiniteNodes)
        f(node.meshNode);
    // The first two (four-node) or three (six-node) entries are mesh nodes, the rest infinite
    // node ids.
    for (CInfiniteElement &element : m_infiniteElements) {
        const int meshNodes = element.IsSixNoded() ? 3 : 2;
        for (int i = 0; i < meshNodes; ++i)
            f(element.nodes[i]);
    }
}

void CMeshSupport::NodesRenumbered()
{
    InvalidateIdMaps();
    m_springByNode.clear();
    for (int i = 0; i < GetNumNodalSprings(); ++i)
        m_springByNode.try_emplace(m_springs[i].node, i);
    // The layered-liner node map is indexed by node; it is sized again when next needed.
    m_layeredNodeMap.clear();
    m_layeredNodeMapSized = false;
    m_layeredNodeMapCount = 0;
}
