#include "geometry/algorithms/segment_chain.h"

#include "geometry/algorithms/planar_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

// Segment ends bucketed in square cells at least twice as wide as the largest tolerance, so
// that two coinciding ends always lie in the same or in neighbouring cells. One sorted array
// instead of a hash keeps the lookups cache-friendly and the order deterministic.
class EndPointGrid
{
public:
    EndPointGrid(const std::vector<CChainSegment> &segments, double cellSize)
        : m_cellSize(cellSize)
    {
        m_entries.reserve(segments.size() * 2);
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const int segment = static_cast<int>(i);
            m_entries.push_back(MakeEntry(segments[i].start, segment));
            m_entries.push_back(MakeEntry(segments[i].end, segment));
        }
        std::sort(m_entries.begin(), m_entries.end());
    }

    // Calls visit(segment) for every segment with an end in the cells around p.
    template<typename Visit> void ForEachNear(const CGeoPoint &p, Visit &&visit) const
    {
        const std::int64_t cx = Cell(p.x);
        const std::int64_t cy = Cell(p.y);
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const Entry low {cx + dx, cy + dy, std::numeric_limits<int>::min()};
                auto it = std::lower_bound(m_entries.begin(), m_entries.end(), low);
                for (; it != m_entries.end() && it->cx == cx + dx && it->cy == cy + dy; ++it)
                    visit(it->segment);
            }
        }
    }

private:
    struct Entry
    {
        std::int64_t cx;
        std::int64_t cy;
        int segment;
        friend auto operator<=>(const Entry &, const Entry &) = default;
    };

    // Cells far out are clamped together; that only merges cells, so no pair is missed.
    std::int64_t Cell(double v) const
    {
        constexpr double kLimit = 4.0e15;
        const double q = std::floor(v / m_cellSize);
        if (std::isnan(q))
            return 0;
        return static_cast<std::int64_t>(std::clamp(q, -kLimit, kLimit));
    }

    Entry MakeEntry(const CGeoPoint &p, int segment) const
    {
        return {Cell(p.x), Cell(p.y), segment};
    }

    double m_cellSize;
    std::vector<Entry> m_entries;
};

// The largest tolerance that PointsEqual can use between any two segment ends.
double LargestTolerance(const std::vector<CChainSegment> &segments, double tolerance)
{
    if (tolerance >= 0.0)
        return tolerance;
    double largest = 1.0;
    for (const CChainSegment &s : segments)
        largest = std::max({largest, std::fabs(s.start.x), std::fabs(s.start.y), std::fabs(s.end.x),
                            std::fabs(s.end.y)});
    return 1e-9 * largest;
}

double SquaredDistance(const CGeoPoint &a, const CGeoPoint &b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Grows the chain from the free end, adding each far end through add(point), until no free
// segment touches the current end. Of the touching free segments the first added one is taken.
template<typename Add>
void Grow(std::vector<CChainSegment> &segments, const EndPointGrid *grid, CGeoPoint end,
          double tolerance, Add &&add)
{
    if (!grid)
        return;
    for (;;) {
        int next = -1;
        grid->ForEachNear(end, [&](int i) {
            const CChainSegment &s = segments[static_cast<std::size_t>(i)];
            if ((next >= 0 && i >= next) || s.taken)
                return;
            if (PointsEqual(s.start, end, tolerance) || PointsEqual(s.end, end, tolerance))
                next = i;
        });
        if (next < 0)
            return;
        CChainSegment &s = segments[static_cast<std::size_t>(next)];
        const bool startTouches = PointsEqual(s.start, end, tolerance);
        const bool endTouches = PointsEqual(s.end, end, tolerance);
        CGeoPoint far = s.end;
        if (!startTouches)
            far = s.start;
        else if (endTouches && SquaredDistance(s.end, end) < SquaredDistance(s.start, end))
            far = s.start;
        s.taken = true;
        add(far);
        end = far;
    }
}

} // namespace

void CSegmentChain::AddSegment(const CGeoPoint &start, const CGeoPoint &end)
{
    m_segments.push_back({start, end, false});
}

namespace {

// The polyline through the seed segment: the growth before its start (reversed), its start and
// end, then the growth after its end.
void ChainFrom(std::vector<CChainSegment> &segments, std::size_t seed, const EndPointGrid *grid,
               double tolerance, CGeoPointArray &result)
{
    CChainSegment &first = segments[seed];
    first.taken = true;
    const CGeoPoint start = first.start;
    const CGeoPoint end = first.end;
    std::vector<CGeoPoint> front;
    Grow(segments, grid, start, tolerance, [&](const CGeoPoint &q) { front.push_back(q); });
    result.assign(front.rbegin(), front.rend());
    result.push_back(start);
    result.push_back(end);
    Grow(segments, grid, end, tolerance, [&](const CGeoPoint &q) { result.push_back(q); });
}

std::size_t NearestSegment(const std::vector<CChainSegment> &segments, const CGeoPoint &p)
{
    std::size_t nearest = 0;
    double nearestDistance = 0.0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        double d = 0.0;
        DistancePointToSegment(segments[i].start, segments[i].end, p, d);
        if (i == 0 || d < nearestDistance) {
            nearest = i;
            nearestDistance = d;
        }
    }
    return nearest;
}

// Two ends can coincide only with a positive tolerance; without one nothing joins.
std::unique_ptr<EndPointGrid> MakeGrid(const std::vector<CChainSegment> &segments,
                                       double tolerance)
{
    const double cellSize = 2.0 * LargestTolerance(segments, tolerance);
    if (cellSize > 0.0)
        return std::make_unique<EndPointGrid>(segments, cellSize);
    return nullptr;
}

} // namespace

void CSegmentChain::BuildPolylineNear(const CGeoPoint &p, CGeoPointArray &result, double tolerance)
{
    result.clear();
    if (m_segments.empty())
        return;
    result.reserve(m_segments.size() * 2);
    const std::size_t nearest = NearestSegment(m_segments, p);
    const std::unique_ptr<EndPointGrid> grid = MakeGrid(m_segments, tolerance);
    ChainFrom(m_segments, nearest, grid.get(), tolerance, result);
}

void CSegmentChain::BuildAllPolylines(const CGeoPoint &p, std::vector<CGeoPointArray> &result,
                                      double tolerance)
{
    result.clear();
    if (m_segments.empty())
        return;
    const std::unique_ptr<EndPointGrid> grid = MakeGrid(m_segments, tolerance);
    result.emplace_back();
    ChainFrom(m_segments, NearestSegment(m_segments, p), grid.get(), tolerance, result.back());
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        if (m_segments[i].taken)
            continue;
        result.emplace_back();
        ChainFrom(m_segments, i, grid.get(), tolerance, result.back());
    }
}
