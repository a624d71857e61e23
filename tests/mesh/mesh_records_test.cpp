// The mesh's records keep what few nodes and edges have apart from the records themselves: a
// mesh whose nodes and edges carry no displacements, forces, loads or conditions holds none of
// it, however it was set up; and an element's materials answer the same whether held inline or
// not.
#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"

#include "mesh_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace meshtest;

namespace {

int NodesWithExtras(const JXMesh &mesh)
{
    int count = 0;
    for (const CMeshNode &node : mesh.GetNodes())
        count += node.HasExtras() ? 1 : 0;
    return count;
}

int EdgesWithExtras(const JXMesh &mesh)
{
    int count = 0;
    mesh.ForEachLiveEdge([&](const CMeshEdge *edge) { count += edge->HasExtras() ? 1 : 0; });
    return count;
}

TEST(MeshRecords, RestraintsWithoutPrescribedDisplacementsKeepNothingApart)
{
    JXMesh mesh;
    const Grid g = BuildQuadGrid(mesh, 3, 2);
    for (int i = 0; i <= 3; ++i) {
        ASSERT_TRUE(mesh.SetNodeRestraint(g.Node(i, 0), RestraintXY, 0.0, 0.0, 0, true));
        ASSERT_TRUE(mesh.SetNodeFullyFixed(g.Node(i, 2), 0.0, 0.0, 0));
    }
    // A prescribed value in a free direction is not stored.
    ASSERT_TRUE(mesh.SetNodeRestraint(g.Node(0, 1), RestraintX, 0.0, 0.25, 0, true));
    mesh.FreeNodalForces();
    EXPECT_EQ(NodesWithExtras(mesh), 0);

    // Then one node with a displacement and one with a force: those two alone.
    ASSERT_TRUE(mesh.SetNodeRestraint(g.Node(1, 0), RestraintY, 0.0, -0.5, 0, true));
    ASSERT_TRUE(mesh.SetNodalForce(g.Node(2, 1), 3, 10.0, -20.0));
    EXPECT_EQ(NodesWithExtras(mesh), 2);
    double ux = 1.0, uy = 1.0;
    EXPECT_EQ(mesh.GetNodeRestraint(g.Node(1, 0), ux, uy), RestraintY);
    EXPECT_EQ(ux, 0.0);
    EXPECT_EQ(uy, -0.5);
    double fx = 0.0, fy = 0.0;
    ASSERT_TRUE(mesh.GetNodalForce(g.Node(2, 1), 3, fx, fy));
    EXPECT_EQ(fx, 10.0);
    EXPECT_EQ(fy, -20.0);
    EXPECT_FALSE(mesh.GetNodalForce(g.Node(2, 2), 3, fx, fy));

    // A negative zero is a value given, kept as given.
    ASSERT_TRUE(mesh.SetNodeFullyFixed(g.Node(3, 1), -0.0, 0.0, 0));
    ASSERT_EQ(mesh.GetNodeRestraint(g.Node(3, 1), ux, uy), RestraintXY);
    EXPECT_TRUE(std::signbit(ux));
}

TEST(MeshRecords, EdgesWithoutLoadsOrConditionsKeepNothingApart)
{
    TestMesh mesh;
    const Grid g = BuildQuadGrid(mesh, 2, 2);
    ASSERT_GT(mesh.GetNumEdges(), 0u);
    EXPECT_EQ(EdgesWithExtras(mesh), 0);
    // Clearing the loads of an edge that has none leaves it so.
    EXPECT_TRUE(mesh.GetSupport().ClearEdgeLoads(g.Node(0, 0), g.Node(1, 0)));
    EXPECT_EQ(EdgesWithExtras(mesh), 0);

    CStagedValue<double> one(1.0);
    mesh.GetSupport().SetEdgeLoads(g.Node(0, 0), g.Node(1, 0), one, one, 0.0, -2.0, 3, 1);
    EXPECT_EQ(EdgesWithExtras(mesh), 1);
    std::vector<CEdgeLoad> loads;
    ASSERT_TRUE(mesh.GetSupport().GetEdgeLoads(g.Node(0, 0), g.Node(1, 0), loads));
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].yAtA, -2.0);
    EXPECT_EQ(mesh.FindEdge(g.Node(0, 0), g.Node(1, 0))->Extras().loadFlag, 1);
    EXPECT_TRUE(mesh.GetSupport().ClearEdgeLoads(g.Node(0, 0), g.Node(1, 0)));
    EXPECT_FALSE(mesh.GetSupport().GetEdgeLoads(g.Node(0, 0), g.Node(1, 0), loads));
    EXPECT_EQ(mesh.FindEdge(g.Node(0, 0), g.Node(1, 0))->Extras().loadFlag, 0);
}

// The materials of an element held inline have no stage -1 change, however they were made.
TEST(MeshRecords, InlineMaterialsHaveNoChangeBeforeTheFirstStage)
{
    struct Case
    {
        const char *name;
        void (*make)(CStageMaterials &);
        std::vector<int> changes; // stage, material pairs
    };
    const Case cases[] = {
        {"new", [](CStageMaterials &) {}, {0, 3}},
        {"one change", [](CStageMaterials &m) { m.SetFrom(5, 7); }, {0, 3, 5, 7}},
        {"refilled",
         [](CStageMaterials &m) {
             m.SetFrom(5, 7);
             m.Fill(4);
         },
         {0, 4}},
        {"from many back to one",
         [](CStageMaterials &m) {
             for (int s = 1; s < 6; ++s)
                 m.SetFrom(s, s + 10);
             m.SetFrom(0, 9);
         },
         {0, 9}},
        {"copied from a heap list",
         [](CStageMaterials &m) {
             CStageMaterials many(3);
             for (int s = 1; s < 6; ++s)
                 many.SetFrom(s, s + 10);
             many.SetFrom(2, 11);
             m = many;
         },
         {0, 3, 1, 11}},
    };
    for (const Case &c : cases) {
        CStageMaterials m(3);
        c.make(m);
        std::vector<int> changes;
        for (const CStageMaterials::Change &change : m.GetChanges()) {
            changes.push_back(change.stage);
            changes.push_back(change.material);
        }
        EXPECT_EQ(changes, c.changes) << c.name;
        EXPECT_EQ(m.Get(-1), c.changes[1]) << c.name;
        EXPECT_EQ(m.Get(0), c.changes[1]) << c.name;
        EXPECT_EQ(m.Get(kLastStage), c.changes[c.changes.size() - 1]) << c.name;
        EXPECT_EQ(m.GetHeapBytes(), 0u) << c.name;
    }
}

} // namespace
