/*
 * The framework's MDI main window routes every command from its actions and toolbars through the
 * active child's view, that view's document, the frame and then the application. It asks the same
 * chain for each command's state. An application-wide event filter, installed by OnCreate, watches
 * the keys of this window's widgets: it lets bound shortcuts win over line edits and hands each
 * key press once to PreTranslateKey. The frame also keeps the title and window tabs in step with
 * the active child, fills the Window menu's list, lays out the children and re-docks the toolbars
 * once after each burst of resizes.
 */
#include "shell/framework_main_frame.h"

#include "framework/app/app.h"
#include "framework/app/busy_scope.h"
#include "framework/app/doc.h"
#include "framework/view/cad_view.h"
#include "framework/view/child_frame.h"
#include "resources/command_table.h"
#include "shell/status_bar.h"
#include "shell/toolbar_resources.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QToolButton>

#include <algorithm>

bool RouteFrameCommand(int id)
{
    // When the main window is a QBX_MainFrame its own routing is used, which adds the frame's
    // handler to the chain; otherwise the frame step is skipped.
    if (auto *frame = qobject_cast<QBX_MainFrame *>(QBX_App::GetMainWindow()))
        return frame->RouteCommand(id);
    if (QBX_View *view = GetActiveMDIView()) {
        if (view->onCommand(id))
            return true;
        if (QBX_Doc *document = view->GetDocument(); document && document->onCommand(id))
            return true;
    }
    QBX_App *app = QBX_GetApp();
    return app && app->onCommand(id);
}

// The lambdas read the members only when they are called, so the MDI area, made in the body,
// exists by the time any command is routed.
QBX_MainFrame::QBX_MainFrame(QWidget *parent)
    : QMainWindow(parent)
    , m_commands(new CCommandActions(
          this, [this](int id) { return RouteCommand(id); },
          [this](QBX_CommandUI &command) { return UpdateCommand(command); }))
    , m_toolBars([this](int id) { return LoadToolBarResource(id); },
                 [this](int id) { return m_commands->Action(id); })
{
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_mdiArea);
}

QBX_MainFrame::~QBX_MainFrame()
{
    // Hiding the children while the window goes activates other MDI windows: nothing of this
    // frame answers any more.
    m_mdiArea->disconnect(this);
    // The filter was installed on the application in OnCreate; without this a key after
    // destruction would reach a deleted frame.
    if (qApp)
        qApp->removeEventFilter(this);
    // The drop-downs' menus, unless something deleted one already.
    for (auto &[id, menu] : m_dropDownMenus)
        delete menu.data();
}

bool QBX_MainFrame::OnCreate()
{
    if (!CreateToolBars())
        return false;
    m_toolBars.EnableDockingAll();
    // Docking all toolbars happens only when the drop-downs were set, but creation succeeds either
    // way.
    if (SetToolBarDropDowns())
        m_toolBars.DockAll(this);
    AddKeyTextsToToolTips();
    qApp->installEventFilter(this);
    // The title set before OnCreate becomes the base that every child title is appended to.
    m_appTitle = windowTitle();
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &QBX_MainFrame::OnUpdateFrameTitle);
    return true;
}

void QBX_MainFrame::OnUpdateFrameTitle()
{
    QMdiSubWindow *active = m_mdiArea->activeSubWindow();
    QString title = m_appTitle;
    // Example: "Lumiscope" and "Model1" give "Lumiscope - Model1"; an empty program title gives
    // just "Model1"; an untitled or absent child gives the program title alone.
    if (active && !active->windowTitle().isEmpty())
        title = title.isEmpty() ? active->windowTitle()
                                : title + QStringLiteral(" - ") + active->windowTitle();
    if (windowTitle() != title)
        setWindowTitle(title);
    m_mdiTabs.Refresh();
}

void QBX_MainFrame::CreateMDITabs()
{
    const QBX_App *app = QBX_GetApp();
    // Without an application the key is empty.
    const QString key = app ? app->GetRegistryKeyPath(QBX_App::kKeyPreferences) : QString();
    m_mdiTabs.Init(key, this, m_mdiArea,
                   CMDITabManager::kTabsBelow | CMDITabManager::kFromTwoWindows);
    // Switched on and back to the state read, so that a stored "off" is written again.
    const bool shown = m_mdiTabs.IsShown();
    m_mdiTabs.SetShown(true);
    m_mdiTabs.SetShown(shown);
}

void QBX_MainFrame::OnSetPreviewMode(bool on)
{
    // A repeated call with the same state does nothing, so the stored state is not overwritten.
    if (on == m_inPreview)
        return;
    m_inPreview = on;
    if (on) {
        m_tabsBeforePreview = m_mdiTabs.IsShown();
        if (m_tabsBeforePreview)
            m_mdiTabs.Toggle(false);
    } else if (m_tabsBeforePreview && !m_mdiTabs.IsShown()) {
        m_mdiTabs.Toggle(false);
        m_tabsBeforePreview = false;
    }
}

bool QBX_MainFrame::PreTranslateKey(QKeyEvent *event)
{
    // Only Shift is taken; every other key goes on to the widget.
    if (event->key() != Qt::Key_Shift)
        return false;
    QBX_ViewCAD *view = GetActiveCADView();
    if (!view)
        return false;
    // Both the press and the release go to the view, so it can track whether Shift is held.
    view->ForwardKey(event->type() == QEvent::KeyPress,
                     QBX_ViewCAD::VirtualKeyFromQt(Qt::Key_Shift));
    return true;
}

bool QBX_MainFrame::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride) {
        // A key is matched to the enabled action bound to it: the keyed actions' states are
        // brought up to date first, as a menu's are when it opens.
        auto *widget = qobject_cast<QWidget *>(watched);
        // Widgets of other top-level windows, such as dialogs, are left to their own handling.
        if (!widget || widget->window() != this)
            return QMainWindow::eventFilter(watched, event);
        m_commands->UpdateKeyActions();
        // The window's keys come before the editing keys of its text boxes (the command box
        // keeps the focus between commands, and Home zooms in from there too).
        const auto *key = static_cast<QKeyEvent *>(event);
        if (qobject_cast<QLineEdit *>(widget)
            && m_commands->IsBoundToEnabledAction(QKeySequence(key->keyCombination()))) {
            // Ignoring the override makes Qt treat the key as a shortcut instead of handing it to
            // the line edit, and returning true keeps the line edit from accepting the override
            // itself.
            event->ignore();
            return true;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QMainWindow::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);
    // A key the receiver leaves passes on to its parents: act on its first delivery only. The
    // next key (an auto-repeat too) may reuse the address, but it starts at the focus widget.
    auto *key = static_cast<QKeyEvent *>(event);
    // Example: a line edit ignores a key, Qt sends the same event to its parent, and the parent is
    // an ancestor of the last target with the same timestamp, so PreTranslateKey is not called a
    // second time.
    const bool propagated = event == m_lastKeyEvent && key->timestamp() == m_lastKeyTime
        && m_lastKeyTarget && widget != m_lastKeyTarget && widget->isAncestorOf(m_lastKeyTarget);
    m_lastKeyEvent = event;
    m_lastKeyTime = key->timestamp();
    // A QPointer, so a target deleted in between reads as null and cannot match.
    m_lastKeyTarget = widget;
    if (!propagated && PreTranslateKey(key))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

QBX_View *QBX_MainFrame::GetActiveView() const
{
    QMdiSubWindow *window = m_mdiArea->currentSubWindow();
    // With no current child, the most recently activated one (last in activation-history order) is
    // used.
    if (!window && !m_mdiArea->subWindowList().isEmpty())
        window = m_mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder).last();
    // A child that is not a framework child frame gives no view.
    auto *frame = qobject_cast<QBX_ChildFrame *>(window);
    return frame ? frame->GetView() : nullptr;
}

bool QBX_MainFrame::RouteCommand(int id)
{
    // What would close or open documents under the command waits until it has returned.
    const QBX_BusyScope busy;
    if (QBX_View *view = GetActiveView()) {
        if (view->onCommand(id))
            return true;
        // The view's own handler comes before its document's, so a view can override a document
        // command.
        if (QBX_Doc *document = view->GetDocument(); document && document->onCommand(id))
            return true;
    }
    if (onCommand(id))
        return true;
    QBX_App *app = QBX_GetApp();
    return app && app->onCommand(id);
}

bool QBX_MainFrame::UpdateCommand(QBX_CommandUI &command)
{
    // No busy scope here: answering a state query does not close or open documents.
    if (QBX_View *view = GetActiveView()) {
        if (view->updateCommand(command))
            return true;
        if (QBX_Doc *document = view->GetDocument(); document && document->updateCommand(command))
            return true;
    }
    if (updateCommand(command))
        return true;
    QBX_App *app = QBX_GetApp();
    return app && app->updateCommand(command);
}

bool QBX_MainFrame::onCommand(int id)
{
    switch (id) {
    case kCascade:
        CascadeWindows();
        return true;
    case kTile:
        m_mdiArea->tileSubWindows();
        return true;
    case kArrangeIcons:
        ArrangeMinimisedWindows();
        return true;
    case kViewToolBar: {
        // All toolbars switch together: if any is shown they all hide, otherwise they all show.
        const bool show = !AnyToolBarShown();
        for (QBX_ToolBar *bar : m_toolBars.GetToolBars())
            bar->setVisible(show);
        RecalcBars();
        return true;
    }
    case kViewStatusBar:
        // Only a status bar that is a direct child of the frame is toggled.
        if (QStatusBar *bar = findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly))
            bar->setVisible(!bar->isVisible());
        return true;
    default:
        break;
    }
    if (id >= kFirstWindowListItem && id < kFirstWindowListItem + kWindowListSize) {
        const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList();
        // Example: id 65282 gives index 2, the third window; an id past the open windows is still
        // consumed and does nothing.
        const qsizetype index = id - kFirstWindowListItem;
        if (index < windows.size()) {
            // A minimised window is restored before it is activated.
            if (windows[index]->isMinimized())
                windows[index]->showNormal();
            m_mdiArea->setActiveSubWindow(windows[index]);
        }
        return true;
    }
    return false;
}

bool QBX_MainFrame::updateCommand(QBX_CommandUI &command)
{
    // Cascade, Tile and Arrange are greyed while no child window is open.
    const bool windows = !m_mdiArea->subWindowList().isEmpty();
    switch (command.id) {
    case kCascade:
    case kTile:
    case kArrangeIcons:
        command.Enable(windows);
        return true;
    case kViewToolBar:
        command.SetCheck(AnyToolBarShown());
        return true;
    case kViewStatusBar: {
        const QStatusBar *bar = findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly);
        command.Enable(bar != nullptr);
        command.SetCheck(bar && bar->isVisible());
        return true;
    }
    default:
        break;
    }
    if (command.id >= kFirstWindowListItem && command.id < kFirstWindowListItem + kWindowListSize) {
        const QList<QMdiSubWindow *> list = m_mdiArea->subWindowList();
        const qsizetype index = command.id - kFirstWindowListItem;
        command.Enable(index < list.size());
        command.SetCheck(index < list.size() && list[index] == m_mdiArea->activeSubWindow());
        if (index < list.size())
            command.SetText(QStringLiteral("&%1 %2").arg(index + 1).arg(
                list[index]->windowTitle().replace(QLatin1Char('&'), QStringLiteral("&&"))));
        return true;
    }
    return false;
}

bool QBX_MainFrame::AnyToolBarShown() const
{
    // isHidden is true only for a bar hidden explicitly, so bars not yet on screen still count as
    // shown.
    for (const QBX_ToolBar *bar : m_toolBars.GetToolBars())
        if (!bar->isHidden())
            return true;
    return false;
}

void QBX_MainFrame::ArrangeMinimisedWindows()
{
    // The minimised windows line up along the bottom of the area, left to right.
    int x = 0;
    // Windows are taken in the MDI area's default list order; the others keep their places.
    for (QMdiSubWindow *window : m_mdiArea->subWindowList()) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        window->move(x, m_mdiArea->viewport()->height() - size.height());
        x += size.width();
    }
}

void QBX_MainFrame::CascadeWindows()
{
    // Qt's own cascade gives each window its size hint, which for a results window is a strip of
    // title bar and stage tabs. Here every window keeps one usable size: each one title bar
    // further down and to the right, the front window last, and all of them as large as leaves
    // the last one inside the area, but never below two thirds of the area; windows beyond that
    // start a new run at the top left.
    QList<QMdiSubWindow *> windows;
    // Stacking order runs from the bottom window to the top one, so the front window is placed and
    // raised last and stays in front.
    for (QMdiSubWindow *window : m_mdiArea->subWindowList(QMdiArea::StackingOrder))
        if (!window->isHidden() && !window->isMinimized())
            windows << window;
    if (windows.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    QStyleOptionTitleBar option;
    option.initFrom(windows.front());
    // The step is the style's title bar height, at least 8 pixels.
    const int step = std::max(
        windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, windows.front()),
        8);
    const QSize smallest(area.width() * 2 / 3, area.height() * 2 / 3);
    const int room = std::min(area.width() - smallest.width(), area.height() - smallest.height());
    // Example: a 900x600 area with a 20-pixel step gives a smallest size of 600x400 and room of
    // 200, so 11 windows per run; 4 windows are each 840x540 at offsets 0 to 60, and with 15
    // windows the last four start again at offset 0.
    const int perRun = std::max(room / step + 1, 1);
    const int steps = int(std::min<qsizetype>(windows.size(), perRun)) - 1;
    const QSize size(area.width() - steps * step, area.height() - steps * step);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *window = windows[i];
        // A maximised window is restored first, since it would otherwise ignore the new geometry.
        if (window->isMaximized())
            window->showNormal();
        const int offset = int(i % perRun) * step;
        window->setGeometry(
            QRect(area.topLeft() + QPoint(offset, offset), size.expandedTo(window->minimumSize())));
        window->raise();
    }
}

void QBX_MainFrame::UpdateWindowList(QMenu *popup)
{
    bool windowMenu = false;
    for (QAction *action : popup->actions())
        windowMenu = windowMenu || CommandIdOfAction(action) == kCascade;
    if (!windowMenu)
        return;
    // The list of the last opening goes, with the separator before it.
    const QList<QAction *> actions = popup->actions();
    // Walking from the end lets the old items and their separator be removed while indexing the
    // list taken before.
    for (qsizetype i = actions.size() - 1; i >= 0; --i) {
        const int id = CommandIdOfAction(actions[i]);
        const bool listed
            = id >= kFirstWindowListItem && id < kFirstWindowListItem + kWindowListSize;
        if (!listed && !actions[i]->property("windowListSeparator").toBool())
            continue;
        popup->removeAction(actions[i]);
        // deleteLater, since the popup is about to be shown and may still refer to the action
        // during this event.
        actions[i]->deleteLater();
    }
    // At most nine windows are listed; with none there is neither a list nor a separator.
    const qsizetype count = std::min<qsizetype>(m_mdiArea->subWindowList().size(), kWindowListSize);
    if (count == 0)
        return;
    popup->addSeparator()->setProperty("windowListSeparator", true);
    for (qsizetype i = 0; i < count; ++i) {
        QAction *item = CreateCommandAction(kFirstWindowListItem + int(i), popup, false);
        popup->addAction(item);
        // Update fills in each item's text and check mark through updateCommand.
        m_commands->Update(item);
    }
}

void QBX_MainFrame::UpdateToolBarButtons()
{
    for (QBX_ToolBar *bar : m_toolBars.GetToolBars())
        if (bar->isVisible())
            m_commands->Update(bar->actions());
}

QBX_ViewCAD *QBX_MainFrame::GetActiveCADView() const
{
    return qobject_cast<QBX_ViewCAD *>(GetActiveView());
}

QBX_Doc *QBX_MainFrame::GetActiveQBXDoc() const
{
    QBX_View *view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void QBX_MainFrame::RecalcBars()
{
    // Clearing the flag lets the next resize schedule another layout.
    m_sizeChanged = false;
    m_toolBars.DockAll(this);
    update();
}

bool QBX_MainFrame::FindAcceleratorText(int commandId, QString &text)
{
    const QString key = CommandKeyText(commandId);
    // On false the text argument is left as it was.
    if (key.isEmpty())
        return false;
    text = key;
    return true;
}

void QBX_MainFrame::AddKeyTextsToToolTips()
{
    for (QBX_ToolBar *bar : m_toolBars.GetToolBars()) {
        for (QAction *action : bar->actions()) {
            QString key;
            const int id = CommandIdOfAction(action);
            // Id 0 marks an action that is not a command, such as a separator.
            if (id == 0 || !FindAcceleratorText(id, key))
                continue;
            const QString suffix = QStringLiteral(" (") + key + QLatin1Char(')');
            // Example: "Open" with Ctrl+O becomes "Open (Ctrl+O)"; the ending check keeps a second
            // run from adding it twice.
            if (!action->toolTip().endsWith(suffix))
                action->setToolTip(action->toolTip() + suffix);
        }
    }
}

std::unique_ptr<QMenu> QBX_MainFrame::GetToolBarDropDownMenu(int commandId)
{
    (void)commandId;
    return nullptr;
}

std::optional<std::vector<int>> QBX_MainFrame::LoadToolBarResource(int resourceId)
{
    return GetToolBarResource(resourceId);
}

bool QBX_MainFrame::SetDropDown(int toolBarId, int commandId)
{
    // The manager must accept the drop-down first; otherwise no popup is made.
    if (!m_toolBars.SetDropDown(toolBarId, commandId))
        return false;
    QToolButton *button = m_toolBars.FindToolBar(toolBarId)->FindButton(commandId);
    auto *popup = new QMenu(button);
    popup->setObjectName(QString::number(commandId));
    button->setMenu(popup);
    connect(popup, &QMenu::aboutToShow, this, [this, popup, commandId] {
        // The popup is cleared before the previous source menu is deleted, so it never holds
        // actions that are already gone.
        popup->clear();
        std::unique_ptr<QMenu> source = GetToolBarDropDownMenu(commandId);
        if (!source)
            return;
        popup->addActions(source->actions());
        m_commands->Update(popup->actions());
        // The source menu is kept alive while its actions are shown in the popup, then replaced on
        // the next opening.
        QPointer<QMenu> &kept = m_dropDownMenus[commandId];
        delete kept.data();
        kept = source.release();
    });
    // Shared actions send their ids themselves.
    connect(popup, &QMenu::triggered, this, [this](QAction *action) {
        // Shared actions route themselves, so routing them here would run them twice.
        if (m_commands->IsShared(action))
            return;
        if (const int id = CommandIdOfAction(action))
            RouteCommand(id);
    });
    return true;
}

bool QBX_MainFrame::OnClose()
{
    // The position is saved even when a child window refuses to close.
    if (QBX_App *app = QBX_GetApp())
        app->SaveMainFramePosition();
    m_closingAll = true;
    m_mdiArea->closeAllSubWindows();
    m_closingAll = false;
    // The frame closes only when every child window has gone.
    return m_mdiArea->subWindowList().isEmpty();
}

void QBX_MainFrame::closeEvent(QCloseEvent *event)
{
    if (OnClose())
        QMainWindow::closeEvent(event);
    else
        event->ignore();
}

void QBX_MainFrame::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // While the flag stays set, as it does when the queued call finds print preview on, further
    // resizes queue nothing until RecalcBars runs again.
    if (m_sizeChanged)
        return;
    m_sizeChanged = true;
    // The rows are laid out again once the resizing events are through.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_sizeChanged && !m_inPreview)
                RecalcBars();
        },
        Qt::QueuedConnection);
}
