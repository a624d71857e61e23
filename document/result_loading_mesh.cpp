#include "result_loading_mesh.h"

#include "results/results_mesh.h"
#include "results/yield_counts.h"

void AddFixedRanges(const std::vector<FixedRangeRecord> &ranges, CResultsMesh &mesh)
{
    for (const FixedRangeRecord &range : ranges)
        mesh.AddFixedRange(range.dataId, range.minimum, range.maximum, range.rounded);
}

SupportMeshCounts SupportMeshCountsOf(const JXMesh &mesh)
{
    return {mesh.GetNumNodes(), mesh.GetNumElements()};
}

void AddStageYieldCounts(const StageSupportResults &results, CYieldCounts &counts)
{
    for (const JointStressRecord &joint : results.joints) {
        if (joint.yieldCode != 0)
            counts.AddYieldedJoint(results.stage);
    }
    for (const LinerForceRecord &liner : results.liners) {
        if (liner.yieldCode != 0)
            counts.AddYieldedLiner(results.stage);
    }
}
