/*
 * Checks the text helpers. ParseDouble accepts a single number with blanks around it. It reads the
 * dot as the decimal sign even when the C library uses a comma. NameFiltersFromBarFilter turns
 * bar-separated filter text into Qt name filters.
 */
#include "widgets/control_helpers.h"

#include "framework/files/file_type_filter.h"

#include "comma_decimal_locale.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseDoubleTest, AcceptsWholeNumbersWithBlanksAround)
{
    const std::pair<const char *, double> cases[] = {
        {"3", 3.0}, {"0", 0.0}, {"0.0", 0.0}, {"-1.5", -1.5}, {"  2.5e3\t", 2500.0}, {"+4", 4.0},
    };
    for (const auto &[text, expected] : cases) {
        double value = -99.0;
        EXPECT_TRUE(ParseDouble(text, value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
}

TEST(ParseDoubleTest, RefusesTextsThatAreNotOneNumber)
{
    for (const char *text : {"", "   ", "abc", "1.5x", "1,5", "-0", "+0", ".0", "1 2"}) {
        double value = -99.0;
        EXPECT_FALSE(ParseDouble(text, value)) << text;
    }
    double value = 0.0;
    // A trailing rest fails the call, yet the number read so far, 12, is left in the output.
    EXPECT_FALSE(ParseDouble("12abc", value));
    EXPECT_EQ(value, 12.0);
}

TEST(ParseDoubleTest, CommaLocaleDoesNotChangeTheReading)
{
    const CommaDecimalLocale comma(CommaDecimalLocale::Scope::CLibraryOnly);
    ASSERT_TRUE(comma.cLibraryComma());
    double value = 0.0;
    EXPECT_TRUE(ParseDouble("1.25", value));
    EXPECT_EQ(value, 1.25);
    EXPECT_FALSE(ParseDouble("1,25", value));
}

TEST(NameFiltersTest, BarFilterBecomesQtNameFilters)
{
    // Each label|pattern pair becomes "label (patterns)" with the semicolons turned into spaces,
    // and the closing "||" adds no entry.
    EXPECT_EQ(NameFiltersFromBarFilter("All (*.fea; *.fez)|*.fea;*.fez|Tools (*.vxt)|*.vxt||"),
              QStringList({"All (*.fea; *.fez) (*.fea *.fez)", "Tools (*.vxt) (*.vxt)"}));
    EXPECT_TRUE(NameFiltersFromBarFilter("").isEmpty());
}

} // namespace
