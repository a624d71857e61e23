// The program's commands and menus as data: every command id with its menu text, shortcut,
// tool-tip and icon, and the menu resources built from them. A QAction made here carries its
// command id, so the shell routes it to the handler of that id.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QObject;

struct CommandInfo
{
    int id;
    const char *text; // menu text with its '&' mnemonic, without the shortcut
    const char *shortcut; // "Ctrl+O", "F5; Home" (several keys apart by "; ") or empty
    const char *toolTip;
    const char *icon; // icon theme name, one of our own pictures (":/icons/..."), or empty
};

// Every command, in id order.
const std::vector<CommandInfo> &GetCommandTable();
// The command of the id; null when the table has none.
const CommandInfo *FindCommand(int id);
// Every key bound to the command, in the table's order; empty for none.
QList<QKeySequence> CommandShortcuts(int id);
// The shortest key text bound to the command ("F5" of F5 and Home); empty for none.
QString CommandKeyText(int id);
// The text the status bar shows while the command's item is under the mouse: its prompt, or its
// tool-tip when it has none; empty for an unknown id.
QString CommandStatusText(int id);
// The menu text with its key after a tab ("&Open...\tCtrl+O"); empty for an unknown id.
QString CommandMenuText(int id);

// A new action for the command (text, keys, tool-tip and id); unknown ids get the text
// "Command <id>". Pictures come from the toolbars that hold the command (CommandIcon).
QAction *CreateCommandAction(int id, QObject *parent, bool withShortcut = true);
// The command id an action carries; 0 for none.
int CommandIdOfAction(const QAction *action);
// Whether the action's state comes from its command's handlers: true for the actions made here,
// false for items a list makes for itself (recent files), which keep their own state.
bool CommandFollowsHandlers(const QAction *action);
// The text the action shows when no handler gives another, and setting it with the text.
QString CommandDefaultText(const QAction *action);
void SetCommandText(QAction *action, const QString &text);

// The ids of the menu resources the program has.
std::vector<int> GetMenuResourceIds();
// Gives the action a window shows for a command id (one action per id and window).
using CommandActionProvider = std::function<QAction *(int id)>;
// The menu resource: its popups (and their items) as the menu's actions; null for an unknown id.
// With a provider the items are the window's own actions, except items whose text differs in
// this menu: they get an action of their own, without keys.
std::unique_ptr<QMenu> BuildMenuResource(int id, const CommandActionProvider &provider = {});
