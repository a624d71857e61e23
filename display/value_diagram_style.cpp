/*
 * Keeps a value diagram's settings under a registry key and turns its size into world units. The
 * settings cover which values to mark, lines and bars, which side, the size on paper or in model
 * units, the colours and the hatching. SaveToRegistry writes every entry and reports whether all
 * writes and the flush succeeded. LoadFromRegistry reads each entry back, using the current value
 * as the default, so entries that are missing change nothing, except the size in model units.
 */
#include "display/value_diagram_style.h"

#include "framework/settings/registry_key.h"
#include "framework/view/view_transform.h"

double CValueDiagramStyle::GetWorldSize(const CViewTransform &transform,
                                        const QPainter *painter) const
{
    if (m_size_is_world_coords)
        return m_size_world_coords;
    // Both axes get the same millimetre size and only x is used, so the paper size is measured
    // horizontally through the transform for this painter.
    return transform.MillimetresToWorld(painter, m_size_om_paper_mm, m_size_om_paper_mm).x();
}

bool CValueDiagramStyle::SaveToRegistry(const QString &key) const
{
    CRegistryKey registry;
    // If the key cannot be opened, nothing is written and false is returned.
    if (!registry.Open(key, true, CRegistryKey::kKeyAllAccess))
        return false;
    registry.SetStoring(true);
    bool ok = true;
    const auto flag = [&](const char *name, bool value) {
        // The write comes before && ok, so every entry is still written after a failure, and ok
        // records whether any write failed.
        ok = registry.WriteBool(QLatin1String(name), value ? 1 : 0) && ok;
    };
    flag("peak_value", m_peak_value);
    flag("all_values", m_all_values);
    flag("lines", m_lines);
    flag("bars", m_bars);
    flag("flip_side", m_flip_side);
    flag("same_side", m_same_side);
    flag("size_is_world_coords", m_size_is_world_coords);
    ok = registry.WriteInt(QStringLiteral("size_om_paper_mm"), m_size_om_paper_mm) && ok;
    ok = registry.WriteDouble(QStringLiteral("size_world_coords"), m_size_world_coords) && ok;
    ok = registry.WriteColour(QStringLiteral("hatch_fill_negative"), m_negative_colour) && ok;
    ok = registry.WriteColour(QStringLiteral("hatch_fill_fill_color"), m_fill_colour) && ok;
    ok = registry.WriteColour(QStringLiteral("hatch_fill_line_color"), m_line_colour) && ok;
    ok = registry.WriteInt(QStringLiteral("hatch_fill_hatch_style"), m_hatch_style) && ok;
    flag("hatch_fill_get_hatch", m_hatched);
    flag("hatch_fill_get_fill", m_solid);
    // Flush runs even after a failed write; the result is true only if the flush and all the
    // writes succeeded.
    return registry.Flush() && ok;
}

void CValueDiagramStyle::LoadFromRegistry(const QString &key)
{
    CRegistryKey registry;
    // If the key cannot be opened, every member keeps its value.
    if (!registry.Open(key, false, CRegistryKey::kKeyAllAccess))
        return;
    const auto flag = [&](const char *name, bool current) {
        // A stored value above zero reads as true; the current value is the default, so a missing
        // entry keeps the setting.
        return registry.ReadBool(QLatin1String(name), current ? 1 : 0) > 0;
    };
    m_peak_value = flag("peak_value", m_peak_value);
    m_all_values = flag("all_values", m_all_values);
    SetLines(flag("lines", m_lines));
    SetBars(flag("bars", m_bars));
    m_flip_side = flag("flip_side", m_flip_side);
    m_same_side = flag("same_side", m_same_side);
    m_size_is_world_coords = flag("size_is_world_coords", m_size_is_world_coords);
    m_size_om_paper_mm = registry.ReadInt(QStringLiteral("size_om_paper_mm"), m_size_om_paper_mm);
    // A missing size in model units goes back to 1, not to the current size.
    m_size_world_coords = registry.ReadDouble(QStringLiteral("size_world_coords"), 1.0);
    m_fill_colour = registry.ReadColour(QStringLiteral("hatch_fill_fill_color"), m_fill_colour);
    m_line_colour = registry.ReadColour(QStringLiteral("hatch_fill_line_color"), m_line_colour);
    SetHatchStyle(registry.ReadInt(QStringLiteral("hatch_fill_hatch_style"), m_hatch_style));
    SetHatched(flag("hatch_fill_get_hatch", m_hatched));
    SetSolid(flag("hatch_fill_get_fill", m_solid));
    m_negative_colour
        = registry.ReadColour(QStringLiteral("hatch_fill_negative"), m_negative_colour);
}
