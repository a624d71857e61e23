/*
 * Tests services the main frame offers around its windows: right clicks on status-bar panes, Shift
 * forwarded to the active drawing view's state machine, back buffers refreshed on a display
 * change, pictures on toolbars and menus, tools files, the stored window placement, and the focus
 * after a cancelled open. An exec hook records each modal dialog's title and cancels it, and
 * CKSFileDialog runners stand in for file choices, so no test waits on a dialog. RecordingDoc
 * gives its views a RecordingMachine, which logs each event's code and key code into a vector the
 * test owns.
 */
#include "shell/main_frame.h"

#include "framework/app/module_dialogs.h"
#include "framework/settings/registry_key.h"
#include "framework/view/cad_view.h"
#include "framework/view/event.h"
#include "framework/view/state_machine.h"
#include "resources/command_icons.h"
#include "resources/command_table.h"
#include "shell/quantity_combo.h"
#include "shell/status_bar.h"
#include "widgets/file_dialog.h"

#include "main_frame_fixture.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A state machine that records the codes and key codes of the events it is given.
class RecordingMachine : public QBX_StateMachine
{
public:
    RecordingMachine(QBX_CADContext *context, std::vector<std::pair<int, int>> &events)
        : QBX_StateMachine(context)
        , m_events(events)
    {
    }
    // Every event is logged in the order received and marked handled.
    void HandleStateEvent(QBX_Event &event) override
    {
        m_events.emplace_back(event.GetCode(), event.GetKeyCode());
        event.SetHandled(true);
    }

private:
    // Refers to the test's vector, which must outlive the machine.
    std::vector<std::pair<int, int>> &m_events;
};

class RecordingDoc : public QBX_Doc
{
public:
    explicit RecordingDoc(std::vector<std::pair<int, int>> &events)
        : m_events(events)
    {
    }
    std::unique_ptr<QBX_StateMachine> CreateStateMachine() override
    {
        // The machine is bound to this document's CAD context.
        return std::make_unique<RecordingMachine>(&GetCADContext(), m_events);
    }

private:
    std::vector<std::pair<int, int>> &m_events;
};

// A framework drawing view that counts the key presses that reach it.
class CountingCADView : public QBX_ViewCAD
{
public:
    using QBX_ViewCAD::QBX_ViewCAD;
    int keyPresses = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The count is taken before the base class runs, so it includes every press delivered to
        // the view.
        ++keyPresses;
        QBX_ViewCAD::keyPressEvent(event);
    }
};

class FrameServicesTest : public MainFrameTest
{
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        // The hook stands in for running any modal dialog: it records the title and answers
        // kCancel. The hook in place before is kept and restored in TearDown.
        m_oldHook = CDoModal::SetExecHook([this](QDialog &dialog) {
            dialogs.append(dialog.windowTitle());
            return CDoModal::kCancel;
        });
    }
    void TearDown() override
    {
        CDoModal::SetExecHook(m_oldHook);
        MainFrameTest::TearDown();
    }

    void ActivateFirstWindow()
    {
        app->GetMdiArea()->setActiveSubWindow(app->GetMdiArea()->subWindowList().first());
    }

    QStringList dialogs;

private:
    CDoModal::ExecHook m_oldHook;
};

TEST_F(FrameServicesTest, RightClickOnAPaneOpensItsGridOrSnapDialog)
{
    CMainFrame &frame = Start();
    CMainStatusBar *bar = frame.GetMainStatusBar();
    // With no results window, a right click on the grid pane opens no dialog.
    bar->OnPaneRightClicked(CMainFrame::kGridPane);
    EXPECT_TRUE(dialogs.isEmpty());

    ASSERT_NE(OpenFakeWindow("tunnel.fea"), nullptr);
    ActivateFirstWindow();
    // The Ortho and Osnap panes share the Snap dialog. The data-tips and coordinates panes open
    // none.
    const struct
    {
        int pane;
        const char *dialog;
    } cases[] = {
        {CMainFrame::kGridPane, "Grid"},      {CMainFrame::kSnapPane, "Snap"},
        {CMainFrame::kOrthoPane, "Snap"},     {CMainFrame::kOsnapPane, "Snap"},
        {CMainFrame::kDataTipsPane, nullptr}, {CMainFrame::kCoordinatesPane, nullptr},
    };
    for (const auto &entry : cases) {
        dialogs.clear();
        QTest::mouseClick(bar->GetPane(entry.pane), Qt::RightButton);
        EXPECT_EQ(dialogs, entry.dialog ? QStringList({entry.dialog}) : QStringList())
            << entry.pane;
    }
}

TEST_F(FrameServicesTest, ShiftGoesToTheActiveDrawingViewAsKeyDownAndKeyUp)
{
    Start();
    std::vector<std::pair<int, int>> events;
    CDocTemplate *results = app->GetDocTemplate(CLumiscopeApp::kResultsTemplate);
    // The factory is replaced before the window is created, so the results template builds a
    // CountingCADView for the recording document.
    results->SetViewFactory([](QBX_Doc *document, QWidget *parent) -> QBX_View * {
        return new CountingCADView(document, parent);
    });
    auto *document = new RecordingDoc(events);
    document->OnNewDocument();
    QBX_ChildFrame *window = results->CreateFrame(document, app->GetMdiArea());
    ASSERT_NE(window, nullptr);
    window->GetView()->OnInitialUpdate();
    ActivateFirstWindow();
    auto *view = dynamic_cast<CountingCADView *>(app->Frame()->GetActiveCADView());
    ASSERT_NE(view, nullptr);

    // Typed in the command box, Shift still reaches the view, once per press.
    QLineEdit *box = app->Frame()->GetCommandBox();
    QTest::keyPress(box, Qt::Key_Shift);
    // A second press before the release, as auto-repeat sends, is forwarded as a second KeyDown.
    QTest::keyPress(box, Qt::Key_Shift); // auto-repeat
    QTest::keyRelease(box, Qt::Key_Shift);
    // The key code logged is the virtual key converted from the Qt key, so the expected value
    // comes from the same conversion.
    const int shift = QBX_ViewCAD::VirtualKeyFromQt(Qt::Key_Shift);
    EXPECT_EQ(events,
              (std::vector<std::pair<int, int>> {
                  {QBX_EventCode::KeyDown, shift},
                  {QBX_EventCode::KeyDown, shift},
                  {QBX_EventCode::KeyUp, shift},
              }));

    // Over the view the frame takes Shift before the view; other keys reach the view.
    events.clear();
    QTest::keyPress(view, Qt::Key_Shift);
    // Shift pressed over the view yields one event, but the view's own key handler never runs. A
    // letter key does reach it.
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(view->keyPresses, 0);
    QTest::keyPress(view, Qt::Key_A);
    EXPECT_EQ(view->keyPresses, 1);
}

TEST_F(FrameServicesTest, DisplayChangeMakesEveryResultsDocumentsBackBufferAgain)
{
    CMainFrame &frame = Start();
    std::vector<CLumiscopeDoc *> documents;
    for (const char *title : {"a.fea", "b.fea"}) {
        FakeResultsView *view = OpenFakeWindow(title);
        ASSERT_NE(view, nullptr);
        documents.push_back(qobject_cast<CLumiscopeDoc *>(view->GetDocument()));
    }
    for (CLumiscopeDoc *document : documents) {
        CBackBuffer &buffer = document->GetEntityManagerObject().GetActiveBackBuffer();
        // A 20 by 10 buffer makes each document's active back buffer valid before the change.
        // Afterwards every one must be stale.
        buffer.Create(20, 10);
        ASSERT_TRUE(buffer.IsValid());
    }
    frame.OnDisplayChange();
    for (CLumiscopeDoc *document : documents)
        EXPECT_EQ(document->GetEntityManagerObject().GetActiveBackBuffer().GetState(),
                  CBackBuffer::kStale);
}

TEST_F(FrameServicesTest, ToolbarButtonsAndTheirMenuItemsCarryPictures)
{
    CMainFrame &frame = Start();
    for (QBX_ToolBar *bar : frame.GetToolBarManager().GetToolBars()) {
        for (QAction *action : bar->actions()) {
            // Actions with id 0 are no table commands and are exempt from needing a picture.
            if (!action->isSeparator() && CommandIdOfAction(action) != 0) {
                EXPECT_FALSE(action->icon().isNull()) << CommandIdOfAction(action);
            }
        }
    }

    // Open (on toolbar 6000) has its picture in the File menu; Exit (on no toolbar) has none.
    QMenu *file = nullptr;
    for (QAction *action : frame.menuBar()->actions())
        if (action->menu() && action->menu()->title() == "&File")
            file = action->menu();
    ASSERT_NE(file, nullptr);
    bool open = false;
    for (QAction *action : file->actions()) {
        if (CommandIdOfAction(action) == 57601) {
            open = true;
            EXPECT_FALSE(action->icon().isNull());
        } else if (CommandIdOfAction(action) == 57665) {
            EXPECT_TRUE(action->icon().isNull());
        }
    }
    EXPECT_TRUE(open);

    // The picture popups of the menus.
    const QAction *web = nullptr;
    // Searches the popups one level inside each top-level menu for the web popup by its title,
    // keeping the last match.
    for (QAction *action : frame.menuBar()->actions())
        if (action->menu())
            for (QAction *inner : action->menu()->actions())
                if (inner->menu() && inner->menu()->title() == "Quillmoore on the &Web")
                    web = inner;
    ASSERT_NE(web, nullptr);
    EXPECT_FALSE(web->icon().isNull());
}

TEST(CommandIcons, PopupPicturesComeFromTheIconTheme)
{
    // Popup picture ids: 5007 and 5008 have one, 5004 has none.
    EXPECT_FALSE(BitmapIcon(5007).isNull());
    EXPECT_FALSE(BitmapIcon(5008).isNull());
    EXPECT_TRUE(BitmapIcon(5004).isNull());
}

TEST_F(FrameServicesTest, ToolsFileGoesToTheResultsViewItself)
{
    Start();
    FakeResultsView *view = OpenFakeWindow("tunnel.fea");
    ASSERT_NE(view, nullptr);
    ActivateFirstWindow();
    const QString tools = path("marks.vxt");
    const CKSFileDialog::Runner old
        = CKSFileDialog::SetRunner([&tools](CKSFileDialog &, QStringList &chosen) {
              chosen = {tools};
              return true;
          });
    // The tools file chosen by the runner goes to the active results view's import instead of
    // opening a window, so one window remains.
    app->onCommand(CLumiscopeApp::kFileOpen);
    // The old runner is restored right after the command, so later file dialogs are not answered
    // by this one.
    CKSFileDialog::SetRunner(old);
    EXPECT_EQ(view->importedTools, QStringList({tools}));
    EXPECT_EQ(WindowCount(), 1);
}

TEST_F(FrameServicesTest, MainWindowOpensMaximisedUntilItsPlacementIsStored)
{
    CMainFrame &frame = Start();
    EXPECT_TRUE(frame.isMaximized());
    {
        // The key lives only within this block, so it is gone before the frame is rebuilt.
        CRegistryKey key;
        ASSERT_TRUE(key.Open(CMainFrame::WindowStateKey(), true));
        key.WriteInt("flags", 0);
        key.WriteInt("showCmd", 1);
        key.WriteInt("x1", 10);
        key.WriteInt("y1", 20);
        key.WriteInt("x2", 1010);
        key.WriteInt("y2", 720);
    }
    // Deleting the frame and replacing the app makes Start build a new frame that reads the stored
    // placement.
    delete app->Frame();
    app.reset();
    app = std::make_unique<MainFrameApp>();
    app->SetCommandLine({});
    CMainFrame &restored = Start();
    EXPECT_FALSE(restored.isMaximized());
    // From the stored corners: 1010 - 10 = 1000 wide and 720 - 20 = 700 high.
    EXPECT_EQ(restored.geometry().size(), QSize(1000, 700));
}

} // namespace

namespace {

TEST_F(FrameServicesTest, CancelledFileOpenLeavesTheFocusInTheCommandBox)
{
    Start();
    bool confirm = false;
    const QString tools = path("marks.vxt");
    const CKSFileDialog::Runner old
        = CKSFileDialog::SetRunner([&confirm, &tools](CKSFileDialog &, QStringList &chosen) {
              chosen = {tools};
              return confirm;
          });
    app->onCommand(CLumiscopeApp::kFileOpen);
    // The cancelled open asks for the focus once. The confirmed open that follows adds no further
    // request.
    EXPECT_EQ(app->focusRequests, 1);
    confirm = true;
    app->onCommand(CLumiscopeApp::kFileOpen);
    CKSFileDialog::SetRunner(old);
    EXPECT_EQ(app->focusRequests, 1);
}

} // namespace
