/*
 * Holds the switches, colours, pen sizes and scale factors of a model view and moves them to and
 * from the settings store. The fields fall into two groups: the yield flags and the rest.
 * ResetDefaults and LoadFromRegistry take a flag that picks the group, and the constructor resets
 * both. LoadFromRegistry drives one CRegistryKey through the local Exchange helper, which passes
 * each field to the key's matching exchange call and records failed writes. The remaining methods
 * step the vector sizes within bounds and copy fields into the option structures for model and
 * traction display.
 */
#include "display/display_settings.h"

#include "framework/settings/registry_key.h"

#include <algorithm>
#include <climits>

const QString CDisplaySettings::kModelPreferencesKey
    = QStringLiteral("Software\\Quillmoore\\Vexelo 6.0\\Model\\Preferences");

namespace {

constexpr int kSizeStepMm = 2;

// Runs the exchanges of one group and remembers whether every write went through.
class Exchange
{
public:
    // Keeps a reference, so the key must outlive the helper; a failed write does not stop the
    // later exchanges.
    explicit Exchange(CRegistryKey &key)
        : m_key(key)
    {
    }

    void Bool(const char *name, bool &field)
    {
        Note(m_key.ExchangeBool(QLatin1String(name), field));
    }
    void Int(const char *name, int &field) { Note(m_key.ExchangeInt(QLatin1String(name), field)); }
    void Double(const char *name, double &field)
    {
        Note(m_key.ExchangeDouble(QLatin1String(name), field));
    }
    void Colour(const char *name, QBX_Colour &field)
    {
        Note(m_key.ExchangeColour(QLatin1String(name), field));
    }

    bool WritesOk() const { return m_writesOk; }

private:
    // A read of a missing value is no failure; a write that did not go through is.
    void Note(bool done)
    {
        if (m_key.IsStoring() && !done)
            m_writesOk = false;
    }

    CRegistryKey &m_key;
    // Starts true and can only turn false, so one failed write marks the whole run.
    bool m_writesOk = true;
};

} // namespace

CDisplaySettings::CDisplaySettings()
{
    // Both calls are needed, because each one resets only its own group.
    ResetDefaults(true);
    ResetDefaults(false);
}

// Some fields are in neither list, such as m_draw_v5_style_vertex, m_groundwater_grid_values and
// m_fos_text_visible, so neither call resets them.
void CDisplaySettings::ResetDefaults(bool yieldPart)
{
    if (yieldPart) {
        m_yielded_bolts = false;
        m_joint_numbers = false;
        m_yielded_joints = false;
        m_yielded_points = false;
        m_yielded_liners = false;
        m_yield_in_shear = true;
        m_yield_in_tension = true;
        m_yield_in_critical = true;
        return;
    }

    m_pen_size_added_lines_ref = 2;
    m_pen_size_liners_ref = 7;
    m_pen_size_bolts_ref = 3;
    m_water_table_colour = 0xFF00FF;
    m_mesh_colour = 0xA4A0A0;
    m_hilight_expanded_composite = false;
    m_expand_composites_if_possible = true;
    m_elements = false;
    m_element_numbers = false;
    m_shrink_elements = false;
    m_shrink_contours = false;
    m_vertices = false;
    m_discretizations = false;
    m_node_numbers = false;
    m_deform_mesh = false;
    m_deform_vectors = false;
    m_deform_boundaries = false;
    m_deform_contours = false;
    m_bolt_numbers = false;
    m_liner_numbers = false;
    m_stress_trajectories = false;
    m_bolt_elements = false;
    m_show_relative_traction_sizes = true;
    m_vexelo_floating_boundaries = false;
    m_deform_fluxes = false;
    m_scale_display_items = false;
    m_midside_nodes = false;
    m_vexelo_mesh_quality = false;
    m_bound_visible_external = true;
    m_bound_visible_excavation = true;
    m_bound_visible_material = true;
    m_bound_visible_stage = true;
    m_bound_visible_structural = true;
    m_bound_visible_joint = true;
    m_bound_visible_piezos = true;
    m_installed_items_only = true;
    m_additional_contours = false;
    m_liner_orientation = false;
    m_boundaries = true;
    m_black_boundaries = false;
    m_joint_ends_condition = false;
    m_deformation_factor_mm = 18;
    m_deform_fluxes_factor = 1.001;
    m_largest_flow_vector_mm = 18;
    m_traction_scale_factor = 1.0;

    m_deformation_scaling = 2;
    m_flow_vector_scaling = 2;
    m_boundary_line_width = 3;
    m_ponded_water = true;
    m_gw_bc_values = true;
    m_restraints = true;
    m_show_bc_values = true;
    m_line_loads = true;
    m_distributed_loads = true;
    m_water_table = true;
    m_discharge_sections = true;
    m_discharge_values = true;
    m_bolts = true;
    m_liners = true;
    m_water_vertices = false;
    m_water_material_colours = true;
    m_total_head_bc = true;
    m_zero_pressure_bc = true;
    m_nodal_flow_bc = true;
    m_infiltration_bc = true;
    m_unknown_bc = true;
}

bool CDisplaySettings::LoadFromRegistry(const QString &key, bool store, bool yieldPart)
{
    // The preferences value is read only on a full read of the main group. It is never written
    // here, and a key that does not open is passed over.
    if (!store && !yieldPart) {
        CRegistryKey preferences;
        if (preferences.Open(kModelPreferencesKey, false, CRegistryKey::kKeyAllAccess)) {
            preferences.SetStoring(false);
            preferences.ExchangeBool(QStringLiteral("Draw v5 style vertex"),
                                     m_draw_v5_style_vertex);
        }
    }

    CRegistryKey registry;
    // If the key does not open, nothing is exchanged and false is returned, for reads and writes
    // alike.
    if (!registry.Open(key, store, CRegistryKey::kKeyAllAccess))
        return false;
    // The storing state must be set before the first exchange, because Note checks IsStoring on
    // every call.
    registry.SetStoring(store);
    Exchange x(registry);

    // A read takes both groups whatever yieldPart says. A write takes only the chosen group: the
    // yield flags for true, the rest for false.
    if (!store || yieldPart) {
        x.Bool("yielded_joints", m_yielded_joints);
        x.Bool("yielded_bolts", m_yielded_bolts);
        x.Bool("yielded_liners", m_yielded_liners);
        x.Bool("yielded_points", m_yielded_points);
        x.Bool("yield_in_tension", m_yield_in_tension);
        x.Bool("yield_in_shear", m_yield_in_shear);
        x.Bool("yield_in_critical", m_yield_in_critical);
    }

    if (!store || !yieldPart) {
        // Each name is the key a value is stored under, so renaming one loses the value saved
        // under the old name.
        x.Int("pen_size_added_lines_ref", m_pen_size_added_lines_ref);
        x.Int("pen_size_liners_ref", m_pen_size_liners_ref);
        x.Int("pen_size_bolts_ref()", m_pen_size_bolts_ref);
        x.Colour("water_table_colour", m_water_table_colour);
        x.Colour("mesh_colour", m_mesh_colour);
        x.Bool("m_hilight_expanded_composite", m_hilight_expanded_composite);
        x.Bool("groundwater_grid_values", m_groundwater_grid_values);
        x.Bool("expand_composites_if_possible", m_expand_composites_if_possible);
        x.Bool("FOS_text_visible", m_fos_text_visible);
        x.Bool("elements", m_elements);
        x.Bool("element_numbers", m_element_numbers);
        x.Bool("shrink_elements", m_shrink_elements);
        x.Bool("shrink_contours", m_shrink_contours);
        x.Bool("vertices", m_vertices);
        x.Bool("discretizations", m_discretizations);
        x.Bool("node_numbers", m_node_numbers);
        x.Bool("deform_mesh", m_deform_mesh);
        x.Bool("deform_vectors", m_deform_vectors);
        x.Bool("deform_boundaries", m_deform_boundaries);
        x.Bool("deform_contours", m_deform_contours);
        x.Bool("joint_numbers", m_joint_numbers);
        x.Bool("bolt_numbers", m_bolt_numbers);
        x.Bool("liner_numbers", m_liner_numbers);
        x.Bool("stress_trajectories", m_stress_trajectories);
        x.Bool("bolt_elements", m_bolt_elements);
        x.Bool("show_relative_traction_sizes", m_show_relative_traction_sizes);
        x.Bool("vexelo_floating_boundaries", m_vexelo_floating_boundaries);
        x.Bool("deform_fluxes", m_deform_fluxes);
        x.Bool("scale_display_items", m_scale_display_items);
        x.Bool("midside_nodes", m_midside_nodes);
        x.Bool("vexelo_mesh_quality", m_vexelo_mesh_quality);
        x.Bool("bound_visible_external", m_bound_visible_external);
        x.Bool("bound_visible_excavation", m_bound_visible_excavation);
        x.Bool("bound_visible_material", m_bound_visible_material);
        x.Bool("bound_visible_stage", m_bound_visible_stage);
        x.Bool("bound_visible_structural", m_bound_visible_structural);
        x.Bool("bound_visible_joint", m_bound_visible_joint);
        x.Bool("bound_visible_piezos", m_bound_visible_piezos);
        x.Bool("installed_items_only", m_installed_items_only);
        x.Bool("additional_contours", m_additional_contours);
        x.Bool("liner_orientation", m_liner_orientation);
        x.Bool("boundaries", m_boundaries);
        x.Bool("black_boundaries", m_black_boundaries);
        x.Bool("joint_ends_condition", m_joint_ends_condition);
        x.Int("deformation_factor_mm", m_deformation_factor_mm);
        x.Double("deform_fluxes_factor", m_deform_fluxes_factor);
        x.Int("largest_flow_vector_mm", m_largest_flow_vector_mm);
        x.Double("traction_scale_factor", m_traction_scale_factor);
    }

    // A read reports true even when values were missing; a write needs every exchange and the
    // flush to succeed.
    if (store)
        return x.WritesOk() && registry.Flush();
    return true;
}

bool CDisplaySettings::AnyDeformationShown() const
{
    // Deformation counts as shown only when displacements exist and at least one of the four
    // deform switches is on.
    return m_has_displacements
        && (m_deform_vectors || m_deform_boundaries || m_deform_contours || m_deform_mesh);
}

void CDisplaySettings::IncreaseDeformationSize()
{
    // Within 2 of INT_MAX the step is skipped and the size stays as it is, so the sum cannot
    // overflow.
    if (m_deformation_factor_mm <= INT_MAX - kSizeStepMm)
        m_deformation_factor_mm += kSizeStepMm;
}

void CDisplaySettings::DecreaseDeformationSize()
{
    // The size floors at 0, so 1 goes to 0, not −1.
    m_deformation_factor_mm = std::max(m_deformation_factor_mm - kSizeStepMm, 0);
}

void CDisplaySettings::IncreaseFlowVectorSize()
{
    // Same upper guard as the deformation size.
    if (m_largest_flow_vector_mm <= INT_MAX - kSizeStepMm)
        m_largest_flow_vector_mm += kSizeStepMm;
}

void CDisplaySettings::DecreaseFlowVectorSize()
{
    // Same floor at 0 as the deformation size.
    m_largest_flow_vector_mm = std::max(m_largest_flow_vector_mm - kSizeStepMm, 0);
}

double CDisplaySettings::SetDeformationScale(double scale)
{
    // The scale it replaces is returned, so the caller can put it back.
    const double previous = m_deformation_scale;
    m_deformation_scale = scale;
    return previous;
}

const CModelDisplayOptions &CDisplaySettings::GetModelDisplayOptions() const
{
    // Each call refreshes a member copy and returns a reference to it, so a held reference changes
    // with the next call rather than staying a snapshot. Only the ten fields below are copied.
    m_modelOptions.stage = m_stage;
    m_modelOptions.boundaryLineWidth = m_boundary_line_width;
    m_modelOptions.discretizations = m_discretizations;
    m_modelOptions.showGroundwaterBCs = m_show_gw_bcs;
    m_modelOptions.jointEndConditions = m_joint_ends_condition;
    m_modelOptions.excavatedBoundaries = m_vexelo_floating_boundaries;
    m_modelOptions.showBCValues = m_show_bc_values;
    m_modelOptions.vectorBaseLength = m_load_vector_length;
    m_modelOptions.vectorReferenceSwitch = m_relative_load_vectors;
    m_modelOptions.vectorReferenceMagnitude = m_load_scale_values;
    return m_modelOptions;
}

CTractionDisplayOptions CDisplaySettings::GetTractionDisplayOptions() const
{
    // Fresh options are built on each call and returned by value; fields other than these three
    // keep the type's own defaults.
    CTractionDisplayOptions options;
    options.referenceStage = m_ref_stage;
    options.distributedLoads = m_distributed_loads;
    options.pondedWater = m_ponded_water;
    return options;
}
