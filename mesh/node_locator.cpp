#include "mesh/node_locator.h"

#include "geometry/algorithms/planar_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kOutside = ~std::uint32_t(0);
// Cell coordinates beyond this are not hashed; such nodes are always scanned.
constexpr double kCellLimit = 1e15;
// A query box covering more cells than this scans the nodes instead.
constexpr std::int64_t kMaxQueryCells = 64;

// The largest tolerance PointsEqual can use for a node that matches (x, y) with a negative
// (relative) tolerance: t = 1e-9 max(1, |x|, |y|, |nx|, |ny|) with |nx| < |x| + t gives
// t <= 1e-9 M / (1 - 1e-9), M = max(1, |x|, |y|). The margin also covers rounding.
// The box is widened a little more so that rounding of x -+ radius never drops a cell.
double SearchRadius(double x, double y, double tolerance)
{
    const double m = std::max({1.0, std::fabs(x), std::fabs(y)});
    const double radius = tolerance >= 0.0 ? tolerance : 1e-9 * m;
    return radius * (1.0 + 1e-6) + 1e-15 * m;
}

} // namespace

int CNodeLocator::ScanForNode(const std::vector<CMeshNode> &nodes, double x, double y, int first,
                              double tolerance)
{
    const int count = static_cast<int>(nodes.size());
    for (int i = std::max(first, 0); i < count; ++i) {
        if (PointsEqual(nodes[i].x, nodes[i].y, x, y, tolerance))
            return i;
    }
    return -1;
}

std::uint32_t CNodeLocator::Key(std::int64_t cx, std::int64_t cy)
{
    // Mix the two cell coordinates into one key; distinct cells may collide, which only costs
    // the exact test of a few more candidates.
    const std::uint64_t a = static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ULL;
    const std::uint64_t b = static_cast<std::uint64_t>(cy) * 0xC2B2AE3D27D4EB4FULL;
    const std::uint64_t mixed = a ^ (b + 0x165667B19E3779F9ULL + (a << 6) + (a >> 2));
    const auto key = static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
    return key == kOutside ? 0 : key;
}

// ---- the cells' chain heads

int CNodeLocator::CCellHeads::Find(std::uint32_t key) const
{
    if (m_count == 0)
        return -1;
    for (std::size_t i = Home(key);; i = (i + 1) & m_mask) {
        const Slot &slot = m_slots[i];
        if (slot.head < 0)
            return -1;
        if (slot.key == key)
            return slot.head;
    }
}

int CNodeLocator::CCellHeads::Push(std::uint32_t key, int node)
{
    if ((m_count + 1) * 4 > m_slots.size() * 3)
        Grow();
    for (std::size_t i = Home(key);; i = (i + 1) & m_mask) {
        Slot &slot = m_slots[i];
        if (slot.head < 0) {
            slot = {key, node};
            ++m_count;
            return -1;
        }
        if (slot.key == key) {
            const int previous = slot.head;
            slot.head = node;
            return previous;
        }
    }
}

void CNodeLocator::CCellHeads::SetHead(std::uint32_t key, int head)
{
    if (m_count == 0)
        return;
    for (std::size_t i = Home(key);; i = (i + 1) & m_mask) {
        Slot &slot = m_slots[i];
        if (slot.head < 0)
            return;
        if (slot.key == key) {
            if (head >= 0)
                slot.head = head;
            else
                EraseAt(i);
            return;
        }
    }
}

void CNodeLocator::CCellHeads::EraseAt(std::size_t hole)
{
    // Later slots of the run that could live in the hole move back, so that no probe sequence
    // is cut short.
    for (std::size_t j = (hole + 1) & m_mask; m_slots[j].head >= 0; j = (j + 1) & m_mask) {
        const std::size_t home = Home(m_slots[j].key);
        const bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
        if (movable) {
            m_slots[hole] = m_slots[j];
            hole = j;
        }
    }
    m_slots[hole] = Slot {};
    --m_count;
}

void CNodeLocator::CCellHeads::Grow()
{
    std::vector<Slot> old;
    old.swap(m_slots);
    const std::size_t size = old.empty() ? 1024 : old.size() * 2;
    m_slots.assign(size, Slot {});
    m_mask = size - 1;
    for (const Slot &slot : old) {
        if (slot.head < 0)
            continue;
        std::size_t i = Home(slot.key);
        while (m_slots[i].head >= 0)
            i = (i + 1) & m_mask;
        m_slots[i] = slot;
    }
}

void CNodeLocator::CCellHeads::ClearForKeys(std::size_t keys)
{
    // Below three quarters full, as Push keeps it.
    std::size_t size = 1024;
    while ((keys + 1) * 4 > size * 3)
        size *= 2;
    m_slots.assign(size, Slot {});
    m_mask = size - 1;
    m_count = 0;
}

void CNodeLocator::CCellHeads::Clear()
{
    std::vector<Slot>().swap(m_slots);
    m_mask = 0;
    m_count = 0;
}

// ---- the locator

bool CNodeLocator::CellOf(double x, double y, std::int64_t &cx, std::int64_t &cy) const
{
    const double fx = std::floor(x / m_cellSize);
    const double fy = std::floor(y / m_cellSize);
    if (!(std::fabs(fx) < kCellLimit && std::fabs(fy) < kCellLimit))
        return false;
    cx = static_cast<std::int64_t>(fx);
    cy = static_cast<std::int64_t>(fy);
    return true;
}

void CNodeLocator::Insert(int index, double x, double y)
{
    if (static_cast<int>(m_next.size()) <= index) {
        m_next.resize(index + 1, -1);
        m_cellOfNode.resize(index + 1, kOutside);
    }
    std::int64_t cx = 0;
    std::int64_t cy = 0;
    if (!CellOf(x, y, cx, cy)) {
        m_cellOfNode[index] = kOutside;
        m_next[index] = -1;
        m_outside.push_back(index);
        return;
    }
    const std::uint32_t key = Key(cx, cy);
    m_cellOfNode[index] = key;
    m_next[index] = m_heads.Push(key, index);
}

void CNodeLocator::Remove(int index)
{
    const std::uint32_t key = m_cellOfNode[index];
    if (key == kOutside) {
        m_outside.erase(std::remove(m_outside.begin(), m_outside.end(), index), m_outside.end());
        return;
    }
    const int head = m_heads.Find(key);
    if (head < 0)
        return;
    if (head == index) {
        m_heads.SetHead(key, m_next[index]);
    } else {
        for (int i = head; i >= 0; i = m_next[i]) {
            if (m_next[i] == index) {
                m_next[i] = m_next[index];
                break;
            }
        }
    }
    m_next[index] = -1;
    m_cellOfNode[index] = kOutside;
}

void CNodeLocator::Release()
{
    m_valid = false;
    m_builtCount = 0;
    m_heads.Clear();
    std::vector<int>().swap(m_next);
    std::vector<std::uint32_t>().swap(m_cellOfNode);
    std::vector<int>().swap(m_outside);
}

void CNodeLocator::Rebuild(const std::vector<CMeshNode> &nodes)
{
    // At most one cell a node, and in a graded mesh about one for every two or three: sized
    // for that at once rather than grown (and rehashed) step by step.
    m_heads.ClearForKeys(nodes.size() / 2);
    m_next.assign(nodes.size(), -1);
    m_cellOfNode.assign(nodes.size(), kOutside);
    m_outside.clear();

    // About one node per cell over the extents of the finite nodes past the frame.
    double left = HUGE_VAL, right = -HUGE_VAL, bottom = HUGE_VAL, top = -HUGE_VAL;
    int counted = 0;
    for (std::size_t i = nodes.size() > 4 ? 4 : 0; i < nodes.size(); ++i) {
        const CMeshNode &n = nodes[i];
        if (!std::isfinite(n.x) || !std::isfinite(n.y))
            continue;
        left = std::min(left, n.x);
        right = std::max(right, n.x);
        bottom = std::min(bottom, n.y);
        top = std::max(top, n.y);
        ++counted;
    }
    const double span = counted > 0 ? std::max(right - left, top - bottom) : 0.0;
    m_cellSize = span > 0.0 && std::isfinite(span) ? span / std::sqrt(double(counted)) : 1.0;
    if (!(m_cellSize > 0.0) || !std::isfinite(m_cellSize))
        m_cellSize = 1.0;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        Insert(static_cast<int>(i), nodes[i].x, nodes[i].y);
    m_builtCount = static_cast<int>(nodes.size());
    m_valid = true;
}

void CNodeLocator::NodeAppended(const std::vector<CMeshNode> &nodes, int index)
{
    if (!m_valid)
        return;
    // Rebuild with a fitting cell size whenever the node count has doubled.
    if (index + 1 > 2 * std::max(m_builtCount, 64)) {
        m_valid = false;
        return;
    }
    Insert(index, nodes[index].x, nodes[index].y);
}

void CNodeLocator::NodeMoved(const std::vector<CMeshNode> &nodes, int index)
{
    if (!m_valid)
        return;
    if (index < 0 || index >= static_cast<int>(m_next.size())) {
        m_valid = false;
        return;
    }
    Remove(index);
    Insert(index, nodes[index].x, nodes[index].y);
}

int CNodeLocator::FindNodeAt(const std::vector<CMeshNode> &nodes, double x, double y, int first,
                             double tolerance)
{
    const double radius = SearchRadius(x, y, tolerance);
    if (!(radius >= 0.0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius))
        return ScanForNode(nodes, x, y, first, tolerance);
    if (!m_valid || m_next.size() != nodes.size())
        Rebuild(nodes);

    std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!CellOf(x - radius, y - radius, x0, y0) || !CellOf(x + radius, y + radius, x1, y1)
        || (x1 - x0 + 1) * (y1 - y0 + 1) > kMaxQueryCells)
        return ScanForNode(nodes, x, y, first, tolerance);

    int best = -1;
    auto consider = [&](int i) {
        if (i >= first && (best < 0 || i < best)
            && PointsEqual(nodes[i].x, nodes[i].y, x, y, tolerance))
            best = i;
    };
    for (std::int64_t cx = x0; cx <= x1; ++cx) {
        for (std::int64_t cy = y0; cy <= y1; ++cy) {
            for (int i = m_heads.Find(Key(cx, cy)); i >= 0; i = m_next[i])
                consider(i);
        }
    }
    for (int i : m_outside)
        consider(i);
    return best;
}

std::size_t CNodeLocator::GetMemoryBytes() const
{
    return m_heads.GetMemoryBytes() + m_next.capacity() * sizeof(int)
        + m_cellOfNode.capacity() * sizeof(std::uint32_t) + m_outside.capacity() * sizeof(int);
}
