// Envelope arithmetic shared by the Hoek-Brown criteria: the stresses on the failure plane, the
// secant search for the minor principal stress whose failure plane carries a given normal stress,
// and the closed-form shear strength of the envelope with exponent 0.5.
#pragma once

#include <cmath>

namespace strength {

// Below this multiple of the (negative) tensile strength the envelope gives no strength.
constexpr double kSigma1CutOffFactor = 0.999999999;
// The normal-stress search never goes below this multiple of the tensile strength.
constexpr double kTensionFloorFactor = 0.9999;
constexpr double kSecantToleranceFactor = 1e-9;
constexpr double kSecantZeroStartFactor = 0.01;
constexpr int kMaxSecantSteps = 200;

// The compressive strength a criterion loads when its stress unit changes (unit codes 0..7).
double CompressiveStrengthPreset(int unitCode);

// Uniaxial tensile strength of the Hoek-Brown envelope with exponent 0.5 (negative).
double HoekBrownTensileStrength(double sigci, double mb, double s);

struct PlaneStresses
{
    double normal = 0.0;
    double shear = 0.0;
};

// Normal and shear stress on the failure plane of a stress state on the envelope, given the slope
// k = d(sigma1)/d(sigma3) there. A negative slope counts as 0; an infinite one (the envelope's
// vertical tangent at its tensile end) gives the limit: normal stress sigma3, no shear.
PlaneStresses FailurePlaneStresses(double sigma1, double sigma3, double slope);

struct NormalStressSolution
{
    bool found = false;
    double sigma3 = 0.0;
    double shearStrength = 0.0;
};

struct SecantSettings
{
    double sigci = 0.0;
    double tensileStrength = 0.0;
    // With the cut-off, normal stresses at or below 0.9999 times the tensile strength have no
    // shear strength and the iterate is never taken below that stress.
    bool tensionCutOff = true;
};

// Finds by the secant method the minor principal stress whose failure plane carries sigmaN, and
// the shear stress on that plane. normalStress(sigma3) and shearStress(sigma3) describe the
// envelope. Fails after 200 steps, and as soon as a step cannot be taken (equal misfits at two
// iterates, or a value that is not finite), so a stalled search never passes for a solution.
template<class NormalStressFn, class ShearStressFn>
NormalStressSolution SolveForNormalStress(double sigmaN, const SecantSettings &settings,
                                          NormalStressFn normalStress, ShearStressFn shearStress)
{
    NormalStressSolution solution;
    const double floor = kTensionFloorFactor * settings.tensileStrength;
    if (settings.tensionCutOff && sigmaN <= floor) {
        solution.found = true;
        solution.sigma3 = settings.tensileStrength;
        return solution;
    }

    const double tolerance = kSecantToleranceFactor * settings.sigci;
    double x0 = sigmaN;
    double x1
        = std::abs(sigmaN) <= tolerance ? kSecantZeroStartFactor * settings.sigci : sigmaN / 2.0;
    double f0 = sigmaN - normalStress(x0);
    double f1 = sigmaN - normalStress(x1);
    for (int step = 0; !(std::abs(f1) <= tolerance); ++step) {
        if (step >= kMaxSecantSteps || !std::isfinite(f0) || !std::isfinite(f1) || f1 == f0)
            return solution;
        double x2 = x1 - f1 * (x1 - x0) / (f1 - f0);
        if (settings.tensionCutOff && x2 < floor)
            x2 = floor;
        if (!std::isfinite(x2))
            return solution;
        x0 = x1;
        f0 = f1;
        x1 = x2;
        f1 = sigmaN - normalStress(x1);
    }
    solution.shearStrength = shearStress(x1);
    if (!std::isfinite(solution.shearStrength))
        return solution;
    solution.found = true;
    solution.sigma3 = x1;
    return solution;
}

struct ClosedFormShear
{
    double shearStrength = 0.0;
    double frictionAngle = 0.0; // instantaneous, radians
    double cohesion = 0.0; // instantaneous
};

// Shear strength of the Hoek-Brown envelope with exponent 0.5 at normal stress sigmaN, with the
// instantaneous friction angle and cohesion of its tangent there. Beyond the tensile strength the
// strength is 0, the angle pi/2 and the cohesion DBL_MAX.
ClosedFormShear HoekBrownClosedFormShear(double sigmaN, double sigci, double mb, double s);

} // namespace strength
