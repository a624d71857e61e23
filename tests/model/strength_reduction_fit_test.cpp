// The fit of reduced Hoek-Brown parameters for a strength reduction factor.
#include "model/generalized_hoek_brown.h"
#include "model/hoek_brown_criterion.h"
#include "model/strength_reduction_fit.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// The default CGeneralizedHoekBrown constants as asserted in the Hoek-Brown tests, restated here
// so that the fits start from the default envelope.
constexpr double kDefaultMb = 1.6767724875179706;
constexpr double kDefaultS = 0.0038659201394728076;
constexpr double kDefaultA = 0.5057335599243188;

// Stops at the first NaN or infinity; an empty list counts as finite.
bool AllFinite(std::initializer_list<double> values)
{
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

} // namespace

TEST(StrengthReductionFitTest, GeneralizedFitAtFactorOneReturnsItsInput)
{
    struct Case
    {
        const char *name;
        double mb;
        double s;
        double a;
    };
    const Case cases[] = {
        {"defaults", kDefaultMb, kDefaultS, kDefaultA},
        {"a = 0.5 and s = 1 (no D exists)", 10.0, 1.0, 0.5},
        {"a = 0.5 (GSI 100, D 3)", 3.0, 0.01, 0.5},
        {"s = 1", 4.0, 1.0, 0.52},
        {"steep exponent", 0.8, 0.0001, 0.6},
    };
    for (const Case &c : cases) {
        CGeneralizedHoekBrown criterion;
        // The arguments are mb, s, a, sigci, a sigma3 limit, the factor and the misfit output. At
        // factor 1 every parameter comes back bit for bit with a misfit of exactly 0, even for a =
        // 0.5 with s = 1.
        double mb = c.mb, s = c.s, a = c.a, sigci = 30.0, misfit = -1.0;
        EXPECT_TRUE(criterion.FitReducedParameters(mb, s, a, sigci, 0.0, 1.0, misfit)) << c.name;
        EXPECT_EQ(mb, c.mb) << c.name;
        EXPECT_EQ(s, c.s) << c.name;
        EXPECT_EQ(a, c.a) << c.name;
        EXPECT_EQ(sigci, 30.0) << c.name;
        EXPECT_EQ(misfit, 0.0) << c.name;
    }
}

TEST(StrengthReductionFitTest, HoekBrownFitAtFactorOneReturnsItsInput)
{
    const double sets[][2] = {{kDefaultMb, kDefaultS}, {5.0, 0.01}, {10.0, 1.0}, {2.0, 0.0}};
    for (const auto &set : sets) {
        CHoekBrownCriterion criterion;
        // The Hoek-Brown fit takes mb, s, sigci, the limit, the factor and the misfit; s = 0 is
        // included and is also returned unchanged at factor 1.
        double mb = set[0], s = set[1], sigci = 50.0, misfit = -1.0;
        EXPECT_TRUE(criterion.FitReducedParameters(mb, s, sigci, -10.0, 1.0, misfit)) << set[0];
        EXPECT_EQ(mb, set[0]);
        EXPECT_EQ(s, set[1]);
        EXPECT_EQ(sigci, 50.0);
        EXPECT_EQ(misfit, 0.0);
    }
}

TEST(StrengthReductionFitTest, ExponentBelowOneHalfComesBackClampedAndFinite)
{
    CGeneralizedHoekBrown criterion;
    // Even at factor 1, an exponent below its range is returned clamped to 0.5 with mb and s
    // unchanged; the misfit is positive because the clamped envelope differs from the input.
    double mb = 3.0, s = 0.01, a = 0.45, sigci = 30.0, misfit = -1.0;
    EXPECT_TRUE(criterion.FitReducedParameters(mb, s, a, sigci, 0.0, 1.0, misfit));
    EXPECT_EQ(mb, 3.0);
    EXPECT_EQ(s, 0.01);
    EXPECT_EQ(a, 0.5);
    EXPECT_TRUE(std::isfinite(misfit));
    EXPECT_GT(misfit, 0.0);

    // The same far enough below 0.5 that the envelope has no Geological Strength Index.
    double mb2 = 3.0, s2 = 0.01, a2 = 0.3, sigci2 = 30.0, misfit2 = -1.0;
    // Here only finiteness and the lower bound on a are checked, because an exponent of 0.3
    // corresponds to no GSI.
    criterion.FitReducedParameters(mb2, s2, a2, sigci2, 0.0, 1.5, misfit2);
    EXPECT_TRUE(AllFinite({mb2, s2, a2, sigci2, misfit2}));
    EXPECT_GE(a2, 0.5);
}

// Shear strengths of the material divided by the factor, integrated over the fit's range: the
// scale against which a misfit is small or large.
double ScaleOfReducedStrength(CStrengthCriterion &material, double srf)
{
    // The range runs from the normal stress on the failure plane at the tensile strength to the
    // one at the sigma3 limit; each Gauss point must yield a shear strength, and the integral is
    // of the squared divided strength.
    const double lower = material.GetNormalStress(material.GetTensileStrength());
    const double upper = material.GetNormalStress(material.GetSigma3Max());
    const strength::GaussValues sigmaN = strength::GaussNormalStresses(lower, upper);
    strength::GaussValues squared {};
    for (int i = 0; i < strength::kGaussPointCount; ++i) {
        double tau = 0.0;
        EXPECT_TRUE(material.GetShearStrength(sigmaN[i], tau));
        squared[i] = (tau / srf) * (tau / srf);
    }
    return strength::GaussIntegral(lower, upper, squared);
}

TEST(StrengthReductionFitTest, GeneralizedFitFollowsTheDividedEnvelope)
{
    // The factors cover both weakening and strengthening. sigci is divided exactly by the factor,
    // the misfit must fall below a thousandth of the scale, and the parameters must stay in their
    // clamped ranges.
    for (double srf : {0.8, 1.3, 2.0, 4.0}) {
        CGeneralizedHoekBrown material;
        const double scale = ScaleOfReducedStrength(material, srf);
        CGeneralizedHoekBrown criterion;
        double mb = kDefaultMb, s = kDefaultS, a = kDefaultA, sigci = 30.0, misfit = -1.0;
        EXPECT_TRUE(criterion.FitReducedParameters(mb, s, a, sigci, 0.0, srf, misfit)) << srf;
        EXPECT_DOUBLE_EQ(sigci, 30.0 / srf);
        EXPECT_GE(misfit, 0.0);
        // The best starting vertex alone leaves between 3e-3 and 3e-2 of the scale.
        EXPECT_LT(misfit, 1e-3 * scale) << srf;
        EXPECT_TRUE(mb >= 0.0 && s >= 0.0 && s <= 1.0 && a >= 0.5 && a <= 1.0) << srf;
        // Above factor 1 the fitted envelope is weaker, so both mb and s must drop below the
        // defaults.
        if (srf > 1.0) {
            EXPECT_LT(mb, kDefaultMb) << srf;
            EXPECT_LT(s, kDefaultS) << srf;
        }
    }
}

TEST(StrengthReductionFitTest, HoekBrownFitFollowsTheDividedEnvelope)
{
    const double srf = 1.5;
    CHoekBrownCriterion criterion;
    double mb = 5.0, s = 0.01, sigci = 100.0, misfit = -1.0;
    EXPECT_TRUE(criterion.FitReducedParameters(mb, s, sigci, -25.0, srf, misfit));
    // sigci becomes 100 / 1.5, about 66.7; the fitted envelope is then compared with the divided
    // material at four fractions of the normal stress at sigma3 = 25.
    EXPECT_DOUBLE_EQ(sigci, 100.0 / srf);

    CHoekBrownCriterion material;
    material.SetParameters(100.0, 5.0, 0.01);
    CHoekBrownCriterion reduced;
    reduced.SetParameters(sigci, mb, s);
    const double upper = material.GetNormalStress(25.0);
    for (double fraction : {0.1, 0.3, 0.6, 0.9}) {
        const double sigmaN = fraction * upper;
        double own = 0.0, fitted = 0.0;
        material.GetShearStrength(sigmaN, own);
        reduced.GetShearStrength(sigmaN, fitted);
        // An envelope with a = 0.5 cannot follow the divided one exactly, only closely.
        EXPECT_NEAR(fitted, own / srf, 0.05 * own / srf) << sigmaN;
    }
}

TEST(StrengthReductionFitTest, EqualMisfitsCountAsConverged)
{
    // An envelope without strength: every vertex has misfit 0.
    CGeneralizedHoekBrown criterion;
    // With mb and s both zero the envelope carries no strength, so the fit must treat equal
    // misfits as convergence and return mb and s unchanged.
    double mb = 0.0, s = 0.0, a = 0.55, sigci = 30.0, misfit = -1.0;
    EXPECT_TRUE(criterion.FitReducedParameters(mb, s, a, sigci, 0.0, 2.0, misfit));
    EXPECT_EQ(misfit, 0.0);
    EXPECT_EQ(mb, 0.0);
    EXPECT_EQ(s, 0.0);
}

TEST(StrengthReductionFitTest, UnusableInputIsLeftAsItIsAndReportedAsFailed)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *name;
        double mb, s, sigci, srf, sigma3Limit;
    };
    // Each case breaks one input: a factor that is zero or negative, mb that is not a number,
    // negative s, zero sigci or an infinite sigma3 limit. Each must return false, set the misfit
    // to DBL_MAX and leave sigci and s as they were.
    const Case cases[] = {
        {"factor 0", 5.0, 0.01, 30.0, 0.0, 1.0},
        {"negative factor", 5.0, 0.01, 30.0, -2.0, 1.0},
        {"mb not a number", nan, 0.01, 30.0, 2.0, 1.0},
        {"negative s", 5.0, -0.1, 30.0, 2.0, 1.0},
        {"no compressive strength", 5.0, 0.01, 0.0, 2.0, 1.0},
        {"infinite stress limit", 5.0, 0.01, 30.0, 2.0, HUGE_VAL},
    };
    for (const Case &c : cases) {
        CHoekBrownCriterion hoekBrown;
        double mb = c.mb, s = c.s, sigci = c.sigci, misfit = 0.0;
        EXPECT_FALSE(hoekBrown.FitReducedParameters(mb, s, sigci, c.sigma3Limit, c.srf, misfit))
            << c.name;
        EXPECT_EQ(misfit, DBL_MAX) << c.name;
        EXPECT_EQ(sigci, c.sigci) << c.name;
        EXPECT_EQ(s, c.s) << c.name;

        if (std::isinf(c.sigma3Limit))
            continue; // the generalized fit does not use the limit
        CGeneralizedHoekBrown generalized;
        double gmb = c.mb, gs = c.s, a = 0.55, gsigci = c.sigci, gmisfit = 0.0;
        EXPECT_FALSE(
            generalized.FitReducedParameters(gmb, gs, a, gsigci, c.sigma3Limit, c.srf, gmisfit))
            << c.name;
        EXPECT_EQ(gmisfit, DBL_MAX) << c.name;
        EXPECT_EQ(gsigci, c.sigci) << c.name;
    }
}

TEST(StrengthReductionFitTest, StartingSimplexReplacesVerticesOutsideTheUsefulRange)
{
    struct Case
    {
        const char *name;
        strength::FitPoint input;
        double srf;
        int vertex;
        strength::FitPoint expected;
    };
    // Vertex coordinates are ordered mb, s, a. At factor 1, vertex 0 is the input itself; for
    // strong rock, fixed values replace vertices that fall outside the useful range, for example
    // {30, 0.9, 0.5} at factor 0.5 starts from {30, 0.55, 0.5}.
    const Case cases[] = {
        {"factor 1 starts at the input", {2.0, 0.1, 0.52}, 1.0, 0, {2.0, 0.1, 0.52}},
        {"large exponent capped", {2.0, 0.1, 0.52}, 2.0, 1, {0.5, 0.1 / 3.0, 0.85}},
        {"strong rock below factor 1", {30.0, 0.9, 0.5}, 0.5, 0, {30.0, 0.55, 0.5}},
        {"strong rock, second vertex", {30.0, 0.9, 0.5}, 0.5, 1, {30.0, 0.6, 0.55}},
        {"strong rock, third vertex", {30.0, 0.9, 0.5}, 0.5, 2, {45.0, 0.8, 0.6}},
        {"strong rock, fourth vertex", {30.0, 0.9, 0.5}, 0.5, 3, {20.0, 0.51, 0.51}},
        {"strong rock above factor 1", {80.0, 1.5, 1.0}, 1.5, 2, {35.0, 0.5, 0.85}},
        {"strong rock above factor 1, fourth", {80.0, 1.5, 1.0}, 1.5, 3, {45.0, 0.75, 0.9}},
    };
    for (const Case &c : cases) {
        // One vertex is compared per case, each coordinate to double precision.
        const strength::FitPoint vertex = strength::StartingSimplex(c.input, c.srf)[c.vertex];
        for (int j = 0; j < 3; ++j)
            EXPECT_DOUBLE_EQ(vertex[j], c.expected[j]) << c.name << " coordinate " << j;
    }
}

TEST(StrengthReductionFitTest, ResultsAndTrialPointsAreClampedToTheirRanges)
{
    // ClampFitResult limits mb only from below (70 stays), s to [0, 1] and a to [0.5, 1];
    // ClampTrialPoint additionally caps mb at 50.
    const strength::FitPoint result = strength::ClampFitResult({70.0, 1.2, 0.3});
    EXPECT_EQ(result[0], 70.0);
    EXPECT_EQ(result[1], 1.0);
    EXPECT_EQ(result[2], 0.5);
    const strength::FitPoint negative = strength::ClampFitResult({-1.0, -0.5, 1.5});
    EXPECT_EQ(negative[0], 0.0);
    EXPECT_EQ(negative[1], 0.0);
    EXPECT_EQ(negative[2], 1.0);
    const strength::FitPoint trial = strength::ClampTrialPoint({70.0, 1.2, 0.3});
    EXPECT_EQ(trial[0], 50.0);
    EXPECT_EQ(trial[1], 1.0);
    EXPECT_EQ(trial[2], 0.5);
}

TEST(StrengthReductionFitTest, GaussRuleIntegratesPolynomialsExactly)
{
    // The integral of x^4 from -1 to 2 is (32 + 1) / 5 = 6.6; every Gauss point must lie strictly
    // inside the interval.
    const double lower = -1.0, upper = 2.0;
    const strength::GaussValues x = strength::GaussNormalStresses(lower, upper);
    strength::GaussValues fourthPower {};
    for (int i = 0; i < strength::kGaussPointCount; ++i) {
        EXPECT_GT(x[i], lower);
        EXPECT_LT(x[i], upper);
        fourthPower[i] = std::pow(x[i], 4);
    }
    EXPECT_NEAR(strength::GaussIntegral(lower, upper, fourthPower), 33.0 / 5.0, 1e-8);
}

// The minimiser on its own: a straight-line "envelope" tau = mb' + s' * sigmaN whose best
// parameters for the divided target are known.
TEST(StrengthReductionFitTest, SimplexFindsTheBestParametersOfAKnownProblem)
{
    const double srf = 2.0;
    const double lower = 0.0, upper = 4.0;
    const strength::GaussValues sigmaN = strength::GaussNormalStresses(lower, upper);
    strength::GaussValues own {};
    for (int i = 0; i < strength::kGaussPointCount; ++i)
        own[i] = srf * (3.0 + 0.4 * sigmaN[i]);
    const auto line = [](const strength::FitPoint &p, const strength::GaussValues &normal,
                         strength::GaussValues &tau) {
        for (int i = 0; i < strength::kGaussPointCount; ++i)
            tau[i] = p[0] + p[1] * normal[i];
    };
    // The start {8, 0.6, 0.5} is far from the answer; the line model reads only its first two
    // coordinates, and the fit must converge to within 1e-5 with a misfit below 1e-9.
    const strength::ReducedFit fit
        = strength::FitReducedEnvelope(2, {8.0, 0.6, 0.5}, srf, lower, upper, own, line);
    EXPECT_TRUE(fit.converged);
    EXPECT_NEAR(fit.parameters[0], 3.0, 1e-5);
    EXPECT_NEAR(fit.parameters[1], 0.4, 1e-5);
    EXPECT_LT(fit.misfit, 1e-9);
}
