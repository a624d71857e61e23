/*
 * Copies one stage's parsed support records into the mesh, its support data, the joints and the
 * liner properties. It also derives interface displacements from node displacements.
 * ApplyStageSupportResults runs its steps in a fixed order: displacements, joint stresses, liner
 * forces, yield counts and springs, and finally each joint's relative displacements. The support
 * data is addressed by a 0-based stage index, while the records and joints use the 1-based stage
 * number. ComputeInterfaceDisplacements is a separate pass over all stages that reads back the
 * interface node displacements stored by the first step.
 */
#include "document/support_results_apply.h"

#include "document/result_loading_mesh.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"
#include "model/liner_property.h"
#include "model/model_record.h"
#include "model/ws_joint.h"
#include "results/results_mesh.h"
#include "results/yield_counts.h"

#include <cfloat>
#include <cmath>
#include <unordered_map>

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
    // Only records whose entry MarkActiveNodes leaves non-zero are applied.
    std::vector<int> active(nodes.size(), 0);
    targets.mesh->MarkActiveNodes(nodes, active, stageIndex);
    CMeshSupport &support = targets.mesh->GetSupport();
    const bool interfaces = support.GetNumBeamInterfaces() > 0;
    // The joints that use each node in the stage, from one pass over their elements.
    std::unordered_map<int, std::vector<CWSJoint *>> jointsAtNode;
    for (CWSJoint *joint : targets.joints) {
        for (int k = 0; k <= joint->GetElementUpperBound(results.stage); ++k) {
            const CJointResultElement &element = joint->GetResultElement(results.stage, k);
            for (int n = 0; n < element.nodeCount && n < CJointResultElement::kMaxNodes; ++n) {
                const int node = element.GetNodeNumber(n, results.stage);
                if (node < 0)
                    continue;
                std::vector<CWSJoint *> &joints = jointsAtNode[node];
                // All of a joint's nodes are visited before the next joint's, so comparing with
                // the last entry is enough to list each joint once per node.
                if (joints.empty() || joints.back() != joint)
                    joints.push_back(joint);
            }
        }
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!active[i])
            continue;
        const NodalDisplacementRecord &record = records[i];
        // Interface node displacements are stored only when the support has beam interfaces;
        // ComputeInterfaceDisplacements reads them later.
        if (interfaces)
            support.SetInterfaceNodeDisplacement(record.node, stageIndex, record.dx, record.dy);
        const auto found = jointsAtNode.find(record.node);
        if (found == jointsAtNode.end())
            continue;
        for (CWSJoint *joint : found->second)
            joint->SetNodeDisplacement(record.node, record.dx, record.dy, results.stage);
    }
}

void ApplyJointStresses(const StageSupportResults &results, const SupportResultTargets &targets,
                        int stageIndex)
{
    CMeshSupport &support = targets.mesh->GetSupport();
    for (const JointStressRecord &record : results.joints) {
        bool owned = false;
        // The first joint whose SetElementResult returns a non-negative value takes the record. A
        // record that no joint takes goes to the liner interface with that element id.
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
        // Without a model record, or when the axial force is not loaded, only the support values
        // are set.
        if (!properties || !IsLoadedAxialForce(record.axialForce))
            continue;
        const int property
            = support.GetBeamElementPropertyById(id) - 1; // liner elements number properties from 1
        if (property < 0 || property >= int(properties->size()))
            continue;
        CLinerProperty &liner = (*properties)[std::size_t(property)];
        // The gap lock stage is set once, by the first applied stage with a loaded axial force,
        // and only while it still reads GapNeverLocks. For example, property number 3 from the
        // support selects linerProperties[2].
        if (liner.linerType != 1 && liner.slidingGap
            && liner.gapLockStage == CLinerProperty::GapNeverLocks)
            liner.gapLockStage = stageIndex;
    }
}

} // namespace

void ApplyStageSupportResults(const StageSupportResults &results,
                              const SupportResultTargets &targets)
{
    // A missing mesh, or a stage outside 1 to kMaxStages, applies nothing.
    if (!targets.mesh || results.stage < 1 || results.stage > kMaxStages)
        return;
    const int stageIndex = results.stage - 1;
    ApplyDisplacements(results, targets, stageIndex);
    ApplyJointStresses(results, targets, stageIndex);
    ApplyLinerForces(results, targets, stageIndex);
    if (targets.yieldCounts)
        AddStageYieldCounts(results, *targets.yieldCounts);
    // Spring forces keep the solver's sign; the results mesh labels them per node and stage.
    if (auto *resultsMesh = dynamic_cast<CResultsMesh *>(targets.mesh))
        for (const SpringResultRecord &spring : results.springs)
            resultsMesh->AddSpringResult(spring.node, spring.stage, spring.first, spring.second);
    // This runs last, after this stage's node displacements have been handed to the joints.
    for (CWSJoint *joint : targets.joints)
        joint->ComputeRelativeDisplacements(results.stage);
}

bool InterfaceRelativeDisplacement(const std::array<QPointF, 6> &positions,
                                   const std::array<QPointF, 6> &displacements, int nodeCount,
                                   double &normal, double &shear)
{
    // Only 4- and 6-noded interfaces are handled. A zero or undefined length of the first side
    // also returns false, leaving normal and shear as they were passed.
    if (nodeCount != 4 && nodeCount != 6)
        return false;
    const QPointF d = positions[0] - positions[1];
    const double length = std::hypot(d.x(), d.y());
    if (!(length > 1e-12))
        return false;
    // These are unit vectors along and across the side from node 1 to node 0. For example,
    // positions (0,0) and (2,0) give along (-1,0) and across (0,-1).
    const QPointF across(-d.y() / length, d.x() / length);
    const QPointF along(d.x() / length, d.y() / length);
    // Nodes 0 and 3, 1 and 2, and for six nodes 4 and 5, face each other. For each pair, the
    // displacement of its second node relative to its first is projected onto both directions, and
    // the results are averaged over the pairs.
    static constexpr std::array<std::array<int, 2>, 3> kFacing {{{0, 3}, {1, 2}, {4, 5}}};
    const int pairs = nodeCount == 6 ? 3 : 2;
    normal = 0;
    shear = 0;
    for (int p = 0; p < pairs; ++p) {
        const QPointF relative = displacements[std::size_t(kFacing[std::size_t(p)][1])]
            - displacements[std::size_t(kFacing[std::size_t(p)][0])];
        normal += QPointF::dotProduct(across, relative);
        shear += QPointF::dotProduct(along, relative);
    }
    // With the vectors above, a relative displacement of (0,1) in every pair gives a normal of -1
    // and a shear of 0.
    normal /= pairs;
    shear /= pairs;
    return true;
}

void ComputeInterfaceDisplacements(JXMesh &mesh, int stageCount)
{
    CMeshSupport &support = mesh.GetSupport();
    for (int i = 0; i < support.GetNumBeamInterfaces(); ++i) {
        std::array<int, 6> nodes {};
        nodes.fill(-1);
        const int count = support.GetBeamInterfaceNodes(i, nodes);
        if (count != 4 && count != 6)
            continue;
        std::array<QPointF, 6> positions {};
        bool placed = true;
        for (int k = 0; k < count && placed; ++k) {
            double x = 0, y = 0;
            // Positions are read once, with a final argument of 0, and reused for every stage; an
            // interface with any node lacking a position is skipped.
            placed = mesh.JXMesh::GetNodeXY(nodes[std::size_t(k)], x, y, 0);
            positions[std::size_t(k)] = QPointF(x, y);
        }
        if (!placed)
            continue;
        const int id = support.GetBeamInterfaceId(i);
        for (int stage = 0; stage < stageCount; ++stage) {
            std::array<QPointF, 6> moved {};
            for (int k = 0; k < count; ++k) {
                double dx = 0, dy = 0;
                // A missing displacement, or one that is infinite or NaN, leaves that node at zero
                // displacement for this stage.
                if (support.GetInterfaceNodeDisplacement(i, nodes[std::size_t(k)], stage, dx, dy)
                    && std::abs(dx) < DBL_MAX && std::abs(dy) < DBL_MAX)
                    moved[std::size_t(k)] = QPointF(dx, dy);
            }
            double normal = 0, shear = 0;
            if (InterfaceRelativeDisplacement(positions, moved, count, normal, shear))
                support.SetInterfaceDisplacementsById(id, stage, normal, shear);
        }
    }
}
