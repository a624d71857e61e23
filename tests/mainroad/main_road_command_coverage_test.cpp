// Every command the program offers in its menus, context menus and toolbars reaches a handler,
// with the example tunnel open in a results window (the 3-D window's menu and toolbar with the
// 3-D window active, the Info Viewer's with the Info Viewer active), except the commands of the
// list below, whose windows and dialogs are not built yet. The list only shrinks: a command on it
// that finds a handler fails the test until it is taken off.
#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "reports/info_viewer.h"
#include "resources/command_table.h"
#include "shell/main_frame.h"
#include "shell/toolbar_manager.h"
#include "shell/toolbar_resources.h"
#include "views/view_3d.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

using namespace mainroad;

namespace {

// Commands no handler takes yet: their windows, panels, tools and dialogs come later. Whoever
// builds one takes its id off.
// clang-format off
const std::set<int> kNotHandledYet = {
    44009, 44027, 44124, 44125, 44151, 44157, 44183, 44319,
    44424, 44425, 44426, 44427, 44428, 44429, 44430,
    // The probabilistic charts' own commands, answered by their chart windows.
    44399, 44423, 44431, 44434, 44435, 44436, 44440,
};
// clang-format on

// Commands that end the window or the program: the commands test chooses them itself.
const std::set<int> kEndTheWindow = {57602, 57665};

constexpr int kNew3DWindow = 44164;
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
    const fixtures::FixtureResult fx = KirschTunnel(1200).archive().write(path("tunnel"));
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
    auto routeWith = [&](const std::set<int> &list, const std::function<bool()> &show) {
        for (const int id : list) {
            if (kEndTheWindow.count(id))
                continue;
            // A command may open another window (the Info Viewer) or close the model's window.
            ASSERT_TRUE(show()) << id << " " << Said().toStdString();
            if (frame->RouteCommand(id))
                handledIds.insert(id);
            QApplication::processEvents();
        }
    };
    routeWith(ids, showResults);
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
    routeWith(viewerIds, showViewer);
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
    routeWith(meshIds, showMesh);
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
}

} // namespace

#include "main_road_command_coverage_test.moc"
