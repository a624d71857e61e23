/*
 * Helpers that tie the model's geometry entities to the mesh while a model is read. Each one
 * gathers entities by model kind from the entity manager, then edits the manager or passes their
 * points and stage data to a mesh interface. The legacy boundary check copies the boundaries
 * before the validator may change them, so a rejected model can get them back. It also saves
 * discretizations, so an accepted model can have them restored. The joint helpers walk the joints
 * from last to first and pass true only on the final call, which is for the first joint. Edge-load
 * conversion turns the per-stage load increments read from the mesh into a magnitude, an angle and
 * stage factors for new traction groups.
 */
#include "model/geometry_mesh_bridge.h"

#include "geometry/manager/entity_manager.h"
#include "model/bound_external.h"
#include "model/bound_joint.h"
#include "model/discretization_keeper.h"
#include "model/model_boundary_validator.h"
#include "model/model_entity_clone.h"
#include "model/model_entity_codes.h"
#include "model/model_entity_walk.h"
#include "model/model_record.h"
#include "model/ssr_search_area.h"

#include <algorithm>
#include <cmath>

namespace {

// Joints and structural interfaces are both reached as CBound_Joint by the joint helpers below.
const std::vector<int> kJointKinds = {ModelKind::Joint, ModelKind::StructuralInterface};

} // namespace

void SetUpEntityLists(CEntityManager &manager)
{
    // Each single-kind list gets one kind with the final argument true.
    const auto single = [&manager](int list, int kind) {
        manager.SetListFilter(list, kDefaultLevel, kind, kNoGroup, true);
    };
    single(ModelList::ModelRecord, ModelKind::ModelRecord);
    single(ModelList::ExternalBoundary, ModelKind::External);
    for (int list : {ModelList::AllBoundaries, ModelList::BoundariesButJoints}) {
        for (int kind : {ModelKind::External, ModelKind::Excavation, ModelKind::Material,
                         ModelKind::Stage, ModelKind::Joint, ModelKind::StructuralInterface}) {
            // BoundariesButJoints gets every kind except plain joints; structural interfaces still
            // go into it.
            if (list == ModelList::BoundariesButJoints && kind == ModelKind::Joint)
                continue;
            // The final argument is true only for the structural interface, the last kind added to
            // each of the two lists.
            manager.SetListFilter(list, kDefaultLevel, kind, kNoGroup,
                                  kind == ModelKind::StructuralInterface);
        }
    }
    single(ModelList::PondedWater, ModelKind::PondedWater);
    single(ModelList::PiezometricLines, ModelKind::PiezometricLine);
    single(ModelList::SSRSearchArea, ModelKind::SSRSearchArea);
    single(ModelList::TractionGroups, ModelKind::TractionGroup);
}

void CreateSSRZoneEntity(CEntityManager &manager, const CModelRecord &model)
{
    // Any existing search area is deleted first, so reading settings again never leaves two zones.
    for (CEntity *zone : CollectEntitiesOfKinds(manager, {ModelKind::SSRSearchArea}))
        manager.DeleteEntity(zone, true);
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    // No zone is added when the settings report no search area, or when the rectangle has zero or
    // negative width or height. The negated comparisons also reject NaN corners.
    if (!model.GetAnalysisSettings().GetSSRSearchArea(x1, y1, x2, y2) || !(x1 < x2) || !(y1 < y2))
        return;
    auto zone = std::make_unique<CEnt_SSRzone>();
    zone->SetRectangle(x1, y1, x2, y2);
    manager.AddEntity(std::move(zone), true);
}

// --- legacy boundaries

const std::vector<int> &ClonedKinds()
{
    // Bolts, piezometric lines and discharge sections are listed with the boundaries, so a
    // rejected check restores them as well.
    static const std::vector<int> kinds = {
        ModelKind::External,        ModelKind::Excavation, ModelKind::Stage,
        ModelKind::Material,        ModelKind::Joint,      ModelKind::StructuralInterface,
        ModelKind::PiezometricLine, ModelKind::Bolt,       ModelKind::DischargeSection,
    };
    return kinds;
}

std::vector<std::unique_ptr<CEntity>> CloneBoundaries(CEntityManager &manager)
{
    std::vector<std::unique_ptr<CEntity>> clones;
    for (IModelEntityClone *entity : CollectOfKinds<IModelEntityClone>(manager, ClonedKinds())) {
        // Entities whose CloneEntity returns null are skipped, so the list may hold fewer copies
        // than there are entities of these kinds.
        if (std::unique_ptr<CEntity> copy = entity->CloneEntity())
            clones.push_back(std::move(copy));
    }
    return clones;
}

void ReleaseClones(CEntityManager &manager, std::vector<std::unique_ptr<CEntity>> &clones,
                   bool restore)
{
    // The current entities of the cloned kinds are deleted before the copies go in, so the manager
    // never holds both.
    if (restore) {
        // Only entities that can be copied were copied; the others stay as they are.
        for (IModelEntityClone *entity : CollectOfKinds<IModelEntityClone>(manager, ClonedKinds()))
            manager.DeleteEntity(dynamic_cast<CEntity *>(entity), false);
        // Each copy's ownership moves to the manager, leaving an empty pointer behind in the
        // vector.
        for (std::unique_ptr<CEntity> &clone : clones)
            manager.AddEntity(std::move(clone), false);
    }
    // Without restore, this destroys the copies; after a restore, it only drops the emptied
    // pointers.
    clones.clear();
}

bool CheckLegacyBoundaries(CEntityManager &manager, const CModelRecord &model,
                           IBoundaryCheckRunner *runner)
{
    // The copies are taken before any segment or vertex is touched, so a rejected model gets back
    // exactly what was read.
    std::vector<std::unique_ptr<CEntity>> clones = CloneBoundaries(manager);
    CEnt_DiscretizationKeeper keeper(manager);
    const bool discretized = model.IsDiscretized();
    // Real segments are marked as selected while the keeper saves. Every selection and in-between
    // point list is then cleared, so the validator works on the bare vertices.
    if (discretized) {
        const auto marked = CollectOfKinds<CVexeloMeshablePoly>(
            manager,
            {ModelKind::External, ModelKind::Material, ModelKind::Excavation, ModelKind::Stage,
             ModelKind::Joint});
        for (CVexeloMeshablePoly *boundary : marked) {
            for (int i = 0; i < boundary->GetNumVertices(); ++i)
                boundary->SetSegmentSelected(i, IsPolySegment(*boundary, i));
        }
        keeper.Save();
        for (CVexeloMeshablePoly *boundary : marked) {
            for (int i = 0; i < boundary->GetNumVertices(); ++i) {
                boundary->SetSegmentSelected(i, false);
                boundary->SetVertexPointList(i, {});
            }
        }
    }
    // Every segment of the material, stage and joint boundaries is enabled before validation.
    for (CVexeloMeshablePoly *boundary : CollectOfKinds<CVexeloMeshablePoly>(
             manager, {ModelKind::Material, ModelKind::Stage, ModelKind::Joint})) {
        for (int i = 0; i < boundary->GetNumVertices(); ++i)
            boundary->SetSegmentEnabled(i, true);
    }

    const std::vector<int> all
        = {ModelKind::External, ModelKind::Excavation,          ModelKind::Material,
           ModelKind::Joint,    ModelKind::StructuralInterface, ModelKind::Stage};
    const std::vector<int> internal
        = {ModelKind::Material, ModelKind::Joint, ModelKind::StructuralInterface, ModelKind::Stage};
    CModelBoundaryValidator validator(runner);
    validator.SetEntityManager(&manager);
    validator.AddCheck({1, all, {}, false, 2});
    validator.AddCheck({2, all, {}, false, 2});
    validator.AddCheck(
        {CModelBoundaryValidator::kOutsideBoundariesRemoved, internal, {}, false, 0});
    // This check takes the external boundary as its first kind list and the internal kinds as its
    // second.
    validator.AddCheck({14, {ModelKind::External}, internal, false, 1});
    const bool accepted = validator.Validate();
    // Saved discretizations are restored only for an accepted model. A rejected model instead gets
    // its copies back below, and they carry their own state.
    if (accepted && discretized)
        keeper.Restore();
    ReleaseClones(manager, clones, !accepted);
    return accepted;
}

// --- mesh

void AddBoundariesToMesh(CEntityManager &manager, IModelMesh &mesh)
{
    // One point array is passed to every GetPointsWithDiscretizations call and then straight to
    // the mesh.
    CGeoPointArray points;
    for (auto *b : CollectOfKinds<CVexeloMeshablePoly>(manager, {ModelKind::Excavation})) {
        b->GetPointsWithDiscretizations(false, points);
        mesh.AddExcavationBoundary(points);
    }
    for (auto *b : CollectOfKinds<CVexeloMeshablePoly>(manager, {ModelKind::External})) {
        b->GetPointsWithDiscretizations(false, points);
        mesh.SetExternalBoundary(points, true);
    }
    for (auto *b :
         CollectOfKinds<CVexeloMeshablePoly>(manager,
                                             {ModelKind::Joint, ModelKind::Material,
                                              ModelKind::Stage, ModelKind::StructuralInterface})) {
        b->GetPointsWithDiscretizations(false, points);
        mesh.AddInternalBoundary(points, 3);
    }
}

void SetJointInstallStages(CEntityManager &manager, const CModelRecord &model, IModelMesh *mesh)
{
    if (!mesh)
        return;
    const std::vector<CBound_Joint *> joints = CollectOfKinds<CBound_Joint>(manager, kJointKinds);
    const int stages = model.GetNumStages();
    // The loop runs from last to first; the final flag is true only for the call on the first
    // joint.
    for (int k = int(joints.size()) - 1; k >= 0; --k) {
        int s = joints[std::size_t(k)]->get_joint_install_stage();
        // With 4 stages, an install stage of -2 becomes 0, while 7 becomes max(4,
        // kStageTableSize), which is past every stage index.
        if (s < 0)
            s = 0;
        else if (s >= stages)
            s = std::max(stages, kStageTableSize); // beyond every stage: never installed
        mesh->SetJointBoundaryInstallStage(joints[std::size_t(k)]->GetInternalBoundaryId(), s,
                                           k == 0);
    }
}

void ComputeJointsPresence(CEntityManager &manager, IGeneratedMeshQueries *generatedMesh)
{
    if (!generatedMesh)
        return;
    // Nothing is computed without a generated mesh; each joint works out its own presence from it.
    for (CBound_Joint *joint : CollectOfKinds<CBound_Joint>(manager, kJointKinds))
        joint->ComputePresence(*generatedMesh);
}

void ApplyJointRemovalStages(CEntityManager &manager, IModelMesh &mesh)
{
    const std::vector<CBound_Joint *> joints = CollectOfKinds<CBound_Joint>(manager, kJointKinds);
    // Same last-to-first order and final-call flag as SetJointInstallStages.
    for (int k = int(joints.size()) - 1; k >= 0; --k)
        joints[std::size_t(k)]->ApplyRemovalStages(mesh, k == 0);
}

CLoadReference ComputeLoadReference(CEntityManager &manager, IModelMesh *mesh)
{
    CLoadReference result;
    const std::vector<CVexeloMeshablePoly *> groups
        = CollectOfKinds<CVexeloMeshablePoly>(manager, {ModelKind::TractionGroup});
    // Any traction group counts as a load here, even one that reports no magnitude.
    result.hasLoads = !groups.empty();
    double largest = 0.0;
    bool fromGroups = false;
    // The call comes before || so that every group is asked, even after one has reported.
    // fromGroups is true if any group returned true.
    for (CVexeloMeshablePoly *group : groups)
        fromGroups = group->GetMaxTractionMagnitude(largest) || fromGroups;
    result.reference = fromGroups ? largest : 0.0;
    // With a mesh, hasLoads comes from its edge loads alone, even when traction groups exist. The
    // mesh's largest load is used only when no group reported a traction; for example, two silent
    // groups and a loaded mesh give the mesh's value.
    if (mesh) {
        result.hasLoads = mesh->HasEdgeLoads();
        if (result.hasLoads && !fromGroups)
            result.reference = mesh->GetLargestLoadMagnitude();
    }
    return result;
}

// --- legacy edge loads

CLegacyEdgeLoad ComputeLegacyEdgeLoad(const std::vector<CLoadIncrement> &increments, int stageCount)
{
    // Degrees per radian.
    constexpr double kDegrees = 57.29577951308232;
    CLegacyEdgeLoad load;
    if (increments.empty())
        return load;
    // A single increment at stage 0 is a constant load: magnitude and angle only, with no stage
    // factors.
    if (increments.size() == 1 && increments[0].stage == 0) {
        load.magnitude = std::hypot(increments[0].x, increments[0].y);
        load.angleDegrees = std::atan2(increments[0].y, increments[0].x) * kDegrees;
        return load;
    }
    // Between 1 and kStageTableSize stages are tabulated.
    const int n = std::clamp(stageCount, 1, kStageTableSize);
    std::vector<double> x(std::size_t(n), 0.0);
    std::vector<double> y(std::size_t(n), 0.0);
    std::vector<bool> given(std::size_t(n), false);
    // Only the first increment for each stage counts; later duplicates and stages outside the
    // table are skipped.
    for (const CLoadIncrement &increment : increments) {
        if (increment.stage < 0 || increment.stage >= n || given[std::size_t(increment.stage)])
            continue;
        given[std::size_t(increment.stage)] = true;
        x[std::size_t(increment.stage)] = increment.x;
        y[std::size_t(increment.stage)] = increment.y;
    }
    // Running sums turn the increments into the accumulated load at each stage.
    for (int s = 1; s < n; ++s) {
        x[std::size_t(s)] += x[std::size_t(s - 1)];
        y[std::size_t(s)] += y[std::size_t(s - 1)];
    }
    // The first stage with a nonzero total is the reference, so the division below is never by
    // zero. All-zero totals give the empty default.
    int first = 0;
    while (first < n && x[std::size_t(first)] == 0.0 && y[std::size_t(first)] == 0.0)
        ++first;
    if (first == n)
        return load;
    load.magnitude = std::hypot(x[std::size_t(first)], y[std::size_t(first)]);
    load.angleDegrees = std::atan2(y[std::size_t(first)], x[std::size_t(first)]) * kDegrees;
    load.stageFactors.resize(kStageTableSize);
    // Factors are the totals relative to the reference; stages past n repeat the last total.
    // Example: 3 stages with (3,4) at stages 1 and 2 give totals 0, 5 and 10, so the magnitude is
    // 5 and the factors are 0, 1, 2, 2, and so on.
    for (int s = 0; s < kStageTableSize; ++s) {
        const int k = std::min(s, n - 1);
        load.stageFactors[std::size_t(s)]
            = std::hypot(x[std::size_t(k)], y[std::size_t(k)]) / load.magnitude;
    }
    return load;
}

void ConvertLegacyEdgeLoads(CEntityManager &manager, const CModelRecord &model, IModelMesh *mesh,
                            const LegacyTractionCreator &create)
{
    if (!mesh || !create)
        return;
    std::vector<CLoadIncrement> increments;
    for (auto *b : CollectOfKinds<CVexeloMeshablePoly>(
             manager,
             {ModelKind::External, ModelKind::Excavation, ModelKind::Material, ModelKind::Stage})) {
        // Only real poly segments are considered.
        for (int i = b->FirstSegment(); i <= b->GetLastIndex(); ++i) {
            if (!IsPolySegment(*b, i))
                continue;
            const CGeoPoint start = SegmentStart(*b, i);
            const CGeoPointArray &between = b->GetVertexPointListRef(i);
            // The far node is the first in-between discretization point when there is one, else
            // the segment end, so the mesh edge looked up is the segment's first piece.
            const CGeoPoint end = between.empty() ? SegmentEnd(*b, i) : between.front();
            const int a = mesh->FindNodeAt(start.x, start.y);
            // The second lookup is skipped when the start node is missing.
            const int c = a < 0 ? -1 : mesh->FindNodeAt(end.x, end.y);
            if (a < 0 || c < 0 || mesh->GetEdgeLoadIncrements(a, c, increments) == 0)
                continue;
            const CLegacyEdgeLoad load = ComputeLegacyEdgeLoad(increments, model.GetNumStages());
            // The traction group spans the whole segment, from start to end, although only its
            // first edge's increments were read.
            if (load.magnitude != 0.0)
                create(start, SegmentEnd(*b, i), load);
        }
    }
}
