/*
 * Fills a caller-owned mesh with the manager's boundaries through a model-mesh wrapper, then runs
 * the mesh generator on it and passes the generator's message out when generation fails.
 */
#include "model/generated_mesh_builder.h"

#include "mesh/jx_mesh.h"
#include "mesh/mesh_generator.h"
#include "model/geometry_mesh_bridge.h"
#include "model/jx_model_mesh.h"

bool GenerateMeshFromBoundaries(CEntityManager &manager, JXMesh &generated, QString *error)
{
    generated.SetStatusBar(nullptr);
    CJXModelMesh boundaries(generated, nullptr);
    AddBoundariesToMesh(manager, boundaries);
    CMeshGenerator generator(generated);
    const bool ok = generator.GenerateMesh(-1, 0, 0.0, false);
    if (!ok && error)
        *error = generator.GetLastError();
    return ok;
}
