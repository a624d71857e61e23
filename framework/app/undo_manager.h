// Undo by snapshots: after each undoable action the whole document is saved to a new file in the
// program's temporary folder, and undo or redo reads an earlier or later one back. The manager
// keeps the snapshots with their action names, gives the texts of the Undo and Redo commands, and
// keeps one settings entry per document pointing at its latest snapshot so that the work of a
// crashed run can be found again.
#pragma once

#include "framework/app/command_ui.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct QBX_UndoEntry
{
    virtual ~QBX_UndoEntry() = default;
    QString name; // the action
    QString path; // snapshot base name, without extension
};

// A snapshot left by an earlier run: its path and the title of its document.
struct QBX_RecoveryEntry
{
    QString path;
    QString title;
};

class QBX_UndoManager
{
public:
    QBX_UndoManager() = default;
    virtual ~QBX_UndoManager();
    QBX_UndoManager(const QBX_UndoManager &) = delete;
    QBX_UndoManager &operator=(const QBX_UndoManager &) = delete;

    virtual std::unique_ptr<QBX_UndoEntry> CreateEntry(const QString &actionName);

    // Shared by every manager; set once by the main frame when it is created.
    static void SetTempFolderName(const QString &name);
    static void SetRecoveryKey(const QString &key);
    static QString GetRecoveryKey();
    static void SetSnapshotExtensions(const QStringList &extensions);
    static QStringList GetSnapshotExtensions();

    // The snapshot path under which the document is to be saved for a new action.
    QString RecordAction(const QString &actionName);
    // Moves count entries back (undo) or forward; the path to read back, or empty when the step
    // is out of range.
    QString Step(int count, bool undo);
    QString GetCurrentPath() const;

    void UpdateRecoveryEntry(const QString &previousPath, const QString &title);
    static void AddRecoveryEntry(const QString &path, const QString &title);
    static void RemoveRecoveryEntry(const QString &path);

    QString GetActionName(bool undo) const;
    void OnUpdateUndo(QBX_CommandUI &command) const;
    void OnUpdateRedo(QBX_CommandUI &command) const;
    QString GetToolTipText(bool undo) const;
    // Undo: the names from the current entry down to entry 1; redo: from current + 1 to last.
    void GetActionNames(QStringList &names, bool undo) const;
    void DeleteSnapshots(bool keepCurrent);

    bool CanUndo() const { return m_current >= 1; }
    bool CanRedo() const { return m_current < m_last; }
    int GetCurrentIndex() const { return m_current; }
    int GetLastIndex() const { return m_last; }
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    const QBX_UndoEntry &GetEntry(int index) const { return *m_entries[index]; }

    // The recovery entries in the settings, as they are.
    static std::vector<QBX_RecoveryEntry> GetRecoveryEntries();
    // The start-up cleaning of the temporary folder, keeping the snapshots that recovery entries
    // point at; recovery entries whose snapshot is gone afterwards are removed.
    static void CleanTempFolderKeepingRecovery(bool allFiles);

private:
    QString CreateSnapshotFile() const;

    int m_current = -1;
    int m_last = -1;
    std::vector<std::unique_ptr<QBX_UndoEntry>> m_entries;
};
