/*
 * Checks the command table and the menus built from menu resources against each other. Table
 * entries need unique ids and tab-free texts, and the actions made from them carry the id, the
 * shortcut and the tooltip. Every leaf item of a built menu must map back to a table entry through
 * CommandIdOfAction and FindCommand. CollectCommands flattens a menu tree into the ids the tests
 * compare. The context-menu resource 6011 is checked popup by popup, by position.
 */
#include "resources/command_table.h"

#include <QAction>
#include <QMenu>

#include <set>

#include <gtest/gtest.h>

namespace {

// Goes depth first in menu order: it descends into each submenu, skips separators and appends
// every other action's id, keeping duplicates so callers can detect them.
void CollectCommands(const QMenu &menu, std::vector<int> &ids)
{
    for (const QAction *action : menu.actions()) {
        if (action->menu())
            CollectCommands(*action->menu(), ids);
        else if (!action->isSeparator())
            ids.push_back(CommandIdOfAction(action));
    }
}

TEST(CommandTableTest, IdsAreUniqueAndEveryCommandHasAText)
{
    std::set<int> seen;
    for (const CommandInfo &info : GetCommandTable()) {
        EXPECT_TRUE(seen.insert(info.id).second) << info.id;
        EXPECT_NE(std::string(info.text), "") << info.id;
        // Table texts hold no tab. CommandMenuText joins the text and its shortcut with a tab, as
        // the two examples below show.
        EXPECT_EQ(std::string(info.text).find('\t'), std::string::npos) << info.id;
    }
    EXPECT_EQ(CommandMenuText(57601), "&Open...\tCtrl+O");
    EXPECT_EQ(CommandMenuText(44005), "Zoom &In\tF5");
    // An id not in the table gives nullptr.
    EXPECT_EQ(FindCommand(1), nullptr);
}

TEST(CommandTableTest, ActionsCarryIdShortcutAndToolTip)
{
    QObject owner;
    QAction *open = CreateCommandAction(57601, &owner);
    EXPECT_EQ(CommandIdOfAction(open), 57601);
    // The action splits the table's "&Open...\tCtrl+O" into the text before the tab and the
    // shortcut after it. The tooltip drops the ampersand and the dots.
    EXPECT_EQ(open->text(), "&Open...");
    EXPECT_EQ(open->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(open->toolTip(), "Open");
    // A plain action not made by CreateCommandAction has id 0.
    EXPECT_EQ(CommandIdOfAction(new QAction(&owner)), 0);
}

TEST(CommandTableTest, EveryMenuItemIsACommandOfTheTable)
{
    for (int id : {6000, 6001, 6002, 6005, 6011, 6017, 6020, 6029}) {
        std::unique_ptr<QMenu> menu = BuildMenuResource(id);
        ASSERT_NE(menu, nullptr) << id;
        std::vector<int> ids;
        CollectCommands(*menu, ids);
        EXPECT_FALSE(ids.empty()) << id;
        for (int command : ids)
            EXPECT_NE(FindCommand(command), nullptr) << "menu " << id << " command " << command;
    }
    // An id with no menu resource gives nullptr.
    EXPECT_EQ(BuildMenuResource(12345), nullptr);
}

TEST(CommandTableTest, DefaultMenuHoldsOpenRecentListsAndExit)
{
    std::unique_ptr<QMenu> menu = BuildMenuResource(6000);
    std::vector<int> ids;
    CollectCommands(*menu, ids);
    for (int command : {57601, 44292, 44465, 33033, 57616, 57665})
        EXPECT_NE(std::find(ids.begin(), ids.end(), command), ids.end()) << command;
}

} // namespace

namespace {

TEST(CommandTableTest, ContextMenuPopupsKeepTheirPositions)
{
    std::unique_ptr<QMenu> menu = BuildMenuResource(6011);
    const QList<QAction *> popups = menu->actions();
    // The menu has 39 top-level popups. "Legend" is the title at both 4 and 21, so a popup can
    // only be picked by its position, and these positions must hold.
    ASSERT_EQ(popups.size(), 39);
    const std::pair<int, const char *> positions[] = {
        {0, "Drawing"},   {3, "Series"},
        {4, "Legend"},    {5, "Bolts"},
        {12, "Joints"},   {16, "Liners"},
        {21, "Legend"},   {28, "WS_Mesh"},
        {35, "FOS_text"}, {37, "StructuralInterfaces"},
        {38, "SSRzone"},
    };
    for (const auto &[index, title] : positions) {
        ASSERT_NE(popups[index]->menu(), nullptr) << index;
        EXPECT_EQ(popups[index]->menu()->title(), title) << index;
    }
}

TEST(CommandTableTest, ContextPopupsHoldTheCommandsOfTheirModes)
{
    std::unique_ptr<QMenu> menu = BuildMenuResource(6011);
    ASSERT_NE(menu, nullptr);
    // Gives the non-separator ids of the popup at a top-level position, without descending into
    // popups nested inside it.
    const auto commandsOf = [&menu](int position) {
        std::vector<int> ids;
        for (QAction *action : menu->actions()[position]->menu()->actions())
            if (!action->isSeparator())
                ids.push_back(CommandIdOfAction(action));
        return ids;
    };
    EXPECT_EQ(commandsOf(11), std::vector<int>({44070, 44071, 44079, 44074})); // Graphing
    EXPECT_EQ(commandsOf(8), std::vector<int>({44084, 44086, 44085, 44035, 44074}));
    EXPECT_EQ(commandsOf(33), std::vector<int>({44321, 44463, 44445})); // DischargeSection
    EXPECT_EQ(commandsOf(0), std::vector<int>({44074, 44286, 44327, 44328})); // Drawing
    // Every item of the menu and of the popups inside its popups is a command the table knows.
    std::vector<QMenu *> popups;
    // Popups wait on a stack and nested ones are pushed as they are found, so every level gets
    // checked.
    for (QAction *popup : menu->actions())
        popups.push_back(popup->menu());
    while (!popups.empty()) {
        QMenu *popup = popups.back();
        popups.pop_back();
        for (QAction *action : popup->actions()) {
            if (action->menu())
                popups.push_back(action->menu());
            else if (!action->isSeparator())
                EXPECT_NE(FindCommand(CommandIdOfAction(action)), nullptr)
                    << CommandIdOfAction(action);
        }
    }
}

// A window's menu shows each command once, and no two items of one popup read the same (the
// popups of the context and drop-down menus are separate menus and may share commands).
TEST(CommandTableTest, WindowMenusHoldEachCommandOnce)
{
    const std::set<int> popupCollections = {6011, 6015, 6020, 6023, 6029};
    for (const int menuId : GetMenuResourceIds()) {
        if (popupCollections.count(menuId))
            continue;
        SCOPED_TRACE(menuId);
        const std::unique_ptr<QMenu> menu = BuildMenuResource(menuId);
        ASSERT_NE(menu, nullptr);
        std::vector<int> ids;
        CollectCommands(*menu, ids);
        std::set<int> seen;
        for (const int id : ids)
            EXPECT_TRUE(seen.insert(id).second) << id << " " << CommandMenuText(id).toStdString();
        // Each popup is checked for repeated texts on its own, so the same text may appear in two
        // different popups.
        std::vector<const QMenu *> popups = {menu.get()};
        while (!popups.empty()) {
            const QMenu *popup = popups.back();
            popups.pop_back();
            std::set<QString> texts;
            for (const QAction *action : popup->actions()) {
                if (action->menu())
                    popups.push_back(action->menu());
                if (action->isSeparator())
                    continue;
                // Ampersands are removed, so two texts that differ only in their accelerator
                // letter count as the same.
                const QString text = action->text().remove('&');
                EXPECT_TRUE(texts.insert(text).second)
                    << popup->title().toStdString() << ": " << text.toStdString();
            }
        }
    }
}

} // namespace
