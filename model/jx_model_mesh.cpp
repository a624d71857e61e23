/*
 * Adapts the document's JXMesh and an optional CMeshSupport to IModelMesh. Node lookup, boundary
 * paths and boundary edits go straight to the mesh. Joint boundary stages and edge loads go to the
 * support records, and without support those calls return false or 0 or do nothing. Internal
 * boundaries marked structural are only collected here, in the order they were marked, for the
 * mesh set-up to read later.
 */
#include "model/jx_model_mesh.h"

#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"

namespace {

// The side state of an edge with no active element on either side.
constexpr int kNoActiveSide = 3;
constexpr int kFirstModelNode = 4;

} // namespace

CJXModelMesh::CJXModelMesh(JXMesh &mesh, CMeshSupport *support)
    : m_mesh(mesh)
    , m_support(support)
{
}

int CJXModelMesh::FindNodeAt(double x, double y)
{
    return m_mesh.FindNodeAt(x, y, kFirstModelNode, -1.0);
}

bool CJXModelMesh::FindInternalBoundaryPath(int a, int b, std::vector<int> &path)
{
    // Success needs both a positive result from the mesh and a non-empty path, so a search that
    // the mesh reports as found but leaves empty counts as not found.
    return m_mesh.FindBoundaryPath(a, b, path, false, false, true, false, false) > 0
        && !path.empty();
}

bool CJXModelMesh::IsEdgeInExcavatedGround(int a, int b, int stage)
{
    // An edge counts as excavated only when neither side has an active element at the stage and no
    // beam element lies on it. Without support records the beam check is skipped and the side
    // state alone decides, so the edge is excavated whenever both sides are inactive.
    if (m_mesh.GetSegmentSideState(a, b, stage) != kNoActiveSide)
        return false;
    return !m_support || !m_support->FindBeamElementOnEdge(a, b, stage, nullptr, nullptr);
}

void CJXModelMesh::AddExcavationBoundary(const CGeoPointArray &points)
{
    m_mesh.AddExcavationBoundary(points);
}

void CJXModelMesh::SetExternalBoundary(const CGeoPointArray &points, bool restrain)
{
    m_mesh.SetExternalBoundary(points, restrain);
}

int CJXModelMesh::AddInternalBoundary(const CGeoPointArray &points, int kind)
{
    return m_mesh.AddInternalBoundary(points, kind);
}

void CJXModelMesh::SetInternalBoundaryStructural(int boundary)
{
    // The boundary is only recorded and the mesh is not touched. Marking the same boundary twice
    // stores it twice.
    m_structural.push_back(boundary);
}

int CJXModelMesh::GetExternalBoundaryNodes(std::vector<int> &nodes)
{
    return m_mesh.GetExternalBoundaryNodes(nodes);
}

int CJXModelMesh::GetExcavationBoundaryNodes(int boundary, std::vector<int> &nodes)
{
    return m_mesh.GetExcavationBoundaryNodes(boundary, nodes);
}

int CJXModelMesh::GetInternalBoundaryNodes(int boundary, std::vector<int> &nodes)
{
    return m_mesh.GetInternalBoundaryNodes(boundary, nodes);
}

bool CJXModelMesh::SetJointBoundaryInstallStage(int boundary, int stage, bool update)
{
    return m_support && m_support->SetJointBoundaryInstallStage(boundary, stage, update);
}

bool CJXModelMesh::SetJointBoundaryRemovalStage(int boundary, int first, int count, int stage,
                                                bool update)
{
    return m_support
        && m_support->SetJointBoundaryRemovalStage(boundary, first, count, stage, update);
}

void CJXModelMesh::UpdateJointStageNodes()
{
    if (m_support)
        m_support->UpdateJointStageNodes();
}

bool CJXModelMesh::HasEdgeLoads()
{
    return m_support && m_support->HasEdgeLoads();
}

int CJXModelMesh::GetEdgeLoadIncrements(int a, int b, std::vector<CLoadIncrement> &increments)
{
    // The output is cleared first, so a missing support or an edge without loads leaves it empty
    // and returns 0.
    increments.clear();
    std::vector<CEdgeLoad> loads;
    if (!m_support || !m_support->GetEdgeLoads(a, b, loads))
        return 0;
    // Each edge load becomes one increment with its stage and its x and y values at node a. The
    // return value is the number of increments.
    for (const CEdgeLoad &load : loads)
        increments.push_back({load.stage, load.xAtA, load.yAtA});
    return int(increments.size());
}
