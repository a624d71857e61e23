/*
 * Keeps one lazily made QAction per command id for a window. An action's trigger runs Execute(),
 * which checks the updater's answer before handing the id to the router. AttachMenu() makes each
 * menu refresh its items through Update() when it opens, and route chosen items that are not
 * shared actions. Actions with shortcuts are also listed apart for key handling.
 */
#include "shell/command_actions.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace {

// Set on a window's shared actions.
constexpr const char *kSharedProperty = "sharedCommand";
// Set on a menu whose items this window updates and sends.
constexpr const char *kAttachedProperty = "commandMenu";

} // namespace

CCommandActions::CCommandActions(QWidget *window, Router router, Updater updater)
    : QObject(window)
    , m_window(window)
    , m_router(std::move(router))
    , m_updater(std::move(updater))
{
}

CCommandActions::~CCommandActions() = default;

QAction *CCommandActions::Action(int id)
{
    if (QAction *found = Find(id))
        return found;
    QAction *action = CreateCommandAction(id, m_window ? static_cast<QObject *>(m_window) : this);
    // The mark, together with the map entry, lets IsShared tell this window's actions from other
    // menu items.
    action->setProperty(kSharedProperty, true);
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    // Keys act wherever the focus is in the window, whichever menu the menu bar shows.
    if (m_window)
        m_window->addAction(action);
    m_actions.emplace(id, action);
    // Only actions with keys go here, so key updates and key matching scan just these.
    if (!action->shortcuts().isEmpty())
        m_keyActions.push_back(action);
    return action;
}

QAction *CCommandActions::Find(int id) const
{
    const auto found = m_actions.find(id);
    return found != m_actions.end() ? found->second : nullptr;
}

std::vector<QAction *> CCommandActions::Actions() const
{
    std::vector<QAction *> actions;
    actions.reserve(m_actions.size());
    for (const auto &[id, action] : m_actions)
        actions.push_back(action);
    return actions;
}

CommandActionProvider CCommandActions::Provider()
{
    return [this](int id) { return Action(id); };
}

bool CCommandActions::IsShared(const QAction *action) const
{
    // The property alone is not enough, since another window's shared action carries it too; the
    // action must also be the one stored here under its id.
    return action && action->property(kSharedProperty).toBool()
        && Find(CommandIdOfAction(action)) == action;
}

void CCommandActions::AttachMenu(QMenu *menu)
{
    if (!menu)
        return;
    ConnectMenu(menu);
    const QList<QMenu *> popups = menu->findChildren<QMenu *>();
    for (QMenu *popup : popups)
        ConnectMenu(popup);
}

void CCommandActions::ConnectMenu(QMenu *menu)
{
    // The mark keeps a menu from being connected twice when AttachMenu runs again on it, which
    // would send each chosen item twice.
    if (menu->property(kAttachedProperty).toBool())
        return;
    menu->setProperty(kAttachedProperty, true);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { Update(menu->actions()); });
    // A menu hears of the items chosen in the popups it opened too: each item is sent once, by
    // the menu that holds it.
    connect(menu, &QMenu::triggered, this, [this, menu](QAction *action) {
        // Shared actions already run through their own triggered connection made in Action().
        if (IsShared(action) || !menu->actions().contains(action))
            return;
        if (const int id = CommandIdOfAction(action))
            m_router(id);
    });
}

void CCommandActions::Update(QAction *action)
{
    const int id = CommandIdOfAction(action);
    if (id == 0 || action->menu() || !CommandFollowsHandlers(action))
        return;
    QBX_CommandUI command;
    command.id = id;
    const bool answered = m_updater && m_updater(command);
    action->setEnabled(answered && command.enabled);
    if (command.checkable) {
        action->setCheckable(true);
        action->setChecked(command.checked);
    }
    // A text the handler leaves unset falls back to the default, so a text given for one state
    // does not stick.
    const QString text = command.textSet ? command.text : CommandDefaultText(action);
    if (action->text() != text)
        action->setText(text);
}

void CCommandActions::Update(const QList<QAction *> &actions)
{
    for (QAction *action : actions)
        Update(action);
}

void CCommandActions::UpdateKeyActions()
{
    for (QAction *action : m_keyActions)
        Update(action);
}

bool CCommandActions::IsBoundToEnabledAction(const QKeySequence &key) const
{
    for (const QAction *action : m_keyActions)
        if (action->isEnabled() && action->shortcuts().contains(key))
            return true;
    return false;
}

bool CCommandActions::Execute(int id)
{
    QBX_CommandUI command;
    command.id = id;
    // Only an answered, disabled command is stopped; one that no handler answers for is still
    // passed to the router.
    if (m_updater && m_updater(command) && !command.enabled)
        return false;
    return m_router && m_router(id);
}
