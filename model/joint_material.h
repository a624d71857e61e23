// Joint property record of the model's joint property table, with its per-stage records.
// Defaults are Metric MPa values.
#pragma once

#include "model/stage_factor_sets.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Index of each joint value in a joint stage record's factors.
enum JointFactor : int {
    JointFactorNormalStiffness,
    JointFactorShearStiffness,
    JointFactorTensileStrength,
    JointFactorCohesion,
    JointFactorFrictionAngle,
    JointFactorJCS,
    JointFactorJRC,
    JointFactorResidualFrictionAngle,
    JointFactorGeosyntheticPeakAdhesion,
    JointFactorGeosyntheticPeakFrictionAngle,
    JointFactorGeosyntheticTensileStrength,
    JointFactorGeosyntheticResidualAdhesion,
    JointFactorGeosyntheticResidualFrictionAngle,
    JointFactorHyperbolicCohesion,
    JointFactorHyperbolicFrictionAngle,
    JointFactorHyperbolicTensileStrength,
    JointFactorFailureRatio,
    JointFactorExponentNumber,
    JointFactorAtmosphericPressure,
    JointFactorAdditionalPressure,
    JointFactorCount,
};

struct CJointStageRecord
{
    CJointStageRecord() { factors.fill(1.0); }

    int slipAllowed = 0;
    int spare = 0;
    std::array<double, JointFactorCount> factors;
};

// The geosynthetic and hyperbolic values and the additional pressure, kept together as the
// model file gives them.
struct CJointHyperbolicValues
{
    double geosyntheticPeakAdhesion = 0.0;
    double geosyntheticPeakFrictionAngle = 20.0;
    double geosyntheticTensileStrength = 0.0;
    double geosyntheticResidualAdhesion = 0.0;
    double geosyntheticResidualFrictionAngle = 10.0;
    double hyperbolicCohesion = 0.0;
    double hyperbolicFrictionAngle = 20.0;
    double hyperbolicTensileStrength = 0.0;
    double failureRatio = 0.9;
    double exponentNumber = 0.5;
    double atmosphericPressure = 0.1013;
    double additionalPressure = 0.0; // inside the joint
};

class CJointMaterial
{
public:
    enum SlipCriterion : int {
        NoSlip = 0,
        MohrCoulomb = 1,
        BartonBandis = 2,
        GeosyntheticHyperbolic = 3,
        DuncanHyperbolic = 4,
    };

    QString GetName() const { return name; }

    // The 1-based number of the first of the first `count` stages that allows slip; 1 when
    // none does.
    int GetFirstSlipStage(int count) const;

    // The record of a 0-based stage; stages the model did not give read the default record.
    const CJointStageRecord &GetStageRecord(int stage) const;
    // Ignored for a stage outside 0..304.
    void SetStageRecord(int stage, const CJointStageRecord &record);

    CJointHyperbolicValues hyperbolic;
    bool additionalPressureIncluded = false;
    bool furtherPressureFlag = false;
    bool pressureFromGroundwater = false;
    bool slipFromLaterStage = false;
    uint32_t colour = 0; // 0x00BBGGRR
    QString name;
    double normalStiffness = 100000.0;
    double shearStiffness = 10000.0;
    int slipCriterion = NoSlip;
    double tensileStrength = 0.0; // Mohr-Coulomb, tension positive
    double cohesion = 0.0;
    double jcs = 90.0; // Barton-Bandis
    double jrc = 9.0;
    double frictionAngle = 35.0;
    double residualFrictionAngle = 28.0;
    bool initialDeformationAllowed = true;
    bool furtherFlag = false;

private:
    std::vector<CJointStageRecord> m_stageRecords; // sized to the highest stage set
};

// The name other subsystems use for the same record.
using CJointProperty = CJointMaterial;
