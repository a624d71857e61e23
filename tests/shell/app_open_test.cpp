/*
 * Tests how the application opens models: from the command line, the File Open dialog, the recent
 * lists, dropped files, a second start and open commands sent as text. The fixture replaces the
 * message box and the file dialog with lambdas that record what they were given and answer at
 * once. It also gives the results template a document factory whose documents record each path
 * they are asked to open and report success or failure as the test chooses. Each test calls
 * MakeApp and then InitInstance before anything else. TearDown undoes SetUp in reverse order.
 */
#include "shell/lumiscope_app.h"

#include "framework/app/doc.h"
#include "framework/app/doc_template.h"
#include "framework/app/message_box.h"
#include "framework/settings/registry_key.h"
#include "framework/settings/settings_keys.h"
#include "framework/view/cad_view.h"
#include "framework/view/child_frame.h"
#include "resources/command_table.h"
#include "shell/mru_file_manager.h"
#include "widgets/file_dialog.h"

#include "temp_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A document that records the files it was asked to open.
class RecordingDoc : public QBX_Doc
{
public:
    // Holds a reference to the fixture's list, so that list must outlive every document the
    // factory creates; succeed is what every open reports.
    explicit RecordingDoc(QStringList &opened, bool succeed)
        : m_opened(opened)
        , m_succeed(succeed)
    {
    }
    bool OnOpenDocument(const QString &path) override
    {
        // The path is recorded before answering, so a failed open still appears in the list, as
        // the broken-file test checks.
        m_opened.append(path);
        return m_succeed;
    }

private:
    QStringList &m_opened;
    bool m_succeed;
};

// Everything the file dialog was shown with, and the answer it gives.
struct DialogAnswer
{
    // Copied into the dialog's result at each showing; confirm is the runner's answer, false
    // meaning the dialog was cancelled.
    QStringList chosen;
    bool confirm = true;
    // shown counts showings, while initialFolder and nameFilters are overwritten each time, so
    // they describe the latest showing only.
    int shown = 0;
    QString initialFolder;
    QStringList nameFilters;
    QString finalFolder;
};

class AppOpenTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        // Every message text is kept and answered with Ok, so no test waits on a modal box; the
        // previous handler is kept for TearDown.
        m_oldHandler = QBX_SetMessageHandler([this](const QString &text, auto) {
            m_messages.append(text);
            return QMessageBox::Ok;
        });
        // Stands in for the modal dialog: it records how the dialog was set up and hands back
        // m_answer's files and answer.
        m_oldRunner = CKSFileDialog::SetRunner([this](CKSFileDialog &dialog, QStringList &chosen) {
            ++m_answer.shown;
            m_answer.initialFolder = dialog.GetInitialFolder();
            m_answer.nameFilters = dialog.GetNameFilters();
            chosen = m_answer.chosen;
            return m_answer.confirm;
        });
    }
    void TearDown() override
    {
        // The app goes first, while the recording runner and handler are still installed; only
        // then are the previous ones put back.
        m_app.reset();
        CKSFileDialog::SetRunner(m_oldRunner);
        QBX_SetMessageHandler(m_oldHandler);
        TempEnvironment::TearDown();
    }

    // Must come before InitInstance so that every results document, including one from the command
    // line, is a RecordingDoc; documentsOpen false makes every open fail.
    CLumiscopeApp &MakeApp(const QStringList &arguments, bool documentsOpen = true)
    {
        m_app = std::make_unique<CLumiscopeApp>();
        m_app->SetCommandLine(arguments);
        m_app->GetDocTemplate(CLumiscopeApp::kResultsTemplate)
            ->SetDocumentFactory(
                [this, documentsOpen] { return new RecordingDoc(m_opened, documentsOpen); });
        return *m_app;
    }

    // Creates an empty file, with any missing folders, under the test's temporary folder and
    // returns its full path; RecordingDoc never reads it, so the contents don't matter.
    QString MakeFile(const QString &relative)
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        return file;
    }

    // Each open child frame is one subwindow of the MDI area.
    int FrameCount() const { return int(m_app->GetMdiArea()->subWindowList().size()); }

    std::unique_ptr<CLumiscopeApp> m_app;
    QStringList m_opened;
    QStringList m_messages;
    DialogAnswer m_answer;
    QBX_MessageHandler m_oldHandler;
    CKSFileDialog::Runner m_oldRunner;
};

TEST_F(AppOpenTest, ModelFileOnTheCommandLineOpensInAResultsWindow)
{
    const QString model = MakeFile("models/tunnel.fea");
    CLumiscopeApp &app = MakeApp({model});
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(m_opened, QStringList({model}));
    EXPECT_EQ(FrameCount(), 1);
    ASSERT_NE(app.GetActiveResultsView(), nullptr);
    EXPECT_EQ(app.GetActiveResultsView()->GetDocument()->GetPathName(), model);
    EXPECT_NE(qobject_cast<QBX_ViewCAD *>(app.GetActiveResultsView()), nullptr);
    // The file heads the recent-file list, and its folder, with a trailing slash, heads the single
    // folder list: for example .../models/tunnel.fea gives .../models/.
    EXPECT_EQ(app.GetRecentFiles().value(0), model);
    const auto &lists = app.GetMruFileManager()->GetLists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->GetEntry(0), QFileInfo(model).absolutePath() + "/");

    // The same file again shows its window instead of a second one.
    EXPECT_NE(app.OpenDocumentFile(model), nullptr);
    EXPECT_EQ(FrameCount(), 1);
    // OnOpenDocument was not called a second time either.
    EXPECT_EQ(m_opened.size(), 1);
}

// A document that records whether the main window had painted when its open began.
class PaintWatchingDoc : public QBX_Doc
{
public:
    explicit PaintWatchingDoc(const bool &painted, std::optional<bool> &paintedAtOpen)
        : m_painted(painted)
        , m_paintedAtOpen(paintedAtOpen)
    {
    }
    bool OnOpenDocument(const QString &) override
    {
        // The flag is read through its reference when the open runs, not when the document is
        // built.
        m_paintedAtOpen = m_painted;
        return true;
    }

private:
    const bool &m_painted;
    std::optional<bool> &m_paintedAtOpen;
};

// Watches for a paint of anything in a main window.
class MainWindowPaintWatcher : public QObject
{
public:
    bool painted = false;
    // Installed on qApp, so it sees events for every object; only paints of widgets whose
    // top-level window is a QMainWindow count. It returns false so the event still reaches its
    // target.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && qobject_cast<QMainWindow *>(widget->window()))
                painted = true;
        }
        return false;
    }
};

// A large model takes seconds to open: the window shows its menus and toolbars meanwhile
// instead of an empty frame.
TEST_F(AppOpenTest, MainWindowIsPaintedBeforeTheCommandLinesModelOpens)
{
    const QString model = MakeFile("models/tunnel.fea");
    MainWindowPaintWatcher watcher;
    qApp->installEventFilter(&watcher);
    std::optional<bool> paintedAtOpen;
    m_app = std::make_unique<CLumiscopeApp>();
    m_app->SetCommandLine({model});
    // [&] captures watcher and paintedAtOpen by reference; both stay on the stack past
    // InitInstance.
    m_app->GetDocTemplate(CLumiscopeApp::kResultsTemplate)->SetDocumentFactory([&] {
        return new PaintWatchingDoc(watcher.painted, paintedAtOpen);
    });
    const bool started = m_app->InitInstance();
    // Removed before any assertion, so a failing ASSERT cannot return and leave the application
    // filtering through a destroyed stack object.
    qApp->removeEventFilter(&watcher);
    ASSERT_TRUE(started);
    // No value means no document was opened at all.
    ASSERT_TRUE(paintedAtOpen.has_value());
    EXPECT_TRUE(*paintedAtOpen);
}

TEST_F(AppOpenTest, FileThatCannotBeOpenedKeepsTheProgramRunning)
{
    const QString model = MakeFile("models/broken.fea");
    // With documentsOpen false, the open is tried and recorded, but no frame stays, the main
    // window still stands, and the failed file isn't added to the recent list.
    CLumiscopeApp &app = MakeApp({model}, false);
    EXPECT_TRUE(app.InitInstance());
    EXPECT_EQ(m_opened, QStringList({model}));
    EXPECT_EQ(FrameCount(), 0);
    EXPECT_NE(app.GetMainFrame(), nullptr);
    EXPECT_TRUE(app.GetRecentFiles().isEmpty());
}

TEST_F(AppOpenTest, FolderOnTheCommandLineShowsFileOpenThere)
{
    const QString folder = path("models");
    QDir().mkpath(folder);
    // The dialog is cancelled, so the test checks only where it started.
    m_answer.confirm = false;
    CLumiscopeApp &app = MakeApp({folder});
    EXPECT_TRUE(app.InitInstance());
    EXPECT_EQ(m_answer.shown, 1);
    // The folder is given back with a trailing slash.
    EXPECT_EQ(m_answer.initialFolder, folder + "/");
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(AppOpenTest, ChosenPreviewPictureOpensItsModel)
{
    const QString model = MakeFile("models/x.fea");
    CLumiscopeApp &app = MakeApp({});
    ASSERT_TRUE(app.InitInstance());
    // Only the model exists, not the picture; the app opens the model whose name the picture's
    // name extends.
    m_answer.chosen = {model + ".jpg"};
    app.onCommand(CLumiscopeApp::kFileOpen);
    EXPECT_EQ(m_opened, QStringList({model}));
}

TEST_F(AppOpenTest, ChosenFilesOpenInTheDialogsOrder)
{
    // Given in the order c, a, b with mixed .fea and .fez extensions; they must open in exactly
    // that order, unsorted, each in a frame of its own.
    const QStringList models = {MakeFile("m/c.fea"), MakeFile("m/a.fez"), MakeFile("m/b.fea")};
    CLumiscopeApp &app = MakeApp({});
    ASSERT_TRUE(app.InitInstance());
    m_answer.chosen = models;
    app.onCommand(CLumiscopeApp::kFileOpen);
    EXPECT_EQ(m_opened, models);
    EXPECT_EQ(FrameCount(), 3);
}

TEST_F(AppOpenTest, ToolsFileGoesToTheActiveResultsViewOnly)
{
    const QString model = MakeFile("models/x.fea");
    const QString tools = MakeFile("models/marks.VXT");
    CLumiscopeApp &app = MakeApp({});
    ASSERT_TRUE(app.InitInstance());
    std::vector<std::pair<QBX_View *, QString>> spy;
    QObject::connect(&app, &CLumiscopeApp::ToolsFileChosen,
                     [&spy](QBX_View *view, const QString &file) { spy.emplace_back(view, file); });

    // No results window: the tools file is not offered and a chosen one is skipped.
    m_answer.chosen = {tools};
    app.onCommand(CLumiscopeApp::kFileOpen);
    // The filters come from the dialog's latest showing; with no results view, no *.vxt pattern is
    // offered, and the chosen .VXT file opens nothing.
    EXPECT_FALSE(m_answer.nameFilters.join(";").contains("*.vxt"));
    EXPECT_TRUE(spy.empty());
    EXPECT_TRUE(m_opened.isEmpty());

    ASSERT_NE(app.OpenDocumentFile(model), nullptr);
    QBX_View *view = app.GetActiveResultsView();
    ASSERT_NE(view, nullptr);
    // m_answer.chosen still holds the tools file from the first showing.
    app.onCommand(CLumiscopeApp::kFileOpen);
    EXPECT_TRUE(m_answer.nameFilters.join(";").contains("*.vxt"));
    ASSERT_EQ(spy.size(), 1u);
    EXPECT_EQ(spy[0].first, view);
    EXPECT_EQ(spy[0].second, tools);
    // The tools file goes to the view through the signal and gets no frame of its own.
    EXPECT_EQ(FrameCount(), 1);
}

TEST_F(AppOpenTest, FileOpenStartsInExamplesThenInTheLastFolder)
{
    const QString model = MakeFile("models/x.fea");
    CLumiscopeApp &app = MakeApp({});
    ASSERT_TRUE(app.InitInstance());
    m_answer.chosen = {model};
    app.onCommand(CLumiscopeApp::kFileOpen);
    // With no folder saved yet, the dialog starts in the examples folder.
    EXPECT_EQ(m_answer.initialFolder, app.GetExamplesFolder());

    CRegistryKey key;
    // After a confirmed choice, the chosen file's folder is saved under OpenFileDir, without a
    // trailing slash, and the next showing starts there.
    ASSERT_TRUE(key.Open(app.BuildSettingsKey(settingskeys::kFileDialogDirectory), false));
    EXPECT_EQ(key.ReadString("OpenFileDir", {}), QFileInfo(model).absolutePath());
    m_answer.confirm = false;
    app.onCommand(CLumiscopeApp::kFileOpen);
    EXPECT_EQ(m_answer.initialFolder, QFileInfo(model).absolutePath());
}

TEST_F(AppOpenTest, RecentFolderShowsFileOpenThereWhateverTheLastFolder)
{
    const QString first = MakeFile("one/x.fea");
    const QString second = MakeFile("two/y.fea");
    CLumiscopeApp &app = MakeApp({});
    ASSERT_TRUE(app.InitInstance());
    // Each open puts its folder at the top, so after both opens the folder list reads two/, then
    // one/; the last folder used is two/.
    app.OpenDocumentFile(first);
    app.OpenDocumentFile(second);
    m_answer.confirm = false;
    // The second entry (33034) is the older folder.
    app.onCommand(CLumiscopeApp::kFirstRecentFolder + 1);
    EXPECT_EQ(m_answer.initialFolder, QFileInfo(first).absolutePath() + "/");
}

TEST_F(AppOpenTest, RecentListsOutliveTheProgram)
{
    const QString model = MakeFile("kept/x.fea");
    {
        CLumiscopeApp &app = MakeApp({});
        ASSERT_TRUE(app.InitInstance());
        app.OpenDocumentFile(model);
        // ExitInstance writes the lists to the settings, and the next app's InitInstance reads
        // them back.
        app.ExitInstance();
        m_app.reset();
    }
    CLumiscopeApp &app = MakeApp({});
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.GetRecentFiles().join('|').toStdString(), model.toStdString());
    EXPECT_EQ(app.GetMruFileManager()->GetLists()[0]->GetEntries(),
              QStringList({QFileInfo(model).absolutePath() + "/"}));
    // Cleared so that only the open caused by the recent-file command is counted.
    m_opened.clear();
    app.onCommand(CLumiscopeApp::kFirstRecentFile);
    EXPECT_EQ(m_opened, QStringList({model}));
}

TEST_F(AppOpenTest, SecondStartHandsItsFileToTheFirst)
{
    // The name holds quotes, a parenthesis and brackets, all of which must survive the hand-over
    // intact.
    const QString model = MakeFile("shared/with \"quotes\") and ]brackets[.fea");
    CLumiscopeApp &first = MakeApp({});
    ASSERT_TRUE(first.InitInstance());
    {
        // A second app in the same process: it finds the first one, passes its file on, creates no
        // main window, and its InitInstance returns false.
        CLumiscopeApp second;
        second.SetCommandLine({model});
        EXPECT_FALSE(second.InitInstance());
        EXPECT_TRUE(second.HandedToRunningInstance());
        EXPECT_EQ(second.GetMainFrame(), nullptr);
    }
    // The file arrives through the event loop, so the test runs events for up to five seconds
    // until the first app opens it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_opened.isEmpty(); }, 5000));
    EXPECT_EQ(m_opened, QStringList({model}));
    EXPECT_EQ(FrameCount(), 1);
}

TEST_F(AppOpenTest, MenusCarryTheirCommandsAndRecentFiles)
{
    const QString model = MakeFile("models/x.fea");
    CLumiscopeApp &app = MakeApp({});
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.GetDocTemplate(CLumiscopeApp::kResultsTemplate)->GetSharedMenu(), nullptr);
    ASSERT_NE(app.GetDocTemplate(CLumiscopeApp::kMeshTemplate)->GetSharedMenu(), nullptr);
    app.OpenDocumentFile(model);
    QMenu *file = nullptr;
    // The File menu is found by its title, mnemonic ampersand included.
    for (QAction *action : app.GetMainFrame()->menuBar()->actions())
        if (action->menu() && action->menu()->title() == "&File")
            file = action->menu();
    ASSERT_NE(file, nullptr);
    // Fills the recent entries into the File menu before its items are read.
    app.UpdateRecentMenus(file);
    QStringList texts;
    QString recent;
    for (QAction *action : file->actions()) {
        texts.append(action->text());
        // A recent file's item names the whole path in the status bar.
        if (CommandIdOfAction(action) == CLumiscopeApp::kFirstRecentFile) {
            EXPECT_EQ(action->statusTip(), "Open " + model);
            recent = action->text();
        }
    }
    EXPECT_TRUE(texts.contains("&Open...")) << texts.join('|').toStdString();
    // The item itself shows the path cut to 30 characters in its middle: the root, "...", and
    // as many of the last folders as fit before the whole file name.
    ASSERT_TRUE(recent.startsWith("&1 ")) << texts.join('|').toStdString();
    // Drops the three-character "&1 " prefix.
    const QString shown = recent.mid(3);
    // The model lies deep in the temporary folder, so its path is longer than 30 characters and
    // has to be cut.
    ASSERT_GT(model.size(), 30) << model.toStdString();
    EXPECT_LE(shown.size(), 30) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("/...")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("/models/x.fea")) << shown.toStdString();
    // Without its leading "/...", the label must be the tail of the full path.
    EXPECT_TRUE(model.endsWith(shown.mid(4))) << shown.toStdString();
}

// The menu bar shows the menu of the active window's kind: the results window's, another
// window's of the same model once that one is clicked, the results window's again when it is
// clicked, and the program's own when the last window has closed.
TEST_F(AppOpenTest, TheMenuBarSwitchesWithTheActiveWindow)
{
    const QString model = MakeFile("models/x.fea");
    CLumiscopeApp &app = MakeApp({});
    ASSERT_TRUE(app.InitInstance());
    QMenuBar *bar = app.GetMainFrame()->menuBar();
    // Joins action texts with '|', both to compare menus and to print them when an expectation
    // fails.
    const auto titles = [](const QList<QAction *> &actions) {
        QStringList texts;
        for (QAction *action : actions)
            texts << action->text();
        return texts.join('|').toStdString();
    };
    QMenu *results = app.GetDocTemplate(CLumiscopeApp::kResultsTemplate)->GetSharedMenu();
    QMenu *info = app.GetDocTemplate(CLumiscopeApp::kInfoViewerTemplate)->GetSharedMenu();
    ASSERT_NE(results, nullptr);
    ASSERT_NE(info, nullptr);
    // The two menus must differ, otherwise a switch between them could not be seen.
    ASSERT_NE(titles(results->actions()), titles(info->actions()));
    const std::string own = titles(bar->actions());
    EXPECT_NE(own, titles(results->actions()));
    EXPECT_NE(own, titles(info->actions()));

    ASSERT_NE(app.OpenDocumentFile(model), nullptr);
    // Window activation and the menu switch it triggers are delivered as events.
    QApplication::processEvents();
    QMdiArea *area = app.GetMdiArea();
    ASSERT_EQ(area->subWindowList().size(), 1);
    QMdiSubWindow *resultsWindow = area->subWindowList().front();
    // Compared by pointer: the bar must carry the template's own shared QAction objects.
    EXPECT_EQ(bar->actions(), results->actions()) << titles(bar->actions());

    // A second window of another kind on the same model becomes the active one.
    QBX_View *view = app.GetActiveView();
    ASSERT_NE(view, nullptr);
    // Creates an info-viewer frame on the same document as the results view.
    QBX_ChildFrame *infoFrame = app.GetDocTemplate(CLumiscopeApp::kInfoViewerTemplate)
                                    ->CreateFrame(view->GetDocument(), area);
    ASSERT_NE(infoFrame, nullptr);
    area->setActiveSubWindow(infoFrame);
    QApplication::processEvents();
    EXPECT_EQ(bar->actions(), info->actions()) << titles(bar->actions());

    // A click on the results window brings its menu back.
    area->setActiveSubWindow(resultsWindow);
    QApplication::processEvents();
    EXPECT_EQ(bar->actions(), results->actions()) << titles(bar->actions());

    area->closeAllSubWindows();
    QApplication::processEvents();
    // Compared by text, since the program's own menu is checked by its titles.
    EXPECT_EQ(titles(bar->actions()), own);
}

TEST_F(AppOpenTest, DroppedFilesOpenAndDroppedFoldersShowFileOpen)
{
    const QString model = MakeFile("dropped/x.fea");
    CLumiscopeApp &app = MakeApp({});
    ASSERT_TRUE(app.InitInstance());
    m_answer.confirm = false;
    // A file and a folder dropped together: the file opens, and the folder shows the dialog, which
    // is cancelled. The dialog appears later through the event loop, hence the wait.
    app.OnDropFiles({QUrl::fromLocalFile(model), QUrl::fromLocalFile(path("dropped"))});
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_answer.shown > 0; }, 5000));
    EXPECT_EQ(m_opened, QStringList({model}));
    EXPECT_EQ(m_answer.initialFolder, path("dropped") + "/");
}

TEST_F(AppOpenTest, OpenCommandFromAnotherProgramOpensTheFile)
{
    const QString model = MakeFile("sent/x.fea");
    CLumiscopeApp &app = MakeApp({});
    ASSERT_TRUE(app.InitInstance());
    // A close command is refused and opens nothing; only the bracketed open command with its
    // quoted path is carried out.
    EXPECT_FALSE(app.OnDDECommand("[close(\"" + model + "\")]"));
    EXPECT_TRUE(app.OnDDECommand("[open(\"" + model + "\")]"));
    EXPECT_EQ(m_opened, QStringList({model}));
}

} // namespace

namespace {

TEST_F(AppOpenTest, MaintenanceFlagAddsTheMaintenancePopups)
{
    {
        CRegistryKey key;
        // The flag is written before the app starts so that InitInstance sees it; the key closes
        // at the end of the block.
        ASSERT_TRUE(key.Open("Software\\Quillmoore\\Vexelo 6.0\\Lumiscope\\Moonstraps", true));
        key.WriteBool("MoonstrapMenu", 1);
    }
    CLumiscopeApp &app = MakeApp({});
    ASSERT_TRUE(app.InitInstance());
    QStringList titles;
    for (QAction *action : app.GetMainFrame()->menuBar()->actions())
        titles.append(action->text());
    // With the flag set, an extra top-level menu appears in the menu bar.
    EXPECT_TRUE(titles.contains("&MoonstrapApp")) << titles.join('|').toStdString();
}

} // namespace
