// The results mesh's kept counts of each stage's nodes and elements (the status bar's) against
// the mesh's own count of one stage, on meshes whose stages remove and add elements.
#include "results_mesh_fixture.h"

#include "fixtures/fixture_mesh.h"

#include <gtest/gtest.h>

#include <string>

using namespace resultsmeshtest;

namespace {

struct CountCase
{
    fixtures::ElementKind kind;
    int targetElements;
    bool laterChanges; // elements also go and come back in later stages
};

class ResultsMeshStageCountsTest : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(ResultsMeshStageCountsTest, KeptCountsMatchTheMeshsCountOfEachStageInAnyOrder)
{
    fixtures::MeshSetup setup;
    setup.kind = GetParam().kind;
    setup.targetElements = GetParam().targetElements;
    const fixtures::FixtureMesh fm = fixtures::makeMesh(setup);
    CResultsMesh mesh {nullptr, nullptr};
    FillMesh(mesh, fm); // the opening's elements go at stage 2 (index 1)
    // Elements go and come back at stages on both sides of the 64-stage rounds the counts are
    // kept in; some get more than two changes of material.
    const int elements = mesh.GetNumTableElements();
    ASSERT_GT(elements, 20);
    for (int e = 0; e < elements && GetParam().laterChanges; e += 7) {
        mesh.SetElementMaterialFromStage(e, 0, 3);
        mesh.SetElementMaterialFromStage(e, 2, 5);
    }
    for (int e = 3; e < elements && GetParam().laterChanges; e += 11) {
        mesh.SetElementMaterialFromStage(e, 0, 63);
        mesh.SetElementMaterialFromStage(e, 1, 64);
        mesh.SetElementMaterialFromStage(e, 0, 130);
    }
    if (GetParam().laterChanges)
        mesh.SetElementMaterialFromStage(1, 0, 0); // never there

    // Back and forth, across rounds, and outside the stages the counts are kept for.
    const int stages[]
        = {1,          0,  2, 1, 4,  3,  5, 63, 64, 62, 65, 127, 128, 129, 130, 131, kMaxStages - 1,
           kMaxStages, -1, 2, 0, 64, 130};
    for (int stage : stages) {
        int nodes = -1, count = -1, wantedNodes = -1, wantedCount = -1;
        const bool found = mesh.CountStageNodesAndElements(stage, nodes, count);
        const bool wanted
            = mesh.JXMesh::CountStageNodesAndElements(stage, wantedNodes, wantedCount);
        EXPECT_EQ(found, wanted) << "stage " << stage;
        EXPECT_EQ(count, wantedCount) << "stage " << stage;
        EXPECT_EQ(nodes, wantedNodes) << "stage " << stage;
    }
    // The stages differ, so a count kept for the wrong stage shows.
    int before = 0, after = 0, excavated = 0, nodes = 0;
    mesh.CountStageNodesAndElements(0, nodes, before);
    mesh.CountStageNodesAndElements(1, nodes, excavated);
    mesh.CountStageNodesAndElements(3, nodes, after);
    EXPECT_LT(excavated, before);
    if (GetParam().laterChanges)
        EXPECT_LT(after, excavated);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ResultsMeshStageCountsTest,
                         ::testing::Values(CountCase {fixtures::ElementKind::Tri3, 300, true},
                                           CountCase {fixtures::ElementKind::Tri6, 300, true},
                                           CountCase {fixtures::ElementKind::Quad4, 300, true},
                                           CountCase {fixtures::ElementKind::Quad8, 300, true},
                                           CountCase {fixtures::ElementKind::Tri6, 300, false},
                                           CountCase {fixtures::ElementKind::Quad4, 300, false}),
                         [](const ::testing::TestParamInfo<CountCase> &info) {
                             return std::string(fixtures::elementKindName(info.param.kind))
                                 + (info.param.laterChanges ? "LaterChanges" : "OneExcavation");
                         });

TEST(ResultsMeshStageCounts, EmptyMeshCountsNothing)
{
    CResultsMesh mesh {nullptr, nullptr};
    int nodes = -1, elements = -1;
    EXPECT_FALSE(mesh.CountStageNodesAndElements(0, nodes, elements));
    EXPECT_EQ(nodes, 0);
    EXPECT_EQ(elements, 0);
}

} // namespace
