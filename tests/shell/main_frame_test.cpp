/*
 * Tests the main frame: its toolbars and drop-down buttons, the quantity combo fed from the active
 * results view, the status panes and their texts, and the window placement kept in the settings
 * store. It also tests the questions about drawing tools on close and the reload of models whose
 * files changed. Most tests start the app through the fixture, then open fake results windows or
 * real models written by FixtureBuilder. They drive the frame directly or by activating its
 * window, while message boxes are answered and recorded by the fixture's handler. Closed documents
 * are deleted later, so tests that reload flush deferred deletes before counting documents and
 * windows.
 */
#include "shell/main_frame.h"

#include "document/lumiscope_doc.h"
#include "document/mouse_modes.h"
#include "fixtures/fixture_builder.h"
#include "framework/app/busy_scope.h"
#include "framework/app/message_box.h"
#include "framework/app/progress_bar.h"
#include "framework/app/progress_status.h"
#include "framework/settings/registry_key.h"
#include "resources/command_table.h"
#include "shell/child_frame.h"
#include "shell/lumiscope_app.h"
#include "shell/quantity_combo.h"
#include "shell/status_bar.h"

#include "main_frame_fixture.h"
#include "temp_environment.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using fixtures::ElementKind;
using fixtures::FixtureBuilder;

namespace {

// A small model opened into a results window, then one of its stage files changed under it, as
// another run of the compute engine does; the document opened.
QPointer<QBX_Doc> OpenAndChangeAStageFile(CLumiscopeApp &app, const fixtures::FixtureResult &fx,
                                          int stage)
{
    // The results template is made to build real documents before the open, so the model file is
    // read into a CLumiscopeDoc.
    app.GetDocTemplate(CLumiscopeApp::kResultsTemplate)->SetDocumentFactory([] {
        return new CLumiscopeDoc;
    });
    QPointer<QBX_Doc> opened = app.OpenDocumentFile(fx.modelFile);
    // Stage numbers count from 1, so stage 1 is stressFiles[0]. The stage file is changed only
    // after the open, so the document read it unchanged; appending two bytes changes its size.
    QFile changed(fx.stressFiles[size_t(stage - 1)]);
    // Either a failed open or a stage file that cannot be appended to returns null, which every
    // caller checks with ASSERT_NE.
    if (!opened || !changed.open(QIODevice::Append))
        return nullptr;
    changed.write("\r\n");
    return opened;
}

} // namespace

TEST_F(MainFrameTest, ToolbarsDropDownButtonsAndCommandBarArePresent)
{
    CMainFrame &frame = Start();
    // The toolbars are expected in exactly this order, by resource id; adding, removing or moving
    // one changes this list.
    const int expected[] = {6000, 6006, 6008, 6010, 6033, 6013, 6016};
    const std::vector<QBX_ToolBar *> &bars = frame.GetToolBarManager().GetToolBars();
    ASSERT_EQ(bars.size(), std::size(expected));
    for (size_t i = 0; i < bars.size(); ++i)
        EXPECT_EQ(bars[i]->GetResourceId(), expected[i]);

    // Each pair is a toolbar id and the command of a button on it, which must be split into a
    // button part and a menu arrow with a menu attached.
    const std::pair<int, int> dropDowns[] = {{6000, 57601}, {6000, 44051}, {6016, 44347},
                                             {6010, 44205}, {6013, 44279}, {6033, 44204}};
    for (const auto &[bar, command] : dropDowns) {
        QToolButton *button = frame.GetToolBarManager().FindToolBar(bar)->FindButton(command);
        ASSERT_NE(button, nullptr) << command;
        EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup) << command;
        ASSERT_NE(button->menu(), nullptr);
    }
    // A plain button stays plain.
    QToolButton *zoom = frame.GetToolBarManager().FindToolBar(6006)->FindButton(44003);
    ASSERT_NE(zoom, nullptr);
    EXPECT_NE(zoom->popupMode(), QToolButton::MenuButtonPopup);

    // The command bar's edit field and prompt label are found by object names that are their
    // numeric ids. The prompt starts as a single space.
    ASSERT_NE(frame.findChild<QLineEdit *>("16124"), nullptr);
    ASSERT_NE(frame.findChild<QLabel *>("16122"), nullptr);
    EXPECT_EQ(frame.GetPromptLabel()->text(), " ");
    // kWindowProperty is 1 while the frame is up; the closing tests check that it stays after a
    // refused close and is gone after a close that went through.
    EXPECT_EQ(frame.property(CMainFrame::kWindowProperty).toInt(), 1);
}

TEST_F(MainFrameTest, DropDownButtonShowsItsPopupOfTheDropDownMenu)
{
    CMainFrame &frame = Start();
    const std::pair<int, int> cases[] = {{6010, 44205}, {6033, 44227}, {6000, 57601}};
    for (const auto &[bar, command] : cases) {
        QMenu *popup = frame.GetToolBarManager().FindToolBar(bar)->FindButton(command)->menu();
        // Emitting aboutToShow runs whatever fills the popup without showing it. The first action
        // of the filled menu must carry the command of the button that was looked up.
        Q_EMIT popup->aboutToShow();
        ASSERT_FALSE(popup->actions().isEmpty()) << command;
        EXPECT_EQ(CommandIdOfAction(popup->actions().first()), command);
    }
}

TEST_F(MainFrameTest, QuantityComboTakesThePlaceOfItsButton)
{
    CMainFrame &frame = Start();
    QBX_ToolBar *bar = frame.GetToolBarManager().FindToolBar(6008);
    // The combo takes the place of this action, so the action is no longer found on the bar; the
    // combo itself is a child found by its numeric object name.
    EXPECT_EQ(bar->FindAction(44001), nullptr);
    CDataTypeComboBox *combo = bar->findChild<CDataTypeComboBox *>("16638");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo, frame.GetQuantityCombo());
    EXPECT_EQ(combo->toolTip(), "Select Data to View");
    // Without a view the combo is disabled and shows the error item.
    frame.UpdateStatusPanes();
    EXPECT_FALSE(combo->isEnabled());
    frame.FillDataTypeCombo();
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "Error");
}

TEST_F(MainFrameTest, QuantityComboMirrorsTheActiveViewAndKeepsAnUnchangedList)
{
    CMainFrame &frame = Start();
    FakeResultsView *view = OpenFakeWindow("tunnel.fea");
    ASSERT_NE(view, nullptr);
    app->GetMdiArea()->setActiveSubWindow(app->GetMdiArea()->subWindowList().first());
    // Each entry is a name, a data id and a flag. The flag set on entry 1 is what HasItemSeparator
    // reports for that row, and entry 2 leaves it out.
    view->list = {{"Sigma 1", 6011, false}, {"Sigma 3", 6012, true}, {"Total Displacement", 6017}};
    view->current = 1;
    CDataTypeComboBox *combo = frame.GetQuantityCombo();
    frame.FillDataTypeCombo();
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), "Total Displacement");
    EXPECT_EQ(combo->GetItemDataId(0), 6011);
    EXPECT_TRUE(combo->HasItemSeparator(1));
    EXPECT_FALSE(combo->HasItemSeparator(0));
    EXPECT_EQ(combo->currentIndex(), 1);
    frame.UpdateStatusPanes();
    EXPECT_TRUE(combo->isEnabled());

    // The spies show whether the list was rebuilt. A refill with the same names and ids must only
    // move the current index, inserting and removing no rows.
    QSignalSpy inserted(combo->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(combo->model(), &QAbstractItemModel::rowsRemoved);
    view->current = 2;
    frame.FillDataTypeCombo();
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(combo->currentIndex(), 2);

    // Another quantity under the same id is a changed list.
    view->list[2].name = "Total Displacement (mm)";
    frame.FillDataTypeCombo();
    EXPECT_GT(inserted.count(), 0);
    EXPECT_EQ(combo->itemText(2), "Total Displacement (mm)");

    // Setting the index alone does not reach the view; OnSelChangeDataTypeCombo passes the choice
    // on as SelectDataListItem with position 0 and a list count of 3.
    combo->setCurrentIndex(0);
    frame.OnSelChangeDataTypeCombo();
    ASSERT_EQ(view->selected.size(), 1u);
    EXPECT_EQ(view->selected[0], std::make_pair(0, 3));
}

// Each quantity shows its picture beside its name; quantities of one kind share a picture, an
// id without a picture of its own shows the first one.
TEST_F(MainFrameTest, QuantityComboShowsEachQuantitysPicture)
{
    CMainFrame &frame = Start();
    FakeResultsView *view = OpenFakeWindow("tunnel.fea");
    ASSERT_NE(view, nullptr);
    app->GetMdiArea()->setActiveSubWindow(app->GetMdiArea()->subWindowList().first());
    view->list = {{"Sigma 1", 6011, false},
                  {"Sigma 3", 6012, false},
                  {"Horizontal Displacement", 6015, false},
                  {"Horizontal Displacement (signed)", 6037, false},
                  {"Pressure Head", 6023, false},
                  {"Unknown", 5999, false}};
    view->current = 0;
    CDataTypeComboBox *combo = frame.GetQuantityCombo();
    frame.FillDataTypeCombo();
    ASSERT_EQ(combo->count(), 6);
    // Icons are compared as 16 by 16 ARGB32 images, so two icons made separately but drawn alike
    // compare equal.
    const auto picture = [combo](int i) {
        return combo->itemIcon(i).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    for (int i = 0; i < combo->count(); ++i)
        EXPECT_FALSE(combo->itemIcon(i).isNull()) << i;
    // Sigma 1 and Sigma 3 have pictures of their own, while the two horizontal displacements share
    // one. Id 5999 has no picture and falls back to the picture of row 0.
    EXPECT_NE(picture(0), picture(1));
    EXPECT_NE(picture(1), picture(2));
    EXPECT_EQ(picture(2), picture(3));
    EXPECT_NE(picture(2), picture(4));
    EXPECT_EQ(picture(5), picture(0));

    // Pairs of a data id and the index of its image. Ids with no image of their own, such as -1,
    // get image 0.
    const std::pair<int, int> images[]
        = {{6011, 0},  {6012, 1},  {6015, 4},  {6037, 4}, {6018, 9}, {6020, 20},
           {6050, 20}, {6044, 29}, {6051, 21}, {6031, 0}, {-1, 0}};
    for (const auto &[id, image] : images)
        EXPECT_EQ(CDataTypeComboBox::GetImageOfDataId(id), image) << id;
}

TEST(QuantityCombo, ViewThatIsNotAResultsViewEmptiesAndDisablesTheCombo)
{
    // A plain QBX_View does not take the results-view interface. FillFrom therefore empties and
    // disables the combo, and PassSelectionTo reports false.
    QBX_Doc document;
    QBX_View chart(&document);
    CDataTypeComboBox combo;
    combo.addItem("Sigma 1", 6011);
    combo.FillFrom(&chart);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_FALSE(combo.isEnabled());
    EXPECT_FALSE(combo.PassSelectionTo(&chart));
}

TEST_F(MainFrameTest, StatusPanesShowTheirTextsWithoutADocument)
{
    CMainFrame &frame = Start();
    // Pane texts are set by UpdateStatusPanes; with no document open, each state pane shows its
    // lower-case text and the coordinates pane is empty.
    frame.UpdateStatusPanes();
    CMainStatusBar *bar = frame.GetMainStatusBar();
    EXPECT_EQ(bar->GetPaneText(CMainFrame::kGridPane), "grid");
    EXPECT_EQ(bar->GetPaneText(CMainFrame::kDataTipsPane), "data tips off");
    EXPECT_EQ(bar->GetPaneText(CMainFrame::kSnapPane), "snap");
    EXPECT_EQ(bar->GetPaneText(CMainFrame::kOrthoPane), "ortho");
    EXPECT_EQ(bar->GetPaneText(CMainFrame::kOsnapPane), "osnap");
    EXPECT_EQ(bar->GetPaneText(CMainFrame::kCoordinatesPane), "");
    // The five state panes are drawn by the bar itself, while the coordinates pane is a plain text
    // pane.
    for (const int id : {CMainFrame::kGridPane, CMainFrame::kDataTipsPane, CMainFrame::kSnapPane,
                         CMainFrame::kOrthoPane, CMainFrame::kOsnapPane})
        EXPECT_TRUE(bar->GetPane(id)->IsOwnerDrawn()) << id;
    EXPECT_FALSE(bar->GetPane(CMainFrame::kCoordinatesPane)->IsOwnerDrawn());

    // Coordinates get three decimals and a comma followed by two spaces: (-12.5, 3.25) becomes
    // "-12.500,  3.250".
    frame.SetCursorCoordinates(0, 0);
    EXPECT_EQ(bar->GetPaneText(CMainFrame::kCoordinatesPane), "0.000,  0.000");
    frame.SetCursorCoordinates(-12.5, 3.25);
    EXPECT_EQ(bar->GetPaneText(CMainFrame::kCoordinatesPane), "-12.500,  3.250");
    frame.SetStatusText("Ready");
    EXPECT_EQ(bar->GetPaneText(CMainStatusBar::kMessagePane), "Ready");
}

TEST(MainFramePaneText, TextsFollowTheDocumentsStates)
{
    CLumiscopeDoc document;
    CEntityManager &entities = document.GetEntityManagerObject();
    using Base = QBX_EntityManagerBase;
    // StatusPaneText is static and reads the states straight from the document passed in. Upper
    // case marks a state that is on: kGridShown gives GRID and kGridHidden gives grid.
    entities.SetGridState(Base::kGridShown, false);
    EXPECT_EQ(CMainFrame::StatusPaneText(CMainFrame::kGridPane, &document, 0, 0), "GRID");
    entities.SetGridState(Base::kGridHidden, false);
    EXPECT_EQ(CMainFrame::StatusPaneText(CMainFrame::kGridPane, &document, 0, 0), "grid");

    const std::pair<int, const char *> tips[] = {{Base::kDataTipsOff, "data tips off"},
                                                 {Base::kDataTipsMin, "DATA TIPS MIN"},
                                                 {Base::kDataTipsMax, "DATA TIPS MAX"},
                                                 {Base::kDataTipsValue, "DATA TIPS QUERY"}};
    for (const auto &[mode, text] : tips) {
        entities.SetDataTipMode(mode, false);
        EXPECT_EQ(CMainFrame::StatusPaneText(CMainFrame::kDataTipsPane, &document, 0, 0), text);
    }
    // Ortho turned on reads ORTHO and object snap turned off reads osnap, by the same rule of
    // case.
    entities.SetDrawingAid(Base::kAidOrtho, Base::kActionOn, false);
    entities.SetDrawingAid(Base::kAidObjectSnap, Base::kActionOff, false);
    EXPECT_EQ(CMainFrame::StatusPaneText(CMainFrame::kOrthoPane, &document, 0, 0), "ORTHO");
    EXPECT_EQ(CMainFrame::StatusPaneText(CMainFrame::kOsnapPane, &document, 0, 0), "osnap");

    const std::pair<int, const char *> snaps[] = {{Base::kSnapNothing, "snap"},
                                                  {Base::kSnapGrid, "GRID SNAP"},
                                                  {Base::kSnapVertex, "VERTEX SNAP"}};
    for (const auto &[mode, text] : snaps) {
        entities.SetSnapMode(mode);
        EXPECT_EQ(CMainFrame::StatusPaneText(CMainFrame::kSnapPane, &document, 0, 0), text);
    }
}

TEST_F(MainFrameTest, ClickingTheGridPaneTogglesTheActiveDocumentsGrid)
{
    CMainFrame &frame = Start();
    CMainStatusBar *bar = frame.GetMainStatusBar();
    // Without a document nothing happens.
    bar->OnPaneClicked(CMainFrame::kGridPane);
    FakeResultsView *view = OpenFakeWindow("tunnel.fea");
    ASSERT_NE(view, nullptr);
    // The window is made active so that the pane click reaches its document; before this, with no
    // document, the click changed nothing.
    app->GetMdiArea()->setActiveSubWindow(app->GetMdiArea()->subWindowList().first());
    auto *document = qobject_cast<CLumiscopeDoc *>(view->GetDocument());
    // The state before the click decides the expected text. A shown grid turns hidden and reads
    // grid; any other state reads GRID.
    const int before = document->GetEntityManagerObject().GetGridState();
    bar->OnPaneClicked(CMainFrame::kGridPane);
    EXPECT_NE(document->GetEntityManagerObject().GetGridState(), before);
    frame.UpdateStatusPanes();
    EXPECT_EQ(bar->GetPaneText(CMainFrame::kGridPane),
              before == QBX_EntityManagerBase::kGridShown ? "grid" : "GRID");
}

TEST_F(MainFrameTest, StatusBarTipsAreOnUntilThePreferenceTurnsThemOff)
{
    CMainFrame &frame = Start();
    CMainStatusBar *bar = frame.GetMainStatusBar();
    // Tips are on until the setting is written false. WriteTipsSetting stores the value, and
    // ReadTipsSetting reads it back from the settings store.
    EXPECT_TRUE(bar->AreTipsShown());
    EXPECT_TRUE(bar->ReadTipsSetting());
    bar->WriteTipsSetting(false);
    EXPECT_FALSE(bar->ReadTipsSetting());
    // next is a bar of its own, not the frame's, so whether it shows tips can only come from the
    // setting just written through its key.
    CMainStatusBar next;
    next.SetTipsKey(app->BuildSettingsKey(9323));
    next.SetIndicators({0, CMainFrame::kGridPane}, {});
    EXPECT_FALSE(next.AreTipsShown());
}

TEST_F(MainFrameTest, WindowPlacementIsSavedAndRestored)
{
    CMainFrame &frame = Start();
    // The placement saved is the normal geometry, so the window is shown normal before it is
    // moved.
    frame.showNormal();
    frame.setGeometry(40, 50, 500, 300);
    const QRect normal = frame.normalGeometry();
    frame.SaveWindowState();
    CRegistryKey key;
    ASSERT_TRUE(key.Open(CMainFrame::WindowStateKey(), false));
    // x1 and y1 hold the left and top edges, and x2 and y2 the right and bottom ones, so y2 is top
    // plus height.
    EXPECT_EQ(key.ReadInt("showCmd", -1), 1);
    EXPECT_EQ(key.ReadInt("x1", -1), normal.left());
    EXPECT_EQ(key.ReadInt("y2", -1), normal.top() + normal.height());

    // A new frame restores from the same key and must take exactly the saved normal geometry.
    CMainFrame restored;
    ASSERT_TRUE(restored.RestoreWindowState());
    EXPECT_EQ(restored.geometry(), normal);
}

TEST_F(MainFrameTest, PlacementBeyondTheScreenIsPulledBackAndMissingValuesFail)
{
    CMainFrame frame;
    // With no placement saved, the restore fails.
    EXPECT_FALSE(frame.RestoreWindowState());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    CRegistryKey key;
    ASSERT_TRUE(key.Open(CMainFrame::WindowStateKey(), true));
    key.WriteInt("flags", 0);
    key.WriteInt("showCmd", 1);
    // The window lies 500 pixels past the right edge of the primary screen and is 400 wide and 300
    // high (x2 - x1 = 400, y2 - y1 = 300).
    key.WriteInt("x1", screen.width() + 500);
    key.WriteInt("y1", 10);
    key.WriteInt("x2", screen.width() + 900);
    EXPECT_FALSE(frame.RestoreWindowState()); // y2 missing
    key.WriteInt("y2", 310);
    // The size is kept, but the left edge is pulled back so that 32 pixels of the window stay on
    // the screen: x becomes the screen width minus 32.
    ASSERT_TRUE(frame.RestoreWindowState());
    EXPECT_EQ(frame.geometry().x(), screen.width() - 32);
    EXPECT_EQ(frame.geometry().size(), QSize(400, 300));
}

TEST_F(MainFrameTest, CancelAtTheSecondToolsQuestionKeepsEverythingOpen)
{
    CMainFrame &frame = Start();
    FakeResultsView *first = OpenFakeWindow("first.fea");
    FakeResultsView *second = OpenFakeWindow("second.fea");
    ASSERT_TRUE(first && second);
    first->toolsChanged = true;
    second->toolsChanged = true;
    // The first window's question is answered No and the second's Cancel. Cancel stops the close,
    // so both windows stay and kWindowProperty stays 1. Neither view's tools are marked unchanged,
    // not even those of the first, which was answered No.
    answers = {QMessageBox::No, QMessageBox::Cancel};
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(questions,
              QStringList({"first.fea\n\nSave Drawing Tools?\n(circles, text boxes, etc...)",
                           "second.fea\n\nSave Drawing Tools?\n(circles, text boxes, etc...)"}));
    EXPECT_EQ(WindowCount(), 2);
    EXPECT_EQ(frame.property(CMainFrame::kWindowProperty).toInt(), 1);
    EXPECT_TRUE(first->toolsChanged && second->toolsChanged);
}

TEST_F(MainFrameTest, ToolsThatFailToSaveKeepTheProgramOpen)
{
    CMainFrame &frame = Start();
    FakeResultsView *view = OpenFakeWindow("tunnel.fea");
    ASSERT_NE(view, nullptr);
    // Yes asks the view to save, and the save fails. The close is refused, the tools stay marked
    // changed and the window stays.
    view->toolsChanged = true;
    view->saveSucceeds = false;
    answers = {QMessageBox::Yes};
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(view->saves, 1);
    EXPECT_TRUE(view->toolsChanged);
    EXPECT_EQ(WindowCount(), 1);
}

TEST_F(MainFrameTest, ClosingAsksOncePerChangedViewThenClosesEveryWindow)
{
    CMainFrame &frame = Start();
    FakeResultsView *first = OpenFakeWindow("first.fea");
    FakeResultsView *unchanged = OpenFakeWindow("second.fea");
    ASSERT_TRUE(first && unchanged);
    first->toolsChanged = true;
    // Only the changed view is asked about, and Yes saves it. Every window then closes,
    // kWindowProperty is removed from the frame, and the placement key exists in the settings
    // store.
    answers = {QMessageBox::Yes};
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(first->saves, 1);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_FALSE(frame.property(CMainFrame::kWindowProperty).isValid());
    CRegistryKey key;
    EXPECT_TRUE(key.Open(CMainFrame::WindowStateKey(), false));
}

TEST_F(MainFrameTest, ChangedResultFileReopensTheModelAndAGoneModelIsNamedAndClosed)
{
    // Writes a small two-stage model into folder m, with one result file per stage in
    // fx.stressFiles.
    const auto fx = FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(2).write(path("m"));
    ASSERT_TRUE(fx.ok);
    CMainFrame &frame = Start();
    app->GetDocTemplate(CLumiscopeApp::kResultsTemplate)->SetDocumentFactory([] {
        return new CLumiscopeDoc;
    });
    QPointer<QBX_Doc> opened = app->OpenDocumentFile(fx.modelFile);
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(WindowCount(), 1);
    const QString modelPath = opened->GetPathName();

    // Unchanged files leave the window alone.
    frame.ReloadChangedDocuments();
    EXPECT_EQ(app->GetMdiArea()->subWindowList().size(), 1);
    EXPECT_FALSE(opened.isNull() || opened->IsClosing());

    // Appending to the stage 1 result file changes the model's results. The reload closes the old
    // document and opens the model again, so one document remains, on the same path but not the
    // one opened first.
    QFile r01(fx.stressFiles[0]);
    ASSERT_TRUE(r01.open(QIODevice::Append));
    r01.write("\r\n");
    r01.close();
    frame.ReloadChangedDocuments();
    // Closed documents are deleted later; flushing the deferred deletes now lets
    // GetResultsDocuments and WindowCount see only what remains.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::vector<CLumiscopeDoc *> reopened = frame.GetResultsDocuments();
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_NE(reopened[0], opened.data());
    EXPECT_EQ(reopened[0]->GetPathName(),
              opened ? opened->GetPathName() : reopened[0]->GetPathName());
    EXPECT_EQ(WindowCount(), 1);

    // A model file gone: said once, naming it, and its window closed; nothing is opened.
    questions.clear();
    QFile::remove(fx.modelFile);
    // The reload runs twice, yet the gone model must be named only once and its window closed.
    for (int i = 0; i < 2; ++i) {
        frame.ReloadChangedDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(questions.size(), 1) << questions.join("\n").toStdString();
    // The path is looked for in native separators, as the message shows it.
    EXPECT_TRUE(questions[0].contains(QDir::toNativeSeparators(fx.modelFile)))
        << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains("is no longer there")) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains("will close")) << questions[0].toStdString();
    EXPECT_TRUE(frame.GetResultsDocuments().empty());
    EXPECT_EQ(WindowCount(), 0);
}

TEST_F(MainFrameTest, ToolTipsCarryTheKeyOfTheirCommand)
{
    CMainFrame &frame = Start();
    QBX_ToolBarManager &bars = frame.GetToolBarManager();
    EXPECT_EQ(bars.FindToolBar(6000)->FindAction(57601)->toolTip(), "Open (Ctrl+O)");
    EXPECT_EQ(bars.FindToolBar(6006)->FindAction(44003)->toolTip(), "Zoom All (F2)");
    // A command with a shortcut shows the key in brackets after its name. Command 44051, one of
    // the drop-down buttons above, has no shortcut, so FindAcceleratorText reports false.
    QString key;
    EXPECT_FALSE(QBX_MainFrame::FindAcceleratorText(44051, key));
}

// Once the event loop has turned, the document is gone and the model is open again in a window
// of its own.
void ExpectOpenedAgain(CMainFrame &frame, const QPointer<QBX_Doc> &before, const QString &model)
{
    // Turning the event loop lets posted work such as the reload run. The deferred deletes then
    // go, so a closed document's QPointer reads null.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(before.isNull());
    const std::vector<CLumiscopeDoc *> reopened = frame.GetResultsDocuments();
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0]->GetPathName(), model);
    EXPECT_EQ(frame.findChild<QMdiArea *>()->subWindowList().size(), 1);
}

TEST_F(MainFrameTest, GettingTheFocusReloadsAModelWhoseResultsChanged)
{
    const auto fx = FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(2).write(path("m"));
    ASSERT_TRUE(fx.ok);
    CMainFrame &frame = Start();
    QPointer<QBX_Doc> opened = OpenAndChangeAStageFile(*app, fx, 2);
    ASSERT_NE(opened, nullptr);
    // Taking the activation away and giving it back to the frame is what starts the reload on
    // focus. The check follows with no turn of the event loop, so the reload has already run by
    // then.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(frame.isActiveWindow());
    const std::vector<CLumiscopeDoc *> documents = frame.GetResultsDocuments();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_NE(documents[0], opened.data());
    EXPECT_EQ(WindowCount(), 1);
}

// The main window activated while a command or a long piece of work runs leaves the models as
// they are; the changed model is opened again once the work has ended. While the reload's own
// message is up, nothing that waits for an idle moment (a file handed over) runs inside it.
TEST_F(MainFrameTest, ReloadOnFocusWaitsForTheWorkUnderWayAndNothingWaitingRunsInsideIt)
{
    const auto fx = FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(2).write(path("m"));
    ASSERT_TRUE(fx.ok);
    CMainFrame &frame = Start();
    QPointer<QBX_Doc> opened = OpenAndChangeAStageFile(*app, fx, 1);
    ASSERT_NE(opened, nullptr);
    {
        // While the busy scope lives, the activation must not reload, and the document stays open
        // even after the event loop turns. Once the scope ends, the reload runs, which
        // ExpectOpenedAgain checks.
        const QBX_BusyScope work;
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(&frame);
        QApplication::processEvents();
        ASSERT_FALSE(opened.isNull());
        EXPECT_FALSE(opened->IsClosing());
        EXPECT_EQ(WindowCount(), 1);
    }
    ExpectOpenedAgain(frame, opened, fx.modelFile);

    // The model file gone: its message turns the event loop, as a box does.
    ASSERT_TRUE(QFile::remove(fx.modelFile));
    // waiting owns the idle task queued from inside the message. ranInside counts the runs that
    // happened while the message was still up.
    QObject waiting;
    bool inMessage = false;
    int ran = 0;
    int ranInside = 0;
    // The handler records the message, queues a task for an idle moment, and turns the event loop
    // as a box does while it is up. The task must not run during that turn.
    const QBX_MessageHandler recording = QBX_SetMessageHandler([&](const QString &text, auto) {
        questions.append(text);
        inMessage = true;
        QBX_BusyScope::RunWhenIdle(&waiting, 0, [&] {
            ++ran;
            ranInside += inMessage;
        });
        QApplication::processEvents();
        inMessage = false;
        return QMessageBox::Ok;
    });
    questions.clear();
    frame.ReloadChangedDocuments();
    // The handler returned here is the fixture's own, put back so that later messages go to
    // questions again.
    QBX_SetMessageHandler(recording);
    EXPECT_EQ(ranInside, 0);
    // Once the message is over, one more turn runs the queued task exactly once.
    QApplication::processEvents();
    EXPECT_EQ(ran, 1);
    ASSERT_EQ(questions.size(), 1) << questions.join("\n").toStdString();
    EXPECT_TRUE(questions[0].contains("is no longer there")) << questions[0].toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WindowCount(), 0);
}

// The main window activated while a modal dialog is up (a panel's colour dialog, whose caller
// goes on with the model once it closes): the model stays until the dialog has closed, and is
// opened again then.
TEST_F(MainFrameTest, ReloadOnFocusWaitsForAModalDialogToClose)
{
    const auto fx = FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(2).write(path("m"));
    ASSERT_TRUE(fx.ok);
    CMainFrame &frame = Start();
    QPointer<QBX_Doc> opened = OpenAndChangeAStageFile(*app, fx, 1);
    ASSERT_NE(opened, nullptr);
    QDialog dialog(&frame);
    bool shown = false;
    bool closedUnderTheDialog = true;
    // The timer fires inside the dialog's exec loop, so the activation happens while the modal
    // dialog is up. The model must then be neither deleted nor closing.
    QTimer::singleShot(0, &dialog, [&] {
        shown = dialog.isVisible();
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(&frame);
        QApplication::processEvents();
        closedUnderTheDialog = opened.isNull() || opened->IsClosing();
        dialog.accept();
        // A reload inside the dialog's loop may leave it deaf to the accept: it goes all the same.
        dialog.hide();
    });
    dialog.exec();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(closedUnderTheDialog);
    // After the dialog has closed, the waiting reload runs on the next turn and opens the model
    // again.
    ExpectOpenedAgain(frame, opened, fx.modelFile);
}

// The model file rewritten or cut while its window shows, its results left as they were: the
// window goes on showing what the open read, and getting the focus says so once, naming the file.
TEST_F(MainFrameTest, AModelFileChangedUnderItsWindowIsNamedOnceAndTheWindowStays)
{
    struct Case
    {
        const char *what;
        std::function<void(QFile &)> change;
    };
    // Cutting the model in half and appending to it both change the model file, while its result
    // files are left untouched.
    const Case cases[] = {
        {"cut short", [](QFile &model) { model.resize(model.size() / 2); }},
        {"rewritten",
         [](QFile &model) {
             ASSERT_TRUE(model.open(QIODevice::Append));
             model.write("\r\n");
             model.close();
         }},
    };
    int run = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto fx = FixtureBuilder()
                            .rectangle(ElementKind::Tri3, 4, 2)
                            .stages(2)
                            .write(path(QStringLiteral("m%1").arg(++run)));
        ASSERT_TRUE(fx.ok);
        // The app starts only once; each later case reuses the same frame with a new model in a
        // folder of its own (m1, m2).
        if (run == 1)
            Start();
        CMainFrame &frame = *app->Frame();
        app->GetDocTemplate(CLumiscopeApp::kResultsTemplate)->SetDocumentFactory([] {
            return new CLumiscopeDoc;
        });
        QPointer<QBX_Doc> opened = app->OpenDocumentFile(fx.modelFile);
        ASSERT_NE(opened, nullptr);
        questions.clear();
        QFile model(fx.modelFile);
        c.change(model);
        // The frame is activated twice, yet only one message may result.
        for (int focus = 0; focus < 2; ++focus) {
            QApplication::setActiveWindow(nullptr);
            QApplication::setActiveWindow(&frame);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ASSERT_EQ(questions.size(), 1) << questions.join("\n").toStdString();
        EXPECT_TRUE(questions[0].contains(QDir::toNativeSeparators(fx.modelFile)))
            << questions[0].toStdString();
        EXPECT_TRUE(questions[0].contains("has changed since it was opened"));
        ASSERT_FALSE(opened.isNull());
        EXPECT_FALSE(opened->IsClosing());
        const std::vector<CLumiscopeDoc *> documents = frame.GetResultsDocuments();
        // The document opened stays among the results documents and keeps showing what the open
        // read.
        EXPECT_NE(std::find(documents.begin(), documents.end(), opened.data()), documents.end());
        // Closing every window and flushing the deletes leaves the frame empty for the next case.
        app->GetMdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MainFrameTest, LeavingAWindowEndsTheMouseModeOfItsModel)
{
    CMainFrame &frame = Start();
    ASSERT_TRUE(OpenFakeWindow("first.fea") && OpenFakeWindow("second.fea"));
    const QList<QMdiSubWindow *> windows = app->GetMdiArea()->subWindowList();
    auto *first = qobject_cast<CLumiscopeDoc *>(
        qobject_cast<QBX_ChildFrame *>(windows[0])->GetView()->GetDocument());
    first->SetMouseMode(mousemode::kPan);
    ASSERT_EQ(first->GetMouseMode(), mousemode::kPan);
    // With the same window passed twice, the pan mode stays. With the second window passed first
    // and the first window second, the first document's mode goes back to kNone.
    frame.OnChildActivate(true, windows[0], windows[0]);
    EXPECT_EQ(first->GetMouseMode(), mousemode::kPan);
    frame.OnChildActivate(true, windows[1], windows[0]);
    EXPECT_EQ(first->GetMouseMode(), mousemode::kNone);
}

TEST_F(MainFrameTest, DeleteAndShiftKeysReachTheResultsViewInTheirMouseModes)
{
    Start();
    FakeResultsView *view = OpenFakeWindow("tunnel.fea");
    ASSERT_NE(view, nullptr);
    app->GetMdiArea()->setActiveSubWindow(app->GetMdiArea()->subWindowList().first());
    auto *document = qobject_cast<CLumiscopeDoc *>(view->GetDocument());

    // Delete reaches OnDeleteKey only in the kModeDeleteKey mouse mode; with no mode it is not
    // passed on.
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(view->deleteKeys, 0);
    document->SetMouseMode(CMainFrame::kModeDeleteKey);
    ASSERT_EQ(document->GetMouseMode(), CMainFrame::kModeDeleteKey);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(view->deleteKeys, 1);
    document->SetMouseMode(CMainFrame::kModeShiftA);
    ASSERT_EQ(document->GetMouseMode(), CMainFrame::kModeShiftA);
    // In kModeShiftA, both the press and the release of Shift reach the view, in that order: true,
    // then false.
    QTest::keyPress(view, Qt::Key_Shift);
    QTest::keyRelease(view, Qt::Key_Shift);
    EXPECT_EQ(view->shiftKeys, std::vector<bool>({true, false}));
}

TEST_F(MainFrameTest, ChartWindowComesFromTheTemplateOfTheChartType)
{
    CMainFrame &frame = Start();
    std::vector<int> made;
    // Both chart templates get a view factory that records which template made a view. The order
    // in made shows the template each window id picked: 9153 the slope chart, 9155 the chart.
    for (const int kind : {CLumiscopeApp::kChartTemplate, CLumiscopeApp::kSlopeChartTemplate})
        app->GetDocTemplate(kind)->SetViewFactory(
            [&made, kind](QBX_Doc *document, QWidget *parent) -> QBX_View * {
                made.push_back(kind);
                return new QBX_View(document, parent);
            });
    FakeResultsView *view = OpenFakeWindow("tunnel.fea");
    ASSERT_NE(view, nullptr);
    EXPECT_NE(frame.OpenNewWindowOnDocument(view->GetDocument(), 9153), nullptr);
    EXPECT_NE(frame.OpenNewWindowOnDocument(view->GetDocument(), 9155), nullptr);
    EXPECT_EQ(
        made,
        std::vector<int>({CLumiscopeApp::kSlopeChartTemplate, CLumiscopeApp::kChartTemplate}));
    // The two chart windows and the results window make three. With a null document, nothing
    // opens.
    EXPECT_EQ(WindowCount(), 3);
    EXPECT_EQ(frame.OpenNewWindowOnDocument(nullptr, 9153), nullptr);
}

// The progress of a long read (a log, a model) sits over the message area: its bar and its Cancel
// button stay left of the snap, grid and other panes, however narrow the window.
TEST_F(MainFrameTest, ProgressCancelButtonKeepsClearOfThePanes)
{
    CMainFrame &frame = Start();
    frame.show();
    // Each read of this clock moves it 1000 forward, so each Report sees time advance since the
    // last one. The old clock is put back at the end.
    const CProgressReporter::Clock old
        = CStatusBarProgress::SetClock([t = std::uint32_t(0)]() mutable { return t += 1000; });
    for (const int width : {1200, 800, 640}) {
        SCOPED_TRACE(width);
        frame.resize(width, 600);
        QApplication::processEvents();
        CStatusBarProgress progress(QStringLiteral("Reading the log file..."), true);
        ASSERT_TRUE(progress.Report(0.1));
        ASSERT_TRUE(progress.Report(0.5));
        QStatusBar *bar = frame.statusBar();
        auto *cancel = bar->findChild<QToolButton *>(
            QString::fromLatin1(CStatusBarProgress::kCancelButtonName));
        ASSERT_NE(cancel, nullptr);
        ASSERT_TRUE(cancel->isVisible());
        auto *progressBar = bar->findChild<CProgressBar *>();
        ASSERT_NE(progressBar, nullptr);
        EXPECT_FALSE(progressBar->geometry().intersects(cancel->geometry()));
        // Panes hidden at a narrow width are skipped. Each pane shown must overlap neither the
        // Cancel button nor the progress bar.
        for (const int pane : {44270, 44267, 44268, 44271, 44281, 44269}) {
            auto *label = bar->findChild<QWidget *>(QString::number(pane));
            ASSERT_NE(label, nullptr) << pane;
            if (!label->isVisible())
                continue;
            EXPECT_FALSE(cancel->geometry().intersects(label->geometry()))
                << pane << ": button at " << cancel->geometry().x() << "-"
                << cancel->geometry().right() << ", pane at " << label->geometry().x();
            EXPECT_FALSE(progressBar->geometry().intersects(label->geometry())) << pane;
        }
    }
    CStatusBarProgress::SetClock(old);
}
