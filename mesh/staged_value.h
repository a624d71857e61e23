#pragma once

// A quantity that is set once and then changes only at a few analysis stages, kept as a short
// list of changes ("from stage s on the value is r") instead of one copy per stage. Lookups
// remember the interval of the last record found, so that consecutive lookups in one interval
// cost nothing.
//
// The changes stay in the order in which they were made (not sorted by stage); no operation
// leaves two changes at the same stage, and every operation leaves at least one change. The first
// change lives inside the object, so a value that never changes needs no heap storage.

#include <cassert>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Stages run from 0 to kLastStage inside the mesh; every per-stage table has kMaxStages entries.
inline constexpr int kMaxStages = 305;
inline constexpr int kLastStage = kMaxStages - 1;

template<typename Record> class CStagedValue
{
public:
    explicit CStagedValue(const Record &initial = Record()) { Reset(initial); }
    CStagedValue(const CStagedValue &other)
        : m_first(other.m_first)
        , m_more(other.m_more ? std::make_unique<std::vector<Change>>(*other.m_more) : nullptr)
        , m_cacheFirst(other.m_cacheFirst)
        , m_cacheLast(other.m_cacheLast)
        , m_cacheIndex(other.m_cacheIndex)
        , m_empty(other.m_empty)
    {
    }
    CStagedValue &operator=(const CStagedValue &other)
    {
        if (this != &other)
            *this = CStagedValue(other);
        return *this;
    }
    CStagedValue(CStagedValue &&) noexcept = default;
    CStagedValue &operator=(CStagedValue &&) noexcept = default;

    int GetCount() const { return 1 + static_cast<int>(m_more ? m_more->size() : 0); }
    const Record &GetRecord(int i) const
    {
        return i == 0 ? m_first.record : (*m_more)[i - 1].record;
    }
    Record &GetRecord(int i) { return i == 0 ? m_first.record : (*m_more)[i - 1].record; }
    int GetStage(int i) const { return i == 0 ? m_first.stage : (*m_more)[i - 1].stage; }

    // Positions the cache on the record in force at the stage (the one with the largest change
    // stage not above it; record 0 when none is) and returns whether the stage is itself a change
    // stage.
    bool LocateStage(int stage) const
    {
        if (m_cacheFirst <= stage && stage <= m_cacheLast)
            return stage == m_cacheFirst;
        int first = -1;
        int last = kLastStage;
        int index = 0;
        const int count = GetCount();
        for (int i = 0; i < count; ++i) {
            const int b = GetStage(i);
            if (b <= stage && b > first) {
                index = i;
                first = b;
            }
            if (b > stage && b <= last)
                last = b - 1;
        }
        m_cacheFirst = static_cast<std::int16_t>(first);
        m_cacheLast = static_cast<std::int16_t>(last);
        m_cacheIndex = static_cast<std::int16_t>(index);
        return stage == first;
    }

    // The record in force at the stage.
    const Record &GetAtStage(int stage) const
    {
        LocateStage(stage);
        return GetRecord(m_cacheIndex);
    }
    int GetCachedIndex() const { return m_cacheIndex; }
    int GetCachedFirstStage() const { return m_cacheFirst; }
    int GetCachedLastStage() const { return m_cacheLast; }

    // Records a change. From this stage on: every change at the stage or later is dropped first.
    // This stage alone: the following stage keeps the value it had.
    void SetAtStage(int stage, bool fromThisStageOn, const Record &record)
    {
        if (fromThisStageOn) {
            for (int i = GetCount() - 1; i >= 0; --i) {
                if (GetStage(i) >= stage)
                    Erase(i);
            }
            Append(record, stage);
            PointCacheAt(GetCount() - 1, stage);
            return;
        }
        if (stage < kLastStage && !LocateStage(stage + 1)) {
            const Record following = GetRecord(m_cacheIndex);
            Append(following, stage + 1);
            InvalidateCache();
        }
        if (LocateStage(stage)) {
            GetRecord(m_cacheIndex) = record;
        } else {
            Append(record, stage);
        }
        InvalidateCache();
        LocateStage(stage);
    }

    // The form for readers that walk the stages in ascending order: from this stage on. Writing
    // a stage below an existing change would erase that later change, so stages must not go
    // down; debug builds check it.
    void AppendChange(int stage, const Record &record)
    {
#ifndef NDEBUG
        for (int i = 0; i < GetCount(); ++i)
            assert(GetStage(i) <= stage);
#endif
        SetAtStage(stage, true, record);
    }

    // Makes the record the only one, in force from stage 0.
    void Reset(const Record &record)
    {
        m_first = {record, 0};
        m_more.reset();
        m_empty = false;
        PointCacheAt(0, 0);
    }

    // Rebuilds the value from one entry per stage: a change at stage 0 and wherever an entry
    // differs from the last recorded one. Counts of 0 or above kMaxStages change nothing.
    // Returns the count.
    int SetFromStageArray(const Record *values, int count)
    {
        if (count <= 0 || count > kMaxStages)
            return count;
        Reset(values[0]);
        for (int i = 1; i < count; ++i) {
            if (!(values[i] == GetRecord(GetCount() - 1)))
                Append(values[i], i);
        }
        PointCacheAt(GetCount() - 1, GetStage(GetCount() - 1));
        return count;
    }

    friend bool operator==(const CStagedValue &a, const CStagedValue &b)
    {
        if (a.GetCount() != b.GetCount())
            return false;
        for (int i = 0; i < a.GetCount(); ++i) {
            if (a.GetStage(i) != b.GetStage(i) || !(a.GetRecord(i) == b.GetRecord(i)))
                return false;
        }
        return true;
    }

private:
    struct Change
    {
        Record record;
        int stage = 0;
    };

    void Append(const Record &record, int stage)
    {
        // The list is never empty after an operation, but Erase may empty it for a moment.
        if (m_empty) {
            m_first = {record, stage};
            m_empty = false;
            return;
        }
        if (!m_more)
            m_more = std::make_unique<std::vector<Change>>();
        m_more->push_back({record, stage});
    }

    void Erase(int i)
    {
        if (i > 0) {
            m_more->erase(m_more->begin() + (i - 1));
        } else if (!m_more || m_more->empty()) {
            m_empty = true;
        } else {
            m_first = std::move(m_more->front());
            m_more->erase(m_more->begin());
        }
        if (m_more && m_more->empty())
            m_more.reset();
    }

    void InvalidateCache()
    {
        m_cacheFirst = 1;
        m_cacheLast = 0;
    }

    void PointCacheAt(int index, int stage)
    {
        m_cacheIndex = static_cast<std::int16_t>(index);
        m_cacheFirst = static_cast<std::int16_t>(stage);
        m_cacheLast = kLastStage;
    }

    // Nodes and edges each hold several staged values: the first change is kept inline and the
    // rest, which few values ever have, on the heap.
    Change m_first;
    std::unique_ptr<std::vector<Change>> m_more;
    // Stages and indices stay far below the 16-bit range: there are kMaxStages stages and no
    // two changes share one.
    mutable std::int16_t m_cacheFirst = 0;
    mutable std::int16_t m_cacheLast = kLastStage;
    mutable std::int16_t m_cacheIndex = 0;
    bool m_empty = false;
};

// A staged byte: the release flags of a node's prescribed displacement.
class CStagedFlag : public CStagedValue<std::uint8_t>
{
public:
    explicit CStagedFlag(std::uint8_t value = 0)
        : CStagedValue<std::uint8_t>(value)
    {
    }
    int SetFromStageArray(const std::uint8_t *values, int count)
    {
        return CStagedValue<std::uint8_t>::SetFromStageArray(values, count);
    }
};

// A staged factor of a node's prescribed displacement.
using CStagedDouble = CStagedValue<double>;

// A staged value that most holders never set (the groundwater conditions of the nodes and edges
// of a model without groundwater): an unset one costs one pointer and reads as the default
// value, one record from stage 0; the first change puts the value on the heap.
template<typename Record> class CBoxedStagedValue
{
public:
    using Value = CStagedValue<Record>;

    CBoxedStagedValue() = default;
    CBoxedStagedValue(const Value &value) // NOLINT: converts like the value it holds
        : m_value(std::make_unique<Value>(value))
    {
    }
    CBoxedStagedValue(const CBoxedStagedValue &other)
        : m_value(other.m_value ? std::make_unique<Value>(*other.m_value) : nullptr)
    {
    }
    CBoxedStagedValue &operator=(const CBoxedStagedValue &other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<Value>(*other.m_value) : nullptr;
        return *this;
    }
    CBoxedStagedValue &operator=(const Value &value)
    {
        m_value = std::make_unique<Value>(value);
        return *this;
    }
    CBoxedStagedValue(CBoxedStagedValue &&) noexcept = default;
    CBoxedStagedValue &operator=(CBoxedStagedValue &&) noexcept = default;

    bool IsSet() const { return m_value != nullptr; }
    // The value; an unset one reads as the default (each thread has its own, since a look-up
    // moves the value's remembered interval).
    const Value &Get() const { return m_value ? *m_value : Default(); }
    operator const Value &() const { return Get(); } // NOLINT: reads as the value
    Value &Mutable()
    {
        if (!m_value)
            m_value = std::make_unique<Value>();
        return *m_value;
    }

    int GetCount() const { return m_value ? m_value->GetCount() : 1; }
    const Record &GetRecord(int i) const { return Get().GetRecord(i); }
    int GetStage(int i) const { return Get().GetStage(i); }
    bool LocateStage(int stage) const { return Get().LocateStage(stage); }
    const Record &GetAtStage(int stage) const { return Get().GetAtStage(stage); }
    void SetAtStage(int stage, bool fromThisStageOn, const Record &record)
    {
        Mutable().SetAtStage(stage, fromThisStageOn, record);
    }
    void AppendChange(int stage, const Record &record) { Mutable().AppendChange(stage, record); }
    void Reset(const Record &record) { Mutable().Reset(record); }

private:
    static const Value &Default()
    {
        static thread_local const Value none;
        return none;
    }

    std::unique_ptr<Value> m_value;
};
