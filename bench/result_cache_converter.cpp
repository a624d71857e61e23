// Converting one stage's stress and strain text files of a model of about 100,000 six-noded
// triangles into cache files: text megabytes per second of CPU time on one core (the converter
// runs on one thread; CPU time keeps the figure meaningful on a busy machine), the text files
// generated once before timing.

#include "results/result_cache_converter.h"
#include "fixtures/fixture_builder.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <charconv>
#include <cstdio>

namespace {

struct BenchStage
{
    QTemporaryDir folder;
    fixtures::FixtureResult fx;
};

// Made on first use and destroyed at exit, which removes its folder.
BenchStage &Stage()
{
    static BenchStage stage;
    if (stage.fx.folder.isEmpty()) {
        // 224 x 224 squares of two triangles each: 100,352 elements.
        stage.fx = fixtures::FixtureBuilder()
                       .rectangle(fixtures::ElementKind::Tri6, 224, 224, 1000, 1000)
                       .linearField()
                       .stages(1)
                       .write(stage.folder.path() + "/model");
        if (!stage.fx.ok)
            std::fprintf(stderr, "fixture: %s\n", qPrintable(stage.fx.error));
    }
    return stage;
}

void Convert(benchmark::State &state, ResultFamily family)
{
    BenchStage &stage = Stage();
    const QString text = family == ResultFamily::Stress ? stage.fx.stressFiles.value(0)
                                                        : stage.fx.strainFiles.value(0);
    const qint64 bytes = QFileInfo(text).size();
    if (!stage.fx.ok || bytes <= 0) {
        state.SkipWithError("the stage file could not be generated");
        return;
    }
    const ResultRecordLayout layout {true, false};
    const QString cache = stage.folder.path() + "/stage.cache";
    for (auto _ : state) {
        CResultCacheConverter converter(layout, text, cache);
        const CResultCacheConverter::Outcome outcome = converter.Convert(family);
        if (!outcome.cacheWritten || !outcome.textRead) {
            state.SkipWithError(qPrintable(outcome.error));
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["text_MB"] = double(bytes) / 1e6;
}

void BM_ConvertStressStage(benchmark::State &state)
{
    Convert(state, ResultFamily::Stress);
}

void BM_ConvertStrainStage(benchmark::State &state)
{
    Convert(state, ResultFamily::Strain);
}

// For scale: std::from_chars alone over every number of the same stress text, read from memory.
void BM_FromCharsAloneOverTheStressText(benchmark::State &state)
{
    BenchStage &stage = Stage();
    QFile file(stage.fx.stressFiles.value(0));
    if (!stage.fx.ok || !file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the stage file could not be generated");
        return;
    }
    const QByteArray text = file.readAll();
    double sum = 0;
    for (auto _ : state) {
        const char *p = text.constData();
        const char *end = p + text.size();
        while (p < end) {
            if (*p == ' ' || *p == '\n' || *p == '\r' || *p == '#') {
                ++p;
                continue;
            }
            double value = 0;
            const auto [next, error] = std::from_chars(p, end, value);
            if (error == std::errc()) {
                sum += value;
                p = next;
            } else {
                ++p;
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

BENCHMARK(BM_FromCharsAloneOverTheStressText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertStressStage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertStrainStage)->Unit(benchmark::kMillisecond);
