// Stress mechanics of the result calculator: principal stresses, stresses on a plane,
// invariants, and the strength factors of the intact material and of ubiquitous joints.
#include "results/result_calculator.h"
#include "results/strength_factor_numbers.h"

#include "model/material.h"
#include "model/model_record.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kRadiansPerDegree = 0.017453292519943295;
// The tangent of 70 degrees, which caps the Barton-Bandis strength in GetJointStrengthFactor when
// the mobilised angle exceeds 70.
constexpr double kTan70 = 2.74747741945462165;
using strengthnumbers::IsUnset;
using strengthnumbers::kMaxFactor;
using strengthnumbers::kSmallestNormalFloat;
using strengthnumbers::kSqrt3;

// Normal and shear stress on a plane along the direction at angle a (radians).
void PlaneStresses(double sxx, double syy, double sxy, double a, double &shear, double &normal)
{
    // The traction on the plane is computed from its unit normal (-sin a, cos a). Normal is the
    // traction's projection on that normal, and shear is the rest of its length. For example, a =
    // 0 gives normal = syy and shear = |sxy|.
    const double c = std::cos(a), s = std::sin(a);
    const double tx = sxy * c - sxx * s;
    const double ty = syy * c - sxy * s;
    normal = ty * c - tx * s;
    // Round-off near zero is snapped to exactly zero, so the joint criteria's sign tests (normal
    // <= 0, normal < 0) are not flipped by noise.
    if (normal > -1e-9 && normal < 1e-9)
        normal = 0.0;
    // Taking the maximum with zero keeps the square root real when rounding leaves the squared
    // shear slightly negative.
    shear = std::sqrt(std::max(0.0, tx * tx + ty * ty - normal * normal));
}

// Replaces sxx by sigma 1 and syy by sigma 3, as ComputePrincipalStresses2D does, for callers
// that do not use the direction.
void PrincipalValues2D(double &sxx, double &syy, double sxy)
{
    const double mean = (sxx + syy) / 2.0;
    const double radius = std::sqrt((sxx - syy) * (sxx - syy) / 4.0 + sxy * sxy);
    sxx = mean + radius;
    syy = mean - radius;
}

// The failure value of sqrt(J2) of the two Cam-Clay forms over the present one; unset where the
// mean stress leaves the yield surface undefined.
double CamClayFactor(double i1, double r, int code, const StrengthParameters &p)
{
    // Failure is the sqrt(J2) on the yield surface at this mean stress, and dividing by the
    // present r gives the factor. Only p[0] and p[1], the first two slots GetMaterialStrength
    // fills for both Cam-Clay forms, are read.
    const double slope = p[0], preconsolidation = p[1];
    const double mean = i1 / 3.0;
    double failure = 0.0;
    if (code == kStrengthCamClay) {
        // The logarithm needs a positive mean and a positive ratio. The negated test also rejects
        // a NaN ratio.
        if (mean <= 0.0 || !(preconsolidation / mean > 0.0))
            return DBL_MAX;
        failure = std::fabs(slope * mean / kSqrt3 * std::log(preconsolidation / mean));
    } else {
        // For example, slope 1.2, preconsolidation 300 and mean 100 give squared = 1.44 * 100 *
        // 200 / 3 = 9600 and a failure value of about 98. A mean outside 0 to the preconsolidation
        // stress makes squared negative.
        const double squared = slope * slope * mean * (preconsolidation - mean) / 3.0;
        if (!(squared >= 0.0))
            return DBL_MAX;
        failure = std::sqrt(squared);
    }
    // A state with practically no deviatoric stress gets the cap instead of a division by a
    // near-zero r.
    if (r <= 1e-12)
        return kMaxFactor;
    return std::min(kMaxFactor, failure / r);
}

double GeneralizedHoekBrownFactor(double i1, double r, double t, const StrengthParameters &p)
{
    // Sets up the residual whose root is the failure sqrt(J2) at this I1 and Lode angle. The
    // factor is that root divided by the present sqrt(J2).
    CGeneralizedHoekBrownRoot setup;
    setup.m = p[0];
    setup.s = p[1];
    setup.compressiveStrength = p[2];
    setup.a = p[3];
    setup.i1 = i1;
    setup.lodeAngle = t;
    // Both a (n = 1 / a in the residual) and the compressive strength must be positive. The
    // negated tests also reject NaN parameters.
    if (!(setup.a > 0.0) || !(setup.compressiveStrength > 0.0))
        return DBL_MAX;
    // r is floored at 1e-12, so a state with no deviatoric stress gives a very large ratio instead
    // of an infinite one.
    r = std::max(r, 1e-12);
    double x1 = 0.0, x2 = 0.0;
    BracketRoot(setup, x1, x2);
    const double root = BisectRoot(setup, x1, x2);
    // When the root cannot be bracketed, BisectRoot returns DBL_MAX and the factor is unset.
    return IsUnset(root) ? DBL_MAX : root / r;
}

} // namespace

double GeneralizedHoekBrownResidual(const CGeneralizedHoekBrownRoot &g, double x)
{
    // The residual at a trial x, with n = 1 / a. The terms in c^n and c^(n - 1) keep every power
    // applied to positive constants, except the (2 x cos t)^n term in the unknown.
    const double n = 1.0 / g.a;
    const double c = g.compressiveStrength;
    const double cn1 = std::pow(c, n - 1.0);
    const double cosT = std::cos(g.lodeAngle), sinT = std::sin(g.lodeAngle);
    return g.s * std::pow(c, n) + g.m * cn1 * g.i1 / 3.0 - std::pow(2.0 * x * cosT, n)
        - g.m * cn1 * x * (cosT + sinT / kSqrt3);
}

void BracketRoot(const CGeneralizedHoekBrownRoot &setup, double &x1, double &x2)
{
    // Starts from [0.0001, 1]. For up to 50 rounds, while both ends have residuals of the same
    // sign, it pushes the end with the smaller residual magnitude outward by 1.6 interval widths.
    // For example, moving x2 from 1 gives 1 + 1.6 * 0.9999 = 2.59984.
    x1 = 0.0001;
    x2 = 1.0;
    double f1 = GeneralizedHoekBrownResidual(setup, x1);
    double f2 = GeneralizedHoekBrownResidual(setup, x2);
    for (int i = 0; i < 50 && f1 * f2 > 0.0; ++i) {
        if (std::fabs(f2) > std::fabs(f1)) {
            x1 += 1.6 * (x1 - x2);
            f1 = GeneralizedHoekBrownResidual(setup, x1);
        } else {
            x2 += 1.6 * (x2 - x1);
            f2 = GeneralizedHoekBrownResidual(setup, x2);
        }
    }
}

double BisectRoot(const CGeneralizedHoekBrownRoot &setup, double x1, double x2)
{
    const double f1 = GeneralizedHoekBrownResidual(setup, x1);
    const double f2 = GeneralizedHoekBrownResidual(setup, x2);
    if (!(f1 * f2 < 0.0)) // not bracketed, or not a number
        return DBL_MAX;
    // Start always sits where the residual is negative, and step points signed toward the other
    // end. Each halved step is tried, and a middle with a residual of at most zero becomes the new
    // start.
    double start = f1 < 0.0 ? x1 : x2;
    double step = f1 < 0.0 ? x2 - x1 : x1 - x2;
    for (int i = 0; i < 100; ++i) {
        step *= 0.5;
        const double middle = start + step;
        const double f = GeneralizedHoekBrownResidual(setup, middle);
        if (f <= 0.0)
            start = middle;
        // Stops once the step is below 1e-5 in x or the residual is exactly zero. The returned
        // start lies on the non-positive side, within one step of the root.
        if (std::fabs(step) < 1e-5 || f == 0.0)
            return start;
    }
    // Reached only if 100 halvings never bring the step under 1e-5, which needs a starting bracket
    // wider than 1e-5 * 2^100.
    return 0.0;
}

bool CResultCalculator::ComputePrincipalStresses2D(double &sxx, double &syy, double &sxy)
{
    // Returns true for a nearly isotropic state, where sigma1 - sigma3 is below 1% of |sigma1| +
    // |sigma3|; the direction is then left at 0. For example, sigma 100 and 99.5 give 0.5 < 1.995,
    // which counts as isotropic.
    const double mean = (sxx + syy) / 2.0;
    const double radius = std::sqrt((sxx - syy) * (sxx - syy) / 4.0 + sxy * sxy);
    const double sigma1 = mean + radius;
    const double sigma3 = mean - radius;
    const bool isotropic = 0.01 * (std::fabs(sigma3) + std::fabs(sigma1)) > sigma1 - sigma3;
    double direction = 0.0;
    if (!isotropic) {
        // The angle of sigma 1's eigenvector (sxy, sigma1 - sxx), in degrees. Negative angles are
        // moved up by 180, so the direction lies within 0 to 180, since a direction and its
        // opposite are the same.
        direction = std::atan2(sigma1 - sxx, sxy) / kRadiansPerDegree;
        if (direction < 0.0)
            direction += 180.0;
    }
    sxx = sigma1;
    syy = sigma3;
    // The outputs overwrite the inputs: sxx becomes sigma 1, syy becomes sigma 3, and sxy becomes
    // the direction in degrees.
    sxy = direction;
    return isotropic;
}

double CResultCalculator::GetSigma1(const CResultRequest &request) const
{
    if (request.key >= kFirstKeyWithoutStresses)
        return DBL_MAX;
    double stresses[3];
    // One GetValues call from Sxx fills three consecutive quantities in the order sxx, syy, sxy.
    GetValues(request, ResultQuantity::Sxx, 3, stresses);
    const double sxx = stresses[0], syy = stresses[1], sxy = stresses[2];
    if (IsUnset(sxx) || IsUnset(syy) || IsUnset(sxy))
        return DBL_MAX;
    // The principal value alone (as ComputePrincipalStresses2D gives it), without the direction.
    const double mean = (sxx + syy) / 2.0;
    const double radius = std::sqrt((sxx - syy) * (sxx - syy) / 4.0 + sxy * sxy);
    return mean + radius;
}

double CResultCalculator::GetSigma3(const CResultRequest &request) const
{
    if (request.key >= kFirstKeyWithoutStresses)
        return DBL_MAX;
    double stresses[3];
    GetValues(request, ResultQuantity::Sxx, 3, stresses);
    const double sxx = stresses[0], syy = stresses[1], sxy = stresses[2];
    if (IsUnset(sxx) || IsUnset(syy) || IsUnset(sxy))
        return DBL_MAX;
    // The principal value alone (as ComputePrincipalStresses2D gives it), without the direction.
    const double mean = (sxx + syy) / 2.0;
    const double radius = std::sqrt((sxx - syy) * (sxx - syy) / 4.0 + sxy * sxy);
    return mean - radius;
}

double CResultCalculator::GetSigmaZ(const CResultRequest &request) const
{
    if (request.key >= kFirstKeyWithoutStresses)
        return DBL_MAX;
    return GetSzz(request);
}

double CResultCalculator::GetPrincipalDirection(const CResultRequest &request) const
{
    if (request.key >= kFirstKeyWithoutStresses)
        return DBL_MAX;
    double stresses[3];
    GetValues(request, ResultQuantity::Sxx, 3, stresses);
    double sxx = stresses[0], syy = stresses[1], sxy = stresses[2];
    if (IsUnset(sxx) || IsUnset(syy) || IsUnset(sxy))
        return DBL_MAX;
    // A nearly isotropic state has no direction and returns FLT_MAX, which a caller can tell apart
    // from the DBL_MAX of missing stresses.
    if (ComputePrincipalStresses2D(sxx, syy, sxy))
        return FLT_MAX;
    return sxy;
}

void CResultCalculator::GetPlaneStresses(const CResultRequest &request, double angle, double &shear,
                                         double &normal) const
{
    // Both outputs start unset, so every early return leaves them at DBL_MAX.
    shear = normal = DBL_MAX;
    if (request.key >= kFirstKeyWithoutStresses)
        return;
    double stresses[3];
    GetValues(request, ResultQuantity::Sxx, 3, stresses);
    const double sxx = stresses[0], syy = stresses[1], sxy = stresses[2];
    if (IsUnset(sxx) || IsUnset(syy) || IsUnset(sxy))
        return;
    PlaneStresses(sxx, syy, sxy, angle, shear, normal);
}

// I1 is the trace and J2 includes all three shears. The mean output is optional; callers that pass
// nothing get only I1, J2 and the Lode angle in radians.
void CResultCalculator::ComputeInvariants(double sx, double sy, double sz, double txy, double tyz,
                                          double tzx, double &i1, double &j2, double &lodeAngle,
                                          double *mean)
{
    i1 = sx + sy + sz;
    const double m = i1 / 3.0;
    if (mean)
        *mean = m;
    j2 = ((sx - sy) * (sx - sy) + (sz - sx) * (sz - sx) + (sy - sz) * (sy - sz)) / 6.0 + txy * txy
        + tyz * tyz + tzx * tzx;
    double sine = 0.0;
    // Below a J2 of 1e-9 the angle stays at zero, which avoids dividing by a near-zero J2^1.5.
    if (j2 >= 1e-9) {
        const double dx = sx - m, dy = sy - m, dz = sz - m;
        // J3 is the determinant of the deviatoric stress tensor, written out with the shears.
        const double j3 = dx * dy * dz + 2.0 * txy * tyz * tzx - dx * tyz * tyz - dy * tzx * tzx
            - dz * txy * txy;
        sine = -1.5 * kSqrt3 * j3 / std::pow(std::sqrt(j2), 3);
        // Round-off can push the sine just outside asin's domain of -1 to 1, so it is clamped
        // before the angle is taken.
        if (std::fabs(sine) > 1.0)
            sine = sine > 0.0 ? 1.0 : -1.0;
    }
    lodeAngle = std::asin(sine) / 3.0;
}

double CResultCalculator::GetMeanStress(const CResultRequest &request) const
{
    double stresses[4];
    GetValues(request, ResultQuantity::Sxx, 4, stresses);
    double sxx = stresses[0], syy = stresses[1], sxy = stresses[2];
    const double szz = stresses[3];
    if (IsUnset(sxx) || IsUnset(syy) || IsUnset(sxy) || IsUnset(szz))
        return DBL_MAX;
    // The state is rotated to principal axes, so the invariants are taken with zero shears. The
    // mean, a third of the trace, is unchanged by the rotation up to rounding.
    PrincipalValues2D(sxx, syy, sxy);
    double i1 = 0.0, j2 = 0.0, lode = 0.0, mean = 0.0;
    ComputeInvariants(sxx, syy, szz, 0.0, 0.0, 0.0, i1, j2, lode, &mean);
    return mean;
}

double CResultCalculator::GetDeviatoricStress(const CResultRequest &request) const
{
    double stresses[4];
    GetValues(request, ResultQuantity::Sxx, 4, stresses);
    double sxx = stresses[0], syy = stresses[1], sxy = stresses[2];
    const double szz = stresses[3];
    if (IsUnset(sxx) || IsUnset(syy) || IsUnset(sxy) || IsUnset(szz))
        return DBL_MAX;
    PrincipalValues2D(sxx, syy, sxy);
    double i1 = 0.0, j2 = 0.0, lode = 0.0;
    ComputeInvariants(sxx, syy, szz, 0.0, 0.0, 0.0, i1, j2, lode);
    // Returns sqrt(3 J2), with a J2 not above zero giving 0, the same rule the node pass applies.
    return j2 > 0.0 ? kSqrt3 * std::sqrt(j2) : 0.0;
}

// Fills parameters for the material's failure criterion, each scaled by that parameter's stage
// factor, and returns the strength code the factor functions switch on. Material numbers start at
// 1; a number out of range gives code 0 with every parameter zero.
int CResultCalculator::GetMaterialStrength(const CModelRecord &model, int material, bool residual,
                                           int stage, QPointF point, StrengthParameters &parameters)
{
    // Zeroed first, so any slot a criterion does not fill reads 0.
    parameters.fill(0.0);
    const auto &materials = model.GetModelProperties().materials;
    if (material < 1 || material > int(materials.size()))
        return 0;
    const CMaterial &m = materials[material - 1];
    const CMaterialStageFactors &set = m.GetStageProperties(stage);
    auto scaled = [&](double value, int factor) { return value * set.Factor(factor); };
    switch (m.failureCriterion) {
    case CMaterial::MohrCoulomb:
        // Mohr-Coulomb layout: cohesion and friction angle in degrees, both looked up at the point
        // with the stage set, then the scaled tensile strength. FactorFromLode reads them as p[0],
        // p[1] and p[2].
        parameters[0] = residual ? m.GetResidualCohesionAtPoint(point, set)
                                 : m.GetPeakCohesionAtPoint(point, set);
        parameters[1] = residual ? m.GetResidualFrictionAngleAtPoint(point, set)
                                 : m.GetPeakFrictionAngleAtPoint(point, set);
        parameters[2] = scaled(m.mohrCoulomb.tensileStrength, FactorTensileStrength);
        return kStrengthMohrCoulomb;
    case CMaterial::HoekBrown: {
        const CHoekBrownValues &hb = m.hoekBrown;
        constexpr int first = FactorHoekBrownFirst;
        // Hoek-Brown layout: mb, s, then the compressive strength. The residual values take factor
        // indices of their own, offset from FactorHoekBrownFirst.
        parameters[0] = residual ? scaled(hb.residualMb, first + 3) : scaled(hb.mb, first + 1);
        parameters[1] = residual ? scaled(hb.residualS, first + 4) : scaled(hb.s, first + 2);
        parameters[2] = scaled(hb.compressiveStrength, first);
        return kStrengthHoekBrown;
    }
    case CMaterial::DruckerPrager: {
        const CDruckerPragerValues &dp = m.druckerPrager;
        constexpr int first = FactorDruckerPragerFirst;
        // Drucker-Prager layout: k, q, then the tensile strength, which FactorFromLode reads as
        // p[0], p[1] and p[2].
        parameters[0] = residual ? scaled(dp.residualK, first + 3) : scaled(dp.k, first + 2);
        parameters[1] = residual ? scaled(dp.residualQ, first + 1) : scaled(dp.q, first);
        parameters[2] = scaled(dp.tensileStrength, first + 5);
        return kStrengthDruckerPrager;
    }
    case CMaterial::GeneralizedHoekBrown: {
        const CGeneralizedHoekBrownValues &g = m.generalizedHoekBrown;
        constexpr int first = FactorGeneralizedHoekBrownFirst;
        // Generalized Hoek-Brown layout: mb, s, compressive strength and a, which
        // GeneralizedHoekBrownFactor reads as p[0] to p[3]. The factor code here does not read the
        // dilation in p[4].
        parameters[0] = residual ? scaled(g.residualMb, first + 3) : scaled(g.mb, first + 1);
        parameters[1] = residual ? scaled(g.residualS, first + 4) : scaled(g.s, first + 2);
        parameters[2] = scaled(g.compressiveStrength, first);
        parameters[3] = residual ? scaled(g.residualA, first + 7) : scaled(g.a, first + 6);
        parameters[4] = scaled(g.dilation, first + 5);
        return kStrengthGeneralizedHoekBrown;
    }
    case CMaterial::CamClay:
    case CMaterial::ModifiedCamClay:
        // CamClayFactor reads only the slope and the preconsolidation stress in p[0] and p[1]. The
        // remaining slots are filled, with p[4] filled only for Cam-Clay.
        parameters[0] = scaled(m.GetCriticalStateSlope(), FactorCriticalStateSlope);
        parameters[1] = scaled(m.GetPreconsolidationStress(), FactorPreconsolidationStress);
        parameters[2] = scaled(m.GetKappa(), FactorKappa);
        parameters[3] = scaled(m.GetCamClayValue4(), FactorCamClayValue4);
        if (m.failureCriterion == CMaterial::CamClay) {
            parameters[4] = scaled(m.GetLambda(), FactorLambda);
            return kStrengthCamClay;
        }
        return kStrengthModifiedCamClay;
    default:
        // Any other criterion returns its failureCriterion value as the code, with all parameters
        // zero.
        return m.failureCriterion;
    }
}

// The factors' arithmetic, of internal linkage so that a loop over many nodes takes it in as
// its own code (a function the build's position-independent code exports cannot be).
namespace {

using StrengthInvariants = CResultCalculator::StrengthInvariants;

StrengthInvariants InvariantsOf(double sxx, double syy, double sxy, double szz)
{
    StrengthInvariants invariants;
    // Any unset stress returns the default-constructed invariants. Only a complete state reaches
    // the assignment of unset = false below.
    if (IsUnset(sxx) || IsUnset(syy) || IsUnset(sxy) || IsUnset(szz))
        return invariants;
    PrincipalValues2D(sxx, syy, sxy);
    const double sigma1 = sxx, sigma3 = syy;
    // The invariants as ComputeInvariants takes them (no shear in principal axes).
    const double i1 = sigma1 + sigma3 + szz;
    const double mean = i1 / 3.0;
    const double j2 = ((sigma1 - sigma3) * (sigma1 - sigma3) + (szz - sigma1) * (szz - sigma1)
                       + (sigma3 - szz) * (sigma3 - szz))
        / 6.0;
    const double r = j2 > 0.0 ? std::sqrt(j2) : 0.0;
    // The Lode angle t (sin 3t = -3 sqrt(3) J3 / (2 J2^1.5), |t| <= 30 degrees) of principal
    // deviators d1 >= d2 >= d3 has cos t = (d1 - d3) / (2 sqrt(J2)) and
    // sin t = sqrt(3) d2 / (2 sqrt(J2)); a state with J2 below 1e-9 counts as t = 0.
    if (j2 >= 1e-9) {
        // Three compare-and-swap steps sort the deviators, leaving high >= middle >= low.
        double high = sigma1 - mean, middle = sigma3 - mean, low = szz - mean;
        if (high < middle)
            std::swap(high, middle);
        if (middle < low)
            std::swap(middle, low);
        if (high < middle)
            std::swap(high, middle);
        // The clamps absorb round-off. Worked example: principal values 12, 2, 2 give a mean of 16
        // / 3, deviators of 20/3, -10/3 and -10/3, and r of about 5.774. That yields cos t of
        // about 0.866 and sin t of -0.5, which is t = -30 degrees.
        invariants.cosLode = std::min(1.0, (high - low) / (2.0 * r));
        invariants.sinLode = std::clamp(kSqrt3 * middle / (2.0 * r), -0.5, 0.5);
    }
    // Because sigma1 >= sigma3, the smaller of sigma3 and szz is the least principal stress.
    // Values within 0.01 of zero count as zero for the tension checks.
    double sigmaMin = sigma3 < szz ? sigma3 : szz;
    if (std::fabs(sigmaMin) < 0.01)
        sigmaMin = 0.0;
    invariants.unset = false;
    invariants.i1 = i1;
    invariants.sqrtJ2 = r;
    invariants.sigmaMin = sigmaMin;
    invariants.principal[0] = sigma1;
    invariants.principal[1] = sigma3;
    invariants.principal[2] = szz;
    return invariants;
}

// Each criterion gives the failure sqrt(J2) at the state's I1 and Lode angle, divided by the
// present sqrt(J2) and capped at kMaxFactor. A result of -1 marks tension beyond the criterion's
// limit.
double FactorFromLode(double i1, double r, double cosT, double sinT, double sigmaMin, int code,
                      const StrengthParameters &p)
{
    switch (code) {
    case kStrengthMohrCoulomb: {
        const double cohesion = p[0], friction = p[1] * kRadiansPerDegree;
        // Tension beyond |p[2]| returns -1 before any shear term is evaluated. For example,
        // sigmaMin -6 against a tensile strength of 5 gives -1.
        if (sigmaMin < -std::fabs(p[2]))
            return -1.0;
        if (r <= 1e-12)
            return kMaxFactor;
        // A material's friction angle is met node after node: its sine and cosine are kept.
        thread_local bool known = false;
        thread_local std::uint64_t lastFriction = 0;
        thread_local double frictionCos = 1.0, frictionSin = 0.0;
        if (!known || std::bit_cast<std::uint64_t>(friction) != lastFriction) {
            frictionCos = std::cos(friction);
            frictionSin = std::sin(friction);
            lastFriction = std::bit_cast<std::uint64_t>(friction);
            known = true;
        }
        // Example: cohesion 10, friction 30 degrees, i1 30, cos t 1, sin t 0 and r 10 give (8.66 +
        // 5) / 10, a factor of about 1.37.
        const double factor = (cohesion * frictionCos + i1 / 3.0 * frictionSin)
            / ((cosT + sinT * frictionSin / kSqrt3) * r);
        return std::min(kMaxFactor, factor);
    }
    case kStrengthHoekBrown: {
        const double m = p[0], s = p[1], c = p[2];
        // Tension beyond s c / m, the envelope's uniaxial tensile point, returns -1.
        if (sigmaMin < -(s * c / m))
            return -1.0;
        if (r <= 1e-12)
            return kMaxFactor;
        // a and b gather the coefficients of the Hoek-Brown quadratic in I1, r and the Lode angle.
        // The positive root divided by cos t times r is the factor.
        const double a = m * c / 8.0;
        const double b = 1.0 + sinT / cosT / kSqrt3;
        const double radicand = a * (a * b * b + (2.0 / 3.0) * i1) + s * c * c / 4.0;
        if (radicand < 0.0) // beyond the envelope's tensile apex
            return -1.0;
        const double factor = (std::sqrt(radicand) - a * b) / (cosT * r);
        return std::min(kMaxFactor, factor);
    }
    case kStrengthDruckerPrager: {
        const double k = p[0], q = p[1];
        if (sigmaMin < -std::fabs(p[2]))
            return -1.0;
        if (r <= 1e-12)
            return kMaxFactor;
        // For example, k 5, q 0.5, i1 30 and r 10 give (5 + 5) / 10 = 1.
        return std::min(kMaxFactor, (k + q * i1 / 3.0) / r);
    }
    case kStrengthGeneralizedHoekBrown:
        // Needs the angle itself (StrengthFactorFromInvariants).
        return GeneralizedHoekBrownFactor(i1, r, std::atan2(sinT, cosT), p);
    case kStrengthCamClay:
    case kStrengthModifiedCamClay:
        return CamClayFactor(i1, r, code, p);
    default:
        // Any code without a formula here yields the cap.
        return kMaxFactor;
    }
}

double FactorFromInvariants(double i1, double r, double lodeAngle, double sigmaMin, int code,
                            const StrengthParameters &p)
{
    // The angle is clamped to the range of plus or minus 30 degrees it can take, in radians,
    // before its sine and cosine are formed.
    const double t = std::clamp(lodeAngle, -kPi / 6.0, kPi / 6.0);
    if (code == kStrengthGeneralizedHoekBrown)
        return GeneralizedHoekBrownFactor(i1, r, t, p);
    return FactorFromLode(i1, r, std::cos(t), std::sin(t), sigmaMin, code, p);
}

double FactorOf(const StrengthInvariants &invariants, int code,
                const StrengthParameters &parameters)
{
    if (invariants.unset)
        return DBL_MAX;
    // Every criterion except generalized Hoek-Brown uses the stored cos and sin of the Lode angle.
    // That one recomputes the angle through ComputeInvariants from the principal values, while I1
    // and sqrt(J2) still come from the invariants.
    if (code != kStrengthGeneralizedHoekBrown)
        return FactorFromLode(invariants.i1, invariants.sqrtJ2, invariants.cosLode,
                              invariants.sinLode, invariants.sigmaMin, code, parameters);
    double i1 = 0.0, j2 = 0.0, lode = 0.0;
    CResultCalculator::ComputeInvariants(invariants.principal[0], invariants.principal[1],
                                         invariants.principal[2], 0.0, 0.0, 0.0, i1, j2, lode);
    return FactorFromInvariants(invariants.i1, invariants.sqrtJ2, lode, invariants.sigmaMin, code,
                                parameters);
}

// A linear blend by the yielded fraction, capped at 1. For example, peak 2.0, residual 1.2 and
// yielded 0.25 give 0.75 * 2 + 0.25 * 1.2 = 1.8.
double Blended(const StrengthInvariants &invariants, double yielded, int peakCode,
               const StrengthParameters &peak, int residualCode, const StrengthParameters &residual)
{
    const double peakFactor = FactorOf(invariants, peakCode, peak);
    // A fraction that is unset, or below kSmallestNormalFloat (negatives included), counts as
    // unyielded, and the residual factor is then not computed at all.
    if (IsUnset(yielded) || yielded < kSmallestNormalFloat)
        return peakFactor;
    const double residualFactor = FactorOf(invariants, residualCode, residual);
    if (IsUnset(peakFactor) || IsUnset(residualFactor))
        return DBL_MAX;
    const double y = std::min(yielded, 1.0);
    return (1.0 - y) * peakFactor + y * residualFactor;
}

} // namespace

// These exported wrappers pass straight through to the internal functions, which the code in this
// file calls directly.
CResultCalculator::StrengthInvariants
CResultCalculator::ComputeStrengthInvariants(double sxx, double syy, double sxy, double szz)
{
    return InvariantsOf(sxx, syy, sxy, szz);
}

double CResultCalculator::StrengthFactorOf(const StrengthInvariants &invariants, int code,
                                           const StrengthParameters &parameters)
{
    return FactorOf(invariants, code, parameters);
}

double CResultCalculator::ComputeStrengthFactor(double sxx, double syy, double sxy, double szz,
                                                int code, const StrengthParameters &parameters)
{
    return FactorOf(InvariantsOf(sxx, syy, sxy, szz), code, parameters);
}

double CResultCalculator::BlendedStrengthFactor(const StrengthInvariants &invariants,
                                                double yielded, int peakCode,
                                                const StrengthParameters &peak, int residualCode,
                                                const StrengthParameters &residual)
{
    return Blended(invariants, yielded, peakCode, peak, residualCode, residual);
}

double CResultCalculator::StrengthFactorFromInvariants(double i1, double r, double lodeAngle,
                                                       double sigmaMin, int code,
                                                       const StrengthParameters &p)
{
    return FactorFromInvariants(i1, r, lodeAngle, sigmaMin, code, p);
}

double CResultCalculator::StrengthFactorFromLode(double i1, double r, double cosT, double sinT,
                                                 double sigmaMin, int code,
                                                 const StrengthParameters &p)
{
    return FactorFromLode(i1, r, cosT, sinT, sigmaMin, code, p);
}

double CResultCalculator::StageStrengthFactor(const CResultRequest &request,
                                              const CModelRecord &model, int key, int stage) const
{
    // The four stresses and the yielded fraction, the node's slots looked up once.
    double samples[5];
    // GetValues from Sxx fills five consecutive quantities: the four stresses, then the yielded
    // fraction.
    GetValues(request, ResultQuantity::Sxx, 5, samples);
    const double sxx = samples[0], syy = samples[1], sxy = samples[2], szz = samples[3];
    // In reference mode the position is taken from the reference node, because Mohr-Coulomb
    // parameters are looked up at a point.
    const int node = request.mode == kModeReference ? request.GetReferenceNode() : request.node;
    const QPointF point = GetPosition(node);
    StrengthParameters peak, residual;
    // The material is chosen by the key argument, not request.key, so that
    // GetReferenceStrengthFactor can pass referenceKey with its own stage.
    const int peakCode = GetMaterialStrength(model, key, false, stage, point, peak);
    // The state's invariants serve the peak and the residual factor alike.
    const StrengthInvariants invariants = ComputeStrengthInvariants(sxx, syy, sxy, szz);
    const double yielded = samples[4];
    // This repeats Blended's unyielded test so that the residual parameters are fetched only for a
    // yielded node.
    if (IsUnset(yielded) || yielded < kSmallestNormalFloat)
        return StrengthFactorOf(invariants, peakCode, peak);
    const int residualCode = GetMaterialStrength(model, key, true, stage, point, residual);
    return BlendedStrengthFactor(invariants, yielded, peakCode, peak, residualCode, residual);
}

double CResultCalculator::GetCurrentStrengthFactor(const CResultRequest &request,
                                                   const CModelRecord &model, int stage) const
{
    return StageStrengthFactor(request, model, request.key, stage);
}

double CResultCalculator::GetReferenceStrengthFactor(const CResultRequest &request,
                                                     const CModelRecord &model,
                                                     int referenceStage) const
{
    // A reference key below 1 gives 0, not unset, so a difference against it is just the visible
    // factor.
    if (request.referenceKey < 1)
        return 0.0;
    return StageStrengthFactor(request.WithMode(kModeReference), model, request.referenceKey,
                               referenceStage);
}

double CResultCalculator::GetStrengthFactor(const CResultRequest &request,
                                            const CModelRecord &model, int stage,
                                            int referenceStage) const
{
    // Outside difference mode, the factor of the request's own mode and stage is returned.
    if (request.mode != kModeDifference)
        return GetCurrentStrengthFactor(request, model, stage);
    const double visible = GetCurrentStrengthFactor(request.WithMode(kModeVisible), model, stage);
    const double reference = GetReferenceStrengthFactor(request, model, referenceStage);
    if (IsUnset(visible) || IsUnset(reference))
        return DBL_MAX;
    const double difference = visible - reference;
    // Differences in (-1e-9, 0) count as round-off and are reported as exactly 0. For example,
    // -5e-10 becomes 0 while -0.1 stays.
    return difference > -1e-9 && difference < 0.0 ? 0.0 : difference;
}

double CResultCalculator::GetJointStrengthFactor(const CResultRequest &request,
                                                 const CUbiquitousJointSettings &joints,
                                                 int set) const
{
    // Indices 0 to 2 read a set's parameters; any other index uses a default-constructed set.
    const CUbiquitousJointSet parameters
        = set >= 0 && set <= 2 ? joints.sets[set] : CUbiquitousJointSet {};
    double stresses[3];
    GetValues(request, ResultQuantity::Sxx, 3, stresses);
    const double sxx = stresses[0], syy = stresses[1], sxy = stresses[2];
    if (IsUnset(sxx) || IsUnset(syy) || IsUnset(sxy))
        return DBL_MAX;
    // The inclination is folded into the range 0 to 360; for example, -30 becomes 330.
    double inclination = std::fmod(parameters.inclination, 360.0);
    if (inclination < 0.0)
        inclination += 360.0;
    double shear = 0.0, normal = 0.0;
    PlaneStresses(sxx, syy, sxy, inclination * kRadiansPerDegree, shear, normal);
    // A plane with practically no shear gets the capped factor instead of a division by near zero.
    if (shear <= 1e-9)
        return kMaxFactor;
    double factor = kMaxFactor;
    // Barton-Bandis: a normal stress that is not compressive gives 0. The mobilised angle is jrc
    // log10(jcs / normal) plus the friction angle, never taken below the friction angle and capped
    // at 70 degrees. For example, jrc 10, jcs 100, normal 1 and friction 30 give 50 degrees.
    if (joints.criterion == kJointBartonBandis) {
        if (normal <= 0.0)
            return 0.0;
        const double angle
            = parameters.jrc * std::log10(parameters.jcs / normal) + parameters.frictionAngle;
        const double strength = angle > 70.0
            ? normal * kTan70
            : normal * std::tan(std::max(parameters.frictionAngle, angle) * kRadiansPerDegree);
        factor = strength / shear;
    } else if (joints.criterion == kJointMohrCoulomb) {
        // Mohr-Coulomb joints give 0 under tension, while a normal stress of exactly zero leaves
        // cohesion alone to resist the shear.
        if (normal < 0.0)
            return 0.0;
        factor = (parameters.cohesion
                  + normal * std::tan(parameters.frictionAngle * kRadiansPerDegree))
            / shear;
    }
    // A joint criterion matching neither branch keeps the initial kMaxFactor.
    return std::min(kMaxFactor, factor);
}

double CResultCalculator::GetUbiquitousJointStrengthFactor(const CResultRequest &request,
                                                           const CModelRecord &model,
                                                           const CUbiquitousJointSettings &joints,
                                                           int stage, int referenceStage) const
{
    // The result is the least of the joint sets' factors, each clamped to 0 to kMaxFactor, and of
    // the intact rock's factor when includeRock is set. Any unset factor makes the whole result
    // unset.
    double result = kMaxFactor;
    // Sets beyond the third carry no parameters, so one of them stands for all.
    const int sets = std::min(joints.numSets, 4);
    for (int i = 0; i < sets; ++i) {
        const double factor = GetJointStrengthFactor(request, joints, i);
        if (IsUnset(factor))
            return DBL_MAX;
        result = std::min(result, std::clamp(factor, 0.0, kMaxFactor));
    }
    if (joints.includeRock) {
        const double rock = GetStrengthFactor(request, model, stage, referenceStage);
        if (IsUnset(rock))
            return DBL_MAX;
        // The rock factor is not clamped, so its -1 for tension or a negative difference-mode
        // value can become the result.
        result = std::min(result, rock);
    }
    return result;
}

// Parameters fixed in Prepare are blended when FixedStrength gives an entry for the key. Otherwise
// the material's parameters are looked up at the node's position.
double CVisibleStressEvaluator::StrengthFactor(int node, int key, const double *stresses) const
{
    const CResultCalculator::StrengthInvariants invariants
        = InvariantsOf(stresses[0], stresses[1], stresses[2], stresses[3]);
    if (const MaterialStrength *strength = FixedStrength(key))
        return Blended(invariants, stresses[4], strength->peakCode, strength->peak,
                       strength->residualCode, strength->residual);
    return PointStrengthFactor(node, key, invariants, stresses[4]);
}

// Terms are marked known only for Mohr-Coulomb. For example, cohesion 10, friction 30 degrees and
// tensile strength 5 give cohesionCos of about 8.66, frictionSin of 0.5 and a tensionLimit of -5.
CVisibleStressEvaluator::MaterialStrength::MohrCoulombTerms
CVisibleStressEvaluator::MohrCoulombTermsOf(int code, const StrengthParameters &parameters)
{
    // As the factor's formula works them out, node by node.
    MaterialStrength::MohrCoulombTerms terms;
    if (code != kStrengthMohrCoulomb)
        return terms;
    const double friction = parameters[1] * kRadiansPerDegree;
    terms.known = true;
    terms.cohesionCos = parameters[0] * std::cos(friction);
    terms.frictionSin = std::sin(friction);
    terms.tensionLimit = -std::fabs(parameters[2]);
    return terms;
}

// Fetches peak and residual parameters at the node's position on every call, even for an unyielded
// node, and then blends them.
double CVisibleStressEvaluator::PointStrengthFactor(
    int node, int key, const CResultCalculator::StrengthInvariants &invariants,
    double yielded) const
{
    // The node's position is what the point-dependent Mohr-Coulomb cohesion and friction are
    // looked up at.
    const QPointF point = m_calculator->GetPosition(node);
    StrengthParameters peak, residual;
    const int peakCode
        = CResultCalculator::GetMaterialStrength(*m_model, key, false, m_stage, point, peak);
    const int residualCode
        = CResultCalculator::GetMaterialStrength(*m_model, key, true, m_stage, point, residual);
    return Blended(invariants, yielded, peakCode, peak, residualCode, residual);
}

// Here rather than with the other quantities' passes, so that the factor's functions above are
// compiled into the loop: a node's factor is the same arithmetic as EvaluateNodesOf's, without
// a call for each step of it.
[[gnu::flatten]] void CVisibleStressEvaluator::StrengthFactorsOf(int begin, int end,
                                                                 std::int32_t *keys,
                                                                 double *values) const
{
    // StrengthStressesOf fills the five values from the node's means. The choice between fixed and
    // per-point parameters then follows StrengthFactor exactly.
    ForEachNodeWithMeans(begin, end, keys, values, [&](int node, int key, const double *nodeMeans) {
        double stresses[5];
        StrengthStressesOf(node, nodeMeans, stresses);
        // StrengthFactor's arithmetic, taken in here.
        const CResultCalculator::StrengthInvariants invariants
            = InvariantsOf(stresses[0], stresses[1], stresses[2], stresses[3]);
        const MaterialStrength *strength = FixedStrength(key);
        values[node] = strength
            ? Blended(invariants, stresses[4], strength->peakCode, strength->peak,
                      strength->residualCode, strength->residual)
            : PointStrengthFactor(node, key, invariants, stresses[4]);
    });
}
