/*
 * Checks that GenerateMeshFromBoundaries triangulates the boundary entities in an entity manager,
 * here an external square crossed by a material line. Add creates a boundary of type T with the
 * given vertices and hands it to the manager.
 */
#include "geometry/manager/entity_manager.h"
#include "mesh/jx_mesh.h"
#include "model/bound_external.h"
#include "model/bound_material.h"
#include "model/generated_mesh_builder.h"

#include <gtest/gtest.h>

namespace {

template<class T> void Add(CEntityManager &manager, const CGeoPointArray &points)
{
    auto entity = std::make_unique<T>();
    entity->SetVertexPoints(points);
    manager.AddEntity(std::move(entity), false);
}

TEST(GeneratedMesh, IsTriangulatedFromTheBoundaryVerticesAlone)
{
    CEntityManager manager;
    Add<CBound_External>(manager, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Add<CBound_Material>(manager, {{0, 5}, {10, 5}});
    JXMesh generated;
    QString error;
    ASSERT_TRUE(GenerateMeshFromBoundaries(manager, generated, &error)) << error.toStdString();
    // Four corners and the two ends of the material boundary: no interior nodes are added.
    EXPECT_EQ(generated.GetNumNodes(), 4 + 6);
    EXPECT_GE(generated.GetNumElements(), 4);
    // A node is found at (0, 5), an end of the material line, with an index of 4 or above, so it
    // comes after the four corner nodes.
    EXPECT_GE(generated.FindNodeAt(0, 5, 4, -1), 4);
}

} // namespace
