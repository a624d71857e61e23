// A result set's stage: what a load reads again and what it keeps, the node arrays and the
// records of a stage and its reference.
#include "results/result_set.h"

#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "mesh/mesh_support.h"
#include "results/cache_file_view.h"
#include "results/data_ids.h"
#include "results/result_set_records.h"
#include "results/results_mesh.h"
#include "results/stage_result_source.h"

#include <algorithm>
#include <cmath>

using resultrecords::ReadsStrains;

CResultSet::CResultSet(IStageResultSource *source)
    : m_source(source)
{
}

CResultSet::~CResultSet()
{
    // No means file is written once the set is gone: the document's folder may go next (and the
    // work ahead reads the mesh's element table).
    m_meansAhead.Stop();
    m_meansWriter.Stop(true);
}

void CResultSet::Invalidate()
{
    CContourBandSet::Invalidate();
    m_stage = -1;
    m_referenceStage = -1;
    m_stageLoaded = false;
}

int CResultSet::GetEvaluationMode() const
{
    return GetResultMode(m_referenceStage > 0, m_referenceMode);
}

bool CResultSet::IsNodeActive(int node) const
{
    return node >= 0 && node < static_cast<int>(m_records.size()) && m_records[node].IsActive();
}

QPointF CResultSet::GetNodeDisplacement(int node) const
{
    if (node < 0 || node >= static_cast<int>(m_records.size()))
        return {DBL_MAX, DBL_MAX};
    return {m_records[node].GetDisplacementValue(dataid::kHorizontalDisplacement),
            m_records[node].GetDisplacementValue(dataid::kVerticalDisplacement)};
}

QPointF CResultSet::GetNodeAbsoluteDisplacement(int node) const
{
    if (node < 0 || node >= static_cast<int>(m_records.size()))
        return {DBL_MAX, DBL_MAX};
    double h = DBL_MAX, v = DBL_MAX;
    m_records[node].GetAbsoluteDisplacement(h, v);
    return {h, v};
}

CResultSet::NodeSample CResultSet::GetNodeSample(const CResultsMesh &mesh, int node) const
{
    NodeSample sample;
    if (node >= 0 && node < m_calculator.GetNodeCount()) {
        const QPointF p = NodePosition(node);
        sample.x = p.x();
        sample.y = p.y();
    } else {
        mesh.JXMesh::GetNodeXY(node, sample.x, sample.y, 0);
    }
    const QPointF d = GetNodeDisplacement(node);
    const QPointF a = GetNodeAbsoluteDisplacement(node);
    sample.dx = d.x();
    sample.dy = d.y();
    sample.absoluteDx = a.x();
    sample.absoluteDy = a.y();
    return sample;
}

const std::vector<CMeshNodePair> &CResultSet::GetStageBoundaryEdges() const
{
    static const std::vector<CMeshNodePair> none;
    return m_outlineMesh && m_stage >= 1 ? m_outlineMesh->GetStageOutline(m_stage - 1) : none;
}

std::size_t CResultSet::GetMemoryBytes() const
{
    std::size_t bytes = m_calculator.GetMemoryBytes();
    bytes += m_records.capacity() * sizeof(CResultRecord);
    bytes += m_yield.capacity() * sizeof(m_yield[0]);
    bytes += m_elementNodes.capacity() * sizeof(ElementNodes);
    bytes += m_elementCounts.capacity();
    bytes += m_referenceNodes.capacity() * sizeof(m_referenceNodes[0]);
    bytes += m_elementValues.capacity() * sizeof(m_elementValues[0]);
    for (const EvaluationScratch &scratch : m_scratch)
        bytes += scratch.materials.capacity() * sizeof(std::int32_t)
            + scratch.references.capacity() * sizeof(scratch.references[0])
            + scratch.values.capacity() * sizeof(double);
    bytes += GetBandMemoryBytes();
    for (const ActiveBits &bits : m_activeBits)
        bytes += bits.words.capacity() * sizeof(std::uint64_t);
    for (const std::vector<std::uint64_t> &codes : m_codeScratch)
        bytes += codes.capacity() * sizeof(std::uint64_t);
    return bytes;
}

CResultSet::FileNumbers CResultSet::FileNumbersOf(const CResultsMesh &mesh, int stage) const
{
    const int c = mesh.GetResultStageCount() > 0 ? mesh.GetResultStageCount() : stage;
    FileNumbers numbers;
    if (stage <= c) {
        numbers.stress = stage;
    } else {
        const auto &reduction = mesh.GetStrengthReductionStages();
        const int record = stage - c - 1;
        const int offset
            = record < static_cast<int>(reduction.size()) ? reduction[record].offset : record;
        numbers.stress = c + 1 + offset;
    }
    numbers.groundwater = std::min(stage, c);
    return numbers;
}

void CResultSet::GrowNodeArrays(int count)
{
    if (count > static_cast<int>(m_records.size()))
        m_records.resize(count);
}

bool CResultSet::LoadStage(int referenceMode, const CUbiquitousJointSettings *joints,
                           CContourSettings *settings, CResultsMesh &mesh, const void *owner,
                           int stage, int referenceStage, int dataId, const QString &userDataName)
{
    const CDisplaySettings *display = mesh.GetDisplaySettings();
    const bool deform = display && display->m_deform_contours;
    const bool shrink = display && display->m_shrink_contours;
    const double scale = display ? display->GetDeformationScale() : DBL_MAX;
    const int levels = settings ? settings->m_num_contours : m_num_bands;
    const double settingsMinimum = settings ? settings->m_minimum : DBL_MAX;
    const double settingsMaximum = settings ? settings->m_maximum : DBL_MAX;

    // 1. Reuse.
    if (owner == m_owner && stage == m_stage && referenceStage == m_referenceStage
        && dataId == m_data_id && userDataName == m_userDataName && shrink == m_shrunkContours
        && deform == m_deformedContours && referenceMode == m_referenceMode
        && (!deform || scale == m_deformationScale) && levels == m_num_bands
        && settingsMinimum == m_minimum && settingsMaximum == m_maximum
        && settingsMinimum != DBL_MAX && settingsMaximum != DBL_MAX)
        return true;

    if (!mesh.HasElementTable())
        mesh.BuildElementTable();
    const int nodeCount = mesh.GetNumNodes();

    // The stage's records and averaged samples depend on the stage, the reference stage and the
    // evaluation mode only: another quantity, range or drawing setting of the loaded stage keeps
    // them and redoes only the values, the range and the bands.
    const bool sameStage = m_stageLoaded && stage == m_stage && referenceStage == m_referenceStage
        && referenceMode == m_referenceMode && m_calculator.GetNodeCount() == nodeCount
        && static_cast<int>(m_elementNodes.size()) == mesh.GetNumTableElements();
    // The node values stay too for the same quantity, unless they come from a formula or from
    // the joint settings, which may have changed since.
    const bool sameValues = sameStage && dataId == m_data_id && dataId == m_valuesDataId
        && userDataName == m_userDataName && dataId != dataid::kUserData
        && dataId != dataid::kUserDataAlternate && dataId != dataid::kUbiquitousJointsFactor;
    // 2. Keys.
    m_deformationScale = scale;
    m_deformedContours = deform;
    m_shrunkContours = shrink;
    m_referenceStage = referenceStage;
    m_owner = owner;
    m_stage = stage;
    m_data_id = dataId;
    m_num_bands = std::clamp(levels, 1, CContourBandSet::kMaxBuiltBands);
    m_settings = settings;
    m_pSettings = settings;
    m_userDataName = userDataName;
    m_referenceMode = referenceMode;
    m_lastElementHit = -1;
    if (!sameValues)
        m_valuesDataId = -1;

    // The means worked out ahead give the stage's file up and wait while the stage is loaded.
    m_meansAhead.LoadStarts(FileNumbersOf(mesh, stage).stress);
    struct AheadPause
    {
        stagemeans::CAheadWorker &worker;
        ~AheadPause() { worker.LoadEnds(); }
    } pause {m_meansAhead};

    if (!sameStage)
        LoadStageRecords(mesh, stage, referenceStage);
    if (ReadsStrains(dataId))
        LoadStrains(mesh);

    // 11. Range (the values note their extremes when the range is to be worked out).
    const bool automaticRange
        = settings && settings->m_minimum == DBL_MAX && settings->m_maximum == DBL_MAX;
    double minimum = DBL_MAX, maximum = DBL_MAX;
    EvaluateElementNodes(
        mesh, joints, userDataName,
        automaticRange
            && !mesh.GetDataRange(stage, referenceStage, dataId, userDataName, minimum, maximum));
    if (automaticRange) {
        ComputeDataRange(minimum, maximum, dataId, mesh, joints,
                         settings->m_range_mode == contour::kRangeAutoAllStages);
        settings->SetDataRange(minimum, maximum);
    }
    if (settings) {
        m_minimum = settings->m_minimum;
        m_maximum = settings->m_maximum;
    }

    // 12. Bands.
    BuildContourBands(mesh, joints, userDataName, nullptr);

    // 13. The stage outline is taken from the mesh when it is first asked for.
    m_outlineMesh = &mesh;
    if (!sameStage)
        StartStageMeansAhead(mesh, stage);
    return true;
}

void CResultSet::LoadStageRecords(CResultsMesh &mesh, int stage, int referenceStage)
{
    // The means file of the stage loaded last is written from the data replaced now.
    StopStageMeansWrite();
    // The band pieces are made from the stage data that is replaced now.
    Clear();
    m_stageLoaded = false;
    m_strainsLoaded = false;
    m_storedDataId = -1;
    m_recordValuesPending = false;
    m_directionsValid = false;
    m_grid.Clear();
    const int nodeCount = mesh.GetNumNodes();

    // 5. Arrays; their storage is kept from load to load. The node and yield records are reset
    // by the stage read (while the strains are parsed).
    if (m_calculator.GetNodeCount() != nodeCount) {
        m_calculator.Resize(nodeCount);
        // Node positions do not change while the mesh lives: set them once.
        for (int node = 0; node < nodeCount; ++node) {
            double x = 0, y = 0;
            mesh.JXMesh::GetNodeXY(node, x, y, 0);
            m_calculator.SetPosition(node, x, y);
        }
    }
    m_calculator.ResetCurrent();
    m_listPorePressure.clear();
    m_listReferencePorePressure.clear();
    FillElementNodes(mesh);

    // 6-8. The stage; its strains only when the quantity reads them (LoadStrains reads them
    // later for a quantity that does).
    const bool strains = ReadsStrains(m_data_id);
    bool groundwaterRead = false;
    // The nodes the stage uses are read from the mesh's node activity tables where it has them,
    // as the node records are reset, and kept as bits for the stage's later loads. Otherwise the
    // mesh works them out (once per stage) while the stresses are read, on the thread that
    // resets the node records and just before it does, so that the reset sets the flags in its
    // one pass over the records.
    const bool fromTables = KeepsStageActiveBits(mesh, stage - 1);
    m_readActiveMesh = fromTables ? &mesh : nullptr;
    m_readActiveStage = stage - 1;
    const std::vector<std::uint8_t> *active
        = fromTables ? nullptr : mesh.FindStageActiveNodes(stage - 1);
    m_readActiveFlags = active;
    std::function<void()> findActive;
    if (!fromTables && !active)
        findActive = [&] {
            active = &mesh.GetStageActiveNodes(stage - 1);
            m_readActiveFlags = active;
        };
    ReadStageFiles(mesh, stage, 0, strains, groundwaterRead, findActive);
    if (!CheckStageFileCoversStage(FileNumbersOf(mesh, stage).stress, 0)) {
        // The stage is read again without the file, as a stage whose file could not be read.
        m_calculator.ResetCurrent();
        mesh.GetYieldCounts().ForgetYieldedMeshElements(stage);
        groundwaterRead = false;
        m_readActiveFlags = active;
        ReadStageFiles(mesh, stage, 0, strains, groundwaterRead, {});
    }
    if (!m_readActiveApplied)
        ApplyActiveFlags(ReadActiveFlags());
    else if (fromTables)
        m_activeBits[static_cast<std::size_t>(stage - 1)].complete = true;
    m_readActiveFlags = nullptr;
    m_readActiveMesh = nullptr;
    m_calculator.FinishCurrent();

    // 9. The reference stage.
    if (referenceStage > 0) {
        m_calculator.ResetReference();
        bool referenceGroundwater = false;
        ReadStageFiles(mesh, referenceStage, 1, strains, referenceGroundwater, {});
        if (!CheckStageFileCoversStage(FileNumbersOf(mesh, referenceStage).stress, 1)) {
            m_calculator.ResetReference();
            for (std::array<int, 3> &record : m_yield)
                record[0] = 0;
            ReadStageFiles(mesh, referenceStage, 1, strains, referenceGroundwater, {});
        }
        m_calculator.FinishReference();
    }

    // 10. Pore pressures and discharge velocities.
    if (mesh.HasStageValueLists() || groundwaterRead) {
        if (mesh.GetNumJointElements() > 0 && groundwaterRead) {
            CompleteCoincidentNodes(mesh, 0);
            if (referenceStage > 0)
                CompleteCoincidentNodes(mesh, 1);
        }
        PassPorePressures(groundwaterRead);
    }
    m_stageLoaded = true;
    m_strainsLoaded = strains;
    StartStageMeansWrite(mesh, stage);
}

bool CResultSet::CheckStageFileCoversStage(int fileNumber, int slot)
{
    // Each file is looked at once, on its first load; a set without stress results has
    // nothing to look at.
    if (!m_source || fileNumber < 1 || !m_source->HasResults(ResultFamily::Stress))
        return true;
    const auto index = static_cast<std::size_t>(fileNumber - 1);
    if (m_checkedStageFiles.size() <= index)
        m_checkedStageFiles.resize(index + 1, 0);
    if (m_checkedStageFiles[index])
        return true;
    m_checkedStageFiles[index] = 1;
    // A file that failed to convert was named then and gave no records.
    if (!m_stressFileRead[slot == 0 ? 0 : 1])
        return true;
    if (slot == 0 && m_meansCoverage.known)
        return m_meansCoverage.missing == 0
            || !ReportMissingRecords(fileNumber, m_meansCoverage.missing, m_meansCoverage.drawn);
    // Every element the stage draws has a record in a file the solver wrote for this model; a
    // file written for a smaller mesh leaves the elements beyond it without one.
    const std::size_t elements = std::min(m_elementNodes.size(), m_yield.size());
    const int slices = resultset::SliceCount(elements, GetElementsPerSlice());
    std::vector<std::array<int, 2>> counts(static_cast<std::size_t>(slices), {0, 0});
    resultset::ForEachSlice(elements, slices, [&](int slice, std::size_t begin, std::size_t end) {
        int drawnHere = 0, missingHere = 0;
        for (std::size_t e = begin; e < end; ++e) {
            const ElementNodes &entry = m_elementNodes[e];
            const bool drawnElement = slot == 0
                ? entry.count > 0
                : entry.referenceNodeCount >= 3 && entry.referenceMaterial > 0;
            const bool recorded = slot == 0
                ? m_yield[e][2] >= 0
                : e < m_referenceRecords.size() && m_referenceRecords[e];
            drawnHere += drawnElement;
            missingHere += drawnElement && !recorded;
        }
        counts[static_cast<std::size_t>(slice)] = {drawnHere, missingHere};
    });
    int drawn = 0, missing = 0;
    for (const std::array<int, 2> &count : counts) {
        drawn += count[0];
        missing += count[1];
    }
    return missing == 0 || !ReportMissingRecords(fileNumber, missing, drawn);
}

bool CResultSet::ReportMissingRecords(int fileNumber, int missing, int drawn)
{
    return m_source->ReportStageFileFault(
        ResultFamily::Stress, fileNumber,
        QStringLiteral("has no values for %1 of the %2 elements of the stage: it was written "
                       "for a smaller mesh.")
            .arg(missing)
            .arg(drawn));
}

void CResultSet::LoadStrains(CResultsMesh &mesh)
{
    if (!m_stageLoaded || m_strainsLoaded)
        return;
    m_strainsLoaded = true;
    ReadStrainFile(mesh, m_stage, 0);
    if (m_referenceStage > 0)
        ReadStrainFile(mesh, m_referenceStage, 1);
}

void CResultSet::ReadStrainFile(CResultsMesh &mesh, int stage, int slot)
{
    if (!m_source || !m_source->HasResults(ResultFamily::Strain))
        return;
    const QString path
        = m_source->EnsureStageCached(ResultFamily::Strain, FileNumbersOf(mesh, stage).stress);
    CCacheFileView file;
    if (path.isEmpty() || !file.Open(path))
        return;
    ++m_filesOpened;
    mesh.SetHasStrainResults(true);
    const ResultRecordLayout layout = m_source->GetRecordLayout();
    const bool reference = slot == 1;
    m_calculator.StrainAverager(reference).Reset();
    CByteCursor records, marks;
    if (file.FindSection(cachesection::kStrains, records)) {
        const int slices = resultset::SliceCount(m_elementNodes.size(), GetElementsPerSlice());
        if (slices > 1) {
            std::vector<RecordSlice> split;
            if (file.FindSection(cachesection::kRecordMarks, marks))
                split = SplitRecordsAtMarks(records, marks, slices);
            if (split.empty())
                split = SplitRecords(records, layout, slices, file);
            m_calculator.StrainAverager(reference).Allocate();
            // Takes the means too.
            ReadSamplesInSlices(mesh, layout, stage, slot, slices, nullptr, {}, {}, &file, records,
                                split, NodeElementRanges(slot));
            return;
        }
        ReadStrains(records, layout, slot, &file);
    }
    m_calculator.FinishStrains(reference);
}

void CResultSet::ResetNodeRecords(const CResultsMesh &mesh)
{
    // The records are reset in place, keeping their memory from stage to stage.
    const std::size_t count = static_cast<std::size_t>(std::max(mesh.GetNumNodes(), 0));
    if (m_records.size() != count) {
        m_records.assign(count, CResultRecord());
        return;
    }
    for (CResultRecord &record : m_records)
        record.Reset();
}

void CResultSet::ResetYieldRecords()
{
    const int elementCount = static_cast<int>(m_elementNodes.size());
    m_yield.resize(elementCount);
    for (int e = 0; e < elementCount; ++e)
        m_yield[e] = {0, 0, -1}; // the stage's record sets the element's number
}
