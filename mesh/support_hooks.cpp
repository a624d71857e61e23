// What the mesh kernel asks of its support records (joint elements, liner elements, infinite
// elements), and the two kernel operations those records need: moving an element onto new
// corners and flagging a joint boundary as structural.

#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"

// The mesh answers joint, liner and infinite-element questions by handing them to its support
// records unchanged.
bool JXMesh::JointSideNodes(int joint, int stage, std::array<int, 4> &nodes) const
{
    return m_support->GetJointSideNodes(joint, stage, nodes);
}

bool JXMesh::JointMidsideNodes(int joint, int stage, std::array<int, 2> &nodes) const
{
    return m_support->GetJointMidsideNodes(joint, stage, nodes);
}

bool JXMesh::IsNodeOnActiveJointElement(int node, int stage) const
{
    // The support records take the stage before the node, the reverse of this method's order.
    return m_support->IsNodeOnActiveJointElement(stage, node);
}

void JXMesh::MarkInstalledLinerNodes(std::span<const int> nodes, std::span<int> active,
                                     int stage) const
{
    m_support->MarkInstalledLinerNodes(nodes, active, stage);
}

void JXMesh::RemoveInfiniteNode(int node, int newType)
{
    m_support->RemoveInfiniteElementsAtNode(node, newType);
}

// Nothing changes when the element is null or a corner is not a valid node; midside nodes are
// checked one at a time below, with -1 meaning none.
void JXMesh::SetElementCorners(CMeshListElement *element, int a, int b, int c, int m1, int m2,
                               int m3)
{
    if (!element || !IsValidNode(a) || !IsValidNode(b) || !IsValidNode(c))
        return;
    m_elementLocator.Invalidate();
    // Each old edge is emptied from its slot and loses this element's reference before the new
    // edges are made, so an edge shared by the old and new corners is released and then taken
    // again.
    for (CMeshEdge *&slot : element->edges) {
        CMeshEdge *edge = slot;
        if (!edge)
            continue;
        slot = nullptr;
        --edge->references;
        TakeElementOffEdge(element, edge);
    }
    element->corners = {a, b, c};
    element->edges = {GetOrCreateEdge(a, b, element), GetOrCreateEdge(b, c, element),
                      GetOrCreateEdge(c, a, element)};
    element->midsides = {m1, m2, m3};
    for (int i = 0; i < 3; ++i) {
        CMeshEdge *edge = element->edges[i];
        ++edge->references;
        // Edges are queued only while an edge queue has a head, that is, while a flip pass is
        // under way.
        if (m_edgeQueueHead)
            QueueEdge(edge);
        edge->midside = element->midsides[i];
        const int m = element->midsides[i];
        // A valid midside node is flagged as a midside and pointed at the edge it now sits on.
        if (m != -1 && IsValidNode(m)) {
            m_nodes[m].midside = 1;
            m_nodes[m].edge = edge;
        }
    }
    m_modified = 1;
}

bool JXMesh::SetInternalBoundaryStructural(int boundary, bool structural)
{
    // An index outside the list, or a boundary whose kind is not a joint kind, returns false and
    // changes nothing.
    if (boundary < 0 || boundary >= GetNumInternalBoundaries()
        || !IsJointKind(m_internals[boundary].kind))
        return false;
    m_internals[boundary].structural = structural ? 1 : 0;
    return true;
}
