/*
 * Tests the document class through TestDoc, which records every path read or saved, fails reads of
 * paths ending in "bad", and wires in a FakeEntityManager whose log shows the set-up calls the
 * document makes. The fixture points the undo manager at a temporary folder name and snapshot
 * extension, answers message boxes with Ok while recording their text, and clears the dialog hook,
 * handler and undo settings in TearDown so nothing carries into the next test. Modal dialogs run
 * through CDoModal's exec hook, which receives the built dialog, sets its check boxes by object
 * name and returns the button. Further tests cover listing data into a report viewer and companion
 * files held in an archive.
 */
#include "framework/app/app.h"
#include "framework/app/data_listing.h"
#include "framework/app/doc.h"
#include "framework/app/list_data_array.h"
#include "framework/app/message_box.h"
#include "framework/app/module_dialogs.h"

#include "fake_entity_manager.h"
#include "temp_environment.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

class TestDoc : public QBX_Doc
{
public:
    explicit TestDoc(bool acceptsUndo = true)
        : m_acceptsUndo(acceptsUndo)
    {
        // Set before OnNewDocument so that initialisation configures this manager.
        SetEntityManager(&manager);
    }
    bool ReadFile(const QString &path) override
    {
        reads << path;
        // Lets a test make OnOpenDocument fail by choosing a path ending in "bad".
        return !path.endsWith("bad");
    }
    bool SaveToFile(const QString &path) override
    {
        saves << path;
        return true;
    }
    // When false the document opts out of undo; the declining test checks that nothing is then
    // saved or read.
    bool AcceptsUndo() const override { return m_acceptsUndo; }

    FakeEntityManager manager;
    QStringList reads;
    QStringList saves;

private:
    bool m_acceptsUndo;
};

class FrameworkDocTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        // RecordUndo writes its snapshots with this extension, which is why the undo test checks
        // that saves end in .qbx.
        QBX_UndoManager::SetTempFolderName("QuillmooreTempQBX1");
        QBX_UndoManager::SetSnapshotExtensions({"qbx"});
        previousHandler = QBX_SetMessageHandler([this](const QString &text, auto) {
            messages << text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        // Cleared so that a hook capturing one test's locals is never run by a later test.
        CDoModal::SetExecHook({});
        QBX_SetMessageHandler(previousHandler);
        QBX_UndoManager::SetTempFolderName({});
        QBX_UndoManager::SetSnapshotExtensions({});
        TempEnvironment::TearDown();
    }

    static void deletePosted()
    {
        // Runs pending deleteLater calls so the test can see which documents were closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Lives for each whole test; its default root shows up in the Snap key path logged at
    // initialisation.
    QBX_App app;
    QStringList messages;
    QBX_MessageHandler previousHandler;
};

// Initialisation turns on ortho and object snap, sets snap mode, a hidden grid, the grid spacing
// and the tool level, links the CAD context to the same state machine and manager, and loads four
// aids.
TEST_F(FrameworkDocTest, InitialisationSetsUpTheEntityManagerOnce)
{
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(doc.IsInitialised());
    EXPECT_EQ(doc.manager.document, &doc);
    EXPECT_TRUE(doc.manager.IsDrawingAidOn(QBX_EntityManagerBase::kAidOrtho));
    EXPECT_TRUE(doc.manager.IsDrawingAidOn(QBX_EntityManagerBase::kAidObjectSnap));
    EXPECT_EQ(doc.manager.snapMode, 33);
    EXPECT_EQ(doc.manager.gridState, QBX_EntityManagerBase::kGridHidden);
    EXPECT_EQ(doc.manager.gridX, 5.0);
    EXPECT_EQ(doc.manager.toolEntityLevel, 3000);
    EXPECT_EQ(doc.GetCADContext().GetStateMachine(), doc.GetStateMachine());
    ASSERT_NE(doc.GetStateMachine(), nullptr);
    EXPECT_TRUE(doc.IsIdle());
    EXPECT_EQ(doc.GetCADContext().GetEntityManager(), &doc.manager);
    EXPECT_TRUE(doc.manager.log.contains("key Software\\Quillmoore\\QBX\\Snap"));
    EXPECT_TRUE(doc.manager.log.contains("list 0 kind 1000"));
    EXPECT_TRUE(doc.manager.log.contains("marker 3006"));
    for (const char *aid : {"load 161", "load 162", "load 173", "load 174"})
        EXPECT_TRUE(doc.manager.log.contains(aid)) << aid;

    // Comparing the log length catches any repeated set-up call that a later open might make.
    const qsizetype calls = doc.manager.log.size();
    doc.OnOpenDocument("model.qbx");
    EXPECT_EQ(doc.manager.log.size(), calls);
}

// Documents created with new are the untitled candidates. A failed open leaves them alone; a
// successful one deletes the unmodified one later and keeps the modified one.
TEST_F(FrameworkDocTest, OpeningClosesOnlyUntouchedUntitledDocuments)
{
    auto *untouched = new TestDoc;
    auto *modified = new TestDoc;
    modified->SetModifiedFlag(true);
    // QPointer becomes null once the deferred delete has run, which is how the test sees a
    // document close.
    QPointer<QBX_Doc> untouchedAlive(untouched), modifiedAlive(modified);

    TestDoc failing;
    failing.SetPathName("/data/model.bad");
    EXPECT_FALSE(failing.OnOpenDocument("model.bad"));
    deletePosted();
    EXPECT_TRUE(untouchedAlive);

    TestDoc opened;
    EXPECT_TRUE(opened.OnOpenDocument("model.qbx"));
    deletePosted();
    EXPECT_FALSE(untouchedAlive);
    ASSERT_TRUE(modifiedAlive);
    // The modified document survived, so the test still owns it and must free it.
    delete modified;
}

// Two records give two snapshot files. Undoing one step reads back the first, and the redo entry
// then names the second action.
TEST_F(FrameworkDocTest, RecordUndoSavesASnapshotAndUndoReadsTheEarlierOne)
{
    TestDoc doc;
    doc.OnNewDocument();
    doc.RecordUndo("First", false);
    doc.RecordUndo("Second", false);
    ASSERT_EQ(doc.saves.size(), 2);
    EXPECT_TRUE(doc.saves[0].endsWith(".qbx"));
    EXPECT_TRUE(doc.IsModified());

    doc.UndoRedo(1, true);
    ASSERT_EQ(doc.reads.size(), 1);
    EXPECT_EQ(doc.reads[0], doc.saves[0]);

    QBX_CommandUI redo {QBX_Doc::kRedo};
    ASSERT_TRUE(doc.updateCommand(redo));
    EXPECT_TRUE(redo.enabled);
    EXPECT_EQ(redo.text, "&Redo Second \tCtrl+Y");

    doc.UndoRedo(5, true); // out of range: nothing is read
    EXPECT_EQ(doc.reads.size(), 1);
}

// With undo declined, RecordUndo saves nothing, adds no entry and leaves the document unmodified.
// UndoRedo leaves both tools in list zero, and both commands stay disabled.
TEST_F(FrameworkDocTest, DocumentThatDeclinesUndoRecordsNothingAndKeepsItsTools)
{
    TestDoc doc(false);
    doc.OnNewDocument();
    doc.manager.Add(QPolygonF(QList<QPointF> {{0, 0}, {1, 1}}), 0);
    doc.manager.Add(QPolygonF(QList<QPointF> {{0, 0}, {2, 2}}), 0);

    doc.RecordUndo("Add Arrow", true);
    EXPECT_TRUE(doc.saves.isEmpty());
    EXPECT_EQ(doc.GetUndoManager().GetEntryCount(), 0);
    EXPECT_FALSE(doc.IsModified());

    doc.UndoRedo(1, true);
    EXPECT_TRUE(doc.reads.isEmpty());
    EXPECT_EQ(doc.manager.GetListCount(0), 2);

    for (int id : {QBX_Doc::kUndo, QBX_Doc::kRedo}) {
        QBX_CommandUI command {id};
        ASSERT_TRUE(doc.updateCommand(command));
        EXPECT_FALSE(command.enabled);
    }
}

// The cases are a matching extension removed regardless of case, a different extension kept, and
// an already marked title not marked twice. Each case also clears the path and marks the document
// modified.
TEST_F(FrameworkDocTest, RecoveredTitleDropsTheExtensionOnce)
{
    struct Case
    {
        const char *title;
        const char *extension;
        const char *expected;
    };
    for (const Case &c : {Case {"model.fea", ".fea", "model (Recovered)"},
                          Case {"MODEL.FEA", ".fea", "MODEL (Recovered)"},
                          Case {"a.fe", ".fea", "a.fe (Recovered)"},
                          Case {"model (Recovered)", ".fea", "model (Recovered)"}}) {
        TestDoc doc;
        doc.SetPathName("/data/model.fea");
        doc.SetRecoveredTitle(c.title, c.extension);
        EXPECT_EQ(doc.GetTitle(), c.expected) << c.title;
        EXPECT_TRUE(doc.GetPathName().isEmpty());
        EXPECT_TRUE(doc.IsModified());
    }
}

// Before any hook is set, the call returns -1. Cancel throws away the ticked boxes and OK applies
// them. The call with 0 offers a "shown" box that shows the grid without touching its spacing.
TEST_F(FrameworkDocTest, GridSnapDialogAppliesOnlyOnOk)
{
    TestDoc doc;
    doc.OnNewDocument();
    EXPECT_EQ(doc.ShowGridSnapDialog(2, nullptr), -1);

    CDoModal::SetExecHook([](QDialog &dialog) {
        dialog.findChild<QCheckBox *>("snap")->setChecked(true);
        dialog.findChild<QCheckBox *>("ortho")->setChecked(false);
        return CDoModal::kCancel;
    });
    EXPECT_EQ(doc.ShowGridSnapDialog(1, nullptr), CDoModal::kCancel);
    EXPECT_FALSE(doc.manager.IsDrawingAidOn(QBX_EntityManagerBase::kAidSnap));

    CDoModal::SetExecHook([](QDialog &dialog) {
        dialog.findChild<QCheckBox *>("snap")->setChecked(true);
        dialog.findChild<QCheckBox *>("ortho")->setChecked(false);
        return CDoModal::kOk;
    });
    EXPECT_EQ(doc.ShowGridSnapDialog(1, nullptr), CDoModal::kOk);
    EXPECT_TRUE(doc.manager.IsDrawingAidOn(QBX_EntityManagerBase::kAidSnap));
    EXPECT_FALSE(doc.manager.IsDrawingAidOn(QBX_EntityManagerBase::kAidOrtho));

    CDoModal::SetExecHook([](QDialog &dialog) {
        dialog.findChild<QCheckBox *>("shown")->setChecked(true);
        return CDoModal::kOk;
    });
    EXPECT_EQ(doc.ShowGridSnapDialog(0, nullptr), CDoModal::kOk);
    EXPECT_EQ(doc.manager.gridState, QBX_EntityManagerBase::kGridShown);
    EXPECT_EQ(doc.manager.gridX, 5.0);
}

// Only list zero counts as tools. Delete All Tools is enabled once that list has an entry, and
// toggling selectability touches only its polylines. Deleting empties it while list one keeps its
// entry, and the deletion is recorded under the command's name.
TEST_F(FrameworkDocTest, ToolCommandsFollowEntityListZero)
{
    TestDoc doc;
    doc.OnNewDocument();
    QBX_CommandUI deleteAll {QBX_Doc::kDeleteAllTools};
    doc.updateCommand(deleteAll);
    EXPECT_FALSE(deleteAll.enabled);

    doc.manager.Add(QPolygonF(QList<QPointF> {{0, 0}, {1, 1}}), 0);
    doc.manager.Add(QPolygonF(QList<QPointF> {{0, 0}, {3, 1}}), 1);
    doc.updateCommand(deleteAll);
    EXPECT_TRUE(deleteAll.enabled);

    doc.onCommand(QBX_Doc::kToggleToolsSelectable);
    EXPECT_FALSE(doc.AreToolsSelectable());
    EXPECT_FALSE(doc.manager.polylines[0].selectable);
    EXPECT_TRUE(doc.manager.polylines[1].selectable);

    doc.onCommand(QBX_Doc::kDeleteAllTools);
    EXPECT_EQ(doc.manager.GetListCount(0), 0);
    EXPECT_EQ(doc.manager.GetListCount(1), 1);
    EXPECT_EQ(doc.GetUndoManager().GetActionName(false), QString());
    EXPECT_EQ(doc.GetUndoManager().GetEntry(0).name, "Delete All Tools");
}

// With no path the command is disabled, and running it anyway only shows a message.
TEST_F(FrameworkDocTest, SelectFileExtensionsNeedsAPath)
{
    TestDoc doc;
    QBX_CommandUI command {QBX_Doc::kSelectFileExtensions};
    doc.updateCommand(command);
    EXPECT_FALSE(command.enabled);
    doc.OnSelectFileExtensions();
    EXPECT_EQ(messages, QStringList({"File must be saved first"}));
}

// Only files with exactly the same base name count, so model2.fea and other.txt are left out.
// Extensions are sorted without regard to case but keep their case, and only the document's own
// extension starts ticked.
TEST_F(FrameworkDocTest, SelectFileExtensionsListsCompanionFilesSorted)
{
    for (const char *name : {"model.fea", "model.r01", "model.LOG", "model2.fea", "other.txt"}) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TestDoc doc;
    doc.SetPathName(path("model.fea"));
    QStringList shown;
    QList<bool> checked;
    CDoModal::SetExecHook([&](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Select File Extensions");
        auto *list = dialog.findChild<QListWidget *>("items");
        for (int row = 0; row < list->count(); ++row) {
            shown << list->item(row)->text();
            checked << (list->item(row)->checkState() == Qt::Checked);
        }
        return CDoModal::kCancel;
    });
    doc.OnSelectFileExtensions();
    EXPECT_EQ(shown, QStringList({"fea", "LOG", "r01"}));
    EXPECT_EQ(checked, QList<bool>({true, false, false}));
}

} // namespace

namespace {

// Records the order in which ListData drives the viewer.
class RecordingViewer : public QBX_ReportViewer
{
public:
    QStringList calls;
    void SelectAll() override { calls << "select"; }
    void BeginRtf() override { calls << "begin"; }
    void ShowRtf() override { calls << "show"; }
};

class ListingDoc : public QBX_Doc
{
public:
    int filled = 0;
    void FillDataListing(QBX_DataListing &listing) override
    {
        ++filled;
        // The listing is expected to carry the document's own unit system.
        EXPECT_EQ(listing.GetUnitSystem(), &GetUnitSystem());
    }
};

// A null viewer does nothing. Otherwise the viewer is selected, begun, shown, and filled once by
// the document.
TEST(FrameworkDocListing, ListDataFramesTheListingInTheReport)
{
    ListingDoc doc;
    doc.ListData(nullptr);
    EXPECT_EQ(doc.filled, 0);
    RecordingViewer viewer;
    doc.ListData(&viewer);
    EXPECT_EQ(viewer.calls, QStringList({"select", "begin", "show"}));
    EXPECT_EQ(doc.filled, 1);
}

} // namespace

namespace {

class ArchiveDoc : public QBX_Doc
{
public:
    QStringList extracted;
    // .fez paths count as documents in addition to whatever the base class accepts, so an archive
    // can be the document file.
    bool IsDocumentFile(const QString &path) const override
    {
        return path.endsWith(".fez") || QBX_Doc::IsDocumentFile(path);
    }
    bool ListArchiveEntries(const QString &, QStringList &names) override
    {
        // These entries take the place of companion files on disk.
        names = {"tunnel.fea", "tunnel.r01", "tunnel.log"};
        return true;
    }
    QString ExtractArchiveEntry(const QString &, const QString &extension) override
    {
        extracted << extension;
        // Returns an empty path; the test only checks which extensions were asked for.
        return {};
    }
};

using FrameworkDocArchive = TempEnvironment;

// For an archive document the list comes from its entries rather than from neighbouring files, so
// tunnel.txt is absent. After OK only the ticked extension is extracted.
TEST_F(FrameworkDocArchive, ArchiveCompanionListsItsEntriesAndExtractsTheChecked)
{
    for (const char *name : {"tunnel.fez", "tunnel.txt"}) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ArchiveDoc doc;
    doc.SetPathName(path("tunnel.fez"));
    QStringList shown;
    CDoModal::SetExecHook([&](QDialog &dialog) {
        auto *list = dialog.findChild<QListWidget *>("items");
        for (int row = 0; row < list->count(); ++row) {
            shown << list->item(row)->text();
            list->item(row)->setCheckState(list->item(row)->text() == "r01" ? Qt::Checked
                                                                            : Qt::Unchecked);
        }
        return CDoModal::kOk;
    });
    doc.OnSelectFileExtensions();
    // Cleared here because this fixture is plain TempEnvironment, not FrameworkDocTest whose
    // TearDown clears the hook.
    CDoModal::SetExecHook({});
    EXPECT_EQ(shown, QStringList({"fea", "log", "r01"}));
    EXPECT_EQ(doc.extracted, QStringList({"r01"}));
}

} // namespace
