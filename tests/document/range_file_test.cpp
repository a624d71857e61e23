/*
 * Tests for the range-file parser. ParseRangeFile turns text lines into fixed data ranges keyed by
 * data id, ReadRangeFile does the same for a file on disk, and StandardFixedRanges supplies a
 * fixed set of unrounded ranges. Lines reach the parser as byte views over QByteArrays that the
 * test owns, and the tests expect the first two lines to be skipped as header whatever they hold.
 * A key with two ids yields two ranges, the first a magnitude range and the second a signed range.
 * Reading from a file is expected to give the same numbers when the C locale uses a comma as its
 * decimal separator.
 */
#include "comma_decimal_locale.h"
#include "document/range_file.h"

#include "temp_environment.h"

#include <QFile>

#include <clocale>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The views borrow from the given arrays, so the vector of lines must outlive every use of the
// result; each test keeps its lines in a named local for that reason.
std::vector<QByteArrayView> viewsOf(const std::vector<QByteArray> &lines)
{
    // The vector's range constructor converts each QByteArray into a QByteArrayView over the same
    // bytes.
    return {lines.begin(), lines.end()};
}

} // namespace

TEST(RangeFile, SignedDisplacementGivesMagnitudeAndSignedRanges)
{
    // Only the third line carries data; the two lines before it are skipped as header.
    const std::vector<QByteArray> lines {"header", "header", "Disp_x -0.02 0.005"};
    const auto ranges = ParseRangeFile(viewsOf(lines));
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].dataId, 6015);
    // The magnitude range runs from zero to the larger absolute bound: max(|-0.02|, |0.005|) =
    // 0.02.
    EXPECT_DOUBLE_EQ(ranges[0].minimum, 0.0);
    EXPECT_DOUBLE_EQ(ranges[0].maximum, 0.02);
    EXPECT_EQ(ranges[1].dataId, 6037);
    // The second range keeps the signed bounds exactly as written on the line.
    EXPECT_DOUBLE_EQ(ranges[1].minimum, -0.02);
    EXPECT_DOUBLE_EQ(ranges[1].maximum, 0.005);
    // Both ranges that come from a file line are flagged for rounding, unlike the standard ranges
    // tested further down.
    EXPECT_TRUE(ranges[0].rounded && ranges[1].rounded);
}

TEST(RangeFile, EveryKeySetsItsDataIds)
{
    struct Case
    {
        const char *key;
        std::vector<int> ids;
    };
    // Keys with two ids give two ranges in this order, the first taking the magnitude range as in
    // the previous test.
    const Case cases[] = {
        {"Sigma1", {6011}},
        {"Sigma3", {6012}},
        {"Szz", {6013}},
        {"VoluStrain", {6034}},
        {"ShearStrain", {6035}},
        {"Sigma1_eff", {6025}},
        {"Sigma3_eff", {6026}},
        {"Szz_eff", {6027}},
        {"P", {6044}},
        {"Q", {6045}},
        {"P_eff", {6046}},
        {"Q_eff", {6047}},
        {"Disp_Total", {6017}},
        {"Disp_x", {6015, 6037}},
        {"Disp_y", {6016, 6038}},
        {"Grad_x", {6048, 6039}},
        {"Grad_y", {6049, 6040}},
        {"Discharge_x", {6020, 6050}},
        {"Discharge_y", {6021, 6051}},
        {"Grad_Total", {6041}},
        {"Head_Total", {6022}},
        {"Head_Pressure", {6023}},
        {"Pore_Pressure", {6028}},
        {"Discharge_Total", {6024}},
        {"Perm_x", {6042}},
        {"Perm_y", {6043}},
        {"Sxx", {5090}},
        {"Syy", {5091}}, // "syy"
        {"Sxy", {5092}}, // "sxy"
    };
    for (const Case &c : cases) {
        // Two empty header lines put the key on the third line, where parsing begins.
        const std::vector<QByteArray> lines {"", "", QByteArray(c.key) + " 1 2"};
        const auto ranges = ParseRangeFile(viewsOf(lines));
        std::vector<int> ids;
        for (const auto &range : ranges)
            ids.push_back(range.dataId);
        // Streaming the key into the failure message names the case that failed.
        EXPECT_EQ(ids, c.ids) << c.key;
    }
}

TEST(RangeFile, HeaderLinesUnknownKeysAndBadLinesAreIgnored)
{
    // Every line but the last must be rejected: the first two as header, and the rest by the
    // exact, case-sensitive key match, the need for two finite numbers, or the limit on key
    // length.
    const std::vector<QByteArray> lines {
        "Sigma1 1 2", // header
        "Sigma3 1 2", // header
        "sigma1 1 2", // keys are case-sensitive
        "Sigma1Extra 1 2", // exact match only
        "Szz 5", // one number
        "Szz abc 4", // not a number
        "Szz nan 4", // not finite
        QByteArray(600, 'S') + " 1 2", // overlong key
        "",
        "P\t-1.5e3\t+2.5\r", // tabs, exponent, plus sign and a carriage return
    };
    const auto ranges = ParseRangeFile(viewsOf(lines));
    // Only the final line survives, so exactly one range is expected.
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].dataId, 6044);
    // -1.5e3 parses to -1500; a key with a single id keeps its signed bounds.
    EXPECT_DOUBLE_EQ(ranges[0].minimum, -1500.0);
    EXPECT_DOUBLE_EQ(ranges[0].maximum, 2.5);
}

TEST(RangeFile, StandardRangesAreUnrounded)
{
    const auto ranges = StandardFixedRanges();
    ASSERT_EQ(ranges.size(), 3u);
    EXPECT_EQ(ranges[0].dataId, 6014);
    EXPECT_EQ(ranges[1].dataId, 6019);
    EXPECT_EQ(ranges[2].dataId, 6032);
    // The third standard range tops out at 100.
    EXPECT_DOUBLE_EQ(ranges[2].maximum, 100.0);
    // Standard ranges are never flagged for rounding, whereas parsed ranges are.
    for (const auto &range : ranges)
        EXPECT_FALSE(range.rounded);
}

// The fixture provides a temporary directory through env(), used here to hold the range file.
class RangeFileReading : public TempEnvironment
{
};

TEST_F(RangeFileReading, ReadsFileUnderCommaDecimalLocale)
{
    // Only the C library's numeric locale switches to a comma decimal point, so reading "-3.25"
    // must not depend on that locale's separator; holding the switch in an optional lets it end
    // before the checks.
    std::optional<CommaDecimalLocale> comma(std::in_place, CommaDecimalLocale::Scope::CLibraryOnly);
    const QString path = env().path(QStringLiteral("model.rng"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // CRLF line endings and two header lines; Disp_y yields two ranges, which gives three in all.
    file.write("Range file\r\nkey min max\r\nSigma1 -3.25 7.5\r\nDisp_y -0.5 0.25\r\n");
    file.close();
    const auto ranges = ReadRangeFile(path);
    // Restores the locale at once, so the checks below run under the usual locale.
    comma.reset();
    ASSERT_EQ(ranges.size(), 3u);
    EXPECT_EQ(ranges[0].dataId, 6011);
    EXPECT_DOUBLE_EQ(ranges[0].minimum, -3.25);
    EXPECT_EQ(ranges[1].dataId, 6016);
    // The magnitude range of Disp_y reaches max(|-0.5|, |0.25|) = 0.5.
    EXPECT_DOUBLE_EQ(ranges[1].maximum, 0.5);
    EXPECT_EQ(ranges[2].dataId, 6038);
}

TEST_F(RangeFileReading, MissingFileGivesNoRanges)
{
    // A file that cannot be opened gives an empty list rather than an error.
    EXPECT_TRUE(ReadRangeFile(env().path(QStringLiteral("absent.rng"))).empty());
}
