// A stage's stresses averaged at the nodes kept in a means file beside its stress cache file:
// written after a load that read the point records, read by the loads of the stage after it.
#include "results/result_set.h"

#include "results/cache_file_view.h"
#include "results/nodal_averager.h"
#include "results/results_mesh.h"
#include "results/stage_result_source.h"

#include <algorithm>

bool CResultSet::StageMeansKey(const CResultsMesh &mesh, const CCacheFileView &file, int fileNumber,
                               stagemeans::Key &key) const
{
    // With joints a stage chooses its elements' nodes, which the shape stamp does not follow.
    if (!m_source || mesh.GetNumJointElements() != 0 || m_fieldShapeStamp == 0)
        return false;
    std::int64_t size = 0, modified = 0;
    if (!file.GetIdentity(size, modified))
        return false;
    const CNodalAverager &averager = m_calculator.GetStressAverager(false);
    const ResultRecordLayout layout = m_source->GetRecordLayout();
    key.fileSize = size;
    key.fileModified = modified;
    // Worked out once per shape stamp by the first writer: until then no file is read.
    key.shapes = m_meansShapesStamp == m_fieldShapeStamp
        ? m_meansShapes
        : m_meansAhead.GetShapes(m_fieldShapeStamp);
    key.fileNumber = fileNumber;
    key.nodeCount = averager.GetNodeCount();
    key.elementCount = static_cast<std::int64_t>(m_elementNodes.size());
    key.width = averager.GetWidth();
    key.layout = (layout.quadratic ? 1 : 0) | (layout.axisymmetric ? 2 : 0);
    return true;
}

std::uint64_t CResultSet::ElementNodesChecksum(const stagemeans::IByteSink &sink) const
{
    std::uint64_t sum = 0x9e3779b97f4a7c15ULL;
    auto mix = [&sum](std::uint64_t value) {
        sum = (sum ^ value) * 0x100000001b3ULL;
        sum ^= sum >> 29;
    };
    for (std::size_t element = 0; element < m_elementNodes.size(); ++element) {
        if (element % 65536 == 0 && sink.Stopped())
            return 0;
        const ElementNodes &entry = m_elementNodes[element];
        mix(static_cast<std::uint64_t>(entry.nodeCount));
        for (int i = 0; i < entry.nodeCount && i < 8; ++i)
            mix(static_cast<std::uint32_t>(entry.nodes[static_cast<std::size_t>(i)]));
    }
    return sum | 1;
}

bool CResultSet::ReadStageMeans(stagemeans::CReader &reader, CResultsMesh &mesh, int stage)
{
    PrepareStageMeans();
    bool read = true;
    for (int part = 0; part < kStageMeansParts && read; ++part)
        read = ReadStageMeansPart(reader, part);
    return FinishStageMeans(reader, mesh, stage, read);
}

void CResultSet::PrepareStageMeans()
{
    m_calculator.StressAverager(false).Allocate();
    m_yield.resize(m_elementNodes.size());
    m_meansElementCounts = {};
}

bool CResultSet::ReadStageMeansPart(const stagemeans::CReader &reader, int part)
{
    // The node range in equal parts, and the elements' entries (about as many bytes as one of
    // them) as the last part.
    constexpr int kNodeParts = kStageMeansParts - 1;
    if (part < kNodeParts) {
        CNodalAverager &averager = m_calculator.StressAverager(false);
        const std::int64_t nodes = averager.GetNodeCount();
        return reader.ReadInlineSlots(averager, nodes * part / kNodeParts,
                                      nodes * (part + 1) / kNodeParts);
    }
    // The elements' yield records as the records left them, each element averaged under the
    // material it has in the stage; the elements the stage draws without a record are counted
    // on the way (CheckStageFileCoversStage).
    MeansElementCounts counted;
    const bool read
        = reader.ReadElements([&](int first, int count, const stagemeans::ElementEntry *entries) {
              const ElementNodes *elements = m_elementNodes.data() + first;
              std::array<int, 3> *yield = m_yield.data() + first;
              bool fits = true;
              for (int i = 0; i < count; ++i) {
                  const stagemeans::ElementEntry &entry = entries[i];
                  const bool recorded = entry.recorded != 0;
                  fits &= entry.material == elements[i].material;
                  yield[i] = recorded ? std::array<int, 3> {0, entry.yield, first + i}
                                      : std::array<int, 3> {0, 0, -1};
                  counted.yielded += recorded && entry.yield != 0;
                  const bool drawnHere = elements[i].count > 0;
                  counted.drawn += drawnHere;
                  counted.missing += drawnHere && !recorded;
              }
              return fits;
          });
    m_meansElementCounts = counted;
    return read;
}

bool CResultSet::FinishStageMeans(stagemeans::CReader &reader, CResultsMesh &mesh, int stage,
                                  bool partsRead)
{
    CNodalAverager &averager = m_calculator.StressAverager(false);
    if (!partsRead || !reader.ReadOverflowSlots(averager))
        return false;
    m_meansCoverage = {true, m_meansElementCounts.drawn, m_meansElementCounts.missing};
    averager.MarkFinished();
    CYieldCounts &counts = mesh.GetYieldCounts();
    if (counts.GetYieldedMeshElements(stage) == -1) {
        const std::int64_t total = reader.GetYieldedElements() >= 0 ? reader.GetYieldedElements()
                                                                    : m_meansElementCounts.yielded;
        counts.AddYieldedMeshElement(stage);
        for (std::int64_t i = 0; i < total; ++i)
            counts.AddYieldedMeshElement(stage);
    }
    ++m_stageMeansReads;
    return true;
}

void CResultSet::StartStageMeansWrite(const CResultsMesh &mesh, int stage)
{
    const MeansToWrite job = m_meansToWrite;
    m_meansToWrite.pending = false;
    const CNodalAverager &averager = m_calculator.GetStressAverager(false);
    if (!job.pending || !m_stressFileRead[0] || !averager.IsFinished() || !averager.InlineKeys()
        || m_yield.size() != m_elementNodes.size())
        return;
    const std::int64_t yielded = mesh.GetYieldCounts().GetYieldedMeshElements(stage);
    const std::uint64_t stamp = m_fieldShapeStamp;
    // Taken on the writer's thread until the next load stops it: the element nodes' checksum
    // (once per shape stamp), then the file's bytes.
    m_meansWriter.Start(job.path, [this, job, yielded, stamp](stagemeans::IByteSink &sink) {
        stagemeans::Key key = job.key;
        if (key.shapes == 0) {
            key.shapes = ElementNodesChecksum(sink);
            if (key.shapes == 0)
                return false;
            m_meansShapes = key.shapes;
            m_meansShapesStamp = stamp;
        }
        auto elements = [this](int first, int count, stagemeans::ElementEntry *entries) {
            for (int i = 0; i < count; ++i) {
                const auto element = static_cast<std::size_t>(first + i);
                const std::array<int, 3> &yield = m_yield[element];
                entries[i] = {yield[2] >= 0 ? 1 : 0, yield[2] >= 0 ? yield[1] : 0,
                              m_elementNodes[element].material};
            }
        };
        return stagemeans::PutMeans(sink, key, yielded, m_calculator.GetStressAverager(false),
                                    elements);
    });
}

void CResultSet::StopStageMeansWrite()
{
    m_meansWriter.Stop();
}

void CResultSet::WaitForStageMeans()
{
    m_meansWriter.Wait();
}

void CResultSet::StartStageMeansAhead(const CResultsMesh &mesh, int stage)
{
    // With joints a stage chooses its elements' nodes; a model without stress results or stages
    // of its own has no means to work out.
    const int elements = mesh.GetNumTableElements();
    const int stages = mesh.GetResultStageCount();
    if (!m_source || !m_source->HasResults(ResultFamily::Stress) || mesh.GetNumJointElements() != 0
        || elements <= 0 || elements != static_cast<int>(m_elementNodes.size()) || stages <= 0
        || m_fieldShapeStamp == 0)
        return;
    stagemeans::AheadPlan plan;
    plan.source = m_source;
    plan.table = mesh.GetTableElement(0);
    plan.elementCount = elements;
    plan.elementType = mesh.GetElementType();
    const CNodalAverager &averager = m_calculator.GetStressAverager(false);
    plan.nodeCount = std::min(m_calculator.GetNodeCount(), averager.GetNodeCount());
    plan.width = averager.GetWidth();
    plan.layout = m_source->GetRecordLayout();
    plan.shapeStamp = m_fieldShapeStamp;
    // The stages from the one after this one on (the likeliest to be shown next), each file once.
    const int count = stages + static_cast<int>(mesh.GetStrengthReductionStages().size());
    for (int i = 1; i <= count; ++i) {
        const int other = (stage - 1 + i) % count + 1;
        const int file = FileNumbersOf(mesh, other).stress;
        if (std::none_of(plan.stages.begin(), plan.stages.end(),
                         [&](const std::array<int, 2> &known) { return known[1] == file; }))
            plan.stages.push_back({other, file});
    }
    m_meansAhead.Start(std::move(plan), FileNumbersOf(mesh, stage).stress);
}
