// The program's commands and menus as data: every command id with its menu text, shortcut,
// tool-tip and icon, and the menu resources built from them. A QAction made here carries its
// command id, so the shell routes it to the handler of that id.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QObject;

struct CommandInfo
{
    int id;
    const char *text; // menu text with its '&' mnemonic, without the shortcut
    const char *shortcut; // "Ctrl+O", "F5" or empty
    const char *toolTip;
    const char *icon; // freedesktop icon theme name or empty
};

// Every command, in id order.
const std::vector<CommandInfo> &GetCommandTable();
// The command of the id; null when the table has none.
const CommandInfo *FindCommand(int id);
// The menu text with its shortcut after a tab ("&Open...\tCtrl+O"); empty for an unknown id.
QString CommandMenuText(int id);

// A new action for the command (text, shortcut, tool-tip and id); unknown ids get the text
// "Command <id>". Pictures come from the toolbars that hold the command (CommandIcon).
QAction *CreateCommandAction(int id, QObject *parent);
// The command id an action carries; 0 for none.
int CommandIdOfAction(const QAction *action);

// The ids of the menu resources the program has.
std::vector<int> GetMenuResourceIds();
// The menu resource: its popups (and their items) as the menu's actions; null for an unknown id.
std::unique_ptr<QMenu> BuildMenuResource(int id);
