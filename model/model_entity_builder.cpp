/*
 * Loads a parsed model file into the entity manager and its first model record. Build works in a
 * fixed order: the reader parses the file; then stage count, materials, bolts, field stress,
 * analysis settings, liners, joints, groundwater and mesh setup go into the record; only then are
 * boundaries, bolts, traction groups and discharge sections created as entities. Files at
 * kVersionKeyedGeometry or later hand over ready entity lists from the reader, while older ones
 * are rebuilt from legacy point records. A missing callback in m_services skips its step, except
 * the legacy joint, which is then made directly.
 */
#include "model/model_entity_builder.h"

#include "framework/settings/unit_system.h"
#include "geometry/manager/entity_manager.h"
#include "model/bound_external.h"
#include "model/bound_joint.h"
#include "model/model_entity_codes.h"
#include "model/model_entity_walk.h"
#include "model/model_record.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <map>

namespace {

// Sort code handed to SortEntities as Build's last step.
constexpr int kSortAfterLoading = 72;

// In an axisymmetric analysis the out-of-plane gravity stress ratio is set equal to the in-plane
// one. A difference no larger than FLT_MIN is left alone. Example: in-plane 0.5 and out-of-plane
// 0.7 give 0.5 for both.
void ApplyAxisymmetricRule(CGravityFieldStress &gravity, bool axisymmetric)
{
    if (axisymmetric
        && std::fabs(gravity.stressRatioInPlane - gravity.stressRatioOutOfPlane) > FLT_MIN)
        gravity.stressRatioOutOfPlane = gravity.stressRatioInPlane;
}

// Converts the file's solver number to the one the analysis settings take: 0 becomes 1, 1 becomes
// 2, 2 becomes 0, and any other value passes unchanged.
int RemapSolver(int fileSolver)
{
    switch (fileSolver) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 0;
    default:
        return fileSolver;
    }
}

// Tests the type text for Total (2), Pressure (3), Pore (4) and Finite (5) in that order, and the
// first match wins, so text holding both Pore and Pressure gives 3. No match gives 0.
int GroundwaterMethod(const QString &type)
{
    if (type.contains(QLatin1String("Total")))
        return 2;
    if (type.contains(QLatin1String("Pressure")))
        return 3;
    if (type.contains(QLatin1String("Pore")))
        return 4;
    if (type.contains(QLatin1String("Finite")))
        return 5;
    return 0;
}

} // namespace

// Keeps the first model record found; with none, m_record stays null and Build fails at once.
CModelEntityBuilder::CModelEntityBuilder(CEntityManager &manager)
    : m_manager(manager)
{
    const std::vector<CModelRecord *> records
        = CollectOfKinds<CModelRecord>(manager, {ModelKind::ModelRecord});
    m_record = records.empty() ? nullptr : records.front();
}

bool CModelEntityBuilder::Build(IBuilderMesh &mesh, IModelFileReader &reader, CUnitSystem &units)
{
    // ParseModel is not called when there is no record, and a failed parse leaves the record
    // untouched.
    if (!m_record || !reader.ParseModel(m_meshFilePath))
        return false;
    const CModelFileValues &values = reader.GetValues();
    const double version = values.programVersion;
    // An empty mesh file path has the mesh build its element table here; near the end it is freed
    // whenever the mesh has nodes.
    if (m_meshFilePath.isEmpty())
        mesh.BuildElementTable();
    // The stage count is set first because CopyAnalysisSettings reads it back to pad the stage
    // names.
    m_record->GetAnalysisSettings().SetNumStages(values.numStages);
    TransferMaterials(*m_record, values.materials, values.userFunctions, values.fileStageCount);
    TransferBoltProperties(*m_record, values.bolts, version);
    CopyFieldStress(values);
    CopyAnalysisSettings(values, units);
    TransferLinerProperties(*m_record, values.liners, values.composites, values.structurals,
                            version, values.fileStageCount);
    TransferJointProperties(*m_record, values.joints, values.fileStageCount);
    CreateGroundwater(values);
    CModelProperties &properties = m_record->GetModelProperties();
    // The last argument tells the mesh setup whether the mesh has more than four nodes and has
    // midside nodes.
    TransferMeshSetup(properties, values.meshSetup, version,
                      mesh.GetNumNodes() > 4 && mesh.HasMidsideNodes());
    // Keyed-geometry files store the default exterior condition (pinned gives 0, otherwise 1);
    // older files derive it from the mesh, 1 when it has infinite elements.
    if (version >= kVersionKeyedGeometry)
        properties.defaultExteriorCondition = values.pinned ? 0 : 1;
    else
        properties.defaultExteriorCondition = mesh.HasInfiniteElements() ? 1 : 0;

    CreateBoundaryEntities(reader, mesh);
    CreateBoltEntities(reader);
    reader.GetTractionGroupList().MoveToEntityManager(m_manager);
    reader.CopyTractionSettings(*m_record);
    reader.GetDischargeSectionList().MoveToEntityManager(m_manager);

    // Only a mesh with more than four nodes and at least one element gets a results mesh entry and
    // material colours. Material numbers are 1-based, so material m takes the colour of
    // materials[m - 1].
    if (mesh.GetNumNodes() > 4 && mesh.GetNumElements() > 0) {
        if (m_services.addResultsMeshEntry)
            m_services.addResultsMeshEntry(m_manager);
        for (int m = 1; m <= int(properties.materials.size()); ++m)
            mesh.SetMaterialColour(m, properties.materials[std::size_t(m - 1)].colour, INT_MAX);
    }
    // The load magnitude range is computed before the element table is released.
    if (mesh.GetNumNodes() > 0) {
        mesh.ComputeLoadMagnitudeRange();
        mesh.FreeElementTable();
    }
    m_record->SetDiscretized(values.discretized != 0);
    m_manager.SortEntities(kSortAfterLoading);
    return true;
}

void CModelEntityBuilder::CopyFieldStress(const CModelFileValues &values)
{
    CModelSettings &settings = m_record->GetModelSettings();
    const CFieldStressFileRecord &file = values.fieldStress;
    // Analysis option 2 marks an axisymmetric analysis for the gravity rule, applied to the model
    // and to each material.
    const bool axisymmetric = values.analysisOption == 2;
    settings.SetFieldStressType(file.type);
    // Under gravity field stress the ground elevation texts become selectable; other types leave
    // them as they were.
    if (file.type == CModelSettings::GravityFieldStress) {
        for (CEntity *text : CollectEntitiesOfKinds(m_manager, {ModelKind::GroundElevationText}))
            text->SetSelectable(true);
    }
    settings.constant = file.constant;
    settings.gravity = file.gravity;
    ApplyAxisymmetricRule(settings.gravity, axisymmetric);
    // Indicator -1 means no explicit switch, so load split is on when the first stage factor is
    // below 1; otherwise only indicator 1 turns it on. Example: -1 with factors 0.6 and 0.4 turns
    // it on.
    const bool loadSplit = file.loadSplitIndicator == -1 ? file.loadSplitFactors[0] < 1.0
                                                         : file.loadSplitIndicator == 1;
    settings.SetLoadSplitOn(loadSplit);
    for (int s = 0; s < int(file.loadSplitFactors.size()); ++s)
        settings.SetLoadSplitFactor(s, file.loadSplitFactors[std::size_t(s)]);

    std::vector<CMaterial> &materials = m_record->GetModelProperties().materials;
    // Only materials present in both lists get custom field stress; extra entries on either side
    // are ignored.
    for (std::size_t i = 0; i < materials.size() && i < values.materialFieldStress.size(); ++i) {
        const CFieldStressFileRecord &own = values.materialFieldStress[i];
        materials[i].SetCustomFieldStress(own.customIndicator > 0);
        materials[i].customConstantStress = own.constant;
        materials[i].customGravityStress = own.gravity;
        ApplyAxisymmetricRule(materials[i].customGravityStress, axisymmetric);
    }
    settings.SetSeismicCoefficients(values.seismicHorizontal, values.seismicVertical);
    settings.SetSeismicStage(values.seismicStage);
    settings.SetSeismicInStage(values.seismicInStage != 0);

    // Per-material stage load splits are read only when load split is on and materials exist.
    if (!loadSplit || materials.empty())
        return;
    for (std::size_t i = 0; i < materials.size() && i < values.materialLoadSplit.size(); ++i) {
        const CMaterialLoadSplitFileRecord &split = values.materialLoadSplit[i];
        // At most numStages stages are copied, fewer when the material's list is shorter. Each of
        // the three flags is set for a positive file value.
        for (int s = 0; s < values.numStages && s < int(split.stages.size()); ++s)
            materials[i].SetStageLoadSplit(s, split.stages[std::size_t(s)]);
        for (std::size_t f = 0; f < 3; ++f)
            materials[i].loadSplitFlags[f] = split.flags[f] > 0;
    }
}

void CModelEntityBuilder::CopyAnalysisSettings(const CModelFileValues &values, CUnitSystem &units)
{
    CAnalysisSettings &analysis = m_record->GetAnalysisSettings();
    analysis.SetTolerance(values.tolerance);
    analysis.SetSolverType(RemapSolver(values.solverType));
    analysis.SetSummary(values.summaryAnalysis, values.summaryAuthor, values.summaryComments,
                        values.summaryCompany);
    analysis.SetProjectTitle(values.title);
    analysis.SetMaxIterations(values.maxIterations);
    analysis.SetConvergenceType(values.convergenceCriterion);
    // Any nonzero analysis option, axisymmetric 2 included, becomes analysis type 1.
    analysis.SetAnalysisType(values.analysisOption != 0 ? 1 : 0);
    analysis.SetNumLoadSteps(values.numLoadSteps);
    analysis.SetPrecisionFlag(values.precisionFlag != 0);
    analysis.SetResetDisplacementStages(values.resetDisplacementStages);
    analysis.SetSSR(values.ssrAnalysis != 0);
    analysis.SetAutomaticSRFStep(values.autoSRF != 0);
    analysis.SetSRFStepSize(values.changeInSRF);
    analysis.SetInitialSRF(values.initialSRF);
    analysis.SetFinalSRF(values.finalSRF);
    analysis.SetSRFMaxIterations(values.maxIterSRF);
    analysis.SetSRFTolerance(values.toleranceSRF);
    analysis.SetSRFAutoTolerance(values.deltaFS);
    analysis.SetSRFUserDefined(values.userDefinedSRF);
    analysis.SetAccelerateSSR(values.accelerateSRF);
    analysis.SetSRFConvergenceType(values.convergenceTypeSRF);
    analysis.SetSSRSearchAreaLimited(values.ssrSearchAreaLimited != 0);
    analysis.SetSSRSearchArea(values.ssrX1, values.ssrY1, values.ssrX2, values.ssrY2);
    analysis.SetTensileFailureReducesShear(values.brittleFailure != 0);
    // Names missing from the file are filled as Stage n, counting from 1. With three stages and
    // one stored name, the list becomes that name, Stage 2 and Stage 3.
    QStringList names = values.stageNames;
    for (int s = int(names.size()); s < analysis.GetNumStages(); ++s)
        names.append(QStringLiteral("Stage %1").arg(s + 1));
    analysis.SetStageNames(names);

    // A file with no units name selects unit system 2; otherwise the stored name is passed to
    // ExchangeName.
    if (values.unitsName.isEmpty()) {
        units.SetSystem(2);
    } else {
        QString name = values.unitsName;
        units.ExchangeName(false, name);
    }
}

void CModelEntityBuilder::CreateGroundwater(const CModelFileValues &values)
{
    CGroundwaterSettings &groundwater = m_record->GetGroundwaterSettings();
    // A line the piezometricLine service declines, or any line when there is no service, is
    // neither marked by its number nor added.
    for (const CPiezometricLineFileRecord &line : values.piezometricLines) {
        std::unique_ptr<CEntity> entity
            = m_services.piezometricLine ? m_services.piezometricLine(line) : nullptr;
        if (!entity)
            continue;
        groundwater.GetPiezoLines().Mark(line.number);
        m_manager.AddEntity(std::move(entity), false);
    }
    // Grid values give one value-labels entity, only when the service exists and returns one.
    if (!values.gridValues.empty() && m_services.valueLabels) {
        if (std::unique_ptr<CEntity> labels = m_services.valueLabels(values.gridValues))
            m_manager.AddEntity(std::move(labels), false);
    }
    groundwater.SetInterpolationMethod(values.gwInterpolation);
    groundwater.SetPoreFluidUnitWeight(values.poreFluidUnitWeight);
    groundwater.SetTolerance(values.waterTolerance);
    groundwater.SetMaxIterations(values.waterIterations);
    groundwater.SetWaterAndStress(values.waterAndStress != 0);
    groundwater.SetMethod(GroundwaterMethod(values.gwType));
}

// --- boundaries and bolts

void CModelEntityBuilder::CreateBoundaryEntities(IModelFileReader &reader, IBuilderMesh &mesh)
{
    // Keyed-geometry files carry ready boundaries in the reader's list; older files are rebuilt
    // from their point records.
    const CModelFileValues &values = reader.GetValues();
    if (values.programVersion >= kVersionKeyedGeometry)
        reader.GetBoundaryList().MoveToEntityManager(m_manager);
    else
        CreateLegacyBoundaries(values, mesh);
}

// Each boundary type has at most one boundary under construction in building. Vertex records
// append vertices, and the non-vertex records after a vertex become its point list. The boundary
// is handed to the manager at its ending vertex, and counters numbers finished boundaries per type
// from 0.
void CModelEntityBuilder::CreateLegacyBoundaries(const CModelFileValues &values, IBuilderMesh &mesh)
{
    std::map<int, std::unique_ptr<CVexeloMeshablePoly>> building;
    std::map<int, int> counters;
    for (const CLegacyBoundary &legacy : values.legacyBoundaries) {
        const int n = int(legacy.points.size());
        for (int p = 0; p < n; ++p) {
            const CLegacyPointRecord &record = legacy.points[std::size_t(p)];
            if (!record.isVertex)
                continue;
            // discretizationCount is how many following records may hold this vertex's in-between
            // points; a negative count counts as 0.
            const int following = std::max(record.discretizationCount, 0);
            const bool starting = p == 0;
            // A vertex ends the boundary unless its following records stop before the last record,
            // except that a first vertex in that case only starts it. Example: with n = 5, vertex
            // 0 with following 2 only starts; vertex 3 with following 1 (3 + 1 = 4 = n - 1) ends.
            const bool continuing = p > 0 && p + following < n - 1;
            const bool ending = !continuing && (!starting || p + following >= n - 1);
            std::unique_ptr<CVexeloMeshablePoly> &boundary = building[legacy.type];
            // A first vertex makes a boundary only when none of its type is in progress, so an
            // unfinished one from an earlier legacy boundary of that type keeps growing.
            if (starting && !boundary) {
                // Type 2 is a joint, made by the legacyJoint service when present, else directly,
                // and given the file's end condition, install stage and internal boundary id.
                if (legacy.type == 2) {
                    std::unique_ptr<CBound_Joint> joint = m_services.legacyJoint
                        ? m_services.legacyJoint()
                        : std::make_unique<CBound_Joint>();
                    joint->SetEndCondition(legacy.endCondition);
                    joint->SetInstallStage(legacy.installStage);
                    joint->SetInternalBoundaryId(legacy.internalBoundaryId);
                    boundary = std::move(joint);
                } else {
                    // Types 0, 1, 3 and 4 map through kKinds; type 2 never reaches this table.
                    // Types outside 0 to 4 create nothing, so their vertices are skipped.
                    static const int kKinds[] = {ModelKind::External, ModelKind::Excavation, 0,
                                                 ModelKind::Material, ModelKind::Stage};
                    if (legacy.type >= 0 && legacy.type <= 4)
                        boundary = CBoundaryList::CreateBoundary(kKinds[legacy.type]);
                    if (boundary)
                        boundary->SetGroup(kStageBoundaryGroup);
                }
            }
            if (!boundary)
                continue;
            boundary->AppendVertex(CPolyVertex::At(record.x, record.y));
            // The in-between points are at most following records after this vertex, stopping at
            // the next vertex or the list end. They are stored on the vertex just appended.
            CGeoPointArray between;
            for (int k = p + 1; k <= p + following && k < n; ++k) {
                const CLegacyPointRecord &point = legacy.points[std::size_t(k)];
                if (point.isVertex)
                    break;
                between.push_back({point.x, point.y});
            }
            boundary->SetVertexPointList(boundary->GetLastIndex(), between);
            if (!ending)
                continue;
            // The per-type counter gives 0 to the first finished boundary of a type, 1 to the
            // next, and so on.
            const int index = counters[legacy.type]++;
            CEntity *added = m_manager.AddEntity(std::move(boundary), false);
            // Erasing the slot lets the next first vertex of this type start a new boundary.
            building.erase(legacy.type);
            // Joints take the index as joint index and, on a mesh with more than four nodes, get
            // segment properties. Closed and material boundaries take it as mesh index.
            if (auto *joint = dynamic_cast<CBound_Joint *>(added)) {
                joint->SetJointIndex(index);
                if (mesh.GetNumNodes() > 4)
                    AssignLegacyJointProperties(values, index);
            } else if (auto *closed = dynamic_cast<CBound_Closed *>(added)) {
                closed->SetMeshIndex(index);
            } else if (auto *material = dynamic_cast<CBound_Material *>(added)) {
                material->SetMeshIndex(index);
            }
        }
    }
}

// Segment i of each joint with this index takes the property of a legacy point lying exactly at
// its end, stored 0-based (file value minus 1). Values below 1 are ignored. Coordinates are
// compared exactly, and when several points match, the last wins.
void CModelEntityBuilder::AssignLegacyJointProperties(const CModelFileValues &values,
                                                      int jointIndex)
{
    // An index outside the file's joint point lists leaves every joint unchanged.
    if (jointIndex < 0 || jointIndex >= int(values.legacyJointPoints.size()))
        return;
    const std::vector<CLegacyJointPoint> &points
        = values.legacyJointPoints[std::size_t(jointIndex)];
    for (CBound_Joint *joint : CollectOfKinds<CBound_Joint>(m_manager, {ModelKind::Joint})) {
        if (joint->GetJointIndex() != jointIndex)
            continue;
        for (int i = 1; i <= joint->GetLastIndex(); ++i) {
            const CGeoPoint v = SegmentEnd(*joint, i);
            for (const CLegacyJointPoint &point : points) {
                if (point.point.x == v.x && point.point.y == v.y && point.property >= 1)
                    joint->SetSegmentProperty(i, point.property - 1);
            }
        }
    }
}

void CModelEntityBuilder::CreateBoltEntities(IModelFileReader &reader)
{
    const CModelFileValues &values = reader.GetValues();
    // Keyed-geometry files move the reader's bolt list; older files build each bolt through the
    // legacyBolt service, and build none without it.
    if (values.programVersion >= kVersionKeyedGeometry) {
        reader.GetBoltList().MoveToEntityManager(m_manager);
    } else if (m_services.legacyBolt) {
        for (int i = 0; i < int(values.legacyBolts.size()); ++i) {
            CLegacyBolt bolt = values.legacyBolts[std::size_t(i)];
            // A legacy bolt removed in its install stage is kept for one stage: stageIn 3 and
            // stageOut 3 become stageOut 4.
            if (bolt.stageOut == bolt.stageIn)
                bolt.stageOut = bolt.stageIn + 1;
            if (std::unique_ptr<CEntity> entity = m_services.legacyBolt(bolt, i))
                m_manager.AddEntity(std::move(entity), false);
        }
    }
    // Without the results number service, every bolt is kept.
    if (!m_services.boltResultsNumber)
        return;
    const std::vector<CEntity *> bolts = CollectEntitiesOfKinds(m_manager, {ModelKind::Bolt});
    // Each bolt whose results number is -1 is deleted, walking the collected list from its end.
    for (auto it = bolts.rbegin(); it != bolts.rend(); ++it) {
        if (m_services.boltResultsNumber(**it) == -1)
            m_manager.DeleteEntity(*it, false);
    }
}
