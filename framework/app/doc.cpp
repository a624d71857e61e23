/*
 * Implements the framework document. Each instance registers in a process-wide list, points its
 * context at its own unit system, precision, slot table and state machine, and tracks the views
 * showing it. InitFrameworkData runs once, on the first new or open, creating the state machine,
 * configuring the entity manager and adding the tool entity. Undo and redo save and reload whole
 * snapshot files named by the undo manager. Closing asks each child frame once in CloseWindows,
 * closes the MDI windows, then OnCloseDocument schedules deletion.
 */
#include "doc.h"

#include "framework/app/app.h"
#include "framework/app/data_listing.h"
#include "framework/app/entity_manager_base.h"
#include "framework/app/list_data_array.h"
#include "framework/app/message_box.h"
#include "framework/app/module_dialogs.h"
#include "framework/app/temp_folder.h"
#include "framework/view/child_frame.h"
#include "framework/view/view.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace {

// Holds every live document, added in the constructor and removed in the destructor;
// OnOpenDocument scans it for untitled documents to close.
std::vector<QBX_Doc *> &allDocuments()
{
    static std::vector<QBX_Doc *> documents;
    return documents;
}

// The extension of snapshot files: the application's document extension.
QString documentExtension()
{
    // Falls back to "qbx" when no application object exists, so snapshot names still get an
    // extension.
    QBX_App *app = QBX_GetApp();
    return app ? app->GetProductString(0) : QStringLiteral("qbx");
}

} // namespace

QBX_Doc::QBX_Doc(QObject *parent)
    : QObject(parent)
{
    // The context points at members of this document, so it is valid only for the document's
    // lifetime.
    m_context.SetSharedSlotTable(&m_sharedSlots);
    m_context.SetUnitSystem(&m_unitSystem);
    m_context.SetDisplayPrecision(&m_displayPrecision);
    m_context.SetDocument(this);
    allDocuments().push_back(this);
}

// Unregisters first so no scan of all documents finds a half-destroyed one. The context's
// state-machine pointer is cleared before the machine is destroyed, and the entity manager is
// detached from the document.
QBX_Doc::~QBX_Doc()
{
    std::erase(allDocuments(), this);
    m_context.SetStateMachine(nullptr);
    m_stateMachine.reset();
    m_undoManager.DeleteSnapshots(false);
    if (m_entityManager)
        m_entityManager->SetDocument(nullptr);
    // Removes each view's signal connections to this document so none can reach it after
    // destruction.
    for (QBX_View *view : m_views)
        view->disconnect(this);
}

const std::vector<QBX_Doc *> &QBX_Doc::GetAllDocuments()
{
    return allDocuments();
}

void QBX_Doc::SetTitle(const QString &title)
{
    m_title = title;
    Q_EMIT TitleChanged(title);
}

void QBX_Doc::SetPathName(const QString &path)
{
    m_pathName = path;
    // The title becomes the file-name part, so "/m/a.qbx" gives "a.qbx", and TitleChanged is
    // emitted.
    SetTitle(QFileInfo(path).fileName());
}

void QBX_Doc::AddView(QBX_View *view)
{
    // Null views and views already registered are ignored, so each view appears once.
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void QBX_Doc::RemoveView(QBX_View *view)
{
    std::erase(m_views, view);
}

void QBX_Doc::UpdateAllViews(QBX_View *sender, long hint)
{
    UpdateAllViews(sender, hint, nullptr);
}

void QBX_Doc::UpdateAllViews(QBX_View *sender, long hint, QBX_SectionEntity *hintObject)
{
    // Iterates over a copy because a view's OnUpdate may add or remove views; the sender is
    // skipped because it made the change itself.
    const std::vector<QBX_View *> views = m_views;
    for (QBX_View *view : views)
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
}

bool QBX_Doc::OnNewDocument()
{
    // The framework data is created only when it has not been yet, on the first new or open.
    if (!m_initialised)
        InitFrameworkData();
    m_pathName.clear();
    m_modified = false;
    return true;
}

bool QBX_Doc::OnOpenDocument(const QString &path)
{
    if (!m_initialised)
        InitFrameworkData();
    // A failed read returns before any other document is touched.
    if (!ReadFile(path))
        return false;
    // An untouched untitled document gives way to the opened one.
    const std::vector<QBX_Doc *> documents = allDocuments();
    // Iterates over a copy because OnCloseDocument may change the list. Documents already closing,
    // or with a path, or with changes, are kept.
    for (QBX_Doc *other : documents)
        if (other != this && !other->m_closing && other->GetPathName().isEmpty()
            && !other->IsModified())
            other->OnCloseDocument();
    return true;
}

bool QBX_Doc::OnSaveDocument(const QString &path)
{
    // Without a section file there is nothing to write, and the save fails.
    QBX_SectionFile *file = GetSectionFile();
    if (!file)
        return false;
    ExchangeToolsSection(file, false);
    return file->WriteSections(path);
}

bool QBX_Doc::ReadFile(const QString &path)
{
    QBX_SectionFile *file = GetSectionFile();
    if (!file)
        return false;
    // Sections are reset and the tools section registered before reading, so the file's tools land
    // in the current tool container.
    ExchangeToolsSection(file, true);
    if (file->ReadSections(path))
        return true;
    // On a failed read, the file's error text is shown only when it has some.
    if (!file->GetErrorText().isEmpty())
        QBX_MessageBox(file->GetErrorText());
    return false;
}

void QBX_Doc::ExchangeToolsSection(QBX_SectionFile *file, bool reading)
{
    if (!file)
        return;
    // Resets the sections for the given direction, then gives the tools layer the tool container
    // and registers it. Without a tools layer, only the reset happens.
    file->ResetSections(reading);
    if (QBX_ToolsLayer *layer = GetToolsLayer()) {
        layer->SetEntityManager(GetToolContainer());
        layer->RegisterSection(*file, reading);
    }
}

void QBX_Doc::OnCloseDocument()
{
    // The flag turns any later call into a no-op, so closing runs once even if a frame's close
    // leads back here.
    if (m_closing)
        return;
    m_closing = true;
    Q_EMIT Closing(this);
    // Each view's frame closes: the MDI window holding it, or the view itself when it stands
    // alone.
    const std::vector<QBX_View *> views = m_views;
    // Walks up from each view to the nearest QMdiSubWindow. A view with a parent but no MDI
    // ancestor is left alone; a view with no parent closes itself.
    for (QBX_View *view : views) {
        QWidget *frame = view;
        for (QWidget *up = view->parentWidget(); up; up = up->parentWidget())
            if (qobject_cast<QMdiSubWindow *>(up)) {
                frame = up;
                break;
            }
        if (frame == view && view->parentWidget())
            continue; // embedded in a window of its own owner
        frame->close();
    }
    // Deletion waits for the event loop so that callers still on the stack can finish with this
    // object.
    deleteLater();
    QBX_App::InvalidateMainWindow();
}

bool QBX_Doc::CloseWindows()
{
    // QPointer detects the document being deleted while a dialog or close handler runs. Once it is
    // gone, the method returns true without touching members.
    QPointer<QBX_Doc> self(this);
    // One answer for the whole document, given while all its windows still show it: a Cancel
    // keeps every one of them.
    for (QBX_ChildFrame *frame : QBX_ChildFrame::FramesOfDocument(this)) {
        if (frame->IsClosed())
            continue;
        // A refusal from any frame cancels the whole close before a single window has closed.
        if (!frame->QueryCloseDocument())
            return false;
        if (!self)
            return true;
    }
    // This flag is true only during the window-closing loop, and is reset on every return path
    // that keeps the document alive.
    m_closingWindows = true;
    const std::vector<QBX_View *> views = m_views;
    for (QBX_View *view : views) {
        QWidget *frame = nullptr;
        for (QWidget *up = view->parentWidget(); up && !frame; up = up->parentWidget())
            if (qobject_cast<QMdiSubWindow *>(up))
                frame = up;
        if (!frame)
            continue;
        const bool closed = frame->close();
        if (!self)
            return true;
        if (!closed) {
            m_closingWindows = false;
            return false;
        }
    }
    m_closingWindows = false;
    // Closes the document here when closing the windows has not already done so, for example when
    // it has no MDI frames.
    if (!m_closing)
        OnCloseDocument();
    return true;
}

void QBX_Doc::SetEntityManager(QBX_EntityManagerBase *manager)
{
    m_entityManager = manager;
    // The manager is kept both here and in the context so the state machine reaches the same one.
    m_context.SetEntityManager(manager);
}

QBX_PromptLineLogic *QBX_Doc::GetPromptLine()
{
    QBX_App *app = QBX_GetApp();
    return app ? app->GetPromptLine() : nullptr;
}

std::unique_ptr<QBX_StateMachine> QBX_Doc::CreateStateMachine()
{
    return std::make_unique<QBX_StateMachine>(&m_context);
}

void QBX_Doc::StartToolState(int stateId)
{
    if (!m_stateMachine)
        return;
    // Starting a state other than the current one first makes the tools selectable if they were
    // not.
    if (stateId != m_stateMachine->GetCurrentState() && !m_toolsSelectable)
        OnToggleToolsSelectable();
    m_stateMachine->SetState(stateId);
}

void QBX_Doc::InitFrameworkData()
{
    // Runs only while no state machine exists. Entity-manager setup hands the new machine to the
    // context, and the tool entity is added after the lists and kinds are set.
    if (!m_stateMachine) {
        m_stateMachine = CreateStateMachine();
        if (m_stateMachine)
            m_stateMachine->SetHost(this);
        SetupEntityManager();
        SetupEntityLists();
        SetupEntityKinds();
        CreateToolEntity();
    }
    // The flag is set even when the machine already existed, so later opens skip this method.
    m_initialised = true;
    QBX_App::InvalidateMainWindow();
}

void QBX_Doc::SetupEntityManager()
{
    // The machine is handed to the context before the early return, so the context has it even
    // without an entity manager.
    m_context.SetStateMachine(m_stateMachine.get());
    QBX_EntityManagerBase *manager = m_entityManager;
    if (!manager)
        return;
    using M = QBX_EntityManagerBase;
    QBX_App *app = QBX_GetApp();
    manager->SetDocument(this);
    // Snap settings go under the application's Snap sub-key; the key is empty when there is no
    // application.
    manager->SetSettingsKey(app ? app->GetRegistryKeyPath(QBX_App::kKeySnap) : QString());
    manager->SetTwoStateSnap(true);
    manager->SetAutoSort(true);
    manager->SetDrawingAid(M::kAidOrtho, M::kActionOn, false);
    manager->SetDrawingAid(M::kAidObjectSnap, M::kActionOn, false);
    manager->SetSnapMode(M::kSnapMega);
    manager->SetGridState(M::kGridHidden, false);
    manager->SetGridSpacing(5.0, 5.0);
    manager->SetActiveBackBuffer(app ? app->GetBackBuffer() : nullptr);
    manager->SetMaintenanceTips(app && app->IsMaintenanceMenuOn());
    // After the defaults above, the manager is asked to load the stored state of each of these
    // four aids.
    for (int aid : {M::kAidOrtho, M::kAidObjectSnap, M::kAidGrid, M::kAidDataTips})
        manager->LoadDrawingAidState(aid);
    m_context.SetStateMachine(m_stateMachine.get());
}

void QBX_Doc::SetupEntityKinds()
{
    if (!m_entityManager)
        return;
    m_entityManager->SetMarkerLevel(kMarkerLevel);
    m_entityManager->SetTrackingLevel(kTrackingLevel);
}

void QBX_Doc::SetupEntityLists()
{
    if (m_entityManager)
        m_entityManager->SetListKind(QBX_EntityManagerBase::kToolsList, kToolsListKind);
}

void QBX_Doc::CreateToolEntity()
{
    // The tool entity is null without an entity manager; the context gets the same pointer either
    // way.
    m_toolEntity = m_entityManager
        ? m_entityManager->AddToolEntity(QBX_EntityManagerBase::kToolEntityLevel)
        : nullptr;
    m_context.SetToolEntity(m_toolEntity);
}

void QBX_Doc::ResetTools()
{
    if (!m_entityManager)
        return;
    // The views are not told about the entities going away one by one.
    m_entityManager->SetDocument(nullptr);
    // Every entity goes, the old tool entity included, so its pointer is cleared before a new one
    // is created and the document is reattached.
    m_entityManager->DeleteAllEntities();
    m_toolEntity = nullptr;
    m_context.SetToolEntity(nullptr);
    CreateToolEntity();
    m_entityManager->SetDocument(this);
}

QBX_ToolContainer *QBX_Doc::GetToolContainer()
{
    // Returns null when there is no manager or when the manager is not a tool container.
    return dynamic_cast<QBX_ToolContainer *>(m_entityManager);
}

bool QBX_Doc::ListArchiveEntries(const QString &archivePath, QStringList &names)
{
    Q_UNUSED(archivePath);
    names.clear();
    return false;
}

QString QBX_Doc::ExtractArchiveEntry(const QString &archivePath, const QString &extension)
{
    Q_UNUSED(archivePath);
    Q_UNUSED(extension);
    return {};
}

bool QBX_Doc::IsIdle() const
{
    // A document without a state machine counts as idle.
    return !m_stateMachine || m_stateMachine->GetCurrentState() == QBX_StateId::Idle;
}

void QBX_Doc::ListData(QBX_ReportViewer *viewer)
{
    if (!viewer)
        return;
    viewer->SelectAll();
    viewer->BeginRtf();
    // The listing uses this document's unit system and precision and is filled between BeginRtf
    // and ShowRtf.
    QBX_DataListing listing(&m_unitSystem, &m_displayPrecision);
    FillDataListing(listing);
    viewer->ShowRtf();
}

int QBX_Doc::ShowGridSnapDialog(int kind, QBX_View *view)
{
    Q_UNUSED(view);
    using M = QBX_EntityManagerBase;
    M *manager = m_entityManager;
    // Only kinds 0 (grid) and 1 (snap) are handled; any other kind, or no entity manager, gives
    // -1.
    if ((kind != 0 && kind != 1) || !manager)
        return -1;
    if (kind == 1) {
        // The current aid states go into the dialog, which may change them; they are applied only
        // when it returns kOk.
        int snap = manager->IsDrawingAidOn(M::kAidSnap);
        int objectSnap = manager->IsDrawingAidOn(M::kAidObjectSnap);
        int ortho = manager->IsDrawingAidOn(M::kAidOrtho);
        const int result = CDoModal::snap_dialog(snap, objectSnap, ortho);
        if (result == CDoModal::kOk) {
            manager->SetDrawingAid(M::kAidSnap, M::ActionFromFlag(snap != 0), false);
            manager->SetDrawingAid(M::kAidObjectSnap, M::ActionFromFlag(objectSnap != 0), false);
            manager->SetDrawingAid(M::kAidOrtho, M::ActionFromFlag(ortho != 0), false);
            QBX_App::InvalidateMainWindow();
        }
        return result;
    }
    // The grid settings are read, edited in the dialog, and written back only on kOk, after which
    // every view is updated.
    unsigned long colour = manager->GetGridColour();
    long style = manager->GetGridStyle();
    bool shown = manager->GetGridState() == M::kGridShown;
    double x = 0.0, y = 0.0;
    manager->GetGridSpacing(x, y);
    const int result = CDoModal::grid_dialog(shown, x, y, style, colour);
    if (result == CDoModal::kOk) {
        manager->SetGridColour(static_cast<std::uint32_t>(colour));
        manager->SetGridStyle(style);
        manager->SetGridState(shown ? M::kGridShown : M::kGridHidden, false);
        manager->SetGridSpacing(x, y);
        QBX_App::InvalidateMainWindow();
        UpdateAllViews(nullptr, 0);
    }
    return result;
}

QString QBX_Doc::SnapshotFile(const QString &base) const
{
    // For example, the base "u3" gives "u3.qbx" when the application's extension is qbx.
    return base + '.' + documentExtension();
}

void QBX_Doc::RecordUndo(const QString &actionName, bool updateViews)
{
    // Saves the whole document into the snapshot named for the new action, marks it changed, and
    // updates the recovery entry using the path that was current before. Views are updated even
    // when undo is not accepted.
    if (AcceptsUndo()) {
        const QString previous = m_undoManager.GetCurrentPath();
        const QString path = m_undoManager.RecordAction(actionName);
        SaveToFile(SnapshotFile(path));
        SetModifiedFlag(true);
        m_undoManager.UpdateRecoveryEntry(previous, GetTitle());
    }
    if (updateViews)
        UpdateAllViews(nullptr, 0);
}

void QBX_Doc::UndoRedo(int count, bool undo)
{
    if (!AcceptsUndo())
        return;
    const QString previous = m_undoManager.GetCurrentPath();
    // An empty path means there is no step to take, and the document is left as it is. Otherwise
    // the tools are reset and the snapshot is reloaded through OnOpenDocument.
    const QString path = m_undoManager.Step(count, undo);
    if (!path.isEmpty()) {
        BeforeRestoreSnapshot();
        ResetTools();
        LoadFromFile(SnapshotFile(path));
        SetModifiedFlag(true);
        UpdateAllViews(nullptr, 0);
    }
    m_undoManager.UpdateRecoveryEntry(previous, GetTitle());
}

void QBX_Doc::SetRecoveredTitle(const QString &title, const QString &extension)
{
    QString result = title;
    // Removes the last four characters when they equal the extension, ignoring case, so "Part.QBX"
    // with ".qbx" gives "Part".
    if (result.size() > 3 && result.right(4).compare(extension, Qt::CaseInsensitive) == 0)
        result.chop(4);
    SetTitle(AddRecoveredSuffix(result));
    m_pathName.clear();
    // The recovered content is recorded as an undo step, and the document is left without a path.
    RecordUndo(QStringLiteral("Recovered Document"), true);
    SetModifiedFlag(true);
}

bool QBX_Doc::SaveToFile(const QString &path)
{
    return OnSaveDocument(path);
}

bool QBX_Doc::LoadFromFile(const QString &path)
{
    return OnOpenDocument(path);
}

bool QBX_Doc::IsDocumentFile(const QString &path) const
{
    // Only files with a "zip" suffix, in any case, count; OnSelectFileExtensions uses this to look
    // inside archives.
    return QFileInfo(path).suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0;
}

void QBX_Doc::GetUndoActionNames(QStringList &names, bool undo) const
{
    if (!AcceptsUndo()) {
        names.clear();
        return;
    }
    m_undoManager.GetActionNames(names, undo);
}

bool QBX_Doc::onCommand(int id)
{
    switch (id) {
    case kFileClose:
        // Nothing here asks whether to save changes: a changed document is left open rather
        // than closed with its changes lost.
        if (!IsModified())
            CloseWindows();
        return true;
    case kUndo:
        OnUndo();
        return true;
    case kRedo:
        OnRedo();
        return true;
    case kDeleteAllTools:
        OnDeleteAllTools();
        return true;
    case kToggleToolsSelectable:
        OnToggleToolsSelectable();
        return true;
    case kOpenFolder:
        OnOpenFolder();
        return true;
    case kSelectFileExtensions:
        OnSelectFileExtensions();
        return true;
    default:
        return false;
    }
}

bool QBX_Doc::updateCommand(QBX_CommandUI &command)
{
    // The number of tool entities, or 0 without a manager, enables the tool commands below.
    const int tools
        = m_entityManager ? m_entityManager->GetListCount(QBX_EntityManagerBase::kToolsList) : 0;
    switch (command.id) {
    case kUndo:
    case kRedo:
        if (command.id == kUndo)
            m_undoManager.OnUpdateUndo(command);
        else
            m_undoManager.OnUpdateRedo(command);
        // The undo manager sets up the item first; a document that does not accept undo then
        // disables it regardless.
        if (!AcceptsUndo())
            command.Enable(false);
        return true;
    case kDeleteAllTools:
        command.Enable(tools > 0);
        return true;
    case kToggleToolsSelectable:
        command.Enable(tools > 0);
        command.SetCheck(m_toolsSelectable);
        return true;
    case kOpenFolder:
    case kSelectFileExtensions:
        command.Enable(!m_pathName.isEmpty());
        return true;
    case kFileClose:
        command.Enable(!m_closing);
        return true;
    default:
        return false;
    }
}

void QBX_Doc::OnDeleteAllTools()
{
    if (m_entityManager)
        m_entityManager->DeleteListEntities(QBX_EntityManagerBase::kToolsList);
    // The undo step is recorded even when there is no entity manager.
    RecordUndo(QStringLiteral("Delete All Tools"), true);
}

void QBX_Doc::OnToggleToolsSelectable()
{
    m_toolsSelectable = !m_toolsSelectable;
    if (m_entityManager)
        m_entityManager->SetListSelectable(QBX_EntityManagerBase::kToolsList, m_toolsSelectable);
    UpdateAllViews(nullptr, 0);
}

void QBX_Doc::OnOpenFolder()
{
    if (m_pathName.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_pathName).absolutePath()));
}

void QBX_Doc::OnSelectFileExtensions()
{
    if (m_pathName.isEmpty()) {
        QBX_MessageBox(QStringLiteral("File must be saved first"));
        return;
    }
    const QFileInfo document(m_pathName);
    // Gives the path without its extension, so "/m/part.qbx" gives "/m/part"; companion adds
    // another extension to it.
    const QString stem = document.absolutePath() + '/' + document.completeBaseName();
    auto companion = [&stem](const QString &extension) { return stem + '.' + extension; };

    CQBX_ListDataArray list;
    std::vector<CNamedEntry> &entries = list.Items();
    int number = 1;
    // Lists files in the document's folder named like the document with any extension, sorted by
    // name. The test below drops names such as "part.v2.qbx". The document's own extension starts
    // out checked.
    const QFileInfoList files = QDir(document.absolutePath())
                                    .entryInfoList({document.completeBaseName() + ".*"},
                                                   QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &file : files) {
        if (file.completeBaseName() != document.completeBaseName())
            continue;
        const bool own = file.suffix().compare(document.suffix(), Qt::CaseInsensitive) == 0;
        entries.emplace_back(file.suffix(), number++, own, own);
    }

    QString archive;
    // For a zip document, the first companion that is also a zip replaces the list with its
    // entries, with the first entry checked, when they can be listed. The loop stops at that
    // companion either way.
    if (IsDocumentFile(m_pathName)) {
        for (const CNamedEntry &entry : entries) {
            if (!IsDocumentFile(companion(entry.name)))
                continue;
            QStringList names;
            if (ListArchiveEntries(companion(entry.name), names)) {
                archive = companion(entry.name);
                entries.clear();
                bool first = true;
                for (const QString &name : names) {
                    entries.emplace_back(QFileInfo(name).suffix(), number++, first, first);
                    first = false;
                }
            }
            break;
        }
    }
    if (!entries.empty())
        list.SortByName(0, int(entries.size()) - 1, true);

    if (CDoModal::selection_filter(list, QStringLiteral("Select File Extensions"),
                                   QStringLiteral("Check the file(s) you want to open in Wordpad"),
                                   QStringLiteral("Available Extensions for the Active Document"))
        != CDoModal::kOk)
        return;
    // Each checked entry opens with the desktop's default handler: a companion file directly, or
    // an archive entry extracted first. An empty extraction result is skipped.
    for (const CNamedEntry &entry : entries) {
        if (!entry.checked)
            continue;
        const QString file
            = archive.isEmpty() ? companion(entry.name) : ExtractArchiveEntry(archive, entry.name);
        if (!file.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    }
}
