/*
 * Tests for finding and checking the stage result files that sit beside a model.
 * StageFileExtension and StageFilePath name each stage's file from a family letter and a stage
 * number. CheckResultsCRC compares the number on a result file's "# CRC" line with Crc32OfFile of
 * the model, and CheckResultDates compares modification times. CheckResultFiles is expected to
 * report which result families are usable and to explain a failure in the message it is given.
 * CFileSnapshots records the model and its result files and later reports whether they changed or
 * the model is gone.
 */
#include "document/crc32.h"
#include "document/model_file_locator.h"
#include "document/result_checks.h"

#include "temp_environment.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Before each test the fixture writes a small model file into a temporary directory; each test
// then writes the result files it needs beside it.
class ResultChecksTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        model = path("tunnel.fea");
        // Known model content gives a stable CRC for the result files to carry.
        write(model, "model description:\r\nstages: 2\r\n");
    }

    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }

    // Sets only the modification time, which is what the date checks compare.
    static void setTime(const QString &file, const QDateTime &time)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // Writes one file for each stage from 1 to count, each opening with a "# CRC <n>" line;
    // passing a value other than the model's CRC leaves the decision to the date check.
    void writeStages(char family, uint32_t crc, int count = 2)
    {
        for (int stage = 1; stage <= count; ++stage)
            write(StageFilePath(model, family, stage),
                  "# CRC " + QByteArray::number(crc) + "\r\nresults\r\n");
    }

    QString model;
    // A default-constructed locator is passed to every check.
    CModelFileLocator plain;
};

} // namespace

TEST(StageFiles, ExtensionsHaveAtLeastTwoDigits)
{
    // Stage numbers are padded to two digits, and longer numbers are kept in full: 7 gives r07 and
    // 305 gives u305.
    EXPECT_EQ(StageFileExtension('r', 7), "r07");
    EXPECT_EQ(StageFileExtension('w', 12), "w12");
    EXPECT_EQ(StageFileExtension('u', 305), "u305");
    // Only the extension is replaced, whatever its case; the directory and base name stay as
    // given.
    EXPECT_EQ(StageFilePath("/m/Tunnel.FEA", 'r', 3), "/m/Tunnel.r03");
}

TEST_F(ResultChecksTest, StressFilesWithTheModelsCrcAreUsable)
{
    writeStages('r', Crc32OfFile(model));
    // A preset message must be cleared when the files are usable.
    QString message = "Unable to locate the result files.\r\n";
    const ResultPresence presence = CheckResultFiles(plain, model, 2, message);
    EXPECT_TRUE(presence.usable);
    EXPECT_TRUE(presence.stress);
    EXPECT_TRUE(presence.strain);
    // Stress files also make strain usable, but they do not make groundwater usable.
    EXPECT_FALSE(presence.groundwater);
    EXPECT_TRUE(message.isEmpty());
}

TEST_F(ResultChecksTest, OnlyGroundwaterFilesWithTheCrcOpenGroundwaterOnly)
{
    writeStages('w', Crc32OfFile(model));
    // The stress files fail the CRC and the first is dated before the model, so only the
    // groundwater family passes.
    writeStages('r', Crc32OfFile(model) + 1);
    setTime(StageFilePath(model, 'r', 1), QDateTime::currentDateTime().addDays(-2));
    QString message;
    const ResultPresence presence = CheckResultFiles(plain, model, 2, message);
    EXPECT_TRUE(presence.usable);
    EXPECT_TRUE(presence.groundwaterOnly);
    EXPECT_FALSE(presence.stress);
}

TEST_F(ResultChecksTest, ForeignCrcIsAcceptedWhenResultsAreNotOlder)
{
    // A CRC mismatch alone does not reject the files; equal times count as not older.
    writeStages('r', Crc32OfFile(model) + 1);
    const QDateTime now = QDateTime::currentDateTime();
    setTime(model, now);
    for (int stage : {1, 2})
        setTime(StageFilePath(model, 'r', stage), now); // same time: not older
    QString message;
    EXPECT_TRUE(CheckResultFiles(plain, model, 2, message).stress);
}

TEST_F(ResultChecksTest, OlderResultsGiveTheDatedMessage)
{
    writeStages('r', Crc32OfFile(model) + 1);
    // A fixed date keeps the expected message text predictable.
    const QDateTime modelTime(QDate(2026, 3, 2), QTime(13, 5, 9));
    setTime(model, modelTime);
    // Stage 1 is newer and stage 2 a day older, so the message must name stage 2's file.
    setTime(StageFilePath(model, 'r', 1), modelTime.addSecs(3600));
    setTime(StageFilePath(model, 'r', 2), modelTime.addDays(-1));
    QString message;
    EXPECT_FALSE(CheckResultFiles(plain, model, 2, message).usable);
    // The expected text gives 13:05:09 as 01:05:09, a 12-hour clock with no AM or PM marker.
    const QString expected = "ERROR: Results file is older than the input file.\r\n\r\nInput file: "
        + model + "\r\nwas modified on:\r\nMonday, March 02 at 01:05:09" + "\r\n\r\nResults file: "
        + StageFilePath(model, 'r', 2) + "\r\nwas modified on:\r\nSunday, March 01 at 01:05:09"
        + "\r\n\r\nYOU MUST COMPUTE THIS FILE AGAIN\r\n";
    EXPECT_EQ(message, expected);
}

TEST_F(ResultChecksTest, MissingStageFileNamesTheFile)
{
    // Only stage 1 is written, with the right CRC, so stage 2's file is missing; the model is
    // dated back so that the dates cannot cause the failure.
    writeStages('r', Crc32OfFile(model), 1);
    setTime(model, QDateTime::currentDateTime().addDays(-1));
    QString message;
    EXPECT_FALSE(CheckResultFiles(plain, model, 2, message).usable);
    EXPECT_EQ(message,
              "Unable to open results file:\r\n" + StageFilePath(model, 'r', 2)
                  + "\r\nYou must run Compute before you can use Lumiscope to view the "
                    "results.\r\n");
}

TEST_F(ResultChecksTest, ModelNotNamedFeaKeepsTheInitialMessage)
{
    QString message = "Unable to locate the result files.\r\n";
    // A model whose extension is not fea returns true and leaves the message as it was.
    EXPECT_TRUE(CheckResultDates(path("tunnel.txt"), message, "r01"));
    EXPECT_EQ(message, "Unable to locate the result files.\r\n");
}

TEST_F(ResultChecksTest, CrcLineFormats)
{
    const uint32_t crc = Crc32OfFile(model);
    struct Case
    {
        QByteArray firstLine;
        bool passes;
    };
    // The "# CRC" prefix is matched without regard to case, and spaces before and after the number
    // are optional. A non-digit before the number, a missing number, a missing '#', an 11-digit
    // number or an empty line all fail.
    const Case cases[] = {
        {"# CRC " + QByteArray::number(crc), true},
        {"# crc    " + QByteArray::number(crc) + "  ", true},
        {"# CRC" + QByteArray::number(crc), true},
        {"# CRC x" + QByteArray::number(crc), false},
        {"# CRC", false},
        {"CRC " + QByteArray::number(crc), false},
        {"# CRC 99999999999", false},
        {"", false},
    };
    for (const Case &c : cases) {
        write(StageFilePath(model, 'r', 1), c.firstLine + "\r\n");
        EXPECT_EQ(CheckResultsCRC(plain, model, 'r', 1), c.passes) << c.firstLine.constData();
    }
    // Seven characters in all fail even when the digit is right.
    write(model, "");
    write(StageFilePath(model, 'r', 1), "# CRC 0\r\n");
    EXPECT_FALSE(CheckResultsCRC(plain, model, 'r', 1));
    // Stage 0 passes although no stage-0 file was written.
    EXPECT_TRUE(CheckResultsCRC(plain, model, 'r', 0));
}

TEST_F(ResultChecksTest, SnapshotsNoticeRewritesAndRemoval)
{
    writeStages('r', Crc32OfFile(model));
    CFileSnapshots snapshots;
    // The model and two stress files give three snapshots; the last is stage 2's stress file.
    snapshots.Take(model, 2, true, false);
    ASSERT_EQ(snapshots.Snapshots().size(), 3u);
    EXPECT_EQ(snapshots.Snapshots()[2].path, StageFilePath(model, 'r', 2));
    EXPECT_EQ(snapshots.Compare(), CFileSnapshots::State::Unchanged);

    // Different and longer content counts as a change.
    write(StageFilePath(model, 'r', 2), "# CRC 1\r\nnew results, longer than before\r\n");
    EXPECT_EQ(snapshots.Compare(), CFileSnapshots::State::Changed);

    // A removed result file counts as Changed, while the removed model below gives Gone.
    QFile::remove(StageFilePath(model, 'r', 2));
    EXPECT_EQ(snapshots.Compare(), CFileSnapshots::State::Changed);

    QFile::remove(model);
    EXPECT_EQ(snapshots.Compare(), CFileSnapshots::State::Gone);
}

TEST_F(ResultChecksTest, ArchiveSnapshotWatchesOnlyTheArchive)
{
    const QString archive = path("tunnel.fez");
    write(archive, "zip");
    CFileSnapshots snapshots;
    // With the archive flag set and zero stages, the archive is the only file watched.
    snapshots.Take(archive, 0, true, true);
    EXPECT_EQ(snapshots.Compare(), CFileSnapshots::State::Unchanged);
}
