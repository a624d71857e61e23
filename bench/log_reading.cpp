// Reading the compute engine's analysis log at the open: the load steps of a log of empty lines
// and of a long log of real steps, and the search for the iteration warning that the first window
// makes. Each reports bytes per second, to be compared with the other readers (hundreds of MB/s).

#include "results/analysis_logs.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Writes the text repeated to the given size into the folder; the path.
QString WriteRepeated(const QTemporaryDir &dir, const char *name, const QByteArray &text,
                      qint64 size)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray block;
    while (block.size() < (1 << 20))
        block += text;
    for (qint64 written = 0; written < size; written += block.size())
        file.write(block);
    return path;
}

QByteArray LoadStepText()
{
    QByteArray text;
    text += "   Load Step: 12\r\n   Iterations: 7\r\n   Tolerance: 0.001\r\n"
            " Maximum Displacement = 0.0123456789\r\n\r\n";
    return text;
}

void ReadLog(benchmark::State &state, const QByteArray &text)
{
    QTemporaryDir dir;
    const QString path = WriteRepeated(dir, "model.log", text, qint64(state.range(0)) << 20);
    qint64 bytes = 0;
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        LoadStepLogSummary summary;
        const auto steps = ParseLoadStepLog(LinesOf(file, nullptr, true), &summary);
        benchmark::DoNotOptimize(steps.data());
        bytes += file.size();
    }
    state.SetBytesProcessed(bytes);
}

void BM_LogOfEmptyLines(benchmark::State &state)
{
    ReadLog(state, "\n");
}
BENCHMARK(BM_LogOfEmptyLines)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_LogOfEmptyCrLfLines(benchmark::State &state)
{
    ReadLog(state, "\r\n");
}
BENCHMARK(BM_LogOfEmptyCrLfLines)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_LogOfLoadSteps(benchmark::State &state)
{
    ReadLog(state, LoadStepText());
}
BENCHMARK(BM_LogOfLoadSteps)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_IterationWarningSearch(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = WriteRepeated(dir, "model.log", "\n", qint64(state.range(0)) << 20);
    qint64 bytes = 0;
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(
            DeviceContains(file, "Warning: Iteration count = Maximum iterative parameter"));
        bytes += file.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_IterationWarningSearch)->Arg(256)->Unit(benchmark::kMillisecond);

// The same search in a log of a few kilobytes held in memory, as the fuzz target makes it for
// every input: its cost should follow the log's size, not that of the largest piece read at once.
void BM_IterationWarningSearchOfSmallLog(benchmark::State &state)
{
    QByteArray text;
    while (text.size() < state.range(0) << 10)
        text += LoadStepText();
    QBuffer device(&text);
    device.open(QIODevice::ReadOnly);
    qint64 bytes = 0;
    for (auto _ : state) {
        device.seek(0);
        benchmark::DoNotOptimize(
            DeviceContains(device, "Warning: Iteration count = Maximum iterative parameter"));
        bytes += text.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_IterationWarningSearchOfSmallLog)->Arg(4)->Unit(benchmark::kMicrosecond);

} // namespace
