// The slope display options panel: captions and enabled boxes follow the analysis kind and the
// availability flags, every click applies, and "Defaults..." restores the program defaults.
#include "dialog_controls.h"
#include "dialogs/slope_display_options_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/app/module_dialogs.h"
#include "framework/settings/registry_key.h"
#include "temp_environment.h"
#include "views/results_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using dialogcontrols::Control;
using DS = CTarnoDisplaySettings;

namespace {

// Each test gets a new panel whose repaint and save-defaults callbacks only bump counters, so a
// test can count how often the panel asks for a redraw or a save without a view or registry behind
// it.
class SlopeDisplayPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The panel has no parent, so the fixture owns it and TearDown deletes it before the
        // members it was attached to are destroyed.
        panel = new CTarnoDisplayOptionsDlg(nullptr);
        panel->m_repaint = [this] { ++repaints; };
        panel->m_saveDefaults = [this] { ++saves; };
    }
    void TearDown() override { delete panel; }
    // Tests set the flags on viewSettings first and call this afterwards, so the controls are
    // filled from the flags each test chose.
    void Load()
    {
        panel->Attach(&viewSettings, nullptr);
        panel->LoadFromSettings();
    }
    // Looks a check box up by its numeric control id; the result is dereferenced unchecked, so an
    // id the panel lacks crashes the test instead of failing one expectation.
    QCheckBox *Box(int id) { return Control<QCheckBox>(*panel, id); }

    // Declared first, so it is constructed before and destroyed after every other member.
    testsupport::ScopedTempEnvironment environment;
    DS viewSettings;
    CTarnoDisplayOptionsDlg *panel = nullptr;
    int repaints = 0;
    int saves = 0;
};

TEST_F(SlopeDisplayPanel, WedgeModelCaptionsAndDisabledSliceOnlyBoxes)
{
    // Both flags are set because the panel's captions follow the analysis kind, and here it must
    // be wedge, not slice.
    viewSettings.SetSliceAnalysis(false);
    viewSettings.SetWedgeAnalysis(true);
    viewSettings.SetAvailable(DS::AvailGrid, true);
    Load();
    EXPECT_EQ(Box(16302)->text(), "Wedge Numbers");
    EXPECT_EQ(Box(16288)->text(), "Wedge Boundaries");
    EXPECT_EQ(Control<QGroupBox>(*panel, CTarnoDisplayOptionsDlg::kSlicesGroup)->title(), "Wedges");
    // These boxes are expected greyed in a wedge model, while 16288 stays usable under its new
    // caption.
    for (int id : {16051, 16286, 16287, 16493, 16299, 16327, 16049})
        EXPECT_FALSE(Box(id)->isEnabled()) << id;
    EXPECT_TRUE(Box(16288)->isEnabled());
    // Loading the controls alone must not ask for a repaint.
    EXPECT_EQ(repaints, 0);
}

TEST_F(SlopeDisplayPanel, ClicksApplyAndSetTheBoundaries)
{
    // Boundaries start off, so the box loads unticked and one click must turn them on.
    viewSettings.SetBoundaries(false);
    Load();
    EXPECT_FALSE(Box(16489)->isChecked());
    // The click applies at once: exactly one repaint, and both the ExternalBoundary switch and the
    // shown-boundaries state are set in viewSettings.
    Box(16489)->click();
    EXPECT_EQ(repaints, 1);
    EXPECT_TRUE(viewSettings.Get(DS::ExternalBoundary));
    EXPECT_TRUE(viewSettings.IsBoundariesShown());
    // Hatch off (the default) disables the hatch styles; fill on enables the colour.
    EXPECT_FALSE(Control<QComboBox>(*panel, CTarnoDisplayOptionsDlg::kHatchStyle)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(*panel, CTarnoDisplayOptionsDlg::kSliceColour)->isEnabled());
    // Clicking 16289 is expected to enable the hatch style list, and clicking 16290 to grey the
    // slice colour button and clear DS::Fill.
    Box(16289)->click();
    EXPECT_TRUE(Control<QComboBox>(*panel, CTarnoDisplayOptionsDlg::kHatchStyle)->isEnabled());
    Box(16290)->click();
    EXPECT_FALSE(Control<QPushButton>(*panel, CTarnoDisplayOptionsDlg::kSliceColour)->isEnabled());
    EXPECT_FALSE(viewSettings.Get(DS::Fill));
    // An unavailable item is neither ticked nor usable, whatever its switch.
    EXPECT_TRUE(viewSettings.Get(DS::Loads));
    EXPECT_FALSE(Box(16565)->isChecked());
    EXPECT_FALSE(Box(16565)->isEnabled());
}

TEST_F(SlopeDisplayPanel, RestoringDefaultsInAWedgeModel)
{
    viewSettings.SetSliceAnalysis(false);
    viewSettings.SetWedgeAnalysis(true);
    viewSettings.Set(DS::SliceNumbers, true);
    Load();
    // The hook stands in for the modal defaults dialog: it picks the radio whose object name is
    // "16607" and accepts, or cancels when that radio is missing, so the expectations below fail
    // instead of a dialog blocking.
    const CDoModal::ExecHook old = CDoModal::SetExecHook([](QDialog &dialog) {
        auto *restore = dialog.findChild<QRadioButton *>("16607");
        if (!restore)
            return int(CDoModal::kCancel);
        restore->click();
        dialog.accept();
        return int(CDoModal::kOk);
    });
    // The click runs the hook synchronously, so the settings have been restored when the next line
    // runs.
    Control<QPushButton>(*panel, CTarnoDisplayOptionsDlg::kDefaults)->click();
    // Putting the previous hook back keeps this answer from reaching dialogs opened later in the
    // same process.
    CDoModal::SetExecHook(old);
    // Restoring defaults turns a wedge model back into a slice model, clears SliceNumbers, renames
    // the boxes and calls the save-defaults callback once.
    EXPECT_TRUE(viewSettings.IsSliceAnalysis());
    EXPECT_FALSE(viewSettings.IsWedgeAnalysis());
    EXPECT_FALSE(viewSettings.Get(DS::SliceNumbers));
    EXPECT_EQ(Box(16302)->text(), "Slice Numbers");
    EXPECT_EQ(saves, 1);
}

TEST(TarnoDisplaySettingsRegistry, WritesEveryStoredSwitch)
{
    testsupport::ScopedTempEnvironment environment;
    DS settings;
    settings.SetHatchStyle(5);
    // Only the hatch style differs from a default-constructed settings object, so every other
    // value read back is a default written by SaveToRegistry.
    ASSERT_TRUE(settings.SaveToRegistry("Software\\Quillmoore\\Test\\DisplayOptionsTarno"));
    CRegistryKey key;
    ASSERT_TRUE(key.Open("Software\\Quillmoore\\Test\\DisplayOptionsTarno", false));
    EXPECT_EQ(key.ReadInt("hatch_style", 0), 5);
    EXPECT_EQ(key.ReadBool("lines_to_center", 0), 1);
    // The fallback passed is the opposite of the expected value, so a match shows the value was
    // actually stored and not returned as the fallback.
    EXPECT_EQ(key.ReadBool("hatch", 1), 0);
    EXPECT_EQ(key.ReadColour("slice_color", 0), 0x00FFFFu);
}

} // namespace

namespace {

// The hatch styles are drawn samples in the slices' colour, not numbers; choosing one applies it.
TEST_F(SlopeDisplayPanel, HatchStylesAreSamplesInTheSliceColour)
{
    // The settings value 0x0000FF has to show up as QRgb 0xFF0000 in the grabbed image, so the
    // settings colour and QRgb order their colour bytes oppositely.
    viewSettings.SetSliceColour(0x0000FF); // red
    viewSettings.Set(DS::Hatch, true);
    Load();
    auto *hatch = Control<QComboBox>(*panel, CTarnoDisplayOptionsDlg::kHatchStyle);
    ASSERT_NE(hatch, nullptr);
    // Six styles, each with empty text and a non-empty tool tip, so a style is told apart only by
    // its drawn sample and its tip.
    ASSERT_EQ(hatch->count(), 6);
    for (int i = 0; i < hatch->count(); ++i) {
        EXPECT_TRUE(hatch->itemText(i).isEmpty()) << i;
        EXPECT_FALSE(hatch->itemData(i, Qt::ToolTipRole).toString().isEmpty()) << i;
    }
    // A fixed size makes grab render the closed combo with its current sample.
    hatch->resize(90, 24);
    const QImage shown = hatch->grab().toImage();
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            red += (shown.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    // More than ten exactly red pixels rules out a stray pixel while leaving room for anti-aliased
    // edges.
    EXPECT_GT(red, 10);
    // Choosing an entry applies it straight away, with no OK or Apply.
    dialogcontrols::Choose(*panel, CTarnoDisplayOptionsDlg::kHatchStyle, 4);
    EXPECT_EQ(viewSettings.GetHatchStyle(), 4);
}

} // namespace
