/*
 * Copies the property values that the reader keeps as flat arrays, indexed by position on each
 * line, into the builder's file records with named fields, using one function per property kind.
 * Each function reads its data's values array through the index constants of the matching
 * namespace. Flag and choice positions are truncated to int through Int, and a few "given" flags
 * become bool by a sign test. Names, colours, piezo lines, hydraulics and bulge lists are copied
 * as whole members. The material stage tables are cut to the requested stage count, while liner
 * and joint stage records are converted one output entry per given record, in the given order.
 */
#include "document/property_line_records.h"

#include "model/property_line_values.h"

#include <algorithm>

namespace {

using namespace PropertyLine;

// Truncates toward zero as static_cast does, so 2.9 gives 2 and -1.5 gives -1. Flags and choices
// that the line stores as doubles come back as ints this way.
int Int(double value)
{
    return static_cast<int>(value);
}

// The cohesion and friction blocks keep their fields at the same offsets from their own first
// index, so one function serves both. Each Datum field constant is added to first, for example
// CohesionFirst + Datum::Change.
CDatumDependence DatumDependence(const std::array<double, Datum::kCount + 1> &v, int first)
{
    CDatumDependence d;
    d.enabled = Int(v[first + Datum::Enabled]);
    d.datum = v[first + Datum::DatumElevation];
    d.change = v[first + Datum::Change];
    d.cutoff = v[first + Datum::Cutoff];
    d.cutoffUsed = Int(v[first + Datum::CutoffUsed]);
    d.residualChange = v[first + Datum::ResidualChange];
    d.residualCutoff = v[first + Datum::ResidualCutoff];
    d.residualCutoffUsed = Int(v[first + Datum::ResidualCutoffUsed]);
    return d;
}

} // namespace

// Scalar and block values are read straight from data.values. The piezo line and stage factor
// tables are limited by stages, and the datum blocks come from data.datumValues instead.
CMaterialFileRecord MaterialFileRecord(const CMaterialData &data,
                                       const std::vector<CMaterialStageFactors> &stageFactors,
                                       const std::vector<CHydraulicStageFactors> &hydraulicFactors,
                                       int stages)
{
    using namespace Material;
    const auto &v = data.values;
    CMaterialFileRecord r;
    r.name = data.name;
    r.colour = data.colour;
    r.initialLoading = Int(v[InitialLoading]);
    r.elasticType = Int(v[ElasticType]);
    r.materialType = Int(v[MaterialType]);
    r.failureCriterion = Int(v[FailureCriterion]);

    CMaterialElasticValues &e = r.elastic;
    e.unitWeight = v[UnitWeight];
    e.poissonsRatio = v[PoissonsRatio];
    e.angleToE1 = v[AngleToE1];
    e.e1 = v[E1];
    e.e2 = v[E2];
    e.ez = v[EZ];
    e.nu12 = v[Nu12];
    e.nu2 = v[Nu2];
    e.nu2z = v[Nu2z];
    e.youngsModulus = v[YoungsModulus];
    e.g12 = v[ShearModulus];

    CMohrCoulombValues &mc = r.mohrCoulomb;
    mc.tensileStrength = v[TensileStrength];
    mc.peakCohesion = v[PeakCohesion];
    mc.peakFrictionAngle = v[PeakFrictionAngle];
    mc.dilationAngle = v[DilationAngle];
    mc.residualCohesion = v[ResidualCohesion];
    mc.residualFrictionAngle = v[ResidualFrictionAngle];

    CHoekBrownValues &hb = r.hoekBrown;
    hb.compressiveStrength = v[HoekBrownCompressiveStrength];
    hb.mb = v[HoekBrownMb];
    hb.s = v[HoekBrownS];
    hb.residualMb = v[HoekBrownResidualMb];
    hb.residualS = v[HoekBrownResidualS];
    hb.dilation = v[HoekBrownDilation];

    CGeneralizedHoekBrownValues &g = r.generalizedHoekBrown;
    g.compressiveStrength = v[GeneralizedCompressiveStrength];
    g.mb = v[GeneralizedMb];
    g.s = v[GeneralizedS];
    g.residualMb = v[GeneralizedResidualMb];
    g.residualS = v[GeneralizedResidualS];
    g.dilation = v[GeneralizedDilation];
    g.a = v[GeneralizedA];
    g.residualA = v[GeneralizedResidualA];

    CDruckerPragerValues &dp = r.druckerPrager;
    dp.q = v[DruckerPragerQ];
    dp.residualQ = v[DruckerPragerResidualQ];
    dp.k = v[DruckerPragerK];
    dp.residualK = v[DruckerPragerResidualK];
    dp.dilation = v[DruckerPragerDilation];
    dp.tensileStrength = v[DruckerPragerTensileStrength];

    r.stagedPiezoLines = Int(v[StagedPiezoLines]);
    r.huValue = v[HuValue];
    r.ruValue = v[RuValue];
    r.huType = Int(v[HuType]);
    r.useGridValues = Int(v[UseGridValues]);
    // The table is cut to the first stages entries, clamped to between 0 and its size. With stages
    // 5 and 3 piezo lines, 3 are copied; with a negative stages, none are. The same clamp applies
    // separately to each factor table below.
    const int piezoStages = std::clamp(stages, 0, int(data.piezoLines.size()));
    r.stagePiezoLines.assign(data.piezoLines.begin(), data.piezoLines.begin() + piezoStages);

    r.stageFactorsPresent = Int(v[StageFactorsPresent]);
    r.hydraulicStageFactorsPresent = Int(v[HydraulicStageFactorsPresent]);
    r.stageFactors.assign(stageFactors.begin(),
                          stageFactors.begin() + std::clamp(stages, 0, int(stageFactors.size())));
    r.hydraulicStageFactors.assign(hydraulicFactors.begin(),
                                   hydraulicFactors.begin()
                                       + std::clamp(stages, 0, int(hydraulicFactors.size())));

    // The six Cam-clay values are taken from named positions in this fixed order rather than in
    // index order, and camClay receives them by aggregate order.
    r.camClay = {v[CamClayGamma],  v[Kappa],  v[CriticalStateSlope],
                 v[CamClayValue4], v[Lambda], v[PreconsolidationStress]};
    // These flags are true only for a stored value above zero. Zero, negative values and NaN all
    // give false.
    r.poissonsRatioGiven = v[PoissonsRatioGiven] > 0;
    r.nGiven = v[NGiven] > 0;
    r.ocrGiven = v[OcrGiven] > 0;
    r.camClayN = v[CamClayN];
    r.overconsolidationRatio = v[OverconsolidationRatio];
    r.furtherCamClayStress = v[FurtherCamClayStress];

    CDuncanChangValues &dc = r.duncanChang;
    // The eight Duncan-Chang values sit on consecutive positions from DuncanChangFirst. This
    // pointer list maps position k to a record field, so its order must match the order of the
    // values on the line.
    double *duncanChang[kDuncanChangCount]
        = {&dc.modulusNumber,   &dc.bulkModulusNumber,     &dc.poissonsRatio,
           &dc.modulusExponent, &dc.bulkModulusExponent,   &dc.atmosphericPressure,
           &dc.failureRatio,    &dc.unloadingModulusNumber};
    for (int k = 0; k < kDuncanChangCount; ++k)
        *duncanChang[k] = v[DuncanChangFirst + k];
    r.stressDependentPoissonsRatio = v[StressDependentPoissonsRatio] > 0;
    r.unsaturatedShearStrengthAngle = v[UnsaturatedShearStrengthAngle];
    r.airEntryValue = v[AirEntryValue];

    const auto &d = data.datumValues;
    // The modulus block has no residual fields, so it is filled field by field from its own Datum
    // constants instead of through DatumDependence.
    r.datumDependenceOn = Int(d[Datum::On]);
    r.modulusDatum.enabled = Int(d[Datum::ModulusEnabled]);
    r.modulusDatum.datum = d[Datum::ModulusDatum];
    r.modulusDatum.change = d[Datum::ModulusChange];
    r.modulusDatum.cutoff = d[Datum::ModulusCutoff];
    r.modulusDatum.cutoffUsed = Int(d[Datum::ModulusCutoffUsed]);
    r.cohesionDatum = DatumDependence(d, Datum::CohesionFirst);
    r.frictionDatum = DatumDependence(d, Datum::FrictionFirst);

    r.hydraulic = data.hydraulics;
    return r;
}

// Name, type and colour come from the data's own members rather than from the values array.
// hasBulges becomes 1 or 0, and the bulge locations are copied whole.
CBoltFileRecord BoltFileRecord(const CBoltPropertyData &data)
{
    using namespace Bolt;
    const auto &v = data.values;
    CBoltFileRecord r;
    r.name = data.name;
    r.boltType = data.type;
    r.colour = data.colour;
    r.boltDiameter = v[BoltDiameter];
    r.boltModulus = v[BoltModulus];
    r.tensileCapacity = v[TensileCapacity];
    r.residualTensileCapacity = v[ResidualTensileCapacity];
    r.pretensioningForce = v[PretensioningForce];
    r.outOfPlaneSpacing = v[OutOfPlaneSpacing];
    r.boreholeDiameter = v[BoreholeDiameter];
    r.cableDiameter = v[CableDiameter];
    r.cableModulus = v[CableModulus];
    r.cablePeak = v[CablePeak];
    r.waterCementRatio = v[WaterCementRatio];
    r.cableOutOfPlaneSpacing = v[CableOutOfPlaneSpacing];
    r.facePlates = Int(v[FacePlates]);
    r.furtherFlag = Int(v[FurtherFlag]);
    r.furtherForce = v[FurtherForce];
    r.splitSetFurtherFlag = Int(v[SplitSetFurtherFlag]);
    r.furtherStiffness = v[FurtherStiffness];
    r.cableFurtherFlag = Int(v[CableFurtherFlag]);
    r.pretensionConstantInInstallStage = Int(v[PretensionConstantInInstallStage]);
    r.splitSetBondStrength = v[SplitSetBondStrength];
    r.shearStiffness = v[ShearStiffness];
    r.splitSetTensileCapacity = v[SplitSetTensileCapacity];
    r.tributaryArea = v[TributaryArea];
    r.tiebackBondStrength = v[TiebackBondStrength];
    r.bondLengthAsPercentage = Int(v[BondLengthAsPercentage]);
    r.bondLengthPercentage = Int(v[BondLengthPercentage]);
    r.bondLength = v[BondLength];
    r.hasBulges = data.hasBulges ? 1 : 0;
    r.bulgeType = data.bulgeType;
    r.bulgeLocations = data.bulges;
    return r;
}

// Base values come from data; stageRecords supplies one factor set per entry, in the given order.
CLinerFileRecord LinerFileRecord(const CLinerPropertyData &data,
                                 const std::vector<CLinerPropertyData> &stageRecords)
{
    using namespace Liner;
    const auto &v = data.values;
    CLinerFileRecord r;
    r.name = data.name;
    r.colour = data.colour;
    r.thickness = v[Thickness];
    r.youngsModulus = v[YoungsModulus];
    r.poissonsRatio = v[PoissonsRatio];
    r.linerType = Int(v[LinerType]);
    r.peakCompressiveStrength = v[PeakCompressiveStrength];
    r.residualCompressiveStrength = v[ResidualCompressiveStrength];
    r.peakTensileStrength = v[PeakTensileStrength];
    r.residualTensileStrength = v[ResidualTensileStrength];
    r.geometryByThickness = Int(v[GeometryByThickness]);
    r.formulation = Int(v[Formulation]);
    r.unitWeight = v[UnitWeight];
    r.unitWeightIncluded = Int(v[UnitWeightIncluded]);
    r.area = v[Area];
    r.momentOfInertia = v[MomentOfInertia];
    r.strengthModel = Int(v[StrengthModel]);
    r.slidingGap = Int(v[SlidingGap]);
    r.slidingJointStrain = Int(v[SlidingJointStrain]);
    r.geotextileTensileModulus = v[GeotextileTensileModulus];
    r.geotextilePeakTensileStrength = v[GeotextilePeakTensileStrength];
    r.geotextileResidualTensileStrength = v[GeotextileResidualTensileStrength];

    // A stage's record keeps each factor where the value it scales sits on the liner line.
    static constexpr int kFactorSlots[LinerFactorCount] = {PeakCompressiveStrength,
                                                           ResidualCompressiveStrength,
                                                           PoissonsRatio,
                                                           PeakTensileStrength,
                                                           ResidualTensileStrength,
                                                           Thickness,
                                                           YoungsModulus,
                                                           Area,
                                                           MomentOfInertia,
                                                           GeotextileTensileModulus,
                                                           GeotextilePeakTensileStrength,
                                                           GeotextileResidualTensileStrength};
    // Only the first stage record decides whether stage factors are present. With no records, the
    // field keeps the record's default.
    if (!stageRecords.empty())
        r.stageFactorsPresent = Int(stageRecords.front().values[kStageFactorsPresent]);
    r.stageFactors.reserve(stageRecords.size());
    for (const CLinerPropertyData &stage : stageRecords) {
        CLinerFileRecord::StageFactors set;
        set.defined = Int(stage.values[kStageDefined]);
        // Factor k is read from position kFactorSlots[k] of the stage record. For example, factor
        // 0 comes from the PeakCompressiveStrength position and factor 5 from the Thickness
        // position.
        for (int k = 0; k < LinerFactorCount; ++k)
            set.factors[std::size_t(k)] = stage.values[kFactorSlots[k]];
        r.stageFactors.push_back(set);
    }
    return r;
}

// The stage records are turned into one CJointStageRecord each, in order.
CJointFileRecord JointFileRecord(const CJointPropertyData &data,
                                 const std::vector<CJointStageFactors> &stageRecords)
{
    using namespace Joint;
    const auto &v = data.values;
    CJointFileRecord r;
    r.name = data.name;
    r.colour = data.colour;
    r.normalStiffness = v[NormalStiffness];
    r.shearStiffness = v[ShearStiffness];
    r.tensileStrength = v[TensileStrength];
    r.cohesion = v[Cohesion];
    r.frictionAngle = v[FrictionAngle];
    r.jcs = v[Jcs];
    r.jrc = v[Jrc];
    r.residualFrictionAngle = v[ResidualFrictionAngle];
    // The reader keeps the criterion, whether slip is allowed and the initial deformation flag
    // in its own three ints, which the legacy format fills from other places.
    r.slipCriterion = data.i2;
    r.slipAllowed = data.i1;
    r.initialDeformationAllowed = data.i3;
    r.furtherFlag = Int(v[FurtherFlag]);

    CJointHyperbolicValues &h = r.hyperbolic;
    h.geosyntheticPeakAdhesion = v[GeosyntheticPeakAdhesion];
    h.geosyntheticPeakFrictionAngle = v[GeosyntheticPeakFrictionAngle];
    h.geosyntheticTensileStrength = v[GeosyntheticTensileStrength];
    h.geosyntheticResidualAdhesion = v[GeosyntheticResidualAdhesion];
    h.geosyntheticResidualFrictionAngle = v[GeosyntheticResidualFrictionAngle];
    h.hyperbolicCohesion = v[HyperbolicCohesion];
    h.hyperbolicFrictionAngle = v[HyperbolicFrictionAngle];
    h.hyperbolicTensileStrength = v[HyperbolicTensileStrength];
    h.failureRatio = v[FailureRatio];
    h.exponentNumber = v[ExponentNumber];
    h.atmosphericPressure = v[AtmosphericPressure];
    h.additionalPressure = v[AdditionalPressure];
    r.additionalPressureIncluded = Int(v[AdditionalPressureIncluded]);
    r.furtherPressureFlag = Int(v[FurtherPressureFlag]);
    r.pressureFromGroundwater = Int(v[PressureFromGroundwater]);
    // The joint's stage-factor mode: slip is allowed from the stages its records name.
    r.slipFromLaterStage = data.stageFactorMode;

    r.stageRecords.reserve(stageRecords.size());
    // The first stage int is the slip flag and the second is kept as spare. The values are copied
    // from the start of factors, which must hold at least as many entries as stage.values.
    for (const CJointStageFactors &stage : stageRecords) {
        CJointStageRecord record;
        record.slipAllowed = stage.ints[0];
        record.spare = stage.ints[1];
        std::copy(stage.values.begin(), stage.values.end(), record.factors.begin());
        r.stageRecords.push_back(record);
    }
    return r;
}
