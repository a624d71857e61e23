// The framework's document: everything a CAD-style view works on (entity manager, unit system,
// undo manager, the document's keyed text file and its drawing-tools layer) with the virtual
// operations a derived document overrides to adapt the framework. The entity manager belongs to
// the derived document (the entity classes live above the framework): it hands it over with
// SetEntityManager before the document is initialised.
#pragma once

#include "framework/app/command_ui.h"
#include "framework/app/data_slot_table.h"
#include "framework/app/undo_manager.h"
#include "framework/files/section_file.h"
#include "framework/files/tools_layer.h"
#include "framework/settings/display_precision.h"
#include "framework/settings/unit_system.h"
#include "framework/view/cad_context.h"
#include "framework/view/interaction_services.h"
#include "framework/view/state_machine.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QBX_DataListing;
class QBX_EntityManagerBase;
class QBX_SectionEntity;

// The report window a document lists its data into (the Info Viewer, above the framework).
class QBX_ReportViewer
{
public:
    virtual ~QBX_ReportViewer() = default;
    virtual void SelectAll() = 0;
    virtual void BeginRtf() = 0;
    virtual void ShowRtf() = 0;
};
class QBX_View;

class QBX_Doc : public QObject, public QBX_InteractionHost
{
    Q_OBJECT
public:
    enum : int {
        kFileClose = 57602,
        kUndo = 57643,
        kRedo = 57644,
        kDeleteAllTools = 33029,
        kToggleToolsSelectable = 33030,
        kSelectFileExtensions = 33070,
        kOpenFolder = 33071,
    };
    enum : int { kMarkerLevel = 3006, kTrackingLevel = 3003, kToolsListKind = 1000 };

    explicit QBX_Doc(QObject *parent = nullptr);
    ~QBX_Doc() override;

    // Every document alive, in the order they were made.
    static const std::vector<QBX_Doc *> &GetAllDocuments();

    // Title, path and modified flag.
    QString GetTitle() const { return m_title; }
    virtual void SetTitle(const QString &title);
    QString GetPathName() const { return m_pathName; }
    // Sets the path and takes the file name as title.
    virtual void SetPathName(const QString &path);
    virtual bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    // Views.
    void AddView(QBX_View *view);
    void RemoveView(QBX_View *view);
    const std::vector<QBX_View *> &GetViews() const { return m_views; }
    void UpdateAllViews(QBX_View *sender, long hint);
    // The same with the object that changed (an entity), so that a view can repaint only the
    // part of the window where it lies.
    void UpdateAllViews(QBX_View *sender, long hint, QBX_SectionEntity *hintObject);
    // The interaction states' view update and prompt line.
    void UpdateAllViews() override { UpdateAllViews(nullptr, 0); }
    QBX_PromptLineLogic *GetPromptLine() override;

    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString &path);
    virtual bool OnSaveDocument(const QString &path);
    // Closes the document: its frames close and the object is deleted later.
    virtual void OnCloseDocument();
    bool IsClosing() const { return m_closing; }
    // File Close: the windows of the document are asked first, before any of them closes, whether
    // the document may close (a window may ask about its drawing tools and refuse); then they
    // close without asking again, and the document with the last. False when a window stayed.
    bool CloseWindows();
    // True while CloseWindows closes the windows it asked.
    bool IsClosingWindows() const { return m_closingWindows; }

    // Operations a derived document may override.
    virtual void BeforeRestoreSnapshot() { }
    virtual QString GetTabCaption() const { return {}; }
    virtual int ShowGridSnapDialog(int kind, QBX_View *view);
    virtual bool IsIdle() const;
    // Starts a new report in the viewer, lets FillDataListing fill a listing, shows the report.
    virtual void ListData(QBX_ReportViewer *viewer);
    virtual void FillDataListing(QBX_DataListing &listing) { Q_UNUSED(listing); }
    virtual void RecordUndo(const QString &actionName, bool updateViews);
    virtual void UndoRedo(int count, bool undo);
    virtual void SetRecoveredTitle(const QString &title, const QString &extension);
    virtual bool SaveToFile(const QString &path);
    virtual bool LoadFromFile(const QString &path);
    virtual bool IsDocumentFile(const QString &path) const;
    virtual bool ReadFile(const QString &path);
    virtual void InitFrameworkData();
    virtual void SetupEntityManager();
    virtual void SetupEntityKinds();
    virtual void SetupEntityLists();
    virtual void CreateToolEntity();
    virtual void ResetTools();
    virtual void ExchangeToolsSection(QBX_SectionFile *file, bool reading);
    virtual QBX_SectionFile *GetSectionFile() { return &m_sectionFile; }
    virtual QBX_ToolsLayer *GetToolsLayer() { return &m_toolsLayer; }
    virtual std::unique_ptr<QBX_StateMachine> CreateStateMachine();

    QBX_CADContext &GetCADContext() { return m_context; }
    QBX_StateMachine *GetStateMachine() const { return m_stateMachine.get(); }
    // Enters a tool state, showing the drawing tools first when they are hidden.
    void StartToolState(int stateId);

    // Whether undo steps are recorded. A document that declines records nothing, its Undo and
    // Redo commands stay disabled, and UndoRedo reads nothing back.
    virtual bool AcceptsUndo() const { return true; }

    // The drawing tools as the tools layer sees them; by default the entity manager when it
    // serves as a tool container.
    virtual QBX_ToolContainer *GetToolContainer();
    // The entries of a document archive, and one entry extracted into the temporary folder
    // (its path, empty when there is none). The framework knows no archives.
    virtual bool ListArchiveEntries(const QString &archivePath, QStringList &names);
    virtual QString ExtractArchiveEntry(const QString &archivePath, const QString &extension);

    void SetEntityManager(QBX_EntityManagerBase *manager);
    QBX_EntityManagerBase *GetEntityManager() const { return m_entityManager; }
    QBX_ToolEntityInterface *GetToolEntity() const { return m_toolEntity; }
    CUnitSystem &GetUnitSystem() { return m_unitSystem; }
    const CUnitSystem &GetUnitSystem() const { return m_unitSystem; }
    QBX_DataSlotTable &GetSharedSlotTable() { return m_sharedSlots; }
    QBX_DisplayPrecision &GetDisplayPrecision() { return m_displayPrecision; }
    QBX_UndoManager &GetUndoManager() { return m_undoManager; }
    bool IsInitialised() const { return m_initialised; }

    bool AreToolsSelectable() const { return m_toolsSelectable; }
    void SetToolsSelectable(bool selectable) { m_toolsSelectable = selectable; }
    void GetUndoActionNames(QStringList &names, bool undo) const;

    virtual bool onCommand(int id);
    virtual bool updateCommand(QBX_CommandUI &command);

    void OnUndo() { UndoRedo(1, true); }
    void OnRedo() { UndoRedo(1, false); }
    void OnDeleteAllTools();
    void OnToggleToolsSelectable();
    void OnOpenFolder();
    void OnSelectFileExtensions();

Q_SIGNALS:
    void TitleChanged(const QString &title);
    void Closing(QBX_Doc *document);

private:
    QString SnapshotFile(const QString &base) const;

    QBX_UndoManager m_undoManager;
    std::unique_ptr<QBX_StateMachine> m_stateMachine;
    QBX_ToolEntityInterface *m_toolEntity = nullptr;
    QBX_DataSlotTable m_sharedSlots;
    CUnitSystem m_unitSystem {2};
    QBX_DisplayPrecision m_displayPrecision;
    QBX_EntityManagerBase *m_entityManager = nullptr;
    QBX_CADContext m_context;
    bool m_toolsSelectable = true;
    QBX_ToolsLayer m_toolsLayer;
    QBX_SectionFile m_sectionFile;
    bool m_initialised = false;

    QString m_title;
    QString m_pathName;
    bool m_modified = false;
    bool m_closing = false;
    bool m_closingWindows = false;
    std::vector<QBX_View *> m_views;
};
