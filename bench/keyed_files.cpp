// Reading and writing the two file formats that opening a model leans on: a keyed text section
// holding a large point array, and a token file holding per-node records.

#include "framework/files/file_section.h"
#include "framework/files/text_file.h"
#include "framework/files/token_file.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Two doubles, the form of point ExchangePointArray is given here.
struct Point
{
    double x = 0, y = 0;
};

std::vector<Point> MakePoints(int count)
{
    std::vector<Point> points(count);
    // x carries 1/3, which has no exact decimal form, so each written x needs many digits.
    for (int i = 0; i < count; ++i)
        points[i] = {i * 0.125 + 1.0 / 3.0, -i * 0.0625};
    return points;
}

void BM_PointArraySectionRoundTrip(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("points.txt");
    std::vector<Point> points = MakePoints(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        {
            QBX_FileSection section(false, "Mesh");
            // When writing, the points go into the section before ReadOrWrite; when reading,
            // ReadOrWrite comes first and the exchange then takes them out.
            section.ExchangePointArray("nodes", points, true);
            CTextFile file;
            file.OpenWrite(path);
            section.ReadOrWrite(file);
            file.Commit();
        }
        CTextFile file;
        file.OpenRead(path);
        QByteArrayView start;
        // One line is read past before the section reads the rest.
        file.ReadLine(start);
        QBX_FileSection section(true, "Mesh");
        section.ReadOrWrite(file);
        std::vector<Point> read;
        section.ExchangePointArray("nodes", read, true);
        benchmark::DoNotOptimize(read.data());
    }
    // Items are points, counted once per round trip.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PointArraySectionRoundTrip)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_TokenFileRoundTrip(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("stage.tok");
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        {
            CTokenFile file;
            file.Open(path, CTokenFile::kModeWrite);
            // Three sections of count doubles each: 600,000 values for 200,000.
            for (const char *name : {"sigma1", "sigma3", "angle"}) {
                file.BeginSection(name);
                for (int i = 0; i < count; ++i)
                    file.WriteDouble(i * 0.5);
            }
            // Closed before the same path is opened for reading.
            file.Close();
        }
        CTokenFile file;
        file.Open(path, CTokenFile::kModeRead);
        double sum = 0, value = 0;
        for (const char *name : {"sigma1", "sigma3", "angle"}) {
            file.FindSection(name, true);
            // Reads values until ReadDouble returns false; the sum is kept so the reads are not
            // dropped.
            while (file.ReadDouble(value))
                sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    // Items are the values read back, three sections of count each.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_TokenFileRoundTrip)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
