/*
 * Divides strength parameters by a reduction factor. Mohr-Coulomb values are reduced directly, and
 * the Hoek-Brown forms are refitted through their criterion's FitReducedParameters on local
 * copies. The caller's values are written only after every fit succeeds.
 */
#include "document/reduced_strength_parameters.h"

#include "model/generalized_hoek_brown.h"
#include "model/hoek_brown_criterion.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

bool IsUsableFactor(double F)
{
    return std::isfinite(F) && F > 0.0;
}

// For example, phi 30 degrees with F 1.5: tan 30 is 0.5774, divided by 1.5 gives 0.3849, and atan
// of that is about 21.05 degrees.
double ReduceAngle(double phi, double F)
{
    return std::atan(std::tan(phi * kRadiansPerDegree) / F) / kRadiansPerDegree;
}

} // namespace

bool ReduceMohrCoulombParameters(double &c, double &phi, double &cResidual, double &phiResidual,
                                 double F)
{
    if (!IsUsableFactor(F))
        return false;
    phi = ReduceAngle(phi, F);
    phiResidual = ReduceAngle(phiResidual, F);
    c /= F;
    cResidual /= F;
    return true;
}

bool ReduceMohrCoulombParametersPhiFirst(double &phi, double &c, double &phiResidual,
                                         double &cResidual, double F)
{
    return ReduceMohrCoulombParameters(c, phi, cResidual, phiResidual, F);
}

bool ReduceHoekBrownParameters(double &mb, double &s, double &mbResidual, double &sResidual,
                               double F, double &compressiveStrength, double stressValue)
{
    if (!IsUsableFactor(F))
        return false;
    // A residual envelope equal to the peak one stays equal to it.
    const bool residualIsPeak = mbResidual == mb && sResidual == s;
    // The fit works on copies and reports failure by setting misfit to DBL_MAX, which is checked
    // before anything is used.
    CHoekBrownCriterion criterion;
    double peakMb = mb, peakS = s, strength = compressiveStrength, misfit = 0.0;
    criterion.FitReducedParameters(peakMb, peakS, strength, stressValue, F, misfit);
    if (misfit == DBL_MAX)
        return false;
    // When the residual envelope equals the peak one, it takes the reduced peak values without a
    // second fit.
    double residualMb = peakMb, residualS = peakS;
    if (!residualIsPeak) {
        residualMb = mbResidual;
        residualS = sResidual;
        // The strength is reset because the peak fit received it by reference. This way both fits
        // start from the caller's compressive strength.
        strength = compressiveStrength;
        criterion.FitReducedParameters(residualMb, residualS, strength, stressValue, F, misfit);
        if (misfit == DBL_MAX)
            return false;
    }
    mb = peakMb;
    s = peakS;
    mbResidual = residualMb;
    sResidual = residualS;
    // The stored strength is divided by F directly, independent of the strength value the fits
    // used.
    compressiveStrength /= F;
    return true;
}

bool ReduceGeneralizedHoekBrownParameters(double &mb, double &s, double &a, double &mbResidual,
                                          double &sResidual, double &aResidual, double F,
                                          double &compressiveStrength, double stressValue)
{
    if (!IsUsableFactor(F))
        return false;
    // Here the exponent a must also match for the residual envelope to count as the peak one.
    const bool residualIsPeak = mbResidual == mb && sResidual == s && aResidual == a;
    CGeneralizedHoekBrown criterion;
    double peakMb = mb, peakS = s, peakA = a, strength = compressiveStrength, misfit = 0.0;
    criterion.FitReducedParameters(peakMb, peakS, peakA, strength, stressValue, F, misfit);
    if (misfit == DBL_MAX)
        return false;
    double residualMb = peakMb, residualS = peakS, residualA = peakA;
    if (!residualIsPeak) {
        residualMb = mbResidual;
        residualS = sResidual;
        residualA = aResidual;
        strength = compressiveStrength;
        criterion.FitReducedParameters(residualMb, residualS, residualA, strength, stressValue, F,
                                       misfit);
        if (misfit == DBL_MAX)
            return false;
    }
    mb = peakMb;
    s = peakS;
    a = peakA;
    mbResidual = residualMb;
    sResidual = residualS;
    aResidual = residualA;
    compressiveStrength /= F;
    return true;
}
