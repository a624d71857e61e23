#include "shell/child_frame.h"

#include "document/lumiscope_doc.h"
#include "framework/app/app.h"
#include "framework/app/command_ui.h"
#include "framework/app/doc.h"
#include "framework/app/message_box.h"
#include "framework/view/view.h"
#include "resources/command_table.h"
#include "shell/framework_main_frame.h"
#include "views/results_view.h"
#include "views/results_view_link.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

QString DefaultStageLabel(int stage)
{
    return QStringLiteral("Stage %1").arg(stage);
}

// Results and 3-D windows step through the stages with tabs; a chart window opened on the
// document (its chart kind set to the chart's while the window is made) has none.
bool ShowsStageTabs(const QBX_Doc *document)
{
    const auto *results = qobject_cast<const CLumiscopeDoc *>(document);
    if (!results)
        return true;
    const int kind = results->GetChartType();
    return kind == CLumiscopeDoc::kResultsViewChart || kind == CLumiscopeDoc::kMeshViewChart;
}

// The command goes to the active view, its document, then the application.
void SendCommand(QBX_View *view, int id)
{
    if (view && view->onCommand(id))
        return;
    if (view && view->GetDocument() && view->GetDocument()->onCommand(id))
        return;
    if (QBX_App *app = QBX_GetApp())
        app->onCommand(id);
}

// The items take the state their handlers give them (the active view, its document, then the
// application), as the menu bar's do when they open; an item no handler answers for is greyed.
void UpdateItems(QMenu &menu, QBX_View *view)
{
    for (QAction *action : menu.actions()) {
        const int id = CommandIdOfAction(action);
        if (id == 0 || action->menu())
            continue;
        QBX_CommandUI command;
        command.id = id;
        bool answered = view && view->updateCommand(command);
        if (!answered && view && view->GetDocument())
            answered = view->GetDocument()->updateCommand(command);
        if (!answered && QBX_GetApp())
            answered = QBX_GetApp()->updateCommand(command);
        action->setEnabled(answered && command.enabled);
        if (command.checkable) {
            action->setCheckable(true);
            action->setChecked(command.checked);
        }
    }
}

QMenu *FindPopup(QMenu *menu, const QString &title)
{
    for (QAction *action : menu->actions())
        if (action->menu() && action->menu()->title() == title)
            return action->menu();
    return nullptr;
}

} // namespace

QString GetStageTabLabel(int stage, bool shortLabels, int firstStage, const QString &stageName)
{
    QString label = shortLabels ? DefaultStageLabel(stage) : QString::number(stage);
    if (!stageName.isEmpty() && stageName != DefaultStageLabel(stage))
        label = QStringLiteral("%1. ").arg(stage) + stageName;
    if (firstStage > 1)
        label += QStringLiteral(" (r)");
    return label;
}

CStageTabWnd::CStageTabWnd(QWidget *parent)
    : QTabBar(parent)
{
    setShape(QTabBar::RoundedSouth);
    setUsesScrollButtons(true);
    setExpanding(false);
    connect(this, &QTabBar::currentChanged, this, &CStageTabWnd::OnTabChanged);
}

QStringList CStageTabWnd::GetLabels() const
{
    QStringList labels;
    for (int i = 0; i < count(); ++i)
        labels.append(tabText(i));
    return labels;
}

bool CStageTabWnd::SetLabels(const QStringList &labels)
{
    if (GetLabels() == labels)
        return false;
    for (int i = count() - 1; i >= 0; --i)
        removeTab(i);
    for (const QString &label : labels)
        addTab(label);
    return true;
}

void CStageTabWnd::OnTabChanged(int index)
{
    if (!m_enabled || index < 0)
        return;
    auto *results = dynamic_cast<CResultsViewLink *>(m_view.data());
    // The 3-D window follows its tabs as the results window does.
    auto *common = qobject_cast<CCommonLumiscopeView *>(m_view.data());
    if ((!results && !common) || m_suppress) {
        m_suppress = false;
        return;
    }
    if (results)
        results->OnStageTabSelected(index + 1);
    else
        common->OnStageTabSelected(index + 1);
}

void CStageTabWnd::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        QBX_App *app = QBX_GetApp();
        std::unique_ptr<QMenu> menu = app ? app->LoadMenu(kMenuId) : nullptr;
        QMenu *popup = menu ? FindPopup(menu.get(), QString::fromLatin1(kMenuPopup)) : nullptr;
        if (popup) {
            UpdateItems(*popup, m_view);
            const QAction *chosen = popup->exec(event->globalPosition().toPoint());
            const int id = chosen && chosen->isEnabled() ? CommandIdOfAction(chosen) : 0;
            if (id != 0)
                SendCommand(m_view, id);
        }
    }
    QTabBar::mousePressEvent(event);
}

CChildFrame *CChildFrame::GetFrameOfView(const QBX_View *view)
{
    for (QWidget *up = view ? view->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto *frame = qobject_cast<CChildFrame *>(up))
            return frame;
    return nullptr;
}

CChildFrame::CChildFrame(QWidget *parent)
    : QBX_ChildFrame(parent)
{
}

CChildFrame::~CChildFrame() = default;

bool CChildFrame::OnCreateClient(QBX_Doc *document, const ViewFactory &makeView)
{
    if (!QBX_ChildFrame::OnCreateClient(document, makeView) || GetTabWindow()) {
        // A document with a tab caption keeps the framework's client: no stage tabs.
        return GetView() != nullptr;
    }
    QBX_View *view = GetView();
    if (!ShowsStageTabs(document)) {
        // A chart window keeps the framework's client: it has no stages to choose.
        FollowTitles(document, view);
        return true;
    }
    auto *client = new QWidget;
    client->setObjectName(QString::number(kFirstPaneId));
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs = new CStageTabWnd(client);
    m_tabs->setObjectName(QStringLiteral("StageTabs"));
    setWidget(client);
    layout->addWidget(view, 1);
    layout->addWidget(m_tabs);
    view->show();

    m_tabs->SetSuppress(true);
    m_tabs->addTab(DefaultStageLabel(1));
    m_tabs->setCurrentIndex(m_createdTab);
    m_tabs->SetSuppress(false);
    m_tabs->SetView(view);
    m_firstStage = 1;
    m_lastStage = 1;
    FollowTitles(document, view);
    return true;
}

void CChildFrame::FollowTitles(QBX_Doc *document, QBX_View *view)
{
    if (document) {
        connect(document, &QBX_Doc::TitleChanged, this, &CChildFrame::OnUpdateFrameTitle);
        // The other windows of the document are numbered once it has more than one; the
        // numbers change again when a window goes.
        QPointer<QBX_Doc> owner = document;
        connect(this, &QObject::destroyed, document, [owner] {
            QMetaObject::invokeMethod(
                owner.data(), [owner] { UpdateFrameTitlesOf(owner); }, Qt::QueuedConnection);
        });
    }
    connect(view, &QWidget::windowTitleChanged, this, &CChildFrame::OnUpdateFrameTitle);
    UpdateFrameTitlesOf(document);
    OnUpdateFrameTitle();
}

bool CChildFrame::set_num_stages(int first, int last, int current, QBX_View *view)
{
    if (last < 1 || first < 1 || first > last || current < first - 1 || current > last) {
        QBX_MessageBox(QString::fromLatin1(kStageError));
        return false;
    }
    if (!m_tabs)
        return false;
    // "Before the first stage" shows the first stage's tab.
    current = std::max(current, first);
    m_tabs->SetTabsEnabled(false);
    const bool shortLabels = last < 10;
    auto *results = dynamic_cast<CResultsViewLink *>(view);
    QStringList labels;
    for (int stage = first; stage <= last; ++stage)
        labels.append(GetStageTabLabel(stage, shortLabels, first,
                                       results ? results->GetStageName(stage) : QString()));
    m_tabs->SetLabels(labels);
    m_tabs->SetView(view);
    m_firstStage = first;
    m_lastStage = last;
    m_tabs->setCurrentIndex(current - first);
    m_tabs->SetTabsEnabled(true);
    return true;
}

CResultsViewLink *CChildFrame::ResultsView() const
{
    return dynamic_cast<CResultsViewLink *>(GetView());
}

bool CChildFrame::QuerySaveDrawingTools(bool cancelOffered)
{
    CResultsViewLink *results = ResultsView();
    if (!results || !results->AreToolsOrLinesChanged())
        return false;
    const QMessageBox::StandardButtons buttons = cancelOffered
        ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
        : QMessageBox::Yes | QMessageBox::No;
    const QMessageBox::StandardButton answer
        = QBX_MessageBox(QString::fromLatin1(kSaveToolsQuestion), buttons);
    if (answer == QMessageBox::Cancel)
        return true;
    if (answer == QMessageBox::Yes && !results->SaveToolsAndLines())
        return cancelOffered; // not saved: the tools stay changed and the window stays open
    // The tools and lines are the document's, shown in every one of its results windows: the
    // answer holds for all of them, so that none asks again.
    results->SetToolsUnchanged();
    if (const QBX_Doc *document = GetView()->GetDocument()) {
        for (QBX_View *other : document->GetViews())
            if (auto *link = dynamic_cast<CResultsViewLink *>(other))
                link->SetToolsUnchanged();
        UpdateFrameTitlesOf(document);
    }
    OnUpdateFrameTitle();
    return false;
}

void CChildFrame::OnUpdateFrameTitle()
{
    QBX_View *view = GetView();
    QBX_Doc *document = view ? view->GetDocument() : nullptr;
    if (!document)
        return;
    QString title = document->GetTitle();
    if (!view->windowTitle().isEmpty()) {
        if (const int number = GetWindowNumber(); number > 0)
            title += QLatin1Char(':') + QString::number(number);
        title += QLatin1Char(':') + view->windowTitle();
    }
    const CResultsViewLink *results = ResultsView();
    if ((results && results->AreToolsOrLinesChanged()) || document->IsModified())
        title += QLatin1Char('*');
    if (windowTitle() != title)
        setWindowTitle(title);
    if (auto *mainFrame = qobject_cast<QBX_MainFrame *>(QBX_App::GetMainWindow()))
        mainFrame->OnUpdateFrameTitle();
}

void CChildFrame::closeEvent(QCloseEvent *event)
{
    QBX_View *view = GetView();
    QPointer<QBX_Doc> document = view ? view->GetDocument() : nullptr;
    int resultsViews = 0;
    bool otherViews = false;
    if (document) {
        // Windows closed before this one (closing all windows) keep their views until they are
        // deleted: they no longer count.
        for (QBX_View *other : document->GetViews()) {
            if (other != view && IsInClosedFrame(other))
                continue;
            if (dynamic_cast<CResultsViewLink *>(other))
                ++resultsViews;
            otherViews = otherViews || other != view;
        }
    }
    // The main frame asked about every document's tools before closing all windows, and File
    // Close about the document's before closing its windows; the tools stay with the document's
    // other results views.
    const auto *mainFrame = qobject_cast<QBX_MainFrame *>(QBX_App::GetMainWindow());
    const bool asked
        = (mainFrame && mainFrame->IsClosingAll()) || (document && document->IsClosingWindows());
    if (!asked && resultsViews <= 1 && QuerySaveDrawingTools(true)) {
        event->ignore();
        return;
    }
    QBX_ChildFrame::closeEvent(event);
    // The document goes with its last window.
    if (event->isAccepted() && document && !otherViews && !document->IsClosing())
        document->OnCloseDocument();
}
