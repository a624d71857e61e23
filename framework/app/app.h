// The framework's application object: the settings every framework class reaches through the
// application (registry root and its sub-keys, product strings, remembered open-dialog folder,
// maintenance-menu flag, the shared back buffer) and the multi-select File Open command. It lives
// beside the QApplication (which must exist first); the program's application derives from it,
// calls InitInstance first and overrides the product strings and OpenDocumentFile.
#pragma once

#include "framework/app/command_ui.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CBackBuffer;
class CDocTemplate;
class QBX_Doc;
class QBX_PrintJob;
class QBX_PromptLineLogic;
#include <QMenu>
class QWidget;

class QBX_App : public QObject
{
    Q_OBJECT
public:
    // Command ids handled here.
    enum : int {
        kFileOpen = 57601,
        kFirstRecentFile = 57616,
        kLastRecentFile = 57631,
        kFirstRecentFolder = 33033,
        kLastRecentFolder = 33040,
        kFirstOpenInFolder = 33053,
        kLastOpenInFolder = 33057,
    };
    // Settings types of GetRegistryKeyPath.
    enum : int {
        kKeyRoot = 0,
        kKeyDataTips = 1,
        kKeyStatusBar = 2,
        kKeySnap = 3,
        kKeyDefaults = 4,
        kKeyPreferences = 5,
        kKeyMainFramePosition = 6,
        kKeyFileOpenFolder = 7,
        kKeyMoonstraps = 8,
        kKeyPrompts = 9,
        kKeyCoordinates = 10,
    };
    static constexpr int kFrameworkMenuId = 22006;

    QBX_App();
    ~QBX_App() override;

    // The application object of the running program (the most recently constructed one still
    // alive); null when there is none.
    static QBX_App *GetApp();
    // The application's main window; null when there is none.
    static QWidget *GetMainWindow();
    void SetMainWindow(QWidget *window) { m_mainWindow = window; }
    // Repaints the whole main window when it exists.
    static void InvalidateMainWindow();

    virtual bool InitInstance();

    // Command routing: true when handled.
    virtual bool onCommand(int id);
    virtual bool updateCommand(QBX_CommandUI &command);

    // A path ending in a separator opens the Open dialog in that folder and returns null;
    // otherwise the document opened from the file (null when it could not be opened).
    virtual QBX_Doc *OpenDocumentFile(const QString &path);
    // The registered window kinds, in registration order (the Save As filters come from them).
    virtual std::vector<const CDocTemplate *> GetDocTemplates() const { return {}; }
    virtual void AddToRecentFileList(const QString &path);

    virtual QString GetRegistryKeyPath(int type) const;
    virtual QString GetProductString(int index) const;
    virtual int GetSplashBitmapId() const { return -1; }
    virtual void RestoreMainFramePosition(QWidget *frame);
    void SaveMainFramePosition();

    void SetProductKey(const QString &text);
    QString GetRegistryRoot() const { return m_registryRoot; }

    CBackBuffer *GetBackBuffer() const { return m_backBuffer.get(); }

    // A menu resource of the program; null when it has none.
    std::unique_ptr<QMenu> LoadMenu(int id) { return LoadMenuResource(id); }

    bool IsMaintenanceMenuOn() const { return m_maintenanceMenu; }
    void LoadMaintenanceMenuFlag();
    void ToggleMaintenanceMenu();
    // Appends the framework's "Moonstrap" popup and the application's own popup (from its menu
    // resource) to the menu, when the maintenance flag is on.
    void AddMaintenanceMenus(QMenu *menu, int resourceId, const QString &popupName);

    // The main frame's prompt line; null when there is none.
    virtual QBX_PromptLineLogic *GetPromptLine() { return nullptr; }
    // The one print job through which every window prints; none in the framework alone.
    virtual QBX_PrintJob *GetPrintJob() { return nullptr; }
    // Writes the text into the first pane of the main window's status bar, when there is one.
    virtual void SetStatusPaneText(const QString &text);

    bool GetRecentFileStatusText(int id, QString &text) const;
    const QStringList &GetRecentFiles() const { return m_recentFiles; }
    void SetRecentFiles(const QStringList &files) { m_recentFiles = files; }

    // Starts a program with an argument list (never through a shell); true when it started.
    static bool LaunchProcess(const QString &program, const QStringList &arguments);

    void OnFileOpen();
    void OnOpenInFolder(int id);
    void OpenInFolder(const QString &folder);
    void ExchangeOpenFolder(bool save);
    QString GetOpenDialogFolder() const { return m_openDialogFolder; }
    void SetOpenDialogFolder(const QString &folder) { m_openDialogFolder = folder; }

    // The status text shown while the files chosen in the Open dialog are opened one by one.
    static QString OpeningStatusText(int index, int count);

protected:
    // Opens a file as a new document of the program (doc, frame and view); the framework has no
    // document kinds of its own and opens nothing.
    virtual QBX_Doc *OpenDocumentFromFile(const QString &path);
    // Shows the multi-select Open dialog ("|"-separated filter); false when nothing was chosen.
    virtual bool ShowMultiFileOpenDialog(QStringList &paths, const QString &filter,
                                         const QString &title, const QString &folder);
    // A menu resource of the program (null when it has none); the framework's own maintenance
    // menu is asked for under kFrameworkMenuId.
    virtual std::unique_ptr<QMenu> LoadMenuResource(int id);
    // The shared back buffer; the framework makes none.
    virtual std::shared_ptr<CBackBuffer> CreateBackBuffer();
    // The recent-folders list of the shell: add a folder, route its commands.
    virtual void AddToRecentFolders(const QString &folder);
    virtual bool OnRecentListCommand(int id);

private:
    QString m_openDialogFolder;
    QString m_registryRoot;
    std::shared_ptr<CBackBuffer> m_backBuffer;
    bool m_maintenanceMenu = false;
    std::vector<std::unique_ptr<QMenu>> m_maintenanceMenus;
    QStringList m_recentFiles;
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_placementFrame;
    // Cleared when that application goes first, so it is never restored dangling.
    QPointer<QBX_App> m_previousApp;
};

// The application object as the framework's type (null when none).
inline QBX_App *QBX_GetApp()
{
    return QBX_App::GetApp();
}
