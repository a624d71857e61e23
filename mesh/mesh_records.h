#pragma once

// The records of the finite-element mesh: nodes, the working element list, the edges with their
// fans, and the entries of the element table. Nodes live by value in the mesh's node array;
// list elements and edges live in block pools of the mesh (stable addresses, no allocation per
// record) and refer to each other by address.

#include "mesh/boxed_record.h"
#include "mesh/gwbc.h"
#include "mesh/stage_materials.h"
#include "mesh/staged_value.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

struct CMeshEdge;
struct CMeshListElement;

// Restraint types: the low byte of a node's restraint word.
enum MeshRestraintType : int {
    RestraintFree = 0,
    RestraintX = 1,
    RestraintY = 2,
    RestraintXY = 3,
    RestraintInfinite = 4, // node of an infinite element
};

// Element types of a mesh.
enum MeshElementType : int {
    MeshTriangle3 = 0,
    MeshQuad4 = 1,
    MeshTriangle6 = 2,
    MeshQuad8 = 3,
};

// The per-stage factors and release flags of a node's prescribed displacement, copied and reset
// as one record.
struct CStagedDisplacement
{
    CStagedDouble stageFactor1 {1.0};
    CStagedDouble stageFactor2 {1.0};
    CStagedFlag free1 {0};
    CStagedFlag free2 {0};
    std::uint8_t useBoth = 0;
    std::uint8_t stagedDisplacement = 0; // read from the staged displacement section

    friend bool operator==(const CStagedDisplacement &, const CStagedDisplacement &) = default;
};

// A staged load increment on an edge: components at node B and node A, applying from a stage on.
struct CEdgeLoad
{
    double xAtB = 0.0;
    double xAtA = 0.0;
    double yAtB = 0.0;
    double yAtA = 0.0;
    std::int32_t stage = 0;
};

// Applied nodal force of one stage.
struct CNodalForce
{
    double fx = 0.0;
    double fy = 0.0;
};

// What a node rarely has: prescribed displacements, applied forces, linked copies, groundwater
// conditions and staged displacement factors. Kept apart from the node record, on the heap only
// for the nodes that have any of it, so that the nodes of a large mesh stay small.
struct CMeshNodeExtras
{
    double ux = 0.0; // prescribed displacements
    double uy = 0.0;
    double auxiliaryValue = 0.0;
    // Applied forces per stage, created on the first force set; stages past the end have none.
    CBoxed<std::vector<CNodalForce>> nodalForces;
    CBoxedVector<std::int32_t> linkedNodes;
    CBoxedStageGWBCs groundwater;
    CBoxed<CStagedDisplacement> stagedDisplacement;
};

struct CMeshNode
{
    CMeshNode() = default;
    CMeshNode(double px, double py, bool isFixed, bool isMidside, CMeshEdge *nodeEdge)
        : x(px)
        , y(py)
        , keptX(px)
        , keptY(py)
        , edge(nodeEdge)
        , fixed(isFixed)
        , midside(isMidside)
    {
    }
    ~CMeshNode() = default;
    CMeshNode(const CMeshNode &) = default;
    CMeshNode &operator=(const CMeshNode &) = default;
    CMeshNode(CMeshNode &&) noexcept = default;
    CMeshNode &operator=(CMeshNode &&) noexcept = default;

    int GetRestraintType() const { return restraint & 0xFF; }
    int GetRestraintSide() const { return (restraint >> 8) & 0xFF; }
    bool HasNodalForces() const { return !Extras().nodalForces.Get().empty(); }

    // The rarely used part; a node that has none reads the default record.
    bool HasExtras() const { return extras.IsSet(); }
    const CMeshNodeExtras &Extras() const { return extras.Get(); }
    // Made (default) on the first write.
    CMeshNodeExtras &MutableExtras() { return extras.Mutable(); }
    // Stores the prescribed displacements; zeros give a node without extras none.
    void SetPrescribedDisplacement(double dx, double dy)
    {
        if (!HasExtras() && IsPositiveZero(dx) && IsPositiveZero(dy))
            return;
        CMeshNodeExtras &e = MutableExtras();
        e.ux = dx;
        e.uy = dy;
    }
    void SetAuxiliaryValue(double value)
    {
        if (HasExtras() || !IsPositiveZero(value))
            MutableExtras().auxiliaryValue = value;
    }
    // Drops the linked copies, if any.
    void ClearLinkedNodes()
    {
        if (HasExtras())
            MutableExtras().linkedNodes.clear();
    }

    double x = -1e30; // working coordinates (the triangulation jitters them)
    double y = -1e30;
    double keptX = -1e30; // coordinates given when the node was added
    double keptY = -1e30;
    CMeshEdge *edge = nullptr; // corner: entry into its fan; midside node: the edge it lies on
    CBoxed<CMeshNodeExtras> extras;
    std::int32_t masterIndex = -1;
    std::uint16_t restraint = 0; // side * 256 + type
    // One byte for the four flags keeps the record at seven words.
    std::uint8_t fixed : 1 = 0; // smoothing never moves a fixed node
    std::uint8_t midside : 1 = 0;
    std::uint8_t hasLinkedNodes : 1 = 0;
    std::uint8_t isCopy : 1 = 0;

private:
    // +0.0 is the default of every value above; -0.0 is kept as given.
    static bool IsPositiveZero(double value) { return value == 0.0 && !std::signbit(value); }
};
// Nodes are the most numerous records of a mesh: each byte here is two megabytes of a model of a
// million elements.
static_assert(sizeof(CMeshNode) <= 56, "a node record holds its rarely used part apart");

// An element of the working list: a triangle, or one half of a quadrilateral.
struct CMeshListElement
{
    enum PairCode : std::int8_t { Single = 0, FirstHalf = 1, SecondHalf = -1 };

    // Widest members first: the record has no padding holes.
    double shapeMeasure = 0.0;
    CStageMaterials materials {1};
    std::array<CMeshEdge *, 3> edges {}; // a-b, b-c, c-a
    CMeshListElement *previous = nullptr;
    CMeshListElement *next = nullptr;
    std::array<std::int32_t, 3> corners {-1, -1, -1}; // counter-clockwise
    std::array<std::int32_t, 3> midsides {-1, -1, -1}; // on a-b, b-c, c-a
    std::array<std::int32_t, 3> jointPerSide {-1, -1, -1};
    std::int32_t listPosition = -1;
    std::int32_t tableIndex = -1;
    std::int8_t pairCode = Single;
    std::uint8_t inExcavation = 0;
    std::uint8_t removed = 0; // not part of the model: skipped by every query and count
    std::uint8_t hasJointSides = 0;
};
static_assert(sizeof(CMeshListElement) <= 120, "a list element has no padding holes");

// Gives visit(node) every node of a list element: its corners, the far corner of the first half
// of a pair it closes, and with midside nodes their midsides.
template<typename Visit>
inline void ForEachNodeOf(const CMeshListElement *e, bool midside, Visit &&visit)
{
    for (int c : e->corners)
        visit(c);
    const bool secondHalf = e->pairCode == CMeshListElement::SecondHalf;
    if (secondHalf)
        visit(e->previous->corners[1]);
    if (!midside)
        return;
    visit(e->midsides[0]);
    visit(e->midsides[1]);
    if (secondHalf) {
        visit(e->previous->midsides[0]);
        visit(e->previous->midsides[1]);
    } else {
        visit(e->midsides[2]);
    }
}

// What few edges have: staged loads and groundwater conditions. On the heap only for the edges
// that have any.
struct CMeshEdgeExtras
{
    std::vector<CEdgeLoad> loads;
    CStageGWBCs groundwater;
    std::uint8_t loadFlag = 0;
};

// The edge between node A and node B. Each node's edges form a circular fan, ordered
// counter-clockwise by direction.
struct CMeshEdge
{
    CMeshEdge() = default;

    int OtherNode(int node) const { return node == nodeA ? nodeB : nodeA; }
    CMeshEdge *NextAt(int node) const { return node == nodeA ? nextA : nextB; }
    CMeshEdge *PreviousAt(int node) const { return node == nodeA ? previousA : previousB; }
    bool Touches(int node) const { return node == nodeA || node == nodeB; }

    // The loads and conditions; an edge that has none reads the default record.
    bool HasExtras() const { return extras.IsSet(); }
    const CMeshEdgeExtras &Extras() const { return extras.Get(); }
    // Made (default) on the first write.
    CMeshEdgeExtras &MutableExtras() { return extras.Mutable(); }
    const std::vector<CEdgeLoad> &GetLoads() const { return Extras().loads; }
    // Drops the loads and their flag, if any.
    void ClearLoads()
    {
        if (!HasExtras())
            return;
        extras.Mutable().loads.clear();
        extras.Mutable().loadFlag = 0;
    }

    // The 32-bit members sit in pairs: an edge record has no padding holes.
    std::int32_t nodeB = -1;
    std::int32_t nodeA = -1;
    CMeshListElement *right = nullptr; // on the left of the direction B to A
    CMeshEdge *previousB = nullptr;
    CMeshEdge *nextB = nullptr;
    CMeshListElement *left = nullptr; // on the left of the direction A to B
    CMeshEdge *previousA = nullptr;
    CMeshEdge *nextA = nullptr;
    std::int32_t midside = -1;
    // Element slots that refer to this edge; more than the two sides only for elements that
    // overlap, which must then be cleared when the edge goes.
    std::int32_t references = 0;
    CBoxed<CMeshEdgeExtras> extras;
    CMeshEdge *queueNext = nullptr;
    CMeshEdge *queuePrevious = nullptr;
};
// A mesh has about one and a half edges an element.
static_assert(sizeof(CMeshEdge) <= 88, "an edge record keeps its loads and conditions apart");

// An entry of the element table: one per live element, a quadrilateral as one entry.
struct CMeshElement
{
    CStageMaterials materials {1};
    // Triangle: a, b, c, midside a-b, b-c, c-a. Quadrilateral: a, b, c, d, midside a-b, b-c,
    // c-d, d-a. Unused slots -1.
    std::array<std::int32_t, 8> nodes {-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<std::int32_t, 4> jointPerSide {-1, -1, -1, -1};
    CMeshListElement *listElement = nullptr; // a quadrilateral's second half
    CMeshListElement *partner = nullptr; // a quadrilateral's first half
    std::uint8_t hasJointSides = 0;
    std::uint8_t spare = 0;
};
static_assert(sizeof(CMeshElement) <= 96, "an element table entry takes twelve words");

// A node pair of a stage outline.
struct CMeshNodePair
{
    std::int32_t start = -1;
    std::int32_t end = -1;
    friend bool operator==(const CMeshNodePair &, const CMeshNodePair &) = default;
};

// A node and its applied force in one stage.
struct CStageNodalForce
{
    std::int32_t node = -1;
    double fx = 0.0;
    double fy = 0.0;
};
