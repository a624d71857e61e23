// Loading a stage from the result cache and building its contour data on a mesh of about
// 200,000 six-noded triangles with 10 stages: the time per stage (the cache files are converted
// once, before timing), a quantity switch on a loaded stage, and the resident memory of the mesh
// with its result set after every stage was loaded once.

#include "tests/results/results_mesh_fixture.h"

#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "results/data_ids.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kStages = 10;

struct BenchModel
{
    QTemporaryDir folder;
    resultsmeshtest::CountingSource source;
    std::unique_ptr<CResultsMesh> mesh;
    CContourSettings settings;
    CDisplaySettings display;
    int view = 0;
    double residentBeforeLoad = 0;
};

// Resident memory now, in megabytes.
double ResidentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0));
}

// Peak resident memory of this process, in megabytes.
double PeakResidentMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

fixtures::FixtureBuilder BenchFixture()
{
    fixtures::FixtureBuilder builder;
    builder.rectangle(fixtures::ElementKind::Tri6, 317, 316, 1000, 1000)
        .linearField()
        .stages(kStages);
    return builder;
}

// The model's text files and their cache files are written by a child process, so that this
// process holds only what the program would: the mesh, its result set and the loaded stage.
BenchModel &Model()
{
    // A function-local object, so that its folder (gigabytes of stage files) is removed when
    // the program ends.
    static BenchModel instance;
    static BenchModel *model = [] {
        BenchModel *m = &instance;
        const fixtures::FixtureBuilder builder = BenchFixture();
        const QString cacheFolder = m->folder.path() + "/cache";
        const pid_t child = fork();
        if (child == 0) {
            const fixtures::FixtureResult fx = builder.write(m->folder.path() + "/model");
            resultsmeshtest::CountingSource scratch;
            resultsmeshtest::ConvertStages(fx, scratch, cacheFolder);
            // Only the cache files are read from here on.
            for (const QString &file : fx.files)
                QFile::remove(file);
            _exit(fx.ok ? 0 : 1);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)
            || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "writing the fixture failed\n");
            std::exit(1);
        }
        fixtures::FixtureMesh fixtureMesh = fixtures::makeMesh(builder.setup().mesh);
        m->source.layout.quadratic = fixtures::isQuadratic(fixtureMesh.kind);
        const std::pair<ResultFamily, const char *> families[]
            = {{ResultFamily::Stress, "r"}, {ResultFamily::Strain, "u"}};
        for (const auto &[family, letter] : families) {
            for (int stage = 1; stage <= kStages; ++stage) {
                const QString cache
                    = cacheFolder + QStringLiteral("/cache.%1%2").arg(letter).arg(stage);
                if (QFileInfo::exists(cache))
                    m->source.paths[{static_cast<int>(family), stage}] = cache;
            }
        }
        m->mesh = std::make_unique<CResultsMesh>(nullptr, &m->source);
        resultsmeshtest::FillMesh(*m->mesh, fixtureMesh);
        fixtureMesh = {};
        m->mesh->SetResultStageCount(kStages);
        m->mesh->SetTotalStageCount(kStages);
        m->mesh->SetDisplayOptions(&m->display);
        m->residentBeforeLoad = ResidentMegabytes();
        return m;
    }();
    return *model;
}

void Prepare(BenchModel &m, int stage, int dataId)
{
    m.mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &m.settings, &m.view, stage, 0,
                               dataId, QString(), false, stage - 1);
}

void BM_LoadStageAndContourData(benchmark::State &state)
{
    BenchModel &m = Model();
    int stage = 0;
    for (auto _ : state) {
        m.settings.ResetRange();
        // Every stage is new to the set, so each iteration reads a stage from the cache.
        Prepare(m, stage % kStages + 1, dataid::kSigma1);
        ++stage;
    }
    const CResultSet &set = *m.mesh->FindResultSet(&m.view);
    std::size_t pieces = 0, bandBytes = 0;
    for (const CLineRecordArray &band : set.GetBands()) {
        pieces += band.size();
        bandBytes += band.GetMemoryBytes();
    }
    constexpr double kMegabyte = 1024.0 * 1024.0;
    state.counters["elements"] = m.mesh->GetNumTableElements();
    state.counters["band_pieces"] = static_cast<double>(pieces);
    state.counters["band_MB"] = bandBytes / kMegabyte;
    state.counters["set_MB"] = set.GetMemoryBytes() / kMegabyte;
    state.counters["mesh_MB"] = m.residentBeforeLoad;
    state.counters["resident_MB"] = ResidentMegabytes();
    state.counters["peak_resident_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_LoadStageAndContourData)->Unit(benchmark::kMillisecond)->Iterations(kStages);

// Another quantity of the loaded stage: no file is read, the values and bands are rebuilt.
void BM_QuantitySwitch(benchmark::State &state)
{
    BenchModel &m = Model();
    m.settings.ResetRange();
    Prepare(m, 1, dataid::kSigma1);
    int turn = 0;
    for (auto _ : state) {
        m.settings.ResetRange();
        Prepare(m, 1, turn++ % 2 == 0 ? dataid::kSigma3 : dataid::kSigma1);
    }
}
BENCHMARK(BM_QuantitySwitch)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ValueAtPoint(benchmark::State &state)
{
    BenchModel &m = Model();
    m.settings.ResetRange();
    Prepare(m, 1, dataid::kSigma1);
    double x = 0.5;
    for (auto _ : state) {
        x = x * 1.618 - static_cast<int>(x * 1.618);
        benchmark::DoNotOptimize(
            m.mesh->GetValueAtPoint(x * 1000, (1 - x) * 1000, nullptr, QString()));
    }
}
BENCHMARK(BM_ValueAtPoint);

} // namespace
