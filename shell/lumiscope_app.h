// The program's application object: its window kinds (document templates), the start-up and
// shut-down order, the settings keys by id, opening files from File Open, the command line, the
// recent lists, dropped files and a second start of the program, and the hand-over of a model to
// the other programs of the family.
#pragma once

#include "framework/app/app.h"
#include "framework/app/doc_template.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <chrono>
#include <memory>

class CDocumentShell;
class CHandedFiles;
class CMruFileList;
class CMruFileManager;
class QBX_PrintLayouts;
class QBX_InstanceMarker;
class QBX_View;
class QMainWindow;
class QMdiArea;

namespace platform {
class HeapWarmer;
class InstanceLock;
class InstanceServer;
} // namespace platform

// A model handed to another program of the family.
struct CHandOverRequest
{
    QString programName; // "Vexelo", "kernrun"
    QString path; // the model file
    QString windowProperty; // "Vexelo_6", "kernrun 6.0"
    bool engineSwitch = false;
};

class CLumiscopeApp : public QBX_App
{
    Q_OBJECT
public:
    enum TemplateIndex : int {
        kResultsTemplate = 0,
        kSlopeChartTemplate,
        kChartTemplate,
        kInfoViewerTemplate,
        kMeshTemplate,
        kTemplateCount
    };
    // Resource ids of the main frame and the menus.
    enum : int {
        kMainFrameResource = 6000,
        kResultsMenu = 6001,
        kChartMenu = 6002,
        kMeshMenu = 6005,
        kInfoViewerMenu = 6017,
        kMaintenanceMenu = 6035,
    };
    // Commands of the application.
    enum : int {
        kAppExit = 57665,
        kExampleFolder = 44292,
        kStressVerificationFolder = 44293,
        kGroundwaterVerificationFolder = 44330,
        kSlopeVerificationFolder = 44329,
        kTutorialsFolder = 44465,
        kTutorials = 44448,
        kOrderingInformation = 44444,
        kFreeUpdates = 44126,
        kHomePage = 44393,
        kTechnicalSupport = 44153,
        kAbout = 57664,
        kPageSetup = 57605,
        kHelpTopics = 57667,
        kHelp = 57670,
        kContextHelp = 57669,
    };
    static constexpr int kRecentFolderCount = 6;
    static constexpr int kRecentFileCount = 8;
    static constexpr const char *kInstanceName
        = "Lumiscope 6.0 - {0A136684-2E54-440d-9986-692D31640569}";

    CLumiscopeApp();
    ~CLumiscopeApp() override;

    static CLumiscopeApp *GetLumiscopeApp();
    static constexpr bool IsVexeloBuild() { return true; }
    static constexpr bool IsSiblingBuild() { return false; }

    // The command line's arguments (without the program); by default the process's own.
    void SetCommandLine(const QStringList &arguments);

    bool InitInstance() override;
    void ExitInstance();
    // The main window is asked to close: until it stays open after all (CloseCancelled), this
    // copy takes no file handed over. A start handing one over meanwhile waits for the copy to
    // listen again or to end, and then opens it itself.
    void ClosingBegins();
    void CloseCancelled();
    // False when the start ended because the files were handed to a running copy.
    bool HandedToRunningInstance() const { return m_handedOver; }
    // A second start waits as long as the running copy takes its files; once the copy has taken
    // none for this long (a copy that is stuck, or busy without end), the files it has not taken
    // are told to the user and the start ends.
    static constexpr std::chrono::seconds kHandOverPatience {30};
    void SetHandOverPatience(std::chrono::milliseconds patience) { m_handOverPatience = patience; }

    // A path ending in '/' (or naming a folder) shows File Open there; any other opens the file.
    QBX_Doc *OpenDocumentFile(const QString &path) override;
    void AddToRecentFileList(const QString &path) override;
    QString GetProductString(int index) const override;

    bool onCommand(int id) override;
    bool updateCommand(QBX_CommandUI &command) override;

    // The print job of every printable window.
    QBX_PrintJob *GetPrintJob() override;
    QBX_PrintLayouts &GetPrintLayouts() { return *m_printLayouts; }
    // Help, web pages, About, Technical Support and Page Setup; false for other ids.
    bool OnHelpCommand(int id);
    void OnFilePageSetup();
    // The web addresses of the maker's pages.
    static QString WebPageAddress(int commandId);

    // File Open: the multi-select dialog; every chosen file is opened in turn.
    void OnFileOpen();
    // Shows the file dialog (titleId gives its title); opens the chosen files itself.
    bool DoPromptFileName(QString &fileName, int titleId, unsigned flags, bool openDialog,
                          const void *dialogTemplate = nullptr);

    // Settings keys by id.
    QString BuildSettingsKey(int settingsId) const;
    QString GetProgramRootKey() const;
    QString GetMakerProductKey() const;
    QString GetProgramName() const;
    QString GetVersionedProgramName(bool withVersion) const;

    // The window kinds, in registration order.
    CDocTemplate *GetDocTemplate(int index) const;
    std::vector<const CDocTemplate *> GetDocTemplates() const override;

    // The main window and its MDI area; null before start-up.
    QMainWindow *GetMainFrame() const { return m_mainFrame.data(); }
    QMdiArea *GetMdiArea() const;
    // The main frame's command bar, through which the interaction states prompt and read typed
    // input; null before start-up.
    QBX_PromptLineLogic *GetPromptLine() override;
    // The view of the active child window; null when there is none.
    QBX_View *GetActiveView() const;
    // The active view when it shows a results document, else null.
    QBX_View *GetActiveResultsView() const;

    CMruFileManager *GetMruFileManager() const { return m_mru.get(); }
    CMruFileList *GetRecentFileList() const { return m_recentFiles.get(); }
    // Rebuilds the recent files' and folders' items of the menu.
    void UpdateRecentMenus(QMenu *menu);
    // The results menu's slope popup shows only for a model with slope results, and the chart
    // menu's slope commands only for a chart of slope results.
    void UpdateSlopeMenu();

    // The running program's folder, with a trailing '/'.
    static QString GetExeFolder();
    // The folder of the program's data (examples, schemes, help pages), with a trailing '/': the
    // folder the environment variable names when it names one, else the installed
    // share/lumiscope folder beside the program, else the program's own folder.
    static constexpr const char *kDataFolderVariable = "LUMISCOPE_DATA_DIR";
    static QString GetProgramDataFolder();
    QString GetExamplesFolder() const;

    // Hands a model to the modeller or the compute engine (their running copy, or a new one).
    void OpenInRunningInstance(const CHandOverRequest &request);
    // Files dropped on the main window: each opens; a folder shows File Open there.
    void OnDropFiles(const QList<QUrl> &urls);
    // A command from another program or a second start ("[open("path")]"). The file opens now,
    // or once the open or message under way is done; false for any other command.
    bool OnDDECommand(const QString &command);

    // The menu resources of the program (commands, texts and shortcuts from the command table).
    std::unique_ptr<QMenu> LoadMenuResource(int id) override;

Q_SIGNALS:
    // A drawing-tools file chosen while a results view was active, for that view's document.
    void ToolsFileChosen(QBX_View *view, const QString &path);

protected:
    QBX_Doc *OpenDocumentFromFile(const QString &path) override;
    // The main frame's own placement ("Window State"); maximised when none is stored.
    void RestoreMainFramePosition(QWidget *frame) override;
    void AddToRecentFolders(const QString &folder) override;
    bool OnRecentListCommand(int id) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The main window; the plain one has an MDI area as its central widget.
    virtual QMainWindow *CreateMainFrame();
    // Loads a drawing-tools file into the document of the results view and updates its views.
    virtual void ImportToolsFile(QBX_View *view, const QString &path);
    // Gives the focus to the main frame's command box (after a cancelled File Open).
    virtual void FocusCommandBox();

private:
    void CreateTemplates();
    void BuildMenus();
    void ConnectMenuCommands(QMenu *menu);
    // Listens for the files other starts hand over, when this copy is the one to (it holds the
    // instance lock, or no copy can hold it); a copy that cannot listen lets the lock go.
    void StartInstanceServer();
    // Queues the file of an open command and shows the window for it; false for another command.
    bool TakeOpenCommand(const QString &command);
    // Opens one handed-over file; false when it could not be opened.
    bool OpenHandedFile(const QString &path);
    // Hands the files to the copy already running, waiting for one that holds the instance lock
    // to listen; false when none runs, the files (or those left when the copy ended meanwhile)
    // being this start's to open: it holds the instance lock then, where it can be had.
    bool HandFilesToRunningInstance(QStringList &files);
    QStringList CommandLineFiles() const;
    void ProcessCommandLine(const QStringList &files);
    void PaintMainFrameNow();
    // What the user is to be told of the settings files, each in a message box over the window
    // once it stands (settings_notice_box.cpp).
    void ShowSettingsNotices();
    QString ProfileKey() const;
    void OpenRecentFile(int index);

    std::array<std::unique_ptr<CDocTemplate>, kTemplateCount> m_templates;
    QString m_openFolder;
    mutable QString m_programRootKey;
    std::unique_ptr<QBX_InstanceMarker> m_instanceMarker;
    std::unique_ptr<platform::InstanceLock> m_instanceLock;
    std::unique_ptr<platform::InstanceServer> m_instanceServer;
    // The listener was stopped while the program might end, and is started again if it does not.
    bool m_listenAgain = false;
    std::unique_ptr<CHandedFiles> m_handedFiles;
    // Started with the program when it has a model to open, for that open to take over.
    std::unique_ptr<platform::HeapWarmer> m_startWarmer;
    std::unique_ptr<CMruFileManager> m_mru;
    std::unique_ptr<CDocumentShell> m_documentShell;
    std::unique_ptr<CMruFileList> m_recentFiles;
    std::unique_ptr<QBX_PrintLayouts> m_printLayouts;
    std::unique_ptr<QMenu> m_defaultMenu;
    QPointer<QMainWindow> m_mainFrame;
    QStringList m_arguments;
    bool m_argumentsSet = false;
    bool m_handedOver = false;
    std::chrono::milliseconds m_handOverPatience = kHandOverPatience;
    bool m_started = false; // the window stands: a message may show over it
    bool m_showingNotices = false;
};
