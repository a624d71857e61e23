// Reading a stage's records into a result set: the stage files and their sections, the
// displacements, the groundwater and pore pressures; the records split into slices read side by
// side. The stress and strain samples are averaged in result_set_samples.cpp.
#include "results/result_set.h"

#include "mesh/mesh_support.h"
#include "results/cache_file_view.h"
#include "results/data_ids.h"
#include "results/result_set_parallel.h"
#include "results/result_set_records.h"
#include "results/results_mesh.h"
#include "results/stage_result_source.h"

#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>

using namespace resultrecords;

namespace resultrecords {
std::atomic<std::int64_t> g_readStep {128 << 10};
} // namespace resultrecords

namespace {

bool IsUnset(double value)
{
    return !(value < DBL_MAX) || std::isnan(value) || value <= -DBL_MAX;
}

// Pages of a section are given back behind its reader in steps of this many bytes.
constexpr std::int64_t kReleaseStep = 1 << 20;

} // namespace

std::vector<CResultSet::RecordSlice> CResultSet::SplitRecords(CByteCursor cursor,
                                                              const ResultRecordLayout &layout,
                                                              int slices,
                                                              const CCacheFileView &file)
{
    std::vector<RecordSlice> result;
    const unsigned char *start = cursor.Position();
    const std::int64_t total = cursor.Remaining();
    const unsigned char *released = start;
    for (;;) {
        const unsigned char *record = cursor.Position();
        if (record - released >= kReleaseStep) {
            file.Release(released, record);
            released = record;
        }
        std::int32_t number = -1, second = 0, kind = -1;
        if (!cursor.ReadInt(number) || number == -1)
            break;
        if (!cursor.ReadInt(second) || !cursor.ReadInt(kind))
            break;
        const bool known = kind >= 0 && kind <= kKindSpring;
        const int points = known ? layout.PointsPerElement(kind) : 0;
        const int recordSize = known ? layout.PointRecordSize(kind) : 0;
        if (!cursor.Take(std::int64_t(points) * recordSize))
            break;
        if (!IsContinuumKind(kind) || static_cast<int>(result.size()) >= slices)
            continue;
        if (result.empty()) {
            result.push_back({start, nullptr, number - 1});
        } else if ((record - start) * slices >= total * static_cast<std::int64_t>(result.size())) {
            if (number - 1 <= result.back().firstElement)
                return {};
            result.back().end = record;
            result.push_back({record, nullptr, number - 1});
        }
    }
    file.Release(released, cursor.Position());
    if (!result.empty())
        result.back().end = cursor.End();
    return result;
}

std::vector<CResultSet::RecordSlice> CResultSet::SplitRecordsAtMarks(CByteCursor cursor,
                                                                     CByteCursor marks, int slices)
{
    std::int32_t count = 0;
    if (!marks.ReadInt(count) || count < 1 || count > marks.Remaining() / 12)
        return {};
    const unsigned char *start = cursor.Position();
    const std::int64_t total = cursor.Remaining();
    std::vector<RecordSlice> result;
    std::int64_t previous = -1;
    for (int i = 0; i < count && static_cast<int>(result.size()) < slices; ++i) {
        std::int64_t offset = -1;
        std::int32_t number = -1;
        if (!marks.ReadInt64(offset) || !marks.ReadInt(number))
            return {};
        if (offset <= previous || offset >= total)
            return {};
        previous = offset;
        const bool first = result.empty();
        if (!first && offset * slices < total * static_cast<std::int64_t>(result.size()))
            continue;
        // A mark that starts a slice names a continuum record of the section (only those are
        // looked at: each lies on a page of its own).
        CByteCursor record(start + offset, cursor.End());
        std::int32_t recorded = -1, second = 0, kind = -1;
        if (!record.ReadInt(recorded) || !record.ReadInt(second) || !record.ReadInt(kind)
            || recorded != number || !IsContinuumKind(kind))
            return {};
        if (first) {
            result.push_back({start, nullptr, number - 1});
        } else {
            if (number - 1 <= result.back().firstElement)
                return {};
            result.back().end = start + offset;
            result.push_back({start + offset, nullptr, number - 1});
        }
    }
    if (!result.empty())
        result.back().end = cursor.End();
    return result;
}

void CResultSet::SetRecordReadStep(std::int64_t bytes)
{
    g_readStep = std::max<std::int64_t>(bytes, 0);
}

std::int64_t CResultSet::GetRecordReadStep()
{
    return g_readStep;
}

void CResultSet::ReadStageFiles(CResultsMesh &mesh, int stage, int slot, bool withStrains,
                                bool &groundwaterRead, const std::function<void()> &beside)
{
    if (slot == 0)
        m_readActiveApplied = false;
    if (!m_source) {
        if (slot == 0) {
            ResetNodeRecords(mesh);
            ResetYieldRecords();
        }
        if (beside)
            beside();
        return;
    }
    const ResultRecordLayout layout = m_source->GetRecordLayout();
    const FileNumbers numbers = FileNumbersOf(mesh, stage);
    CCacheFileView file;
    CCacheFileView strainFile;
    bool stresses = false, strains = false;
    QString stressPath;
    if (slot == 0) {
        m_meansToWrite.pending = false;
        m_meansCoverage.known = false;
    }
    if (m_source->HasResults(ResultFamily::Stress)) {
        stressPath = m_source->EnsureStageCached(ResultFamily::Stress, numbers.stress);
        stresses = !stressPath.isEmpty() && file.Open(stressPath);
        if (stresses)
            ++m_filesOpened;
    }
    m_stressFileRead[slot == 0 ? 0 : 1] = stresses;
    if (slot == 1)
        m_referenceRecords.assign(m_elementNodes.size(), 0);
    if (withStrains && m_source->HasResults(ResultFamily::Strain)) {
        const QString path = m_source->EnsureStageCached(ResultFamily::Strain, numbers.stress);
        strains = !path.isEmpty() && strainFile.Open(path);
        if (strains) {
            ++m_filesOpened;
            mesh.SetHasStrainResults(true);
        }
    }
    // The sections of the stress file are found here, in the order the readers would ask for
    // them, and each reader then walks its own.
    CByteCursor maxNodes, displacements, stressRecords, strainRecords, stressMarks, strainMarks;
    bool hasMaxNodes = false, hasDisplacements = false, hasStresses = false, hasStrains = false;
    bool hasStressMarks = false, hasStrainMarks = false;
    if (stresses) {
        hasMaxNodes = file.FindSection(cachesection::kMaxNumNodes, maxNodes);
        hasDisplacements = file.FindSection(cachesection::kDisplacements, displacements);
        hasStresses = file.FindSection(cachesection::kStresses, stressRecords);
        hasStressMarks = hasStresses && file.FindSection(cachesection::kRecordMarks, stressMarks);
    }
    if (strains) {
        hasStrains = strainFile.FindSection(cachesection::kStrains, strainRecords);
        hasStrainMarks
            = hasStrains && strainFile.FindSection(cachesection::kRecordMarks, strainMarks);
    }
    // Slot 0 takes the stage's stresses from their means file where a load before left one that
    // fits; otherwise the records are walked, and the means file is written after the load.
    stagemeans::CReader means;
    bool fromMeans = false;
    if (slot == 0 && hasStresses) {
        stagemeans::Key key;
        if (StageMeansKey(mesh, file, numbers.stress, key)) {
            const QString meansPath = stagemeans::PathFor(stressPath);
            fromMeans = key.shapes != 0 && means.Open(meansPath, key);
            m_meansToWrite = {!fromMeans, meansPath, key};
        }
    }
    const bool walkStresses = hasStresses && !fromMeans;
    // The means file's parts are read side by side with the other tasks below, and finished
    // after them.
    std::array<bool, kStageMeansParts> meansPartsRead {};
    if (fromMeans)
        PrepareStageMeans();
    auto stressesFromMeans = [&] {
        bool read = true;
        for (bool part : meansPartsRead)
            read = read && part;
        if (FinishStageMeans(means, mesh, stage, read))
            return;
        // A means file that does not fit the stage: the records, in one pass.
        m_calculator.StressAverager(false).Reset();
        ResetYieldRecords();
        ReadStresses(stressRecords, mesh, layout, stage, 0, &file);
        m_calculator.FinishStresses(false);
        m_meansToWrite.pending = true;
    };
    auto readMeansParts = [&](std::vector<std::function<void()>> &tasks) {
        for (int part = 0; part < kStageMeansParts; ++part)
            tasks.push_back([&, part] {
                meansPartsRead[static_cast<std::size_t>(part)] = ReadStageMeansPart(means, part);
            });
    };

    // The converter's marks split the records at once; a file without them is walked.
    auto split = [&](CByteCursor records, bool marked, CByteCursor marks,
                     const CCacheFileView &view, int count) {
        std::vector<RecordSlice> slices;
        if (marked)
            slices = SplitRecordsAtMarks(records, marks, count);
        return slices.empty() ? SplitRecords(records, layout, count, view) : slices;
    };

    // Large meshes read the stress and the strain records in slices side by side (see
    // ReadSamplesInSlices); the slices are found while the node records are reset.
    const int slices = resultset::SliceCount(m_elementNodes.size(), GetElementsPerSlice());
    const bool sliced = slices > 1 && (walkStresses || hasStrains);
    std::vector<RecordSlice> stressSlices, strainSlices;
    const std::vector<std::array<int, 2>> *nodeElements = nullptr;

    // The node records with the displacements, the stress samples with the yield records, the
    // strain samples and the caller's work touch separate data, so they run side by side; the
    // averages of each family are taken as soon as its samples are in.
    std::vector<std::function<void()>> tasks;
    // Slot 0's records are reset while the displacements are read into them, in one pass over
    // the records; where the file lists its nodes in growing order, in parts of the node range
    // side by side, each setting the active flags known before the read. With the means file's
    // parts they wake no more workers than a pass in slices does (8 slices).
    const int resetNodes = slot == 0 ? std::max(mesh.GetNumNodes(), 0) : -1;
    std::vector<DisplacementPart> nodeParts;
    if (stresses && hasDisplacements
        && ResetsRecordsInPlace(hasMaxNodes ? &maxNodes : nullptr, resetNodes))
        nodeParts = SplitDisplacements(
            displacements, &file, m_records.size(),
            std::min(resultset::SliceCount(m_records.size(), 4 * GetElementsPerSlice()),
                     8 - kStageMeansParts));
    std::vector<std::uint8_t> nodePartsRead(nodeParts.size(), 0);
    ActiveNodeFlags partFlags;
    if (!nodeParts.empty()) {
        partFlags = ReadActiveFlags();
        if (!partFlags.IsKnown() || partFlags.Size() > m_records.size())
            partFlags = ActiveNodeFlags();
        m_readActiveApplied = partFlags.IsKnown();
    }
    auto readNodePart = [&](std::size_t part) {
        nodePartsRead[part]
            = ReadDisplacementPart(m_records, displacements, nodeParts[part], &file, partFlags);
    };
    if (nodeParts.empty()) {
        tasks.push_back([&] {
            // The first task, which this thread takes: the means file's shorter parts go to the
            // workers, and this thread takes those that no worker has taken once it is done.
            // The caller's work first: it may give the stage's active flags, which the reset
            // below then sets in its pass over the records.
            if (beside)
                beside();
            if (slot == 0 && !stresses)
                ResetNodeRecords(mesh);
            if (stresses)
                ReadDisplacements(hasMaxNodes ? &maxNodes : nullptr,
                                  hasDisplacements ? &displacements : nullptr, slot, &file,
                                  resetNodes);
        });
        if (fromMeans)
            readMeansParts(tasks);
    } else {
        // This thread takes the first part; the workers start on the means file's parts, which
        // take longer, and the caller's work (flags it finds are set after the read).
        tasks.push_back([&] { readNodePart(0); });
        if (fromMeans)
            readMeansParts(tasks);
        if (beside)
            tasks.push_back([&] { beside(); });
        for (std::size_t part = 1; part < nodeParts.size(); ++part)
            tasks.push_back([&, part] { readNodePart(part); });
    }
    if (sliced) {
        if (!fromMeans)
            tasks.push_back([&] {
                if (slot == 0)
                    ResetYieldRecords();
                if (hasStresses)
                    stressSlices = split(stressRecords, hasStressMarks, stressMarks, file, slices);
            });
        if (hasStrains)
            tasks.push_back([&] {
                strainSlices
                    = split(strainRecords, hasStrainMarks, strainMarks, strainFile, slices);
            });
        tasks.push_back([&] {
            if (walkStresses)
                m_calculator.StressAverager(slot == 1).Allocate();
            if (hasStrains)
                m_calculator.StrainAverager(slot == 1).Allocate();
            nodeElements = &NodeElementRanges(slot);
        });
    } else {
        if (!fromMeans)
            tasks.push_back([&] {
                if (slot == 0)
                    ResetYieldRecords();
                if (hasStresses)
                    ReadStresses(stressRecords, mesh, layout, stage, slot, &file);
                m_calculator.FinishStresses(slot == 1);
            });
        if (strains) {
            tasks.push_back([&] {
                if (hasStrains)
                    ReadStrains(strainRecords, layout, slot, &strainFile);
                m_calculator.FinishStrains(slot == 1);
            });
        }
    }
    resultset::ForEachSlice(tasks.size(), static_cast<int>(tasks.size()),
                            [&](int task, std::size_t, std::size_t) { tasks[task](); });
    // A part whose entries were out of order leaves the records to one pass over the section.
    if (std::find(nodePartsRead.begin(), nodePartsRead.end(), 0) != nodePartsRead.end())
        ReadDisplacements(hasMaxNodes ? &maxNodes : nullptr, &displacements, slot, &file,
                          resetNodes);
    else if (!nodeParts.empty())
        ++m_nodeRecordPartReads;
    if (fromMeans)
        stressesFromMeans();
    if (sliced) {
        ReadSamplesInSlices(mesh, layout, stage, slot, slices, walkStresses ? &file : nullptr,
                            stressRecords, stressSlices, hasStrains ? &strainFile : nullptr,
                            strainRecords, strainSlices, *nodeElements);
    }
    if (stresses) {
        ApplyPorePressureLists(mesh, stage, slot);
        file.Close();
    }
    strainFile.Close();
    if (m_source->HasResults(ResultFamily::Groundwater)) {
        const QString path
            = m_source->EnsureStageCached(ResultFamily::Groundwater, numbers.groundwater);
        if (!path.isEmpty() && file.Open(path)) {
            ++m_filesOpened;
            mesh.SetHasGroundwaterResults(true);
            ReadGroundwater(file, mesh, layout, slot, stage - 1);
            if (slot == 0)
                groundwaterRead = true;
            file.Close();
        }
    }
}

const std::vector<std::array<int, 2>> &CResultSet::NodeElementRanges(int slot)
{
    // Filled in storage kept from load to load. The stage's ranges stay while the elements keep
    // their nodes (the field's shape stamp): without joints every stage has the table's nodes.
    std::vector<std::array<int, 2>> &ranges = m_nodeElementRanges[slot == 0 ? 0 : 1];
    const auto nodes = static_cast<std::size_t>(std::max(m_calculator.GetNodeCount(), 0));
    if (slot == 0) {
        if (m_nodeElementRangesStamp != 0 && m_nodeElementRangesStamp == m_fieldShapeStamp
            && ranges.size() == nodes)
            return ranges;
        m_nodeElementRangesStamp = m_fieldShapeStamp;
    }
    ++m_nodeElementRangeBuilds;
    ranges.assign(nodes, {INT_MAX, -1});
    const int nodeCount = static_cast<int>(ranges.size());
    for (int element = 0; element < static_cast<int>(m_elementNodes.size()); ++element) {
        const ElementNodes &entry = m_elementNodes[element];
        const int n = slot == 0 ? entry.nodeCount : entry.referenceNodeCount;
        const auto &nodes = slot == 0 ? entry.nodes : ReferenceNodesOf(entry);
        for (int i = 0; i < n && i < 8; ++i) {
            const int node = nodes[i];
            if (node < 0 || node >= nodeCount)
                continue;
            ranges[node][0] = std::min(ranges[node][0], element);
            ranges[node][1] = std::max(ranges[node][1], element);
        }
    }
    return ranges;
}

bool CResultSet::ReadGroundwater(CCacheFileView &file, CResultsMesh &mesh,
                                 const ResultRecordLayout &layout, int slot, int stageIndex)
{
    CByteCursor cursor;
    if (file.FindSection(cachesection::kMaxNumNodes, cursor)) {
        std::int32_t n = 0;
        if (cursor.ReadInt(n) && n > static_cast<int>(m_records.size()) && n < (1 << 28))
            GrowNodeArrays(n);
    }
    if (!file.FindSection(cachesection::kHeadAndPorePressures, cursor))
        return false;
    const double unitWeight = mesh.GetUnitWeightOfWater();
    const int meshNodes = mesh.GetNumNodes();
    std::vector<int> group;
    auto groupOf = [&](int node) -> const std::vector<int> & {
        group.clear();
        if (mesh.GetLinkedNodeCount() > 0 && mesh.GetMasterNode(node) == node)
            mesh.GetLinkedNodes(node, group, true);
        if (group.empty())
            group.push_back(node);
        return group;
    };
    for (;;) {
        std::int32_t node = -1;
        double total = 0, pressure = 0;
        if (!cursor.ReadInt(node) || node == -1)
            break;
        if (!cursor.ReadDouble(total) || !cursor.ReadDouble(pressure))
            break;
        if (node < 0 || node >= meshNodes || node >= static_cast<int>(m_records.size()))
            continue;
        for (int member : groupOf(node)) {
            if (member >= 0 && member < static_cast<int>(m_records.size()))
                m_records[member].SetHeads(total, pressure, unitWeight, slot);
        }
    }
    if (!file.FindSection(cachesection::kFluxes, cursor))
        return false;
    const int elementCount = static_cast<int>(m_elementNodes.size());
    const int nodeCount = m_calculator.GetNodeCount();
    ForEachElementRecord(
        cursor, layout, true, [&](int number, int, int points, const PointBlock &block) {
            const int element = number - 1;
            if (element < 0 || element >= elementCount)
                return;
            const ElementNodes &entry = m_elementNodes[element];
            const int material = slot == 0 ? entry.material : entry.referenceMaterial;
            if (material < 1)
                return;
            for (int p = 0; p < points; ++p) {
                const int node = block.Node(p);
                if (node < 0 || node >= nodeCount)
                    continue;
                const double v0 = -block.Value(p, 0), v1 = -block.Value(p, 1),
                             v2 = -block.Value(p, 2), v3 = -block.Value(p, 3);
                for (int member : groupOf(node)) {
                    if (member < 0 || member >= nodeCount)
                        continue;
                    if (slot == 0)
                        m_calculator.AddGroundwaterSample(member, v0, v1, v2, v3, material);
                    else
                        m_calculator.AddReferenceGroundwaterSample(member, v0, v1, v2, v3,
                                                                   material);
                }
            }
        });
    if (!file.FindSection(cachesection::kDischargeSections, cursor))
        return false;
    std::int32_t count = 0;
    if (!cursor.ReadInt(count) || count < 0 || count > cursor.Remaining() / 8)
        return true;
    for (int k = 0; k < count; ++k) {
        double value = 0;
        if (!cursor.ReadDouble(value))
            break;
        mesh.SetDischargeValue(value, k, stageIndex);
    }
    return true;
}

void CResultSet::ApplyPorePressureLists(const CResultsMesh &mesh, int stage, int slot)
{
    if (!mesh.HasStageValueLists())
        return;
    const auto *lists = mesh.GetStageValueLists();
    const int index = FileNumbersOf(mesh, stage).groundwater - 1;
    if (index < 0 || index >= static_cast<int>(lists->size()))
        return;
    const std::vector<double> &list = (*lists)[index];
    const int nodes = static_cast<int>(m_records.size());
    int limit = 0;
    if (mesh.GetSupport().GetNumInfiniteNodes() > 0)
        limit = std::min<int>(nodes, static_cast<int>(list.size()));
    else if (static_cast<int>(list.size()) == nodes)
        limit = nodes;
    std::vector<double> &target = slot == 0 ? m_listPorePressure : m_listReferencePorePressure;
    target.assign(limit, DBL_MAX);
    for (int k = 0; k < limit; ++k) {
        target[k] = list[k];
        if (slot == 1)
            m_records[k].SetReferencePorePressure(list[k]);
    }
}

void CResultSet::PassPorePressures(bool groundwaterRead)
{
    const int mode = GetEvaluationMode();
    const int nodeCount = std::min<int>(m_calculator.GetNodeCount(), m_records.size());
    for (const ElementNodes &entry : m_elementNodes) {
        const int n = entry.nodeCount;
        if (n == 0 || entry.material <= 0)
            continue;
        for (int i = 0; i < n; ++i) {
            const int node = entry.nodes[i];
            const int referenceNode = ReferenceNodesOf(entry)[i];
            if (node < 0 || node >= nodeCount)
                continue;
            double pore = m_records[node].GetPorePressure();
            if (IsUnset(pore) && node < static_cast<int>(m_listPorePressure.size()))
                pore = m_listPorePressure[node];
            m_calculator.SetPorePressure(node, pore);
            if (m_referenceStage > 0 && referenceNode >= 0 && referenceNode < nodeCount)
                m_calculator.SetReferencePorePressure(
                    referenceNode, m_records[referenceNode].GetReferencePorePressure());
            if (groundwaterRead) {
                CResultRequest request;
                request.mode = mode;
                request.adjustment = kAdjustNone;
                request.key = entry.material;
                request.referenceKey = entry.referenceMaterial;
                request.node = node;
                request.referenceNode = referenceNode;
                m_records[node].SetDischargeX(m_calculator.GetDischargeX(request));
                m_records[node].SetDischargeY(m_calculator.GetDischargeY(request));
            }
        }
    }
}
