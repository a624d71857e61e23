// Which overlay items a results view shows (stress block, legend, ground level, ruler) and how
// the ruler is spaced; the ruler part is remembered in the settings tree.
#pragma once

#include <QString>

class CViewItemSettings
{
public:
    CViewItemSettings() { ResetRuler(); }

    void ResetRuler();
    // The key is the ruler settings key. Save creates it and returns false when a write fails;
    // Load keeps every value that is missing, and everything when the key does not open.
    bool SaveRulerSettings(const QString &key) const;
    void LoadRulerSettings(const QString &key);

    bool m_bShowStressBlock = true;
    bool m_bShowLegend = true;
    bool m_bShowGroundLevel = false;
    bool m_bShowAxes = true;
    bool m_bCustomRulerSpacing = false;
    double m_dRulerSpacing = 5.0;
};
