// Ponded water outline: quadrilaterals between the active mesh outline and the total head.

#include "mesh/jx_mesh.h"
#include "model/groundwater_settings.h"
#include "model/ponded_water.h"
#include "tests/mesh/mesh_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A 2 by 1 quad grid whose perimeter is the external boundary; the expected polygons put its top
// nodes at (0,1), (1,1) and (2,1).
struct PondedMesh
{
    PondedMesh()
    {
        g = meshtest::BuildQuadGrid(mesh, 2, 1);
        mesh.SetExternalBoundaryNodes(meshtest::GridPerimeter(g), false);
    }
    // Gives a node a single total-head condition; the creation test finds a polygon in each of
    // three stages from this one setting.
    void SetHead(int node, double head)
    {
        mesh.GetMutableNodes()[node].MutableExtras().groundwater
            = CStageGWBCs(CGWBC {CGWBC::TotalHead, head});
    }
    JXMesh mesh;
    meshtest::Grid g;
};

TEST(PondedPolygons, OneQuadrilateralPerSubmergedEdge)
{
    PondedMesh m;
    // Heads 3, 2 and 4 all stand above the top at y = 1, so both top edges are submerged.
    m.SetHead(m.g.Node(0, 1), 3);
    m.SetHead(m.g.Node(1, 1), 2);
    m.SetHead(m.g.Node(2, 1), 4);
    CEnt_PondedWater water;
    ASSERT_TRUE(water.BuildStage(&m.mesh, 0, true));
    const auto &polygons = water.GetStagePolygons(0);
    ASSERT_EQ(polygons.size(), 2u);
    // Each top edge, taken second node first: (x2, h2), (x1, h1), (x1, y1), (x2, y2).
    const CGeoPointArray right {{1, 2}, {2, 4}, {2, 1}, {1, 1}};
    const CGeoPointArray left {{0, 3}, {1, 2}, {1, 1}, {0, 1}};
    EXPECT_NE(std::find(polygons.begin(), polygons.end(), right), polygons.end());
    EXPECT_NE(std::find(polygons.begin(), polygons.end(), left), polygons.end());
}

TEST(PondedPolygons, OneSubmergedEndGivesNothingAndEqualHeadCounts)
{
    PondedMesh m;
    m.SetHead(m.g.Node(0, 1), 3);
    m.SetHead(m.g.Node(1, 1), 1); // head at the elevation: submerged, zero height
    m.SetHead(m.g.Node(2, 1), 0.5); // below the ground
    CEnt_PondedWater water;
    ASSERT_TRUE(water.BuildStage(&m.mesh, 0, true));
    const auto &polygons = water.GetStagePolygons(0);
    // The left edge, with both ends at or above ground, gives the one quadrilateral, with zero
    // height at (1, 1); the right edge has one end below ground and gives nothing.
    ASSERT_EQ(polygons.size(), 1u);
    const CGeoPointArray only {{0, 3}, {1, 1}, {1, 1}, {0, 1}};
    EXPECT_EQ(polygons[0], only);
}

TEST(PondedPolygons, DisabledOrDryStagesHoldNothing)
{
    PondedMesh m;
    CEnt_PondedWater water;
    // With no heads set the stage is dry, and BuildStage reports false.
    EXPECT_FALSE(water.BuildStage(&m.mesh, 0, true));
    m.SetHead(m.g.Node(0, 1), 3);
    m.SetHead(m.g.Node(1, 1), 3);
    ASSERT_TRUE(water.BuildStage(&m.mesh, 0, true));
    // A false third argument reports false and empties the stage that was just built.
    EXPECT_FALSE(water.BuildStage(&m.mesh, 0, false));
    EXPECT_TRUE(water.GetStagePolygons(0).empty());
    EXPECT_FALSE(water.BuildStage(nullptr, 0, true));
    // Stage 305 is out of range, and a negative stage reads as empty.
    EXPECT_FALSE(water.BuildStage(&m.mesh, 305, true));
    EXPECT_TRUE(water.GetStagePolygons(-1).empty());
    EXPECT_EQ(water.GetKind(), 1024);
}

TEST(PondedEntity, MadeOnlyForFiniteElementGroundwaterWithPondingInSomeStage)
{
    PondedMesh m;
    const int fe = CGroundwaterSettings::FiniteElementAnalysis;
    // Piezometric-line groundwater, a null mesh or a mesh that is dry in every stage gives no
    // water; the count 3 bounds how many stages are built.
    EXPECT_FALSE(CreatePondedWater(&m.mesh, fe, 3)) << "dry in every stage";
    m.SetHead(m.g.Node(0, 1), 3);
    m.SetHead(m.g.Node(1, 1), 3);
    EXPECT_FALSE(CreatePondedWater(&m.mesh, CGroundwaterSettings::PiezometricLines, 3));
    EXPECT_FALSE(CreatePondedWater(nullptr, fe, 3));
    const std::unique_ptr<CEnt_PondedWater> water = CreatePondedWater(&m.mesh, fe, 3);
    ASSERT_TRUE(water);
    for (int stage = 0; stage < 3; ++stage)
        EXPECT_EQ(water->GetStagePolygons(stage).size(), 1u) << stage;
    EXPECT_TRUE(water->GetStagePolygons(3).empty()) << "stages past the model's are not built";
}

} // namespace
