/*
 * Tests how the support records store distributed loads on mesh edges. It covers staged end
 * factors turned into per-stage load records, element sides mapped onto edges, and the choice of
 * which element, liner or joint carries an edge's load. The fixture builds a 2 by 1 grid of
 * quadrilaterals, so nodes 4 to 9 and elements 0 and 1 exist, and the edge between nodes (1, 0)
 * and (1, 1) is shared by both elements. Loads go in through SetEdgeLoads or AddElementSideLoad
 * and come back through GetEdgeLoads or the edge's Extras. ResolveEdgeLoadFace only succeeds on
 * edges that already hold loads.
 */
#include "support_test_mesh.h"

#include <gtest/gtest.h>

using namespace supporttest;

namespace {

class EdgeLoadTest : public ::testing::Test
{
protected:
    void SetUp() override { g = QuadGrid(mesh, 2, 1); }
    SupportMesh mesh;
    CMeshSupport &s = mesh.support;
    Grid g;
};

TEST_F(EdgeLoadTest, ConstantFactorsGiveOneRecordAtStageZero)
{
    const int a = g.Node(0, 0), b = g.Node(1, 0);
    // Both end factors are a constant 1, so a single record at stage 0 carries the full -10 at
    // both ends. The last argument becomes the edge's loadFlag.
    s.SetEdgeLoads(a, b, CStagedValue<double>(1.0), CStagedValue<double>(1.0), 0.0, -10.0, 5, 1);
    std::vector<CEdgeLoad> loads;
    ASSERT_TRUE(s.GetEdgeLoads(a, b, loads));
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].stage, 0);
    EXPECT_EQ(loads[0].xAtA, 0.0);
    EXPECT_EQ(loads[0].yAtB, -10.0);
    EXPECT_EQ(loads[0].yAtA, -10.0);
    EXPECT_EQ(mesh.FindEdge(a, b)->Extras().loadFlag, 1);
}

TEST_F(EdgeLoadTest, FactorChangeAddsTheDifference)
{
    const int a = g.Node(0, 0), b = g.Node(1, 0);
    CStagedValue<double> factor(1.0);
    // The factor drops from 1 to 0.5 at stage 2. The second record holds only the change, (0.5 -
    // 1) * -10 = 5 at each end, rather than the total.
    factor.SetAtStage(2, true, 0.5);
    s.SetEdgeLoads(a, b, factor, factor, 0.0, -10.0, 5, 0);
    std::vector<CEdgeLoad> loads;
    // The node order does not matter for lookup; b, a finds the same edge as a, b.
    ASSERT_TRUE(s.GetEdgeLoads(b, a, loads));
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].stage, 2);
    EXPECT_EQ(loads[1].yAtB, 5.0);
    EXPECT_EQ(loads[1].yAtA, 5.0);
    // Clearing removes all the edge's records, so a later lookup reports no loads.
    EXPECT_TRUE(s.ClearEdgeLoads(a, b));
    EXPECT_FALSE(s.GetEdgeLoads(a, b, loads));
}

TEST_F(EdgeLoadTest, HeadAndTailFollowTheEdgeDirection)
{
    // Factor 1 at node 1, 0 at node 2: the node-1 end carries the load whatever the edge's own
    // direction.
    const int a = g.Node(0, 0), b = g.Node(1, 0);
    const CMeshEdge *edge = mesh.FindEdge(a, b);
    // A factor of 0 at the second node leaves that end at 0.0. The checks map yAtA and yAtB back
    // to the two nodes through the edge's stored nodeB.
    s.SetEdgeLoads(a, b, CStagedValue<double>(1.0), CStagedValue<double>(0.0), 0.0, -4.0, 1, 0);
    ASSERT_EQ(edge->Extras().loads.size(), 1u);
    const double atNode1
        = edge->nodeB == a ? edge->Extras().loads[0].yAtB : edge->Extras().loads[0].yAtA;
    const double atNode2
        = edge->nodeB == a ? edge->Extras().loads[0].yAtA : edge->Extras().loads[0].yAtB;
    EXPECT_EQ(atNode1, -4.0);
    EXPECT_EQ(atNode2, 0.0);
}

TEST_F(EdgeLoadTest, LegacySideLoadsMergePerStageAndCancel)
{
    // Element 0 is the first quadrilateral; side 1 runs from (0,0) to (1,0).
    ASSERT_TRUE(s.AddElementSideLoad(0, 1, 0, 0.0, -1.0, 0.0, -2.0, 1));
    ASSERT_TRUE(s.AddElementSideLoad(0, 1, 0, 0.0, -1.0, 0.0, -2.0, 1));
    const CMeshEdge *edge = mesh.FindEdge(g.Node(0, 0), g.Node(1, 0));
    ASSERT_EQ(edge->Extras().loads.size(), 1u);
    const double atFirst
        = edge->nodeA == g.Node(0, 0) ? edge->Extras().loads[0].yAtA : edge->Extras().loads[0].yAtB;
    EXPECT_EQ(atFirst, -2.0);
    ASSERT_TRUE(s.AddElementSideLoad(0, 1, 0, 0.0, 2.0, 0.0, 4.0, 1));
    EXPECT_TRUE(edge->Extras().loads.empty());
    // Side 4 of a quadrilateral is its d-a side.
    ASSERT_TRUE(s.AddElementSideLoad(0, 4, 1, 1.0, 0.0, 1.0, 0.0, 0));
    EXPECT_EQ(mesh.FindEdge(g.Node(0, 1), g.Node(0, 0))->Extras().loads.size(), 1u);
    // Element 2 does not exist in a two-element grid, and side 5 does not exist on a
    // quadrilateral; both calls are refused.
    EXPECT_FALSE(s.AddElementSideLoad(2, 1, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(s.AddElementSideLoad(0, 5, 0, 0, 0, 0, 0, 0));
}

TEST(EdgeLoadTriangles, SideFourOfATriangleIsRefused)
{
    SupportMesh mesh;
    TriangleGrid(mesh, 1, 1);
    // A triangle has sides 1 to 3 only.
    EXPECT_FALSE(mesh.support.AddElementSideLoad(0, 4, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(mesh.support.AddElementSideLoad(0, 3, 0, 0, 0, 0, 0, 0));
}

TEST_F(EdgeLoadTest, LoadGoesToTheElementThatKeepsItsMaterial)
{
    const int a = g.Node(1, 0), b = g.Node(1, 1);
    CMeshEdge *edge = mesh.FindEdge(a, b);
    ASSERT_TRUE(edge && edge->left && edge->right);
    // From stage 2 the left element takes material 0. The face then resolves to the right element,
    // which keeps its material; swapping the roles makes it resolve to the left element.
    edge->left->materials.SetFrom(2, 0);
    edge->MutableExtras().loads.push_back({0.0, 0.0, -1.0, -1.0, 1});
    CEdgeLoadFace face;
    ASSERT_TRUE(s.ResolveEdgeLoadFace(edge, false, face));
    EXPECT_EQ(face.element, edge->right);
    EXPECT_FALSE(face.onLiner);

    // The other way round: the right element is excavated and the left one kept.
    edge->left->materials.Fill(1);
    edge->right->materials.SetFrom(2, 0);
    ASSERT_TRUE(s.ResolveEdgeLoadFace(edge, false, face));
    EXPECT_EQ(face.element, edge->left);
}

TEST_F(EdgeLoadTest, LinerOnTheEdgeIsReported)
{
    const int a = g.Node(1, 0), b = g.Node(1, 1);
    CMeshEdge *edge = mesh.FindEdge(a, b);
    // A beam installed at every stage lies along the edge, so the face reports a liner; the first
    // beam added is liner element 0.
    s.AddBeamElement(3, a, b, InstalledFrom(0), 1, std::array {-1, -1, -1, -1}, 0);
    edge->MutableExtras().loads.push_back({0.0, 0.0, -1.0, -1.0, 0});
    CEdgeLoadFace face;
    ASSERT_TRUE(s.ResolveEdgeLoadFace(edge, false, face));
    EXPECT_TRUE(face.onLiner);
    EXPECT_EQ(face.linerElement, 0);
    // Both elements keep their material everywhere: the right one by the last-stage rule.
    EXPECT_EQ(face.element, edge->right);
}

TEST_F(EdgeLoadTest, ActiveJointOnAStructuralBoundaryIsReported)
{
    const int a = g.Node(1, 0), b = g.Node(1, 1);
    const std::vector<int> path {a, b};
    const int boundary = mesh.AddInternalBoundaryNodes(path, 2);
    ASSERT_TRUE(mesh.SetInternalBoundaryStructural(boundary, true));
    // The joint is laid on a structural internal boundary along the same edge and installed at
    // stage 1, while the load record is at stage 2.
    s.AddJointElement(9, 0, a, b, b, a, -1, -1);
    s.SetJointEndMastersFromCoordinates();
    s.SetJointInstallStage(9, 1);
    CMeshEdge *edge = mesh.FindEdge(a, b);
    edge->MutableExtras().loads.push_back({0.0, 0.0, -1.0, -1.0, 2});
    CEdgeLoadFace face;
    ASSERT_TRUE(s.ResolveEdgeLoadFace(edge, false, face));
    EXPECT_TRUE(face.onJoint);
    EXPECT_EQ(face.jointElement, 0);
    // Passing true makes the face ignore the joint even though it is active.
    ASSERT_TRUE(s.ResolveEdgeLoadFace(edge, true, face));
    EXPECT_FALSE(face.onJoint);
    // A load from before the joint's install stage is not carried by it.
    edge->MutableExtras().loads.front().stage = 0;
    ASSERT_TRUE(s.ResolveEdgeLoadFace(edge, false, face));
    EXPECT_FALSE(face.onJoint);
}

TEST_F(EdgeLoadTest, EdgeWithoutLoadsResolvesNothing)
{
    CEdgeLoadFace face;
    // An edge that holds no records gives no face, and the support records report no edge loads at
    // all.
    EXPECT_FALSE(s.ResolveEdgeLoadFace(mesh.FindEdge(g.Node(1, 0), g.Node(1, 1)), false, face));
    EXPECT_FALSE(s.HasEdgeLoads());
}

} // namespace
