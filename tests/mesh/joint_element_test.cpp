/*
 * Tests the joint element record and the support's joint handling: per-stage node sets, install
 * and removal stages, structural data, end masters, neighbour lists and linked node groups. It
 * also covers creating joints along internal boundaries and linking midside nodes. JointMeshTest
 * appends six collinear nodes to the SupportMesh, and JointCreationTest lays a joint boundary
 * through a triangle grid. Where tests chain calls, the order is part of what they check: end
 * masters come from coordinates before neighbour lists are built, and neighbour lists before
 * linked nodes. Stage changes reach GetJointElementStageNodes only after UpdateJointStageNodes.
 */
#include "support_test_mesh.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace supporttest;

namespace {

TEST(JointElementRecord, SpecialIndicesReachDefaultsAndEndMasters)
{
    CJointElement j;
    // kWhole stores the set that both index -1 and index 304 read back.
    j.SetNodes(CJointElement::kWhole, 5, 6, 7, 8);
    int a = 0, b = 0, c = 0, d = 0;
    j.GetNodes(-1, a, b, c, d);
    EXPECT_EQ((std::array {a, b, c, d}), (std::array {5, 6, 7, 8}));
    j.GetNodes(304, a, b, c, d);
    EXPECT_EQ((std::array {a, b, c, d}), (std::array {5, 6, 7, 8}));

    // The kEndMasters set is read through -2 and yields only A and B, with C and D reported as -1.
    // A write of C through -2 is ignored and leaves the kWhole set's 7 untouched.
    j.SetNodes(CJointElement::kEndMasters, 1, 2, 3, 4);
    j.GetNodes(-2, a, b, c, d);
    EXPECT_EQ((std::array {a, b, c, d}), (std::array {1, 2, -1, -1}));
    j.SetNodeC(-2, 99);
    EXPECT_EQ(j.GetNodeC(-2), -1);
    EXPECT_EQ(j.GetNodeC(-1), 7);

    // An index outside the stages leaves the outputs alone and changes nothing.
    a = b = c = d = 42;
    j.GetNodes(305, a, b, c, d);
    EXPECT_EQ(a, 42);
    j.SetNodeA(305, 1);
    EXPECT_EQ(j.GetNodeA(305), -1);
    EXPECT_EQ(j.GetNodeA(304), 5);
}

// The active range is half-open: install 2 and removal 5 make the joint active in stages 2 to 4.
TEST(JointElementRecord, ActiveFromInstallUntilRemoval)
{
    CJointElement j;
    j.SetInstallStage(2);
    j.SetRemovalStage(5);
    EXPECT_FALSE(j.IsActiveInStage(1));
    EXPECT_TRUE(j.IsActiveInStage(2));
    EXPECT_TRUE(j.IsActiveInStage(4));
    EXPECT_FALSE(j.IsActiveInStage(5));
}

class JointMeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 6; ++i)
            mesh.AddNode(i, 0, true, false); // nodes 4..9
    }
    SupportMesh mesh;
    CMeshSupport &s = mesh.support;
};

TEST_F(JointMeshTest, JointInstalledAtStageThreeHasMergedFacesBefore)
{
    // Joint 10 has face 1 on nodes 6-7 and face 2 on 9-8. Before its install stage 3, face 2 is
    // replaced by face 1's nodes reversed (7, 6), so the element collapses onto one line. The
    // return value 4 is the count of filled slots, and the last two stay -1.
    s.AddJointElement(10, 0, 6, 7, 9, 8, -1, -1);
    ASSERT_TRUE(s.SetJointInstallStage(10, 3));
    s.UpdateJointStageNodes();
    std::array<int, 6> nodes {};
    for (int stage : {0, 2}) {
        EXPECT_EQ(s.GetJointElementStageNodes(10, stage, nodes), 4);
        EXPECT_EQ(nodes, (std::array {6, 7, 7, 6, -1, -1})) << stage;
    }
    EXPECT_EQ(s.GetJointElementStageNodes(10, 3, nodes), 4);
    EXPECT_EQ(nodes, (std::array {6, 7, 9, 8, -1, -1}));
}

TEST_F(JointMeshTest, LastStageCanBeTheInstallStage)
{
    s.AddJointElement(1, 0, 4, 5, 7, 6, -1, -1);
    // kLastStage is accepted as an install stage. In the stage before it the element is merged, so
    // A equals D.
    ASSERT_TRUE(s.SetJointInstallStage(1, kLastStage));
    s.UpdateJointStageNodes();
    std::array<int, 6> nodes {};
    s.GetJointElementStageNodes(1, kLastStage - 1, nodes);
    EXPECT_EQ(nodes[0], nodes[3]);
    s.GetJointElementStageNodes(1, kLastStage, nodes);
    EXPECT_EQ(nodes, (std::array {4, 5, 7, 6, -1, -1}));
}

TEST_F(JointMeshTest, RemovedJointMergesFromItsRemovalStage)
{
    s.AddJointElement(1, 0, 4, 5, 7, 6, -1, -1);
    // Removal at stage 4 keeps both faces through stage 3. From stage 4 on, C and D become B and A
    // (5, 4).
    ASSERT_TRUE(s.SetJointRemovalStage(1, 4));
    s.UpdateJointStageNodes();
    std::array<int, 6> nodes {};
    s.GetJointElementStageNodes(1, 3, nodes);
    EXPECT_EQ(nodes, (std::array {4, 5, 7, 6, -1, -1}));
    s.GetJointElementStageNodes(1, 4, nodes);
    EXPECT_EQ(nodes, (std::array {4, 5, 5, 4, -1, -1}));
}

TEST_F(JointMeshTest, NodesOutsideTheMeshAreRefused)
{
    // Node 60, node 99, beam node -2 and node 1000 all lie outside the mesh's nodes. Each add is
    // refused, and no joint or infinite element is stored.
    EXPECT_EQ(s.AddJointElement(1, 0, 4, 5, 7, 60, -1, -1), -1);
    EXPECT_EQ(s.AddJointElement(1, 0, 4, 5, 7, 6, 8, 99), -1);
    EXPECT_EQ(s.GetNumJointElements(), 0);
    EXPECT_EQ(s.AddBeamElement(1, 4, -2, InstalledFrom(0), 1, std::array {-1, -1, -1, -1}, 0), -1);
    EXPECT_FALSE(s.AddNodalSpring(1000, 0, 0, 0, 0, 0, 1, 1));
    EXPECT_FALSE(s.AddInfiniteElement4(4, 1000, 20, 21));
    EXPECT_FALSE(s.HasInfiniteElements());
}

TEST_F(JointMeshTest, UnknownIdGivesMinusOneEverywhere)
{
    s.AddJointElement(1, 0, 4, 5, 7, 6, -1, -1);
    std::array<int, 6> nodes {};
    // For an unknown id, all six slots are filled with -1 and the call returns -1, so callers get
    // no leftover values.
    EXPECT_EQ(s.GetJointElementStageNodes(2, 0, nodes), -1);
    EXPECT_EQ(nodes, (std::array {-1, -1, -1, -1, -1, -1}));
    EXPECT_FALSE(s.SetJointInstallStage(2, 1));
}

TEST_F(JointMeshTest, ByIdLookupsTakeTheFirstElementWithTheId)
{
    s.AddJointElement(3, 0, 4, 5, 7, 6, -1, -1);
    s.AddJointElement(3, 1, 6, 7, 9, 8, -1, -1);
    // Both joints carry id 3, so lookups and stage setting by id reach only index 0. A later id 4
    // is found at its own index 2.
    EXPECT_EQ(s.FindJointIndexById(3), 0);
    ASSERT_TRUE(s.SetJointInstallStage(3, 2));
    EXPECT_EQ(s.GetJointElement(0).GetInstallStage(), 2);
    EXPECT_EQ(s.GetJointElement(1).GetInstallStage(), 0);
    s.AddJointElement(4, 0, 4, 5, 7, 6, -1, -1);
    EXPECT_EQ(s.FindJointIndexById(4), 2);
}

TEST_F(JointMeshTest, StructuralJointsApplyGroupsOfFiveAndIgnoreUnknownIds)
{
    s.AddJointElement(1, 0, 4, 5, 7, 6, -1, -1);
    s.SetJointRemovalStage(1, 3);
    const std::vector<int> values {9, 1, 2, 3, 4, /* unknown id */ 1, 11, 12, 13, 2, 77};
    // Values are read in groups of five: joint id, liner element id, two interface ids, install
    // stage. The first group names id 9, which no joint has, so it is skipped. The second sets
    // joint 1's liner 11, interfaces 12 and 13 and install stage 2, and clears the removal stage 3
    // set above to INT_MAX. The trailing 77 does not form a full group.
    s.ApplyStructuralJoints(values);
    const CJointElement &j = s.GetJointElement(0);
    EXPECT_TRUE(j.IsStructural());
    EXPECT_EQ(j.GetLinerElementId(), 11);
    EXPECT_EQ(j.GetInterfaceId(1), 12);
    EXPECT_EQ(j.GetInterfaceId(2), 13);
    EXPECT_EQ(j.GetInstallStage(), 2);
    EXPECT_EQ(j.GetRemovalStage(), INT_MAX);
    EXPECT_TRUE(s.HasActiveJointElements());
}

TEST_F(JointMeshTest, BoundaryRemovalNeedsTwoPointsAndSparesStructuralJoints)
{
    const std::vector<int> path {4, 5, 6};
    // The boundary runs through nodes 4, 5, 6 with kind 2. Each segment gets a joint whose end
    // masters are set by hand through -2, and the second joint is made structural.
    const int boundary = mesh.AddInternalBoundaryNodes(path, 2);
    ASSERT_GE(boundary, 0);
    s.AddJointElement(1, 0, 4, 5, 8, 9, -1, -1);
    s.AddJointElement(2, 0, 5, 6, 7, 8, -1, -1);
    s.GetMutableJointElement(0).SetNodes(-2, 4, 5, 0, 0);
    s.GetMutableJointElement(1).SetNodes(-2, 5, 6, 0, 0);
    s.GetMutableJointElement(1).SetStructural(true);

    // With range arguments 0 and 1 the call fails and joint 0 keeps INT_MAX. With 0 and 3 joint 0
    // takes removal stage 2, while the structural joint is left alone.
    EXPECT_FALSE(s.SetJointBoundaryRemovalStage(boundary, 0, 1, 2, false));
    EXPECT_EQ(s.GetJointElement(0).GetRemovalStage(), INT_MAX);
    EXPECT_TRUE(s.SetJointBoundaryRemovalStage(boundary, 0, 3, 2, false));
    EXPECT_EQ(s.GetJointElement(0).GetRemovalStage(), 2);
    EXPECT_EQ(s.GetJointElement(1).GetRemovalStage(), INT_MAX);
    // Setting the boundary's install stage also resets joint 0's earlier removal stage to INT_MAX.
    EXPECT_TRUE(s.SetJointBoundaryInstallStage(boundary, 1, false));
    EXPECT_EQ(s.GetJointElement(0).GetInstallStage(), 1);
    EXPECT_EQ(s.GetJointElement(0).GetRemovalStage(), INT_MAX);
}

TEST_F(JointMeshTest, OnlyJointBoundariesTakeTheStructuralFlag)
{
    const std::vector<int> path {4, 5, 6};
    // The same node path is added twice with kinds 8 and 3. Only the kind-8 boundary takes the
    // structural flag, and index 5 is refused as no boundary.
    const int joint = mesh.AddInternalBoundaryNodes(path, 8);
    const int material = mesh.AddInternalBoundaryNodes(path, 3);
    EXPECT_TRUE(mesh.SetInternalBoundaryStructural(joint, true));
    EXPECT_EQ(mesh.GetInternalBoundaries()[joint].structural, 1);
    EXPECT_FALSE(mesh.SetInternalBoundaryStructural(material, true));
    EXPECT_FALSE(mesh.SetInternalBoundaryStructural(5, true));
}

TEST_F(JointMeshTest, LinkedNodesGroupTheFacesOfEachEnd)
{
    // Two joints meeting at node 5: A 4 / D 8 at end 1 of the first, B 5 / C 9 at its end 2.
    s.AddJointElement(1, 0, 4, 5, 9, 8, -1, -1);
    s.AddJointElement(2, 0, 5, 6, 7, 9, -1, -1);
    // End 1's master is taken from each joint's A node: 4 for the first joint and 5 for the
    // second.
    s.SetJointEndMastersFromCoordinates();
    EXPECT_EQ(s.GetJointElement(0).GetEndMaster(1), 4);
    EXPECT_EQ(s.GetJointElement(1).GetEndMaster(1), 5);
    // The first joint's end 2 meets the second joint's end 1 at node 5. So the first joint gets
    // one end-2 neighbour (index 1) and no end-1 neighbour.
    s.BuildJointNeighbourLists();
    EXPECT_EQ(s.GetJointElement(0).GetNumEnd2Neighbours(), 1);
    EXPECT_EQ(s.GetJointElement(0).GetEnd2Neighbour(0), 1);
    EXPECT_EQ(s.GetJointElement(0).GetNumEnd1Neighbours(), 0);

    // Node 5 heads a group with its coincident face node 9, which becomes a copy whose master is
    // 5. Node 4 groups with 8. The copies span 7 to 9, where 7 is the second joint's face-2 node
    // opposite 6.
    ASSERT_TRUE(s.BuildLinkedNodes());
    const auto &nodes = mesh.GetNodes();
    EXPECT_EQ(nodes[5].Extras().linkedNodes, (std::vector<std::int32_t> {5, 9}));
    EXPECT_TRUE(nodes[9].isCopy);
    EXPECT_EQ(nodes[9].masterIndex, 5);
    EXPECT_EQ(nodes[4].Extras().linkedNodes, (std::vector<std::int32_t> {4, 8}));
    EXPECT_EQ(s.GetLowestCopyNode(), 7);
    EXPECT_EQ(s.GetHighestCopyNode(), 9);
    EXPECT_EQ(mesh.GetMasterNode(9), 5);
}

TEST_F(JointMeshTest, MergedEndKeepsASingleMemberGroup)
{
    // D equals A (4), so end 1 is already merged. Node 4 gets a one-member group and is flagged as
    // having linked nodes without being a copy.
    s.AddJointElement(1, 0, 4, 5, 7, 4, -1, -1);
    s.SetJointEndMastersFromCoordinates();
    s.BuildJointNeighbourLists();
    s.BuildLinkedNodes();
    EXPECT_EQ(mesh.GetNodes()[4].Extras().linkedNodes, (std::vector<std::int32_t> {4}));
    EXPECT_TRUE(mesh.GetNodes()[4].hasLinkedNodes);
    EXPECT_FALSE(mesh.GetNodes()[4].isCopy);
}

TEST(JointAngles, DirectionAngleLiesInZeroToTwoPi)
{
    // The angle is measured from the first point to the second. Due east gives 0, and due south
    // gives 1.5 pi instead of a negative angle.
    EXPECT_DOUBLE_EQ(CMeshSupport::DirectionAngle(0, 0, 1, 0), 0.0);
    EXPECT_DOUBLE_EQ(CMeshSupport::DirectionAngle(0, 0, 0, -1), 1.5 * std::numbers::pi);
}

TEST(JointAngles, FreeTipNeighbourIsClosestAroundTheCircle)
{
    // Target just above 0: a neighbour just below 2 pi is closer than one at 1 radian.
    const std::vector<double> angles {1.0, 2.0 * std::numbers::pi - 0.05};
    EXPECT_EQ(CMeshSupport::ClosestAngle(angles, 0.1), 1);
    // Equal distances: the first wins.
    const std::vector<double> tie {0.5, 1.5};
    EXPECT_EQ(CMeshSupport::ClosestAngle(tie, 1.0), 0);
    // An empty list has no closest angle and gives -1.
    EXPECT_EQ(CMeshSupport::ClosestAngle({}, 1.0), -1);
}

} // namespace

namespace {

// A 4 x 2 triangle grid with a joint boundary along y = 1 from x = 1 to x = 3.
class JointCreationTest : public ::testing::Test
{
protected:
    // Builds the 4 by 2 grid and lays a boundary of the given kind through (1,1), (2,1) and (3,1).
    // It records the node count first, so tests can tell new copies by index, and keeps
    // CreateJointElements' result.
    void Lay(int kind)
    {
        g = TriangleGrid(mesh, 4, 2);
        const std::vector<int> path {g.Node(1, 1), g.Node(2, 1), g.Node(3, 1)};
        ASSERT_GE(mesh.AddInternalBoundaryNodes(path, kind), 0);
        nodesBefore = mesh.GetNumNodes();
        reserved = mesh.support.CreateJointElements();
    }
    int CopyCount() const
    {
        int copies = 0;
        for (const CMeshNode &n : mesh.GetNodes())
            copies += n.isCopy ? 1 : 0;
        return copies;
    }
    SupportMesh mesh;
    CMeshSupport &s = mesh.support;
    Grid g;
    int nodesBefore = 0;
    int reserved = 0;
};

TEST_F(JointCreationTest, FreeTipsAndTheMiddleVertexAreEachDoubled)
{
    Lay(2);
    // The boundary kind laid here gives a result of 5, two joints and three new copy nodes: one
    // for each free tip and one for the shared middle vertex.
    EXPECT_EQ(reserved, 5);
    ASSERT_EQ(s.GetNumJointElements(), 2);
    EXPECT_EQ(mesh.GetNumNodes(), nodesBefore + 3);
    EXPECT_EQ(CopyCount(), 3);
    EXPECT_EQ(mesh.GetNumJointElements(), 2);

    const CJointElement &first = s.GetJointElement(0);
    int a, b, c, d;
    // Index -1 reads the whole node set.
    first.GetNodes(-1, a, b, c, d);
    // Face 1 (A to B) lies below the joint (clockwise side of its direction), face 2 above.
    EXPECT_EQ(d, g.Node(1, 1));
    EXPECT_EQ(c, g.Node(2, 1));
    // A and B are new nodes (index at or above nodesBefore), while face 2 keeps the original grid
    // nodes as D and C.
    EXPECT_GE(a, nodesBefore);
    EXPECT_GE(b, nodesBefore);
    EXPECT_EQ(first.GetEndMaster(1), g.Node(1, 1));
    EXPECT_EQ(first.GetEndMaster(2), g.Node(2, 1));
    ASSERT_TRUE(first.face1Element && first.face2Element);
    // The corner y values of face 1's element summing below 3 puts its centroid below the joint
    // line y = 1.
    EXPECT_LT(mesh.GetNode(first.face1Element->corners[0]).y
                  + mesh.GetNode(first.face1Element->corners[1]).y
                  + mesh.GetNode(first.face1Element->corners[2]).y,
              3.0);
    // The two faces no longer share an edge: the mesh is cut along the joint.
    EXPECT_EQ(mesh.FindEdge(a, b)->left == nullptr || mesh.FindEdge(a, b)->right == nullptr, true);
    // The middle vertex (2,1) groups with its single copy.
    EXPECT_EQ(mesh.GetNode(g.Node(2, 1)).Extras().linkedNodes.size(), 2u);
    // The second joint's end 1 meets the first joint, giving it one end-1 neighbour.
    EXPECT_EQ(s.GetJointElement(1).GetNumEnd1Neighbours(), 1);
    // Every element sits on its side of each of its edges.
    mesh.ForEachListElement([&](const CMeshListElement *e) {
        for (int k = 0; k < 3; ++k) {
            const CMeshEdge *edge = e->edges[k];
            ASSERT_TRUE(edge);
            const int from = e->corners[k];
            EXPECT_TRUE(edge->Touches(from) && edge->Touches(e->corners[(k + 1) % 3]));
            EXPECT_EQ(edge->nodeA == from ? edge->left : edge->right, e);
        }
    });
}

TEST_F(JointCreationTest, TiedEndsKeepASingleNode)
{
    // With this kind only the middle vertex is copied. The tip at (1,1) keeps a single node, so A
    // equals D.
    Lay(7);
    ASSERT_EQ(s.GetNumJointElements(), 2);
    EXPECT_EQ(CopyCount(), 1);
    int a, b, c, d;
    s.GetJointElement(0).GetNodes(-1, a, b, c, d);
    EXPECT_EQ(a, d);
    EXPECT_EQ(a, g.Node(1, 1));
}

TEST_F(JointCreationTest, NoJointBoundaryLaysNothing)
{
    // The fixture is used without Lay, so the grid has no internal boundary. CreateJointElements
    // returns 0 and lays nothing.
    g = TriangleGrid(mesh, 2, 2);
    EXPECT_EQ(s.CreateJointElements(), 0);
    EXPECT_EQ(s.GetNumJointElements(), 0);
}

TEST_F(JointCreationTest, RestrainedVertexPassesItsRestraintToTheCopies)
{
    g = TriangleGrid(mesh, 4, 2);
    // Node (1,1) is restrained in x with value 0.5 on side 1 before the boundary is laid.
    // Whichever of A and D is the new copy must carry the same type, value and side.
    mesh.SetNodeRestraint(g.Node(1, 1), RestraintX, 0.5, 0.0, 1, false);
    const std::vector<int> path {g.Node(1, 1), g.Node(2, 1)};
    mesh.AddInternalBoundaryNodes(path, 2);
    s.CreateJointElements();
    int a, b, c, d;
    s.GetJointElement(0).GetNodes(-1, a, b, c, d);
    ASSERT_NE(a, d);
    const int copy = a == g.Node(1, 1) ? d : a;
    double ux = 0, uy = 0;
    EXPECT_EQ(mesh.GetNodeRestraint(copy, ux, uy), RestraintX);
    EXPECT_EQ(ux, 0.5);
    EXPECT_EQ(mesh.GetNodeRestraintSide(copy), 1);
}

} // namespace

namespace {

TEST(JointMidsideNodes, FacesTakeTheMidsideNodesOfTheirElementSidesAndAreLinked)
{
    SupportMesh mesh;
    auto node = [&](double x, double y) { return mesh.AddNode(x, y, false, false); };
    // The u01 and u21 nodes repeat the positions of n01 and n21, so the upper strip has its own
    // nodes along y = 1. Likewise its midside node upper duplicates lower at (1, 1).
    const int n00 = node(0, 0), n20 = node(2, 0), n01 = node(0, 1), n21 = node(2, 1);
    const int u01 = node(0, 1), u21 = node(2, 1), n02 = node(0, 2), n22 = node(2, 2);
    auto mid = [&](double x, double y) { return mesh.AddNode(x, y, false, true); };
    const int b10 = mid(1, 0), b205 = mid(2, 0.5), b105 = mid(1, 0.5), lower = mid(1, 1);
    const int b005 = mid(0, 0.5), upper = mid(1, 1), b215 = mid(2, 1.5), b115 = mid(1, 1.5);
    const int b12 = mid(1, 2), b015 = mid(0, 1.5);
    ASSERT_TRUE(mesh.AddTriangle6(n00, n20, n21, b10, b205, b105, 1, true));
    ASSERT_TRUE(mesh.AddTriangle6(n00, n21, n01, b105, lower, b005, 1, true));
    ASSERT_TRUE(mesh.AddTriangle6(u01, u21, n22, upper, b215, b115, 1, true));
    ASSERT_TRUE(mesh.AddTriangle6(u01, n22, n02, b115, b12, b015, 1, true));
    ASSERT_TRUE(mesh.HasMidsideNodes());

    CMeshSupport &s = mesh.support;
    // Face 1 runs n01 to n21 on the lower strip, and face 2 runs u21 to u01 on the upper strip.
    s.AddJointElement(1, 0, n01, n21, u21, u01, -1, -1);
    // The faces' midside nodes are found from their element sides: lower as face 1's E and upper
    // as face 2's F. They are grouped under lower, so the stage-node query returns 6 until
    // ClearJointMidsideNodes brings it back to 4.
    s.LinkJointMidsideNodes();
    EXPECT_EQ(s.GetJointElement(0).GetMidsideNodeE(-1), lower);
    EXPECT_EQ(s.GetJointElement(0).GetMidsideNodeF(kLastStage), upper);
    EXPECT_EQ(mesh.GetNode(lower).Extras().linkedNodes, (std::vector<std::int32_t> {lower, upper}));
    EXPECT_EQ(mesh.GetNode(upper).masterIndex, lower);
    std::array<int, 6> nodes {};
    EXPECT_EQ(s.GetJointElementStageNodes(1, 0, nodes), 6);
    s.ClearJointMidsideNodes();
    EXPECT_EQ(s.GetJointElementStageNodes(1, 0, nodes), 4);
}

} // namespace
