/*
 * Tests the number-to-text helpers FormatNumber, MakeFixedFormat, FormatFixed and FormatDouble,
 * along with GetAcceleratorKeyText and GetProgramFolder. The NumberFormat suite is parameterised:
 * each case runs once plainly and once with a CommaDecimalLocale installed by SetUp. Because the
 * expected texts always use a point, the helpers must not follow the C library or Qt locale. SetUp
 * first proves the comma locale is active, so the second run cannot pass under the C locale by
 * accident.
 */
#include "comma_decimal_locale.h"
#include "framework/settings/accelerator_key_text.h"
#include "framework/settings/number_format.h"
#include "framework/settings/program_folder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeySequence>

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>

namespace {

// Every formatting case runs in the C locale and again under a comma-decimal locale.
class NumberFormat : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // When the C library locale has also switched, printing 2.5 with %g must give a comma. The
        // Qt default locale must use a comma in either case.
        if (GetParam()) {
            m_locale = std::make_unique<CommaDecimalLocale>();
            if (m_locale->cLibraryComma()) {
                char probe[16];
                std::snprintf(probe, sizeof probe, "%g", 2.5);
                ASSERT_STREQ(probe, "2,5"); // the locale really writes a comma
            }
            ASSERT_EQ(QLocale().decimalPoint(), ",");
        }
    }
    void TearDown() override { m_locale.reset(); }

private:
    std::unique_ptr<CommaDecimalLocale> m_locale;
};

INSTANTIATE_TEST_SUITE_P(Locales, NumberFormat, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "CommaDecimal" : "C"; });

struct NumberCase
{
    double value;
    int decimals;
    bool smallAsExponent;
    const char *expected;
};

TEST_P(NumberFormat, FormatNumberTrimsOrSwitchesToExponent)
{
    // Decimals of -1 or below print the %g form. Otherwise the fixed form is used with trailing
    // zeros and the point trimmed; it switches to exponent form with the same decimals when the %g
    // text has an exponent, turning 1234567.0 into "1.235e+06". With smallAsExponent, 0.000123 at
    // 2 decimals prints "1.23e-04" where the fixed form gives "0".
    const NumberCase cases[] = {
        {2.5, 3, false, "2.5"},
        {2.0, 3, false, "2"},
        {0.0, 3, false, "0"},
        {123456.0, 3, false, "123456"},
        {1234567.0, 3, false, "1.235e+06"}, // the %g probe has an exponent
        {1e20, 3, false, "1e+20"},
        {-1e20, 3, true, "-1e+20"},
        {0.1, -1, false, "0.1"},
        {1e-5, -1, false, "1e-05"},
        {1234567.0, -1, false, "1.23457e+06"},
        {120.0, 0, false, "120"}, // no point: nothing trimmed
        {120.0, 0, true, "120"},
        {2.75, 1, false, "2.8"},
        {-0.25, 4, false, "-0.25"},
        {0.000123, 2, true, "1.23e-04"},
        {0.000123, 4, true, "0.0001"},
        {0.000123, 2, false, "0"},
        {-0.000123, 2, true, "-1.23e-04"},
        {0.05, 1, true, "5e-02"},
        {0.05, 2, true, "0.05"},
        {100.001, 2, true, "1e+02"}, // only the digit before the point is looked at
        {100.001, 2, false, "100"},
        {1.5, 2, true, "1.5"},
        {1e-300, 3, true, "1e-300"},
        {0.5, 0, false, "0"}, // %.0f rounds half to even
        {1.5, 0, false, "2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.decimals, c.smallAsExponent), c.expected)
            << c.value << ' ' << c.decimals << ' ' << c.smallAsExponent;
}

TEST_P(NumberFormat, FormatNumberOfNonFiniteValues)
{
    // Non-finite values come out as lowercase inf and nan, whatever the decimals or exponent flag.
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::infinity(), 3, true), "inf");
    EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), 3, false), "-inf");
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), 3, false), "nan");
}

TEST_P(NumberFormat, FormatNumberBelowMinusOnePrintsPercentG)
{
    EXPECT_EQ(FormatNumber(0.125, -2, true), "0.125");
}

TEST_P(NumberFormat, FixedFormKeepsTrailingZerosAndNegativeCountsAsZero)
{
    EXPECT_EQ(MakeFixedFormat(3), "%.3f");
    EXPECT_EQ(MakeFixedFormat(0), "%.0f");
    // A negative count is treated as zero, so FormatFixed(-2, 2.7) rounds to "3".
    EXPECT_EQ(MakeFixedFormat(-2), "%.0f");
    EXPECT_EQ(FormatFixed(3, 2.5), "2.500");
    EXPECT_EQ(FormatFixed(-2, 2.7), "3");
    EXPECT_EQ(FormatFixed(0, 120.0), "120");
    // Unlike FormatNumber, the fixed form keeps trailing zeros and the minus sign of a value that
    // rounds to zero.
    EXPECT_EQ(FormatFixed(3, -0.0004), "-0.000");
    EXPECT_EQ(FormatFixed(2, 1e6), "1000000.00");
}

TEST_P(NumberFormat, FormatDoubleFollowsTheGivenFormat)
{
    const struct
    {
        const char *format;
        double value;
        const char *expected;
    } cases[] = {
        {"%g", 0.5, "0.5"},
        {"%.2f", 3.14159, "3.14"},
        {"%8.3f|", -1.5, "  -1.500|"},
        {"%-8.1f|", 2.25, "2.2     |"},
        {"%+.1e", 12345.0, "+1.2e+04"},
        {"%E", 1.0, "1.000000E+00"},
        {"%lf", 1.0, "1.000000"},
        {"Factor: %g %%", 1.25, "Factor: 1.25 %"},
        {"%05.1f", 2.5, "002.5"},
        {"no conversion", 1.0, "no conversion"},
        {"100%%", 1.0, "100%"},
        {"SRF = %.2f", 1.375, "SRF = 1.38"},
        // Longer than most numbers: printed whole.
        {"%.2f", 1e70,
         "10000000000000000725314363815292351261583744096465219555182101554790400.00"},
        {"%63.1f|", 1.5, "                                                            1.5|"},
        {"%64.1f|", 1.5, "                                                             1.5|"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDouble(c.format, c.value), c.expected) << c.format;
}

TEST_P(NumberFormat, FormatDoubleRefusesFormatsThatAreNotOneDouble)
{
    // An empty result means the format was refused. Refused are other conversions, two
    // conversions, a lone or trailing %, a * width or precision, the L and h modifiers, and widths
    // or precisions in the thousands.
    for (const char *format : {"%s", "%d", "%n", "%g %g", "%", "abc %", "%*f", "%.*f", "%Lf",
                               "%10000f", "%.5000f", "%hf"})
        EXPECT_EQ(FormatDouble(format, 1.0), "") << format;
}

TEST(AcceleratorKeyText, NamesModifiersInCtrlAltShiftOrder)
{
    const struct
    {
        std::uint8_t flags;
        std::uint16_t key;
        const char *expected;
    } cases[] = {
        {kAccelControl | kAccelShift, 'Z', "Ctrl+Shift+Z"},
        {kAccelAlt, 115, "Alt+F4"},
        {kAccelShift | kAccelAlt | kAccelControl, 46, "Ctrl+Alt+Shift+Delete"},
        {kAccelControl, '0', "Ctrl+0"},
        {0, 135, "F24"},
        {0, 112, "F1"},
        {0, 8, "Backspace"},
        {0, 13, "Enter"},
        {0, 27, "Escape"},
        {0, 33, "Page Up"},
        {0, 40, "Down Arrow"},
        {0, 144, "Num Lock"},
        {kAccelControl, 187, "Ctrl++"},
        {kAccelControl, 188, "Ctrl+,"},
        {0, 220, "\\"},
        {0, 222, "'"},
        {0, 192, "~"},
        {kAccelControl, 0, ""},
        {1, 'A', "A"}, // the virtual-key flag changes nothing
    };
    for (const auto &c : cases) {
        const QBX_AccelEntry entry {c.flags, c.key};
        EXPECT_EQ(GetAcceleratorKeyText(&entry), c.expected) << c.key;
    }
    EXPECT_EQ(GetAcceleratorKeyText(nullptr), "");
}

TEST(AcceleratorKeyText, KeysOutsideTheTableAreNamedByQt)
{
    const QBX_AccelEntry add {kAccelControl, 107}; // the keypad's plus key
    const QString text = GetAcceleratorKeyText(&add);
    EXPECT_TRUE(text.startsWith("Ctrl+")) << text.toStdString();
    EXPECT_GT(text.size(), 5) << text.toStdString();
    const QBX_AccelEntry caps {0, 20};
    EXPECT_FALSE(GetAcceleratorKeyText(&caps).isEmpty());
    const QBX_AccelEntry unknown {kAccelAlt, 255};
    // Key 255 has no name, yet the modifier prefix is kept, giving "Alt+" where a key of 0 gives
    // nothing.
    EXPECT_EQ(GetAcceleratorKeyText(&unknown), "Alt+");
}

TEST(ProgramFolder, IsTheFolderOfTheRunningExecutableWithItsSeparator)
{
    const QString folder = GetProgramFolder();
    // The folder ends in a forward slash, so appending the executable's file name must give a path
    // that exists.
    ASSERT_TRUE(folder.endsWith('/')) << folder.toStdString();
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(QFileInfo::exists(folder + executable)) << folder.toStdString();
}

} // namespace
