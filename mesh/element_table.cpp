// The element table: the working list condensed into one entry per live element (a
// quadrilateral as one entry with eight node slots), and the node numbers of an element in a
// stage when joint elements have split its nodes.

#include "mesh/jx_mesh.h"

#include <algorithm>

namespace {

// Slots and joint sides of a list element as its table entry holds them; false for a removed
// element or a first half, which have no entry.
bool FillEntrySlots(const CMeshListElement *e, std::span<std::int32_t, 8> nodes,
                    std::array<std::int32_t, 4> &joints, std::uint8_t &hasJointSides,
                    const CMeshListElement *&partner)
{
    // Every slot starts at -1, so unused slots read as empty, and these defaults also hold on a
    // false return.
    std::fill(nodes.begin(), nodes.end(), -1);
    joints = {-1, -1, -1, -1};
    hasJointSides = 0;
    partner = nullptr;
    // A first half gets no entry because its second half, whose previous points back to it,
    // carries the whole quadrilateral.
    if (e->removed || e->pairCode == CMeshListElement::FirstHalf)
        return false;
    nodes[0] = e->corners[0];
    nodes[1] = e->corners[1];
    nodes[2] = e->corners[2];
    // Quadrilateral layout: slots 0-2 are the second half's corners, slot 3 the first half's
    // corner 1, slots 4-5 the second half's midsides and 6-7 the first half's; two joint sides
    // come from each half.
    if (e->pairCode == CMeshListElement::SecondHalf) {
        const CMeshListElement *f = e->previous;
        nodes[3] = f->corners[1];
        nodes[4] = e->midsides[0];
        nodes[5] = e->midsides[1];
        nodes[6] = f->midsides[0];
        nodes[7] = f->midsides[1];
        joints = {e->jointPerSide[0], e->jointPerSide[1], f->jointPerSide[0], f->jointPerSide[1]};
        hasJointSides = e->hasJointSides || f->hasJointSides;
        partner = f;
    } else {
        // A triangle fills slots 0-5 with corners and then midsides, leaving slots 6-7 and the
        // fourth joint side at -1.
        nodes[3] = e->midsides[0];
        nodes[4] = e->midsides[1];
        nodes[5] = e->midsides[2];
        joints = {e->jointPerSide[0], e->jointPerSide[1], e->jointPerSide[2], -1};
        hasJointSides = e->hasJointSides;
    }
    return true;
}

} // namespace

int JXMesh::BuildElementTable()
{
    // With no nodes or no elements this returns 0 at once, before the existing table is cleared.
    const int count = m_nodes.empty() ? 0 : GetNumElements();
    if (count == 0)
        return 0;
    m_elementTable.clear();
    m_elementTable.reserve(count);
    int position = 0;
    ForEachListElement([&](CMeshListElement *e) {
        // listPosition numbers every list element, removed ones and first halves included, while
        // tableIndex is set only for elements that get an entry; halves at positions 4 and 5 give
        // only the second one an index.
        e->listPosition = position++;
        std::array<std::int32_t, 8> nodes;
        std::array<std::int32_t, 4> joints;
        std::uint8_t hasJointSides = 0;
        const CMeshListElement *partner = nullptr;
        if (!FillEntrySlots(e, nodes, joints, hasJointSides, partner)) {
            e->tableIndex = -1;
            return;
        }
        // The entry's index is read before push_back, so it is the slot the entry is about to
        // take.
        e->tableIndex = static_cast<int>(m_elementTable.size());
        // The entry's materials are made as a copy of the element's at once.
        m_elementTable.push_back({e->materials, nodes, joints, e,
                                  const_cast<CMeshListElement *>(partner), hasJointSides, 0});
    });

    // Maps each node to the joint elements that use it in any stage or as a default midside; the
    // find check lists each joint once per node, in increasing joint order.
    m_nodeJointElements.clear();
    for (int j = 0; j < GetNumJointElements(); ++j) {
        auto list = [&](int node) {
            if (!IsValidNode(node))
                return;
            std::vector<std::int32_t> &joints = m_nodeJointElements[node];
            if (std::find(joints.begin(), joints.end(), j) == joints.end())
                joints.push_back(j);
        };
        // Every stage is scanned because a joint's side nodes can differ from stage to stage.
        for (int stage = 0; stage < kMaxStages; ++stage) {
            std::array<int, 4> sides;
            if (JointSideNodes(j, stage, sides)) {
                for (int node : sides)
                    list(node);
            }
        }
        std::array<int, 2> midsides;
        if (HasMidsideNodes() && JointMidsideNodes(j, -1, midsides)) {
            for (int node : midsides)
                list(node);
        }
    }
    return GetNumTableElements();
}

int JXMesh::FreeElementTable()
{
    // Both clearing paths return the node count; freeing also gives back the table's capacity.
    const int nodes = ClearElementTable();
    m_elementTable.shrink_to_fit();
    return nodes;
}

int JXMesh::ClearElementTable()
{
    m_elementTable.clear();
    // Resetting both indices on every list element keeps a tableIndex from pointing into the
    // emptied table.
    ForEachListElement([](CMeshListElement *e) {
        e->tableIndex = -1;
        e->listPosition = -1;
    });
    m_nodeJointElements.clear();
    return GetNumNodes();
}

// A node with no joint element gives an empty span; otherwise the span views the map's vector and
// lasts only until the map is cleared or rebuilt.
std::span<const std::int32_t> JXMesh::GetNodeJointElements(int node) const
{
    const auto found = m_nodeJointElements.find(node);
    if (found == m_nodeJointElements.end())
        return {};
    return found->second;
}

const CMeshElement *JXMesh::GetTableElement(int element) const
{
    // An index out of range yields null, which the getters below turn into false or 0.
    if (element < 0 || element >= GetNumTableElements())
        return nullptr;
    return &m_elementTable[element];
}

bool JXMesh::GetElementStageMaterial(int element, int stage, int &material) const
{
    const CMeshElement *e = GetTableElement(element);
    if (!e)
        return false;
    material = e->materials.Get(stage);
    return true;
}

bool JXMesh::GetElementMaterials(int element, std::span<std::int32_t, kMaxStages> materials) const
{
    const CMeshElement *e = GetTableElement(element);
    if (!e)
        return false;
    e->materials.ToArray(materials);
    return true;
}

int JXMesh::GetElementNodeList(int element, int stage, int &material,
                               std::span<std::int32_t, 8> nodes) const
{
    const CMeshElement *e = GetTableElement(element);
    if (!e)
        return 0;
    // A negative stage reads the stage 0 material.
    material = e->materials.Get(std::max(stage, 0));
    std::copy(e->nodes.begin(), e->nodes.end(), nodes.begin());
    // For Quad4, a slot 3 of -1 marks a triangle entry (3 nodes), and for Quad8 a slot 6 of -1
    // marks a six-node triangle.
    switch (m_elementType) {
    case MeshTriangle3:
        return 3;
    case MeshQuad4:
        return nodes[3] == -1 ? 3 : 4;
    case MeshTriangle6:
        return 6;
    case MeshQuad8:
        return nodes[6] == -1 ? 6 : 8;
    default:
        return 0;
    }
}

int JXMesh::GetElementNodes(int element, int stage, int &material, std::span<std::int32_t, 8> nodes,
                            bool mapToMasters) const
{
    const int count = GetElementNodeList(element, stage, material, nodes);
    // Without joint elements the stored nodes are already final for every stage.
    if (count == 0 || GetNumJointElements() == 0)
        return count;
    // Mapping to masters turns each copy node back into its master, giving the unsplit numbering;
    // otherwise, for entries with joint sides and a stage of 0 or more, the nodes are converted to
    // that stage, and a negative stage keeps the default nodes.
    if (mapToMasters) {
        for (std::int32_t &node : nodes) {
            if (IsValidNode(node) && m_nodes[node].isCopy)
                node = GetMasterNode(node);
        }
    } else if (m_elementTable[element].hasJointSides && stage >= 0) {
        StageNodesOfElement(nodes, m_elementTable[element].jointPerSide, stage);
    }
    return count;
}

int JXMesh::GetListElementNodes(const CMeshListElement *element, int stage,
                                std::span<std::int32_t, 8> nodes) const
{
    std::array<std::int32_t, 4> joints;
    std::uint8_t hasJointSides = 0;
    const CMeshListElement *partner = nullptr;
    // A null, removed or first-half element gives 0 nodes.
    if (!element || !FillEntrySlots(element, nodes, joints, hasJointSides, partner))
        return 0;
    // The result counts the slots that are not -1, so a six-node triangle gives 6.
    if (GetNumJointElements() > 0 && hasJointSides)
        StageNodesOfElement(nodes, joints, stage);
    return static_cast<int>(
        std::count_if(nodes.begin(), nodes.end(), [](int n) { return n != -1; }));
}

// Replaces the nodes of split sides by the nodes of the joint elements' stage.
void JXMesh::StageNodesOfElement(std::span<std::int32_t, 8> slots,
                                 std::span<const std::int32_t, 4> jointPerSide, int stage) const
{
    // The corner count comes from the filled slots: 4 or 8 means a quadrilateral, and 3 or 6 a
    // triangle.
    const int valid = static_cast<int>(
        std::count_if(slots.begin(), slots.end(), [](int n) { return n != -1; }));
    const int corners = valid == 4 || valid == 8 ? 4 : 3;
    for (int i = 0; i < corners; ++i) {
        const int joint = jointPerSide[i];
        // Corner i pairs with side i's joint; it keeps its node when that side has no joint or
        // when the node already lies on a joint that is active in the stage.
        if (joint < 0 || IsNodeOnActiveJointElement(slots[i], stage))
            continue;
        std::array<int, 4> defaults;
        std::array<int, 4> staged;
        if (!JointSideNodes(joint, -1, defaults) || !JointSideNodes(joint, stage, staged))
            continue;
        // The corner is found among the joint's default side nodes and replaced by the staged node
        // in the same position; if it matches none, it stays.
        for (int k = 0; k < 4; ++k) {
            if (defaults[k] == slots[i]) {
                slots[i] = staged[k];
                break;
            }
        }
    }
    if (!HasMidsideNodes())
        return;
    // Midside slots go through the midside path with no side joints, so only the node's own joint
    // list is used.
    for (int i = corners; i < 8; ++i) {
        if (slots[i] != -1)
            slots[i]
                = MapNodeToStage(slots[i], true, std::array<std::int32_t, 3> {-1, -1, -1}, stage);
    }
}

int JXMesh::MapNodeToStage(int node, bool midside, std::span<const std::int32_t, 3> jointPerSide,
                           int stage) const
{
    if (GetNumJointElements() == 0 || !IsValidNode(node))
        return node;
    // Only joints listed for this node in the node-to-joint map are tried, so nothing changes
    // until BuildElementTable has filled it; the first joint whose default pair holds the node
    // decides.
    if (midside) {
        for (int joint : GetNodeJointElements(node)) {
            std::array<int, 2> defaults;
            std::array<int, 2> staged;
            if (!JointMidsideNodes(joint, -1, defaults) || !JointMidsideNodes(joint, stage, staged))
                continue;
            for (int k = 0; k < 2; ++k) {
                if (defaults[k] == node)
                    return staged[k];
            }
        }
        return node;
    }
    if (IsNodeOnActiveJointElement(node, stage))
        return node;
    // A corner node takes the staged node of the first side joint whose default side nodes contain
    // it.
    for (int joint : jointPerSide) {
        if (joint < 0)
            continue;
        std::array<int, 4> defaults;
        std::array<int, 4> staged;
        if (!JointSideNodes(joint, -1, defaults) || !JointSideNodes(joint, stage, staged))
            continue;
        for (int k = 0; k < 4; ++k) {
            if (defaults[k] == node)
                return staged[k];
        }
    }
    return node;
}
