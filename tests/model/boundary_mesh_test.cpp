#include "mesh/jx_mesh.h"
#include "model/bound_material.h"
#include "model/jx_model_mesh.h"
#include "tests/mesh/mesh_test_support.h"

#include <gtest/gtest.h>

namespace {

// Two unit cells side by side; the material boundary runs up their shared edge x = 1. Both
// cells are excavated from stage 2 on.
TEST(BoundaryOnMesh, MaterialBoundaryBetweenExcavatedCellsIsHiddenFromTheirStage)
{
    JXMesh mesh;
    const meshtest::Grid g = meshtest::BuildQuadGrid(mesh, 2, 1);
    mesh.SetExternalBoundaryNodes(meshtest::GridPerimeter(g), false);
    const std::vector<int> edge = {g.Node(1, 0), g.Node(1, 1)};
    mesh.AddInternalBoundaryNodes(edge, 3);
    mesh.BuildElementTable();
    mesh.SetElementMaterialFromStage(0, 0, 2);
    mesh.SetElementMaterialFromStage(1, 0, 2);

    CJXModelMesh model(mesh, nullptr);
    EXPECT_EQ(model.FindNodeAt(1, 1), g.Node(1, 1));
    CBound_Material material;
    material.SetVertexPoints(CGeoPointArray({{1, 0}, {1, 1}}));
    material.UpdateForStage(1, &model, false);
    EXPECT_TRUE(material.IsSegmentEnabled(1));
    material.UpdateForStage(2, &model, false);
    EXPECT_FALSE(material.IsSegmentEnabled(1));
    material.UpdateForStage(2, &model, true);
    EXPECT_TRUE(material.IsSegmentEnabled(1));
}

} // namespace
