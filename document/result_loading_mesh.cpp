/*
 * Plain functions over their arguments: they copy fixed ranges into a results mesh, work out the
 * node and element bounds that stage records are checked against, and count yielded joints and
 * liners per stage.
 */
#include "result_loading_mesh.h"

#include "mesh/mesh_support.h"
#include "results/results_mesh.h"

#include "results/yield_counts.h"
#include <algorithm>

void AddFixedRanges(const std::vector<FixedRangeRecord> &ranges, CResultsMesh &mesh)
{
    for (const FixedRangeRecord &range : ranges)
        mesh.AddFixedRange(range.dataId, range.minimum, range.maximum, range.rounded);
}

bool HasSupportElements(const JXMesh &mesh)
{
    const CMeshSupport &support = mesh.GetSupport();
    // Nodal springs count as support here, although they play no part in the element numbering
    // below.
    return support.GetNumLinerElements() > 0 || support.GetNumJointElements() > 0
        || support.GetNumBeamInterfaces() > 0 || support.GetNumNodalSprings() > 0;
}

SupportMeshCounts SupportMeshCountsOf(const JXMesh &mesh)
{
    // Joint, liner and liner-interface elements are numbered after the continuum elements.
    int elements = mesh.JXMesh::GetNumElements();
    const CMeshSupport &support = mesh.GetSupport();
    // The highest id wins, so a liner numbered 120 in a mesh of 100 continuum elements raises the
    // count to 120; gaps in the numbering are not subtracted.
    for (int i = 0; i < support.GetNumLinerElements(); ++i)
        elements = std::max(elements, int(support.GetBeamElement(i).id));
    for (int i = 0; i < support.GetNumJointElements(); ++i)
        elements = std::max(elements, support.GetJointElement(i).GetId());
    for (int i = 0; i < support.GetNumBeamInterfaces(); ++i)
        elements = std::max(elements, support.GetBeamInterfaceId(i));
    return {mesh.GetNumNodes(), elements, HasSupportElements(mesh)};
}

void AddStageYieldCounts(const StageSupportResults &results, CYieldCounts &counts)
{
    // Each record with a non-zero code adds one to the stage stored in results.
    for (const JointStressRecord &joint : results.joints) {
        if (joint.yieldCode != 0)
            counts.AddYieldedJoint(results.stage);
    }
    for (const LinerForceRecord &liner : results.liners) {
        if (liner.yieldCode != 0)
            counts.AddYieldedLiner(results.stage);
    }
}
