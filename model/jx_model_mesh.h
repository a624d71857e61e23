// IModelMesh over the document's JXMesh and its support records: what the boundaries, the entity
// lists and the bridge ask of the results mesh.
#pragma once

#include "model/model_mesh_access.h"

class CMeshSupport;
class JXMesh;

class CJXModelMesh : public IModelMesh
{
public:
    // support may be null: no liner is then found on any edge and joint stages are not set.
    CJXModelMesh(JXMesh &mesh, CMeshSupport *support);

    int FindNodeAt(double x, double y) override;
    bool FindInternalBoundaryPath(int a, int b, std::vector<int> &path) override;
    bool IsEdgeInExcavatedGround(int a, int b, int stage) override;
    void AddExcavationBoundary(const CGeoPointArray &points) override;
    void SetExternalBoundary(const CGeoPointArray &points, bool restrain) override;
    int AddInternalBoundary(const CGeoPointArray &points, int kind) override;
    void SetInternalBoundaryStructural(int boundary) override;
    int GetExternalBoundaryNodes(std::vector<int> &nodes) override;
    int GetExcavationBoundaryNodes(int boundary, std::vector<int> &nodes) override;
    int GetInternalBoundaryNodes(int boundary, std::vector<int> &nodes) override;
    bool SetJointBoundaryInstallStage(int boundary, int stage, bool update) override;
    bool SetJointBoundaryRemovalStage(int boundary, int first, int count, int stage,
                                      bool update) override;
    void UpdateJointStageNodes() override;
    bool HasEdgeLoads() override;
    int GetEdgeLoadIncrements(int a, int b, std::vector<CLoadIncrement> &increments) override;

    // Internal boundaries marked as structural interfaces, for the mesh set-up that needs them.
    const std::vector<int> &GetStructuralBoundaries() const { return m_structural; }

private:
    JXMesh &m_mesh;
    CMeshSupport *m_support = nullptr;
    std::vector<int> m_structural;
};
