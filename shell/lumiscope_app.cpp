#include "shell/lumiscope_app.h"
#include "shell/format_tool_commands.h"
#include "shell/text_tool_commands.h"

#include "reports/print_layouts.h"

#include "shell/child_frame.h"
#include "shell/document_shell.h"
#include "shell/main_frame.h"

#include "charts/zivavev_view_tarno.h"
#include "display/support_style_bridge.h"
#include "document/lumiscope_doc.h"
#include "framework/app/doc.h"
#include "framework/app/instance_marker.h"
#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"
#include "framework/app/undo_manager.h"
#include "framework/settings/registry_key.h"
#include "framework/settings/settings_keys.h"
#include "framework/view/child_frame.h"
#include "framework/view/view.h"
#include "geometry/entities/entity.h"
#include "platform/file_access.h"
#include "platform/heap_warmer.h"
#include "platform/instance_channel.h"
#include "platform/instance_lock.h"
#include "platform/memory_reuse.h"
#include "platform/settings_store.h"
#include "platform/sibling_program.h"
#include "reports/export_commands.h"
#include "resources/command_icons.h"
#include "resources/command_table.h"
#include "resources/menu_titles.h"
#include "results/result_line.h"
#include "shell/framework_main_frame.h"
#include "shell/handed_files.h"
#include "shell/mru_file_manager.h"
#include "shell/results_window_factories.h"
#include "shell/slope_commands.h"
#include "shell/toolbar_resources.h"
#include "tools/tool_entity.h"
#include "views/results_view_link.h"
#include "widgets/file_dialog.h"
#include "widgets/tips_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace {

// Takes the commands the predicate names out of the menu and its popups, and the separators
// that end up leading, trailing or doubled.
void RemoveMenuCommands(QMenu *menu, const std::function<bool(int)> &remove)
{
    for (QAction *action : menu->actions()) {
        if (QMenu *popup = action->menu())
            RemoveMenuCommands(popup, remove);
        else if (const int id = CommandIdOfAction(action); id != 0 && remove(id))
            menu->removeAction(action);
    }
    QAction *previous = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() && (!previous || previous->isSeparator()))
            menu->removeAction(action);
        else
            previous = action;
    }
    const QList<QAction *> left = menu->actions();
    if (!left.isEmpty() && left.last()->isSeparator())
        menu->removeAction(left.last());
}

// The chart menu shows the commands of the slope results' charts only to a chart that uses them.
void ShowSlopeChartCommands(QMenu *menu, const CZivavevViewTarno *chart)
{
    if (!menu)
        return;
    for (QAction *action : menu->actions()) {
        if (QMenu *popup = action->menu())
            ShowSlopeChartCommands(popup, chart);
        else if (const int id = CommandIdOfAction(action);
                 id != 0 && CZivavevViewTarno::IsSlopeResultsMenuCommand(id))
            action->setVisible(chart && chart->ShowsMenuCommand(id));
    }
}

const QString kOpenFileDirValue = QStringLiteral("OpenFileDir");
const QString kOpenFilter = QStringLiteral("All Vexelo Files (*.fea; *.fez)|*.fea;*.fez;*.zip");
const QString kToolsFilter = QStringLiteral("|Vexelo Tools Files (*.vxt)|*.vxt");

const QString kResultsTemplateText = QStringLiteral(
    "\nLumisc\nLumisc\nVexelo Files (*.fea)\n.fea\nLumiscope.Document\nLumisc Document");
const QString kOtherTemplateText
    = QStringLiteral("\nLumisc\n\n\n.fea\nLumiscope.Document\nLumisc Document");

bool EndsWithSeparator(const QString &path)
{
    return path.endsWith(QLatin1Char('/'));
}

bool IsToolsFile(const QString &path)
{
    return path.endsWith(QStringLiteral(".vxt"), Qt::CaseInsensitive)
        || path.endsWith(QStringLiteral(".tnt"), Qt::CaseInsensitive);
}

// A model's preview picture is named after the model with ".jpg" appended: choosing it opens
// the model.
QString WithoutPreviewSuffix(const QString &path)
{
    if (path.size() >= 4 && path.right(4).compare(QStringLiteral(".jpg"), Qt::CaseInsensitive) == 0)
        return path.chopped(4);
    return path;
}

QBX_ChildFrame *FrameOfDocument(QMdiArea *area, const QBX_Doc *document)
{
    if (!area || !document)
        return nullptr;
    for (QMdiSubWindow *window : area->subWindowList()) {
        auto *frame = qobject_cast<QBX_ChildFrame *>(window);
        if (frame && frame->GetView() && frame->GetView()->GetDocument() == document)
            return frame;
    }
    return nullptr;
}

// The menu bar shows the popups of the menu resource.
void ShowMenuInBar(QMenuBar *bar, QMenu *menu)
{
    if (!bar)
        return;
    bar->clear();
    if (menu)
        bar->addActions(menu->actions());
}

// What an open puts off until its window has painted its first picture.
struct HeldUntilPainted
{
    // The heap's new pages are faulted in ahead of the open's requests.
    std::unique_ptr<platform::HeapWarmer> warmer;
    // The settings the open records are written to the file afterwards.
    std::unique_ptr<platform::SettingsWriteHold> settingsWrites;
};

// Ends what an open holds until its new window has painted its first picture (the paint is
// finished when this goes), or until the window goes unpainted: the document's cache converts
// every stage file, the heap stops faulting in its new pages ahead and the settings are written.
class ReleaseConversionsWhenPainted : public QObject
{
public:
    ReleaseConversionsWhenPainted(QWidget *view, CLumiscopeDoc *document, HeldUntilPainted held)
        : QObject(view)
        , m_document(document)
        , m_held(std::move(held))
    {
        view->installEventFilter(this);
    }
    ~ReleaseConversionsWhenPainted() override
    {
        if (m_document)
            m_document->ReleaseConversions();
        m_held = {};
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            deleteLater();
        }
        return false;
    }

private:
    QPointer<CLumiscopeDoc> m_document;
    HeldUntilPainted m_held;
    bool m_painted = false;
};

// What a second start says of the files the running copy did not take: it stopped answering, or
// their names are too long for a command.
QString NotHandedOverMessage(const QStringList &files, platform::HandOverOutcome::Ending ending,
                             std::chrono::milliseconds patience)
{
    QStringList lines;
    const qsizetype count = files.size();
    const QString what = count == 1 ? QStringLiteral("This file was")
                                    : QStringLiteral("These %1 files were").arg(count);
    if (ending == platform::HandOverOutcome::Ending::NoAnswer) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(patience).count();
        lines << QStringLiteral("The running copy of Lumiscope has not answered for %1 %2: it may "
                                "be busy. %3 not handed over to it:")
                     .arg(seconds)
                     .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"))
                     .arg(what);
    } else {
        lines << QStringLiteral("%1 not handed over to the running copy of Lumiscope: %2 too long.")
                     .arg(what,
                          count == 1 ? QStringLiteral("its name is")
                                     : QStringLiteral("their names are"));
    }
    lines << QString();
    for (qsizetype i = 0; i < std::min<qsizetype>(count, CHandedFiles::kNamedFailures); ++i)
        lines << platform::DisplayFileName(files[i]);
    if (count > CHandedFiles::kNamedFailures)
        lines << QStringLiteral("and %1 more.").arg(count - CHandedFiles::kNamedFailures);
    if (ending == platform::HandOverOutcome::Ending::NoAnswer)
        lines << QString() << QStringLiteral("Open them there once it answers again.");
    return lines.join(QLatin1Char('\n'));
}

} // namespace

CLumiscopeApp::CLumiscopeApp()
{
    SetProductKey(settingskeys::kMakerProductKey.section(QLatin1Char('\\'), 1) + QLatin1Char('\\')
                  + settingskeys::kProgramName);
    // Made before start-up so that the window kinds can be given other factories first.
    CreateTemplates();
    m_documentShell = std::make_unique<CDocumentShell>(*this);
    m_handedFiles = std::make_unique<CHandedFiles>(
        [this](const QString &path) { return OpenHandedFile(path); });
    m_instanceLock = std::make_unique<platform::InstanceLock>();
    CLumiscopeDoc::SetShell(m_documentShell.get());
    // The model and results layers draw bolt and joint captions and flow arrows through the
    // view layer's styles.
    InstallSupportLabelBox();
    InstallFlowArrowPainter();
    // Every framework document makes its (empty) tool entity through the drawing-tools layer.
    QBX_ToolEntity::Install();
    // The export commands of the results views and the metafile picture of Edit Copy.
    exports::InstallExportServices();
    // The commands on slope-stability results.
    slopecommands::InstallSlopeCommands();
    // Show Coordinates and its panel.
    // Text boxes, contour labels and their text.
    texttools::InstallTextToolCommands();
    // Format Tool from the drawing tools' pop-ups and their double click.
    formattool::InstallFormatToolCommands();
    // Pictures of standard actions from the desktop's theme, else from the installed fallback.
    InstallIconThemeFallback();
    // Entities name their context-menu popups by text (drawing tools, discharge sections, ...).
    CEntity::SetMenuResourceReader(&GetMenuResourceTitles);
}

CLumiscopeApp::~CLumiscopeApp()
{
    ExitInstance();
    if (CLumiscopeDoc::GetShell() == m_documentShell.get())
        CLumiscopeDoc::SetShell(nullptr);
}

CLumiscopeApp *CLumiscopeApp::GetLumiscopeApp()
{
    return qobject_cast<CLumiscopeApp *>(QBX_App::GetApp());
}

void CLumiscopeApp::SetCommandLine(const QStringList &arguments)
{
    m_arguments = arguments;
    m_argumentsSet = true;
}

QString CLumiscopeApp::ProfileKey() const
{
    return QStringLiteral("Software\\Quillmoore\\") + settingskeys::kProgramName;
}

bool CLumiscopeApp::InitInstance()
{
    if (!QBX_App::InitInstance())
        return false;

    // A second start hands its files to the running copy and ends.
    QStringList files = CommandLineFiles();
    if (!files.isEmpty() && HandFilesToRunningInstance(files)) {
        m_handedOver = true;
        return false;
    }
    // The copy that is to listen for later starts' files holds the lock from here on, while its
    // window is built: a start meanwhile waits for it to listen.
    m_instanceLock->TryTake(GetVersionedProgramName(true));

    QBX_UndoManager::SetTempFolderName(QStringLiteral("QuillmooreTemp") + GetProductString(1));
    QBX_UndoManager::SetRecoveryKey(GetRegistryKeyPath(kKeyRoot));
    QBX_UndoManager::SetSnapshotExtensions({GetProductString(0)});
    // Only the first copy of this user empties the temporary folder: a running copy's files stay.
    // The marker is made beside the main window, and the emptying with it: a copy starting
    // meanwhile waits for it before it makes a file there.
    std::future<std::unique_ptr<QBX_InstanceMarker>> marker = QBX_InstanceMarker::MakeAside(
        QString::fromLatin1(kInstanceName), [] { CleanTempFolder({}, true); });
    // A model opened after another one (or again) reuses the memory the first one freed.
    platform::KeepFreedMemoryForReuse();
    platform::FillTheHeapsSmallPages();
    // The model's first pages are faulted in while the windows are made.
    if (!files.isEmpty()) {
        unsigned long long fileBytes = 0;
        for (const QString &path : files)
            fileBytes
                += static_cast<unsigned long long>(std::max<qint64>(QFileInfo(path).size(), 0));
        m_startWarmer = platform::HeapWarmer::Start(fileBytes);
    }

    m_recentFiles
        = std::make_unique<CMruFileList>(kFirstRecentFile, QStringLiteral("Recent File List"),
                                         QStringLiteral("File%d"), kRecentFileCount, 30);
    m_recentFiles->ReadList(ProfileKey());
    SetRecentFiles(m_recentFiles->GetEntries());
    m_mru = std::make_unique<CMruFileManager>(
        [this](const QString &path) { OpenDocumentFile(path); }, ProfileKey());
    m_mru->AddList(kFirstRecentFolder, QStringLiteral("Recent Directories"),
                   QStringLiteral("Directory%d"), kRecentFolderCount, false, 30);

    m_printLayouts = std::make_unique<QBX_PrintLayouts>();
    m_printLayouts->SetRegistryBase(GetProgramRootKey() + QLatin1Char('\\'));
    m_printLayouts->ResetLayouts();

    m_mainFrame = CreateMainFrame();
    if (!m_mainFrame)
        return false;
    m_printLayouts->SetCommandSink([this](int id) {
        if (auto *frame = qobject_cast<QBX_MainFrame *>(m_mainFrame.data()))
            frame->RouteCommand(id);
    });
    SetMainWindow(m_mainFrame);
    // A settings file found unusable, now or later (a write of held settings runs on a thread of
    // its own), is told over the window.
    platform::SetSettingsNoticeListener([this] {
        QMetaObject::invokeMethod(this, &CLumiscopeApp::ShowSettingsNotices, Qt::QueuedConnection);
    });
    // F1 and the help button of a dialog open the dialog's page of the main frame's help.
    CTipsHelper::SetUseHtmlHelp(true);
    CTipsHelper::SetHelpRoutine([this](int context) {
        if (auto *frame = qobject_cast<QBX_MainFrame *>(m_mainFrame.data()))
            frame->WinHelp(unsigned(context), QBX_MainFrame::kHelpContext);
    });
    CTipsHelper::SetHelpTopicTest(&CMainFrame::HasHelpTopic);
    BuildMenus();
    RestoreMainFramePosition(m_mainFrame);
    m_mainFrame->raise();
    m_mainFrame->activateWindow();

    m_mainFrame->setAcceptDrops(true);
    m_mainFrame->installEventFilter(this);
    // Nothing of this copy's goes into the temporary folder before it is marked as running.
    m_instanceMarker = marker.get();
    StartInstanceServer();

    ProcessCommandLine(files);
    // A file that could not be opened has shown its message; the program stays up.
    m_started = true;
    QTimer::singleShot(0, this, &CLumiscopeApp::ShowSettingsNotices);
    return true;
}

void CLumiscopeApp::ExitInstance()
{
    m_startWarmer.reset();
    m_handedFiles->Stop();
    // The settings the opens recorded are in the file before the lists below are merged in.
    platform::SettingsWriteHold::WaitForWrites();
    if (m_mru)
        m_mru->WriteLists();
    if (m_recentFiles)
        m_recentFiles->WriteList(ProfileKey());
    if (m_mainFrame)
        SaveMainFramePosition();
    m_instanceServer.reset();
    m_listenAgain = false;
    m_instanceMarker.reset();
    // A start waiting for this copy to listen again takes its files over from here.
    m_instanceLock->Release();
    CTipsHelper::SetHelpRoutine({});
    // The writes above may have had to keep a settings file aside: the user learns where even
    // though the window has gone.
    platform::SetSettingsNoticeListener({});
    ShowSettingsNotices();
    m_started = false;
}

QStringList CLumiscopeApp::CommandLineFiles() const
{
    const QStringList arguments
        = m_argumentsSet ? m_arguments : QCoreApplication::arguments().mid(1);
    QStringList files;
    for (const QString &argument : arguments) {
        if (argument.isEmpty()
            || (argument.startsWith(QLatin1Char('-')) && !QFileInfo::exists(argument)))
            continue;
        QString path = QFileInfo(argument).absoluteFilePath();
        if ((EndsWithSeparator(argument) || QFileInfo(path).isDir()) && !EndsWithSeparator(path))
            path += QLatin1Char('/');
        files.append(path);
    }
    return files;
}

void CLumiscopeApp::ProcessCommandLine(const QStringList &files)
{
    {
        // The files go ahead of any that another program hands over meanwhile.
        const CHandedFiles::Hold hold(*m_handedFiles);
        for (const QString &path : files)
            m_handedFiles->Add(path);
        // A large model takes seconds to open: the window shows its menus and toolbars
        // meanwhile instead of an empty frame.
        if (!files.isEmpty())
            PaintMainFrameNow();
    }
    m_handedFiles->OpenWaiting();
    m_startWarmer.reset();
}

void CLumiscopeApp::PaintMainFrameNow()
{
    if (!m_mainFrame || !m_mainFrame->isVisible())
        return;
    // The window system shows the window a moment after it was asked to; the user's clicks and
    // keys wait in the queue until the open is done. A window never shown (minimised, or no
    // window system answering) is not waited for long.
    QWindow *window = m_mainFrame->windowHandle();
    QDeadlineTimer deadline(500);
    QTimer wake;
    wake.start(20);
    while (window && !window->isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents
                                        | QEventLoop::WaitForMoreEvents);
    m_mainFrame->repaint();
}

bool CLumiscopeApp::HandFilesToRunningInstance(QStringList &files)
{
    QStringList commands;
    commands.reserve(files.size());
    for (const QString &path : std::as_const(files))
        commands.append(platform::MakeOpenCommand(path));
    // This start's own events go on while it waits on the running copy (a copy in this same
    // process, as tests make them, answers from them).
    const platform::HandOverOutcome outcome = platform::HandOverOrTakeLock(
        *m_instanceLock, GetVersionedProgramName(true), commands, m_handOverPatience,
        [] { QCoreApplication::processEvents(); });
    QStringList left;
    for (qsizetype i = 0; i < files.size(); ++i)
        if (!outcome.taken[size_t(i)])
            left.append(files[i]);
    // No copy runs, or the one running ended while it took the files: this start opens the rest.
    if (outcome.ending == platform::HandOverOutcome::Ending::NoListener) {
        files = left;
        return false;
    }
    if (!left.isEmpty())
        QBX_MessageBox(NotHandedOverMessage(left, outcome.ending, m_handOverPatience));
    return true;
}

void CLumiscopeApp::StartInstanceServer()
{
    const QString property = GetVersionedProgramName(true);
    // Another copy of this user listens, or is about to: this one works on its own.
    if (m_instanceLock->TryTake(property) == platform::InstanceLock::Outcome::HeldElsewhere)
        return;
    auto server = std::make_unique<platform::InstanceServer>();
    // A copy that listens without the lock, or no private folder for the channel: this one works
    // on its own, and a start that finds no copy listening may be the one that does.
    if (!server->listen(property)) {
        m_instanceLock->Release();
        return;
    }
    connect(server.get(), &platform::InstanceServer::commandReceived, this,
            [this](const QString &command) {
                // Opened after the socket's handler returns: opening may show dialogs.
                if (TakeOpenCommand(command))
                    m_handedFiles->OpenWaitingLater();
            });
    m_instanceServer = std::move(server);
}

void CLumiscopeApp::ClosingBegins()
{
    // Files handed over while the user is asked what to save would be lost with the program:
    // their start is left to wait, with nothing taken from it.
    m_listenAgain = m_listenAgain || m_instanceServer;
    m_instanceServer.reset();
}

void CLumiscopeApp::CloseCancelled()
{
    if (std::exchange(m_listenAgain, false))
        StartInstanceServer();
}

bool CLumiscopeApp::OnDDECommand(const QString &command)
{
    if (!TakeOpenCommand(command))
        return false;
    m_handedFiles->OpenWaiting();
    return true;
}

bool CLumiscopeApp::TakeOpenCommand(const QString &command)
{
    const std::optional<QString> path = platform::ParseOpenCommand(command);
    if (!path)
        return false;
    // A window raised over an open message box would hide it where no window manager keeps the
    // box on top.
    if (m_mainFrame && !QApplication::activeModalWidget()) {
        if (m_mainFrame->isMinimized())
            m_mainFrame->showMaximized();
        m_mainFrame->raise();
        m_mainFrame->activateWindow();
    }
    m_handedFiles->Add(*path);
    return true;
}

bool CLumiscopeApp::OpenHandedFile(const QString &path)
{
    // The program is ending: nothing more opens.
    if (!m_mainFrame || m_mainFrame->isHidden()) {
        m_handedFiles->Stop();
        return true;
    }
    return OpenDocumentFile(path) || EndsWithSeparator(path);
}

void CLumiscopeApp::OpenInRunningInstance(const CHandOverRequest &request)
{
    const platform::SiblingLaunch launch = platform::HandToSiblingProgram(
        request.programName, request.path, request.windowProperty, request.engineSwitch);
    if (launch.outcome == platform::SiblingLaunch::Outcome::Failed && !launch.error.isEmpty())
        QBX_MessageBox(launch.error);
}

void CLumiscopeApp::CreateTemplates()
{
    auto frame = []() -> QBX_ChildFrame * { return new CChildFrame; };
    m_templates[kResultsTemplate] = std::make_unique<CDocTemplate>(
        kResultsMenu, kResultsTemplateText, &CreateResultsDocument, frame, &CreateResultsView);
    m_templates[kSlopeChartTemplate] = std::make_unique<CDocTemplate>(
        kChartMenu, kOtherTemplateText, &CreateResultsDocument, frame, &CreateSlopeChartView);
    m_templates[kChartTemplate] = std::make_unique<CDocTemplate>(
        kChartMenu, kOtherTemplateText, &CreateResultsDocument, frame, &CreateChartView);
    m_templates[kInfoViewerTemplate] = std::make_unique<CDocTemplate>(
        kInfoViewerMenu, kOtherTemplateText, &CreateResultsDocument, &CreateInfoViewerFrame,
        &CreateInfoViewerView);
    m_templates[kMeshTemplate] = std::make_unique<CDocTemplate>(
        kMeshMenu, kOtherTemplateText, &CreateResultsDocument, frame, &CreateMeshView);
}

CDocTemplate *CLumiscopeApp::GetDocTemplate(int index) const
{
    return index >= 0 && index < kTemplateCount ? m_templates[size_t(index)].get() : nullptr;
}

std::vector<const CDocTemplate *> CLumiscopeApp::GetDocTemplates() const
{
    std::vector<const CDocTemplate *> templates;
    for (const std::unique_ptr<CDocTemplate> &docTemplate : m_templates)
        if (docTemplate)
            templates.push_back(docTemplate.get());
    return templates;
}

QMainWindow *CLumiscopeApp::CreateMainFrame()
{
    auto frame = std::make_unique<CMainFrame>();
    frame->setObjectName(QString::number(kMainFrameResource));
    frame->setWindowTitle(settingskeys::kProgramName);
    if (!frame->OnCreate())
        return nullptr;
    connect(frame->GetMdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *) {
        if (!m_mainFrame)
            return;
        QMenu *menu = m_defaultMenu.get();
        const CDocTemplate *maker = nullptr;
        if (QMdiArea *area = GetMdiArea())
            for (const std::unique_ptr<CDocTemplate> &docTemplate : m_templates)
                if (docTemplate && docTemplate->OwnsFrame(area->currentSubWindow()))
                    maker = docTemplate.get();
        if (maker && maker->GetSharedMenu())
            menu = maker->GetSharedMenu();
        else if (QBX_View *view = GetActiveView())
            for (const std::unique_ptr<CDocTemplate> &docTemplate : m_templates)
                if (docTemplate && docTemplate->OwnsDocument(view->GetDocument())
                    && docTemplate->GetSharedMenu()) {
                    menu = docTemplate->GetSharedMenu();
                    break;
                }
        ShowMenuInBar(m_mainFrame->menuBar(), menu);
        UpdateSlopeMenu();
    });
    return frame.release();
}

QMdiArea *CLumiscopeApp::GetMdiArea() const
{
    return m_mainFrame ? qobject_cast<QMdiArea *>(m_mainFrame->centralWidget()) : nullptr;
}

QBX_View *CLumiscopeApp::GetActiveView() const
{
    QMdiArea *area = GetMdiArea();
    QMdiSubWindow *window = area ? area->currentSubWindow() : nullptr;
    if (!window && area && !area->subWindowList().isEmpty())
        window = area->subWindowList(QMdiArea::ActivationHistoryOrder).last();
    auto *frame = qobject_cast<QBX_ChildFrame *>(window);
    return frame ? frame->GetView() : nullptr;
}

QBX_View *CLumiscopeApp::GetActiveResultsView() const
{
    QBX_View *view = GetActiveView();
    const CDocTemplate *results = GetDocTemplate(kResultsTemplate);
    if (!view || !results || !results->OwnsDocument(view->GetDocument()))
        return nullptr;
    // The document's other windows (the Info Viewer, charts) are no results windows.
    QWidget *frame = view->parentWidget();
    while (frame && !qobject_cast<QMdiSubWindow *>(frame))
        frame = frame->parentWidget();
    return !frame || results->OwnsFrame(frame) ? view : nullptr;
}

void CLumiscopeApp::BuildMenus()
{
    struct Shared
    {
        int templateIndex;
        int menuId;
        bool decorated; // popup pictures and the maintenance popups
        std::vector<int> toolBarImages;
    };
    const Shared shared[] = {
        {kInfoViewerTemplate, kInfoViewerMenu, true, {6000, 6009, 6028, 6030}},
        {kSlopeChartTemplate, kChartMenu, true, {6000, 6009, 6013, 6022, 6031, 6028, 6030}},
        {kChartTemplate, kChartMenu, true, {6000, 6009, 6013, 6022, 6031, 6028, 6030}},
        {kMeshTemplate, kMeshMenu, false, {6000, 6009, 6006, 6008, 6028, 6030}},
        {kResultsTemplate,
         kResultsMenu,
         true,
         {6019, 6022, 6031, 6013, 6009, 6000, 6008, 6006, 6010, 6012, 6016, 6028, 6030, 6033}},
    };
    auto *frame = qobject_cast<QBX_MainFrame *>(m_mainFrame);
    // The menu bar's menus show the window's own actions, one per command, as its toolbars do.
    const CommandActionProvider provider
        = frame ? frame->GetCommandActions().Provider() : CommandActionProvider();
    const QString maintenanceTitle = settingskeys::kProgramName + QStringLiteral("Moonstrap");
    for (const Shared &entry : shared) {
        std::unique_ptr<QMenu> menu = BuildMenuResource(entry.menuId, provider);
        if (!menu)
            continue;
        // The general chart window shows only the chart commands it answers.
        if (entry.templateIndex == kChartTemplate)
            RemoveMenuCommands(menu.get(), &CZivavevViewTarno::IsOwnMenuCommand);
        AddToolBarImages(menu.get(), entry.toolBarImages);
        if (entry.decorated) {
            AddPopupImages(menu.get());
            AddMaintenanceMenus(menu.get(), kMaintenanceMenu, maintenanceTitle);
        }
        ConnectMenuCommands(menu.get());
        m_templates[size_t(entry.templateIndex)]->SetSharedMenu(std::move(menu));
    }
    m_defaultMenu = BuildMenuResource(kMainFrameResource, provider);
    if (m_defaultMenu) {
        AddToolBarImages(m_defaultMenu.get(), {6000, 6009, 6028, 6030});
        AddPopupImages(m_defaultMenu.get());
        AddMaintenanceMenus(m_defaultMenu.get(), kMaintenanceMenu, maintenanceTitle);
        ConnectMenuCommands(m_defaultMenu.get());
        ShowMenuInBar(m_mainFrame->menuBar(), m_defaultMenu.get());
    }
}

void CLumiscopeApp::ConnectMenuCommands(QMenu *menu)
{
    auto *frame = qobject_cast<QBX_MainFrame *>(m_mainFrame);
    if (!menu || !frame)
        return;
    // The lists are rebuilt before the items' states are asked for.
    const auto rebuildLists = [this, frame](QMenu *popup) {
        connect(popup, &QMenu::aboutToShow, this, [this, frame, popup] {
            UpdateRecentMenus(popup);
            frame->UpdateWindowList(popup);
            // The active window may have changed what its chart shows since the last idle time.
            UpdateSlopeMenu();
        });
    };
    rebuildLists(menu);
    const QList<QMenu *> popups = menu->findChildren<QMenu *>();
    for (QMenu *popup : popups)
        rebuildLists(popup);
    frame->GetCommandActions().AttachMenu(menu);
}

void CLumiscopeApp::UpdateSlopeMenu()
{
    const CDocTemplate *results = m_templates[size_t(kResultsTemplate)].get();
    auto *frame = qobject_cast<CMainFrame *>(m_mainFrame);
    if (results && frame)
        slopecommands::ShowSlopeMenu(results->GetSharedMenu(), frame->GetActiveLumiscopeDoc());
    if (const CDocTemplate *charts = m_templates[size_t(kSlopeChartTemplate)].get())
        ShowSlopeChartCommands(charts->GetSharedMenu(),
                               qobject_cast<const CZivavevViewTarno *>(GetActiveView()));
}

void CLumiscopeApp::UpdateRecentMenus(QMenu *menu)
{
    if (!menu)
        return;
    const QString current = QDir::currentPath() + QLatin1Char('/');
    if (m_recentFiles)
        m_recentFiles->UpdateMenu(menu, current);
    if (m_mru)
        for (const std::unique_ptr<CMruFileList> &list : m_mru->GetLists())
            list->UpdateMenu(menu, current);
    // The status bar names the whole path of a recent file while its item is under the mouse.
    for (QAction *action : menu->actions()) {
        QString text;
        if (GetRecentFileStatusText(CommandIdOfAction(action), text))
            action->setStatusTip(text);
    }
}

std::unique_ptr<QMenu> CLumiscopeApp::LoadMenuResource(int id)
{
    return BuildMenuResource(id);
}

bool CLumiscopeApp::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: while the main frame is being destroyed it still gets events, and its
    // pointer must not be taken as a main window then.
    const bool dragged = event->type() == QEvent::DragEnter || event->type() == QEvent::Drop;
    if (!dragged || watched != m_mainFrame.data())
        return QBX_App::eventFilter(watched, event);
    if (event->type() == QEvent::DragEnter) {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (drag->mimeData() && drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!drop->mimeData() || !drop->mimeData()->hasUrls())
            return false;
        drop->acceptProposedAction();
        OnDropFiles(drop->mimeData()->urls());
        return true;
    }
    return QBX_App::eventFilter(watched, event);
}

void CLumiscopeApp::OnDropFiles(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    if (m_mainFrame)
        m_mainFrame->activateWindow();
    for (const QString &path : paths)
        m_handedFiles->Add(
            QFileInfo(path).isDir() && !EndsWithSeparator(path) ? path + QLatin1Char('/') : path);
    // Opened after the drop returns: opening may show dialogs.
    m_handedFiles->OpenWaitingLater();
}

QBX_Doc *CLumiscopeApp::OpenDocumentFile(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    // Files handed over meanwhile wait until this open and its messages are done.
    const CHandedFiles::Hold hold(*m_handedFiles);
    if (EndsWithSeparator(path)) {
        m_openFolder = path;
        OnFileOpen();
        m_openFolder.clear();
        return nullptr;
    }
    return OpenDocumentFromFile(path);
}

QBX_Doc *CLumiscopeApp::OpenDocumentFromFile(const QString &path)
{
    CDocTemplate *results = GetDocTemplate(kResultsTemplate);
    if (!results)
        return nullptr;
    const QString full = QFileInfo(path).absoluteFilePath();
    // A file that is open already shows its window.
    for (QBX_Doc *document : results->GetDocuments()) {
        if (document->GetPathName() != full)
            continue;
        if (QBX_ChildFrame *frame = FrameOfDocument(GetMdiArea(), document))
            GetMdiArea()->setActiveSubWindow(frame);
        return document;
    }
    HeldUntilPainted held;
    // The model named at start has its pages faulted in ahead of the open (a later open reuses
    // much of what the models before it freed).
    held.warmer = std::move(m_startWarmer);
    held.settingsWrites = std::make_unique<platform::SettingsWriteHold>();
    QBX_Doc *document = results->CreateDocument();
    if (!document)
        return nullptr;
    // The window's first picture comes first: the other stages convert once it is painted.
    auto *resultsDocument = qobject_cast<CLumiscopeDoc *>(document);
    if (resultsDocument)
        resultsDocument->HoldConversionsUntilShown();
    // A document that did not open goes at once, with its private folder, rather than when the
    // event loop next turns: files handed over in numbers fail one after the other within a step.
    // (A message box of the open turns the event loop: the document may have gone already.)
    const QPointer<QBX_Doc> opening(document);
    const auto discard = [&opening] {
        if (opening) {
            opening->OnCloseDocument();
            delete opening.data();
        }
        return nullptr;
    };
    if (!document->OnOpenDocument(full))
        return discard();
    document->SetPathName(full);
    QBX_ChildFrame *frame = results->CreateFrame(document, GetMdiArea());
    if (!frame)
        return discard();
    // The new view's first update, once its window and document are complete.
    QBX_View *view = frame->GetView();
    if (view)
        view->OnInitialUpdate();
    if (resultsDocument) {
        if (view)
            new ReleaseConversionsWhenPainted(view, resultsDocument, std::move(held));
        else
            resultsDocument->ReleaseConversions();
    }
    AddToRecentFileList(full);
    return document;
}

void CLumiscopeApp::AddToRecentFileList(const QString &path)
{
    QBX_App::AddToRecentFileList(path);
    if (m_recentFiles) {
        m_recentFiles->Add(path);
        SetRecentFiles(m_recentFiles->GetEntries());
    }
}

void CLumiscopeApp::AddToRecentFolders(const QString &folder)
{
    if (m_mru)
        m_mru->Add(folder);
}

bool CLumiscopeApp::OnRecentListCommand(int id)
{
    return m_mru && m_mru->OnCommand(id);
}

void CLumiscopeApp::OpenRecentFile(int index)
{
    if (!m_recentFiles)
        return;
    const QString path = m_recentFiles->GetEntry(index);
    if (path.isEmpty())
        return;
    // An entry that no longer opens leaves the list.
    if (!OpenDocumentFile(path) && !EndsWithSeparator(path) && !QFileInfo::exists(path)) {
        m_recentFiles->Remove(index);
        SetRecentFiles(m_recentFiles->GetEntries());
    }
}

QString CLumiscopeApp::GetProductString(int index) const
{
    switch (index) {
    case 0:
        return QStringLiteral("fea");
    case 1:
        return QStringLiteral("VexelLumiscope_6");
    case 2:
        return QStringLiteral("VexeloLumiscope");
    case 3:
        return QStringLiteral("Vexelo 6.0");
    case 6:
        return QStringLiteral("Vexelo.htm");
    case 7:
        return QStringLiteral("WebHelp/");
    case 14:
        return GetProgramDataFolder() + QStringLiteral("Manuals/Vexelo_TutorialManual.pdf");
    default:
        return QBX_App::GetProductString(index);
    }
}

bool CLumiscopeApp::onCommand(int id)
{
    if (id == kFileOpen) {
        OnFileOpen();
        return true;
    }
    if (id == kAppExit) {
        // Closing the main window asks about changed drawing tools first, and may be refused.
        if (m_mainFrame)
            m_mainFrame->close();
        return true;
    }
    if (id >= kFirstRecentFile && id < kFirstRecentFile + kRecentFileCount) {
        OpenRecentFile(id - kFirstRecentFile);
        return true;
    }
    if (OnHelpCommand(id))
        return true;
    static const std::pair<int, const char *> kExampleFolders[] = {
        {kExampleFolder, "Examples"},
        {kTutorialsFolder, "Examples/Tutorials"},
        {kStressVerificationFolder, "Examples/Stress Analysis Verification"},
        {kGroundwaterVerificationFolder, "Examples/Groundwater Analysis Verification"},
        {kSlopeVerificationFolder, "Examples/Slope Stability Verification"},
    };
    for (const auto &[command, folder] : kExampleFolders) {
        if (id != command)
            continue;
        const QString path = GetProgramDataFolder() + QString::fromLatin1(folder);
        // File Open given a folder that is not there would start in some other folder.
        if (!QFileInfo(path).isDir()) {
            QBX_MessageBox(QStringLiteral("The folder\n%1\ndoes not exist: the examples are "
                                          "not installed with this copy of the program.")
                               .arg(QDir::toNativeSeparators(path)));
            return true;
        }
        m_openFolder = path + QLatin1Char('/');
        OnFileOpen();
        m_openFolder.clear();
        return true;
    }
    return QBX_App::onCommand(id);
}

bool CLumiscopeApp::updateCommand(QBX_CommandUI &command)
{
    const int id = command.id;
    if ((id >= kFirstRecentFile && id <= kLastRecentFile)
        || (id >= kFirstRecentFolder && id <= kLastRecentFolder)) {
        // The recent lists' items are enabled by the lists themselves.
        command.Enable(true);
        return true;
    }
    if (id == kTutorials || id == kOrderingInformation || id == kFreeUpdates || id == kHomePage
        || id == kTechnicalSupport || id == kAbout || id == kPageSetup || id == kHelpTopics
        || id == kHelp || id == kContextHelp) {
        command.Enable(true);
        return true;
    }
    if (id == kFileOpen || id == kAppExit || id == kExampleFolder || id == kTutorialsFolder
        || id == kStressVerificationFolder || id == kGroundwaterVerificationFolder
        || id == kSlopeVerificationFolder) {
        command.Enable(true);
        return true;
    }
    return QBX_App::updateCommand(command);
}

void CLumiscopeApp::OnFileOpen()
{
    const CHandedFiles::Hold hold(*m_handedFiles);
    QString fileName;
    const unsigned flags = CKSFileDialog::kHideReadOnly | CKSFileDialog::kFileMustExist
        | CKSFileDialog::kAllowMultiSelect;
    if (!DoPromptFileName(fileName, CKSFileDialog::kOpenTitleId, flags, true) && m_mainFrame)
        FocusCommandBox();
}

bool CLumiscopeApp::DoPromptFileName(QString &fileName, int titleId, unsigned flags,
                                     bool openDialog, const void *dialogTemplate)
{
    CKSFileDialog dialog(openDialog, {}, {},
                         CKSFileDialog::kHideReadOnly | CKSFileDialog::kOverwritePrompt);
    dialog.SetParentWindow(GetMainWindow());
    dialog.SetApplication(this);

    QString folder = m_openFolder;
    if (folder.isEmpty()) {
        CRegistryKey key;
        if (key.Open(BuildSettingsKey(settingskeys::kFileDialogDirectory), false))
            folder = key.ReadString(kOpenFileDirValue, QString());
    }
    if (folder.isEmpty())
        folder = GetExamplesFolder();
    dialog.SetInitialFolder(folder);

    QStringList chosen;
    dialog.SetFileBuffer(&chosen);
    const QPointer<QBX_View> resultsView = GetActiveResultsView();
    dialog.SetFilter(kOpenFilter + (resultsView ? kToolsFilter : QString()) + QStringLiteral("||"));

    QString name = fileName;
    if (!dialog.DoPromptFileName(name, titleId, flags, openDialog, dialogTemplate))
        return false;

    CRegistryKey key;
    if (key.Open(BuildSettingsKey(settingskeys::kFileDialogDirectory), true))
        key.WriteString(kOpenFileDirValue, dialog.GetFinalFolder());

    const qsizetype count = chosen.size();
    for (qsizetype i = 0; i < count; ++i) {
        const QString path = WithoutPreviewSuffix(chosen[i]);
        if (IsToolsFile(path)) {
            if (resultsView)
                ImportToolsFile(resultsView, path);
            continue;
        }
        // Unlike the framework's own Open, no status text is shown while the files open.
        OpenDocumentFile(path);
    }
    return true;
}

void CLumiscopeApp::ImportToolsFile(QBX_View *view, const QString &path)
{
    QBX_Doc *document = view ? view->GetDocument() : nullptr;
    if (!document)
        return;
    Q_EMIT ToolsFileChosen(view, path);
    // A results view loads the file into its document itself.
    auto *results = dynamic_cast<CResultsViewLink *>(view);
    const bool loaded
        = results ? results->ImportToolsFile(path) : ImportResultsToolsFile(document, view, path);
    if (loaded)
        document->UpdateAllViews(nullptr, 0);
}

void CLumiscopeApp::RestoreMainFramePosition(QWidget *frame)
{
    // The framework keeps the frame to store its placement at closing.
    QBX_App::RestoreMainFramePosition(frame);
    auto *mainFrame = qobject_cast<CMainFrame *>(frame);
    if (!mainFrame)
        return;
    mainFrame->showNormal();
    if (mainFrame->RestoreWindowState())
        return;
    // Without a stored placement the window fills the screen: maximised where a window manager
    // does it, and the screen's free area where none is running.
    if (const QScreen *screen = mainFrame->screen())
        mainFrame->setGeometry(screen->availableGeometry());
    mainFrame->showMaximized();
}

QBX_PromptLineLogic *CLumiscopeApp::GetPromptLine()
{
    auto *frame = qobject_cast<CMainFrame *>(m_mainFrame);
    return frame ? &frame->GetPromptLine() : nullptr;
}

void CLumiscopeApp::FocusCommandBox()
{
    if (auto *frame = qobject_cast<CMainFrame *>(m_mainFrame))
        frame->FocusCommandBox();
}

QString CLumiscopeApp::BuildSettingsKey(int settingsId) const
{
    return settingskeys::SettingsKeyFor(settingsId, GetProgramRootKey());
}

QString CLumiscopeApp::GetProgramRootKey() const
{
    if (m_programRootKey.isEmpty())
        m_programRootKey = settingskeys::ProgramRootKey();
    return m_programRootKey;
}

QString CLumiscopeApp::GetMakerProductKey() const
{
    return settingskeys::kMakerProductKey;
}

QString CLumiscopeApp::GetProgramName() const
{
    return settingskeys::kProgramName;
}

QString CLumiscopeApp::GetVersionedProgramName(bool withVersion) const
{
    return withVersion ? settingskeys::kProgramName + settingskeys::kVersionSuffix
                       : settingskeys::kProgramName;
}

QString CLumiscopeApp::GetExeFolder()
{
    const QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty()) {
        QBX_MessageBox(QStringLiteral("Unable to find the executable file!\nIt should be in the "
                                      "same directory as the application"));
        return {};
    }
    return folder + QLatin1Char('/');
}

QString CLumiscopeApp::GetProgramDataFolder()
{
    // A program run from somewhere other than its install (a build tree) is told where its data
    // lies.
    const QString given = qEnvironmentVariable(kDataFolderVariable);
    if (!given.isEmpty() && QFileInfo(given).isDir())
        return QDir::cleanPath(given) + QLatin1Char('/');
    const QString exe = GetExeFolder();
    // Installed: the data lies in share/lumiscope beside the bin folder.
    const QString installed = QDir::cleanPath(exe + QStringLiteral("../share/lumiscope"));
    if (!exe.isEmpty() && !QFileInfo::exists(exe + QStringLiteral("Examples"))
        && QFileInfo(installed).isDir())
        return installed + QLatin1Char('/');
    return exe;
}

QString CLumiscopeApp::GetExamplesFolder() const
{
    return GetProgramDataFolder() + QStringLiteral("Examples/");
}
