// Per-material means of a group of quantities that are sampled together (the stresses of one
// element, its strains, its groundwater flow) at every node of a mesh. An element contributes
// under its material number, so a node keeps one mean per adjacent material and values stay
// discontinuous across material boundaries.
//
// Layout: every node has one inline slot (key, count and one value per quantity) in flat arrays
// indexed by node; further materials of a node go to an overflow pool chained per node. Nearly
// every node touches one material, so the common node costs 6 + 8 * width bytes and nothing is
// allocated until the first sample arrives.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

class CNodalAverager
{
public:
    // width: the number of quantities sampled together.
    explicit CNodalAverager(int width);

    int GetWidth() const { return m_width; }
    int GetNodeCount() const { return m_nodeCount; }
    // Sets the node count and empties every slot.
    void Resize(int nodeCount);

    // Empties every slot; the slots keep their memory for the next samples.
    void Reset();
    // Adds one sample of every quantity under the key (material numbers are kept as 16-bit
    // values). An unset value (not finite or of magnitude DBL_MAX) makes that quantity's mean
    // under the key unset. Ignored for a node outside the mesh or a span of the wrong width.
    void Add(int node, int key, std::span<const double> values);
    // Adds the sample as Add does when it goes to the node's inline slot (the node has no sample
    // yet, or its first one is under this key) and returns true; returns false, adding nothing,
    // when it would go to the overflow pool. Threads may add to distinct nodes at once once the
    // slots are allocated (Allocate); the overflow pool is never touched.
    bool AddInline(int node, int key, std::span<const double> values)
    {
        if (node < 0 || node >= m_nodeCount || int(values.size()) != m_width || !IsAllocated())
            return !(node >= 0 && node < m_nodeCount && int(values.size()) == m_width);
        return AddToSlot(node, key, values.data());
    }
    // AddInline for an averager of Width quantities (GetWidth() == Width) and a node within the
    // mesh (0 <= node < GetNodeCount()) once the slots are made (Allocate), for the readers'
    // inner loops: the same means, without the checks.
    template<int Width> [[gnu::always_inline]] bool AddAllocatedInlineOf(int node, int key,
                                                                         const double *values)
    {
        return InlineSlots {m_keys.data(), m_counts.data(), m_values.data()}.Add<Width>(
            node, key, values);
    }
    // The inline slots as plain arrays, for a reader's inner loop that adds many samples (the
    // arrays are looked up once): Add is AddAllocatedInlineOf. Valid from Allocate until the
    // next Resize.
    struct InlineSlots
    {
        int16_t *keys = nullptr;
        int32_t *counts = nullptr;
        double *values = nullptr;

        template<int Width> [[gnu::always_inline]] bool Add(int node, int key,
                                                            const double *sample) const
        {
            return AddToInlineSlot<Width>(keys[node], counts[node],
                                          values + std::size_t(node) * Width,
                                          static_cast<int16_t>(key), sample);
        }
    };
    InlineSlots GetInlineSlots()
    {
        return IsAllocated() ? InlineSlots {m_keys.data(), m_counts.data(), m_values.data()}
                             : InlineSlots {};
    }

private:
    template<int Width>
    [[gnu::always_inline]] static bool AddToInlineSlot(int16_t &slotKey, int32_t &count,
                                                       double *sums, int16_t key16,
                                                       const double *values)
    {
        const bool plain = IsPlainSample<Width>(values);
        if (count == 0) {
            slotKey = key16;
            count = 1;
            if (plain) {
#pragma GCC unroll 8
                for (int i = 0; i < Width; ++i)
                    sums[i] = values[i];
                return true;
            }
#pragma GCC unroll 8
            for (int i = 0; i < Width; ++i)
                sums[i] = std::fabs(values[i]) < DBL_MAX ? values[i] : DBL_MAX;
            return true;
        }
        if (slotKey != key16)
            return false;
        ++count;
        if (plain) {
            // An unset sum stays unset (see IsPlainSample), a set one takes the value.
#pragma GCC unroll 8
            for (int i = 0; i < Width; ++i)
                sums[i] += values[i];
            return true;
        }
#pragma GCC unroll 8
        for (int i = 0; i < Width; ++i) {
            const double sum = sums[i];
            const double value = values[i];
            sums[i] = std::fabs(sum) < DBL_MAX && std::fabs(value) < DBL_MAX ? sum + value
                                                                              : DBL_MAX;
        }
        return true;
    }

public:
    // Makes the slots, so that AddInline can be called from several threads.
    void Allocate();
    // Turns every sum into a mean. A second call changes nothing.
    void Finish();
    bool IsFinished() const { return m_finished; }

    // The mean (the sum before Finish) of a quantity under the key; DBL_MAX when the node has
    // no sample under the key.
    double Get(int node, int key, int quantity) const
    {
        if (quantity < 0 || quantity >= m_width)
            return DBL_MAX;
        const double *values = Find(node, key);
        return values ? values[quantity] : DBL_MAX;
    }
    // The means (the sums before Finish) of every quantity under the key, in order; null when
    // the node has no sample under the key.
    const double *Find(int node, int key) const
    {
        if (!IsAllocated() || node < 0 || node >= m_nodeCount || m_counts[node] == 0)
            return nullptr;
        if (m_keys[node] == static_cast<int16_t>(key))
            return &m_values[std::size_t(node) * m_width];
        const int found = FindOverflow(node, static_cast<int16_t>(key));
        return found < 0 ? nullptr : &m_overflowValues[std::size_t(found) * m_width];
    }
    // The inline slots of every node, for walks over all nodes: the key, the sample count (0:
    // the slot is empty and its key and values mean nothing) and GetWidth() means (sums before
    // Finish) per node; null before the slots are made.
    const int16_t *InlineKeys() const { return IsAllocated() ? m_keys.data() : nullptr; }
    const int32_t *InlineCounts() const { return IsAllocated() ? m_counts.data() : nullptr; }
    const double *InlineValues() const { return IsAllocated() ? m_values.data() : nullptr; }
    // The number of samples under the key; 0 when the node has none.
    int FindSlot(int node, int key) const;
    // The key of the node's first slot; -1 when the node has no sample.
    int GetFirstKey(int node) const;
    // The number of the node's slots beyond the inline one.
    int GetOverflowCount(int node) const;

    // Bytes held by the slots of all nodes.
    std::size_t GetMemoryBytes() const;

    // The finished means kept apart and put back (a stage's means file): the overflow slots,
    // each with its node, key, sample count and GetWidth() means, in no particular order.
    template<typename Visit> void ForEachOverflowSlot(Visit &&visit) const
    {
        for (const auto &[node, head] : m_overflowHead) {
            for (int i = head; i >= 0; i = m_overflow[static_cast<std::size_t>(i)].next) {
                const OverflowSlot &slot = m_overflow[static_cast<std::size_t>(i)];
                visit(node, int(slot.key), int(slot.count),
                      &m_overflowValues[static_cast<std::size_t>(i) * m_width]);
            }
        }
    }
    std::size_t GetOverflowSlotCount() const { return m_overflow.size(); }
    // Puts back a slot beyond the node's inline one as ForEachOverflowSlot gave it (the inline
    // slots are put back through GetInlineSlots after Allocate); false, changing nothing, for a
    // node outside the mesh, a count below 1, an inline slot that is empty or of the key, or a
    // key the node has a slot of already.
    bool RestoreOverflowSlot(int node, int key, int count, const double *values);
    // The slots put back hold finished means: Finish leaves them.
    void MarkFinished() { m_finished = true; }

private:
    struct OverflowSlot
    {
        int32_t next = -1; // next overflow slot of the same node
        int32_t count = 0;
        int16_t key = 0;
    };

    bool IsAllocated() const { return !m_counts.empty(); }
    // True when every value of the sample is of a magnitude below 1e290 (far beyond any result,
    // far below DBL_MAX): such a value added to an unset sum (DBL_MAX, an infinity) leaves it
    // unset, as it rounds away, so that the sample's values need no check of their own and the
    // sums none either. A sum that overflows is unset when the means are taken.
    template<int Width> [[gnu::always_inline]] static bool IsPlainSample(const double *values)
    {
        double magnitudes = 0;
#pragma GCC unroll 8
        for (int i = 0; i < Width; ++i)
            magnitudes += std::fabs(values[i]);
        return magnitudes < 1e290;
    }
    // Index of the node's overflow slot under the key; -1 when there is none.
    int FindOverflow(int node, int16_t key) const;
    static void Accumulate(double *sums, std::span<const double> values)
    {
        // Branch-free: an unset sum or value leaves the sum unset.
        for (std::size_t i = 0; i < values.size(); ++i) {
            const bool unset
                = !(std::fabs(sums[i]) < DBL_MAX) | !(std::fabs(values[i]) < DBL_MAX);
            sums[i] = unset ? DBL_MAX : sums[i] + values[i];
        }
    }
    // AddInline for a node within the mesh, the slots made and a sample of the averager's width.
    bool AddToSlot(int node, int key, const double *values)
    {
        const auto key16 = static_cast<int16_t>(key);
        double *sums = &m_values[std::size_t(node) * m_width];
        if (m_counts[node] == 0) {
            m_keys[node] = key16;
            m_counts[node] = 1;
            for (int i = 0; i < m_width; ++i)
                sums[i] = std::fabs(values[i]) < DBL_MAX ? values[i] : DBL_MAX;
            return true;
        }
        if (m_keys[node] != key16)
            return false;
        ++m_counts[node];
        Accumulate(sums, std::span<const double>(values, std::size_t(m_width)));
        return true;
    }

    int m_width = 1;
    int m_nodeCount = 0;
    bool m_finished = false;
    std::vector<int16_t> m_keys; // per node
    std::vector<int32_t> m_counts; // per node; 0 marks an empty slot
    std::vector<double> m_values; // per node, width values
    std::vector<OverflowSlot> m_overflow;
    std::vector<double> m_overflowValues; // per overflow slot, width values
    std::unordered_map<int32_t, int32_t> m_overflowHead; // node -> first overflow slot
};
