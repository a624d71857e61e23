/*
 * Tests QBX_FileSection and its subsections, which exchange named values with a text layout of
 * indented "name start:" and "name end:" markers, together with CTextFile, the line reader and
 * writer beneath them. A constructor flag picks reading or writing, so the same ExchangeInt and
 * Open calls either record values or look them up. When reading, the caller reads the first line
 * and checks it with MatchesStart before ReadOrWrite loads the body; lookups then search
 * circularly from a current line that each successful find moves. Failed lookups throw
 * QBX_FileSectionException, which carries the surrounding lines for the message.
 */
#include "framework/files/file_section.h"
#include "framework/files/text_file.h"

#include "section_test_support.h"
#include "temp_environment.h"

#include <gtest/gtest.h>

using namespace sectiontest;

namespace {

class FileSectionTest : public TempEnvironment
{
protected:
    // Hands body to ReadSection and returns the section it parses; the error tests show that
    // section is named T.
    QBX_FileSection Read(const QByteArray &body) { return ReadSection(path("section.txt"), body); }
};

TEST_F(FileSectionTest, NestedSectionsWriteTheTenLineLayoutAndReadBack)
{
    // false selects writing: exchanged values are recorded in order, and ReadOrWrite emits them to
    // the file.
    QBX_FileSection t(false, "T");
    int x = 0;
    t.ExchangeInt("x", x, true);
    {
        QBX_FileSubSection s(t, "S");
        ASSERT_TRUE(s.Open());
        int w = 2;
        s.ExchangeInt("w", w, true);
        QBX_FileSubSection u(s, "U");
        ASSERT_TRUE(u.Open());
        int v = 1;
        u.ExchangeInt("v", v, true);
        // Closing inner before outer keeps the end markers nested as in the expected text.
        u.Close();
        s.Close();
    }
    const QString file = path("t.txt");
    CTextFile out;
    ASSERT_TRUE(out.OpenWrite(file));
    t.ReadOrWrite(out);
    ASSERT_TRUE(out.Commit());

    // Each level indents two more spaces, markers end in a colon, lines end in CRLF, and the top
    // section is followed by an empty line: ten lines in all.
    EXPECT_EQ(ReadBytes(file),
              QByteArray("T start:\r\n"
                         "  x: 0\r\n"
                         "  S start:\r\n"
                         "    w: 2\r\n"
                         "    U start:\r\n"
                         "      v: 1\r\n"
                         "    U end:\r\n"
                         "  S end:\r\n"
                         "T end:\r\n"
                         "\r\n"));

    CTextFile in;
    ASSERT_TRUE(in.OpenRead(file));
    // The caller reads the start line itself, and MatchesStart confirms it before ReadOrWrite
    // reads the rest.
    QByteArrayView first;
    ASSERT_TRUE(in.ReadLine(first));
    QBX_FileSection r(true, "T");
    ASSERT_TRUE(r.MatchesStart(first));
    r.ReadOrWrite(in);
    int rx = -1, rw = -1, rv = -1;
    // Reads mirror the writes, in the same nesting.
    r.ExchangeInt("x", rx, true);
    QBX_FileSubSection s(r, "S");
    ASSERT_TRUE(s.Open());
    s.ExchangeInt("w", rw, true);
    QBX_FileSubSection u(s, "U");
    ASSERT_TRUE(u.Open());
    u.ExchangeInt("v", rv, true);
    EXPECT_EQ(rx, 0);
    EXPECT_EQ(rw, 2);
    EXPECT_EQ(rv, 1);
}

TEST(MatchesMarkerTest, AcceptsBlanksAndOneTrailingCharacterOnly)
{
    struct Case
    {
        const char *line;
        const char *marker;
        bool matches;
    };
    // A marker may have blanks before it and one character plus blanks after it; a longer number,
    // extra text, a different case or a missing word fail, and a blank line matches an empty
    // marker.
    const Case cases[] = {
        {"Drawing Tool 3 start", "Drawing Tool 3 start", true},
        {"    Drawing Tool 3 start:", "Drawing Tool 3 start", true},
        {"Drawing Tool 3 start:  \t", "Drawing Tool 3 start", true},
        {"Drawing Tool 30 start:", "Drawing Tool 3 start", false},
        {"Drawing Tool 3 start: more", "Drawing Tool 3 start", false},
        {"drawing tool 3 start:", "Drawing Tool 3 start", false},
        {"Drawing Tool 3", "Drawing Tool 3 start", false},
        {"   ", "", true},
        {"", "", true},
        {"   ", "T end", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MatchesMarker(c.line, c.marker), c.matches) << c.line << " / " << c.marker;
}

TEST_F(FileSectionTest, ValueLineIsFoundByItsExactNameFollowedByColonAndText)
{
    QBX_FileSection section = Read("  width: 5\r\n"
                                   "  width : 6\r\n"
                                   "  num points: 3\r\n"
                                   "  num:\r\n");
    // Only "width: 5" matches: the name must be followed directly by the colon.
    EXPECT_TRUE(section.FindValueLine("width"));
    EXPECT_EQ(section.GetCurrentLine(), 0);
    // A failed search leaves the current line where it was.
    EXPECT_FALSE(section.FindValueLine("num")); // "num points" and "num:" with nothing after
    EXPECT_EQ(section.GetCurrentLine(), 0);
    // Names are case-sensitive.
    EXPECT_FALSE(section.FindValueLine("Width"));
}

TEST_F(FileSectionTest, SearchWrapsAroundSoEarlierValuesAreStillFound)
{
    QBX_FileSection section = Read("  a: 1\r\n"
                                   "  S start:\r\n"
                                   "    w: 2\r\n"
                                   "  S end:\r\n"
                                   "  b: 3\r\n");
    int a = 0, b = 0, w = 0;
    section.ExchangeInt("b", b, true);
    QBX_FileSubSection sub(section, "S");
    ASSERT_TRUE(sub.Open());
    sub.ExchangeInt("w", w, true);
    section.ExchangeInt("a", a, true);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(w, 2);
}

TEST_F(FileSectionTest, OwnValueIsPreferredToOneOfTheSameNameInsideASubSection)
{
    // The sub-section's "colour" comes first in circular order from the current line, but the
    // section's own value must win.
    QBX_FileSection section = Read("  S start:\r\n"
                                   "    colour: 1\r\n"
                                   "  S end:\r\n"
                                   "  colour: 2\r\n");
    int colour = 0;
    // A section's own lines take priority over those inside a sub-section.
    section.ExchangeInt("colour", colour, true);
    EXPECT_EQ(colour, 2);
}

TEST_F(FileSectionTest, ValueMissingAtOwnLevelIsStillFoundInsideASubSection)
{
    QBX_FileSection section = Read("  a: 1\r\n"
                                   "  S start:\r\n"
                                   "    depth: 7\r\n"
                                   "  S end:\r\n");
    int depth = 0;
    // When the section's own level lacks the name, lines inside the sub-section are searched too.
    section.ExchangeInt("depth", depth, true);
    EXPECT_EQ(depth, 7);
}

TEST_F(FileSectionTest, ValueEndingInTheWordStartHidesNoLines)
{
    QBX_FileSection section = Read("  mode: quick start\r\n"
                                   "  n: 4\r\n");
    int n = 0;
    // "quick start" is value text, not a section start, so it does not open a sub-section that
    // would hide n.
    section.ExchangeInt("n", n, true);
    EXPECT_EQ(n, 4);
}

TEST_F(FileSectionTest, MissingSubSectionDoesNotOpenAndLeavesTheCurrentLine)
{
    QBX_FileSection section = Read("  a: 1\r\n"
                                   "  b: 2\r\n");
    int b = 0;
    section.ExchangeInt("b", b, true);
    // The name is built from a printf-style format and the number, giving "Drawing Tool 4".
    QBX_FileSubSection sub(section, "Drawing Tool %d", 4);
    EXPECT_FALSE(sub.Open());
    EXPECT_EQ(section.GetCurrentLine(), 1);
}

TEST_F(FileSectionTest, SubSectionWhoseEndOnlyPrecedesItsStartIsNotFound)
{
    QBX_FileSection section = Read("  S end:\r\n"
                                   "  S start:\r\n"
                                   "  x: 1\r\n");
    QBX_FileSubSection sub(section, "S");
    // An end marker counts only after its start; the stray end before it does not close it.
    EXPECT_FALSE(sub.Open());
}

TEST_F(FileSectionTest, ExtractedSubSectionHoldsTheLinesBetweenItsMarkers)
{
    QBX_FileSection section = Read("  Drawing Tool 3 start:\r\n"
                                   "    a: 1\r\n"
                                   "    b: 2\r\n"
                                   "  Drawing Tool 3 end:\r\n");
    QBX_FileSubSection sub(section, "Drawing Tool %d", 3);
    ASSERT_TRUE(sub.Open());
    // The sub-section holds only the lines between the markers, indentation kept; Lines joins them
    // with LF.
    EXPECT_EQ(Lines(sub), QByteArray("    a: 1\n    b: 2\n"));
    EXPECT_EQ(sub.GetCurrentLine(), 0);
    EXPECT_EQ(section.GetCurrentLine(), 3);
}

TEST(FileSectionWriteTest, SubSectionWithEmptyEndMarkerWritesIndentationAndColon)
{
    QBX_FileSection parent(false, "P");
    // An empty third argument gives an end marker with no name; both markers are indented one
    // level inside P.
    QBX_FileSection sub(false, "Sub", "");
    sub.ReadOrWriteInParent(parent);
    EXPECT_EQ(Lines(parent), QByteArray("  Sub:\n  :\n"));
}

TEST(FileSectionWriteTest, ReadNextLineWalksFromTheCurrentLineToTheEnd)
{
    QBX_FileSection section(false, "T");
    EXPECT_FALSE(section.HasCurrentLine());
    section.AppendLine(QByteArrayView("one"));
    // A byte view and UTF-16 text can both be appended.
    section.AppendLine(QStringView(u"twö"));
    QString text;
    // The call returns the line after the current one, here "twö"; at the end it returns false and
    // empties text.
    EXPECT_TRUE(section.ReadNextLine(text));
    EXPECT_EQ(text, QString::fromUtf8("twö"));
    EXPECT_FALSE(section.ReadNextLine(text));
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(FileSectionTest, RaiseErrorGivesTwoLinesEachSideWithTheFoundLineMarked)
{
    QByteArray body;
    // Ten lines, "v0: 0" to "v9: 9".
    for (int i = 0; i < 10; ++i)
        body += "  v" + QByteArray::number(i) + ": " + QByteArray::number(i) + "\r\n";
    QBX_FileSection section = Read(body);
    ASSERT_TRUE(section.FindValueLine("v1"));
    try {
        // true marks the found line; the type code selects the word Double in the message.
        section.RaiseError("v1", true, QBX_VALUE_DOUBLE);
        FAIL() << "no exception";
    } catch (const QBX_FileSectionException &error) {
        EXPECT_EQ(error.GetMessage(),
                  QStringLiteral("Could not read variable of type \"Double\" with name \"v1\""));
        EXPECT_EQ(error.GetSection(), QStringLiteral("T start"));
        // Context reaches up to two lines each side of v1; only v0 exists before it, so four lines
        // come back and v1 sits at index 1.
        EXPECT_EQ(error.GetContextLines(),
                  QStringList({"  v0: 0", "  v1: 1", "  v2: 2", "  v3: 3"}));
        EXPECT_EQ(error.GetMarkedLine(), 1);
        // The detailed text shows the section start, the context between "..." lines and "-->"
        // before the marked line.
        EXPECT_EQ(error.FormatMessage(true, true),
                  QStringLiteral("Error occurred while reading file:\n"
                                 " - Could not read variable of type \"Double\" with name "
                                 "\"v1\"\n\n"
                                 "T start:\n...\n"
                                 "  v0: 0\n"
                                 "-->  v1: 1\n"
                                 "  v2: 2\n"
                                 "  v3: 3\n"
                                 "...\n"));
        // The short form gives only the section name.
        EXPECT_EQ(error.FormatMessage(false, false),
                  QStringLiteral("Error occurred while reading file in section:\nT start"));
    }
}

TEST_F(FileSectionTest, MissingValueErrorSaysFindAndMarksNoLine)
{
    QBX_FileSection section = Read("  a: 1\r\n  b: 2\r\n  c: 3\r\n");
    int c = 0;
    section.ExchangeInt("c", c, true);
    try {
        int missing = 0;
        section.ExchangeInt("missing", missing, true);
        FAIL() << "no exception";
    } catch (const QBX_FileSectionException &error) {
        EXPECT_EQ(error.GetMessage(),
                  QStringLiteral("Could not find variable of type "
                                 "\"Integer\" with name \"missing\""));
        // With nothing found, the context holds a and b, the lines before c, and no line is
        // marked.
        EXPECT_EQ(error.GetContextLines(), QStringList({"  a: 1", "  b: 2"}));
        EXPECT_EQ(error.GetMarkedLine(), -1);
        EXPECT_EQ(error.FormatMessage(false, true),
                  QStringLiteral("Error occurred while writing file:\n - Could not find variable "
                                 "of type \"Integer\" with name \"missing\"\n\nT start:\n...\n"
                                 "  a: 1\n  b: 2\n...\n"));
    }
}

TEST(FileSectionErrorTest, MessageTypeUsesTheNameAsTheMessageAndUnknownCodesSayUnknown)
{
    QBX_FileSection section(true, "T");
    try {
        // The message type uses the name text verbatim and gathers no context.
        section.RaiseError("Something went wrong", false, QBX_VALUE_MESSAGE);
        FAIL() << "no exception";
    } catch (const QBX_FileSectionException &error) {
        EXPECT_EQ(error.GetMessage(), QStringLiteral("Something went wrong"));
        EXPECT_TRUE(error.GetContextLines().isEmpty());
    }
    // Codes without a name read Unknown; the colour type is spelled Color.
    EXPECT_EQ(GetValueTypeName(42), QStringLiteral("Unknown"));
    EXPECT_EQ(GetValueTypeName(QBX_VALUE_COLOUR), QStringLiteral("Color"));
}

TEST_F(FileSectionTest, TextModeEndsLinesAtLfOrCrLfAndTheFileAtCtrlZ)
{
    const QString file = path("mode.txt");
    // Lines end in CRLF or bare LF; the 0x1A byte ends the text, so "five" is never read.
    WriteBytes(file,
               QByteArray("one\r\ntwo\nthree\r\nfour\x1A"
                          "five\r\n"));
    CTextFile in;
    ASSERT_TRUE(in.OpenRead(file));
    QStringList lines;
    QString line;
    while (in.ReadLine(line))
        lines << line;
    // No line keeps its CR.
    EXPECT_EQ(lines, QStringList({"one", "two", "three", "four"}));
    EXPECT_FALSE(in.HasReadError());
}

TEST_F(FileSectionTest, LongLinesSpanningBufferRefillsAreReadWhole)
{
    const QString file = path("long.txt");
    // A 200000-byte line between two short ones must come back whole through the view overload,
    // and the last line needs no line end.
    const QByteArray longLine(200000, 'x');
    WriteBytes(file, "a\r\n" + longLine + "\r\nb");
    CTextFile in;
    ASSERT_TRUE(in.OpenRead(file));
    QByteArrayView line;
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, "a");
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line.size(), longLine.size());
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, "b");
    EXPECT_FALSE(in.ReadLine(line));
}

TEST_F(FileSectionTest, TextIsWindows1252)
{
    const QString file = path("cp.txt");
    // Bytes above 0x7F are read as Windows-1252, as the expected string shows.
    WriteBytes(file, QByteArray("caf\xE9 \x80 \x93q\x94\r\n"));
    CTextFile in;
    ASSERT_TRUE(in.OpenRead(file));
    QString line;
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, QString::fromUtf8("café € “q”"));

    CTextFile out;
    ASSERT_TRUE(out.OpenWrite(file));
    // Characters outside the code page are written as ?, and the line gets a CRLF.
    out.WriteLine(QStringView(u"café € “q” 漢"));
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(ReadBytes(file), QByteArray("caf\xE9 \x80 \x93q\x94 ?\r\n"));
}

TEST_F(FileSectionTest, UncommittedWriteLeavesTheOldFile)
{
    const QString file = path("keep.txt");
    WriteBytes(file, "old\r\n");
    {
        // The write is never committed, so the old contents stay when out goes out of scope.
        CTextFile out;
        ASSERT_TRUE(out.OpenWrite(file));
        out.WriteLine(QByteArrayView("new"));
    }
    EXPECT_EQ(ReadBytes(file), QByteArray("old\r\n"));
}

} // namespace
