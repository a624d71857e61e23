#include "document/results_builder_mesh.h"

#include "mesh/mesh_support.h"
#include "results/results_mesh.h"

CResultsBuilderMesh::CResultsBuilderMesh(CResultsMesh &mesh)
    : m_mesh(mesh)
{
}

int CResultsBuilderMesh::GetNumNodes() const
{
    return m_mesh.GetNumNodes();
}

int CResultsBuilderMesh::GetNumElements() const
{
    return m_mesh.JXMesh::GetNumElements();
}

bool CResultsBuilderMesh::HasInfiniteElements() const
{
    return m_mesh.GetSupport().HasInfiniteElements();
}

bool CResultsBuilderMesh::HasMidsideNodes() const
{
    return m_mesh.HasMidsideNodes();
}

void CResultsBuilderMesh::BuildElementTable()
{
    // Nothing the builder does reads the table: the document builds it once the model is
    // complete (a table built here would be dropped unread at the end of the build).
}

void CResultsBuilderMesh::FreeElementTable()
{
}

void CResultsBuilderMesh::SetMaterialColour(int material, QBX_Colour colour, int extra)
{
    const int hatch = extra < 0 ? CDrawableMesh::kSolidHatch : extra;
    m_mesh.SetMaterialBrush(material, ColourToQColor(colour), hatch);
}

void CResultsBuilderMesh::ComputeLoadMagnitudeRange()
{
    m_hasEdgeLoads = m_mesh.GetSupport().HasEdgeLoads();
}
