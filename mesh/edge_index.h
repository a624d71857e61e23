#pragma once

// The mesh's edges by node pair: an open-addressing hash table (linear probing, deletion by
// moving later entries back) from the unordered pair of end nodes to the edge. The key of an edge
// is taken from its end nodes when it is inserted, looked up and erased, so code that changes an
// edge's end nodes erases it first and inserts it again afterwards.
//
// An entry is one word: the edge's address, with sixteen bits of its pair's hash above the
// address bits that user-space addresses use. A probe compares those bits first and reads the
// edge's end nodes only when they agree, so a table of a few hundred thousand edges costs
// 8 bytes a slot instead of 16 for a stored key. Should an address ever use the upper bits, the
// table stores plain addresses from then on and compares end nodes at every probe.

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
        const std::uint64_t hash = Hash(key);
        const std::uint64_t check = m_tagged ? Tag(hash) : 0;
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const std::uint64_t entry = m_entries[i];
            if (!entry)
                return nullptr;
            if (!TagAgrees(entry, check))
                continue;
            CMeshEdge *edge = Decode(entry);
            if (KeyOf(edge) == key)
                return edge;
        }
    }

    // Adds the edge under its end nodes; an edge already held for the pair is replaced.
    void Insert(CMeshEdge *edge)
    {
        if ((m_count + 1) * 4 > m_entries.size() * 3)
            Grow();
        const std::uint64_t key = KeyOf(edge);
        const std::uint64_t hash = Hash(key);
        const std::uint64_t encoded = Encode(edge, hash);
        const std::uint64_t check = encoded & kTagMask;
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            std::uint64_t &entry = m_entries[i];
            if (!entry) {
                entry = encoded;
                ++m_count;
                return;
            }
            if (TagAgrees(entry, check) && KeyOf(Decode(entry)) == key) {
                entry = encoded;
                return;
            }
        }
    }

    // Removes the edge held under the edge's end nodes, when it is this edge.
    void Erase(const CMeshEdge *edge)
    {
        if (m_count == 0)
            return;
        const std::uint64_t hash = Hash(KeyOf(edge));
        std::size_t i = hash & m_mask;
        for (;; i = (i + 1) & m_mask) {
            if (!m_entries[i])
                return;
            if (Decode(m_entries[i]) == edge)
                break;
        }
        // Entries after the hole that could live in it move back, so that no probe sequence is
        // cut short.
        std::size_t hole = i;
        for (std::size_t j = (hole + 1) & m_mask; m_entries[j]; j = (j + 1) & m_mask) {
            const std::size_t home = Hash(KeyOf(Decode(m_entries[j]))) & m_mask;
            const bool movable
                = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
            if (movable) {
                m_entries[hole] = m_entries[j];
                hole = j;
            }
        }
        m_entries[hole] = 0;
        --m_count;
    }

    // Makes room for that many edges in all, so that inserting up to them grows nothing (a
    // reader that knows how many edges are coming takes the table's final size at once).
    void Reserve(std::size_t edges)
    {
        std::size_t size = m_entries.empty() ? 64 : m_entries.size();
        while ((edges + 1) * 4 > size * 3)
            size *= 2;
        if (size != m_entries.size())
            Rehash(size);
    }

    void Clear()
    {
        m_entries.clear();
        m_entries.shrink_to_fit();
        m_mask = 0;
        m_count = 0;
    }

    std::size_t Size() const { return m_count; }
    std::size_t GetMemoryBytes() const { return m_entries.capacity() * sizeof(std::uint64_t); }

    // f(key, edge) for every edge held, the key taken from the edge's end nodes.
    template<typename F> void ForEach(F &&f) const
    {
        for (const std::uint64_t entry : m_entries) {
            if (entry)
                f(KeyOf(Decode(entry)), Decode(entry));
        }
    }

    // Whether every edge held would be found under its end nodes as they are now: false when
    // some edge's end nodes changed after it was inserted.
    bool IsConsistent() const
    {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            const std::uint64_t entry = m_entries[i];
            if (!entry)
                continue;
            const CMeshEdge *edge = Decode(entry);
            if (Find(edge->nodeA, edge->nodeB) != edge)
                return false;
        }
        return true;
    }

    static std::uint64_t Key(int a, int b)
    {
        const auto lo = static_cast<std::uint32_t>(a < b ? a : b);
        const auto hi = static_cast<std::uint32_t>(a < b ? b : a);
        return (static_cast<std::uint64_t>(hi) << 32) | lo;
    }

private:
    static constexpr int kTagShift = 48;
    static constexpr std::uint64_t kAddressMask = (std::uint64_t(1) << kTagShift) - 1;
    static constexpr std::uint64_t kTagMask = ~kAddressMask;

    static std::uint64_t KeyOf(const CMeshEdge *edge) { return Key(edge->nodeA, edge->nodeB); }

    static std::uint64_t Hash(std::uint64_t key)
    {
        key ^= key >> 31;
        key *= 0x9E3779B97F4A7C15ULL;
        key ^= key >> 29;
        return key;
    }

    // The hash's top bits, never all zero (a zero word is an empty slot).
    static std::uint64_t Tag(std::uint64_t hash)
    {
        const std::uint64_t tag = hash & kTagMask;
        return tag ? tag : std::uint64_t(1) << kTagShift;
    }

    bool TagAgrees(std::uint64_t entry, std::uint64_t check) const
    {
        return !m_tagged || (entry & kTagMask) == check;
    }

    CMeshEdge *Decode(std::uint64_t entry) const
    {
        return reinterpret_cast<CMeshEdge *>(m_tagged ? entry & kAddressMask : entry);
    }

    std::uint64_t Encode(CMeshEdge *edge, std::uint64_t hash)
    {
        const auto address = reinterpret_cast<std::uint64_t>(edge);
        if (m_tagged && (address & kTagMask) != 0) {
            // Plain addresses from now on: the held ones lose their tags.
            for (std::uint64_t &entry : m_entries)
                entry &= kAddressMask;
            m_tagged = false;
        }
        return m_tagged ? address | Tag(hash) : address;
    }

    void Grow() { Rehash(m_entries.empty() ? 64 : m_entries.size() * 2); }

    void Rehash(std::size_t size)
    {
        std::vector<std::uint64_t> old;
        old.swap(m_entries);
        m_entries.assign(size, 0);
        m_mask = size - 1;
        m_count = 0;
        for (const std::uint64_t entry : old) {
            if (!entry)
                continue;
            for (std::size_t i = Hash(KeyOf(Decode(entry))) & m_mask;; i = (i + 1) & m_mask) {
                if (!m_entries[i]) {
                    m_entries[i] = entry;
                    ++m_count;
                    break;
                }
            }
        }
    }

    std::vector<std::uint64_t> m_entries; // 0: empty
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
    bool m_tagged = true;
};
