// The document's description of the analysed model as a whole: analysis and loading settings,
// mesh set-up values, property tables and groundwater settings. It holds no geometry.
#pragma once

#include "geometry/entities/entity.h"
#include "model/analysis_settings.h"
#include "model/groundwater_settings.h"
#include "model/model_properties.h"
#include "model/model_settings.h"
#include "model/traction_settings.h"

#include <QString>

#include <map>

class CModelRecord : public CEntity
{
public:
    // Entity kind and level of the record in the document's entity manager, where it is kept
    // hidden and never drawn.
    static constexpr int kRecordKind = 1017;
    static constexpr int kRecordLevel = 2010;

    CModelRecord();

    // The stage's name; the default name ("Stage %d" with index + 1) for an index outside the
    // list, so stages beyond it (strength-reduction stages included) still have a name.
    QString GetStageName(int stage) const;
    // True when the index is outside the list or the stored name equals the default name of
    // its own index exactly (case-sensitive).
    bool HasDefaultStageName(int stage) const;
    bool IsSSRAnalysis() const { return m_analysis.IsSSR(); }
    int GetNumStages() const { return m_analysis.GetNumStages(); }

    bool IsDiscretized() const { return m_discretized; }
    void SetDiscretized(bool on) { m_discretized = on; }

    CAnalysisSettings &GetAnalysisSettings() { return m_analysis; }
    const CAnalysisSettings &GetAnalysisSettings() const { return m_analysis; }
    CModelSettings &GetModelSettings() { return m_settings; }
    const CModelSettings &GetModelSettings() const { return m_settings; }
    CModelProperties &GetModelProperties() { return m_properties; }
    const CModelProperties &GetModelProperties() const { return m_properties; }
    CGroundwaterSettings &GetGroundwaterSettings() { return m_groundwater; }
    const CGroundwaterSettings &GetGroundwaterSettings() const { return m_groundwater; }

    // The load definition of every traction group, by group id.
    std::map<int, CTractionSettings> &GetTractionSettingsMap() { return m_tractionSettings; }
    const std::map<int, CTractionSettings> &GetTractionSettingsMap() const
    {
        return m_tractionSettings;
    }

private:
    bool m_discretized = false;
    CAnalysisSettings m_analysis;
    CModelSettings m_settings;
    CModelProperties m_properties;
    CGroundwaterSettings m_groundwater;
    std::map<int, CTractionSettings> m_tractionSettings;
};
