// The lines file of the results mesh: the written format, a round trip of every field, and
// damaged files that are reported without losing the lines the mesh already holds.
#include "comma_decimal_locale.h"
#include "framework/files/text_file.h"
#include "results/results_mesh.h"
#include "support/temp_environment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cfloat>

namespace {

// Two lines of each kind the user draws, and a water table that is never written.
const char *const kGoodFile = "*****************QUILLMOORE LINES FILE*****************\r\n"
                              "* File Version\r\n"
                              "2\r\n"
                              "* Num Lines\r\n"
                              "4\r\n"
                              "* Start of Line\r\n"
                              "iso\r\n"
                              "My Quantity\r\n"
                              "an iso-line\r\n"
                              "* Color, R,G,B values (each 0->255)\r\n"
                              "255 128 1\r\n"
                              "* value \r\n"
                              "12.5\r\n"
                              "* Num Lines of Label then label\r\n"
                              "2\r\n"
                              "Sigma 1 = 12.5\r\n"
                              "Stage 2\r\n"
                              "* Stage Number To Show\r\n"
                              "1\r\n"
                              "* num arrow heads\r\n"
                              "1\r\n"
                              "* left, top, right, bottom\r\n"
                              "0.5 1.25 2 -3\r\n"
                              "* num segments\r\n"
                              "2\r\n"
                              "3\r\n"
                              "1 0 0 1 0.5\r\n"
                              "0 0 0 0 0\r\n"
                              "2\r\n"
                              "1 4 4 5 5\r\n"
                              "* Start of Line\r\n"
                              "flow\r\n"
                              "\r\n"
                              "\r\n"
                              "0 0 255\r\n"
                              "1.7976931348623157e308\r\n"
                              "1\r\n"
                              "\r\n"
                              "-1\r\n"
                              "0\r\n"
                              "0\r\n"
                              "* Start of Line\r\n"
                              "wtable\r\n"
                              "\r\n"
                              "\r\n"
                              "0 0 0\r\n"
                              "0\r\n"
                              "1\r\n"
                              "water\r\n"
                              "0\r\n"
                              "0\r\n"
                              "0\r\n"
                              "displ\r\n"
                              "\r\n"
                              "from the crown\r\n"
                              "10 20 30\r\n"
                              "-0.25\r\n"
                              "2\r\n"
                              "\r\n"
                              "starts empty\r\n"
                              "3\r\n"
                              "0\r\n"
                              "1\r\n"
                              "7\r\n"
                              "1 0 0 1 1\r\n"
                              "1 1 1 2 2\r\n"
                              "1 2 2 3 3\r\n"
                              "1 3 3 4 4\r\n"
                              "1 4 4 5 5\r\n"
                              "1 5 5 6 6\r\n";

// Fixture that writes raw bytes into the temporary folder and reads files back as bytes.
class LinesFileTest : public TempEnvironment
{
protected:
    // Creates or overwrites `name` under the fixture path. If the file cannot be opened, the test
    // fails, but the path is still returned.
    QString WriteText(const QString &name, const QByteArray &text)
    {
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return file;
    }
    // Returns an empty array when the file cannot be opened, so a missing file and an empty file
    // look the same to the callers.
    static QByteArray ReadText(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};

// Compares every field the writer emits except the value, which a round trip does not preserve for
// the unset value (see the written-file test).
void ExpectSameLine(const CResultLine &a, const CResultLine &b)
{
    EXPECT_EQ(a.GetKind(), b.GetKind());
    EXPECT_EQ(a.GetUserDataName(), b.GetUserDataName());
    EXPECT_EQ(a.GetDescription(), b.GetDescription());
    EXPECT_EQ(a.GetColour(), b.GetColour());
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetStage(), b.GetStage());
    EXPECT_EQ(a.GetDataId(), b.GetDataId());
    EXPECT_EQ(a.GetPenSize(), b.GetPenSize());
    EXPECT_EQ(a.GetArrows(), b.GetArrows());
    ASSERT_EQ(a.m_segments.size(), b.m_segments.size());
    for (std::size_t r = 0; r < a.m_segments.size(); ++r) {
        const CContourPolygon &x = a.m_segments[r], &y = b.m_segments[r];
        ASSERT_EQ(x.m_count, y.m_count);
        // Edge k joins points k and k + 1, so a count of 3 gives edges 0 and 1. Point coordinates
        // are compared only on shown edges (flag set), while flags are compared on all of them.
        for (int k = 0; k + 1 < x.m_count; ++k) {
            EXPECT_EQ(x.m_edge_flags[k], y.m_edge_flags[k]);
            if (x.m_edge_flags[k]) {
                EXPECT_EQ(x.Point(k), y.Point(k));
                EXPECT_EQ(x.Point(k + 1), y.Point(k + 1));
            }
        }
    }
}

} // namespace

TEST_F(LinesFileTest, FileIsReadIntoEveryFieldOfTheLines)
{
    CResultsMesh mesh {nullptr, nullptr};
    // Preset so that the check below proves a successful read clears the message.
    QString message = QStringLiteral("stale");
    ASSERT_TRUE(mesh.ReadLinesFile(WriteText("m.klf", kGoodFile), &message));
    EXPECT_TRUE(message.isEmpty());
    const auto &lines = mesh.GetResultLines();
    // Four lines, the water table included; it is only the writer that drops water tables.
    ASSERT_EQ(lines.size(), 4u);

    const CResultLine &iso = *lines[0];
    EXPECT_EQ(iso.GetKind(), CResultLine::IsoLine);
    EXPECT_EQ(iso.GetUserDataName(), "My Quantity");
    EXPECT_EQ(iso.GetDescription(), "an iso-line");
    // The file's "255 128 1" packs red into the low byte and blue into the high byte: 0xFF | 0x80
    // << 8 | 0x01 << 16 = 0x0180FF.
    EXPECT_EQ(iso.GetColour(), 0x0180FFu);
    EXPECT_EQ(iso.GetValue(), 12.5);
    // The label's two lines are joined with a newline.
    EXPECT_EQ(iso.GetName(), "Sigma 1 = 12.5\nStage 2");
    EXPECT_EQ(iso.GetStage(), 1);
    // Read lines show for every quantity, two pixels wide.
    EXPECT_EQ(iso.GetDataId(), 6010);
    EXPECT_EQ(iso.GetPenSize(), 2);
    ASSERT_EQ(iso.GetArrows().size(), 1u);
    // "0.5 1.25 2 -3" is left, top, right, bottom; the arrow pairs (left, top) with (right,
    // bottom).
    EXPECT_EQ(iso.GetArrows()[0].first, QPointF(0.5, 1.25));
    EXPECT_EQ(iso.GetArrows()[0].second, QPointF(2, -3));
    ASSERT_EQ(iso.m_segments.size(), 2u);
    const CContourPolygon &first = iso.m_segments[0];
    EXPECT_EQ(first.m_count, 3);
    EXPECT_EQ(first.m_edge_flags[0], 1);
    // The row "1 0 0 1 0.5" has flag 1 and ends at (1, 0.5), which becomes point 1.
    EXPECT_EQ(first.Point(1), QPointF(1, 0.5));
    // A hidden gap leaves its end point where the shown gap before it put it.
    EXPECT_EQ(first.m_edge_flags[1], 0);
    EXPECT_EQ(first.Point(2), QPointF(0, 0));

    // The flow line's label count is 1 with an empty text, so its name is empty. It has no
    // segments and stage -1.
    EXPECT_EQ(lines[1]->GetKind(), CResultLine::FlowLine);
    EXPECT_TRUE(lines[1]->GetName().isEmpty());
    EXPECT_EQ(lines[1]->GetStage(), -1);
    EXPECT_EQ(lines[2]->GetKind(), CResultLine::WaterTableLine);
    // A name whose first line is empty loses that line.
    EXPECT_EQ(lines[3]->GetName(), "starts empty");
    // The count line "7" is followed by six rows, one per edge.
    EXPECT_EQ(lines[3]->m_segments[0].m_count, 7);
}

TEST_F(LinesFileTest, WrittenFileReadsBackEqualWithoutTheWaterTables)
{
    CResultsMesh original {nullptr, nullptr};
    ASSERT_TRUE(original.ReadLinesFile(WriteText("in.klf", kGoodFile)));
    // Numbers are written with a decimal point whatever the user's locale.
    const QString written = path("out.klf");
    {
        // Scoped guard: the write runs under a locale with a comma decimal separator, and the
        // locale is restored when the block closes.
        CommaDecimalLocale comma;
        QString message;
        ASSERT_TRUE(original.WriteLinesFile(written, &message)) << message.toStdString();
    }
    const QByteArray text = ReadText(written);
    // The header counts 3 lines because the water table is skipped.
    EXPECT_TRUE(text.startsWith("*****************QUILLMOORE LINES FILE*****************\r\n"
                                "* File Version\r\n2\r\n* Num Lines\r\n3\r\n"));
    EXPECT_TRUE(text.contains("* value \r\n12.5\r\n"));
    EXPECT_TRUE(text.contains("1 0 0 1 0.5\r\n0 0 0 0 0\r\n"));
    // The unset value keeps 12 digits and no longer reads as unset.
    EXPECT_TRUE(text.contains("\r\n1.79769313486e+308\r\n"));
    EXPECT_FALSE(text.contains("wtable"));

    CResultsMesh copy {nullptr, nullptr};
    ASSERT_TRUE(copy.ReadLinesFile(written));
    const auto &a = original.GetResultLines();
    const auto &b = copy.GetResultLines();
    ASSERT_EQ(b.size(), 3u);
    ExpectSameLine(*a[0], *b[0]);
    ExpectSameLine(*a[1], *b[1]);
    ExpectSameLine(*a[3], *b[2]);
    EXPECT_EQ(b[0]->GetValue(), 12.5);
    EXPECT_LT(b[1]->GetValue(), DBL_MAX);
    EXPECT_GT(b[1]->GetValue(), 1.79e308);
}

TEST_F(LinesFileTest, ReadingAppendsToTheLinesAlreadyThere)
{
    CResultsMesh mesh {nullptr, nullptr};
    const QString file = WriteText("m.klf", kGoodFile);
    ASSERT_TRUE(mesh.ReadLinesFile(file));
    ASSERT_TRUE(mesh.ReadLinesFile(file));
    // A second read of the same file adds its 4 lines to the existing 4 rather than replacing
    // them.
    EXPECT_EQ(mesh.GetResultLines().size(), 8u);
}

TEST_F(LinesFileTest, OnlyWaterTablesWriteNothingAtAll)
{
    CResultsMesh mesh {nullptr, nullptr};
    // No header or comment lines: version 2, one line, and a water table with no segments.
    ASSERT_TRUE(
        mesh.ReadLinesFile(WriteText("w.klf", "2\n1\nwtable\n\n\n0 0 0\n0\n1\nwater\n0\n0\n0\n")));
    ASSERT_EQ(mesh.GetResultLines().size(), 1u);
    CTextFile file;
    ASSERT_TRUE(file.OpenWrite(path("open.klf")));
    // The open-file form returns how many lines it wrote; here 0, and nothing is put into the
    // file.
    EXPECT_EQ(mesh.WriteLinesFile(file), 0);
    ASSERT_TRUE(file.Commit());
    EXPECT_TRUE(ReadText(path("open.klf")).isEmpty());
    // The path form leaves the file alone.
    const QString kept = WriteText("kept.klf", "old contents");
    // With nothing to write, the path form reports success without opening or truncating the
    // target.
    EXPECT_TRUE(mesh.WriteLinesFile(kept));
    EXPECT_EQ(ReadText(kept), "old contents");
}

TEST_F(LinesFileTest, LooseSpellingsReadAsTheRulesSay)
{
    CResultsMesh mesh {nullptr, nullptr};
    // No number on the version line counts as version 2; capitals make a flow line; numbers
    // missing from a line read as 0; no "* Start of Line" is needed.
    ASSERT_TRUE(mesh.ReadLinesFile(
        WriteText("loose.klf", "version two\n1\nISO\n\n\n300\nx\n1\nname\nabc\n0\n1\n2\n1 7\n")));
    ASSERT_EQ(mesh.GetResultLines().size(), 1u);
    const CResultLine &line = *mesh.GetResultLines()[0];
    EXPECT_EQ(line.GetKind(), CResultLine::FlowLine);
    // Colours are taken modulo 256.
    EXPECT_EQ(line.GetColour(), 300u % 256);
    EXPECT_EQ(line.GetValue(), 0.0);
    EXPECT_EQ(line.GetStage(), 0);
    ASSERT_EQ(line.m_segments.size(), 1u);
    EXPECT_EQ(line.m_segments[0].m_edge_flags[0], 1);
    EXPECT_EQ(line.m_segments[0].Point(0), QPointF(7, 0));
}

TEST_F(LinesFileTest, MissingFileIsPassedOverWithoutAMessage)
{
    CResultsMesh mesh {nullptr, nullptr};
    QString message = QStringLiteral("stale");
    // A missing file returns false and clears the message instead of reporting it.
    EXPECT_FALSE(mesh.ReadLinesFile(path("none.klf"), &message));
    EXPECT_TRUE(message.isEmpty());
}

// Each damaged file gives its message; the lines already in the mesh and the lines completed
// before the fault stay, the line being read is dropped.
TEST_F(LinesFileTest, DamagedFilesAreReportedAndKeepTheLinesAlreadyRead)
{
    const QString endMessage
        = QStringLiteral("Unexpected end of lines file\nUnable to read lines file");
    // A complete flow line holding one segment of two points, used to show that a finished line
    // survives a later fault.
    const QString oneLine = QStringLiteral("flow\n\n\n0 0 0\n0\n1\nname\n0\n0\n1\n2\n1 0 0 1 1\n");
    struct Case
    {
        const char *what;
        QString text;
        QString message;
        std::size_t linesAdded;
    };
    // `linesAdded` counts the lines from the bad file that are kept: 1 where `oneLine` is complete
    // before the fault, and 0 where the fault lies inside the first line.
    const Case cases[] = {
        {"empty file", QString(), endMessage, 0},
        {"only comments", QStringLiteral("* File Version\n*\n"), endMessage, 0},
        {"wrong version", QStringLiteral("3\n1\n") + oneLine,
         QStringLiteral("Unable to read file version or file version not supported\n"
                        "Expecting version 2\nFound version:\n3"),
         0},
        {"no line count", QStringLiteral("2\n"), endMessage, 0},
        {"ends inside the second line", QStringLiteral("2\n2\n") + oneLine + "iso\n\n\n1 2 3\n",
         endMessage, 1},
        {"ends inside the name", QStringLiteral("2\n1\niso\n\n\n0 0 0\n0\n3\nonly one\n"),
         endMessage, 0},
        {"more lines than the file holds", QStringLiteral("2\n2147483647\n") + oneLine, endMessage,
         1},
        {"count beyond the integers", QStringLiteral("2\n99999999999999\n") + oneLine, endMessage,
         1},
        {"more arrows than the file holds",
         QStringLiteral("2\n1\niso\n\n\n0 0 0\n0\n1\nx\n0\n1000000000\n1 2 3 4\n"), endMessage, 0},
        {"more points than a record holds",
         QStringLiteral("2\n2\n") + oneLine + "iso\n\n\n0 0 0\n0\n1\nx\n0\n0\n1\n8\n"
             + QString("1 0 0 1 1\n").repeated(7),
         endMessage, 1},
        {"negative point count", QStringLiteral("2\n1\niso\n\n\n0 0 0\n0\n1\nx\n0\n0\n1\n-2\n"),
         endMessage, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CResultsMesh mesh {nullptr, nullptr};
        // Each case starts from a fresh mesh already holding the four lines of the good file, so
        // the expected total is 4 plus `linesAdded`.
        ASSERT_TRUE(mesh.ReadLinesFile(WriteText("good.klf", kGoodFile)));
        QString message;
        // `toLatin1` turns the case text into the bytes written to the file; an empty `QString`
        // gives an empty file.
        EXPECT_FALSE(mesh.ReadLinesFile(WriteText("bad.klf", c.text.toLatin1()), &message));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(mesh.GetResultLines().size(), 4u + c.linesAdded);
    }
}

TEST_F(LinesFileTest, NoLinesInTheFileIsNoFault)
{
    CResultsMesh mesh {nullptr, nullptr};
    QString message;
    // A count of 0 is a successful read that adds nothing and leaves the message empty.
    EXPECT_TRUE(mesh.ReadLinesFile(WriteText("none.klf", "2\n0\n"), &message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(mesh.GetResultLines().empty());
}

TEST_F(LinesFileTest, FailedWriteIsReportedAndLeavesNoFile)
{
    CResultsMesh mesh {nullptr, nullptr};
    ASSERT_TRUE(mesh.ReadLinesFile(WriteText("m.klf", kGoodFile)));
    // The parent folder does not exist, so opening the target for writing fails.
    const QString target = path("missing-folder") + "/m.klf";
    QString message;
    EXPECT_FALSE(mesh.WriteLinesFile(target, &message));
    // The message starts with a fixed text followed by the target path.
    EXPECT_TRUE(message.startsWith("Unable to write the lines file\n" + target));
    EXPECT_FALSE(QFile::exists(target));
}
