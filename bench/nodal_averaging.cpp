// Memory and speed of the per-node results of a stage: stresses and strains of the visible and
// the reference stage averaged per material at the nodes of a structured quadrilateral mesh (four
// material bands, so the nodes on band boundaries carry two materials), and the displacement
// records. Reports the bytes per node (counter bytes_per_node) besides the time to fill the
// averages and to evaluate sigma 1 at every element node.
#include "results/result_calculator.h"
#include "results/result_record.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

// Describes a square grid of cells by cells quadrilaterals whose nodes are numbered row by row,
// cells + 1 to a row. Material splits the rows into four bands: with 100 cells, rows 0 to 24 get
// material 1 and rows 75 to 99 get material 4.
struct Grid
{
    int cells = 0; // per side
    int NodeCount() const { return (cells + 1) * (cells + 1); }
    int Node(int i, int j) const { return j * (cells + 1) + i; }
    int Material(int row) const { return 1 + row * 4 / cells; }
    std::array<int, 4> Corners(int i, int j) const
    {
        return {Node(i, j), Node(i + 1, j), Node(i + 1, j + 1), Node(i, j + 1)};
    }
};

// Each cell gives one sample per corner and quantity under its row's material. An interior node
// therefore gets four samples, and a node on a band boundary gets samples under two keys.
void FillStage(const Grid &grid, CResultCalculator &calculator, std::vector<CResultRecord> &records)
{
    calculator.ResetCurrent();
    calculator.ResetReference();
    for (int j = 0; j < grid.cells; ++j) {
        const int key = grid.Material(j);
        for (int i = 0; i < grid.cells; ++i) {
            const double s = 1.0 + 0.001 * (i + j);
            for (int node : grid.Corners(i, j)) {
                calculator.AddStressSample(node, 10 * s, 5 * s, s, 4 * s, key, (i + j) % 7 == 0);
                calculator.AddStrainSample(node, 1e-4 * s, -2e-4 * s, 3e-5, 1e-5, key);
                calculator.AddReferenceStressSample(node, 9 * s, 4 * s, s, 3 * s, key, false);
                calculator.AddReferenceStrainSample(node, 1e-4, -1e-4, 0, 0, key);
            }
        }
    }
    // Called only after every sample is in, both for the visible stage and for the reference
    // stage.
    calculator.FinishCurrent();
    calculator.FinishReference();
    // Replaces every record on each call, so repeated runs start from the same state.
    records.assign(grid.NodeCount(), CResultRecord());
    for (int node = 0; node < grid.NodeCount(); ++node) {
        records[node].SetDisplacement(0.001 * node, -0.002);
        records[node].SubtractReferenceDisplacement(0.0005, -0.001);
    }
}

void BM_FillStressesStrainsDisplacements(benchmark::State &state)
{
    const Grid grid {static_cast<int>(state.range(0))};
    CResultCalculator calculator;
    // Sizes the calculator before positions are set. The positions come from the row-major
    // numbering and are set once, outside the timed loop.
    calculator.Resize(grid.NodeCount());
    for (int node = 0; node < grid.NodeCount(); ++node)
        calculator.SetPosition(node, node % (grid.cells + 1), node / (grid.cells + 1));
    std::vector<CResultRecord> records;
    for (auto _ : state) {
        FillStage(grid, calculator, records);
        // Keeps the writes of the fill from being optimised away.
        benchmark::ClobberMemory();
    }
    // Counts capacity rather than size, so the spare room in the records vector is included.
    const double bytes = static_cast<double>(calculator.GetMemoryBytes()
                                             + records.capacity() * sizeof(CResultRecord));
    state.counters["nodes"] = grid.NodeCount();
    state.counters["bytes_per_node"] = bytes / grid.NodeCount();
    state.counters["record_bytes"] = sizeof(CResultRecord);
}
BENCHMARK(BM_FillStressesStrainsDisplacements)->Arg(100)->Arg(450)->Unit(benchmark::kMillisecond);

void BM_EvaluateSigma1AtElementNodes(benchmark::State &state)
{
    const Grid grid {static_cast<int>(state.range(0))};
    CResultCalculator calculator;
    calculator.Resize(grid.NodeCount());
    std::vector<CResultRecord> records;
    FillStage(grid, calculator, records);
    for (auto _ : state) {
        double sum = 0;
        for (int j = 0; j < grid.cells; ++j) {
            CResultRequest request;
            request.mode = kModeDifference;
            request.adjustment = kAdjustEffective;
            // Queries the reference stage under the same band material that the cell's samples
            // were added with.
            request.key = request.referenceKey = grid.Material(j);
            for (int i = 0; i < grid.cells; ++i) {
                for (int node : grid.Corners(i, j)) {
                    request.node = node;
                    sum += calculator.GetSigma1(request);
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    // One evaluation per corner of every cell, so a grid of 450 cells makes 810,000 evaluations
    // per iteration.
    state.counters["element_nodes_per_second"] = benchmark::Counter(
        4.0 * grid.cells * grid.cells, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EvaluateSigma1AtElementNodes)->Arg(450)->Unit(benchmark::kMillisecond);

} // namespace
