// Whatever a person types into the number fields of the dialogs and option panels: words C reads
// as numbers, numbers beyond a double either way, an empty field, a comma decimal, blanks inside
// the number, control characters, digits of another script, ten thousand digits. Each is typed
// into the field key by key and OK (or a panel's "Done") is pressed: the dialog says what it
// wants, stays open and hands back nothing, and a good number typed after it is taken.
#include "dialogs/add_iso_line_dlg.h"
#include "dialogs/compare_folders_dlg.h"
#include "dialogs/display_3d_options_dlg.h"
#include "dialogs/flow_line_options_dlg.h"
#include "dialogs/page_setup_dlg.h"
#include "dialogs/query_locations_dlg.h"
#include "dialogs/ruler_options_dlg.h"
#include "dialogs/sample_exact_value_dlg.h"
#include "dialogs/show_values_dlg.h"
#include "dialogs/slope_filter_surfaces_dlg.h"
#include "dialogs/stage_settings_dlg.h"
#include "dialogs/ubiquitous_joints_dlg.h"
#include "dialogs/user_data_equation_dlg.h"
#include "dialogs/vexelo_display_options_dlg.h"
#include "framework/app/app.h"
#include "reports/print_layouts.h"
#include "views/results_view.h"
#include "views/view_item_settings.h"
#include "widgets/data_exchange.h"

#include "said_messages.h"
#include "temp_environment.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Texts every number field refuses.
QStringList HostileTexts()
{
    // The texts cover several kinds of input: words that C number parsing reads as numbers (nan,
    // inf, infinity, 0x10), magnitudes beyond a double in either direction (1e400, -1e400,
    // 1e-400), an empty field, blanks only, a comma decimal, a blank inside the number, trailing
    // letters, doubled signs, control characters, Arabic-Indic digits and ten thousand nines. A
    // new list is built on each call. CheckField appends each field's own alsoRefused texts to it.
    return {QStringLiteral("nan"),    QStringLiteral("NaN"),      QStringLiteral("inf"),
            QStringLiteral("-inf"),   QStringLiteral("infinity"), QStringLiteral("1e400"),
            QStringLiteral("-1e400"), QStringLiteral("1e-400"),   QString(),
            QStringLiteral("   "),    QStringLiteral("1,5"),      QStringLiteral("1 000"),
            QStringLiteral("12abc"),  QStringLiteral("0x10"),     QStringLiteral("--1"),
            QStringLiteral("+-1"),    QStringLiteral("\x01\x02"), QStringLiteral("\u0661\u0662"),
            QString(10000, u'9')};
}

// One number field of a dialog: how to build the dialog, the field, what a refusal says and the
// value the dialog hands back (the value it started with while nothing is taken).
struct Field
{
    // Passed to SCOPED_TRACE, so a failure names the field being checked.
    const char *name;
    // Builds a new dialog each time it is called. CheckField calls it once and owns the result, so
    // every hostile text and the final good number go to that one dialog.
    std::function<std::unique_ptr<QDialog>()> open;
    // The line edit is found by its object name, which is this id written in decimal.
    int id;
    // The refusal message expected for every refused text. It is compared as a one-element list,
    // so a second message on the same press fails the check.
    QString message;
    // Reads the value back after OK. Some readers ignore the dialog and read the context the test
    // gave it, which checks that the dialog writes its result there.
    std::function<double(QDialog &)> taken;
    // Compared with EXPECT_EQ after each refusal, so it must equal exactly the value the dialog
    // holds before anything is taken.
    double initial;
    // Refused besides the common texts (integer fields, fields with a range).
    QStringList alsoRefused;
    // A good number and the value it gives.
    QString good;
    // Compared exactly. For example, "1e-6" must come back as the double 1e-6.
    double goodValue;
};

// Each test gets its own fixture object, so the application and the collected messages start fresh
// for every TEST_F.
class HostileTypingTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the temporary environment exists before the product key is
        // set.
        TempEnvironment::SetUp();
        // The key is set before any test body builds a dialog, because SetUp runs ahead of each
        // test.
        application.SetProductKey("Vexelo 6.0\\Lumiscope");
    }

    // Types the text into the field key by key, after emptying it as a user does; text no key
    // of the keyboard gives (control characters, other scripts), or pages of it, is pasted with
    // Ctrl+V.
    static void Type(QDialog &dialog, int id, const QString &text)
    {
        // findChild searches all descendants, so the edit may sit inside a tab page or group box.
        auto *edit = dialog.findChild<QLineEdit *>(QString::number(id));
        // An ASSERT in a void helper returns only from Type, not from the test. The caller goes
        // on, and its later checks fail instead.
        ASSERT_NE(edit, nullptr) << id;
        // A disabled edit takes no keys. Tests therefore pick the tab, radio button or criterion
        // that enables the field before typing.
        ASSERT_TRUE(edit->isEnabled()) << id;
        edit->setFocus();
        edit->selectAll();
        // Selecting all and pressing Delete empties the field the way a user would, so the new
        // text never joins the old.
        QTest::keyClick(edit, Qt::Key_Delete);
        // Short printable ASCII text is typed key by key; anything else is pasted. For example, "1
        // 000" is typed, while "\x01\x02" (below the space character), the Arabic-Indic digits
        // (above 126) and the 10000 nines (at least 100 characters) are pasted.
        const bool keys = text.size() < 100 && std::all_of(text.begin(), text.end(), [](QChar c) {
                              return c >= u' ' && c < QChar(127);
                          });
        if (keys) {
            QTest::keyClicks(edit, text);
            return;
        }
        // The system clipboard is overwritten, and Ctrl+V then goes to the edit that has focus.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }
    // Returns an empty string when no edit has the id, so a missing field reads the same as an
    // emptied one.
    static QString Text(QDialog &dialog, int id)
    {
        auto *edit = dialog.findChild<QLineEdit *>(QString::number(id));
        return edit ? edit->text() : QString();
    }
    // Clicks the dialog's OK button: the one named 1, or the accepting button of its box.
    static void PressOk(QDialog &dialog)
    {
        // Looking for QAbstractButton finds push buttons and tool buttons alike, if their object
        // name is "1".
        QAbstractButton *ok = dialog.findChild<QAbstractButton *>(QStringLiteral("1"));
        if (!ok) {
            // Dialogs built on a QDialogButtonBox have no button named "1", so their Ok button is
            // used instead.
            if (auto *box = dialog.findChild<QDialogButtonBox *>())
                ok = box->button(QDialogButtonBox::Ok);
        }
        ASSERT_NE(ok, nullptr);
        // The button is clicked with the mouse, so the dialog's own accept path runs, including
        // its checks of the fields.
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    // One dialog takes every refused text and then the good one. Each refusal must therefore leave
    // the dialog open, unchanged and ready to be typed into again.
    void CheckField(const Field &field)
    {
        SCOPED_TRACE(field.name);
        const std::unique_ptr<QDialog> dialog = field.open();
        // The dialog is shown first, so that isVisible tells whether OK closed it. A dialog that
        // was never shown would read as not visible from the start.
        dialog->show();
        for (const QString &text : HostileTexts() + field.alsoRefused) {
            // Only the first 20 characters go into the trace, so the 10000-digit text does not
            // flood the failure output.
            SCOPED_TRACE(text.left(20).toStdString());
            // Cleared before each press, so the check below sees only the messages caused by this
            // text.
            messages.said.clear();
            Type(*dialog, field.id, text);
            PressOk(*dialog);
            // The expected message and everything that was said are both printed, so a wrong or
            // doubled message can be read off directly.
            EXPECT_EQ(messages.said, QStringList {field.message})
                << messages.said.join("|").toStdString() << " / " << field.message.toStdString();
            EXPECT_TRUE(dialog->isVisible());
            // No refused press may accept the dialog, so result() keeps the value it had before
            // OK.
            EXPECT_NE(dialog->result(), QDialog::Accepted);
            // The stored value must not move. A text the dialog parses partly, such as "12" out of
            // "12abc", would fail here even if the message were right.
            EXPECT_EQ(field.taken(*dialog), field.initial);
        }
        messages.said.clear();
        // The good text goes into the same dialog, which shows that the refusals left it able to
        // accept.
        Type(*dialog, field.id, field.good);
        PressOk(*dialog);
        EXPECT_TRUE(messages.said.isEmpty()) << messages.said.join('|').toStdString();
        // An option panel applies and goes; a dialog ends with OK.
        EXPECT_FALSE(dialog->isVisible());
        // qobject_cast gives null for dialogs that are not CModeless_Rollup_Dialog. Only those
        // other dialogs are expected to end with result Accepted.
        if (!qobject_cast<CModeless_Rollup_Dialog *>(dialog.get())) {
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
        }
        EXPECT_EQ(field.taken(*dialog), field.goodValue);
    }

    // The folder comparison keeps its settings under the program's key.
    QBX_App application;
    // Collects the texts the program would show. Tests clear its said list before the action they
    // check.
    testsupport::SaidMessages messages;
};

// An unchecked downcast. It is correct only because each reader is paired with the open function
// that built that same dialog type.
template<typename D> D &As(QDialog &dialog)
{
    return static_cast<D &>(dialog);
}

// The tolerance has no range beyond being a finite number. "2147483648", one past the largest
// 32-bit int, is accepted and comes back as a double, so the field is not parsed as an int.
TEST_F(HostileTypingTest, TheToleranceOfTheFolderComparisonTakesFiniteNumbersOnly)
{
    CheckField({"Compare Folders",
                [] { return std::make_unique<CCompareFoldersDlg>(); },
                CCompareFoldersDlg::kTolerance,
                QStringLiteral("Please enter a number."),
                [](QDialog &d) { return As<CCompareFoldersDlg>(d).GetSettings().m_bolt_tolerance; },
                0.01,
                {},
                QStringLiteral("2147483648"),
                2147483648.0});
}

TEST_F(HostileTypingTest, TheStageAnimationTimeTakesZeroToTwoHundredSeconds)
{
    // The stage values are set before the dialog is shown. animationSeconds of 1.5 is the value
    // every refusal must leave in place.
    const auto open = [] {
        auto dialog = std::make_unique<CStageSettingsDlg>();
        CStageSettingsValues values;
        values.stageCount = 3;
        values.visibleStage = 2;
        values.referenceStage = 0;
        values.animationSeconds = 1.5;
        dialog->SetValues(values);
        return dialog;
    };
    // The range is 0 to 200 seconds. "200.5" and "-1" fall just outside it, and "  200 " is
    // accepted, so blanks around the number are dropped while a blank inside it ("1 000") is
    // refused.
    CheckField({"Stage Settings",
                open,
                CStageSettingsDlg::kAnimationTime,
                QString::fromLatin1(CStageSettingsDlg::kTimeRangeMessage),
                [](QDialog &d) { return As<CStageSettingsDlg>(d).GetValues().animationSeconds; },
                1.5,
                {QStringLiteral("2147483648"), QStringLiteral("-1"), QStringLiteral("200.5")},
                QStringLiteral("  200 "),
                200.0});
}

TEST_F(HostileTypingTest, AnIsoLineValueIsAFiniteNumber)
{
    // The dialog takes its values and a second, empty string at construction. value 2.5 is the
    // initial that refusals must keep.
    const auto open = [] {
        CIsoLineDialogValues values;
        values.quantityTitle = QStringLiteral("Sigma 1");
        values.value = 2.5;
        return std::make_unique<CAddIsoLineDlg>(values, QString());
    };
    // "-0" is refused here on top of the common texts. "-1e300" is accepted, so negatives and very
    // large finite magnitudes are taken.
    CheckField({"Add Iso-Line",
                open,
                CAddIsoLineDlg::kValueEdit,
                QString::fromLatin1(CAddIsoLineDlg::kNumberMessage),
                [](QDialog &d) { return As<CAddIsoLineDlg>(d).GetValues().value; },
                2.5,
                {QStringLiteral("-0")},
                QStringLiteral("-1e300"),
                -1e300});
}

TEST_F(HostileTypingTest, AnExactSamplerPositionIsAFiniteNumber)
{
    // Only x is typed into and read back. y is set so the dialog starts from a full pair of
    // values.
    const auto open = [] {
        CSampleExactValues values;
        values.x = 1.0;
        values.y = 0.05;
        return std::make_unique<CSampleExactValueDlg>(values);
    };
    // The field is named by its numeric id, and its refusal message has its own wording, unlike
    // the shared dataexchange messages.
    CheckField({"Sample Exact Value",
                open,
                16710,
                QStringLiteral("Please, enter a numerical value"),
                [](QDialog &d) { return As<CSampleExactValueDlg>(d).GetValues().x; },
                1.0,
                {},
                QStringLiteral(" 7.25 "),
                7.25});
}

TEST_F(HostileTypingTest, TheRulerSpacingKeepsItsRange)
{
    // The ruler's spacing and the context's distance both start at 20, which matches the initial
    // expected below.
    CViewItemSettings ruler;
    CRulerOptionsContext context;
    context.showRuler = true;
    context.customSpacing = true;
    context.distance = 20;
    ruler.m_dRulerSpacing = 20;
    context.ruler = &ruler;
    // The context is captured by reference, so the reader below sees whatever the dialog writes
    // back into this same object on OK.
    const auto open = [&context] {
        auto dialog = std::make_unique<CRulerOptionsDlg>();
        dialog->SetContext(context);
        return dialog;
    };
    // "0" and "-0" are refused and "1e9" is accepted, so the lower bound is exclusive of zero and
    // the top of the range includes 1e9.
    CheckField(
        {"Ruler Options",
         open,
         CRulerOptionsDlg::kDistance,
         dataexchange::RangeMessage(CRulerOptionsDlg::kMinDistance, CRulerOptionsDlg::kMaxDistance),
         [&context](QDialog &) { return context.distance; },
         20,
         {QStringLiteral("2147483648"), QStringLiteral("-0"), QStringLiteral("0")},
         QStringLiteral("1e9"),
         1e9});
}

TEST_F(HostileTypingTest, QueryLocationsTakeCountsAndOffsetsInRange)
{
    // Each call builds a new dialog from the same values. numEvenlySpaced of 20 is the initial
    // count.
    const auto openLocations = [] {
        CQueryLocationsValues values;
        values.generationLocation = 6056;
        values.numEvenlySpaced = 20;
        return std::make_unique<CQueryLocationsDlg>(values);
    };
    // The count is an integer from 2 to 10000. "1.5" is refused as not an integer, and "+10000" is
    // accepted, so a single leading plus is allowed while "+-1" is refused.
    CheckField(
        {"Specify Query Locations",
         openLocations,
         16128,
         dataexchange::IntegerRangeMessage(2, 10000),
         [](QDialog &d) { return double(As<CQueryLocationsDlg>(d).GetValues().numEvenlySpaced); },
         20,
         {QStringLiteral("2147483648"), QStringLiteral("1.5"), QStringLiteral("10001")},
         QStringLiteral("+10000"),
         10000});

    // The caption and first side are given as text. The radio button is clicked before the dialog
    // is returned, so the offset edit is enabled when Type asserts it.
    const auto openBoundary = [] {
        CQueryBoundaryValues values;
        values.caption = QStringLiteral("Location to Query External Boundary");
        values.firstSide = QStringLiteral("Inside the External Boundary");
        auto dialog = std::make_unique<CQueryBoundaryDlg>(values);
        // The offset is typed for a place off the boundary.
        dialog->findChild<QRadioButton *>(QStringLiteral("16462"))->click();
        return dialog;
    };
    // The offset range is 0.001 to 10000000, and typing exactly 0.001 is accepted, so the lower
    // bound is included.
    CheckField({"Query Boundary Location",
                openBoundary,
                16459,
                dataexchange::RangeMessage(0.001, 10000000),
                // The offset starts from the one remembered, 0.1 at first.
                [](QDialog &d) { return As<CQueryBoundaryDlg>(d).GetValues().distance; },
                0.1,
                {QStringLiteral("2147483648"), QStringLiteral("-0")},
                QStringLiteral("0.001"),
                0.001});
}

TEST_F(HostileTypingTest, AFlowLineStepKeepsItsRange)
{
    // customStepOn is set so that the custom step edit is enabled. customStep of 0.5 is the
    // initial value.
    const auto open = [] {
        CFlowLineOptionsValues values;
        values.defaultStep = 1.25;
        values.customStepOn = true;
        values.customStep = 0.5;
        return std::make_unique<CFlowLineOptionsDlg>(values);
    };
    // The step range is 1e-6 to 1000000, and typing exactly 1e-6 gives back the same double.
    CheckField({"Flow Line Options",
                open,
                16715,
                dataexchange::RangeMessage(1e-6, 1000000),
                [](QDialog &d) { return As<CFlowLineOptionsDlg>(d).GetValues().customStep; },
                0.5,
                {QStringLiteral("2147483648"), QStringLiteral("-0")},
                QStringLiteral("1e-6"),
                1e-6});
}

TEST_F(HostileTypingTest, TheLowestSurfacesCountIsAnIntegerInRange)
{
    // filter and options live in the test body, so the pointers handed to Open stay valid for as
    // long as CheckField uses the dialog.
    CSurfaceFilter filter;
    CTarnoQueryOptions options;
    const auto open = [&filter, &options] {
        auto dialog = std::make_unique<CFilterSurfacesDlg>();
        // m_filter is a public member, set before Open. SetCount(25) gives the initial count read
        // back below.
        dialog->m_filter.SetMode(9202);
        dialog->m_filter.SetCount(25);
        // The last member of the braced argument is a callback that does nothing.
        dialog->Open(nullptr, {&filter, &options, [] {}});
        return dialog;
    };
    // The count is an integer from 1 to 200000000. "0" and "1.5" are refused, and exactly
    // 200000000 is accepted.
    CheckField({"Filter Surfaces",
                open,
                CFilterSurfacesDlg::kCount,
                dataexchange::IntegerRangeMessage(1, 200000000),
                [](QDialog &d) { return double(As<CFilterSurfacesDlg>(d).m_filter.GetCount()); },
                25,
                {QStringLiteral("2147483648"), QStringLiteral("0"), QStringLiteral("1.5")},
                QStringLiteral("200000000"),
                200000000});
}

TEST_F(HostileTypingTest, ShowValuesSizesKeepTheirRanges)
{
    // Liners are the one kind marked shown, so the dialog's size controls are enabled.
    CSupportValueSettings settings;
    settings.SetPresence(false, false, true, false, false);
    settings.m_styles[CSupportValueSettings::kLiners].m_shown = true;
    CShowValuesContext context;
    context.settings = &settings;
    // open(flag) returns a factory. Each call writes the size mode and both sizes into the shared
    // settings before building, so each CheckField starts from 10 mm and 2.5 model units.
    const auto open = [&](bool inModelUnits) {
        return [&context, inModelUnits] {
            context.settings->SetSizeInWorldCoords(inModelUnits);
            context.settings->SetPaperSizeMm(10);
            context.settings->SetWorldSize(2.5);
            auto dialog = std::make_unique<CShowValuesDlg>();
            dialog->SetContext(context);
            return dialog;
        };
    };
    // Reads from the dialog's working copy rather than from the settings the test owns.
    const auto mm = [](QDialog &d) {
        return double(As<CShowValuesDlg>(d).GetWorkingCopy().GetPaperSizeMm());
    };
    const auto model = [](QDialog &d) {
        return As<CShowValuesDlg>(d).GetWorkingCopy().Common().m_size_world_coords;
    };
    // Millimetres are an integer from 1 to 5000. "1.5" and "5001" are refused, and 5000 is
    // accepted.
    CheckField({"Show Values, size in millimetres",
                open(false),
                CShowValuesDlg::kMm,
                dataexchange::IntegerRangeMessage(1, 5000),
                mm,
                10,
                {QStringLiteral("0"), QStringLiteral("5001"), QStringLiteral("2147483648"),
                 QStringLiteral("1.5")},
                QStringLiteral("5000"),
                5000});
    // Model units are a number from 0.001 to 1000. "0", "-0" and "1000.5" are refused, and the
    // bound 0.001 is accepted.
    CheckField({"Show Values, size in model units",
                open(true),
                CShowValuesDlg::kModelUnits,
                dataexchange::RangeMessage(0.001, 1000),
                model,
                2.5,
                {QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("1000.5")},
                QStringLiteral("0.001"),
                0.001});
}

TEST_F(HostileTypingTest, ShowValuesTakesTheSizeInUseWhateverTheOtherFieldHolds)
{
    // Settings of another version, or edited by hand, can leave the size not in use out of its
    // range: its field is disabled, so it must not keep OK (or any change) refused.
    struct Case
    {
        const char *what;
        bool inModelUnits;
        int mm;
        double modelSize;
    };
    // NaN appears only where millimetres are in use, so the check below compares the millimetre
    // size and never needs NaN to equal itself.
    const Case cases[] = {
        {"millimetres in use, a model size of nan", false, 10, std::nan("")},
        {"millimetres in use, a model size of 1e9", false, 10, 1e9},
        {"model units in use, 0 mm", true, 0, 2.5},
        {"model units in use, 99999 mm", true, 99999, 2.5},
    };
    // Each case builds its own settings and dialog, so no case inherits another's size mode.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CSupportValueSettings settings;
        settings.SetPresence(false, false, true, false, false);
        settings.m_styles[CSupportValueSettings::kLiners].m_shown = true;
        settings.SetSizeInWorldCoords(c.inModelUnits);
        settings.SetPaperSizeMm(c.mm);
        settings.SetWorldSize(c.modelSize);
        CShowValuesContext context;
        context.settings = &settings;
        CShowValuesDlg dialog;
        dialog.SetContext(context);
        // This local SaidMessages hides the fixture's messages member, so the check further down
        // reads what was said during this case only.
        testsupport::SaidMessages messages;
        dialog.show();
        // The edit for the size in use must be enabled. The other edit holds the out-of-range
        // value.
        ASSERT_TRUE(dialog
                        .findChild<QLineEdit *>(QString::number(
                            c.inModelUnits ? CShowValuesDlg::kModelUnits : CShowValuesDlg::kMm))
                        ->isEnabled());
        // A change of a check box applies at once, then OK closes the dialog.
        auto *peak
            = dialog.findChild<QAbstractButton *>(QString::number(CShowValuesDlg::kPeakValues));
        ASSERT_NE(peak, nullptr);
        // Clicking the check box changes a setting, so OK must then get past the disabled field's
        // value without refusing.
        QTest::mouseClick(peak, Qt::LeftButton);
        PressOk(dialog);
        EXPECT_TRUE(messages.said.isEmpty()) << messages.said.join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(dialog.isVisible());
        // Accepted even though the disabled field holds NaN, 1e9, 0 or 99999.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The size in use is kept as it was.
        if (c.inModelUnits)
            EXPECT_EQ(settings.Common().m_size_world_coords, c.modelSize);
        else
            EXPECT_EQ(settings.GetPaperSizeMm(), c.mm);
    }
}

TEST_F(HostileTypingTest, UbiquitousJointValuesAreFiniteAndTheAnglesInRange)
{
    CUbiquitousJointsContext context;
    // Each factory writes the criterion and a single joint set into the shared context before
    // building. The criterion decides which edits are enabled: Barton-Bandis for friction,
    // inclination, JRC and JCS, and Mohr-Coulomb for cohesion.
    const auto open = [&context](int criterion) {
        return [&context, criterion] {
            context.settings.criterion = criterion;
            context.settings.numSets = 1;
            CUbiquitousJointSet &set = context.settings.sets[0];
            set.frictionAngle = 30;
            set.inclination = 15;
            set.jrc = 10;
            set.jcs = 100;
            set.cohesion = 0.5;
            auto dialog = std::make_unique<CUbiquitousJointsDlg>();
            dialog->SetContext(context);
            return dialog;
        };
    };
    using D = CUbiquitousJointsDlg;
    // The message for fields that accept any finite number.
    const QString number = dataexchange::NumberMessage();
    // Takes a pointer to a member of the set and returns a reader for that member of set 0 in the
    // context, so the checked value is the one the dialog wrote back.
    const auto taken = [&context](double CUbiquitousJointSet::*value) {
        return [&context, value](QDialog &) { return context.settings.sets[0].*value; };
    };
    // Friction is 0 to 90 and includes 90. "2147483648" is refused here as out of range.
    CheckField({"Ubiquitous Joints, friction angle",
                open(kJointBartonBandis),
                D::kFrictionAngle[0],
                dataexchange::RangeMessage(0, 90),
                taken(&CUbiquitousJointSet::frictionAngle),
                30,
                {QStringLiteral("-1"), QStringLiteral("90.5"), QStringLiteral("2147483648")},
                QStringLiteral("90"),
                90});
    // Inclination is -360 to 360, and -360 itself is accepted.
    CheckField({"Ubiquitous Joints, inclination",
                open(kJointBartonBandis),
                D::kInclination[0],
                dataexchange::RangeMessage(-360, 360),
                taken(&CUbiquitousJointSet::inclination),
                15,
                {QStringLiteral("-360.5"), QStringLiteral("361")},
                QStringLiteral("-360"),
                -360});
    // JRC accepts any finite number, such as 12.5.
    CheckField({"Ubiquitous Joints, JRC",
                open(kJointBartonBandis),
                D::kJrc[0],
                number,
                taken(&CUbiquitousJointSet::jrc),
                10,
                {},
                QStringLiteral("12.5"),
                12.5});
    // JCS takes magnitudes as large as 1e300.
    CheckField({"Ubiquitous Joints, JCS",
                open(kJointBartonBandis),
                D::kJcs[0],
                number,
                taken(&CUbiquitousJointSet::jcs),
                100,
                {},
                QStringLiteral("1e300"),
                1e300});
    // Cohesion is typed under Mohr-Coulomb, and a negative value such as -2 is taken.
    CheckField({"Ubiquitous Joints, cohesion",
                open(kJointMohrCoulomb),
                D::kCohesion[0],
                number,
                taken(&CUbiquitousJointSet::cohesion),
                0.5,
                {},
                QStringLiteral("-2"),
                -2});
}

// The Page Setup margins: typed text that is not taken while typing is said on OK, within the
// paper's width (left, right) or height (top, bottom).
TEST_F(HostileTypingTest, PageMarginsLieOnThePaper)
{
    // The layouts read and write their settings under the key given here.
    QBX_PrintLayouts layouts;
    layouts.SetRegistryBase(QStringLiteral("Software\\Quillmoore\\Vexelo 6.0\\Lumiscope\\"));
    layouts.ResetLayouts();
    CPageSetupValues values;
    // values receives the layout's page setup. Its left and bottom margins are the initials
    // checked below.
    layouts.GetPageSetup(values);
    // The printer takes the layout's orientation, as each OK gives it.
    layouts.ApplyPageSetup(values, true);
    QBX_PrinterMetrics page;
    bool portrait = false;
    // page receives the default printer's paper size in device pixels and its resolution in dots
    // per inch.
    layouts.GetDefaultPrinterMetrics(page, portrait);
    // Pixels divided by DPI give inches, and 25.4 turns inches into millimetres.
    const double unit = values.inches ? 1.0 : 25.4;
    // The paper's sides as far as the dialog shows them (a tenth of a millimetre or a hundredth
    // of an inch, cut down): the message names those.
    const double shown = values.inches ? 100.0 : 10.0;
    // For example, a 4960-pixel width at 600 DPI in millimetres gives 4960/600*25.4 = 209.97.
    // Times 10 that is 2099.7, floored to 2099, so width is 209.9. std::max keeps a DPI of 0 from
    // dividing by zero.
    const double width
        = std::floor(double(page.m_nPaperWidth) / std::max(page.m_nDpiX, 1) * unit * shown) / shown;
    const double height
        = std::floor(double(page.m_nPaperHeight) / std::max(page.m_nDpiY, 1) * unit * shown)
        / shown;
    // Both sides must be more than 1 so that the accepted margin of 1 fits on the paper.
    ASSERT_GT(width, 1);
    ASSERT_GT(height, 1);
    // Each CheckField gets a new dialog over the same layouts.
    const auto open = [&layouts] { return std::make_unique<CPageSetupDlg>(layouts); };
    // One more than the width rounded up always lies beyond the paper. For a width of 209.9 that
    // is "211".
    const QString tooWide = QString::number(std::ceil(width) + 1);
    CheckField({"Page Setup, left margin",
                open,
                CPageSetupDlg::kLeft,
                dataexchange::RangeMessage(0, width),
                [](QDialog &d) { return As<CPageSetupDlg>(d).GetValues().left; },
                values.left,
                {QStringLiteral("-1"), tooWide},
                QStringLiteral("1"),
                1});
    // Bottom is checked against the height, and " 0 " with blanks is accepted, so zero margin is
    // allowed.
    CheckField({"Page Setup, bottom margin",
                open,
                CPageSetupDlg::kBottom,
                dataexchange::RangeMessage(0, height),
                [](QDialog &d) { return As<CPageSetupDlg>(d).GetValues().bottom; },
                values.bottom,
                {QStringLiteral("-0.5"), QString::number(std::ceil(height) + 1)},
                QStringLiteral(" 0 "),
                0});
}

// The numbers of the Display Options panel, on their pages, with the switches that enable them.
TEST_F(HostileTypingTest, DisplayOptionsNumbersKeepTheirRanges)
{
    using P = CVexeloDisplayOptionsDlg;
    // The switches below are set so the fields under test are enabled. The four numbers are the
    // initials expected below.
    CDisplaySettings settings;
    settings.m_has_displacements = true;
    settings.m_deform_mesh = true;
    settings.m_distributed_loads = true;
    settings.m_has_total_head_bc = true;
    settings.m_deform_fluxes = true;
    settings.m_deformation_scale_factor = 2;
    settings.m_deformation_factor_mm = 20;
    settings.m_largest_flow_vector_mm = 15;
    settings.m_traction_scale_factor = 1.5;
    // Each factory sets the deformation scaling mode, attaches the shared settings, loads them
    // into the panel and selects a tab before handing the panel over.
    const auto open = [&settings](int scaling, int tab) {
        return [&settings, scaling, tab] {
            settings.m_deformation_scaling = scaling;
            auto panel = std::make_unique<P>(nullptr);
            panel->Attach(&settings, nullptr);
            panel->LoadFromSettings();
            panel->GetTabs()->setCurrentIndex(tab);
            return panel;
        };
    };
    // Tab indexes of the pages that hold the fields.
    constexpr int kStress = 1, kGroundwater = 2;
    // A generic lambda over a pointer to a member of CDisplaySettings. It reads the panel's
    // working settings and converts to double, so int and double fields share one Field.
    const auto working = [](auto field) {
        return [field](QDialog &d) { return double(As<P>(d).GetWorkingSettings().*field); };
    };
    // Opened with scaling 0. The scale factor runs from 0 to 1e9, and "1000000001" is refused.
    CheckField({"Display Options, deformation scale factor",
                open(0, kStress),
                P::kDeformationScaleFactor,
                dataexchange::RangeMessage(0, 1e9),
                working(&CDisplaySettings::m_deformation_scale_factor),
                2,
                {QStringLiteral("-1"), QStringLiteral("1000000001")},
                QStringLiteral("1e9"),
                1e9});
    // Opened with scaling 1. The largest deformation is an integer from 0 to 1000000000, "2.5" is
    // refused and 0 is accepted.
    CheckField({"Display Options, largest deformation",
                open(1, kStress),
                P::kDeformationMaxSize,
                dataexchange::IntegerRangeMessage(0, 1000000000),
                working(&CDisplaySettings::m_deformation_factor_mm),
                20,
                {QStringLiteral("-1"), QStringLiteral("1000000001"), QStringLiteral("2.5")},
                QStringLiteral("0"),
                0});
    // The largest flow vector is an integer from 0 to 10000, on the groundwater page.
    CheckField({"Display Options, largest flow vector",
                open(0, kGroundwater),
                P::kFlowVectorMaxSize,
                dataexchange::IntegerRangeMessage(0, 10000),
                working(&CDisplaySettings::m_largest_flow_vector_mm),
                15,
                {QStringLiteral("10001"), QStringLiteral("2147483648")},
                QStringLiteral("10000"),
                10000});
    // The load scale factor runs from 0 to 100. "100.5" and "-0.1" are refused just outside it.
    CheckField({"Display Options, load scale factor",
                open(0, kStress),
                P::kLoadScaleFactor,
                dataexchange::RangeMessage(0, 100),
                working(&CDisplaySettings::m_traction_scale_factor),
                1.5,
                {QStringLiteral("100.5"), QStringLiteral("-0.1")},
                QStringLiteral("100"),
                100});
}

TEST_F(HostileTypingTest, TheTypedThreeDScaleIsFiniteAndInRange)
{
    // "1e308" fits a double but is refused, along with "-1" and "1000001". " 250 " with blanks is
    // accepted.
    CheckField({"3D Display Options",
                [] {
                    auto panel = std::make_unique<C3DDisplayOptionsDlg>(nullptr);
                    // The initial value of 1 is what LoadFromSettings puts in the working
                    // settings.
                    panel->LoadFromSettings();
                    return panel;
                },
                C3DDisplayOptionsDlg::kScaleEdit,
                QString::fromLatin1(C3DDisplayOptionsDlg::kNoScale),
                [](QDialog &d) {
                    return As<C3DDisplayOptionsDlg>(d).GetWorkingSettings().deformation_scale;
                },
                1,
                {QStringLiteral("-1"), QStringLiteral("1000001"), QStringLiteral("1e308")},
                QStringLiteral(" 250 "),
                250});
}

// A user data function's name and equation are kept on a line each of the functions file, the
// name in double quotes: line breaks pasted into either, or a quote in the name, are refused by
// the field, so that no function after this one is lost when the file is read again.
TEST_F(HostileTypingTest, AUserDataNameAndEquationStayOnOneLine)
{
    using D = CUserDataEquationDlg;
    struct Case
    {
        int id;
        // Every typed text except the one with a quote contains a character below the space, so
        // Type pastes it whole. "Ma\"jor" is printable ASCII and is typed key by key.
        QString typed;
        QString shown; // what the field holds after it
    };
    // A pasted text with a line break or control character leaves the field empty. The typed quote
    // key alone is dropped, which leaves "Major". The tab in the equation is kept as pasted.
    const Case cases[] = {
        {D::kNameEdit, QStringLiteral("Mean\nRatio"), QString()},
        {D::kNameEdit, QStringLiteral("Mean\r"), QString()},
        {D::kNameEdit, QStringLiteral("\x01Mean"), QString()},
        {D::kNameEdit, QStringLiteral("Ma\"jor"), QStringLiteral("Major")},
        {D::kEquationEdit, QStringLiteral("s1\n+ s3"), QString()},
        {D::kEquationEdit, QStringLiteral("s1\r\n"), QString()},
        {D::kEquationEdit, QStringLiteral("(s1 + s3)\t/ 2"), QStringLiteral("(s1 + s3)\t/ 2")},
    };
    // A new dialog for each case, so an earlier refusal cannot leave text behind.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        D dialog;
        dialog.show();
        Type(dialog, c.id, c.typed);
        EXPECT_EQ(Text(dialog, c.id), c.shown);
    }
    // A refused paste is followed by good text in the same field. Type empties the field first, so
    // OK sees only the good text.
    D dialog;
    dialog.show();
    Type(dialog, D::kNameEdit, QStringLiteral("Mean\nRatio"));
    Type(dialog, D::kNameEdit, QStringLiteral("Mean"));
    Type(dialog, D::kEquationEdit, QStringLiteral("(s1 + s3) / 2\n* 2"));
    Type(dialog, D::kEquationEdit, QStringLiteral("(s1 + s3) / 2"));
    PressOk(dialog);
    // messages.said is printed only to explain a failed accept.
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << messages.said.join('|').toStdString();
    EXPECT_EQ(dialog.GetName(), "Mean");
    EXPECT_EQ(dialog.GetEquation(), "(s1 + s3) / 2");
}

} // namespace
