/*
 * Checks that SetMessage shows its text in a read-only field, with each CR LF read back as a
 * single line break. Each of the three buttons accepts the dialog with its own answer. Escape
 * rejects with the Cancel answer, and Enter gives Run Compute, the default button. The force-open
 * button is kept hidden and disabled.
 */
#include "dialogs/file_error_dlg.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Buttons are found by their numeric ids used as object names, for example "16526" for Run
// Compute.
QPushButton *button(CFileErrorDlg &dialog, const char *id)
{
    return dialog.findChild<QPushButton *>(QString::fromLatin1(id));
}

} // namespace

TEST(FileErrorDialog, ShowsTheMessageReadOnlyWithItsButtons)
{
    CFileErrorDlg dialog;
    dialog.SetMessage("Results were not found in:\r\n/m/a.fez\r\n\r\nYou must compute this file.");
    EXPECT_EQ(dialog.windowTitle(), "File Error");
    auto *text = dialog.findChild<QPlainTextEdit *>("16529");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->toPlainText(),
              "Results were not found in:\n/m/a.fez\n\nYou must compute this file.");
    EXPECT_EQ(button(dialog, "16526")->text(), "Run Compute");
    EXPECT_EQ(button(dialog, "16530")->text(), "Open Modeler");
    EXPECT_EQ(button(dialog, "16527")->text(), "Cancel");
    EXPECT_TRUE(button(dialog, "16526")->isDefault());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(FileErrorDialog, EachButtonGivesItsAnswer)
{
    const std::pair<const char *, int> cases[] = {
        {"16526", CFileErrorDlg::kRunCompute},
        {"16530", CFileErrorDlg::kOpenModeler},
        {"16527", CFileErrorDlg::kCancel},
    };
    for (const auto &[id, expected] : cases) {
        CFileErrorDlg dialog;
        // exec() runs its own event loop, so the click is queued on a zero-delay timer that fires
        // inside it. The structured binding id is copied into the lambda by an init-capture.
        QTimer::singleShot(0, &dialog, [&dialog, id = id] { button(dialog, id)->click(); });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetAnswer(), expected) << id;
    }
}

TEST(FileErrorDialog, EscapeCancelsAndEnterRunsCompute)
{
    {
        CFileErrorDlg dialog;
        QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
        // Escape rejects the dialog, yet the answer still reads kCancel.
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(dialog.GetAnswer(), CFileErrorDlg::kCancel);
    }
    {
        CFileErrorDlg dialog;
        QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Return); });
        dialog.exec();
        EXPECT_EQ(dialog.GetAnswer(), CFileErrorDlg::kRunCompute);
    }
}

TEST(FileErrorDialog, ForceOpenIsNeverShown)
{
    CFileErrorDlg dialog;
    dialog.SetAllowForceOpen(false);
    dialog.show();
    EXPECT_FALSE(button(dialog, "16528")->isVisible());
    EXPECT_FALSE(button(dialog, "16528")->isEnabled());
}
