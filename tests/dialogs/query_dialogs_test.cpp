// The Query Boundary Location, Specify Query Locations and Flow Line Options dialogs: what they
// offer for the line or boundary at hand, the ranges of their fields and what they remember.
#include "dialogs/flow_line_options_dlg.h"
#include "dialogs/query_locations_dlg.h"
#include "framework/settings/registry_key.h"
#include "widgets/data_exchange.h"

#include "said_messages.h"
#include "temp_environment.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Each test builds a dialog directly, drives it through its child widgets and checks what the
// dialog refused or accepted.
class QueryDialogsTest : public TempEnvironment
{
protected:
    // Looks up a control by its numeric id, which the dialogs use as the object name. findChild
    // yields null when no child of type T has that name, so a wrong id or type crashes the calling
    // test where the result is dereferenced.
    template<typename T> static T *Control(QWidget &dialog, int id)
    {
        return dialog.findChild<T *>(QString::number(id));
    }

    testsupport::SaidMessages messages;
    // The message texts collected by messages, which tests compare against the expected range
    // message after an accept is refused.
    QStringList &said = messages.said;
};

} // namespace

TEST_F(QueryDialogsTest, BoundaryOffsetOutsideItsRangeIsRefusedAndAnAcceptedOneRemembered)
{
    // Only the caption, the first side label and the key are set. The dialog takes its title and
    // radio text from them, and the second dialog below shows that the accepted distance is
    // remembered.
    CQueryBoundaryValues values;
    values.caption = QStringLiteral("Location to Query External Boundary");
    values.firstSide = QStringLiteral("Inside the External Boundary");
    values.registryKey = QStringLiteral("Software/Quillmoore/Test/QueryBoundary");
    {
        CQueryBoundaryDlg dialog(values);
        EXPECT_EQ(dialog.windowTitle(), values.caption);
        // The external boundary has one side only.
        EXPECT_TRUE(Control<QRadioButton>(dialog, 16452)->isHidden());
        EXPECT_EQ(Control<QRadioButton>(dialog, 16462)->text(), values.firstSide);
        // The offset field stays disabled until the side radio button 16462 is chosen.
        EXPECT_FALSE(Control<QLineEdit>(dialog, 16459)->isEnabled());
        Control<QRadioButton>(dialog, 16462)->click();
        EXPECT_TRUE(Control<QLineEdit>(dialog, 16459)->isEnabled());
        // 0.0005 lies below the lower bound 0.001, so accept leaves the dialog rejected and shows
        // exactly one range message.
        Control<QLineEdit>(dialog, 16459)->setText("0.0005");
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(said, QStringList {dataexchange::RangeMessage(0.001, 10000000)});
        Control<QLineEdit>(dialog, 16459)->setText("0.001");
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Location 1 is the side picked by the click above.
        EXPECT_EQ(dialog.GetValues().location, 1);
        EXPECT_EQ(dialog.GetValues().distance, 0.001);
    }
    // Built after the first dialog is destroyed at the end of its scope. It is given the same
    // values, yet it shows 0.001, so the accepted distance was remembered rather than read from
    // values.
    CQueryBoundaryDlg next(values);
    EXPECT_EQ(next.GetValues().distance, 0.001);
    EXPECT_EQ(Control<QLineEdit>(next, 16459)->text(), QStringLiteral("0.001"));
}

TEST_F(QueryDialogsTest, LocationsOfAShortLineAreAtEachVertexOnly)
{
    CQueryLocationsValues values;
    // Asks for placement 6056 with placement locked. The dialog falls back to the vertex choice
    // 16125 and reports 6054 on accept.
    values.generationLocation = 6056;
    values.placementEditable = false;
    CQueryLocationsDlg dialog(values);
    EXPECT_TRUE(Control<QRadioButton>(dialog, 16125)->isChecked());
    // The other two placements and the count field are disabled, which leaves the vertex choice as
    // the only one.
    EXPECT_FALSE(Control<QRadioButton>(dialog, 16127)->isEnabled());
    EXPECT_FALSE(Control<QRadioButton>(dialog, 16130)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(dialog, 16128)->isEnabled());
    dialog.accept();
    EXPECT_EQ(dialog.GetValues().generationLocation, 6054);
}

TEST_F(QueryDialogsTest, EvenlySpacedLocationsMustLieBetweenTwoAndTenThousand)
{
    // With default values both count fields start disabled.
    CQueryLocationsValues values;
    CQueryLocationsDlg dialog(values);
    EXPECT_FALSE(Control<QLineEdit>(dialog, 16128)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(dialog, 16129)->isEnabled());
    Control<QRadioButton>(dialog, 16127)->click();
    EXPECT_TRUE(Control<QLineEdit>(dialog, 16128)->isEnabled());
    // Choosing evenly spaced enables only field 16128, and 16129 stays disabled.
    EXPECT_FALSE(Control<QLineEdit>(dialog, 16129)->isEnabled());
    // 1 is one below the minimum of 2, so the accept is refused with the integer range message.
    Control<QLineEdit>(dialog, 16128)->setText("1");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(said, QStringList {dataexchange::IntegerRangeMessage(2, 10000)});
    Control<QLineEdit>(dialog, 16128)->setText("12");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // 6056 is what the dialog reports for the evenly spaced choice.
    EXPECT_EQ(dialog.GetValues().generationLocation, 6056);
    EXPECT_EQ(dialog.GetValues().numEvenlySpaced, 12);
}

TEST_F(QueryDialogsTest, FlowLineCustomStepIsUsedOnlyWhenChosen)
{
    CFlowLineOptionsValues values;
    // Setting metric to false makes the unit label read ft, and the default step appears as the
    // text 1.25.
    values.defaultStep = 1.25;
    values.metric = false;
    CFlowLineOptionsDlg dialog(values);
    EXPECT_EQ(Control<QLabel>(dialog, 16716)->text(), QStringLiteral("ft"));
    EXPECT_EQ(Control<QLineEdit>(dialog, 16717)->text(), QStringLiteral("1.25"));
    EXPECT_TRUE(Control<QRadioButton>(dialog, 16718)->isChecked());
    EXPECT_FALSE(Control<QLineEdit>(dialog, 16715)->isEnabled());
    // Choosing the custom step radio enables field 16715. A step of 0 is under the lower bound
    // 1e-6 and is refused.
    Control<QRadioButton>(dialog, 16714)->click();
    Control<QLineEdit>(dialog, 16715)->setText("0");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(said, QStringList {dataexchange::RangeMessage(1e-6, 1000000)});
    Control<QLineEdit>(dialog, 16715)->setText("0.5");
    dialog.accept();
    // customStepOn follows the chosen radio button, and the step is kept as typed.
    EXPECT_TRUE(dialog.GetValues().customStepOn);
    EXPECT_EQ(dialog.GetValues().customStep, 0.5);
}
