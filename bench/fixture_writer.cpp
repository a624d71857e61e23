// How long the fixture generator takes to write a large model: 500,000 elements with 10 stages
// of stress and strain results (the target is well under a minute), and the example tunnel.
#include "fixtures/fixture_builder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace fixtures;

namespace {

// Each iteration writes into one "out" folder under the temporary folder and then removes it, so
// every write starts from none. The counters keep the last write's element count and bytes.
void writeOnce(benchmark::State &state, const FixtureBuilder &builder)
{
    QTemporaryDir dir;
    qint64 bytes = 0;
    int elements = 0;
    for (auto _ : state) {
        const FixtureResult result = builder.write(dir.path() + QStringLiteral("/out"));
        // A failed write stops the benchmark with the builder's error text.
        if (!result.ok) {
            state.SkipWithError(result.error.toStdString().c_str());
            return;
        }
        elements = result.mesh.elementCount();
        // Reset each iteration, so the counter is one write's size, not a sum.
        bytes = 0;
        for (const QString &file : result.files)
            bytes += QFileInfo(file).size();
        // Removing the written files is not timed.
        state.PauseTiming();
        QDir(dir.path() + QStringLiteral("/out")).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["elements"] = elements;
    // Decimal megabytes: 2,500,000 bytes show as 2.5.
    state.counters["MB written"] = double(bytes) / 1e6;
}

// The scale list has one entry per stage, ten here.
void BM_LargeOpeningTenStages(benchmark::State &state)
{
    writeOnce(state,
              FixtureBuilder()
                  .opening(ElementKind::Tri3, 500000)
                  .kirschField(10, 0.5)
                  .stages(10, {1, 1, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8}));
}

void BM_LargeQuadraticRectangleTenStages(benchmark::State &state)
{
    writeOnce(state,
              FixtureBuilder()
                  .rectangle(ElementKind::Quad8, 1000, 500, 200, 100)
                  .linearField()
                  .stages(10));
}

void BM_TunnelExample(benchmark::State &state)
{
    writeOnce(state,
              FixtureBuilder()
                  .name("tunnel")
                  .opening(ElementKind::Tri6, 20000)
                  .materialBoundary()
                  .kirschField(10, 0.5)
                  .stages(3, {1, 1, 1.5})
                  .archive());
}

} // namespace

// One iteration, timed by the wall clock, since a single write of this size is long.
BENCHMARK(BM_LargeOpeningTenStages)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LargeQuadraticRectangleTenStages)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
// The smaller tunnel is written three times.
BENCHMARK(BM_TunnelExample)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
