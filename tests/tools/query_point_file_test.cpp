// Query point files: the points-value file written and read back, the readers' messages on bad
// files, the query CSV file and plain point lists.
#include "framework/files/text_file.h"
#include "tools/material_query.h"
#include "tools/query_point_file.h"

#include "temp_environment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cfloat>

using namespace querypointfile;

namespace {

// Write stores the given bytes under a file name in the temporary directory and returns its path.
// ReadLines opens that file, runs ReadPvfLines and appends each reader message to said, so a case
// can compare the messages exactly.
class QueryPointFileTest : public TempEnvironment
{
protected:
    QString Write(const QString &name, const QByteArray &text)
    {
        const QString file = path(name);
        QFile out(file);
        // A helper that returns a value cannot use ASSERT, so a failed open is only recorded and
        // the test goes on.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return file;
    }
    ReadResult ReadLines(const QString &file, std::vector<Line> &lines)
    {
        CTextFile in;
        EXPECT_TRUE(in.OpenRead(file));
        return ReadPvfLines(in, lines, [this](const QString &m) { said << m; });
    }
    QStringList said;
};

// The count written is independent of the polylines appended. This lets a case claim more
// polylines than the file holds, or claim none.
QByteArray Pvf(int count, const QByteArray &polylines)
{
    return "*****************VEXELO POINTS FILE*****************\r\n* File Version\r\n1\r\n"
           "* User Comment\r\n*hello\r\n* Number of PolyLines\r\n"
        + QByteArray::number(count) + "\r\n" + polylines;
}

// The vertex count is also written as given, apart from the vertices text. Each polyline ends with
// one queried location of value NoValue, followed by the end banner.
QByteArray Polyline(int method, int parameter, const QByteArray &vertices, int count)
{
    return "***** BEGIN POLYLINE *********************************\r\n"
           "* Data Generation Method (DGM)\r\n"
        + QByteArray::number(method) + "\r\n* Generation Parameter\r\n"
        + QByteArray::number(parameter) + "\r\n* Number of Vertices on this PolyLine\r\n"
        + QByteArray::number(count) + "\r\n" + vertices
        + "* Number of Queried Locations on this PolyLine\r\n1\r\n1\t2\tNoValue\r\n"
          "***** END POLYLINE ***********************************\r\n*\r\n";
}

} // namespace

TEST_F(QueryPointFileTest, WrittenQueriesComeBackWithVerticesAndSampling)
{
    // The first query has two vertices and seven evenly spaced samples; only sample 0 gets a
    // value.
    CMaterialQuery first;
    first.AppendVertex(CPolyVertex::At(0.1, 0.2));
    first.AppendVertex(CPolyVertex::At(4, 5.25));
    CQueryLineSettings settings;
    settings.SetGenerationLocation(CQueryLineSettings::kEvenlySpaced);
    settings.SetNumEvenlySpaced(7);
    first.SetSettings(settings);
    first.GenerateSamples();
    first.SetValue(0, 12.5);
    CMaterialQuery second;
    // The second query keeps its default settings, so it is sampled at each vertex. Its y of 1e-7
    // checks that small coordinates come back exactly.
    second.AppendVertex(CPolyVertex::At(-3, 1e-7));
    second.GenerateSamples();

    const QString file = path("q.pvf");
    {
        CTextFile out;
        ASSERT_TRUE(out.OpenWrite(file));
        WritePvf(out, QStringLiteral("note"), {&first, &second});
        // The file is read only after Commit returns true.
        ASSERT_TRUE(out.Commit());
    }
    std::vector<Line> lines;
    // ReadPvfLines gives back each polyline's geometry and sampling setting, with no message for a
    // well-formed file.
    EXPECT_EQ(ReadLines(file, lines), ReadResult::Complete);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].location, CQueryLineSettings::kEvenlySpaced);
    EXPECT_EQ(lines[0].count, 7);
    ASSERT_EQ(lines[0].vertices.size(), 2u);
    EXPECT_EQ(lines[0].vertices[1].y, 5.25);
    EXPECT_EQ(lines[1].location, CQueryLineSettings::kAtEachVertex);
    ASSERT_EQ(lines[1].vertices.size(), 1u);
    EXPECT_EQ(lines[1].vertices[0].y, 1e-7);
    EXPECT_TRUE(said.isEmpty());

    CTextFile in;
    ASSERT_TRUE(in.OpenRead(file));
    std::vector<std::vector<Sample>> samples;
    QString comment;
    // ReadPvfSamples reads the queried locations and the user comment. Sample 0 keeps 12.5, and
    // sample 1, never given a value, reads DBL_MAX.
    EXPECT_EQ(ReadPvfSamples(in, samples, comment, [](const QString &) {}), ReadResult::Complete);
    EXPECT_EQ(comment, QStringLiteral("note"));
    ASSERT_EQ(samples.size(), 2u);
    ASSERT_EQ(samples[0].size(), 7u);
    EXPECT_EQ(samples[0][0].value, 12.5);
    EXPECT_EQ(samples[0][1].value, DBL_MAX);
}

TEST_F(QueryPointFileTest, BadSamplingIsAdjustedAndBadCountsStopTheReading)
{
    // Each case gives the file text, the expected result and how many lines are read. It also
    // gives the first line's location and count, and its one message, or nullptr for none.
    struct Case
    {
        const char *name;
        QByteArray text;
        ReadResult result;
        int lines;
        int location;
        int count;
        const char *message;
    };
    const QByteArray vertex = "1\t2\r\n";
    // For methods 1 and 2, counts below their minimums (2 and 1) are raised to them, and method 7
    // falls back to vertices only; each gives one message while reading completes. No polylines,
    // no vertices or version 2 stop the read. A file claiming two polylines but holding one ends
    // early, keeping the first line and giving no message.
    const Case cases[] = {
        {"evenly spaced below two", Pvf(1, Polyline(1, 1, vertex, 1)), ReadResult::Complete, 1,
         6056, 2, "Invalid number of locations for DGM=1 (must be >=2)\nadjusting number"},
        {"segments below one", Pvf(1, Polyline(2, 0, vertex, 1)), ReadResult::Complete, 1, 6055, 1,
         "Invalid number of locations for DGM=2 (must be >=1)\nadjusting number"},
        {"unknown method", Pvf(1, Polyline(7, 3, vertex, 1)), ReadResult::Complete, 1, 6054, 0,
         "Unknown Generation Method\nMethod switched to Vertices only"},
        {"no polylines", Pvf(0, {}), ReadResult::Stopped, 0, 0, 0,
         "Error!\nNumber of PolyLines less than 1 or more than 1000\nUnable to read file"},
        {"no vertices", Pvf(1, Polyline(0, 0, {}, 0)), ReadResult::Stopped, 0, 0, 0,
         "Invalid Number of vertices in polyline"},
        {"version two", "* File Version\r\n2\r\n", ReadResult::Stopped, 0, 0, 0,
         "Unable to read file version or file version not supported"},
        {"cut short", Pvf(2, Polyline(0, 0, vertex, 1)), ReadResult::UnexpectedEnd, 1, 6054, 0,
         nullptr},
    };
    for (const Case &c : cases) {
        said.clear();
        std::vector<Line> lines;
        // Each case rewrites case.pvf, so the cases share one file name without sharing content.
        EXPECT_EQ(ReadLines(Write("case.pvf", c.text), lines), c.result) << c.name;
        ASSERT_EQ(int(lines.size()), c.lines) << c.name;
        // Location and count are checked only when a line was read.
        if (c.lines > 0) {
            EXPECT_EQ(lines[0].location, c.location) << c.name;
            EXPECT_EQ(lines[0].count, c.count) << c.name;
        }
        // The message list must equal exactly the one expected message.
        if (c.message)
            EXPECT_EQ(said, QStringList {QString::fromLatin1(c.message)}) << c.name;
        else
            EXPECT_TRUE(said.isEmpty()) << c.name;
    }
}

TEST_F(QueryPointFileTest, CsvFileNeedsItsHeaderAndGivesEvenlySpacedLines)
{
    // The header is followed by the polyline count 2, then a line of spacing counts "5 8" whose
    // trailing word is ignored, then two skipped lines. After that comes one line per polyline: a
    // leading number and x y pairs, with the second polyline's three pairs ending at x = 2.
    const QString good = Write("q.csv",
                               "********************VEXELO HEADER********************\r\n"
                               "2\r\n5 8 ignored\r\nskip one\r\nskip two\r\n"
                               "1 0 0 10 0\r\n2 0 1 1 1 2 2\r\n");
    CTextFile in;
    ASSERT_TRUE(in.OpenRead(good));
    std::vector<Line> lines;
    EXPECT_EQ(ReadCsvLines(in, lines, [this](const QString &m) { said << m; }),
              ReadResult::Complete);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].location, CQueryLineSettings::kEvenlySpaced);
    EXPECT_EQ(lines[0].count, 5);
    EXPECT_EQ(lines[1].count, 8);
    ASSERT_EQ(lines[1].vertices.size(), 3u);
    EXPECT_EQ(lines[1].vertices[2].x, 2);

    CTextFile bad;
    // A file whose first line is not the header is refused before any polyline is read, with a
    // single message.
    ASSERT_TRUE(bad.OpenRead(Write("bad.csv", "1,2\r\n")));
    lines.clear();
    EXPECT_EQ(ReadCsvLines(bad, lines, [this](const QString &m) { said << m; }),
              ReadResult::Stopped);
    EXPECT_TRUE(lines.empty());
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith("Unable to read file as a Vexelo CSV file"));
}

TEST_F(QueryPointFileTest, PointsFileLineWithoutAPairRepeatsThePreviousPoint)
{
    CTextFile in;
    // "words" has no numbers and no earlier point, so it gives (0, 0), and "1 2" gives (1, 2). The
    // lone "5" replaces x and keeps y = 2, and "nothing" repeats (5, 2).
    ASSERT_TRUE(in.OpenRead(Write("p.txt", "words\r\n1 2\r\n5\r\nnothing\r\n")));
    // This ReadPointsLine returns the line itself. The overload used further on takes the line by
    // reference with a message callback and returns a ReadResult.
    const Line line = ReadPointsLine(in);
    ASSERT_EQ(line.vertices.size(), 4u);
    EXPECT_EQ(line.vertices[0].x, 0);
    EXPECT_EQ(line.vertices[0].y, 0);
    EXPECT_EQ(line.vertices[1].y, 2);
    EXPECT_EQ(line.vertices[2].x, 5);
    EXPECT_EQ(line.vertices[2].y, 2);
    EXPECT_EQ(line.vertices[3].x, 5);
}

// Counts no polyline can mean (beyond int, not a number, or more points than a query can hold)
// stop the reading with a message naming the line, before anything of their size is made.
TEST_F(QueryPointFileTest, HostileCountsAreRefusedNamingTheirLine)
{
    // The lambda writes only `written` vertex lines, whatever count it claims, so a huge claimed
    // count is tested without a huge file.
    const auto polyline = [](const QByteArray &method, const QByteArray &parameter,
                             const QByteArray &count, int written) {
        QByteArray text = "***** BEGIN POLYLINE *********************************\r\n"
                          "* Data Generation Method (DGM)\r\n"
            + method + "\r\n* Generation Parameter\r\n" + parameter
            + "\r\n* Number of Vertices on this PolyLine\r\n" + count + "\r\n";
        for (int i = 0; i < written; ++i)
            text += QByteArray::number(i) + "\t0\r\n";
        return text + "***** END POLYLINE ***********************************\r\n*\r\n";
    };
    QByteArray thousandLines;
    for (int i = 0; i < 1000; ++i)
        thousandLines += polyline("1", "10000", "2", 2);
    struct Case
    {
        const char *name;
        QByteArray text;
        ReadResult result;
        const char *message; // the start of the one message, nullptr for none
    };
    const Case pvf[] = {
        // Line 14 holds the vertex count.
        {"10,000 points on each of 20,000 segments", Pvf(1, polyline("2", "10000", "20000", 0)),
         ReadResult::Stopped, "Line 14 of case.pvf: this polyline has 200010000 points"},
        {"a vertex count beyond int", Pvf(1, polyline("0", "0", "2147483647", 0)),
         ReadResult::Stopped, "Line 14 of case.pvf: this polyline has 2147483647 points"},
        {"a vertex count of 1e300", Pvf(1, polyline("0", "0", "1e300", 0)), ReadResult::Stopped,
         "Line 14 of case.pvf: this polyline has 2147483647 points"},
        {"a vertex count that is not a number", Pvf(1, polyline("0", "0", "nan", 0)),
         ReadResult::Stopped, "Invalid Number of vertices in polyline"},
        {"1,000 lines of 10,000 points", Pvf(1000, thousandLines), ReadResult::Stopped,
         "Line 1114 of case.pvf: the lines up to here have 1010000 points"},
        {"a polyline count of 1e300", "* File Version\r\n1\r\n1e300\r\n", ReadResult::UnexpectedEnd,
         nullptr},
        {"a polyline count that is not a number", "* File Version\r\n1\r\nnan\r\n",
         ReadResult::Stopped, "Error!\nNumber of PolyLines"},
    };
    for (const Case &c : pvf) {
        SCOPED_TRACE(c.name);
        said.clear();
        std::vector<Line> lines;
        EXPECT_EQ(ReadLines(Write("case.pvf", c.text), lines), c.result);
        // Only the start of the message is compared, and there must be exactly one message.
        if (c.message) {
            ASSERT_EQ(said.size(), 1) << said.join('|').toStdString();
            EXPECT_TRUE(said[0].startsWith(c.message)) << said[0].toStdString();
        } else {
            EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();
        }
    }

    const QByteArray header = "********************VEXELO HEADER********************\r\n";
    const Case csv[] = {
        {"a spacing count of 2000000000", header + "1\r\n2000000000\r\na\r\nb\r\n1 0 0 10 0\r\n",
         ReadResult::Stopped, "Line 3 of case.csv: 2e+09 locations along a polyline"},
        {"a spacing count of 1e300", header + "1\r\n1e300\r\na\r\nb\r\n1 0 0 10 0\r\n",
         ReadResult::Stopped, "Line 3 of case.csv: 1e+300 locations"},
        {"a polyline count of 1e300", header + "1e300\r\n5\r\n", ReadResult::UnexpectedEnd,
         nullptr},
        {"a vertex count beyond int", header + "1\r\n5\r\na\r\nb\r\n2147483647 0 0 10 0\r\n",
         ReadResult::UnexpectedEnd, nullptr},
        {"a vertex count of nan", header + "1\r\n5\r\na\r\nb\r\nnan 0 0 10 0\r\n",
         ReadResult::Complete, nullptr},
    };
    for (const Case &c : csv) {
        SCOPED_TRACE(c.name);
        said.clear();
        std::vector<Line> lines;
        CTextFile in;
        ASSERT_TRUE(in.OpenRead(Write("case.csv", c.text)));
        EXPECT_EQ(ReadCsvLines(in, lines, [this](const QString &m) { said << m; }), c.result);
        if (c.message) {
            ASSERT_EQ(said.size(), 1) << said.join('|').toStdString();
            EXPECT_TRUE(said[0].startsWith(c.message)) << said[0].toStdString();
        } else {
            EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();
        }
    }
}

// A points file makes one query sampled at each of its points: one of more points than a query
// may have is refused, naming the line, rather than made into a query of millions of points.
TEST_F(QueryPointFileTest, PointsFileOfMorePointsThanAQueryMayHaveIsRefused)
{
    QByteArray most;
    for (int i = 0; i < 100000; ++i)
        most += QByteArray::number(i) + " 1\r\n";
    const struct
    {
        const char *name;
        QByteArray text;
        ReadResult result;
        size_t points;
    } cases[] = {
        {"100,000 points", most, ReadResult::Complete, 100000},
        {"100,001 points", most + "7 7\r\n", ReadResult::Stopped, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        said.clear();
        CTextFile in;
        ASSERT_TRUE(in.OpenRead(Write("points.txt", c.text)));
        // The line starts empty, so its size after a refusal shows that no partial point list was
        // kept.
        Line line;
        EXPECT_EQ(ReadPointsLine(in, line, [this](const QString &m) { said << m; }), c.result);
        EXPECT_EQ(line.vertices.size(), c.points);
        if (c.result == ReadResult::Complete)
            EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();
        else
            EXPECT_EQ(said,
                      QStringList {"Line 100001 of points.txt: a points file makes one "
                                   "query of at most 100000 points.\nThe file is not read."});
    }
}
