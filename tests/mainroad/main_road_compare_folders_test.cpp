// Compare Folders from the maintenance menu: the options dialog, the two folder questions and
// the workbook of the comparison, on two generated trees of computed models (one model the same,
// one with a changed stage, one only in the old tree, one only in the new, nested folders whose
// names hold blanks and non-ASCII letters).
#include "main_road_support.h"

#include "dialogs/compare_folders_dlg.h"
#include "framework/settings/registry_key.h"
#include "framework/settings/settings_keys.h"
#include "platform/spreadsheet/workbook.h"
#include "reports/folder_comparer.h"
#include "shell/main_frame.h"
#include "support/outside_reader.h"
#include "support/workbook_dump.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace mainroad;
using testsupport::ReadWorkbook;
using testsupport::WorkbookDump;

namespace {

const QString kChanged = QString::fromUtf8("sub dir/Ünïcode çase");

fixtures::FixtureBuilder SmallModel(std::vector<double> scales)
{
    fixtures::FixtureBuilder builder = KirschTunnel(300);
    builder.name("t").stages(2, std::move(scales));
    return builder;
}

class MainRoadCompareFoldersTest : public MainRoadTest
{
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        m_oldOpener = platform::SetDesktopOpener([this](const QString &path) {
            opened << path;
            return true;
        });
        m_oldPicker = CKSFileDialog::SetRunner([this](CKSFileDialog &dialog, QStringList &chosen) {
            EXPECT_TRUE(dialog.IsFolderMode());
            titles << dialog.GetTitle();
            initialFolders << dialog.GetInitialFolder();
            if (folderAnswers.isEmpty())
                return false;
            chosen = {folderAnswers.takeFirst()};
            return true;
        });
        oldFolder = path("old tree");
        newFolder = path("new tree");
    }
    void TearDown() override
    {
        CKSFileDialog::SetRunner(m_oldPicker);
        platform::SetDesktopOpener(m_oldOpener);
        MainRoadTest::TearDown();
    }

    // The program as a maintainer starts it: with the maintenance menu switched on.
    void StartWithMaintenanceMenu()
    {
        CRegistryKey key;
        ASSERT_TRUE(key.Open(settingskeys::ProgramRootKey() + "\\Moonstraps", true));
        key.WriteBool("MoonstrapMenu", 1);
        StartApp();
    }

    void WriteModel(const QString &folder, std::vector<double> scales)
    {
        const fixtures::FixtureResult fx = SmallModel(std::move(scales)).write(folder);
        ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    }

    // Chooses Compare Folders from the menu bar; the options dialog gets the answer.
    void CompareFromMenu(const std::function<void(CCompareFoldersDlg &)> &answer)
    {
        bool answered = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<CCompareFoldersDlg *>(QApplication::activeModalWidget());
            if (!dialog || answered)
                return;
            answered = true;
            timer.stop();
            answer(*dialog);
        });
        timer.start(0);
        EXPECT_TRUE(ChooseFromMenuWithMouse(CMainFrame::kCompareFolders));
        EXPECT_TRUE(answered) << "the options dialog did not come up";
    }

    static void Click(QWidget &dialog, const char *id)
    {
        auto *button = dialog.findChild<QAbstractButton *>(id);
        ASSERT_NE(button, nullptr) << id;
        // A check box is clicked on its box, which a wide layout may leave far from the middle.
        const QPoint place = qobject_cast<QCheckBox *>(button) ? QPoint(6, button->height() / 2)
                                                               : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, place);
    }

    QString oldFolder;
    QString newFolder;
    QStringList folderAnswers;
    QStringList titles;
    QStringList initialFolders;
    QStringList opened;

private:
    platform::DesktopOpener m_oldOpener;
    CKSFileDialog::Runner m_oldPicker;
};

} // namespace

TEST_F(MainRoadCompareFoldersTest, TwoTreesOfComputedModelsGiveTheWorkbookOfTheirDifferences)
{
    REQUIRE_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    WriteModel(oldFolder + "/same", {1, 1});
    WriteModel(newFolder + "/same", {1, 1});
    WriteModel(oldFolder + "/" + kChanged, {1, 1});
    WriteModel(newFolder + "/" + kChanged, {1, 1.5});
    WriteModel(oldFolder + "/gone", {1, 1});
    WriteModel(newFolder + "/fresh", {1, 1});
    const auto oldTree = SnapshotFolder(oldFolder);
    const auto newTree = SnapshotFolder(newFolder);
    StartWithMaintenanceMenu();

    folderAnswers = {oldFolder, newFolder};
    CompareFromMenu([](CCompareFoldersDlg &dialog) {
        Click(dialog, "16751"); // at all node locations
        Click(dialog, "1");
    });
    EXPECT_EQ(titles,
              QStringList({QString::fromLatin1(CFolderComparer::kPickOldTitle),
                           QString::fromLatin1(CFolderComparer::kPickNewTitle)}));
    ASSERT_EQ(opened.size(), 1) << Said().toStdString();
    const WorkbookDump book = ReadWorkbook(opened[0]);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    EXPECT_EQ(oldTree, SnapshotFolder(oldFolder)) << "the trees are only read";
    EXPECT_EQ(newTree, SnapshotFolder(newFolder));

    EXPECT_EQ(book.text("B2"), "4 files found");
    EXPECT_EQ(book.text("A4"), "Old Folder:  " + oldFolder);
    EXPECT_EQ(book.text("A5"), "New Folder:  " + newFolder);

    // The same model: one row.
    const QString same = book.find("same/t.fea", "C");
    ASSERT_FALSE(same.isEmpty());
    EXPECT_EQ(book.text("B" + same.mid(1)), "Same CRC");

    // The changed model: the files of the second stage differ, and so do its results.
    const QString changedLink = "=HYPERLINK(\"file://" + oldFolder + "/" + kChanged
        + "/t.fea\", \"Old: " + kChanged + "/t.fea\")";
    const QString link = book.find(changedLink, "C");
    ASSERT_FALSE(link.isEmpty());
    const int row = link.mid(1).toInt() - 1;
    auto at = [row](const char *column, int offset = 0) {
        return QString::fromLatin1(column) + QString::number(row + offset);
    };
    EXPECT_EQ(book.text(at("B")), "Different Results ");
    EXPECT_EQ(book.text(at("C")), " .rng .log .r02 .u02");
    EXPECT_EQ(book.text(at("D")), "  Differences");
    EXPECT_TRUE(book.cells.at(at("D")).bold);
    EXPECT_EQ(book.text(at("H")), "  Warnings");
    const QString stage1 = book.find("   Stage 1", "D", row);
    const QString stage2 = book.find("   Stage 2", "D", row);
    ASSERT_FALSE(stage1.isEmpty());
    ASSERT_FALSE(stage2.isEmpty());
    const int stage2Row = stage2.mid(1).toInt();

    // At every node the second stage's stresses and displacements are 1.5 times the old ones;
    // the first stage has no node-location block.
    std::map<QString, int> blocks; // node-location blocks by name
    for (const auto &[cell, value] : book.cells) {
        const int r = cell.mid(1).toInt();
        if (cell.startsWith('D') && value.value == "mean (old)" && r > stage2Row)
            blocks[book.text(QStringLiteral("D%1").arg(r - 1))] = r - 1;
    }
    for (const char *name : {"sxx", "Sigma 1", "Sigma 3", "Total Displacement"})
        EXPECT_TRUE(blocks.count(name)) << name;
    for (const auto &[name, block] : blocks) {
        EXPECT_TRUE(book.cells.at(QStringLiteral("D%1").arg(block)).bold);
        EXPECT_EQ(book.text(QStringLiteral("E%1").arg(block)), "Min, Max Value");
        EXPECT_EQ(book.text(QStringLiteral("F%1").arg(block)), "New/Old Ratio");
        // The horizontal and vertical displacements average to round-off by symmetry.
        if (name.endsWith("Displacement") && name != "Total Displacement")
            continue;
        // Mean and standard deviation: ratios 1.5, beyond the tolerance.
        for (int k = 1; k <= 4; ++k) {
            const QString ratio = QStringLiteral("F%1").arg(block + k);
            EXPECT_NEAR(book.cells.at(ratio).number(), 1.5, 1e-6) << name.toStdString();
            EXPECT_EQ(book.cells.at(ratio).fill, "FF0000") << name.toStdString();
        }
        const double oldMean = book.cells.at(QStringLiteral("E%1").arg(block + 1)).number();
        const double newMean = book.cells.at(QStringLiteral("E%1").arg(block + 2)).number();
        EXPECT_NEAR(newMean, 1.5 * oldMean, 1e-6 * std::abs(oldMean)) << name.toStdString();
    }
    const QString firstMean = book.find("mean (old)", "D", row);
    EXPECT_GT(firstMean.mid(1).toInt(), stage2Row) << "no node-location block in stage 1";

    // A stress model has no groundwater results: a warning per stage, none a difference.
    const QString headWarning = "Warning: cannot use nodal compare feature for Total Head";
    const QString warned = book.find(headWarning, "H", row);
    ASSERT_FALSE(warned.isEmpty());
    EXPECT_EQ(book.text("I" + warned.mid(1)),
              "BOTH OLD and NEW files do not have this analysis data.");
    EXPECT_FALSE(book.find(headWarning, "H", warned.mid(1).toInt() + 1).isEmpty());

    // A model in one tree only is a difference, named in its row.
    for (const auto &[name, error] :
         {std::pair {QString("gone/t.fea"), "Error - NEW file does not exist: " + newFolder},
          std::pair {QString("fresh/t.fea"), "Error - OLD file does not exist: " + oldFolder}}) {
        const QString oldLink
            = "=HYPERLINK(\"file://" + oldFolder + "/" + name + "\", \"Old: " + name + "\")";
        const QString cell = book.find(oldLink, "C");
        ASSERT_FALSE(cell.isEmpty()) << name.toStdString();
        const int r = cell.mid(1).toInt() - 1;
        EXPECT_EQ(book.text(QStringLiteral("B%1").arg(r)), "Different Results ");
        EXPECT_EQ(book.text(QStringLiteral("H%1").arg(r)), error + "/" + name);
    }
    // The counters run 1 of 4 to 4 of 4 down column A.
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(book.find(QStringLiteral("%1 of 4").arg(i), "A").isEmpty()) << i;
}

TEST_F(MainRoadCompareFoldersTest, RangeFileDifferencesGoUnderTheirOwnNameOnce)
{
    REQUIRE_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    WriteModel(oldFolder + "/m", {1, 1});
    WriteModel(newFolder + "/m", {1, 1});
    // The new tree's range file differs in its "Syy" line only: a larger maximum.
    QFile rangeFile(newFolder + "/m/t.rng");
    ASSERT_TRUE(rangeFile.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromLatin1(rangeFile.readAll()).split('\n');
    rangeFile.close();
    bool edited = false;
    for (QString &line : lines) {
        QStringList words = line.trimmed().split(' ', Qt::SkipEmptyParts);
        if (words.size() != 3 || words[0] != "Syy")
            continue;
        words[2] = QString::number(std::abs(words[2].toDouble()) * 4 + 40, 'g', 17);
        line = words.join(' ');
        edited = true;
    }
    ASSERT_TRUE(edited) << "the fixture's range file has a Syy line";
    ASSERT_TRUE(rangeFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    rangeFile.write(lines.join('\n').toLatin1());
    rangeFile.close();
    StartWithMaintenanceMenu();

    folderAnswers = {oldFolder, newFolder};
    CompareFromMenu([](CCompareFoldersDlg &dialog) { Click(dialog, "1"); });
    ASSERT_EQ(opened.size(), 1) << Said().toStdString();
    const WorkbookDump book = ReadWorkbook(opened[0]);
    ASSERT_TRUE(book.ok) << book.error.toStdString();

    // The block carries the component that changed, and the whole-analysis range is written
    // once, under a heading of its own, not again under each stage's heading.
    std::map<QString, int> counts;
    int block = 0;
    for (const auto &[cell, value] : book.cells) {
        if (!cell.startsWith('D'))
            continue;
        for (const char *name : {"syy", "sxy", "sxx"})
            if (value.value == QStringLiteral("Max %1 (new)").arg(name))
                ++counts[name];
        if (value.value == "Max syy (new)")
            block = cell.mid(1).toInt();
    }
    EXPECT_EQ(counts["syy"], 1);
    EXPECT_EQ(counts["sxy"], 0);
    EXPECT_EQ(counts["sxx"], 0);
    ASSERT_GT(block, 0);
    const QString heading = book.find("   All Stages", "D");
    ASSERT_FALSE(heading.isEmpty());
    const QString stage1 = book.find("   Stage 1", "D");
    ASSERT_FALSE(stage1.isEmpty());
    EXPECT_LT(heading.mid(1).toInt(), block);
    EXPECT_LT(block, stage1.mid(1).toInt());
    EXPECT_GT(book.cells.at(QStringLiteral("E%1").arg(block)).number(),
              book.cells.at(QStringLiteral("E%1").arg(block - 1)).number());
}

TEST_F(MainRoadCompareFoldersTest, FoldersAreRememberedOnlyWhenBothWereChosen)
{
    StartWithMaintenanceMenu();
    QDir().mkpath(oldFolder);
    QDir().mkpath(newFolder);
    const QString other = path("other");
    QDir().mkpath(other);

    // Cancelling the second question ends the command: nothing is compared or remembered.
    folderAnswers = {oldFolder};
    CompareFromMenu([](CCompareFoldersDlg &dialog) { Click(dialog, "1"); });
    EXPECT_EQ(titles.size(), 2);
    EXPECT_TRUE(messages.isEmpty()) << Said().toStdString();

    // Both chosen: the trees hold no model, and the folders are remembered for the next time.
    titles.clear();
    initialFolders.clear();
    folderAnswers = {oldFolder, newFolder};
    CompareFromMenu([](CCompareFoldersDlg &dialog) { Click(dialog, "1"); });
    EXPECT_EQ(initialFolders, QStringList({QString(), QString()}));
    EXPECT_EQ(messages, QStringList({"No Files Found"}));
    EXPECT_TRUE(opened.isEmpty());

    initialFolders.clear();
    folderAnswers.clear();
    CompareFromMenu([](CCompareFoldersDlg &dialog) { Click(dialog, "1"); });
    EXPECT_EQ(initialFolders, QStringList({oldFolder}));

    // Cancel in the options dialog asks for no folder.
    titles.clear();
    CompareFromMenu([](CCompareFoldersDlg &dialog) { Click(dialog, "2"); });
    EXPECT_TRUE(titles.isEmpty());
}

TEST_F(MainRoadCompareFoldersTest, OnlyTheMaintenanceMenuOffersTheCommand)
{
    StartApp();
    EXPECT_EQ(MenuAction(CMainFrame::kCompareFolders), nullptr);
    app.reset();
    StartWithMaintenanceMenu();
    QAction *action = MenuAction(CMainFrame::kCompareFolders);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "Compare Folders...");
}
