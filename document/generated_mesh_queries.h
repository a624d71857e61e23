// The generated mesh of an opened model as the joint boundaries ask it: which stages leave a
// boundary segment or a node without ground. Its materials come from the model file's region
// triangles or, when the file has none, from the results mesh's own elements.
#pragma once

#include "model/model_mesh_access.h"
#include "results/model_reader_records.h"

#include <QString>

#include <memory>
#include <vector>

class CEntityManager;
class CGeneratedMesh;
class JXMesh;

class CGeneratedMeshQueries : public IGeneratedMeshQueries
{
public:
    explicit CGeneratedMeshQueries(CGeneratedMesh &mesh)
        : m_mesh(mesh)
    {
    }
    void GetEdgeAbsence(const CGeoPoint &start, const CGeoPoint &end, CStageFlags &flags) override;
    int FindNodeAt(double x, double y) override;
    void GetNodeVoidFlags(int node, CStageFlags &flags) override;

private:
    CGeneratedMesh &m_mesh;
};

// One region triangle per live element of the mesh: its corners and its material ids of the
// first stageCount stages.
std::vector<CRegionTriangle> RegionTrianglesFromMesh(const JXMesh &mesh, int stageCount);

// Generates the mesh from the manager's boundaries and gives its elements their per-stage
// materials: the region triangles when there are any, else those of the results mesh. Null,
// with the generator's message in error, when the mesh cannot be generated.
std::unique_ptr<CGeneratedMesh> BuildGeneratedMesh(CEntityManager &manager,
                                                   const std::vector<CRegionTriangle> &regions,
                                                   const JXMesh &resultsMesh, int stageCount,
                                                   QString *error);
