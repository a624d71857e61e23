// The model reader as the model builder sees it: after the file is read, its tables become the
// builder's plain values and its keyed blocks become the builder's four entity lists.
#include "document/model_text_reader.h"

#include "framework/files/file_section_exception.h"
#include "model/discharge_section.h"
#include "model/model_mesh_access.h"
#include "model/model_record.h"
#include "model/results_bolt.h"
#include "model/traction_group.h"

namespace {

// Passes what the entity lists could not read on to the reader's own message sink.
class CListMessageBridge : public IModelMessageSink
{
public:
    // Keeps the sink pointer without owning it; a null sink makes the bridge drop every message.
    explicit CListMessageBridge(IModelReaderMessageSink *sink)
        : m_sink(sink)
    {
    }
    // Errors from a list reach the reader's sink as warnings, so a bad entry does not fail the
    // read.
    void ReportModelError(const QString &message) override
    {
        if (m_sink)
            m_sink->ReportModelRead(IModelReaderMessageSink::Severity::Warning, message);
    }

private:
    IModelReaderMessageSink *m_sink;
};

// A discharge section read from its entry of the "discharge sections" block.
class CKeyedDischargeSection : public CDischargeSection, public IKeyedModelEntity
{
public:
    // The entry number is ignored; the whole entry section goes to the discharge section's own
    // Exchange.
    void ExchangeEntry(QBX_FileSection &section, int) override { Exchange(section); }
};

} // namespace

// All four lists report through one bridge held by the reader, created before the lists receive
// its raw pointer. The bolt and discharge lists create their entries through the factories passed
// here.
void CModelTextReader::CreateEntityLists()
{
    m_listSink = std::make_unique<CListMessageBridge>(m_messages);
    m_boundaryList = std::make_unique<CBoundaryList>();
    m_boltList = std::make_unique<CBoltList>([] { return std::make_unique<CResultsBolt>(); });
    m_tractionList = std::make_unique<CTractionGroupList>(TractionGroupFactory());
    m_dischargeList = std::make_unique<CDischargeSectionList>(
        [] { return std::make_unique<CKeyedDischargeSection>(); });
    for (CModelEntityList *list : std::initializer_list<CModelEntityList *> {
             m_boundaryList.get(), m_boltList.get(), m_tractionList.get(), m_dischargeList.get()})
        list->SetMessageSink(m_listSink.get());
}

// The path argument is unused; the file opened by the constructor is read. Lists are emptied
// first, and since ReadModel refuses a reader already used, a second call returns false with the
// lists left empty.
bool CModelTextReader::ParseModel(const QString &)
{
    for (CModelEntityList *list : std::initializer_list<CModelEntityList *> {
             m_boundaryList.get(), m_boltList.get(), m_tractionList.get(), m_dischargeList.get()})
        list->DeleteAll();
    // FillBuilderValues and ReadEntityLists depend on the tables and sections ReadModel fills, so
    // they run only after it succeeds.
    if (!ReadModel(m_parseMesh, m_parseProgress, true))
        return false;
    FillBuilderValues();
    ReadEntityLists();
    // The boundaries of the keyed geometry are the mesh's boundaries too.
    if (m_programVersion >= kVersionKeyedGeometry && m_parseMesh
        && m_parseMesh->GetNumNodes() > 4) {
        // Reached only for files from kVersionKeyedGeometry on whose mesh has more than four
        // nodes; without a model mesh nothing is added.
        if (IModelMesh *mesh = m_parseMesh->GetModelMesh()) {
            m_boundaryList->AddToMesh(*mesh, true);
            m_parseMesh->MarkBoundaryEdges();
        }
    }
    return true;
}

// Each block present is read into its list, and a missing block is skipped.
void CModelTextReader::ReadEntityLists()
{
    // A block that cannot be read leaves its list empty; the entries around a bad entry are kept
    // by the lists themselves.
    auto read = [&](const std::optional<QBX_FileSection> &block, const auto &reader) {
        if (!block)
            return;
        QBX_FileSection section = *block;
        try {
            reader(section);
        } catch (const QBX_FileSectionException &error) {
            // A failure becomes a warning, and the remaining blocks are still read.
            Warn(error.FormatMessage(true, false));
        }
    };
    read(m_geometrySection, [&](QBX_FileSection &section) { m_boundaryList->Read(true, section); });
    read(m_boltSection, [&](QBX_FileSection &section) { m_boltList->Read(true, section); });
    // The traction list needs the stage count before its block is read.
    m_tractionList->SetNumStages(m_numStages);
    read(m_tractionSection, [&](QBX_FileSection &section) {
        m_tractionList->ReadWithSettings(TractionGroupPreparer(m_tractionSettings), true, section);
    });
    read(m_dischargeSection,
         [&](QBX_FileSection &section) { m_dischargeList->Read(true, section); });
}

// Entries of the record with the same id are overwritten; its other entries stay.
void CModelTextReader::CopyTractionSettings(CModelRecord &record)
{
    for (const auto &[id, settings] : m_tractionSettings)
        record.GetTractionSettingsMap()[id] = settings;
}

void CModelTextReader::FillBuilderValues()
{
    CModelFileValues &v = m_values;
    // Reset first so that nothing from an earlier fill survives.
    v = CModelFileValues();
    v.programVersion = m_programVersion;
    v.numStages = m_numStages;
    // Both stage counts hold the file's count here.
    v.fileStageCount = m_numStages;
    v.title = m_title;
    v.unitsName = m_unitSystemName;
    v.solverType = m_solverType;
    v.analysisOption = m_analysisType;
    v.maxIterations = m_maxIterations;
    v.tolerance = m_tolerance;
    v.numLoadSteps = m_loadSteps;
    v.convergenceCriterion = m_convergenceCriterion;
    v.precisionFlag = m_precision ? 1 : 0;
    v.ssrAnalysis = m_srf.on ? 1 : 0;
    v.autoSRF = m_srf.automatic ? 1 : 0;
    v.finalSRF = m_srf.final;
    v.initialSRF = m_srf.initial;
    v.changeInSRF = m_srf.change;
    v.maxIterSRF = m_srf.maxIterations;
    v.toleranceSRF = m_srf.tolerance;
    v.deltaFS = m_srf.deltaFS;
    v.userDefinedSRF = m_srf.userDefined;
    v.accelerateSRF = m_srf.accelerate;
    v.convergenceTypeSRF = m_srf.convergenceType;
    v.brittleFailure = m_srf.brittleFailure ? 1 : 0;
    v.ssrSearchAreaLimited = m_ssrZoneOn != 0 ? 1 : 0;
    v.ssrX1 = m_ssrZone[0];
    v.ssrY1 = m_ssrZone[1];
    v.ssrX2 = m_ssrZone[2];
    v.ssrY2 = m_ssrZone[3];
    v.summaryAnalysis = m_summary[0];
    v.summaryAuthor = m_summary[1];
    v.summaryComments = m_summary[2];
    v.summaryCompany = m_summary[3];
    v.resetDisplacementStages = m_displacementStages;
    v.stageNames = m_stageNames;
    v.discretized = m_discretized ? 1 : 0;
    v.pinned = m_exteriorPinned;
    v.seismicHorizontal = m_seismic[0];
    v.seismicVertical = m_seismic[1];
    v.seismicInStage = m_seismicEnabled;
    v.seismicStage = m_seismicValue;

    v.gwInterpolation = m_gwInterpolation;
    v.gwType = m_gwMethodName;
    v.poreFluidUnitWeight = m_poreFluidUnitWeight;
    v.waterAndStress = m_waterAndStress ? 1 : 0;
    v.waterTolerance = m_gwTolerance;
    v.waterIterations = m_gwIterations;
    // The piezometric points form one flat list of x, y pairs shared by all lines, and each line
    // takes its count of pairs from where the previous line stopped. Example: counts 2 and 1 with
    // six numbers give the first line two points and the second one. A line ends early when the
    // list runs out.
    std::size_t at = 0;
    for (std::size_t i = 0; i < m_piezos.numbers.size() && i < m_piezos.pointCounts.size(); ++i) {
        CPiezometricLineFileRecord line;
        line.number = m_piezos.numbers[i];
        for (int k = 0; k < m_piezos.pointCounts[i] && at + 1 < m_piezos.points.size(); ++k) {
            line.points.push_back({m_piezos.points[at], m_piezos.points[at + 1]});
            at += 2;
        }
        v.piezometricLines.push_back(std::move(line));
    }
    // Grid rows are limited by the shortest of the three columns.
    const std::size_t gridValues
        = std::min({m_grid.x.size(), m_grid.y.size(), m_grid.value.size()});
    for (std::size_t i = 0; i < gridValues; ++i)
        v.gridValues.push_back({m_grid.x[i], m_grid.y[i], m_grid.value[i]});
    // Indices outside 0 to 1000 are dropped. The vector grows to the largest index plus one, so
    // indices 0 and 3 give four entries with 1 and 2 left default.
    for (const auto &[index, function] : m_userFunctions) {
        if (index < 0 || index > 1000)
            continue;
        if (int(v.userFunctions.size()) <= index)
            v.userFunctions.resize(std::size_t(index) + 1);
        v.userFunctions[std::size_t(index)] = function;
    }

    FillPropertyValues(v);
}
