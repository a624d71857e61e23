// Memory of the per-stage tables of a mesh: the material of every element for every stage (in
// the working list and in the element table) and the node activity of every stage. Reports
// bytes per element for a quadrilateral mesh with a few excavation stages, against the
// 2 x 305 x 4 bytes per element that full per-stage tables would take.

#include "mesh/jx_mesh.h"

#include <benchmark/benchmark.h>

namespace {

void StageTableBytesPerElement(benchmark::State &state)
{
    const int side = static_cast<int>(state.range(0));
    const int stages = 30;
    for (auto _ : state) {
        state.PauseTiming();
        JXMesh mesh;
        for (int j = 0; j <= side; ++j) {
            for (int i = 0; i <= side; ++i)
                mesh.AddNode(i, j, false, false);
        }
        auto node = [side](int i, int j) { return 4 + j * (side + 1) + i; };
        for (int j = 0; j < side; ++j) {
            for (int i = 0; i < side; ++i)
                mesh.AddQuad4(node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1),
                              1 + (i + j) % 5);
        }
        state.ResumeTiming();
        const int elements = mesh.BuildElementTable();
        // Excavate a growing central block, one ring per stage, and change some materials.
        for (int e = 0; e < elements; ++e) {
            const int i = e % side - side / 2;
            const int j = e / side - side / 2;
            const int ring = std::max(std::abs(i), std::abs(j));
            if (ring < stages - 1)
                mesh.SetElementMaterialFromStage(e, 0, ring + 1);
            else if (e % 7 == 0)
                mesh.SetElementMaterialFromStage(e, 9, stages / 2);
        }
        mesh.BuildNodeActivityTables(stages);
        const double bytes = static_cast<double>(mesh.GetStageTableBytes());
        state.counters["elements"] = elements;
        state.counters["bytes_per_element"] = bytes / elements;
        state.counters["full_table_bytes_per_element"] = 2.0 * kMaxStages * sizeof(std::int32_t);
    }
}
BENCHMARK(StageTableBytesPerElement)
    ->Arg(100)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
