#pragma once

// A spatial hash of node positions that answers "the first node at or after index k that
// coincides with this point" with exactly the answer of a scan over the nodes in index order,
// comparing with PointsEqual (both coordinate differences strictly below the tolerance; a
// negative tolerance is relative to the four coordinates compared). Queries whose search box
// would cover many cells fall back to that scan.

#include "mesh/mesh_records.h"

#include <cstdint>
#include <vector>

class CNodeLocator
{
public:
    // Forgets everything; the next query rebuilds from the nodes.
    void Invalidate() { m_valid = false; }
    // Forgets everything and gives its tables' memory back.
    void Release();
    bool IsValid() const { return m_valid; }

    // Records a node appended at the end of the array (index == count before the append).
    void NodeAppended(const std::vector<CMeshNode> &nodes, int index);
    // Records a node whose working coordinates changed.
    void NodeMoved(const std::vector<CMeshNode> &nodes, int index);

    int FindNodeAt(const std::vector<CMeshNode> &nodes, double x, double y, int first,
                   double tolerance);

    // The reference answer: the scan over the nodes in index order.
    static int ScanForNode(const std::vector<CMeshNode> &nodes, double x, double y, int first,
                           double tolerance);

    std::size_t GetMemoryBytes() const;

private:
    // The first node of each cell's chain by the cell's key: open addressing with linear
    // probing, one 8-byte slot a cell (a slot without a node is free).
    class CCellHeads
    {
    public:
        int Find(std::uint32_t key) const;
        // The head of the key's chain becomes the node; returns the previous head (-1 none).
        int Push(std::uint32_t key, int node);
        // Sets the head of a held key; a head below 0 takes the key out.
        void SetHead(std::uint32_t key, int head);
        void Clear();
        // Empties the table and sizes it for that many keys, so that pushing them grows nothing.
        void ClearForKeys(std::size_t keys);
        std::size_t GetMemoryBytes() const { return m_slots.capacity() * sizeof(Slot); }

    private:
        struct Slot
        {
            std::uint32_t key = 0;
            std::int32_t head = -1;
        };
        std::size_t Home(std::uint32_t key) const
        {
            return (std::uint64_t(key) * 0x9E3779B97F4A7C15ULL >> 32) & m_mask;
        }
        void Grow();
        void EraseAt(std::size_t slot);

        std::vector<Slot> m_slots;
        std::size_t m_mask = 0;
        std::size_t m_count = 0;
    };

    void Rebuild(const std::vector<CMeshNode> &nodes);
    bool CellOf(double x, double y, std::int64_t &cx, std::int64_t &cy) const;
    static std::uint32_t Key(std::int64_t cx, std::int64_t cy);
    void Insert(int index, double x, double y);
    void Remove(int index);

    bool m_valid = false;
    double m_cellSize = 1.0;
    int m_builtCount = 0; // node count at the last rebuild
    CCellHeads m_heads; // cell -> first node of its chain
    std::vector<int> m_next; // per node: next node of the same cell, or -1
    std::vector<std::uint32_t> m_cellOfNode; // per node: its cell key, or kOutside
    std::vector<int> m_outside; // nodes not in any cell (non-finite or far-off coordinates)
};
