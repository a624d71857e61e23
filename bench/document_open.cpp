// Opening a model of about 200,000 six-noded triangles with 5 stages through the document, as
// File Open does: model read, result cache conversion of every stage (on the cache thread) and
// the support results of every stage; then the first contour of stage 1.

#include "bench/square_bench_model.h"
#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"
#include "results/data_ids.h"
#include "results/results_mesh.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

QApplication &Application()
{
    static int argc = 1;
    static char name[] = "bench_document_open";
    static char *argv[] = {name, nullptr};
    static QApplication *application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto *app = new QApplication(argc, argv);
        SetTempFolderName("QuillmooreTempVexelLumiscope_6");
        return app;
    }();
    return *application;
}

// The model every run of this program opens.
benchmodel::SquareModel &Model()
{
    return benchmodel::Square(5);
}

void BM_OpenDocumentAndContourStageOne(benchmark::State &state)
{
    Application();
    benchmodel::SquareModel &model = Model();
    if (!model.fx.ok) {
        state.SkipWithError("the model could not be generated");
        return;
    }
    QString message;
    QBX_SetMessageHandler([&](const QString &text, QMessageBox::StandardButtons) {
        message = text;
        return QMessageBox::Ok;
    });
    int elements = 0;
    for (auto _ : state) {
        CLumiscopeDoc doc;
        if (!doc.OnOpenDocument(model.fx.modelFile)) {
            state.SkipWithError(qPrintable(message));
            break;
        }
        CContourSettings settings;
        CDisplaySettings display;
        int view = 0;
        CResultsMesh *mesh = doc.GetResultsMesh();
        mesh->SetDisplayOptions(&display);
        mesh->PrepareContourData(kReferenceAllDataTypes, nullptr, &settings, &view, 1, 0,
                                 dataid::kSigma1, QString(), false, 0);
        elements = mesh->JXMesh::GetNumElements();
    }
    QBX_SetMessageHandler({});
    state.counters["elements"] = elements;
}

} // namespace

BENCHMARK(BM_OpenDocumentAndContourStageOne)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
