// The folder comparison's file pass: how models are paired across the two trees, which of their
// files count as different, the rows of the report read back with openpyxl, Escape between two
// files, and the progress bar of a long run.
#include "fixtures/fixture_builder.h"
#include "framework/app/app.h"
#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"
#include "reports/folder_dialog.h"
#include "reports/model_folder_comparer.h"
#include "support/outside_reader.h"
#include "support/workbook_dump.h"
#include "temp_environment.h"
#include "widgets/file_dialog.h"

#include "platform/spreadsheet/workbook.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>

using testsupport::ReadWorkbook;
using testsupport::WorkbookDump;

namespace {

// These lists are passed to Run after the model extension "fea". The cases below compare .log and
// .rng as named files and treat .r01, .u02 and .x01 as numbered members of the letter families.
const QStringList kWholeFiles = {"fea", "rng", "log"};
const QStringList kFamilies = {"r", "u", "x", "y", "v", "f"};

// The model comparison replaced by a recording that answers as the test says.
class RecordingComparer : public CModelFolderComparer
{
public:
    // Records the pair as paths relative to the two folders, joined by " | ", then runs the hook
    // and returns the verdict the test set. The spreadsheet and cell range are left untouched.
    bool CompareModels(const QString &oldPath, const QString &newPath, CSpreadsheetExport &,
                       CCellRange &) override
    {
        compared << QDir(GetOldFolder()).relativeFilePath(oldPath) + " | "
                + QDir(GetNewFolder()).relativeFilePath(newPath);
        if (duringCompare)
            duringCompare();
        return verdict;
    }
    QStringList compared;
    bool verdict = false;
    // Runs after the pair is recorded, so compared.size() tells the hook which model is being
    // compared.
    std::function<void()> duringCompare;
};

class FolderComparerTest : public TempEnvironment
{
protected:
    // Installs a desktop opener that only records paths and a message handler that records text
    // and answers Ok. The previous handlers are kept and restored in TearDown.
    void SetUp() override
    {
        TempEnvironment::SetUp();
        m_oldOpener = platform::SetDesktopOpener([this](const QString &path) {
            opened << path;
            return true;
        });
        m_oldMessage
            = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
                  messages << text;
                  return QMessageBox::Ok;
              });
        // Both folder names contain a space, so paths and hyperlinks must keep it.
        oldFolder = path("old tree");
        newFolder = path("new tree");
    }
    void TearDown() override
    {
        platform::SetDesktopOpener(m_oldOpener);
        QBX_SetMessageHandler(m_oldMessage);
        TempEnvironment::TearDown();
    }

public:
    static void Write(const QString &file, const QByteArray &bytes)
    {
        // Creates the parent folders first, so a file can be written at any depth of either tree.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // The same bytes in both trees.
    void WriteBoth(const QString &relative, const QByteArray &bytes)
    {
        Write(oldFolder + "/" + relative, bytes);
        Write(newFolder + "/" + relative, bytes);
    }
    // Sets the folders on every call, then runs with "fea" as the model extension. It returns the
    // written workbook's path, or an empty string when no workbook is written (see
    // TreesWithoutModelsSayNoFilesFound).
    QString Run(CFolderComparer &comparer)
    {
        comparer.SetFolders(oldFolder, newFolder);
        return comparer.Run("fea", kWholeFiles, kFamilies);
    }
    WorkbookDump RunAndRead(CFolderComparer &comparer)
    {
        const QString written = Run(comparer);
        EXPECT_FALSE(written.isEmpty()) << messages.join("\n").toStdString();
        // opened must hold exactly the written path, so a caller running twice has to clear opened
        // in between, as the case loop does.
        EXPECT_EQ(opened, QStringList({written})) << "handed to the desktop once";
        const WorkbookDump dump = ReadWorkbook(written);
        EXPECT_TRUE(dump.ok) << dump.error.toStdString();
        return dump;
    }

    QString oldFolder;
    QString newFolder;
    QStringList opened;
    QStringList messages;

private:
    platform::DesktopOpener m_oldOpener;
    QBX_MessageHandler m_oldMessage;
};

} // namespace

TEST(FolderComparer, RelativePathKeepsEveryCharacterBelowTheFolder)
{
    struct Case
    {
        const char *folder;
        const char *path;
        const char *relative;
    };
    const Case cases[] = {
        {"/", "/a/b.fea", "a/b.fea"},
        {"/data/old", "/data/old/x/m.fea", "x/m.fea"},
        {"/data/old/", "/data/old/m.fea", "m.fea"},
        {"/data/old", "/data/older/m.fea", ""},
        {"/data/old", "/data/old", ""},
        {"", "/data/m.fea", ""},
    };
    // The folder must be a whole path prefix, so "/data/old" does not match "/data/older". A path
    // equal to the folder, or an empty folder, gives "". A trailing slash is accepted, and "/"
    // keeps everything after the root.
    for (const Case &c : cases)
        EXPECT_EQ(CFolderComparer::RelativePath(c.folder, c.path), c.relative)
            << c.folder << " " << c.path;
}

TEST(FolderComparer, ResultFilesOfStressAndStrainSkipTheirFirstLine)
{
    const CModelFolderComparer comparer;
    const std::pair<const char *, int> cases[] = {{"r01", 1}, {"R12", 1}, {"u03", 1}, {"rng", 1},
                                                  {"fea", 0}, {"log", 0}, {"x01", 0}, {"", 0}};
    // The model comparer skips one line for the r and u families, in either case (R12), and for
    // rng. It skips none for fea, log, x files or an empty extension. The base comparer skips
    // none, even for r01.
    for (const auto &[extension, lines] : cases)
        EXPECT_EQ(comparer.LinesToSkip(extension), lines) << extension;
    EXPECT_EQ(CFolderComparer().LinesToSkip("r01"), 0);
}

TEST_F(FolderComparerTest, CompanionFilesDecideTheStatusOfEachModel)
{
    REQUIRE_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    struct Case
    {
        const char *name;
        std::function<void(FolderComparerTest &, const QString &stem)> files;
        const char *differences; // empty: the model's files are the same
    };
    // Each case writes one model and its companions under its own stem. A model without
    // differences must get a single "Same CRC" row; otherwise its row lists the differing
    // extensions, each after a space, and the recording comparer must have been given the pair.
    const Case cases[] = {
        {"same",
         [](FolderComparerTest &t, const QString &s) {
             t.WriteBoth(s + ".fea", "model\n");
             t.WriteBoth(s + ".r01", "# CRC 1\nvalues\n");
         },
         ""},
        {"log only",
         [](FolderComparerTest &t, const QString &s) {
             t.WriteBoth(s + ".fea", "model\n");
             Write(t.oldFolder + "/" + s + ".log", "iterations 10\n");
             Write(t.newFolder + "/" + s + ".log", "iterations 11\n");
         },
         " .log"},
        {"first line",
         [](FolderComparerTest &t, const QString &s) {
             t.WriteBoth(s + ".fea", "model\n");
             Write(t.oldFolder + "/" + s + ".r01", "# CRC 1\r\nvalues\r\n");
             Write(t.newFolder + "/" + s + ".r01", "# CRC 2\nvalues\n");
             Write(t.oldFolder + "/" + s + ".rng", "written today\nSigma1 1 2\n");
             Write(t.newFolder + "/" + s + ".rng", "written yesterday\nSigma1 1 2\n");
         },
         ""},
        {"gap",
         [](FolderComparerTest &t, const QString &s) {
             t.WriteBoth(s + ".fea", "model\n");
             t.WriteBoth(s + ".r01", "# CRC\n1\n");
             Write(t.oldFolder + "/" + s + ".r03", "# CRC\n1\n");
             Write(t.newFolder + "/" + s + ".r03", "# CRC\n2\n");
         },
         ""},
        {"numbered new only",
         [](FolderComparerTest &t, const QString &s) {
             t.WriteBoth(s + ".fea", "model\n");
             t.WriteBoth(s + ".u01", "# CRC\n1\n");
             Write(t.newFolder + "/" + s + ".u02", "# CRC\n1\n");
             Write(t.newFolder + "/" + s + ".u03", "# CRC\n1\n");
         },
         " .u02"},
        {"range missing",
         [](FolderComparerTest &t, const QString &s) {
             t.WriteBoth(s + ".fea", "model\n");
             Write(t.oldFolder + "/" + s + ".rng", "a\nb\n");
         },
         " .rng"},
        {"empty beside missing",
         [](FolderComparerTest &t, const QString &s) {
             t.WriteBoth(s + ".fea", "model\n");
             Write(t.oldFolder + "/" + s + ".log", "");
         },
         " .log"},
        {"pipe",
         [](FolderComparerTest &t, const QString &s) {
             t.WriteBoth(s + ".fea", "model\n");
             Write(t.oldFolder + "/" + s + ".r01", "# CRC\n1\n");
             // A FIFO stands in for the new .r01. It must be reported as different, and the run
             // must still finish.
             ASSERT_EQ(
                 ::mkfifo(QFile::encodeName(t.newFolder + "/" + s + ".r01").constData(), 0600), 0);
         },
         " .r01"},
        {"several",
         [](FolderComparerTest &t, const QString &s) {
             Write(t.oldFolder + "/" + s + ".fea", "model\n");
             Write(t.newFolder + "/" + s + ".fea", "model 2\n");
             Write(t.oldFolder + "/" + s + ".r01", "# CRC\n1\n");
             Write(t.newFolder + "/" + s + ".r01", "# CRC\n2\n");
             Write(t.oldFolder + "/" + s + ".x01", "1\n");
             Write(t.newFolder + "/" + s + ".x01", "2\n");
         },
         " .fea .r01 .x01"},
    };
    // Both verdicts run on fresh trees, with the verdict in each model's name so the rows of the
    // two runs cannot be confused.
    for (const bool verdict : {false, true}) {
        RecordingComparer comparer;
        comparer.verdict = verdict;
        for (const Case &c : cases)
            c.files(*this, QStringLiteral("%1 v%2").arg(c.name).arg(verdict));
        opened.clear();
        const WorkbookDump book = RunAndRead(comparer);
        for (const Case &c : cases) {
            const QString name = QStringLiteral("%1 v%2.fea").arg(c.name).arg(verdict);
            const QString differences = QString::fromLatin1(c.differences);
            const QString oldLink
                = "=HYPERLINK(\"file://" + oldFolder + "/" + name + "\", \"Old: " + name + "\")";
            const QString cell
                = differences.isEmpty() ? book.find(name, "C") : book.find(oldLink, "C");
            ASSERT_FALSE(cell.isEmpty()) << c.name;
            const int row = cell.mid(1).toInt() - (differences.isEmpty() ? 0 : 1);
            const QString b = QStringLiteral("B%1").arg(row);
            const QString c1 = QStringLiteral("C%1").arg(row);
            if (differences.isEmpty()) {
                EXPECT_EQ(book.text(b), "Same CRC") << c.name;
                EXPECT_EQ(book.cells.at(b).fill, "339966") << c.name;
            } else {
                // The status text ends with a space. The verdict decides between results and CRCs.
                EXPECT_EQ(book.text(b), verdict ? "Different Results " : "Different CRCs ")
                    << c.name;
                EXPECT_EQ(book.cells.at(b).fill, verdict ? "FF0000" : "FFCC00") << c.name;
                EXPECT_EQ(book.text(c1), differences) << c.name;
                EXPECT_TRUE(comparer.compared.contains(name + " | " + name)) << c.name;
            }
        }
        // Six of the nine cases differ: "same", "first line" and "gap" never reach CompareModels.
        EXPECT_EQ(comparer.compared.size(), 6) << comparer.compared.join("\n").toStdString();
        // The trees are removed so the second verdict's files do not add to the first run's.
        QDir(oldFolder).removeRecursively();
        QDir(newFolder).removeRecursively();
    }
}

TEST_F(FolderComparerTest, ModelsOfBothTreesArePairedAndCountedInTheReport)
{
    REQUIRE_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    WriteBoth("a.fea", "a\n");
    WriteBoth("sub/deeper/b.fea", "b\n");
    Write(oldFolder + "/sub/c.fea", "old c\n");
    Write(newFolder + "/sub/c.fea", "new c\n");
    Write(oldFolder + "/gone.fea", "only old\n");
    // The model exists only in the new tree, under a non-ASCII name with an upper-case .FEA;
    // notes.txt is not a model, so five models are found.
    Write(newFolder + "/sub/Ünïcode name.FEA", "only new\n");
    WriteBoth("notes.txt", "not a model\n");
    RecordingComparer comparer;
    comparer.verdict = true;
    const WorkbookDump book = RunAndRead(comparer);

    EXPECT_EQ(book.text("B2"), "5 files found");
    EXPECT_EQ(book.text("B3"), "HOLD esc to quit");
    EXPECT_EQ(book.text("A4"), "Old Folder:  " + oldFolder);
    EXPECT_EQ(book.text("A5"), "New Folder:  " + newFolder);
    // Rows in the order of the old tree (names, depth first), then the new tree's own models.
    struct Row
    {
        const char *counter;
        const char *status;
        const char *name;
    };
    const Row rows[] = {
        {"1 of 5", "Same CRC", "a.fea"},
        {"2 of 5", "Different Results ", "gone.fea"},
        {"3 of 5", "Different Results ", "sub/c.fea"},
        {"4 of 5", "Same CRC", "sub/deeper/b.fea"},
        {"5 of 5", "Different Results ", "sub/Ünïcode name.FEA"},
    };
    // Model rows start at row 7. A model that is the same takes one row; a differing one takes
    // three: status with extensions, old hyperlink, new hyperlink.
    int row = 7;
    for (const Row &expected : rows) {
        EXPECT_EQ(book.text(QStringLiteral("A%1").arg(row)), expected.counter);
        EXPECT_EQ(book.text(QStringLiteral("B%1").arg(row)), expected.status);
        const QString name = QString::fromUtf8(expected.name);
        if (QString(expected.status) == "Same CRC") {
            EXPECT_EQ(book.text(QStringLiteral("C%1").arg(row)), name);
            row += 1;
            continue;
        }
        // gone.fea and the new-only model report " .fea", because a model missing on one side is
        // itself a difference.
        EXPECT_EQ(book.text(QStringLiteral("C%1").arg(row)), " .fea") << expected.name;
        const QString oldLink = book.text(QStringLiteral("C%1").arg(row + 1));
        const QString newLink = book.text(QStringLiteral("C%1").arg(row + 2));
        EXPECT_EQ(oldLink,
                  "=HYPERLINK(\"file://" + oldFolder + "/" + name + "\", \"Old: " + name + "\")");
        EXPECT_EQ(newLink,
                  "=HYPERLINK(\"file://" + newFolder + "/" + name + "\", \"New: " + name + "\")");
        row += 3;
    }
    EXPECT_EQ(book.lastRow(), row - 1);
    // A model found on only one side is still passed to CompareModels with the same relative path
    // on both sides, in report order.
    EXPECT_EQ(comparer.compared,
              QStringList({"gone.fea | gone.fea", "sub/c.fea | sub/c.fea",
                           QString::fromUtf8("sub/Ünïcode name.FEA | sub/Ünïcode name.FEA")}));
}

TEST_F(FolderComparerTest, TreesWithoutModelsSayNoFilesFound)
{
    WriteBoth("readme.txt", "x");
    RecordingComparer comparer;
    EXPECT_TRUE(Run(comparer).isEmpty());
    // With no models, no workbook is written or opened, and the single message is shown.
    EXPECT_EQ(messages, QStringList({"No Files Found"}));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(FolderComparerTest, EscapeStopsBetweenTwoFilesAndTheWorkbookIsComplete)
{
    REQUIRE_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    for (const char *name : {"a.fea", "b.fea", "c.fea", "d.fea"}) {
        Write(oldFolder + "/" + name, "old\n");
        Write(newFolder + "/" + name, "new\n");
    }
    QWidget window;
    RecordingComparer comparer;
    bool questionAnswered = false;
    comparer.duringCompare = [&] {
        // Opening the first model asks a question, which the user closes with Escape: that
        // Escape is the question's, not the comparison's.
        if (comparer.compared.size() == 1) {
            QDialog question;
            // The context &question makes the timer fire inside exec's own event loop, so the
            // Escape closes this dialog and not the comparison.
            QTimer::singleShot(0, &question,
                               [&question] { QTest::keyClick(&question, Qt::Key_Escape); });
            QTimer::singleShot(5000, &question, &QDialog::accept); // never left waiting
            questionAnswered = question.exec() == QDialog::Rejected;
        }
        // The user presses Escape while the second model is compared.
        if (comparer.compared.size() == 2)
            QCoreApplication::postEvent(
                &window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    };
    const WorkbookDump book = RunAndRead(comparer);
    EXPECT_TRUE(questionAnswered);
    EXPECT_EQ(comparer.compared.size(), 2) << "no model is compared after Escape";
    EXPECT_EQ(book.text("B2"), "4 files found");
    // Model a fills rows 7 to 9 and b rows 10 to 12. Row 14 holds the abort status and is the last
    // row.
    EXPECT_EQ(book.text("A7"), "1 of 4");
    EXPECT_EQ(book.text("A10"), "2 of 4");
    EXPECT_EQ(book.text("C12"), "=HYPERLINK(\"file://" + newFolder + "/b.fea\", \"New: b.fea\")")
        << "the second file's rows are complete";
    EXPECT_EQ(book.text("B14"), "Comparsion Aborted");
    EXPECT_EQ(book.lastRow(), 14);
    // The workbook is the only file its folder holds: nothing half written lies beside it.
    ASSERT_EQ(opened.size(), 1);
    // Hidden files count too, so no temporary or partial file may remain beside the workbook.
    EXPECT_EQ(QDir(QFileInfo(opened[0]).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QFileInfo(opened[0]).fileName()}));
}

TEST_F(FolderComparerTest, LongRunsShowTheirProgressInTheStatusBar)
{
    for (const char *name : {"a.fea", "b.fea", "c.fea"}) {
        Write(oldFolder + "/" + name, "old\n");
        Write(newFolder + "/" + name, "new\n");
    }
    // An application with a main window supplies the status bar whose messages are collected.
    QBX_App application;
    QMainWindow window;
    application.SetMainWindow(&window);
    QStringList shown;
    QObject::connect(window.statusBar(), &QStatusBar::messageChanged,
                     [&shown](const QString &text) { shown << text; });
    for (const int millisecondsPerCall : {0, 4000}) {
        shown.clear();
        std::uint32_t now = 0;
        // The fake clock returns the current time and then advances it by the step. A step of 0
        // freezes time; 4000 adds 4 s per call, so three files promise 12 s.
        const CProgressReporter::Clock old
            = CFolderComparer::SetProgressClock([&now, millisecondsPerCall] {
                  const std::uint32_t t = now;
                  now += std::uint32_t(millisecondsPerCall);
                  return t;
              });
        RecordingComparer comparer;
        Run(comparer);
        // The previous clock is put back straight after the run, before the next step installs its
        // own.
        CFolderComparer::SetProgressClock(old);
        if (millisecondsPerCall == 0) {
            EXPECT_FALSE(shown.join("|").contains("Comparing")) << "a short run shows no bar";
        } else {
            // The first file promises a run of 12 s: the bar shows from the second file on.
            EXPECT_EQ(shown.filter("Comparing"),
                      QStringList({"Comparing (2 of 3) ", "Comparing (3 of 3) "}))
                << shown.join("|").toStdString();
        }
        // Either way, the bar must return to its idle text when the run ends.
        EXPECT_EQ(window.statusBar()->currentMessage(), "For Help, press F1");
    }
}

namespace {

// A small tunnel whose stages scale the in-situ field by the factors.
void WriteTunnel(const QString &folder, std::vector<double> scales)
{
    fixtures::FixtureBuilder builder;
    // Each stage scales the field by its factor, so scales {1, 1, 2} change only the third stage,
    // to twice the old values.
    builder.name("t")
        .opening(fixtures::ElementKind::Tri6, 300, 5, 50)
        .kirschField(10, 0.5)
        .elastic(20000, 0.25)
        .stages(int(scales.size()), scales)
        .strength(4, 30);
    const fixtures::FixtureResult fx = builder.write(folder);
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
}

} // namespace

TEST_F(FolderComparerTest, LastStageOnlyGraphsThePercentilesOfTheChosenType)
{
    REQUIRE_PYTHON_MODULE("openpyxl", "python3-openpyxl");
    // The models open into the program's temporary folder.
    SetTempFolderName("QuillmooreTempVexelLumiscope_6");
    // The destructor restores the temporary folder name even when an ASSERT leaves the test early.
    struct Reset
    {
        ~Reset() { SetTempFolderName({}); }
    } reset;
    WriteTunnel(oldFolder + "/changed", {1, 1, 1});
    WriteTunnel(newFolder + "/changed", {1, 1, 2});
    // Only the log differs: the results are the same.
    WriteTunnel(oldFolder + "/log", {1, 1, 1});
    WriteTunnel(newFolder + "/log", {1, 1, 1});
    // Appending to the new log makes the log the only differing file of that model.
    QFile log(newFolder + "/log/t.log");
    ASSERT_TRUE(log.open(QIODevice::Append));
    log.write("run again\n");
    log.close();

    CModelFolderComparer comparer;
    CCompareFoldersSettings &settings = comparer.GetSettings();
    // Only the last stage is checked, with graphs and detailed comparison on, the range file off,
    // and four nodal divisions.
    settings.m_stages_to_check = CCompareFoldersSettings::kLastStageOnly;
    settings.m_graph_differences = 1;
    settings.m_compare_solid_detailed = 1;
    settings.m_compare_solid_range_file = 0;
    settings.m_nodal_divisions = 4;
    // Only the two entries with values 6011 and 6012 are checked; the two charts expected below
    // follow from this.
    for (CNamedEntry &entry : settings.m_data_types.Items())
        entry.checked = entry.value == 6011 || entry.value == 6012;
    const WorkbookDump book = RunAndRead(comparer);

    const QString changedRow = book.find(
        "=HYPERLINK(\"file://" + oldFolder + "/changed/t.fea\", \"Old: changed/t.fea\")", "C");
    ASSERT_FALSE(changedRow.isEmpty());
    const int row = changedRow.mid(1).toInt() - 1;
    EXPECT_EQ(book.text(QStringLiteral("B%1").arg(row)), "Different Results ");
    // Stages 1 and 2 must have no heading from the status row on, because only the last stage is
    // compared.
    EXPECT_TRUE(book.find("   Stage 1", "D", row).isEmpty());
    EXPECT_TRUE(book.find("   Stage 2", "D", row).isEmpty());
    const QString header = book.find("   Stage 3", "D", row);
    ASSERT_FALSE(header.isEmpty());

    // Sigma 1, then Sigma 3: each block of eight statistics has its percentile table below it,
    // the smallest to the largest value, the new ones twice the old.
    const char *names[] = {"Sigma 1", "Sigma 3"};
    // In each block the name is at its first row, the old minimum five rows below and the maximum
    // seven below. The five-row percentile table starts nine below, and the next block follows the
    // table.
    int block = header.mid(1).toInt() + 1;
    for (const char *name : names) {
        EXPECT_EQ(book.text(QStringLiteral("D%1").arg(block)), name);
        const double oldMin = book.cells.at(QStringLiteral("E%1").arg(block + 5)).number();
        const double oldMax = book.cells.at(QStringLiteral("E%1").arg(block + 7)).number();
        const int table = block + 9;
        for (int k = 0; k <= 4; ++k) {
            const double oldValue = book.cells.at(QStringLiteral("E%1").arg(table + k)).number();
            const double newValue = book.cells.at(QStringLiteral("F%1").arg(table + k)).number();
            // The tolerance is relative to the old value.
            EXPECT_NEAR(newValue, 2 * oldValue, 1e-9 * std::abs(oldValue)) << name << k;
            if (k == 0)
                EXPECT_EQ(oldValue, oldMin) << name;
            if (k == 4)
                EXPECT_EQ(oldValue, oldMax) << name;
        }
        block = table + 5;
    }
    ASSERT_EQ(book.charts.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(book.charts[i].toObject().value("title").toString(), names[i]);

    // Results that are the same leave only the headings.
    const QString logRow
        = book.find("=HYPERLINK(\"file://" + oldFolder + "/log/t.fea\", \"Old: log/t.fea\")", "C");
    ASSERT_FALSE(logRow.isEmpty());
    const int logFirst = logRow.mid(1).toInt() - 1;
    // The real comparison found the results the same, so the status falls back to a CRC difference
    // naming only .log.
    EXPECT_EQ(book.text(QStringLiteral("B%1").arg(logFirst)), "Different CRCs ");
    EXPECT_EQ(book.text(QStringLiteral("C%1").arg(logFirst)), " .log");
    QStringList written;
    // Collects cells past column C within four rows of the status row. Only the two headings of
    // columns D and H are expected, at the status row and two rows below it.
    for (const auto &[cell, value] : book.cells) {
        const int r = cell.mid(1).toInt();
        if (r >= logFirst && r <= logFirst + 3 && !cell.startsWith('A') && !cell.startsWith('B')
            && !cell.startsWith('C'))
            written << cell + "=" + value.value;
    }
    written.sort();
    EXPECT_EQ(written,
              QStringList({QStringLiteral("D%1=  Differences").arg(logFirst),
                           QStringLiteral("D%1=   Stage 3").arg(logFirst + 2),
                           QStringLiteral("H%1=  Warnings").arg(logFirst),
                           QStringLiteral("H%1=   Stage 3").arg(logFirst + 2)}));
}

TEST(ModelFolderComparer, DifferencesBeyondTheToleranceAndNearZero)
{
    struct Case
    {
        double oldValue;
        double newValue;
        bool differs;
    };
    const Case cases[] = {
        {1.0, 1.0, false},   {1.0, 1.005, false},   {1.0, 1.02, true},
        {-2.0, -2.03, true}, {0.0, 0.0, false},     {1e-39, 0.0, true},
        {0.0, 1e-39, true},  {1e-39, 1e-39, false}, {0.0, 1.0, true},
    };
    // With a tolerance of 0.01, 1.005 stays within it and 1.02 and -2.03 go beyond it. Against
    // zero, even 1e-39 differs, while two equal tiny values do not.
    for (const Case &c : cases)
        EXPECT_EQ(DiffersBeyondTolerance(c.oldValue, c.newValue, 0.01), c.differs)
            << c.oldValue << " " << c.newValue;
}

TEST_F(FolderComparerTest, FolderPickerAnswersOkOnlyForAFolderOfTheFileSystem)
{
    QDir().mkpath(oldFolder);
    Write(path("plain.txt"), "x");
    struct Case
    {
        const char *name;
        QString initial; // the folder the picker is asked to open on
        QString shownInitial; // the folder the dialog opens on
        std::optional<QString> answer; // none: the user cancels
        int result;
        QString selected;
    };
    const QString missing = path("gone");
    // A trailing slash on the answer is dropped. A missing initial folder is shown as an empty
    // one. A file answer gives IDCANCEL and an empty selection. A cancel gives kCancelled.
    const Case cases[] = {
        {"folder", oldFolder, oldFolder, oldFolder + "/", CFolderDialog::IDOK, oldFolder},
        {"missing initial", missing, QString(), oldFolder, CFolderDialog::IDOK, oldFolder},
        {"file", QString(), QString(), path("plain.txt"), CFolderDialog::IDCANCEL, QString()},
        {"cancel", oldFolder, oldFolder, std::nullopt, CFolderDialog::kCancelled, "before"},
    };
    for (const Case &c : cases) {
        QString shownInitial;
        bool folderMode = false;
        const CKSFileDialog::Runner old
            = CKSFileDialog::SetRunner([&](CKSFileDialog &dialog, QStringList &chosen) {
                  shownInitial = dialog.GetInitialFolder();
                  folderMode = dialog.IsFolderMode();
                  EXPECT_EQ(dialog.GetTitle(), "Pick\nthe folder");
                  if (!c.answer)
                      return false;
                  chosen = {*c.answer};
                  return true;
              });
        CFolderDialog dialog("Pick\nthe folder", c.initial);
        // For the cancel case, a first DoModal chooses QDir::tempPath, so there is an earlier
        // selection to keep.
        if (!c.answer) {
            // A cancelled question keeps what an earlier one chose.
            const CKSFileDialog::Runner cancel
                = CKSFileDialog::SetRunner([](CKSFileDialog &, QStringList &chosen) {
                      chosen = {QDir::tempPath()};
                      return true;
                  });
            ASSERT_EQ(dialog.DoModal(), CFolderDialog::IDOK);
            // SetRunner returned the case's runner when the one-off runner was installed; this
            // puts the case's runner back.
            CKSFileDialog::SetRunner(cancel);
        }
        const QString before = dialog.GetSelectedPath();
        EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
        EXPECT_TRUE(folderMode) << c.name;
        EXPECT_EQ(shownInitial, c.shownInitial) << c.name;
        // With no answer, the selection must equal the path taken before the cancelled DoModal.
        EXPECT_EQ(dialog.GetSelectedPath(), c.answer ? c.selected : before) << c.name;
        CKSFileDialog::SetRunner(old);
    }
}
