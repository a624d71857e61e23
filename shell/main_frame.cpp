/*
 * Builds and runs the program's main window: its toolbars and their drop-down menus, the status
 * bar with its mode panes, the quantity combo, and the opening of chart and results windows on a
 * document. A 250 ms timer and the MDI area's activation signal keep the panes, the combo and the
 * toolbar buttons in step with the active view's document. On closing, changed drawing tools are
 * offered for saving before the window's placement is written to the registry and the base frame
 * closes the windows. When the window is activated again, each results document's files are
 * checked, and changed models are closed and reopened from their path.
 */
#include "shell/main_frame.h"

#include "charts/zivavev_view.h"
#include "document/lumiscope_doc.h"
#include "document/mouse_modes.h"
#include "framework/app/busy_scope.h"
#include "framework/app/command_ui.h"
#include "framework/app/doc_template.h"
#include "framework/app/message_box.h"
#include "framework/app/module_dialogs.h"
#include "framework/app/progress_bar.h"
#include "framework/app/window_placement.h"
#include "framework/settings/registry_key.h"
#include "framework/settings/settings_keys.h"
#include "framework/view/view.h"
#include "reports/report_text.h"
#include "resources/command_table.h"
#include "results/data_ids.h"
#include "shell/child_frame.h"
#include "shell/lumiscope_app.h"
#include "shell/option_panels.h"
#include "shell/preferences_dlg.h"
#include "shell/quantity_combo.h"
#include "shell/status_bar.h"
#include "shell/toolbar_resources.h"
#include "slope/slope_codes.h"
#include "views/results_view_link.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <utility>

namespace {

// CreateToolBars registers these toolbars in this order, then builds them all at once with
// CreateAll.
constexpr int kToolBarIds[] = {6000, 6006, 6008, 6010, 6033, 6013, 6016};

// Pairs a toolbar with the commands whose buttons on it get a drop-down arrow.
struct DropDowns
{
    int toolBar;
    std::vector<int> commands;
};
// Each command listed here also has an entry in kDropDownPopups, which GetToolBarDropDownMenu uses
// to find the popup to show under its arrow.
const DropDowns kDropDowns[] = {
    {6000, {57601, 44051}},
    {6016, {44098, 44342, 44094, 44095, 44097, 44096, 44083, 44368, 44347}},
    {6010, {44205, 44025}},
    {6013, {44054, 44191, 44147, 44059, 44058, 44279}},
    {6033, {44386, 44227, 44202, 44204}},
};

// Links a drop-down command to the title of the submenu in kDropDownMenus that
// GetToolBarDropDownMenu returns for it.
struct DropDownPopup
{
    int command;
    const char *popup;
    int images; // the toolbar whose pictures the items take (with 6009); 0 for none
};
// clang-format off
const DropDownPopup kDropDownPopups[] = {
    {44025, "AddQuery", 6016},         {44051, "Animate", 0},       {44054, "DeleteTools", 0},
    {44058, "AddFavouriteText", 6016}, {44059, "Arrow", 0},         {44083, "ShowValues", 6016},
    {44094, "Elements", 6016},         {44095, "Bolts", 6016},      {44096, "Joints", 6016},
    {44097, "Liners", 6016},           {44098, "Yield", 6016},      {44147, "Rectangle", 0},
    {44191, "ScaleImage", 0},          {44202, "GW_Vectors", 6033}, {44204, "PondedWater", 6033},
    {44205, "IsoLine", 6016},          {44227, "GW_AddFlow", 6033}, {44279, "PolyLine", 6016},
    {44342, "Deformation", 6016},      {44347, "Restraints", 6016}, {44368, "Boundaries", 6016},
    {44386, "GW_BCs", 6033},           {57601, "File", 6000},
};
// clang-format on

constexpr int kIconWidth = 32;
// Together with kIconWidth, RestoreWindowState uses this to pull a stored top-left corner back so
// that at least 32 by 32 pixels of the window start inside the primary screen.
constexpr int kIconHeight = 32;

// Calls back once the window is hidden or destroyed.
class HiddenWatch : public QObject
{
public:
    // Parenting to the watched window means this watcher is destroyed with it, so the callback
    // also runs when the window is destroyed without ever being hidden.
    HiddenWatch(QWidget *window, std::function<void()> done)
        : QObject(window)
        , m_done(std::move(done))
    {
        window->installEventFilter(this);
    }
    ~HiddenWatch() override { Done(); }

protected:
    // Returning false lets the window handle every event as usual; the watcher only looks at the
    // events.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            Done();
            deleteLater();
        }
        return false;
    }

private:
    // Taking the function out with std::exchange makes the callback run at most once, whether the
    // Hide event or the destructor reaches it first.
    void Done()
    {
        if (std::function<void()> done = std::exchange(m_done, {}))
            done();
    }

    std::function<void()> m_done;
};

// Walks up the view's parent chain to the first MDI subwindow; a null view or a view outside any
// subwindow yields null.
QMdiSubWindow *FrameOfView(QBX_View *view)
{
    for (QWidget *up = view ? view->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto *frame = qobject_cast<QMdiSubWindow *>(up))
            return frame;
    return nullptr;
}

// Only child frames carry a view, so any other kind of subwindow, or a null one, gives null.
QBX_View *ViewOfFrame(QMdiSubWindow *window)
{
    auto *frame = qobject_cast<QBX_ChildFrame *>(window);
    return frame ? frame->GetView() : nullptr;
}

} // namespace

CMainFrame::CMainFrame(QWidget *parent)
    : QBX_MainFrame(parent)
    , m_panels(new COptionPanels(this))
    , m_promptLine(this)
{
    // The object name is the main frame's resource number in text form.
    setObjectName(QString::number(CLumiscopeApp::kMainFrameResource));
}

CMainFrame::~CMainFrame()
{
    // Cuts the activation connection first, so the lambda set up in OnCreate cannot run on a frame
    // that is half destroyed.
    GetMdiArea()->disconnect(this);
}

// The order matters: the status bar and the toolbars must exist before the combo replaces its
// placeholder and before the first OnIdle fills the panes. Any failure up to CreateStatusBar stops
// creation, while a missing combo placeholder does not.
bool CMainFrame::OnCreate()
{
    if (!QBX_MainFrame::OnCreate())
        return false;
    if (!CLumiscopeApp::GetLumiscopeApp())
        return false;
    if (!CreateStatusBar())
        return false;
    CreateCommandBar();
    AddToolBarCombo();
    // The keys that no menu or toolbar holds: the drawing aids' Grid (F7), Snap (F9), Ortho (F8)
    // and Osnap (F3), and Help (F1, the help's start page, as the status bar says).
    for (const int id : {44102, 44103, 44310, 44311, 57670})
        GetCommandActions().Action(id);

    // m_activeChild still holds the window that was active before, which OnChildActivate needs to
    // reset that window's mouse mode; only after that is it replaced with the new window.
    connect(GetMdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        if (!window)
            return;
        OnChildActivate(true, window, m_activeChild);
        m_activeChild = window;
        // The quantity combo and the status bar show the window that is active now.
        FillDataTypeCombo();
        if (auto *results = dynamic_cast<CResultsViewLink *>(ViewOfFrame(window)))
            results->OnWindowActivated();
        else // a chart or a text window: no stage of another window stays in the bar
            SetStatusText(QString::fromLatin1(CProgressBar::kIdleMessage));
        UpdateStatusPanes();
    });
    WatchDisplayChanges();

    // The panes follow the active document the way menu items do: on idle time.
    m_idleUpdate = new QTimer(this);
    // Polling every 250 ms stands in for idle processing; the direct OnIdle call fills the panes
    // right away instead of after the first tick.
    m_idleUpdate->setInterval(250);
    connect(m_idleUpdate, &QTimer::timeout, this, &CMainFrame::OnIdle);
    m_idleUpdate->start();
    OnIdle();

    CreateMDITabs();
    LoadPreferences();
    // The property is set only once creation has fully succeeded. CloseWindows clears it while
    // closing and sets it back if the base frame refuses to close.
    setProperty(kWindowProperty, 1);
    return true;
}

bool CMainFrame::CreateToolBars()
{
    for (const int id : kToolBarIds)
        GetToolBarManager().AddToolBar(id);
    // A nonzero count from CreateAll is taken as failure, and the toolbars get no names.
    if (GetToolBarManager().CreateAll(this) != 0)
        return false;
    // The names tell the entries apart where the user switches the toolbars on and off.
    for (QBX_ToolBar *bar : GetToolBarManager().GetToolBars())
        bar->setWindowTitle(GetToolBarName(bar->GetResourceId()));
    return true;
}

bool CMainFrame::SetToolBarDropDowns()
{
    for (const DropDowns &bar : kDropDowns)
        for (const int command : bar.commands)
            SetDropDown(bar.toolBar, command);
    return true;
}

// When a command is listed in kDropDownPopups, the whole drop-down menu resource is built and
// searched for the submenu with the matching title. Detaching that submenu from its parent lets it
// outlive the resource, which is freed on return, and ownership passes to the caller. An unlisted
// command, or a title that no submenu matches, falls back to the base frame's menu.
std::unique_ptr<QMenu> CMainFrame::GetToolBarDropDownMenu(int commandId)
{
    const char *popupName = nullptr;
    int images = 0;
    for (const DropDownPopup &entry : kDropDownPopups)
        if (entry.command == commandId) {
            popupName = entry.popup;
            images = entry.images;
        }
    // The items are the window's own actions, as in the menu bar: an item of its own would carry
    // the command's key a second time, and Qt answers a key held by two actions with neither.
    std::unique_ptr<QMenu> resource
        = popupName ? BuildMenuResource(kDropDownMenus, GetCommandActions().Provider()) : nullptr;
    if (resource) {
        for (QAction *action : resource->actions()) {
            QMenu *popup = action->menu();
            if (!popup || popup->title() != QLatin1String(popupName))
                continue;
            popup->setParent(nullptr, popup->windowFlags());
            // File's items take the pictures of the file toolbar alone.
            if (images == 6000)
                AddToolBarImages(popup, {6000});
            else if (images != 0)
                AddToolBarImages(popup, {images, kDropDownImages});
            return std::unique_ptr<QMenu>(popup);
        }
    }
    return QBX_MainFrame::GetToolBarDropDownMenu(commandId);
}

// The panes are registered by position: each entry in indicators is paired with the sizing string
// at the same index. Pane 0 gets an empty string. The coordinates sample has the same shape as the
// "%.3f,  %.3f" text that StatusPaneText produces.
bool CMainFrame::CreateStatusBar()
{
    CLumiscopeApp *app = CLumiscopeApp::GetLumiscopeApp();
    m_statusBar = new CMainStatusBar(this);
    m_statusBar->SetTipsKey(app->BuildSettingsKey(settingskeys::kControlToolTips));
    m_statusBar->SetDataTipsPane(kDataTipsPane);
    m_statusBar->SetGridPane(kGridPane);
    m_statusBar->SetSnapPane(kSnapPane);
    m_statusBar->SetOrthoPane(kOrthoPane);
    m_statusBar->SetOsnapPane(kOsnapPane);
    const std::vector<int> indicators
        = {0, kDataTipsPane, kSnapPane, kGridPane, kOrthoPane, kOsnapPane, kCoordinatesPane};
    const QStringList sizing = {QString(),
                                QStringLiteral("DATA TIPS QUERY"),
                                QStringLiteral("SNAP"),
                                QStringLiteral("GRID"),
                                QStringLiteral("ORTHO"),
                                QStringLiteral("OSNAP"),
                                QStringLiteral("-888888.888,  -888888.888")};
    // If the indicators are refused, the status bar is never installed and OnCreate fails.
    if (!m_statusBar->SetIndicators(indicators, sizing))
        return false;
    setStatusBar(m_statusBar);
    m_statusBar->SetUpPanes();
    return true;
}

// Swaps the toolbar's placeholder button for a real combo box at the same position. It returns
// false, leaving m_quantityCombo null, when the toolbar or its placeholder cannot be found; every
// later use checks for null.
bool CMainFrame::AddToolBarCombo()
{
    QBX_ToolBar *bar = GetToolBarManager().FindToolBar(kQuantityToolBar);
    QAction *placeholder = bar ? bar->FindAction(CDataTypeComboBox::kToolBarButton) : nullptr;
    if (!placeholder)
        return false;
    m_quantityCombo = new CDataTypeComboBox(bar);
    m_quantityCombo->setMinimumWidth(160);
    bar->insertWidget(placeholder, m_quantityCombo);
    bar->removeAction(placeholder);
    // The list is refilled from the active view whenever the combo takes focus, so it reflects the
    // view that is current at that moment.
    connect(m_quantityCombo, &CDataTypeComboBox::focusGained, this, &CMainFrame::FillDataTypeCombo);
    connect(m_quantityCombo, &QComboBox::activated, this, &CMainFrame::OnSelChangeDataTypeCombo);
    return true;
}

// Identical coordinates return early, so mouse moves over one point do not repaint the pane. The
// pane text is built without a document, since the coordinates pane does not use one.
void CMainFrame::SetCursorCoordinates(double x, double y)
{
    if (x == m_x && y == m_y)
        return;
    m_x = x;
    m_y = y;
    if (m_statusBar) {
        m_statusBar->SetPaneText(kCoordinatesPane,
                                 StatusPaneText(kCoordinatesPane, nullptr, m_x, m_y));
        m_statusBar->RefreshCoordinates();
    }
}

void CMainFrame::SetStatusText(const QString &text)
{
    if (m_statusBar)
        m_statusBar->SetMessageText(text);
}

// Slope charts and the shear strength reduction chart use the slope chart template, while every
// other chart type uses the plain chart template. The wait cursor is pushed only after the
// template is found, and it is popped on every path that follows. The function returns null when
// there is no app, no document or no template, or when the user cancelled the build.
QBX_ChildFrame *CMainFrame::OpenNewWindowOnDocument(QBX_Doc *document, int chartType)
{
    CLumiscopeApp *app = CLumiscopeApp::GetLumiscopeApp();
    if (!app || !document)
        return nullptr;
    const bool slopeChart
        = chartType == dataid::kShearStrengthReductionChart || SlopeCode::IsSlopeChart(chartType);
    const int kind
        = slopeChart ? CLumiscopeApp::kSlopeChartTemplate : CLumiscopeApp::kChartTemplate;
    CDocTemplate *charts = app->GetDocTemplate(kind);
    if (!charts)
        return nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The chart is built before its window becomes the active one, which ends the document's
    // mouse mode (and with it what a graph mode picked).
    QBX_ChildFrame *frame = charts->CreateFrame(document, GetMdiArea(), false);
    if (frame && frame->GetView())
        frame->GetView()->OnInitialUpdate();
    // A chart whose building the user stopped is not shown.
    if (auto *chart = frame ? qobject_cast<CZivavevView *>(frame->GetView()) : nullptr;
        chart && chart->IsBuildCancelled()) {
        // After closing, the frame pointer is cleared, so the caller gets null and nothing is
        // shown.
        frame->close();
        frame = nullptr;
    }
    if (frame)
        frame->show();
    QApplication::restoreOverrideCursor();
    return frame;
}

CLumiscopeDoc *CMainFrame::GetActiveLumiscopeDoc() const
{
    QBX_View *view = GetActiveView();
    return view ? qobject_cast<CLumiscopeDoc *>(view->GetDocument()) : nullptr;
}

// Keeps only the results template's documents that really are CLumiscopeDoc; without an app or a
// template the list is empty.
std::vector<CLumiscopeDoc *> CMainFrame::GetResultsDocuments() const
{
    std::vector<CLumiscopeDoc *> documents;
    CLumiscopeApp *app = CLumiscopeApp::GetLumiscopeApp();
    const CDocTemplate *results
        = app ? app->GetDocTemplate(CLumiscopeApp::kResultsTemplate) : nullptr;
    if (!results)
        return documents;
    for (QBX_Doc *document : results->GetDocuments())
        if (auto *lumiscope = qobject_cast<CLumiscopeDoc *>(document))
            documents.push_back(lumiscope);
    return documents;
}

bool CMainFrame::NoResultsDocuments() const
{
    CLumiscopeApp *app = CLumiscopeApp::GetLumiscopeApp();
    const CDocTemplate *results
        = app ? app->GetDocTemplate(CLumiscopeApp::kResultsTemplate) : nullptr;
    // A missing template counts the same as a template with no documents open.
    return !results || results->GetDocuments().empty();
}

// Only activations do anything. When the same view is activated again, its mouse mode is kept;
// otherwise the document of the window being left returns to kNone.
void CMainFrame::OnChildActivate(bool activate, QMdiSubWindow *activated,
                                 QMdiSubWindow *deactivated)
{
    if (!activate)
        return;
    QBX_View *activeView = ViewOfFrame(activated);
    QBX_View *previousView = ViewOfFrame(deactivated);
    if (activeView && activeView == previousView)
        return;
    if (previousView)
        if (auto *document = qobject_cast<CLumiscopeDoc *>(previousView->GetDocument()))
            document->SetMouseMode(mousemode::kNone);
}

void CMainFrame::DestroyOptionPanels()
{
    m_panels->DestroyOptionPanels();
}

void CMainFrame::FillDataTypeCombo()
{
    if (m_quantityCombo)
        m_quantityCombo->FillFrom(GetActiveView());
}

void CMainFrame::OnSelChangeDataTypeCombo()
{
    if (m_quantityCombo)
        m_quantityCombo->PassSelectionTo(GetActiveView());
}

// Drawing aids that are on show in capitals and aids that are off show in lower case. With no
// document, each aid pane shows its off text. For example, x = 12.5 and y = -3 give "12.500,
// -3.000". DBL_MAX on either axis leaves the pane empty.
QString CMainFrame::StatusPaneText(int paneId, CLumiscopeDoc *document, double x, double y)
{
    CEntityManager *entities = document ? &document->GetEntityManagerObject() : nullptr;
    switch (paneId) {
    case kGridPane:
        return entities && entities->GetGridState() == QBX_EntityManagerBase::kGridShown
            ? QStringLiteral("GRID")
            : QStringLiteral("grid");
    case kDataTipsPane:
        if (!entities)
            return QStringLiteral("data tips off");
        switch (entities->GetDataTipMode()) {
        case QBX_EntityManagerBase::kDataTipsOff:
            return QStringLiteral("data tips off");
        case QBX_EntityManagerBase::kDataTipsMin:
            return QStringLiteral("DATA TIPS MIN");
        case QBX_EntityManagerBase::kDataTipsMax:
            return QStringLiteral("DATA TIPS MAX");
        case QBX_EntityManagerBase::kDataTipsValue:
            return QStringLiteral("DATA TIPS QUERY");
        // This value comes from outside the enum and is matched as a plain number; mode values
        // that no case covers give empty text.
        case 114:
            return QStringLiteral("MOONSTRAP TIPS");
        default:
            return {};
        }
    case kOsnapPane:
        return entities && entities->IsDrawingAidOn(QBX_EntityManagerBase::kAidObjectSnap)
            ? QStringLiteral("OSNAP")
            : QStringLiteral("osnap");
    case kOrthoPane:
        return entities && entities->IsDrawingAidOn(QBX_EntityManagerBase::kAidOrtho)
            ? QStringLiteral("ORTHO")
            : QStringLiteral("ortho");
    case kSnapPane:
        if (!entities)
            return QStringLiteral("snap");
        switch (entities->GetSnapMode()) {
        case QBX_EntityManagerBase::kSnapNothing:
            return QStringLiteral("snap");
        case QBX_EntityManagerBase::kSnapGrid:
            return QStringLiteral("GRID SNAP");
        case QBX_EntityManagerBase::kSnapVertex:
            return QStringLiteral("VERTEX SNAP");
        case QBX_EntityManagerBase::kSnapMega:
            return QStringLiteral("SNAP");
        default:
            return {};
        }
    case kCoordinatesPane:
        // An unset coordinate is never shown as a number.
        if (x == DBL_MAX || y == DBL_MAX)
            return {};
        return QString::asprintf("%.3f,  %.3f", x, y);
    default:
        return {};
    }
}

// Every mode pane is refreshed for the active document. The quantity combo is enabled only while
// the active view accepts a quantity list.
void CMainFrame::UpdateStatusPanes()
{
    if (!m_statusBar)
        return;
    CLumiscopeDoc *document = GetActiveLumiscopeDoc();
    for (const int id :
         {kGridPane, kDataTipsPane, kOsnapPane, kOrthoPane, kSnapPane, kCoordinatesPane})
        m_statusBar->SetPaneText(id, StatusPaneText(id, document, m_x, m_y));
    if (m_quantityCombo)
        m_quantityCombo->setEnabled(dynamic_cast<CQuantityListLink *>(GetActiveView()) != nullptr);
}

// Runs from the 250 ms timer and once at creation. It refreshes the panes, the toolbar buttons and
// the app's slope menu.
void CMainFrame::OnIdle()
{
    UpdateStatusPanes();
    UpdateToolBarButtons();
    if (CLumiscopeApp *app = CLumiscopeApp::GetLumiscopeApp())
        app->UpdateSlopeMenu();
}

// Only these three commands are handled here; the rest go to the base frame.
bool CMainFrame::onCommand(int id)
{
    switch (id) {
    case kNewWindow:
        OnWindowNew();
        return true;
    case kPreferences:
        OnPreferences();
        return true;
    case kCompareFolders:
        OnCompareFolders();
        return true;
    default:
        break;
    }
    return QBX_MainFrame::onCommand(id);
}

bool CMainFrame::updateCommand(QBX_CommandUI &command)
{
    // New Window needs an active document of this program to open a second window on.
    if (command.id == kNewWindow) {
        command.Enable(GetActiveLumiscopeDoc() != nullptr);
        return true;
    }
    if (command.id == kCompareFolders || command.id == kPreferences) {
        command.Enable(true);
        return true;
    }
    return QBX_MainFrame::updateCommand(command);
}

// If the key cannot be opened, the three members keep their current values. XPMenuStyle falls back
// to the member's own value, while the other two fall back to off.
void CMainFrame::LoadPreferences()
{
    CLumiscopeApp *app = CLumiscopeApp::GetLumiscopeApp();
    CRegistryKey key;
    if (!app || !key.Open(app->BuildSettingsKey(settingskeys::kSharedPreferences), false))
        return;
    m_xpMenuStyle = key.ReadBool(QStringLiteral("XPMenuStyle"), m_xpMenuStyle ? 1 : 0) != 0;
    m_useCachedBuffer = key.ReadBool(QStringLiteral("use_cached_buffer"), 0) > 0;
    m_createPreviewJpegs = key.ReadBool(QStringLiteral("create_preview_jpegs"), 0) > 0;
}

void CMainFrame::SavePreferences()
{
    CLumiscopeApp *app = CLumiscopeApp::GetLumiscopeApp();
    CRegistryKey key;
    if (!app || !key.Open(app->BuildSettingsKey(settingskeys::kSharedPreferences), true))
        return;
    key.WriteBool(QStringLiteral("XPMenuStyle"), m_xpMenuStyle ? 1 : 0);
    key.WriteBool(QStringLiteral("use_cached_buffer"), m_useCachedBuffer ? 1 : 0);
    key.WriteBool(QStringLiteral("create_preview_jpegs"), m_createPreviewJpegs ? 1 : 0);
}

// The dialog gets copies of the members and changes nothing unless the user presses OK. The
// coordinates setting is read with false and written back with true, under the same preferences
// key. The active document is then redrawn so its views show the new choices.
void CMainFrame::OnPreferences()
{
    CLumiscopeApp *app = CLumiscopeApp::GetLumiscopeApp();
    if (!app)
        return;
    const QString preferencesKey = app->GetRegistryKeyPath(QBX_App::kKeyPreferences);
    CPreferencesDlg dialog(&GetMDITabs(), m_statusBar, this);
    dialog.m_xpMenus = m_xpMenuStyle;
    dialog.m_cachedBuffer = m_useCachedBuffer;
    dialog.m_previewJpegs = m_createPreviewJpegs;
    InfoViewerCoordinatesSetting(preferencesKey, false, dialog.m_coordinates);
    dialog.DataToControls();
    if (CDoModal::Run(dialog) != CDoModal::kOk)
        return;
    m_xpMenuStyle = dialog.m_xpMenus;
    m_useCachedBuffer = dialog.m_cachedBuffer;
    m_createPreviewJpegs = dialog.m_previewJpegs;
    SavePreferences();
    InfoViewerCoordinatesSetting(preferencesKey, true, dialog.m_coordinates);
    if (CLumiscopeDoc *document = GetActiveLumiscopeDoc())
        document->UpdateAllViews(nullptr, 0);
}

// Does nothing while the active document is closing. As in OpenNewWindowOnDocument, the view's
// first update is called directly once its frame exists.
void CMainFrame::OnWindowNew()
{
    CLumiscopeApp *app = CLumiscopeApp::GetLumiscopeApp();
    CLumiscopeDoc *document = GetActiveLumiscopeDoc();
    CDocTemplate *results = app ? app->GetDocTemplate(CLumiscopeApp::kResultsTemplate) : nullptr;
    if (!document || !results || document->IsClosing())
        return;
    QBX_ChildFrame *frame = results->CreateFrame(document, GetMdiArea());
    if (frame && frame->GetView())
        frame->GetView()->OnInitialUpdate();
}

QString CMainFrame::WindowStateKey()
{
    return QStringLiteral("Software\\Quillmoore\\") + settingskeys::kProgramName + QLatin1Char('\\')
        + QLatin1String(kWindowStateSection);
}

// normalGeometry is stored where it is valid, so a maximized or minimized window keeps its
// restored rectangle. The right and bottom edges are stored as left plus width and top plus
// height: a normal rectangle at 100,50 of size 800x600 gives x1=100, y1=50, x2=900, y2=650.
// showCmd is 2 for minimized, 3 for maximized and 1 otherwise, and flags is always 0.
void CMainFrame::SaveWindowState()
{
    CRegistryKey key;
    if (!key.Open(WindowStateKey(), true))
        return;
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    const int showCmd = isMinimized() ? 2 : isMaximized() ? 3 : 1;
    key.WriteInt("flags", 0);
    key.WriteInt("showCmd", showCmd);
    key.WriteInt("x1", normal.left());
    key.WriteInt("y1", normal.top());
    key.WriteInt("x2", normal.left() + normal.width());
    key.WriteInt("y2", normal.top() + normal.height());
}

// Any value that cannot be read comes back as -1 and fails the restore, so a stored coordinate of
// exactly -1 fails it as well. After clamping, the corner must still meet a screen. Only showCmd 3
// is acted on, so a window stored minimized opens in its normal state.
bool CMainFrame::RestoreWindowState()
{
    CRegistryKey key;
    if (!key.Open(WindowStateKey(), false))
        return false;
    const int flags = key.ReadInt("flags", -1);
    const int showCmd = key.ReadInt("showCmd", -1);
    int x1 = key.ReadInt("x1", -1);
    int y1 = key.ReadInt("y1", -1);
    const int x2 = key.ReadInt("x2", -1);
    const int y2 = key.ReadInt("y2", -1);
    if (flags == -1 || showCmd == -1 || x1 == -1 || y1 == -1 || x2 == -1 || y2 == -1)
        return false;
    // The stored numbers are the user's file: a placement no screen can show (a size beyond the
    // screens, a window away from every screen) fails like a missing one.
    const std::optional<QSize> size = StoredPlacementSize(x1, y1, x2, y2);
    if (!size)
        return false;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // For example, with a 1920 pixel wide primary screen, a stored x1 of 1950 becomes 1888.
        if (x1 >= area.width() - kIconWidth)
            x1 = area.width() - kIconWidth;
        if (y1 >= area.height() - kIconHeight)
            y1 = area.height() - kIconHeight;
    }
    if (!PlacementMeetsAScreen(x1, y1, size->width(), size->height()))
        return false;
    setGeometry(x1, y1, size->width(), size->height());
    if (showCmd == 3)
        setWindowState(windowState() | Qt::WindowMaximized);
    return true;
}

// Returns true to mean "stop closing" and false to let closing go on. Every results view with
// changed tools or lines gets its own question. Answering No leaves that view's changes unsaved
// and moves on, while Yes saves them and marks them unchanged.
bool CMainFrame::QuerySaveDrawingTools()
{
    for (CLumiscopeDoc *document : GetResultsDocuments()) {
        const std::vector<QBX_View *> views = document->GetViews();
        for (QBX_View *view : views) {
            auto *results = dynamic_cast<CResultsViewLink *>(view);
            if (!results || !results->AreToolsOrLinesChanged())
                continue;
            const QString question
                = QStringLiteral("%1\n\nSave Drawing Tools?\n(circles, text boxes, etc...)")
                      .arg(document->GetTitle());
            const QMessageBox::StandardButton answer = QBX_MessageBox(
                question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            if (answer == QMessageBox::Cancel)
                return true;
            if (answer != QMessageBox::Yes)
                continue;
            // Tools that could not be saved keep the program open rather than being lost.
            if (!results->SaveToolsAndLines())
                return true;
            results->SetToolsUnchanged();
        }
    }
    return false;
}

// ClosingBegins must run before any window closes, and CloseCancelled undoes it only when
// CloseWindows refuses.
bool CMainFrame::OnClose()
{
    // A file handed over from here on could not be opened by a program that ends: it is left to
    // its start until the window stays open after all.
    CLumiscopeApp *app = CLumiscopeApp::GetLumiscopeApp();
    if (app)
        app->ClosingBegins();
    const bool closed = CloseWindows();
    if (!closed && app)
        app->CloseCancelled();
    return closed;
}

// The tools question comes first, so Cancel leaves everything exactly as it was. Panels are
// destroyed and the window's placement is saved before the base frame closes the documents. The
// idle timer stops only once closing has succeeded.
bool CMainFrame::CloseWindows()
{
    if (QuerySaveDrawingTools())
        return false;
    DestroyOptionPanels();
    SaveWindowState();
    setProperty(kWindowProperty, QVariant());
    if (!QBX_MainFrame::OnClose()) {
        setProperty(kWindowProperty, 1);
        return false;
    }
    if (m_idleUpdate)
        m_idleUpdate->stop();
    return true;
}

// The work is queued through QBX_BusyScope under kReloadWhenIdle rather than run now, so it waits
// until the program is idle.
void CMainFrame::ReloadWhenIdle()
{
    QBX_BusyScope::RunWhenIdle(this, kReloadWhenIdle, [this] { ReloadChangedDocuments(); });
}

// The function can be entered again through the event loop while it runs, for example from its own
// message boxes or from another activation. m_reloading makes such a nested call return at once.
// Each early exit after that point sets the flag back to false.
void CMainFrame::ReloadChangedDocuments()
{
    // A command or a long piece of work is under way and may be using the documents: the files
    // are checked once it has returned.
    if (QBX_BusyScope::IsBusy()) {
        ReloadWhenIdle();
        return;
    }
    // A modal dialog is up (a panel's colour dialog, say, whose caller goes on with its model
    // once it is closed): the files are checked once it has gone.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        // m_reloadAfter ensures each modal widget gets only one watcher, however many activations
        // arrive while it is up. The QPointer guards the callback in case this frame has already
        // been destroyed when the modal goes away.
        if (modal != m_reloadAfter) {
            m_reloadAfter = modal;
            new HiddenWatch(modal, [frame = QPointer<CMainFrame>(this)] {
                if (!frame)
                    return;
                frame->m_reloadAfter = nullptr;
                frame->ReloadWhenIdle();
            });
        }
        return;
    }
    if (m_reloading)
        return;
    m_reloading = true;
    // The reload's own messages and questions turn the event loop: what waits for an idle moment
    // (a file handed over, another activation's reload) waits until the reload has ended.
    const QBX_BusyScope busy;
    // Closing windows changes the document list: work on a copy taken first.
    std::vector<QPointer<CLumiscopeDoc>> documents;
    for (CLumiscopeDoc *document : GetResultsDocuments())
        documents.emplace_back(document);
    for (const QPointer<CLumiscopeDoc> &document : documents) {
        if (!document || document->IsLoading() || document->IsClosing())
            continue;
        // Unchanged files are skipped, and stale model files produce only a message. A deleted or
        // moved model has its windows closed and is not reopened. Any other change closes the
        // windows and reopens the model from its path.
        const CFileSnapshots::State state = document->CheckFilesUnchanged();
        if (state == CFileSnapshots::State::Unchanged)
            continue;
        // A model file rewritten without its results: the windows keep what the open read, and
        // the user is told.
        if (state == CFileSnapshots::State::Stale) {
            QBX_MessageBox(document->StaleModelMessage());
            continue;
        }
        // A model file deleted or moved away: the user is told which before its windows close.
        const bool gone = state == CFileSnapshots::State::Gone;
        if (gone) {
            QBX_MessageBox(document->GoneModelMessage());
            // The message box turns the event loop, so the document may have been deleted or
            // started closing by the time it returns.
            if (!document || document->IsClosing())
                continue;
        }
        DestroyOptionPanels();
        // The path is copied before the windows close, because OnCloseDocument may free the
        // document.
        const QString path = document->GetPathName();
        std::vector<QPointer<QMdiSubWindow>> frames;
        for (QBX_View *view : document->GetViews())
            if (QMdiSubWindow *frame = FrameOfView(view))
                frames.emplace_back(frame);
        bool allClosed = true;
        // Each frame is re-checked after its tools prompt, since that prompt can also turn the
        // event loop.
        for (const QPointer<QMdiSubWindow> &frame : frames) {
            if (!frame)
                continue;
            if (auto *child = qobject_cast<CChildFrame *>(frame.data()))
                child->QuerySaveDrawingTools(false);
            if (frame && !frame->close())
                allClosed = false;
        }
        // A window kept open (its tools could not be saved) keeps its model as it is.
        if (!allClosed)
            continue;
        if (document && !document->IsClosing())
            document->OnCloseDocument();
        if (gone)
            continue;
        QBX_App *app = QBX_GetApp();
        // A failed reopen stops the pass at once; later documents are not checked and the command
        // box does not get focus.
        if (!app || !app->OpenDocumentFile(path)) {
            m_reloading = false;
            return;
        }
    }
    FocusCommandBox();
    m_reloading = false;
}

// Each time the main window becomes active, for instance after the user comes back from another
// program, the documents' files are checked for changes.
void CMainFrame::changeEvent(QEvent *event)
{
    QBX_MainFrame::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ReloadChangedDocuments();
}

// The Delete key acts only on a press and only in the delete mouse mode. Shift is passed on both
// press and release in either shift mode, and the view repaints. The key always goes on to the
// base frame afterwards.
bool CMainFrame::PreTranslateKey(QKeyEvent *key)
{
    QBX_View *view = GetActiveView();
    auto *results = dynamic_cast<CResultsViewLink *>(view);
    auto *document = view ? qobject_cast<CLumiscopeDoc *>(view->GetDocument()) : nullptr;
    if (results && document) {
        const int mode = document->GetMouseMode();
        const bool press = key->type() == QEvent::KeyPress;
        if (press && key->key() == Qt::Key_Delete && mode == kModeDeleteKey) {
            results->OnDeleteKey();
        } else if (key->key() == Qt::Key_Shift && (mode == kModeShiftA || mode == kModeShiftB)) {
            results->OnShiftKey(press);
            view->update();
        }
    }
    return QBX_MainFrame::PreTranslateKey(key);
}

// Every results document rebuilds its back buffer and redraws when a screen's size or resolution
// changes.
void CMainFrame::OnDisplayChange()
{
    for (CLumiscopeDoc *document : GetResultsDocuments()) {
        document->GetEntityManagerObject().RecreateBackBuffer();
        document->UpdateAllViews();
    }
}

// UniqueConnection keeps a screen from being connected twice. A newly added screen is watched
// first and then triggers one redraw, while a removed screen or a new primary screen triggers a
// redraw directly.
void CMainFrame::WatchDisplayChanges()
{
    const auto watchScreen = [this](QScreen *screen) {
        connect(screen, &QScreen::geometryChanged, this, &CMainFrame::OnDisplayChange,
                Qt::UniqueConnection);
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, &CMainFrame::OnDisplayChange,
                Qt::UniqueConnection);
        connect(screen, &QScreen::physicalDotsPerInchChanged, this, &CMainFrame::OnDisplayChange,
                Qt::UniqueConnection);
    };
    for (QScreen *screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen *screen) {
        watchScreen(screen);
        OnDisplayChange();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &CMainFrame::OnDisplayChange);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &CMainFrame::OnDisplayChange);
}
