// What a results view shows besides the contours (mesh, boundaries, numbers, deformations, yield
// markers, support, loads, boundary conditions, groundwater items) with pen sizes, colours and
// scale factors, and the flags that say which of these the opened model has. Most switches are
// remembered in the settings tree; one operation reads and writes them.
#pragma once

#include "framework/app/data_slot_table.h"
#include "framework/draw/colour_helpers.h"
#include "model/model_view_data.h"
#include "model/support_view_data.h"
#include "model/traction_display_options.h"

#include <QString>

#include <vector>

// The first group of display fields.
class CDisplayFlags
{
public:
    virtual ~CDisplayFlags() = default;

    bool m_draw_v5_style_vertex = false;
    bool m_relative_load_vectors = true;
    double m_load_vector_length = 1.0;
    bool m_show_gw_bcs = false;
    bool m_discretizations_follow_option = true;
    bool m_discretizations = false;
    QBX_Colour m_mesh_colour = 0xA4A0A0;
    QBX_Colour m_water_table_colour = 0xFF00FF;
    bool m_liners_outside_envelopes = false;
    bool m_hilight_expanded_composite = false;
    bool m_expand_composites_if_possible = true;
    bool m_show_pressure_grid = true;
    bool m_groundwater_grid_values = false;
    bool m_liner_moments_hinges = true;
    bool m_ssr_search_area = true;
    bool m_joint_ends_condition = false;
    int m_pen_size_added_lines_ref = 2;
    int m_pen_size_liners_ref = 7;
    int m_pen_size_bolts_ref = 3;
    int m_boundary_line_width = 3;
    int m_stage = 0;
    int m_ref_stage = -1;
    double m_load_scale_values = 0.0;
    bool m_joint_stage_display = true;
    bool m_ponded_water = true;
    bool m_gw_bc_values = true;
};

// The view's display settings sit in data slot 0 of its transform, where the model, support and
// load entities read the options they draw by.
class CDisplaySettings : public QBX_SettingsRecord,
                         public CDisplayFlags,
                         public IModelDisplaySettings,
                         public ISupportDisplaySettings,
                         public ITractionDisplaySettings
{
public:
    // The key of the model preferences that holds "Draw v5 style vertex".
    static const QString kModelPreferencesKey;

    CDisplaySettings();
    CDisplaySettings(const CDisplaySettings &) = default;
    CDisplaySettings &operator=(const CDisplaySettings &) = default;

    // yieldPart true: the yield markers only. false: every other remembered switch and the
    // listed unremembered ones, except the critical SRF text, the grid values and the v5 vertex
    // style; presence flags, computed scales and the fixed fields are left alone.
    void ResetDefaults(bool yieldPart);
    void SetDefaults(bool yieldOnly) { ResetDefaults(yieldOnly); }

    // Reading (store false) reads both groups whatever yieldPart says, and with yieldPart false
    // also the model preference "Draw v5 style vertex". Storing writes the seven yield values
    // (yieldPart true) or all the other remembered values (false). A missing key or value keeps
    // the fields as they are. False when the key does not open or a write fails.
    bool LoadFromRegistry(const QString &key, bool store, bool yieldPart);
    bool ExchangeRegistry(const QString &key, bool store, bool yieldOnly)
    {
        return LoadFromRegistry(key, store, yieldOnly);
    }

    bool AnyDeformationShown() const;
    void IncreaseDeformationSize();
    void DecreaseDeformationSize();
    void IncreaseFlowVectorSize();
    void DecreaseFlowVectorSize();

    const CModelDisplayOptions &GetModelDisplayOptions() const override;
    int GetSupportViewStage() const override { return m_stage; }
    int GetBoltLineWidth() const override { return m_pen_size_bolts_ref; }
    CTractionDisplayOptions GetTractionDisplayOptions() const override;

    double GetDeformationScale() const { return m_deformation_scale; }
    // Returns the previous scale.
    double SetDeformationScale(double scale);
    double GetFlowVectorScale() const { return m_flow_vector_scale; }
    void SetFlowVectorScale(double scale) { m_flow_vector_scale = scale; }

    bool m_bound_visible_external = true;
    bool m_bound_visible_excavation = true;
    bool m_bound_visible_material = true;
    bool m_bound_visible_stage = true;
    bool m_bound_visible_structural = true;
    bool m_bound_visible_joint = true;
    bool m_bound_visible_piezos = true;
    bool m_has_external = false;
    bool m_has_excavation = false;
    bool m_has_material = false;
    bool m_has_stage = false;
    bool m_has_structural = false;
    bool m_has_joint = false;
    bool m_has_piezos = false;
    bool m_has_pressure_grid = false;
    int m_deformation_scaling = 2;
    int m_flow_vector_scaling = 2;
    bool m_has_srf_results = false;
    bool m_fos_text_visible = true;
    bool m_has_total_head_bc = false;
    bool m_has_zero_pressure_bc = false;
    bool m_has_nodal_flow_bc = false;
    bool m_has_infiltration_bc = false;
    bool m_has_unknown_bc = false;
    bool m_has_ponded_water = false;
    bool m_has_displacements = false;
    bool m_has_yielded_liners = false;
    bool m_has_yielded_bolts = false;
    bool m_has_yielded_elements = false;
    bool m_has_yielded_joints = false;
    bool m_has_midside_nodes = false;
    bool m_has_stages = false;
    bool m_has_distributed_loads = false;
    bool m_has_line_loads = false;
    bool m_has_liner_moments = false;
    bool m_has_liners = false;
    bool m_has_composite_liners = false;
    bool m_has_interface_joints = false;
    bool m_has_bolts = false;
    bool m_has_joints = false;
    int m_largest_flow_vector_mm = 18;
    bool m_scale_display_items = false;
    bool m_water_table = true;
    bool m_discharge_sections = true;
    bool m_discharge_values = true;
    bool m_has_discharge_sections = false;
    bool m_vexelo_floating_boundaries = false;
    bool m_vexelo_mesh_quality = false;
    bool m_element_numbers = false;
    bool m_shrink_contours = false;
    bool m_black_boundaries = false;
    bool m_node_numbers = false;
    bool m_restraints = true;
    bool m_show_bc_values = true;
    bool m_deform_vectors = false;
    bool m_deform_boundaries = false;
    bool m_deform_contours = false;
    bool m_deform_fluxes = false;
    int m_deformation_factor_mm = 18;
    double m_deformation_scale_factor = 1.0;
    double m_deform_fluxes_factor = 1.001;
    bool m_yielded_points = false;
    bool m_stress_trajectories = false;
    bool m_line_loads = true;
    bool m_distributed_loads = true;
    bool m_show_relative_traction_sizes = true;
    double m_traction_scale_factor = 1.0;
    bool m_liner_orientation = false;
    double m_deformation_scale = 1.0;
    double m_flow_vector_scale = 1.0;
    bool m_total_head_bc = true;
    bool m_zero_pressure_bc = true;
    bool m_nodal_flow_bc = true;
    bool m_infiltration_bc = true;
    bool m_unknown_bc = true;
    bool m_water_vertices = false;
    bool m_water_material_colours = true;
    bool m_additional_contours = false;
    bool m_yield_in_tension = true;
    bool m_yield_in_shear = true;
    bool m_yield_in_critical = true;
    bool m_installed_items_only = true;
    bool m_midside_nodes = false;
    bool m_yielded_liners = false;
    bool m_liner_numbers = false;
    bool m_yielded_joints = false;
    bool m_joint_numbers = false;
    bool m_deform_mesh = false;
    bool m_shrink_elements = false;
    bool m_elements = false;
    bool m_boundaries = true;
    bool m_vertices = false;
    bool m_bolts = true;
    bool m_liners = true;
    bool m_yielded_bolts = false;
    bool m_bolt_numbers = false;
    bool m_bolt_elements = false;
    // Discharge sections the user has hidden one by one.
    std::vector<int> m_int_list;

private:
    // Filled from the fields above each time the model entities ask.
    mutable CModelDisplayOptions m_modelOptions;
};
