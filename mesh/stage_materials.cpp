/*
 * Keeps an element's materials as a stage-ordered list of changes, stored in the two inline slots
 * or, above two, in a heap vector. Every write goes through Assign, which picks the storage. Set
 * expands the list to one id per stage and rebuilds it with FromArray, while SetFrom rewrites the
 * tail of the list directly. Every reader goes through GetChanges, which returns whichever storage
 * is active.
 */
#include "mesh/stage_materials.h"

#include <algorithm>
#include <iterator>

CStageMaterials::CStageMaterials(const CStageMaterials &other)
    : m_inline(other.m_inline)
{
    // A source on the heap holds more than two changes, so Assign gives the copy its own vector.
    if (other.m_heap)
        Assign(other.GetChanges());
}

CStageMaterials &CStageMaterials::operator=(const CStageMaterials &other)
{
    if (this == &other)
        return *this;
    if (!other.m_heap) {
        // Changes held inline copy as they are, without the heap.
        m_heap.reset();
        m_inline = other.m_inline;
        return *this;
    }
    Assign(other.GetChanges());
    return *this;
}

std::span<const CStageMaterials::Change> CStageMaterials::GetChanges() const
{
    if (m_heap)
        return {m_heap->data(), m_heap->size()};
    return {m_inline.data(), InlineCount()};
}

std::size_t CStageMaterials::GetHeapBytes() const
{
    return m_heap ? sizeof(std::vector<Change>) + m_heap->capacity() * sizeof(Change) : 0;
}

void CStageMaterials::Assign(std::span<const Change> changes)
{
    // The changes are copied out before m_heap is reset, because they may point into it. A missing
    // second slot is set to kNoChange.
    if (changes.size() <= m_inline.size()) {
        // Changes may alias m_heap or m_inline.
        std::array<Change, 2> copy {Change {0, 0}, Change {kNoChange, 0}};
        std::copy(changes.begin(), changes.end(), copy.begin());
        m_heap.reset();
        m_inline = copy;
        return;
    }
    // The new vector is built before the old one is released, because the changes may point into
    // the old one.
    auto heap = std::make_unique<std::vector<Change>>(changes.begin(), changes.end());
    m_heap = std::move(heap);
}

int CStageMaterials::GetFromHeap(int stage) const
{
    const std::span<const Change> changes = GetChanges();
    int material = changes.front().material;
    // The changes rise by stage, so the scan stops at the first one that starts after the stage.
    for (const Change &c : changes.subspan(1)) {
        if (c.stage > stage)
            break;
        material = c.material;
    }
    return material;
}

void CStageMaterials::Fill(int material)
{
    m_heap.reset();
    m_inline = {Change {0, material}, Change {kNoChange, 0}};
}

void CStageMaterials::SetFrom(int stage, int material)
{
    if (stage > kLastStage)
        return;
    stage = std::max(stage, 0);
    // The changes before the stage, then the new one unless it repeats the material; the usual
    // few are gathered on the stack (a model file sets the materials of every element this way).
    const std::span<const Change> old = GetChanges();
    Change small[4];
    std::vector<Change> large;
    Change *changes = small;
    if (old.size() + 1 > std::size(small)) {
        large.resize(old.size() + 1);
        changes = large.data();
    }
    std::size_t count = 0;
    // Changes at or after the stage are dropped, so the new material runs to the last stage.
    for (const Change &c : old) {
        if (c.stage < stage)
            changes[count++] = c;
    }
    // With {0:1},{5:2}, SetFrom(3, 1) leaves only {0:1}, while SetFrom(3, 2) gives {0:1},{3:2}.
    if (count == 0 || changes[count - 1].material != material)
        changes[count++] = {stage, material};
    Assign({changes, count});
}

void CStageMaterials::Set(int stage, int material)
{
    if (stage < 0 || stage > kLastStage)
        return;
    // Expanding to the full table and compressing it back merges the new value with equal
    // neighbours.
    std::array<std::int32_t, kMaxStages> values = ToArray();
    values[stage] = material;
    FromArray(values.data(), kMaxStages);
}

bool CStageMaterials::IsUsed(int material) const
{
    for (const Change &c : GetChanges()) {
        if (c.material == material)
            return true;
    }
    return false;
}

void CStageMaterials::ToArray(std::span<std::int32_t, kMaxStages> out) const
{
    const std::span<const Change> changes = GetChanges();
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Each change fills the stages from its own stage up to the next change's stage, and the
        // last change runs to kMaxStages.
        const int end = i + 1 < changes.size() ? changes[i + 1].stage : kMaxStages;
        std::fill(out.begin() + changes[i].stage, out.begin() + end, changes[i].material);
    }
}

std::array<std::int32_t, kMaxStages> CStageMaterials::ToArray() const
{
    std::array<std::int32_t, kMaxStages> out;
    ToArray(out);
    return out;
}

void CStageMaterials::FromArray(const std::int32_t *values, int count)
{
    if (count <= 0)
        return;
    count = std::min(count, kMaxStages);
    // Runs of equal ids collapse: 1,1,2,2,1 becomes {0:1},{2:2},{4:1}.
    std::vector<Change> changes {{0, values[0]}};
    for (int i = 1; i < count; ++i) {
        if (values[i] != changes.back().material)
            changes.push_back({i, values[i]});
    }
    Assign(changes);
}

bool operator==(const CStageMaterials &a, const CStageMaterials &b)
{
    const auto x = a.GetChanges();
    const auto y = b.GetChanges();
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
}

std::uint64_t CStageMaterials::StagesWithMaterial(int first, int last) const
{
    const std::span<const Change> changes = GetChanges();
    std::uint64_t stages = 0;
    for (std::size_t k = 0; k < changes.size(); ++k) {
        if (changes[k].material == 0)
            continue;
        // Each run is clipped to first..last. With first 10 and last 20, a change from 12 up to 15
        // sets bits 2 to 4.
        const int from = std::max(k == 0 ? 0 : int(changes[k].stage), first);
        const int to = k + 1 < changes.size() ? std::min(int(changes[k + 1].stage), last) : last;
        if (from >= to)
            continue;
        const int width = to - from;
        // A width of 64 is handled on its own, because shifting a 64-bit value by 64 is undefined.
        const std::uint64_t run = width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
        stages |= run << (from - first);
    }
    return stages;
}
