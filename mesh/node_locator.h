#pragma once

// A spatial hash of node positions that answers "the first node at or after index k that
// coincides with this point" with exactly the answer of a scan over the nodes in index order,
// comparing with PointsEqual (both coordinate differences strictly below the tolerance; a
// negative tolerance is relative to the four coordinates compared). Queries whose search box
// would cover many cells fall back to that scan.

#include "mesh/mesh_records.h"

#include <cstdint>
#include <unordered_map>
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
    void Rebuild(const std::vector<CMeshNode> &nodes);
    bool CellOf(double x, double y, std::int64_t &cx, std::int64_t &cy) const;
    static std::uint64_t Key(std::int64_t cx, std::int64_t cy);
    void Insert(int index, double x, double y);
    void Remove(int index);

    bool m_valid = false;
    double m_cellSize = 1.0;
    int m_builtCount = 0; // node count at the last rebuild
    std::unordered_map<std::uint64_t, int> m_heads; // cell -> first node of its chain
    std::vector<int> m_next; // per node: next node of the same cell, or -1
    std::vector<std::uint64_t> m_cellOfNode; // per node: its cell key, or kOutside
    std::vector<int> m_outside; // nodes not in any cell (non-finite or far-off coordinates)
};
