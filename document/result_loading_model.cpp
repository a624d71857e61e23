// The document's main reader: the model record and the results mesh built from the model file,
// the mesh set up for the stage results, and the support results of every stage read from the
// stress caches.
#include "lumiscope_doc.h"

#include "display/ent_stress_block.h"
#include "display/ent_value_labels.h"
#include "document/jx_reader_mesh.h"
#include "document/model_text_reader.h"
#include "document/reader_liner_source.h"
#include "document/result_loading_mesh.h"
#include "document/results_builder_mesh.h"
#include "framework/app/message_box.h"
#include "framework/app/progress_bar.h"
#include "framework/app/progress_reporter.h"
#include "mesh/mesh_support.h"
#include "model/boundary_check_runner.h"
#include "model/capacity_envelope_list.h"
#include "model/critical_srf_label.h"
#include "model/geometry_mesh_bridge.h"
#include "model/jx_model_mesh.h"
#include "model/model_entity_builder.h"
#include "model/model_message_sink.h"
#include "model/model_record.h"
#include "model/piezometric_line.h"
#include "model/ponded_water.h"
#include "model/property_transfer.h"
#include "model/results_bolt.h"
#include "model/traction_group.h"
#include "model/ws_joint.h"
#include "platform/file_access.h"
#include "results/analysis_logs.h"
#include "results/ground_elevation_text.h"
#include "results/results_mesh.h"
#include "results/stage_result_source.h"
#include "results/user_data_formula.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <new>

namespace {

// Collects what the model reader reports; the document shows it once the read is over.
class CCollectedReaderMessages : public IModelReaderMessageSink
{
public:
    void ReportModelRead(Severity severity, const QString &message) override
    {
        (severity == Severity::Error ? errors : warnings) << message;
    }
    QStringList errors;
    QStringList warnings;
};

// Moves the progress bar from 5 to 35 per cent while the model file is read.
class CModelReadProgress : public IModelReadProgress
{
public:
    // The model file's read takes the bar from 5 to 35 per cent.
    static constexpr double kFirst = 5, kShare = 30;
    explicit CModelReadProgress(CProgressBar *bar)
        : m_reporter(bar, kFirst, kShare)
    {
    }
    void ReportPosition(qint64 position, qint64 length) override
    {
        if (length > 0)
            m_reporter.SetPercent(double(position) / double(length) * kShare);
    }

private:
    CProgressReporter m_reporter;
};

void SetProgress(CProgressBar *bar, int percent)
{
    if (bar && bar->IsCreated())
        bar->SetPos(percent);
}

// Composite liner i is liner property 21 + i in the model file.
constexpr int kMaterialIdBase = 21;
constexpr int kSortAfterLoading = 72;
constexpr int kGroundElevationLevel = 6094;

} // namespace

void CLumiscopeDoc::CapacityEnvelopesDeleter::operator()(CCapacityEnvelopeList *list) const
{
    delete list;
}

void CLumiscopeDoc::DropResultsMesh()
{
    if (!m_resultsMesh)
        return;
    // The manager holds the mesh without owning it: take it out before it is deleted.
    if (std::unique_ptr<CEntity> entry = m_entities.DetachEntity(m_resultsMesh.get()))
        (void)entry.release();
    m_resultsMesh.reset();
    m_resultSource.reset();
    m_changedAreasKnown = false;
    // The envelopes refer to the mesh.
    m_capacityEnvelopes.reset();
}

bool CLumiscopeDoc::ReadResults()
{
    // A step that stops with an integer code ends the open: 1 is the user's cancel, anything
    // else (a mesh operation out of memory) is said.
    try {
        return ReadResultsSteps();
    } catch (int code) {
        if (code != 1)
            QBX_MessageBox(QStringLiteral("The model could not be read (code %1).").arg(code));
        return false;
    } catch (const std::bad_alloc &) {
        QBX_MessageBox(QStringLiteral("There is not enough memory to read the model."));
        return false;
    }
}

bool CLumiscopeDoc::ReadResultsSteps()
{
    CProgressBar bar;
    bar.Create(QStringLiteral("Reading File..."), 100, 100, true, 0, true);
    CProgressBar *progress = bar.IsCreated() ? &bar : nullptr;

    // The model reader lives only while the model is read.
    const QString modelPath = GetResolvedModelPath();
    CCollectedReaderMessages messages;
    CModelTextReader reader(modelPath, &GetUnitSystem(), &messages);
    const bool read = ReadModelIntoResultsMesh(reader, progress);
    if (!messages.errors.isEmpty())
        QBX_MessageBox(messages.errors.join(QLatin1Char('\n')));
    else if (!messages.warnings.isEmpty())
        QBX_MessageBox(messages.warnings.join(QLatin1Char('\n')));
    if (!read)
        return false;

    // The joint elements of older files were numbered differently from what the compute engine
    // now writes: their results cannot be shown.
    if (reader.GetNumJointElements() > 0 && reader.GetProgramVersion() < 5.9) {
        const auto answer = QBX_MessageBox(
            QStringLiteral("Models that contain Joints and were saved with\nan older version of "
                           "Vexelo must be:\n 1) re-saved in the current Vexelo Modeler\n 2) "
                           "re-computed with the current Vexelo Compute\n\nResults for this file "
                           "cannot be viewed until\nyou re-save and re-compute.\n\n Would you "
                           "like to open this file in the modeler?"),
            QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes)
            OpenInModeler(m_openedPath);
        return false;
    }
    if (m_groundwaterOnly)
        m_modelRecord->GetGroundwaterSettings().SetWaterAndStress(false);

    if (m_stressResults) {
        const QString base = m_modelFileName.left(m_modelFileName.size() - 3);
        // Each log is parsed as it is read: a long one never sits in memory whole.
        auto parse = [&](const QString &extension, auto parser) {
            // An archive without the file resolves to an empty path: nothing to read.
            const QString path = m_locator->ResolvePath(base + extension);
            QFile file;
            const std::vector<QByteArray> none;
            return platform::OpenRegularFile(file, path) ? parser(LinesOf(file))
                                                         : parser(LinesOf(none));
        };
        if (m_strengthReduction) {
            m_srfList = parse(QStringLiteral("srf"),
                              [](const LineSource &lines) { return ParseSrfList(lines); });
            if (int(m_srfList.size()) > m_srfStages)
                m_srfList.resize(size_t(m_srfStages));
        }
        readAnalysisLog(base + QStringLiteral("log"));
    }
    // The workers take the stage shown first before the others (the strength-reduction tab is
    // known only now).
    const ResultFamily main = m_stressResults ? ResultFamily::Stress : ResultFamily::Groundwater;
    if (m_cache) {
        const int position = CachePositionForStage(FirstShownStage(), m_numStages, m_srfList);
        if (position >= 1)
            m_cache->Request(main, position);
    }

    SetUpResultsMesh(reader);
    SetUpLiners(reader);
    m_entities.RebuildAllLists();
    if (m_stressResults && m_strengthReduction)
        AddCriticalFactorText();
    if (m_stressResults) {
        m_capacityEnvelopes.reset(
            new CCapacityEnvelopeList(&m_modelRecord->GetModelProperties().linerProperties,
                                      m_resultsMesh.get(), GetUnitSystem()));
        m_resultsMesh->SetCapacityEnvelopeList(m_capacityEnvelopes.get());
        InitStageSupportRecords();
    }
    reader.GetStageSupportFiles() = SupportResultFiles(false);
    reader.GetSrfSupportFiles() = SupportResultFiles(true);
    reader.SetSupportResultsFlag(m_stressResults);
    reader.ReadSupportResults(int(m_srfList.size()));
    SetProgress(progress, 40);
    if (m_resultsMesh->GetNumNodes() <= 4) {
        DropResultsMesh();
        return false;
    }
    m_resultsMesh->BuildElementTable();
    SetProgress(progress, 50);

    // The stage shown first must convert cleanly: a stage file that is missing or cut short is
    // named rather than shown as an empty stage. Bolts, liners, joints, interfaces and springs
    // take every stage's support records at open, so such a model waits for every stage; any
    // other model opens once its first stage is there, and a later stage file that fails is
    // named as soon as a worker finds it.
    std::vector<int> checked;
    if (m_stressResults && NeedsEveryStageAtOpen()) {
        // Every stage is read now: all of them convert at once.
        ReleaseConversions();
        for (int stage = 1; stage <= get_max_num_stages(true); ++stage)
            checked.push_back(stage);
    } else {
        checked.push_back(FirstShownStage());
        if (checked.front() != 1)
            checked.push_back(1);
    }
    for (int stage : checked) {
        QString why;
        if (!EnsureStageCached(stage, main, &why)) {
            MarkStageFailureReported(stage, main);
            QBX_MessageBox(why);
            return false;
        }
    }
    if (m_stressResults) {
        ReadBoltResults(reader);
        SetProgress(progress, 55);
        BuildJointResultElements(reader);
        const int tabs = get_max_num_stages(true);
        auto stageRead = [&](int stage) {
            SetProgress(progress, stage >= tabs ? 74 : 55 + (74 - 55) * stage / tabs);
        };
        if (!ReadCachedResults(SupportMeshCountsOf(*m_resultsMesh), stageRead))
            return false;
        ApplySupportResults();
        SetProgress(progress, 75);
        if (std::unique_ptr<CPorePressureTable> pressures = reader.DetachPorePressureTable())
            m_resultsMesh->SetStageValueLists(std::move(pressures));
    }
    ReadRangeFiles();
    AddFixedRanges(m_fixedRanges, *m_resultsMesh);
    SetProgress(progress, 80);

    // The water standing on the ground of a finite-element groundwater model, kept only when
    // some stage has any.
    if (std::unique_ptr<CEnt_PondedWater> ponded = CreatePondedWater(
            m_resultsMesh.get(), m_modelRecord->GetGroundwaterSettings().GetMethod(),
            m_modelRecord->GetNumStages()))
        m_entities.AddEntity(std::move(ponded), false);

    auto block = std::make_unique<CEnt_StressBlock>();
    block->SetModelRecord(m_modelRecord);
    m_entities.AddEntity(std::move(block), false);
    m_entities.RebuildAllLists();
    MoveGeometryToResultsLevel();
    SetProgress(progress, 82);
    m_entities.SortEntities(kSortAfterLoading);
    m_entities.RebuildAllLists();
    SetProgress(progress, 83);

    // The model's completion steps over the results mesh: the search area, the repair of older
    // boundaries, the joints' install stages, older edge loads as distributed loads.
    const bool older = reader.GetProgramVersion() < kVersionKeyedGeometry;
    CJXModelMesh modelMesh(*m_resultsMesh, &m_resultsMesh->GetSupport());
    CreateSSRZoneEntity(m_entities, *m_modelRecord);
    if (older) {
        CBoundaryCheckRunner runner;
        CheckLegacyBoundaries(m_entities, *m_modelRecord, &runner);
    }
    SetJointInstallStages(m_entities, *m_modelRecord, &modelMesh);
    if (older)
        ConvertLegacyEdgeLoads(m_entities, *m_modelRecord, &modelMesh,
                               MakeLegacyTractionCreator(*m_modelRecord, m_entities));
    SetProgress(progress, 85);

    // Distributed loads: groups that cannot be laid on the mesh or carry no load are dropped
    // (each is reported).
    CCollectingMessageSink loadMessages;
    SetUpTractionGroups(*m_modelRecord, m_entities, m_resultsMesh.get(), &loadMessages);
    if (!loadMessages.GetMessages().isEmpty())
        QBX_MessageBox(loadMessages.GetMessages().join(QLatin1Char('\n')));
    m_entities.RebuildAllLists();
    DetectLoads();
    ComputeJointPresence(reader);
    if (!m_resultsMesh->HasElementTable())
        m_resultsMesh->BuildElementTable();
    // The material areas are worked out from this mesh when they are first asked for.
    m_changedAreasKnown = false;
    // The mesh's restraints, forces and loads are complete: drawings keep their lists.
    m_resultsMesh->KeepSymbolLists(true);
    m_resultsMesh->ReleaseBuildingMemory();
    SetProgress(progress, 95);
    return true;
}

void CLumiscopeDoc::AddCriticalFactorText()
{
    auto text = std::make_unique<CEnt_SRFText>();
    const int critical = GetCriticalSrfIndex(m_srfList);
    if (critical >= 0 && critical < int(m_srfList.size())) {
        text->SetCriticalSRF(m_srfList[std::size_t(critical)].factor);
        text->SetMaxTotalDisplacement(m_srfList[std::size_t(critical)].maxTotalDisplacement);
    } else if (critical == kNoConvergedFactor) {
        text->SetCriticalSRF(CEnt_SRFText::kNoneConverged);
    } else {
        text->SetCriticalSRF(CEnt_SRFText::kAllConverged);
    }
    text->SetContextMenuByName(CEnt_SRFText::kContextMenu, QStringLiteral("FOS_text"));
    m_srfText = static_cast<CEnt_SRFText *>(m_entities.AddEntity(std::move(text), false));
}

void CLumiscopeDoc::readAnalysisLog(const QString &name)
{
    m_loadSteps.clear();
    m_loadStepSummary = {};
    m_logLeftUnread = false;
    // The analysis log serves only the Load Step Plot: a long one can be left unread. From an
    // archive it is extracted first, under the same progress.
    const std::unique_ptr<IProgressMonitor> monitor
        = BeginProgress(QStringLiteral("Reading the analysis log..."), true);
    const bool archive = m_locator->HasContainer();
    CProgressSpan extraction(monitor.get(), 0, 0.5);
    CProgressSpan reading(monitor.get(), archive ? 0.5 : 0, 1);
    const QString log = archive ? m_locator->ResolvePath(name, &extraction) : name;
    QFile logFile;
    if (!monitor || !monitor->IsCancelled()) {
        if (!platform::OpenRegularFile(logFile, log))
            return;
        // Blank lines hold no keyword: they are passed over in bulk.
        m_loadSteps = ParseLoadStepLog(LinesOf(logFile, &reading, true), &m_loadStepSummary);
    }
    if (monitor && monitor->IsCancelled()) {
        m_loadSteps.clear();
        m_loadStepSummary = {};
        m_logLeftUnread = true;
        QBX_MessageBox(QStringLiteral("Reading the analysis log was cancelled: the Load "
                                      "Step Plot is not available.\n")
                       + QDir::toNativeSeparators(log.isEmpty() ? name : log));
    }
}

bool CLumiscopeDoc::ReadModelIntoResultsMesh(CModelTextReader &reader, CProgressBar *bar)
{
    DropResultsMesh();
    m_srfText = nullptr;
    auto record = std::make_unique<CModelRecord>();
    m_modelRecord = static_cast<CModelRecord *>(m_entities.AddEntity(std::move(record), false));
    // The ground elevation lines find the model record in the manager.
    auto elevation = std::make_unique<CGroundElevationText>(&m_entities);
    elevation->SetLevel(kGroundElevationLevel);
    m_groundElevationText
        = static_cast<CGroundElevationText *>(m_entities.AddEntity(std::move(elevation), false));
    if (m_cache) {
        m_resultSource = std::make_unique<CResultCacheSource>(
            *m_cache, ResultRecordLayout {m_quadratic, m_axisymmetric},
            std::array<bool, kResultFamilyCount> {m_stressResults, m_strainResults,
                                                  m_groundwaterResults});
    }
    m_resultsMesh = std::make_unique<CResultsMesh>(&m_entities, m_resultSource.get());
    m_resultsMesh->SetUserDataEvaluator(
        CUserDataFormula::MakeEvaluator(*m_resultsMesh, m_userFunctions));
    m_resultsMesh->SetModelRecord(m_modelRecord);
    m_resultsMesh->SetModelRecordPointer(m_modelRecord);
    m_resultsMesh->SetModelBasePath(GetResolvedModelPath());

    CModelReadProgress progress(bar);
    CJXReaderMesh target(*m_resultsMesh);
    reader.SetParseTarget(&target, &progress);
    CResultsBuilderMesh builderMesh(*m_resultsMesh);
    CModelEntityBuilder builder(m_entities);
    CModelBuildServices services;
    services.addResultsMeshEntry = [this](CEntityManager &manager) {
        // An entry the manager does not own: DropResultsMesh takes it out again.
        if (!manager.Contains(m_resultsMesh.get()))
            manager.AddEntity(std::unique_ptr<CEntity>(m_resultsMesh.get()), false);
    };
    services.legacyJoint = [] { return std::make_unique<CWSJoint>(); };
    services.legacyBolt = [](const CLegacyBolt &legacy, int resultsNumber) {
        auto bolt = std::make_unique<CResultsBolt>();
        bolt->AppendVertex(CPolyVertex::At(legacy.first.x, legacy.first.y));
        bolt->AppendVertex(CPolyVertex::At(legacy.second.x, legacy.second.y));
        bolt->SetStageIn(legacy.stageIn);
        bolt->SetStageOut(legacy.stageOut);
        bolt->SetPropertyIndex(legacy.property);
        bolt->SetBoltIndex(resultsNumber);
        return std::unique_ptr<CEntity>(std::move(bolt));
    };
    services.boltResultsNumber = [](const CEntity &entity) {
        const auto *bolt = dynamic_cast<const CSupport_Bolts *>(&entity);
        return bolt ? bolt->Get_Bolt_Index() : -1;
    };
    services.piezometricLine = [](const CPiezometricLineFileRecord &line) {
        auto entity = std::make_unique<CPiezometricLineEntity>();
        entity->SetLineNumber(line.number);
        for (const CGeoPoint &point : line.points)
            entity->AppendVertex(CPolyVertex::At(point.x, point.y));
        return std::unique_ptr<CEntity>(std::move(entity));
    };
    services.valueLabels = [](const std::vector<CGridValue> &grid) {
        auto labels = std::make_unique<CEnt_ValueLabels>();
        for (int k = 0; k < int(grid.size()); ++k)
            labels->SetPoint(k, grid[std::size_t(k)].x, grid[std::size_t(k)].y,
                             grid[std::size_t(k)].value);
        return std::unique_ptr<CEntity>(std::move(labels));
    };
    builder.SetServices(std::move(services));
    if (!builder.Build(builderMesh, reader, GetUnitSystem())) {
        DropResultsMesh();
        return false;
    }
    // The traction groups read their settings from the reader's map; from now on they use the
    // model record's.
    for (int i = 0; i < m_entities.GetEntityCount(); ++i) {
        if (auto *group = dynamic_cast<CVexelo_TractionGroup *>(m_entities.GetEntity(i)))
            group->SetSettingsMap(&m_modelRecord->GetTractionSettingsMap());
    }
    return true;
}

void CLumiscopeDoc::SetUpResultsMesh(CModelTextReader &reader)
{
    CResultsMesh &mesh = *m_resultsMesh;
    // The stage count stays the header's: the cache files were laid out by it.
    mesh.SetResultStageCount(m_numStages);
    mesh.SetTotalStageCount(get_max_num_stages(true));
    std::vector<CResultsMesh::ReductionStage> reduction;
    for (const SrfRecord &factor : m_srfList)
        reduction.push_back({factor.filePosition, factor.factor});
    mesh.SetStrengthReductionStages(std::move(reduction));

    // The header reader and the model reader derive the analysis type from the same line.
    m_axisymmetric = reader.GetAnalysisType() == 2;
    mesh.SetAxisymmetric(m_axisymmetric);
    const CGroundwaterSettings &groundwater = m_modelRecord->GetGroundwaterSettings();
    mesh.SetAnalysisKinds(groundwater.IsWaterAndStress() || groundwater.GetMethod() != 5,
                          groundwater.GetMethod());
    mesh.SetUnitWeightOfWater(groundwater.GetPoreFluidUnitWeight());
    mesh.SetHasGroundwaterResults(m_groundwaterResults);
    mesh.SetHasStrainResults(m_strainResults);
}

void CLumiscopeDoc::SetUpLiners(CModelTextReader &reader)
{
    JXMesh &mesh = *m_resultsMesh;
    CMeshSupport &support = mesh.GetSupport();
    const CModelProperties &properties = m_modelRecord->GetModelProperties();
    const CReaderLinerSource source(reader);
    support.BuildBeams(source);
    // Composite liners: the model file gives each element once with property 21 + the
    // composite's index; the mesh expands it into its layers.
    for (int i = 0; i < int(properties.compositeProperties.size()); ++i) {
        const CCompositeLiner &composite = properties.compositeProperties[std::size_t(i)];
        std::array<int, 4> liners {}, delays {};
        for (int layer = 0; layer < 4; ++layer) {
            liners[std::size_t(layer)] = composite.GetLinerProperty(layer);
            delays[std::size_t(layer)] = composite.GetLinerStageDelay(layer);
        }
        support.SetLayeredLinerDef(kMaterialIdBase + i, composite.GetLayoutType(), liners, delays,
                                   composite.GetJointMaterial(0));
    }
    support.ExpandLayeredLiners();
    for (int i = 0; i < int(properties.structuralProperties.size()); ++i) {
        const CCompositeLiner &structural = properties.structuralProperties[std::size_t(i)];
        support.SetStructuralLinerDef(
            i, structural.GetLinerProperty(0),
            std::array {structural.GetJointMaterial(0), structural.GetJointMaterial(1)});
    }
    support.BuildStructuralInterfaces();
    support.BuildJointBeams(source);
    support.ShareCoincidentLinerNodes();
    support.BuildBeamInterfaces();
    mesh.BuildNodeActivityTables(get_max_num_stages(true));
}

void CLumiscopeDoc::DetectLoads()
{
    m_hasLoads = false;
    m_hasNodalForces = false;
    if (!m_resultsMesh)
        return;
    const CMeshSupport &support = m_resultsMesh->GetSupport();
    m_hasLoads = support.HasEdgeLoads() || HasTractionGroups(m_entities);
    m_hasNodalForces = support.GetNumNodalSprings() > 0;
    // Every stage lists each node that has nodal forces at all: one pass over the nodes says
    // whether any stage has some.
    m_hasNodalForces = m_hasNodalForces || (m_numStages > 0 && m_resultsMesh->HasAnyNodalForces());
    // Load arrows are scaled against the largest traction, else the largest edge load.
    CJXModelMesh modelMesh(*m_resultsMesh, &m_resultsMesh->GetSupport());
    const CLoadReference reference = ComputeLoadReference(m_entities, &modelMesh);
    m_hasLoads = m_hasLoads || reference.hasLoads;
    m_maxLoadMagnitude = reference.reference > 0 ? reference.reference : 0;
}
