/*
 * Checks CDisplaySettings: the defaults of a new record, what ResetDefaults restores for each
 * part, how LoadFromRegistry writes and reads the key in two parts, the stepping of vector sizes,
 * copying, and how view entities read the settings through data slot 0 of a CViewTransform. A
 * table of every bool member, reached through member pointers, drives most checks, so one loop
 * covers all of them. ChangeEverything moves each field off its default, so a field that is back
 * at its default afterwards must have been reset or read. Registry tests use the
 * DisplaySettingsRegistry fixture. In these tests a second LoadFromRegistry argument of true
 * writes and false reads, and the third argument picks the yield part or the rest.
 */
#include "display/display_settings.h"

#include "framework/settings/registry_key.h"
#include "framework/view/view_transform.h"
#include "platform/settings_store.h"
#include "temp_environment.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// The registry key the settings are saved under; StoredNames lists the values under this same key.
const QString kKey
    = QStringLiteral("Software\\Quillmoore\\Vexelo 6.0\\Lumiscope\\DisplayOptionsVexel");

// One bool member of CDisplaySettings, its default in a new record, and whether the registry holds
// a value for it.
struct BoolField
{
    const char *name; // the stored name, or the member's for fields not stored
    // A member pointer, so one loop can read or set this field on any CDisplaySettings instance.
    bool CDisplaySettings::*member;
    bool initial;
    // False means the field never reaches kKey, so after a round trip it keeps the default of a
    // fresh record.
    bool stored;
};

// An entry for a field saved under the given registry value name, which may differ from the member
// name.
#define STORED(name, member, initial)                                                              \
    BoolField                                                                                      \
    {                                                                                              \
        name, &CDisplaySettings::member, initial, true                                             \
    }
// An entry for a field that is not saved; the member name is stringized, so kKeptByReset lists
// such fields by member name, e.g. "m_show_gw_bcs".
#define UNSTORED(member, initial)                                                                  \
    BoolField                                                                                      \
    {                                                                                              \
#member, &CDisplaySettings::member, initial, false                                         \
    }

// The bool switches with their defaults. Fields that ResetDefaults(false) leaves alone are listed
// in kKeptByReset.
const std::vector<BoolField> kBools = {
    STORED("yielded_joints", m_yielded_joints, false),
    STORED("yielded_bolts", m_yielded_bolts, false),
    STORED("yielded_liners", m_yielded_liners, false),
    STORED("yielded_points", m_yielded_points, false),
    STORED("yield_in_tension", m_yield_in_tension, true),
    STORED("yield_in_shear", m_yield_in_shear, true),
    STORED("yield_in_critical", m_yield_in_critical, true),
    STORED("m_hilight_expanded_composite", m_hilight_expanded_composite, false),
    STORED("groundwater_grid_values", m_groundwater_grid_values, false),
    STORED("expand_composites_if_possible", m_expand_composites_if_possible, true),
    STORED("FOS_text_visible", m_fos_text_visible, true),
    STORED("elements", m_elements, false),
    STORED("element_numbers", m_element_numbers, false),
    STORED("shrink_elements", m_shrink_elements, false),
    STORED("shrink_contours", m_shrink_contours, false),
    STORED("vertices", m_vertices, false),
    STORED("discretizations", m_discretizations, false),
    STORED("node_numbers", m_node_numbers, false),
    STORED("deform_mesh", m_deform_mesh, false),
    STORED("deform_vectors", m_deform_vectors, false),
    STORED("deform_boundaries", m_deform_boundaries, false),
    STORED("deform_contours", m_deform_contours, false),
    STORED("joint_numbers", m_joint_numbers, false),
    STORED("bolt_numbers", m_bolt_numbers, false),
    STORED("liner_numbers", m_liner_numbers, false),
    STORED("stress_trajectories", m_stress_trajectories, false),
    STORED("bolt_elements", m_bolt_elements, false),
    STORED("show_relative_traction_sizes", m_show_relative_traction_sizes, true),
    STORED("vexelo_floating_boundaries", m_vexelo_floating_boundaries, false),
    STORED("deform_fluxes", m_deform_fluxes, false),
    STORED("scale_display_items", m_scale_display_items, false),
    STORED("midside_nodes", m_midside_nodes, false),
    STORED("vexelo_mesh_quality", m_vexelo_mesh_quality, false),
    STORED("bound_visible_external", m_bound_visible_external, true),
    STORED("bound_visible_excavation", m_bound_visible_excavation, true),
    STORED("bound_visible_material", m_bound_visible_material, true),
    STORED("bound_visible_stage", m_bound_visible_stage, true),
    STORED("bound_visible_structural", m_bound_visible_structural, true),
    STORED("bound_visible_joint", m_bound_visible_joint, true),
    STORED("bound_visible_piezos", m_bound_visible_piezos, true),
    STORED("installed_items_only", m_installed_items_only, true),
    STORED("additional_contours", m_additional_contours, false),
    STORED("liner_orientation", m_liner_orientation, false),
    STORED("boundaries", m_boundaries, true),
    STORED("black_boundaries", m_black_boundaries, false),
    STORED("joint_ends_condition", m_joint_ends_condition, false),
    UNSTORED(m_draw_v5_style_vertex, false),
    UNSTORED(m_relative_load_vectors, true),
    UNSTORED(m_show_gw_bcs, false),
    UNSTORED(m_discretizations_follow_option, true),
    UNSTORED(m_liners_outside_envelopes, false),
    UNSTORED(m_show_pressure_grid, true),
    UNSTORED(m_liner_moments_hinges, true),
    UNSTORED(m_ssr_search_area, true),
    UNSTORED(m_joint_stage_display, true),
    UNSTORED(m_ponded_water, true),
    UNSTORED(m_gw_bc_values, true),
    UNSTORED(m_has_external, false),
    UNSTORED(m_has_pressure_grid, false),
    UNSTORED(m_has_displacements, false),
    UNSTORED(m_has_bolts, false),
    UNSTORED(m_water_table, true),
    UNSTORED(m_discharge_sections, true),
    UNSTORED(m_discharge_values, true),
    UNSTORED(m_restraints, true),
    UNSTORED(m_show_bc_values, true),
    UNSTORED(m_line_loads, true),
    UNSTORED(m_distributed_loads, true),
    UNSTORED(m_total_head_bc, true),
    UNSTORED(m_zero_pressure_bc, true),
    UNSTORED(m_nodal_flow_bc, true),
    UNSTORED(m_infiltration_bc, true),
    UNSTORED(m_unknown_bc, true),
    UNSTORED(m_water_vertices, false),
    UNSTORED(m_water_material_colours, true),
    UNSTORED(m_bolts, true),
    UNSTORED(m_liners, true),
};

// The seven value names written when the third LoadFromRegistry argument is true;
// YieldPartWritesExactlySevenValues expects exactly this set.
const std::set<std::string> kYieldPart
    = {"yielded_joints",   "yielded_bolts",  "yielded_liners",   "yielded_points",
       "yield_in_tension", "yield_in_shear", "yield_in_critical"};
// ResetDefaults(true) restores this set: the yield part plus joint_numbers, even though
// joint_numbers is not written with the yield part.
const std::set<std::string> kResetByYieldPart
    = {"yielded_joints",   "yielded_bolts",  "yielded_liners",    "yielded_points",
       "yield_in_tension", "yield_in_shear", "yield_in_critical", "joint_numbers"};
// These names, together with joint_numbers and all of kYieldPart, keep their changed values
// through ResetDefaults(false).
const std::set<std::string> kKeptByReset = {"FOS_text_visible",
                                            "groundwater_grid_values",
                                            "m_draw_v5_style_vertex",
                                            "m_relative_load_vectors",
                                            "m_discretizations_follow_option",
                                            "m_show_gw_bcs",
                                            "m_liners_outside_envelopes",
                                            "m_show_pressure_grid",
                                            "m_liner_moments_hinges",
                                            "m_ssr_search_area",
                                            "m_joint_stage_display",
                                            "m_has_external",
                                            "m_has_pressure_grid",
                                            "m_has_displacements",
                                            "m_has_bolts"};

// Every bool, int, double and colour switch away from its default.
void ChangeEverything(CDisplaySettings &settings)
{
    // Negating each default leaves no bool at its initial value, so any field found at its default
    // later was set back by the code under test.
    for (const BoolField &field : kBools)
        settings.*field.member = !field.initial;
    // Each value differs from its default (2, 7, 3 for the pens), so the round trip can tell a
    // value read back from a default.
    settings.m_pen_size_added_lines_ref = 4;
    settings.m_pen_size_liners_ref = 9;
    settings.m_pen_size_bolts_ref = 5;
    settings.m_water_table_colour = 0x123456;
    settings.m_mesh_colour = 0x654321;
    settings.m_deformation_factor_mm = 30;
    settings.m_deform_fluxes_factor = 2.5;
    settings.m_largest_flow_vector_mm = 44;
    settings.m_traction_scale_factor = 0.125;
    // Scaling 0 and width 8 are not saved, so RoundTripOfEveryStoredField expects the defaults 2
    // and 3 back; ResetDefaults(false) also restores them, while the scale factor stays 3.0.
    settings.m_deformation_scaling = 0;
    settings.m_boundary_line_width = 8;
    settings.m_deformation_scale_factor = 3.0;
}

// If the key does not exist, the optional is empty and the result is an empty list.
QStringList StoredNames()
{
    platform::SettingsStore store;
    return store.valueNames(kKey).value_or(QStringList());
}

// Registry tests run as TEST_F with this fixture to get TempEnvironment's setup and teardown.
class DisplaySettingsRegistry : public TempEnvironment
{
};

TEST(DisplaySettings, DefaultsOfANewRecord)
{
    const CDisplaySettings settings;
    for (const BoolField &field : kBools)
        EXPECT_EQ(settings.*field.member, field.initial) << field.name;
    EXPECT_EQ(settings.m_mesh_colour, MakeColour(160, 160, 164));
    EXPECT_EQ(settings.m_water_table_colour, MakeColour(255, 0, 255));
    EXPECT_EQ(settings.m_pen_size_added_lines_ref, 2);
    EXPECT_EQ(settings.m_pen_size_liners_ref, 7);
    EXPECT_EQ(settings.m_pen_size_bolts_ref, 3);
    EXPECT_EQ(settings.m_boundary_line_width, 3);
    // -1 is the reference stage of a new record.
    EXPECT_EQ(settings.m_ref_stage, -1);
    EXPECT_EQ(settings.m_deformation_scaling, 2);
    EXPECT_EQ(settings.m_flow_vector_scaling, 2);
    EXPECT_EQ(settings.m_largest_flow_vector_mm, 18);
    EXPECT_EQ(settings.m_deformation_factor_mm, 18);
    EXPECT_DOUBLE_EQ(settings.m_deform_fluxes_factor, 1.001);
    EXPECT_DOUBLE_EQ(settings.m_traction_scale_factor, 1.0);
    EXPECT_DOUBLE_EQ(settings.m_load_vector_length, 1.0);
    EXPECT_TRUE(settings.m_int_list.empty());
}

TEST(DisplaySettings, ResetDefaultsByPart)
{
    CDisplaySettings settings;
    ChangeEverything(settings);
    // First pass: only the kResetByYieldPart fields return to their defaults; every other bool
    // keeps its negated value.
    settings.ResetDefaults(true);
    for (const BoolField &field : kBools) {
        const bool reset = kResetByYieldPart.count(field.name) > 0;
        EXPECT_EQ(settings.*field.member, reset ? field.initial : !field.initial) << field.name;
    }

    // Changed again because the first reset put some fields back at their defaults.
    ChangeEverything(settings);
    settings.ResetDefaults(false);
    for (const BoolField &field : kBools) {
        // Kept fields still hold the negated default; all the others must be back at their initial
        // value.
        const bool kept = kKeptByReset.count(field.name) > 0
            || field.name == std::string("joint_numbers") || (kYieldPart.count(field.name) > 0);
        EXPECT_EQ(settings.*field.member, kept ? !field.initial : field.initial) << field.name;
    }
    // 0xA4A0A0 holds the bytes 164, 160, 160 from high to low, the default grey MakeColour(160,
    // 160, 164), with the first component in the lowest byte.
    EXPECT_EQ(settings.m_mesh_colour, 0xA4A0A0u);
    EXPECT_EQ(settings.m_deformation_scaling, 2);
    EXPECT_EQ(settings.m_boundary_line_width, 3);
    EXPECT_DOUBLE_EQ(settings.m_traction_scale_factor, 1.0);
    // Unlike the scaling and the line width, the deformation scale factor is left at the value
    // ChangeEverything gave it.
    EXPECT_DOUBLE_EQ(settings.m_deformation_scale_factor, 3.0);
}

TEST_F(DisplaySettingsRegistry, FreshRegistryLeavesTheDefaults)
{
    CDisplaySettings settings;
    // Both reads fail when the key has no values, and the loop then checks that they changed
    // nothing.
    EXPECT_FALSE(settings.LoadFromRegistry(kKey, false, true));
    EXPECT_FALSE(settings.LoadFromRegistry(kKey, false, false));
    const CDisplaySettings fresh;
    for (const BoolField &field : kBools)
        EXPECT_EQ(settings.*field.member, fresh.*field.member) << field.name;
}

TEST_F(DisplaySettingsRegistry, YieldPartWritesExactlySevenValues)
{
    CDisplaySettings settings;
    // Writing the yield part into an empty key should create only its seven values.
    ASSERT_TRUE(settings.LoadFromRegistry(kKey, true, true));
    QStringList expected;
    for (const std::string &name : kYieldPart)
        expected << QString::fromStdString(name);
    QStringList names = StoredNames();
    // Both lists are sorted the same way, so the order in which names come back does not matter.
    names.sort(Qt::CaseInsensitive);
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, expected);
}

TEST_F(DisplaySettingsRegistry, OtherPartWritesEveryOtherStoredValue)
{
    CDisplaySettings settings;
    ASSERT_TRUE(settings.LoadFromRegistry(kKey, true, false));
    const QStringList names = StoredNames();
    // The table has 39 stored bools outside kYieldPart, which leaves nine more names, matching the
    // nine non-bool values that RoundTripOfEveryStoredField reads back.
    EXPECT_EQ(names.size(), 48);
    for (const std::string &name : kYieldPart)
        EXPECT_FALSE(names.contains(QString::fromStdString(name), Qt::CaseInsensitive));
    // The value name includes the parentheses and is matched case-sensitively.
    EXPECT_TRUE(names.contains(QStringLiteral("pen_size_bolts_ref()")));
    // The v5 vertex switch belongs to the model preferences key and is not written here.
    EXPECT_FALSE(names.contains(QStringLiteral("Draw v5 style vertex"), Qt::CaseInsensitive));
}

TEST_F(DisplaySettingsRegistry, RoundTripOfEveryStoredField)
{
    CDisplaySettings saved;
    ChangeEverything(saved);
    // Both parts are written, so every stored field reaches the key.
    ASSERT_TRUE(saved.LoadFromRegistry(kKey, true, true));
    ASSERT_TRUE(saved.LoadFromRegistry(kKey, true, false));

    CDisplaySettings read;
    ASSERT_TRUE(read.LoadFromRegistry(kKey, false, true));
    ASSERT_TRUE(read.LoadFromRegistry(kKey, false, false));
    const CDisplaySettings fresh;
    for (const BoolField &field : kBools)
        EXPECT_EQ(read.*field.member, field.stored ? saved.*field.member : fresh.*field.member)
            << field.name;
    EXPECT_EQ(read.m_pen_size_added_lines_ref, 4);
    EXPECT_EQ(read.m_pen_size_liners_ref, 9);
    EXPECT_EQ(read.m_pen_size_bolts_ref, 5);
    EXPECT_EQ(read.m_water_table_colour, 0x123456u);
    EXPECT_EQ(read.m_mesh_colour, 0x654321u);
    EXPECT_EQ(read.m_deformation_factor_mm, 30);
    EXPECT_DOUBLE_EQ(read.m_deform_fluxes_factor, 2.5);
    EXPECT_EQ(read.m_largest_flow_vector_mm, 44);
    EXPECT_DOUBLE_EQ(read.m_traction_scale_factor, 0.125);
    // Not remembered.
    EXPECT_EQ(read.m_deformation_scaling, 2);
    // The boundary line width is also absent from the key and keeps its default 3.
    EXPECT_EQ(read.m_boundary_line_width, 3);
}

TEST_F(DisplaySettingsRegistry, ReadingTheYieldPartReadsEverything)
{
    CDisplaySettings saved;
    saved.m_elements = true;
    saved.m_yielded_points = true;
    // The rest is written before the yield part, so m_elements lives outside the yield part's
    // seven values.
    ASSERT_TRUE(saved.LoadFromRegistry(kKey, true, false));
    ASSERT_TRUE(saved.LoadFromRegistry(kKey, true, true));
    CDisplaySettings read;
    // A read with the yield-part flag alone brings back m_elements too, so reading does not split
    // the values the way writing does.
    ASSERT_TRUE(read.LoadFromRegistry(kKey, false, true));
    EXPECT_TRUE(read.m_elements);
    EXPECT_TRUE(read.m_yielded_points);
}

TEST_F(DisplaySettingsRegistry, DrawV5VertexComesOnlyFromTheModelPreferences)
{
    {
        CRegistryKey key;
        // The value goes into the model preferences key, not kKey.
        ASSERT_TRUE(key.Open(CDisplaySettings::kModelPreferencesKey, true));
        ASSERT_TRUE(key.WriteBool(QStringLiteral("Draw v5 style vertex"), 1));
        ASSERT_TRUE(key.Flush());
    }
    CDisplaySettings settings;
    // A yield-part read does not pick up the model preference.
    settings.LoadFromRegistry(kKey, false, true);
    EXPECT_FALSE(settings.m_draw_v5_style_vertex);
    // Read even when the settings key itself does not exist.
    EXPECT_FALSE(settings.LoadFromRegistry(kKey, false, false));
    // The other-part read takes the preference even though it reports failure for kKey.
    EXPECT_TRUE(settings.m_draw_v5_style_vertex);
}

TEST_F(DisplaySettingsRegistry, StoredBoolsReadTrueOnlyAboveZero)
{
    {
        CRegistryKey key;
        ASSERT_TRUE(key.Open(kKey, true));
        // Stored ints: 5 reads as true and -1 as false, since only values above zero count as
        // true.
        ASSERT_TRUE(key.WriteBool(QStringLiteral("elements"), 5));
        ASSERT_TRUE(key.WriteBool(QStringLiteral("boundaries"), -1));
        ASSERT_TRUE(key.Flush());
    }
    CDisplaySettings settings;
    ASSERT_TRUE(settings.LoadFromRegistry(kKey, false, false));
    EXPECT_TRUE(settings.m_elements);
    EXPECT_FALSE(settings.m_boundaries);
    EXPECT_TRUE(settings.m_bound_visible_stage); // missing: kept
}

TEST(DisplaySettings, DeformationAndFlowVectorSizes)
{
    CDisplaySettings settings;
    settings.m_deformation_factor_mm = 1;
    // Sizes move in steps of 2 and stop at the ends: 1 goes to 0 and stays 0, 0 goes to 2, INT_MAX
    // stays INT_MAX on increase and goes to INT_MAX - 2 on decrease.
    settings.DecreaseDeformationSize();
    EXPECT_EQ(settings.m_deformation_factor_mm, 0);
    settings.DecreaseDeformationSize();
    EXPECT_EQ(settings.m_deformation_factor_mm, 0);
    settings.IncreaseDeformationSize();
    EXPECT_EQ(settings.m_deformation_factor_mm, 2);
    settings.m_largest_flow_vector_mm = INT_MAX;
    settings.IncreaseFlowVectorSize();
    EXPECT_EQ(settings.m_largest_flow_vector_mm, INT_MAX);
    settings.DecreaseFlowVectorSize();
    EXPECT_EQ(settings.m_largest_flow_vector_mm, INT_MAX - 2);
    // The call returns 1.0 here, and the 4.0 it was given reads back.
    EXPECT_DOUBLE_EQ(settings.SetDeformationScale(4.0), 1.0);
    EXPECT_DOUBLE_EQ(settings.GetDeformationScale(), 4.0);
}

TEST(DisplaySettings, DeformationNeedsDisplacements)
{
    CDisplaySettings settings;
    settings.m_deform_mesh = true;
    // A deform switch alone shows nothing; m_has_displacements must also be true, and either one
    // false gives false.
    EXPECT_FALSE(settings.AnyDeformationShown());
    settings.m_has_displacements = true;
    EXPECT_TRUE(settings.AnyDeformationShown());
    settings.m_deform_mesh = false;
    EXPECT_FALSE(settings.AnyDeformationShown());
}

TEST(DisplaySettings, CopyTakesEveryFieldAndTheHiddenSections)
{
    CDisplaySettings source;
    ChangeEverything(source);
    source.m_int_list = {3, 7};
    source.m_stage = 4;
    CDisplaySettings copy;
    copy = source;
    for (const BoolField &field : kBools)
        EXPECT_EQ(copy.*field.member, source.*field.member) << field.name;
    EXPECT_EQ(copy.m_int_list, (std::vector<int> {3, 7}));
    EXPECT_EQ(copy.m_stage, 4);
    // The implicit conversion compiles only because CDisplaySettings has QBX_SettingsRecord as an
    // accessible base.
    QBX_SettingsRecord *record = &copy; // a view puts it in data slot 0
    EXPECT_NE(record, nullptr);
}

} // namespace

// The model, support and load entities find the view's options through data slot 0.
TEST(DisplaySettings, EntitiesReadTheViewsOptionsFromSlotZero)
{
    // The slots do not own what they hold: the settings outlive the view.
    auto settings = std::make_unique<CDisplaySettings>();
    CViewTransform viewport;
    settings->m_stage = 4;
    settings->m_ref_stage = 2;
    settings->m_boundary_line_width = 5;
    settings->m_pen_size_bolts_ref = 6;
    settings->m_distributed_loads = false;
    settings->m_ponded_water = false;
    settings->m_show_gw_bcs = true;
    // The settings go into slot 0, where all three finder functions below look for them.
    viewport.SetDataSlot(settings.get(), 0, true);

    // The model options take stage, line width and groundwater BC visibility from the settings in
    // slot 0.
    const CModelDisplayOptions *model = FindDisplayOptions(&viewport);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->stage, 4);
    EXPECT_EQ(model->boundaryLineWidth, 5);
    EXPECT_TRUE(model->showGroundwaterBCs);

    EXPECT_EQ(GetSupportViewStage(&viewport), 4);
    ASSERT_NE(FindSupportDisplaySettings(&viewport), nullptr);
    // The support settings report the bolt line width from m_pen_size_bolts_ref.
    EXPECT_EQ(FindSupportDisplaySettings(&viewport)->GetBoltLineWidth(), 6);

    // The traction options come back by value and take the reference stage and the load switches.
    const CTractionDisplayOptions loads = FindTractionDisplayOptions(&viewport);
    EXPECT_EQ(loads.referenceStage, 2);
    EXPECT_FALSE(loads.distributedLoads);
    EXPECT_FALSE(loads.pondedWater);

    // A later change is seen on the next call.
    settings->m_stage = 1;
    // The options are built from the slot's settings on each call, so the changed stage is seen
    // without setting the slot again.
    EXPECT_EQ(FindDisplayOptions(&viewport)->stage, 1);
}
