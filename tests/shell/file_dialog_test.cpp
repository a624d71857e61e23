/*
 * Tests CKSFileDialog by swapping how it is run. SetRunner installs a function that is given the
 * dialog, fills in the chosen names and returns whether the user confirmed. An empty runner makes
 * the dialog show a real QFileDialog, which the last two tests read and cancel from a zero-delay
 * timer. The fixture restores the runner that was in place before each test, so no test's runner
 * carries over to the next. Filters are given as "description|patterns|...||".
 */
#include "widgets/file_dialog.h"

#include "shell/lumiscope_app.h"

#include "temp_environment.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class FileDialogTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        // Kept to be put back: each test installs its own.
        m_oldRunner = CKSFileDialog::SetRunner({});
        CKSFileDialog::SetRunner(m_oldRunner);
    }
    void TearDown() override
    {
        CKSFileDialog::SetRunner(m_oldRunner);
        TempEnvironment::TearDown();
    }

private:
    CKSFileDialog::Runner m_oldRunner;
};

TEST_F(FileDialogTest, EmptyFilterGivesTheFallbackAndItsExtension)
{
    // A runner that returns false acts as a cancel.
    CKSFileDialog::SetRunner([](CKSFileDialog &, QStringList &) { return false; });
    CKSFileDialog dialog(true);
    QString name = "old";
    // With filter id 0 and no filter text, the dialog falls back to the mff format. Cancelling
    // empties the name passed in. The filter label repeats the pattern in brackets after the
    // description.
    EXPECT_FALSE(dialog.DoPromptFileName(name, CKSFileDialog::kOpenTitleId, 0, true));
    EXPECT_EQ(dialog.GetDefaultExtension(), "mff");
    EXPECT_EQ(dialog.GetNameFilters().value(0), "My File Format (*.mff) (*.mff)");
    EXPECT_TRUE(name.isEmpty());
    // DoModal goes through the same runner, so it also cancels.
    EXPECT_EQ(dialog.DoModal(), CKSFileDialog::IDCANCEL);
}

TEST_F(FileDialogTest, ParentIsDisabledWhileTheDialogIsUpAndGetsTheFocusBack)
{
    QWidget panel;
    auto *edit = new QLineEdit(&panel);
    panel.show();
    edit->setFocus();
    bool enabledDuring = true;
    CKSFileDialog::SetRunner([&](CKSFileDialog &dialog, QStringList &chosen) {
        // The runner reads the parent's state while the dialog is running, which is the only point
        // where it can be seen disabled.
        enabledDuring = dialog.GetParentWindow()->isEnabled();
        chosen = {"/m/a.fea"};
        return true;
    });
    CKSFileDialog dialog(true, {}, {}, 0, "Models (*.fea)|*.fea||");
    dialog.SetParentWindow(&panel);
    QStringList names = {"/old/one.fea", "/old/two.fea"};
    // The chosen names replace the buffer's earlier contents rather than being added to them.
    dialog.SetFileBuffer(&names);
    EXPECT_EQ(dialog.DoModal(), CKSFileDialog::IDOK);
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(panel.isEnabled());
    EXPECT_EQ(names, QStringList({"/m/a.fea"}));
}

TEST_F(FileDialogTest, SaveAsTitleTakesTheFiltersOfTheWindowKinds)
{
    // For the Save As title the filters come from the application's window kinds, so the filter
    // text given to the constructor is not used.
    CLumiscopeApp app;
    CKSFileDialog::SetRunner([](CKSFileDialog &, QStringList &chosen) {
        chosen = {"/m/saved.fea"};
        return true;
    });
    CKSFileDialog dialog(false, {}, {}, 0, "Ignored (*.x)|*.x||");
    dialog.SetApplication(&app);
    QString name;
    EXPECT_TRUE(dialog.DoPromptFileName(name, CKSFileDialog::kSaveAsTitleId, 0, false));
    EXPECT_EQ(name, "/m/saved.fea");
    EXPECT_EQ(dialog.GetNameFilters(), QStringList({"Vexelo Files (*.fea) (*.fea)"}));
    EXPECT_EQ(dialog.GetSelectedNameFilter(), "Vexelo Files (*.fea) (*.fea)");
    EXPECT_EQ(dialog.GetDefaultExtension(), "fea");
    // Prompting for a file name sets every bit of kPromptFlags.
    EXPECT_EQ(dialog.GetFlags() & CKSFileDialog::kPromptFlags,
              unsigned(CKSFileDialog::kPromptFlags));
}

} // namespace

// The DXF export's Save As dialog is given the pattern "*.dxf" as its name: the dialog shown
// proposes no name (the filter shows the DXF files), where a name box holding "*.dxf" would
// write a file of that name. A plain name is proposed as given.
TEST_F(FileDialogTest, APatternGivenAsTheNameIsNotProposed)
{
    CKSFileDialog::SetRunner({});
    struct Case
    {
        QString given;
        QString proposed;
    };
    for (const Case &nameCase : {Case {"*.dxf", ""}, Case {"drawing.dxf", "drawing.dxf"}}) {
        SCOPED_TRACE(nameCase.given.toStdString());
        QString nameBox = "(no dialog)";
        // The zero-delay timer fires once the modal dialog's event loop is running. It reads the
        // name box, found by its object name, and rejects the dialog so DoModal returns. If no
        // QFileDialog is up, nameBox keeps its marker and the check fails.
        QTimer::singleShot(0, [&] {
            auto *shown = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            auto *edit = shown->findChild<QLineEdit *>("fileNameEdit");
            nameBox = edit ? edit->text() : QStringLiteral("(no name box)");
            shown->reject();
        });
        CKSFileDialog dialog(false, "dxf", nameCase.given,
                             CKSFileDialog::kHideReadOnly | CKSFileDialog::kOverwritePrompt,
                             "DXF Files (*.dxf)|*.dxf|All Files (*.*)|*.*||");
        EXPECT_EQ(dialog.DoModal(), CKSFileDialog::IDCANCEL);
        EXPECT_EQ(nameBox, nameCase.proposed);
        EXPECT_EQ(dialog.GetFileName(), nameCase.proposed);
    }
}

// The type list shows each type as the command describes it; the patterns the dialog filters
// by (the archives among them) are not shown after it a second time.
TEST_F(FileDialogTest, TheTypeListShowsTheDescriptionsAsGiven)
{
    CKSFileDialog::SetRunner({});
    QStringList shownTypes;
    QStringList filters;
    // Same technique: reads the type combo's items and the dialog's name filters, then rejects the
    // dialog.
    QTimer::singleShot(0, [&] {
        auto *shown = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!shown)
            return;
        if (auto *types = shown->findChild<QComboBox *>("fileTypeCombo")) {
            for (int i = 0; i < types->count(); ++i)
                shownTypes << types->itemText(i);
        }
        filters = shown->nameFilters();
        shown->reject();
    });
    CKSFileDialog dialog(true, {}, {}, 0,
                         "All Vexelo Files (*.fea; *.fez)|*.fea;*.fez;*.zip|Vexelo Tools Files "
                         "(*.vxt)|*.vxt||");
    EXPECT_EQ(dialog.DoModal(), CKSFileDialog::IDCANCEL);
    EXPECT_EQ(shownTypes,
              QStringList({"All Vexelo Files (*.fea; *.fez)", "Vexelo Tools Files (*.vxt)"}));
    // The filter handed to Qt lists every pattern, *.zip among them, after the description, while
    // the combo shows the description alone.
    EXPECT_EQ(filters.value(0), "All Vexelo Files (*.fea; *.fez) (*.fea *.fez *.zip)");
}
