// One material of the model: stiffness, strength by failure criterion, groundwater options,
// hydraulic model, Cam-Clay and hyperbolic values, depth-dependent ("datum dependent") values, a
// custom field stress, load-split values and factor sets that scale the values from a stage on.
// Defaults are Metric MPa values.
#pragma once

#include "model/field_stress.h"
#include "model/hydraulic_properties.h"
#include "model/material_stage_factors.h"
#include "model/stage_factor_sets.h"

#include <QPointF>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Linear change of a value with depth below a datum elevation, optionally held at a cutoff.
// The modulus uses the datum, the change and the cutoff with their two switches only.
struct CDatumDependence
{
    double datum = 0.0; // elevation y
    double change = 0.0; // per unit depth; the peak change for cohesion and friction
    double cutoff = 0.0; // peak cutoff
    double residualChange = 0.0;
    double residualCutoff = 0.0;
    int enabled = 0;
    int cutoffUsed = 0; // peak
    int residualCutoffUsed = 0;
    int spare = 0;
};

struct CMaterialElasticValues
{
    double unitWeight = 0.027;
    double poissonsRatio = 0.3;
    double angleToE1 = 0.0; // degrees from the horizontal, counter-clockwise
    double e1 = 20000.0; // E1 (E1 and Ez for transversely isotropic)
    double e2 = 20000.0;
    double ez = 20000.0;
    double nu12 = 0.2;
    double nu2 = 0.2; // nu2 (nu and nu1z for transversely isotropic)
    double nu2z = 0.2;
    double youngsModulus = 20000.0; // isotropic
    double g12 = 8333.33;
};

struct CMohrCoulombValues
{
    double tensileStrength = 0.0;
    double peakCohesion = 10.5;
    double peakFrictionAngle = 35.0;
    double dilationAngle = 0.0;
    double residualCohesion = 10.5;
    double residualFrictionAngle = 35.0;
};

struct CHoekBrownValues
{
    double compressiveStrength = 100.0;
    double mb = 1.0;
    double s = 0.001;
    double residualMb = 1.0;
    double residualS = 0.001;
    double dilation = 0.0;
};

struct CGeneralizedHoekBrownValues
{
    double compressiveStrength = 100.0;
    double mb = 1.0;
    double s = 0.001;
    double residualMb = 1.0;
    double residualS = 0.001;
    double dilation = 0.0;
    double a = 0.5;
    double residualA = 0.5;
};

struct CDruckerPragerValues
{
    double q = 0.5;
    double residualQ = 0.5;
    double k = 3.0;
    double residualK = 3.0;
    double dilation = 0.0;
    double tensileStrength = 0.0;
};

struct CDuncanChangValues
{
    double modulusNumber = 600.0;
    double bulkModulusNumber = 500.0;
    double poissonsRatio = 0.25;
    double modulusExponent = 0.7; // n
    double bulkModulusExponent = 0.5; // m
    double atmosphericPressure = 0.1013;
    double failureRatio = 0.9; // Rf
    double unloadingModulusNumber = 600.0;
};

// Load-split value of a material at one stage.
struct CMaterialLoadSplit
{
    double value = 0.0;
    int code = 2;
};

class CMaterial
{
public:
    enum ElasticType : int {
        Isotropic = 0,
        TransverselyIsotropic = 1,
        Orthotropic = 2,
        DuncanChang = 3
    };
    enum FailureCriterion : int {
        MohrCoulomb = 0,
        HoekBrown = 1,
        DruckerPrager = 2,
        GeneralizedHoekBrown = 3,
        CamClay = 4,
        ModifiedCamClay = 5,
    };
    static constexpr int PlasticMaterial = 1;

    const CHydraulicProperties &GetHydraulicProperties() const { return m_hydraulic; }
    void SetHydraulicProperties(const CHydraulicProperties &properties)
    {
        m_hydraulic = properties;
    }

    bool IsIsotropic() const { return elasticType == Isotropic; }
    bool IsMohrCoulombOrHyperbolic() const;
    bool IsPlasticMohrCoulombIsotropic() const;
    bool IsPlasticIsotropicOrHyperbolic() const;
    bool IsModulusDatumDependent() const;
    bool IsCohesionDatumDependent() const;
    bool IsFrictionDatumDependent() const;

    // Values at a point (its elevation y) for the stage factor set in force, with datum
    // dependence and cutoff applied when the material has them.
    double GetModulusAtPoint(QPointF point, const CMaterialStageFactors &set) const;
    double GetPeakCohesionAtPoint(QPointF point, const CMaterialStageFactors &set) const;
    double GetResidualCohesionAtPoint(QPointF point, const CMaterialStageFactors &set) const;
    double GetPeakFrictionAngleAtPoint(QPointF point, const CMaterialStageFactors &set) const;
    double GetResidualFrictionAngleAtPoint(QPointF point, const CMaterialStageFactors &set) const;

    // The stage factor set in force at a 0-based stage, or with `previous` the set before the
    // change; see CStageFactorSets::InForce.
    const CMaterialStageFactors &GetStageProperties(int stage, bool previous = false,
                                                    bool noFurtherBack = false) const;
    const CHydraulicStageFactors &GetStageHydraulicFactors(int stage, bool previous = false,
                                                           bool noFurtherBack = false) const;

    bool HasStageFactorSets() const { return m_stageFactorsPresent; }
    void SetStageFactorSetsPresent(bool present) { m_stageFactorsPresent = present; }
    // The set stored for a stage (the default set where the model defines none).
    const CMaterialStageFactors &GetStageFactorSet(int stage) const
    {
        return m_stageFactors.Get(stage);
    }
    // Keeps a defined set; false for a stage outside 0..304.
    bool SetStageFactorSet(int stage, const CMaterialStageFactors &set);
    int GetNumDefinedStageFactorSets() const { return m_stageFactors.GetCount(); }

    bool HasHydraulicStageFactors() const { return m_hydraulicFactorsPresent; }
    void SetHydraulicStageFactorsPresent(bool present) { m_hydraulicFactorsPresent = present; }
    const CHydraulicStageFactors &GetHydraulicStageFactorSet(int stage) const
    {
        return m_hydraulicFactors.Get(stage);
    }
    bool SetHydraulicStageFactorSet(int stage, const CHydraulicStageFactors &set);

    double GetCamClayGamma() const { return m_camClay[0]; }
    double GetKappa() const { return m_camClay[1]; }
    double GetCriticalStateSlope() const { return m_camClay[2]; }
    double GetCamClayValue4() const { return m_camClay[3]; }
    double GetLambda() const { return m_camClay[4]; }
    double GetPreconsolidationStress() const { return m_camClay[5]; }
    void SetCamClayGamma(double value) { m_camClay[0] = value; }
    void SetKappa(double value) { m_camClay[1] = value; }
    void SetCriticalStateSlope(double value) { m_camClay[2] = value; }
    void SetCamClayValue4(double value) { m_camClay[3] = value; }
    void SetLambda(double value) { m_camClay[4] = value; }
    void SetPreconsolidationStress(double value) { m_camClay[5] = value; }

    bool HasCustomFieldStress() const { return m_customFieldStress; }
    void SetCustomFieldStress(bool on) { m_customFieldStress = on; }

    // Piezometric line of a 0-based stage (0: none); 0 for a stage outside 0..304.
    int GetStagePiezoLine(int stage) const;
    // Ignored for a stage outside 0..304.
    void SetStagePiezoLine(int stage, int line);

    // Load-split value of a 0-based stage: stage 0 reads 1.0 with code 1 and later stages 0.0
    // with code 2 until set; a stage outside 0..304 reads the later-stage default.
    CMaterialLoadSplit GetStageLoadSplit(int stage) const;
    // Ignored for a stage outside 0..304.
    void SetStageLoadSplit(int stage, CMaterialLoadSplit split);

    QString name;
    uint32_t colour = 0; // 0x00BBGGRR
    int initialLoading = 0; // 0 field stress only, 1 and body force, 2 body force only, 3 none
    int elasticType = Isotropic;
    int materialType = 0; // PlasticMaterial, any other value elastic
    CMaterialElasticValues elastic;
    int failureCriterion = MohrCoulomb;
    CMohrCoulombValues mohrCoulomb;
    CHoekBrownValues hoekBrown;
    CGeneralizedHoekBrownValues generalizedHoekBrown;
    CDruckerPragerValues druckerPrager;

    int stagedPiezoLines = 0; // non-zero: the piezometric line is given per stage
    double huValue = 1.0;
    double ruValue = 0.0;
    int huType = 0; // 0 custom (huValue applies), non-zero automatic
    bool useGridValues = true;
    double furtherGroundwaterValue = 0.5;

    bool poissonsRatioGiven = false; // Cam-Clay elasticity: Poisson's ratio, else G12
    bool nGiven = true; // N, else Gamma
    bool ocrGiven = true; // overconsolidation ratio, else preconsolidation stress
    double overconsolidationRatio = 2.0;
    double camClayN = 2.61;
    double furtherCamClayStress = 0.2;

    CDuncanChangValues duncanChang;
    bool stressDependentPoissonsRatio = false;

    double unsaturatedShearStrengthAngle = 0.0;
    double airEntryValue = 0.0;

    CDatumDependence modulusDatum;
    CDatumDependence cohesionDatum;
    CDatumDependence frictionDatum;
    bool datumDependenceOn = false; // master switch

    CConstantFieldStress customConstantStress;
    CGravityFieldStress customGravityStress;

    std::array<bool, 3> loadSplitFlags = {false, true, true};

private:
    CHydraulicProperties m_hydraulic;
    std::vector<int> m_stagePiezoLines; // sized to the highest stage set
    bool m_hydraulicFactorsPresent = false;
    CStageFactorSets<CHydraulicStageFactors> m_hydraulicFactors;
    // Gamma, Kappa, M, fourth value, Lambda, preconsolidation stress
    std::array<double, 6> m_camClay = {2.5, 0.025, 1.3, 2.5, 0.15, 0.2};
    bool m_customFieldStress = false;
    std::vector<CMaterialLoadSplit> m_stageLoadSplit; // sized to the highest stage set
    bool m_stageFactorsPresent = false;
    CStageFactorSets<CMaterialStageFactors> m_stageFactors;
};
