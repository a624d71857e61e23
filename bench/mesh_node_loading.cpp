// Loading a stored mesh: every node is looked up by position before it is added, so that
// coincident nodes are shared. Reports the time for 200,000 nodes (a tenth of them repeated).

#include "mesh/jx_mesh.h"
#include "mesh/node_locator.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

std::vector<std::pair<double, double>> NodePositions(int count)
{
    std::mt19937 random(42);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    const int side = static_cast<int>(std::sqrt(count * 0.9)) + 1;
    std::vector<std::pair<double, double>> points;
    points.reserve(count);
    for (int k = 0; static_cast<int>(points.size()) < count; ++k) {
        if (k % 10 == 9 && !points.empty()) {
            points.push_back(points[random() % points.size()]); // a repeated node
            continue;
        }
        const int i = k % side;
        const int j = k / side;
        points.push_back({250.0 + i + jitter(random), -80.0 + j + jitter(random)});
    }
    return points;
}

void LoadNodesByPosition(benchmark::State &state)
{
    const auto points = NodePositions(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        JXMesh mesh;
        int shared = 0;
        for (const auto &[x, y] : points) {
            if (mesh.FindNodeAt(x, y, JXMesh::kFrameNodeCount, -1.0) >= 0)
                ++shared;
            else
                mesh.AddNode(x, y, false, false);
        }
        benchmark::DoNotOptimize(shared);
        state.counters["nodes"] = mesh.GetNumNodes();
        state.counters["shared"] = shared;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LoadNodesByPosition)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The plain scan for comparison, on a size it can still finish.
void LoadNodesByScan(benchmark::State &state)
{
    const auto points = NodePositions(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        JXMesh mesh;
        for (const auto &[x, y] : points) {
            if (CNodeLocator::ScanForNode(mesh.GetNodes(), x, y, JXMesh::kFrameNodeCount, -1.0) < 0)
                mesh.AddNode(x, y, false, false);
        }
        benchmark::DoNotOptimize(mesh.GetNumNodes());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LoadNodesByScan)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
