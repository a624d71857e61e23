/*
 * Validating setters and registry save and load for the query line options. Each setter drops a
 * value outside its accepted range and keeps the old one. Save opens the key for writing, creating
 * it if needed, and writes nine values. Load opens the key for reading and passes each current
 * value as the default, so a missing value leaves its field unchanged.
 */
#include "tools/query_line_settings.h"

#include "framework/settings/registry_key.h"

#include <cfloat>

void CQueryLineSettings::SetGenerationLocation(int location)
{
    if (location == kAtEachVertex || location == kAlongEachSegment || location == kEvenlySpaced)
        m_generationLocation = location;
}

void CQueryLineSettings::SetNumSegments(int count)
{
    if (count > 0)
        m_numSegments = count;
}

void CQueryLineSettings::SetNumEvenlySpaced(int count)
{
    if (count > 1)
        m_numEvenlySpaced = count;
}

// Neither value is checked, and any non-zero custom value counts as set.
void CQueryLineSettings::SetStepSize(double step, int custom)
{
    m_stepSize = step;
    m_customStepSize = custom;
}

double CQueryLineSettings::GetCustomStepSize() const
{
    // With custom at 0, the result is DBL_MAX whatever the step, even at the default 0.1.
    return m_customStepSize ? m_stepSize : DBL_MAX;
}

bool CQueryLineSettings::Save(const QString &keyPath) const
{
    CRegistryKey key;
    if (!key.Open(keyPath, true))
        return false;
    bool ok = key.WriteBool("m_custom_step_size", m_customStepSize);
    // The write comes before "&& ok", so every value is still written after an earlier failure;
    // the result is false if any single write failed.
    ok = key.WriteColour("m_colour", m_colour) && ok;
    ok = key.WriteDouble("m_step_size", m_stepSize) && ok;
    ok = key.WriteBool("visible_all_stages", m_visibleAllStages) && ok;
    ok = key.WriteBool("draw_values", m_drawValues) && ok;
    ok = key.WriteBool("draw_indices", m_drawIndices) && ok;
    ok = key.WriteInt("generation_location", m_generationLocation) && ok;
    ok = key.WriteInt("num_segments", m_numSegments) && ok;
    ok = key.WriteInt("num_evenly_spaced", m_numEvenlySpaced) && ok;
    return ok;
}

bool CQueryLineSettings::Load(const QString &keyPath)
{
    CRegistryKey key;
    if (!key.Open(keyPath, false))
        return false;
    m_customStepSize = key.ReadBool("m_custom_step_size", m_customStepSize);
    m_colour = key.ReadColour("m_colour", m_colour);
    m_stepSize = key.ReadDouble("m_step_size", m_stepSize);
    m_visibleAllStages = key.ReadBool("visible_all_stages", m_visibleAllStages) > 0;
    m_drawValues = key.ReadBool("draw_values", m_drawValues) > 0;
    m_drawIndices = key.ReadBool("draw_indices", m_drawIndices) > 0;
    // Stored as read: the registry may hold counts the setters would refuse.
    m_generationLocation = key.ReadInt("generation_location", m_generationLocation);
    m_numSegments = key.ReadInt("num_segments", m_numSegments);
    m_numEvenlySpaced = key.ReadInt("num_evenly_spaced", m_numEvenlySpaced);
    return true;
}
