// Loading the support records of a large mesh: legacy liner elements placed edge by edge (each
// looked up by its node pair), a liner assembled along the outer ring, jointed layered liners
// expanded onto duplicated nodes, and interface node displacements written node by node.

#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

struct Ring : ILinerBoundarySource
{
    std::vector<int> nodes;
    CGeoPointArray points;
    int GetNumBoundaries() const override { return 1; }
    int GetBoundaryType(int) const override { return 0; }
    int GetBoundaryNumPoints(int) const override { return static_cast<int>(nodes.size()); }
    int GetBoundaryPoints(int, CGeoPointArray &out) const override
    {
        out = points;
        return out.GetSize();
    }
    int GetBoundaryNodes(int, std::vector<int> &out) const override
    {
        out = nodes;
        return static_cast<int>(out.size());
    }
};

// An n by n grid of quadrilaterals and the node ring around it.
Ring BuildGrid(JXMesh &mesh, int n)
{
    auto node = [n](int i, int j) { return 4 + j * (n + 1) + i; };
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i)
            mesh.AddNode(i, j, i == 0 || j == 0 || i == n || j == n, false);
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i)
            mesh.AddQuad4(node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1), 1);
    }
    Ring ring;
    for (int i = 0; i < n; ++i)
        ring.nodes.push_back(node(i, 0));
    for (int j = 0; j < n; ++j)
        ring.nodes.push_back(node(n, j));
    for (int i = n; i > 0; --i)
        ring.nodes.push_back(node(i, n));
    for (int j = n; j > 0; --j)
        ring.nodes.push_back(node(0, j));
    for (int v : ring.nodes)
        ring.points.push_back({mesh.GetNode(v).x, mesh.GetNode(v).y});
    return ring;
}

void LinerLoading(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        JXMesh mesh;
        CMeshSupport support(mesh);
        Ring ring = BuildGrid(mesh, n);
        state.ResumeTiming();

        const int count = static_cast<int>(ring.nodes.size());
        for (int k = 0; k < count; ++k)
            support.SetBeamElementOnEdge(ring.nodes[k], ring.nodes[(k + 1) % count], 24, 0, -1,
                                         true);
        // Each edge read again, as legacy files do for later stages.
        for (int k = 0; k < count; ++k)
            support.SetBeamElementOnEdge(ring.nodes[k], ring.nodes[(k + 1) % count], 24, 1, -1,
                                         true);
        support.BuildBeams(ring);
        support.SetLayeredLinerDef(24, 3, std::array {0, 1, 2, 3}, std::array {0, 0, 0, 0}, 0);
        support.ExpandLayeredLiners();
        support.BuildBeamInterfaces();
        for (int stage = 0; stage < 3; ++stage) {
            for (int v = 4; v < mesh.GetNumNodes(); ++v)
                support.SetInterfaceNodeDisplacement(v, stage, 1e-3, -1e-3);
        }
        benchmark::DoNotOptimize(support.GetNumBeamInterfaces());
    }
    state.SetComplexityN(n);
}

BENCHMARK(LinerLoading)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
