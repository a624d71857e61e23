/*
 * Answers the joint boundaries' stage queries on a generated mesh by copying the mesh's per-stage
 * flags into fixed-size stage tables. It also builds that mesh from the entity manager's
 * boundaries. Materials come from the given region triangles or, when there are none, from
 * triangles read off the results mesh's live elements for the first stageCount stages.
 */
#include "document/generated_mesh_queries.h"

#include "mesh/mesh_records.h"
#include "model/generated_mesh_builder.h"
#include "results/generated_mesh.h"

#include <algorithm>

void CGeneratedMeshQueries::GetEdgeAbsence(const CGeoPoint &start, const CGeoPoint &end,
                                           CStageFlags &flags)
{
    // Every stage reads 0 when the segment query fails; otherwise, stages past the end of the
    // returned list also stay 0.
    flags.fill(0);
    std::vector<std::uint8_t> stages;
    if (!GetSegmentExcavationFlags(m_mesh, QPointF(start.x, start.y), QPointF(end.x, end.y),
                                   stages))
        return;
    std::copy_n(stages.begin(), std::min(stages.size(), flags.size()), flags.begin());
}

int CGeneratedMeshQueries::FindNodeAt(double x, double y)
{
    return m_mesh.FindNodeAt(x, y, 4, -1);
}

void CGeneratedMeshQueries::GetNodeVoidFlags(int node, CStageFlags &flags)
{
    std::vector<std::uint8_t> stages;
    GetNodeFreeFlags(m_mesh, node, stages, kStageTableSize);
    // Stages that the returned list does not reach read 1, the opposite default from
    // GetEdgeAbsence; list entries beyond the table are dropped.
    flags.fill(1);
    std::copy_n(stages.begin(), std::min(stages.size(), flags.size()), flags.begin());
}

std::vector<CRegionTriangle> RegionTrianglesFromMesh(const JXMesh &mesh, int stageCount)
{
    std::vector<CRegionTriangle> triangles;
    // The count is kept between 1 and the table size: 0 gives one stage, and a count above the
    // table gives the table size.
    const int stages = std::clamp(stageCount, 1, kStageTableSize);
    mesh.ForEachListElement([&](const CMeshListElement *element) {
        // Removed elements give no triangle.
        if (element->removed)
            return;
        CRegionTriangle triangle;
        for (int i = 0; i < 3; ++i) {
            double x = 0, y = 0;
            mesh.GetNodeXY(element->corners[std::size_t(i)], x, y);
            triangle.corners[std::size_t(i)] = QPointF(x, y);
        }
        triangle.materials.resize(std::size_t(stages));
        for (int s = 0; s < stages; ++s)
            triangle.materials[std::size_t(s)] = element->materials.Get(s);
        triangles.push_back(std::move(triangle));
    });
    return triangles;
}

std::unique_ptr<CGeneratedMesh> BuildGeneratedMesh(CEntityManager &manager,
                                                   const std::vector<CRegionTriangle> &regions,
                                                   const JXMesh &resultsMesh, int stageCount,
                                                   QString *error)
{
    auto generated = std::make_unique<CGeneratedMesh>();
    generated->SetEntityManager(&manager);
    // On failure, the partly built mesh is discarded and error holds the generator's message.
    if (!GenerateMeshFromBoundaries(manager, *generated, error))
        return nullptr;
    if (!regions.empty())
        generated->AssignRegionMaterials(regions);
    else
        generated->AssignRegionMaterials(RegionTrianglesFromMesh(resultsMesh, stageCount));
    return generated;
}
