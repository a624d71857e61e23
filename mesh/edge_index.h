#pragma once

// The mesh's edges by node pair: an open-addressing hash table (linear probing, deletion by
// moving later entries back) from the unordered pair of end nodes to the edge. The key of an edge
// is taken from its end nodes when it is inserted and when it is erased, so code that changes an
// edge's end nodes erases it first and inserts it again afterwards.

#include "mesh/mesh_records.h"

#include <cstdint>
#include <vector>

class CEdgeIndex
{
public:
    CMeshEdge *Find(int a, int b) const
    {
        if (m_count == 0)
            return nullptr;
        const std::uint64_t key = Key(a, b);
        for (std::size_t i = Slot(key);; i = (i + 1) & m_mask) {
            const Entry &entry = m_entries[i];
            if (!entry.edge)
                return nullptr;
            if (entry.key == key)
                return entry.edge;
        }
    }

    // Adds the edge under its end nodes; an edge already held for the pair is replaced.
    void Insert(CMeshEdge *edge)
    {
        if ((m_count + 1) * 2 > m_entries.size())
            Grow();
        const std::uint64_t key = Key(edge->nodeA, edge->nodeB);
        for (std::size_t i = Slot(key);; i = (i + 1) & m_mask) {
            Entry &entry = m_entries[i];
            if (!entry.edge) {
                entry = {key, edge};
                ++m_count;
                return;
            }
            if (entry.key == key) {
                entry.edge = edge;
                return;
            }
        }
    }

    // Removes the edge held under the edge's end nodes, when it is this edge.
    void Erase(const CMeshEdge *edge)
    {
        if (m_count == 0)
            return;
        const std::uint64_t key = Key(edge->nodeA, edge->nodeB);
        std::size_t i = Slot(key);
        for (;; i = (i + 1) & m_mask) {
            if (!m_entries[i].edge)
                return;
            if (m_entries[i].key == key)
                break;
        }
        if (m_entries[i].edge != edge)
            return;
        // Entries after the hole that could live in it move back, so that no probe sequence is
        // cut short.
        std::size_t hole = i;
        for (std::size_t j = (hole + 1) & m_mask; m_entries[j].edge; j = (j + 1) & m_mask) {
            const std::size_t home = Slot(m_entries[j].key);
            const bool movable
                = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
            if (movable) {
                m_entries[hole] = m_entries[j];
                hole = j;
            }
        }
        m_entries[hole] = {};
        --m_count;
    }

    void Clear()
    {
        m_entries.clear();
        m_mask = 0;
        m_count = 0;
    }

    std::size_t Size() const { return m_count; }

    template<typename F> void ForEach(F &&f) const
    {
        for (const Entry &entry : m_entries) {
            if (entry.edge)
                f(entry.key, entry.edge);
        }
    }

    static std::uint64_t Key(int a, int b)
    {
        const auto lo = static_cast<std::uint32_t>(a < b ? a : b);
        const auto hi = static_cast<std::uint32_t>(a < b ? b : a);
        return (static_cast<std::uint64_t>(hi) << 32) | lo;
    }

private:
    struct Entry
    {
        std::uint64_t key = 0;
        CMeshEdge *edge = nullptr;
    };

    std::size_t Slot(std::uint64_t key) const
    {
        key ^= key >> 31;
        key *= 0x9E3779B97F4A7C15ULL;
        key ^= key >> 29;
        return static_cast<std::size_t>(key) & m_mask;
    }

    void Grow()
    {
        std::vector<Entry> old;
        old.swap(m_entries);
        const std::size_t size = old.empty() ? 64 : old.size() * 2;
        m_entries.assign(size, Entry {});
        m_mask = size - 1;
        m_count = 0;
        for (const Entry &entry : old) {
            if (!entry.edge)
                continue;
            for (std::size_t i = Slot(entry.key);; i = (i + 1) & m_mask) {
                if (!m_entries[i].edge) {
                    m_entries[i] = entry;
                    ++m_count;
                    break;
                }
            }
        }
    }

    std::vector<Entry> m_entries;
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
};
