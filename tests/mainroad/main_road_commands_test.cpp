// Commands reach the program the ways a user gives them: the menu bar's popups by mouse and by
// keys, the toolbar buttons and the keys bound to commands, each on the real main window with the
// example tunnel open. Each way is checked by what the command did (the quantity shown, the zoom,
// the file dialog, the windows), and no key is bound to two enabled actions of the window.
#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "framework/view/cad_view.h"
#include "geometry/manager/entity_manager.h"
#include "model/bound_material.h"
#include "resources/command_table.h"
#include "results/data_ids.h"
#include "shell/main_frame.h"
#include "views/results_view.h"
#include "views/results_view_link.h"

#include "recording_paint_device.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace mainroad;

namespace {

// Catches Qt's warnings while alive (and keeps passing them on).
class WarningRecorder
{
public:
    WarningRecorder()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&WarningRecorder::Handle);
    }
    ~WarningRecorder()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList warnings;

private:
    static void Handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (s_current && type == QtWarningMsg)
            s_current->warnings << text;
        if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, text);
    }
    static inline WarningRecorder *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

class MainRoadCommandsTest : public MainRoadTest
{
protected:
    // Opens a small tunnel through File Open; false when no results window came up.
    bool OpenModel(const QString &name = "tunnel")
    {
        const fixtures::FixtureResult fx = KirschTunnel(1200).archive().write(path(name));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        if (!app)
            StartApp();
        CLumiscopeDoc *opened = OpenThroughFileOpen(fx.archiveFile);
        EXPECT_NE(opened, nullptr) << Said().toStdString();
        if (!opened)
            return false;
        doc = opened;
        view = qobject_cast<QBX_ViewCAD *>(app->GetActiveResultsView());
        link = dynamic_cast<CResultsViewLink *>(view);
        QApplication::processEvents();
        return view && link;
    }

    int CurrentDataId() const
    {
        const std::vector<CDataListEntry> list = link->GetDataList();
        const int index = link->GetCurrentDataListIndex();
        return index >= 0 && index < int(list.size()) ? list[size_t(index)].dataId : 0;
    }
    // The width of the world the view shows.
    double VisibleWidth() const
    {
        const QBX_WorldRect window = view->GetTransform().GetWorldWindow();
        return window.right - window.left;
    }

    // Every action of the main window the user can reach with a key: the window's own and those
    // in its toolbars and menu bar popups.
    std::vector<QAction *> KeyedActions() const
    {
        std::vector<QAction *> actions;
        std::vector<QMenu *> menus;
        QMainWindow *main = app->GetMainFrame();
        auto add = [&actions, &menus](const QList<QAction *> &list) {
            for (QAction *action : list) {
                if (action->menu())
                    menus.push_back(action->menu());
                else if (!action->shortcuts().isEmpty()
                         && std::find(actions.begin(), actions.end(), action) == actions.end())
                    actions.push_back(action);
            }
        };
        add(main->actions());
        for (QToolBar *bar : main->findChildren<QToolBar *>())
            add(bar->actions());
        add(main->menuBar()->actions());
        while (!menus.empty()) {
            QMenu *menu = menus.back();
            menus.pop_back();
            add(menu->actions());
        }
        return actions;
    }

    CLumiscopeDoc *doc = nullptr;
    QBX_ViewCAD *view = nullptr;
    CResultsViewLink *link = nullptr;
};

TEST_F(MainRoadCommandsTest, QuantitiesZoomsAndModesArriveFromMenusButtonsAndKeys)
{
    ASSERT_TRUE(OpenModel());
    const double all = VisibleWidth();
    ASSERT_GT(all, 0);

    struct Case
    {
        const char *name;
        std::function<bool()> give;
        std::function<void()> check;
    };
    const double zoomFactor = 0.9;
    const Case cases[] = {
        {"Sigma 3 from the quantity list", [this] { return ChooseQuantityFromCombo("Sigma 3"); },
         [this] { EXPECT_EQ(CurrentDataId(), dataid::kSigma3); }},
        {"Total Displacement from the quantity list",
         [this] { return ChooseQuantityFromCombo("Total Displacement"); },
         [this] { EXPECT_EQ(CurrentDataId(), dataid::kTotalDisplacement); }},
        {"Strength Factor from the quantity list",
         [this] { return ChooseQuantityFromCombo("Strength Factor"); },
         [this] { EXPECT_EQ(CurrentDataId(), dataid::kStrengthFactor); }},
        {"Sigma 1 from the quantity list", [this] { return ChooseQuantityFromCombo("Sigma 1"); },
         [this] { EXPECT_EQ(CurrentDataId(), dataid::kSigma1); }},
        {"View > Zoom In by mouse", [this] { return ChooseFromMenuWithMouse(44005); },
         [&] { EXPECT_NEAR(VisibleWidth(), all * zoomFactor, 1e-9 * all); }},
        {"View > Zoom Out by keys", [this] { return ChooseFromMenuWithKeys(44004); },
         [&] { EXPECT_NEAR(VisibleWidth(), all, 1e-9 * all); }},
        {"Zoom In button", [this] { return ClickToolButton(44005); },
         [&] { EXPECT_NEAR(VisibleWidth(), all * zoomFactor, 1e-9 * all); }},
        {"Zoom All button", [this] { return ClickToolButton(44003); },
         [&] { EXPECT_NEAR(VisibleWidth(), all, 1e-9 * all); }},
        {"Zoom Excavation button", [this] { return ClickToolButton(44087); },
         [&] { EXPECT_LT(VisibleWidth(), 0.5 * all); }},
        {"View > Zoom All by keys", [this] { return ChooseFromMenuWithKeys(44003); },
         [&] { EXPECT_NEAR(VisibleWidth(), all, 1e-9 * all); }},
        {"View > Zoom Window by mouse", [this] { return ChooseFromMenuWithMouse(44007); },
         [this] { EXPECT_EQ(doc->GetMouseMode(), 43); }},
        {"View > Zoom Mouse by keys", [this] { return ChooseFromMenuWithKeys(44008); },
         [this] { EXPECT_EQ(doc->GetMouseMode(), 42); }},
        {"Pan button", [this] { return ClickToolButton(44006); },
         [this] { EXPECT_EQ(doc->GetMouseMode(), 44); }},
        {"F5 zooms in",
         [this] {
             TypeKeys(QKeySequence(Qt::Key_F5));
             return true;
         },
         [&] { EXPECT_NEAR(VisibleWidth(), all * zoomFactor, 1e-9 * all); }},
        {"Home zooms in",
         [this] {
             TypeKeys(QKeySequence(Qt::Key_Home));
             return true;
         },
         [&] { EXPECT_NEAR(VisibleWidth(), all * zoomFactor * zoomFactor, 1e-9 * all); }},
        {"End zooms out",
         [this] {
             TypeKeys(QKeySequence(Qt::Key_End));
             return true;
         },
         [&] { EXPECT_NEAR(VisibleWidth(), all * zoomFactor, 1e-9 * all); }},
        {"F4 zooms out",
         [this] {
             TypeKeys(QKeySequence(Qt::Key_F4));
             return true;
         },
         [&] { EXPECT_NEAR(VisibleWidth(), all, 1e-9 * all); }},
        {"F6 zooms to the excavation",
         [this] {
             TypeKeys(QKeySequence(Qt::Key_F6));
             return true;
         },
         [&] { EXPECT_LT(VisibleWidth(), 0.5 * all); }},
        {"F2 zooms all",
         [this] {
             TypeKeys(QKeySequence(Qt::Key_F2));
             return true;
         },
         [&] { EXPECT_NEAR(VisibleWidth(), all, 1e-9 * all); }},
        // Pan again ends panning; once more starts it.
        {"F10 ends panning",
         [this] {
             TypeKeys(QKeySequence(Qt::Key_F10));
             return true;
         },
         [this] { EXPECT_EQ(doc->GetMouseMode(), 5010); }},
        {"F10 pans",
         [this] {
             TypeKeys(QKeySequence(Qt::Key_F10));
             return true;
         },
         [this] { EXPECT_EQ(doc->GetMouseMode(), 44); }},
    };
    WarningRecorder recorder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.give());
        c.check();
    }
    EXPECT_TRUE(recorder.warnings.filter("Ambiguous").isEmpty())
        << recorder.warnings.join("\n").toStdString();
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(MainRoadCommandsTest, FileOpenArrivesFromTheMenuTheButtonAndCtrlO)
{
    StartApp();
    ActivateMainWindow();
    struct Case
    {
        const char *name;
        std::function<bool()> give;
    };
    const Case cases[] = {
        {"File > Open by mouse", [this] { return ChooseFromMenuWithMouse(57601); }},
        {"File > Open by keys", [this] { return ChooseFromMenuWithKeys(57601); }},
        {"Open button", [this] { return ClickToolButton(57601); }},
        {"Ctrl+O",
         [this] {
             TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_O));
             return true;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int shown = dialogShown;
        ASSERT_TRUE(c.give());
        EXPECT_EQ(dialogShown, shown + 1);
    }
    // With a model open the same ways still ask for a file.
    ASSERT_TRUE(OpenModel());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with a model open");
        const int shown = dialogShown;
        ASSERT_TRUE(c.give());
        EXPECT_EQ(dialogShown, shown + 1);
    }
}

TEST_F(MainRoadCommandsTest, NoKeyIsBoundToTwoEnabledActionsOfTheWindow)
{
    // Without a model and with one: the menu bar shows other menus.
    for (bool withModel : {false, true}) {
        SCOPED_TRACE(withModel ? "a model open" : "no model");
        if (withModel)
            ASSERT_TRUE(OpenModel());
        else
            StartApp();
        auto *frame = qobject_cast<QBX_MainFrame *>(app->GetMainFrame());
        ASSERT_NE(frame, nullptr);
        std::map<QString, QStringList> bound;
        for (QAction *action : KeyedActions()) {
            frame->GetCommandActions().Update(action);
            if (!action->isEnabled())
                continue;
            for (const QKeySequence &key : action->shortcuts())
                bound[key.toString()]
                    << QStringLiteral("%1 (%2)").arg(action->text()).arg(CommandIdOfAction(action));
        }
        EXPECT_FALSE(bound.empty());
        for (const auto &[key, actions] : bound)
            EXPECT_EQ(actions.size(), 1)
                << key.toStdString() << " is bound to " << actions.join(", ").toStdString();
        for (const char *key : {"F2", "F4", "F5", "F6", "F10", "Ctrl+O", "Home", "End"})
            EXPECT_TRUE(withModel || QString(key) == "Ctrl+O" || !bound.count(key))
                << key << " is enabled without a model";
        EXPECT_EQ(bound.count("Ctrl+O"), 1u);
        if (withModel)
            for (const char *key : {"F2", "F4", "F5", "F6", "F10", "Home", "End"})
                EXPECT_EQ(bound.count(key), 1u) << key;
    }
}

// In an 800 x 600 main window and in tiled windows the legend stays whole in its window: its
// title at the top, its last label above the window's bottom (it gets shorter instead).
TEST_F(MainRoadCommandsTest, LegendTitleStaysInSmallAndTiledWindows)
{
    StartApp();
    app->GetMainFrame()->showNormal();
    app->GetMainFrame()->resize(800, 600);
    QApplication::processEvents();
    for (const char *name : {"first", "second", "third", "fourth"})
        ASSERT_TRUE(OpenModel(name));
    QMdiArea *area = app->GetMdiArea();
    const auto checkLegends = [&](const char *arrangement) {
        SCOPED_TRACE(arrangement);
        for (QMdiSubWindow *window : area->subWindowList()) {
            auto *results = dynamic_cast<CLumiscopeView *>(window->widget());
            if (!results) {
                for (QWidget *child : window->findChildren<QWidget *>())
                    if ((results = dynamic_cast<CLumiscopeView *>(child)))
                        break;
            }
            ASSERT_NE(results, nullptr);
            if (!results->isVisible())
                continue;
            RecordingPaintDevice device(results->width(), results->height());
            {
                QPainter painter(&device);
                results->OnDraw(painter);
            }
            bool titled = false;
            for (const PaintCall &call : device.callsOf(PaintCall::Kind::Text)) {
                // The text's baseline; its glyphs rise about three quarters of its height above.
                const QPointF base = call.transform.map(call.points.value(0));
                if (call.text == "Sigma 1") {
                    titled = true;
                    EXPECT_GE(base.y() - 0.75 * call.rect.height(), 0) << results->height();
                }
                if (call.text.contains("MPa")
                    || call.text.contains(QRegularExpression("^\\s*-?\\d")))
                    EXPECT_LE(base.y(), results->height())
                        << call.text.toStdString() << " in " << results->height();
            }
            EXPECT_TRUE(titled) << results->width() << " x " << results->height();
        }
    };
    area->subWindowList().back()->showMaximized();
    QApplication::processEvents();
    checkLegends("maximized in 800 x 600");
    for (QMdiSubWindow *window : area->subWindowList())
        window->showNormal();
    ASSERT_TRUE(ChooseFromMenuWithMouse(57651)); // Window > Tile
    QApplication::processEvents();
    checkLegends("tiled");
}

// Stage 1 of the tunnel is one uniform field, filled in one colour: the material boundary (the
// ring round the opening) still shows on it, drawn over a dark edge.
TEST_F(MainRoadCommandsTest, MaterialBoundaryShowsOnAUniformFill)
{
    ASSERT_TRUE(OpenModel());
    ASSERT_TRUE(ChooseStage(1));
    auto *results = dynamic_cast<CLumiscopeView *>(view);
    ASSERT_NE(results, nullptr);
    const CBound_Material *ring = nullptr;
    CEntityManager &entities = doc->GetEntityManagerObject();
    for (int i = 0; i < entities.GetEntityCount() && !ring; ++i) {
        const auto *boundary = dynamic_cast<const CBound_Material *>(entities.GetEntity(i));
        if (boundary && boundary->GetKind() == CBound_Material().GetKind()
            && boundary->GetNumVertices() > 2)
            ring = boundary;
    }
    ASSERT_NE(ring, nullptr);
    const QImage shown = results->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int checked = 0;
    for (int k = 0; k < ring->GetNumVertices(); k += std::max(1, ring->GetNumVertices() / 8)) {
        const CPolyVertex v = ring->GetVertex(k);
        const QPoint p = results->GetTransform().WorldToScreen(v.x, v.y);
        if (!shown.rect().adjusted(6, 6, -6, -6).contains(p))
            continue;
        // The fill beside the ring is one colour; within a few pixels of the ring lies a dark one.
        int darkest = 255;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                darkest = std::min(darkest, qGray(shown.pixel(p + QPoint(dx, dy))));
        EXPECT_LT(darkest, 60) << "at " << v.x << ", " << v.y;
        ++checked;
    }
    EXPECT_GE(checked, 4);
}

TEST_F(MainRoadCommandsTest, WindowMenuArrangesAndListsTheOpenModels)
{
    StartApp();
    // Without a model, Exit is there and enabled, Close is not offered or not enabled.
    QAction *exit = MenuAction(57665);
    ASSERT_NE(exit, nullptr);
    auto *frame = qobject_cast<QBX_MainFrame *>(app->GetMainFrame());
    frame->GetCommandActions().Update(exit);
    EXPECT_TRUE(exit->isEnabled());

    for (const char *name : {"first", "second", "third"})
        ASSERT_TRUE(OpenModel(name));
    ASSERT_EQ(FrameCount(), 3);
    QMdiArea *area = app->GetMdiArea();
    const QList<QMdiSubWindow *> windows = area->subWindowList();
    for (QMdiSubWindow *window : windows)
        window->showNormal();

    ASSERT_TRUE(ChooseFromMenuWithMouse(57651)); // Tile
    // Tiled, the three windows lie side by side without overlapping.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            EXPECT_FALSE(windows[i]->geometry().intersects(windows[j]->geometry()))
                << i << " and " << j;
    ASSERT_TRUE(ChooseFromMenuWithKeys(57650)); // Cascade
    EXPECT_NE(windows[0]->pos(), windows[1]->pos());
    EXPECT_TRUE(windows[0]->geometry().intersects(windows[1]->geometry()));

    // The window list: one item per model, the active one checked; choosing one activates it.
    QMenu *windowMenu = nullptr;
    for (QAction *top : app->GetMainFrame()->menuBar()->actions())
        if (top->menu() && FindCommandAction(top->menu(), 57650))
            windowMenu = top->menu();
    ASSERT_NE(windowMenu, nullptr);
    Q_EMIT windowMenu->aboutToShow();
    QStringList listed;
    for (QAction *action : windowMenu->actions())
        if (CommandIdOfAction(action) >= QBX_MainFrame::kFirstWindowListItem)
            listed << action->text();
    ASSERT_EQ(listed.size(), 3) << listed.join("|").toStdString();
    EXPECT_TRUE(listed[0].startsWith("&1 ")) << listed[0].toStdString();
    ASSERT_TRUE(ChooseFromMenuWithMouse(QBX_MainFrame::kFirstWindowListItem));
    EXPECT_EQ(area->activeSubWindow(), windows[0]);

    // New Window opens a second results window on the active model.
    CLumiscopeDoc *active = qobject_cast<CLumiscopeDoc *>(app->GetActiveView()->GetDocument());
    ASSERT_TRUE(ChooseFromMenuWithKeys(57648));
    EXPECT_EQ(FrameCount(), 4);
    EXPECT_EQ(app->GetActiveView()->GetDocument(), active);
}

TEST_F(MainRoadCommandsTest, CloseExitToolbarsAndStatusBarFromTheMenus)
{
    ASSERT_TRUE(OpenModel());
    QMainWindow *main = app->GetMainFrame();
    // View > Toolbar and View > Status Bar hide and show their bars.
    QStatusBar *status = main->statusBar();
    ASSERT_TRUE(ChooseFromMenuWithMouse(59393));
    EXPECT_FALSE(status->isVisible());
    ASSERT_TRUE(ChooseFromMenuWithKeys(59393));
    EXPECT_TRUE(status->isVisible());
    ASSERT_TRUE(ChooseFromMenuWithMouse(59392));
    for (QToolBar *bar : main->findChildren<QToolBar *>())
        if (bar->objectName() != "10016") // the command bar stays
            EXPECT_FALSE(bar->isVisible()) << bar->objectName().toStdString();
    ASSERT_TRUE(ChooseFromMenuWithKeys(59392));
    EXPECT_TRUE(main->findChild<QToolBar *>("6006")->isVisible());

    // File > Close closes the model's window; the recent list opens it again.
    ASSERT_TRUE(ChooseFromMenuWithMouse(57602));
    QApplication::processEvents();
    EXPECT_EQ(FrameCount(), 0);
    ASSERT_TRUE(ChooseFromMenuWithMouse(QBX_App::kFirstRecentFile));
    EXPECT_EQ(FrameCount(), 1);

    // File > Exit closes the main window.
    ASSERT_TRUE(ChooseFromMenuWithKeys(57665));
    QApplication::processEvents();
    EXPECT_FALSE(main->isVisible());
}

} // namespace
