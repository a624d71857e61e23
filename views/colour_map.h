// The colour scale a results view remembers for one contour quantity: the scheme, the range mode
// and, for a custom range, its limits, number of contours and interval. The colours themselves
// are recomputed from the scheme when the quantity comes back.
#pragma once

#include "display/contour_settings.h"

#include <QString>

#include <cfloat>

class CColourMap
{
public:
    CColourMap() = default;
    virtual ~CColourMap() = default;
    CColourMap(const CColourMap &) = default;
    CColourMap &operator=(const CColourMap &) = default;

    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    double GetInterval() const { return m_interval; }
    int GetDataId() const { return m_data_id; }
    int GetRangeMode() const { return m_range_mode; }
    int GetNumContours() const { return m_num_contours; }
    bool IsRangeByInterval() const { return m_range_by_interval; }
    QString GetSchemeName() const { return m_scheme_name; }
    bool IsSchemeBuiltIn() const { return m_scheme_is_built_in; }

    void SetMinimum(double value) { m_minimum = value; }
    void SetMaximum(double value) { m_maximum = value; }
    void SetInterval(double value) { m_interval = value; }
    void SetDataId(int id) { m_data_id = id; }
    void SetRangeMode(int mode) { m_range_mode = mode; }
    void SetNumContours(int n) { m_num_contours = n; }
    void SetRangeByInterval(bool on) { m_range_by_interval = on; }
    void SetSchemeName(const QString &name, bool builtIn)
    {
        m_scheme_name = name;
        m_scheme_is_built_in = builtIn;
    }

    double m_minimum = DBL_MAX;
    int m_num_contours = 20;
    bool m_range_by_interval = false;
    double m_maximum = DBL_MAX;
    double m_interval = DBL_MAX;
    int m_data_id = 6011;
    int m_range_mode = contour::kRangeAutoStage;
    QString m_scheme_name = contour::kHotToCold;
    bool m_scheme_is_built_in = true;
};

// Remembers the settings' scale for the quantity: data id, scheme and range mode, and for a
// custom range its minimum, number of contours and either the interval or the maximum.
void SaveColourMap(CColourMap &map, const CContourSettings &settings, int dataId);

// Puts a remembered scale back: scheme name and range mode, the custom range, then the scheme's
// colours (a built-in scheme by name, a file scheme from "<name>.qaf"; a scheme that cannot be
// had leaves the colours as they were), then the colour table with the given reversal.
void RestoreColourMap(const CColourMap &map, CContourSettings &settings, bool reversed);
