// Slab index of a polygon's edges for repeated point-in-polygon tests.

#include "mesh/mesh_generator_polygon.h"

#include <algorithm>
#include <cmath>

namespace {

// Slabs per edge on average; more slabs make shorter lists.
constexpr std::size_t kEdgesPerSlab = 2;
constexpr std::size_t kMostSlabs = 1 << 20;

} // namespace

CMeshGeneratorPolygon::CMeshGeneratorPolygon(std::span<const CGeoPoint> corners)
    : m_corners(corners.begin(), corners.end())
{
    const std::size_t n = m_corners.size();
    if (n == 0)
        return;
    double y0 = m_corners[0].y, y1 = m_corners[0].y;
    for (const CGeoPoint &p : m_corners) {
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const std::size_t slabs = std::clamp<std::size_t>(n / kEdgesPerSlab, 1, kMostSlabs);
    m_y0 = y0;
    m_slabHeight = (y1 - y0) / static_cast<double>(slabs);
    if (!(m_slabHeight > 0.0) || !std::isfinite(m_slabHeight)) {
        m_slabHeight = 1.0;
        m_slabs.assign(1, {});
        for (std::size_t i = 0; i < n; ++i)
            m_slabs[0].push_back(i);
        return;
    }
    m_slabs.assign(slabs, {});
    auto slabOf = [&](double y) {
        const double s = std::floor((y - m_y0) / m_slabHeight);
        return static_cast<std::size_t>(std::clamp(s, 0.0, static_cast<double>(slabs - 1)));
    };
    for (std::size_t i = 0; i < n; ++i) {
        const CGeoPoint &a = m_corners[i];
        const CGeoPoint &b = m_corners[(i + 1) % n];
        const std::size_t s0 = slabOf(std::min(a.y, b.y));
        const std::size_t s1 = slabOf(std::max(a.y, b.y));
        for (std::size_t s = s0; s <= s1; ++s)
            m_slabs[s].push_back(i);
    }
}

// The contribution of edge i to the crossing count of a ray from the point towards -x.
bool CMeshGeneratorPolygon::EdgeCrosses(std::size_t i, double px, double py) const
{
    const std::size_t n = m_corners.size();
    const CGeoPoint &a = m_corners[i];
    const CGeoPoint &b = m_corners[(i + 1) % n];
    if (b.y != py) {
        const bool aIsUpper = b.y <= a.y;
        const CGeoPoint &upper = aIsUpper ? a : b;
        const CGeoPoint &lower = aIsUpper ? b : a;
        return lower.y < py && py < upper.y
            && upper.x - (upper.x - lower.x) * (upper.y - py) / (upper.y - lower.y) < px;
    }
    if (!(b.x < px))
        return false;
    if (a.y == py)
        return a.x > px;
    // The edge ends on the ray's line: it counts when the boundary goes on to the other side.
    for (std::size_t step = 1; step <= 2 * n; ++step) {
        const double ahead = m_corners[(i + step) % n].y;
        if (ahead == py)
            continue;
        return (a.y < py && py < ahead) || (a.y > py && py > ahead);
    }
    return false;
}

bool CMeshGeneratorPolygon::Contains(double px, double py) const
{
    if (m_corners.empty() || m_slabs.empty())
        return false;
    // Only edges whose height range holds the point can count.
    const double s = std::floor((py - m_y0) / m_slabHeight);
    if (!(s >= 0.0))
        return false;
    const std::size_t last = m_slabs.size() - 1;
    const std::size_t slab = s > static_cast<double>(last) ? last : static_cast<std::size_t>(s);
    int count = 0;
    for (std::size_t i : m_slabs[slab])
        count += EdgeCrosses(i, px, py) ? 1 : 0;
    return count % 2 == 1;
}
