/*
 * Implements the envelope header's free helpers: the unit presets, the exponent-0.5 Hoek-Brown
 * tensile and closed-form shear strengths, and the failure-plane stresses from the envelope slope.
 */
#include "model/strength_envelope.h"

#include "model/strength_criterion.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <numbers>

namespace strength {

double CompressiveStrengthPreset(int unitCode)
{
    static constexpr std::array<double, kStressUnitCount> presets
        = {30.0, 30000.0, 3000.0, 4.0, 600.0, 4350.0, 600000.0, 300.0};
    // Unknown codes fall back to the MPa preset instead of reading past the table.
    if (unitCode < 0 || unitCode >= kStressUnitCount)
        return presets[kStressUnitMPa];
    return presets[unitCode];
}

double HoekBrownTensileStrength(double sigci, double mb, double s)
{
    // sigci = 100, mb = 1, s = 1 gives 50 * (1 - sqrt 5) = -61.8; the max keeps the root real when
    // s is negative.
    return sigci / 2.0 * (mb - std::sqrt(std::max(mb * mb + 4.0 * s, 0.0)));
}

PlaneStresses FailurePlaneStresses(double sigma1, double sigma3, double slope)
{
    if (std::isinf(slope) && slope > 0.0)
        return {sigma3, 0.0};
    const double k = slope;
    PlaneStresses stresses;
    // With k = 3, sigma1 = 10 and sigma3 = 2, the normal stress is 6 - 0.5 * 4 = 4 and the shear
    // is sqrt 3 / 4 * 8 = 3.46.
    stresses.normal = (sigma1 + sigma3) / 2.0 - (k - 1.0) / (k + 1.0) * (sigma1 - sigma3) / 2.0;
    stresses.shear = std::sqrt(std::max(k, 0.0)) / (k + 1.0) * (sigma1 - sigma3);
    return stresses;
}

ClosedFormShear HoekBrownClosedFormShear(double sigmaN, double sigci, double mb, double s)
{
    constexpr double pi = std::numbers::pi;
    const ClosedFormShear noStrength {0.0, pi / 2.0, DBL_MAX};
    // There is no strength in tension when s is 0 or sigmaN lies at or past the cut-off multiple
    // of the tensile strength.
    if (sigmaN <= 0.0
        && (s == 0.0 || sigmaN <= kSigma1CutOffFactor * HoekBrownTensileStrength(sigci, mb, s)))
        return noStrength;
    ClosedFormShear result;
    if (mb <= 0.0) {
        // Without friction the envelope is a constant deviator sigci * sqrt(s): the strength is
        // the radius of that Mohr circle at every normal stress.
        result.shearStrength = sigci * std::sqrt(std::max(s, 0.0)) / 2.0;
        result.frictionAngle = 0.0;
        result.cohesion = result.shearStrength;
        return result;
    }

    // For positive sigci, h > 1 exactly when mb * sigmaN + s * sigci > 0, which keeps the root of
    // h^3 - 1 below real and nonzero.
    const double h = 1.0 + 16.0 * (mb * sigmaN + s * sigci) / (3.0 * mb * mb * sigci);
    if (!(h > 1.0)) // beyond the tensile end of the envelope (only with a negative s)
        return noStrength;
    const double theta
        = (pi / 2.0 + std::atan(1.0 / std::sqrt(h * h * h - 1.0))) * 0.333333333333333;
    const double cosTheta = std::cos(theta);
    const double phi = std::atan(1.0 / std::sqrt(4.0 * h * cosTheta * cosTheta - 1.0));
    result.frictionAngle = phi;
    result.shearStrength = (1.0 / std::tan(phi) - std::cos(phi)) * mb * sigci / 8.0;
    result.cohesion = result.shearStrength - sigmaN * std::tan(phi);
    return result;
}

} // namespace strength
