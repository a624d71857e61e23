/*
 * Keeps the undo history as entries that each name a snapshot file. m_current is the entry the
 * document is at, and m_last the newest one redo can reach; entry 0 is the base state and has no
 * action to undo. Settings shared by every manager, the recovery registry key and the snapshot
 * extensions, live in a function-local static. With extensions a snapshot is a time-stamped base
 * with one file per extension; without them it is one temporary file. Recovery entries pair a file
 * name with its path and title under two registry keys, read back to choose which files cleaning
 * keeps.
 */
#include "undo_manager.h"

#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"
#include "framework/settings/registry_key.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

struct SharedSettings
{
    QString recoveryKey;
    QStringList extensions;
};

SharedSettings &shared()
{
    static SharedSettings settings;
    return settings;
}

const QString kRecoveryPath = QStringLiteral("RecoveryPath");
const QString kRecoveryName = QStringLiteral("RecoveryName");

void emptyFileIfPresent(const QString &path)
{
    // Truncating rather than removing keeps the file, and so its name, reserved for the entry that
    // may reuse it; the exists check avoids creating files that were never there.
    QFile file(path);
    if (file.exists())
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void deleteSnapshotFiles(const QString &base)
{
    if (base.isEmpty())
        return;
    if (shared().extensions.isEmpty()) {
        QFile::remove(base);
        return;
    }
    for (const QString &extension : shared().extensions)
        QFile::remove(base + '.' + extension);
}

bool snapshotExists(const QString &base)
{
    if (shared().extensions.isEmpty())
        return QFileInfo::exists(base);
    for (const QString &extension : shared().extensions)
        if (QFileInfo::exists(base + '.' + extension))
            return true;
    return false;
}

} // namespace

QBX_UndoManager::~QBX_UndoManager() = default;

std::unique_ptr<QBX_UndoEntry> QBX_UndoManager::CreateEntry(const QString &actionName)
{
    auto entry = std::make_unique<QBX_UndoEntry>();
    entry->name = actionName;
    return entry;
}

void QBX_UndoManager::SetTempFolderName(const QString &name)
{
    ::SetTempFolderName(name);
}

void QBX_UndoManager::SetRecoveryKey(const QString &key)
{
    shared().recoveryKey = key;
}

QString QBX_UndoManager::GetRecoveryKey()
{
    return shared().recoveryKey;
}

void QBX_UndoManager::SetSnapshotExtensions(const QStringList &extensions)
{
    shared().extensions = extensions;
}

QStringList QBX_UndoManager::GetSnapshotExtensions()
{
    return shared().extensions;
}

QString QBX_UndoManager::RecordAction(const QString &actionName)
{
    if (m_current < GetEntryCount() - 1) {
        // Steps had been undone (or stale entries follow): the next entry is reused with its
        // file, and every snapshot after it is emptied so that redo cannot reach it.
        ++m_current;
        const QString keptPath = m_entries[m_current]->path;
        m_entries[m_current] = CreateEntry(actionName);
        m_entries[m_current]->path = keptPath;
        // m_last stops redo here, though later entries stay in the vector for reuse. For example,
        // with entries 0 to 4 at current 1, recording makes current and last 2 and empties the
        // files of entries 2 to 4.
        m_last = m_current;
        for (int index = m_current; index < GetEntryCount(); ++index)
            for (const QString &extension : shared().extensions)
                emptyFileIfPresent(m_entries[index]->path + '.' + extension);
        return keptPath;
    }
    ++m_current;
    ++m_last;
    std::unique_ptr<QBX_UndoEntry> entry = CreateEntry(actionName);
    // An empty path, when no folder or file could be made, is still recorded and returned.
    entry->path = CreateSnapshotFile();
    m_entries.push_back(std::move(entry));
    return m_entries.back()->path;
}

QString QBX_UndoManager::CreateSnapshotFile() const
{
    const QString folder = GetTempFolder();
    if (folder.isEmpty())
        return {};
    if (!shared().extensions.isEmpty())
        return MakeTimeStampedName(shared().extensions, folder);
    // QTemporaryFile replaces the XXXXXX with a unique part; without setAutoRemove(false) the file
    // would be deleted when the object goes out of scope.
    QTemporaryFile file(folder + QStringLiteral("/qmrXXXXXX.tmp"));
    file.setAutoRemove(false);
    if (!file.open()) {
        QBX_MessageBox(QStringLiteral("Could not create temporary file for Undo"));
        return {};
    }
    return file.fileName();
}

QString QBX_UndoManager::Step(int count, bool undo)
{
    if (count < 1)
        return {};
    // At current 4, undoing 3 lands on 1; undoing 5 would reach -1, so nothing changes and the
    // result is empty. Redo may not pass m_last.
    const int target = undo ? m_current - count : m_current + count;
    if (undo ? target < 0 : target > m_last)
        return {};
    m_current = target;
    return GetCurrentPath();
}

QString QBX_UndoManager::GetCurrentPath() const
{
    if (m_current < 0 || m_current >= GetEntryCount())
        return {};
    return m_entries[m_current]->path;
}

void QBX_UndoManager::UpdateRecoveryEntry(const QString &previousPath, const QString &title)
{
    // The snapshot the document was at loses its registry entry before the one now current gains
    // it.
    if (!previousPath.isEmpty())
        RemoveRecoveryEntry(previousPath);
    const QString current = GetCurrentPath();
    if (m_current >= 0 && m_current < GetEntryCount())
        AddRecoveryEntry(current, title);
}

void QBX_UndoManager::AddRecoveryEntry(const QString &path, const QString &title)
{
    const QString key = shared().recoveryKey;
    if (key.isEmpty())
        return;
    // The value is named by the file name alone, with the full path and the title as data under
    // the two keys.
    const QString name = FileNamePart(path);
    CRegistryKey registry;
    if (registry.Open(key + kRecoveryPath, true))
        registry.WriteString(name, path);
    if (registry.Open(key + kRecoveryName, true))
        registry.WriteString(name, title);
}

void QBX_UndoManager::RemoveRecoveryEntry(const QString &path)
{
    const QString key = shared().recoveryKey;
    if (key.isEmpty())
        return;
    const QString name = FileNamePart(path);
    CRegistryKey registry;
    // Without the path key, the title key is left as it is.
    if (!registry.Open(key + kRecoveryPath, false))
        return;
    registry.DeleteValue(name);
    if (registry.Open(key + kRecoveryName, false))
        registry.DeleteValue(name);
}

QString QBX_UndoManager::GetActionName(bool undo) const
{
    // Undo names the current entry and redo the one after it; entry 0 has no name to undo.
    if (undo)
        return m_current > 0 && m_current < GetEntryCount() ? m_entries[m_current]->name
                                                            : QString();
    return m_current < m_last && m_current + 1 < GetEntryCount() ? m_entries[m_current + 1]->name
                                                                 : QString();
}

void QBX_UndoManager::OnUpdateUndo(QBX_CommandUI &command) const
{
    if (m_current < 1) {
        command.SetText(QStringLiteral("&Undo \tCtrl+Z"));
        command.Enable(false);
        return;
    }
    command.SetText(QStringLiteral("&Undo %1 \tCtrl+Z").arg(GetActionName(true)));
    command.Enable(true);
}

void QBX_UndoManager::OnUpdateRedo(QBX_CommandUI &command) const
{
    if (m_current < m_last) {
        command.SetText(QStringLiteral("&Redo %1 \tCtrl+Y").arg(GetActionName(false)));
        command.Enable(true);
        return;
    }
    command.SetText(QStringLiteral("&Redo \tCtrl+Y"));
    command.Enable(false);
}

QString QBX_UndoManager::GetToolTipText(bool undo) const
{
    QString name = GetActionName(undo);
    if (name.isEmpty())
        name = undo ? QStringLiteral("the last action")
                    : QStringLiteral("the previously undone action");
    return (undo ? QStringLiteral("Undo ") : QStringLiteral("Redo ")) + name;
}

void QBX_UndoManager::GetActionNames(QStringList &names, bool undo) const
{
    names.clear();
    if (undo) {
        // Most recent first, from m_current down to 1, so row r of the popup stands for r + 1 undo
        // steps.
        for (int index = std::min(m_current, GetEntryCount() - 1); index >= 1; --index)
            names.append(m_entries[index]->name);
        return;
    }
    // Redo names go the other way, from the next entry up to m_last.
    for (int index = m_current + 1; index <= m_last && index < GetEntryCount(); ++index)
        names.append(m_entries[index]->name);
}

void QBX_UndoManager::DeleteSnapshots(bool keepCurrent)
{
    const bool hasCurrent = m_current >= 0 && m_current < GetEntryCount();
    if (hasCurrent)
        RemoveRecoveryEntry(m_entries[m_current]->path);
    const bool kept = keepCurrent && hasCurrent;
    // Erasing from the back keeps the lower indexes valid; a kept current entry ends up alone at
    // index 0.
    for (int index = GetEntryCount() - 1; index >= 0; --index) {
        if (kept && index == m_current)
            continue;
        deleteSnapshotFiles(m_entries[index]->path);
        m_entries.erase(m_entries.begin() + index);
    }
    m_current = kept ? 0 : -1;
    m_last = m_current;
}

std::vector<QBX_RecoveryEntry> QBX_UndoManager::GetRecoveryEntries()
{
    std::vector<QBX_RecoveryEntry> result;
    const QString key = shared().recoveryKey;
    if (key.isEmpty())
        return result;
    CRegistryKey registry;
    QStringList names, paths, titleNames, titles;
    // EnumStringValues fills value names and data as parallel lists; without the path key there is
    // nothing to recover.
    if (!registry.Open(key + kRecoveryPath, false) || !registry.EnumStringValues(names, paths))
        return result;
    if (registry.Open(key + kRecoveryName, false))
        registry.EnumStringValues(titleNames, titles);
    for (qsizetype i = 0; i < names.size() && i < paths.size(); ++i) {
        // Titles are matched by value name, not position, since the two keys are read separately;
        // a missing title stays empty.
        const qsizetype at = titleNames.indexOf(names[i]);
        result.push_back({paths[i], at >= 0 && at < titles.size() ? titles[at] : QString()});
    }
    return result;
}

void QBX_UndoManager::CleanTempFolderKeepingRecovery(bool allFiles)
{
    const QString folder = GetTempFolder();
    QStringList keep;
    for (const QBX_RecoveryEntry &entry : GetRecoveryEntries())
        if (!folder.isEmpty() && QFileInfo(entry.path).absolutePath() == folder)
            keep.append(FileNamePart(entry.path));
    CleanTempFolder(keep, allFiles, shared().extensions);
    // The entries are read again after cleaning, and any whose snapshot files are gone, now or
    // earlier, are dropped from the registry.
    for (const QBX_RecoveryEntry &entry : GetRecoveryEntries())
        if (!snapshotExists(entry.path))
            RemoveRecoveryEntry(entry.path);
}
