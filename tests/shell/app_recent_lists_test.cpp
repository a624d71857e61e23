/*
 * Tests the recent lists: how CMruFileList numbers, shortens and escapes its menu labels, keeps
 * its entries newest first within its size, and puts them into a menu in place of a placeholder;
 * and how CMruFileManager turns an added file into its folder, opens entries chosen by command ID
 * and keeps them in the settings. The first constructor argument is the ID of the first entry, and
 * each later entry takes the next ID.
 */
#include "shell/mru_file_manager.h"

#include "resources/command_table.h"

#include "temp_environment.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Returns the texts of the menu's actions in menu order.
QStringList MenuTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts.append(action->text());
    return texts;
}

TEST(RecentListTest, LabelsAreNumberedWithAmpersandsDoubled)
{
    CMruFileList list(33033, "Recent Directories", "Directory%d", 6, 30);
    list.Add("/models/R&D/");
    list.Add("/models/");
    // Newest first: /models/, added last, is &1; the & in R&D is doubled so the menu shows it
    // instead of taking it as a mnemonic.
    EXPECT_EQ(list.GetMenuLabel(0, {}), "&1 /models/");
    EXPECT_EQ(list.GetMenuLabel(1, {}), "&2 /models/R&&D/");
}

TEST(RecentListTest, LabelsAreAtMostThirtyCharactersWide)
{
    CMruFileList list(33033, "Recent Directories", "Directory%d", 6, 80);
    const QString longFolder = "/home/someone/projects/tunnels/2024/north portal/";
    list.Add(longFolder);
    const QString label = list.GetMenuLabel(0, {});
    ASSERT_TRUE(label.startsWith("&1 "));
    const QString shown = label.mid(3);
    EXPECT_LE(shown.size(), 30);
    // The last folder stays whole, and the middle is replaced by "...", with or without the root
    // before it.
    EXPECT_TRUE(shown.endsWith("north portal/")) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("/...") || shown.startsWith("...")) << shown.toStdString();
}

TEST(RecentListTest, FileInTheCurrentFolderShowsItsNameOnly)
{
    CMruFileList list(57616, "Recent File List", "File%d", 8, 30);
    list.Add("/work/a.fea");
    // A file in the current folder that was passed in shows only its name; in any other folder it
    // shows its full path.
    EXPECT_EQ(list.GetMenuLabel(0, "/work/"), "&1 a.fea");
    EXPECT_EQ(list.GetMenuLabel(0, "/other/"), "&1 /work/a.fea");
}

TEST(RecentListTest, EqualEntryMovesToTheTopAndTheOldestFallsOff)
{
    // With three places: a → [a]; b → [b,a]; c → [c,b,a]; the second a moves to the top → [a,c,b];
    // d → [d,a,c], and b falls off.
    CMruFileList list(33033, "Recent Directories", "Directory%d", 3, 30);
    for (const char *folder : {"/a/", "/b/", "/c/", "/a/", "/d/"})
        list.Add(folder);
    EXPECT_EQ(list.GetEntries(), QStringList({"/d/", "/a/", "/c/"}));
}

TEST(RecentListTest, TenthEntryIsNumberedZero)
{
    CMruFileList list(33033, "Recent Directories", "Directory%d", 10, 30);
    for (int i = 0; i < 10; ++i)
        list.Add(QStringLiteral("/f%1/").arg(i));
    // Mnemonics run 1 to 9, and the tenth entry takes 0.
    EXPECT_TRUE(list.GetMenuLabel(9, {}).startsWith("&0 "));
}

TEST(RecentListTest, MenuShowsTheEntriesOrTheDisabledPlaceholder)
{
    QMenu menu;
    // The menu has an item, a separator, the placeholder bearing the list's first ID, and a
    // trailing item.
    menu.addAction(CreateCommandAction(44292, &menu));
    menu.addSeparator();
    QAction *placeholder = CreateCommandAction(33033, &menu);
    menu.addAction(placeholder);
    menu.addAction(CreateCommandAction(57665, &menu));

    CMruFileList list(33033, "Recent Directories", "Directory%d", 6, 30);
    list.UpdateMenu(&menu, {});
    ASSERT_EQ(menu.actions().size(), 4);
    // An empty list leaves the placeholder in its place, reading (None) and disabled.
    EXPECT_EQ(menu.actions()[2]->text(), "(None)");
    EXPECT_FALSE(menu.actions()[2]->isEnabled());

    list.Add("/one/");
    list.Add("/two/");
    // Two entries take the placeholder's position, the second with the next ID, 33034, and the
    // trailing item follows them.
    list.UpdateMenu(&menu, {});
    const QStringList texts = MenuTexts(menu);
    ASSERT_EQ(texts.size(), 5);
    EXPECT_EQ(texts[2], "&1 /two/");
    EXPECT_EQ(texts[3], "&2 /one/");
    EXPECT_EQ(CommandIdOfAction(menu.actions()[3]), 33034);
    EXPECT_EQ(CommandIdOfAction(menu.actions()[4]), 57665);
}

using RecentManagerTest = TempEnvironment;

TEST_F(RecentManagerTest, AddsTheFolderAndOpensChosenEntries)
{
    QStringList opened;
    {
        // The callback receives each path to open; the string names the settings key the lists are
        // kept under.
        CMruFileManager manager([&opened](const QString &path) { opened.append(path); },
                                "Software\\Quillmoore\\Lumiscope");
        manager.AddList(33033, "Recent Directories", "Directory%d", 6, false, 30);
        // A file's path adds its folder, with a trailing slash.
        EXPECT_EQ(manager.Add("/models/run/x.fea"), 0);
        EXPECT_TRUE(manager.OnCommand(33033));
        EXPECT_TRUE(manager.OnCommand(33034)); // an empty slot of the list: nothing opens
        // A six-entry list starting at 33033 owns 33033 to 33038, so 33039 isn't handled.
        EXPECT_FALSE(manager.OnCommand(33039));
        EXPECT_EQ(opened, QStringList({"/models/run/"}));
    }
    // A new manager on the same key reads back the entries the first one kept when the list is
    // added.
    CMruFileManager reread([](const QString &) {}, "Software\\Quillmoore\\Lumiscope");
    const CMruFileList *list
        = reread.AddList(33033, "Recent Directories", "Directory%d", 6, false, 30);
    EXPECT_EQ(list->GetEntries(), QStringList({"/models/run/"}));
}

} // namespace
