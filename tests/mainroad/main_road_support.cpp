/*
 * Shared helpers for the main-road tests: they build the tunnel fixture, snapshot and rewrite
 * files on disk, find menu actions by command id, and start and stop a test application. SetUp
 * swaps the message, file-error and file-dialog handlers for recorders that log what was said and
 * answer from dialogAnswer. TearDown closes the windows, shuts the app down and puts the saved
 * handlers back. OpenThroughFileOpen relies on that dialog runner: it seeds the answer, runs File
 * Open and judges success by the frame count. StartApp must come first; OpenThroughFileOpen uses
 * app without checking it.
 */
#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "framework/view/view.h"
#include "platform/file_access.h"
#include "resources/command_table.h"
#include "shell/main_frame.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace mainroad {

// The builder comes back unwritten, so callers can still add support or archive options before
// write.
fixtures::FixtureBuilder KirschTunnel(int elements)
{
    fixtures::FixtureBuilder builder;
    builder.name("tunnel")
        .title("Circular tunnel in a biaxial stress field")
        .opening(fixtures::ElementKind::Tri6, elements, kRadius, kHalfWidth)
        .materialBoundary()
        .kirschField(kP, kK)
        .elastic(20000, 0.25)
        .stages(kStages, {1, 1, 1.5})
        .strength(4, 30);
    return builder;
}

// Maps every regular file under the folder, searched recursively and including hidden and system
// files, to its size, modification time and SHA-1 digest. A file that cannot be opened keeps the
// digest FileState starts with.
std::map<QString, FileState> SnapshotFolder(const QString &folder)
{
    std::map<QString, FileState> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A pipe or a device among the inputs is never opened: reading it could wait forever.
        if (!platform::StatFile(path).regular)
            continue;
        FileState state;
        const QFileInfo info(path);
        state.size = info.size();
        state.modified = info.lastModified();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QCryptographicHash hash(QCryptographicHash::Sha1);
            hash.addData(&file);
            state.digest = hash.result();
        }
        files[path] = state;
    }
    return files;
}

fixtures::FixtureResult SmallTunnel(fixtures::FixtureBuilder builder, const QString &folder)
{
    const auto fx = builder.write(folder);
    EXPECT_TRUE(fx.ok) << fx.error.toStdString();
    return fx;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The date is read before the write, which changes it. It is then set again through a second open,
// because setFileTime works on an open file. Returns false if the open fails or the write is
// short.
bool RewriteKeepingDate(const QString &path, const QByteArray &bytes)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    QFile dated(path);
    return dated.open(QIODevice::ReadWrite)
        && dated.setFileTime(modified, QFileDevice::FileModificationTime);
}

// An unreadable model file reaches edit as empty bytes.
QString EditedModel(const QString &folder, const std::function<QByteArray(QByteArray)> &edit)
{
    const auto fx = SmallTunnel(KirschTunnel(600), folder);
    EXPECT_TRUE(RewriteKeepingDate(fx.modelFile, edit(ReadAll(fx.modelFile))));
    return fx.modelFile;
}

// Depth first: a submenu is searched before the items after it, and the first match wins. A null
// menu, such as that of a top-level action without one, gives null.
QAction *FindCommandAction(QMenu *menu, int id)
{
    if (!menu)
        return nullptr;
    for (QAction *action : menu->actions()) {
        if (action->menu()) {
            if (QAction *found = FindCommandAction(action->menu(), id))
                return found;
        } else if (CommandIdOfAction(action) == id) {
            return action;
        }
    }
    return nullptr;
}

void MainRoadTest::SetUp()
{
    TempEnvironment::SetUp();
    // Every message box is answered No, so confirmations decline, and every file error is answered
    // Cancel.
    m_oldMessage = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
        messages << text;
        return QMessageBox::No;
    });
    m_oldFileError = SetFileErrorHandler([this](const QString &message) {
        fileErrors << message;
        return int(CFileErrorDlg::kCancel);
    });
    // An empty dialogAnswer makes the runner return false, as a cancelled dialog would.
    m_oldRunner = CKSFileDialog::SetRunner([this](CKSFileDialog &, QStringList &chosen) {
        ++dialogShown;
        chosen = dialogAnswer;
        return !dialogAnswer.isEmpty();
    });
}

void MainRoadTest::TearDown()
{
    if (app) {
        if (QMdiArea *area = app->GetMdiArea())
            area->closeAllSubWindows();
        app->ExitInstance();
        app.reset();
    }
    CKSFileDialog::SetRunner(m_oldRunner);
    SetFileErrorHandler(m_oldFileError);
    QBX_SetMessageHandler(m_oldMessage);
    TempEnvironment::TearDown();
}

CLumiscopeApp &MainRoadTest::StartApp()
{
    app = std::make_unique<CLumiscopeApp>();
    app->SetCommandLine({});
    EXPECT_TRUE(app->InitInstance());
    return *app;
}

CLumiscopeDoc *MainRoadTest::OpenThroughFileOpen(const QString &path)
{
    dialogAnswer = {path};
    const int shown = dialogShown;
    const int frames = FrameCount();
    app->onCommand(QBX_App::kFileOpen);
    // Cleared at once, so any later file dialog sees an empty answer and cancels.
    dialogAnswer.clear();
    EXPECT_EQ(dialogShown, shown + 1);
    // If no new subwindow appeared, the open failed or was declined.
    if (FrameCount() == frames)
        return nullptr;
    QBX_View *view = app->GetActiveResultsView();
    return view ? dynamic_cast<CLumiscopeDoc *>(view->GetDocument()) : nullptr;
}

int MainRoadTest::FrameCount() const
{
    QMdiArea *area = app ? app->GetMdiArea() : nullptr;
    return area ? int(area->subWindowList().size()) : 0;
}

CMainFrame *MainRoadTest::MainFrame() const
{
    return app ? qobject_cast<CMainFrame *>(app->GetMainFrame()) : nullptr;
}

QAction *MainRoadTest::MenuAction(int id) const
{
    if (!app || !app->GetMainFrame())
        return nullptr;
    for (QAction *top : app->GetMainFrame()->menuBar()->actions())
        if (QAction *found = FindCommandAction(top->menu(), id))
            return found;
    return nullptr;
}

} // namespace mainroad
