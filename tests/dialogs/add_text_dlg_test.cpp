/*
 * Drives CAddTextDlg through its real widgets, found by control id, using simulated typing and
 * clicks. The tests cover when OK is enabled, how line breaks convert between the editor and
 * GetText, what Cancel leaves behind, and how ticked tree items become inserted text. fillGeometry
 * stands in for the report's catalogue.
 */
#include "dialogs/add_text_dlg.h"

#include "dialog_controls.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using dialogcontrols::Control;

// The dynamic catalogue's "Geometry" heading with three of its fields, as the report writes it.
void fillGeometry(CAutoTextTree &tree)
{
    // InsertItem returns the new item's handle: -1 puts the heading at top level, and the fields
    // go under that handle.
    const int heading = tree.InsertItem(QStringLiteral("Geometry"), -1, false);
    for (const char *field : {"x", "y", "segment length"})
        tree.InsertItem(QString::fromLatin1(field), heading, false);
}

TEST(AddTextDlg, OkWaitsForTextAndTheTypeListShowsOnOpening)
{
    CAddTextDlg dialog;
    dialog.show();
    // Ids 1 and 2 reach the OK and Cancel buttons.
    auto *ok = Control<QPushButton>(dialog, 1);
    auto *type = Control<QComboBox>(dialog, CAddTextDlg::kTextType);
    ASSERT_TRUE(ok && type);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(type->isVisible());
    EXPECT_EQ(type->currentText(), QStringLiteral("Static Text"));

    auto *edit = Control<QPlainTextEdit>(dialog, CAddTextDlg::kTextEdit);
    QTest::keyClicks(edit, QStringLiteral("Note"));
    // A Return typed in the editor comes back from GetText as \r\n.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, QStringLiteral("two"));
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetText(), QStringLiteral("Note\r\ntwo"));
}

TEST(AddTextDlg, EditingKeepsTheToolsTextAndCancelGivesNothing)
{
    CAddTextDlg dialog;
    // \r\n passed to SetText shows as a plain newline in the editor, and with text already present
    // OK starts enabled.
    dialog.SetText(QStringLiteral("a\r\n<<x>>"));
    dialog.show();
    EXPECT_TRUE(Control<QPushButton>(dialog, 1)->isEnabled());
    EXPECT_EQ(Control<QPlainTextEdit>(dialog, CAddTextDlg::kTextEdit)->toPlainText(),
              QStringLiteral("a\n<<x>>"));
    QTest::mouseClick(Control<QPushButton>(dialog, 2), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel leaves the text that was set before opening.
    EXPECT_EQ(dialog.GetText(), QStringLiteral("a\r\n<<x>>"));
}

TEST(AddTextDlg, TickingAHeadingInsertsItAndItsFieldsAfterTheText)
{
    CAddTextDlg dialog;
    dialog.SetText(QStringLiteral("Note"));
    dialog.show();
    // With type index 1, ticking the heading also ticks its three fields.
    Control<QComboBox>(dialog, CAddTextDlg::kTextType)->setCurrentIndex(1);
    auto *tree = Control<CAutoTextTree>(dialog, CAddTextDlg::kTree);
    ASSERT_TRUE(tree);
    fillGeometry(*tree);
    tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tree->topLevelItem(0)->child(i)->checkState(0), Qt::Checked);

    QTest::mouseClick(Control<QPushButton>(dialog, CAddTextDlg::kInsertButton), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    // Inserted text follows the existing text directly: the heading as a placeholder, then one
    // "name: <<name>>" line per field, joined with \r\n.
    EXPECT_EQ(dialog.GetText(),
              QStringLiteral("Note<<Geometry>>\r\nx: <<x>>\r\ny: <<y>>\r\n"
                             "segment length: <<segment length>>"));
}

TEST(AddTextDlg, StaticItemsAreInsertedAsPlainLinesAndTheTypeChangeClearsTicks)
{
    CAddTextDlg dialog;
    dialog.show();
    auto *tree = Control<CAutoTextTree>(dialog, CAddTextDlg::kTree);
    fillGeometry(*tree);
    // With the default type, ticking field y inserts its bare name, and the text that results
    // enables OK.
    tree->topLevelItem(0)->child(1)->setCheckState(0, Qt::Checked);
    QTest::mouseClick(Control<QPushButton>(dialog, CAddTextDlg::kInsertButton), Qt::LeftButton);
    EXPECT_EQ(Control<QPlainTextEdit>(dialog, CAddTextDlg::kTextEdit)->toPlainText(),
              QStringLiteral("y"));
    EXPECT_TRUE(Control<QPushButton>(dialog, 1)->isEnabled());

    // Without a document the rebuilt tree is empty: the ticks are gone.
    Control<QComboBox>(dialog, CAddTextDlg::kTextType)->setCurrentIndex(1);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

} // namespace
