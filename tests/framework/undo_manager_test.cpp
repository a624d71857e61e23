/*
 * Tests `QBX_UndoManager`, which keeps a list of named undo entries, each backed by a snapshot
 * path in a temporary folder, plus a current index that undo and redo steps move. Static settings
 * (folder name, recovery registry key, snapshot extensions) are set in `SetUp` and cleared in
 * `TearDown`, so each test starts from the same configuration. Tests cover the snapshot reuse
 * after undo, menu and tooltip texts, action name lists, and out-of-range steps. They also cover
 * the recovery registry entries that point at the current snapshot, and clean-up at start-up.
 */
#include "framework/app/undo_manager.h"

#include "framework/app/temp_folder.h"
#include "framework/settings/registry_key.h"

#include "temp_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QString kRecoveryKey = QStringLiteral("Software\\Quillmoore\\Vexelo 6.0\\Lumiscope\\");

class UndoManagerTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        // These settings are static, so `TearDown` empties each of them again to keep them from
        // reaching later tests.
        QBX_UndoManager::SetTempFolderName("QuillmooreTempVexelLumiscope_6");
        QBX_UndoManager::SetRecoveryKey(kRecoveryKey);
        QBX_UndoManager::SetSnapshotExtensions({"fea"});
    }
    void TearDown() override
    {
        QBX_UndoManager::SetTempFolderName({});
        QBX_UndoManager::SetRecoveryKey({});
        QBX_UndoManager::SetSnapshotExtensions({});
        TempEnvironment::TearDown();
    }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static qint64 size(const QString &path) { return QFileInfo(path).size(); }

    // Returns marker strings, so a missing key and a missing value can be told apart from a stored
    // one.
    static QString recoveryValue(const QString &key, const QString &name)
    {
        CRegistryKey registry;
        if (!registry.Open(kRecoveryKey + key, false))
            return QStringLiteral("<no key>");
        return registry.ReadString(name, QStringLiteral("<none>"));
    }
};

TEST_F(UndoManagerTest, RecordingAfterUndoReusesTheNextSnapshotAndEmptiesTheRest)
{
    QBX_UndoManager undo;
    const QString a = undo.RecordAction("A");
    const QString b = undo.RecordAction("B");
    const QString c = undo.RecordAction("C");
    // The test writes the snapshot files itself, at each returned path plus the configured
    // extension.
    for (const QString &path : {a, b, c})
        write(path + ".fea", "snapshot");
    ASSERT_EQ(undo.GetCurrentIndex(), 2);
    // A two-step undo from index 2 returns the snapshot of entry 0, which is `a`.
    EXPECT_EQ(undo.Step(2, true), a);

    // Recording after an undo reuses the next path, `b`, as the new entry 1 and makes it the last
    // entry. Files `b` and `c` are truncated to zero bytes, while `a` keeps its 8 bytes.
    EXPECT_EQ(undo.RecordAction("D"), b);
    EXPECT_EQ(undo.GetCurrentIndex(), 1);
    EXPECT_EQ(undo.GetLastIndex(), 1);
    EXPECT_EQ(undo.GetEntry(1).name, "D");
    EXPECT_EQ(size(a + ".fea"), 8);
    EXPECT_EQ(size(b + ".fea"), 0);
    EXPECT_EQ(size(c + ".fea"), 0);
    EXPECT_FALSE(undo.CanRedo());
    QBX_CommandUI redo;
    undo.OnUpdateRedo(redo);
    EXPECT_FALSE(redo.enabled);
    EXPECT_EQ(redo.text, "&Redo \tCtrl+Y");
}

TEST_F(UndoManagerTest, SnapshotsAreUniqueFilesInTheTemporaryFolder)
{
    QBX_UndoManager undo;
    const QString first = undo.RecordAction("A");
    const QString second = undo.RecordAction("B");
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(first).absolutePath(), GetTempFolder());
    EXPECT_TRUE(QFileInfo::exists(first + ".fea"));
    EXPECT_TRUE(QFileInfo::exists(second + ".fea"));
}

TEST_F(UndoManagerTest, CommandTextsFollowTheCurrentEntry)
{
    QBX_UndoManager undo;
    undo.RecordAction("Open");
    QBX_CommandUI command;
    // With only the first entry there is nothing to undo, so the command is disabled with a bare
    // label, and the tooltips use generic texts.
    undo.OnUpdateUndo(command);
    EXPECT_FALSE(command.enabled);
    EXPECT_EQ(command.text, "&Undo \tCtrl+Z");
    EXPECT_EQ(undo.GetToolTipText(true), "Undo the last action");
    EXPECT_EQ(undo.GetToolTipText(false), "Redo the previously undone action");

    undo.RecordAction("Move Vertex");
    undo.OnUpdateUndo(command);
    EXPECT_TRUE(command.enabled);
    EXPECT_EQ(command.text, "&Undo Move Vertex \tCtrl+Z");
    EXPECT_EQ(undo.GetToolTipText(true), "Undo Move Vertex");

    undo.Step(1, true);
    undo.OnUpdateRedo(command);
    EXPECT_TRUE(command.enabled);
    EXPECT_EQ(command.text, "&Redo Move Vertex \tCtrl+Y");
}

TEST_F(UndoManagerTest, ActionNamesListMostRecentFirst)
{
    QBX_UndoManager undo;
    for (const char *name : {"zero", "one", "two", "three", "four"})
        undo.RecordAction(name);
    // After five records and one undo, the current index is 3. Undo names run from entry 3 down to
    // 1, because entry 0 cannot itself be undone, and redo names list entry 4.
    undo.Step(1, true);
    QStringList names;
    undo.GetActionNames(names, true);
    EXPECT_EQ(names, QStringList({"three", "two", "one"}));
    undo.GetActionNames(names, false);
    EXPECT_EQ(names, QStringList({"four"}));
}

TEST_F(UndoManagerTest, StepsOutOfRangeChangeNothing)
{
    QBX_UndoManager undo;
    undo.RecordAction("A");
    undo.RecordAction("B");
    // From index 1 of two entries, undoing two steps, redoing one, and stepping zero all return an
    // empty path and leave the index unchanged.
    EXPECT_TRUE(undo.Step(2, true).isEmpty());
    EXPECT_TRUE(undo.Step(1, false).isEmpty());
    EXPECT_TRUE(undo.Step(0, true).isEmpty());
    EXPECT_EQ(undo.GetCurrentIndex(), 1);
}

TEST_F(UndoManagerTest, RecoveryEntryFollowsTheCurrentSnapshot)
{
    QBX_UndoManager undo;
    const QString first = undo.RecordAction("A");
    // The recovery path and title are stored under the snapshot's file name as the value name.
    // Passing the earlier path on the next update removes that path's entry.
    undo.UpdateRecoveryEntry({}, "model");
    EXPECT_EQ(recoveryValue("RecoveryPath", FileNamePart(first)), first);
    EXPECT_EQ(recoveryValue("RecoveryName", FileNamePart(first)), "model");

    const QString second = undo.RecordAction("B");
    undo.UpdateRecoveryEntry(first, "model");
    EXPECT_EQ(recoveryValue("RecoveryPath", FileNamePart(first)), "<none>");
    EXPECT_EQ(recoveryValue("RecoveryPath", FileNamePart(second)), second);

    // Deleting all snapshots removes the recovery values and the snapshot files, and leaves the
    // list empty with an index of -1.
    undo.DeleteSnapshots(false);
    EXPECT_EQ(recoveryValue("RecoveryPath", FileNamePart(second)), "<none>");
    EXPECT_EQ(recoveryValue("RecoveryName", FileNamePart(second)), "<none>");
    EXPECT_FALSE(QFileInfo::exists(first + ".fea"));
    EXPECT_FALSE(QFileInfo::exists(second + ".fea"));
    EXPECT_EQ(undo.GetCurrentIndex(), -1);
    EXPECT_EQ(undo.GetEntryCount(), 0);
}

TEST_F(UndoManagerTest, DeleteKeepingCurrentLeavesOneEntry)
{
    QBX_UndoManager undo;
    const QString first = undo.RecordAction("A");
    const QString second = undo.RecordAction("B");
    // Keeping the current snapshot leaves it as the only entry, at index 0, and deletes the other
    // snapshot file.
    undo.DeleteSnapshots(true);
    EXPECT_EQ(undo.GetEntryCount(), 1);
    EXPECT_EQ(undo.GetCurrentPath(), second);
    EXPECT_EQ(undo.GetCurrentIndex(), 0);
    EXPECT_FALSE(QFileInfo::exists(first + ".fea"));
    EXPECT_TRUE(QFileInfo::exists(second + ".fea"));
}

TEST_F(UndoManagerTest, StartUpCleaningKeepsRecoverableSnapshotsAndDropsDanglingEntries)
{
    QBX_UndoManager undo;
    const QString kept = undo.RecordAction("A");
    undo.UpdateRecoveryEntry({}, "model");
    // This entry points at a path with no snapshot file, and `other.fea` has no recovery entry.
    // Cleaning removes both and keeps only the recoverable snapshot and its entry.
    QBX_UndoManager::AddRecoveryEntry(GetTempFolder() + "/000000001", "gone");
    write(GetTempFolder() + "/other.fea", "x");

    QBX_UndoManager::CleanTempFolderKeepingRecovery(true);

    EXPECT_TRUE(QFileInfo::exists(kept + ".fea"));
    EXPECT_FALSE(QFileInfo::exists(GetTempFolder() + "/other.fea"));
    const std::vector<QBX_RecoveryEntry> entries = QBX_UndoManager::GetRecoveryEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, kept);
    EXPECT_EQ(entries[0].title, "model");
}

TEST_F(UndoManagerTest, NoRecoveryKeyWritesNothing)
{
    // With an empty recovery key, updating writes nothing, so the key under the recovery path is
    // never created.
    QBX_UndoManager::SetRecoveryKey({});
    QBX_UndoManager undo;
    undo.RecordAction("A");
    undo.UpdateRecoveryEntry({}, "model");
    CRegistryKey registry;
    EXPECT_FALSE(registry.Open(kRecoveryKey + "RecoveryPath", false));
}

TEST_F(UndoManagerTest, WithoutExtensionsSnapshotsAreTemporaryFiles)
{
    // Without extensions, the returned path is itself the snapshot file. Its name starts with
    // "qmr", and deleting snapshots removes it.
    QBX_UndoManager::SetSnapshotExtensions({});
    QBX_UndoManager undo;
    const QString path = undo.RecordAction("A");
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("qmr"));
    EXPECT_TRUE(QFileInfo::exists(path));
    undo.DeleteSnapshots(false);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(UndoManagerTest, WithoutFolderSnapshotPathsAreEmpty)
{
    // With no folder name set, recording still returns, but it gives an empty path.
    QBX_UndoManager::SetTempFolderName({});
    QBX_UndoManager undo;
    EXPECT_TRUE(undo.RecordAction("A").isEmpty());
}

} // namespace
