/*
 * Hoek-Brown strength from sigci, mb and s, where sigma1 = sigma3 + sigci*sqrt(mb*sigma3/sigci +
 * s). Recompute refreshes the tensile strength, the sigma3 ceiling of sigci/4 and the base class's
 * derived values, and must follow any change of parameters. StoreEnvelope sets only the parameters
 * and the tensile strength. Normal and shear stress on the failure plane come from the strength
 * helpers, given sigma1, sigma3 and the envelope's slope. Shear strength at a normal stress is
 * closed-form for outside callers, while the reduction fit uses a search that records the last
 * sigma3 it found.
 */
#include "model/hoek_brown_criterion.h"

#include "model/strength_envelope.h"
#include "model/strength_reduction_fit.h"

#include <cfloat>
#include <cmath>

namespace {

// Floor for the root's argument near the tensile end, so the square root never sees a zero or
// negative value.
constexpr double kBaseFloor = 1e-6;

// sigma3Limit only has to be finite, because its sign is dropped with abs in the fit.
bool IsUsableFitInput(double mb, double s, double sigci, double sigma3Limit, double srf)
{
    return std::isfinite(mb) && std::isfinite(s) && std::isfinite(sigci)
        && std::isfinite(sigma3Limit) && std::isfinite(srf) && mb >= 0.0 && s >= 0.0 && sigci > 0.0
        && srf > 0.0;
}

} // namespace

CHoekBrownCriterion::CHoekBrownCriterion()
{
    Recompute();
}

void CHoekBrownCriterion::SetParameters(double sigci, double mb, double s)
{
    m_sigci = sigci;
    m_mb = mb;
    m_s = s;
    Recompute();
}

void CHoekBrownCriterion::Recompute()
{
    m_tensileStrength = strength::HoekBrownTensileStrength(m_sigci, m_mb, m_s);
    m_sigma3Max = m_sigci / 4.0;
    ResetDerivedValues();
}

void CHoekBrownCriterion::StoreEnvelope(double sigci, double mb, double s)
{
    m_sigci = sigci;
    m_mb = mb;
    m_s = s;
    m_tensileStrength = strength::HoekBrownTensileStrength(sigci, mb, s);
}

bool CHoekBrownCriterion::SetUnitCode(int code)
{
    if (!CStrengthCriterion::SetUnitCode(code))
        return false;
    // Only points of the first list tie the parameters to their unit.
    if (GetDataCount() < 1) {
        m_sigci = strength::CompressiveStrengthPreset(code);
        Recompute();
    }
    return true;
}

double CHoekBrownCriterion::GetSigma3Max() const
{
    return m_sigma3Max;
}

double CHoekBrownCriterion::RootOfBase(double sigma3) const
{
    const double base = m_mb * sigma3 / m_sigci + m_s;
    // Example: mb=1, s=0.004, sigci=30 and sigma3=-0.2 give a base of about -0.0027, which is
    // floored to 1e-6, so the root is 0.001.
    return std::sqrt(base > kBaseFloor ? base : kBaseFloor);
}

double CHoekBrownCriterion::GetSigma1(double sigma3) const
{
    if (sigma3 < strength::kSigma1CutOffFactor * m_tensileStrength)
        return 0.0;
    return sigma3 + m_sigci * RootOfBase(sigma3);
}

double CHoekBrownCriterion::GetNormalStress(double sigma3) const
{
    // Past the cut-off the point counts as failed in tension: the normal stress is the tensile
    // strength and the shear stress is 0.
    if (sigma3 < strength::kSigma1CutOffFactor * m_tensileStrength)
        return m_tensileStrength;
    const double root = RootOfBase(sigma3);
    // The third argument is dsigma1/dsigma3 = 1 + mb/(2*root).
    return strength::FailurePlaneStresses(sigma3 + m_sigci * root, sigma3, 1.0 + 0.5 * m_mb / root)
        .normal;
}

double CHoekBrownCriterion::GetShearStress(double sigma3) const
{
    if (sigma3 < strength::kSigma1CutOffFactor * m_tensileStrength)
        return 0.0;
    const double root = RootOfBase(sigma3);
    return strength::FailurePlaneStresses(sigma3 + m_sigci * root, sigma3, 1.0 + 0.5 * m_mb / root)
        .shear;
}

double CHoekBrownCriterion::GetSigma3AtNormalStress(double sigmaN)
{
    const strength::NormalStressSolution solution = strength::SolveForNormalStress(
        sigmaN, {m_sigci, m_tensileStrength, true},
        [this](double sigma3) { return GetNormalStress(sigma3); },
        [this](double sigma3) { return GetShearStress(sigma3); });
    // A failed search returns DBL_MAX and leaves m_lastSigma3Solution unchanged.
    if (!solution.found)
        return DBL_MAX;
    m_lastSigma3Solution = solution.sigma3;
    return solution.sigma3;
}

double CHoekBrownCriterion::SolvedShearStrength(double sigmaN)
{
    const strength::NormalStressSolution solution = strength::SolveForNormalStress(
        sigmaN, {m_sigci, m_tensileStrength, true},
        [this](double sigma3) { return GetNormalStress(sigma3); },
        [this](double sigma3) { return GetShearStress(sigma3); });
    if (!solution.found)
        return 0.0;
    m_lastSigma3Solution = solution.sigma3;
    return solution.shearStrength;
}

bool CHoekBrownCriterion::GetShearStrength(double sigmaN, double &tau)
{
    // Closed form rather than the search; it also stores the instantaneous friction angle and
    // cohesion.
    const strength::ClosedFormShear shear
        = strength::HoekBrownClosedFormShear(sigmaN, m_sigci, m_mb, m_s);
    m_instantaneousFrictionAngle = shear.frictionAngle;
    m_instantaneousCohesion = shear.cohesion;
    tau = shear.shearStrength;
    return true;
}

double CHoekBrownCriterion::GetTensileStrength() const
{
    return m_tensileStrength;
}

void CHoekBrownCriterion::GetParameters(double &sigci, double &mb, double &s) const
{
    sigci = m_sigci;
    mb = m_mb;
    s = m_s;
}

bool CHoekBrownCriterion::FitReducedParameters(double &mb, double &s, double &sigci,
                                               double sigma3Limit, double srf, double &misfit)
{
    if (!IsUsableFitInput(mb, s, sigci, sigma3Limit, srf)) {
        misfit = DBL_MAX;
        return false;
    }
    // SetParameters resets m_sigma3Max to sigci/4, so the limit has to be applied after it.
    SetParameters(sigci, mb, s);
    m_sigma3Max = std::abs(sigma3Limit);
    // The fitted range of normal stress runs from the tensile end to the stress at the sigma3
    // limit.
    const double lower = GetNormalStress(GetTensileStrength());
    const double upper = GetNormalStress(GetSigma3Max());

    const double reducedSigci = sigci / srf;
    const strength::GaussValues sigmaN = strength::GaussNormalStresses(lower, upper);
    strength::GaussValues ownShear {};
    // The unreduced envelope's shear strength at each Gauss normal stress is taken before any
    // candidate overwrites the parameters.
    for (int i = 0; i < strength::kGaussPointCount; ++i)
        ownShear[i] = SolvedShearStrength(sigmaN[i]);

    const auto candidate
        = [this, reducedSigci](const strength::FitPoint &point, const strength::GaussValues &normal,
                               strength::GaussValues &tau) {
              // StoreEnvelope skips Recompute, so m_sigma3Max keeps the limit while candidates are
              // tried.
              StoreEnvelope(reducedSigci, point[0], point[1]);
              for (int i = 0; i < strength::kGaussPointCount; ++i)
                  tau[i] = SolvedShearStrength(normal[i]);
          };
    const strength::ReducedFit fit
        = strength::FitReducedEnvelope(2, {mb, s, 0.5}, srf, lower, upper, ownShear, candidate);

    // The criterion's parameters are not put back after the fit.
    mb = fit.parameters[0];
    s = fit.parameters[1];
    sigci = reducedSigci;
    misfit = fit.misfit;
    return fit.converged;
}
