// Opening models into the results document, with generated models, archives and faults.
#include "dialogs/file_error_dlg.h"
#include "document/lumiscope_doc.h"
#include "fixtures/fixture_builder.h"
#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"
#include "geometry/entities/point_2d.h"

#include "temp_environment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdlib>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zip.h>

using fixtures::ElementKind;
using fixtures::FixtureBuilder;

namespace {

// File-error questions and message boxes are recorded in separate lists. Each test can change the
// file-error answer through fileErrorAnswer, while every message box is answered Ok.
class LumiscopeDocTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        SetTempFolderName("QuillmooreTempVexelLumiscope_6");
        m_oldFileError = SetFileErrorHandler([this](const QString &message) {
            fileErrors << message;
            return fileErrorAnswer;
        });
        m_oldMessage
            = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
                  messages << text;
                  return QMessageBox::Ok;
              });
    }
    void TearDown() override
    {
        SetFileErrorHandler(m_oldFileError);
        QBX_SetMessageHandler(m_oldMessage);
        SetTempFolderName({});
        TempEnvironment::TearDown();
    }

    // Lists every file, hidden ones included, in the program's temporary folder and all its
    // subfolders. Tests use it to check that a closed document left nothing behind.
    QStringList tempFiles() const
    {
        QStringList files;
        QDirIterator it(GetTempFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    QStringList fileErrors;
    QStringList messages;
    int fileErrorAnswer = 9260;

private:
    FileErrorHandler m_oldFileError;
    QBX_MessageHandler m_oldMessage;
};

} // namespace

TEST_F(LumiscopeDocTest, ModelWithItsResultsOpensAndClosingRemovesEveryFile)
{
    const auto fx = FixtureBuilder()
                        .opening(ElementKind::Tri6, 300)
                        .kirschField(10, 0.5)
                        .stages(3)
                        .write(path("model"));
    ASSERT_TRUE(fx.ok);
    {
        // The document is scoped so that its destructor has run before the temporary folder is
        // checked for leftovers.
        CLumiscopeDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(fx.modelFile)) << messages.join("\n").toStdString();
        EXPECT_TRUE(fileErrors.isEmpty());
        EXPECT_EQ(doc.get_max_num_stages(false), 3);
        EXPECT_TRUE(doc.IsQuadratic());
        EXPECT_TRUE(doc.HasStressResults());
        EXPECT_FALSE(doc.IsLoading());
        QString why;
        // Caching stage 2 puts files in the temporary folder. The check after this scope expects
        // them to be gone.
        EXPECT_TRUE(doc.EnsureStageCached(2, ResultFamily::Stress, &why)) << why.toStdString();
        EXPECT_FALSE(tempFiles().isEmpty());
        // Right after the open, nothing on disk has changed.
        EXPECT_EQ(doc.CheckFilesUnchanged(), CFileSnapshots::State::Unchanged);
        ASSERT_NE(doc.GetLegend(), nullptr);
        ASSERT_NE(doc.GetAxis(), nullptr);
        ASSERT_NE(doc.GetPointMarker(), nullptr);
        EXPECT_FALSE(doc.GetPointMarker()->IsVisible());
    }
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join("\n").toStdString();
    // Closing removes only temporary files; the model file itself stays.
    EXPECT_TRUE(QFile::exists(fx.modelFile));
}

TEST_F(LumiscopeDocTest, ForeignCrcWithNewerResultsOpens)
{
    const auto fx = FixtureBuilder()
                        .rectangle(ElementKind::Tri3, 4, 2)
                        .stages(2)
                        .wrongCrc(1)
                        .wrongCrc(2)
                        .write(path("model"));
    ASSERT_TRUE(fx.ok);
    CLumiscopeDoc doc;
    // Wrong CRCs on both stages do not stop the open when the results are newer, and no file-error
    // question is asked.
    EXPECT_TRUE(doc.OnOpenDocument(fx.modelFile));
    EXPECT_TRUE(fileErrors.isEmpty());
}

TEST_F(LumiscopeDocTest, OlderResultsAskWhatToDoAndTheOpenFails)
{
    const auto fx = FixtureBuilder()
                        .rectangle(ElementKind::Tri3, 4, 2)
                        .stages(2)
                        .wrongCrc(2)
                        .olderStage(2)
                        .write(path("model"));
    ASSERT_TRUE(fx.ok);
    // Each answer gets a fresh document and fresh records. Whatever the answer, the open fails
    // after exactly one file-error question.
    for (int answer : {9260, 9261, 9263}) {
        fileErrors.clear();
        messages.clear();
        fileErrorAnswer = answer;
        CLumiscopeDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(fx.modelFile));
        ASSERT_EQ(fileErrors.size(), 1);
        EXPECT_TRUE(fileErrors[0].startsWith("ERROR: Results file is older than the input file."
                                             "\r\n\r\nInput file: "
                                             + fx.modelFile));
        EXPECT_TRUE(fileErrors[0].endsWith("YOU MUST COMPUTE THIS FILE AGAIN\r\n"));
        // Neither program exists here: the answers end in a clear message, never silence.
        if (answer == 9261)
            EXPECT_TRUE(messages.join("").contains("kernrun"));
        if (answer == 9263)
            EXPECT_TRUE(messages.join("").contains("Vexelo"));
        if (answer == 9260)
            EXPECT_TRUE(messages.isEmpty());
    }
}

TEST_F(LumiscopeDocTest, MissingStageFileIsNamed)
{
    const auto fx = FixtureBuilder()
                        .rectangle(ElementKind::Quad4, 4, 2)
                        .stages(3)
                        .missingStage(3)
                        .write(path("model"));
    ASSERT_TRUE(fx.ok);
    CLumiscopeDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(fx.modelFile));
    ASSERT_EQ(fileErrors.size(), 1);
    EXPECT_TRUE(fileErrors[0].startsWith("Unable to open results file:\r\n"));
    // The error for the missing third stage names its .r03 file.
    EXPECT_TRUE(fileErrors[0].contains(".r03"));
}

// A cut-short stage file is named (once) rather than shown as an empty stage: the first stage
// fails the open; a later one is named as soon as the background conversion finds it, after the
// open, while the model stays open.
TEST_F(LumiscopeDocTest, TruncatedStageFileIsReportedNotShownEmpty)
{
    // badStage is the stage that gets cut short, opens is whether the model still opens, and file
    // is the extension the message must name.
    struct Case
    {
        int badStage;
        bool opens;
        const char *file;
    };
    for (const Case &input : {Case {2, true, ".r02"}, Case {1, false, ".r01"}}) {
        SCOPED_TRACE(input.file);
        messages.clear();
        const auto fx = FixtureBuilder()
                            .rectangle(ElementKind::Tri6, 4, 2)
                            .stages(3)
                            .truncatedStage(input.badStage)
                            .write(path(QStringLiteral("model%1").arg(input.badStage)));
        ASSERT_TRUE(fx.ok);
        CLumiscopeDoc doc;
        EXPECT_EQ(doc.OnOpenDocument(fx.modelFile), input.opens)
            << messages.join("\n").toStdString();
        if (input.opens) {
            // Not said while the open ran: the conversion of the later stage is waited for
            // here, and its message arrives through the event queue.
            EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
            // The cut stage 2 cannot be cached, but stage 3 after it still can.
            EXPECT_FALSE(doc.EnsureStageCached(2, ResultFamily::Stress));
            EXPECT_TRUE(doc.EnsureStageCached(3, ResultFamily::Stress));
        }
        // Two passes of the event loop deliver the queued message. After them exactly one message,
        // naming the cut file, must have arrived in both cases.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
        EXPECT_TRUE(messages[0].contains(input.file)) << messages[0].toStdString();
    }
}

// A stage file that ends after its nodal values, before any element record, is named as a bad
// stage file is, rather than shown as a stage without values.
TEST_F(LumiscopeDocTest, StageFileCutBeforeItsElementRecordsIsNamed)
{
    const auto fx
        = FixtureBuilder().rectangle(ElementKind::Tri6, 4, 2).stages(3).write(path("cut"));
    ASSERT_TRUE(fx.ok);
    // stressFiles[1] is the second stage file, the .r02 that the message must name.
    QFile stage(fx.stressFiles[1]);
    ASSERT_TRUE(stage.open(QIODevice::ReadOnly));
    QByteArray text = stage.readAll();
    stage.close();
    // The nodal block ends with an empty line; the element records follow it.
    const qsizetype end = text.indexOf("\r\n\r\n");
    ASSERT_GT(end, 0);
    // Keeping the four bytes of the blank line ends the file exactly where its element records
    // would begin.
    text.truncate(end + 4);
    ASSERT_TRUE(stage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stage.write(text);
    stage.close();

    CLumiscopeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(fx.modelFile)) << messages.join("\n").toStdString();
    EXPECT_FALSE(doc.EnsureStageCached(2, ResultFamily::Stress));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
    EXPECT_TRUE(messages[0].contains(".r02")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("ends before its element records"))
        << messages[0].toStdString();
}

// An srf list longer than the stage files there are: the missing files are named in one message,
// not one message each.
TEST_F(LumiscopeDocTest, MissingStrengthReductionStageFilesAreNamedInOneMessage)
{
    const auto fx = FixtureBuilder()
                        .rectangle(ElementKind::Quad4, 6, 3, 30, 15)
                        .linearField()
                        .stages(2)
                        .strengthReduction({1.0, 1.2}, 1.3)
                        .write(path("srf"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    constexpr int kMissing = 30;
    {
        QFile list(fx.reductionListFile);
        ASSERT_TRUE(list.open(QIODevice::Append));
        // Thirty more list entries are added, with 2 to 31 in the second field. No stage files
        // were written for them.
        for (int i = 0; i < kMissing; ++i)
            list.write("0.5 " + QByteArray::number(2 + i) + " 0\r\n");
    }
    CLumiscopeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(fx.modelFile)) << messages.join("\n").toStdString();
    // Every stage up to get_max_num_stages(true) is requested, so the workers come across every
    // missing file.
    for (int stage = 1; stage <= doc.get_max_num_stages(true); ++stage)
        doc.EnsureStageCached(stage, ResultFamily::Stress);
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
    EXPECT_TRUE(
        messages[0].startsWith(QStringLiteral("%1 stage files cannot be shown").arg(kMissing)))
        << messages[0].toStdString();
    // Named in stage order, whatever order the workers found them in: the first twenty listed.
    const QStringList lines = messages[0].split('\n');
    // The message has one opening line, twenty file names and one last line, 22 lines in all.
    ASSERT_EQ(lines.size(), 22) << messages[0].toStdString();
    for (int i = 0; i < 20; ++i) {
        // The expected names run model.f03 to model.f22, padded to two digits.
        const QString name = QStringLiteral("model.f%1").arg(3 + i, 2, 10, QLatin1Char('0'));
        EXPECT_TRUE(lines[1 + i].contains(name)) << i << ": " << lines[1 + i].toStdString();
    }
}

namespace {

// The private writable memory the process uses now, as RLIMIT_DATA counts it.
rlim_t DataInUse()
{
    // Returns 0 if /proc/self/status cannot be read or has no VmData line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmData:"))
            return rlim_t(line.mid(7).trimmed().split(' ').value(0).toULongLong()) * 1024;
    return 0;
}

[[noreturn]] void OpenUnderDataLimit(const QString &model)
{
    rlimit limit {};
    getrlimit(RLIMIT_DATA, &limit);
    // The limit is the memory in use now plus 512 MiB (512 << 20 bytes). Any open that needs more
    // than that has its allocations fail.
    limit.rlim_cur = DataInUse() + (rlim_t(512) << 20);
    if (setrlimit(RLIMIT_DATA, &limit) != 0)
        std::_Exit(3);
    bool opened = false;
    {
        // The document is scoped so that it is closed and destroyed before the process exits.
        CLumiscopeDoc doc;
        opened = doc.OnOpenDocument(model);
    }
    // std::_Exit ends the process at once, without running static destructors or exit handlers.
    // The code is 0 only if the open succeeded.
    std::_Exit(opened ? 0 : 1);
}

} // namespace

// A log of 100 MB of empty lines beside the model is read a piece at a time during the open: the
// open takes no more memory than without it.
TEST_F(LumiscopeDocTest, AHugeLogBesideTheModelIsReadInBoundedMemory)
{
    const auto fx
        = FixtureBuilder().rectangle(ElementKind::Tri6, 4, 2).stages(2).write(path("log"));
    ASSERT_TRUE(fx.ok);
    {
        // The log file takes the model's name with its three-letter extension replaced by "log".
        // It is made of 100 blocks of 1 MiB of newlines.
        QFile log(fx.modelFile.left(fx.modelFile.size() - 3) + "log");
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, '\n');
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(log.write(block), block.size());
    }
    // The "threadsafe" style runs the test binary again in the child process, so the memory limit
    // applies only to the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OpenUnderDataLimit(fx.modelFile), ::testing::ExitedWithCode(0), "");
}

// A message queued for a failed stage file of a model that is no longer open is never shown.
TEST_F(LumiscopeDocTest, FailedStageOfAModelOpenedBeforeIsNotNamedLater)
{
    const auto bad = FixtureBuilder()
                         .rectangle(ElementKind::Tri6, 4, 2)
                         .stages(3)
                         .truncatedStage(2)
                         .write(path("bad"));
    const auto good
        = FixtureBuilder().rectangle(ElementKind::Tri6, 4, 2).stages(3).write(path("good"));
    ASSERT_TRUE(bad.ok && good.ok);
    CLumiscopeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(bad.modelFile)) << messages.join("\n").toStdString();
    // Found, and its message queued, before the same document opens another model.
    EXPECT_FALSE(doc.EnsureStageCached(2, ResultFamily::Stress));
    ASSERT_TRUE(doc.OnOpenDocument(good.modelFile)) << messages.join("\n").toStdString();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The queued message belongs to the model that is no longer open, so after the events run
    // nothing has been shown.
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(LumiscopeDocTest, ArchivesWithAndWithoutResults)
{
    const auto good = FixtureBuilder()
                          .rectangle(ElementKind::Tri3, 4, 2)
                          .stages(2)
                          .archive()
                          .archiveDotDotEntry()
                          .write(path("good"));
    ASSERT_TRUE(good.ok);
    {
        CLumiscopeDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(good.archiveFile)) << messages.join("\n").toStdString();
        // The resolved model lies inside the temporary folder, which is where the archive was
        // unpacked.
        EXPECT_TRUE(
            QFileInfo(doc.GetResolvedModelPath()).absolutePath().startsWith(GetTempFolder()));
    }
    EXPECT_TRUE(tempFiles().isEmpty());
    // The archive holds an entry whose path contains "..". No escape.txt may appear at the
    // environment's root, which shows nothing was written outside the temporary folder.
    EXPECT_FALSE(QFile::exists(env().root() + "/escape.txt"));

    const auto bare = FixtureBuilder()
                          .rectangle(ElementKind::Tri3, 4, 2)
                          .stages(2)
                          .archive()
                          .archiveWithoutResults()
                          .write(path("bare"));
    ASSERT_TRUE(bare.ok);
    CLumiscopeDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(bare.archiveFile));
    ASSERT_EQ(fileErrors.size(), 1);
    // An archive without results fails with exactly this one file error.
    EXPECT_EQ(fileErrors[0],
              "Results were not found in:\r\n" + bare.archiveFile
                  + "\r\n\r\nYou must compute this file.");
}

TEST_F(LumiscopeDocTest, ResultsOfAnotherModelInTheArchiveDoNotCount)
{
    const QString archive = path("mixed.fez");
    zipFile zip = zipOpen64(QFile::encodeName(archive).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    // Both entries hold the same 11 bytes, "stages: 1\r\n". The b.r01 entry has a different base
    // name from a.fea, so it does not count as a.fea's results.
    for (const char *name : {"a.fea", "b.r01"}) {
        zip_fileinfo info {};
        zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
        zipWriteInFileInZip(zip, "stages: 1\r\n", 11);
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    CLumiscopeDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(archive));
    ASSERT_EQ(fileErrors.size(), 1);
    EXPECT_TRUE(fileErrors[0].startsWith("Results were not found in:"));
}

TEST_F(LumiscopeDocTest, BrokenArchivesAndStageCountsGiveMessages)
{
    const QString empty = path("empty.fez");
    // An empty file with an archive extension cannot be enumerated and gives one file error that
    // names it.
    QFile(empty).open(QIODevice::WriteOnly);
    {
        CLumiscopeDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(empty));
        ASSERT_EQ(fileErrors.size(), 1);
        EXPECT_EQ(fileErrors[0], "Unable to open and enumerate contents of file:\r\n" + empty);
    }
    // Both 0 and 306 lie outside the allowed range of 1 to 305, and each gives exactly one
    // message.
    for (const char *stages : {"0", "306"}) {
        const QString model = path(QStringLiteral("stages%1.fea").arg(stages));
        QFile file(model);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("model description:\r\n\r\nstages: ") + stages
                   + "\r\nelements:\r\n1 [4,5,6]\r\n");
        file.close();
        messages.clear();
        CLumiscopeDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(model));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0],
                  "Unable to open input file: " + model + "\nLine 3: the number of stages \""
                      + stages + "\" is not a whole number from 1 to 305.");
    }
}

TEST_F(LumiscopeDocTest, ReloadCheckNoticesARewrittenResultFile)
{
    const auto fx
        = FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(2).write(path("model"));
    ASSERT_TRUE(fx.ok);
    CLumiscopeDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(fx.modelFile));
    QFile r01(fx.stressFiles[0]);
    ASSERT_TRUE(r01.open(QIODevice::Append));
    // Appending two bytes to the first stage file is enough for the check to report Changed.
    r01.write("\r\n");
    r01.close();
    EXPECT_EQ(doc.CheckFilesUnchanged(), CFileSnapshots::State::Changed);
    const QByteArray model = [&] {
        QFile file(fx.modelFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QFile::remove(fx.modelFile);
    // Once the model file is removed, the check reports Gone. The next check reports Unchanged, so
    // Gone is reported only once.
    EXPECT_EQ(doc.CheckFilesUnchanged(), CFileSnapshots::State::Gone);
    // Gone is told once; the file put back is a change.
    EXPECT_EQ(doc.CheckFilesUnchanged(), CFileSnapshots::State::Unchanged);
    QFile back(fx.modelFile);
    ASSERT_TRUE(back.open(QIODevice::WriteOnly));
    back.write(model);
    back.close();
    // The model file written back with its old contents is still reported as something other than
    // Unchanged.
    EXPECT_NE(doc.CheckFilesUnchanged(), CFileSnapshots::State::Unchanged);
}

TEST_F(LumiscopeDocTest, ToolVariantsAndMouseModes)
{
    CLumiscopeDoc doc;
    // The default tool variant is kDimensionLength. An unknown variant such as 4711 is ignored,
    // and the last valid one is kept.
    EXPECT_EQ(doc.GetToolVariant(), CLumiscopeDoc::kDimensionLength);
    doc.SetToolVariant(CLumiscopeDoc::kPolyGon);
    EXPECT_EQ(doc.GetToolVariant(), CLumiscopeDoc::kPolyGon);
    doc.SetToolVariant(4711);
    EXPECT_EQ(doc.GetToolVariant(), CLumiscopeDoc::kPolyGon);

    // SetMouseMode returns the mode now in force. Setting 5030 gives 5030. Setting 5011 while 5030
    // is active gives 5031, and 5030 still counts as active. Setting 5030 again gives 5010.
    EXPECT_EQ(doc.GetMouseMode(), 5010);
    EXPECT_EQ(doc.SetMouseMode(5030), 5030);
    EXPECT_EQ(doc.SetMouseMode(5011), 5031);
    EXPECT_TRUE(doc.IsMouseModeActive(5030));
    EXPECT_EQ(doc.SetMouseMode(5030), 5010);
    // Saving is refused. The archive-path check ignores letter case and accepts both .fez and
    // .zip.
    EXPECT_FALSE(doc.OnSaveDocument(path("x.fea")));
    EXPECT_TRUE(CLumiscopeDoc::IsArchivePath("/m/A.FEZ"));
    EXPECT_TRUE(CLumiscopeDoc::IsArchivePath("a.zip"));
    EXPECT_FALSE(CLumiscopeDoc::IsArchivePath("a.fea"));
}

TEST_F(LumiscopeDocTest, InteractionSettingsArePersisted)
{
    {
        // This document is destroyed before the next one loads its settings, so the data tip mode
        // must be read back from what was saved.
        CLumiscopeDoc doc;
        doc.SetDataTipMode(118);
        doc.SetSnapMode(CLumiscopeDoc::kSnapVertex);
    }
    CLumiscopeDoc doc;
    doc.LoadPersistedSettings();
    EXPECT_EQ(doc.GetEntityManagerObject().GetDataTipMode(), 118);
}

TEST_F(LumiscopeDocTest, DataTipCommandsReachEveryOpenModelAndAreRemembered)
{
    CLumiscopeDoc first;
    CLumiscopeDoc second;
    // A command on one document changes the data tip mode of another open document. updateCommand
    // on that other document checks 44197 and leaves 44198 unchecked.
    EXPECT_TRUE(first.onCommand(44197)); // "&Query Data Tips"
    EXPECT_EQ(second.GetEntityManagerObject().GetDataTipMode(), 119);
    QBX_CommandUI query {44197};
    second.updateCommand(query);
    EXPECT_TRUE(query.checked);
    QBX_CommandUI off {44198};
    second.updateCommand(off);
    EXPECT_FALSE(off.checked);

    CLumiscopeDoc later;
    // A document created later loads the same mode from the saved settings.
    later.LoadPersistedSettings();
    EXPECT_EQ(later.GetEntityManagerObject().GetDataTipMode(), 119);
}

TEST_F(LumiscopeDocTest, CopyFormatCommandsCheckTheirItem)
{
    CLumiscopeDoc doc;
    // Only one copy-format item is checked at a time: choosing 44106 leaves the other three
    // unchecked, and choosing 44108 then checks it.
    ASSERT_TRUE(doc.onCommand(44106));
    for (const auto &[id, checked] :
         {std::pair {44105, false}, {44106, true}, {44107, false}, {44108, false}}) {
        QBX_CommandUI item {id};
        doc.updateCommand(item);
        EXPECT_EQ(item.checked, checked) << id;
    }
    ASSERT_TRUE(doc.onCommand(44108));
    QBX_CommandUI metafile {44108};
    doc.updateCommand(metafile);
    EXPECT_TRUE(metafile.checked);
}

TEST_F(LumiscopeDocTest, QuantityNamesAndUnitLabelsFollowTheUnitSystem)
{
    CLumiscopeDoc doc;
    doc.GetUserFunctions().push_back({CUserDataFunction::kNew, "Ratio", "s1 / s3"});
    // Index 0 names the user function that was added. Index 1 and index -1 match no function and
    // give only the "User Data - " prefix.
    EXPECT_EQ(doc.GetDataName(6018, 0), "User Data - Ratio");
    EXPECT_EQ(doc.GetDataName(6018, 1), "User Data - ");
    EXPECT_EQ(doc.GetDataName(6018, -1), "User Data - ");
    EXPECT_EQ(doc.GetDataName(6044, -1), "Mean Stress ");

    doc.GetUnitSystem().SetSystem(kUnitsMetricMPa);
    QString line1, line2, units;
    // 6017 is split across two name lines, and its unit is the length label of the current unit
    // system.
    doc.GetDataNameLines(6017, -1, line1, line2, units);
    EXPECT_EQ(line1, "Total");
    EXPECT_EQ(line2, "Displacement");
    EXPECT_EQ(units, doc.GetUnitSystem().GetLengthLabel(kUnitStyleNormal));
    EXPECT_FALSE(units.isEmpty());
    EXPECT_EQ(doc.GetDataUnitLabel(6011), doc.GetUnitSystem().GetPressureLabel(kUnitStyleNormal));
    EXPECT_EQ(doc.GetDataUnitLabel(6032), "[per-cent]");
    // 6032 is labelled in per-cent, and 6042 has no unit label.
    EXPECT_TRUE(doc.GetDataUnitLabel(6042).isEmpty());

    doc.GetUnitSystem().SetSystem(kUnitsImperialPsf);
    EXPECT_NE(doc.GetDataUnitLabel(6011), QString());
    // After switching to the imperial system, the 6011 label still follows the unit system's
    // pressure label.
    EXPECT_EQ(doc.GetDataUnitLabel(6011), doc.GetUnitSystem().GetPressureLabel(kUnitStyleNormal));
}
