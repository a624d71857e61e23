/*
 * Exercises the application object through TestApp, which replaces three outward hooks (the file
 * opener, the multi-file Open dialog and the menu loader) with recorders. The tests use it to
 * check registry key paths, the File Open flow with its failure prompt and remembered folder, the
 * maintenance menus and the recent-file status text. The fixture routes message boxes to a handler
 * that records each question and returns a preset answer, and puts the previous handler back on
 * teardown. storedFolder reads back the folder the Open flow wrote under the FileOpenFolder key.
 */
#include "framework/app/app.h"
#include "framework/app/doc.h"
#include "framework/app/message_box.h"
#include "framework/settings/registry_key.h"

#include "temp_environment.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

class TestApp : public QBX_App
{
public:
    QStringList chosen;          // what the Open dialog answers
    QStringList dialogFolders;   // where it was shown
    QStringList opened;          // files handed to the document opener
    QStringList failing;         // files that fail to open
    // The one document handed back for every path not listed in failing; the opener never creates
    // another.
    QBX_Doc document;

protected:
    QBX_Doc *OpenDocumentFromFile(const QString &path) override
    {
        opened << path;
        // A null return is how the open loop learns that a file failed, which drives the continue
        // prompt.
        return failing.contains(path) ? nullptr : &document;
    }
    bool ShowMultiFileOpenDialog(QStringList &paths, const QString &, const QString &,
                                 const QString &folder) override
    {
        dialogFolders << folder;
        paths = chosen;
        // An empty answer counts as a cancelled dialog, which CancelledDialogStoresNothing relies
        // on.
        return !paths.isEmpty();
    }
    std::unique_ptr<QMenu> LoadMenuResource(int id) override
    {
        auto menu = std::make_unique<QMenu>();
        // The popup title depends on whether the framework's own menu id was requested; the
        // maintenance-menu test checks the titles the menus end up with.
        QMenu *popup = menu->addMenu(id == kFrameworkMenuId ? "Moonstrap" : "LumiscopeMoonstrap");
        popup->addAction("Folder Comparison");
        return menu;
    }
};

class FrameworkAppTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        // The old handler is kept so TearDown can restore it; otherwise a later test would call a
        // lambda bound to a destroyed fixture.
        previous = QBX_SetMessageHandler([this](const QString &text, auto) {
            questions << text;
            return answer;
        });
    }
    void TearDown() override
    {
        QBX_SetMessageHandler(previous);
        TempEnvironment::TearDown();
    }

    static QString storedFolder(const QBX_App &app)
    {
        CRegistryKey key;
        if (!key.Open(app.GetRegistryKeyPath(QBX_App::kKeyFileOpenFolder), false))
            return "<no key>";
        return key.ReadString("OpenFileDir", "<none>");
    }

    QStringList questions;
    // Defaults to No, so a failed open in a batch stops the loop unless a test changes the answer.
    QMessageBox::StandardButton answer = QMessageBox::No;
    QBX_MessageHandler previous;
};

// Index 0 gives the default root with a trailing separator. After SetProductKey, 3 and 7 append
// named subkeys, while 11 and -1 give the bare product root. The newest app is also the current
// one.
TEST_F(FrameworkAppTest, RegistryPathsHangBelowTheProductRoot)
{
    TestApp app;
    EXPECT_EQ(app.GetRegistryKeyPath(0), "Software\\Quillmoore\\QBX\\");
    app.SetProductKey("Vexelo 6.0\\Lumiscope");
    EXPECT_EQ(app.GetRegistryKeyPath(3), "Software\\Quillmoore\\Vexelo 6.0\\Lumiscope\\Snap");
    EXPECT_EQ(app.GetRegistryKeyPath(7),
              "Software\\Quillmoore\\Vexelo 6.0\\Lumiscope\\FileOpenFolder");
    EXPECT_EQ(app.GetRegistryKeyPath(11), "Software\\Quillmoore\\Vexelo 6.0\\Lumiscope");
    EXPECT_EQ(app.GetRegistryKeyPath(-1), "Software\\Quillmoore\\Vexelo 6.0\\Lumiscope");
    EXPECT_EQ(QBX_GetApp(), &app);
}

// With the answer No, the first failure of three asks once and stops, so b and c never reach the
// opener. The stored folder keeps the value passed to SetOpenDialogFolder.
TEST_F(FrameworkAppTest, FailedFirstOfThreeAsksOnceAndNoStopsTheLoop)
{
    TestApp app;
    app.chosen = {"/m/a.fea", "/m/b.fea", "/m/c.fea"};
    app.failing = {"/m/a.fea"};
    app.SetOpenDialogFolder("/start");
    app.onCommand(QBX_App::kFileOpen);
    EXPECT_EQ(questions, QStringList({"Continue opening files?"}));
    EXPECT_EQ(app.opened, QStringList({"/m/a.fea"}));
    EXPECT_EQ(storedFolder(app), "/start");
}

// Answering Yes lets the loop finish, and the stored folder becomes the directory of the last
// chosen file: /n, not /m.
TEST_F(FrameworkAppTest, AnsweringYesGoesOnAndRemembersTheLastFolder)
{
    TestApp app;
    answer = QMessageBox::Yes;
    app.chosen = {"/m/a.fea", "/n/b.fea"};
    app.failing = {"/m/a.fea"};
    app.SetOpenDialogFolder("/start");
    app.OnFileOpen();
    EXPECT_EQ(app.opened, app.chosen);
    EXPECT_EQ(storedFolder(app), "/n");
}

// A lone file gets no prompt even when it fails, yet its directory is still stored.
TEST_F(FrameworkAppTest, SingleFailingFileNeverAsks)
{
    TestApp app;
    app.chosen = {"/m/a.fea"};
    app.failing = app.chosen;
    app.OnFileOpen();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(storedFolder(app), "/m");
}

// An empty dialog answer writes no key at all.
TEST_F(FrameworkAppTest, CancelledDialogStoresNothing)
{
    TestApp app;
    app.OnFileOpen();
    EXPECT_EQ(storedFolder(app), "<no key>");
    // With nothing remembered the dialog starts in the program folder.
    EXPECT_EQ(app.dialogFolders, QStringList({app.GetProductString(9)}));
}

// A path ending in a separator is handled as a folder: the Open dialog is shown there and nothing
// reaches the opener.
TEST_F(FrameworkAppTest, FolderPathOpensTheDialogThereAndNoDocument)
{
    TestApp app;
    EXPECT_EQ(app.OpenDocumentFile("/data/models/"), nullptr);
    EXPECT_EQ(app.dialogFolders, QStringList({"/data/models/"}));
    EXPECT_TRUE(app.opened.isEmpty());
}

// InitInstance reads the maintenance flag once. Toggling asks one question and leaves the running
// app unchanged, yet a new app initialised afterwards sees the flag on and adds two menus.
TEST_F(FrameworkAppTest, MaintenanceMenusFollowTheFlagReadAtStartUp)
{
    {
        TestApp app;
        app.InitInstance();
        QMenu menu;
        app.AddMaintenanceMenus(&menu, 6035, "LumiscopeMoonstrap");
        EXPECT_TRUE(menu.actions().isEmpty());
        app.ToggleMaintenanceMenu();
        EXPECT_FALSE(app.IsMaintenanceMenuOn()); // the running program keeps its menus
        EXPECT_EQ(questions.size(), 1);
    }
    TestApp next;
    next.InitInstance();
    ASSERT_TRUE(next.IsMaintenanceMenuOn());
    QMenu menu;
    next.AddMaintenanceMenus(&menu, 6035, "LumiscopeMoonstrap");
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), "Moonstrap&QBX");
    EXPECT_EQ(menu.actions()[1]->text(), "&MoonstrapApp");
    EXPECT_EQ(menu.actions()[1]->menu()->actions().size(), 1);
}

// Only the first recent-file id yields text, and the test expects it to name the first file added.
// The ids on either side return false.
TEST_F(FrameworkAppTest, RecentFileStatusTextNamesTheFile)
{
    TestApp app;
    app.AddToRecentFileList("/m/a.fea");
    app.AddToRecentFileList("/m/b.fea");
    QString text;
    EXPECT_TRUE(app.GetRecentFileStatusText(57617, text));
    EXPECT_EQ(text, "Open /m/a.fea");
    EXPECT_FALSE(app.GetRecentFileStatusText(57618, text));
    EXPECT_FALSE(app.GetRecentFileStatusText(57615, text));
}

} // namespace

// Two applications destroyed in the order they were made: the second must not bring the first
// back once it is gone.
TEST(FrameworkAppOrder, AnApplicationDestroyedFirstIsNeverRestored)
{
    // Constructing an app makes it the current one, so second replaces first. Deleting first must
    // leave second current, and deleting second leaves none.
    auto *first = new QBX_App;
    auto *second = new QBX_App;
    EXPECT_EQ(QBX_App::GetApp(), second);
    delete first;
    EXPECT_EQ(QBX_App::GetApp(), second);
    delete second;
    EXPECT_EQ(QBX_App::GetApp(), nullptr);
}
