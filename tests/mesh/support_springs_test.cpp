/*
 * Tests nodal springs and infinite elements kept in the support records. Springs are keyed by mesh
 * node: a later spring on the same node replaces the earlier one in place, and the index-based
 * stage getters return -1 out of range. Infinite elements join mesh nodes with far nodes whose ids
 * are numbered from the mesh node count. The fixture lays three nodes along y = 0 with far points
 * ten units below and joins them with two four-noded elements. The tests follow how restraints,
 * clearing the mesh and conversion between four and six nodes keep these records and their
 * numbering consistent.
 */
#include "support_test_mesh.h"

#include <gtest/gtest.h>

using namespace supporttest;

namespace {

TEST(NodalSprings, SecondSpringOnANodeReplacesTheFirst)
{
    SupportMesh mesh;
    CMeshSupport &s = mesh.support;
    AddNodes(mesh, 2, 1);
    // Arguments after the node are fx, fy, kx and ky, then the install stage; the last argument is
    // the id that SetSpringRemovalStage looks up.
    s.AddNodalSpring(5, 1, 2, 3, 4, 0, 10, 1);
    s.AddNodalSpring(6, 0, 0, 0, 0, 0, 10, 2);
    // Node 5 already has a spring, so this one replaces it at index 0 and takes its values, its
    // install stage 2 and its id 3.
    s.AddNodalSpring(5, 9, 8, 7, 6, 2, 10, 3);
    ASSERT_EQ(s.GetNumNodalSprings(), 2);
    int node = 0;
    double fx, fy, kx, ky;
    ASSERT_TRUE(s.GetNodalSpring(0, node, fx, fy, kx, ky));
    EXPECT_EQ(node, 5);
    EXPECT_EQ(fx, 9);
    EXPECT_EQ(ky, 6);
    EXPECT_EQ(s.GetSpringInstallStage(0), 2);
    // Index 2 is past the two springs, so the getter fails and both stage getters return -1 for
    // bad indices.
    EXPECT_FALSE(s.GetNodalSpring(2, node, fx, fy, kx, ky));
    EXPECT_EQ(s.GetSpringInstallStage(-1), -1);
    EXPECT_EQ(s.GetSpringRemovalStage(2), -1);

    // The "delete" entry of a spring's id stops it from that stage on.
    EXPECT_TRUE(s.SetSpringRemovalStage(3, 4));
    EXPECT_EQ(s.GetSpringRemovalStage(0), 4);
    // Id 1 went with the replaced spring, so nothing matches it.
    EXPECT_FALSE(s.SetSpringRemovalStage(1, 4));
}

class InfiniteElementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Three nodes along the bottom y = 0, their far points at y = -10.
        for (int i = 0; i < 3; ++i) {
            m[i] = mesh.AddNode(i, 0, true, false);
            // Each far node is stored against its mesh node; a second request for the same mesh
            // node returns the existing far id.
            inf[i] = s.AddInfiniteNodeForMeshNode(m[i], i, -10, true);
        }
        // Nodes run mesh, mesh, far, far: along the bottom and back through the far points.
        s.AddInfiniteElement4(m[0], m[1], inf[1], inf[0]);
        s.AddInfiniteElement4(m[1], m[2], inf[2], inf[1]);
    }
    SupportMesh mesh;
    CMeshSupport &s = mesh.support;
    int m[3] {};
    int inf[3] {};
};

TEST_F(InfiniteElementTest, AddingMarksNodesAndTheMesh)
{
    EXPECT_TRUE(s.HasInfiniteElements());
    EXPECT_EQ(mesh.GetNodeRestraintType(m[1]), RestraintInfinite);
    EXPECT_EQ(inf[0], 5); // the node count when it was added
    // Asking again for m[1] returns its existing far node rather than adding one.
    EXPECT_EQ(s.AddInfiniteNodeForMeshNode(m[1], 0, 0, true), inf[1]);
    std::array<int, 6> nodes {};
    // The return value is the node count, and unused slots are filled with -1.
    EXPECT_EQ(s.GetInfiniteElementNodes(1, nodes), 4);
    EXPECT_EQ(nodes, (std::array {m[1], m[2], inf[2], inf[1], -1, -1}));
    double dx = 0, dy = 0;
    ASSERT_TRUE(s.GetInfiniteDirection(m[2], dx, dy));
    // The direction runs from (2, 0) to the far point (2, -10), normalised to (0, -1).
    EXPECT_DOUBLE_EQ(dy, -1.0);
}

TEST_F(InfiniteElementTest, OrdinaryRestraintRemovesElementsAndRenumbers)
{
    // An ordinary restraint on m[2] removes element 1 and m[2]'s far node. The two remaining far
    // nodes are renumbered to follow the mesh nodes directly, and element 0's far corners take the
    // new ids.
    s.RemoveInfiniteElementsAtNode(m[2], RestraintXY);
    ASSERT_EQ(s.GetNumInfiniteElements(), 1);
    ASSERT_EQ(s.GetNumInfiniteNodes(), 2);
    EXPECT_EQ(s.GetInfiniteNode(0).id, mesh.GetNumNodes());
    EXPECT_EQ(s.GetInfiniteNode(1).id, mesh.GetNumNodes() + 1);
    std::array<int, 6> nodes {};
    s.GetInfiniteElementNodes(0, nodes);
    EXPECT_EQ(nodes[2], s.GetInfiniteNode(1).id);
    EXPECT_EQ(nodes[3], s.GetInfiniteNode(0).id);
    // Removing the rest leaves no element, frees the mesh nodes, keeps the flag.
    s.RemoveInfiniteElementsAtNode(m[0], RestraintXY);
    EXPECT_EQ(s.GetNumInfiniteElements(), 0);
    EXPECT_EQ(s.GetNumInfiniteNodes(), 0);
    EXPECT_EQ(mesh.GetNodeRestraintType(m[1]), RestraintFree);
    EXPECT_TRUE(s.HasInfiniteElements());
}

TEST_F(InfiniteElementTest, RestrainingANodeOfTypeFourGoesThroughTheMesh)
{
    // Restraining through the mesh reaches the support records: the element at m[0] goes away
    // together with m[0]'s far node, while m[2] keeps its far node.
    ASSERT_TRUE(mesh.SetNodeRestraint(m[0], RestraintXY, 0.0, 0.0, 0, false));
    EXPECT_EQ(s.GetNumInfiniteElements(), 1);
    EXPECT_EQ(mesh.GetNodeRestraintType(m[0]), RestraintXY);
    EXPECT_EQ(s.FindInfiniteNodeOfMeshNode(m[0]), -1);
    EXPECT_NE(s.FindInfiniteNodeOfMeshNode(m[2]), -1);
}

TEST_F(InfiniteElementTest, ClearingTheMeshEmptiesTheSupportRecords)
{
    s.AddNodalSpring(m[0], 1, 1, 1, 1, 0, 1, 1);
    // Unlike removing elements, clearing the mesh also resets the infinite element flag and drops
    // the springs.
    mesh.Clear();
    EXPECT_EQ(s.GetNumInfiniteElements(), 0);
    EXPECT_EQ(s.GetNumInfiniteNodes(), 0);
    EXPECT_EQ(s.GetNumNodalSprings(), 0);
    EXPECT_FALSE(s.HasInfiniteElements());
}

TEST_F(InfiniteElementTest, ConvertingToSixAndBackRestoresTheElements)
{
    // Midside mesh nodes between the corners.
    mesh.AddNode(0.5, 0, true, true);
    mesh.AddNode(1.5, 0, true, true);
    std::array<int, 6> before {};
    s.GetInfiniteElementNodes(0, before);
    // With the midside mesh nodes at x = 0.5 and 1.5, corners sit at even slots. A new far node is
    // placed below each midside node at y = -10.
    s.ConvertInfiniteElementsTo6();
    std::array<int, 6> six {};
    ASSERT_EQ(s.GetInfiniteElementNodes(0, six), 6);
    EXPECT_EQ(six[0], m[0]);
    EXPECT_EQ(six[2], m[1]);
    double x = 0, y = 0;
    ASSERT_TRUE(s.GetInfiniteNodeXY(six[4], x, y));
    EXPECT_DOUBLE_EQ(x, 0.5);
    EXPECT_DOUBLE_EQ(y, -10.0);
    // Converting back restores the original four nodes and drops the added far nodes, leaving
    // three.
    s.ConvertInfiniteElementsTo4();
    std::array<int, 6> after {};
    EXPECT_EQ(s.GetInfiniteElementNodes(0, after), 4);
    EXPECT_EQ(after, before);
    EXPECT_EQ(s.GetNumInfiniteNodes(), 3);
}

TEST_F(InfiniteElementTest, NegativeNodeClearsEverything)
{
    // A negative node removes every infinite element and far node at once.
    s.RemoveInfiniteElementsAtNode(-1, RestraintXY);
    EXPECT_EQ(s.GetNumInfiniteElements(), 0);
    EXPECT_EQ(s.GetNumInfiniteNodes(), 0);
}

} // namespace
