/*
 * Implements the framework application object. A process-wide pointer tracks the live instance so
 * the static accessors can reach it, and every settings path is built by adding a fixed sub-key to
 * a root set from the product key. The File Open command shows the multi-select dialog, opens each
 * chosen file through the virtual OpenDocumentFile, and stores the last folder in the settings.
 * Main-frame placement and the maintenance-menu flag each have their own sub-key. InitInstance
 * loads the flag and creates the back buffer before they are used; derived classes supply
 * documents, menu resources and the back buffer through the protected virtuals.
 */
#include "app.h"

#include "framework/app/message_box.h"
#include "framework/app/shared_heap.h"
#include "framework/app/window_placement.h"
#include "framework/files/file_type_filter.h"
#include "framework/settings/program_folder.h"
#include "framework/settings/registry_key.h"

#include <QAction>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QStatusBar>
#include <QWidget>

namespace {

// A function-local static, so it is initialised on first use whatever order the files' statics
// start in. It is returned by reference so that the constructor and destructor can reassign it.
QBX_App *&currentApp()
{
    static QBX_App *app = nullptr;
    return app;
}

const QString kMaintenanceValue = QStringLiteral("MoonstrapMenu");
const QString kOpenFolderValue = QStringLiteral("OpenFileDir");

// Returns the index of the last '/' or '\', or -1 when neither occurs, because lastIndexOf gives
// -1 for each. For example, "C:\a/b.qbx" gives 4.
qsizetype lastSeparator(const QString &path)
{
    return std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
}

bool endsWithSeparator(const QString &path)
{
    return path.endsWith('/') || path.endsWith('\\');
}

// Titles are compared with every '&' mnemonic marker removed, so "&File" matches "File". The menu
// itself is checked first, then only its direct submenus, one level deep. Returns null when
// nothing matches.
QMenu *findPopup(QMenu *menu, const QString &name)
{
    if (!menu)
        return nullptr;
    if (menu->title().remove('&') == QString(name).remove('&'))
        return menu;
    for (QAction *action : menu->actions())
        if (QMenu *sub = action->menu();
            sub && sub->title().remove('&') == QString(name).remove('&'))
            return sub;
    return nullptr;
}

// Set as the program loads, before the toolkit or any worker starts a thread: every thread's
// buffers then come from the one heap the others free into.
[[maybe_unused]] const bool g_sharedHeap = (framework::ShareOneHeapAcrossThreads(), true);

} // namespace

// Keeps the instance that was current before this one so the destructor can restore it; nested
// instances therefore behave like a stack.
QBX_App::QBX_App()
    : m_previousApp(currentApp())
{
    SetProductKey(QStringLiteral("QBX"));
    // The current pointer is switched only after the product key has set the settings root.
    currentApp() = this;
}

// Releases the loaded maintenance menus and the back buffer while the object is still whole. The
// previous instance is restored only when this one is still current. m_previousApp is a QPointer,
// so it reads null if that instance has already been destroyed.
QBX_App::~QBX_App()
{
    m_maintenanceMenus.clear();
    m_backBuffer.reset();
    if (currentApp() == this)
        currentApp() = m_previousApp;
}

QBX_App *QBX_App::GetApp()
{
    return currentApp();
}

QWidget *QBX_App::GetMainWindow()
{
    QBX_App *app = currentApp();
    return app ? app->m_mainWindow.data() : nullptr;
}

void QBX_App::InvalidateMainWindow()
{
    if (QWidget *window = GetMainWindow())
        window->update();
}

void QBX_App::SetProductKey(const QString &text)
{
    // Every settings path is derived from this root; GetRegistryKeyPath adds sub-keys to it.
    m_registryRoot = QStringLiteral("Software\\Quillmoore\\") + text;
}

bool QBX_App::InitInstance()
{
    // The flag is read before anything builds menus, because AddMaintenanceMenus checks it.
    LoadMaintenanceMenuFlag();
    m_backBuffer = CreateBackBuffer();
    return true;
}

// Recent-list ids are offered to OnRecentListCommand first. When that declines, an id in the
// open-in-folder range still reaches OnOpenInFolder below. Ids not handled here return false so
// routing can go on elsewhere.
bool QBX_App::onCommand(int id)
{
    if ((id >= kFirstRecentFolder && id <= kLastRecentFolder)
        || (id >= kFirstOpenInFolder && id <= kFirstOpenInFolder + 2)) {
        if (OnRecentListCommand(id))
            return true;
    }
    if (id == kFileOpen) {
        OnFileOpen();
        return true;
    }
    if (id >= kFirstOpenInFolder && id <= kLastOpenInFolder) {
        OnOpenInFolder(id);
        return true;
    }
    return false;
}

bool QBX_App::updateCommand(QBX_CommandUI &command)
{
    Q_UNUSED(command);
    return false;
}

QBX_Doc *QBX_App::OpenDocumentFile(const QString &path)
{
    // A trailing separator marks a folder rather than a file. For example, "C:/models/" becomes
    // the dialog folder, the dialog opens there, and null is returned without opening a document.
    if (endsWithSeparator(path)) {
        m_openDialogFolder = path;
        OnFileOpen();
        return nullptr;
    }
    return OpenDocumentFromFile(path);
}

QBX_Doc *QBX_App::OpenDocumentFromFile(const QString &path)
{
    Q_UNUSED(path);
    return nullptr;
}

// Records the file's folder, with its trailing separator, among the recent folders. The path then
// moves to the front, any earlier copy is removed so it appears once, and the list is cut to eight
// entries by dropping the oldest.
void QBX_App::AddToRecentFileList(const QString &path)
{
    const qsizetype at = lastSeparator(path);
    if (at >= 0)
        AddToRecentFolders(path.left(at + 1));
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    constexpr int kRecentFileCount = 8;
    while (m_recentFiles.size() > kRecentFileCount)
        m_recentFiles.removeLast();
}

void QBX_App::AddToRecentFolders(const QString &folder)
{
    Q_UNUSED(folder);
}

bool QBX_App::OnRecentListCommand(int id)
{
    Q_UNUSED(id);
    return false;
}

// Sub-keys are indexed by settings type in the same order as the kKey enum, so kKeyFileOpenFolder
// (7) picks entry 7. A type outside 0..10 yields the bare root instead of indexing past the table.
QString QBX_App::GetRegistryKeyPath(int type) const
{
    static const char *const kSubKeys[]
        = {"\\",           "\\DataTips",    "\\StatusBar",          "\\Snap",
           "\\Defaults",   "\\Preferences", "\\MainFrame Position", "\\FileOpenFolder",
           "\\Moonstraps", "\\Prompts",     "\\Coordinates"};
    if (type < 0 || type >= int(std::size(kSubKeys)))
        return m_registryRoot;
    return m_registryRoot + QString::fromLatin1(kSubKeys[type]);
}

QString QBX_App::GetProductString(int index) const
{
    // Index 8 is the '|'-separated filter used by the Open dialog. Indexes 9 to 11 all give the
    // program folder, which OnOpenInFolder and ExchangeOpenFolder depend on. Unknown indexes give
    // an empty string.
    switch (index) {
    case 0:
        return QStringLiteral("qbx");
    case 1:
        return QStringLiteral("QBX1");
    case 2:
        return QStringLiteral("QBX Example");
    case 3:
        return QStringLiteral("QBX Example 1.0");
    case 5:
        return QStringLiteral("https://www.quillmoore.com/");
    case 6:
        return QStringLiteral("default.htm");
    case 7:
        return QStringLiteral("WebHelp/");
    case 8:
        return QStringLiteral("QBX Files (*.qbx)|*.qbx|");
    case 9:
    case 10:
    case 11:
        return GetProgramFolder();
    default:
        return {};
    }
}

void QBX_App::RestoreMainFramePosition(QWidget *frame)
{
    if (!frame)
        return;
    // The frame is hidden first so that it is shown only once: either at the restored geometry or
    // maximized. It is also kept so that SaveMainFramePosition later writes this frame's
    // placement.
    frame->hide();
    m_placementFrame = frame;
    CRegistryKey key;
    bool restored = false;
    if (key.Open(GetRegistryKeyPath(kKeyMainFramePosition), false)) {
        // INT_MIN marks a value that was never stored. A missing corner, or a size no screen can
        // show, leaves restored false, and the frame opens maximized.
        const int x1 = key.ReadInt("x1", INT_MIN), y1 = key.ReadInt("y1", INT_MIN);
        const int x2 = key.ReadInt("x2", INT_MIN), y2 = key.ReadInt("y2", INT_MIN);
        // A placement no screen can show is passed over like a missing one.
        const std::optional<QSize> size = StoredPlacementSize(x1, y1, x2, y2);
        if (x1 != INT_MIN && y1 != INT_MIN && size
            && PlacementMeetsAScreen(x1, y1, size->width(), size->height())) {
            frame->setGeometry(x1, y1, size->width(), size->height());
            restored = true;
        }
    }
    if (restored)
        frame->show();
    else
        frame->showMaximized();
}

void QBX_App::SaveMainFramePosition()
{
    QWidget *frame = m_placementFrame.data();
    // A minimized frame is not saved. normalGeometry is preferred so that a maximized frame stores
    // its restored size, while the maximized state itself is recorded as showCmd 3 rather than 1.
    if (!frame || frame->isMinimized())
        return;
    CRegistryKey key;
    if (!key.Open(GetRegistryKeyPath(kKeyMainFramePosition), true))
        return;
    const QRect normal
        = frame->normalGeometry().isValid() ? frame->normalGeometry() : frame->geometry();
    key.WriteInt("flags", 0);
    key.WriteInt("showCmd", frame->isMaximized() ? 3 : 1);
    key.WriteInt("x1", normal.left());
    key.WriteInt("y1", normal.top());
    // The right and bottom edges are stored as left plus width. For example, left 100 and width
    // 800 give x2 900, which RestoreMainFramePosition turns back into a size.
    key.WriteInt("x2", normal.left() + normal.width());
    key.WriteInt("y2", normal.top() + normal.height());
}

void QBX_App::LoadMaintenanceMenuFlag()
{
    CRegistryKey key;
    // The key is opened without create; when it is absent, the current flag (false by default) is
    // kept.
    if (key.Open(GetRegistryKeyPath(kKeyMoonstraps), false, CRegistryKey::kKeyAllAccess))
        m_maintenanceMenu = key.ReadBool(kMaintenanceValue, m_maintenanceMenu) != 0;
}

void QBX_App::ToggleMaintenanceMenu()
{
    // The stored value is reloaded first so the toggle starts from it rather than from a stale
    // member. The member itself is left unchanged, so the menus stay as they are until the next
    // start.
    LoadMaintenanceMenuFlag();
    const bool flag = !m_maintenanceMenu;
    CRegistryKey key;
    if (key.Open(GetRegistryKeyPath(kKeyMoonstraps), true))
        key.WriteBool(kMaintenanceValue, flag ? 1 : 0);
    QBX_MessageBox(QStringLiteral(
        "This change will not take effect until\nthe next time the application is started"));
}

// Nothing is added when the flag is off or when there is no menu to append to.
void QBX_App::AddMaintenanceMenus(QMenu *menu, int resourceId, const QString &popupName)
{
    if (!m_maintenanceMenu || !menu)
        return;
    // Adds a submenu under the given title holding the named popup's actions. addActions only
    // references those actions, so the loaded menu that holds them is kept in m_maintenanceMenus,
    // even when the popup is not found.
    auto addPopup = [&](int id, const QString &name, const QString &title) {
        std::unique_ptr<QMenu> loaded = LoadMenuResource(id);
        if (!loaded)
            return;
        QMenu *popup = findPopup(loaded.get(), name);
        if (popup) {
            QMenu *added = menu->addMenu(title);
            added->addActions(popup->actions());
        }
        m_maintenanceMenus.push_back(std::move(loaded));
    };
    addPopup(kFrameworkMenuId, QStringLiteral("Moonstrap"), QStringLiteral("Moonstrap&QBX"));
    // The application's own popup is added only when it names a menu resource; 0 means it has
    // none.
    if (resourceId != 0)
        addPopup(resourceId, popupName, QStringLiteral("&MoonstrapApp"));
}

std::unique_ptr<QMenu> QBX_App::LoadMenuResource(int id)
{
    Q_UNUSED(id);
    return nullptr;
}

std::shared_ptr<CBackBuffer> QBX_App::CreateBackBuffer()
{
    return nullptr;
}

// Only a QMainWindow with a status bar as a direct child gets the text; in any other case the call
// does nothing.
void QBX_App::SetStatusPaneText(const QString &text)
{
    QWidget *main = GetMainWindow();
    auto *frame = qobject_cast<QMainWindow *>(main);
    QStatusBar *bar
        = frame ? frame->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (bar)
        bar->showMessage(text);
}

// Maps a recent-file command id to a list index, with kFirstRecentFile as 0, so id 57618 reads
// entry 2. Returns false for ids outside the command range or past the end of the current list.
bool QBX_App::GetRecentFileStatusText(int id, QString &text) const
{
    const int index = id - kFirstRecentFile;
    if (index < 0 || id > kLastRecentFile || index >= m_recentFiles.size())
        return false;
    text = QStringLiteral("Open ") + m_recentFiles[index];
    return true;
}

bool QBX_App::LaunchProcess(const QString &program, const QStringList &arguments)
{
    // An empty program name is rejected before QProcess is asked to start anything.
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

QString QBX_App::OpeningStatusText(int index, int count)
{
    return QStringLiteral("Opening (%1 of %2) ").arg(index).arg(count);
}

void QBX_App::OnFileOpen()
{
    // When no caller has set a folder (through OpenInFolder or a path ending in a separator), the
    // stored one is loaded, falling back to the program folder.
    if (m_openDialogFolder.isEmpty())
        ExchangeOpenFolder(false);
    QStringList paths;
    if (!ShowMultiFileOpenDialog(paths, GetProductString(8), QString(), m_openDialogFolder)
        || paths.isEmpty())
        return;
    // Files are opened in order. When one fails and more remain, the user is asked whether to
    // continue, and any answer but Yes abandons the rest. Every path reached, including a failed
    // one, becomes the source of the next starting folder.
    int taken = 0;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const bool opened = OpenDocumentFile(paths[i]) != nullptr;
        if (!opened && paths.size() > 1 && i + 1 < paths.size()
            && QBX_MessageBox(QStringLiteral("Continue opening files?"),
                              QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
            break;
        m_openDialogFolder = paths[i];
        ++taken;
    }
    // Strips the file name without keeping the trailing separator, so "C:/m/a.qbx" leaves "C:/m".
    // When no file was taken, the folder stays as it was; in both cases it is saved for the next
    // dialog.
    if (taken > 0) {
        const qsizetype at = lastSeparator(m_openDialogFolder);
        m_openDialogFolder = at >= 0 ? m_openDialogFolder.left(at) : QString();
    }
    ExchangeOpenFolder(true);
}

bool QBX_App::ShowMultiFileOpenDialog(QStringList &paths, const QString &filter,
                                      const QString &title, const QString &folder)
{
    // The '|' filter is converted into Qt name filters joined by ";;". The dialog's parent is the
    // main window, which may be null.
    paths = QFileDialog::getOpenFileNames(
        GetMainWindow(), title, folder, NameFiltersFromBarFilter(filter).join(QStringLiteral(";;")),
        nullptr, kBarFilterDialogOption);
    return !paths.isEmpty();
}

void QBX_App::OnOpenInFolder(int id)
{
    // Ids counting up from kFirstOpenInFolder pick product strings counting up from 9, so
    // kFirstOpenInFolder+1 asks for index 10.
    OpenInFolder(GetProductString(9 + (id - kFirstOpenInFolder)));
}

void QBX_App::OpenInFolder(const QString &folder)
{
    m_openDialogFolder = folder;
    OnFileOpen();
}

// With save true, writes the current dialog folder and returns. Otherwise it loads the folder,
// substituting the program folder when none is stored or the stored one is empty.
void QBX_App::ExchangeOpenFolder(bool save)
{
    CRegistryKey key;
    const QString path = GetRegistryKeyPath(kKeyFileOpenFolder);
    if (save) {
        if (key.Open(path, true))
            key.WriteString(kOpenFolderValue, m_openDialogFolder);
        return;
    }
    QString folder;
    if (key.Open(path, false))
        folder = key.ReadString(kOpenFolderValue, QString());
    if (folder.isEmpty())
        folder = GetProductString(9);
    m_openDialogFolder = folder;
}
