// Per-stage factor sets of a property record. A model defines sets at a few stages only, so only
// the defined sets are stored; every other stage reads the record's default set.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

// Capacity of every per-stage table of the model.
constexpr int kMaxModelStages = 305;

// FactorSet must provide `bool IsDefined() const` and `static const FactorSet &Default()`.
template<typename FactorSet> class CStageFactorSets
{
public:
    // Stores a defined set at a 0-based stage; an undefined one removes what the stage held.
    // Returns false for a stage outside 0..304.
    bool Set(int stage, const FactorSet &set)
    {
        if (stage < 0 || stage >= kMaxModelStages)
            return false;
        auto it = lowerBound(stage);
        const bool present = it != m_sets.end() && it->first == stage;
        if (!set.IsDefined()) {
            if (present)
                m_sets.erase(it);
        } else if (present) {
            it->second = set;
        } else {
            m_sets.insert(it, {stage, set});
        }
        return true;
    }

    // The set stored at a stage, or the default set.
    const FactorSet &Get(int stage) const
    {
        const FactorSet *set = find(stage);
        return set ? *set : FactorSet::Default();
    }

    bool IsDefined(int stage) const { return find(stage) != nullptr; }
    int GetCount() const { return int(m_sets.size()); }
    void Clear() { m_sets.clear(); }

    // The set in force at a stage (the latest defined set at or before it), or with `previous`
    // the defined set before that one. With `noFurtherBack` the set before the change is the
    // default set. Missing answers are the default set.
    const FactorSet &InForce(int stage, bool previous, bool noFurtherBack) const
    {
        if (stage < 0 || m_sets.empty())
            return FactorSet::Default();
        stage = std::min(stage, kMaxModelStages - 1);
        auto after = std::upper_bound(m_sets.begin(), m_sets.end(), stage,
                                      [](int s, const auto &entry) { return s < entry.first; });
        if (after == m_sets.begin())
            return FactorSet::Default();
        auto inForce = std::prev(after);
        if (!previous)
            return inForce->second;
        if (noFurtherBack || inForce == m_sets.begin())
            return FactorSet::Default();
        return std::prev(inForce)->second;
    }

private:
    using Entry = std::pair<int, FactorSet>;

    typename std::vector<Entry>::iterator lowerBound(int stage)
    {
        return std::lower_bound(m_sets.begin(), m_sets.end(), stage,
                                [](const Entry &entry, int s) { return entry.first < s; });
    }

    const FactorSet *find(int stage) const
    {
        auto it = std::lower_bound(m_sets.begin(), m_sets.end(), stage,
                                   [](const Entry &entry, int s) { return entry.first < s; });
        return it != m_sets.end() && it->first == stage ? &it->second : nullptr;
    }

    std::vector<Entry> m_sets; // sorted by stage
};
