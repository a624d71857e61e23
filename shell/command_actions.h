// The commands of one main window as actions: one QAction per command id, shared by the menu
// bar's menus, the toolbars, the drop-down popups and the keys, so that a key is bound once and
// every place that shows a command shows the same enabled and checked state. Choosing a command
// sends its id along the window's route (the active view, its document, then the application).
#pragma once

#include "framework/app/command_ui.h"
#include "resources/command_table.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QKeySequence;
class QMenu;
class QWidget;

class CCommandActions : public QObject
{
    Q_OBJECT
public:
    // Sends a command id to its handler; true when one handled it.
    using Router = std::function<bool(int id)>;
    // Asks the handlers for a command's state; true when one answered.
    using Updater = std::function<bool(QBX_CommandUI &command)>;

    CCommandActions(QWidget *window, Router router, Updater updater);
    ~CCommandActions() override;

    // The window's action of the command, made on first use from the command table and added to
    // the window, so that its keys work wherever the focus is in the window.
    QAction *Action(int id);
    // The action of the command when it was made; null otherwise.
    QAction *Find(int id) const;
    // Every action made so far, in id order.
    std::vector<QAction *> Actions() const;
    // Action() as a provider for building menus.
    CommandActionProvider Provider();
    // Whether the action is one of this window's shared actions.
    bool IsShared(const QAction *action) const;

    // The menu and every popup below it update their items when they open, and their items that
    // are not shared actions (recent files, items with a text of their own) send their ids when
    // chosen.
    void AttachMenu(QMenu *menu);
    // Applies the handlers' answer to the action: enabled, checked and text. A command that no
    // handler answers for belongs to no window that is active, and is disabled.
    void Update(QAction *action);
    void Update(const QList<QAction *> &actions);
    // Updates the actions that carry keys; runs before a key is matched to its action.
    void UpdateKeyActions();
    // Whether an enabled action of the window is bound to the key.
    bool IsBoundToEnabledAction(const QKeySequence &key) const;

    // Runs the command as its action would: nothing when its handlers disable it. True when a
    // handler took it.
    bool Execute(int id);

private:
    void ConnectMenu(QMenu *menu);

    QPointer<QWidget> m_window;
    Router m_router;
    Updater m_updater;
    std::map<int, QAction *> m_actions;
    std::vector<QAction *> m_keyActions;
};
