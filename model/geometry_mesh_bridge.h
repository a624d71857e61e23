// The steps that connect the model's geometry with the mesh once a model file is read: the
// document's standard entity lists, the strength-reduction search area, the check and repair of
// an older model's boundaries, the boundaries handed to the generated mesh, the joints' install
// and removal stages and their presence per stage, and the conversion of an older model's edge
// loads. The document's main reader calls them in this order:
//
//   CreateSSRZoneEntity; (older files) CheckLegacyBoundaries; the generated mesh built from
//   AddBoundariesToMesh; materials transferred to it; SetJointInstallStages; (older files)
//   ConvertLegacyEdgeLoads; the traction groups' set-up; the load reference;
//   ComputeJointsPresence and ApplyJointRemovalStages; the generated mesh deleted.
#pragma once

#include "model/model_mesh_access.h"

#include <functional>
#include <memory>
#include <vector>

class CEntity;
class CEntityManager;
class CModelRecord;
class IBoundaryCheckRunner;

// Gives the manager's lists 1 to 8 their kinds and locks them.
void SetUpEntityLists(CEntityManager &manager);

// Deletes every search-area entity and, for a strength reduction analysis with a limited,
// non-empty search area, adds a new one.
void CreateSSRZoneEntity(CEntityManager &manager, const CModelRecord &model);

// The kinds that the legacy check copies before it lets the validator change the boundaries.
const std::vector<int> &ClonedKinds();
// Copies of every entity of the cloned kinds, in manager order, each of its own class with
// everything it holds (results, install stages, ids).
std::vector<std::unique_ptr<CEntity>> CloneBoundaries(CEntityManager &manager);
// Deletes the copies; with restore, first puts them in the place of the entities of the cloned
// kinds (the copies are added, the others deleted).
void ReleaseClones(CEntityManager &manager, std::vector<std::unique_ptr<CEntity>> &clones,
                   bool restore);
// Checks and repairs the boundaries of a model older than the keyed geometry. A rejected model
// keeps the boundaries, bolts, piezometric lines and discharge sections it was read with.
// Returns whether the validator accepted the model.
bool CheckLegacyBoundaries(CEntityManager &manager, const CModelRecord &model,
                           IBoundaryCheckRunner *runner);

// Excavations, then the external boundary (restrained), then every joint, material, stage and
// structural-interface boundary as an internal boundary of kind 3.
void AddBoundariesToMesh(CEntityManager &manager, IModelMesh &mesh);

// Tells the results mesh the install stage of every joint and structural interface, the last
// first. A negative install stage becomes 0; one at or beyond the stage count stays beyond the
// last stage, so the joint is never installed.
void SetJointInstallStages(CEntityManager &manager, const CModelRecord &model, IModelMesh *mesh);
void ComputeJointsPresence(CEntityManager &manager, IGeneratedMeshQueries *generatedMesh);
void ApplyJointRemovalStages(CEntityManager &manager, IModelMesh &mesh);

// Whether the model carries loads, and the magnitude that load arrows are scaled against: the
// traction groups' largest traction, else the mesh's largest accumulated edge load.
struct CLoadReference
{
    bool hasLoads = false;
    double reference = 0.0;
};
CLoadReference ComputeLoadReference(CEntityManager &manager, IModelMesh *mesh);

// A staged edge load of an older model file as a distributed load: its magnitude, its direction
// in degrees and its factor per stage (none for a load given once at stage 0).
struct CLegacyEdgeLoad
{
    double magnitude = 0.0;
    double angleDegrees = 0.0;
    std::vector<double> stageFactors; // empty, or 305 factors
};
CLegacyEdgeLoad ComputeLegacyEdgeLoad(const std::vector<CLoadIncrement> &increments,
                                      int stageCount);

// Creates the traction group of one converted segment (from start to end) and adds it to the
// manager; the load entities provide it.
using LegacyTractionCreator
    = std::function<void(const CGeoPoint &start, const CGeoPoint &end, const CLegacyEdgeLoad &)>;
// Every segment of every external, excavation, material and stage boundary that carries edge
// loads in the mesh becomes a traction group. Nothing without a mesh.
void ConvertLegacyEdgeLoads(CEntityManager &manager, const CModelRecord &model, IModelMesh *mesh,
                            const LegacyTractionCreator &create);
