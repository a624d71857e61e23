// The real-number spin buttons: steps within the range or wrapped round, decimals from the step
// or fixed, and the field's text read as the number it starts with.
#include "widgets/float_spin_button.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Pairs a line edit with the spin button as its buddy, so each click's result can be read back as
// the edit's text.
struct Spin
{
    QLineEdit edit;
    CFloatSpinButtonCtrl spin;
    Spin(double minimum, double maximum, double step, const QString &text)
    {
        edit.setText(text);
        spin.SetBuddy(&edit);
        spin.SetRangeAndStep(minimum, maximum, step);
    }
    QString Click(bool up)
    {
        QTest::mouseClick(up ? spin.UpButton() : spin.DownButton(), Qt::LeftButton);
        return edit.text();
    }
};

TEST(FloatSpinButtonTest, StepsClampOrWrapAtTheEnds)
{
    Spin s(0, 100, 0.25, "99.9");
    // A range of 0 to 100 in steps of 0.25 gives 100 / 0.25 = 400 steps, and the 0.25 step gives
    // two decimals.
    EXPECT_EQ(s.spin.GetRangeCount(), 400);
    EXPECT_EQ(s.spin.GetAutoDecimals(), 2);
    // 99.9 + 0.25 passes 100, so without wrap the value stops at the maximum.
    EXPECT_EQ(s.Click(true), "100");
    s.edit.setText("99.9");
    s.spin.SetWrap(true);
    // With wrap, going past the maximum lands on the minimum, and stepping down from the minimum
    // lands on the maximum.
    EXPECT_EQ(s.Click(true), "0");
    EXPECT_EQ(s.Click(false), "100");
    s.spin.SetWrap(false);
    s.edit.setText("0.1");
    // 0.1 - 0.25 falls below 0 and is clamped to it.
    EXPECT_EQ(s.Click(false), "0");
    s.edit.setText("1");
    EXPECT_EQ(s.Click(true), "1.25");
    EXPECT_EQ(s.Click(false), "1");
}

TEST(FloatSpinButtonTest, ValuesWithinTheToleranceBeyondALimitAreNotClamped)
{
    Spin s(0, 1, 0.5, "0.5");
    s.spin.SetPrecision(12);
    s.edit.setText("0.5000000000005");
    // 1.0000000000005 lies within 1e-9 of the maximum: it stays.
    EXPECT_EQ(s.Click(true), "1.000000000001");
}

TEST(FloatSpinButtonTest, DecimalsFollowTheStepOrThePrecision)
{
    Spin fine(0, 1, 0.0001, "0");
    EXPECT_EQ(fine.spin.GetAutoDecimals(), 4);
    EXPECT_EQ(fine.Click(true), "0.0001");
    Spin tiny(0, 1, 0.00001, "0");
    // A step of 0.00001 yields -2 here instead of a decimal count, and the stepped value is shown
    // in exponent form.
    EXPECT_EQ(tiny.spin.GetAutoDecimals(), -2);
    EXPECT_EQ(tiny.Click(true), "1e-05");

    CFloatSpinButtonCtrl fixed;
    fixed.SetPrecision(3);
    // Trailing zeros are trimmed by default. With trimming off, precision 3 pads to three
    // decimals, and a large value switches to exponent form with the same digits.
    EXPECT_EQ(fixed.FormatValue(1.5), "1.5");
    fixed.SetTrimZeros(false);
    EXPECT_EQ(fixed.FormatValue(1.5), "1.500");
    EXPECT_EQ(fixed.FormatValue(1.5e20), "1.500e+20");
    fixed.SetTrimZeros(true);
    EXPECT_EQ(fixed.FormatValue(1.5e20), "1.5e+20");
}

TEST(FloatSpinButtonTest, TextThatIsNotANumberCountsAsZero)
{
    const std::pair<const char *, double> cases[]
        = {{"abc", 0}, {"", 0}, {"  2.5  ", 2.5}, {"3.5mm", 3.5}, {"+4", 4}, {"1e999", 0}};
    for (const auto &[text, value] : cases) {
        Spin s(0, 10, 1, text);
        EXPECT_EQ(s.spin.GetBuddyValue(), value) << text;
    }
    Spin s(0, 10, 1, "abc");
    // "abc" counts as 0, so one step up gives 1.
    EXPECT_EQ(s.Click(true), "1");
}

TEST(FloatSpinButtonTest, AZeroStepLeavesRangeAndPositionAlone)
{
    Spin s(0, 10, 1, "5");
    EXPECT_EQ(s.spin.GetRangeCount(), 10);
    EXPECT_EQ(s.spin.GetPos(), 5);
    // A zero step is ignored: the range count and position keep the values from the previous call.
    s.spin.SetRangeAndStep(0, 100, 0);
    EXPECT_EQ(s.spin.GetRangeCount(), 10);
    EXPECT_EQ(s.spin.GetPos(), 5);
    // The position rounds half up within the range and stops at its ends.
    s.spin.SetRangeAndStep(0, 10, 4);
    s.spin.SetPos(5);
    // With steps of 4 over 0 to 10, 5 / 4 = 1.25 rounds to position 1. -3 clamps to the first
    // position and 30 to the last, 2.
    EXPECT_EQ(s.spin.GetPos(), 1);
    s.spin.SetPos(-3);
    EXPECT_EQ(s.spin.GetPos(), 0);
    s.spin.SetPos(30);
    EXPECT_EQ(s.spin.GetPos(), 2);
}

} // namespace
