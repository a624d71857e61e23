/*
 * Checks angle normalisation and unit conversion, interpolation along a 2D segment, and the
 * three-decimal formatting of display precision. The normalisation cases fix each mode's range:
 * mode 1 folds into [0, one turn), mode 2 into [-half a turn, half a turn), mode 3 into [-one
 * turn, one turn), and other modes leave the value alone. Formatting tests run twice, once with a
 * comma-decimal locale installed, and expect identical text.
 */
#include "comma_decimal_locale.h"
#include "framework/settings/angle.h"
#include "framework/settings/display_precision.h"
#include "framework/settings/segment_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One value given to Set with its units and mode, and the value GetValue must then return.
struct NormalizeCase
{
    double value;
    int units;
    int mode;
    double expected;
};

TEST(AngleNormalize, FoldsIntoTheRangeOfTheModeWithTheUpperBoundExcluded)
{
    // Folding adds or removes whole turns: -1000 degrees in mode 2 plus three turns is 80, and
    // -725 in mode 3 plus two turns is -5 rather than 355. A value on a bound is kept only at the
    // lower end: 180 in mode 2 becomes -180, while -360 in mode 3 stays.
    const NormalizeCase cases[] = {
        {3 * kPi / 2, QBX_Angle::Radians, 2, -kPi / 2},
        {720.0, QBX_Angle::Degrees, 1, 0.0},
        {500.0, QBX_Angle::Degrees, 3, 140.0},
        {360.0, QBX_Angle::Degrees, 1, 0.0},
        {-90.0, QBX_Angle::Degrees, 1, 270.0},
        {180.0, QBX_Angle::Degrees, 2, -180.0},
        {-180.0, QBX_Angle::Degrees, 2, -180.0},
        {359.5, QBX_Angle::Degrees, 1, 359.5},
        {-360.0, QBX_Angle::Degrees, 3, -360.0},
        {360.0, QBX_Angle::Degrees, 3, 0.0},
        {-725.0, QBX_Angle::Degrees, 3, -5.0},
        {-1000.0, QBX_Angle::Degrees, 2, 80.0},
        {kTwoPi, QBX_Angle::Radians, 1, 0.0},
        {-kPi / 2, QBX_Angle::Radians, 1, 3 * kPi / 2},
        {kPi, QBX_Angle::Radians, 2, -kPi},
        {5 * kPi, QBX_Angle::Radians, 3, kPi},
        {720.0, QBX_Angle::Degrees, 0, 720.0}, // other modes leave the value alone
        {-45.0, QBX_Angle::Degrees, 7, -45.0},
        {36000045.0, QBX_Angle::Degrees, 1, 45.0}, // many turns
        {-36000045.0, QBX_Angle::Degrees, 2, -45.0},
    };
    for (const auto &c : cases) {
        QBX_Angle angle;
        angle.Set(c.value, c.units, c.mode);
        // A tolerance, since radians and many-turn folds are not exact.
        EXPECT_NEAR(angle.GetValue(), c.expected, 1e-9)
            << c.value << " units " << c.units << " mode " << c.mode;
        // Normalising never changes the units.
        EXPECT_EQ(angle.GetUnits(), c.units);
    }
}

TEST(AngleNormalize, TerminatesForInfiniteNanAndEnormousValues)
{
    QBX_Angle angle;
    // Infinity and NaN pass through unchanged, so folding must not loop on them.
    angle.Set(std::numeric_limits<double>::infinity(), QBX_Angle::Degrees, 1);
    EXPECT_TRUE(std::isinf(angle.GetValue()));
    angle.Set(std::numeric_limits<double>::quiet_NaN(), QBX_Angle::Radians, 2);
    EXPECT_TRUE(std::isnan(angle.GetValue()));
    // At these sizes a turn is below the spacing of doubles, so only the range of the result is
    // checked.
    for (double huge : {1e300, -1e300, 1e17, -std::numeric_limits<double>::max()}) {
        angle.Set(huge, QBX_Angle::Radians, 2);
        EXPECT_GE(angle.GetValue(), -kPi) << huge;
        EXPECT_LT(angle.GetValue(), kPi) << huge;
    }
}

TEST(AngleUnits, ConvertOnlyWhenHeldInTheOtherUnit)
{
    QBX_Angle angle;
    EXPECT_EQ(angle.GetUnits(), QBX_Angle::Radians);
    EXPECT_EQ(angle.GetValue(), 0.0);

    // Held in radians, GetRadians returns the value exactly and GetDegrees converts it.
    angle.Set(kPi, QBX_Angle::Radians, 0);
    EXPECT_DOUBLE_EQ(angle.GetDegrees(), 180.0);
    EXPECT_EQ(angle.GetRadians(), kPi);
    angle.Set(180.0, QBX_Angle::Degrees, 0);
    EXPECT_DOUBLE_EQ(angle.GetRadians(), kPi);
    // Mode 0 keeps 7200.5 unfolded, and degrees held as degrees come back bit for bit.
    angle.Set(7200.5, QBX_Angle::Degrees, 0);
    EXPECT_EQ(angle.GetDegrees(), 7200.5);

    angle.Set(60.0, QBX_Angle::Degrees, 1);
    EXPECT_NEAR(angle.Cos(), 0.5, 1e-15);
    EXPECT_NEAR(angle.Sin(), std::sqrt(3.0) / 2, 1e-15);
    EXPECT_DOUBLE_EQ(RadiansToDegrees(DegreesToRadians(33.0)), 33.0);
}

TEST(Segment2D, PointAtInterpolatesAndExtrapolates)
{
    // From (1, 2) to (5, -2): PointAt(0.25) is (1 + 0.25 * 4, 2 + 0.25 * -4) = (2, 1), and t
    // outside [0, 1] extrapolates, so -0.5 gives (-1, 4).
    const QBX_Segment2D segment(1.0, 2.0, 5.0, -2.0);
    const struct
    {
        double t, x, y;
    } cases[] = {
        {0.0, 1.0, 2.0}, {1.0, 5.0, -2.0}, {0.25, 2.0, 1.0}, {-0.5, -1.0, 4.0}, {2.0, 9.0, -6.0}};
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(segment.PointAt(c.t).x(), c.x) << c.t;
        EXPECT_DOUBLE_EQ(segment.PointAt(c.t).y(), c.y) << c.t;
    }
}

class DisplayPrecisionFormat : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // With the parameter true, a CommaDecimalLocale lives for the test; the expected strings
        // stay the same, so output must not follow the locale's decimal mark.
        if (GetParam())
            m_locale = std::make_unique<CommaDecimalLocale>();
    }
    // Reset here so that the locale does not outlive its test.
    void TearDown() override { m_locale.reset(); }
    QBX_DisplayPrecision precision;

private:
    std::unique_ptr<CommaDecimalLocale> m_locale;
};

INSTANTIATE_TEST_SUITE_P(Locales, DisplayPrecisionFormat, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "CommaDecimal" : "C"; });

TEST_P(DisplayPrecisionFormat, WorldCoordinatesHaveThreeDecimals)
{
    // Each kind tried, negative and unknown ones included, gets three decimals; 12.34567 rounds to
    // 12.346.
    EXPECT_EQ(precision.GetDecimals(1), 3);
    for (int kind : {0, 11, -5, 1000})
        EXPECT_EQ(precision.GetDecimals(kind), 3) << kind;
    EXPECT_EQ(precision.FormatValue(1, 2.0), "2.000");
    EXPECT_EQ(precision.FormatValue(0, 12.34567), "12.346");
    EXPECT_EQ(precision.FormatValue(11, -0.5), "-0.500");
}

TEST_P(DisplayPrecisionFormat, FormatPointJoinsPrefixCoordinatesSeparatorAndSuffix)
{
    const struct
    {
        double x, y;
        const char *prefix, *separator, *suffix, *expected;
    } cases[] = {
        {12.5, -3.25, "", ",  ", "", "12.500,  -3.250"},
        {1.0, -0.0004, "", ",  ", "", "1.000,  -0.000"}, // the sign of a small negative stays
        {1.0, 2.0, "(", ", ", ")", "(1.000, 2.000)"},
        {1.0, 2.0, "", "", "", "1.0002.000"},
        {1234567.891, 0.0005, "X=", " Y=", " m", "X=1234567.891 Y=0.001 m"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(precision.FormatPoint(c.x, c.y, c.prefix, c.separator, c.suffix), c.expected);
    // Prefix, x, separator, y and suffix are joined with nothing added; the defaults are all
    // empty, giving 1.0002.000.
    EXPECT_EQ(precision.FormatPoint(1.0, 2.0), "1.0002.000");
}

} // namespace
