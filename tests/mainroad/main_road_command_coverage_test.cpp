// Every command of the program's menus, pop-ups and toolbars, checked against the window that
// shows it: with that window active the command reaches a handler, or the item is one the window
// shows greyed because its handler belongs to another window (the first list below, with the
// reason). The menus are read as each window shows them: the menu bar with no model open, the
// results window's menu bar, context pop-ups, drop-downs and toolbars, and the menu bars and
// pop-ups of the 3-D window, the Info Viewer and both kinds of chart window. The other way round,
// every command a window answers is an item, button or key of a window that answers it, but for a
// short list kept off them on purpose (the second list).
#include "main_road_support.h"

#include "charts/zivavev_view.h"
#include "charts/zivavev_view_tarno.h"
#include "document/lumiscope_doc.h"
#include "framework/app/command_ui.h"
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

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>

using namespace mainroad;

namespace {

// The windows a user works in, each with the menus it shows.
enum Window { kNoModel, kResults, kMesh, kViewer, kChart, kSlopeChart, kWindowCount };
constexpr std::array<const char *, kWindowCount> kWindowNames
    = {"no model open", "results window", "3-D window",
       "Info Viewer",   "chart window",   "strength-reduction chart window"};

// Items a window shows greyed: their handlers belong to another window (or to none), as the
// routing of commands gives it.
constexpr const char *kResultsViewOnly
    = "a results-window command (CLumiscopeView): the 3-D window, a CCommonLumiscopeView, greys it";
constexpr const char *kAutoOptionsIn3D
    = "an Auto Options command of the results window (CLumiscopeView): the 3-D window greys it";
// clang-format off
const std::map<std::pair<Window, int>, const char *> kGreyedIn = {
    {{kMesh, 44012}, "Sigma Z: the common view has no handler for its item"},
    {{kMesh, 44017}, kResultsViewOnly}, {{kMesh, 44184}, kResultsViewOnly},
    {{kMesh, 44018}, kResultsViewOnly}, {{kMesh, 44019}, kResultsViewOnly},
    {{kMesh, 44039}, kResultsViewOnly}, {{kMesh, 44091}, kResultsViewOnly},
    {{kMesh, 44061}, "Input Data: the 3-D window's menu holds it, no handler of the window answers"},
    {{kMesh, 44117}, kAutoOptionsIn3D}, {{kMesh, 44118}, kAutoOptionsIn3D},
    {{kMesh, 44119}, kAutoOptionsIn3D}, {{kMesh, 44120}, kAutoOptionsIn3D},
    {{kMesh, 44121}, kAutoOptionsIn3D}, {{kMesh, 44122}, kAutoOptionsIn3D},
    {{kMesh, 44123}, kAutoOptionsIn3D}, {{kMesh, 44185}, kAutoOptionsIn3D},
};

// Commands some window answers that no item, button or key of a window answering them issues,
// each with the reason it stays off them.
constexpr const char *kFramework = "a framework drawing-view command no menu here issues";
constexpr const char *kFrameworkDocument = "the framework document's command: no menu here issues it";
constexpr const char *kApplication = "the framework application's open-in-folder command: no menu "
                                     "here issues it";
constexpr const char *kWindowKey = "a key the results window handles itself";
constexpr const char *kAutoOptions = "in 6005's Auto Options pop-up, which the 3-D window does not "
                                     "answer; the results window's menus do not hold it";
constexpr const char *kRecentFile = "a recent-file item the File menu adds at run time";
constexpr const char *kRecentFolder = "a Recent Folders entry the File menu adds at run time";
constexpr const char *kUndo = "the framework's undo of drawing documents, no item here";
const std::map<int, const char *> kKeptOffTheMenus = {
    // The framework drawing view's own commands (zooms, states, grid and snap dialogs): answered for
    // any menu, toolbar or key that issues them; this program's menus issue only 33006 and 33007.
    {33000, kFramework}, {33001, kFramework}, {33002, kFramework}, {33003, kFramework},
    {33004, kFramework}, {33005, kFramework}, {33008, kFramework}, {33009, kFramework},
    {33010, kFramework}, {33011, kFramework}, {33012, kFramework}, {33013, kFramework},
    {33014, kFramework}, {33015, kFramework}, {33016, kFramework}, {33017, kFramework},
    {33018, kFramework}, {33019, kFramework}, {33020, kFramework}, {33021, kFramework},
    {33022, kFramework}, {33023, kFramework}, {33024, kFramework}, {33025, kFramework},
    {33029, kFrameworkDocument}, {33030, kFrameworkDocument}, {33031, kFramework},
    // The Recent Folders entries after the first (33033), which the File menu makes as it opens.
    {33034, kRecentFolder}, {33035, kRecentFolder}, {33036, kRecentFolder},
    {33037, kRecentFolder}, {33038, kRecentFolder},
    {33047, kFramework}, {33048, kFramework}, {33049, kFramework}, {33051, kFramework},
    {33052, kFramework}, {33053, kApplication}, {33054, kApplication}, {33055, kApplication},
    {33056, kApplication}, {33057, kApplication}, {33058, kFramework}, {33060, kFramework},
    {33061, kFramework}, {33062, kFramework}, {33063, kFramework}, {33064, kFramework},
    {33065, kFramework}, {33066, kFramework}, {33069, kFramework}, {33070, kFrameworkDocument},
    {33071, kFrameworkDocument},
    // Keys the results window takes itself: PageUp and Ctrl+PageUp, PageDown and Ctrl+PageDown
    // step the stages, the arrow keys pan; Ctrl+A adds an animation frame.
    {44109, kWindowKey}, {44110, kWindowKey}, {44111, kWindowKey}, {44112, kWindowKey},
    {44113, kWindowKey}, {44114, kWindowKey}, {44135, kWindowKey},
    // Items of the 3-D window's menu, which greys them; the results window answers them, and its
    // user reaches the same work another way.
    {44018, "in 6005's View menu only; the results window runs it from its legend's Format..."},
    {44019, "in 6005's Data menu only; the results window takes user data from its quantity list"},
    {44039, "in 6005's View menu only; the results window switches its stress block from its pop-ups"},
    {44117, kAutoOptions}, {44118, kAutoOptions}, {44119, kAutoOptions}, {44120, kAutoOptions},
    {44121, kAutoOptions}, {44122, kAutoOptions}, {44123, kAutoOptions}, {44185, kAutoOptions},
    {44199, "the display toolbar's elements switch of the sibling builds; 44094 stands for it here"},
    {44284, "Scale... of the sibling builds' menus; the locked zoom runs it"},
    {44293, "the verification folders have no item in this build"},
    {44329, "the verification folders have no item in this build"},
    {44330, "the verification folders have no item in this build"},
    {44312, "Zoom Slope of the sibling builds' menus"},
    {44449, "the extended data tips have no menu item, toolbar button or key"},
    {44464, "the vertex coordinates of the boundary a pop-up is opened on: no pop-up holds it"},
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
constexpr int kMaintenanceMenu = 6035;
constexpr int kDropDownMenus = 6029;
constexpr int kChartPopups = 6015;
constexpr int kSlopeChartPopups = 6023;
constexpr int kResultsPopups = 6011;
const int kMainToolBars[] = {6000, 6006, 6008, 6010, 6033, 6013, 6016};

// Every action of the menu and its sub-menus.
void CollectActions(const QMenu *menu, std::set<QAction *> &actions)
{
    for (QAction *action : menu->actions()) {
        actions.insert(action);
        if (action->menu())
            CollectActions(action->menu(), actions);
    }
}

// Every command id of the menu and its popups, hidden items too (a menu shows some of them only
// while its window's model has what they work on).
void CollectCommands(const QMenu *menu, std::set<int> &ids)
{
    std::set<QAction *> actions;
    CollectActions(menu, actions);
    for (const QAction *action : actions)
        if (const int id = action->menu() ? 0 : CommandIdOfAction(action))
            ids.insert(id);
}

// The commands of the menu resource, or of its popups of the names given.
std::set<int> ResourceCommands(int menuId, const std::set<QString> &popups = {})
{
    std::set<int> ids;
    const std::unique_ptr<QMenu> menu = BuildMenuResource(menuId);
    if (!menu)
        return ids;
    for (const QAction *top : menu->actions())
        if (top->menu() && (popups.empty() || popups.count(top->menu()->title())))
            CollectCommands(top->menu(), ids);
    return ids;
}

std::set<int> MenuBarCommands(QMainWindow &window)
{
    std::set<int> ids;
    for (const QAction *top : window.menuBar()->actions())
        if (top->menu())
            CollectCommands(top->menu(), ids);
    return ids;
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

TEST_F(MainRoadTest, EveryItemOfEachWindowsMenusReachesAHandlerOfThatWindow)
{
    // Strength reduction and load steps, so that both kinds of chart window open.
    const fixtures::FixtureResult fx = KirschTunnel(1200)
                                           .strengthReduction({1.0, 1.2, 1.4})
                                           .loadSteps(3)
                                           .archive()
                                           .write(path("tunnel"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    StartApp();
    auto *frame = qobject_cast<QBX_MainFrame *>(app->GetMainFrame());
    ASSERT_NE(frame, nullptr);
    Catcher catcher;

    std::array<std::set<int>, kWindowCount> shown; // the items and buttons each window shows
    std::array<std::set<int>, kWindowCount> routed, answered;
    // Routes each command of the list with the window show() makes active.
    auto routeIn = [&](Window window, const std::set<int> &list,
                       const std::function<bool()> &show) {
        for (const int id : list) {
            if (kEndTheWindow.count(id) || routed[window].count(id))
                continue;
            // A command may open another window (the Info Viewer) or close the model's window.
            ASSERT_TRUE(show()) << kWindowNames[window] << " " << id << " " << Said().toStdString();
            routed[window].insert(id);
            if (frame->RouteCommand(id))
                answered[window].insert(id);
            QApplication::processEvents();
        }
    };
    const std::set<int> candidates = CandidateCommands();
    auto join = [](const std::vector<int> &list) {
        QStringList texts;
        for (const int id : list)
            texts << QStringLiteral("%1 %2").arg(id).arg(CommandMenuText(id));
        return texts.join(", ").toStdString();
    };
    // The window's items reach its handlers, or show greyed for the reason listed; the window
    // is the active one.
    auto checkItems = [&](Window window) {
        SCOPED_TRACE(kWindowNames[window]);
        std::vector<int> unanswered, answeredButListed, greyedButEnabled;
        for (const int id : shown[window]) {
            if (kEndTheWindow.count(id))
                continue;
            const bool listed = kGreyedIn.count({window, id}) > 0;
            if (answered[window].count(id)) {
                if (listed)
                    answeredButListed.push_back(id);
                continue;
            }
            if (!listed) {
                unanswered.push_back(id);
                continue;
            }
            QBX_CommandUI state;
            state.id = id;
            if (frame->UpdateCommand(state) && state.enabled)
                greyedButEnabled.push_back(id);
        }
        EXPECT_TRUE(unanswered.empty()) << "no handler of the window: " << join(unanswered);
        EXPECT_TRUE(answeredButListed.empty())
            << "answered now, take them off the greyed list: " << join(answeredButListed);
        EXPECT_TRUE(greyedButEnabled.empty())
            << "listed as greyed, but enabled: " << join(greyedButEnabled);
    };

    // No model open: the menu bar of the main frame alone, and what the program answers then.
    shown[kNoModel] = MenuBarCommands(*frame);
    ASSERT_TRUE(shown[kNoModel].count(57605)) << "File > Page Setup...";
    const auto noModel = [&] { return app->GetActiveView() == nullptr; };
    routeIn(kNoModel, shown[kNoModel], noModel);
    routeIn(kNoModel, candidates, noModel);
    ASSERT_FALSE(HasFatalFailure());
    checkItems(kNoModel);

    ASSERT_NE(OpenThroughFileOpen(fx.archiveFile), nullptr) << Said().toStdString();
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
    auto showViewer = [&] {
        for (QMdiSubWindow *window : app->GetMdiArea()->subWindowList()) {
            if (window->findChild<CInfoViewer *>()) {
                app->GetMdiArea()->setActiveSubWindow(window);
                return qobject_cast<CInfoViewer *>(app->GetActiveView()) != nullptr;
            }
        }
        if (!showResults() || !frame->RouteCommand(CInfoViewer::kInfoViewer))
            return false;
        QApplication::processEvents();
        return qobject_cast<CInfoViewer *>(app->GetActiveView()) != nullptr;
    };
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
    // The load-step chart stands for the general chart window, the strength-reduction chart for
    // the slope chart window.
    auto showChart = [&](auto *kind, int openingCommand) {
        using View = std::remove_pointer_t<decltype(kind)>;
        return std::function<bool()>([&, openingCommand] {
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
        });
    };
    std::array<std::function<bool()>, kWindowCount> show
        = {noModel,
           showResults,
           showMesh,
           showViewer,
           showChart(static_cast<CZivavevView *>(nullptr), kLoadStepPlot),
           showChart(static_cast<CZivavevViewTarno *>(nullptr), kGraphShearStrengthReduction)};

    // What each window shows: its menu bar as it is while the window is active, and the pop-ups
    // it opens. The results window also shows the main frame's toolbars with their drop-downs,
    // the stage tabs' pop-up and the maintenance popup.
    std::set<int> toolBars;
    for (const int id : kMainToolBars)
        if (const QBX_ToolBar *bar = frame->GetToolBarManager().FindToolBar(id))
            for (const QAction *action : bar->actions())
                if (const int command = CommandIdOfAction(action))
                    toolBars.insert(command);
    ASSERT_GT(toolBars.size(), 30u);
    const std::set<int> dropDowns = ResourceCommands(kDropDownMenus);
    const std::map<Window, std::vector<std::set<int>>> popups = {
        {kResults,
         {ResourceCommands(kResultsPopups), dropDowns, toolBars,
          ResourceCommands(CInfoViewer::kContextMenu, {"StageTabs"}),
          ResourceCommands(kMaintenanceMenu)}},
        {kMesh, {}},
        {kViewer, {ResourceCommands(CInfoViewer::kContextMenu, {"Copy"})}},
        {kChart, {ResourceCommands(kChartPopups)}},
        {kSlopeChart,
         {ResourceCommands(kSlopeChartPopups, {"ZoomTools", "ZoomWindow", "Iteration"})}},
    };
    for (const auto &[window, lists] : popups) {
        ASSERT_TRUE(show[window]()) << kWindowNames[window];
        shown[window] = MenuBarCommands(*frame);
        for (const std::set<int> &list : lists)
            shown[window].insert(list.begin(), list.end());
    }
    if (const std::optional<std::vector<int>> buttons = GetToolBarResource(CMeshView::kToolBar))
        for (const int id : *buttons)
            if (id)
                shown[kMesh].insert(id);
    ASSERT_TRUE(shown[kMesh].count(CMeshView::k3DDisplayOptions));
    ASSERT_TRUE(shown[kChart].count(44124));
    ASSERT_TRUE(shown[kSlopeChart].count(44425));
    ASSERT_TRUE(shown[kResults].count(44131));

    for (const auto &[window, lists] : popups) {
        routeIn(window, shown[window], show[window]);
        ASSERT_FALSE(HasFatalFailure());
    }
    for (int w = kResults; w < kWindowCount; ++w) {
        ASSERT_TRUE(show[w]()) << kWindowNames[w];
        checkItems(Window(w));
    }
    for (const auto &[place, reason] : kGreyedIn)
        EXPECT_TRUE(shown[place.first].count(place.second))
            << place.second << " is on the greyed list but not in the menus of the "
            << kWindowNames[place.first];

    // The other way round. A command is reachable in a window when the window shows its item, or
    // when it has a key there; the main frame's toolbars show in every window with a model.
    std::set<int> keys;
    for (const QAction *action : frame->GetCommandActions().Actions())
        if (const int id = CommandIdOfAction(action); id && !action->shortcuts().isEmpty())
            keys.insert(id);
    auto reachable = [&](Window window, int id) {
        return shown[window].count(id) || keys.count(id)
            || (window != kNoModel && toolBars.count(id));
    };
    auto reached = [&](int id) {
        for (int w = 0; w < kWindowCount; ++w)
            if (answered[w].count(id) && reachable(Window(w), id))
                return true;
        return false;
    };
    std::set<int> pending;
    for (const int id : candidates)
        if (!reached(id))
            pending.insert(id);
    for (int w = kResults; w < kWindowCount; ++w) {
        routeIn(Window(w), pending, show[w]);
        ASSERT_FALSE(HasFatalFailure());
    }
    std::vector<int> offTheMenus, listedButReached, listedButUnanswered;
    for (const int id : candidates) {
        if (kEndTheWindow.count(id))
            continue;
        bool answeredSomewhere = false;
        for (int w = 0; w < kWindowCount; ++w)
            answeredSomewhere = answeredSomewhere || answered[w].count(id);
        const bool listed = kKeptOffTheMenus.count(id) > 0;
        if (answeredSomewhere && !reached(id) && !listed)
            offTheMenus.push_back(id);
        if (listed && reached(id))
            listedButReached.push_back(id);
        if (listed && !answeredSomewhere)
            listedButUnanswered.push_back(id);
    }
    EXPECT_TRUE(offTheMenus.empty())
        << "answered, but in no menu, pop-up, toolbar or key of a window that answers it: "
        << join(offTheMenus);
    EXPECT_TRUE(listedButReached.empty())
        << "reachable now, take them off the list: " << join(listedButReached);
    EXPECT_TRUE(listedButUnanswered.empty())
        << "no handler answers them, take them off the list: " << join(listedButUnanswered);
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
