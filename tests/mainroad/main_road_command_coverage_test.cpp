// Every command the program offers in its menus, context menus and toolbars reaches a handler,
// with the example tunnel open in a results window (the 3-D window's menu and toolbar with the
// 3-D window active, the Info Viewer's with the Info Viewer active, the chart windows' menus with
// a chart window active), except the commands of the list below, whose windows and dialogs are
// not built yet. The list only shrinks: a command on it that finds a handler fails the test until
// it is taken off. The other way round, every command a handler answers is in a menu, pop-up,
// toolbar or key of the program, but for a short list kept off them on purpose.
#include "main_road_support.h"

#include "charts/zivavev_view.h"
#include "charts/zivavev_view_tarno.h"
#include "document/lumiscope_doc.h"
#include "framework/app/doc_template.h"
#include "reports/info_viewer.h"
#include "resources/command_table.h"
#include "shell/command_actions.h"
#include "shell/lumiscope_app.h"
#include "shell/main_frame.h"
#include "shell/toolbar_manager.h"
#include "shell/toolbar_resources.h"
#include "views/view_3d.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <type_traits>

using namespace mainroad;

namespace {

// Commands no handler takes yet: their windows, panels, tools and dialogs come later. Whoever
// builds one takes its id off.
const std::set<int> kNotHandledYet = {};

// Commands some handler answers that no menu, pop-up, toolbar or key of the program issues, each
// with the reason it stays off them.
constexpr const char *kFramework = "a framework drawing-view command no menu here issues";
constexpr const char *kWindowKey = "a key the results window handles itself";
constexpr const char *kAutoOptions = "the Auto Options popup is not in this program's menus";
constexpr const char *kRecentFile = "a recent-file item the File menu adds at run time";
constexpr const char *kRecentFolder = "a Recent Folders entry the File menu adds at run time";
constexpr const char *kUndo = "the framework's undo of drawing documents, no item here";
// clang-format off
const std::map<int, const char *> kKeptOffTheMenus = {
    // The framework drawing view's own commands (zooms, states, grid and snap dialogs): answered for
    // any menu, toolbar or key that issues them; this program's menus issue only 33006 and 33007.
    {33000, kFramework}, {33001, kFramework}, {33002, kFramework}, {33003, kFramework},
    {33004, kFramework}, {33005, kFramework}, {33008, kFramework}, {33009, kFramework},
    {33010, kFramework}, {33011, kFramework}, {33012, kFramework}, {33013, kFramework},
    {33014, kFramework}, {33015, kFramework}, {33016, kFramework}, {33017, kFramework},
    {33018, kFramework}, {33019, kFramework}, {33020, kFramework}, {33021, kFramework},
    {33022, kFramework}, {33023, kFramework}, {33024, kFramework}, {33025, kFramework},
    {33029, kFramework}, {33030, kFramework}, {33031, kFramework},
    // The Recent Folders entries after the first (33033), which the File menu makes as it opens.
    {33034, kRecentFolder}, {33035, kRecentFolder}, {33036, kRecentFolder},
    {33037, kRecentFolder}, {33038, kRecentFolder},
    {33047, kFramework}, {33048, kFramework}, {33049, kFramework}, {33051, kFramework},
    {33052, kFramework}, {33053, kFramework}, {33054, kFramework}, {33055, kFramework},
    {33056, kFramework}, {33057, kFramework}, {33058, kFramework}, {33060, kFramework},
    {33061, kFramework}, {33062, kFramework}, {33063, kFramework}, {33064, kFramework},
    {33065, kFramework}, {33066, kFramework}, {33069, kFramework}, {33070, kFramework},
    {33071, kFramework},
    // Keys the results window takes itself: PageUp and Ctrl+PageUp, PageDown and Ctrl+PageDown
    // step the stages, the arrow keys pan; Ctrl+A adds an animation frame.
    {44109, kWindowKey}, {44110, kWindowKey}, {44111, kWindowKey}, {44112, kWindowKey},
    {44113, kWindowKey}, {44114, kWindowKey}, {44135, kWindowKey},
    // The Auto Options commands belong to a popup of menus this program does not show.
    {44117, kAutoOptions}, {44118, kAutoOptions}, {44119, kAutoOptions}, {44120, kAutoOptions},
    {44121, kAutoOptions}, {44122, kAutoOptions}, {44123, kAutoOptions}, {44185, kAutoOptions},
    {44199, "the display toolbar's elements switch of the sibling builds; 44094 stands for it here"},
    {44284, "Scale... of the sibling builds' menus; the locked zoom runs it"},
    {44293, "the verification folders have no item in this build"},
    {44329, "the verification folders have no item in this build"},
    {44330, "the verification folders have no item in this build"},
    {44449, "the extended data tips have no menu item, toolbar button or key"},
    {44464, "the vertex coordinates of the boundary a pop-up is opened on: no pop-up holds it"},
    // Not listed: Export Image (44131). The results window answers it as a pop-up command, but
    // none of that window's pop-ups holds the item; the chart windows' pop-ups do, so it counts
    // as reachable here.
    {57603, "a results document is not saved: Save does nothing"},
    {57608, "print direct, which no item leads to"},
    // The recent-file list's further items, which the File menu adds at run time.
    {57617, kRecentFile}, {57618, kRecentFile}, {57619, kRecentFile}, {57620, kRecentFile},
    {57621, kRecentFile}, {57622, kRecentFile}, {57623, kRecentFile},
    {57643, kUndo}, {57644, kUndo},
    {57669, "the framework's context help, which no item leads to"},
};
// clang-format on

// The command ids a handler might answer: the command table's, and every id of the ranges the
// program's commands are numbered in.
std::set<int> CandidateCommands()
{
    std::set<int> ids;
    for (const CommandInfo &info : GetCommandTable())
        ids.insert(info.id);
    for (int id = 33000; id <= 33100; ++id)
        ids.insert(id);
    for (int id = 44000; id <= 44500; ++id)
        ids.insert(id);
    for (int id = 57600; id <= 57700; ++id)
        ids.insert(id);
    return ids;
}

// Commands that end the window or the program: the commands test chooses them itself.
const std::set<int> kEndTheWindow = {57602, 57665};

constexpr int kNew3DWindow = 44164;
constexpr int kGraphShearStrengthReduction = 44339;
constexpr int kLoadStepPlot = 44382;
constexpr int kMeshWindowMenu = 6005;

// Every command id of the menu and its popups.
void CollectCommands(const QMenu *menu, std::set<int> &ids)
{
    for (const QAction *action : menu->actions()) {
        if (action->menu())
            CollectCommands(action->menu(), ids);
        else if (const int id = CommandIdOfAction(action))
            ids.insert(id);
    }
}

// Where the commands go when they open something: web pages and mail are recorded, modal windows
// are closed as soon as they show.
class Catcher : public QObject
{
    Q_OBJECT
public:
    Catcher()
    {
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::setUrlHandler(scheme, this, "Open");
        connect(&m_closer, &QTimer::timeout, this, [] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        m_closer.start(5);
    }
    ~Catcher() override
    {
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;

public Q_SLOTS:
    void Open(const QUrl &url) { opened << url; }

private:
    QTimer m_closer;
};

TEST_F(MainRoadTest, EveryCommandOfTheMenusAndToolbarsReachesAHandler)
{
    // Strength reduction and load steps, so that both kinds of chart window open.
    const fixtures::FixtureResult fx = KirschTunnel(1200)
                                           .strengthReduction({1.0, 1.2, 1.4})
                                           .loadSteps(3)
                                           .archive()
                                           .write(path("tunnel"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    StartApp();
    ASSERT_NE(OpenThroughFileOpen(fx.archiveFile), nullptr) << Said().toStdString();
    auto *frame = qobject_cast<QBX_MainFrame *>(app->GetMainFrame());
    ASSERT_NE(frame, nullptr);

    std::set<int> ids;
    for (const int menuId : GetMenuResourceIds())
        if (const std::unique_ptr<QMenu> menu = BuildMenuResource(menuId))
            CollectCommands(menu.get(), ids);
    for (const QBX_ToolBar *bar : frame->GetToolBarManager().GetToolBars())
        for (const QAction *action : bar->actions())
            if (const int id = CommandIdOfAction(action))
                ids.insert(id);
    ASSERT_GT(ids.size(), 200u);

    // The model's results window becomes the active one again; when a command closed it (a
    // reload), the model opens again.
    auto showResults = [&] {
        if (app->GetActiveResultsView())
            return true;
        for (QMdiSubWindow *window : app->GetMdiArea()->subWindowList()) {
            app->GetMdiArea()->setActiveSubWindow(window);
            if (app->GetActiveResultsView())
                return true;
        }
        return OpenThroughFileOpen(fx.archiveFile) != nullptr;
    };
    Catcher catcher;
    std::set<int> handledIds;
    // Routes each command of the list with the window show() makes active.
    auto routeWith = [&](const std::set<int> &list, const std::function<bool()> &show,
                         std::set<int> &handled) {
        for (const int id : list) {
            if (kEndTheWindow.count(id))
                continue;
            // A command may open another window (the Info Viewer) or close the model's window.
            ASSERT_TRUE(show()) << id << " " << Said().toStdString();
            if (frame->RouteCommand(id))
                handled.insert(id);
            QApplication::processEvents();
        }
    };
    routeWith(ids, showResults, handledIds);
    ASSERT_FALSE(HasFatalFailure());

    // The commands of the Info Viewer's menus reach its view while it is the active window.
    std::set<int> viewerIds;
    for (const int menuId : {int(CInfoViewerFrame::kIcon), int(CInfoViewer::kContextMenu)})
        if (const std::unique_ptr<QMenu> menu = BuildMenuResource(menuId))
            CollectCommands(menu.get(), viewerIds);
    auto showViewer = [&] {
        if (!qobject_cast<CInfoViewer *>(app->GetActiveView())
            && (!showResults() || !frame->RouteCommand(CInfoViewer::kInfoViewer)))
            return false;
        QApplication::processEvents();
        return qobject_cast<CInfoViewer *>(app->GetActiveView()) != nullptr;
    };
    routeWith(viewerIds, showViewer, handledIds);
    ASSERT_FALSE(HasFatalFailure());

    // The commands of the 3-D window's menu and toolbar reach it while it is the active window.
    std::set<int> meshIds;
    if (const std::unique_ptr<QMenu> menu = BuildMenuResource(kMeshWindowMenu))
        CollectCommands(menu.get(), meshIds);
    if (const std::optional<std::vector<int>> buttons = GetToolBarResource(CMeshView::kToolBar))
        meshIds.insert(buttons->begin(), buttons->end());
    meshIds.erase(0);
    ASSERT_TRUE(meshIds.count(CMeshView::k3DDisplayOptions));
    auto showMesh = [&] {
        for (QMdiSubWindow *window : app->GetMdiArea()->subWindowList()) {
            if (window->findChild<CMeshView *>()) {
                app->GetMdiArea()->setActiveSubWindow(window);
                return qobject_cast<CMeshView *>(app->GetActiveView()) != nullptr;
            }
        }
        if (!showResults() || !frame->RouteCommand(kNew3DWindow))
            return false;
        QApplication::processEvents();
        return qobject_cast<CMeshView *>(app->GetActiveView()) != nullptr;
    };
    routeWith(meshIds, showMesh, handledIds);
    ASSERT_FALSE(HasFatalFailure());

    // The chart windows' menus (as each kind of chart window shows its menu bar) and pop-ups
    // reach the chart while it is the active window: the load-step chart stands for the general
    // chart window, the strength-reduction chart for the slope chart window.
    auto showChart = [&](auto *kind, int openingCommand) {
        using View = std::remove_pointer_t<decltype(kind)>;
        return [&, openingCommand] {
            for (QMdiSubWindow *window : app->GetMdiArea()->subWindowList()) {
                if (window->findChild<View *>()) {
                    app->GetMdiArea()->setActiveSubWindow(window);
                    return qobject_cast<View *>(app->GetActiveView()) != nullptr;
                }
            }
            if (!showResults() || !frame->RouteCommand(openingCommand))
                return false;
            QApplication::processEvents();
            return qobject_cast<View *>(app->GetActiveView()) != nullptr;
        };
    };
    const auto chartMenuIds = [&](int templateIndex, int popupMenu) {
        std::set<int> list;
        if (const CDocTemplate *chartTemplate = app->GetDocTemplate(templateIndex))
            if (const QMenu *menu = chartTemplate->GetSharedMenu())
                CollectCommands(menu, list);
        if (const std::unique_ptr<QMenu> menu = BuildMenuResource(popupMenu))
            CollectCommands(menu.get(), list);
        return list;
    };
    const std::set<int> chartIds = chartMenuIds(CLumiscopeApp::kChartTemplate, 6015);
    ASSERT_TRUE(chartIds.count(44124));
    routeWith(chartIds, showChart(static_cast<CZivavevView *>(nullptr), kLoadStepPlot), handledIds);
    ASSERT_FALSE(HasFatalFailure());
    const std::set<int> slopeChartIds = chartMenuIds(CLumiscopeApp::kSlopeChartTemplate, 6023);
    ASSERT_TRUE(slopeChartIds.count(44425));
    routeWith(slopeChartIds,
              showChart(static_cast<CZivavevViewTarno *>(nullptr), kGraphShearStrengthReduction),
              handledIds);
    ASSERT_FALSE(HasFatalFailure());

    std::vector<int> unhandled, handledButListed;
    for (const int id : ids) {
        if (kEndTheWindow.count(id))
            continue;
        const bool handled = handledIds.count(id) > 0;
        if (!handled && !kNotHandledYet.count(id))
            unhandled.push_back(id);
        if (handled && kNotHandledYet.count(id))
            handledButListed.push_back(id);
    }
    auto join = [](const std::vector<int> &list) {
        QStringList texts;
        for (const int id : list)
            texts << QStringLiteral("%1 %2").arg(id).arg(CommandMenuText(id));
        return texts.join(", ").toStdString();
    };
    EXPECT_TRUE(unhandled.empty()) << "no handler: " << join(unhandled);
    EXPECT_TRUE(handledButListed.empty())
        << "handled now, take them off the list: " << join(handledButListed);
    for (const int id : kNotHandledYet)
        EXPECT_TRUE(ids.count(id)) << id << " is on the list but on no menu or toolbar";

    // The other way round: what the windows answer beyond the items and keys that issue commands.
    std::set<int> reachable = ids;
    for (const std::set<int> *windowIds : std::initializer_list<const std::set<int> *> {
             &viewerIds, &meshIds, &chartIds, &slopeChartIds})
        reachable.insert(windowIds->begin(), windowIds->end());
    for (const QAction *action : frame->GetCommandActions().Actions())
        if (const int id = CommandIdOfAction(action); id && !action->shortcuts().isEmpty())
            reachable.insert(id);
    std::set<int> hidden;
    for (const int id : CandidateCommands())
        if (!reachable.count(id) && !kEndTheWindow.count(id))
            hidden.insert(id);
    std::set<int> answered;
    routeWith(hidden, showResults, answered);
    routeWith(hidden, showViewer, answered);
    routeWith(hidden, showMesh, answered);
    routeWith(hidden, showChart(static_cast<CZivavevView *>(nullptr), kLoadStepPlot), answered);
    routeWith(hidden,
              showChart(static_cast<CZivavevViewTarno *>(nullptr), kGraphShearStrengthReduction),
              answered);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<int> offTheMenus, listedButReachable, listedButUnanswered;
    for (const int id : answered)
        if (!kKeptOffTheMenus.count(id))
            offTheMenus.push_back(id);
    for (const auto &[id, reason] : kKeptOffTheMenus) {
        if (reachable.count(id))
            listedButReachable.push_back(id);
        else if (!answered.count(id))
            listedButUnanswered.push_back(id);
    }
    EXPECT_TRUE(offTheMenus.empty())
        << "answered, but in no menu, pop-up, toolbar or key: " << join(offTheMenus);
    EXPECT_TRUE(listedButReachable.empty())
        << "reachable now, take them off the list: " << join(listedButReachable);
    EXPECT_TRUE(listedButUnanswered.empty())
        << "no handler answers them, take them off the list: " << join(listedButUnanswered);
}

// Every action of the menu and its sub-menus.
void CollectActions(const QMenu *menu, std::set<QAction *> &actions)
{
    for (QAction *action : menu->actions()) {
        actions.insert(action);
        if (action->menu())
            CollectActions(action->menu(), actions);
    }
}

// Every action a key reaches in the main window: the window's own, the menu bar's items, the
// toolbars' buttons and the items of their drop-down menus, and those of the windows inside it.
std::set<QAction *> ActionsOfTheWindow(QMainWindow *window)
{
    std::set<QAction *> actions;
    for (QAction *action : window->actions())
        actions.insert(action);
    for (QAction *top : window->menuBar()->actions()) {
        actions.insert(top);
        if (top->menu())
            CollectActions(top->menu(), actions);
    }
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        for (QAction *action : widget->actions()) {
            actions.insert(action);
            if (action->menu())
                CollectActions(action->menu(), actions);
        }
        if (auto *button = qobject_cast<QToolButton *>(widget); button && button->menu())
            CollectActions(button->menu(), actions);
    }
    return actions;
}

// No key belongs to two actions of one window, drop-down menus of toolbar buttons included: Qt
// answers such a key with neither ("Ambiguous shortcut overload") and the command does nothing.
TEST_F(MainRoadTest, NoTwoActionsOfTheWindowShareAKey)
{
    fixtures::GroundwaterField field;
    field.gx = -0.05;
    const fixtures::FixtureResult fx = fixtures::FixtureBuilder()
                                           .rectangle(fixtures::ElementKind::Tri3, 8, 4, 20, 10)
                                           .linearField()
                                           .groundwater(fixtures::Groundwater::Only, field)
                                           .write(path("flow"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    CLumiscopeDoc *doc = nullptr;
    ASSERT_NE(OpenResultsView(fx.modelFile, doc), nullptr);
    auto *frame = qobject_cast<QBX_MainFrame *>(app->GetMainFrame());
    ASSERT_NE(frame, nullptr);

    // The drop-down menus are filled when they open.
    frame->UpdateToolBarButtons();
    int dropDowns = 0;
    for (const QBX_ToolBar *bar : frame->GetToolBarManager().GetToolBars()) {
        for (QToolButton *button : bar->findChildren<QToolButton *>()) {
            // A greyed button opens nothing; its menu stays empty.
            if (!button->menu() || !button->isVisible() || !button->isEnabled())
                continue;
            OpenToolButtonDropDown(button);
            EXPECT_FALSE(button->menu()->actions().isEmpty())
                << CommandIdOfAction(button->defaultAction());
            ++dropDowns;
        }
    }
    ASSERT_GT(dropDowns, 10);

    std::map<QString, std::set<QAction *>> byKey;
    for (QAction *action : ActionsOfTheWindow(frame))
        for (const QKeySequence &key : action->shortcuts())
            byKey[key.toString(QKeySequence::PortableText)].insert(action);
    ASSERT_FALSE(byKey.empty());
    for (const auto &[key, actions] : byKey) {
        QStringList holders;
        for (const QAction *action : actions)
            holders << QStringLiteral("%1 %2").arg(CommandIdOfAction(action)).arg(action->text());
        EXPECT_EQ(actions.size(), 1u)
            << key.toStdString() << ": " << holders.join(", ").toStdString();
    }
}

} // namespace

#include "main_road_command_coverage_test.moc"
