// Hydraulic model of one material: saturated conductivity, its anisotropy and the parameters of
// the function that describes unsaturated behaviour.
#pragma once

// Hydraulic model codes as the model file stores them.
enum HydraulicModel : int {
    HydraulicSimple = 0,
    HydraulicFredlundXing = 1,
    HydraulicVanGenuchten = 2,
    HydraulicBrooksCorey = 3,
    HydraulicUserDefined = 4,
    HydraulicGardner = 5,
};

// van Genuchten m derived from n: 1 - 1/n, or minus the largest float when n is too small to
// divide by.
double DeriveVanGenuchtenM(double n);

class CHydraulicProperties
{
public:
    CHydraulicProperties() = default;

    void SetDefaults() { *this = CHydraulicProperties(); }

    double GetVanGenuchtenM() const;
    // m with the factors of a stage applied to m (custom m) or to n (derived m).
    double GetScaledVanGenuchtenM(double mFactor, double nFactor) const;

    int model = HydraulicSimple;
    int userFunctionIndex = -1;
    double conductivityRatio = 1.0; // K2/K1
    double conductivityAngle = 0.0; // degrees
    double saturatedConductivity = 1e-7;
    double fredlundA = 10.0;
    double fredlundB = 4.0;
    double fredlundC = 8.0;
    double vanGenuchtenAlpha = 14.5;
    double vanGenuchtenN = 2.68;
    // The stored default is this literal, not 1 - 1/2.68.
    double vanGenuchtenM = 0.6268656;
    int customM = 0; // non-zero: vanGenuchtenM applies; zero: m is derived from n
    double brooksCoreyPoreSizeIndex = 1.0;
    double brooksCoreyBubblingPressure = 2.0;
    double gardnerA = 0.1;
    double gardnerN = 3.0;
};
