// Loading a stage from the result cache and building its contour data on a mesh of about
// 200,000 six-noded triangles with 10 stages: the time per stage (the cache files are converted
// once, before timing) and the resident memory after every stage was loaded once.

#include "tests/results/results_mesh_fixture.h"

#include "document/data_ids.h"
#include "views/contour_settings.h"
#include "views/display_settings.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace {

struct BenchModel
{
    QTemporaryDir folder;
    fixtures::FixtureResult fx;
    resultsmeshtest::CountingSource source;
    std::unique_ptr<CResultsMesh> mesh;
    CContourSettings settings;
    CDisplaySettings display;
    int view = 0;
};

BenchModel &Model()
{
    static BenchModel *model = [] {
        auto *m = new BenchModel;
        m->fx = fixtures::FixtureBuilder()
                    .rectangle(fixtures::ElementKind::Tri6, 317, 316, 1000, 1000)
                    .linearField()
                    .stages(10)
                    .write(m->folder.path() + "/model");
        resultsmeshtest::ConvertStages(m->fx, m->source, m->folder.path() + "/cache");
        m->mesh = std::make_unique<CResultsMesh>(nullptr, &m->source);
        resultsmeshtest::FillMesh(*m->mesh, m->fx.mesh);
        m->mesh->SetResultStageCount(10);
        m->mesh->SetTotalStageCount(10);
        m->mesh->SetDisplayOptions(&m->display);
        return m;
    }();
    return *model;
}

// Peak resident memory (the fixture writing in this process counts too).
double PeakResidentMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Resident memory now: the mesh, its result set and the loaded stages.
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

void BM_LoadStageAndContourData(benchmark::State &state)
{
    BenchModel &m = Model();
    int stage = 0;
    for (auto _ : state) {
        m.settings.ResetRange();
        // Every stage is new to the set, so each iteration reads a stage from the cache.
        m.mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &m.settings, &m.view,
                                   stage % 10 + 1, 0, dataid::kSigma1, QString(), false,
                                   stage % 10);
        ++stage;
    }
    state.counters["elements"] = m.mesh->GetNumTableElements();
    state.counters["resident_MB"] = ResidentMegabytes();
    state.counters["peak_resident_MB"] = PeakResidentMegabytes();
    state.counters["set_MB"] = m.mesh->FindResultSet(&m.view)->GetMemoryBytes() / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadStageAndContourData)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ValueAtPoint(benchmark::State &state)
{
    BenchModel &m = Model();
    m.settings.ResetRange();
    m.mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &m.settings, &m.view, 1, 0,
                               dataid::kSigma1, QString(), false, 0);
    double x = 0.5;
    for (auto _ : state) {
        x = x * 1.618 - static_cast<int>(x * 1.618);
        benchmark::DoNotOptimize(
            m.mesh->GetValueAtPoint(x * 1000, (1 - x) * 1000, nullptr, QString()));
    }
}
BENCHMARK(BM_ValueAtPoint);

} // namespace
