#include "shell/framework_main_frame.h"

#include "framework/app/app.h"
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
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>

bool RouteFrameCommand(int id)
{
    if (QBX_View *view = GetActiveMDIView()) {
        if (view->onCommand(id))
            return true;
        if (QBX_Doc *document = view->GetDocument(); document && document->onCommand(id))
            return true;
    }
    QBX_App *app = QBX_GetApp();
    return app && app->onCommand(id);
}

QBX_MainFrame::QBX_MainFrame(QWidget *parent)
    : QMainWindow(parent)
    , m_toolBars([this](int id) { return LoadToolBarResource(id); })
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
    if (qApp)
        qApp->removeEventFilter(this);
}

bool QBX_MainFrame::OnCreate()
{
    if (!CreateToolBars())
        return false;
    m_toolBars.EnableDockingAll();
    if (SetToolBarDropDowns())
        m_toolBars.DockAll(this);
    AddKeyTextsToToolTips();
    qApp->installEventFilter(this);
    m_appTitle = windowTitle();
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &QBX_MainFrame::OnUpdateFrameTitle);
    return true;
}

void QBX_MainFrame::OnUpdateFrameTitle()
{
    QMdiSubWindow *active = m_mdiArea->activeSubWindow();
    QString title = m_appTitle;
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
    if (event->key() != Qt::Key_Shift)
        return false;
    QBX_ViewCAD *view = GetActiveCADView();
    if (!view)
        return false;
    view->ForwardKey(event->type() == QEvent::KeyPress,
                     QBX_ViewCAD::VirtualKeyFromQt(Qt::Key_Shift));
    return true;
}

bool QBX_MainFrame::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QMainWindow::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);
    // A key the receiver leaves passes on to its parents: act on its first delivery only. The
    // next key (an auto-repeat too) may reuse the address, but it starts at the focus widget.
    auto *key = static_cast<QKeyEvent *>(event);
    const bool propagated = event == m_lastKeyEvent && key->timestamp() == m_lastKeyTime
        && m_lastKeyTarget && widget != m_lastKeyTarget && widget->isAncestorOf(m_lastKeyTarget);
    m_lastKeyEvent = event;
    m_lastKeyTime = key->timestamp();
    m_lastKeyTarget = widget;
    if (!propagated && PreTranslateKey(key))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

QBX_View *QBX_MainFrame::GetActiveView() const
{
    QMdiSubWindow *window = m_mdiArea->currentSubWindow();
    if (!window && !m_mdiArea->subWindowList().isEmpty())
        window = m_mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder).last();
    auto *frame = qobject_cast<QBX_ChildFrame *>(window);
    return frame ? frame->GetView() : nullptr;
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
    m_sizeChanged = false;
    m_toolBars.DockAll(this);
    update();
}

bool QBX_MainFrame::FindAcceleratorText(int commandId, QString &text)
{
    const CommandInfo *info = FindCommand(commandId);
    if (!info || !info->shortcut || !*info->shortcut)
        return false;
    text = QString::fromLatin1(info->shortcut);
    return true;
}

void QBX_MainFrame::AddKeyTextsToToolTips()
{
    for (QBX_ToolBar *bar : m_toolBars.GetToolBars()) {
        for (QAction *action : bar->actions()) {
            QString key;
            const int id = CommandIdOfAction(action);
            if (id == 0 || !FindAcceleratorText(id, key))
                continue;
            const QString suffix = QStringLiteral(" (") + key + QLatin1Char(')');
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
    if (!m_toolBars.SetDropDown(toolBarId, commandId))
        return false;
    QToolButton *button = m_toolBars.FindToolBar(toolBarId)->FindButton(commandId);
    auto *popup = new QMenu(button);
    popup->setObjectName(QString::number(commandId));
    button->setMenu(popup);
    connect(popup, &QMenu::aboutToShow, this, [this, popup, commandId] {
        popup->clear();
        std::unique_ptr<QMenu> source = GetToolBarDropDownMenu(commandId);
        if (!source)
            return;
        popup->addActions(source->actions());
        m_dropDownMenus[commandId] = std::move(source);
    });
    connect(popup, &QMenu::triggered, this, [](QAction *action) {
        if (const int id = CommandIdOfAction(action))
            RouteFrameCommand(id);
    });
    return true;
}

bool QBX_MainFrame::OnClose()
{
    if (QBX_App *app = QBX_GetApp())
        app->SaveMainFramePosition();
    m_closingAll = true;
    m_mdiArea->closeAllSubWindows();
    m_closingAll = false;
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
