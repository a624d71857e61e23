// Loading settings of the model: field stress (constant or gravity), seismic load and the
// load split over the stages.
#pragma once

#include "model/field_stress.h"

#include <vector>

class CModelSettings
{
public:
    enum FieldStressType : int { ConstantFieldStress = 0, GravityFieldStress = 1 };

    CModelSettings();

    CGravityFieldStress gravity;
    CConstantFieldStress constant;

    int GetSeismicStage() const { return m_seismicStage; } // 1-based
    void SetSeismicStage(int stage) { m_seismicStage = stage; }
    // True: the seismic load is applied in the seismic stage; false: with the load split.
    bool HasSeismicStage() const { return m_seismicInStage; }
    void SetSeismicInStage(bool on) { m_seismicInStage = on; }
    // Horizontal (positive to the right) and vertical (positive up) coefficients.
    void GetSeismicCoefficients(double &horizontal, double &vertical) const;
    void SetSeismicCoefficients(double horizontal, double vertical);

    // Stores the factor of a 0-based stage, growing the factors with zeros; -1 empties them.
    // Other negative indices and indices from 305 on are ignored.
    void SetLoadSplitFactor(int stage, double factor);
    // The factor of a 0-based stage, 0 beyond the stored factors.
    double GetLoadSplitFactor(int stage) const;
    int GetNumLoadSplitFactors() const { return int(m_loadSplitFactors.size()); }

    // Kept empty: no model value fills it.
    const std::vector<double> &GetSecondStageValues() const { return m_secondStageValues; }

    int GetFieldStressType() const { return m_fieldStressType; }
    void SetFieldStressType(int type) { m_fieldStressType = type; }
    bool IsLoadSplitOn() const { return m_loadSplitOn; }
    void SetLoadSplitOn(bool on) { m_loadSplitOn = on; }

private:
    int m_seismicStage = 1;
    bool m_seismicInStage = true;
    double m_seismicHorizontal = 0.0;
    double m_seismicVertical = 0.0;
    std::vector<double> m_loadSplitFactors;
    std::vector<double> m_secondStageValues;
    int m_fieldStressType = ConstantFieldStress;
    bool m_loadSplitOn = false;
};
