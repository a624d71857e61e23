// Assembling a result line from loose segments: the segments of a long wavy polyline, added in
// shuffled order with random directions, joined into one polyline from a point near its middle.

#include "geometry/algorithms/segment_chain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Builds count + 1 points with x = 0.01 i and y = sin(0.003 i), then one segment per neighbouring
// pair, so count 1000 gives 1000 segments over x from 0 to 10. Seed 1 drives both the directions
// and the shuffle, so every run adds the same segments in the same order.
std::vector<CChainSegment> ShuffledPolylineSegments(int count)
{
    std::vector<CGeoPoint> points;
    points.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i)
        points.emplace_back(0.01 * i, std::sin(0.003 * i));
    std::vector<CChainSegment> segments;
    segments.reserve(static_cast<std::size_t>(count));
    std::mt19937 random(1);
    for (int i = 0; i < count; ++i) {
        // An odd draw keeps the segment forward and an even one reverses it, so the chain has to
        // join segments meeting end to end as well as start to start.
        if (random() % 2)
            segments.push_back({points[i], points[i + 1], false});
        else
            segments.push_back({points[i + 1], points[i], false});
    }
    std::shuffle(segments.begin(), segments.end(), random);
    return segments;
}

void BM_BuildPolylineNear(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<CChainSegment> segments = ShuffledPolylineSegments(count);
    // Lies on the x axis halfway along the polyline, e.g. x = 5 for count 1000.
    const CGeoPoint middle(0.01 * count / 2, 0.0);
    for (auto _ : state) {
        // A new chain each iteration, so adding the segments is timed along with joining them.
        CSegmentChain chain;
        for (const CChainSegment &s : segments)
            chain.AddSegment(s.start, s.end);
        CGeoPointArray polyline;
        chain.BuildPolylineNear(middle, polyline, -1.0);
        // count joined segments give count + 1 points; fewer means some segment was left out of
        // the polyline.
        if (polyline.size() != static_cast<std::size_t>(count) + 1)
            state.SkipWithError("the chain did not join every segment");
        benchmark::DoNotOptimize(polyline.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

} // namespace

BENCHMARK(BM_BuildPolylineNear)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
