/*
 * Tests the fill and value diagram styles, the support value settings built from them, and the
 * ruler settings. The checks cover defaults, the rules between switches, the size in model units
 * or paper millimetres, and round trips through the settings store under two fixed registry paths.
 * The quirk test writes raw values first to show how loading treats mixed, refused and missing
 * entries.
 */
#include "display/value_diagram_style.h"
#include "views/support_value_settings.h"
#include "views/view_item_settings.h"

#include "framework/settings/registry_key.h"
#include "framework/view/view_transform.h"
#include "temp_environment.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Fixed registry paths, used below both to save and to load.
const QString kShowValuesKey
    = QStringLiteral("Software\\Quillmoore\\Vexelo 6.0\\Lumiscope\\ShowValuesSettings");
const QString kRulerKey = QStringLiteral("Software\\Quillmoore\\Vexelo 6.0\\Lumiscope\\Ruler");

// x 0..100 and y 50..0 on 200 x 100 pixels: half a unit per pixel.
void SetUpTransform(CViewTransform &transform)
{
    transform.SetViewportOrigin(0, 0);
    transform.SetViewportSize(200, 100);
    transform.SetWorldOrigin(0, 50);
    transform.SetWorldSize(100, 50);
}

// Opens the key with creation allowed and writes an int through WriteBool. Each step is asserted,
// so a failed write stops the test.
void WriteValue(const QString &key, const QString &name, int value)
{
    CRegistryKey registry;
    ASSERT_TRUE(registry.Open(key, true));
    ASSERT_TRUE(registry.WriteBool(name, value));
    ASSERT_TRUE(registry.Flush());
}

TEST(FillStyle, SolidAndHatchedExcludeEachOther)
{
    CFillStyle style;
    // A new style starts hatched, not solid, with hatch style 2 and the default colours checked
    // below.
    EXPECT_TRUE(style.IsHatched());
    EXPECT_FALSE(style.IsSolid());
    EXPECT_EQ(style.GetHatchStyle(), 2);
    EXPECT_EQ(style.GetNegativeColour(), 0x5BADFFu);
    EXPECT_EQ(style.GetLineColour(), 0x82004Bu);
    // Solid and hatched cannot both be on: SetSolid(true) turns hatching off, and turning either
    // one off does not turn the other back on.
    style.SetSolid(true);
    EXPECT_FALSE(style.IsHatched());
    style.SetSolid(false);
    EXPECT_FALSE(style.IsHatched());
    style.SetHatched(true);
    style.SetHatched(false);
    EXPECT_FALSE(style.IsSolid());
    // Both 6 and -1 are refused and the style stays 2, while 5 is accepted, so only 0 to 5 are
    // taken.
    style.SetHatchStyle(6);
    style.SetHatchStyle(-1);
    EXPECT_EQ(style.GetHatchStyle(), 2);
    style.SetHatchStyle(5);
    EXPECT_EQ(style.GetHatchStyle(), 5);
}

TEST(FillStyle, SelectBrushFollowsTheFlags)
{
    CViewTransform transform;
    QImage image(4, 4, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setBrush(Qt::red);
    CFillStyle style;
    // SelectBrush returns the painter's previous brush, here the red one set above.
    const QBrush previous = style.SelectBrush(painter, transform, true);
    EXPECT_EQ(previous.color(), QColor(Qt::red));
    // Hatched, with true as the last argument, the brush is the diagonal hatch in the negative
    // colour. Colours keep red in the low byte, so 0x5BADFF becomes red 255, green 173, blue 91.
    EXPECT_EQ(painter.brush().style(), Qt::FDiagPattern);
    EXPECT_EQ(painter.brush().color(), QColor(255, 173, 91));
    style.SetSolid(true);
    style.SelectBrush(painter, transform, false);
    EXPECT_EQ(painter.brush().style(), Qt::SolidPattern);
    // Solid, with false, gives a solid brush of (75, 0, 130), which is the default line colour
    // 0x82004B read the same way.
    EXPECT_EQ(painter.brush().color(), QColor(75, 0, 130));
    style.SetSolid(false);
    style.SelectBrush(painter, transform, false);
    // Neither solid nor hatched selects no brush at all.
    EXPECT_EQ(painter.brush().style(), Qt::NoBrush);
}

TEST(ValueDiagramStyle, DefaultsAndWhatItShows)
{
    CValueDiagramStyle style;
    EXPECT_TRUE(style.m_peak_value);
    EXPECT_TRUE(style.m_bars);
    EXPECT_FALSE(style.m_lines);
    EXPECT_EQ(style.m_size_om_paper_mm, 10);
    EXPECT_DOUBLE_EQ(style.m_size_world_coords, 1.0);
    EXPECT_TRUE(style.ShowsValues());
    EXPECT_TRUE(style.DrawsDiagram());
    style.m_peak_value = false;
    style.SetBars(false);
    // With peak value and bars off, and lines and all values at their defaults, nothing is shown.
    EXPECT_FALSE(style.ShowsAnything());
    style.SetLines(true);
    style.SetBars(true); // lines and bars may be on together
    EXPECT_TRUE(style.m_lines && style.m_bars);
}

TEST(ValueDiagramStyle, WorldSizeInModelUnitsOrMillimetres)
{
    CViewTransform transform;
    SetUpTransform(transform);
    QImage image(200, 100, QImage::Format_RGB32);
    image.setDotsPerMeterX(10000); // 254 dpi: 10 mm are 100 pixels
    image.setDotsPerMeterY(10000);
    QPainter painter(&image);
    CValueDiagramStyle style;
    // The default size is 10 mm on paper: at 10000 dots per metre that is 100 pixels, and at half
    // a unit per pixel it is 50 model units.
    EXPECT_NEAR(style.GetWorldSize(transform, &painter), 50.0, 0.5); // within a pixel
    style.m_size_is_world_coords = true;
    style.SetWorldSize(7.5);
    // In model units the set size is returned as is, whatever the transform or device.
    EXPECT_DOUBLE_EQ(style.GetWorldSize(transform, &painter), 7.5);
}

class ValueDiagramRegistry : public TempEnvironment
{
};

TEST_F(ValueDiagramRegistry, RoundTrip)
{
    // Every field is set away from its default before saving, so each check below shows that the
    // field was stored and read back.
    CValueDiagramStyle saved;
    saved.m_peak_value = false;
    saved.m_all_values = true;
    saved.SetLines(true);
    saved.SetBars(false);
    saved.m_flip_side = true;
    saved.m_same_side = true;
    saved.m_size_is_world_coords = true;
    saved.m_size_om_paper_mm = 17;
    saved.SetWorldSize(3.25);
    saved.SetNegativeColour(0x010101);
    saved.SetFillColour(0x020202);
    saved.SetLineColour(0x030303);
    saved.SetHatchStyle(4);
    saved.SetSolid(true);
    ASSERT_TRUE(saved.SaveToRegistry(kShowValuesKey));

    CValueDiagramStyle read;
    read.LoadFromRegistry(kShowValuesKey);
    EXPECT_FALSE(read.m_peak_value);
    EXPECT_TRUE(read.m_all_values);
    EXPECT_TRUE(read.m_lines);
    EXPECT_FALSE(read.m_bars);
    EXPECT_TRUE(read.m_flip_side);
    EXPECT_TRUE(read.m_same_side);
    EXPECT_TRUE(read.m_size_is_world_coords);
    EXPECT_EQ(read.m_size_om_paper_mm, 17);
    EXPECT_DOUBLE_EQ(read.m_size_world_coords, 3.25);
    EXPECT_EQ(read.GetNegativeColour(), 0x010101u);
    EXPECT_EQ(read.GetFillColour(), 0x020202u);
    EXPECT_EQ(read.GetLineColour(), 0x030303u);
    EXPECT_EQ(read.GetHatchStyle(), 4);
    EXPECT_TRUE(read.IsSolid());
    EXPECT_FALSE(read.IsHatched());
}

TEST_F(ValueDiagramRegistry, MissingKeyChangesNothing)
{
    CValueDiagramStyle style;
    style.SetWorldSize(9);
    // Nothing is stored under the key in this test, so the load must keep the size set before it.
    style.LoadFromRegistry(kShowValuesKey);
    EXPECT_DOUBLE_EQ(style.m_size_world_coords, 9);
}

TEST_F(ValueDiagramRegistry, LoadQuirks)
{
    // Both switches are stored on, the hatch style is stored as 7 below, and no size in model
    // units is stored at all.
    WriteValue(kShowValuesKey, QStringLiteral("hatch_fill_get_hatch"), 1);
    WriteValue(kShowValuesKey, QStringLiteral("hatch_fill_get_fill"), 1);
    {
        CRegistryKey registry;
        // Opened without creation, as WriteValue has already made the key.
        ASSERT_TRUE(registry.Open(kShowValuesKey, false));
        ASSERT_TRUE(registry.WriteInt(QStringLiteral("hatch_fill_hatch_style"), 7));
    }
    CValueDiagramStyle style;
    style.SetWorldSize(9);
    // Set to 3 so that the refused 7 shows up as this value kept.
    style.SetHatchStyle(3);
    style.LoadFromRegistry(kShowValuesKey);
    // A missing size in model units goes back to 1.
    EXPECT_DOUBLE_EQ(style.m_size_world_coords, 1.0);
    // The fill is read last and wins over the hatch.
    EXPECT_TRUE(style.IsSolid());
    EXPECT_FALSE(style.IsHatched());
    // A stored hatch style outside 0..5 is ignored.
    EXPECT_EQ(style.GetHatchStyle(), 3);
}

TEST_F(ValueDiagramRegistry, SupportSettingsShareTheLinerStyle)
{
    CSupportValueSettings settings;
    EXPECT_EQ(settings.m_bolt_quantity, 6081);
    EXPECT_EQ(settings.m_joint_quantity, 6087);
    EXPECT_EQ(settings.m_liner_quantity, 6091);
    EXPECT_EQ(settings.m_spring_quantity, 8100);
    // Each setter applies to every style in m_styles.
    settings.SetAllValues(true);
    settings.SetHatchStyle(1);
    settings.SetPaperSizeMm(22);
    for (const CValueDiagramStyle &style : settings.m_styles) {
        EXPECT_TRUE(style.m_all_values);
        EXPECT_EQ(style.GetHatchStyle(), 1);
        EXPECT_EQ(style.m_size_om_paper_mm, 22);
    }
    settings.m_styles[CSupportValueSettings::kLiners].m_shown = true;
    settings.m_styles[CSupportValueSettings::kBolts].m_flip_side = true;
    EXPECT_FALSE(settings.IsFlipSide()); // getters read the liner style
    ASSERT_TRUE(settings.SaveToRegistry(kShowValuesKey));

    CSupportValueSettings read;
    read.m_styles[CSupportValueSettings::kLiners].m_shown = true;
    // The bolt style's flip side was saved on, yet every loaded style has it off, so the values
    // stored and read back for all styles are the liner style's.
    read.LoadFromRegistry(kShowValuesKey);
    for (const CValueDiagramStyle &style : read.m_styles) {
        EXPECT_TRUE(style.m_shown); // shown or hidden together, following the liner style
        EXPECT_TRUE(style.m_all_values);
        EXPECT_EQ(style.m_size_om_paper_mm, 22);
        EXPECT_FALSE(style.m_flip_side);
    }
    EXPECT_EQ(read.GetPaperSizeMm(), 22);
    // The arguments go bolts, joints, liners, springs, support layers: the first, third and fifth
    // are on, and only their flags are set.
    read.SetPresence(true, false, true, false, true);
    EXPECT_TRUE(read.m_has_bolts && read.m_has_liners && read.m_has_support_layers);
    EXPECT_FALSE(read.m_has_joints || read.m_has_springs);
}

TEST_F(ValueDiagramRegistry, RulerSettingsRoundTrip)
{
    CViewItemSettings saved;
    EXPECT_TRUE(saved.m_bShowStressBlock && saved.m_bShowLegend && saved.m_bShowAxes);
    EXPECT_FALSE(saved.m_bShowGroundLevel || saved.m_bCustomRulerSpacing);
    EXPECT_DOUBLE_EQ(saved.m_dRulerSpacing, 5.0);
    saved.m_bShowAxes = false;
    saved.m_bCustomRulerSpacing = true;
    saved.m_dRulerSpacing = 12.5;
    ASSERT_TRUE(saved.SaveRulerSettings(kRulerKey));

    CViewItemSettings read;
    read.LoadRulerSettings(kRulerKey);
    EXPECT_FALSE(read.m_bShowAxes);
    EXPECT_TRUE(read.m_bCustomRulerSpacing);
    EXPECT_DOUBLE_EQ(read.m_dRulerSpacing, 12.5);
    // ResetRuler turns the axes back on and restores the default spacing of 5.
    read.ResetRuler();
    EXPECT_TRUE(read.m_bShowAxes);
    EXPECT_DOUBLE_EQ(read.m_dRulerSpacing, 5.0);
}

} // namespace
