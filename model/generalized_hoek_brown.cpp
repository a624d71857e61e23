/*
 * A generalized Hoek-Brown strength criterion. From sigci, mi, GSI and D it derives mb, s, a, the
 * tensile strength and sigma3Max, and evaluates sigma1(sigma3) with its slope. Normal and shear
 * stress on the failure plane come from that point and slope. Shear strength at a given normal
 * stress is solved numerically, or in closed form when a is exactly 0.5. An extended envelope
 * continues the curve below the tensile strength by reflection. FitReducedParameters sets the
 * envelope up, samples its shear strength at Gauss points and fits mb, s and a for sigci divided
 * by the reduction factor, with each trial overwriting the stored envelope.
 */
#include "model/generalized_hoek_brown.h"

#include "model/strength_envelope.h"
#include "model/strength_reduction_fit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kTwentyThirds = 20.0 / 3.0;

// -s * sigci / mb; an envelope without cohesion (s = 0) has no tensile strength whatever mb is.
double TensileStrength(double sigci, double mb, double s)
{
    // For sigci 100, mb 10 and s 1 the result is -10.
    return s == 0.0 ? 0.0 : -s * sigci / mb;
}

bool IsUsableFitInput(double mb, double s, double a, double sigci, double srf)
{
    // mb and s may be 0, but a, sigci and srf must be positive; NaN or infinity in any argument
    // rejects the input.
    return std::isfinite(mb) && std::isfinite(s) && std::isfinite(a) && std::isfinite(sigci)
        && std::isfinite(srf) && mb >= 0.0 && s >= 0.0 && a > 0.0 && sigci > 0.0 && srf > 0.0;
}

} // namespace

CGeneralizedHoekBrown::CGeneralizedHoekBrown()
{
    Recompute();
}

void CGeneralizedHoekBrown::SetParameters(double sigci, double mi, double gsi, double disturbance)
{
    m_sigci = sigci;
    m_mi = mi;
    m_gsi = gsi;
    m_disturbance = disturbance;
    Recompute();
}

void CGeneralizedHoekBrown::Recompute()
{
    // GSI 100 with D 0 gives mb = mi, s = 1 and a = 0.5, since the two exponentials in a cancel; a
    // lower GSI lowers mb and s and raises a.
    m_mb = m_mi * std::exp((m_gsi - 100.0) / (28.0 - 14.0 * m_disturbance));
    m_s = std::exp((m_gsi - 100.0) / (9.0 - 3.0 * m_disturbance));
    m_a = 0.5 + (std::exp(-m_gsi / 15.0) - std::exp(-kTwentyThirds)) / 6.0;
    m_tensileStrength = TensileStrength(m_sigci, m_mb, m_s);
    // sigma3Max is a quarter of sigci, e.g. 25 for sigci 100.
    m_sigma3Max = m_sigci / 4.0;
    // ResetDerivedValues runs last, once the new envelope is in place.
    ResetDerivedValues();
}

bool CGeneralizedHoekBrown::SetUnitCode(int code)
{
    if (!CStrengthCriterion::SetUnitCode(code))
        return false;
    // A criterion fitted to data points keeps its parameters in any unit.
    if (GetDataCount() < 1 && GetDataCount2() < 1) {
        // Without data points, sigci is reset to the preset for the new unit and the envelope
        // rebuilt.
        m_sigci = strength::CompressiveStrengthPreset(code);
        Recompute();
    }
    return true;
}

double CGeneralizedHoekBrown::GetSigma3Max() const
{
    return m_sigma3Max;
}

CGeneralizedHoekBrown::EnvelopePoint CGeneralizedHoekBrown::EnvelopeAt(double sigma3) const
{
    // Rounding may take the base a hair below 0 at the tensile end.
    const double base = std::max(m_mb * sigma3 / m_sigci + m_s, 0.0);
    EnvelopePoint point;
    // With sigma3 = 0, s = 1 and a = 0.5 this gives sigma1 = sigci.
    point.sigma1 = sigma3 + m_sigci * std::pow(base, m_a);
    // The slope is dsigma1/dsigma3. With mb = 0 the envelope is sigma3 plus a constant, so the
    // slope is exactly 1; this also avoids 0 times an infinite power when base is 0.
    point.slope = m_mb == 0.0 ? 1.0 : 1.0 + m_a * m_mb * std::pow(base, m_a - 1.0);
    return point;
}

CGeneralizedHoekBrown::EnvelopePoint CGeneralizedHoekBrown::ExtendedEnvelopeAt(double sigma3) const
{
    // At or above the tensile strength, and for NaN, the ordinary envelope applies.
    if (!(sigma3 < m_tensileStrength))
        return EnvelopeAt(sigma3);
    // Below it the argument is reflected about the tensile strength t. At sigma3 = t the base is
    // mb·t/sigci + s = 0, so both branches meet at sigma1 = t.
    const double base = std::max(m_mb * (2.0 * m_tensileStrength - sigma3) / m_sigci + m_s, 0.0);
    EnvelopePoint point;
    point.sigma1 = sigma3 - m_sigci * std::pow(base, m_a);
    point.slope = m_mb == 0.0 ? 1.0 : 1.0 + m_a * m_mb * std::pow(base, m_a - 1.0);
    return point;
}

double CGeneralizedHoekBrown::GetSigma1(double sigma3) const
{
    // Below the cutoff multiple of the tensile strength, sigma1 is taken as 0.
    if (sigma3 < strength::kSigma1CutOffFactor * m_tensileStrength)
        return 0.0;
    return EnvelopeAt(sigma3).sigma1;
}

double CGeneralizedHoekBrown::GetNormalStress(double sigma3) const
{
    if (sigma3 < strength::kSigma1CutOffFactor * m_tensileStrength)
        return m_tensileStrength;
    const EnvelopePoint point = EnvelopeAt(sigma3);
    return strength::FailurePlaneStresses(point.sigma1, sigma3, point.slope).normal;
}

double CGeneralizedHoekBrown::GetShearStress(double sigma3) const
{
    if (sigma3 < strength::kSigma1CutOffFactor * m_tensileStrength)
        return 0.0;
    const EnvelopePoint point = EnvelopeAt(sigma3);
    return strength::FailurePlaneStresses(point.sigma1, sigma3, point.slope).shear;
}

double CGeneralizedHoekBrown::GetSigma3AtNormalStress(double sigmaN)
{
    const strength::NormalStressSolution solution = strength::SolveForNormalStress(
        sigmaN, {m_sigci, m_tensileStrength, true},
        [this](double sigma3) { return GetNormalStress(sigma3); },
        [this](double sigma3) { return GetShearStress(sigma3); });
    // DBL_MAX means no sigma3 was found; the previous stored solution is kept.
    if (!solution.found)
        return DBL_MAX;
    m_lastSigma3Solution = solution.sigma3;
    return solution.sigma3;
}

bool CGeneralizedHoekBrown::GetShearStrength(double sigmaN, double &tau)
{
    // The comparison is exact, so only a of exactly 0.5 takes the closed form. Only this branch
    // records the instantaneous friction angle and cohesion.
    if (m_a == 0.5) {
        const strength::ClosedFormShear shear
            = strength::HoekBrownClosedFormShear(sigmaN, m_sigci, m_mb, m_s);
        m_instantaneousFrictionAngle = shear.frictionAngle;
        m_instantaneousCohesion = shear.cohesion;
        tau = shear.shearStrength;
        return true;
    }
    const strength::NormalStressSolution solution = strength::SolveForNormalStress(
        sigmaN, {m_sigci, m_tensileStrength, true},
        [this](double sigma3) { return GetNormalStress(sigma3); },
        [this](double sigma3) { return GetShearStress(sigma3); });
    // On failure tau is left untouched.
    if (!solution.found)
        return false;
    m_lastSigma3Solution = solution.sigma3;
    tau = solution.shearStrength;
    return true;
}

double CGeneralizedHoekBrown::GetTensileStrength() const
{
    return m_tensileStrength;
}

double CGeneralizedHoekBrown::ExtendedShearStrength(double sigmaN) const
{
    const auto plane = [this](double sigma3) {
        const EnvelopePoint point = ExtendedEnvelopeAt(sigma3);
        return strength::FailurePlaneStresses(point.sigma1, sigma3, point.slope);
    };
    // Unlike the other solves, this one passes false as the third setting and works on the
    // extended envelope.
    const strength::NormalStressSolution solution = strength::SolveForNormalStress(
        sigmaN, {m_sigci, m_tensileStrength, false},
        [&plane](double sigma3) { return plane(sigma3).normal; },
        [&plane](double sigma3) { return plane(sigma3).shear; });
    // Returns 0 when no solution is found.
    return solution.found ? solution.shearStrength : 0.0;
}

void CGeneralizedHoekBrown::StoreEnvelope(double sigci, double mb, double s, double a)
{
    m_sigci = sigci;
    m_mb = mb;
    m_s = s;
    m_a = a;
    // Only the envelope and tensile strength change; mi, GSI, D and sigma3Max stay as they were.
    m_tensileStrength = TensileStrength(sigci, mb, s);
}

void CGeneralizedHoekBrown::SetUpEnvelope(double sigci, double mb, double s, double a)
{
    // mi, GSI and D of the envelope, where they exist: a = 0.5 has GSI = 100 and D = 3, s = 1
    // has no D at all, and near those the inversion loses every digit. The envelope is therefore
    // stored as given afterwards; mi, GSI and D only follow it when they are finite.
    const double gsi = -15.0 * std::log(6.0 * a - 3.0 + std::exp(-kTwentyThirds));
    const double disturbance = (9.0 - (gsi - 100.0) / std::log(s)) / 3.0;
    const double mi = mb * std::exp((100.0 - gsi) / (28.0 - 14.0 * disturbance));
    if (std::isfinite(gsi) && std::isfinite(disturbance) && std::isfinite(mi)) {
        SetParameters(sigci, mi, gsi, disturbance);
    } else {
        m_sigci = sigci;
        ResetDerivedValues();
    }
    // Storing afterwards replaces the mb, s and a that SetParameters recomputed, so the given
    // envelope is kept exactly.
    StoreEnvelope(sigci, mb, s, a);
    m_sigma3Max = sigci / 4.0;
}

bool CGeneralizedHoekBrown::FitReducedParameters(double &mb, double &s, double &a, double &sigci,
                                                 double /*sigma3Limit*/, double srf, double &misfit)
{
    if (!IsUsableFitInput(mb, s, a, sigci, srf)) {
        misfit = DBL_MAX;
        return false;
    }
    SetUpEnvelope(sigci, mb, s, a);
    // The sampled normal-stress range runs from the tensile end to sigma3Max.
    const double lower = GetNormalStress(GetTensileStrength());
    const double upper = GetNormalStress(GetSigma3Max());
    if (!std::isfinite(lower) || !std::isfinite(upper)) {
        // Only an envelope without friction (mb = 0) and with cohesion has no tensile end.
        misfit = DBL_MAX;
        return false;
    }

    // For sigci 100 and srf 1.5 this is about 66.7, which is also the sigci handed back.
    const double reducedSigci = sigci / srf;
    const strength::GaussValues sigmaN = strength::GaussNormalStresses(lower, upper);
    strength::GaussValues ownShear {};
    // Shear strengths of the unreduced envelope at the Gauss normal stresses, taken before any
    // candidate changes the stored envelope.
    for (int i = 0; i < strength::kGaussPointCount; ++i)
        ownShear[i] = ExtendedShearStrength(sigmaN[i]);

    const auto candidate
        = [this, reducedSigci](const strength::FitPoint &point, const strength::GaussValues &normal,
                               strength::GaussValues &tau) {
              // Each trial overwrites this object's envelope with the reduced sigci and the trial
              // mb, s and a, then samples the extended shear strength.
              StoreEnvelope(reducedSigci, point[0], point[1], point[2]);
              for (int i = 0; i < strength::kGaussPointCount; ++i)
                  tau[i] = ExtendedShearStrength(normal[i]);
          };
    const strength::ReducedFit fit
        = strength::FitReducedEnvelope(3, {mb, s, a}, srf, lower, upper, ownShear, candidate);

    mb = fit.parameters[0];
    s = fit.parameters[1];
    a = fit.parameters[2];
    sigci = reducedSigci;
    misfit = fit.misfit;
    // The outputs are written whether or not the fit converged; the return value reports
    // convergence.
    return fit.converged;
}
