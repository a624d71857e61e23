// Reading the model file of about 200,000 six-noded triangles with 10 stages into a results mesh
// through the model reader and the entity builder, as the document does on opening: the time per
// read and the model text megabytes per second.

#include "bench/square_bench_model.h"
#include "document/jx_reader_mesh.h"
#include "document/model_text_reader.h"
#include "document/results_builder_mesh.h"
#include "framework/settings/unit_system.h"
#include "geometry/manager/entity_manager.h"
#include "model/model_entity_builder.h"
#include "model/model_record.h"
#include "results/results_mesh.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>

namespace {

// The model every run of this program opens.
benchmodel::SquareModel &Model()
{
    return benchmodel::Square(10);
}

void BM_ReadModelIntoResultsMesh(benchmark::State &state)
{
    benchmodel::SquareModel &model = Model();
    const qint64 bytes = QFileInfo(model.fx.modelFile).size();
    if (!model.fx.ok || bytes <= 0) {
        state.SkipWithError("the model file could not be generated");
        return;
    }
    int elements = 0;
    for (auto _ : state) {
        CEntityManager manager;
        manager.AddEntity(std::make_unique<CModelRecord>(), false);
        CResultsMesh mesh(&manager, nullptr);
        CUnitSystem units;
        CModelTextReader reader(model.fx.modelFile, &units, nullptr);
        CJXReaderMesh target(mesh);
        reader.SetParseTarget(&target, nullptr);
        CResultsBuilderMesh builderMesh(mesh);
        CModelEntityBuilder builder(manager);
        if (!builder.Build(builderMesh, reader, units)) {
            state.SkipWithError("the model could not be read");
            return;
        }
        elements = mesh.BuildElementTable();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["elements"] = elements;
    state.counters["model_MB"] = double(bytes) / 1e6;
}

} // namespace

BENCHMARK(BM_ReadModelIntoResultsMesh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
