/*
 * Holds the on/off display switches of the slope results with their profile keys and defaults,
 * kept in one table whose order must match the Switch enum. Six switches belong to the boundaries.
 * Setting any of them turns the boundaries shown flag on, and turning that flag off clears all
 * six. Availability flags are set separately and survive SetDefaults. SaveToRegistry writes only
 * the switches, the slice colour and the hatch style.
 */
#include "slope/tarno_display_settings.h"

#include "framework/settings/registry_key.h"

namespace {

struct SwitchEntry
{
    const char *key;
    bool on;
};

// Indexed by the Switch value, so the order of entries must follow the enum. Each entry gives the
// profile key and the default that SetDefaults restores.
constexpr SwitchEntry kSwitches[CTarnoDisplaySettings::SwitchCount] = {
    {"scale_display_items", true},
    {"draw_in_front_anchors", true},
    {"draw_in_front_boundaries", false},
    {"invalid_on_grid", false},
    {"lines_to_center", true},
    {"grid_outline", true},
    {"grid_points", false},
    {"sf_on_grid", false},
    {"focus_windows", true},
    {"draw_vertical_1", true},
    {"material_colors", true},
    {"slices", true},
    {"hatch", false},
    {"fill", true},
    {"slice_numbers", false},
    {"water_grids_values", false},
    {"water_grids_symbols", true},
    {"slice_anchor_forces", true},
    {"boundary_vertices", false},
    {"material_boundaries", false},
    {"external_boundary", true},
    {"tension_crack", true},
    {"water_table", true},
    {"piezo_lines", true},
    {"slope_limits", true},
    {"loads", true},
    {"anchors", true},
    {"specific_surfaces", true},
    {"surface_centers", true},
    {"water_symbols", true},
    {"sf_text_on_queries", true},
    {"text_on_loads", true},
    {"seismic_block", true},
};

// BoundaryVertices, MaterialBoundaries, ExternalBoundary, TensionCrack, WaterTable and PiezoLines:
// the six switches tied to the boundaries shown flag.
bool IsBoundarySwitch(CTarnoDisplaySettings::Switch key)
{
    using S = CTarnoDisplaySettings;
    return key == S::BoundaryVertices || key == S::MaterialBoundaries || key == S::ExternalBoundary
        || key == S::TensionCrack || key == S::WaterTable || key == S::PiezoLines;
}

} // namespace

CTarnoDisplaySettings::CTarnoDisplaySettings()
{
    SetDefaults();
    // Search objects are the only item available at construction; all other availability flags
    // start false.
    m_available[AvailSearchObjects] = true;
}

void CTarnoDisplaySettings::SetDefaults()
{
    for (int i = 0; i < SwitchCount; ++i)
        m_switches[i] = kSwitches[i].on;
    m_boundariesShown = true;
    m_hideGeometry = false;
    m_sliceAnalysis = true;
    m_wedgeAnalysis = false;
    m_sliceColour = 0x00FFFF;
    m_hatchStyle = 3;
}

QString CTarnoDisplaySettings::GetProfileKey(Switch key)
{
    // A key outside 0..SwitchCount-1 gives an empty string instead of reading past the table.
    return key >= 0 && key < SwitchCount ? QString::fromLatin1(kSwitches[key].key) : QString();
}

void CTarnoDisplaySettings::Set(Switch key, bool on)
{
    m_switches[key] = on;
    // Setting a boundary switch either on or off sets the boundaries shown flag on.
    if (IsBoundarySwitch(key))
        m_boundariesShown = true;
}

void CTarnoDisplaySettings::SetBoundaries(bool on)
{
    m_boundariesShown = on;
    // Turning the boundaries on leaves the six boundary switches as they were.
    if (on)
        return;
    for (int i = 0; i < SwitchCount; ++i) {
        if (IsBoundarySwitch(Switch(i)))
            m_switches[i] = false;
    }
}

bool CTarnoDisplaySettings::SaveToRegistry(const QString &key) const
{
    CRegistryKey registry;
    if (!registry.Open(key, true))
        return false;
    // Boundaries shown, hide geometry, the analysis flags and the availability flags are not
    // written.
    for (int i = 0; i < SwitchCount; ++i)
        registry.WriteBool(GetProfileKey(Switch(i)), m_switches[i]);
    registry.WriteColour(QStringLiteral("slice_color"), m_sliceColour);
    registry.WriteInt(QStringLiteral("hatch_style"), m_hatchStyle);
    return true;
}
