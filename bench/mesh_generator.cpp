// Speed of the mesh generator on a model of 50,000 boundary points: an external boundary of
// 40,000 points around a wavy outline and ten excavations of 1,000 points, meshed without interior
// nodes (the mode used when a model opens), as triangles and converted to quadrilaterals. Reports
// elements per second besides the time.
#include "mesh/mesh_generator.h"
#include "mesh/jx_mesh.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kExternalPoints = 40000;
constexpr int kExcavations = 10;
constexpr int kExcavationPoints = 1000;

void AddBoundaries(JXMesh &mesh)
{
    CGeoPointArray outer;
    for (int i = 0; i < kExternalPoints; ++i) {
        const double a = 2.0 * M_PI * i / kExternalPoints;
        const double r = 1000.0 + 30.0 * std::sin(7.0 * a);
        outer.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    mesh.SetExternalBoundary(outer, true);
    for (int k = 0; k < kExcavations; ++k) {
        const double cx = -450.0 + 100.0 * k;
        CGeoPointArray hole;
        for (int i = 0; i < kExcavationPoints; ++i) {
            const double a = 2.0 * M_PI * i / kExcavationPoints;
            hole.emplace_back(cx + 30.0 * std::cos(a), 30.0 * std::sin(a));
        }
        mesh.AddExcavationBoundary(hole);
    }
}

void Generate(benchmark::State &state, int mode, int elementType)
{
    int elements = 0;
    for (auto _ : state) {
        JXMesh mesh;
        CMeshGenerator generator(mesh);
        AddBoundaries(mesh);
        if (!generator.GenerateMesh(mode, elementType, 0.0, false))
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
    Generate(state, -1, MeshTriangle3);
}

void BM_BoundaryOnlyQuadrilaterals(benchmark::State &state)
{
    Generate(state, -1, MeshQuad4);
}

} // namespace

BENCHMARK(BM_BoundaryOnlyTriangles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BoundaryOnlyQuadrilaterals)->Unit(benchmark::kMillisecond)->Iterations(1);
