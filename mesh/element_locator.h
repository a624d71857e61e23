#pragma once

// A uniform grid over the corner boxes of the list elements (each widened by the 1e-7 of the
// triangle-box test), answering "the first element in list order whose box holds the point"
// queries without walking the whole list. Built on demand; the mesh drops it whenever elements
// or node positions change. Removed flags and materials are not part of it: callers test them.

#include "mesh/mesh_records.h"

#include <cstdint>
#include <vector>

class CElementLocator
{
public:
    bool IsValid() const { return m_valid; }
    void Invalidate()
    {
        m_valid = false;
        m_cellStart.clear();
        m_entries.clear();
        m_large.clear();
    }

    // Elements in list order.
    void Build(const std::vector<CMeshNode> &nodes,
               const std::vector<CMeshListElement *> &elements);

    // Calls test(element) for the candidates whose box may hold the point, in list order, until
    // it returns true; returns that element or null.
    template<typename Test> CMeshListElement *FindFirst(double x, double y, Test &&test) const;

private:
    struct Entry
    {
        std::int32_t order = 0;
        CMeshListElement *element = nullptr;
    };
    bool CellOf(double x, double y, int &cx, int &cy) const;

    bool m_valid = false;
    double m_left = 0.0;
    double m_bottom = 0.0;
    double m_cellSize = 1.0;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::int32_t> m_cellStart; // CSR offsets, one per cell plus one
    std::vector<Entry> m_entries;
    std::vector<Entry> m_large; // elements spanning too many cells or without a finite box
};

template<typename Test>
CMeshListElement *CElementLocator::FindFirst(double x, double y, Test &&test) const
{
    const Entry *cellBegin = nullptr;
    const Entry *cellEnd = nullptr;
    int cx = 0, cy = 0;
    if (CellOf(x, y, cx, cy)) {
        const int cell = cy * m_columns + cx;
        cellBegin = m_entries.data() + m_cellStart[cell];
        cellEnd = m_entries.data() + m_cellStart[cell + 1];
    }
    // Merge the two ordered candidate lists.
    const Entry *a = cellBegin;
    const Entry *b = m_large.data();
    const Entry *bEnd = b + m_large.size();
    while (a != cellEnd || b != bEnd) {
        const Entry *next = nullptr;
        if (a == cellEnd)
            next = b++;
        else if (b == bEnd || a->order < b->order)
            next = a++;
        else
            next = b++;
        if (test(next->element))
            return next->element;
    }
    return nullptr;
}
