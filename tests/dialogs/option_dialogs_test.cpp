// The live option dialogs of a results window, driven through their own widgets: Legend Options,
// Ruler Options (with its defaults), the ubiquitous joint sets, Show Values, Scale Image and
// Scale. Each writes what the user chose into the record it edits, refuses bad numbers with the
// standard message and keeps the record as it was while a field is refused.
#include "dialogs/legend_options_dlg.h"
#include "dialogs/ruler_options_dlg.h"
#include "dialogs/scale_dlgs.h"
#include "dialogs/show_values_dlg.h"
#include "dialogs/ubiquitous_joints_dlg.h"
#include "display/contour_settings.h"
#include "framework/app/message_box.h"
#include "framework/app/module_dialogs.h"
#include "framework/settings/registry_key.h"
#include "support/dialog_controls.h"
#include "support/temp_environment.h"
#include "views/view_item_settings.h"
#include "widgets/data_exchange.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// SetUp installs a handler that answers every message box. TearDown undoes the handler and the
// exec hook, in reverse order of setup, before the base teardown.
class OptionDialogsTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        // The previous handler is kept so TearDown can put it back.
        m_old = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
            // Every message text is recorded, and the box is answered Ok at once, so no dialog
            // waits for a user.
            messages << text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        QBX_SetMessageHandler(m_old);
        // Clears any hook a test installed, so a later test's modal dialogs do not get its
        // answers.
        CDoModal::SetExecHook({});
        TempEnvironment::TearDown();
    }

    // Looks a control up by its numeric id and casts it to T.
    template<typename T> static T *Control(QWidget &dialog, int id)
    {
        return dialogcontrols::Control<T>(dialog, id);
    }
    static void Click(QWidget &dialog, int id)
    {
        // Does nothing when no button has the id, so a wrong id shows up only in the expectations
        // that follow.
        if (auto *button = Control<QAbstractButton>(dialog, id))
            button->click();
    }
    // Types the text into the field as a user does: select all, then the keys.
    static void Type(QWidget &dialog, int id, const QString &text)
    {
        dialogcontrols::Type(dialog, id, text);
    }
    // Selects the combo box entry at the given index.
    static void Choose(QWidget &dialog, int id, int index)
    {
        dialogcontrols::Choose(dialog, id, index);
    }

    // Texts of the message boxes. Tests clear it before the action whose messages they check.
    QStringList messages;

private:
    QBX_MessageHandler m_old;
};

// ---- Legend Options

struct LegendSetup
{
    // context.settings and the apply callback both point into this object, so a LegendSetup must
    // stay where it was built. A copy would still update the original.
    CContourSettings settings;
    CLegendOptionsContext context;
    int repaints = 0;
    // Holds the flag from the last apply call.
    bool shownByApply = true;

    LegendSetup()
    {
        // Two places, fixed format and top right are what the first legend test reads back from
        // the controls.
        settings.m_num_places = 2;
        settings.m_number_format = contour::kFormatFixed;
        settings.SetLegendPlacement(contour::kLegendTopRight);
        context.settings = &settings;
        context.showLegend = true;
        context.quantityTitle = "Sigma 1";
        context.apply = [this](bool shown) {
            ++repaints;
            shownByApply = shown;
        };
    }
};

// Every change is written straight into the settings and applied, with no OK in between.
TEST_F(OptionDialogsTest, LegendOptionsApplyEveryChangeAtOnce)
{
    LegendSetup s;
    CLegendOptionsDlg dialog;
    dialog.SetContext(s.context);
    EXPECT_EQ(dialog.windowTitle(), "Legend Options");
    EXPECT_EQ(Control<QGroupBox>(dialog, CLegendOptionsDlg::kFormatGroup)->title(),
              "Number Format for Sigma 1");
    EXPECT_EQ(Control<QComboBox>(dialog, CLegendOptionsDlg::kLocation)->currentText(), "Top Right");
    EXPECT_EQ(Control<QLineEdit>(dialog, CLegendOptionsDlg::kPlaces)->text(), "2");
    EXPECT_TRUE(Control<QRadioButton>(dialog, CLegendOptionsDlg::kDecimal)->isChecked());
    // Filling the dialog applied nothing.
    EXPECT_EQ(s.repaints, 0);

    Click(dialog, CLegendOptionsDlg::kScientific);
    EXPECT_EQ(s.settings.m_number_format, contour::kFormatExponential);
    EXPECT_FALSE(Control<QRadioButton>(dialog, CLegendOptionsDlg::kDecimal)->isChecked());
    Type(dialog, CLegendOptionsDlg::kPlaces, "5");
    EXPECT_EQ(s.settings.m_num_places, 5);
    Click(dialog, CLegendOptionsDlg::kInvert);
    EXPECT_TRUE(s.settings.m_invert_legend_slots);
    // Index 2 of the location list maps to bottom left.
    Choose(dialog, CLegendOptionsDlg::kLocation, 2);
    EXPECT_EQ(s.settings.GetLegendPlacement(), contour::kLegendBottomLeft);
    // The up arrow adds one to the places, from 5 to 6.
    Control<CUpDownButtons>(dialog, CLegendOptionsDlg::kPlacesSpin)->UpButton()->click();
    EXPECT_EQ(s.settings.m_num_places, 6);
    // At least five applies: one for each of the five changes. Typing may apply more than once.
    EXPECT_GE(s.repaints, 5);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(OptionDialogsTest, HidingTheLegendGreysItsControls)
{
    LegendSetup s;
    CLegendOptionsDlg dialog;
    dialog.SetContext(s.context);
    // Clicking Show Legend turns the legend off. Apply gets false, and every control listed below
    // is disabled.
    Click(dialog, CLegendOptionsDlg::kShowLegend);
    EXPECT_FALSE(s.shownByApply);
    for (int id : {CLegendOptionsDlg::kPlacesLabel, CLegendOptionsDlg::kPlaces,
                   CLegendOptionsDlg::kScientific, CLegendOptionsDlg::kDecimal,
                   CLegendOptionsDlg::kFormatGroup, CLegendOptionsDlg::kInvert,
                   CLegendOptionsDlg::kNote, CLegendOptionsDlg::kLocationGroup,
                   CLegendOptionsDlg::kLocation, CLegendOptionsDlg::kPlacesSpin})
        EXPECT_FALSE(Control<QWidget>(dialog, id)->isEnabled()) << id;
    // A second click turns the legend back on and re-enables the controls.
    Click(dialog, CLegendOptionsDlg::kShowLegend);
    EXPECT_TRUE(s.shownByApply);
    EXPECT_TRUE(Control<QWidget>(dialog, CLegendOptionsDlg::kPlaces)->isEnabled());
}

TEST_F(OptionDialogsTest, LegendDecimalPlacesOutOfRangeAreRefused)
{
    LegendSetup s;
    CLegendOptionsDlg dialog;
    dialog.SetContext(s.context);
    // Each text starts from a valid 3. "-1" and "two" have no valid prefix, so the places stay 3,
    // and after the last case, "two", the places are still 3.
    for (const char *typed : {"12", "-1", "two"}) {
        Type(dialog, CLegendOptionsDlg::kPlaces, "3");
        messages.clear();
        // Typing applies each valid value ("1" of "12") and waits quietly on the others.
        Type(dialog, CLegendOptionsDlg::kPlaces, typed);
        EXPECT_TRUE(messages.isEmpty()) << typed;
        EXPECT_GE(s.settings.m_num_places, 0) << typed;
        EXPECT_LE(s.settings.m_num_places, 9) << typed;
        // Id 1 is OK. OK, not typing, is where the refusal message comes from.
        Click(dialog, 1);
        EXPECT_EQ(messages, QStringList {"Please enter an integer between 0 and 9."}) << typed;
        EXPECT_NE(dialog.result(), QDialog::Accepted) << typed;
    }
    EXPECT_EQ(s.settings.m_num_places, 3);
    // A valid number typed after the refusals is accepted and stored.
    Type(dialog, CLegendOptionsDlg::kPlaces, "4");
    Click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(s.settings.m_num_places, 4);
}

TEST_F(OptionDialogsTest, LegendFormatOfNeitherKindKeepsBothRadiosClear)
{
    LegendSetup s;
    // A format value that is neither fixed nor exponential.
    s.settings.m_number_format = 0;
    CLegendOptionsDlg dialog;
    dialog.SetContext(s.context);
    EXPECT_FALSE(Control<QRadioButton>(dialog, CLegendOptionsDlg::kScientific)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(dialog, CLegendOptionsDlg::kDecimal)->isChecked());
    // Any applied change must leave the format untouched rather than forcing it to one kind.
    Click(dialog, CLegendOptionsDlg::kInvert);
    EXPECT_EQ(s.settings.m_number_format, 0);
}

// ---- Ruler Options

struct RulerSetup
{
    // context.ruler and the repaint callback point into this object, so it must stay in place once
    // built.
    CViewItemSettings ruler;
    CRulerOptionsContext context;
    int repaints = 0;

    explicit RulerSetup(const QString &key)
    {
        ruler.m_bShowAxes = true;
        ruler.m_bCustomRulerSpacing = true;
        ruler.m_dRulerSpacing = 20;
        context.showRuler = true;
        context.customSpacing = true;
        context.distance = 20;
        context.ruler = &ruler;
        context.lengthUnit = "ft";
        // The registry key where the defaults are stored and read back.
        context.registryKey = key;
        context.repaint = [this] { ++repaints; };
    }
};

TEST_F(OptionDialogsTest, RulerControlsFollowShowAndCustomSpacing)
{
    RulerSetup s("Software\\Test\\Ruler");
    CRulerOptionsDlg dialog;
    dialog.SetContext(s.context);
    // The unit label shows the context's length unit, and the distance shows 20 as plain "20".
    EXPECT_EQ(Control<QLabel>(dialog, CRulerOptionsDlg::kUnit)->text(), "ft");
    EXPECT_EQ(Control<QLineEdit>(dialog, CRulerOptionsDlg::kDistance)->text(), "20");
    EXPECT_TRUE(Control<QWidget>(dialog, CRulerOptionsDlg::kDistance)->isEnabled());
    // Turning the ruler off disables the spacing checkbox, the distance, its label and its unit.
    Click(dialog, CRulerOptionsDlg::kShowRuler);
    for (int id : {CRulerOptionsDlg::kCustomSpacing, CRulerOptionsDlg::kDistance,
                   CRulerOptionsDlg::kDistanceLabel, CRulerOptionsDlg::kUnit})
        EXPECT_FALSE(Control<QWidget>(dialog, id)->isEnabled()) << id;
    Click(dialog, CRulerOptionsDlg::kShowRuler);
    // With the ruler back on, unticking custom spacing keeps the checkbox enabled but disables the
    // distance.
    Click(dialog, CRulerOptionsDlg::kCustomSpacing);
    EXPECT_TRUE(Control<QWidget>(dialog, CRulerOptionsDlg::kCustomSpacing)->isEnabled());
    EXPECT_FALSE(Control<QWidget>(dialog, CRulerOptionsDlg::kDistance)->isEnabled());
}

TEST_F(OptionDialogsTest, RulerApplyWritesTheRulerAndOkHandsBackTheChoice)
{
    RulerSetup s("Software\\Test\\Ruler");
    CRulerOptionsDlg dialog;
    dialog.SetContext(s.context);
    Type(dialog, CRulerOptionsDlg::kDistance, "12.5");
    // Apply writes the distance into the ruler and repaints exactly once.
    Click(dialog, CRulerOptionsDlg::kApply);
    EXPECT_EQ(s.ruler.m_dRulerSpacing, 12.5);
    EXPECT_EQ(s.repaints, 1);
    Click(dialog, CRulerOptionsDlg::kShowRuler);
    // OK copies the dialog's choice into the context: the ruler off and the distance 12.5.
    Click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(s.context.showRuler);
    EXPECT_EQ(s.context.distance, 12.5);
    // OK hands the choice back without applying it.
    EXPECT_TRUE(s.ruler.m_bShowAxes);
}

TEST_F(OptionDialogsTest, RulerDistanceOutOfRangeIsRefused)
{
    RulerSetup s("Software\\Test\\Ruler");
    CRulerOptionsDlg dialog;
    dialog.SetContext(s.context);
    // "0", "2e9", "abc" and the empty field each give the same range message on Apply. The ruler
    // keeps 20, and nothing is repainted.
    for (const char *typed : {"0", "2e9", "abc", ""}) {
        messages.clear();
        Type(dialog, CRulerOptionsDlg::kDistance, typed);
        Click(dialog, CRulerOptionsDlg::kApply);
        EXPECT_EQ(messages, QStringList {"Please enter a number between 0.0001 and 1000000000."})
            << typed;
        EXPECT_EQ(s.ruler.m_dRulerSpacing, 20) << typed;
        EXPECT_EQ(s.repaints, 0) << typed;
    }
    // The field still holds the last refused text, so OK refuses too.
    Click(dialog, 1);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(OptionDialogsTest, RulerDefaultsAreStoredOrRestored)
{
    const QString key = "Software\\Test\\Ruler";
    // Answers the defaults question with the radio of the given id.
    auto answer = [this](int radio) {
        CDoModal::SetExecHook([radio](QDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Set Defaults for Ruler");
            if (auto *button = dialog.findChild<QRadioButton *>(QString::number(radio)))
                button->click();
            if (auto *ok = dialog.findChild<QPushButton *>("1"))
                ok->click();
            return dialog.result() == QDialog::Accepted ? CDoModal::kOk : CDoModal::kCancel;
        });
    };
    {
        // Each block destroys its dialog before the stored settings are read.
        RulerSetup s(key);
        CRulerOptionsDlg dialog;
        dialog.SetContext(s.context);
        Type(dialog, CRulerOptionsDlg::kDistance, "7.5");
        answer(16606); // make current settings the default
        Click(dialog, CRulerOptionsDlg::kDefaults);
        // Storing the current settings also keeps the typed 7.5 on the ruler.
        EXPECT_EQ(s.ruler.m_dRulerSpacing, 7.5);
    }
    CViewItemSettings stored;
    // A separate record loaded from the same key, which shows what was written.
    stored.LoadRulerSettings(key);
    EXPECT_TRUE(stored.m_bCustomRulerSpacing);
    EXPECT_EQ(stored.m_dRulerSpacing, 7.5);
    {
        RulerSetup s(key);
        CRulerOptionsDlg dialog;
        dialog.SetContext(s.context);
        answer(16607); // restore original program defaults
        Click(dialog, CRulerOptionsDlg::kDefaults);
        // The program defaults are axes shown, no custom spacing and 5.0. The distance field then
        // shows "5" and is disabled.
        EXPECT_TRUE(s.ruler.m_bShowAxes);
        EXPECT_FALSE(s.ruler.m_bCustomRulerSpacing);
        EXPECT_EQ(s.ruler.m_dRulerSpacing, 5.0);
        EXPECT_EQ(Control<QLineEdit>(dialog, CRulerOptionsDlg::kDistance)->text(), "5");
        EXPECT_FALSE(Control<QWidget>(dialog, CRulerOptionsDlg::kDistance)->isEnabled());
    }
    stored.LoadRulerSettings(key);
    EXPECT_FALSE(stored.m_bCustomRulerSpacing);
    EXPECT_EQ(stored.m_dRulerSpacing, 5.0);
    {
        // Cancel of the question changes nothing.
        RulerSetup s(key);
        CRulerOptionsDlg dialog;
        dialog.SetContext(s.context);
        // The question is answered Cancel.
        CDoModal::SetExecHook([](QDialog &) { return CDoModal::kCancel; });
        Click(dialog, CRulerOptionsDlg::kDefaults);
        // After Cancel the ruler keeps 20, and the stored 5.0 from the block above stays.
        EXPECT_EQ(s.ruler.m_dRulerSpacing, 20);
    }
    stored.LoadRulerSettings(key);
    EXPECT_EQ(stored.m_dRulerSpacing, 5.0);
}

// ---- ubiquitous joints

struct JointSetup
{
    CUbiquitousJointsContext context;
    JointSetup()
    {
        context.settings.includeRock = true;
        context.settings.criterion = kJointMohrCoulomb;
        context.settings.numSets = 3;
        // sets[1] has inclination 75 and sets[2] has cohesion 0.1, which the edits 16160 and 16168
        // show, as the tests below read them.
        context.settings.sets[0] = {10, 100, 30, 0.5, 15};
        context.settings.sets[1] = {10, 100, 25, 0.2, 75};
        context.settings.sets[2] = {10, 100, 35, 0.1, -40};
        context.pressureUnit = "MPa";
    }
};

// The cohesion unit label adds " (absolute)" to the pressure unit.
TEST_F(OptionDialogsTest, UbiquitousJointsShowTheSetsAndTheUnits)
{
    JointSetup s;
    CUbiquitousJointsDlg dialog;
    dialog.SetContext(s.context);
    EXPECT_EQ(dialog.windowTitle(), "Strength factor (with ubiquitous joints present)");
    EXPECT_EQ(Control<QLabel>(dialog, CUbiquitousJointsDlg::kJcsUnit)->text(), "MPa");
    EXPECT_EQ(Control<QLabel>(dialog, CUbiquitousJointsDlg::kCohesionUnit)->text(),
              "MPa (absolute)");
    EXPECT_EQ(Control<QLineEdit>(dialog, 16160)->text(), "75");
    EXPECT_EQ(Control<QLineEdit>(dialog, 16168)->text(), "0.1");
    // Mohr-Coulomb: cohesion edits on, JRC and JCS greyed.
    EXPECT_TRUE(Control<QWidget>(dialog, 16167)->isEnabled());
    EXPECT_FALSE(Control<QWidget>(dialog, 16163)->isEnabled());
    EXPECT_FALSE(Control<QWidget>(dialog, CUbiquitousJointsDlg::kJcsUnit)->isEnabled());
}

TEST_F(OptionDialogsTest, SwitchingTheSlipCriterionResetsTheOtherCriterionsValues)
{
    JointSetup s;
    CUbiquitousJointsDlg dialog;
    dialog.SetContext(s.context);
    // A value typed before the switch.
    Type(dialog, 16163, "4");
    // Choosing Barton-Bandis sets every cohesion edit to "0.0" and disables it.
    Choose(dialog, CUbiquitousJointsDlg::kSlipCriterion, 0); // Barton-Bandis
    EXPECT_EQ(s.context.settings.criterion, kJointBartonBandis);
    for (int id : CUbiquitousJointsDlg::kCohesion) {
        EXPECT_EQ(Control<QLineEdit>(dialog, id)->text(), "0.0");
        EXPECT_FALSE(Control<QWidget>(dialog, id)->isEnabled());
    }
    EXPECT_TRUE(Control<QWidget>(dialog, 16163)->isEnabled());
    // Switching back to Mohr-Coulomb sets every JRC to "10.0" and every JCS to "100.0", so values
    // typed under the other criterion do not survive.
    Choose(dialog, CUbiquitousJointsDlg::kSlipCriterion, 1); // Mohr-Coulomb
    for (int id : CUbiquitousJointsDlg::kJrc)
        EXPECT_EQ(Control<QLineEdit>(dialog, id)->text(), "10.0");
    for (int id : CUbiquitousJointsDlg::kJcs)
        EXPECT_EQ(Control<QLineEdit>(dialog, id)->text(), "100.0");
}

TEST_F(OptionDialogsTest, FewerJointSetsResetAndGreyTheUnusedSets)
{
    JointSetup s;
    CUbiquitousJointsDlg dialog;
    dialog.SetContext(s.context);
    // Index 0 means one set, so the number of sets is the index plus one.
    Choose(dialog, CUbiquitousJointsDlg::kNumberOfSets, 0);
    EXPECT_EQ(s.context.settings.numSets, 1);
    // Unused sets are reset to friction 30.0, inclination 0.0 and cohesion 0.0, and disabled
    // together with their headings.
    for (int set : {1, 2}) {
        EXPECT_EQ(Control<QLineEdit>(dialog, CUbiquitousJointsDlg::kFrictionAngle[set])->text(),
                  "30.0");
        EXPECT_EQ(Control<QLineEdit>(dialog, CUbiquitousJointsDlg::kInclination[set])->text(),
                  "0.0");
        EXPECT_EQ(Control<QLineEdit>(dialog, CUbiquitousJointsDlg::kCohesion[set])->text(), "0.0");
        EXPECT_FALSE(
            Control<QWidget>(dialog, CUbiquitousJointsDlg::kFrictionAngle[set])->isEnabled());
        EXPECT_FALSE(
            Control<QWidget>(dialog, CUbiquitousJointsDlg::kSetHeadings[set])->isEnabled());
    }
    // Index 2 brings back three sets. Set 2 keeps its reset values and is enabled again.
    Choose(dialog, CUbiquitousJointsDlg::kNumberOfSets, 2);
    EXPECT_EQ(Control<QLineEdit>(dialog, CUbiquitousJointsDlg::kFrictionAngle[2])->text(), "30.0");
    EXPECT_TRUE(Control<QWidget>(dialog, CUbiquitousJointsDlg::kFrictionAngle[2])->isEnabled());
    // Index 0 of the strength factor list turns includeRock off.
    Choose(dialog, CUbiquitousJointsDlg::kStrengthFactor, 0);
    EXPECT_FALSE(s.context.settings.includeRock);
}

TEST_F(OptionDialogsTest, JointAnglesOutsideTheirRangesKeepTheDialogOpen)
{
    struct Case
    {
        int edit;
        const char *typed;
        const char *message;
    };
    // Each edit id is paired with the message its range gives. "-0.5" is just below the friction
    // range, and "x" is not a number at all.
    const Case cases[] = {
        {16133, "91", "Please enter a number between 0 and 90."},
        {16157, "-0.5", "Please enter a number between 0 and 90."},
        {16134, "-361", "Please enter a number between -360 and 360."},
        {16136, "x", "Please enter a number."},
    };
    for (const Case &c : cases) {
        // A new setup and dialog per case. before is a copy taken ahead of any typing.
        JointSetup s;
        const CUbiquitousJointSettings before = s.context.settings;
        CUbiquitousJointsDlg dialog;
        dialog.SetContext(s.context);
        messages.clear();
        Type(dialog, c.edit, c.typed);
        // Display checks the fields just as OK does. A refusal keeps the dialog open and leaves
        // display false.
        Click(dialog, CUbiquitousJointsDlg::kDisplay);
        EXPECT_EQ(messages, QStringList {c.message}) << c.typed;
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.typed;
        EXPECT_FALSE(s.context.display);
        EXPECT_EQ(s.context.settings.sets[0].frictionAngle, before.sets[0].frictionAngle);
    }
}

TEST_F(OptionDialogsTest, DoneAndDisplayHandBackTheSets)
{
    // Both OK (id 1) and Display accept and write the sets back. Only the display flag tells them
    // apart.
    for (const bool display : {false, true}) {
        JointSetup s;
        CUbiquitousJointsDlg dialog;
        dialog.SetContext(s.context);
        Type(dialog, 16157, "22.5");
        Type(dialog, 16160, "-45");
        Click(dialog, display ? CUbiquitousJointsDlg::kDisplay : 1);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(s.context.display, display);
        EXPECT_EQ(s.context.settings.sets[1].frictionAngle, 22.5);
        EXPECT_EQ(s.context.settings.sets[1].inclination, -45);
        // A set that was not typed into keeps its value from the setup.
        EXPECT_EQ(s.context.settings.sets[2].cohesion, 0.1);
    }
}

// ---- Show Values

struct ValuesSetup
{
    CSupportValueSettings settings;
    CShowValuesContext context;
    int repaints = 0;
    int layerRequests = 0;

    explicit ValuesSetup(const QString &key = {})
    {
        // Springs are absent and bolts present, as the first Show Values test reads them.
        settings.SetPresence(true, true, true, false, false);
        settings.m_styles[CSupportValueSettings::kLiners].m_shown = true;
        // 6092 is the quantity the liner list shows as Bending Moment.
        settings.m_liner_quantity = 6092;
        context.settings = &settings;
        context.registryKey = key;
        // Count repaints and support layer requests, so each test can check how often the dialog
        // called back.
        context.repaint = [this] { ++repaints; };
        context.selectSupportLayer = [this] { ++layerRequests; };
    }
};

TEST_F(OptionDialogsTest, ShowValuesOffersTheKindsTheModelHas)
{
    ValuesSetup s;
    CShowValuesDlg dialog;
    dialog.SetContext(s.context);
    EXPECT_FALSE(Control<QWidget>(dialog, CShowValuesDlg::kSprings)->isEnabled());
    EXPECT_TRUE(Control<QWidget>(dialog, CShowValuesDlg::kBolts)->isEnabled());
    EXPECT_TRUE(Control<QCheckBox>(dialog, CShowValuesDlg::kLiners)->isChecked());
    EXPECT_EQ(Control<QComboBox>(dialog, CShowValuesDlg::kLinerQuantity)->currentText(),
              "Bending Moment");
    // The bolt quantity list is disabled because bolts are not shown.
    EXPECT_FALSE(Control<QWidget>(dialog, CShowValuesDlg::kBoltQuantity)->isEnabled());
    // Without special bolts only the forces and stresses are offered.
    EXPECT_EQ(Control<QComboBox>(dialog, CShowValuesDlg::kBoltQuantity)->count(), 2);
    EXPECT_TRUE(Control<QPushButton>(dialog, CShowValuesDlg::kSelectSupportLayer)->isHidden());

    // Every kind off greys the display and drawing controls.
    Click(dialog, CShowValuesDlg::kLiners);
    EXPECT_FALSE(s.settings.m_styles[CSupportValueSettings::kLiners].m_shown);
    EXPECT_EQ(s.repaints, 1);
    for (int id : {CShowValuesDlg::kDisplayGroup, CShowValuesDlg::kBars,
                   CShowValuesDlg::kPeakValues, CShowValuesDlg::kDrawingStyleGroup,
                   CShowValuesDlg::kFill, CShowValuesDlg::kMm, CShowValuesDlg::kPositiveColour})
        EXPECT_FALSE(Control<QWidget>(dialog, id)->isEnabled()) << id;
    Click(dialog, CShowValuesDlg::kBolts);
    // Index 1 of the bolt list stores quantity 6082.
    Choose(dialog, CShowValuesDlg::kBoltQuantity, 1);
    EXPECT_TRUE(s.settings.m_styles[CSupportValueSettings::kBolts].m_shown);
    EXPECT_EQ(s.settings.m_bolt_quantity, 6082);
}

TEST_F(OptionDialogsTest, HatchAndFillExcludeEachOther)
{
    ValuesSetup s;
    // A solid fill to begin with, so the hatch style list starts disabled.
    s.settings.SetSolid(true);
    CShowValuesDlg dialog;
    dialog.SetContext(s.context);
    EXPECT_FALSE(Control<QWidget>(dialog, CShowValuesDlg::kHatchStyle)->isEnabled());
    // Hatch turns fill off, unticks its checkbox and enables the style list.
    Click(dialog, CShowValuesDlg::kHatch);
    EXPECT_TRUE(s.settings.Common().IsHatched());
    EXPECT_FALSE(s.settings.Common().IsSolid());
    EXPECT_FALSE(Control<QCheckBox>(dialog, CShowValuesDlg::kFill)->isChecked());
    EXPECT_TRUE(Control<QWidget>(dialog, CShowValuesDlg::kHatchStyle)->isEnabled());
    // The hatch style goes to every style in the settings, not just the common one.
    Choose(dialog, CShowValuesDlg::kHatchStyle, 4);
    for (const CValueDiagramStyle &style : s.settings.m_styles)
        EXPECT_EQ(style.GetHatchStyle(), 4);
    // Fill turns hatch off again and disables the style list.
    Click(dialog, CShowValuesDlg::kFill);
    EXPECT_TRUE(s.settings.Common().IsSolid());
    EXPECT_FALSE(s.settings.Common().IsHatched());
    EXPECT_FALSE(Control<QWidget>(dialog, CShowValuesDlg::kHatchStyle)->isEnabled());
}

TEST_F(OptionDialogsTest, LinerQuantitiesAreFoundByTheirText)
{
    ValuesSetup s;
    s.context.linerInterfaces = true;
    // With liner interfaces, 6099 is shown as Joint Shear Displacement, and index 3 stores 6096.
    s.settings.m_liner_quantity = 6099;
    {
        CShowValuesDlg dialog;
        dialog.SetContext(s.context);
        EXPECT_EQ(Control<QComboBox>(dialog, CShowValuesDlg::kLinerQuantity)->currentText(),
                  "Joint Shear Displacement");
        Choose(dialog, CShowValuesDlg::kLinerQuantity, 3);
        EXPECT_EQ(s.settings.m_liner_quantity, 6096);
    }
    // Without interfaces, 6099 matches no entry, so no entry is selected.
    s.context.linerInterfaces = false;
    s.settings.m_liner_quantity = 6099;
    CShowValuesDlg dialog;
    dialog.SetContext(s.context);
    EXPECT_EQ(Control<QComboBox>(dialog, CShowValuesDlg::kLinerQuantity)->currentIndex(), -1);
}

TEST_F(OptionDialogsTest, SizeRadiosChooseTheEditInUseAndSizesAreChecked)
{
    ValuesSetup s;
    CShowValuesDlg dialog;
    dialog.SetContext(s.context);
    EXPECT_TRUE(Control<QWidget>(dialog, CShowValuesDlg::kMm)->isEnabled());
    EXPECT_FALSE(Control<QWidget>(dialog, CShowValuesDlg::kModelUnits)->isEnabled());
    // Switching to model units swaps which size edit is enabled and is written to the settings at
    // once.
    Click(dialog, CShowValuesDlg::kSizeInModelUnits);
    EXPECT_FALSE(Control<QWidget>(dialog, CShowValuesDlg::kMm)->isEnabled());
    EXPECT_TRUE(Control<QWidget>(dialog, CShowValuesDlg::kModelUnits)->isEnabled());
    EXPECT_TRUE(s.settings.Common().m_size_is_world_coords);

    // 2000 is above the model size range, so OK refuses it. The settings keep their model size of
    // 1.0.
    Type(dialog, CShowValuesDlg::kModelUnits, "2000");
    messages.clear();
    Click(dialog, 1);
    EXPECT_EQ(messages, QStringList {"Please enter a number between 0.001 and 1000."});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(s.settings.Common().m_size_world_coords, 1.0);
    Type(dialog, CShowValuesDlg::kModelUnits, "2.5");
    // Apply writes 2.5 into every style.
    Click(dialog, CShowValuesDlg::kApply);
    for (const CValueDiagramStyle &style : s.settings.m_styles)
        EXPECT_EQ(style.m_size_world_coords, 2.5);
    // The millimetre size is not in use: it stays.
    EXPECT_EQ(s.settings.Common().m_size_om_paper_mm, 10);

    Click(dialog, CShowValuesDlg::kSizeInMm);
    // 0 is below the millimetre range, so Apply refuses it and the millimetre size stays 10.
    Type(dialog, CShowValuesDlg::kMm, "0");
    messages.clear();
    Click(dialog, CShowValuesDlg::kApply);
    EXPECT_EQ(messages, QStringList {"Please enter an integer between 1 and 5000."});
    EXPECT_EQ(s.settings.Common().m_size_om_paper_mm, 10);
    Type(dialog, CShowValuesDlg::kMm, "40");
    Click(dialog, CShowValuesDlg::kApply);
    // 40 mm goes into every style, switches them to paper size and leaves their model size at 2.5.
    for (const CValueDiagramStyle &style : s.settings.m_styles) {
        EXPECT_EQ(style.m_size_om_paper_mm, 40);
        EXPECT_FALSE(style.m_size_is_world_coords);
        EXPECT_EQ(style.m_size_world_coords, 2.5);
    }
}

TEST_F(OptionDialogsTest, ShowValuesColoursAndStyleRoundTripThroughTheSettings)
{
    const QString key = "Software\\Test\\ShowValuesSettings";
    // With a registry key in the context, OK also stores the settings under that key.
    ValuesSetup s(key);
    CShowValuesDlg dialog;
    dialog.SetContext(s.context);
    Click(dialog, CShowValuesDlg::kLines);
    Click(dialog, CShowValuesDlg::kOppositeSide);
    // Colours are set through the dialog's setters rather than through a colour picker.
    dialog.SetPositiveColour(MakeColour(10, 20, 30));
    dialog.SetNegativeColour(MakeColour(200, 100, 50));
    Click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    for (const CValueDiagramStyle &style : s.settings.m_styles) {
        EXPECT_TRUE(style.m_lines);
        EXPECT_TRUE(style.m_flip_side);
        // The positive colour is used for both the fill and the line of every style.
        EXPECT_EQ(style.GetFillColour(), MakeColour(10, 20, 30));
        EXPECT_EQ(style.GetLineColour(), MakeColour(10, 20, 30));
    }
    EXPECT_EQ(s.settings.Common().GetNegativeColour(), MakeColour(200, 100, 50));

    CSupportValueSettings stored;
    // Loading from the same key gives back the lines, the side, the fill colour and the negative
    // colour.
    stored.LoadFromRegistry(key);
    for (const CValueDiagramStyle &style : stored.m_styles) {
        EXPECT_TRUE(style.m_lines);
        EXPECT_TRUE(style.m_flip_side);
        EXPECT_EQ(style.GetFillColour(), MakeColour(10, 20, 30));
        EXPECT_EQ(style.GetNegativeColour(), MakeColour(200, 100, 50));
    }
}

TEST_F(OptionDialogsTest, SupportLayerButtonOnlyWithLayeredLiners)
{
    ValuesSetup s;
    // With support layers the select button is shown, and clicking it calls selectSupportLayer
    // once.
    s.settings.m_has_support_layers = true;
    CShowValuesDlg dialog;
    dialog.SetContext(s.context);
    EXPECT_FALSE(Control<QPushButton>(dialog, CShowValuesDlg::kSelectSupportLayer)->isHidden());
    Click(dialog, CShowValuesDlg::kSelectSupportLayer);
    EXPECT_EQ(s.layerRequests, 1);
}

// ---- Scale Image and Scale

TEST_F(OptionDialogsTest, ScaleImageRefusesPointsTooClose)
{
    struct Case
    {
        const char *ax, *ay, *bx, *by;
        const char *message; // empty: accepted
    };
    // A case whose message is empty is expected to be accepted. For example, point B typed as (3,
    // 4) is handed back as that point.
    const Case cases[] = {
        {"1.0", "0", "1.0005", "5", "Points are too close horizontally"},
        {"0", "2", "3", "2.0009", "Points are too close vertically"},
        {"0", "0", "1", "one", "Please enter a number."},
        // Each number fits a double, the distance between the points does not.
        {"-1e308", "0", "1e308", "4", "Please enter a number between -1e+300 and 1e+300."},
        {"0", "inf", "1", "4", "Please enter a number."},
        {"-2", "0", "3", "4", ""},
    };
    for (const Case &c : cases) {
        CScaleImageDlg dialog;
        // The points (0, 0) and (10, 10) and a 640 by 480 image. The label shows the image size.
        dialog.SetValues({0, 0}, {10, 10}, 640, 480);
        EXPECT_EQ(Control<QLabel>(dialog, CScaleImageDlg::kImageSize)->text(),
                  "Width: 640  Height: 480");
        Type(dialog, CScaleImageDlg::kAx, c.ax);
        Type(dialog, CScaleImageDlg::kAy, c.ay);
        Type(dialog, CScaleImageDlg::kBx, c.bx);
        Type(dialog, CScaleImageDlg::kBy, c.by);
        messages.clear();
        Click(dialog, 1);
        // The first character of an empty message is the terminator, which sends the case to the
        // accepted branch.
        if (*c.message) {
            EXPECT_EQ(messages, QStringList {c.message});
            EXPECT_NE(dialog.result(), QDialog::Accepted);
        } else {
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.GetPointB(), QPointF(3, 4));
        }
    }
}

TEST_F(OptionDialogsTest, ScaleLocksAChosenScale)
{
    CScaleContext context;
    context.metric = true;
    // The current and new scale start at 250.5, and the new scale edit is disabled until Scale
    // Model is ticked.
    context.currentScale = context.newScale = 250.5;
    CScaleDlg dialog;
    dialog.SetContext(context);
    EXPECT_FALSE(Control<QWidget>(dialog, CScaleDlg::kNewScale)->isEnabled());
    // A metric scale of 200 reads as 2 metres, which is 200 centimetres of model to 1 centimetre
    // of page. An imperial 48 reads as 48 inches to 1 inch.
    EXPECT_EQ(CScaleDlg::ScaleTip(true, 200),
              "At the current scale,\n2 metres (200 centimetres)\nin the model will be\n1 "
              "centimetre on the printed page");
    EXPECT_EQ(CScaleDlg::ScaleTip(false, 48),
              "At the current scale,\n48  (48 inches)\nin the model will be\n1 inch on the "
              "printed page");
    Click(dialog, CScaleDlg::kScaleModel);
    EXPECT_TRUE(Control<QWidget>(dialog, CScaleDlg::kNewScale)->isEnabled());
    // 0.0001 is below the range of 0.001 to 1e20, so OK refuses it.
    Type(dialog, CScaleDlg::kNewScale, "0.0001");
    messages.clear();
    Click(dialog, 1);
    EXPECT_EQ(messages, QStringList {"Please enter a number between 0.001 and 1e+20."});
    Type(dialog, CScaleDlg::kNewScale, "100");
    Click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // OK writes the choice and the new scale into the test's context.
    EXPECT_TRUE(context.scaleModel);
    EXPECT_EQ(context.newScale, 100);
}

// For example, 0.1 + 0.2 is 0.30000000000000004. At 15 significant digits that is
// 0.300000000000000, shown as "0.3". 123456789012.25 has exactly 15 significant digits, so it is
// shown whole, while 2e300 takes exponent form.
TEST(DataExchangeTest, NumbersShowWithFifteenSignificantDigits)
{
    struct Case
    {
        double value;
        const char *shown;
    };
    // Values the program works out carry binary noise in their last digit; the field shows the
    // number the user would have typed.
    for (const Case c : {Case {0.1 + 0.2, "0.3"}, Case {0.096000000000000004, "0.096"},
                         Case {-12.5, "-12.5"}, Case {1e-20, "1e-20"}, Case {0.0, "0"},
                         Case {123456789012.25, "123456789012.25"}, Case {2e300, "2e+300"}}) {
        // The Case is taken by value, and the expected text is streamed so a failure names the
        // case.
        EXPECT_EQ(dataexchange::FormatDouble(c.value), QString::fromLatin1(c.shown)) << c.shown;
    }
}

} // namespace
