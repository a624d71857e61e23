#pragma once

// The material id of one element for every stage (0 means no element in that stage), kept as the
// list of stages at which it changes. Materials change at a handful of stages at most, so this
// holds two changes inline and needs no heap storage for almost every element; the full table of
// kMaxStages ids is produced on request.

#include "mesh/staged_value.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CStageMaterials
{
public:
    struct Change
    {
        std::int32_t stage = 0;
        std::int32_t material = 0;
        friend bool operator==(const Change &, const Change &) = default;
    };

    explicit CStageMaterials(int material = 1) { Fill(material); }
    CStageMaterials(const CStageMaterials &other);
    CStageMaterials &operator=(const CStageMaterials &other);
    CStageMaterials(CStageMaterials &&) noexcept = default;
    CStageMaterials &operator=(CStageMaterials &&) noexcept = default;

    // The material of the stage; stages outside 0..kLastStage are clamped into it. Asked per
    // element on every stage load, so the usual case (changes held inline) is answered here.
    int Get(int stage) const
    {
        if (m_heap)
            return GetFromHeap(stage);
        int material = m_inline[0].material;
        if (m_inline[1].stage != kNoChange && m_inline[1].stage <= stage)
            material = m_inline[1].material;
        return material;
    }
    // Every stage gets the material.
    void Fill(int material);
    // The stage alone.
    void Set(int stage, int material);
    // Every stage from the given one to the last; nothing for a stage above the last.
    void SetFrom(int stage, int material);
    // True when some stage has the material.
    bool IsUsed(int material) const;

    // All kMaxStages ids.
    void ToArray(std::span<std::int32_t, kMaxStages> out) const;
    std::array<std::int32_t, kMaxStages> ToArray() const;
    // From one id per stage; stages past the count repeat the last id. A count of 0 or less
    // changes nothing.
    void FromArray(const std::int32_t *values, int count);

    std::span<const Change> GetChanges() const;
    // The stages first..last - 1 (at most 64 of them) in which there is a material, bit s - first
    // for stage s: each change holds from its stage (the first change's from stage 0) to the next
    // change's.
    std::uint64_t StagesWithMaterial(int first, int last) const;
    // Bytes held outside the object.
    std::size_t GetHeapBytes() const;

    friend bool operator==(const CStageMaterials &a, const CStageMaterials &b);

private:
    // The stage of the second inline change when there is only one: no count byte is needed,
    // which keeps the record at three words (one is kept for every element of a mesh, twice).
    static constexpr std::int32_t kNoChange = -1;

    int GetFromHeap(int stage) const;
    void Assign(std::span<const Change> changes);
    std::size_t InlineCount() const { return m_inline[1].stage == kNoChange ? 1 : 2; }

    std::array<Change, 2> m_inline {Change {0, 0}, Change {kNoChange, 0}};
    std::unique_ptr<std::vector<Change>> m_heap; // all changes, when more than two
};
static_assert(sizeof(CStageMaterials) <= 24, "the materials of an element take three words");
