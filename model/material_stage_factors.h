// Factor sets that scale a material's values from a given stage on: one factor per scalable
// material value, and one per hydraulic value.
#pragma once

#include <array>

// Index of each material value in a material stage factor set.
enum MaterialFactor : int {
    FactorUnitWeight,
    FactorPoissonsRatio,
    FactorAngleToE1,
    FactorE1,
    FactorE2,
    FactorEZ,
    FactorNu12,
    FactorNu2,
    FactorNu2z,
    FactorYoungsModulus,
    FactorG12,
    FactorTensileStrength,
    FactorPeakCohesion,
    FactorPeakFrictionAngle,
    FactorDilationAngle,
    FactorResidualCohesion,
    FactorResidualFrictionAngle,
    FactorHoekBrownFirst, // six Hoek-Brown values
    FactorGeneralizedHoekBrownFirst = FactorHoekBrownFirst + 6, // eight values
    FactorDruckerPragerFirst = FactorGeneralizedHoekBrownFirst + 8, // six values
    FactorCamClayGamma = FactorDruckerPragerFirst + 6,
    FactorKappa,
    FactorCriticalStateSlope,
    FactorCamClayValue4,
    FactorLambda,
    FactorPreconsolidationStress,
    FactorOverconsolidationRatio,
    FactorN,
    FactorDuncanChangFirst, // eight values
    FactorUnsaturatedShearAngle = FactorDuncanChangFirst + 8,
    FactorAirEntryValue,
    // Five values per datum dependence: datum, change, cutoff, residual change, residual cutoff.
    FactorModulusDatumFirst,
    FactorCohesionDatumFirst = FactorModulusDatumFirst + 5,
    FactorFrictionDatumFirst = FactorCohesionDatumFirst + 5,
    MaterialFactorCount = FactorFrictionDatumFirst + 5,
};
static_assert(MaterialFactorCount == 70);

// Offsets inside the five factors of one datum dependence.
constexpr int DatumFactorElevation = 0;
constexpr int DatumFactorChange = 1;
constexpr int DatumFactorCutoff = 2;
constexpr int DatumFactorResidualChange = 3;
constexpr int DatumFactorResidualCutoff = 4;

struct CMaterialStageFactors
{
    CMaterialStageFactors() { factors.fill(1.0); }

    bool IsDefined() const { return defined != 0; }
    double Factor(int index) const { return factors[index]; }
    // The unchanged set: not defined, every factor 1.
    static const CMaterialStageFactors &Default();

    int defined = 0;
    std::array<double, MaterialFactorCount> factors;
};

// Index of each hydraulic value in a hydraulic stage factor set (the hydraulic values in their
// record order, the custom-m switch left out).
enum HydraulicFactor : int {
    HydraulicFactorConductivityRatio,
    HydraulicFactorConductivityAngle,
    HydraulicFactorSaturatedConductivity,
    HydraulicFactorFredlundA,
    HydraulicFactorFredlundB,
    HydraulicFactorFredlundC,
    HydraulicFactorVanGenuchtenAlpha,
    HydraulicFactorVanGenuchtenN,
    HydraulicFactorVanGenuchtenM,
    HydraulicFactorPoreSizeIndex,
    HydraulicFactorBubblingPressure,
    HydraulicFactorGardnerA,
    HydraulicFactorGardnerN,
    HydraulicFactorCount,
};

struct CHydraulicStageFactors
{
    CHydraulicStageFactors() { factors.fill(1.0); }

    bool IsDefined() const { return defined != 0; }
    static const CHydraulicStageFactors &Default();

    int defined = 0;
    std::array<double, HydraulicFactorCount> factors;
};
