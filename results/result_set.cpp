#include "results/result_set.h"

#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "mesh/mesh_support.h"
#include "results/cache_file_view.h"
#include "results/data_ids.h"
#include "results/data_range.h"
#include "results/node_value_context.h"
#include "results/result_line.h"
#include "results/result_set_parallel.h"
#include "results/results_mesh.h"
#include "results/stage_result_source.h"

#include <QtEndian>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <type_traits>

namespace {

bool IsUnset(double value)
{
    return !(value < DBL_MAX) || std::isnan(value) || value <= -DBL_MAX;
}

// Inside or on an edge, whichever way the corners run.
bool PointInTriangleInclusive(const double xs[3], const double ys[3], double x, double y)
{
    double d[3];
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        d[i] = (xs[j] - xs[i]) * (y - ys[i]) - (ys[j] - ys[i]) * (x - xs[i]);
    }
    const bool negative = d[0] < 0 || d[1] < 0 || d[2] < 0;
    const bool positive = d[0] > 0 || d[1] > 0 || d[2] > 0;
    return !(negative && positive);
}

// The point records of one element, read in place: node number, 4 unused bytes and the values
// of each point, little-endian.
class PointBlock
{
public:
    PointBlock(const unsigned char *bytes, int recordSize)
        : m_bytes(bytes)
        , m_recordSize(recordSize)
    {
    }
    const unsigned char *Record(int point) const
    {
        return m_bytes + std::size_t(point) * m_recordSize;
    }
    int Node(int point) const
    {
        return qFromLittleEndian<std::int32_t>(m_bytes + std::size_t(point) * m_recordSize);
    }
    double Value(int point, int value) const
    {
        return qFromLittleEndian<double>(m_bytes + std::size_t(point) * m_recordSize + 8
                                         + 8 * value);
    }

private:
    const unsigned char *m_bytes;
    int m_recordSize;
};

// Adds a stress sample of a point record (node within the averager's) as AddStressSample adds
// it: the values negated (the file has tension positive) with the yielded flag. Taken by the
// stress readers for the samples that their inner loop leaves (a node's second material, a value
// of a magnitude near DBL_MAX), read again from the record so that the loop keeps its values in
// registers.
[[gnu::noinline]] void AddStressSampleSlowly(CNodalAverager &averager, int node, int material,
                                             const PointBlock &block, int point, double yielded)
{
    const double values[5] = {-block.Value(point, 0), -block.Value(point, 1),
                              -block.Value(point, 2), -block.Value(point, 3), yielded};
    if (averager.GetWidth() == 5 && averager.AddAllocatedInlineOf<5>(node, material, values))
        return;
    averager.Add(node, material, std::span<const double>(values, 5));
}

// Adds the stress sample of a point record to the node's inline slot (node within the slots,
// yielded 0 or 1) as CNodalAverager::InlineSlots::Add<5> does, for a sample whose values are all
// of a magnitude below 1e290 (the sums of such values keep an unset sum unset, see
// CNodalAverager); false, adding nothing, for any other sample, to be added by
// AddStressSampleSlowly.
#if defined(__SSE2__) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
struct PlainStressConstants
{
    __m128d sign = _mm_set1_pd(-0.0);
    __m128d limit = _mm_set1_pd(1e290);
};
#else
struct PlainStressConstants
{
};
#endif

[[gnu::always_inline]] inline bool AddPlainStressPoint(const CNodalAverager::InlineSlots &slots,
                                                       int node, std::int16_t key,
                                                       const unsigned char *record,
                                                       double yielded,
                                                       const PlainStressConstants &constants)
{
#if defined(__SSE2__) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // The four values two at a time: negated, checked, and stored or added.
    const __m128d sign = constants.sign;
    const __m128d limit = constants.limit;
    const __m128d first = _mm_xor_pd(_mm_loadu_pd(reinterpret_cast<const double *>(record + 8)),
                                     sign);
    const __m128d second = _mm_xor_pd(
        _mm_loadu_pd(reinterpret_cast<const double *>(record + 24)), sign);
    // Not below the limit: a NaN too.
    const __m128d small = _mm_and_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, first), limit),
                                     _mm_cmplt_pd(_mm_andnot_pd(sign, second), limit));
    if (_mm_movemask_pd(small) != 3)
        return false;
    std::int32_t &count = slots.counts[node];
    double *sums = slots.values + static_cast<std::size_t>(node) * 5;
    if (count == 0) {
        slots.keys[node] = key;
        count = 1;
        _mm_storeu_pd(sums, first);
        _mm_storeu_pd(sums + 2, second);
        sums[4] = yielded;
        return true;
    }
    if (slots.keys[node] != key)
        return false;
    ++count;
    _mm_storeu_pd(sums, _mm_add_pd(_mm_loadu_pd(sums), first));
    _mm_storeu_pd(sums + 2, _mm_add_pd(_mm_loadu_pd(sums + 2), second));
    sums[4] += yielded;
    return true;
#else
    (void)constants;
    const PointBlock block(record, 0);
    const double values[5] = {-block.Value(0, 0), -block.Value(0, 1), -block.Value(0, 2),
                              -block.Value(0, 3), yielded};
    double magnitudes = 0;
    for (int i = 0; i < 4; ++i)
        magnitudes = std::max(magnitudes, std::fabs(values[i]));
    return magnitudes < 1e290 && slots.Add<5>(node, key, values);
#endif
}

// Quantities whose node values may read the averaged strains: the strains and the user's
// formulas. The strain files of a stage are read for these only.
bool ReadsStrains(int dataId)
{
    using namespace dataid;
    return dataId == kVolumetricStrain || dataId == kMaxShearStrain || dataId == kUserData
        || dataId == kUserDataAlternate;
}

bool IsGroundwaterKind(int kind)
{
    return kind == kKindTriWater || kind == kKindWater;
}

// Pages of a section are given back behind its reader in steps of this many bytes.
constexpr std::int64_t kReleaseStep = 1 << 20;
// A walk over a section's records reads it from the file in pieces of this many bytes (0: walks
// the mapping).
std::atomic<std::int64_t> g_readStep {128 << 10};

// Takes a section's bytes in order. With a mapped file they are read from the file in pieces
// into a buffer of the reader's own (the mapping's pages would be faulted in and given back
// again, which costs more than the copy); otherwise they are taken from the mapping.
class SectionReader
{
public:
    SectionReader(CByteCursor &cursor, const CCacheFileView *file)
        : m_cursor(cursor)
        , m_file(file)
        , m_next(cursor.Position())
    {
        const std::int64_t step = g_readStep;
        m_reading = file && file->CanReadBytes() && cursor.Remaining() > 0 && step > 0;
        if (m_reading)
            m_chunk.resize(
                static_cast<std::size_t>(std::min<std::int64_t>(step, cursor.Remaining())));
    }

    // The next count bytes, consumed; null when the section (or the file) has fewer. Taken twice
    // per element record, so it is inlined and the refill is not.
    [[gnu::always_inline]] const unsigned char *Take(std::int64_t count)
    {
        if (!m_reading)
            return m_cursor.Take(count);
        // The chunk holds them already (the usual case), or is refilled.
        if (count < 0
            || (static_cast<std::int64_t>(m_filled - m_used) < count && !Hold(count)))
            return nullptr;
        const unsigned char *bytes = m_chunk.data() + m_used;
        m_used += static_cast<std::size_t>(count);
        return bytes;
    }

    // Leaves the cursor where the reading stopped.
    void Finish()
    {
        if (m_reading)
            m_cursor = CByteCursor(m_next - (m_filled - m_used), m_cursor.End());
    }

private:
    // Makes the chunk hold at least count bytes from m_used on; false when the section (or the
    // file) has fewer.
    [[gnu::noinline]] bool Hold(std::int64_t count)
    {
        if (static_cast<std::int64_t>(m_filled - m_used) >= count)
            return true;
        std::memmove(m_chunk.data(), m_chunk.data() + m_used, m_filled - m_used);
        m_filled -= m_used;
        m_used = 0;
        if (static_cast<std::int64_t>(m_chunk.size()) < count)
            m_chunk.resize(static_cast<std::size_t>(count));
        const std::int64_t wanted = std::min<std::int64_t>(
            static_cast<std::int64_t>(m_chunk.size() - m_filled), m_cursor.End() - m_next);
        const std::int64_t got
            = wanted > 0 ? m_file->ReadBytes(m_next, m_chunk.data() + m_filled, wanted) : 0;
        if (got > 0) {
            m_filled += static_cast<std::size_t>(got);
            m_next += got;
        }
        return static_cast<std::int64_t>(m_filled - m_used) >= count;
    }

    CByteCursor &m_cursor;
    const CCacheFileView *m_file;
    bool m_reading = false;
    std::vector<unsigned char> m_chunk;
    const unsigned char *m_next; // the section's bytes not yet in the chunk
    std::size_t m_used = 0, m_filled = 0;
};

// Walks the element records of a section up to its terminator and hands each element of the
// wanted kinds (its number from 1, the int after it, point count and point records) to visit;
// records of other kinds are stepped over. In the stress and strain sections the kinds 0 to 7
// carry point records, in the flux section only the groundwater kinds. Stops at a record cut
// short; the cursor ends where the walk stopped.
template<typename Visit>
void ForEachElementRecord(CByteCursor &cursor, const ResultRecordLayout &layout, bool fluxSection,
                          Visit visit, const CCacheFileView *file = nullptr)
{
    SectionReader reader(cursor, file);
    // The point count and record size of each kind of record, looked up once.
    constexpr int kKinds
        = std::max<int>(kKindSpring, std::max<int>(kKindTriWater, kKindWater)) + 1;
    std::array<int, kKinds> kindPoints {}, kindRecordSize {};
    for (int kind = 0; kind < kKinds; ++kind) {
        const bool known = fluxSection ? IsGroundwaterKind(kind) : kind <= kKindSpring;
        kindPoints[kind] = known ? layout.PointsPerElement(kind) : 0;
        kindRecordSize[kind] = known ? layout.PointRecordSize(kind) : 0;
    }
    for (;;) {
        const unsigned char *head = reader.Take(12);
        if (!head)
            break;
        const auto number = qFromLittleEndian<std::int32_t>(head);
        if (number == -1)
            break;
        const auto second = qFromLittleEndian<std::int32_t>(head + 4);
        const auto kind = qFromLittleEndian<std::int32_t>(head + 8);
        const bool known = kind >= 0 && kind < kKinds;
        const int points = known ? kindPoints[kind] : 0;
        const int recordSize = known ? kindRecordSize[kind] : 0;
        const unsigned char *bytes = reader.Take(std::int64_t(points) * recordSize);
        if (!bytes)
            break;
        if (fluxSection ? IsGroundwaterKind(kind) : IsContinuumKind(kind))
            visit(int(number), int(second), points, PointBlock(bytes, recordSize));
    }
    reader.Finish();
}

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

// ---- element grid

void CElementGrid::Clear()
{
    m_built = false;
    m_start.clear();
    m_elements.clear();
}

void CElementGrid::Build(const std::vector<std::array<double, 4>> &boxes)
{
    Clear();
    double left = DBL_MAX, bottom = DBL_MAX, right = -DBL_MAX, top = -DBL_MAX;
    int used = 0;
    for (const auto &box : boxes) {
        if (box[0] > box[2])
            continue;
        left = std::min(left, box[0]);
        bottom = std::min(bottom, box[1]);
        right = std::max(right, box[2]);
        top = std::max(top, box[3]);
        ++used;
    }
    m_built = true;
    if (used == 0)
        return;
    const int side = std::clamp(static_cast<int>(std::sqrt(double(used))), 1, 2048);
    m_columns = side;
    m_rows = side;
    m_left = left;
    m_bottom = bottom;
    m_cellWidth = std::max((right - left) / m_columns, 1e-300);
    m_cellHeight = std::max((top - bottom) / m_rows, 1e-300);
    auto column = [&](double x) {
        return std::clamp(static_cast<int>((x - m_left) / m_cellWidth), 0, m_columns - 1);
    };
    auto row = [&](double y) {
        return std::clamp(static_cast<int>((y - m_bottom) / m_cellHeight), 0, m_rows - 1);
    };
    const std::size_t cells = static_cast<std::size_t>(m_columns) * m_rows;
    std::vector<int> counts(cells + 1, 0);
    auto forCells = [&](const std::array<double, 4> &box, auto &&f) {
        for (int r = row(box[1]); r <= row(box[3]); ++r)
            for (int c = column(box[0]); c <= column(box[2]); ++c)
                f(static_cast<std::size_t>(r) * m_columns + c);
    };
    for (const auto &box : boxes) {
        if (box[0] <= box[2])
            forCells(box, [&](std::size_t cell) { ++counts[cell + 1]; });
    }
    for (std::size_t i = 1; i <= cells; ++i)
        counts[i] += counts[i - 1];
    m_start = counts;
    m_elements.resize(counts[cells]);
    std::vector<int> fill(counts.begin(), counts.end() - 1);
    for (int element = 0; element < static_cast<int>(boxes.size()); ++element) {
        if (boxes[element][0] <= boxes[element][2])
            forCells(boxes[element], [&](std::size_t cell) { m_elements[fill[cell]++] = element; });
    }
}

std::pair<const int *, const int *> CElementGrid::Candidates(double x, double y) const
{
    if (!m_built || m_start.empty() || std::isnan(x) || std::isnan(y))
        return {nullptr, nullptr};
    const double fx = (x - m_left) / m_cellWidth;
    const double fy = (y - m_bottom) / m_cellHeight;
    // Points on the far edges belong to the last cell.
    if (fx < 0 || fy < 0 || fx > m_columns || fy > m_rows)
        return {nullptr, nullptr};
    const int c = std::min(static_cast<int>(fx), m_columns - 1);
    const int r = std::min(static_cast<int>(fy), m_rows - 1);
    const std::size_t cell = static_cast<std::size_t>(r) * m_columns + c;
    return {m_elements.data() + m_start[cell], m_elements.data() + m_start[cell + 1]};
}

// ---- result set

CResultSet::CResultSet(IStageResultSource *source)
    : m_source(source)
{
}

CResultSet::~CResultSet() = default;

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
    bytes += m_referenceNodes.capacity() * sizeof(m_referenceNodes[0]);
    bytes += m_elementValues.capacity() * sizeof(m_elementValues[0]);
    for (const EvaluationScratch &scratch : m_scratch)
        bytes += scratch.materials.capacity() * sizeof(std::int32_t)
            + scratch.references.capacity() * sizeof(scratch.references[0])
            + scratch.values.capacity() * sizeof(double);
    bytes += GetBandMemoryBytes();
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

    if (!sameStage)
        LoadStageRecords(mesh, stage, referenceStage);
    if (ReadsStrains(dataId))
        LoadStrains(mesh);

    // 11. Range (the values note their extremes when the range is to be worked out).
    const bool automaticRange
        = settings && settings->m_minimum == DBL_MAX && settings->m_maximum == DBL_MAX;
    double minimum = DBL_MAX, maximum = DBL_MAX;
    EvaluateElementNodes(mesh, joints, userDataName,
                         automaticRange
                             && !mesh.GetDataRange(stage, referenceStage, dataId, userDataName,
                                                   minimum, maximum));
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
    return true;
}

void CResultSet::LoadStageRecords(CResultsMesh &mesh, int stage, int referenceStage)
{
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
    // The mesh works out (once per stage) which nodes the stage uses while the files are read.
    const std::vector<std::uint8_t> *active = nullptr;
    ReadStageFiles(mesh, stage, 0, strains, groundwaterRead,
                   [&] { active = &mesh.GetStageActiveNodes(stage - 1); });
    CheckStageFileCoversStage(FileNumbersOf(mesh, stage).stress);
    {
        const std::size_t count = std::min(active->size(), m_records.size());
        resultset::ForEachSlice(count, resultset::SliceCount(count, 100000),
                                [&](int, std::size_t begin, std::size_t end) {
                                    for (std::size_t i = begin; i < end; ++i)
                                        m_records[i].SetActive((*active)[i] != 0);
                                });
    }
    m_calculator.FinishCurrent();

    // 9. The reference stage.
    if (referenceStage > 0) {
        m_calculator.ResetReference();
        bool referenceGroundwater = false;
        ReadStageFiles(mesh, referenceStage, 1, strains, referenceGroundwater, {});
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
}

void CResultSet::CheckStageFileCoversStage(int fileNumber)
{
    // Each file is looked at once, on its first load; a set without stress results has
    // nothing to look at.
    if (!m_source || fileNumber < 1 || !m_source->HasResults(ResultFamily::Stress))
        return;
    const auto index = static_cast<std::size_t>(fileNumber - 1);
    if (m_checkedStageFiles.size() <= index)
        m_checkedStageFiles.resize(index + 1, 0);
    if (m_checkedStageFiles[index])
        return;
    m_checkedStageFiles[index] = 1;
    // A file that failed to convert was named then and gave no records.
    if (!m_stageStressFileRead)
        return;
    // Every element the stage draws has a record in a file the solver wrote for this model; a
    // file written for a smaller mesh leaves the elements beyond it without one.
    const std::size_t elements = std::min(m_elementNodes.size(), m_yield.size());
    const int slices = resultset::SliceCount(elements, GetElementsPerSlice());
    std::vector<std::array<int, 2>> counts(static_cast<std::size_t>(slices), {0, 0});
    resultset::ForEachSlice(elements, slices, [&](int slice, std::size_t begin, std::size_t end) {
        int drawnHere = 0, missingHere = 0;
        for (std::size_t e = begin; e < end; ++e) {
            const bool drawnElement = m_elementNodes[e].count > 0;
            drawnHere += drawnElement;
            missingHere += drawnElement && m_yield[e][2] < 0;
        }
        counts[static_cast<std::size_t>(slice)] = {drawnHere, missingHere};
    });
    int drawn = 0, missing = 0;
    for (const std::array<int, 2> &count : counts) {
        drawn += count[0];
        missing += count[1];
    }
    if (missing > 0)
        m_source->ReportStageFileFault(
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

void CResultSet::FillElementNodes(CResultsMesh &mesh)
{
    const int elementCount = mesh.GetNumTableElements();
    NoteFieldShapes(mesh);
    m_elementNodes.resize(elementCount);
    m_referenceNodes.clear();
    m_nodeElementRangesValid = false;
    // Without joints an element's nodes are read straight from the element table, which nothing
    // changes meanwhile, so the elements are filled in slices; the joints' stage nodes are looked
    // up through indexes built on first use, in one pass. Each slice fills whole blocks and
    // counts their cost.
    const std::size_t count = m_elementNodes.size();
    const std::size_t blocks = (count + kElementBlock - 1) / kElementBlock;
    m_elementBlockCost.assign(blocks, 0);
    const int slices
        = mesh.GetNumJointElements() == 0 ? resultset::SliceCount(count, GetElementsPerSlice()) : 1;
    resultset::ForEachSlice(blocks, slices, [&](int, std::size_t begin, std::size_t end) {
        for (std::size_t block = begin; block < end; ++block) {
            const int first = static_cast<int>(block) * kElementBlock;
            m_elementBlockCost[block]
                = FillElementNodes(mesh, first, std::min(first + kElementBlock, elementCount));
        }
    });
}

std::vector<std::size_t> CResultSet::ElementSliceBounds(int slices) const
{
    slices = std::max(slices, 1);
    const std::size_t count = m_elementNodes.size();
    std::vector<std::size_t> bounds(static_cast<std::size_t>(slices) + 1, count);
    bounds[0] = 0;
    const std::size_t blocks = m_elementBlockCost.size();
    if (blocks != (count + kElementBlock - 1) / kElementBlock) {
        for (int s = 1; s < slices; ++s)
            bounds[static_cast<std::size_t>(s)] = resultset::SliceBegin(count, slices, s);
        return bounds;
    }
    std::int64_t total = 0;
    for (std::int64_t cost : m_elementBlockCost)
        total += cost;
    std::int64_t before = 0;
    std::size_t block = 0;
    for (int s = 1; s < slices; ++s) {
        const std::int64_t share = total * s / slices;
        while (block < blocks && before + m_elementBlockCost[block] <= share)
            before += m_elementBlockCost[block++];
        bounds[static_cast<std::size_t>(s)] = std::min(block * kElementBlock, count);
    }
    return bounds;
}

std::int64_t CResultSet::FillElementNodes(const CResultsMesh &mesh, int firstElement,
                                          int endElement)
{
    // An element with nodes to draw costs a pass about eight times one without.
    constexpr std::int64_t kDrawnCost = 8;
    std::int64_t cost = 0;
    if (mesh.GetNumJointElements() == 0 && firstElement < endElement
        && endElement <= mesh.GetNumTableElements()) {
        // Without joints every stage uses the table's own nodes: they are read in place, and only
        // the stage's materials are looked up.
        const CMeshElement *table = mesh.GetTableElement(firstElement);
        const int type = mesh.GetElementType();
        const int stage = std::max(m_stage - 1, 0);
        const int referenceStage = std::max(m_referenceStage - 1, 0);
        const bool withReference = m_referenceStage > 0;
        // The pass with the node count of an element known when compiled (a quadrilateral's
        // may still be that of a triangle: its last corner is -1).
        auto fill = [&](auto elementType) {
            constexpr int kType = decltype(elementType)::value;
            for (int element = firstElement; element < endElement; ++element) {
                const CMeshElement &source = table[element - firstElement];
                ElementNodes &entry = m_elementNodes[element];
                entry.nodes = source.nodes;
                int n = 0;
                if constexpr (kType == MeshTriangle3)
                    n = 3;
                else if constexpr (kType == MeshQuad4)
                    n = source.nodes[3] == -1 ? 3 : 4;
                else if constexpr (kType == MeshTriangle6)
                    n = 6;
                else if constexpr (kType == MeshQuad8)
                    n = source.nodes[6] == -1 ? 6 : 8;
                const int material = source.materials.Get(stage);
                entry.material = material;
                entry.nodeCount = static_cast<std::int8_t>(n);
                entry.count = static_cast<std::int8_t>(n >= 3 && material > 0 ? n : 0);
                entry.referenceNodesAt = -1;
                entry.referenceNodeCount = entry.nodeCount;
                entry.referenceMaterial = withReference ? source.materials.Get(referenceStage) : 0;
                cost += entry.count > 0 ? kDrawnCost : 1;
            }
        };
        switch (type) {
        case MeshTriangle3:
            fill(std::integral_constant<int, MeshTriangle3>());
            break;
        case MeshQuad4:
            fill(std::integral_constant<int, MeshQuad4>());
            break;
        case MeshTriangle6:
            fill(std::integral_constant<int, MeshTriangle6>());
            break;
        case MeshQuad8:
            fill(std::integral_constant<int, MeshQuad8>());
            break;
        default:
            fill(std::integral_constant<int, -1>());
            break;
        }
        return cost;
    }
    for (int element = firstElement; element < endElement; ++element) {
        ElementNodes &entry = m_elementNodes[element];
        int material = 0;
        const int n = mesh.GetElementNodes(element, m_stage - 1, material, entry.nodes, false);
        entry.material = material;
        entry.nodeCount = static_cast<std::int8_t>(n);
        entry.count = static_cast<std::int8_t>(n >= 3 && material > 0 ? n : 0);
        entry.referenceNodesAt = -1;
        if (m_referenceStage > 0) {
            int referenceMaterial = 0;
            std::array<std::int32_t, 8> referenceNodes = entry.nodes;
            const int r = mesh.GetElementNodes(element, m_referenceStage - 1, referenceMaterial,
                                               referenceNodes, false);
            entry.referenceMaterial = referenceMaterial;
            entry.referenceNodeCount = static_cast<std::int8_t>(r);
            // This pass runs in one slice (see FillElementNodes(mesh)).
            if (referenceNodes != entry.nodes) {
                entry.referenceNodesAt = static_cast<std::int32_t>(m_referenceNodes.size());
                m_referenceNodes.push_back(referenceNodes);
            }
        } else {
            entry.referenceMaterial = 0;
            entry.referenceNodeCount = entry.nodeCount;
        }
        cost += entry.count > 0 ? kDrawnCost : 1;
    }
    return cost;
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

void CResultSet::ReadStageFiles(CResultsMesh &mesh, int stage, int slot, bool withStrains,
                                bool &groundwaterRead, const std::function<void()> &beside)
{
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
    if (m_source->HasResults(ResultFamily::Stress)) {
        const QString path = m_source->EnsureStageCached(ResultFamily::Stress, numbers.stress);
        stresses = !path.isEmpty() && file.Open(path);
        if (stresses)
            ++m_filesOpened;
    }
    if (slot == 0)
        m_stageStressFileRead = stresses;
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
    const bool sliced = slices > 1 && (hasStresses || hasStrains);
    std::vector<RecordSlice> stressSlices, strainSlices;
    const std::vector<std::array<int, 2>> *nodeElements = nullptr;

    // The node records with the displacements, the stress samples with the yield records, the
    // strain samples and the caller's work touch separate data, so they run side by side; the
    // averages of each family are taken as soon as its samples are in.
    std::vector<std::function<void()>> tasks;
    if (sliced) {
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
            if (hasStresses)
                m_calculator.StressAverager(slot == 1).Allocate();
            if (hasStrains)
                m_calculator.StrainAverager(slot == 1).Allocate();
            nodeElements = &NodeElementRanges(slot);
        });
    } else {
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
    tasks.push_back([&] {
        if (slot == 0)
            ResetNodeRecords(mesh);
        if (stresses)
            ReadDisplacements(hasMaxNodes ? &maxNodes : nullptr,
                              hasDisplacements ? &displacements : nullptr, slot, &file);
    });
    if (beside)
        tasks.push_back(beside);
    resultset::ForEachSlice(tasks.size(), static_cast<int>(tasks.size()),
                            [&](int task, std::size_t, std::size_t) { tasks[task](); });
    if (sliced) {
        ReadSamplesInSlices(mesh, layout, stage, slot, slices, hasStresses ? &file : nullptr,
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
    // Filled in storage kept from load to load.
    std::vector<std::array<int, 2>> &ranges = m_nodeElementRanges[slot == 0 ? 0 : 1];
    if (slot == 0)
        m_nodeElementRangesValid = true;
    ranges.assign(static_cast<std::size_t>(m_calculator.GetNodeCount()), {INT_MAX, -1});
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

void CResultSet::ReadSamplesInSlices(CResultsMesh &mesh, const ResultRecordLayout &layout,
                                     int stage, int slot, int threads,
                                     const CCacheFileView *stressFile, CByteCursor stressRecords,
                                     const std::vector<RecordSlice> &stressSlices,
                                     const CCacheFileView *strainFile, CByteCursor strainRecords,
                                     const std::vector<RecordSlice> &strainSlices,
                                     const std::vector<std::array<int, 2>> &nodeElements)
{
    // Each slice adds the samples of the nodes that only its own elements share straight to the
    // averages, in file order; the samples of every other node, and those that open a node's
    // second material, wait and are added afterwards, slice by slice in file order. So every
    // node's samples are summed in the order of one pass over the file. A file whose records
    // break that (an element outside its slice's range, a node sampled by a slice other than the
    // one whose elements share it) is read again in one pass.
    struct Deferred
    {
        int node = 0;
        int key = 0;
        std::array<double, 5> values {};
    };
    struct SliceOutcome
    {
        std::vector<Deferred> deferred;
        int yielded = 0;
        bool disordered = false;
    };
    const int elementCount = static_cast<int>(m_elementNodes.size());
    const int nodeCount = m_calculator.GetNodeCount();
    const bool reference = slot == 1;
    auto interiorSlice = [&](const std::vector<RecordSlice> &slices, int node) {
        const std::array<int, 2> &range = nodeElements[static_cast<std::size_t>(node)];
        if (range[0] > range[1])
            return -1;
        for (int s = 0; s < static_cast<int>(slices.size()); ++s) {
            const int high
                = s + 1 < static_cast<int>(slices.size()) ? slices[s + 1].firstElement : INT_MAX;
            if (range[0] >= slices[s].firstElement && range[1] < high)
                return s;
        }
        return -1;
    };
    auto readSlice = [&](bool stress, const std::vector<RecordSlice> &slices, int s,
                         const CCacheFileView &file, SliceOutcome &outcome) {
        CNodalAverager &averager = stress ? m_calculator.StressAverager(reference)
                                          : m_calculator.StrainAverager(reference);
        const int low = slices[s].firstElement;
        const int high
            = s + 1 < static_cast<int>(slices.size()) ? slices[s + 1].firstElement : INT_MAX;
        CByteCursor cursor(slices[s].begin, slices[s].end);
        ForEachElementRecord(
            cursor, layout, false,
            [&](int number, int yield, int points, const PointBlock &block) {
                const int element = number - 1;
                if (element < 0 || element >= elementCount || outcome.disordered)
                    return;
                if (element < low || element >= high) {
                    outcome.disordered = true;
                    return;
                }
                const ElementNodes &entry = m_elementNodes[element];
                const int n = slot == 0 ? entry.nodeCount : entry.referenceNodeCount;
                const int material = slot == 0 ? entry.material : entry.referenceMaterial;
                if (stress) {
                    if (slot == 0) {
                        m_yield[element] = {0, yield, element};
                        outcome.yielded += yield != 0;
                    } else {
                        m_yield[element][0] = yield;
                    }
                }
                for (int p = 0; p < points && p < n; ++p) {
                    const int node = block.Node(p);
                    if (node < 0 || node >= nodeCount)
                        continue;
                    std::array<double, 5> values;
                    if (stress)
                        values = {-block.Value(p, 0), -block.Value(p, 1), -block.Value(p, 2),
                                  -block.Value(p, 3), yield != 0 ? 1.0 : 0.0};
                    else
                        values = {block.Value(p, 0), block.Value(p, 1), block.Value(p, 2),
                                  block.Value(p, 3), 0.0};
                    const std::array<int, 2> &range = nodeElements[static_cast<std::size_t>(node)];
                    const bool interior
                        = range[0] <= range[1] && range[0] >= low && range[1] < high;
                    if (interior
                        && (stress ? averager.AddAllocatedInlineOf<5>(node, material,
                                                                     values.data())
                                   : averager.AddAllocatedInlineOf<4>(node, material,
                                                                     values.data())))
                        continue;
                    if (!interior) {
                        const int owner = interiorSlice(slices, node);
                        if (owner >= 0 && owner != s) {
                            outcome.disordered = true;
                            return;
                        }
                    }
                    outcome.deferred.push_back({node, material, values});
                }
            },
            &file);
    };

    // The slices add to the slots straight (each family's slots are made here if the caller
    // has not made them).
    if (stressFile)
        m_calculator.StressAverager(reference).Allocate();
    if (strainFile)
        m_calculator.StrainAverager(reference).Allocate();
    std::vector<SliceOutcome> stressOutcomes(stressSlices.size());
    std::vector<SliceOutcome> strainOutcomes(strainSlices.size());
    std::vector<std::function<void()>> tasks;
    for (int s = 0; stressFile && s < static_cast<int>(stressSlices.size()); ++s)
        tasks.push_back(
            [&, s] { readSlice(true, stressSlices, s, *stressFile, stressOutcomes[s]); });
    for (int s = 0; strainFile && s < static_cast<int>(strainSlices.size()); ++s)
        tasks.push_back(
            [&, s] { readSlice(false, strainSlices, s, *strainFile, strainOutcomes[s]); });
    resultset::RunTasks(tasks, threads);

    auto disordered = [](const std::vector<SliceOutcome> &outcomes) {
        return std::any_of(outcomes.begin(), outcomes.end(),
                           [](const SliceOutcome &o) { return o.disordered; });
    };
    // The waiting samples of each family (or the family again in one pass), then its means.
    CYieldCounts &counts = mesh.GetYieldCounts();
    tasks.clear();
    tasks.push_back([&] {
        CNodalAverager &averager = m_calculator.StressAverager(reference);
        if (stressFile && (stressSlices.empty() || disordered(stressOutcomes))) {
            averager.Reset();
            if (slot == 0)
                ResetYieldRecords();
            ReadStresses(stressRecords, mesh, layout, stage, slot, stressFile);
        } else if (stressFile) {
            for (const SliceOutcome &outcome : stressOutcomes) {
                for (const Deferred &d : outcome.deferred)
                    averager.Add(d.node, d.key, std::span<const double>(d.values.data(), 5));
            }
            if (slot == 0 && counts.GetYieldedMeshElements(stage) == -1) {
                counts.AddYieldedMeshElement(stage);
                for (const SliceOutcome &outcome : stressOutcomes) {
                    for (int i = 0; i < outcome.yielded; ++i)
                        counts.AddYieldedMeshElement(stage);
                }
            }
        }
        m_calculator.FinishStresses(reference);
    });
    tasks.push_back([&] {
        CNodalAverager &averager = m_calculator.StrainAverager(reference);
        if (strainFile && (strainSlices.empty() || disordered(strainOutcomes))) {
            averager.Reset();
            ReadStrains(strainRecords, layout, slot, strainFile);
        } else if (strainFile) {
            for (const SliceOutcome &outcome : strainOutcomes) {
                for (const Deferred &d : outcome.deferred)
                    averager.Add(d.node, d.key, std::span<const double>(d.values.data(), 4));
            }
        }
        if (strainFile)
            m_calculator.FinishStrains(reference);
    });
    resultset::RunTasks(tasks, 2);
}

void CResultSet::ReadDisplacements(const CByteCursor *maxNodes, const CByteCursor *section,
                                   int slot, const CCacheFileView *file)
{
    if (maxNodes) {
        CByteCursor cursor = *maxNodes;
        std::int32_t n = 0;
        if (cursor.ReadInt(n) && n > static_cast<int>(m_records.size()) && n < (1 << 28))
            GrowNodeArrays(n);
    }
    if (!section)
        return;
    CByteCursor cursor = *section;
    SectionReader reader(cursor, file);
    const int count = static_cast<int>(m_records.size());
    for (;;) {
        const unsigned char *head = reader.Take(4);
        if (!head)
            break;
        const auto node = qFromLittleEndian<std::int32_t>(head);
        if (node == -1)
            break;
        const unsigned char *values = reader.Take(16);
        if (!values)
            break;
        const double h = qFromLittleEndian<double>(values);
        const double v = qFromLittleEndian<double>(values + 8);
        if (node < 0 || node >= count)
            continue;
        if (slot == 0) {
            // The records were built fresh for this load and displacements come first.
            m_records[node].SetDisplacement(h, v);
        } else if (node > 3) {
            m_records[node].SubtractReferenceDisplacement(h, v);
        }
    }
}

void CResultSet::ReadStresses(CByteCursor cursor, CResultsMesh &mesh,
                              const ResultRecordLayout &layout, int stage, int slot,
                              const CCacheFileView *file)
{
    CYieldCounts &counts = mesh.GetYieldCounts();
    const bool counting = slot == 0 && counts.GetYieldedMeshElements(stage) == -1;
    if (counting)
        counts.AddYieldedMeshElement(stage);
    const int elementCount = static_cast<int>(m_elementNodes.size());
    CNodalAverager &averager = m_calculator.StressAverager(slot == 1);
    // The slots are made before the first sample, so that the samples go straight to them.
    averager.Allocate();
    const int nodeCount = std::min(m_calculator.GetNodeCount(), averager.GetNodeCount());
    const bool stressWidth = averager.GetWidth() == 5;
    // The slots' arrays, looked up once for the samples that go to them.
    const CNodalAverager::InlineSlots slots = averager.GetInlineSlots();
    ForEachElementRecord(
        cursor, layout, false,
        [&](int number, int yield, int points, const PointBlock &block) {
            const int element = number - 1;
            if (element < 0 || element >= elementCount)
                return;
            const ElementNodes &entry = m_elementNodes[element];
            const int n = slot == 0 ? entry.nodeCount : entry.referenceNodeCount;
            const int material = slot == 0 ? entry.material : entry.referenceMaterial;
            if (slot == 0) {
                m_yield[element] = {0, yield, element};
                if (counting && yield != 0)
                    counts.AddYieldedMeshElement(stage);
            } else {
                m_yield[element][0] = yield;
            }
            const int samples = std::min(points, n);
            const double yielded = yield != 0 ? 1.0 : 0.0;
            if (stressWidth) {
                // The usual averager: each sample straight to its node's slot.
                const auto key = static_cast<std::int16_t>(material);
                const CNodalAverager::InlineSlots to = slots;
                const PlainStressConstants constants;
                for (int p = 0; p < samples; ++p) {
                    const int node = block.Node(p);
                    if (static_cast<unsigned>(node) >= static_cast<unsigned>(nodeCount))
                        continue;
                    if (!AddPlainStressPoint(to, node, key, block.Record(p), yielded, constants))
                        AddStressSampleSlowly(averager, node, material, block, p, yielded);
                }
                return;
            }
            for (int p = 0; p < samples; ++p) {
                const int node = block.Node(p);
                if (static_cast<unsigned>(node) >= static_cast<unsigned>(nodeCount))
                    continue;
                // As AddStressSample adds it, with the node's own slot filled in place.
                const double values[5] = {-block.Value(p, 0), -block.Value(p, 1),
                                          -block.Value(p, 2), -block.Value(p, 3), yielded};
                if (stressWidth && averager.AddAllocatedInlineOf<5>(node, material, values))
                    continue;
                const std::span<const double> sample(values, 5);
                if (stressWidth || !averager.AddInline(node, material, sample))
                    averager.Add(node, material, sample);
            }
        },
        file);
}

void CResultSet::ReadStrains(CByteCursor cursor, const ResultRecordLayout &layout, int slot,
                             const CCacheFileView *file)
{
    const int elementCount = static_cast<int>(m_elementNodes.size());
    CNodalAverager &averager = m_calculator.StrainAverager(slot == 1);
    averager.Allocate();
    const int nodeCount = std::min(m_calculator.GetNodeCount(), averager.GetNodeCount());
    const bool strainWidth = averager.GetWidth() == 4;
    ForEachElementRecord(
        cursor, layout, false,
        [&](int number, int, int points, const PointBlock &block) {
            const int element = number - 1;
            if (element < 0 || element >= elementCount)
                return;
            const ElementNodes &entry = m_elementNodes[element];
            const int n = slot == 0 ? entry.nodeCount : entry.referenceNodeCount;
            const int material = slot == 0 ? entry.material : entry.referenceMaterial;
            const int samples = std::min(points, n);
            for (int p = 0; p < samples; ++p) {
                const int node = block.Node(p);
                if (static_cast<unsigned>(node) >= static_cast<unsigned>(nodeCount))
                    continue;
                const double values[4] = {block.Value(p, 0), block.Value(p, 1),
                                          block.Value(p, 2), block.Value(p, 3)};
                if (strainWidth && averager.AddAllocatedInlineOf<4>(node, material, values))
                    continue;
                const std::span<const double> sample(values, 4);
                if (strainWidth || !averager.AddInline(node, material, sample))
                    averager.Add(node, material, sample);
            }
        },
        file);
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

CNodeValueContext CResultSet::MakeNodeValueContext(const CResultsMesh &mesh,
                                                   const CUbiquitousJointSettings *joints) const
{
    CNodeValueContext context;
    context.model = mesh.GetModelRecordForResults();
    context.stage = std::max(m_stage - 1, 0);
    context.referenceStage = std::max(m_referenceStage - 1, 0);
    context.axisymmetric = mesh.IsAxisymmetric();
    context.joints = joints;
    return context;
}

double CResultSet::GetNodeValue(int dataId, const CResultsMesh &mesh, int node, int referenceNode,
                                int material, int referenceMaterial,
                                const CUbiquitousJointSettings *joints,
                                const QString &userDataName) const
{
    const int count = std::min<int>(m_calculator.GetNodeCount(), m_records.size());
    if (node < 0 || node >= count)
        return DBL_MAX;
    if (referenceNode < 0 || referenceNode >= count)
        referenceNode = node;
    CResultRequest request;
    request.mode = GetEvaluationMode();
    request.key = material;
    request.referenceKey = referenceMaterial;
    request.node = node;
    request.referenceNode = referenceNode;
    CNodeValueContext context = MakeNodeValueContext(mesh, joints);
    if ((dataId == dataid::kUserData || dataId == dataid::kUserDataAlternate)
        && mesh.GetUserDataEvaluator())
        context.userData = [&](const CResultRequest &r) {
            const CResultsMesh::UserDataStages stages {context.stage, context.referenceStage,
                                                       &m_records[referenceNode]};
            return mesh.GetUserDataEvaluator()(userDataName, r, m_calculator, m_records[node],
                                               stages);
        };
    return EvaluateNodeValue(dataId, request, m_calculator, m_records[node],
                             m_records[referenceNode], context);
}

namespace {

// Quantities whose node values read only the node's averaged samples, its result records and
// the model's material properties (no formula or joint settings), so that threads may evaluate
// them side by side.
bool IsPlainNodeQuantity(int dataId)
{
    using namespace dataid;
    switch (dataId) {
    case kSigma1:
    case kSigma3:
    case kSigmaZ:
    case kEffectiveSigma1:
    case kEffectiveSigma3:
    case kEffectiveSigmaZ:
    case kMeanStress:
    case kDeviatoricStress:
    case kEffectiveMeanStress:
    case kEffectiveDeviatoricStress:
    case kHorizontalDisplacementAbs:
    case kVerticalDisplacementAbs:
    case kTotalDisplacement:
    case kHorizontalDisplacement:
    case kVerticalDisplacement:
    case kStrengthFactor:
        return true;
    default:
        return false;
    }
}

// The values of the element nodes from the values of their nodes (keyed: the value a node has
// under the material that came first there; another material's is evaluated).
// With Extremes, also gives the least and greatest of the values (which tell whether any value
// is unset: DBL_MAX or beyond; values that are not numbers take no part).
template<bool Keyed, bool Extremes, typename Entry>
void GatherNodeValues(const Entry *entry, const Entry *end, std::array<double, 8> *out,
                      const std::int32_t *nodeMaterial, const double *nodeValue, unsigned limit,
                      const CVisibleStressEvaluator &stress, double &low, double &high)
{
    double least = DBL_MAX, greatest = -DBL_MAX;
    for (; entry != end; ++entry, ++out) {
        const int count = entry->count;
        const std::int32_t material = entry->material;
        const std::int32_t *nodes = entry->nodes.data();
        double *values = out->data();
        for (int i = 0; i < count; ++i) {
            const auto node = static_cast<unsigned>(nodes[i]);
            double value;
            if (node >= limit)
                value = DBL_MAX;
            else if (!Keyed || nodeMaterial[node] == material)
                value = nodeValue[node];
            else
                value = stress.Value(static_cast<int>(node), material);
            values[i] = value;
            if constexpr (Extremes) {
                least = std::min(least, value);
                greatest = std::max(greatest, value);
            }
        }
    }
    low = least;
    high = greatest;
}

bool IsDisplacementQuantity(int dataId)
{
    using namespace dataid;
    return dataId == kHorizontalDisplacementAbs || dataId == kVerticalDisplacementAbs
        || dataId == kTotalDisplacement || dataId == kHorizontalDisplacement
        || dataId == kVerticalDisplacement;
}

} // namespace

void CResultSet::EvaluateElementNodes(CResultsMesh &mesh, const CUbiquitousJointSettings *joints,
                                      const QString &userDataName, bool takeRange)
{
    const std::size_t elementCount = m_elementNodes.size();
    m_elementValues.resize(elementCount);
    m_valueExtremesKnown = false;
    // A node shared by elements of one material (and one reference node) has one value:
    // evaluate it once. User data formulas see the element, so they are evaluated each time.
    const bool cacheable
        = m_data_id != dataid::kUserData && m_data_id != dataid::kUserDataAlternate;
    const std::size_t nodeCount = cacheable ? m_records.size() : 0;
    // What every node's evaluation shares, made once; the user's formulas, which see the node,
    // go through GetNodeValue.
    const int valueNodes = std::min<int>(m_calculator.GetNodeCount(), m_records.size());
    CNodeValueContext context = MakeNodeValueContext(mesh, joints);
    const int mode = GetEvaluationMode();
    auto nodeValue = [&](int node, int referenceNode, int material, int referenceMaterial) {
        if (!cacheable)
            return GetNodeValue(m_data_id, mesh, node, referenceNode, material, referenceMaterial,
                                joints, userDataName);
        if (node < 0 || node >= valueNodes)
            return DBL_MAX;
        if (referenceNode < 0 || referenceNode >= valueNodes)
            referenceNode = node;
        CResultRequest request;
        request.mode = mode;
        request.key = material;
        request.referenceKey = referenceMaterial;
        request.node = node;
        request.referenceNode = referenceNode;
        return EvaluateNodeValue(m_data_id, request, m_calculator, m_records[node],
                                 m_records[referenceNode], context);
    };
    // Without a reference stage every element's reference node is the node itself and its
    // reference material 0: the material alone keys a node's value.
    const bool withReference = m_referenceStage > 0;
    if (cacheable && !withReference && EvaluateNodesOnce(context, valueNodes, takeRange))
        return;
    auto evaluate = [&](std::size_t begin, std::size_t end, EvaluationScratch &scratch) {
        // The scratch covers the nodes of these elements only (a slice of a mesh numbered
        // along its elements uses a part of the nodes).
        std::size_t lowest = nodeCount, highest = 0;
        // One pass over every element: the scratch covers every node.
        const bool everyNode = begin == 0 && end == elementCount && nodeCount > 0;
        if (everyNode) {
            lowest = 0;
            highest = nodeCount - 1;
        }
        for (std::size_t element = begin; element < end && !everyNode; ++element) {
            const ElementNodes &entry = m_elementNodes[element];
            for (int i = 0; i < entry.count; ++i) {
                const int node = entry.nodes[i];
                if (node >= 0 && static_cast<std::size_t>(node) < nodeCount) {
                    lowest = std::min(lowest, static_cast<std::size_t>(node));
                    highest = std::max(highest, static_cast<std::size_t>(node));
                }
            }
        }
        // No slot without a node to cover (nor for values that are not kept).
        const std::size_t span = nodeCount > 0 && lowest <= highest ? highest - lowest + 1 : 0;
        std::int32_t *lastMaterial = nullptr;
        std::array<std::int32_t, 2> *lastReference = nullptr;
        if (withReference) {
            scratch.references.resize(span);
            lastReference = scratch.references.data();
        } else {
            scratch.references = {};
        }
        scratch.materials.assign(span, INT_MIN);
        lastMaterial = scratch.materials.data();
        // A value is read only after its key was set in this pass.
        scratch.values.resize(span);
        double *lastValue = scratch.values.data();
        // The pass itself, with the key of a node's value known when compiled. A node that the
        // scratch covers has its slot below span; any other (a node outside the mesh) wraps
        // around above it.
        auto pass = [&](auto referenceKeyed) {
            for (std::size_t element = begin; element < end; ++element) {
                const ElementNodes &entry = m_elementNodes[element];
                const int count = entry.count;
                if (count <= 0)
                    continue;
                std::array<double, 8> &values = m_elementValues[element];
                const int material = entry.material;
                for (int i = 0; i < count; ++i) {
                    const int node = entry.nodes[i];
                    const std::size_t slot = static_cast<std::size_t>(node) - lowest;
                    const bool known = slot < span;
                    if (known && lastMaterial[slot] == material
                        && (!referenceKeyed
                            || (lastReference[slot][0] == entry.referenceMaterial
                                && lastReference[slot][1] == ReferenceNodesOf(entry)[i]))) {
                        values[i] = lastValue[slot];
                        continue;
                    }
                    const double value = nodeValue(node, ReferenceNodesOf(entry)[i], material,
                                                   entry.referenceMaterial);
                    values[i] = value;
                    if (known) {
                        lastMaterial[slot] = material;
                        if (referenceKeyed)
                            lastReference[slot]
                                = {entry.referenceMaterial, ReferenceNodesOf(entry)[i]};
                        lastValue[slot] = value;
                    }
                }
            }
        };
        if (withReference)
            pass(std::true_type());
        else
            pass(std::false_type());
    };
    // Large meshes of a quantity that reads only node data are evaluated in slices side by
    // side, each with its own scratch (kept by the set, so that its pages are not taken afresh
    // on every load).
    const int slices = cacheable && IsPlainNodeQuantity(m_data_id)
        ? resultset::SliceCount(elementCount, GetElementsPerSlice())
        : 1;
    if (m_scratch.size() < static_cast<std::size_t>(slices))
        m_scratch.resize(static_cast<std::size_t>(slices));
    ForEachElementSlice(slices, [&](int slice, std::size_t begin, std::size_t end) {
        const auto at = static_cast<std::size_t>(slice);
        evaluate(begin, end, m_scratch[at]);
    });
    m_valuesDataId = m_data_id;
}

bool CResultSet::EvaluateNodesOnce(const CNodeValueContext &context, int valueNodes,
                                   bool takeRange)
{
    // Stress quantities and displacements, whose value at a node depends on the node and the
    // element's material only (the displacements on the node alone).
    CVisibleStressEvaluator stress;
    const bool stressQuantity
        = stress.Prepare(m_data_id, m_calculator, context.model, context.stage);
    const bool displacement = IsDisplacementQuantity(m_data_id);
    if (!stressQuantity && !displacement)
        return false;
    const auto nodes = static_cast<std::size_t>(std::max(valueNodes, 0));
    if (m_scratch.empty())
        m_scratch.resize(1);
    EvaluationScratch &scratch = m_scratch[0];
    scratch.references = {};
    // 1. Each node's value under the material of its first stress samples, which is the
    // material of every element around it but at a material boundary; nodes side by side.
    scratch.materials.resize(nodes);
    scratch.values.resize(nodes);
    std::int32_t *nodeMaterial = scratch.materials.data();
    double *nodeValue = scratch.values.data();
    // The displacements straight from the node records, as EvaluateNodeValue gives them.
    const CResultRecord *records = m_records.data();
    auto displacements = [&](std::size_t begin, std::size_t end) {
        using namespace dataid;
        switch (m_data_id) {
        case kHorizontalDisplacementAbs:
            for (std::size_t n = begin; n < end; ++n)
                nodeValue[n] = std::fabs(records[n].GetHorizontalDisplacement());
            break;
        case kVerticalDisplacementAbs:
            for (std::size_t n = begin; n < end; ++n)
                nodeValue[n] = std::fabs(records[n].GetVerticalDisplacement());
            break;
        case kHorizontalDisplacement:
            for (std::size_t n = begin; n < end; ++n)
                nodeValue[n] = records[n].GetHorizontalDisplacement();
            break;
        case kVerticalDisplacement:
            for (std::size_t n = begin; n < end; ++n)
                nodeValue[n] = records[n].GetVerticalDisplacement();
            break;
        default:
            for (std::size_t n = begin; n < end; ++n)
                nodeValue[n] = records[n].GetTotalDisplacement();
            break;
        }
    };
    resultset::ForEachSlice(
        nodes, resultset::SliceCount(nodes, 4 * GetElementsPerSlice()),
        [&](int, std::size_t begin, std::size_t end) {
            if (!displacement) {
                stress.EvaluateNodes(static_cast<int>(begin), static_cast<int>(end), nodeMaterial,
                                     nodeValue);
                return;
            }
            displacements(begin, end);
        });
    // 2. The element nodes: a node's own value, or its value under another material.
    const std::size_t elementCount = m_elementNodes.size();
    m_elementValues.resize(elementCount);
    const ElementNodes *entries = m_elementNodes.data();
    std::array<double, 8> *elementValues = m_elementValues.data();
    const auto limit = static_cast<unsigned>(valueNodes);
    const int slices = resultset::SliceCount(elementCount, GetElementsPerSlice());
    std::vector<std::array<double, 2>> extremes(static_cast<std::size_t>(slices));
    auto gather = [&](auto keyed, auto withExtremes) {
        ForEachElementSlice(slices, [&](int slice, std::size_t begin, std::size_t end) {
            std::array<double, 2> &extreme = extremes[static_cast<std::size_t>(slice)];
            GatherNodeValues<decltype(keyed)::value, decltype(withExtremes)::value>(
                entries + begin, entries + end, elementValues + begin, nodeMaterial, nodeValue,
                limit, stress, extreme[0], extreme[1]);
        });
    };
    // The least and greatest value only while the stage's range is to be worked out.
    auto withExtremes = [&](auto keyed) {
        if (takeRange)
            gather(keyed, std::true_type());
        else
            gather(keyed, std::false_type());
    };
    if (displacement)
        withExtremes(std::false_type());
    else
        withExtremes(std::true_type());
    if (takeRange) {
        m_valueLow = DBL_MAX;
        m_valueHigh = -DBL_MAX;
        for (const std::array<double, 2> &extreme : extremes) {
            m_valueLow = std::min(m_valueLow, extreme[0]);
            m_valueHigh = std::max(m_valueHigh, extreme[1]);
        }
        // With an unset value among them the range's own pass leaves it out.
        m_valueExtremesKnown = m_valueLow > -DBL_MAX && m_valueHigh < DBL_MAX;
    }
    m_valuesDataId = m_data_id;
    return true;
}

bool CResultSet::ComputeDataRange(double &minimum, double &maximum, int dataId, CResultsMesh &mesh,
                                  const CUbiquitousJointSettings *joints, bool allStages)
{
    // 1. Cached.
    if (mesh.GetDataRange(m_stage, m_referenceStage, dataId, m_userDataName, minimum, maximum)) {
        if (allStages)
            mesh.ComputeAllStagesRange(*this, dataId, joints, minimum, maximum);
        return minimum != DBL_MAX || maximum != DBL_MAX;
    }
    // 2. Fixed.
    const bool strengthFactor
        = dataId == dataid::kStrengthFactor || dataId == dataid::kUbiquitousJointsFactor;
    if ((strengthFactor && m_referenceStage <= 0) || dataId == dataid::kYieldedElements) {
        minimum = 0;
        maximum = dataId == dataid::kYieldedElements ? 100.0 : 6.0;
        mesh.AddRangeEntry(m_stage, m_referenceStage, dataId, m_userDataName, minimum, maximum,
                           minimum, maximum);
        return true;
    }
    // 3. Computed; unset values take no part.
    if (ReadsStrains(dataId))
        LoadStrains(mesh);
    double low = DBL_MAX, high = -DBL_MAX;
    const bool useStored = dataId == m_valuesDataId
        && static_cast<int>(m_elementNodes.size()) == mesh.GetNumTableElements();
    if (useStored && m_valueExtremesKnown) {
        low = m_valueLow;
        high = m_valueHigh;
    } else if (useStored) {
        // The values evaluated for the bands, in slices side by side (the least and the
        // greatest do not depend on the order they are met in).
        const int slices = resultset::SliceCount(m_elementNodes.size(), GetElementsPerSlice());
        std::vector<std::array<double, 2>> extremes(static_cast<std::size_t>(slices),
                                                    {DBL_MAX, -DBL_MAX});
        ForEachElementSlice(slices, [&](int slice, std::size_t begin, std::size_t end) {
            double sliceLow = DBL_MAX, sliceHigh = -DBL_MAX;
            const ElementNodes *entries = m_elementNodes.data();
            const std::array<double, 8> *elementValues = m_elementValues.data();
            for (std::size_t element = begin; element < end; ++element) {
                const int count = entries[element].count;
                const double *values = elementValues[element].data();
                for (int i = 0; i < count; ++i) {
                    // Unset values (IsUnset) take no part; no branch per value.
                    const double value = values[i];
                    const bool set = std::fabs(value) < DBL_MAX;
                    sliceLow = set ? std::min(sliceLow, value) : sliceLow;
                    sliceHigh = set ? std::max(sliceHigh, value) : sliceHigh;
                }
            }
            extremes[static_cast<std::size_t>(slice)] = {sliceLow, sliceHigh};
        });
        for (const std::array<double, 2> &extreme : extremes) {
            low = std::min(low, extreme[0]);
            high = std::max(high, extreme[1]);
        }
    }
    for (int element = 0; !useStored && element < mesh.GetNumTableElements(); ++element) {
        if (element >= static_cast<int>(m_elementNodes.size()))
            break;
        const ElementNodes &entry = m_elementNodes[element];
        for (int i = 0; i < entry.count; ++i) {
            const double value
                = GetNodeValue(dataId, mesh, entry.nodes[i], ReferenceNodesOf(entry)[i],
                               entry.material, entry.referenceMaterial, joints, m_userDataName);
            if (IsUnset(value))
                continue;
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    if (low > high) {
        minimum = maximum = DBL_MAX;
        return false;
    }
    const double rawLow = low, rawHigh = high;
    if (high < 1e6) {
        // A magnitude starts at 0: its bands are laid from there, so that the top one still
        // holds the largest value.
        if (IsMagnitudeQuantity(dataId))
            low = std::min(low, 0.0);
        double interval = 0;
        RoundContourRange(low, high, interval, std::max(m_num_bands, 1));
        if (IsMagnitudeQuantity(dataId))
            low = 0;
    }
    mesh.AddRangeEntry(m_stage, m_referenceStage, dataId, m_userDataName, low, high, rawLow,
                       rawHigh);
    minimum = low;
    maximum = high;
    if (allStages)
        mesh.ComputeAllStagesRange(*this, dataId, joints, minimum, maximum);
    return true;
}

void CResultSet::BuildPointGrid(bool deformed, double scale)
{
    std::vector<std::array<double, 4>> boxes(m_elementNodes.size());
    const int nodeCount = static_cast<int>(m_records.size());
    for (std::size_t element = 0; element < m_elementNodes.size(); ++element) {
        const ElementNodes &entry = m_elementNodes[element];
        std::array<double, 4> box {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
        for (int i = 0; i < entry.count; ++i) {
            const int node = entry.nodes[i];
            if (node < 0 || node >= nodeCount)
                continue;
            QPointF p = NodePosition(node);
            const CResultRecord &record = m_records[node];
            const double dx = record.GetHorizontalDisplacement();
            const double dy = record.GetVerticalDisplacement();
            if (deformed && !IsUnset(dx) && !IsUnset(dy))
                p += QPointF(scale * dx, scale * dy);
            box = {std::min(box[0], p.x()), std::min(box[1], p.y()), std::max(box[2], p.x()),
                   std::max(box[3], p.y())};
        }
        boxes[element] = box;
    }
    m_grid.Build(boxes);
    m_gridDeformed = deformed;
    m_gridScale = scale;
}

double CResultSet::EvaluateAtPoint(CResultsMesh &mesh, double x, double y,
                                   const CUbiquitousJointSettings *joints,
                                   const QString &userDataName, double *totalNormal,
                                   double *totalShear, double planeAngle, double *effectiveNormal,
                                   double *effectiveShear, double deformationScale,
                                   QPointF *undeformed)
{
    if (m_stage < 1 || m_elementNodes.empty())
        return DBL_MAX;
    const bool deformed = deformationScale != DBL_MAX && undeformed;
    if (!m_grid.IsBuilt() || m_gridDeformed != deformed
        || (deformed && m_gridScale != deformationScale))
        BuildPointGrid(deformed, deformationScale);

    auto tryElement = [&](int element, double &result) {
        const ElementNodes &entry = m_elementNodes[element];
        const int n = entry.count;
        const std::array<int, 3> *rows = nullptr;
        const int subTriangles = GetSubTriangles(n, rows);
        if (subTriangles == 0)
            return false;
        std::array<NodeSample, 8> samples;
        std::array<QPointF, 8> points;
        for (int i = 0; i < n; ++i) {
            samples[i] = GetNodeSample(mesh, entry.nodes[i]);
            points[i] = QPointF(samples[i].x, samples[i].y);
            if (deformed && !IsUnset(samples[i].dx) && !IsUnset(samples[i].dy))
                points[i] += deformationScale * QPointF(samples[i].dx, samples[i].dy);
        }
        for (int t = 0; t < subTriangles; ++t) {
            const std::array<int, 3> &row = rows[t];
            const double xs[3] = {points[row[0]].x(), points[row[1]].x(), points[row[2]].x()};
            const double ys[3] = {points[row[0]].y(), points[row[1]].y(), points[row[2]].y()};
            if (!PointInTriangleInclusive(xs, ys, x, y))
                continue;
            double values[3];
            for (int c = 0; c < 3; ++c)
                values[c] = userDataName == m_userDataName && m_valuesDataId == m_data_id
                    ? m_elementValues[element][row[c]]
                    : GetNodeValue(m_data_id, mesh, entry.nodes[row[c]],
                                   ReferenceNodesOf(entry)[row[c]], entry.material,
                                   entry.referenceMaterial, joints, userDataName);
            if (IsUnset(values[0]) || IsUnset(values[1]) || IsUnset(values[2]))
                result = DBL_MAX;
            else
                InterpolateOnTrianglePlane(xs, ys, values, x, y, result);
            if (totalNormal || totalShear || effectiveNormal || effectiveShear) {
                double tn[3], ts[3], en[3], es[3];
                for (int c = 0; c < 3; ++c) {
                    CResultRequest request;
                    request.mode = GetEvaluationMode();
                    request.key = entry.material;
                    request.referenceKey = entry.referenceMaterial;
                    request.node = entry.nodes[row[c]];
                    request.referenceNode = ReferenceNodesOf(entry)[row[c]];
                    m_calculator.GetPlaneStresses(request.WithAdjustment(kAdjustTotal), planeAngle,
                                                  ts[c], tn[c]);
                    m_calculator.GetPlaneStresses(request.WithAdjustment(kAdjustEffective),
                                                  planeAngle, es[c], en[c]);
                }
                auto at = [&](const double v[3]) {
                    if (IsUnset(v[0]) || IsUnset(v[1]) || IsUnset(v[2]))
                        return DBL_MAX;
                    double value = 0;
                    InterpolateOnTrianglePlane(xs, ys, v, x, y, value);
                    return value;
                };
                if (totalNormal)
                    *totalNormal = at(tn);
                if (totalShear)
                    *totalShear = at(ts);
                if (effectiveNormal)
                    *effectiveNormal = at(en);
                if (effectiveShear)
                    *effectiveShear = at(es);
            }
            if (deformed) {
                const double ux[3] = {samples[row[0]].x, samples[row[1]].x, samples[row[2]].x};
                const double uy[3] = {samples[row[0]].y, samples[row[1]].y, samples[row[2]].y};
                double px = x, py = y;
                InterpolateOnTrianglePlane(xs, ys, ux, x, y, px);
                InterpolateOnTrianglePlane(xs, ys, uy, x, y, py);
                *undeformed = QPointF(px, py);
            }
            return true;
        }
        return false;
    };

    double result = DBL_MAX;
    const int last = m_lastElementHit;
    m_lastElementHit = -1;
    if (last >= 0 && last < static_cast<int>(m_elementNodes.size()) && tryElement(last, result)) {
        m_lastElementHit = last;
        return result;
    }
    const auto [begin, end] = m_grid.Candidates(x, y);
    for (const int *it = begin; it != end; ++it) {
        if (*it == last)
            continue;
        if (tryElement(*it, result)) {
            m_lastElementHit = *it;
            return result;
        }
    }
    return DBL_MAX;
}
