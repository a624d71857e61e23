/*
 * Indexes list elements in a uniform grid for point queries. Build widens each element's corner
 * box by the tolerance and places the grid over the union of the finite boxes. It lists each
 * element in every cell its box covers, using compressed rows written in two passes. Boxes that
 * are not finite or that cover more than kMaxCellsPerElement cells go to m_large instead. Both
 * passes visit elements in list order, so each cell's entries and m_large ascend by order, which
 * the merge in FindFirst relies on.
 */
#include "mesh/element_locator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBoxTolerance = 1.5e-7; // a little above the 1e-7 of the triangle-box test
constexpr int kMaxCellsPerElement = 64;

} // namespace

bool CElementLocator::CellOf(double x, double y, int &cx, int &cy) const
{
    const double fx = std::floor((x - m_left) / m_cellSize);
    const double fy = std::floor((y - m_bottom) / m_cellSize);
    // Written as a negation so that a NaN coordinate also falls outside the grid.
    if (!(fx >= 0.0 && fx < m_columns && fy >= 0.0 && fy < m_rows))
        return false;
    cx = static_cast<int>(fx);
    cy = static_cast<int>(fy);
    return true;
}

void CElementLocator::Build(const std::vector<CMeshNode> &nodes,
                            const std::vector<CMeshListElement *> &elements)
{
    Invalidate();
    struct Box
    {
        double left, bottom, right, top;
        bool finite;
    };
    std::vector<Box> boxes(elements.size());
    double left = HUGE_VAL, bottom = HUGE_VAL, right = -HUGE_VAL, top = -HUGE_VAL;
    double area = 0.0;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        Box &b = boxes[k];
        b = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, true};
        for (int c : elements[k]->corners) {
            const CMeshNode &n = nodes[c];
            b.left = std::min(b.left, n.x);
            b.right = std::max(b.right, n.x);
            b.bottom = std::min(b.bottom, n.y);
            b.top = std::max(b.top, n.y);
        }
        b.left -= kBoxTolerance;
        b.bottom -= kBoxTolerance;
        b.right += kBoxTolerance;
        b.top += kBoxTolerance;
        // Coordinates of magnitude 1e9 or more also count as not finite, and such boxes stay out
        // of the grid's extent and area.
        b.finite = std::isfinite(b.left) && std::isfinite(b.right) && std::isfinite(b.bottom)
            && std::isfinite(b.top) && std::fabs(b.left) < 1e9 && std::fabs(b.right) < 1e9
            && std::fabs(b.bottom) < 1e9 && std::fabs(b.top) < 1e9;
        if (!b.finite)
            continue;
        left = std::min(left, b.left);
        bottom = std::min(bottom, b.bottom);
        right = std::max(right, b.right);
        top = std::max(top, b.top);
        area += (b.right - b.left) * (b.top - b.bottom);
    }
    // At least 1, so an empty list does not divide by zero.
    const std::size_t count = std::max<std::size_t>(elements.size(), 1);
    m_left = std::isfinite(left) ? left : 0.0;
    m_bottom = std::isfinite(bottom) ? bottom : 0.0;
    const double width = std::isfinite(right) ? right - m_left : 0.0;
    const double height = std::isfinite(top) ? top - m_bottom : 0.0;
    // About one element box per cell, and never more cells than a few per element.
    m_cellSize = std::sqrt(std::max(area / count, 1e-300));
    // For 100 boxes of total area 400 the cell size is 2. A width of 10000 raises it to 10000 /
    // 2048, which gives 2049 columns.
    m_cellSize = std::max({m_cellSize, width / 2048.0, height / 2048.0, 1e-12});
    m_columns = static_cast<int>(std::floor(width / m_cellSize)) + 1;
    m_rows = static_cast<int>(std::floor(height / m_cellSize)) + 1;

    // The range is clamped to the grid. The result is false for a box that is not finite or covers
    // more than kMaxCellsPerElement cells, and the product is taken in 64 bits.
    auto cellRange = [&](const Box &b, int &x0, int &y0, int &x1, int &y1) {
        x0 = std::clamp(static_cast<int>(std::floor((b.left - m_left) / m_cellSize)), 0,
                        m_columns - 1);
        x1 = std::clamp(static_cast<int>(std::floor((b.right - m_left) / m_cellSize)), 0,
                        m_columns - 1);
        y0 = std::clamp(static_cast<int>(std::floor((b.bottom - m_bottom) / m_cellSize)), 0,
                        m_rows - 1);
        y1 = std::clamp(static_cast<int>(std::floor((b.top - m_bottom) / m_cellSize)), 0,
                        m_rows - 1);
        return b.finite && (std::int64_t(x1 - x0 + 1) * (y1 - y0 + 1) <= kMaxCellsPerElement);
    };
    // Each cell's count goes one slot past it, so the running sum below turns the counts into
    // start offsets, with the total last.
    m_cellStart.assign(static_cast<std::size_t>(m_columns) * m_rows + 1, 0);
    for (std::size_t k = 0; k < elements.size(); ++k) {
        int x0, y0, x1, y1;
        if (!cellRange(boxes[k], x0, y0, x1, y1)) {
            m_large.push_back({static_cast<std::int32_t>(k), elements[k]});
            continue;
        }
        for (int cy = y0; cy <= y1; ++cy) {
            for (int cx = x0; cx <= x1; ++cx)
                ++m_cellStart[cy * m_columns + cx + 1];
        }
    }
    for (std::size_t c = 1; c < m_cellStart.size(); ++c)
        m_cellStart[c] += m_cellStart[c - 1];
    m_entries.resize(m_cellStart.back());
    // A write cursor for each cell, starting at that cell's offset.
    std::vector<std::int32_t> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    for (std::size_t k = 0; k < elements.size(); ++k) {
        int x0, y0, x1, y1;
        if (!cellRange(boxes[k], x0, y0, x1, y1))
            continue;
        for (int cy = y0; cy <= y1; ++cy) {
            for (int cx = x0; cx <= x1; ++cx)
                m_entries[fill[cy * m_columns + cx]++]
                    = {static_cast<std::int32_t>(k), elements[k]};
        }
    }
    m_valid = true;
}
