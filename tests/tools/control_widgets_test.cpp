/*
 * Tests the helpers that fill and select combo box items by their integer data, write doubles into
 * and read them from line edits, and find dialog controls by numeric ids. The controls are created
 * directly, and QSignalSpy counts change signals so that selecting an item that is already
 * current, or writing the text an edit already shows, can be seen to emit nothing. Dialog controls
 * are found through object names that hold their numeric ids. Null widgets and missing ids are
 * passed in to check that each helper returns its failure value.
 */
#include "widgets/control_helpers.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(ComboHelpers, FillIntRangeListsTheNumbersAndSelectsTheChosenOne)
{
    QComboBox combo;
    ComboFillIntRange(&combo, 1, 18, 5, 1);
    // Numbers 1 to 18 fill 18 items, and the chosen 5 sits at index 4 with data 5.
    ASSERT_EQ(combo.count(), 18);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("1"));
    EXPECT_EQ(combo.itemText(17), QStringLiteral("18"));
    EXPECT_EQ(combo.currentIndex(), 4);
    EXPECT_EQ(ComboGetSelectedData(&combo), 5);

    QComboBox outside;
    ComboFillIntRange(&outside, 0, 10, 20, 5);
    // 0 to 10 in steps of 5 gives 0, 5 and 10; the chosen 20 is not in that list.
    EXPECT_EQ(outside.count(), 3);
    outside.setCurrentIndex(-1);
    ComboFillIntRange(&outside, 5, 1, 1, 1);
    // With the low end above the high end, three items remain, and with no current item the
    // selected data is -1.
    EXPECT_EQ(outside.count(), 3);
    EXPECT_EQ(ComboGetSelectedData(&outside), -1);
}

TEST(ComboHelpers, SelectByDataTakesTheFirstItemAndSendsNothingWhenAlreadySelected)
{
    QComboBox combo;
    ComboAddItem(&combo, QStringLiteral("a"), 7);
    ComboAddItem(&combo, QStringLiteral("b"), 9);
    ComboAddItem(&combo, QStringLiteral("c"), 9);
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    // Two items carry 9, so the first of them, at index 1, is chosen; choosing it again sends no
    // second signal.
    EXPECT_EQ(ComboSelectByData(&combo, 9), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(ComboSelectByData(&combo, 9), 1);
    EXPECT_EQ(changed.count(), 1);
    // Data that no item carries, and a null combo, both give -1.
    EXPECT_EQ(ComboSelectByData(&combo, 4), -1);
    EXPECT_EQ(ComboFindByData(nullptr, 9), -1);
    EXPECT_EQ(ComboAddItem(nullptr, QStringLiteral("x"), 1), -1);
}

TEST(EditHelpers, NumbersInEditFields)
{
    QLineEdit edit;
    SetWindowDouble(&edit, 0.1);
    EXPECT_EQ(edit.text(), QStringLiteral("0.1"));
    SetWindowDouble(&edit, 1.0 / 3.0);
    // One third is written to 15 significant digits.
    EXPECT_EQ(edit.text(), QStringLiteral("0.333333333333333"));

    double value = 0.0;
    edit.setText(QStringLiteral(" 12.5 "));
    // Spaces around the number are accepted.
    EXPECT_TRUE(GetWindowDoubleInRange(&edit, value, 0.0, 100.0));
    EXPECT_FALSE(GetWindowDoubleInRange(&edit, value, 0.0, 10.0));
    // After the failed range check, value still holds 12.5.
    EXPECT_EQ(value, 12.5);
    edit.setText(QStringLiteral("1,5"));
    // A comma as the decimal separator is rejected, as is a null edit.
    EXPECT_FALSE(GetWindowDouble(&edit, value));
    EXPECT_FALSE(GetWindowDouble(nullptr, value));
}

TEST(EditHelpers, UpdateLeavesAnEqualTextAlone)
{
    QLineEdit edit;
    edit.setText(QStringLiteral("2.5"));
    QSignalSpy changed(&edit, &QLineEdit::textChanged);
    UpdateWindowDouble(&edit, 2.5);
    EXPECT_EQ(changed.count(), 0);
    UpdateWindowDouble(&edit, 3.75);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(edit.text(), QStringLiteral("3.75"));
}

TEST(DialogHelpers, EnableAndCheckControlsByTheirIds)
{
    QDialog dialog;
    auto *a = new QRadioButton(&dialog);
    // The object names are the numeric ids that the helpers look up.
    a->setObjectName(QStringLiteral("16314"));
    auto *b = new QRadioButton(&dialog);
    b->setObjectName(QStringLiteral("16315"));
    // False checks the second button of the pair and true checks the first.
    CheckRadioPair(&dialog, 16314, 16315, false);
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(b->isChecked());
    CheckRadioPair(&dialog, 16314, 16315, true);
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked());

    // The unknown id 99999 does not stop the known controls from being disabled.
    EnableDlgItems(&dialog, {16314, 16315, 99999}, false);
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(b->isEnabled());
    EnableDlgItems(nullptr, {16314}, true);
    // A null dialog changes nothing, so the button stays disabled.
    EXPECT_FALSE(a->isEnabled());
}

} // namespace
