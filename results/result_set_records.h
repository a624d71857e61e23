// The walk over a stage file's element records that every reader of a result set shares: the
// point records of one element read in place, and a section's bytes taken in order, read from
// the file in pieces where that costs less than touching its mapping.
#pragma once

#include "results/cache_file_view.h"
#include "results/data_ids.h"
#include "results/nodal_averager.h"
#include "results/result_cache_converter.h"
#include "results/result_record.h"

#include <QtEndian>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

class JXMesh;

namespace resultrecords {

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

// Quantities whose node values may read the averaged strains: the strains and the user's
// formulas. The strain files of a stage are read for these only.
inline bool ReadsStrains(int dataId)
{
    using namespace dataid;
    return dataId == kVolumetricStrain || dataId == kMaxShearStrain || dataId == kUserData
        || dataId == kUserDataAlternate;
}

inline bool IsGroundwaterKind(int kind)
{
    return kind == kKindTriWater || kind == kKindWater;
}

// A walk over a section's records reads it from the file in pieces of this many bytes (0: walks
// the mapping).
extern std::atomic<std::int64_t> g_readStep;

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
        if (count < 0 || (static_cast<std::int64_t>(m_filled - m_used) < count && !Hold(count)))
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

// Walks the element records of a section up to its terminator (or a visit that returns false)
// and hands each element of the wanted kinds (its number from 1, the int after it, point count
// and point records) to visit;
// records of other kinds are stepped over. In the stress and strain sections the kinds 0 to 7
// carry point records, in the flux section only the groundwater kinds. Stops at a record cut
// short; the cursor ends where the walk stopped.
template<typename Visit>
void ForEachElementRecord(CByteCursor &cursor, const ResultRecordLayout &layout, bool fluxSection,
                          Visit visit, const CCacheFileView *file = nullptr)
{
    SectionReader reader(cursor, file);
    // The point count and record size of each kind of record, looked up once.
    constexpr int kKinds = std::max<int>(kKindSpring, std::max<int>(kKindTriWater, kKindWater)) + 1;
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
        if (!(fluxSection ? IsGroundwaterKind(kind) : IsContinuumKind(kind)))
            continue;
        // A visit that returns false ends the walk there.
        if constexpr (std::is_same_v<decltype(visit(0, 0, 0, PointBlock(bytes, 0))), bool>) {
            if (!visit(int(number), int(second), points, PointBlock(bytes, recordSize)))
                break;
        } else {
            visit(int(number), int(second), points, PointBlock(bytes, recordSize));
        }
    }
    reader.Finish();
}

// Adds a stress sample of a point record (node within the averager's) as AddStressSample adds
// it: the values negated (the file has tension positive) with the yielded flag. Taken by the
// stress readers for the samples that their inner loop leaves (a node's second material, a value
// of a magnitude near DBL_MAX), read again from the record so that the loop keeps its values in
// registers.
[[gnu::noinline]] inline void AddStressSampleSlowly(CNodalAverager &averager, int node,
                                                    int material, const PointBlock &block,
                                                    int point, double yielded)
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
                                                       const unsigned char *record, double yielded,
                                                       const PlainStressConstants &constants)
{
#if defined(__SSE2__) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // The four values two at a time: negated, checked, and stored or added.
    const __m128d sign = constants.sign;
    const __m128d limit = constants.limit;
    const __m128d first
        = _mm_xor_pd(_mm_loadu_pd(reinterpret_cast<const double *>(record + 8)), sign);
    const __m128d second
        = _mm_xor_pd(_mm_loadu_pd(reinterpret_cast<const double *>(record + 24)), sign);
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
    const double values[5]
        = {-block.Value(0, 0), -block.Value(0, 1), -block.Value(0, 2), -block.Value(0, 3), yielded};
    double magnitudes = 0;
    for (int i = 0; i < 4; ++i)
        magnitudes = std::max(magnitudes, std::fabs(values[i]));
    return magnitudes < 1e290 && slots.Add<5>(node, key, values);
#endif
}

// The stage's active node flags as CResultsMesh::GetStageActiveNodes gives them, read a run of
// nodes at a time: from flags worked out before, from bits a load kept of them (one a node,
// 64 to a word), or straight from the mesh's node activity tables (made when the model is
// loaded), so that a stage's first load needs no flags of its own. They cover the nodes below
// Size().
class ActiveNodeFlags
{
public:
    // The most nodes Run gives at once.
    static constexpr std::size_t kRun = 1024;

    ActiveNodeFlags() = default;
    explicit ActiveNodeFlags(const std::vector<std::uint8_t> *flags)
        : m_flags(flags)
        , m_size(flags ? flags->size() : 0)
    {
    }
    // The bits of `size` nodes.
    ActiveNodeFlags(const std::uint64_t *bits, std::size_t size)
        : m_bits(bits)
        , m_size(size)
    {
    }
    // The tables' flags of the stage, when the tables hold that stage and every node of the
    // mesh (they then give what GetStageActiveNodes gives); unknown flags otherwise.
    static ActiveNodeFlags FromTables(const JXMesh &mesh, int stageIndex);
    // Flags from the tables also set the bits of the nodes they give in keep (zero before,
    // (Size() + 63) / 64 words; runs side by side may share a word).
    void KeepBits(std::uint64_t *keep) { m_keep = m_tables ? keep : nullptr; }

    bool IsKnown() const { return m_flags || m_bits || m_tables; }
    bool FromMeshTables() const { return m_tables != nullptr; }
    std::size_t Size() const { return m_size; }
    // The flags of the nodes begin..end - 1 (end - begin at most kRun, end at most Size()), in
    // place or copied into buffer.
    const std::uint8_t *Run(std::size_t begin, std::size_t end, std::uint8_t *buffer) const;

private:
    const std::vector<std::uint8_t> *m_flags = nullptr;
    const std::uint64_t *m_bits = nullptr;
    const JXMesh *m_tables = nullptr;
    int m_stage = -1;
    std::uint64_t *m_keep = nullptr;
    std::size_t m_size = 0;
};

// A run of the entries of a stress file's displacements section (a node number and its two
// displacements, 20 bytes each) and the node records whose reset goes with it: every node the
// entries name lies in firstNode..endNode - 1.
struct DisplacementPart
{
    std::int64_t firstEntry = 0;
    std::int64_t endEntry = 0;
    std::size_t firstNode = 0;
    std::size_t endNode = 0;
};

// The displacements section (its entries, then -1) split into at most `parts` runs of about
// equal length whose node ranges follow one another and together cover the records 0..records -
// 1, for a file that lists its nodes in growing order; empty for one part or where the section
// is laid out otherwise or the first nodes of the runs do not grow. The runs' own entries are
// checked as they are read (ReadDisplacementPart).
std::vector<DisplacementPart> SplitDisplacements(const CByteCursor &section,
                                                 const CCacheFileView *file, std::size_t records,
                                                 int parts);

// Resets the part's node records, setting the active flags known for them, and reads the
// displacements of its entries into them, as a reset followed by a read of the whole section
// leaves them; false when its entries do not name nodes of its range in growing order (the
// records of the range are then part done, and the section is to be read in one pass).
bool ReadDisplacementPart(std::vector<CResultRecord> &records, const CByteCursor &section,
                          const DisplacementPart &part, const CCacheFileView *file,
                          const ActiveNodeFlags &flags);

} // namespace resultrecords
