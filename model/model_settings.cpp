/*
 * Stores the seismic and load-split settings. Load-split factors are indexed by 0-based stage and
 * read back as 0 past the stored ones.
 */
#include "model/model_settings.h"

#include "model/stage_factor_sets.h"

// Starts with one factor, 1.0, for the first stage.
CModelSettings::CModelSettings()
    : m_loadSplitFactors {1.0}
{
}

void CModelSettings::GetSeismicCoefficients(double &horizontal, double &vertical) const
{
    horizontal = m_seismicHorizontal;
    vertical = m_seismicVertical;
}

void CModelSettings::SetSeismicCoefficients(double horizontal, double vertical)
{
    m_seismicHorizontal = horizontal;
    m_seismicVertical = vertical;
}

void CModelSettings::SetLoadSplitFactor(int stage, double factor)
{
    if (stage == -1) {
        m_loadSplitFactors.clear();
        return;
    }
    if (stage < 0 || stage >= kMaxModelStages)
        return;
    if (stage >= int(m_loadSplitFactors.size()))
        m_loadSplitFactors.resize(stage + 1, 0.0);
    m_loadSplitFactors[stage] = factor;
}

double CModelSettings::GetLoadSplitFactor(int stage) const
{
    if (stage < 0 || stage >= int(m_loadSplitFactors.size()))
        return 0.0;
    return m_loadSplitFactors[stage];
}
