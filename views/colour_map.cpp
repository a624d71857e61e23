/*
 * Copies a contour scale both ways between the live contour settings and a remembered CColourMap.
 * SaveColourMap writes the scheme and range mode, and the range fields only for a custom range.
 * RestoreColourMap reads them back, derives the missing limit, reapplies the named scheme's
 * formatting and then rebuilds the colour table.
 */
#include "views/colour_map.h"

#include "display/auto_format.h"
#include "display/contour_auto_format.h"

namespace {

void TakeNumContours(CContourSettings &settings, int n)
{
    // Only counts strictly between 1 and contour::kMaxBands are taken; any other count leaves the
    // settings' own count in place.
    if (1 < n && n < contour::kMaxBands)
        settings.m_num_contours = n;
}

} // namespace

void SaveColourMap(CColourMap &map, const CContourSettings &settings, int dataId)
{
    map.SetDataId(dataId);
    map.SetSchemeName(settings.GetSchemeName(), settings.IsSchemeBuiltIn());
    map.SetRangeMode(settings.m_range_mode);
    // For a non-custom mode the map's range fields keep whatever they held before. For a custom
    // range only one of interval or maximum is written, and the other keeps its earlier value.
    if (settings.m_range_mode != contour::kRangeCustom)
        return;
    map.SetMinimum(settings.m_minimum);
    map.SetNumContours(settings.m_num_contours);
    map.SetRangeByInterval(settings.m_range_by_interval);
    if (settings.m_range_by_interval)
        map.SetInterval(settings.m_interval);
    else
        map.SetMaximum(settings.m_maximum);
}

void RestoreColourMap(const CColourMap &map, CContourSettings &settings, bool reversed)
{
    settings.SetSchemeName(map.GetSchemeName(), map.IsSchemeBuiltIn());
    settings.m_range_mode = map.GetRangeMode();
    const bool custom = map.GetRangeMode() == contour::kRangeCustom;
    if (custom) {
        settings.SetDataRange(map.GetMinimum(), map.GetMaximum());
        settings.SetInterval(map.GetInterval());
        // The count is set before the interval or maximum is derived.
        TakeNumContours(settings, map.GetNumContours());
        if (map.IsRangeByInterval())
            settings.ComputeMaximumFromInterval();
        else
            settings.ComputeIntervalFromRange();
    }

    CAutoFormat scheme;
    if (LoadAutoFormatScheme(scheme, map.GetSchemeName(), map.IsSchemeBuiltIn()))
        ApplyContourAutoFormat(settings, scheme);
    // Set again after the scheme is applied, so the remembered count is the one kept.
    if (custom)
        TakeNumContours(settings, map.GetNumContours());
    settings.ComputeContourColours(reversed);
}
