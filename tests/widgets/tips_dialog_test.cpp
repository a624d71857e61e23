/*
 * Drives CTipsDialog and its helpers through a small dialog holding a button, a label, a line edit
 * and a group box, each named by a numeric id, and checks the tips and help they produce. The
 * fixture shows the dialog and calls OnInitDialog before each test, because tips registered before
 * that are refused. tipAt sends a synthetic tooltip help event and reads back what QToolTip shows.
 * The help tests install a recording routine through CTipsHelper::SetHelpRoutine and expect the
 * context 0x20000 plus the help id.
 */
#include "widgets/tips_dialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class SampleDialog : public CTipsDialog
{
public:
    // The base gets help id 16100, which the help tests expect back as 0x20000 + 16100;
    // contextHelp adds the title-bar help button that F1 help needs in
    // HelpShowsTheDialogTopicOnlyWithTheHelpButton.
    explicit SampleDialog(bool contextHelp = false)
        : CTipsDialog(16100)
    {
        if (contextHelp)
            setWindowFlag(Qt::WindowContextHelpButtonHint, true);
        auto *layout = new QVBoxLayout(this);
        button = add(new QPushButton("Apply", this), 16088, layout);
        label = add(new QLabel("Cohesion", this), 16090, layout);
        edit = add(new QLineEdit(this), 16091, layout);
        group = add(new QGroupBox("Strength", this), 16092, layout);
        // The minimum height puts a point such as (10, 100) well below the caption line, and the
        // group box test uses that point as a spot with no tip.
        group->setMinimumHeight(120);
        resize(300, 400);
    }

    // Names the widget with the decimal text of its id, for example 16088 for the button, which is
    // how the tests address it in SetControlTip. It returns the widget with its own type, so the
    // fields need no cast.
    template<class W> W *add(W *widget, int id, QVBoxLayout *layout)
    {
        widget->setObjectName(QString::number(id));
        layout->addWidget(widget);
        return widget;
    }

    QPushButton *button;
    QLabel *label;
    QLineEdit *edit;
    QGroupBox *group;
};

// The tip the widget shows when the mouse rests at the point; empty when none.
QString tipAt(QWidget *widget, QPoint pos)
{
    // Hiding first means a tip left visible by an earlier call cannot be read back as this call's
    // result.
    QToolTip::hideText();
    QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    // A tip counts only if the widget accepted the event and the tooltip is actually showing;
    // otherwise an empty string comes back.
    return event.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
}

class TipsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog.show();
        // OnInitDialog must run before any SetControlTip, since registration fails on a dialog
        // that has not been through it, as the first test checks.
        dialog.OnInitDialog();
    }
    void TearDown() override
    {
        QToolTip::hideText();
        // Clearing the routine drops the recording lambdas, which hold test-local vectors by
        // reference.
        CTipsHelper::SetHelpRoutine({});
    }
    SampleDialog dialog;
};

TEST(TipsDialogBeforeSetUp, TipsRegisteredBeforeTheDialogIsSetUpFail)
{
    SampleDialog dialog;
    EXPECT_FALSE(dialog.SetControlTip(16088, "Apply the values"));
    EXPECT_TRUE(dialog.Tips().GetRecords().empty());
}

TEST_F(TipsDialogTest, RegisteringAButtonTwiceKeepsOneToolWithTheSecondText)
{
    ASSERT_TRUE(dialog.SetControlTip(16088, "first"));
    ASSERT_TRUE(dialog.SetControlTip(16088, "second"));
    // A repeat registration replaces the text instead of adding a second record.
    ASSERT_EQ(dialog.Tips().GetRecords().size(), 1u);
    EXPECT_EQ(tipAt(dialog.button, {5, 5}), "second");
}

TEST_F(TipsDialogTest, StaticTextIsUpdatedInPlace)
{
    ASSERT_TRUE(dialog.SetControlTip(16090, "first"));
    const int id = dialog.Tips().GetRecords()[0].toolId;
    ASSERT_TRUE(dialog.SetControlTip(16090, "second"));
    ASSERT_EQ(dialog.Tips().GetRecords().size(), 1u);
    EXPECT_EQ(dialog.Tips().GetRecords()[0].kind, CTipsHelper::kStaticText);
    // The static-text record keeps its tool id across the update, so the tool is changed in place
    // rather than removed and added again.
    EXPECT_EQ(dialog.Tips().GetRecords()[0].toolId, id);
    EXPECT_EQ(tipAt(dialog.label, {2, 2}), "second");
}

TEST_F(TipsDialogTest, GroupBoxTipShowsOnlyOverItsCaptionLine)
{
    ASSERT_TRUE(dialog.SetControlTip(16092, "Peak strength"));
    EXPECT_EQ(tipAt(dialog.group, {10, 2}), "Peak strength");
    // Row 100 lies inside the 120-pixel-high box but below its caption, so no tip shows there.
    EXPECT_EQ(tipAt(dialog.group, {10, 100}), "");
}

TEST_F(TipsDialogTest, DisabledEditShowsItsTip)
{
    ASSERT_TRUE(dialog.SetControlTip(16091, "Cohesion of the material"));
    dialog.edit->setEnabled(false);
    // The tip set while the edit was enabled still shows after it is disabled.
    EXPECT_EQ(tipAt(dialog.edit, {3, 3}), "Cohesion of the material");
}

TEST_F(TipsDialogTest, LineBreakGivesTwoLines)
{
    ASSERT_TRUE(dialog.SetControlTip(16088, "Apply\nthe values"));
    EXPECT_EQ(tipAt(dialog.button, {5, 5}), "Apply\nthe values");
}

TEST_F(TipsDialogTest, UnknownIdFailsAndChangesNothing)
{
    EXPECT_FALSE(dialog.SetControlTip(99999, "nothing"));
    // SetControlTips returns false when any of its ids is unknown, yet 16088 is still registered,
    // which leaves exactly one record.
    EXPECT_FALSE(dialog.Tips().SetControlTips("both", {16088, 99999}));
    EXPECT_EQ(dialog.Tips().GetRecords().size(), 1u); // the existing control got its tip
}

TEST_F(TipsDialogTest, RectangleTipWithEmptyTextOnlyRemoves)
{
    const QRect rect(200, 0, 20, 16);
    ASSERT_TRUE(dialog.Tips().AddRectTip(rect, "Roll up"));
    EXPECT_EQ(tipAt(&dialog, {205, 5}), "Roll up");
    // An empty text removes the tip at that rectangle and reports success; a second removal finds
    // nothing and returns false.
    EXPECT_TRUE(dialog.Tips().AddRectTip(rect, QString()));
    EXPECT_TRUE(dialog.Tips().GetRecords().empty());
    EXPECT_FALSE(dialog.Tips().AddRectTip(rect, QString()));
}

TEST_F(TipsDialogTest, HelpShowsTheDialogTopicOnlyWithTheHelpButton)
{
    std::vector<int> contexts;
    CTipsHelper::SetHelpRoutine([&](int context) { contexts.push_back(context); });
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // Without the help button F1 is still consumed, so the event returns true, but the routine is
    // never called.
    EXPECT_TRUE(QApplication::sendEvent(&dialog, &f1));
    EXPECT_TRUE(contexts.empty());

    SampleDialog helped(true);
    EXPECT_TRUE(QApplication::sendEvent(&helped, &f1));
    EXPECT_EQ(contexts, std::vector<int>({0x20000 + 16100}));
}

// A dialog whose help id has a page of the application's help shows the help button and opens
// the page on F1; one that serves another purpose asks for that purpose's page.
TEST_F(TipsDialogTest, DialogWithAHelpPageOpensItOnF1)
{
    std::vector<int> contexts;
    CTipsHelper::SetHelpRoutine([&](int context) { contexts.push_back(context); });
    // Only ids 16100 and 16101 count as having a help page, so the dialog built with 16100 gets
    // the help button from its constructor alone.
    CTipsHelper::SetHelpTopicTest([](int id) { return id == 16100 || id == 16101; });
    {
        SampleDialog withPage;
        EXPECT_TRUE(withPage.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        EXPECT_TRUE(QApplication::sendEvent(&withPage, &f1));
        // Changing the help id sends the next F1 to the page for 16101.
        withPage.SetHelpId(16101);
        EXPECT_TRUE(QApplication::sendEvent(&withPage, &f1));
        CTipsDialog withoutPage(16102);
        EXPECT_FALSE(withoutPage.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        // Id 16102 has no page, so this dialog gets no button and makes no call, though F1 is
        // still consumed.
        EXPECT_TRUE(QApplication::sendEvent(&withoutPage, &f1));
    }
    // The topic test is reset inside the test, after the block has destroyed the dialogs, because
    // TearDown clears only the help routine.
    CTipsHelper::SetHelpTopicTest({});
    EXPECT_EQ(contexts, std::vector<int>({0x20000 + 16100, 0x20000 + 16101}));
}

TEST(TipsPropertySheetTest, HelpGoesToATipsPageOnly)
{
    std::vector<int> contexts;
    CTipsHelper::SetHelpRoutine([&](int context) { contexts.push_back(context); });
    CTipsPropertySheet sheet("Options");
    sheet.setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    sheet.AddPage(new QWidget, "Plain");
    // With a plain widget as the current page, the request is not handled.
    EXPECT_FALSE(sheet.OnHelpRequest());
    auto *page = new CTipsPropertyPage(16200);
    sheet.AddPage(page, "Tips");
    sheet.Pages()->setCurrentWidget(page);
    EXPECT_TRUE(sheet.OnHelpRequest());
    EXPECT_EQ(contexts, std::vector<int>({0x20000 + 16200}));
    // This is not a fixture test, so it clears the routine itself.
    CTipsHelper::SetHelpRoutine({});
}

} // namespace
