// The converter's numbers reach the cache bit for bit as std::from_chars reads them (a leading
// plus sign allowed, as the compute engine's scanf-style files may have it), and node lines whose
// number no int holds are left out without ending the list.
#include "framework/files/token_file.h"
#include "results/result_cache_converter.h"

#include "temp_environment.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Nodal
{
    int node;
    double x;
    double y;
};

std::vector<Nodal> ConvertNodalLines(const QString &folder, const std::vector<std::string> &lines)
{
    QDir().mkpath(folder);
    QFile text(folder + "/stage.r01");
    EXPECT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("# displacements\n");
    for (const std::string &line : lines)
        text.write((line + "\n").c_str());
    text.write("\n");
    text.close();
    CResultCacheConverter converter({}, text.fileName(), folder + "/stage.cache");
    EXPECT_TRUE(converter.Convert(ResultFamily::Stress).cacheWritten);

    std::vector<Nodal> records;
    CTokenFile cache;
    EXPECT_TRUE(cache.Open(folder + "/stage.cache", CTokenFile::kModeRead));
    EXPECT_TRUE(cache.FindSection("displacements", true));
    for (;;) {
        std::int32_t node = 0;
        if (!cache.ReadInt(node) || node == -1)
            break;
        Nodal record {node, 0, 0};
        cache.ReadDouble(record.x);
        cache.ReadDouble(record.y);
        records.push_back(record);
    }
    return records;
}

double Expected(const std::string &text)
{
    const char *start = text.c_str();
    if (*start == '+')
        ++start;
    double value = 0;
    const auto result = std::from_chars(start, text.c_str() + text.size(), value);
    EXPECT_EQ(result.ec, std::errc()) << text;
    return value;
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST_F(TempEnvironment, ConvertedNumbersAreBitForBitThoseOfFromChars)
{
    std::vector<std::string> numbers = {
        "0",
        "-0",
        "0.0",
        "1",
        "-1",
        "+2.5",
        "5.",
        ".5",
        "-.25",
        "1e5",
        "1E+05",
        "1e-5",
        "1.5e22",
        "1.5e23",
        "7e-23",
        "1e-300",
        "1.7976931348623157e308",
        "0.000123",
        "100",
        "1.50",
        "0.1",
        "0.3",
        "123456789012345",
        "1234567890123456",
        "9007199254740993",
        "3.14159265358979323846",
        "000000000042.5",
        "2.2250738585072014e-308",
        "4.9e-324",
        "123.456e-10",
        "-9.87654321e+02",
    };
    // The forms the compute engine writes: ten significant digits, and the shortest exact form,
    // of random values.
    QRandomGenerator random(7);
    char buffer[64];
    for (int i = 0; i < 400; ++i) {
        // The mantissa before the exponent, in statements of their own: the operands of one
        // expression are drawn in the compiler's order.
        const double mantissa = random.generateDouble() - 0.5;
        const double value = mantissa * std::pow(10.0, random.bounded(-12, 12));
        // Locale-independent %.10g.
        auto end
            = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
        numbers.emplace_back(buffer, end.ptr);
        end = std::to_chars(buffer, buffer + sizeof buffer, value);
        numbers.emplace_back(buffer, end.ptr);
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        lines.push_back(std::to_string(i + 4) + " " + numbers[i] + " "
                        + numbers[numbers.size() - 1 - i]);
    const std::vector<Nodal> records = ConvertNodalLines(path("numbers"), lines);
    ASSERT_EQ(records.size(), numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(records[i].node, int(i) + 4);
        EXPECT_TRUE(SameBits(records[i].x, Expected(numbers[i]))) << numbers[i];
        EXPECT_TRUE(SameBits(records[i].y, Expected(numbers[numbers.size() - 1 - i])))
            << numbers[numbers.size() - 1 - i];
    }
}

TEST_F(TempEnvironment, NodeLinesWhoseNumberNoIntHoldsAreLeftOutAndTheListGoesOn)
{
    const std::vector<Nodal> records
        = ConvertNodalLines(path("ints"),
                            {"0000000000007 1 2", "2147483647 3 4", "2147483648 5 6", "+04 7 8",
                             "99999999999999999999 9 10"});
    // Lines whose node number no int holds are left out; the list goes on after them.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].node, 7);
    EXPECT_EQ(records[0].x, 1);
    EXPECT_EQ(records[1].node, 2147483647);
    EXPECT_EQ(records[1].y, 4);
    EXPECT_EQ(records[2].node, 4);
    EXPECT_EQ(records[2].x, 7);
}
