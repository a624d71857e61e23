// The node records of a stage load: reset for the stage, with its active node flags, while the
// displacements of the stress file are read into them; in parts of the node range side by side
// where the file lists its nodes in growing order.
#include "results/result_set.h"

#include "results/cache_file_view.h"
#include "results/result_set_records.h"
#include "results/results_mesh.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <numeric>
#include <span>

using namespace resultrecords;

namespace {

// The bytes of one entry of the displacements section: the node, then two doubles.
constexpr std::int64_t kDisplacementEntry = 20;

// Resets node records in order, up to a given node, setting the active flags known for them.
class RecordReset
{
public:
    // Resets the records first..end - 1 as UpTo reaches them; the flags (when known) cover the
    // nodes below their size.
    RecordReset(std::vector<CResultRecord> &records, std::size_t first, std::size_t end,
                const ActiveNodeFlags &flags)
        : m_records(records.data())
        , m_next(first)
        , m_end(std::min(end, records.size()))
        , m_flags(flags)
        , m_flagged(flags.IsKnown() ? std::min(flags.Size(), m_end) : 0)
    {
    }

    // Resets the records not yet reset below stop.
    [[gnu::always_inline]] void UpTo(std::size_t stop)
    {
        // The next record alone, its flag in the run at hand: a file that names every node.
        if (stop == m_next + 1 && m_next < m_runEnd) {
            CResultRecord &record = m_records[m_next];
            record.Reset();
            record.SetActive(m_run[m_next - m_runBegin] != 0);
            ++m_next;
            return;
        }
        Reset(stop);
    }

private:
    [[gnu::noinline]] void Reset(std::size_t stop)
    {
        stop = std::min(stop, m_end);
        while (m_next < stop) {
            if (m_next >= m_flagged) {
                for (; m_next < stop; ++m_next)
                    m_records[m_next].Reset();
                return;
            }
            if (m_next >= m_runEnd) {
                m_runBegin = m_next;
                m_runEnd = std::min(m_next + ActiveNodeFlags::kRun, m_flagged);
                m_run = m_flags.Run(m_runBegin, m_runEnd, m_buffer.data());
            }
            const std::size_t to = std::min(stop, m_runEnd);
            for (; m_next < to; ++m_next) {
                CResultRecord &record = m_records[m_next];
                record.Reset();
                record.SetActive(m_run[m_next - m_runBegin] != 0);
            }
        }
    }

    CResultRecord *m_records;
    std::size_t m_next;
    std::size_t m_end;
    ActiveNodeFlags m_flags;
    std::size_t m_flagged;
    // The flags of the nodes m_runBegin..m_runEnd - 1.
    std::size_t m_runBegin = 0, m_runEnd = 0;
    const std::uint8_t *m_run = nullptr;
    std::array<std::uint8_t, ActiveNodeFlags::kRun> m_buffer {};
};

// The flags of eight nodes (one byte each, little-endian) for each byte of their bits.
constexpr std::array<std::uint64_t, 256> MakeByteFlags()
{
    std::array<std::uint64_t, 256> flags {};
    for (int bits = 0; bits < 256; ++bits)
        for (int i = 0; i < 8; ++i)
            flags[static_cast<std::size_t>(bits)] |= std::uint64_t((bits >> i) & 1) << (8 * i);
    return flags;
}
constexpr std::array<std::uint64_t, 256> kByteFlags = MakeByteFlags();

// The flags of the nodes begin..end - 1 from their bits, eight at a time where the bits' bytes
// follow the nodes.
void UnpackBits(const std::uint64_t *bits, std::size_t begin, std::size_t end, std::uint8_t *buffer)
{
    std::size_t node = begin;
    auto one = [&] {
        buffer[node - begin] = static_cast<std::uint8_t>((bits[node >> 6] >> (node & 63)) & 1);
        ++node;
    };
    if constexpr (std::endian::native == std::endian::little) {
        while (node < end && (node & 7) != 0)
            one();
        const auto *bytes = reinterpret_cast<const unsigned char *>(bits);
        for (; node + 8 <= end; node += 8) {
            const std::uint64_t flags = kByteFlags[bytes[node >> 3]];
            std::memcpy(buffer + (node - begin), &flags, 8);
        }
    }
    while (node < end)
        one();
}

// The int at `at` of a section's bytes, read from the file where it reads bytes (as the
// section's readers do) and from the mapping otherwise.
bool ReadInt32At(const CCacheFileView *file, const unsigned char *at, std::int32_t &value)
{
    unsigned char bytes[4];
    if (file && file->CanReadBytes()) {
        if (file->ReadBytes(at, bytes, 4) != 4)
            return false;
        value = qFromLittleEndian<std::int32_t>(bytes);
        return true;
    }
    value = qFromLittleEndian<std::int32_t>(at);
    return true;
}

} // namespace

namespace resultrecords {

ActiveNodeFlags ActiveNodeFlags::FromTables(const JXMesh &mesh, int stageIndex)
{
    ActiveNodeFlags flags;
    const int count = mesh.GetNumNodes();
    if (!mesh.IsNodeActivityBuilt() || count <= 0)
        return flags;
    // The tables answer for every node below one they answer for.
    const int last[1] = {count - 1};
    int active[1] = {0};
    if (!mesh.GetNodeActivityFromTables(last, active, stageIndex))
        return flags;
    flags.m_tables = &mesh;
    flags.m_stage = stageIndex;
    flags.m_size = static_cast<std::size_t>(count);
    return flags;
}

const std::uint8_t *ActiveNodeFlags::Run(std::size_t begin, std::size_t end,
                                         std::uint8_t *buffer) const
{
    if (m_flags)
        return m_flags->data() + begin;
    const std::size_t count = end - begin;
    if (m_bits) {
        UnpackBits(m_bits, begin, end, buffer);
        return buffer;
    }
    std::array<int, kRun> nodes;
    std::array<int, kRun> active;
    std::iota(nodes.begin(), nodes.begin() + static_cast<std::ptrdiff_t>(count),
              static_cast<int>(begin));
    // The tables held every node when the flags were made from them; should they no longer,
    // the nodes stay active, as a reset leaves them.
    if (!m_tables->GetNodeActivityFromTables(std::span<const int>(nodes.data(), count),
                                             std::span<int>(active.data(), count), m_stage))
        std::fill(active.begin(), active.begin() + static_cast<std::ptrdiff_t>(count), 1);
    for (std::size_t i = 0; i < count; ++i)
        buffer[i] = active[i] != 0 ? 1 : 0;
    if (m_keep) {
        // A word at either end of the run may be shared with a run beside this one.
        std::uint64_t word = 0;
        std::size_t index = begin >> 6;
        for (std::size_t node = begin; node < end; ++node) {
            if ((node >> 6) != index) {
                std::atomic_ref<std::uint64_t>(m_keep[index])
                    .fetch_or(word, std::memory_order_relaxed);
                index = node >> 6;
                word = 0;
            }
            word |= std::uint64_t(buffer[node - begin]) << (node & 63);
        }
        std::atomic_ref<std::uint64_t>(m_keep[index]).fetch_or(word, std::memory_order_relaxed);
    }
    return buffer;
}

std::vector<DisplacementPart> SplitDisplacements(const CByteCursor &section,
                                                 const CCacheFileView *file, std::size_t records,
                                                 int parts)
{
    const std::int64_t bytes = section.Remaining();
    if (parts <= 1 || records == 0 || bytes < 4 || (bytes - 4) % kDisplacementEntry != 0)
        return {};
    const std::int64_t entries = (bytes - 4) / kDisplacementEntry;
    const unsigned char *start = section.Position();
    std::int32_t terminator = 0;
    if (!ReadInt32At(file, start + bytes - 4, terminator) || terminator != -1)
        return {};
    parts = static_cast<int>(std::min<std::int64_t>(parts, entries));
    if (parts <= 1)
        return {};
    std::vector<DisplacementPart> result(static_cast<std::size_t>(parts));
    std::size_t previous = 0;
    for (int p = 0; p < parts; ++p) {
        DisplacementPart &part = result[static_cast<std::size_t>(p)];
        part.firstEntry = entries * p / parts;
        part.endEntry = entries * (p + 1) / parts;
        if (p == 0)
            continue;
        // Each run after the first starts the node range that it resets at its first node.
        std::int32_t node = -1;
        if (!ReadInt32At(file, start + part.firstEntry * kDisplacementEntry, node) || node <= 0
            || static_cast<std::size_t>(node) <= previous
            || static_cast<std::size_t>(node) >= records)
            return {};
        part.firstNode = static_cast<std::size_t>(node);
        result[static_cast<std::size_t>(p) - 1].endNode = part.firstNode;
        previous = part.firstNode;
    }
    result.back().endNode = records;
    return result;
}

bool ReadDisplacementPart(std::vector<CResultRecord> &records, const CByteCursor &section,
                          const DisplacementPart &part, const CCacheFileView *file,
                          const ActiveNodeFlags &flags)
{
    const unsigned char *begin = section.Position() + part.firstEntry * kDisplacementEntry;
    CByteCursor cursor(begin, begin + (part.endEntry - part.firstEntry) * kDisplacementEntry);
    SectionReader reader(cursor, file);
    RecordReset reset(records, part.firstNode, part.endNode, flags);
    // Nodes beyond the records are stepped over, as a read of the whole section steps over them;
    // growing nodes put them at the end of the last part.
    const bool last = part.endNode == records.size();
    std::int64_t previous = static_cast<std::int64_t>(part.firstNode) - 1;
    for (std::int64_t i = part.firstEntry; i < part.endEntry; ++i) {
        const unsigned char *entry = reader.Take(kDisplacementEntry);
        if (!entry)
            return false;
        const std::int64_t node = qFromLittleEndian<std::int32_t>(entry);
        if (node <= previous)
            return false;
        previous = node;
        if (static_cast<std::size_t>(node) >= part.endNode) {
            if (!last)
                return false;
            continue;
        }
        reset.UpTo(static_cast<std::size_t>(node) + 1);
        records[static_cast<std::size_t>(node)].SetDisplacement(
            qFromLittleEndian<double>(entry + 4), qFromLittleEndian<double>(entry + 12));
    }
    reset.UpTo(part.endNode);
    return true;
}

} // namespace resultrecords

ActiveNodeFlags CResultSet::ReadActiveFlags()
{
    if (!m_readActiveMesh)
        return ActiveNodeFlags(m_readActiveFlags);
    const auto stage = static_cast<std::size_t>(m_readActiveStage);
    if (m_readActiveStage < 0 || stage >= m_activeBits.size())
        return ActiveNodeFlags::FromTables(*m_readActiveMesh, m_readActiveStage);
    ActiveBits &bits = m_activeBits[stage];
    if (bits.complete)
        return ActiveNodeFlags(bits.words.data(), bits.nodes);
    // The tables' flags, kept as they are read.
    ActiveNodeFlags flags = ActiveNodeFlags::FromTables(*m_readActiveMesh, m_readActiveStage);
    if (flags.IsKnown() && flags.Size() == bits.nodes
        && bits.words.size() == (bits.nodes + 63) / 64)
        flags.KeepBits(bits.words.data());
    return flags;
}

bool CResultSet::ResetsRecordsInPlace(const CByteCursor *maxNodes, int resetNodes) const
{
    if (resetNodes <= 0 || m_records.size() != static_cast<std::size_t>(resetNodes))
        return false;
    // A larger node count in the file would grow the records first.
    CByteCursor cursor = maxNodes ? *maxNodes : CByteCursor();
    std::int32_t n = 0;
    return !(maxNodes && cursor.ReadInt(n) && n > static_cast<int>(m_records.size())
             && n < (1 << 28));
}

void CResultSet::ReadDisplacements(const CByteCursor *maxNodes, const CByteCursor *section,
                                   int slot, const CCacheFileView *file, int resetNodes)
{
    // With resetNodes, the records 0..resetEnd - 1 are still to be reset: each is reset just
    // before the walk reaches it (the file lists its nodes in order), the rest at the end, so
    // the records end as a reset followed by the file's displacements leaves them, in one pass
    // over them.
    std::size_t resetEnd = 0;
    if (resetNodes >= 0) {
        if (m_records.size() != static_cast<std::size_t>(resetNodes))
            m_records.assign(static_cast<std::size_t>(resetNodes), CResultRecord());
        else
            resetEnd = m_records.size();
    }
    // The stage's active flags known before the read are set as the records are reset, when
    // they cover none but the records reset here.
    const ActiveNodeFlags known = ReadActiveFlags();
    const bool withFlags = known.IsKnown() && resetEnd > 0 && known.Size() <= resetEnd;
    if (resetNodes >= 0)
        m_readActiveApplied = withFlags;
    if (maxNodes) {
        CByteCursor cursor = *maxNodes;
        std::int32_t n = 0;
        if (cursor.ReadInt(n) && n > static_cast<int>(m_records.size()) && n < (1 << 28))
            GrowNodeArrays(n);
    }
    RecordReset reset(m_records, 0, resetEnd, withFlags ? known : ActiveNodeFlags());
    if (section) {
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
            reset.UpTo(static_cast<std::size_t>(node) + 1);
            if (slot == 0) {
                // The record was reset for this load and displacements come first.
                m_records[node].SetDisplacement(h, v);
            } else if (node > 3) {
                m_records[node].SubtractReferenceDisplacement(h, v);
            }
        }
    }
    reset.UpTo(resetEnd);
}

void CResultSet::ApplyActiveFlags(const ActiveNodeFlags &flags)
{
    const std::size_t count = std::min(flags.IsKnown() ? flags.Size() : 0, m_records.size());
    resultset::ForEachSlice(
        count, resultset::SliceCount(count, 100000), [&](int, std::size_t begin, std::size_t end) {
            std::array<std::uint8_t, ActiveNodeFlags::kRun> buffer;
            for (std::size_t run = begin; run < end;) {
                const std::size_t runEnd = std::min(run + ActiveNodeFlags::kRun, end);
                const std::uint8_t *f = flags.Run(run, runEnd, buffer.data());
                for (std::size_t i = run; i < runEnd; ++i)
                    m_records[i].SetActive(f[i - run] != 0);
                run = runEnd;
            }
        });
}

bool CResultSet::KeepsStageActiveBits(const CResultsMesh &mesh, int stageIndex)
{
    const std::size_t nodes = static_cast<std::size_t>(std::max(mesh.GetNumNodes(), 0));
    if (stageIndex < 0 || !ActiveNodeFlags::FromTables(mesh, stageIndex).IsKnown())
        return false;
    const auto stage = static_cast<std::size_t>(stageIndex);
    if (m_activeBits.size() <= stage)
        m_activeBits.resize(stage + 1);
    ActiveBits &bits = m_activeBits[stage];
    if (bits.complete && bits.nodes == nodes)
        return true;
    bits.nodes = nodes;
    bits.complete = false;
    bits.words.assign((nodes + 63) / 64, 0);
    return true;
}
