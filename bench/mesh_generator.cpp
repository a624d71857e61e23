// Speed of the mesh generator on boundaries of 12,500 and 50,000 points: an external boundary
// (four fifths of the points) around a wavy outline and ten circular excavations sharing the rest,
// meshed without interior nodes (the mode used when a model opens) into triangles, and for the
// smaller model also converted to quadrilaterals. Reports elements per second besides the time;
// the two sizes show how the time grows with the boundary. Boundary points inserted in order
// along a near-circular outline make the flip rule rework the chords of the outline at every
// insertion, so the number of flips (and with it the time) grows with the square of the points
// there. The jittered grid below (interior nodes in rows, the order of the uniform insertion)
// shows the cost of triangulation and smoothing without that.
#include "mesh/mesh_generator.h"
#include "mesh/jx_mesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

constexpr int kExcavations = 10;

void AddBoundaries(JXMesh &mesh, int points)
{
    const int external = points * 4 / 5;
    const int perExcavation = (points - external) / kExcavations;
    CGeoPointArray outer;
    for (int i = 0; i < external; ++i) {
        const double a = 2.0 * M_PI * i / external;
        const double r = 1000.0 + 30.0 * std::sin(7.0 * a);
        outer.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    mesh.SetExternalBoundary(outer, true);
    for (int k = 0; k < kExcavations; ++k) {
        const double cx = -450.0 + 100.0 * k;
        CGeoPointArray hole;
        for (int i = 0; i < perExcavation; ++i) {
            const double a = 2.0 * M_PI * i / perExcavation;
            hole.emplace_back(cx + 30.0 * std::cos(a), 30.0 * std::sin(a));
        }
        mesh.AddExcavationBoundary(hole);
    }
}

void Generate(benchmark::State &state, int elementType)
{
    int elements = 0;
    for (auto _ : state) {
        JXMesh mesh;
        CMeshGenerator generator(mesh);
        AddBoundaries(mesh, static_cast<int>(state.range(0)));
        if (!generator.GenerateMesh(-1, elementType, 0.0, false))
            state.SkipWithError("generation failed");
        elements = mesh.GetNumElements();
        benchmark::DoNotOptimize(elements);
    }
    state.counters["elements"] = elements;
    state.counters["elements_per_second"]
        = benchmark::Counter(elements, benchmark::Counter::kIsIterationInvariantRate);
}

// A square outline with about the given number of nodes inside, one to each cell of a grid at
// a random place in the cell, row by row; meshed without further nodes.
void BM_JitteredGridTriangles(benchmark::State &state)
{
    int elements = 0;
    for (auto _ : state) {
        JXMesh mesh;
        CMeshGenerator generator(mesh);
        mesh.SetExternalBoundary({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, true);
        std::mt19937 random(1);
        std::uniform_real_distribution<double> u(0.05, 0.95);
        const int side = static_cast<int>(std::sqrt(static_cast<double>(state.range(0))));
        const double h = 1000.0 / side;
        for (int i = 0; i < side; ++i) {
            for (int j = 0; j < side; ++j) {
                // y before x, in statements of their own: within one argument list the order
                // of the draws would be the compiler's.
                const double y = (i + u(random)) * h;
                const double x = (j + u(random)) * h;
                mesh.AddNode(x, y, false, false);
            }
        }
        if (!generator.GenerateMesh(-1, MeshTriangle3, 0.0, false))
            state.SkipWithError("generation failed");
        elements = mesh.GetNumElements();
        benchmark::DoNotOptimize(elements);
    }
    state.counters["elements"] = elements;
    state.counters["elements_per_second"]
        = benchmark::Counter(elements, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BoundaryOnlyTriangles(benchmark::State &state)
{
    Generate(state, MeshTriangle3);
}

void BM_BoundaryOnlyQuadrilaterals(benchmark::State &state)
{
    Generate(state, MeshQuad4);
}

} // namespace

BENCHMARK(BM_BoundaryOnlyTriangles)
    ->Arg(12500)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_JitteredGridTriangles)
    ->Arg(12500)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_BoundaryOnlyQuadrilaterals)->Arg(12500)->Unit(benchmark::kMillisecond)->Iterations(1);
