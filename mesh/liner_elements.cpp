// Liner elements: the getters and setters through which views and the stage result reader reach
// them, the operations that the model file's liner sections call, and automatic liner removal.

#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"

#include <algorithm>
#include <unordered_set>

// Empties all eight per-stage result arrays and frees their storage. Because these arrays keep the
// default unset value, every stage then reads as zero. Install flags, nodes and distances stay as
// they are.
void CBeamElement::ClearResults()
{
    shearForce.Clear();
    axialForce.Clear();
    moment.Clear();
    hoopForce.Clear();
    hoopMoment.Clear();
    yieldCode.Clear();
    momentEnd1.Clear();
    momentEnd2.Clear();
}

// Puts the interface back to its unassigned state, and the constructor relies on this. The id and
// all six node slots become -1, so GetNodeCount reports 4. Stresses and displacements read as
// kUnsetDouble at every stage, and the yield code reads as zero.
void CBeamInterface::Reset()
{
    id = -1;
    normalStress.Clear();
    shearStress.Clear();
    normalDisplacement.Clear();
    shearDisplacement.Clear();
    yieldCode.Clear();
    nodes.fill(-1);
    for (auto &perNode : nodeDisplacements)
        perNode.Clear();
}

namespace {

// Valid stages run from 0 to kMaxStages - 1. Every stage-indexed accessor below checks this before
// indexing a stage array.
bool ValidStage(int stage)
{
    return stage >= 0 && stage < kMaxStages;
}

} // namespace

// The caller may change an element's id or nodes through the returned reference, so the id maps
// are dropped first and rebuilt by the next lookup. The index is not checked and must lie within
// the element array.
CBeamElement &CMeshSupport::GetMutableBeamElement(int index)
{
    InvalidateIdMaps();
    return m_elements[index];
}

// An id can map to several element indices. This returns the first in that id's list, or -1 when
// the id is unknown.
int CMeshSupport::FindBeamElementById(int id) const
{
    BuildIdMaps();
    const auto it = m_elementById.find(id);
    return it == m_elementById.end() ? -1 : it->second.front();
}

// Of all elements sharing the id, returns the first one installed at the stage, so the id getters
// read the element active in that stage. Returns null for an invalid stage, an unknown id, or when
// none of them is installed then.
const CBeamElement *CMeshSupport::InstalledById(int id, int stage) const
{
    if (!ValidStage(stage))
        return nullptr;
    BuildIdMaps();
    const auto it = m_elementById.find(id);
    if (it == m_elementById.end())
        return nullptr;
    for (int index : it->second) {
        if (m_elements[index].installed[stage])
            return &m_elements[index];
    }
    return nullptr;
}

// The setters use this. It picks the first element with the id whatever its installation, so when
// several elements share an id a write can land on a different element than the one InstalledById
// later reads.
CBeamElement *CMeshSupport::FirstById(int id)
{
    const int index = FindBeamElementById(id);
    return index < 0 ? nullptr : &m_elements[index];
}

// The two unset cases differ. When no element with the id is installed at the stage, the result is
// kUnsetDouble. An installed element whose field was never written at that stage reads the field's
// default of 0.0.
#define LINER_GETTER(NAME, FIELD)                                                                  \
    double CMeshSupport::NAME(int id, int stage) const                                             \
    {                                                                                              \
        const CBeamElement *e = InstalledById(id, stage);                                          \
        return e ? e->FIELD[stage] : kUnsetDouble;                                                 \
    }
// Returns false for an unknown id or a stage outside 0..kMaxStages - 1. Otherwise the stage array
// grows as needed, so writing stage 5 into an empty array makes stages 0..4 read as zero.
#define LINER_SETTER(NAME, FIELD)                                                                  \
    bool CMeshSupport::NAME(int id, int stage, double value)                                       \
    {                                                                                              \
        CBeamElement *e = FirstById(id);                                                           \
        if (!e || !ValidStage(stage))                                                              \
            return false;                                                                          \
        e->FIELD.Set(stage, value);                                                                \
        return true;                                                                               \
    }

LINER_GETTER(GetShearForceById, shearForce)
LINER_GETTER(GetAxialForceById, axialForce)
LINER_GETTER(GetHoopForceById, hoopForce)
LINER_GETTER(GetHoopMomentById, hoopMoment)
LINER_GETTER(GetStartMomentById, momentEnd1)
LINER_GETTER(GetEndMomentById, momentEnd2)
LINER_SETTER(SetShearForceById, shearForce)
LINER_SETTER(SetAxialForceById, axialForce)
LINER_SETTER(SetMomentById, moment)
LINER_SETTER(SetHoopForceById, hoopForce)
LINER_SETTER(SetHoopMomentById, hoopMoment)

#undef LINER_GETTER
#undef LINER_SETTER

int CMeshSupport::GetYieldCodeById(int id, int stage) const
{
    // kUnsetYield marks a missing installed element. An installed element with no yield code
    // written at the stage gives zero.
    const CBeamElement *e = InstalledById(id, stage);
    return e ? e->yieldCode[stage] : kUnsetYield;
}

// Writes both end moments of one stage together; the mean moment is not touched.
bool CMeshSupport::SetEndMomentsById(int id, int stage, double end1, double end2)
{
    CBeamElement *e = FirstById(id);
    if (!e || !ValidStage(stage))
        return false;
    e->momentEnd1.Set(stage, end1);
    e->momentEnd2.Set(stage, end2);
    return true;
}

bool CMeshSupport::SetYieldCodeById(int id, int stage, int value)
{
    CBeamElement *e = FirstById(id);
    if (!e || !ValidStage(stage))
        return false;
    e->yieldCode.Set(stage, value);
    return true;
}

// Takes the first element with the id, installed or not; returns -1 when there is none.
int CMeshSupport::GetBeamElementPropertyById(int id) const
{
    const int index = FindBeamElementById(id);
    return index < 0 ? -1 : m_elements[index].property;
}

// ---- liners

const CBeamElement *CMeshSupport::ElementInSlot(int beam, int slot) const
{
    // Central bounds check for every slot accessor: the beam, the slot and the stored element
    // index must all be in range. A slot holding -1 therefore reads as no element, and callers
    // return their fallback value.
    if (beam < 0 || beam >= GetNumBeams())
        return nullptr;
    const CBeam &b = m_beams[beam];
    if (slot < 0 || slot >= static_cast<int>(b.elements.size()))
        return nullptr;
    const int index = b.elements[slot];
    if (index < 0 || index >= GetNumLinerElements())
        return nullptr;
    return &m_elements[index];
}

// Counts slots including those holding -1, so ElementInSlot can still return null for a slot below
// this count.
int CMeshSupport::GetNumBeamElements(int beam) const
{
    return beam >= 0 && beam < GetNumBeams() ? static_cast<int>(m_beams[beam].elements.size()) : 0;
}

// Returns the number of points copied. On an invalid beam or an empty point list it returns 0 and
// leaves points untouched.
int CMeshSupport::GetBeamPoints(int beam, CGeoPointArray &points) const
{
    if (beam < 0 || beam >= GetNumBeams() || m_beams[beam].points.empty())
        return 0;
    points.Copy(m_beams[beam].points);
    return points.GetSize();
}

// On an invalid beam, kind and index keep whatever the caller passed in, so callers should
// initialize them.
void CMeshSupport::GetBeamSource(int beam, int &kind, int &index) const
{
    if (beam < 0 || beam >= GetNumBeams())
        return;
    kind = m_beams[beam].sourceKind;
    index = m_beams[beam].sourceIndex;
}

void CMeshSupport::SetBeamShowValues(int beam, bool show)
{
    if (beam >= 0 && beam < GetNumBeams())
        m_beams[beam].showValues = show ? 1 : 0;
}

bool CMeshSupport::GetBeamShowValues(int beam) const
{
    return beam >= 0 && beam < GetNumBeams() && m_beams[beam].showValues != 0;
}

// Returns the most layers any slot of the liner needs. A structural liner counts as 3. A layered
// base element (layer 1) counts up to its highest used layer id, so layerIds {10, 11, -1, -1}
// gives 2. Plain elements add nothing, so a plain liner yields 0. The joint flag is cleared first,
// then set by any structural liner or any element with an interface id above 0.
int CMeshSupport::GetBeamLayerCount(int beam, std::uint8_t *hasJointLayer) const
{
    if (hasJointLayer)
        *hasJointLayer = 0;
    int count = 0;
    for (int slot = 0; slot < GetNumBeamElements(beam); ++slot) {
        const CBeamElement *e = ElementInSlot(beam, slot);
        if (!e)
            continue;
        if (e->structuralLiner) {
            count = std::max(count, 3);
            if (hasJointLayer)
                *hasJointLayer = 1;
        }
        if (e->interfaceId > 0 && hasJointLayer)
            *hasJointLayer = 1;
        if (e->layer == 1) {
            // Scans downward, so the first used slot found is the highest. Gaps below it still
            // count: {10, -1, 12, -1} gives 3.
            for (int l = 3; l >= 0; --l) {
                if (e->layerIds[l] != -1) {
                    count = std::max(count, l + 1);
                    break;
                }
            }
        }
    }
    return count;
}

bool CMeshSupport::IsBeamElementInstalled(int beam, int slot, int stage) const
{
    const CBeamElement *e = ElementInSlot(beam, slot);
    return e && e->IsInstalled(stage);
}

// Returns false without touching a and b when the slot is empty. With oriented set, a reversed
// slot hands back node 2 as a and node 1 as b, so the pair follows the liner's direction.
bool CMeshSupport::GetBeamElementNodes(bool oriented, int beam, int slot, int &a, int &b) const
{
    const CBeamElement *e = ElementInSlot(beam, slot);
    if (!e)
        return false;
    a = e->node1;
    b = e->node2;
    if (oriented && IsBeamElementReversed(beam, slot))
        std::swap(a, b);
    return true;
}

// Missing elements read as kUnsetDouble here and in the two distance getters below.
double CMeshSupport::GetBeamElementDistance(int beam, int slot) const
{
    const CBeamElement *e = ElementInSlot(beam, slot);
    return e ? e->distance : kUnsetDouble;
}

double CMeshSupport::GetBeamElementStartDistance(int beam, int slot) const
{
    const CBeamElement *e = ElementInSlot(beam, slot);
    return e ? e->startDistance : kUnsetDouble;
}

double CMeshSupport::GetBeamElementEndDistance(int beam, int slot) const
{
    const CBeamElement *e = ElementInSlot(beam, slot);
    return e ? e->endDistance : kUnsetDouble;
}

// An empty slot reads as 0, the same as a plain element.
int CMeshSupport::GetBeamElementType(int beam, int slot) const
{
    const CBeamElement *e = ElementInSlot(beam, slot);
    return e ? e->layer : 0;
}

// A slot past the end of the reversed list counts as not reversed.
bool CMeshSupport::IsBeamElementReversed(int beam, int slot) const
{
    if (!ElementInSlot(beam, slot))
        return false;
    const CBeam &b = m_beams[beam];
    return slot < static_cast<int>(b.reversed.size()) && b.reversed[slot] != 0;
}

int CMeshSupport::GetBeamElementInterfaceId(int beam, int slot) const
{
    const CBeamElement *e = ElementInSlot(beam, slot);
    return e ? e->interfaceId : 0;
}

// Only sides 1 and 2 of a structural liner are accepted; anything else gives -1. The search looks
// only at the two array entries right after the liner: a liner at index 7 checks 8 and 9, stopping
// early at the array's end. It returns -1 when neither has the liner as base with the requested
// side.
int CMeshSupport::GetStructuralSideInterfaceId(int beam, int slot, int side) const
{
    const CBeamElement *e = ElementInSlot(beam, slot);
    if (!e || !e->structuralLiner || (side != 1 && side != 2))
        return -1;
    // The two joint sides follow their liner element, which they name as their base.
    const int index = m_beams[beam].elements[slot];
    for (int i = index + 1; i <= index + 2 && i < GetNumLinerElements(); ++i) {
        const CBeamElement &part = m_elements[i];
        if (part.baseElement == index && part.structuralPart == side)
            return part.interfaceId;
    }
    return -1;
}

// A layer of 0..3 reads that layer's element through its id, so the value comes from the element
// with that id installed at the stage. Any other layer reads this element's own ends. When
// oriented and the slot is reversed the ends swap, so the start moment comes from momentEnd2.
double CMeshSupport::GetBeamElementStartMoment(bool oriented, int beam, int slot, int stage,
                                               int layer) const
{
    const CBeamElement *e = ElementInSlot(beam, slot);
    if (!e)
        return kUnsetDouble;
    const bool swap = oriented && IsBeamElementReversed(beam, slot);
    if (layer >= 0 && layer <= 3) {
        const int id = e->layerIds[layer];
        return swap ? GetEndMomentById(id, stage) : GetStartMomentById(id, stage);
    }
    if (!ValidStage(stage))
        return kUnsetDouble;
    return swap ? e->momentEnd2[stage] : e->momentEnd1[stage];
}

double CMeshSupport::GetBeamElementEndMoment(bool oriented, int beam, int slot, int stage,
                                             int layer) const
{
    const CBeamElement *e = ElementInSlot(beam, slot);
    if (!e)
        return kUnsetDouble;
    const bool swap = oriented && IsBeamElementReversed(beam, slot);
    if (layer >= 0 && layer <= 3) {
        const int id = e->layerIds[layer];
        return swap ? GetStartMomentById(id, stage) : GetEndMomentById(id, stage);
    }
    if (!ValidStage(stage))
        return kUnsetDouble;
    return swap ? e->momentEnd1[stage] : e->momentEnd2[stage];
}

// Uses the same layer dispatch as the moment getters but with no orientation swap. Layer 0..3 goes
// through the id getter and any other layer reads this element's field. kUnsetDouble covers empty
// slots and invalid stages.
#define SLOT_GETTER(NAME, FIELD, BYID)                                                             \
    double CMeshSupport::NAME(int beam, int slot, int stage, int layer) const                      \
    {                                                                                              \
        const CBeamElement *e = ElementInSlot(beam, slot);                                         \
        if (!e)                                                                                    \
            return kUnsetDouble;                                                                   \
        if (layer >= 0 && layer <= 3)                                                              \
            return BYID(e->layerIds[layer], stage);                                                \
        return ValidStage(stage) ? e->FIELD[stage] : kUnsetDouble;                                 \
    }

SLOT_GETTER(GetBeamElementAxialForce, axialForce, GetAxialForceById)
SLOT_GETTER(GetBeamElementHoopForce, hoopForce, GetHoopForceById)
SLOT_GETTER(GetBeamElementHoopMoment, hoopMoment, GetHoopMomentById)
SLOT_GETTER(GetBeamElementShearForce, shearForce, GetShearForceById)

#undef SLOT_GETTER

int CMeshSupport::GetBeamElementYieldCode(int beam, int slot, int stage, int layer) const
{
    // Same dispatch as the force getters, with kUnsetYield as the missing value.
    const CBeamElement *e = ElementInSlot(beam, slot);
    if (!e)
        return kUnsetYield;
    if (layer >= 0 && layer <= 3)
        return GetYieldCodeById(e->layerIds[layer], stage);
    return ValidStage(stage) ? e->yieldCode[stage] : kUnsetYield;
}

// ---- interfaces

int CMeshSupport::GetBeamInterfaceId(int index) const
{
    return index >= 0 && index < GetNumBeamInterfaces() ? m_interfaces[index].id : -1;
}

// Copies all six node slots, in the order of CBeamInterface::nodes. The returned count, 4 or 6,
// says how many of them are meaningful. An out-of-range index gives 0 and copies nothing.
int CMeshSupport::GetBeamInterfaceNodes(int index, std::span<int, 6> nodes) const
{
    if (index < 0 || index >= GetNumBeamInterfaces())
        return 0;
    std::copy(m_interfaces[index].nodes.begin(), m_interfaces[index].nodes.end(), nodes.begin());
    return m_interfaces[index].GetNodeCount();
}

// Scans liner elements rather than the interface table, and the first element carrying the id
// decides. It gives 4 when that element has neither midside node and 6 otherwise, and 0 when no
// element carries the id.
int CMeshSupport::GetInterfaceNodeCountById(int interfaceId) const
{
    for (const CBeamElement &e : m_elements) {
        if (e.interfaceId == interfaceId)
            return e.midsideNode == -1 && e.linerMidsideNode == -1 ? 4 : 6;
    }
    return 0;
}

// Unlike elements, each interface id maps to a single index.
int CMeshSupport::FindBeamInterfaceById(int id) const
{
    BuildIdMaps();
    const auto it = m_interfaceById.find(id);
    return it == m_interfaceById.end() ? -1 : it->second;
}

// The interface stage arrays start with kUnsetDouble as their unset value. An unknown id, an
// invalid stage and a stage never written therefore all read the same kUnsetDouble.
#define INTERFACE_GETTER(NAME, FIELD)                                                              \
    double CMeshSupport::NAME(int id, int stage) const                                             \
    {                                                                                              \
        const int index = FindBeamInterfaceById(id);                                               \
        if (index < 0 || !ValidStage(stage))                                                       \
            return kUnsetDouble;                                                                   \
        return m_interfaces[index].FIELD[stage];                                                   \
    }

INTERFACE_GETTER(GetInterfaceNormalStress, normalStress)
INTERFACE_GETTER(GetInterfaceShearStress, shearStress)
INTERFACE_GETTER(GetInterfaceNormalDisplacement, normalDisplacement)
INTERFACE_GETTER(GetInterfaceShearDisplacement, shearDisplacement)

#undef INTERFACE_GETTER

bool CMeshSupport::SetInterfaceStressesById(int id, int stage, double normal, double shear,
                                            int yield)
{
    // Writes normal stress, shear stress and yield code of one stage together; returns false for
    // an unknown id or invalid stage.
    const int index = FindBeamInterfaceById(id);
    if (index < 0 || !ValidStage(stage))
        return false;
    m_interfaces[index].normalStress.Set(stage, normal);
    m_interfaces[index].shearStress.Set(stage, shear);
    m_interfaces[index].yieldCode.Set(stage, yield);
    return true;
}

bool CMeshSupport::SetInterfaceDisplacementsById(int id, int stage, double normal, double shear)
{
    const int index = FindBeamInterfaceById(id);
    if (index < 0 || !ValidStage(stage))
        return false;
    m_interfaces[index].normalDisplacement.Set(stage, normal);
    m_interfaces[index].shearDisplacement.Set(stage, shear);
    return true;
}

// A node can sit in several interfaces and in several slots of one interface. The node map lists
// every (interface, slot) pair, and each gets the same displacement. Unknown nodes and invalid
// stages are ignored.
void CMeshSupport::SetInterfaceNodeDisplacement(int node, int stage, double dx, double dy)
{
    if (!ValidStage(stage))
        return;
    BuildIdMaps();
    const auto it = m_interfaceSlotsByNode.find(node);
    if (it == m_interfaceSlotsByNode.end())
        return;
    for (const auto &[face, slot] : it->second)
        m_interfaces[face].nodeDisplacements[slot].Set(stage, {dx, dy});
}

bool CMeshSupport::GetInterfaceNodeDisplacement(int index, int node, int stage, double &dx,
                                                double &dy) const
{
    if (!ValidStage(stage) || index < 0 || index >= GetNumBeamInterfaces())
        return false;
    bool found = false;
    const CBeamInterface &face = m_interfaces[index];
    // Every slot is checked, so when the node appears twice the later slot's value is returned. An
    // unwritten stage still returns true with both values kUnsetDouble. A false result leaves dx
    // and dy untouched.
    for (int k = 0; k < 6; ++k) {
        if (face.nodes[k] == node) {
            dx = face.nodeDisplacements[k][stage][0];
            dy = face.nodeDisplacements[k][stage][1];
            found = true;
        }
    }
    return found;
}

// ---- queries

bool CMeshSupport::HasCompositeLiners() const
{
    // True when any element is layered or has an interface id above 0.
    return std::any_of(m_elements.begin(), m_elements.end(),
                       [](const CBeamElement &e) { return e.layer > 0 || e.interfaceId > 0; });
}

bool CMeshSupport::HasLayeredBeamElements() const
{
    return std::any_of(m_elements.begin(), m_elements.end(),
                       [](const CBeamElement &e) { return e.layer > 0; });
}

// Only non-structural elements count. A negative stage means any stage. Otherwise the element must
// be installed at that stage, so a stage past the limit never matches.
bool CMeshSupport::IsBeamPropertyUsed(int property, int stage) const
{
    for (const CBeamElement &e : m_elements) {
        if (e.structural || e.property != property)
            continue;
        if (stage >= 0 && !e.IsInstalled(stage))
            continue;
        return true;
    }
    return false;
}

// With liners set this checks structural liner elements; otherwise it checks structural joints.
bool CMeshSupport::IsSupportPropertyUsed(int property, bool liners) const
{
    if (liners) {
        return std::any_of(m_elements.begin(), m_elements.end(), [&](const CBeamElement &e) {
            return e.structural && e.property == property;
        });
    }
    return std::any_of(m_joints.begin(), m_joints.end(), [&](const CJointElement &j) {
        return j.IsStructural() && j.GetPropertyIndex() == property;
    });
}

// Layered base elements store their definition as 21 plus the composite index, so index 0 matches
// compositeNumber 21. Layered elements belonging to a structural liner are excluded.
bool CMeshSupport::IsCompositeLinerUsed(int compositeIndex) const
{
    return std::any_of(m_elements.begin(), m_elements.end(), [&](const CBeamElement &e) {
        return e.layer == 1 && !e.structuralLiner && e.compositeNumber == 21 + compositeIndex;
    });
}

// Each end node is widened to its linked nodes, or to itself when it has none, so an element
// stored on a linked node still matches. On a match it returns true with the element index. The
// reversed flag is 0 when the mesh nodes run from the a side to the b side, and 1 the other way.
bool CMeshSupport::FindBeamElementOnEdge(int a, int b, int stage, int *index,
                                         std::uint8_t *reversed) const
{
    std::vector<int> setA;
    std::vector<int> setB;
    if (m_mesh.GetLinkedNodes(a, setA, true) == 0)
        setA = {a};
    if (m_mesh.GetLinkedNodes(b, setB, true) == 0)
        setB = {b};
    auto in = [](const std::vector<int> &set, int n) {
        return std::find(set.begin(), set.end(), n) != set.end();
    };
    // Only elements whose mesh node 1 lies in one of the two sets can match.
    BuildIdMaps();
    std::vector<int> candidates;
    for (const std::vector<int> *set : {&setA, &setB}) {
        for (int n : *set) {
            const auto it = m_elementsByMeshNode1.find(n);
            if (it != m_elementsByMeshNode1.end())
                candidates.insert(candidates.end(), it->second.begin(), it->second.end());
        }
    }
    // Sorting and dropping duplicates removes candidates found twice and makes the search run in
    // index order. The lowest-index installed element on the edge therefore wins.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (int i : candidates) {
        const CBeamElement &e = m_elements[i];
        if (!e.IsInstalled(stage))
            continue;
        int r = -1;
        // Direction comes from mesh nodes 1 and 2, which ChangeBeamElementNodes leaves unchanged,
        // not from node1 and node2.
        if (in(setA, e.meshNode1)) {
            if (in(setB, e.meshNode2))
                r = 0;
        } else if (in(setB, e.meshNode1) && in(setA, e.meshNode2)) {
            r = 1;
        }
        if (r < 0)
            continue;
        if (index)
            *index = i;
        if (reversed)
            *reversed = static_cast<std::uint8_t>(r);
        return true;
    }
    return false;
}

// Only raises flags. Each entry of active becomes 1 when its node belongs to an element installed
// at the stage, and non-zero entries are left alone. Midside nodes count only when the mesh has
// them, and the -1 of an unset midside node is dropped. The shorter span sets how many entries are
// processed.
void CMeshSupport::MarkInstalledLinerNodes(std::span<const int> nodes, std::span<int> active,
                                           int stage) const
{
    if (m_elements.empty() || !ValidStage(stage))
        return;
    const bool midside = m_mesh.HasMidsideNodes();
    std::unordered_set<int> installed;
    for (const CBeamElement &e : m_elements) {
        if (!e.installed[stage])
            continue;
        installed.insert(e.node1);
        installed.insert(e.node2);
        if (midside) {
            installed.insert(e.midsideNode);
            installed.insert(e.linerMidsideNode);
        }
    }
    installed.erase(-1);
    const std::size_t count = std::min(nodes.size(), active.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (active[i] == 0 && installed.count(nodes[i]))
            active[i] = 1;
    }
}

// ---- liner elements from the model file

void CMeshSupport::FindBeamElementSides(int n1, int n2, CMeshListElement *&sideA,
                                        CMeshListElement *&sideB) const
{
    // The edge search takes copies of the node numbers and may change them to the nodes the edge
    // actually joins, so the comparison below uses the updated a. With no edge found, both sides
    // keep their previous values, which for a new element is null.
    int a = n1;
    int b = n2;
    CMeshEdge *edge = nullptr;
    if (!m_mesh.FindEdgeAcrossLinkedNodes(a, b, edge) || !edge)
        return;
    // edge->left lies left of A -> B; edge->right left of B -> A.
    if (edge->nodeA == a) {
        sideA = edge->left;
        sideB = edge->right;
    } else {
        sideA = edge->right;
        sideB = edge->left;
    }
}

// Copies the install flags as given, with no automatic removal. Returns the new element count, so
// the new index is the result minus 1; returns -1 when either node is invalid. emplace_back may
// reallocate the array, which invalidates element pointers such as those from FirstById.
int CMeshSupport::AddBeamElement(int id, int n1, int n2,
                                 std::span<const std::uint8_t, kMaxStages> installed, int property,
                                 std::span<const int, 4> layerIds, int interfaceId)
{
    if (!m_mesh.IsValidNode(n1) || !m_mesh.IsValidNode(n2))
        return -1;
    CBeamElement &e = m_elements.emplace_back();
    e.id = id;
    e.node1 = e.meshNode1 = n1;
    e.node2 = e.meshNode2 = n2;
    std::copy(installed.begin(), installed.end(), e.installed.begin());
    e.property = property;
    std::copy(layerIds.begin(), layerIds.end(), e.layerIds.begin());
    e.interfaceId = interfaceId;
    FindBeamElementSides(n1, n2, e.sideA, e.sideB);
    ElementAppended(GetNumLinerElements() - 1);
    return GetNumLinerElements();
}

int CMeshSupport::MaterialOf(const CMeshListElement *element, int stage) const
{
    return element ? element->materials.Get(stage) : 0;
}

// An element is unsupported only when automatic removal is on and both neighbouring mesh elements
// exist with material below 1 at the stage. For example, sideA with material 0 and a null sideB is
// still supported, as is an out-of-range index.
bool CMeshSupport::IsBeamElementSupported(int element, int stage) const
{
    if (!m_mesh.GetAutomaticLinerRemoval())
        return true;
    if (element < 0 || element >= GetNumLinerElements())
        return true;
    const CBeamElement &e = m_elements[element];
    return !(e.sideA && MaterialOf(e.sideA, stage) < 1 && e.sideB
             && MaterialOf(e.sideB, stage) < 1);
}

// Clears the element from the stage through the last stage. Earlier stages keep their flags, and a
// negative stage clears all of them.
bool CMeshSupport::RemoveBeamElementFromStage(int element, int stage)
{
    if (element < 0 || element >= GetNumLinerElements())
        return false;
    for (int s = std::max(stage, 0); s < kMaxStages; ++s)
        m_elements[element].installed[s] = 0;
    return true;
}

// Installs the element from the stage on, then cuts it at the first stage where it is unsupported.
// Example: install at stage 2 with no support from stage 4 leaves stages 2 and 3 and returns true.
// No support at stage 2 itself leaves it installed nowhere and returns false.
bool CMeshSupport::SetBeamElementInstallStage(int element, int stage)
{
    if (element < 0 || element >= GetNumLinerElements())
        return false;
    CBeamElement &e = m_elements[element];
    for (int s = 0; s < kMaxStages; ++s)
        e.installed[s] = s >= stage ? 1 : 0;
    for (int s = std::max(stage, 0); s < kMaxStages; ++s) {
        if (!IsBeamElementSupported(element, s)) {
            RemoveBeamElementFromStage(element, s);
            return s != stage;
        }
    }
    return true;
}

// For each element, the first unsupported stage removes it from there to the end, even if support
// returns later. With automatic removal off, every element counts as supported and nothing
// changes.
void CMeshSupport::ApplyAutoLinerRemoval()
{
    for (int i = 0; i < GetNumLinerElements(); ++i) {
        for (int s = 0; s < kMaxStages; ++s) {
            if (!IsBeamElementSupported(i, s)) {
                RemoveBeamElementFromStage(i, s);
                break;
            }
        }
    }
}

int CMeshSupport::AppendBeamElement(int a, int b, int property, bool useFlags,
                                    const std::uint8_t *installed, int installStage, int id)
{
    // Grows capacity by 100 elements at a time when full. Any growth still moves the array and
    // invalidates element pointers and references held elsewhere.
    if (m_elements.size() == m_elements.capacity())
        m_elements.reserve(m_elements.size() + 100);
    CBeamElement &e = m_elements.emplace_back();
    e.id = id;
    e.property = property;
    e.node1 = e.meshNode1 = a;
    e.node2 = e.meshNode2 = b;
    FindBeamElementSides(a, b, e.sideA, e.sideB);
    const int index = GetNumLinerElements() - 1;
    ElementAppended(index);
    // With flags, each stage is judged on its own. Flags all set with no support only at stage 3
    // give installation everywhere except stage 3, unlike the cut-off in
    // SetBeamElementInstallStage. The flag array must hold kMaxStages entries.
    if (useFlags && installed) {
        for (int s = 0; s < kMaxStages; ++s)
            e.installed[s] = installed[s] && IsBeamElementSupported(index, s) ? 1 : 0;
    } else {
        SetBeamElementInstallStage(index, installStage);
    }
    return GetNumLinerElements();
}

// When the nodes share an edge, an existing element is reused. With a negative id it takes the
// lower first index among elements stored on the node pair in either direction; otherwise it takes
// the first element with the id. The reused element gets the new property and install stage, and
// the element count is returned. If none is found, a new element is appended. With no edge, the
// request is queued in m_pending when keepPending is set, and -1 is returned.
int CMeshSupport::SetBeamElementOnEdge(int a, int b, int property, int installStage, int id,
                                       bool keepPending)
{
    int na = a;
    int nb = b;
    CMeshEdge *edge = nullptr;
    if (m_mesh.FindEdgeAcrossLinkedNodes(na, nb, edge)) {
        if (!m_elements.empty()) {
            int found = -1;
            if (id < 0) {
                const std::vector<int> *forward = ElementsWithNodes(na, nb);
                const std::vector<int> *backward = ElementsWithNodes(nb, na);
                if (forward)
                    found = forward->front();
                if (backward && (found < 0 || backward->front() < found))
                    found = backward->front();
            } else {
                found = FindBeamElementById(id);
            }
            if (found >= 0) {
                m_elements[found].property = property;
                SetBeamElementInstallStage(found, installStage);
                return GetNumLinerElements();
            }
        }
        return AppendBeamElement(na, nb, property, false, nullptr, installStage, id);
    }
    if (keepPending)
        m_pending.push_back({a, b, property, installStage, id});
    return -1;
}

bool CMeshSupport::ChangeBeamElementNodes(int a, int b, int newA, int newB)
{
    // Moves only the first element stored on (a, b). Its index leaves that list and enters the
    // (newA, newB) list at its sorted place, and node1 and node2 follow. Mesh nodes 1 and 2 keep
    // their values.
    if (const std::vector<int> *list = ElementsWithNodes(a, b)) {
        const int index = list->front();
        m_elementsByNodes[{a, b}].erase(m_elementsByNodes[{a, b}].begin());
        std::vector<int> &target = m_elementsByNodes[{newA, newB}];
        target.insert(std::lower_bound(target.begin(), target.end(), index), index);
        m_elements[index].node1 = newA;
        m_elements[index].node2 = newB;
        return true;
    }
    // With no element on (a, b), queued requests for that pair are tried again on the new nodes.
    // keepPending is false, so a request that still finds no edge is not queued a second time. The
    // result is false either way.
    std::vector<CPendingBeamElement> retry;
    for (const CPendingBeamElement &p : m_pending) {
        if (p.nodeA == a && p.nodeB == b)
            retry.push_back(p);
    }
    for (const CPendingBeamElement &p : retry)
        SetBeamElementOnEdge(newA, newB, p.property, p.installStage, p.id, false);
    return false;
}

// Works on the first element with the id and skips the support check. With fromOn it sets the
// stage and every later one; otherwise only the given stage.
bool CMeshSupport::SetBeamElementInstalledById(int id, int stage, bool value, bool fromOn)
{
    CBeamElement *e = FirstById(id);
    if (!e || !ValidStage(stage))
        return false;
    const int last = fromOn ? kLastStage : stage;
    for (int s = stage; s <= last; ++s)
        e->installed[s] = value ? 1 : 0;
    return true;
}

// Empties everything liner-related. The id maps are invalidated because they hold indices into the
// arrays just cleared.
void CMeshSupport::ClearBeamData()
{
    m_elements.clear();
    m_beams.clear();
    m_layeredDefs.clear();
    m_pending.clear();
    InvalidateIdMaps();
}
