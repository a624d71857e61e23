/*
 * Each setter writes its option into all four support kinds' diagram styles. This keeps the styles
 * equal, so getters that read only the liner style report what was set. Presence flags and
 * per-kind quantities are plain fields that Quantity and Has reach by kind. Registry storage goes
 * through the liner style alone.
 */
#include "views/support_value_settings.h"

void CSupportValueSettings::SetPeakValue(bool on)
{
    for (CValueDiagramStyle &style : m_styles)
        style.m_peak_value = on;
}

void CSupportValueSettings::SetAllValues(bool on)
{
    for (CValueDiagramStyle &style : m_styles)
        style.m_all_values = on;
}

void CSupportValueSettings::SetLines(bool on)
{
    // Goes through the style's own setter rather than a field, unlike peak and all values.
    for (CValueDiagramStyle &style : m_styles)
        style.SetLines(on);
}

void CSupportValueSettings::SetBars(bool on)
{
    for (CValueDiagramStyle &style : m_styles)
        style.SetBars(on);
}

void CSupportValueSettings::SetFlipSide(bool on)
{
    for (CValueDiagramStyle &style : m_styles)
        style.m_flip_side = on;
}

void CSupportValueSettings::SetHatched(bool on)
{
    for (CValueDiagramStyle &style : m_styles)
        style.SetHatched(on);
}

void CSupportValueSettings::SetSolid(bool on)
{
    for (CValueDiagramStyle &style : m_styles)
        style.SetSolid(on);
}

void CSupportValueSettings::SetFillColour(QBX_Colour colour)
{
    for (CValueDiagramStyle &style : m_styles)
        style.SetFillColour(colour);
}

void CSupportValueSettings::SetLineColour(QBX_Colour colour)
{
    for (CValueDiagramStyle &style : m_styles)
        style.SetLineColour(colour);
}

void CSupportValueSettings::SetHatchStyle(int hatch)
{
    for (CValueDiagramStyle &style : m_styles)
        style.SetHatchStyle(hatch);
}

void CSupportValueSettings::SetSizeInWorldCoords(bool on)
{
    for (CValueDiagramStyle &style : m_styles)
        style.m_size_is_world_coords = on;
}

void CSupportValueSettings::SetPaperSizeMm(int mm)
{
    for (CValueDiagramStyle &style : m_styles)
        style.m_size_om_paper_mm = mm;
}

void CSupportValueSettings::SetWorldSize(double size)
{
    for (CValueDiagramStyle &style : m_styles)
        style.SetWorldSize(size);
}

void CSupportValueSettings::SetPresence(bool bolts, bool joints, bool liners, bool springs,
                                        bool supportLayers)
{
    // The support-layer flag has no StyleIndex, so Has never reports it.
    m_has_bolts = bolts;
    m_has_joints = joints;
    m_has_liners = liners;
    m_has_springs = springs;
    m_has_support_layers = supportLayers;
}

bool CSupportValueSettings::SaveToRegistry(const QString &key) const
{
    // Only the liner style is written. This is enough while the setters keep all four styles
    // equal.
    return m_styles[kLiners].SaveToRegistry(key);
}

void CSupportValueSettings::LoadFromRegistry(const QString &key)
{
    m_styles[kLiners].LoadFromRegistry(key);
    // The copies must follow the load; copying first would spread the old liner values.
    m_styles[kSprings] = m_styles[kLiners];
    m_styles[kJoints] = m_styles[kLiners];
    m_styles[kBolts] = m_styles[kLiners];
}

// Returns a reference so callers can assign through it. Every index other than bolts, joints and
// liners, kSprings included, maps to the spring quantity.
int &CSupportValueSettings::Quantity(StyleIndex kind)
{
    switch (kind) {
    case kBolts:
        return m_bolt_quantity;
    case kJoints:
        return m_joint_quantity;
    case kLiners:
        return m_liner_quantity;
    default:
        return m_spring_quantity;
    }
}

// Uses the same mapping as Quantity: any index past liners reads the spring flag.
bool CSupportValueSettings::Has(StyleIndex kind) const
{
    switch (kind) {
    case kBolts:
        return m_has_bolts;
    case kJoints:
        return m_has_joints;
    case kLiners:
        return m_has_liners;
    default:
        return m_has_springs;
    }
}
