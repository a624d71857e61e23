/*
 * Averages samples of width values per mesh node, kept apart by a key. Each node has one inline
 * slot (key, count, values) in flat arrays, and samples under further keys go to overflow slots
 * chained per node from m_overflowHead through their next indices, in the order the keys arrived.
 * Storage is made on the first Add, Add accumulates into a slot, and Finish divides each slot by
 * its count into means, writing DBL_MAX for unset values. Reset empties the slots for the next
 * stage but keeps their storage, while Resize drops it for a new node count. Keys are kept as
 * 16-bit values.
 */
#include "results/nodal_averager.h"

#include "results/result_set_parallel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsUnset(double value)
{
    // Written as a negated comparison so that NaN, the infinities and ±DBL_MAX all count as unset.
    return !(std::fabs(value) < DBL_MAX);
}

void FinishSlot(double *values, int width, int count)
{
    for (int i = 0; i < width; ++i) {
        // For example, a sum of 10 over 4 samples gives 2.5, while a slot without samples turns
        // wholly into DBL_MAX.
        if (count < 1 || IsUnset(values[i]))
            values[i] = DBL_MAX;
        else
            values[i] /= count;
    }
}

// The means of the inline slots of nodes begin..end - 1 of a width known when compiled. A slot
// without samples is left as it is: it is read as empty by its count and its first sample
// overwrites it.
template<int Width>
void FinishInlineSlots(double *values, const int32_t *counts, std::size_t begin, std::size_t end)
{
    for (std::size_t node = begin; node < end; ++node) {
        const int count = counts[node];
        if (count < 1)
            continue;
        double *slot = values + node * Width;
        const double divisor = count;
        // Every value divided, then the unset ones put back: no branch per value.
        int i = 0;
#if defined(__SSE2__)
        // Two values at a time.
        const __m128d sign = _mm_set1_pd(-0.0);
        const __m128d unset = _mm_set1_pd(DBL_MAX);
        const __m128d divisors = _mm_set1_pd(divisor);
        for (; i + 2 <= Width; i += 2) {
            const __m128d sums = _mm_loadu_pd(slot + i);
            // Clearing the sign bit gives |sum|, and the compare yields an all-ones mask where
            // that is below DBL_MAX; NaN yields no mask.
            const __m128d set = _mm_cmplt_pd(_mm_andnot_pd(sign, sums), unset);
            const __m128d means = _mm_div_pd(sums, divisors);
            // The mask picks the mean where it is set and DBL_MAX elsewhere.
            _mm_storeu_pd(slot + i, _mm_or_pd(_mm_and_pd(set, means), _mm_andnot_pd(set, unset)));
        }
#endif
#pragma GCC unroll 8
        // Handles what the pairs left: one value for width 5, none for width 4, and all of them
        // without SSE2.
        for (; i < Width; ++i) {
            const double sum = slot[i];
            const double mean = sum / divisor;
            slot[i] = std::fabs(sum) < DBL_MAX ? mean : DBL_MAX;
        }
    }
}

} // namespace

CNodalAverager::CNodalAverager(int width)
    : m_width(std::max(1, width))
{
}

void CNodalAverager::Resize(int nodeCount)
{
    // Drops all storage, not only the counts; the next Add allocates for the new node count.
    m_nodeCount = std::max(0, nodeCount);
    m_finished = false;
    m_keys = {};
    m_counts = {};
    m_values = {};
    m_overflow = {};
    m_overflowValues = {};
    m_overflowHead = {};
}

void CNodalAverager::Reset()
{
    // The slots keep their storage for the next stage: a count of 0 marks an empty slot, and
    // the first sample of a slot overwrites its key and values.
    m_finished = false;
    // Keys and values are left stale. Before the first Allocate there is nothing to clear.
    if (IsAllocated())
        std::fill(m_counts.begin(), m_counts.end(), 0);
    m_overflow.clear();
    m_overflowValues.clear();
    m_overflowHead.clear();
}

void CNodalAverager::Allocate()
{
    if (IsAllocated() || m_nodeCount == 0)
        return;
    // Keys start at -1 and values at 0; no storage is made for a mesh of no nodes.
    m_keys.assign(m_nodeCount, -1);
    m_counts.assign(m_nodeCount, 0);
    m_values.assign(std::size_t(m_nodeCount) * m_width, 0.0);
}

void CNodalAverager::Add(int node, int key, std::span<const double> values)
{
    // Samples for a node out of range, or of the wrong width, are dropped without notice.
    if (node < 0 || node >= m_nodeCount || int(values.size()) != m_width || m_nodeCount == 0)
        return;
    if (!IsAllocated())
        Allocate();
    if (AddInline(node, key, values))
        return;
    // Keys are compared after the cast to 16 bits, so keys that agree in their low 16 bits share a
    // slot.
    const auto key16 = static_cast<int16_t>(key);
    const int found = FindOverflow(node, key16);
    if (found >= 0) {
        ++m_overflow[found].count;
        Accumulate(&m_overflowValues[std::size_t(found) * m_width], values);
        return;
    }
    // Append a slot and link it at the end of the node's chain so slots keep their order.
    const auto index = static_cast<int32_t>(m_overflow.size());
    // A new overflow slot starts with a count of 1 and zeroed values, to which this first sample
    // is added.
    m_overflow.push_back({-1, 1, key16});
    m_overflowValues.resize(m_overflowValues.size() + m_width, 0.0);
    Accumulate(&m_overflowValues[std::size_t(index) * m_width], values);
    auto head = m_overflowHead.find(node);
    if (head == m_overflowHead.end()) {
        m_overflowHead.emplace(node, index);
        return;
    }
    int last = head->second;
    // The walk to the end of the chain takes time in line with the node's number of overflow keys.
    while (m_overflow[last].next >= 0)
        last = m_overflow[last].next;
    m_overflow[last].next = index;
}

void CNodalAverager::Finish()
{
    // A second Finish does nothing, so means are never divided twice; Reset and Resize clear the
    // flag.
    if (m_finished)
        return;
    m_finished = true;
    if (!IsAllocated())
        return;
    // Each node's slot is its own: large meshes take the means in slices side by side.
    const auto nodeCount = static_cast<std::size_t>(std::max(m_nodeCount, 0));
    // (Fewer nodes than two slices' worth take one, without looking at the machine's load.)
    constexpr std::size_t kPerSlice = 100000;
    // For example, 150000 nodes take one slice, while 500000 take as many as SliceCount gives.
    // Slices cover disjoint node ranges, so they write to separate slots.
    const int slices = nodeCount < 2 * kPerSlice ? 1 : resultset::SliceCount(nodeCount, kPerSlice);
    resultset::ForEachSlice(nodeCount, slices, [&](int, std::size_t begin, std::size_t end) {
        // Widths 5 and 4 take the compiled-width path, which leaves empty slots as they are. Any
        // other width goes through FinishSlot, which fills empty slots with DBL_MAX.
        if (m_width == 5)
            FinishInlineSlots<5>(m_values.data(), m_counts.data(), begin, end);
        else if (m_width == 4)
            FinishInlineSlots<4>(m_values.data(), m_counts.data(), begin, end);
        else
            for (std::size_t node = begin; node < end; ++node)
                FinishSlot(&m_values[node * m_width], m_width, m_counts[node]);
    });
    // Overflow slots are finished afterwards, one after another, outside the slices.
    for (std::size_t i = 0; i < m_overflow.size(); ++i)
        FinishSlot(&m_overflowValues[i * m_width], m_width, m_overflow[i].count);
}

// Appends a slot whose count and values are stored as given, not accumulated, for a node that
// already has an inline sample under another key. False when storage is not made, the node is out
// of range, count is below 1, or the key is already held inline or in overflow.
bool CNodalAverager::RestoreOverflowSlot(int node, int key, int count, const double *values)
{
    const auto key16 = static_cast<int16_t>(key);
    if (!IsAllocated() || node < 0 || node >= m_nodeCount || count < 1 || m_counts[node] == 0
        || m_keys[node] == key16 || FindOverflow(node, key16) >= 0)
        return false;
    const auto index = static_cast<int32_t>(m_overflow.size());
    m_overflow.push_back({-1, count, key16});
    m_overflowValues.insert(m_overflowValues.end(), values, values + m_width);
    auto head = m_overflowHead.find(node);
    if (head == m_overflowHead.end()) {
        m_overflowHead.emplace(node, index);
        return true;
    }
    int last = head->second;
    while (m_overflow[last].next >= 0)
        last = m_overflow[last].next;
    m_overflow[last].next = index;
    return true;
}

int CNodalAverager::FindOverflow(int node, int16_t key) const
{
    const auto head = m_overflowHead.find(node);
    if (head == m_overflowHead.end())
        return -1;
    for (int i = head->second; i >= 0; i = m_overflow[i].next) {
        if (m_overflow[i].key == key)
            return i;
    }
    return -1;
}

int CNodalAverager::FindSlot(int node, int key) const
{
    // The number of samples under key at node: the inline count when the key is the inline one,
    // else the count of its overflow slot, and 0 when neither holds it.
    if (!IsAllocated() || node < 0 || node >= m_nodeCount || m_counts[node] == 0)
        return 0;
    const auto key16 = static_cast<int16_t>(key);
    if (m_keys[node] == key16)
        return m_counts[node];
    const int found = FindOverflow(node, key16);
    return found < 0 ? 0 : m_overflow[found].count;
}

int CNodalAverager::GetFirstKey(int node) const
{
    if (!IsAllocated() || node < 0 || node >= m_nodeCount || m_counts[node] == 0)
        return -1;
    return m_keys[node];
}

int CNodalAverager::GetOverflowCount(int node) const
{
    // Counts only the overflow slots, that is, the keys beyond the node's inline one.
    const auto head = m_overflowHead.find(node);
    if (head == m_overflowHead.end())
        return 0;
    int count = 0;
    for (int i = head->second; i >= 0; i = m_overflow[i].next)
        ++count;
    return count;
}

std::size_t CNodalAverager::GetMemoryBytes() const
{
    // An estimate taken from capacities: each hash map entry is reckoned as a key pair plus two
    // pointers, with one pointer per bucket.
    return m_keys.capacity() * sizeof(int16_t) + m_counts.capacity() * sizeof(int32_t)
        + m_values.capacity() * sizeof(double) + m_overflow.capacity() * sizeof(OverflowSlot)
        + m_overflowValues.capacity() * sizeof(double)
        + m_overflowHead.size() * (sizeof(std::pair<int32_t, int32_t>) + 2 * sizeof(void *))
        + m_overflowHead.bucket_count() * sizeof(void *);
}
