#pragma once

// Storage for records that are created and deleted one by one and refer to each other by
// address: records sit in large blocks (addresses stay valid until the record is freed), freed
// slots are reused, and clearing the pool releases everything at once. Which slots hold a live
// record is kept in a bit table per block, so that a slot is exactly as large as its record.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template<typename T, std::size_t BlockSize = 4096> class CRecordPool
{
public:
    CRecordPool() = default;
    ~CRecordPool() { Clear(); }
    CRecordPool(const CRecordPool &) = delete;
    CRecordPool &operator=(const CRecordPool &) = delete;

    // A default-constructed record.
    T *Allocate()
    {
        Slot *slot = m_free;
        Block *block = nullptr;
        if (slot) {
            block = &BlockOf(slot);
        } else {
            if (m_used == BlockSize || m_blocks.empty()) {
                AddBlock();
                m_used = 0;
            }
            block = &m_blocks.back();
            slot = &block->slots[m_used++];
        }
        const std::size_t index = std::size_t(slot - block->slots.get());
        // The free list moves on only once the record is made: a constructor that throws leaves
        // the slot free.
        Slot *next = m_free ? slot->nextFree : nullptr;
        T *record = new (slot->storage) T();
        if (m_free)
            m_free = next;
        block->live[index / 64] |= std::uint64_t(1) << (index % 64);
        ++m_live;
        return record;
    }

    void Free(T *record)
    {
        if (!record)
            return;
        Slot *slot = reinterpret_cast<Slot *>(reinterpret_cast<unsigned char *>(record)
                                              - offsetof(Slot, storage));
        Block &block = BlockOf(slot);
        const std::size_t index = std::size_t(slot - block.slots.get());
        record->~T();
        block.live[index / 64] &= ~(std::uint64_t(1) << (index % 64));
        slot->nextFree = m_free;
        m_free = slot;
        --m_live;
    }

    // Destroys every live record and releases the blocks.
    void Clear()
    {
        for (std::size_t b = 0; b < m_blocks.size(); ++b) {
            Block &block = m_blocks[b];
            const std::size_t used = b + 1 == m_blocks.size() ? m_used : BlockSize;
            for (std::size_t i = 0; i < used; ++i) {
                if (IsLive(block, i))
                    std::launder(reinterpret_cast<T *>(block.slots[i].storage))->~T();
            }
        }
        m_blocks.clear();
        m_byAddress.clear();
        m_free = nullptr;
        m_used = 0;
        m_live = 0;
    }

    // Every live record, in storage order.
    template<typename F> void ForEachLive(F &&f) const
    {
        for (std::size_t b = 0; b < m_blocks.size(); ++b) {
            const Block &block = m_blocks[b];
            const std::size_t used = b + 1 == m_blocks.size() ? m_used : BlockSize;
            for (std::size_t i = 0; i < used; ++i) {
                if (IsLive(block, i))
                    f(std::launder(reinterpret_cast<const T *>(block.slots[i].storage)));
            }
        }
    }

    std::size_t GetLiveCount() const { return m_live; }
    std::size_t GetReservedBytes() const
    {
        return m_blocks.size() * (BlockSize * sizeof(Slot) + kWords * sizeof(std::uint64_t));
    }

private:
    // A free slot keeps the link to the next free one in its record's storage.
    union Slot {
        alignas(T) unsigned char storage[sizeof(T)];
        Slot *nextFree;
    };
    static constexpr std::size_t kWords = (BlockSize + 63) / 64;
    struct Block
    {
        std::unique_ptr<Slot[]> slots;
        std::unique_ptr<std::uint64_t[]> live; // one bit a slot
    };

    static bool IsLive(const Block &block, std::size_t index)
    {
        return (block.live[index / 64] >> (index % 64)) & 1;
    }

    void AddBlock()
    {
        Block block;
        block.slots.reset(new Slot[BlockSize]);
        block.live = std::make_unique<std::uint64_t[]>(kWords); // all clear
        const Slot *start = block.slots.get();
        m_blocks.push_back(std::move(block));
        const auto at = std::upper_bound(
            m_byAddress.begin(), m_byAddress.end(), start,
            [](const Slot *s, const std::pair<const Slot *, std::size_t> &entry) {
                return std::less<const Slot *>()(s, entry.first);
            });
        m_byAddress.insert(at, {start, m_blocks.size() - 1});
    }

    // The block that holds the slot.
    Block &BlockOf(const Slot *slot)
    {
        auto at = std::upper_bound(
            m_byAddress.begin(), m_byAddress.end(), slot,
            [](const Slot *s, const std::pair<const Slot *, std::size_t> &entry) {
                return std::less<const Slot *>()(s, entry.first);
            });
        return m_blocks[std::prev(at)->second];
    }

    std::vector<Block> m_blocks; // in the order they were made
    std::vector<std::pair<const Slot *, std::size_t>> m_byAddress; // block starts, ascending
    Slot *m_free = nullptr;
    std::size_t m_used = 0; // slots handed out of the last block
    std::size_t m_live = 0;
};
