/*
 * Keeps most-recently-used lists of paths, stored as numbered values in the settings and shown as
 * numbered menu items. Each CMruFileList holds its entries newest first, capped at its size, and
 * rebuilds its block of menu items where the first item with one of its command ids stood.
 * CMruFileManager owns the lists, adds the folder of each opened path to every list, passes a
 * chosen entry to the opener, and writes all lists back when it is destroyed.
 */
#include "shell/mru_file_manager.h"

#include "framework/settings/registry_key.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {

// Items made here carry their command id in this property and in their data; CommandIdOf reads the
// property first and falls back to the data.
constexpr const char *kIdProperty = "commandId";

// Takes the item out of the menu; it is deleted only when the menu made it (the window's own
// action of a command stays for the window's other menus).
void RemoveItem(QMenu *menu, QAction *action)
{
    menu->removeAction(action);
    if (action->parent() == menu)
        action->deleteLater();
}

int CommandIdOf(const QAction *action)
{
    const QVariant id = action->property(kIdProperty);
    if (id.isValid())
        return id.toInt();
    // An item with neither gives zero.
    return action->data().isValid() ? action->data().toInt() : 0;
}

// Each "%d" in the format becomes the number: "File%d" with 3 gives "File3".
QString EntryName(const QString &format, int number)
{
    QString name = format;
    name.replace(QStringLiteral("%d"), QString::number(number));
    return name;
}

} // namespace

// Shortens a slash-separated path to at most width characters by keeping its first component and
// as many last components as fit, with "..." between. Example: "C:/a/bbb/cc/file.txt" with width
// 16 gives head "C:/" and tail "file.txt"; adding "cc/" would need 3+3+1+11 = 18 > 16, so the
// result is "C:/.../file.txt", 15 characters.
QString AbbreviatePath(const QString &path, int width)
{
    if (width <= 0 || path.size() <= width)
        return path;
    const QString ellipsis = QStringLiteral("...");
    const bool trailing = path.endsWith(QLatin1Char('/'));
    QStringList parts = (trailing ? path.chopped(1) : path).split(QLatin1Char('/'));
    const QString head = parts.size() > 1 ? parts.takeFirst() + QLatin1Char('/') : QString();
    const QString tailEnd = trailing ? QStringLiteral("/") : QString();
    // Keep as many trailing components as fit behind "head/.../".
    QString tail = parts.isEmpty() ? QString() : parts.takeLast() + tailEnd;
    while (!parts.isEmpty()) {
        const QString longer = parts.last() + QLatin1Char('/') + tail;
        if (head.size() + ellipsis.size() + 1 + longer.size() > width)
            break;
        tail = longer;
        parts.removeLast();
    }
    // When every middle component fit, nothing was dropped and no ellipsis is added.
    QString shortened = parts.isEmpty() ? head + tail : head + ellipsis + QLatin1Char('/') + tail;
    // Even the last component was too long, so the front is replaced by "..." and the result is
    // exactly width characters for widths of three or more.
    if (shortened.size() > width)
        shortened = ellipsis + shortened.right(width - int(ellipsis.size()));
    return shortened;
}

CMruFileList::CMruFileList(int firstCommandId, const QString &section, const QString &entryFormat,
                           int size, int displayLength)
    : m_firstId(firstCommandId)
    , m_section(section)
    , m_entryFormat(entryFormat)
    , m_size(std::max(size, 0))
    , m_displayLength(displayLength)
{
}

void CMruFileList::Add(const QString &path)
{
    if (path.isEmpty())
        return;
    // Earlier copies of the path are removed, so a path appears once and moves to the front; i--
    // rechecks the index the removal refilled.
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i] == path)
            m_entries.removeAt(i--);
    m_entries.prepend(path);
    // The oldest entries beyond the size are dropped; a size of zero leaves the list empty.
    while (m_entries.size() > m_size)
        m_entries.removeLast();
}

void CMruFileList::Remove(int index)
{
    if (index >= 0 && index < m_entries.size())
        m_entries.removeAt(index);
}

void CMruFileList::ReadList(const QString &profileKey)
{
    m_entries.clear();
    CRegistryKey key;
    if (!key.Open(profileKey + QLatin1Char('\\') + m_section, false))
        return;
    // Values 1 up to the size are read; empty or missing values are skipped, so later entries move
    // up.
    for (int i = 0; i < m_size; ++i) {
        const QString entry = key.ReadString(EntryName(m_entryFormat, i + 1), QString());
        if (!entry.isEmpty())
            m_entries.append(entry);
    }
}

void CMruFileList::WriteList(const QString &profileKey) const
{
    CRegistryKey key;
    if (!key.Open(profileKey + QLatin1Char('\\') + m_section, true))
        return;
    // Slots past the current entries are deleted, so a shorter list leaves no stale values behind.
    for (int i = 0; i < m_size; ++i) {
        const QString name = EntryName(m_entryFormat, i + 1);
        if (i < m_entries.size())
            key.WriteString(name, m_entries[i]);
        else
            key.DeleteValue(name);
    }
}

QString CMruFileList::GetMenuLabel(int index, const QString &currentFolder) const
{
    // value() gives an empty entry for an index out of range.
    const QString entry = m_entries.value(index);
    const qsizetype slash = entry.lastIndexOf(QLatin1Char('/'));
    const QString folder = entry.left(slash + 1);
    QString label;
    // An entry in the current folder is shown by its name alone; an entry ending in a slash keeps
    // its whole path, since nothing follows the slash.
    if (!currentFolder.isEmpty() && slash >= 0 && slash + 1 < entry.size()
        && QDir::cleanPath(folder) == QDir::cleanPath(currentFolder))
        label = entry.mid(slash + 1);
    else
        label = entry;
    // A negative display length means the maximum; any other value is capped at it.
    const int width
        = m_displayLength < 0 ? kMaxDisplayLength : std::min(m_displayLength, kMaxDisplayLength);
    label = AbbreviatePath(label, width);
    // Ampersands are doubled so the menu does not read them as mnemonics.
    label.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The mnemonic is the item number modulo ten: items 1 to 9 get 1 to 9 and the tenth gets 0.
    return QStringLiteral("&%1 %2").arg((index + 1) % 10).arg(label);
}

// Finds the list's items by command id, keeps the first as the position and removes the rest; a
// menu holding none of them is left as it is.
void CMruFileList::UpdateMenu(QMenu *menu, const QString &currentFolder)
{
    if (!menu)
        return;
    // The position of the list's first item; the others are removed.
    QAction *first = nullptr;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (!HoldsCommand(CommandIdOf(action)))
            continue;
        if (!first)
            first = action;
        else
            RemoveItem(menu, action);
    }
    if (!first)
        return;
    // The first id's text, as the menu first had it, is remembered once as the placeholder for an
    // empty list.
    if (m_placeholder.isEmpty() && CommandIdOf(first) == m_firstId)
        m_placeholder = first->text();
    const QList<QAction *> after = menu->actions();
    const qsizetype at = after.indexOf(first);
    // New items go before the item that followed the old block, or at the menu's end.
    QAction *before = at + 1 < after.size() ? after[at + 1] : nullptr;
    RemoveItem(menu, first);

    auto addItem = [&](int id, const QString &text, bool enabled) {
        auto *action = new QAction(text, menu);
        action->setProperty(kIdProperty, id);
        action->setData(id);
        action->setEnabled(enabled);
        menu->insertAction(before, action);
        return action;
    };
    // An empty list shows one disabled item with the first command id.
    if (m_entries.isEmpty()) {
        addItem(m_firstId, m_placeholder.isEmpty() ? QStringLiteral("(None)") : m_placeholder,
                false);
        return;
    }
    for (int i = 0; i < m_entries.size() && i < m_size; ++i)
        addItem(m_firstId + i, GetMenuLabel(i, currentFolder), true);
}

CMruFileManager::CMruFileManager(Opener opener, const QString &profileKey)
    : m_opener(std::move(opener))
    , m_profileKey(profileKey)
{
}

CMruFileManager::~CMruFileManager()
{
    // The lists are written back when the manager goes away.
    WriteLists();
}

CMruFileList *CMruFileManager::AddList(int firstCommandId, const QString &section,
                                       const QString &entryFormat, int size, bool skipReading,
                                       int displayLength)
{
    auto list
        = std::make_unique<CMruFileList>(firstCommandId, section, entryFormat, size, displayLength);
    if (!skipReading)
        list->ReadList(m_profileKey);
    m_lists.push_back(std::move(list));
    return m_lists.back().get();
}

int CMruFileManager::Add(const QString &path)
{
    // A relative path is made absolute against the current directory; only the folder up to and
    // including the last slash is added, so the lists hold folders.
    const QString full = QFileInfo(path).isRelative() ? QFileInfo(path).absoluteFilePath() : path;
    const qsizetype slash = full.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return 0;
    const QString folder = full.left(slash + 1);
    for (const std::unique_ptr<CMruFileList> &list : m_lists)
        list->Add(folder);
    return 0;
}

bool CMruFileManager::OnCommand(int id)
{
    for (const std::unique_ptr<CMruFileList> &list : m_lists) {
        if (!list->HoldsCommand(id))
            continue;
        // The entry index is the command's offset from the list's first id. The command counts as
        // handled even when the entry is empty or there is no opener.
        const QString entry = list->GetEntry(id - list->GetFirstCommandId());
        if (!entry.isEmpty() && m_opener)
            m_opener(entry);
        return true;
    }
    return false;
}

bool CMruFileManager::OnUpdateCommand(int id, QMenu *menu, const QString &currentFolder)
{
    for (const std::unique_ptr<CMruFileList> &list : m_lists) {
        if (!list->HoldsCommand(id))
            continue;
        list->UpdateMenu(menu, currentFolder);
        // Only the first list that holds the id rebuilds its items.
        return true;
    }
    return false;
}

void CMruFileManager::WriteLists() const
{
    for (const std::unique_ptr<CMruFileList> &list : m_lists)
        list->WriteList(m_profileKey);
}
