// The User Data dialog and its two equation editors: the list edits, which buttons the list
// state enables, Display/Done/Cancel and what they hand back, and the editors' refusals.
#include "dialogs/user_data_dlg.h"
#include "dialogs/user_data_equation_dlg.h"
#include "framework/app/message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <deque>

namespace {

// Answers the equation editor from a script instead of a person.
class ScriptedUserDataDlg : public CUserDataDlg
{
public:
    // One scripted editor reply; ok false plays Cancel, and the name and equation are then
    // ignored.
    struct Answer
    {
        bool ok;
        QString name;
        QString equation;
    };
    // What the dialog handed the editor on one call: the prefilled name and equation, the other
    // names it must avoid, and the equation length it may accept.
    struct Request
    {
        QString name;
        QString equation;
        QStringList namesInUse;
        int longestEquation;
    };

    // Consumed front first; once it is empty, every further editor call acts as cancelled.
    std::deque<Answer> answers;
    // Grows on every editor call, cancelled ones included, so tests can count the calls and
    // inspect each one.
    std::vector<Request> requests;

    // Buttons are found by their id as object name; the assertion fails the test if no such button
    // exists.
    void Click(int id)
    {
        auto *button = findChild<QPushButton *>(QString::number(id));
        ASSERT_TRUE(button);
        button->click();
    }

protected:
    // Stands in for the modal editor. The request is recorded before the script is read, and name
    // and equation are written back only for an ok answer, so a cancelled or unanswered call
    // leaves the dialog's values as they were.
    bool RunEquationDialog(QString &name, QString &equation, const QStringList &namesInUse,
                           int longestEquation) override
    {
        requests.push_back({name, equation, namesInUse, longestEquation});
        if (answers.empty())
            return false;
        const Answer answer = answers.front();
        answers.pop_front();
        if (!answer.ok)
            return false;
        name = answer.name;
        equation = answer.equation;
        return true;
    }
};

// Records each message box text in messages and answers Ok, restoring the earlier handler in
// TearDown.
class UserDataDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_old = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
            messages << text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override { QBX_SetMessageHandler(m_old); }

    // Takes any QWidget so the same lookup serves the list dialog and both equation editors.
    template<typename T> static T *Control(QWidget &dialog, int id)
    {
        return dialog.findChild<T *>(QString::number(id));
    }
    // Returns false both for a disabled control and for an id with no control.
    static bool Enabled(QWidget &dialog, int id)
    {
        QWidget *control = Control<QWidget>(dialog, id);
        return control && control->isEnabled();
    }
    static QString ShownEquation(QWidget &dialog)
    {
        return Control<QPlainTextEdit>(dialog, CUserDataDlg::kEquation)->toPlainText();
    }

    // Mean comes from the functions file, and Ratio and Shear from the registry; the source
    // decides the length limit the editor is given and is kept through Done.
    static CUserDataFunctionList ThreeFunctions()
    {
        return {{CUserDataFunction::kFile, "Mean", "(s1+s3)/2"},
                {CUserDataFunction::kRegistry, "Ratio", "s1/s3"},
                {CUserDataFunction::kRegistry, "Shear", "sxy"}};
    }

    QStringList messages;

private:
    QBX_MessageHandler m_old;
};

// Order matters: entries are compared pairwise by source, title and equation, and a size mismatch
// fails at once.
bool SameList(const CUserDataFunctionList &a, const CUserDataFunctionList &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].source != b[i].source || a[i].title != b[i].title
            || a[i].equation != b[i].equation)
            return false;
    return true;
}

} // namespace

// With no functions only New, Done and Cancel work, and the selection is -1; one scripted New
// enables the list buttons and selects the new entry at 0, showing its equation.
TEST_F(UserDataDlgTest, EmptyListLeavesOnlyNewDoneAndCancel)
{
    CUserDataFunctionList functions;
    ScriptedUserDataDlg dialog;
    dialog.SetFunctions(functions);
    EXPECT_EQ(dialog.windowTitle(), "User Data");
    for (int id : {int(CUserDataDlg::kEditButton), int(CUserDataDlg::kDisplayButton),
                   int(CUserDataDlg::kDeleteButton), int(CUserDataDlg::kList),
                   int(CUserDataDlg::kListGroup), int(CUserDataDlg::kEquationGroup)})
        EXPECT_FALSE(Enabled(dialog, id)) << id;
    for (int id : {int(CUserDataDlg::kNewButton), int(CUserDataDlg::kDoneButton),
                   int(CUserDataDlg::kCancelButton)})
        EXPECT_TRUE(Enabled(dialog, id)) << id;
    EXPECT_TRUE(ShownEquation(dialog).isEmpty());
    EXPECT_EQ(dialog.GetSelectedIndex(), -1);

    dialog.answers.push_back({true, "Deviator", "s1-s3"});
    dialog.Click(CUserDataDlg::kNewButton);
    for (int id : {int(CUserDataDlg::kEditButton), int(CUserDataDlg::kDisplayButton),
                   int(CUserDataDlg::kDeleteButton), int(CUserDataDlg::kList)})
        EXPECT_TRUE(Enabled(dialog, id)) << id;
    EXPECT_EQ(dialog.GetSelectedIndex(), 0);
    EXPECT_EQ(ShownEquation(dialog), "s1-s3");
}

// The list shows titles in the given order and opens on row 0, with that function's equation in a
// read-only pane.
TEST_F(UserDataDlgTest, OpensOnTheFirstFunctionAndShowsTheSelectedEquation)
{
    CUserDataFunctionList functions = ThreeFunctions();
    ScriptedUserDataDlg dialog;
    dialog.SetFunctions(functions);
    auto *list = Control<QListWidget>(dialog, CUserDataDlg::kList);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), "Ratio");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(dialog.GetSelectedIndex(), 0);
    EXPECT_EQ(ShownEquation(dialog), "(s1+s3)/2");
    EXPECT_TRUE(Control<QPlainTextEdit>(dialog, CUserDataDlg::kEquation)->isReadOnly());

    // Changing the row updates both the selected index and the equation pane.
    list->setCurrentRow(2);
    EXPECT_EQ(dialog.GetSelectedIndex(), 2);
    EXPECT_EQ(ShownEquation(dialog), "sxy");
}

TEST_F(UserDataDlgTest, NewEditAndDeleteChangeTheListOnDone)
{
    CUserDataFunctionList functions = ThreeFunctions();
    ScriptedUserDataDlg dialog;
    dialog.SetFunctions(functions);
    auto *list = Control<QListWidget>(dialog, CUserDataDlg::kList);

    // New opens the editor blank and appends at row 3, which becomes current.
    dialog.answers.push_back({true, "Sum", "sxx+syy"});
    dialog.Click(CUserDataDlg::kNewButton);
    ASSERT_EQ(dialog.requests.size(), 1u);
    EXPECT_TRUE(dialog.requests[0].name.isEmpty());
    EXPECT_TRUE(dialog.requests[0].equation.isEmpty());
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_EQ(dialog.GetSelectedIndex(), 3);
    EXPECT_EQ(ShownEquation(dialog), "sxx+syy");

    list->setCurrentRow(1);
    dialog.answers.push_back({true, "Ratio 2", "s3/s1"});
    // Edit prefills the editor from the current row and replaces that row in place, keeping it
    // current.
    dialog.Click(CUserDataDlg::kEditButton);
    ASSERT_EQ(dialog.requests.size(), 2u);
    EXPECT_EQ(dialog.requests[1].name, "Ratio");
    EXPECT_EQ(dialog.requests[1].equation, "s1/s3");
    EXPECT_EQ(list->item(1)->text(), "Ratio 2");
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(ShownEquation(dialog), "s3/s1");

    // An editor closed with Cancel changes nothing.
    dialog.answers.push_back({false, {}, {}});
    dialog.Click(CUserDataDlg::kEditButton);
    EXPECT_EQ(list->item(1)->text(), "Ratio 2");

    list->setCurrentRow(0);
    // After row 0 is deleted the selection stays at 0, now the former row 1, so the pane shows
    // "s3/s1".
    dialog.Click(CUserDataDlg::kDeleteButton);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(dialog.GetSelectedIndex(), 0);
    EXPECT_EQ(ShownEquation(dialog), "s3/s1");

    // The document's list is untouched until the dialog closes with OK.
    EXPECT_TRUE(SameList(functions, ThreeFunctions()));
    dialog.Click(CUserDataDlg::kDoneButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.GetDisplay());
    // Done writes the working list back: Mean is gone, the edited Ratio keeps its registry source,
    // and Sum, added last, is marked kNew.
    const CUserDataFunctionList expected = {{CUserDataFunction::kRegistry, "Ratio 2", "s3/s1"},
                                            {CUserDataFunction::kRegistry, "Shear", "sxy"},
                                            {CUserDataFunction::kNew, "Sum", "sxx+syy"}};
    EXPECT_TRUE(SameList(functions, expected));
}

// Trace: New appends Sum at row 3, Edit turns it into Other, the first Delete removes row 3 and
// selects row 2, and the second removes that, leaving 2 of 4; Cancel still leaves the caller's
// three functions as given.
TEST_F(UserDataDlgTest, CancelKeepsTheListAsItWas)
{
    CUserDataFunctionList functions = ThreeFunctions();
    ScriptedUserDataDlg dialog;
    dialog.SetFunctions(functions);
    dialog.answers.push_back({true, "Sum", "sxx+syy"});
    dialog.Click(CUserDataDlg::kNewButton);
    dialog.answers.push_back({true, "Other", "1"});
    dialog.Click(CUserDataDlg::kEditButton);
    dialog.Click(CUserDataDlg::kDeleteButton);
    dialog.Click(CUserDataDlg::kDeleteButton);
    EXPECT_EQ(dialog.GetWorkingFunctions().size(), 2u);

    dialog.Click(CUserDataDlg::kCancelButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.GetDisplay());
    EXPECT_TRUE(SameList(functions, ThreeFunctions()));
}

// Display accepts like Done, so the edit to row 1 is written back, and it also reports display
// with the selected index and its edited title; Display is the default button.
TEST_F(UserDataDlgTest, DisplayClosesWithTheSelectedIndex)
{
    CUserDataFunctionList functions = ThreeFunctions();
    ScriptedUserDataDlg dialog;
    dialog.SetFunctions(functions);
    dialog.answers.push_back({true, "Ratio 3", "s1/s3*3"});
    Control<QListWidget>(dialog, CUserDataDlg::kList)->setCurrentRow(1);
    dialog.Click(CUserDataDlg::kEditButton);
    dialog.Click(CUserDataDlg::kDisplayButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.GetDisplay());
    EXPECT_EQ(dialog.GetSelectedIndex(), 1);
    EXPECT_EQ(dialog.GetChosenTitle(), "Ratio 3");
    EXPECT_EQ(functions[1].title, "Ratio 3");
    EXPECT_EQ(functions[1].equation, "s1/s3*3");
    EXPECT_TRUE(Control<QPushButton>(dialog, CUserDataDlg::kDisplayButton)->isDefault());
}

// Deleting the last row moves the selection back one; deleting the rest empties the list, disables
// it and Display, and clears the pane.
TEST_F(UserDataDlgTest, DeletingTheLastEntrySelectsTheOneBefore)
{
    CUserDataFunctionList functions = ThreeFunctions();
    ScriptedUserDataDlg dialog;
    dialog.SetFunctions(functions);
    auto *list = Control<QListWidget>(dialog, CUserDataDlg::kList);
    list->setCurrentRow(2);
    dialog.Click(CUserDataDlg::kDeleteButton);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(dialog.GetSelectedIndex(), 1);
    EXPECT_EQ(ShownEquation(dialog), "s1/s3");

    dialog.Click(CUserDataDlg::kDeleteButton);
    dialog.Click(CUserDataDlg::kDeleteButton);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(dialog.GetSelectedIndex(), -1);
    EXPECT_FALSE(Enabled(dialog, CUserDataDlg::kList));
    EXPECT_FALSE(Enabled(dialog, CUserDataDlg::kDisplayButton));
    EXPECT_TRUE(ShownEquation(dialog).isEmpty());
    // Display without a function does nothing.
    dialog.Click(CUserDataDlg::kDisplayButton);
    // click() does nothing on a disabled button, so GetDisplay stays false.
    EXPECT_FALSE(dialog.GetDisplay());
}

// No answers are queued, so all three calls cancel and the list stays as given. The first Edit
// acts on row 0, which is current on opening. Each Edit lists every title but its own, and New
// lists all three.
TEST_F(UserDataDlgTest, EditorIsToldTheOtherNamesAndTheLongestStoredEquation)
{
    CUserDataFunctionList functions = ThreeFunctions();
    ScriptedUserDataDlg dialog;
    dialog.SetFunctions(functions, true);
    dialog.Click(CUserDataDlg::kEditButton);
    Control<QListWidget>(dialog, CUserDataDlg::kList)->setCurrentRow(1);
    dialog.Click(CUserDataDlg::kEditButton);
    dialog.Click(CUserDataDlg::kNewButton);
    ASSERT_EQ(dialog.requests.size(), 3u);
    EXPECT_EQ(dialog.requests[0].namesInUse, QStringList({"Ratio", "Shear"}));
    EXPECT_EQ(dialog.requests[1].namesInUse, QStringList({"Mean", "Shear"}));
    EXPECT_EQ(dialog.requests[2].namesInUse, QStringList({"Mean", "Ratio", "Shear"}));
    // Functions of the functions file may be as long as the editor allows; the others must fit
    // in the settings.
    EXPECT_EQ(dialog.requests[0].longestEquation, CUserDataEquationDlg::kEquationFieldLength);
    EXPECT_EQ(dialog.requests[1].longestEquation, CUserDataDlg::kLongestSavedEquation);
    EXPECT_EQ(dialog.requests[2].longestEquation, CUserDataDlg::kLongestSavedEquation);
}

// Runs the real modal editor instead of the script: a zero-delay timer fires inside the editor's
// event loop, records its object name, fills the fields named 16106 and 16105, accepts, and
// rejects if accept left it open. The compact flag picks which editor opens.
TEST_F(UserDataDlgTest, EditorIsTheCompactOneOnlyWhenAsked)
{
    for (bool compact : {false, true}) {
        CUserDataFunctionList functions = ThreeFunctions();
        CUserDataDlg dialog;
        dialog.SetFunctions(functions, compact);
        QString seen;
        QTimer::singleShot(0, [&seen] {
            auto *editor
                = qobject_cast<CUserDataEquationDlgBase *>(QApplication::activeModalWidget());
            if (!editor)
                return;
            seen = editor->objectName();
            editor->findChild<QLineEdit *>("16106")->setText("Typed");
            editor->findChild<QLineEdit *>("16105")->setText("sxx*2");
            editor->accept();
            if (editor->isVisible())
                editor->reject();
        });
        dialog.findChild<QPushButton *>(QString::number(CUserDataDlg::kNewButton))->click();
        // The text put into 16106 becomes the new title, and that in 16105 becomes its equation.
        EXPECT_EQ(seen, compact ? "10044" : "10014");
        ASSERT_EQ(dialog.GetWorkingFunctions().size(), 4u);
        EXPECT_EQ(dialog.GetWorkingFunctions()[3].title, "Typed");
        EXPECT_EQ(dialog.GetWorkingFunctions()[3].equation, "sxx*2");
    }
}

// ---- the equation editors

TEST_F(UserDataDlgTest, EquationEditorNeedsANameAndAnEquation)
{
    // A name and an equation are both required; every case missing either one gets the same single
    // message.
    struct Case
    {
        const char *name;
        const char *equation;
        bool accepted;
    };
    const Case cases[] = {
        {"", "s1", false},
        {"Major", "", false},
        {"", "", false},
        {"Major", "s1", true},
    };
    for (const Case &c : cases) {
        // Cleared per case so each case's messages are checked alone, and a fresh editor per case
        // keeps an earlier result from carrying over.
        messages.clear();
        CUserDataEquationDlg editor;
        editor.findChild<QLineEdit *>(QString::number(CUserDataEquationDlg::kNameEdit))
            ->setText(c.name);
        editor.findChild<QLineEdit *>(QString::number(CUserDataEquationDlg::kEquationEdit))
            ->setText(c.equation);
        editor.accept();
        EXPECT_EQ(editor.result() == QDialog::Accepted, c.accepted) << c.name << c.equation;
        if (c.accepted) {
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_EQ(editor.GetName(), c.name);
            EXPECT_EQ(editor.GetEquation(), c.equation);
        } else {
            EXPECT_EQ(messages, QStringList({"You must enter a Name and an Equation"}));
        }
    }
}

TEST_F(UserDataDlgTest, EquationEditorRefusesWhatCannotBeStored)
{
    CUserDataEquationDlg editor;
    EXPECT_EQ(editor.windowTitle(), "Define User Data Equation");
    editor.SetName("Long");
    auto *equation
        = editor.findChild<QLineEdit *>(QString::number(CUserDataEquationDlg::kEquationEdit));
    // An equation of 451 characters cannot be typed.
    equation->setFocus();
    // The line edit limits typing, so 451 key presses leave 450 characters.
    QTest::keyClicks(equation, QString(451, QLatin1Char('1')));
    EXPECT_EQ(equation->text().size(), 450);

    // With the saved-settings limit set, accept refuses 450 characters with a message built from
    // the length and the limit, 450 and 254.
    editor.SetLongestEquation(CUserDataDlg::kLongestSavedEquation);
    editor.accept();
    EXPECT_NE(editor.result(), QDialog::Accepted);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], CUserDataEquationDlgBase::TooLongMessage(450, 254));
    EXPECT_TRUE(messages[0].contains("254"));

    // 254 characters, exactly the limit, is accepted and adds no message.
    equation->setText(QString(254, QLatin1Char('1')));
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(messages.size(), 1);
}

// Six legend tabs in fixed order; the editor opens on the second, Stress, whose page holds a label
// named s1 and the text describing it.
TEST_F(UserDataDlgTest, EquationEditorOpensOnTheStressLegend)
{
    CUserDataEquationDlg editor;
    QTabWidget *tabs = editor.Tabs();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->objectName(), "16360");
    const QStringList captions
        = {"Functions",          "Stress", "Groundwater", "Strength Properties",
           "Elastic Properties", "Strain"};
    ASSERT_EQ(tabs->count(), captions.size());
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_EQ(tabs->tabText(i), captions[i]);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabs->currentWidget()->objectName(), "16691");
    EXPECT_TRUE(tabs->currentWidget()->findChild<QLabel *>("s1"));
    bool described = false;
    for (QLabel *label : tabs->currentWidget()->findChildren<QLabel *>())
        described = described || label->text() == "= major principal stress (in-plane)";
    EXPECT_TRUE(described);
}

TEST_F(UserDataDlgTest, CompactEditorRefusesANameInUse)
{
    // The compact editor checks names against SetNamesInUse: an exact match is refused with its
    // own message, and an empty name gets the required-fields message.
    CUserDataEquationEditDlg editor;
    EXPECT_EQ(editor.objectName(), "10044");
    EXPECT_EQ(editor.windowTitle(), "Define User Data Equation");
    editor.SetNamesInUse({"Mean", "Ratio"});
    editor.SetName("Mean");
    editor.SetEquation("(s1+s3)/2");
    editor.accept();
    EXPECT_NE(editor.result(), QDialog::Accepted);
    EXPECT_EQ(messages, QStringList({"This name is already used.\nPlease pick another name."}));

    editor.SetName("");
    editor.accept();
    EXPECT_EQ(messages.last(), "You must enter a Name and an Equation");

    // Names are compared case-sensitively.
    editor.SetName("mean");
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(editor.GetName(), "mean");
}
