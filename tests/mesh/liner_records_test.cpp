/*
 * Tests the liner (beam element) records kept in a support mesh. Elements are added by id with an
 * install stage and property, and BuildBeams turns a boundary source's node chains into liners.
 * Each liner is split into slots, and a slot without an element answers with unset values. Reads
 * by id take the stage into account, and writes by id go to the first element with that id.
 * Elements are removed automatically once both sides of their edge are excavated, and legacy
 * elements are placed or moved when their nodes change. The LinerTest fixture builds a 2x2
 * quadrilateral grid in SetUp before each test adds its elements.
 */
#include "support_test_mesh.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace supporttest;

namespace {

// Layer argument shared by every element Add creates; all four entries are -1.
const std::array<int, 4> kNoLayers {-1, -1, -1, -1};

// A model reader's boundary list, given directly.
class Boundaries : public ILinerBoundarySource
{
public:
    // One boundary as a reader would report it: kind is what GetBoundaryType returns, and nodes
    // are mesh node indices in chain order, whose neighbouring pairs become the liner's slots.
    struct Boundary
    {
        int kind;
        std::vector<int> nodes;
    };
    Boundaries(const JXMesh &mesh, std::vector<Boundary> list)
        : m_mesh(mesh)
        , m_list(std::move(list))
    {
    }
    int GetNumBoundaries() const override { return static_cast<int>(m_list.size()); }
    int GetBoundaryType(int b) const override { return m_list[b].kind; }
    int GetBoundaryNumPoints(int b) const override
    {
        return static_cast<int>(m_list[b].nodes.size());
    }
    // Coordinates are looked up in the mesh when BuildBeams asks, not when the list is given; the
    // list is cleared first, so the count returned equals the node count.
    int GetBoundaryPoints(int b, CGeoPointArray &points) const override
    {
        points.clear();
        for (int n : m_list[b].nodes)
            points.push_back({m_mesh.GetNode(n).x, m_mesh.GetNode(n).y});
        return points.GetSize();
    }
    int GetBoundaryNodes(int b, std::vector<int> &nodes) const override
    {
        nodes = m_list[b].nodes;
        return static_cast<int>(nodes.size());
    }

private:
    // Held by reference, so the mesh must outlive this source.
    const JXMesh &m_mesh;
    std::vector<Boundary> m_list;
};

class LinerTest : public ::testing::Test
{
protected:
    void SetUp() override { g = QuadGrid(mesh, 2, 2); }
    // Defaults install the element from stage 0 with property 1; subtracting one turns
    // AddBeamElement's return value into the index GetBeamElement takes, as the removal tests rely
    // on.
    int Add(int id, int a, int b, int from = 0, int property = 1)
    {
        return s.AddBeamElement(id, a, b, InstalledFrom(from), property, kNoLayers, 0) - 1;
    }
    SupportMesh mesh;
    // Bound to the mesh's support record; mesh is declared first, so it exists when this reference
    // is initialised.
    CMeshSupport &s = mesh.support;
    Grid g;
};

TEST_F(LinerTest, EmptySlotGettersGiveUnsetValues)
{
    Add(1, g.Node(0, 0), g.Node(1, 0));
    // Three nodes give two segments and only the first carries element 1, so slot 1 of liner 0 is
    // empty.
    Boundaries source(mesh, {{3, {g.Node(0, 0), g.Node(1, 0), g.Node(2, 0)}}});
    s.BuildBeams(source);
    ASSERT_EQ(s.GetNumBeams(), 1);
    ASSERT_EQ(s.GetNumBeamElements(0), 2);
    int a = -7, b = -7;
    // An empty slot reports false and leaves the output nodes untouched, hence the -7 check;
    // distances and forces fall back to DBL_MAX, yield codes to INT_MAX, flags to false and ids to
    // 0.
    EXPECT_FALSE(s.GetBeamElementNodes(true, 0, 1, a, b));
    EXPECT_EQ(a, -7);
    EXPECT_EQ(s.GetBeamElementDistance(0, 1), DBL_MAX);
    EXPECT_EQ(s.GetBeamElementStartDistance(0, 1), DBL_MAX);
    EXPECT_EQ(s.GetBeamElementAxialForce(0, 1, 0, -1), DBL_MAX);
    EXPECT_EQ(s.GetBeamElementStartMoment(true, 0, 1, 0, -1), DBL_MAX);
    EXPECT_EQ(s.GetBeamElementYieldCode(0, 1, 0, -1), INT_MAX);
    EXPECT_EQ(s.GetBeamElementType(0, 1), 0);
    EXPECT_FALSE(s.IsBeamElementReversed(0, 1));
    EXPECT_EQ(s.GetBeamElementInterfaceId(0, 1), 0);
    EXPECT_FALSE(s.IsBeamElementInstalled(0, 1, 0));
    // Slots and liners past the end too.
    EXPECT_EQ(s.GetBeamElementShearForce(0, 9, 0, -1), DBL_MAX);
    EXPECT_EQ(s.GetBeamElementShearForce(4, 0, 0, -1), DBL_MAX);
}

TEST_F(LinerTest, ByIdGettersSkipElementsNotInstalledInTheStage)
{
    // Installed from stage 2: the stage-1 write still reports success, but reads at stage 1 pass
    // over the element and give DBL_MAX.
    Add(5, g.Node(0, 0), g.Node(1, 0), 2);
    ASSERT_TRUE(s.SetAxialForceById(5, 1, 3.0));
    EXPECT_EQ(s.GetAxialForceById(5, 1), DBL_MAX);
    ASSERT_TRUE(s.SetAxialForceById(5, 2, 4.0));
    EXPECT_EQ(s.GetAxialForceById(5, 2), 4.0);
    EXPECT_EQ(s.GetYieldCodeById(5, 0), INT_MAX);
    // An unknown id (6) and an out-of-range stage (305) both make the setter fail; the getter
    // gives DBL_MAX for that stage.
    EXPECT_FALSE(s.SetShearForceById(6, 2, 1.0));
    EXPECT_FALSE(s.SetShearForceById(5, 305, 1.0));
    EXPECT_EQ(s.GetShearForceById(5, 305), DBL_MAX);
}

TEST_F(LinerTest, DuplicateIdsWriteTheFirstAndReadTheFirstInstalled)
{
    // Both elements carry id 7, the first installed from stage 3 and the second from 0; the setter
    // writes only the first, while a stage-1 read skips the uninstalled first and returns the
    // second's untouched 0.0.
    Add(7, g.Node(0, 0), g.Node(1, 0), 3);
    Add(7, g.Node(1, 0), g.Node(2, 0), 0);
    ASSERT_TRUE(s.SetShearForceById(7, 1, 2.5));
    EXPECT_EQ(s.GetBeamElement(0).shearForce[1], 2.5);
    EXPECT_EQ(s.GetBeamElement(1).shearForce[1], 0.0);
    // Stage 1: the first element is not installed; the second answers.
    EXPECT_EQ(s.GetShearForceById(7, 1), 0.0);
    // Gives the default property 1 for id 7 and -1 for an id with no element.
    EXPECT_EQ(s.GetBeamElementPropertyById(7), 1);
    EXPECT_EQ(s.GetBeamElementPropertyById(8), -1);
}

TEST_F(LinerTest, ReversedSlotSwapsNodesAndEndMomentsWhenOriented)
{
    // The element runs (1,0) to (0,0) while the boundary runs (0,0) to (1,0), so its slot is
    // reversed; the moments are stored as start 10 and end 20 at stage 0.
    Add(1, g.Node(1, 0), g.Node(0, 0));
    s.SetEndMomentsById(1, 0, 10.0, 20.0);
    Boundaries source(mesh, {{4, {g.Node(0, 0), g.Node(1, 0)}}});
    s.BuildBeams(source);
    ASSERT_TRUE(s.IsBeamElementReversed(0, 0));
    int a = 0, b = 0;
    s.GetBeamElementNodes(true, 0, 0, a, b);
    EXPECT_EQ(a, g.Node(0, 0));
    s.GetBeamElementNodes(false, 0, 0, a, b);
    EXPECT_EQ(a, g.Node(1, 0));
    // With orientation on, nodes follow the boundary and the moments swap to start 20 and end 10;
    // without it the stored start moment 10 comes back.
    EXPECT_EQ(s.GetBeamElementStartMoment(true, 0, 0, 0, -1), 20.0);
    EXPECT_EQ(s.GetBeamElementEndMoment(true, 0, 0, 0, -1), 10.0);
    EXPECT_EQ(s.GetBeamElementStartMoment(false, 0, 0, 0, -1), 10.0);
}

TEST_F(LinerTest, ClosedRingEndsAtItsPerimeterAndGapsStillCount)
{
    // The eight perimeter nodes, first and last different; the closing segment (0,1) to (0,0)
    // still becomes slot 7, giving eight slots though only two hold elements.
    const std::vector<int> ring {g.Node(0, 0), g.Node(1, 0), g.Node(2, 0), g.Node(2, 1),
                                 g.Node(2, 2), g.Node(1, 2), g.Node(0, 2), g.Node(0, 1)};
    Add(1, g.Node(1, 0), g.Node(2, 0)); // second segment only
    Add(2, g.Node(0, 1), g.Node(0, 0)); // closing segment
    Boundaries source(mesh, {{1, ring}});
    s.BuildBeams(source);
    ASSERT_EQ(s.GetNumBeams(), 1);
    EXPECT_EQ(s.GetNumBeamElements(0), 8);
    int kind = -1, index = -9;
    s.GetBeamSource(0, kind, index);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(index, 0);
    // Unit spacing puts slot 1's start at 1.0 along the ring and its midpoint at 1.5, and slot 7's
    // end at the full perimeter 8.0; empty slots still add their lengths.
    EXPECT_DOUBLE_EQ(s.GetBeamElementStartDistance(0, 1), 1.0);
    EXPECT_DOUBLE_EQ(s.GetBeamElementDistance(0, 1), 1.5);
    EXPECT_DOUBLE_EQ(s.GetBeamElementEndDistance(0, 7), 8.0);
    // Element 2 was added in ring direction, so the closing slot is not reversed.
    EXPECT_FALSE(s.IsBeamElementReversed(0, 7));
    EXPECT_TRUE(s.GetBeamShowValues(0));
}

TEST_F(LinerTest, JointKindTwoNeverGetsALinerAndJointLinersNeedStructuralElements)
{
    // Both boundaries lie along the element's edge; the kind-2 one gets no liner, and the kind-7
    // one gets a liner with source index -1.
    Add(1, g.Node(0, 1), g.Node(1, 1));
    Boundaries source(mesh, {{2, {g.Node(0, 1), g.Node(1, 1)}}, {7, {g.Node(0, 1), g.Node(1, 1)}}});
    s.BuildBeams(source);
    ASSERT_EQ(s.GetNumBeams(), 1);
    int kind = -1, index = 0;
    s.GetBeamSource(0, kind, index);
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(index, -1);
    // Building joint liners from the same source adds no liner here.
    s.BuildJointBeams(source);
    EXPECT_EQ(s.GetNumBeams(), 1);
}

TEST_F(LinerTest, AutomaticRemovalWhenBothSidesAreExcavated)
{
    // The edge between cells (0,0) and (1,0).
    const int a = g.Node(1, 0), b = g.Node(1, 1);
    // The cells left of a-to-b and left of b-to-a are the edge's two sides, recorded by Add as
    // sideA and sideB.
    CMeshListElement *left = LeftOf(mesh, a, b);
    CMeshListElement *right = LeftOf(mesh, b, a);
    ASSERT_TRUE(left && right);
    // The left side loses material from stage 2 and the right from stage 3, and the right regains
    // it from 5. Both sides are empty from stage 3, so the element is removed from 3 on and stays
    // removed at 6.
    left->materials.SetFrom(2, 0);
    right->materials.SetFrom(3, 0);
    right->materials.SetFrom(5, 1); // material again later
    const int e = Add(1, a, b);
    EXPECT_EQ(s.GetBeamElement(e).sideA, left);
    EXPECT_EQ(s.GetBeamElement(e).sideB, right);
    s.ApplyAutoLinerRemoval();
    EXPECT_TRUE(s.GetBeamElement(e).IsInstalled(2));
    EXPECT_FALSE(s.GetBeamElement(e).IsInstalled(3));
    EXPECT_FALSE(s.GetBeamElement(e).IsInstalled(6));
    // While removal applies, the install stage cannot be set to 3, the removal stage, but 1 is
    // accepted.
    EXPECT_FALSE(s.SetBeamElementInstallStage(e, 3));
    EXPECT_TRUE(s.SetBeamElementInstallStage(e, 1));

    // With automatic removal off, setting the stage again leaves the element installed through the
    // last stage.
    mesh.SetAutomaticLinerRemoval(false);
    EXPECT_TRUE(s.SetBeamElementInstallStage(e, 1));
    EXPECT_TRUE(s.GetBeamElement(e).IsInstalled(kLastStage));
}

TEST_F(LinerTest, ElementOnTheOuterBoundaryIsNeverRemovedAutomatically)
{
    // An outer-boundary edge has a cell on one side only, so excavating that cell from stage 1
    // removes nothing.
    const int a = g.Node(0, 0), b = g.Node(1, 0);
    LeftOf(mesh, a, b)->materials.SetFrom(1, 0);
    const int e = Add(1, a, b);
    s.ApplyAutoLinerRemoval();
    EXPECT_TRUE(s.GetBeamElement(e).IsInstalled(kLastStage));
}

TEST_F(LinerTest, PendingLegacyElementIsPlacedByChangedNodes)
{
    // Nodes (1,0) and (0,1) share no edge (the cell's diagonal runs the other way).
    EXPECT_EQ(s.SetBeamElementOnEdge(g.Node(1, 0), g.Node(0, 1), 2, 1, 8, true), -1);
    // The call above returned -1 and queued the element with property 2, stage 1 and id 8.
    EXPECT_EQ(s.GetNumPendingBeamElements(), 1);
    // Renaming the pending pair to the edge (0,0)-(1,0) reports false, yet places the queued
    // element there with its id, property and stage.
    EXPECT_FALSE(s.ChangeBeamElementNodes(g.Node(1, 0), g.Node(0, 1), g.Node(0, 0), g.Node(1, 0)));
    ASSERT_EQ(s.GetNumLinerElements(), 1);
    EXPECT_EQ(s.GetBeamElement(0).id, 8);
    EXPECT_EQ(s.GetBeamElement(0).property, 2);
    EXPECT_FALSE(s.GetBeamElement(0).IsInstalled(0));
    EXPECT_TRUE(s.GetBeamElement(0).IsInstalled(1));
    s.ClearPendingBeamElements();
    EXPECT_EQ(s.GetNumPendingBeamElements(), 0);
}

TEST_F(LinerTest, LegacyElementReadAgainUpdatesTheExistingOne)
{
    // The first read creates the element from stage 0 with property 1; reading the same edge
    // reversed updates it to property 3 and stage 2 instead of adding another.
    EXPECT_EQ(s.SetBeamElementOnEdge(g.Node(0, 0), g.Node(1, 0), 1, 0, -1, true), 1);
    EXPECT_EQ(s.SetBeamElementOnEdge(g.Node(1, 0), g.Node(0, 0), 3, 2, -1, true), 1);
    EXPECT_EQ(s.GetBeamElement(0).property, 3);
    EXPECT_FALSE(s.GetBeamElement(0).IsInstalled(1));
    // Only the stored orientation is matched when nodes change.
    EXPECT_FALSE(s.ChangeBeamElementNodes(g.Node(1, 0), g.Node(0, 0), 9, 10));
    // node1 takes the new node while meshNode1 keeps the mesh node (0,0).
    EXPECT_TRUE(s.ChangeBeamElementNodes(g.Node(0, 0), g.Node(1, 0), g.Node(0, 1), g.Node(1, 1)));
    EXPECT_EQ(s.GetBeamElement(0).node1, g.Node(0, 1));
    EXPECT_EQ(s.GetBeamElement(0).meshNode1, g.Node(0, 0));
}

TEST_F(LinerTest, ChangedNodesMoveOneElementPerLineInListOrder)
{
    Add(1, g.Node(0, 0), g.Node(1, 0));
    Add(2, g.Node(0, 0), g.Node(1, 0));
    // Each change moves only the first element still on the old pair, element 0 and then element
    // 1; a third change finds none and fails.
    EXPECT_TRUE(s.ChangeBeamElementNodes(g.Node(0, 0), g.Node(1, 0), g.Node(0, 1), g.Node(1, 1)));
    EXPECT_EQ(s.GetBeamElement(0).node1, g.Node(0, 1));
    EXPECT_EQ(s.GetBeamElement(1).node1, g.Node(0, 0));
    EXPECT_TRUE(s.ChangeBeamElementNodes(g.Node(0, 0), g.Node(1, 0), g.Node(1, 1), g.Node(2, 1)));
    EXPECT_EQ(s.GetBeamElement(1).node1, g.Node(1, 1));
    EXPECT_FALSE(s.ChangeBeamElementNodes(g.Node(0, 0), g.Node(1, 0), 5, 6));
    // The moved element is found under its new nodes.
    EXPECT_EQ(s.SetBeamElementOnEdge(g.Node(1, 1), g.Node(0, 1), 9, 0, -1, false), 2);
    // Element 0, now on (0,1)-(1,1), is matched with the pair given reversed and receives property
    // 9.
    EXPECT_EQ(s.GetBeamElement(0).property, 9);
}

TEST_F(LinerTest, DeleteEntryRemovesTheElementFromItsStageOn)
{
    Add(4, g.Node(0, 0), g.Node(1, 0));
    // Element 4 is removed from stage 3 on and stays installed at 2; id 5 has no element, so that
    // call fails.
    EXPECT_TRUE(s.SetBeamElementInstalledById(4, 3, false, true));
    EXPECT_TRUE(s.GetBeamElement(0).IsInstalled(2));
    EXPECT_FALSE(s.GetBeamElement(0).IsInstalled(kLastStage));
    EXPECT_FALSE(s.SetBeamElementInstalledById(5, 3, false, true));
}

TEST_F(LinerTest, LinerOnEdgeFoundInEitherOrientation)
{
    // Stored from (1,0) to (0,0) and installed from stage 1: the search fails at stage 0, and at
    // stage 1 returns index 0 flagged reversed.
    Add(1, g.Node(1, 0), g.Node(0, 0), 1);
    int index = -1;
    std::uint8_t reversed = 9;
    EXPECT_FALSE(s.FindBeamElementOnEdge(g.Node(0, 0), g.Node(1, 0), 0, &index, &reversed));
    ASSERT_TRUE(s.FindBeamElementOnEdge(g.Node(0, 0), g.Node(1, 0), 1, &index, &reversed));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(reversed, 1);
    // A stage of -1 counts the property as used, as stage 1 does; at stage 0 the element is not
    // installed.
    EXPECT_TRUE(s.IsBeamPropertyUsed(1, 1));
    EXPECT_FALSE(s.IsBeamPropertyUsed(1, 0));
    EXPECT_TRUE(s.IsBeamPropertyUsed(1, -1));
}

TEST_F(LinerTest, InstalledLinerNodesAreActive)
{
    Add(1, g.Node(0, 0), g.Node(1, 0), 2);
    const std::vector<int> nodes {g.Node(0, 0), g.Node(2, 0), g.Node(1, 0)};
    std::vector<int> active {0, 0, 7};
    // At stage 1 nothing changes; at stage 2 only the entry for (0,0) becomes 1, while (2,0) and
    // (1,0) keep 0 and 7.
    s.MarkInstalledLinerNodes(nodes, active, 1);
    EXPECT_EQ(active, (std::vector<int> {0, 0, 7}));
    s.MarkInstalledLinerNodes(nodes, active, 2);
    EXPECT_EQ(active, (std::vector<int> {1, 0, 7}));
}

TEST(LinerInterface, FourNodesWithoutMidsidesElseSix)
{
    CBeamInterface face;
    // With the last two entries -1 the count is four; filling nodes[5] alone makes it six. Reset
    // sets id to -1, stresses to DBL_MAX and yield codes to 0.
    face.nodes = {1, 2, 3, 4, -1, -1};
    EXPECT_EQ(face.GetNodeCount(), 4);
    face.nodes[5] = 7;
    EXPECT_EQ(face.GetNodeCount(), 6);
    face.Reset();
    EXPECT_EQ(face.id, -1);
    EXPECT_EQ(face.normalStress[304], DBL_MAX);
    EXPECT_EQ(face.yieldCode[0], 0);
}

} // namespace
