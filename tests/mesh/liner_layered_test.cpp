/*
 * Tests layered liner expansion, beam interfaces and structural interfaces of the support.
 * LayeredLinerTest lays beam elements along the bottom row of a 3 by 1 quad grid, defines a
 * layered liner under the property id they use, and calls ExpandLayeredLiners.
 * StructuralInterfaceTest prepares one structural joint along y = 1 in a 2 by 2 grid, from which
 * BuildStructuralInterfaces adds a liner and two face elements. Later tests feed those built
 * elements into beam assembly and coincident-node sharing.
 */
#include "support_test_mesh.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace supporttest;

namespace {

class LayeredLinerTest : public ::testing::Test
{
protected:
    void SetUp() override { g = QuadGrid(mesh, 3, 1); }
    // AddBeamElement's result minus one is the zero-based element index that GetBeamElement takes,
    // so the first Add yields 0. The install stage defaults to 0.
    int Add(int id, int a, int b, int property, std::array<int, 4> layers = {-1, -1, -1, -1},
            int from = 0, int interfaceId = 0)
    {
        return s.AddBeamElement(id, a, b, InstalledFrom(from), property, layers, interfaceId) - 1;
    }
    // Registers the layered liner under id with a layout type, four layer properties and four
    // layer delays. The trailing 3 is the same for every definition here.
    void Define(int id, int type, std::array<int, 4> properties = {4, 5, 6, 7},
                std::array<int, 4> delays = {0, 2, 0, 0})
    {
        s.SetLayeredLinerDef(id, type, properties, delays, 3);
    }
    SupportMesh mesh;
    CMeshSupport &s = mesh.support;
    Grid g;
};

TEST_F(LayeredLinerTest, LayoutZeroAddsOneDelayedLayer)
{
    // Worked numbers: layers {1, 2} with properties {4, 5, 6, 7} give the base layer 1 with
    // property 5 and the added layer 2 with property 6. The added layer is installed from stage 3,
    // two stages after the base's 1, matching the definition's delay of 2.
    const int base = Add(1, g.Node(0, 0), g.Node(1, 0), 21, {1, 2, -1, -1}, 1);
    Define(21, 0);
    s.ExpandLayeredLiners();
    ASSERT_EQ(s.GetNumLinerElements(), 2);
    const CBeamElement &b = s.GetBeamElement(base);
    EXPECT_EQ(b.layer, 1);
    EXPECT_EQ(b.property, 5);
    EXPECT_EQ(b.compositeNumber, 21);
    EXPECT_EQ(b.interfaceId, 0);
    EXPECT_TRUE(b.IsInstalled(1));
    const CBeamElement &added = s.GetBeamElement(1);
    EXPECT_EQ(added.layer, 2);
    EXPECT_EQ(added.id, 2);
    EXPECT_EQ(added.property, 6);
    EXPECT_EQ(added.baseElement, base);
    EXPECT_FALSE(added.IsInstalled(2));
    EXPECT_TRUE(added.IsInstalled(3));
    EXPECT_TRUE(s.IsCompositeLinerUsed(0));
    EXPECT_TRUE(s.HasLayeredBeamElements());
}

TEST_F(LayeredLinerTest, LayoutThreeMovesToDuplicatesWithOneInterface)
{
    // Layout 3 moves the element onto two new duplicate nodes. The grid nodes stay as meshNode1
    // and as the duplicates' masters, and the element receives interface id 1.
    const int base = Add(1, g.Node(0, 0), g.Node(1, 0), 24);
    Define(24, 3);
    const int nodesBefore = mesh.GetNumNodes();
    s.ExpandLayeredLiners();
    ASSERT_EQ(s.GetNumLinerElements(), 1);
    const CBeamElement &b = s.GetBeamElement(base);
    EXPECT_GE(b.node1, nodesBefore);
    EXPECT_GE(b.node2, nodesBefore);
    EXPECT_EQ(b.meshNode1, g.Node(0, 0));
    EXPECT_EQ(b.interfaceId, 1);
    EXPECT_EQ(mesh.GetNodes()[b.node1].masterIndex, g.Node(0, 0));
    // The one interface pairs the duplicate node1 in slot 0 with grid node (0,0) in slot 2, four
    // nodes in all.
    s.BuildBeamInterfaces();
    ASSERT_EQ(s.GetNumBeamInterfaces(), 1);
    std::array<int, 6> nodes {};
    EXPECT_EQ(s.GetBeamInterfaceNodes(0, nodes), 4);
    EXPECT_EQ(nodes[0], b.node1);
    EXPECT_EQ(nodes[2], g.Node(0, 0));
    EXPECT_EQ(s.GetInterfaceNodeCountById(1), 4);
    EXPECT_TRUE(s.HasCompositeLiners());
}

TEST_F(LayeredLinerTest, JointedElementsShareADuplicateAndKeepNodesOfOrdinaryLiners)
{
    const int first = Add(1, g.Node(0, 0), g.Node(1, 0), 24);
    const int second = Add(2, g.Node(1, 0), g.Node(2, 0), 24);
    const int plain = Add(3, g.Node(2, 0), g.Node(3, 0), 1);
    Define(24, 3);
    s.ExpandLayeredLiners();
    // Adjacent layout-3 elements share one duplicate at their common node (1,0) instead of each
    // making its own.
    EXPECT_EQ(s.GetBeamElement(first).node2, s.GetBeamElement(second).node1);
    EXPECT_NE(s.GetBeamElement(first).node2, g.Node(1, 0));
    // The end shared with the ordinary liner keeps its node.
    EXPECT_EQ(s.GetBeamElement(second).node2, g.Node(2, 0));
    EXPECT_EQ(s.GetBeamElement(plain).layer, 0);
}

TEST_F(LayeredLinerTest, InterfacesWithTheSameIdAnswerByTheFirst)
{
    // Two plain elements with interface id 5 give two interfaces, and by-id queries answer from
    // the first. The normal stress reads DBL_MAX until one is set.
    Add(1, g.Node(0, 0), g.Node(1, 0), 1, {-1, -1, -1, -1}, 0, 5);
    Add(2, g.Node(1, 0), g.Node(2, 0), 1, {-1, -1, -1, -1}, 0, 5);
    s.BuildBeamInterfaces();
    ASSERT_EQ(s.GetNumBeamInterfaces(), 2);
    EXPECT_EQ(s.GetInterfaceNormalStress(5, 0), DBL_MAX);
    ASSERT_TRUE(s.SetInterfaceStressesById(5, 0, 1.5, 2.5, 3));
    EXPECT_EQ(s.GetInterfaceNormalStress(5, 0), 1.5);
    // Unknown id 6 is refused, and so is index 305 for displacements.
    EXPECT_FALSE(s.SetInterfaceStressesById(6, 0, 1.5, 2.5, 3));
    EXPECT_FALSE(s.SetInterfaceDisplacementsById(5, 305, 1.0, 1.0));

    // A node displacement reaches every slot holding the node; reading takes the last match.
    s.SetInterfaceNodeDisplacement(g.Node(1, 0), 2, 0.25, -0.5);
    double dx = 0, dy = 0;
    ASSERT_TRUE(s.GetInterfaceNodeDisplacement(0, g.Node(1, 0), 2, dx, dy));
    EXPECT_EQ(dx, 0.25);
    ASSERT_TRUE(s.GetInterfaceNodeDisplacement(1, g.Node(1, 0), 2, dx, dy));
    EXPECT_EQ(dy, -0.5);
    // Node (3,0) is held by neither interface slot set, so the read fails.
    EXPECT_FALSE(s.GetInterfaceNodeDisplacement(1, g.Node(3, 0), 2, dx, dy));
}

TEST_F(LayeredLinerTest, LongDelayClearsUpToTheLastStageOnly)
{
    // Install from 300 plus a delay of 50 runs past the last stage. The added layer is then
    // installed at no stage below kMaxStages.
    Add(1, g.Node(0, 0), g.Node(1, 0), 21, {1, 2, -1, -1}, 300);
    Define(21, 0, {4, 5, 6, 7}, {0, 50, 0, 0});
    s.ExpandLayeredLiners();
    ASSERT_EQ(s.GetNumLinerElements(), 2);
    for (int stage = 0; stage < kMaxStages; ++stage)
        EXPECT_FALSE(s.GetBeamElement(1).IsInstalled(stage));
}

TEST_F(LayeredLinerTest, LayoutsSevenToNineAreMarkedButNotExpanded)
{
    // Layout 7 only sets layer 1 and property 5 on the element. No layer is added, and the element
    // keeps its grid node.
    const int e = Add(1, g.Node(0, 0), g.Node(1, 0), 27);
    Define(27, 7);
    s.ExpandLayeredLiners();
    ASSERT_EQ(s.GetNumLinerElements(), 1);
    EXPECT_EQ(s.GetBeamElement(e).layer, 1);
    EXPECT_EQ(s.GetBeamElement(e).property, 5);
    EXPECT_EQ(s.GetBeamElement(e).node1, g.Node(0, 0));
}

TEST_F(LayeredLinerTest, DefinitionIsReplacedByItsId)
{
    Define(21, 0);
    // A second definition under id 21 replaces the first, leaving one. With layers {1, 2, 3} the
    // layout-1 definition yields three elements in all.
    Define(21, 1);
    EXPECT_EQ(s.GetNumLayeredLinerDefs(), 1);
    const int e = Add(1, g.Node(0, 0), g.Node(1, 0), 21, {1, 2, 3, -1});
    s.ExpandLayeredLiners();
    EXPECT_EQ(s.GetNumLinerElements(), 3);
    EXPECT_EQ(s.GetBeamElement(e).layer, 1);
}

// ---- structural interfaces

class StructuralInterfaceTest : public ::testing::Test
{
protected:
    // Face elements and end masters come first, because neighbour lists and linked nodes are built
    // from them. The structural data and liner definition are applied before UpdateJointStageNodes
    // refreshes the per-stage nodes.
    void SetUp() override
    {
        g = QuadGrid(mesh, 2, 2);
        // A joint along y = 1 from x = 0 to x = 1: face 1 below (cell (0,0)), face 2 above.
        // The face-2 nodes are copies at the same positions.
        c0 = mesh.AddNode(0, 1, true, false);
        c1 = mesh.AddNode(1, 1, true, false);
        s.AddJointElement(1, 0, g.Node(0, 1), g.Node(1, 1), c1, c0, -1, -1);
        s.GetMutableJointElement(0).face1Element = LeftOf(mesh, g.Node(1, 1), g.Node(0, 1));
        s.GetMutableJointElement(0).face2Element = LeftOf(mesh, g.Node(0, 1), g.Node(1, 1));
        s.SetJointEndMastersFromCoordinates();
        s.BuildJointNeighbourLists();
        s.BuildLinkedNodes();
        // One group of five for joint 1: liner id 40, interface ids 0 and 6, install stage 2.
        const std::vector<int> structural {1, 40, 0, 6, 2};
        s.ApplyStructuralJoints(structural);
        // Definition 0 gives the two faces properties 3 and 4.
        s.SetStructuralLinerDef(0, 2, std::array {3, 4});
        s.UpdateJointStageNodes();
    }
    SupportMesh mesh;
    CMeshSupport &s = mesh.support;
    Grid g;
    int c0 = -1;
    int c1 = -1;
};

TEST_F(StructuralInterfaceTest, TrioInstalledFromTheJointsStage)
{
    const int nodesBefore = mesh.GetNumNodes();
    // The liner at index 0 is placed on new nodes and takes property 3 and id 40. The face
    // elements follow, with face 2 starting at the liner's node2 and face 1's interface id raised
    // from 0 to 1. All three are installed from stage 2, the joint's install stage, with zero
    // axial force there.
    s.BuildStructuralInterfaces();
    ASSERT_EQ(s.GetNumLinerElements(), 3);
    const CBeamElement &liner = s.GetBeamElement(0);
    const CBeamElement &face1 = s.GetBeamElement(1);
    const CBeamElement &face2 = s.GetBeamElement(2);
    EXPECT_EQ(liner.structuralLiner, 1);
    EXPECT_EQ(liner.property, 3);
    EXPECT_EQ(liner.id, 40);
    EXPECT_EQ(face1.property, 3);
    EXPECT_EQ(face2.property, 4);
    EXPECT_EQ(face1.interfaceId, 1); // at least 1
    EXPECT_EQ(face2.interfaceId, 6);
    EXPECT_EQ(face1.baseElement, 0);
    EXPECT_EQ(face2.node1, liner.node2);
    EXPECT_EQ(face1.meshNode1, g.Node(0, 1));
    EXPECT_EQ(face2.meshNode1, c1);
    EXPECT_GE(liner.node1, nodesBefore);
    for (const CBeamElement *e : {&liner, &face1, &face2}) {
        EXPECT_FALSE(e->IsInstalled(1));
        EXPECT_TRUE(e->IsInstalled(2));
        EXPECT_EQ(e->axialForce[2], 0.0);
    }
    EXPECT_TRUE(s.HasStructuralLiners());
    EXPECT_TRUE(s.IsSupportPropertyUsed(3, true));

    std::array<int, 6> nodes {};
    // The nodes read are face 2's c1 and c0 followed by the liner's two nodes. A first argument of
    // 0, or a second argument of 1, makes the call fail.
    ASSERT_TRUE(s.GetStructuralJointNodes(2, 2, nodes));
    EXPECT_EQ(nodes, (std::array {c1, c0, liner.node1, liner.node2, -1, -1}));
    EXPECT_FALSE(s.GetStructuralJointNodes(0, 2, nodes));
    EXPECT_FALSE(s.GetStructuralJointNodes(2, 1, nodes));
}

TEST_F(StructuralInterfaceTest, JointLayerIsDroppedWhereItsHostIsExcavated)
{
    // Face 1's host element below the joint gets material 0 at stage 5. Face 1's element is not
    // installed at stage 5 but is installed again at 6, while face 2 is untouched.
    LeftOf(mesh, g.Node(1, 1), g.Node(0, 1))->materials.Set(5, 0);
    s.BuildStructuralInterfaces();
    EXPECT_FALSE(s.GetBeamElement(1).IsInstalled(5));
    EXPECT_TRUE(s.GetBeamElement(1).IsInstalled(6));
    EXPECT_TRUE(s.GetBeamElement(2).IsInstalled(5));
}

// A joint read from a model file names only its nodes (both faces on the same two nodes, as the
// solver writes a joint inside one material): the elements on its faces are found from them, and
// the face over excavated ground is dropped from that stage on.
TEST(StructuralInterfaceReadTest, FacesOfAJointFromTheFileAreFound)
{
    SupportMesh mesh;
    CMeshSupport &s = mesh.support;
    const Grid g = QuadGrid(mesh, 2, 2);
    const int a = g.Node(0, 1), b = g.Node(1, 1);
    s.AddJointElement(1, 0, a, b, b, a, -1, -1);
    s.ApplyStructuralJoints(std::vector<int> {1, 40, 0, 6, 2});
    s.SetStructuralLinerDef(0, 2, std::array {3, 4});
    CMeshListElement *below = LeftOf(mesh, b, a);
    CMeshListElement *above = LeftOf(mesh, a, b);
    ASSERT_TRUE(below && above && below != above);
    below->materials.Set(5, 0);
    // Both faces are found from nodes a and b alone: below becomes face 1 and above face 2. Face 1
    // drops out at stage 5, while face 2 and the liner stay installed.
    s.BuildStructuralInterfaces();
    EXPECT_EQ(s.GetJointElement(0).face1Element, below);
    EXPECT_EQ(s.GetJointElement(0).face2Element, above);
    ASSERT_EQ(s.GetNumLinerElements(), 3);
    EXPECT_TRUE(s.GetBeamElement(1).IsInstalled(4));
    EXPECT_FALSE(s.GetBeamElement(1).IsInstalled(5));
    EXPECT_TRUE(s.GetBeamElement(2).IsInstalled(5));
    EXPECT_TRUE(s.GetBeamElement(0).IsInstalled(5));
}

TEST_F(StructuralInterfaceTest, MergedEndUsesItsOwnNode)
{
    // Setting D to A merges end 1. The liner's node1 is then that grid node, and only one new node
    // is made, for the other end.
    s.GetMutableJointElement(0).SetNodeD(-1, g.Node(0, 1));
    s.UpdateJointStageNodes();
    const int nodesBefore = mesh.GetNumNodes();
    s.BuildStructuralInterfaces();
    EXPECT_EQ(s.GetBeamElement(0).node1, g.Node(0, 1));
    EXPECT_EQ(mesh.GetNumNodes(), nodesBefore + 1);
}

TEST_F(StructuralInterfaceTest, JointLinerFollowsTheJointBoundary)
{
    s.BuildStructuralInterfaces();
    class Source : public ILinerBoundarySource
    {
    public:
        explicit Source(const Grid &grid)
            : g(grid)
        {
        }
        int GetNumBoundaries() const override { return 1; }
        int GetBoundaryType(int) const override { return 7; }
        int GetBoundaryNumPoints(int) const override { return 2; }
        int GetBoundaryPoints(int, CGeoPointArray &points) const override
        {
            points = {{1, 1}, {0, 1}};
            return 2;
        }
        int GetBoundaryNodes(int, std::vector<int> &nodes) const override
        {
            nodes = {g.Node(1, 1), g.Node(0, 1)};
            return 2;
        }
        Grid g;
    } source(g);
    // The source's single boundary runs from (1,1) to (0,1), opposite to the liner. The beam built
    // from it is flagged as a joint liner, its element 0 is reversed, and the end distance is the
    // segment length 1. It reports three layers with the joint layer at 1.
    s.BuildJointBeams(source);
    ASSERT_EQ(s.GetNumBeams(), 1);
    EXPECT_EQ(s.GetBeam(0).jointLiner, 1);
    EXPECT_EQ(s.GetBeam(0).elements[0], 0);
    EXPECT_TRUE(s.IsBeamElementReversed(0, 0));
    EXPECT_DOUBLE_EQ(s.GetBeamElementEndDistance(0, 0), 1.0);
    std::uint8_t jointLayer = 0;
    EXPECT_EQ(s.GetBeamLayerCount(0, &jointLayer), 3);
    EXPECT_EQ(jointLayer, 1);
}

TEST_F(StructuralInterfaceTest, PlainLinerEndingExactlyOnALinerNodeMovesOntoIt)
{
    s.BuildStructuralInterfaces();
    const int linerNode = s.GetBeamElement(0).node2; // at (1, 1)
    const int away = mesh.AddNode(1.0 + 1e-12, 1.0, true, false);
    s.AddBeamElement(7, g.Node(1, 1), g.Node(2, 1), InstalledFrom(0), 1,
                     std::array {-1, -1, -1, -1}, 0);
    s.AddBeamElement(8, away, g.Node(2, 2), InstalledFrom(0), 1, std::array {-1, -1, -1, -1}, 0);
    // Element 3 starts exactly at the liner node's position and moves onto it, while meshNode1
    // keeps the grid node. Element 4 starts 1e-12 away and keeps its own node.
    s.ShareCoincidentLinerNodes();
    EXPECT_EQ(s.GetBeamElement(3).node1, linerNode);
    EXPECT_EQ(s.GetBeamElement(3).meshNode1, g.Node(1, 1));
    EXPECT_EQ(s.GetBeamElement(4).node1, away);
}

} // namespace
