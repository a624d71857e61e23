#pragma once

// The two members of JXMesh that the generator must change but the mesh offers no setter for:
// the element type and the internal boundary lists. They are reached through pointers to the
// members named by a class derived from JXMesh, so the mesh class itself stays as it is.

#include "mesh/jx_mesh.h"

struct CMeshGeneratorAccess : JXMesh
{
    static int &ElementType(JXMesh &mesh) { return mesh.*(&CMeshGeneratorAccess::m_elementType); }
    static std::vector<CMeshBoundary> &InternalBoundaries(JXMesh &mesh)
    {
        return mesh.*(&CMeshGeneratorAccess::m_internals);
    }
};
