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
    m_mesh.BuildElementTable();
}

void CResultsBuilderMesh::FreeElementTable()
{
    // The results build the table again at the end of the read: its storage is kept.
    m_mesh.ClearElementTable();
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
