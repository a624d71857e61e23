// The named-value lookups of the model reader: the one-pass and copy-free forms give what the
// token-by-token lookup gives, on the lines the model file has and on odd spacing.
#include "document/model_line_source.h"

#include <QList>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The reference: the value after the first token equal to name, tokens split at single blanks
// and trimmed.
bool Reference(QByteArrayView name, QByteArrayView line, QByteArray &value)
{
    const QList<QByteArray> tokens = line.toByteArray().split(' ');
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].trimmed() == name) {
            value = tokens[i + 1].trimmed();
            return true;
        }
    }
    return false;
}

TEST(ModelLineSource, NamedValuesAreTheTokenAfterTheFirstMatchingName)
{
    const char *const lines[] = {
        "4 x: -2.5 y: -2.5",
        "5 x: 1e-3\ty: 7 ",
        "6 x:  3 y: 4", // two blanks: the value is the empty token
        "7 x: y: 5", // "y:" is x's value and a name of its own
        "8 y: 1 x: 2",
        "9 x: 1",
        "x:",
        "",
        "10 x: 1 y: 2 x: 3 y: 4",
        "11 X: 1 y: 2",
        "1 type: lst_element material: rock1 nodes: [4,96557,5,96558,114,96559]",
        "2 nodes: [1,2,3] type: material: rock2", // "material:" is type's value and a name
        "3 material: rock1  nodes: [1,2,3]",
        "4 type:\tcst_element nodes: [5,6,7]\r",
        "12 x: 1 y: ", // a trailing blank: y's value is the empty token after it
        " x: 1 y: 2",
        "13 x: 1 y:",
        "14 x:\t1 y:2 y: 3",
        "x: x: y: y: 1",
        // Near the writers' form: the quick reading of it must agree with the slow one.
        "4 x: -2.5 y: -2.5 x: 3",
        "4 x: \t1 y: 2",
        "4 x: 1\t y: 2",
        "4 x: y: y: 5",
        "4 x: 1 y: 2\r",
        "4 x: 1  y: 2",
        "4  x: 1 y: 2",
        "4 x: 1 y: \t",
        "4 x: 1 x: 2 y: 3",
        "4 x: 1 z: 2 y: 3",
        "007 y: 1 x: 2",
        "4x: 1 y: 2",
        "4 x: 1 y:  ",
        "1 type: nodes: material: rock1",
        "1 type: lst_element material: rock1 nodes: [4,9661,5,9662,40,9663] extra: 1",
        "1 type: a\tb material: c nodes: d",
        "1 type: lst_element material: rock1 nodes: [4,9661,5] nodes: [1]",
        "1 material: rock1 type: cst_element nodes: [1,2,3]",
        "1 type: lst_element material: rock1",
    };
    for (const char *text : lines) {
        SCOPED_TRACE(text);
        const QByteArrayView line(text);
        for (const char *name : {"x:", "y:", "type:", "nodes:", "material:"}) {
            QByteArray expected;
            const bool has = Reference(name, line, expected);
            QByteArray value;
            EXPECT_EQ(GetNamedValue(name, line, value), has) << name;
            QByteArrayView view;
            EXPECT_EQ(GetNamedView(name, line, view), has) << name;
            if (has) {
                EXPECT_EQ(value, expected) << name;
                EXPECT_EQ(view.toByteArray(), expected) << name;
            }
        }
        // The element line's three names in one pass.
        const QByteArrayView names[3] = {"nodes:", "type:", "material:"};
        QByteArrayView views[3];
        const unsigned found = GetNamedViewSet(names, line, views);
        for (int i = 0; i < 3; ++i) {
            QByteArray expected;
            const bool has = Reference(names[i], line, expected);
            EXPECT_EQ(bool(found & (1u << i)), has) << i;
            if (has)
                EXPECT_EQ(views[i].toByteArray(), expected) << i;
        }
        QByteArray x, y;
        const bool both = Reference("x:", line, x) && Reference("y:", line, y);
        QByteArrayView xView, yView;
        ASSERT_EQ(GetNamedViews("x:", "y:", line, xView, yView), both);
        if (both) {
            EXPECT_EQ(xView.toByteArray(), x);
            EXPECT_EQ(yView.toByteArray(), y);
        }
    }
}

// A single number reads as the scanner reads it with "%lg" or "%d": blanks first, a sign, the
// number up to its first stranger, saturation of huge integers, and no number at all.
TEST(ModelLineSource, SingleNumbersReadAsTheScannerReadsThem)
{
    const char *texts[] = {"-2.3529411764705883",
                           "  12.5 rest",
                           "+3",
                           "-0",
                           "1e5",
                           "1e999",
                           "-1e999",
                           "inf",
                           "nan",
                           "",
                           "   ",
                           "x1",
                           ".5",
                           "5.",
                           "-",
                           "+-1",
                           "99999999999999999999",
                           "-99999999999999999999",
                           "2147483648",
                           "\t7\r",
                           "0x10",
                           "1,5"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        double scanned = -7.0;
        double single = -7.0;
        const bool readReal = ScanValues(text, "%lg", {&scanned}) == 1;
        EXPECT_EQ(ScanDouble(text, single), readReal);
        if (readReal && !std::isnan(scanned))
            EXPECT_EQ(single, scanned);
        int scannedInt = -7;
        int singleInt = -7;
        const bool readInt = ScanValues(text, "%d", {&scannedInt}) == 1;
        EXPECT_EQ(ScanInt(text, singleInt), readInt);
        EXPECT_EQ(singleInt, scannedInt);
    }
}

// Every number reads bit for bit as from_chars reads it, and stops where it stops: the model's
// coordinates (seventeen digits), halfway cases between two doubles, long and short digit strings,
// many decimals, signs, zeros and exponents.
TEST(ModelLineSource, NumbersReadBitForBitAsFromChars)
{
    std::vector<std::string> texts = {"-2.3529411764705883",
                                      "2.2058823529411766",
                                      "0.1470588235294117",
                                      "9007199254740993",
                                      "9007199254740992.5",
                                      "9007199254740993.0000000001",
                                      "1.00000000000000011102230246251565",
                                      "0.30000000000000004",
                                      "123456789012345678.9",
                                      "1234567890123456789",
                                      "12345678901234567890",
                                      "0.000000000000000000000000001",
                                      "0.0000000000000000000000000001",
                                      "-0",
                                      "-0.0",
                                      "0.",
                                      ".5",
                                      "-.5",
                                      "5.",
                                      "1e5",
                                      "1.5e-7",
                                      "1.5E+3",
                                      "1e",
                                      "1.5x",
                                      "0x10",
                                      "00012.5000",
                                      "99999999999999999999",
                                      "4.9406564584124654e-324",
                                      "2.2250738585072011e-308",
                                      "1.7976931348623157e308",
                                      "0.1",
                                      "0.2",
                                      "0.7",
                                      "1.1",
                                      "3.3333333333333335",
                                      "7.450580596923828125e-9",
                                      "0.000000007450580596923828125",
                                      "-",
                                      ".",
                                      "-.",
                                      "",
                                      "inf",
                                      "1,5",
                                      "18446744073709551615",
                                      "9999999999999999999",
                                      "0.9999999999999999999"};
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 200000; ++i) {
        // Up to twenty digits with the point anywhere, sometimes a sign and leading zeros.
        const int length = 1 + int(random() % 20);
        std::string text = random() % 3 == 0 ? "-" : "";
        if (random() % 8 == 0)
            text += "000";
        const int point = int(random() % std::uint64_t(length + 1));
        for (int d = 0; d < length; ++d) {
            if (d == point)
                text += '.';
            text += char('0' + random() % 10);
        }
        texts.push_back(text);
    }
    // Exact halves between neighbouring doubles, and the doubles next to them, in full.
    for (int i = 0; i < 20000; ++i) {
        const double a = std::ldexp(double(random() >> 11), -int(random() % 60));
        char buffer[64];
        const auto printed
            = std::to_chars(buffer, buffer + sizeof buffer, a, std::chars_format::fixed);
        texts.emplace_back(buffer, printed.ptr);
        const std::string shortest(buffer, std::to_chars(buffer, buffer + sizeof buffer, a).ptr);
        texts.push_back(shortest);
    }
    for (int e = 0; e < 60; ++e) {
        const double a = std::ldexp(double((std::uint64_t(1) << 53) + 1), -e);
        char buffer[128];
        texts.emplace_back(
            buffer,
            std::to_chars(buffer, buffer + sizeof buffer, a / 2 + a / 2, std::chars_format::fixed)
                .ptr);
    }
    int compared = 0;
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        double expected = -7.0;
        const char *begin = text.data();
        const char *end = begin + text.size();
        const auto result = std::from_chars(begin, end, expected, std::chars_format::general);
        const bool valid = result.ec == std::errc() && result.ptr != begin;
        double read = -7.0;
        ASSERT_EQ(ScanDouble(QByteArrayView(begin, end - begin), read), valid);
        if (!valid)
            continue;
        std::uint64_t expectedBits = 0, readBits = 0;
        std::memcpy(&expectedBits, &expected, sizeof expected);
        std::memcpy(&readBits, &read, sizeof read);
        ASSERT_EQ(readBits, expectedBits);
        // Where the number stops: the next conversion starts there.
        int after = -1;
        double first = 0.0;
        const std::string withTail = text + " 42";
        ASSERT_EQ(ScanValues(QByteArrayView(withTail.data(), qsizetype(withTail.size())), "%lg %d",
                             {&first, &after}),
                  result.ptr == end ? 2 : 1);
        ++compared;
    }
    EXPECT_GT(compared, 200000);
}

// A node line in the writers' form reads quickly, and gives what the named lookup and the number
// scanner give; any other form is left to them.
TEST(ModelLineSource, WrittenNodeLinesReadAsTheNamedLookupReadsThem)
{
    const struct
    {
        const char *line;
        bool written;
    } cases[] = {
        {"4 x: -2.5 y: -2.5", true},
        {"38 x: -2.3529411764705883 y: 2.2058823529411766", true},
        {"5 x: 0 y: -0", true},
        {"6 x: 1.5 y: 2 rest", true},
        {"7 x: 1e3 y: 2", false},
        {"8 x: 1 y: 2e-3", false},
        {"9 x: +1 y: 2", false},
        {"10 x: 1  y: 2", false},
        {"11  x: 1 y: 2", false},
        {"12 y: 1 x: 2", false},
        {"13 x: 1\ty: 2", false},
        {"14 x: 1 y:", false},
        {"15 x: 1", false},
        {"x: 1 y: 2", false},
        {"16 x: 1.5.5 y: 2", false},
        {"17 x: 1 y: 2\r", false},
        {"18 x: 12345678901234567890 y: 2", false},
        {"19 x: inf y: 2", false},
        {"20 x: - y: 2", false},
        {"21 x: .5 y: 5.", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        double x = -7.0, y = -7.0;
        ASSERT_EQ(ReadWrittenNodeLine(c.line, x, y), c.written);
        if (!c.written)
            continue;
        QByteArrayView xText, yText;
        ASSERT_TRUE(GetNamedViews("x:", "y:", c.line, xText, yText));
        double xScanned = 0.0, yScanned = 0.0;
        ASSERT_TRUE(ScanDouble(xText, xScanned) && ScanDouble(yText, yScanned));
        EXPECT_EQ(std::signbit(x), std::signbit(xScanned));
        EXPECT_EQ(x, xScanned);
        EXPECT_EQ(std::signbit(y), std::signbit(yScanned));
        EXPECT_EQ(y, yScanned);
    }
}

// An element line in the writers' form reads quickly, with the values the named lookup gives;
// any other form is left to the lookup.
TEST(ModelLineSource, WrittenElementLinesReadAsTheNamedLookupReadsThem)
{
    const struct
    {
        const char *line;
        bool written;
    } cases[] = {
        {"1 type: lst_element material: rock1 nodes: [4,9661,5,9662,40,9663]", true},
        {"2 type: cst_element material: rock12 nodes: [4,5,6] extra", true},
        {"3 type: a\tb material: c nodes: d", true},
        {"4 type: lst_element material: rock1 nodes: [4,5,6]\t", false},
        {"5 type: \tlst_element material: rock1 nodes: [4,5,6]", false},
        {"6 type: material: rock1 nodes: [4,5,6]", false},
        {"7 type: x material: nodes: nodes: [1]", false},
        {"8 type: x material: y: nodes: [1]", false},
        {"9 type: x  material: y nodes: [1]", false},
        {"10 material: y type: x nodes: [1]", false},
        {"11 type: x material: y", false},
        {"12 type: x material: y nodes:", false},
        {"13 type: x material: y nodes: ", false},
        {"type: x material: y nodes: [1]", false},
        {"14 type: x material: y nodes: [1] nodes: [2]", true},
    };
    const QByteArrayView names[3] = {"type:", "material:", "nodes:"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        QByteArrayView quick[3];
        ASSERT_EQ(ReadWrittenElementLine(c.line, quick[0], quick[1], quick[2]), c.written);
        if (!c.written)
            continue;
        QByteArrayView looked[3];
        ASSERT_EQ(GetNamedViewSet(names, c.line, looked), 7u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(quick[i].toByteArray(), looked[i].toByteArray()) << i;
    }
}

// The number of a deletion entry reads as the named lookup reads it, whatever the entry's form.
TEST(ModelLineSource, ElementEntryNumbersReadAsTheNamedLookupReadsThem)
{
    const char *const lines[] = {"element: 1",
                                 "element: 123456789",
                                 "element: 1234567890",
                                 "element: 99999999999",
                                 "element: 12 rest",
                                 "element: 12x",
                                 "element:  12",
                                 "element: -3",
                                 "element: +3",
                                 "element: ",
                                 "element:",
                                 "element:\t7",
                                 "7 element: 8",
                                 "elements: 9",
                                 "element: 0012",
                                 ""};
    for (const char *text : lines) {
        SCOPED_TRACE(text);
        int expected = -7, read = -7;
        const bool has = GetNamedInt("element:", text, expected);
        ASSERT_EQ(ReadElementEntryNumber(text, read), has);
        EXPECT_EQ(read, expected);
    }
}

} // namespace
