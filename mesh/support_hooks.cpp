// What the mesh kernel asks of the support records (joint elements, liner elements, infinite
// elements). Those records join the mesh with their own readers; until then a mesh has none of
// them and these answer accordingly.

#include "mesh/jx_mesh.h"

bool JXMesh::JointSideNodes(int joint, int stage, std::array<int, 4> &nodes) const
{
    return false;
}

bool JXMesh::JointMidsideNodes(int joint, int stage, std::array<int, 2> &nodes) const
{
    return false;
}

bool JXMesh::IsNodeOnActiveJointElement(int node, int stage) const
{
    return false;
}

void JXMesh::MarkInstalledLinerNodes(std::span<const int> nodes, std::span<int> active,
                                     int stage) const
{
}

void JXMesh::RemoveInfiniteNode(int node) { }
