// Liner property record of the model's liner property table, with its factor sets that scale
// the liner's values from a stage on. Defaults are Metric MPa values.
#pragma once

#include "model/stage_factor_sets.h"

#include <QString>

#include <array>
#include <climits>
#include <cstdint>

class CModelRecord;

// Index of each liner value in a liner stage factor set.
enum LinerFactor : int {
    LinerFactorPeakCompressiveStrength,
    LinerFactorResidualCompressiveStrength,
    LinerFactorPoissonsRatio,
    LinerFactorPeakTensileStrength,
    LinerFactorResidualTensileStrength,
    LinerFactorThickness,
    LinerFactorYoungsModulus,
    LinerFactorArea,
    LinerFactorMomentOfInertia,
    LinerFactorGeotextileTensileModulus,
    LinerFactorGeotextilePeakTensileStrength,
    LinerFactorGeotextileResidualTensileStrength,
    LinerFactorCount,
};

struct CLinerStageFactors
{
    CLinerStageFactors() { factors.fill(1.0); }

    bool IsDefined() const { return defined; }
    static const CLinerStageFactors &Default();

    bool defined = false;
    std::array<double, LinerFactorCount> factors;
};

class CLinerProperty
{
public:
    static constexpr int GapNeverLocks = INT_MAX;

    QString GetName() const { return name; }

    // "Gap Unlocked", or "Gap Locked in " with the name of the lock stage.
    QString GetSlidingGapText(const CModelRecord &record) const;

    bool HasStageFactorSets() const { return m_stageFactorsPresent; }
    void SetStageFactorSetsPresent(bool present) { m_stageFactorsPresent = present; }
    const CLinerStageFactors &GetStageFactorSet(int stage) const
    {
        return m_stageFactors.Get(stage);
    }
    // Keeps a defined set; false for a stage outside 0..304.
    bool SetStageFactorSet(int stage, const CLinerStageFactors &set)
    {
        return m_stageFactors.Set(stage, set);
    }
    // The set in force at a 0-based stage, chosen as for a material's stage factor sets.
    const CLinerStageFactors &GetStageProperties(int stage, bool previous = false,
                                                 bool noFurtherBack = false) const;

    uint32_t colour = 0; // 0x00BBGGRR
    QString name;
    double peakCompressiveStrength = 35.0;
    double residualCompressiveStrength = 5.0;
    double poissonsRatio = 0.2;
    double peakTensileStrength = 5.0;
    double residualTensileStrength = 0.0;
    double thickness = 0.1;
    double youngsModulus = 30000.0;
    int strengthModel = 0; // 1 plastic, any other value elastic
    int formulation = 1; // 0 Bernoulli, 1 Timoshenko
    bool unitWeightIncluded = false;
    double unitWeight = 0.02;
    bool slidingGap = false;
    double area = 0.1;
    double momentOfInertia = 8.3e-5;
    bool geometryByThickness = true; // false: by area and moment of inertia
    int slidingJointStrain = 50; // percent
    int gapLockStage = GapNeverLocks;
    int linerType = 0; // 0 beam, any other value geotextile
    double geotextileTensileModulus = 0.2;
    double geotextilePeakTensileStrength = 0.01;
    double geotextileResidualTensileStrength = 0.0;

private:
    bool m_stageFactorsPresent = false;
    CStageFactorSets<CLinerStageFactors> m_stageFactors;
};
