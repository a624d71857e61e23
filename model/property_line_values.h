// Where each value of the model file's property lines sits: the position (counted from 1) of
// every value of the material, bolt, liner, joint and datum lines, and the formats the lines are
// scanned with. The model reader hands its values to the model record by these positions and the
// writers of test models write their lines by them, so that the two read one map. Plain
// constants only, so that any writer of model files may use them.
#pragma once

namespace PropertyLine {

namespace Material {
inline constexpr int kCount = 73;
inline constexpr char kFormat[]
    = "%d%lg%d%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%d%d%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%"
      "lg%lg%lg%d%lg%lg%d%d%lg%lg%lg%lg%lg%lg%lg%lg%d%lg %lg %lg %lg %lg %lg %lg %lg %lg %lg %lg "
      "%lg %lg %lg %d %lg %lg %d %lg %lg %d %lg %d %d %lg %d ";

enum Value : int {
    InitialLoading = 1,
    UnitWeight = 2,
    ElasticType = 3,
    YoungsModulus = 4,
    ShearModulus = 5,
    PoissonsRatio = 6,
    AngleToE1 = 7,
    E1 = 8,
    E2 = 9,
    EZ = 10,
    Nu12 = 11,
    Nu2 = 12,
    Nu2z = 13,
    MaterialType = 14,
    FailureCriterion = 15, // 0 and 1 name the strength groups below
    // Strength group 0 (Mohr-Coulomb).
    TensileStrength = 16,
    DilationAngle = 17,
    PeakFrictionAngle = 18,
    ResidualFrictionAngle = 19,
    PeakCohesion = 20,
    ResidualCohesion = 21,
    // Strength group 1 (Hoek-Brown).
    HoekBrownCompressiveStrength = 22,
    HoekBrownDilation = 23,
    HoekBrownMb = 24,
    HoekBrownResidualMb = 25,
    HoekBrownS = 26,
    HoekBrownResidualS = 27,
    DruckerPragerQ = 28,
    DruckerPragerResidualQ = 29,
    DruckerPragerDilation = 30,
    DruckerPragerK = 31,
    DruckerPragerResidualK = 32,
    DruckerPragerTensileStrength = 33,
    StagedPiezoLines = 34,
    HuValue = 35,
    FurtherGroundwaterValue = 36,
    HuType = 37,
    StageFactorsPresent = 38,
    GeneralizedCompressiveStrength = 39,
    GeneralizedDilation = 40,
    GeneralizedMb = 41,
    GeneralizedResidualMb = 42,
    GeneralizedS = 43,
    GeneralizedResidualS = 44,
    GeneralizedA = 45,
    GeneralizedResidualA = 46,
    Unused = 47, // read and not kept
    CamClayGamma = 48,
    Kappa = 49,
    CriticalStateSlope = 50,
    CamClayValue4 = 51,
    Lambda = 52,
    // Duncan-Chang: modulus number, bulk modulus number, Poisson's ratio, modulus exponent,
    // bulk modulus exponent, atmospheric pressure, failure ratio, unloading modulus number.
    DuncanChangFirst = 53,
    PreconsolidationStress = 61,
    HydraulicStageFactorsPresent = 62, // kept as a flag
    UnsaturatedShearStrengthAngle = 63,
    AirEntryValue = 64,
    PoissonsRatioGiven = 65, // kept as a flag
    CamClayN = 66,
    FurtherCamClayStress = 67,
    StressDependentPoissonsRatio = 68,
    RuValue = 69,
    NGiven = 70, // kept as a flag
    OcrGiven = 71, // kept as a flag
    OverconsolidationRatio = 72,
    UseGridValues = 73, // kept as a flag
};
inline constexpr int kDuncanChangCount = 8;
} // namespace Material

namespace Bolt {
// The line grew with the program version that wrote it.
inline constexpr char kFormatBefore50[] = "%d%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%d";
inline constexpr char kFormatFrom50[] = "%d%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%d%d%lg%d%lg%d%d";
inline constexpr char kFormatFrom59[]
    = "%d%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%d%d%lg%d%lg%d%d%lg%d%d%lg";
inline constexpr int kCountBefore50 = 14;
inline constexpr int kCountFrom50 = 20;
inline constexpr int kCountFrom59 = 24;

enum Value : int {
    Type = 1,
    BoltDiameter = 2,
    BoltModulus = 3,
    TensileCapacity = 4,
    ResidualTensileCapacity = 5, // one value; the bolt type and the version say whose it is
    PretensioningForce = 6,
    OutOfPlaneSpacing = 7,
    BoreholeDiameter = 8,
    CableDiameter = 9,
    CableModulus = 10, // also the modulus of a split set
    CablePeak = 11,
    WaterCementRatio = 12,
    CableOutOfPlaneSpacing = 13, // also the spacing of a split set
    FacePlates = 14,
    FurtherFlag = 15,
    FurtherForce = 16,
    SplitSetFurtherFlag = 17,
    FurtherStiffness = 18,
    CableFurtherFlag = 19,
    PretensionConstantInInstallStage = 20,
    TiebackBondStrength = 21,
    BondLengthAsPercentage = 22,
    BondLengthPercentage = 23,
    BondLength = 24,
    // A split set keeps its own values where a cable keeps the ones above; a tieback keeps its
    // bond shear stiffness where a split set keeps its shear stiffness.
    SplitSetBondStrength = BoreholeDiameter,
    ShearStiffness = CableDiameter,
    SplitSetTensileCapacity = CablePeak,
    TributaryArea = WaterCementRatio,
    SplitSetPretensioningForce = FurtherStiffness,
};
} // namespace Bolt

namespace Liner {
inline constexpr char kFormatFrom59[] = "%lg%lg%lg%d%lg%lg%lg%lg%d%d%lg%d%lg%lg%d%d%d%lg%lg%lg";
inline constexpr char kFormatBefore59[] = "%lg%lg%lg%d%lg%lg%lg%lg%d%d%d";
inline constexpr int kCount = 20;

enum Value : int {
    Thickness = 1,
    YoungsModulus = 2,
    PoissonsRatio = 3,
    LinerType = 4,
    PeakCompressiveStrength = 5,
    ResidualCompressiveStrength = 6,
    PeakTensileStrength = 7,
    ResidualTensileStrength = 8,
    GeometryByThickness = 9,
    Formulation = 10,
    UnitWeight = 11,
    UnitWeightIncluded = 12,
    Area = 13,
    MomentOfInertia = 14,
    StrengthModel = 15,
    SlidingGap = 16,
    SlidingJointStrain = 17,
    GeotextileTensileModulus = 18,
    GeotextilePeakTensileStrength = 19,
    GeotextileResidualTensileStrength = 20,
};

// A liner's record of one stage of the "liner_stage_factors" section holds the factors at the
// positions of the values they scale, its defined flag where the liner type sits and the
// liner's stage-factor flag where the geometry flag sits.
inline constexpr int kStageDefined = LinerType;
inline constexpr int kStageFactorsPresent = GeometryByThickness;
inline constexpr char kStageFormat[] = "%d %d %d %lg %lg %lg %lg %lg %lg %lg %lg %lg %lg %lg %lg";
inline constexpr int kStageCount = 15;
// Position of each value of a stage line (index: the value's number on the stage line).
inline constexpr int kStageValueSlots[kStageCount + 1]
    = {0, 0, 0, kStageDefined, 2, 3, 1, 5, 6, 7, 8, 13, 14, 18, 19, 20};
} // namespace Liner

namespace Joint {
inline constexpr char kFormat[]
    = "%lg%lg%lg%d%lg%lg%lg%lg%lg%lg%d%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%d%d%d%d";
inline constexpr char kFormatOld[]
    = "%lg%lg%lg%d%lg%lg%lg%lg%lg%lg%d%lg%lg%lg%lg%lg%lg%lg%lg%lg%lg%d%d";
inline constexpr int kCount = 27;

enum Value : int {
    NormalStiffness = 1,
    ShearStiffness = 2,
    TensileStrength = 3,
    SlipCriterion = 4, // 0: no slip allowed
    Cohesion = 5,
    Unused = 6,
    FrictionAngle = 7,
    Jcs = 8,
    Jrc = 9,
    ResidualFrictionAngle = 10,
    InitialDeformationAllowed = 11, // kept as a flag
    // The geosynthetic and hyperbolic values and the additional pressure, in the order of the
    // joint record.
    GeosyntheticPeakAdhesion = 12,
    GeosyntheticPeakFrictionAngle = 13,
    GeosyntheticTensileStrength = 14,
    GeosyntheticResidualAdhesion = 15,
    GeosyntheticResidualFrictionAngle = 16,
    HyperbolicCohesion = 17,
    HyperbolicFrictionAngle = 18,
    HyperbolicTensileStrength = 19,
    FailureRatio = 20,
    ExponentNumber = 21,
    AtmosphericPressure = 22,
    AdditionalPressure = 23,
    AdditionalPressureIncluded = 24, // kept as a flag, as are the three after it
    FurtherPressureFlag = 25,
    PressureFromGroundwater = 26,
    FurtherFlag = 27,
};
} // namespace Joint

// The "datum material properties" line of a material: the master switch, then the modulus,
// cohesion and friction angle dependence.
namespace Datum {
inline constexpr char kFormat[]
    = "%d %d %lg %lg %lg %d %d %lg %lg %lg %d %lg %lg %d %d %lg %lg %lg %d %lg %lg %d ";
inline constexpr int kCount = 22;

enum Value : int {
    On = 1,
    ModulusEnabled = 2,
    ModulusDatum = 3,
    ModulusChange = 4,
    ModulusCutoff = 5,
    ModulusCutoffUsed = 6,
    CohesionFirst = 7, // the cohesion's eight values, then the friction angle's
    FrictionFirst = 15,
};
// Offsets inside the eight values of the cohesion or of the friction angle.
enum Offset : int {
    Enabled = 0,
    DatumElevation = 1,
    Change = 2,
    Cutoff = 3,
    CutoffUsed = 4,
    ResidualChange = 5,
    ResidualCutoff = 6,
    ResidualCutoffUsed = 7,
};
} // namespace Datum

} // namespace PropertyLine
