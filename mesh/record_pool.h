#pragma once

// Storage for records that are created and deleted one by one and refer to each other by
// address: records sit in large blocks (addresses stay valid until the record is freed), freed
// slots are reused, and clearing the pool releases everything at once.

#include <cstddef>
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
        if (slot) {
            m_free = slot->nextFree;
        } else {
            if (m_used == BlockSize || m_blocks.empty()) {
                m_blocks.push_back(std::make_unique<Slot[]>(BlockSize));
                m_used = 0;
            }
            slot = &m_blocks.back()[m_used++];
        }
        T *record = new (slot->storage) T();
        slot->live = true;
        ++m_live;
        return record;
    }

    void Free(T *record)
    {
        if (!record)
            return;
        Slot *slot = reinterpret_cast<Slot *>(reinterpret_cast<unsigned char *>(record)
                                              - offsetof(Slot, storage));
        record->~T();
        slot->live = false;
        slot->nextFree = m_free;
        m_free = slot;
        --m_live;
    }

    // Destroys every live record and releases the blocks.
    void Clear()
    {
        for (auto &block : m_blocks) {
            const std::size_t used = block.get() == m_blocks.back().get() ? m_used : BlockSize;
            for (std::size_t i = 0; i < used; ++i) {
                if (block[i].live)
                    std::launder(reinterpret_cast<T *>(block[i].storage))->~T();
            }
        }
        m_blocks.clear();
        m_free = nullptr;
        m_used = 0;
        m_live = 0;
    }

    // Every live record, in storage order.
    template<typename F> void ForEachLive(F &&f) const
    {
        for (const auto &block : m_blocks) {
            const std::size_t used = block.get() == m_blocks.back().get() ? m_used : BlockSize;
            for (std::size_t i = 0; i < used; ++i) {
                if (block[i].live)
                    f(std::launder(reinterpret_cast<const T *>(block[i].storage)));
            }
        }
    }

    std::size_t GetLiveCount() const { return m_live; }
    std::size_t GetReservedBytes() const { return m_blocks.size() * BlockSize * sizeof(Slot); }

private:
    // A free slot keeps the link to the next free one in its record's storage.
    struct Slot
    {
        union {
            alignas(T) unsigned char storage[sizeof(T)];
            Slot *nextFree;
        };
        bool live = false;
    };

    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    Slot *m_free = nullptr;
    std::size_t m_used = 0; // slots handed out of the last block
    std::size_t m_live = 0;
};
