/*
 * Tests how QBX_FileSection reads and writes keyed value lines of the form "  key: value". Read
 * hands a body to ReadSection with a path from TempEnvironment and returns the parsed section.
 * RoundTrip builds a writing section, joins its lines with CRLF and parses them back, so written
 * output is checked the way a reader sees it. For scalar values the last Exchange argument
 * decides, per these tests, whether a missing or malformed entry throws QBX_FileSectionException.
 * The cases cover per-type parsing, fixed written forms, quoting, array sub-sections with their
 * counts, named values and a comma-decimal locale.
 */
#include "comma_decimal_locale.h"
#include "framework/files/file_section.h"

#include "section_test_support.h"
#include "temp_environment.h"

#include <QLocale>

#include <clocale>
#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include <gtest/gtest.h>

using namespace sectiontest;

namespace {

class KeyedValuesTest : public TempEnvironment
{
protected:
    // Every test here reads through this one file name, so each call replaces what the previous
    // Read wrote.
    QBX_FileSection Read(const QByteArray &body) { return ReadSection(path("values.txt"), body); }

    // Writes a section through the callback and reads it back as a reader would.
    template<typename Exchange> QBX_FileSection RoundTrip(Exchange exchange)
    {
        QBX_FileSection writer(false, "T");
        exchange(writer);
        QByteArray body;
        // GetLine gives each written line without its line break, so CRLF is added back before the
        // body is parsed again.
        for (int i = 0; i < writer.GetLineCount(); ++i)
            body += writer.GetLine(i).toByteArray() + "\r\n";
        return Read(body);
    }
};

// What a value text reads as under each type; nullopt when the parse fails.
struct ParseCase
{
    const char *text;
    std::optional<double> asDouble;
    std::optional<int> asInt;
    std::optional<bool> asBool;
    std::optional<std::uint32_t> asColour;
};

TEST_F(KeyedValuesTest, ValueTextsParseAsTheirTypesDo)
{
    // Int reads a leading integer and stops, so "-2.5e-3" gives -2 and "12abc" gives 12, while
    // ".5" and the overflowing "99999999999" fail. Where int parses, bool follows it with nonzero
    // as true; otherwise bool takes a case-insensitive yes/no prefix, so "yesterday" is true and
    // "true" fails. A colour needs three comma-separated numbers with the first in the low byte:
    // "255, 0, 0" is 0x0000FF, and "255 0 0" fails.
    const ParseCase cases[] = {
        {"0.1", 0.1, 0, false, std::nullopt},
        {"0", 0.0, 0, false, std::nullopt},
        {"0.0", 0.0, 0, false, std::nullopt},
        {".5", 0.5, std::nullopt, std::nullopt, std::nullopt},
        {"-0", -0.0, 0, false, std::nullopt},
        {"+0", 0.0, 0, false, std::nullopt},
        {"-2.5e-3", -2.5e-3, -2, true, std::nullopt},
        {"12abc", 12.0, 12, true, std::nullopt},
        {"x12", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"Yes", std::nullopt, std::nullopt, true, std::nullopt},
        {"YES", std::nullopt, std::nullopt, true, std::nullopt},
        {"yesterday", std::nullopt, std::nullopt, true, std::nullopt},
        {"no", std::nullopt, std::nullopt, false, std::nullopt},
        {"None", std::nullopt, std::nullopt, false, std::nullopt},
        {"nothing", std::nullopt, std::nullopt, false, std::nullopt},
        {"true", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"2", 2.0, 2, true, std::nullopt},
        {"-1", -1.0, -1, true, std::nullopt},
        {"255, 0, 0", 255.0, 255, true, 0x0000FFu},
        {"255,0,0", 255.0, 255, true, 0x0000FFu},
        {"0, 128, 255", 0.0, 0, false, 0xFF8000u},
        {"256, 0, 0", 256.0, 256, true, 0x000000u},
        {"255 0 0", 255.0, 255, true, std::nullopt},
        {"99999999999", 99999999999.0, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.text);
        // Each text becomes one indented line under key "v", ended with CRLF like the lines
        // RoundTrip produces.
        QBX_FileSection section = Read(QByteArray("  v: ") + c.text + "\r\n");
        // d, i and colour start at 7, which no case produces, so the check that a failed double
        // parse leaves d alone can detect a write.
        double d = 7.0;
        int i = 7;
        bool b = false;
        std::uint32_t colour = 7;
        // Reports whether one exchange returned normally. Only QBX_FileSectionException counts as
        // a failed parse; any other exception escapes and fails the test.
        const auto parses = [&](auto exchange) {
            try {
                exchange();
                return true;
            } catch (const QBX_FileSectionException &) {
                return false;
            }
        };
        EXPECT_EQ(parses([&] { section.ExchangeDouble("v", d, true); }), c.asDouble.has_value());
        EXPECT_EQ(parses([&] { section.ExchangeInt("v", i, true); }), c.asInt.has_value());
        EXPECT_EQ(parses([&] { section.ExchangeBool("v", b, true); }), c.asBool.has_value());
        EXPECT_EQ(parses([&] { section.ExchangeColour("v", colour, true); }),
                  c.asColour.has_value());
        if (c.asDouble) {
            EXPECT_EQ(d, *c.asDouble);
            // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is compared separately for
            // the "-0" case.
            EXPECT_EQ(std::signbit(d), std::signbit(*c.asDouble));
        } else {
            EXPECT_EQ(d, 7.0); // a failed parse leaves the variable alone
        }
        if (c.asInt) {
            EXPECT_EQ(i, *c.asInt);
        }
        if (c.asBool) {
            EXPECT_EQ(b, *c.asBool);
        }
        if (c.asColour) {
            EXPECT_EQ(colour, *c.asColour);
        }
    }
}

TEST_F(KeyedValuesTest, PointsNeedACommaDirectlyAfterTheFirstNumber)
{
    QBX_FileSection section = Read("  a: 1.5, -2\r\n"
                                   "  b: 1.5 2\r\n"
                                   "  c: 3,4\r\n");
    double x = 0, y = 0;
    section.ReadWritePoint("a", x, y, true);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2.0);
    // A space in place of the comma makes the whole point fail. "3,4" shows that no space is
    // needed after the comma.
    EXPECT_THROW(section.ReadWritePoint("b", x, y, true), QBX_FileSectionException);
    section.ReadWritePoint("c", x, y, true);
    EXPECT_EQ(x, 3.0);
    EXPECT_EQ(y, 4.0);
}

TEST_F(KeyedValuesTest, ValuesAreWrittenInTheirFixedForms)
{
    QBX_FileSection section(false, "T");
    double tenth = 0.1, third = 1.0 / 3.0, big = 1e20, negativeZero = -0.0;
    int count = -3;
    long number = 2147483647;
    bool yes = true, no = false;
    std::uint32_t red = 0x0000FF;
    double px = 1.25, py = -2.0;
    QString text = QStringLiteral("C:\\models\\new \"plan\"");
    section.ExchangeDouble("tenth", tenth, true);
    section.ExchangeDouble("third", third, true);
    section.ExchangeDouble("big", big, true);
    section.ExchangeDouble("zero", negativeZero, true);
    section.ExchangeInt("count", count, true);
    section.ExchangeLong("number", number, true);
    section.ExchangeBool("yes", yes, true);
    section.ExchangeBool("no", no, true);
    section.ExchangeColour("red", red, true);
    section.ExchangePoint("p", px, py, true);
    section.ExchangeString("text", text, true);
    // Lines joins the lines with LF. The expected text shows doubles with up to 15 significant
    // digits and exponent form for 1e20, and a kept minus on zero. Bools are written as yes/no,
    // colours as three numbers low byte first, and points as "x, y". Strings are wrapped in quotes
    // with backslashes and inner quotes written as they are.
    EXPECT_EQ(Lines(section),
              QByteArray("  tenth: 0.1\n"
                         "  third: 0.333333333333333\n"
                         "  big: 1e+20\n"
                         "  zero: -0\n"
                         "  count: -3\n"
                         "  number: 2147483647\n"
                         "  yes: yes\n"
                         "  no: no\n"
                         "  red: 255, 0, 0\n"
                         "  p: 1.25, -2\n"
                         "  text: \"C:\\models\\new \"plan\"\"\n"));
}

TEST_F(KeyedValuesTest, EveryValueTypeRoundTrips)
{
    // tiny is the smallest subnormal double and pi has 15 significant digits, so both must come
    // back exactly from the written text.
    double negativeZero = -0.0, tiny = 4.9e-324, pi = 3.14159265358979;
    int integer = -2147483647 - 1;
    long number = -5;
    bool flag = true;
    std::uint32_t colour = 0x00336699;
    double px = -1e-7, py = 123456.789;
    QString quotes = QStringLiteral("say \"hi\" \"");
    // The text holds a CRLF, the section's end marker on its own line and control bytes. A string
    // must carry all of these without ending the line or the section.
    QString lines = QStringLiteral("first line\r\nDrawing Tools End\nT end:\x1b\x1a"
                                   "end");
    QString empty;
    std::vector<double> noDoubles;
    std::vector<std::uint8_t> noFlags;
    std::vector<double> doubles = {1.5, -0.0, 1e300};
    std::vector<std::uint8_t> flags = {1, 0, 1};
    struct Point
    {
        double x = 0, y = 0;
    };
    std::vector<Point> points = {{1, 2}, {3, 4}};
    std::vector<Point> noPoints;

    QBX_FileSection section = RoundTrip([&](QBX_FileSection &w) {
        w.ExchangeDouble("negative zero", negativeZero, true);
        w.ExchangeDouble("tiny", tiny, true);
        w.ExchangeDouble("pi", pi, true);
        w.ExchangeInt("integer", integer, true);
        w.ExchangeLong("number", number, true);
        w.ExchangeBool("flag", flag, true);
        w.ExchangeColour("colour", colour, true);
        w.ExchangePoint("point", px, py, true);
        w.ExchangeString("quotes", quotes, true);
        w.ExchangeString("lines", lines, true);
        w.ExchangeString("empty", empty, true);
        w.ExchangeDoubleArray("no doubles", noDoubles, true);
        w.ExchangeBoolArray("no flags", noFlags, true);
        w.ExchangeDoubleArray("doubles", doubles, true);
        w.ExchangeBoolArray("flags", flags, true);
        w.ExchangePointArray("points", points, true);
        w.ExchangePointArray("no points", noPoints, true);
    });

    // Each receiver is seeded unlike the value written, and the receivers for empty sources start
    // non-empty, so a read that was skipped instead of performed fails a check below.
    double rNegativeZero = 1, rTiny = 0, rPi = 0, rPx = 0, rPy = 0;
    int rInteger = 0;
    long rNumber = 0;
    bool rFlag = false;
    std::uint32_t rColour = 0;
    QString rQuotes, rLines, rEmpty = QStringLiteral("not empty");
    std::vector<double> rNoDoubles = {9}, rDoubles;
    std::vector<std::uint8_t> rNoFlags = {1}, rFlags;
    std::vector<Point> rPoints, rNoPoints = {{5, 5}};
    section.ExchangeDouble("negative zero", rNegativeZero, true);
    section.ExchangeDouble("tiny", rTiny, true);
    section.ExchangeDouble("pi", rPi, true);
    section.ExchangeInt("integer", rInteger, true);
    section.ExchangeLong("number", rNumber, true);
    section.ExchangeBool("flag", rFlag, true);
    section.ExchangeColour("colour", rColour, true);
    section.ExchangePoint("point", rPx, rPy, true);
    section.ExchangeString("quotes", rQuotes, true);
    section.ExchangeString("lines", rLines, true);
    section.ExchangeString("empty", rEmpty, true);
    section.ExchangeDoubleArray("no doubles", rNoDoubles, true);
    section.ExchangeBoolArray("no flags", rNoFlags, true);
    section.ExchangeDoubleArray("doubles", rDoubles, true);
    section.ExchangeBoolArray("flags", rFlags, true);
    section.ExchangePointArray("points", rPoints, true);
    section.ExchangePointArray("no points", rNoPoints, true);

    EXPECT_EQ(rNegativeZero, 0.0);
    EXPECT_TRUE(std::signbit(rNegativeZero));
    EXPECT_EQ(rTiny, tiny);
    EXPECT_EQ(rPi, pi);
    EXPECT_EQ(rInteger, integer);
    EXPECT_EQ(rNumber, number);
    EXPECT_EQ(rFlag, flag);
    EXPECT_EQ(rColour, colour);
    EXPECT_EQ(rPx, px);
    EXPECT_EQ(rPy, py);
    EXPECT_EQ(rQuotes, quotes);
    EXPECT_EQ(rLines, lines);
    EXPECT_EQ(rEmpty, QString());
    EXPECT_TRUE(rNoDoubles.empty());
    EXPECT_TRUE(rNoFlags.empty());
    EXPECT_EQ(rDoubles, doubles);
    // The -0.0 inside the array must keep its sign, which vector equality alone would not show.
    EXPECT_TRUE(std::signbit(rDoubles[1]));
    EXPECT_EQ(rFlags, flags);
    ASSERT_EQ(rPoints.size(), 2u);
    EXPECT_EQ(rPoints[1].x, 3.0);
    EXPECT_EQ(rPoints[1].y, 4.0);
    EXPECT_TRUE(rNoPoints.empty());
}

TEST_F(KeyedValuesTest, StringWithLineBreaksStaysOnOneLineAndCannotCloseTheSection)
{
    QBX_FileSection section(false, "T");
    QString text = QStringLiteral("a\r\nDrawing Tools End\r\nb");
    section.ExchangeString("s", text, true);
    ASSERT_EQ(section.GetLineCount(), 1);
    EXPECT_FALSE(section.GetLine(0).contains('\n'));
    EXPECT_FALSE(section.GetLine(0).contains('\r'));
    // The expected line shows each CR and LF written as an escape byte followed by the letter r or
    // n, all inside the quotes, so the marker text stays part of the value.
    EXPECT_EQ(section.GetLine(0), QByteArray("  s: \"a\x1br\x1bnDrawing Tools End\x1br\x1bnb\""));
}

TEST_F(KeyedValuesTest, QuotedStringsNeedQuotesAtBothEnds)
{
    QBX_FileSection section = Read("  empty: \"\"\r\n"
                                   "  bare: text\r\n"
                                   "  one: \"\r\n"
                                   "  inner: \"a \"b\" c\"  \r\n");
    QString text = QStringLiteral("x");
    section.ExchangeString("empty", text, true);
    EXPECT_EQ(text, QString());
    EXPECT_THROW(section.ExchangeString("bare", text, true), QBX_FileSectionException);
    // A single quote cannot serve as both ends. The inner case shows the value runs between the
    // first and last quote, with the blanks after the closing quote ignored.
    EXPECT_THROW(section.ExchangeString("one", text, true), QBX_FileSectionException);
    section.ExchangeString("inner", text, true);
    EXPECT_EQ(text, QStringLiteral("a \"b\" c"));
}

TEST_F(KeyedValuesTest, ArrayCountLargerThanTheSectionIsRefused)
{
    // Arrays live in a "name start:"/"name end:" sub-section holding a typed array block with a
    // count line. A count of 2000000000 is more than the section has lines, and -1 is negative;
    // both are refused.
    QBX_FileSection section = Read("  outline start:\r\n"
                                   "    dpoint array start:\r\n"
                                   "      num points: 2000000000\r\n"
                                   "      0: 1, 2\r\n"
                                   "    dpoint array end:\r\n"
                                   "  outline end:\r\n"
                                   "  values start:\r\n"
                                   "    num: -1\r\n"
                                   "  values end:\r\n");
    struct Point
    {
        double x = 0, y = 0;
    };
    std::vector<Point> points = {{7, 7}};
    std::vector<double> values = {7};
    // When not required, the refused counts raise nothing and neither vector changes.
    section.ExchangePointArray("outline", points, false);
    section.ExchangeDoubleArray("values", values, false);
    EXPECT_EQ(points.size(), 1u);
    EXPECT_EQ(values.size(), 1u);
    try {
        section.ExchangePointArray("outline", points, true);
        FAIL() << "no exception";
    } catch (const QBX_FileSectionException &error) {
        EXPECT_EQ(error.GetMessage(),
                  QStringLiteral("Could not read variable of type "
                                 "\"Integer\" with name \"num points\""));
    }
    EXPECT_THROW(section.ExchangeDoubleArray("values", values, true), QBX_FileSectionException);
    // The error names the count entry, so the refusal comes while reading the count and before any
    // resize, which the unchanged size confirms.
    EXPECT_EQ(points.size(), 1u);
}

TEST_F(KeyedValuesTest, MissingArrayElementRaisesAfterTheArrayWasResized)
{
    QBX_FileSection section = Read("  outline start:\r\n"
                                   "    dpoint array start:\r\n"
                                   "      num points: 3\r\n"
                                   "      0: 1, 2\r\n"
                                   "      1: 3, 4\r\n"
                                   "    dpoint array end:\r\n"
                                   "  outline end:\r\n");
    struct Point
    {
        double x = 0, y = 0;
    };
    std::vector<Point> points;
    try {
        section.ExchangePointArray("outline", points, true);
        FAIL() << "no exception";
    } catch (const QBX_FileSectionException &error) {
        EXPECT_EQ(error.GetMessage(),
                  QStringLiteral("Could not find variable of type "
                                 "\"2D Point\" with name \"2\""));
    }
    // The vector was already resized to the count of 3 when element "2" was found missing, so a
    // failed read can leave default points at the end.
    EXPECT_EQ(points.size(), 3u);
}

TEST_F(KeyedValuesTest, MissingSubSectionOfAnArrayIsSilentEvenWhenRequired)
{
    QBX_FileSection section = Read("  a: 1\r\n");
    std::vector<double> values = {1, 2};
    // The array's sub-section is absent, so nothing is read, no exception is raised even though
    // required is true, and the vector keeps both entries.
    section.ExchangeDoubleArray("values", values, true);
    EXPECT_EQ(values.size(), 2u);
}

TEST_F(KeyedValuesTest, IgnoreMissingKeepsTheVariableButMalformedValuesStillRaise)
{
    QBX_FileSection section = Read("  bad: x\r\n");
    // SetIgnoreMissing returns the previous setting, false here. While it is on, a missing
    // required key is skipped, but the malformed "bad" still throws.
    EXPECT_FALSE(section.SetIgnoreMissing(true));
    int missing = 5;
    section.ExchangeInt("missing", missing, true);
    EXPECT_EQ(missing, 5);
    int bad = 5;
    EXPECT_THROW(section.ExchangeInt("bad", bad, true), QBX_FileSectionException);
    // Restoring the setting returns true, the value just replaced, and afterwards the missing
    // required key throws again.
    EXPECT_TRUE(section.SetIgnoreMissing(false));
    EXPECT_THROW(section.ExchangeInt("missing", missing, true), QBX_FileSectionException);
    section.ExchangeInt("missing", missing, false);
    // With required false, even the malformed value raises nothing and bad stays 5.
    section.ExchangeInt("bad", bad, false);
    EXPECT_EQ(bad, 5);
}

TEST_F(KeyedValuesTest, ColourValueExchangesACopy)
{
    QBX_FileSection section = Read("  c: 1, 2, 3\r\n");
    const std::uint32_t given = 0x00ABCDEF;
    // The value is returned rather than written through a reference, so a const input works. "1,
    // 2, 3" packs 1 into the low byte, giving 0x030201, and a missing optional key returns the
    // given value.
    EXPECT_EQ(section.ExchangeColourValue("c", given, true), 0x00030201u);
    EXPECT_EQ(section.ExchangeColourValue("missing", given, false), given);
}

// A list with the lookups of QBX_NamedValueList.
struct SmallNamedList
{
    // Knows two names; any other value maps to "One" and any other name to 1. exact chooses
    // case-sensitive matching.
    QString GetName(int value) const
    {
        return value == 1 ? QStringLiteral("One")
            : value == 2  ? QStringLiteral("Two")
                          : QStringLiteral("One");
    }
    int GetValue(const QString &name, bool exact) const
    {
        const Qt::CaseSensitivity cs = exact ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (name.compare(QStringLiteral("One"), cs) == 0)
            return 1;
        if (name.compare(QStringLiteral("Two"), cs) == 0)
            return 2;
        return 1; // the default entry
    }
};

TEST_F(KeyedValuesTest, NamedValuesAreWrittenByNameAndUnlistedNamesReadAsTheDefault)
{
    const SmallNamedList list;
    int two = 2;
    QBX_FileSection section = RoundTrip([&](QBX_FileSection &w) {
        w.ExchangeNamedValue("kind", two, list, true);
        // Raw lines appended after the written one supply a name outside the list and a listed
        // name in the wrong case.
        w.AppendLine(QByteArrayView("  other: \"Three\""));
        w.AppendLine(QByteArrayView("  lower: \"two\""));
    });
    EXPECT_EQ(section.GetLine(0), QByteArray("  kind: \"Two\""));
    int value = 0;
    section.ExchangeNamedValue("kind", value, list, true);
    EXPECT_EQ(value, 2);
    section.ExchangeNamedValue("other", value, list, true);
    EXPECT_EQ(value, 1);
    value = 2;
    // Case-insensitive matching would turn "two" into 2, so getting 1 shows the section asks the
    // list for an exact match.
    section.ExchangeNamedValue("lower", value, list, true);
    EXPECT_EQ(value, 1);
    value = 2;
    // An absent optional key still changes value from 2 to the list default 1.
    section.ExchangeNamedValue("absent", value, list, false);
    EXPECT_EQ(value, 1);
}

TEST_F(KeyedValuesTest, NumbersIgnoreACommaDecimalLocale)
{
    // Held in an optional so it can be reset before the checks: the writes and reads run under the
    // comma locale, and the comparisons run after it is gone.
    std::optional<CommaDecimalLocale> comma(std::in_place);

    double value = 2.5;
    double px = 0.5, py = -1.25;
    QBX_FileSection section = RoundTrip([&](QBX_FileSection &w) {
        w.ExchangeDouble("v", value, true);
        w.ExchangePoint("p", px, py, true);
    });
    double read = 0, rx = 0, ry = 0;
    section.ExchangeDouble("v", read, true);
    section.ExchangePoint("p", rx, ry, true);

    comma.reset();
    // The written text keeps a point as decimal separator, and the values read back exactly.
    EXPECT_EQ(section.GetLine(0), QByteArray("  v: 2.5"));
    EXPECT_EQ(section.GetLine(1), QByteArray("  p: 0.5, -1.25"));
    EXPECT_EQ(read, 2.5);
    EXPECT_EQ(rx, 0.5);
    EXPECT_EQ(ry, -1.25);
}

} // namespace
