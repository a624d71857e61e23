// User data functions defined through Data > Define User Data... on the real main window: an
// equation that does not parse is refused in the equation editor, and Display shows the function
// the user chose however the stored list orders it.
#include "main_road_support.h"

#include "dialogs/user_data_dlg.h"
#include "dialogs/user_data_equation_dlg.h"
#include "document/lumiscope_doc.h"
#include "shell/main_frame.h"
#include "shell/quantity_combo.h"
#include "views/results_view.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace mainroad;

namespace {

class MainRoadUserDataTest : public MainRoadTest
{
protected:
    void SetUp() override
    {
        MainRoadTest::SetUp();
        const fixtures::FixtureResult fx = KirschTunnel(300).archive().write(path("tunnel"));
        ASSERT_TRUE(fx.ok) << fx.error.toStdString();
        view = OpenZoomedResultsView(fx.archiveFile, doc);
        ASSERT_NE(view, nullptr);
    }

    static void Click(QWidget *dialog, int id)
    {
        auto *button = dialog->findChild<QPushButton *>(QString::number(id));
        ASSERT_TRUE(button) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void Type(QWidget *dialog, int id, const QString &text)
    {
        auto *edit = dialog->findChild<QLineEdit *>(QString::number(id));
        ASSERT_TRUE(edit) << id;
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // In the User Data dialog: New..., the name and the equations typed in turn with OK after
    // each, as a user tries again after a refusal. The editor's state after each OK is recorded.
    void AddFunction(QWidget *userData, const QString &name, const QStringList &equations)
    {
        AnswerModal([userData] { Click(userData, CUserDataDlg::kNewButton); },
                    [this, name, equations](QWidget *editor) {
                        Type(editor, CUserDataEquationDlg::kNameEdit, name);
                        for (const QString &equation : equations) {
                            Type(editor, CUserDataEquationDlg::kEquationEdit, equation);
                            Click(editor, 1);
                            editorOpenAfterOk.push_back(editor->isVisible());
                        }
                        if (editor->isVisible())
                            Click(editor, 2);
                    });
    }
    QString ShownQuantity() const { return MainFrame()->GetQuantityCombo()->currentText(); }

    CLumiscopeView *view = nullptr;
    CLumiscopeDoc *doc = nullptr;
    std::vector<bool> editorOpenAfterOk;
};

} // namespace

// "s1 +* foo" is refused where it is typed, with the message the view would give when showing it;
// the editor stays open, and the list never holds the function.
TEST_F(MainRoadUserDataTest, EquationThatDoesNotParseIsRefusedInTheEditor)
{
    AnswerModal([this] { EXPECT_TRUE(ChooseFromMenuWithMouse(44233)); },
                [this](QWidget *userData) {
                    AddFunction(userData, "bad", {"s1 +* foo", "s1 * / 2", "sqrt(s1"});
                    auto *list
                        = userData->findChild<QListWidget *>(QString::number(CUserDataDlg::kList));
                    ASSERT_TRUE(list);
                    EXPECT_EQ(list->count(), 0);
                    Click(userData, CUserDataDlg::kDoneButton);
                });
    EXPECT_EQ(editorOpenAfterOk, std::vector<bool>({true, true, true}));
    EXPECT_EQ(messages,
              QStringList({"The variable or function \"foo\" is not valid",
                           "Expression Syntax Error", "Unbalanced Parentheses"}));
    EXPECT_TRUE(doc->GetUserFunctions().empty());
    EXPECT_EQ(ShownQuantity(), "Sigma 1");
}

// Names a stage may give, a reference-stage difference and a numerical fault of the test values
// are all accepted where they are typed; the view decides about them when they are shown.
TEST_F(MainRoadUserDataTest, EquationsSomeModelCanEvaluateAreAccepted)
{
    AnswerModal([this] { EXPECT_TRUE(ChooseFromMenuWithMouse(44233)); },
                [this](QWidget *userData) {
                    AddFunction(userData, "pore", {"pp + es1"});
                    AddFunction(userData, "change", {"dsxx / rsxx"});
                    AddFunction(userData, "zero", {"sxx / 0"});
                    Click(userData, CUserDataDlg::kDoneButton);
                });
    EXPECT_EQ(editorOpenAfterOk, std::vector<bool>({false, false, false}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(doc->GetUserFunctions().size(), 3u);
}

// The stored functions come back sorted by name; Display shows the function that was chosen, not
// the one that took its place in the list.
TEST_F(MainRoadUserDataTest, DisplayShowsTheChosenFunction)
{
    AnswerModal([this] { EXPECT_TRUE(ChooseFromMenuWithMouse(44233)); },
                [this](QWidget *userData) {
                    AddFunction(userData, "zeta", {"sxx"});
                    Click(userData, CUserDataDlg::kDoneButton);
                });
    AnswerModal([this] { EXPECT_TRUE(ChooseFromMenuWithMouse(44233)); },
                [this](QWidget *userData) {
                    AddFunction(userData, "half", {"s1 / 2"});
                    Click(userData, CUserDataDlg::kDisplayButton);
                });
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(view->GetCurrentDataId(), CLumiscopeView::GetUserDataId());
    EXPECT_EQ(ShownQuantity(), "half");

    // Done after adding a function sorted before it keeps "half" shown.
    AnswerModal([this] { EXPECT_TRUE(ChooseFromMenuWithMouse(44233)); },
                [this](QWidget *userData) {
                    AddFunction(userData, "alpha", {"s3"});
                    Click(userData, CUserDataDlg::kDoneButton);
                });
    EXPECT_EQ(ShownQuantity(), "half");
}
