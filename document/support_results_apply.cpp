#include "document/support_results_apply.h"

#include "document/result_loading_mesh.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"
#include "model/liner_property.h"
#include "model/model_record.h"
#include "model/ws_joint.h"
#include "results/yield_counts.h"

namespace {

void ApplyDisplacements(const StageSupportResults &results, const SupportResultTargets &targets,
                        int stageIndex)
{
    const std::vector<NodalDisplacementRecord> &records = results.displacements;
    if (records.empty())
        return;
    std::vector<int> nodes;
    nodes.reserve(records.size());
    for (const NodalDisplacementRecord &record : records)
        nodes.push_back(record.node);
    std::vector<int> active(nodes.size(), 0);
    targets.mesh->MarkActiveNodes(nodes, active, stageIndex);
    CMeshSupport &support = targets.mesh->GetSupport();
    const bool interfaces = support.GetNumBeamInterfaces() > 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!active[i])
            continue;
        const NodalDisplacementRecord &record = records[i];
        if (interfaces)
            support.SetInterfaceNodeDisplacement(record.node, stageIndex, record.dx, record.dy);
        // Each joint looks the node up in its own index of the nodes its elements use.
        for (CWSJoint *joint : targets.joints)
            joint->SetNodeDisplacement(record.node, record.dx, record.dy, results.stage);
    }
}

void ApplyJointStresses(const StageSupportResults &results, const SupportResultTargets &targets,
                        int stageIndex)
{
    CMeshSupport &support = targets.mesh->GetSupport();
    for (const JointStressRecord &record : results.joints) {
        bool owned = false;
        for (CWSJoint *joint : targets.joints) {
            if (joint->SetElementResult(results.stage, record.element, record.normalStress,
                                        record.shearStress, record.yieldCode)
                >= 0) {
                owned = true;
                break;
            }
        }
        if (!owned)
            support.SetInterfaceStressesById(record.element, stageIndex, record.normalStress,
                                             record.shearStress, record.yieldCode);
    }
}

void ApplyLinerForces(const StageSupportResults &results, const SupportResultTargets &targets,
                      int stageIndex)
{
    CMeshSupport &support = targets.mesh->GetSupport();
    std::vector<CLinerProperty> *properties
        = targets.record ? &targets.record->GetModelProperties().linerProperties : nullptr;
    for (const LinerForceRecord &record : results.liners) {
        const int id = record.element;
        support.SetYieldCodeById(id, stageIndex, record.yieldCode);
        support.SetAxialForceById(id, stageIndex, record.axialForce);
        support.SetMomentById(id, stageIndex, record.moment);
        support.SetShearForceById(id, stageIndex, record.shearForce);
        support.SetEndMomentsById(id, stageIndex, record.startMoment, record.endMoment);
        support.SetHoopForceById(id, stageIndex, record.hoopForce);
        support.SetHoopMomentById(id, stageIndex, record.hoopMoment);
        if (!properties || !IsLoadedAxialForce(record.axialForce))
            continue;
        const int property = support.GetBeamElementPropertyById(id);
        if (property < 0 || property >= int(properties->size()))
            continue;
        CLinerProperty &liner = (*properties)[std::size_t(property)];
        if (liner.linerType != 1 && liner.slidingGap
            && liner.gapLockStage == CLinerProperty::GapNeverLocks)
            liner.gapLockStage = stageIndex;
    }
}

} // namespace

void ApplyStageSupportResults(const StageSupportResults &results,
                              const SupportResultTargets &targets)
{
    if (!targets.mesh || results.stage < 1 || results.stage > kMaxStages)
        return;
    const int stageIndex = results.stage - 1;
    ApplyDisplacements(results, targets, stageIndex);
    ApplyJointStresses(results, targets, stageIndex);
    ApplyLinerForces(results, targets, stageIndex);
    if (targets.yieldCounts)
        AddStageYieldCounts(results, *targets.yieldCounts);
    for (CWSJoint *joint : targets.joints)
        joint->ComputeRelativeDisplacements(results.stage);
}
