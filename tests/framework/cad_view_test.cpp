/*
 * Drives a QBX_ViewCAD subclass inside a shown main window against a document of three polylines
 * held by a fake entity manager, which records draws, selection, saves and log lines. SetUp builds
 * the app, window, document and view, waits for the window to become active, then initialises the
 * document and view and zooms to extents, so every test starts from the same world window. Mouse
 * input is sent as synthetic events at pixels mapped from world points through the view's
 * transform. TestView replaces the interactive popup with a scripted answer and records routed
 * commands. Dialog exec hooks and linked-view sync are static state, so TearDown resets both after
 * each test.
 */
#include "framework/app/app.h"
#include "framework/app/doc.h"
#include "framework/app/module_dialogs.h"
#include "framework/view/cad_view.h"
#include "framework/view/event.h"
#include "framework/view/state_machine.h"

#include "comma_decimal_locale.h"
#include "fake_entity_manager.h"
#include "temp_environment.h"

#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QMainWindow>
#include <QPdfWriter>
#include <QPrinter>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PolylineDoc : public QBX_Doc
{
public:
    // acceptsUndo defaults to true; passing false makes AcceptsUndo report that the document
    // declines undo, which the zoom-window test relies on.
    explicit PolylineDoc(bool acceptsUndo = true)
        : m_acceptsUndo(acceptsUndo)
    {
        // The manager is a member, so it is fully built before the constructor body runs and lives
        // exactly as long as the document that points at it.
        SetEntityManager(&manager);
        // Only this polyline gets the menu id 6100, the one id MenuApp answers, so a right-click
        // on it shows a menu and a right-click on the other two shows none.
        manager.Add(QPolygonF({{0, 0}, {10, 0}, {10, 5}}), 1, 6100, 0);
        manager.Add(QPolygonF(QList<QPointF> {{2, 2}, {8, 4}}), 1);
        manager.Add(QPolygonF(QList<QPointF> {{0, 10}, {4, 10}}), 0);
    }
    bool AcceptsUndo() const override { return m_acceptsUndo; }
    // Records the path and reports success without touching disk, so a test can see whether a save
    // was attempted at all.
    bool SaveToFile(const QString &path) override
    {
        saves << path;
        return true;
    }

    FakeEntityManager manager;
    QStringList saves;

private:
    bool m_acceptsUndo;
};

// A view whose context menus are answered by the test instead of a person.
class TestView : public QBX_ViewCAD
{
public:
    using QBX_ViewCAD::QBX_ViewCAD;

    // Texts of the actions in the last menu shown; answer is returned as if the user had chosen
    // that command id.
    QStringList shownMenu;
    int answer = 0;
    std::vector<int> routed;
    bool selectedWhileShown = false;

protected:
    // Stands in for the modal popup: it captures the menu's entries, notes whether entity 0 is
    // selected at the moment the menu is up, and returns the scripted answer immediately.
    int TrackPopupMenu(QMenu &menu, QPoint) override
    {
        shownMenu.clear();
        for (QAction *action : menu.actions())
            shownMenu << action->text();
        // The static_cast holds because every TestView in this file is built on a PolylineDoc.
        auto *doc = static_cast<PolylineDoc *>(GetDocument());
        selectedWhileShown = doc->manager.IsInSelectionSet(doc->manager.EntityOf(0), 24);
        return answer;
    }
    // Records each id, then forwards it, so the command still takes effect and tests can check
    // both.
    void RouteCommand(int id) override
    {
        routed.push_back(id);
        QBX_ViewCAD::RouteCommand(id);
    }
};

class MenuApp : public QBX_App
{
protected:
    // Any id other than 6100 yields no menu.
    std::unique_ptr<QMenu> LoadMenuResource(int id) override
    {
        if (id != 6100)
            return nullptr;
        auto menu = std::make_unique<QMenu>();
        // The view must show this submenu rather than the top menu, because the entity-menu test
        // sees only the Properties entry.
        QMenu *popup = menu->addMenu("Boundary");
        // The command id travels in the action's data; answering 44100 must route exactly that id.
        popup->addAction("&Properties...")->setData(44100);
        return menu;
    }
};

class CadViewTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        // The main window is registered before the view exists, so the view can find the status
        // bar through the app.
        app.SetMainWindow(&main);
        // QMainWindow::statusBar creates the bar if absent, so the view's coordinate messages have
        // somewhere to go from the first move.
        main.statusBar();
        view = new TestView(&doc, &main);
        main.setCentralWidget(view);
        main.resize(420, 340);
        main.show();
        main.activateWindow();
        // Without an active window, later synthetic mouse input could be ignored and the tests
        // would fail at random.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        // The document must be new before the view's initial update, and zoom-extents comes last,
        // so every test starts from a known world window.
        doc.OnNewDocument();
        view->OnInitialUpdate();
        view->onCommand(QBX_ViewCAD::kZoomExtents);
    }
    void TearDown() override
    {
        // A hook may capture locals of the finished test by reference, such as the dialog counter,
        // so it must not reach later tests.
        CDoModal::SetExecHook({});
        // Linked-view sync is a static switch that would otherwise outlive this view and link
        // views in the next test.
        if (CViewTransform::IsLinkedViewSyncOn())
            view->GetTransform().SetLinkedViewSync(false);
        TempEnvironment::TearDown();
    }

    QPoint pixelOf(QPointF world) { return view->GetTransform().WorldToScreen(world); }
    // A move carries held buttons only in the buttons mask; the event's own button stays NoButton.
    void move(QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent event(QEvent::MouseMove, pos, view->mapToGlobal(pos), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    QBX_WorldRect window() { return view->GetTransform().GetWorldWindow(); }

    MenuApp app;
    QMainWindow main;
    PolylineDoc doc;
    TestView *view = nullptr;
};

TEST_F(CadViewTest, MouseMoveShowsWorldCoordinatesInTheStatusBar)
{
    const QPoint pos = pixelOf({10, 5});
    move(pos);
    // The expected text comes from the pixel mapped back to world space, not from (10, 5), because
    // rounding to whole pixels shifts the point slightly.
    const QPointF world = view->GetTransform().ScreenToWorld(pos.x(), pos.y());
    const QString expected
        = doc.GetDisplayPrecision().FormatPoint(world.x(), world.y(), QString(), ",  ");
    EXPECT_EQ(main.statusBar()->currentMessage(), expected);
    EXPECT_TRUE(expected.contains(",  "));

    // Leaving the view must clear the coordinates rather than leave stale ones showing.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    EXPECT_EQ(main.statusBar()->currentMessage(), "");
}

TEST_F(CadViewTest, DataTipShowsOverAVertexButNotWhileTheMiddleButtonIsHeld)
{
    move(pixelOf({10, 5}));
    EXPECT_EQ(view->GetDataTipShown(), "Vertex 10, 5");
    // Forty pixels off in both directions leaves the vertex, so the tip must disappear.
    move(pixelOf({10, 5}) + QPoint(40, 40));
    EXPECT_EQ(view->GetDataTipShown(), "");

    // The same pixel with the middle button held shows no tip.
    move(pixelOf({10, 5}), Qt::MiddleButton);
    EXPECT_EQ(view->GetDataTipShown(), "");

    // The command is also expected to reach the manager's own data-tip mode, not just the view.
    view->onCommand(33063); // data tips off
    EXPECT_EQ(doc.manager.dataTipMode, QBX_EntityManagerBase::kDataTipsOff);
    move(pixelOf({10, 5}));
    EXPECT_EQ(view->GetDataTipShown(), "");
}

TEST_F(CadViewTest, WheelZoomsTenPercentPerNotchAboutTheViewCentre)
{
    const QBX_WorldRect before = window();
    // An angle delta of 120 is one standard wheel notch; the cursor sits at (30, 30), off centre
    // on purpose.
    QWheelEvent wheel(QPointF(30, 30), view->mapToGlobal(QPointF(30, 30)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    const QBX_WorldRect after = window();
    // One notch shrinks the width to 0.9 of its value, while the two checks below pin the centre,
    // proving the zoom ignores the cursor position.
    EXPECT_NEAR(after.right - after.left, 0.9 * (before.right - before.left), 1e-6);
    EXPECT_NEAR((after.left + after.right) / 2, (before.left + before.right) / 2, 1e-6);
    EXPECT_NEAR((after.top + after.bottom) / 2, (before.top + before.bottom) / 2, 1e-6);
}

TEST_F(CadViewTest, StateContextMenuComesFromTheState)
{
    // Zoom-window puts the state machine in a state whose context menu replaces any entity menu.
    view->onCommand(QBX_ViewCAD::kZoomWindow);
    ASSERT_EQ(doc.GetStateMachine()->GetCurrentState(), QBX_StateId::ZoomWindow);
    // Answering Escape, the menu's only entry, must route kEscape and drop the state back to Idle.
    view->answer = QBX_ViewCAD::kEscape;
    view->ShowContextMenu(QPoint(50, 50));
    EXPECT_EQ(view->shownMenu, QStringList({"&Cancel"}));
    EXPECT_EQ(view->routed, std::vector<int>({QBX_ViewCAD::kEscape}));
    EXPECT_EQ(doc.GetStateMachine()->GetCurrentState(), QBX_StateId::Idle);
}

TEST_F(CadViewTest, EntityContextMenuSelectsTheEntityWhileShown)
{
    // 44100 is the command id carried by the Properties action.
    view->answer = 44100;
    // Pixel of the first polyline's vertex (10, 0), the polyline that has a menu id.
    view->ShowContextMenu(pixelOf({10, 0}));
    EXPECT_EQ(view->shownMenu, QStringList({"&Properties..."}));
    // The entity is selected while its menu is up and deselected once the menu closes, and the
    // view forgets it as the context entity.
    EXPECT_TRUE(view->selectedWhileShown);
    EXPECT_FALSE(doc.manager.IsInSelectionSet(doc.manager.EntityOf(0), 24));
    EXPECT_EQ(view->routed, std::vector<int>({44100}));
    EXPECT_EQ(view->GetContextEntity(), nullptr);

    // An entity without a menu and empty space show nothing.
    view->shownMenu.clear();
    // The polyline at (2, 2) has no menu id, and pixel (1, 1) hits nothing, so neither call may
    // set shownMenu.
    view->ShowContextMenu(pixelOf({2, 2}));
    view->ShowContextMenu(QPoint(1, 1));
    EXPECT_TRUE(view->shownMenu.isEmpty());
}

TEST_F(CadViewTest, LockZoomMakesTheOtherViewFollow)
{
    // A second view on the same document; two zoom-outs give it a window different from the main
    // view's before the lock.
    TestView other(&doc);
    other.resize(view->size());
    other.OnInitialUpdate();
    other.onCommand(QBX_ViewCAD::kZoomExtents);
    other.onCommand(QBX_ViewCAD::kZoomOut);
    other.onCommand(QBX_ViewCAD::kZoomOut);

    // The lock starts off, so updateCommand must leave it unchecked until kLockZoom is sent.
    QBX_CommandUI lock {QBX_ViewCAD::kLockZoom};
    view->updateCommand(lock);
    EXPECT_FALSE(lock.checked);
    view->onCommand(QBX_ViewCAD::kLockZoom);
    view->updateCommand(lock);
    EXPECT_TRUE(lock.checked);

    // With the lock on, zooming the main view must copy its window into the other view.
    view->onCommand(QBX_ViewCAD::kZoomIn);
    const QBX_WorldRect mine = window();
    const QBX_WorldRect theirs = other.GetTransform().GetWorldWindow();
    EXPECT_NEAR(theirs.left, mine.left, 1e-9);
    EXPECT_NEAR(theirs.right, mine.right, 1e-9);
    EXPECT_NEAR(theirs.top, mine.top, 1e-9);

    // Sending kLockZoom again turns the static sync off for every view.
    view->onCommand(QBX_ViewCAD::kLockZoom);
    EXPECT_FALSE(CViewTransform::IsLinkedViewSyncOn());
}

TEST_F(CadViewTest, PrintsTheEntitiesToPdfAndRestoresTheView)
{
    const QBX_WorldRect before = window();
    const int drawsBefore = doc.manager.drawCount;
    // HighResolution and PDF output let the test check a real file, which must be larger than 500
    // bytes.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("view.pdf"));
    ASSERT_TRUE(view->PrintTo(printer));
    // Printing draws the entities exactly once more and must put the view's world window back
    // afterwards.
    EXPECT_EQ(doc.manager.drawCount, drawsBefore + 1);
    EXPECT_GT(QFileInfo(path("view.pdf")).size(), 500);
    const QBX_WorldRect after = window();
    EXPECT_DOUBLE_EQ(after.left, before.left);
    EXPECT_DOUBLE_EQ(after.right, before.right);
}

TEST_F(CadViewTest, LockedScaleOpensTheScaleDialogInsteadOfZooming)
{
    int dialogs = 0;
    // Every dialog is cancelled and counted; the captured counter is why TearDown clears the hook.
    CDoModal::SetExecHook([&dialogs](QDialog &dialog) {
        ++dialogs;
        EXPECT_EQ(dialog.windowTitle(), "Scale");
        return CDoModal::kCancel;
    });
    // With a locked scale each of the four zoom commands opens the Scale dialog instead, so four
    // dialogs appear, the window stays put and no zoom state is entered.
    view->GetTransform().LockScale(true);
    const QBX_WorldRect before = window();
    for (int command : {QBX_ViewCAD::kZoomIn, QBX_ViewCAD::kZoomOut, QBX_ViewCAD::kZoomWindow,
                        QBX_ViewCAD::kZoomMouse})
        view->onCommand(command);
    EXPECT_EQ(dialogs, 4);
    EXPECT_DOUBLE_EQ(window().left, before.left);
    EXPECT_EQ(doc.GetStateMachine()->GetCurrentState(), QBX_StateId::Idle);
    QBX_CommandUI scale {QBX_ViewCAD::kScale};
    // kScale shows as checked while the scale is locked.
    view->updateCommand(scale);
    EXPECT_TRUE(scale.checked);
}

TEST_F(CadViewTest, ChoosingTheCurrentStateAgainReturnsToIdle)
{
    view->onCommand(QBX_ViewCAD::kPan);
    QBX_CommandUI pan {QBX_ViewCAD::kPan};
    view->updateCommand(pan);
    EXPECT_TRUE(pan.checked);
    // Choosing Pan while already in Pan toggles back to Idle rather than re-entering the state.
    view->onCommand(QBX_ViewCAD::kPan);
    EXPECT_EQ(doc.GetStateMachine()->GetCurrentState(), QBX_StateId::Idle);
}

TEST_F(CadViewTest, ToolCommandShowsHiddenToolsFirst)
{
    // Tools are made unselectable first so the arrow command has to turn them back on before
    // entering AddToolsArrow.
    doc.onCommand(QBX_Doc::kToggleToolsSelectable);
    ASSERT_FALSE(doc.AreToolsSelectable());
    view->onCommand(33010); // arrow tool
    EXPECT_TRUE(doc.AreToolsSelectable());
    EXPECT_EQ(doc.GetStateMachine()->GetCurrentState(), QBX_StateId::AddToolsArrow);
    QBX_CommandUI eraser {QBX_ViewCAD::kToolsEraser};
    view->updateCommand(eraser);
    EXPECT_TRUE(eraser.enabled);
}

TEST_F(CadViewTest, DrawingAidCommandsToggleAndSave)
{
    view->onCommand(QBX_ViewCAD::kToggleSnap);
    EXPECT_TRUE(doc.manager.IsDrawingAidOn(QBX_EntityManagerBase::kAidSnap));
    // Toggling an aid both switches it and asks the manager to save the aid settings, seen here in
    // its log.
    EXPECT_TRUE(doc.manager.log.contains("save aid 160"));
    QBX_CommandUI snap {QBX_ViewCAD::kToggleSnap};
    view->updateCommand(snap);
    EXPECT_TRUE(snap.checked);
    view->onCommand(QBX_ViewCAD::kToggleGrid);
    EXPECT_EQ(doc.manager.gridState, QBX_EntityManagerBase::kGridShown);
}

TEST_F(CadViewTest, FinishedZoomWindowIsNotRecordedWhenTheDocumentDeclinesUndo)
{
    // A document that declines undo; its view zooms to extents so the drag below lands inside the
    // drawing.
    PolylineDoc results(false);
    results.OnNewDocument();
    TestView resultsView(&results, &main);
    resultsView.resize(view->size());
    resultsView.OnInitialUpdate();
    resultsView.onCommand(QBX_ViewCAD::kZoomExtents);
    resultsView.onCommand(QBX_ViewCAD::kZoomWindow);
    // Press, drag and release complete the zoom window; nothing may be saved and no undo entry
    // recorded.
    QTest::mousePress(&resultsView, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(&resultsView, QPoint(120, 120));
    QTest::mouseRelease(&resultsView, Qt::LeftButton, {}, QPoint(120, 120));
    EXPECT_TRUE(results.saves.isEmpty());
    EXPECT_EQ(results.GetUndoManager().GetEntryCount(), 0);
}

} // namespace

namespace {

TEST_F(CadViewTest, StatusBarCoordinatesIgnoreACommaDecimalLocale)
{
    // Held for the whole test; its destructor restores both locales.
    CommaDecimalLocale comma;
    move(pixelOf({10, 5}));
    const QString text = main.statusBar()->currentMessage();
    EXPECT_TRUE(text.contains(",  ")) << text.toStdString();
    // The text before the separator must hold no comma, so numbers are written with a point
    // whatever the locale.
    EXPECT_FALSE(text.section(",  ", 0, 0).contains(',')) << text.toStdString();
}

TEST_F(CadViewTest, ScaleDialogOkLocksTheChosenScale)
{
    CDoModal::SetExecHook([](QDialog &dialog) {
        // The hook finds the dialog's controls by object name, types 250 and ticks the lock before
        // accepting.
        dialog.findChild<QDoubleSpinBox *>("scale")->setValue(250.0);
        dialog.findChild<QCheckBox *>("locked")->setChecked(true);
        return CDoModal::kOk;
    });
    EXPECT_EQ(view->ShowViewDialog(QBX_ViewCAD::kScaleDialog), CDoModal::kOk);
    EXPECT_TRUE(view->GetTransform().IsScaleLocked());
    EXPECT_DOUBLE_EQ(view->GetTransform().GetFixedScale(), 250.0);
    // An unknown dialog id opens nothing and returns -1.
    EXPECT_EQ(view->ShowViewDialog(7), -1);
}

TEST_F(CadViewTest, LimitsDialogSetsTheWorldWindow)
{
    CDoModal::SetExecHook([](QDialog &dialog) {
        dialog.findChild<QDoubleSpinBox *>("xMin")->setValue(-20);
        dialog.findChild<QDoubleSpinBox *>("xMax")->setValue(20);
        dialog.findChild<QDoubleSpinBox *>("yMin")->setValue(-10);
        dialog.findChild<QDoubleSpinBox *>("yMax")->setValue(10);
        return CDoModal::kOk;
    });
    EXPECT_EQ(view->ShowViewDialog(QBX_ViewCAD::kLimitsDialog), CDoModal::kOk);
    const QBX_WorldRect limits = window();
    // The window may be wider or taller than the limits to keep the view's aspect, so only
    // containment is checked.
    EXPECT_LE(limits.left, -20 + 1e-9);
    EXPECT_GE(limits.right, 20 - 1e-9);
    EXPECT_LE(limits.bottom, -10 + 1e-9);
    EXPECT_GE(limits.top, 10 - 1e-9);
}

TEST_F(CadViewTest, ViewOutlivingItsDocumentStaysSafe)
{
    auto *doomed = new PolylineDoc;
    doomed->OnNewDocument();
    TestView orphan(doomed);
    orphan.resize(200, 200);
    orphan.OnInitialUpdate();
    // Deleting the document must null the view's document and state machine; a move, a repaint
    // through grab and a command must then run without it, and the command reports false.
    delete doomed;
    EXPECT_EQ(orphan.GetDocument(), nullptr);
    EXPECT_EQ(orphan.GetContext().GetStateMachine(), nullptr);
    QMouseEvent event(QEvent::MouseMove, QPointF(5, 5), orphan.mapToGlobal(QPointF(5, 5)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&orphan, &event);
    orphan.grab();
    EXPECT_FALSE(orphan.onCommand(44000));
}

} // namespace
