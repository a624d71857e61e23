// Copies the property tables that the model reader parsed from a model file into the model
// record. The reader fills the file records below with the file's values as read (flags that
// the file writes as numbers stay numbers); the transfer applies the model file's version and
// stage-count rules. Entry i of a table comes from file record i; table entries without a file
// record keep their defaults, and per-stage values the file does not give are left alone.
#pragma once

#include "model/bolt_property.h"
#include "model/composite_liner.h"
#include "model/groundwater_settings.h"
#include "model/joint_material.h"
#include "model/liner_property.h"
#include "model/material.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class CModelRecord;
class CModelProperties;

// Program versions of the model file from which values are read differently.
constexpr double kVersionLinerStageFactors = 5.0;
constexpr double kVersionSplitResidualCapacity = 5.035;
constexpr double kVersionKeyedGeometry = 5.9;

struct CMaterialFileRecord
{
    QString name;
    uint32_t colour = 0;
    int initialLoading = 0;
    int elasticType = 0;
    int materialType = 0;
    CMaterialElasticValues elastic;
    int failureCriterion = 0;
    CMohrCoulombValues mohrCoulomb;
    CHoekBrownValues hoekBrown;
    CGeneralizedHoekBrownValues generalizedHoekBrown;
    CDruckerPragerValues druckerPrager;

    int stagedPiezoLines = 0;
    double huValue = 1.0;
    double ruValue = 0.0;
    int huType = 0;
    int useGridValues = 1; // positive: true
    std::vector<int> stagePiezoLines; // per 0-based stage

    int stageFactorsPresent = 0; // positive: true
    int hydraulicStageFactorsPresent = 0; // positive: true
    std::vector<CMaterialStageFactors> stageFactors; // per 0-based stage
    std::vector<CHydraulicStageFactors> hydraulicStageFactors; // per 0-based stage

    // Gamma, Kappa, critical state slope M, fourth value, Lambda, preconsolidation stress
    std::array<double, 6> camClay = {2.5, 0.025, 1.3, 2.5, 0.15, 0.2};
    bool poissonsRatioGiven = false;
    bool nGiven = true;
    bool ocrGiven = true;
    double camClayN = 2.61;
    double overconsolidationRatio = 2.0;
    double furtherCamClayStress = 0.2;
    CDuncanChangValues duncanChang;
    bool stressDependentPoissonsRatio = false;
    double unsaturatedShearStrengthAngle = 0.0;
    double airEntryValue = 0.0;

    int datumDependenceOn = 0; // positive: true
    CDatumDependence modulusDatum;
    CDatumDependence cohesionDatum;
    CDatumDependence frictionDatum;

    CHydraulicProperties hydraulic;
};

struct CBoltFileRecord
{
    QString name;
    int boltType = 0;
    uint32_t colour = 0;
    double boltDiameter = 19.0;
    double boltModulus = 200000.0;
    double tensileCapacity = 0.1;
    double pretensioningForce = 0.0;
    double residualTensileCapacity = 0.0; // one value; its field depends on type and version
    double outOfPlaneSpacing = 1.0;
    double boreholeDiameter = 48.0;
    double cableDiameter = 19.0;
    double cableModulus = 200000.0;
    double cablePeak = 0.1;
    double waterCementRatio = 0.35;
    double cableOutOfPlaneSpacing = 1.0;
    int facePlates = 1; // 1: true
    double shearStiffness = 100.0;
    double furtherForce = 0.0;
    int furtherFlag = 0; // positive: true
    // A cable's further stiffness; a split set's pre-tensioning force.
    double furtherStiffness = 100.0;
    int cableFurtherFlag = 0; // positive: true
    int splitSetFurtherFlag = 0; // positive: true
    double splitSetBondStrength = 0.17;
    double tributaryArea = 232.5;
    double splitSetTensileCapacity = 0.1;
    int pretensionConstantInInstallStage = 1; // positive: true
    double tiebackBondStrength = 50.0;
    int bondLengthAsPercentage = 1; // 1: true
    int bondLengthPercentage = 20;
    double bondLength = 1.0;
    int hasBulges = 0; // 1: true
    int bulgeType = 1;
    std::vector<double> bulgeLocations = {25.0};
};

struct CLinerFileRecord
{
    int slidingGap = 0; // positive: true
    int slidingJointStrain = 50;
    int geometryByThickness = 1; // positive: true
    double area = 0.1;
    double momentOfInertia = 8.3e-5;
    QString name;
    double youngsModulus = 30000.0;
    double poissonsRatio = 0.2;
    double peakCompressiveStrength = 35.0;
    double residualCompressiveStrength = 5.0;
    double peakTensileStrength = 5.0;
    double residualTensileStrength = 0.0;
    double thickness = 0.1;
    int strengthModel = 0;
    int formulation = 1;
    uint32_t colour = 0;
    int unitWeightIncluded = 0; // positive: true
    double unitWeight = 0.02;
    int linerType = 0;
    double geotextileTensileModulus = 0.2;
    double geotextilePeakTensileStrength = 0.01;
    double geotextileResidualTensileStrength = 0.0;
    int stageFactorsPresent = 0; // positive: true

    struct StageFactors
    {
        int defined = 0; // positive: true
        std::array<double, LinerFactorCount> factors
            = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    };
    std::vector<StageFactors> stageFactors; // per 0-based stage
};

struct CJointFileRecord
{
    QString name;
    double normalStiffness = 100000.0;
    double shearStiffness = 10000.0;
    double tensileStrength = 0.0;
    double cohesion = 0.0;
    double jcs = 90.0;
    double jrc = 9.0;
    double frictionAngle = 35.0;
    double residualFrictionAngle = 28.0;
    int slipCriterion = 0;
    int slipAllowed = 0; // non-zero: the slip criterion applies
    int initialDeformationAllowed = 1; // positive: true
    int furtherFlag = 0; // positive: true
    CJointHyperbolicValues hyperbolic;
    int additionalPressureIncluded = 0; // positive: true
    int furtherPressureFlag = 0; // positive: true
    int pressureFromGroundwater = 0; // positive: true
    int slipFromLaterStage = 0; // non-zero: set
    std::vector<CJointStageRecord> stageRecords; // per 0-based stage
    uint32_t colour = 0;
};

struct CMeshSetupFileRecord
{
    int meshType = 0;
    int elementType = 0;
    int meshSetupB = 75;
    int meshSetupC = 60;
    double radialExpansionFactor = 3.0;
    double meshSetupReal = 0.1;
    int meshSetupFurther = 0;
};

// Materials, with the user-defined groundwater functions they may refer to.
void TransferMaterials(CModelRecord &record, const std::vector<CMaterialFileRecord> &materials,
                       const std::vector<CUserGroundwaterFunction> &functions, int fileStageCount);
void TransferBoltProperties(CModelRecord &record, const std::vector<CBoltFileRecord> &bolts,
                            double version);
// Liner properties, then the composite and structural property tables.
void TransferLinerProperties(CModelRecord &record, const std::vector<CLinerFileRecord> &liners,
                             const std::vector<CCompositeLiner> &composites,
                             const std::vector<CCompositeLiner> &structurals, double version,
                             int fileStageCount);
void TransferJointProperties(CModelRecord &record, const std::vector<CJointFileRecord> &joints,
                             int fileStageCount);
// Mesh set-up values. Files older than 5.9 name the element type of a mesh with midside nodes
// by its corner nodes; such types become their six- and eight-noded forms.
void TransferMeshSetup(CModelProperties &properties, const CMeshSetupFileRecord &setup,
                       double version, bool meshHasMidsideNodes);
