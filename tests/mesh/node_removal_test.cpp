// Removing nodes from a mesh: every list that holds node indices follows the move in one removal,
// and a node still in use stays.
#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"
#include "mesh_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

using meshtest::CheckTopology;
using meshtest::TestMesh;

namespace {

// Two quadrilaterals side by side whose node list holds two nodes no element uses (5 and 8):
//   9 (0,1)  7 (1,1)  11 (2,1)
//   4 (0,0)  6 (1,0)  10 (2,0)
struct SpareNodeMesh
{
    TestMesh mesh;
    static constexpr int kSpareA = 5;
    static constexpr int kSpareB = 8;

    SpareNodeMesh()
    {
        const std::array<std::pair<double, double>, 8> points {
            {{0, 0}, {5, 5}, {1, 0}, {1, 1}, {6, 6}, {0, 1}, {2, 0}, {2, 1}}};
        for (const auto &[x, y] : points)
            mesh.AddNode(x, y, false, false);
        mesh.AddQuad4(4, 6, 7, 9, 1);
        mesh.AddQuad4(6, 10, 11, 7, 2);
    }

    // Element corners as points, in list order.
    std::vector<std::pair<double, double>> CornerPoints() const
    {
        std::vector<std::pair<double, double>> points;
        mesh.ForEachListElement([&](const CMeshListElement *e) {
            for (int corner : e->corners)
                points.emplace_back(mesh.GetNode(corner).x, mesh.GetNode(corner).y);
        });
        return points;
    }
};

std::vector<int> Nodes(const std::vector<std::int32_t> &list)
{
    return {list.begin(), list.end()};
}

} // namespace

TEST(NodeRemoval, RemovingNodesRenumbersEveryListThatHoldsNodeIndices)
{
    SpareNodeMesh m;
    JXMesh &mesh = m.mesh;
    CMeshSupport &support = mesh.GetSupport();
    const std::vector<int> outline {4, 6, 10, 11, 7, 9};
    mesh.SetExternalBoundaryNodes(outline, false);
    mesh.AddExcavationBoundaryNodes(std::vector<int> {6, 10, 11, 7});
    ASSERT_EQ(mesh.AddInternalBoundaryNodes(std::vector<int> {6, 7}, 3), 0);
    ASSERT_TRUE(support.AddNodalSpring(11, 1.0, 2.0, 3.0, 4.0, 0, 2, 70));
    support.AppendBeamElement(7, 11, 1, false, nullptr, 0, 80);
    ASSERT_EQ(support.AddJointElement(90, 0, 6, 7, 10, 11, -1, -1), 1);
    ASSERT_TRUE(mesh.SetNodeRestraint(10, RestraintXY, 0.5, 0.25, 0, false));
    ASSERT_TRUE(mesh.SetNodalForce(9, 1, 3.0, 4.0));
    m.mesh.LinkNodes(10, 11);
    mesh.BuildElementTable();
    const auto corners = m.CornerPoints();

    // Given in any order, with a repeat.
    std::vector<int> refused;
    EXPECT_EQ(mesh.RemoveNodes(std::vector<int> {SpareNodeMesh::kSpareA, SpareNodeMesh::kSpareB,
                                                 SpareNodeMesh::kSpareA},
                               &refused),
              2);
    EXPECT_TRUE(refused.empty());

    // Old 4, 6, 7, 9, 10, 11 are now 4, 5, 6, 7, 8, 9.
    ASSERT_EQ(mesh.GetNumNodes(), 10);
    EXPECT_EQ(m.CornerPoints(), corners);
    EXPECT_EQ(CheckTopology(mesh), "");
    QString problem;
    EXPECT_TRUE(mesh.CheckEdgeIndex(problem)) << problem.toStdString();
    EXPECT_NE(mesh.FindEdge(8, 9), nullptr);
    EXPECT_EQ(mesh.FindEdge(10, 11), nullptr);
    EXPECT_EQ(mesh.FindNodeAt(2.0, 1.0, 0, -1.0), 9);

    std::array<std::int32_t, 8> table {};
    int material = 0;
    ASSERT_EQ(mesh.GetElementNodeList(1, 0, material, table), 4);
    EXPECT_EQ((std::vector<int> {table[0], table[1], table[2], table[3]}),
              (std::vector<int> {5, 8, 9, 6}));

    EXPECT_EQ(Nodes(mesh.GetExternalBoundary().nodes), (std::vector<int> {4, 5, 8, 9, 6, 7}));
    EXPECT_EQ(Nodes(mesh.GetExcavationBoundaries()[0].nodes), (std::vector<int> {5, 8, 9, 6}));
    EXPECT_EQ(Nodes(mesh.GetInternalBoundaries()[0].nodes), (std::vector<int> {5, 6}));

    int node = -1;
    double fx = 0, fy = 0, kx = 0, ky = 0;
    ASSERT_TRUE(support.GetNodalSpring(0, node, fx, fy, kx, ky));
    EXPECT_EQ(node, 9);
    // A second spring on the same node updates the first: the lookup by node followed.
    ASSERT_TRUE(support.AddNodalSpring(9, 5.0, 6.0, 7.0, 8.0, 0, 2, 71));
    EXPECT_EQ(support.GetNumNodalSprings(), 1);

    const CBeamElement &liner = support.GetBeamElement(0);
    EXPECT_EQ(std::make_pair(liner.node1, liner.node2), std::make_pair(6, 9));
    EXPECT_EQ(std::make_pair(liner.meshNode1, liner.meshNode2), std::make_pair(6, 9));

    const CJointElement &joint = support.GetJointElement(0);
    for (int stage : {CJointElement::kWhole, 0, kLastStage}) {
        EXPECT_EQ(joint.GetNodeA(stage), 5);
        EXPECT_EQ(joint.GetNodeB(stage), 6);
        EXPECT_EQ(joint.GetNodeC(stage), 8);
        EXPECT_EQ(joint.GetNodeD(stage), 9);
    }

    double ux = 0, uy = 0;
    EXPECT_EQ(mesh.GetNodeRestraint(8, ux, uy), RestraintXY);
    EXPECT_EQ(std::make_pair(ux, uy), std::make_pair(0.5, 0.25));
    ASSERT_TRUE(mesh.GetNodalForce(7, 1, fx, fy));
    EXPECT_EQ(std::make_pair(fx, fy), std::make_pair(3.0, 4.0));
    std::vector<int> linked;
    mesh.GetLinkedNodes(8, linked, false);
    EXPECT_EQ(linked, (std::vector<int> {9}));
    EXPECT_EQ(mesh.GetMasterNode(9), 8);
}

TEST(NodeRemoval, NodesStillInUseOrOutsideTheModelNodesAreRefused)
{
    struct Case
    {
        const char *name;
        int node;
        void (*prepare)(TestMesh &);
    };
    const Case cases[] {
        {"CornerOfAnElement", 6, nullptr},
        {"FrameNode", 2, nullptr},
        {"Negative", -1, nullptr},
        {"PastTheLastNode", 12, nullptr},
        {"HeldByASpring", SpareNodeMesh::kSpareA,
         [](TestMesh &mesh) {
             mesh.GetSupport().AddNodalSpring(SpareNodeMesh::kSpareA, 0, 0, 1, 1, 0, 1, 1);
         }},
        {"OnABoundaryList", SpareNodeMesh::kSpareA,
         [](TestMesh &mesh) {
             mesh.AddInternalBoundaryNodes(std::vector<int> {SpareNodeMesh::kSpareA, 8}, 3);
         }},
        {"InALinkedGroup", SpareNodeMesh::kSpareA,
         [](TestMesh &mesh) { mesh.LinkNodes(SpareNodeMesh::kSpareA, SpareNodeMesh::kSpareB); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpareNodeMesh m;
        if (c.prepare)
            c.prepare(m.mesh);
        const auto corners = m.CornerPoints();
        EXPECT_FALSE(m.mesh.RemoveNode(c.node));
        EXPECT_EQ(m.mesh.GetNumNodes(), 12);
        EXPECT_EQ(m.CornerPoints(), corners);
        EXPECT_EQ(m.mesh.GetNode(SpareNodeMesh::kSpareA).x, 5.0);
    }
}

TEST(NodeRemoval, ABatchRemovesWhatMayGoAndNamesTheRest)
{
    SpareNodeMesh m;
    std::vector<int> refused;
    EXPECT_EQ(m.mesh.RemoveNodes(std::vector<int> {11, SpareNodeMesh::kSpareB, 3}, &refused), 1);
    EXPECT_EQ(refused, (std::vector<int> {3, 11}));
    EXPECT_EQ(m.mesh.GetNumNodes(), 11);
    EXPECT_EQ(m.mesh.FindNodeAt(6.0, 6.0, 0, -1.0), -1);
    EXPECT_EQ(m.mesh.FindNodeAt(0.0, 1.0, 0, -1.0), 8);
    EXPECT_EQ(CheckTopology(m.mesh), "");
}
