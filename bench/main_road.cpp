// The main road on big models: generated Kirsch tunnels of 20,000, 100,000 and 200,000 six-noded
// triangles with 10 stages, opened in the program's own windows on the offscreen platform with a
// 1600 x 1000 results view. Measured: open to the first painted contours, a stage switch (first
// visit of a stage and a return to one seen before), a repaint of the contours (the scene drawn
// again) and a plain repaint (the picture shown again), a quantity switch, and the peak resident
// memory of that session (one model opened, every stage and the four quantities shown); the opens
// that time the first paint run after it; last, Query All Nodes on the model the opens leave open,
// the next stage switch and the close, with the memory the queries add; then, in a process of its
// own, Read Query File of the file of those queries, timed the same way; and the drawing-tools
// file of those queries: Save Tools & Lines after Query All Nodes and one drawn tool (in a process
// of its own), then, in another, the open of the model with that file against the open without
// it, the stage switch, the close and a second open.
//
// Each model is written once into a temporary folder by a child process, so the writer's memory
// never counts; each size is then measured in a child process of its own, so its peak resident
// memory is that size's alone. Settings, data and the program's temporary files go below the same
// temporary folder. Options: --sizes=20000,100000 (elements, default 20000,100000,200000),
// --plain (open the model file beside its result files instead of the archive), --models=DIR
// (write the models into DIR and keep them there, or reuse the ones a run before left there),
// --in-process (measure the first size in this process, for profilers that follow no child
// process), --query-file (Read Query File alone), --tools-file (the tools file alone: with
// --in-process its opens in this process, the save in a child), --tools-save (with --in-process,
// the save of the tools file in this process), --idle-cores=N (the passes of the stage load and
// the bands count on N idle cores instead of reading the load average, so that a busy machine runs
// the code a quiet one runs),
// --cold-starts=N (new processes timed per model, default 3, 0 for none),
// --cold-start-sizes=1000000 (sizes whose opens and cold starts alone are timed, default
// 1000000; empty for none) and the usual Google Benchmark flags.
//
// The cold start is what a user meets first: a new process, started as `lumiscope model.fez`
// starts (this program run again with --cold-start-child), from before its start to the first
// painted contours of the model, with the program's fonts, icons, menus and toolbars made and the
// stage files first converted on the way. It is timed for each size and for the example model,
// each run in a fresh folder of its own (settings, data and temporary files, as on a user's first
// start), and compared with the median timed open of the same size.
#include "dialogs/file_error_dlg.h"
#include "document/lumiscope_doc.h"
#include "fixtures/fixture_builder.h"
#include "framework/app/message_box.h"
#include "framework/files/text_file.h"
#include "framework/view/cad_view.h"
#include "geometry/manager/entity_manager.h"
#include "platform/memory_reuse.h"
#include "resources/command_table.h"
#include "results/result_cache.h"
#include "results/result_set.h"
#include "results/result_set_parallel.h"
#include "results/results_mesh.h"
#include "shell/child_frame.h"
#include "shell/lumiscope_app.h"
#include "shell/main_frame.h"
#include "shell/quantity_combo.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "tools/query_point_file.h"
#include "views/results_view_link.h"
#include "widgets/file_dialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LUMISCOPE_DUMP_COUNTS(what) CALLGRIND_DUMP_STATS_AT(what)
#else
#define LUMISCOPE_DUMP_COUNTS(what)
#endif

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The program's resources, as its main() makes them ready (outside every namespace, as the
// macro must be).
static void InitProgramResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

constexpr int kStages = 10;
constexpr int kViewWidth = 1600;
constexpr int kViewHeight = 1000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Runs the function in a child process and returns its exit code.
template<typename Function> int InChild(Function function)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        const int code = function();
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(code);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// A value of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 when it cannot be read.
long StatusKilobytes(const char *key)
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long value = -1;
    const size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, length) == 0 && line[length] == ':') {
            value = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    std::fclose(f);
    return value;
}

// The process's minor page faults so far (all threads): memory first touched, mapped file pages
// first read.
long MinorFaults()
{
    rusage usage {};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_minflt : -1;
}

std::string ModelFolder(const std::string &root, int elements)
{
    return root + "/kirsch" + std::to_string(elements);
}

// The example tunnel's model at the given size, with 10 stages (in situ, then the excavated
// opening with the field growing stage by stage).
bool WriteModel(const std::string &folder, int elements, std::string &archive)
{
    std::vector<double> scales {1};
    for (int stage = 2; stage <= kStages; ++stage)
        scales.push_back(1 + 0.1 * (stage - 2));
    const fixtures::FixtureResult fx = fixtures::FixtureBuilder()
                                           .name("tunnel")
                                           .title("Circular tunnel in a biaxial stress field")
                                           .opening(fixtures::ElementKind::Tri6, elements, 5, 50)
                                           .materialBoundary()
                                           .kirschField(10, 0.5)
                                           .elastic(20000, 0.25)
                                           .stages(kStages, scales)
                                           .strength(4, 30)
                                           .archive()
                                           .write(QString::fromStdString(folder));
    if (!fx.ok)
        std::fprintf(stderr, "writing the %d-element model failed: %s\n", elements,
                     qPrintable(fx.error));
    archive = fx.archiveFile.toStdString();
    std::printf("model %d: %d elements, %d nodes, %s\n", elements, fx.mesh.elementCount(),
                fx.mesh.nodeCount(), archive.c_str());
    return fx.ok;
}

// Everything one size's measurements share: the program, the open model and its window.
struct Session
{
    std::string archive;
    CLumiscopeApp *app = nullptr;
    QBX_ViewCAD *view = nullptr;
    CResultsViewLink *link = nullptr;
    CChildFrame *frame = nullptr;
    int stage = 1;
    int quantity = 0;
    bool failed = false;
    // The timed opens' seconds, for the comparison with the cold start.
    std::vector<double> opens;
    // The peak resident memory (kB) once the opens are done, before the queries at every node.
    long peakAfterOpens = 0;
    // The run's private folder (the save of the tools file leaves its figures there).
    std::string root;
};
Session g_session;

// File > Close (the action given) chosen, and the window and its document gone: the session
// forgets them. The seconds it took.
double CloseTheWindow(QAction *close)
{
    const Clock::time_point start = Clock::now();
    close->trigger();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double seconds = Seconds(start);
    g_session.view = nullptr;
    g_session.link = nullptr;
    g_session.frame = nullptr;
    return seconds;
}

CMainFrame *MainFrame()
{
    return qobject_cast<CMainFrame *>(g_session.app->GetMainFrame());
}

// Opens the archive and paints its first picture; false when it did not open.
bool OpenAndPaint()
{
    Session &s = g_session;
    if (!s.app->OpenDocumentFile(QString::fromStdString(s.archive)))
        return false;
    s.view = qobject_cast<QBX_ViewCAD *>(s.app->GetActiveResultsView());
    s.link = dynamic_cast<CResultsViewLink *>(s.view);
    s.frame = qobject_cast<CChildFrame *>(s.app->GetMdiArea()->currentSubWindow());
    if (!s.view || !s.frame)
        return false;
    // The child frame is laid out (the posted events run, as the event loop would run them). On
    // the first open the main frame grows until the view in the maximised child frame is
    // 1600 x 1000, so that every later open lays the view out and paints it once, at that size.
    QApplication::processEvents();
    QMainWindow *main = s.app->GetMainFrame();
    for (int i = 0; i < 4 && s.view->size() != QSize(kViewWidth, kViewHeight); ++i) {
        // A maximised window keeps the screen's size: the offscreen screen is small.
        main->showNormal();
        main->resize(main->size() + QSize(kViewWidth, kViewHeight) - s.view->size());
        QApplication::processEvents();
    }
    s.view->repaint();
    s.stage = 1;
    s.quantity = 0;
    return true;
}

void CloseAll()
{
    g_session.app->GetMdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    // The closed document goes now, not when an event loop next runs, so that two models are
    // never held at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_session.view = nullptr;
    g_session.link = nullptr;
    g_session.frame = nullptr;
}

// Waits until the open document's cache workers have converted every stage file (they go on in
// the background after the open), so that the session's measurements are not shared with them;
// returns the seconds waited.
double WaitForConversions()
{
    const Clock::time_point start = Clock::now();
    CLumiscopeDoc *document
        = g_session.view ? qobject_cast<CLumiscopeDoc *>(g_session.view->GetDocument()) : nullptr;
    CResultCache *cache = document ? document->GetResultCache() : nullptr;
    while (cache && cache->IsRunning() && Seconds(start) < 600) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    QApplication::processEvents();
    return Seconds(start);
}

// Waits until the open document's result sets have worked the stages' means out ahead (in the
// background, as the stage files convert); returns the seconds waited.
double WaitForStageMeans()
{
    const Clock::time_point start = Clock::now();
    CLumiscopeDoc *document
        = g_session.view ? qobject_cast<CLumiscopeDoc *>(g_session.view->GetDocument()) : nullptr;
    const CResultsMesh *mesh = document ? document->GetResultsMesh() : nullptr;
    auto working = [mesh] {
        for (const std::unique_ptr<CResultSet> &set : mesh->GetResultSets())
            if (set->IsWorkingOutStageMeans())
                return true;
        return false;
    };
    while (mesh && working() && Seconds(start) < 600) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    QApplication::processEvents();
    return Seconds(start);
}

void BM_OpenToFirstPaintedContours(benchmark::State &state)
{
    CloseAll();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const bool opened = OpenAndPaint();
        state.SetIterationTime(Seconds(start));
        g_session.opens.push_back(Seconds(start));
        if (!opened) {
            state.SkipWithError("the model did not open");
            g_session.failed = true;
            return;
        }
        state.PauseTiming();
        const QSize size = g_session.view->size();
        CloseAll();
        state.ResumeTiming();
        if (size != QSize(kViewWidth, kViewHeight)) {
            std::fprintf(stderr, "view %d x %d, maximised %d\n", size.width(), size.height(),
                         int(g_session.frame && g_session.frame->isMaximized()));
            state.SkipWithError("the view is not 1600 x 1000");
            g_session.failed = true;
            break;
        }
    }
    // The model stays open for the measurements that follow.
    OpenAndPaint();
    g_session.peakAfterOpens = StatusKilobytes("VmHWM");
}

// Chooses the stage's tab and paints.
void SwitchStage(benchmark::State &state)
{
    Session &s = g_session;
    if (!s.view || !s.frame) {
        state.SkipWithError("no results window");
        return;
    }
    const long faults = MinorFaults();
    for (auto _ : state) {
        s.stage = s.stage % kStages + 1;
        const Clock::time_point start = Clock::now();
        s.frame->GetStageTabs()->setCurrentIndex(s.stage - s.frame->GetFirstStage());
        s.view->repaint();
        state.SetIterationTime(Seconds(start));
    }
    state.counters["minor_faults"]
        = benchmark::Counter(double(MinorFaults() - faults), benchmark::Counter::kAvgIterations);
}

void BM_StageSwitchFirstVisit(benchmark::State &state)
{
    SwitchStage(state);
}

void BM_StageSwitchAgain(benchmark::State &state)
{
    SwitchStage(state);
}

void BM_RepaintContours(benchmark::State &state)
{
    Session &s = g_session;
    if (!s.view) {
        state.SkipWithError("no results window");
        return;
    }
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        s.view->Invalidate(true);
        s.view->repaint();
        state.SetIterationTime(Seconds(start));
    }
}

void BM_RepaintPicture(benchmark::State &state)
{
    Session &s = g_session;
    if (!s.view) {
        state.SkipWithError("no results window");
        return;
    }
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        s.view->repaint();
        state.SetIterationTime(Seconds(start));
    }
}

// Sigma 1, Sigma 3, Total Displacement, Strength Factor in turn, from the toolbar's combo.
void BM_QuantitySwitch(benchmark::State &state)
{
    Session &s = g_session;
    CDataTypeComboBox *combo = MainFrame() ? MainFrame()->GetQuantityCombo() : nullptr;
    if (!s.view || !combo) {
        state.SkipWithError("no results window");
        return;
    }
    static const char *const kNames[]
        = {"Sigma 3", "Total Displacement", "Strength Factor", "Sigma 1"};
    for (auto _ : state) {
        const int index = combo->findText(kNames[s.quantity++ % 4]);
        if (index < 0) {
            state.SkipWithError("the quantity is not offered");
            return;
        }
        const Clock::time_point start = Clock::now();
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
        s.view->repaint();
        state.SetIterationTime(Seconds(start));
    }
    // The peak of the session so far: one open, every stage, the repaints and the quantities.
    state.counters["peak_MB"] = StatusKilobytes("VmHWM") / 1024.0;
    state.counters["resident_MB"] = StatusKilobytes("VmRSS") / 1024.0;
}

// The menu bar's item of the command, searched through every popup; null when there is none.
QAction *MenuAction(QMenu *menu, int id)
{
    for (QAction *action : menu->actions()) {
        if (QMenu *popup = action->menu()) {
            if (QAction *found = MenuAction(popup, id))
                return found;
        } else if (CommandIdOfAction(action) == id) {
            return action;
        }
    }
    return nullptr;
}

QAction *MenuBarAction(int id)
{
    QMenuBar *bar = g_session.app->GetMainFrame()->menuBar();
    for (QAction *action : bar->actions())
        if (QMenu *popup = action->menu())
            if (QAction *found = MenuAction(popup, id))
                return found;
    return nullptr;
}

// The resident memory's peak starts again from what is resident now (Linux: "5" written to
// clear_refs resets VmHWM); false when it cannot be.
bool ResetPeakMemory()
{
    FILE *f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    const bool written = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && written;
}

// The longest time the event loop did not turn while a command ran: a timer of no interval
// fires at every turn (the progress turns the loop as it reports).
class LoopStallWatch
{
public:
    LoopStallWatch()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Turned(); });
    }
    void Start()
    {
        m_last = Clock::now();
        m_longest = 0;
        m_timer.start();
    }
    // The longest stall up to now, the time since the last turn included.
    double Stop()
    {
        Turned();
        m_timer.stop();
        return m_longest;
    }

private:
    void Turned()
    {
        const Clock::time_point now = Clock::now();
        m_longest = std::max(m_longest, std::chrono::duration<double>(now - m_last).count());
        m_last = now;
    }

    QTimer m_timer;
    Clock::time_point m_last;
    double m_longest = 0;
};

// What a command that makes queries on the open model is timed with: the command chosen from the
// menu bar and the view painted (the time); then the next stage's tab chosen and painted; then
// File > Close until the window and its document are gone. The stage switch and the close are
// counters beside it, with the memory the queries added (resident after the stage switch less
// resident before the command, and the peak of the two steps less the same) and the longest
// time the event loop stood still during the command.
void TimeQueryCommand(benchmark::State &state, QAction *command, int expectedQueries)
{
    Session &s = g_session;
    QAction *close = MenuBarAction(QBX_Doc::kFileClose);
    if (!s.view || !s.frame || !command || !close) {
        state.SkipWithError("no results window or no menu item");
        return;
    }
    // The stage files of a model opened again convert in the background first.
    WaitForConversions();
    WaitForStageMeans();
    CLumiscopeDoc *document = qobject_cast<CLumiscopeDoc *>(s.view->GetDocument());
    double switchSeconds = 0, closeSeconds = 0, idleSeconds = 0, stallSeconds = 0;
    long before = 0, afterSwitch = 0, peak = 0;
    int queries = 0;
    LoopStallWatch stalls;
    for (auto _ : state) {
        QApplication::processEvents();
        const int queriesBefore = document->GetQueryCounter();
        before = StatusKilobytes("VmRSS");
        const bool peakReset = ResetPeakMemory();
        Clock::time_point start = Clock::now();
        stalls.Start();
        command->trigger();
        stallSeconds = stalls.Stop();
        s.view->repaint();
        state.SetIterationTime(Seconds(start));
        queries = document->GetQueryCounter() - queriesBefore;

        s.stage = s.stage % kStages + 1;
        start = Clock::now();
        s.frame->GetStageTabs()->setCurrentIndex(s.stage - s.frame->GetFirstStage());
        s.view->repaint();
        switchSeconds = Seconds(start);
        afterSwitch = StatusKilobytes("VmRSS");
        peak = peakReset ? StatusKilobytes("VmHWM") : -1;
        // What the window does on idle time (four times a second) with the queries in it.
        start = Clock::now();
        MainFrame()->UpdateToolBarButtons();
        idleSeconds = Seconds(start);

        closeSeconds = CloseTheWindow(close);
    }
    if (s.app->GetMdiArea()->subWindowList().size() != 0)
        state.SkipWithError("the window did not close");
    if (queries != expectedQueries)
        state.SkipWithError("not the queries expected");
    state.counters["queries"] = queries;
    state.counters["stage_switch_ms"] = switchSeconds * 1000;
    state.counters["close_ms"] = closeSeconds * 1000;
    state.counters["idle_update_ms"] = idleSeconds * 1000;
    state.counters["longest_stall_ms"] = stallSeconds * 1000;
    state.counters["added_MB"] = double(afterSwitch - before) / 1024.0;
    if (peak >= 0)
        state.counters["peak_added_MB"] = double(peak - before) / 1024.0;
}

// Query > Query All Nodes on the model the opens leave open.
void BM_QueryAllNodes(benchmark::State &state)
{
    Session &s = g_session;
    CLumiscopeDoc *document
        = s.view ? qobject_cast<CLumiscopeDoc *>(s.view->GetDocument()) : nullptr;
    CResultsMesh *mesh = document ? document->GetResultsMesh() : nullptr;
    const int nodes = mesh ? mesh->GetNumNodes() : 0;
    TimeQueryCommand(state, MenuBarAction(44313), nodes - 4);
}

// The query file of a one-point query at every node of the open model less its first four (what
// Query All Nodes followed by Write Query File of every query makes), with a value at each;
// written by a child process, so that the memory of its queries never counts. Returns the
// number of queries, 0 when it failed.
int WriteAllNodesQueryFile(const QString &path)
{
    Session &s = g_session;
    CLumiscopeDoc *document
        = s.view ? qobject_cast<CLumiscopeDoc *>(s.view->GetDocument()) : nullptr;
    CResultsMesh *mesh = document ? document->GetResultsMesh() : nullptr;
    if (!mesh)
        return 0;
    const int count = mesh->GetNumNodes() - 4;
    if (QFileInfo(path).size() > 0)
        return count;
    const int code = InChild([&] {
        auto labels = std::make_shared<CLabelBox>();
        std::vector<std::unique_ptr<CMaterialQuery>> queries;
        std::vector<const CMaterialQuery *> written;
        for (int node = 4; node < mesh->GetNumNodes(); ++node) {
            double x = 0, y = 0;
            mesh->GetNodeXY(node, x, y, 0);
            auto query = std::make_unique<CMaterialQuery>(labels);
            query->AppendVertex(CPolyVertex::At(x, y));
            query->GenerateSamples();
            query->SetValue(0, 10 + 0.001 * x * y + 1e-7 * node);
            written.push_back(query.get());
            queries.push_back(std::move(query));
        }
        CTextFile file;
        if (!file.OpenWrite(path))
            return 1;
        querypointfile::WritePvf(file, QStringLiteral("every node"), written);
        return file.Commit() ? 0 : 1;
    });
    return code == 0 ? count : 0;
}

// Query > Read Query File of the query file at every node, on the model opened again; the file is
// chosen in the file dialog.
void BM_ReadQueryFile(benchmark::State &state)
{
    Session &s = g_session;
    if (!s.view && !OpenAndPaint()) {
        state.SkipWithError("the model did not open");
        return;
    }
    const QString file
        = QFileInfo(QString::fromStdString(s.archive)).path() + QStringLiteral("/every-node.pvf");
    const int queries = WriteAllNodesQueryFile(file);
    if (queries == 0) {
        state.SkipWithError("the query file could not be written");
        return;
    }
    const CKSFileDialog::Runner old
        = CKSFileDialog::SetRunner([&file](CKSFileDialog &, QStringList &chosen) {
              chosen = {file};
              return true;
          });
    TimeQueryCommand(state, MenuBarAction(44035), queries);
    CKSFileDialog::SetRunner(old);
    state.counters["file_MB"] = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
}

// ---- the drawing-tools file of a query at every node

constexpr int kQueryAllNodes = 44313;
constexpr int kRectangleTool = 44147;
constexpr int kSaveToolsAndLines = 44302;

// The tools file beside the model (its path less the three letters of its extension, then
// "vxt"), and where it is put aside while the model is opened without it.
QString ToolsFilePath()
{
    const QString archive = QString::fromStdString(g_session.archive);
    return archive.left(archive.size() - 3) + QStringLiteral("vxt");
}

QString ToolsFileAside()
{
    return ToolsFilePath() + QStringLiteral(".aside");
}

// Where the save's process leaves its figures for the process that opens the file.
std::string SaveFiguresPath()
{
    return g_session.root + "/tools-save-figures";
}

// Sends a click of the left button at the view's pixel, the mouse moved there first.
void ClickView(QPoint at)
{
    QWidget *view = g_session.view;
    const QPointF local(at);
    const QPointF global = view->mapToGlobal(local);
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view, &release);
}

// The document's drawing tools (contour labels and the rest, not the queries).
int CountDrawingTools()
{
    Session &s = g_session;
    CLumiscopeDoc *document
        = s.view ? qobject_cast<CLumiscopeDoc *>(s.view->GetDocument()) : nullptr;
    if (!document)
        return 0;
    const CEntityManager &entities = document->GetEntityManagerObject();
    int tools = 0;
    for (int i = 0; i < entities.GetEntityCount(); ++i)
        tools += entities.GetEntity(i)->GetKind() == CMeasure::kToolEntityKind;
    return tools;
}

// In a process of its own, on the model opened once: Query > Query All Nodes, a rectangle drawn
// with the mouse (the change that asks for a save), then Save Tools & Lines chosen from the menu
// bar, timed until it is done, with the longest time the event loop stood still. The figures go
// to a file for the process that opens the model with the tools file.
int SaveToolsOfAllNodes()
{
    Session &s = g_session;
    QAction *query = MenuBarAction(kQueryAllNodes);
    QAction *rectangle = MenuBarAction(kRectangleTool);
    QAction *save = MenuBarAction(kSaveToolsAndLines);
    QAction *close = MenuBarAction(QBX_Doc::kFileClose);
    if (!s.view || !query || !rectangle || !save || !close) {
        std::fprintf(stderr, "tools file: no results window or no menu item\n");
        return 1;
    }
    query->trigger();
    s.view->repaint();
    rectangle->trigger();
    ClickView(QPoint(kViewWidth / 2 - 60, kViewHeight / 2 - 40));
    ClickView(QPoint(kViewWidth / 2 + 60, kViewHeight / 2 + 40));
    s.view->repaint();
    const QString before = s.frame->windowTitle();
    LoopStallWatch stalls;
    QApplication::processEvents();
    const Clock::time_point start = Clock::now();
    stalls.Start();
    save->trigger();
    const double stall = stalls.Stop();
    const double seconds = Seconds(start);
    const QString after = s.frame->windowTitle();
    const qint64 bytes = QFileInfo(ToolsFilePath()).size();
    std::printf("tools file: saved in %.3f s (longest stall %.3f s), %.1f MB; title \"%s\" before, "
                "\"%s\" after\n",
                seconds, stall, double(bytes) / (1024.0 * 1024.0), qPrintable(before),
                qPrintable(after));
    CloseTheWindow(close);
    if (bytes <= 0 || !before.contains(QLatin1Char('*')) || after.contains(QLatin1Char('*'))) {
        std::fprintf(stderr, "tools file: not saved as expected\n");
        return 1;
    }
    FILE *f = std::fopen(SaveFiguresPath().c_str(), "w");
    if (!f)
        return 1;
    std::fprintf(f, "%.6f %.6f %lld", seconds, stall, static_cast<long long>(bytes));
    return std::fclose(f) == 0 ? 0 : 1;
}

// The opens of the model with the tools file the save left beside it, against the open without
// it (the file put aside), each to its first paint; the resident memory with the file less that
// without, each once the stage files are converted and their means worked out; the next stage's
// tab chosen and painted; File > Close until the window and its document are gone; the memory of a
// second open with the file less that of the first.
void BM_ToolsFileOfAllNodes(benchmark::State &state)
{
    Session &s = g_session;
    QAction *close = MenuBarAction(QBX_Doc::kFileClose);
    double saveSeconds = 0, saveStall = 0;
    long long fileBytes = 0;
    if (FILE *f = std::fopen(SaveFiguresPath().c_str(), "r")) {
        if (std::fscanf(f, "%lf %lf %lld", &saveSeconds, &saveStall, &fileBytes) != 3)
            fileBytes = 0;
        std::fclose(f);
    }
    if (!close || fileBytes <= 0 || !QFileInfo::exists(ToolsFileAside())) {
        state.SkipWithError("no tools file saved, or no menu item");
        return;
    }
    const auto settledResident = [] {
        WaitForConversions();
        WaitForStageMeans();
        return StatusKilobytes("VmRSS");
    };
    double without = 0, with = 0, openStall = 0, switchSeconds = 0, closeSeconds = 0;
    long residentWithout = 0, residentWith = 0, residentSecond = 0, residentClosed = 0;
    int tools = 0;
    LoopStallWatch stalls;
    for (auto _ : state) {
        CloseAll();
        Clock::time_point start = Clock::now();
        if (!OpenAndPaint()) {
            state.SkipWithError("the model did not open");
            return;
        }
        without = Seconds(start);
        residentWithout = settledResident();
        CloseAll();

        QFile::rename(ToolsFileAside(), ToolsFilePath());
        start = Clock::now();
        stalls.Start();
        const bool opened = OpenAndPaint();
        with = Seconds(start);
        openStall = stalls.Stop();
        state.SetIterationTime(with);
        if (!opened) {
            state.SkipWithError("the model did not open with its tools file");
            return;
        }
        residentWith = settledResident();
        tools = CountDrawingTools();

        s.stage = s.stage % kStages + 1;
        start = Clock::now();
        s.frame->GetStageTabs()->setCurrentIndex(s.stage - s.frame->GetFirstStage());
        s.view->repaint();
        switchSeconds = Seconds(start);

        closeSeconds = CloseTheWindow(close);
        residentClosed = StatusKilobytes("VmRSS");
        if (!OpenAndPaint()) {
            state.SkipWithError("the model did not open again");
            return;
        }
        residentSecond = settledResident();
        CloseAll();
        QFile::rename(ToolsFilePath(), ToolsFileAside());
    }
    if (s.app->GetMdiArea()->subWindowList().size() != 0)
        state.SkipWithError("the window did not close");
    state.counters["save_ms"] = saveSeconds * 1000;
    state.counters["save_stall_ms"] = saveStall * 1000;
    state.counters["file_MB"] = double(fileBytes) / (1024.0 * 1024.0);
    state.counters["tools"] = tools;
    state.counters["open_without_ms"] = without * 1000;
    state.counters["open_added_ms"] = (with - without) * 1000;
    state.counters["open_stall_ms"] = openStall * 1000;
    state.counters["added_MB"] = double(residentWith - residentWithout) / 1024.0;
    state.counters["stage_switch_ms"] = switchSeconds * 1000;
    state.counters["close_ms"] = closeSeconds * 1000;
    state.counters["closed_MB"] = double(residentClosed - residentWithout) / 1024.0;
    state.counters["second_open_added_MB"] = double(residentSecond - residentWith) / 1024.0;
}

// Messages and file-error questions are printed and answered No / Cancel: a benchmark has no
// one to ask.
void AnswerQuestionsOnStderr()
{
    QBX_SetMessageHandler([](const QString &text, QMessageBox::StandardButtons) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return QMessageBox::No;
    });
    SetFileErrorHandler([](const QString &text) {
        std::fprintf(stderr, "file error: %s\n", qPrintable(text));
        return int(CFileErrorDlg::kCancel);
    });
}

// What one (child) process measures of a size: the session of one open model (the switches, the
// opens, Query All Nodes), the first open and the timed opens alone, or Read Query File alone on
// the model opened once (in a process of its own, so that it does not reuse the memory that
// Query All Nodes gave back); the save of the tools file after Query All Nodes, or the opens with
// and without that file (each in a process of its own, for the same reason).
enum class Part { Session, OpensOnly, QueryFile, ToolsSave, ToolsFile };

// Measures one part of a size in this (child) process. The median timed open goes into openFile
// (when given) for the parent.
int MeasureSize(int elements, const std::string &archive, int argc, char **argv, Part part,
                const std::string &openFile)
{
    const bool opensOnly = part == Part::OpensOnly;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    AnswerQuestionsOnStderr();
    CLumiscopeApp app;
    app.SetCommandLine({});
    if (!app.InitInstance()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    app.GetMainFrame()->show();
    g_session.app = &app;
    g_session.archive = archive;
    // The tools file of a save before is read by the opens that measure it only: the others open
    // the model without it, and the save starts from none.
    if (part == Part::ToolsFile) {
        QFile::remove(ToolsFileAside());
        QFile::rename(ToolsFilePath(), ToolsFileAside());
    } else {
        QFile::remove(ToolsFilePath());
        QFile::remove(ToolsFileAside());
    }

    // One open before the measurements: it sizes the window (so every timed open paints a
    // 1600 x 1000 view) and pays the program's one-time start costs (fonts, menus).
    const Clock::time_point start = Clock::now();
    if (!OpenAndPaint()) {
        std::fprintf(stderr, "the %d-element model did not open\n", elements);
        return 1;
    }
    std::printf("size %d: first open in the process %.3f s, peak resident memory %.0f MB\n",
                elements, Seconds(start), StatusKilobytes("VmHWM") / 1024.0);
    std::printf("size %d: view %d x %d\n", elements, g_session.view->width(),
                g_session.view->height());
    const double converted = WaitForConversions();
    std::printf("size %d: the stage files converted %.2f s after the open\n", elements, converted);
    std::printf("size %d: the stages' means worked out %.2f s after the open\n", elements,
                converted + WaitForStageMeans());

    g_session.peakAfterOpens = StatusKilobytes("VmHWM");
    if (part == Part::ToolsSave) {
        const int code = SaveToolsOfAllNodes();
        CloseAll();
        app.ExitInstance();
        return code;
    }
    const std::string n = std::to_string(elements);
    auto add = [&](const char *name, void (*function)(benchmark::State &), int iterations) {
        benchmark::RegisterBenchmark(("main_road/" + n + "/" + name).c_str(), function)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
    };
    // The session of one open model first (its peak is the one that counts), the opens last.
    if (part == Part::QueryFile) {
        add("read_query_file", BM_ReadQueryFile, 1);
    } else if (part == Part::ToolsFile) {
        add("tools_file_of_all_nodes", BM_ToolsFileOfAllNodes, 1);
    } else if (!opensOnly) {
        add("stage_switch_first_visit", BM_StageSwitchFirstVisit, kStages - 1);
        add("stage_switch_again", BM_StageSwitchAgain, 2 * kStages);
        add("repaint_contours", BM_RepaintContours, 20);
        add("repaint_picture", BM_RepaintPicture, 50);
        add("quantity_switch", BM_QuantitySwitch, 8);
    }
    if (part != Part::QueryFile && part != Part::ToolsFile)
        add("open_to_first_paint", BM_OpenToFirstPaintedContours, 3);
    // Last, on the model the opens leave open: it closes the model.
    if (part == Part::Session)
        add("query_all_nodes", BM_QueryAllNodes, 1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::ClearRegisteredBenchmarks();
    if (!openFile.empty() && !g_session.opens.empty()) {
        std::vector<double> opens = g_session.opens;
        std::sort(opens.begin(), opens.end());
        if (FILE *f = std::fopen(openFile.c_str(), "w")) {
            std::fprintf(f, "%.6f", opens[opens.size() / 2]);
            std::fclose(f);
        }
    }

    std::printf("size %d: peak resident memory after the opens %.0f MB\n", elements,
                (g_session.peakAfterOpens > 0 ? g_session.peakAfterOpens : StatusKilobytes("VmHWM"))
                    / 1024.0);
    CloseAll();
    if (part == Part::ToolsFile)
        QFile::remove(ToolsFileAside());
    app.ExitInstance();
    return g_session.failed ? 1 : 0;
}

// The clock's reading in nanoseconds: steady_clock is the system's monotonic clock, the same in
// every process, so a child can report the moment of its paint to the parent.
long long ClockNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Notes the first paint of a results view.
class FirstPaintWatcher : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<QBX_ViewCAD *>(object))
            painted = true;
        return false;
    }
};

// The new process of a cold start: starts as the program's main() does, with the archive on the
// command line, and writes the clock at the end of the first painted results view into the file.
int ColdStartChild(const char *archive, const char *clockFile, int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    InitProgramResources();
    QApplication qt(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Lumiscope");
    QApplication::setOrganizationName("Quillmoore");
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lumiscope.svg")));
    AnswerQuestionsOnStderr();
    FirstPaintWatcher watcher;
    qt.installEventFilter(&watcher);
    CLumiscopeApp app;
    app.SetCommandLine({QString::fromLocal8Bit(archive)});
    if (!app.InitInstance()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    const Clock::time_point start = Clock::now();
    while (!watcher.painted && Seconds(start) < 600)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const long long painted = ClockNanoseconds();
    // Under callgrind, the instructions of every thread up to the first paint go to a file of
    // their own (what the closing costs, and the conversions after the paint, do not count).
    LUMISCOPE_DUMP_COUNTS("first paint");
    qt.removeEventFilter(&watcher);
    if (!watcher.painted || !app.GetActiveResultsView()) {
        std::fprintf(stderr, "no results view was painted\n");
        return 1;
    }
    QFile file(QString::fromLocal8Bit(clockFile));
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(painted)) <= 0)
        return 1;
    file.close();
    app.GetMdiArea()->closeAllSubWindows();
    app.ExitInstance();
    return 0;
}

// Starts this program again as a new process that opens the archive; the seconds from before the
// start to its first painted contours, or a negative number when it failed.
double ColdStart(const std::string &self, const std::string &archive, const std::string &root,
                 int idleCores)
{
    const std::string clockFile = root + "/cold-start-clock";
    const std::string fresh = root + "/cold-start";
    std::remove(clockFile.c_str());
    QDir(QString::fromStdString(fresh)).removeRecursively();
    std::string idle = "--idle-cores=" + std::to_string(idleCores);
    std::string childArchive = "--cold-start-child=" + archive;
    std::string childClock = "--cold-start-clock=" + clockFile;
    std::vector<char *> arguments {const_cast<char *>(self.c_str()), childArchive.data(),
                                   childClock.data()};
    if (idleCores > 0)
        arguments.push_back(idle.data());
    arguments.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    const long long started = ClockNanoseconds();
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // A user's first start: no settings, data or temporary files of an earlier run.
        for (const char *sub : {"", "/config", "/data", "/runtime", "/tmp"})
            mkdir((fresh + sub).c_str(), 0700);
        setenv("XDG_CONFIG_HOME", (fresh + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (fresh + "/data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (fresh + "/runtime").c_str(), 1);
        setenv("TMPDIR", (fresh + "/tmp").c_str(), 1);
        // Started as the `lumiscope` command starts the program: with the heap's setting in
        // its environment where it is wanted.
        platform::StartProgram(self.c_str(), arguments.data());
        _exit(127);
    }
    int status = 0;
    const bool exited
        = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    QDir(QString::fromStdString(fresh)).removeRecursively();
    if (!exited)
        return -1;
    QFile file(QString::fromStdString(clockFile));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const long long painted = file.readAll().toLongLong(&ok);
    return ok ? double(painted - started) / 1e9 : -1;
}

// Times the cold starts of one model and prints the fastest and the median, and their ratio to
// the timed open (openSeconds, when known).
bool PrintColdStarts(const char *label, const std::string &self, const std::string &archive,
                     const std::string &root, int idleCores, int runs, double openSeconds = 0)
{
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        const double s = ColdStart(self, archive, root, idleCores);
        if (s < 0) {
            std::fprintf(stderr, "%s: the cold start failed\n", label);
            return false;
        }
        seconds.push_back(s);
    }
    if (seconds.empty())
        return true;
    std::sort(seconds.begin(), seconds.end());
    std::printf("%s: cold start to the first painted contours, fastest %.3f s, median %.3f s "
                "(%d runs)\n",
                label, seconds.front(), seconds[seconds.size() / 2], runs);
    if (openSeconds > 0)
        std::printf("%s: cold start / timed open (median %.3f s): fastest %.2f, median %.2f\n",
                    label, openSeconds, seconds.front() / openSeconds,
                    seconds[seconds.size() / 2] / openSeconds);
    return true;
}

// A list of element counts such as 20000,100000 (an empty list is none).
bool ParseSizes(const char *text, std::vector<int> &sizes)
{
    sizes.clear();
    for (const char *p = text; *p;) {
        char *end = nullptr;
        const long n = std::strtol(p, &end, 10);
        if (end == p || n <= 0 || n > 100000000)
            return false;
        sizes.push_back(int(n));
        p = *end == ',' ? end + 1 : end;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The heap the program has when the `lumiscope` command starts it, for the timed sessions and
    // the cold starts alike: the benchmark started otherwise starts itself again as the command
    // would start it (the program itself never does).
    if (!platform::RemoveHugePagesFromEnvironment() && platform::AddHugePagesToEnvironment()) {
        execv("/proc/self/exe", argv);
        platform::RemoveHugePagesFromEnvironment();
    }
    std::vector<int> sizes {20000, 100000, 200000};
    // Sizes whose opens and cold starts alone are timed (no session of switches).
    std::vector<int> coldStartSizes {1000000};
    std::vector<char *> arguments;
    bool plain = false;
    bool inProcess = false;
    bool queryFileOnly = false;
    bool toolsFileOnly = false;
    bool toolsSaveOnly = false;
    int idleCores = 0;
    int coldStarts = 3;
    const char *coldStartArchive = nullptr;
    const char *coldStartClock = nullptr;
    std::string models;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--cold-start-child=", 19) == 0) {
            coldStartArchive = argv[i] + 19;
            continue;
        }
        if (std::strncmp(argv[i], "--cold-start-clock=", 19) == 0) {
            coldStartClock = argv[i] + 19;
            continue;
        }
        if (std::strncmp(argv[i], "--cold-starts=", 14) == 0) {
            coldStarts = std::max(0, std::atoi(argv[i] + 14));
            continue;
        }
        if (std::strncmp(argv[i], "--models=", 9) == 0) {
            models = argv[i] + 9;
            continue;
        }
        if (std::strcmp(argv[i], "--plain") == 0) {
            plain = true;
            continue;
        }
        if (std::strncmp(argv[i], "--idle-cores=", 13) == 0) {
            idleCores = std::atoi(argv[i] + 13);
            resultset::AssumeIdleCores(idleCores);
            continue;
        }
        if (std::strcmp(argv[i], "--in-process") == 0) {
            inProcess = true;
            continue;
        }
        if (std::strcmp(argv[i], "--query-file") == 0) {
            queryFileOnly = true;
            continue;
        }
        if (std::strcmp(argv[i], "--tools-file") == 0) {
            toolsFileOnly = true;
            continue;
        }
        if (std::strcmp(argv[i], "--tools-save") == 0) {
            toolsSaveOnly = true;
            continue;
        }
        if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
            if (!ParseSizes(argv[i] + 8, sizes)) {
                std::fprintf(stderr, "bad --sizes\n");
                return 2;
            }
            continue;
        }
        if (std::strncmp(argv[i], "--cold-start-sizes=", 19) == 0) {
            if (!ParseSizes(argv[i] + 19, coldStartSizes)) {
                std::fprintf(stderr, "bad --cold-start-sizes\n");
                return 2;
            }
            continue;
        }
        arguments.push_back(argv[i]);
    }
    if (coldStartArchive && coldStartClock) {
        int count = int(arguments.size());
        return ColdStartChild(coldStartArchive, coldStartClock, count, arguments.data());
    }
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    char selfPath[4096];
    const ssize_t selfLength = readlink("/proc/self/exe", selfPath, sizeof selfPath - 1);
    const std::string self = selfLength > 0 ? std::string(selfPath, size_t(selfLength)) : argv[0];

    // One private folder for the models, the settings and the program's temporary files.
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumiscope-main-road-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = pattern;
    g_session.root = root;
    for (const char *sub : {"/config", "/data", "/runtime", "/tmp"})
        mkdir((root + sub).c_str(), 0700);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    setenv("TMPDIR", (root + "/tmp").c_str(), 1);

    // The sizes measured in full, then those whose opens and cold starts alone are timed.
    const std::size_t fullSizes = sizes.size();
    for (int size : coldStartSizes)
        if (!inProcess && std::find(sizes.begin(), sizes.end(), size) == sizes.end())
            sizes.push_back(size);
    int failures = 0;
    std::vector<std::string> archives(sizes.size());
    const std::string modelRoot = models.empty() ? root : models;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::string folder = ModelFolder(modelRoot, sizes[i]);
        archives[i] = folder + (plain ? "/tunnel.fea" : "/tunnel.fez");
        // A kept model is used again when both its forms are there.
        if (!models.empty() && QFileInfo::exists(QString::fromStdString(folder + "/tunnel.fez"))
            && QFileInfo::exists(QString::fromStdString(folder + "/tunnel.fea"))) {
            std::printf("model %d: kept in %s\n", sizes[i], folder.c_str());
            continue;
        }
        const Clock::time_point start = Clock::now();
        const int code = InChild([&] {
            std::string archive;
            return WriteModel(folder, sizes[i], archive) ? 0 : 1;
        });
        std::printf("model %d written in %.1f s\n", sizes[i], Seconds(start));
        failures += code != 0;
    }
    for (size_t i = 0; i < sizes.size() && failures == 0; ++i) {
        const std::string openFile = root + "/timed-open";
        std::remove(openFile.c_str());
        auto measure = [&](Part part) {
            return MeasureSize(sizes[i], archives[i], int(arguments.size()), arguments.data(), part,
                               openFile);
        };
        const Part part = i >= fullSizes ? Part::OpensOnly : Part::Session;
        // In this process, one size only: for profilers that do not follow a child process.
        if (inProcess) {
            if (toolsSaveOnly) {
                failures += measure(Part::ToolsSave) != 0;
            } else if (toolsFileOnly) {
                failures += InChild([&] { return measure(Part::ToolsSave); }) != 0;
                failures += failures == 0 && measure(Part::ToolsFile) != 0;
            } else {
                failures += measure(queryFileOnly ? Part::QueryFile : part) != 0;
            }
            break;
        }
        const bool onePart = queryFileOnly || toolsFileOnly;
        if (!onePart || part == Part::OpensOnly)
            failures += InChild([&] { return measure(part); }) != 0;
        if (failures == 0 && part == Part::Session && !toolsFileOnly)
            failures += InChild([&] { return measure(Part::QueryFile); }) != 0;
        if (failures == 0 && part == Part::Session && !queryFileOnly) {
            failures += InChild([&] { return measure(Part::ToolsSave); }) != 0;
            if (failures == 0)
                failures += InChild([&] { return measure(Part::ToolsFile); }) != 0;
        }
        if (failures == 0 && coldStarts > 0) {
            const std::string label = "size " + std::to_string(sizes[i]);
            double timedOpen = 0;
            if (FILE *f = std::fopen(openFile.c_str(), "r")) {
                if (std::fscanf(f, "%lf", &timedOpen) != 1)
                    timedOpen = 0;
                std::fclose(f);
            }
            failures += !PrintColdStarts(label.c_str(), self, archives[i], root, idleCores,
                                         coldStarts, timedOpen);
        }
    }
#ifdef LUMISCOPE_EXAMPLE_MODEL
    if (failures == 0 && coldStarts > 0 && !inProcess) {
        const std::string example = LUMISCOPE_EXAMPLE_MODEL;
        if (QFileInfo(QString::fromStdString(example)).isFile())
            failures
                += !PrintColdStarts("example model", self, example, root, idleCores, coldStarts);
        else
            std::printf("example model: %s not built, no cold start timed\n", example.c_str());
    }
#endif

    if (!QDir(QString::fromStdString(root)).removeRecursively())
        std::fprintf(stderr, "could not remove %s\n", root.c_str());
    benchmark::Shutdown();
    return failures == 0 ? 0 : 1;
}
