// The two Hoek-Brown criteria: reference values of their envelopes, the tension cut-offs, the
// unit presets and the agreement of the closed-form shear strength with the secant solution.
#include "model/generalized_hoek_brown.h"
#include "model/hoek_brown_criterion.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Shear strength on the failure plane found by the secant search for sigmaN (which meets sigmaN
// to 1e-9 * sigci).
double SecantShearStrength(CStrengthCriterion &criterion, double sigmaN, double sigci)
{
    // The search reports DBL_MAX when it finds no sigma3. The tolerance scales with sigci so that
    // the same check holds in any unit, for example 3e-8 when sigci is 30.
    const double sigma3 = criterion.GetSigma3AtNormalStress(sigmaN);
    EXPECT_NE(sigma3, DBL_MAX) << "no solution at sigmaN " << sigmaN;
    EXPECT_NEAR(criterion.GetNormalStress(sigma3), sigmaN, 1e-9 * sigci);
    return criterion.GetShearStress(sigma3);
}

} // namespace

TEST(GeneralizedHoekBrownTest, DefaultsGiveThePublishedRockMassConstants)
{
    CGeneralizedHoekBrown criterion;
    // The expected constants are pinned to full double precision. The tensile strength equals -s *
    // sigci / mb, and sigma1 at zero confinement is sigci * s^a, that is 30 * 0.003866^0.5057,
    // about 1.807; GetSigma3Max is sigci / 4 in every case in this file.
    EXPECT_EQ(criterion.GetSigci(), 30.0);
    EXPECT_DOUBLE_EQ(criterion.GetMb(), 1.6767724875179706);
    EXPECT_DOUBLE_EQ(criterion.GetS(), 0.0038659201394728076);
    EXPECT_DOUBLE_EQ(criterion.GetA(), 0.5057335599243188);
    EXPECT_DOUBLE_EQ(criterion.GetTensileStrength(), -0.06916716790592095);
    EXPECT_DOUBLE_EQ(criterion.GetSigma1(0.0), 1.8068165655327586);
    EXPECT_EQ(criterion.GetSigma3Max(), 7.5);
}

TEST(GeneralizedHoekBrownTest, BelowTheTensionCutOffThereIsNoStrength)
{
    CGeneralizedHoekBrown criterion;
    const double tensile = criterion.GetTensileStrength();
    // The two factors multiply to within about 1e-18 of one, so justBelow sits at the cut-off to
    // within rounding. There sigma1 reads 0, the failure plane carries the tensile strength itself
    // and the shear is 0.
    const double justBelow = 0.999999999 * tensile * (1.0 + 1e-9);
    EXPECT_EQ(criterion.GetSigma1(justBelow), 0.0);
    EXPECT_EQ(criterion.GetNormalStress(justBelow), tensile);
    EXPECT_EQ(criterion.GetShearStress(justBelow), 0.0);
    // The tensile strength is negative, so 0.999999 of it lies slightly on the compressive side of
    // the cut-off, inside the envelope, where sigma1 exceeds sigma3.
    const double justAbove = 0.999999 * tensile;
    EXPECT_GT(criterion.GetSigma1(justAbove), justAbove);
}

TEST(GeneralizedHoekBrownTest, ShearStrengthBeyondTheTensileFloorIsZeroAtTheTensileStrength)
{
    CGeneralizedHoekBrown criterion;
    const double tensile = criterion.GetTensileStrength();
    // For each of the three normal stresses, from just inside the cut-off to twice the tensile
    // strength, the call succeeds with zero shear and records the tensile strength as sigma3, both
    // in the stored solution and from the direct search.
    for (double sigmaN : {0.9999 * tensile, tensile, 2.0 * tensile}) {
        double tau = -1.0;
        EXPECT_TRUE(criterion.GetShearStrength(sigmaN, tau));
        EXPECT_EQ(tau, 0.0);
        EXPECT_EQ(criterion.GetLastSigma3Solution(), tensile);
        EXPECT_EQ(criterion.GetSigma3AtNormalStress(sigmaN), tensile);
    }
}

TEST(GeneralizedHoekBrownTest, SecantShearStrengthLiesOnTheFailurePlaneOfItsSigma3)
{
    CGeneralizedHoekBrown criterion;
    // The values run from just inside the tensile strength of about -0.069 to beyond the sigma3
    // range; for each, the recorded sigma3 must give back sigmaN on its failure plane and a
    // positive shear equal to GetShearStrength's result.
    for (double sigmaN : {-0.05, 0.0, 0.3, 2.0, 8.0}) {
        double tau = -1.0;
        ASSERT_TRUE(criterion.GetShearStrength(sigmaN, tau)) << sigmaN;
        const double sigma3 = criterion.GetLastSigma3Solution();
        EXPECT_NEAR(criterion.GetNormalStress(sigma3), sigmaN, 30.0 * 1e-9) << sigmaN;
        EXPECT_DOUBLE_EQ(tau, criterion.GetShearStress(sigma3)) << sigmaN;
        EXPECT_GT(tau, 0.0) << sigmaN;
    }
}

TEST(GeneralizedHoekBrownTest, UnitChangeLoadsThePresetUnlessEitherListHoldsPoints)
{
    // With both lists empty, switching to kPa loads the preset: sigci 30000, and the tensile
    // strength and sigma3 limit both scale by 1000, while the dimensionless mb keeps its default.
    // A point in either list keeps sigci at 30, although SetUnitCode still reports success.
    const std::vector<double> point = {1.0};
    {
        CGeneralizedHoekBrown criterion;
        EXPECT_TRUE(criterion.SetUnitCode(kStressUnitKPa));
        EXPECT_EQ(criterion.GetSigci(), 30000.0);
        EXPECT_DOUBLE_EQ(criterion.GetTensileStrength(), -69.16716790592095);
        EXPECT_EQ(criterion.GetSigma3Max(), 7500.0);
        EXPECT_EQ(criterion.GetMb(), CGeneralizedHoekBrown().GetMb());
    }
    {
        CGeneralizedHoekBrown criterion;
        criterion.SetDataPoints(1, point, point);
        EXPECT_TRUE(criterion.SetUnitCode(kStressUnitKPa));
        EXPECT_EQ(criterion.GetSigci(), 30.0);
    }
    {
        CGeneralizedHoekBrown criterion;
        criterion.SetDataPoints2(1, point, point);
        EXPECT_TRUE(criterion.SetUnitCode(kStressUnitPsi));
        EXPECT_EQ(criterion.GetSigci(), 30.0);
    }
}

TEST(GeneralizedHoekBrownTest, UnitPresetsFollowTheUnitCode)
{
    // Presets are indexed by unit code, and index 0 is the default megapascal value of 30.
    const double presets[] = {30, 30000, 3000, 4, 600, 4350, 600000, 300};
    for (int code = kStressUnitCount - 1; code >= 0; --code) {
        CGeneralizedHoekBrown criterion;
        // A new criterion already has code 0, and setting the current code is refused, so for code
        // 0 the test first moves to code 1 so that the preset is reloaded. For every other code
        // the first call asks for 0, which a new criterion refuses.
        criterion.SetUnitCode(code == 0 ? 1 : 0); // leave the default code first where needed
        criterion.SetUnitCode(code);
        EXPECT_EQ(criterion.GetSigci(), presets[code]) << "code " << code;
    }
}

TEST(GeneralizedHoekBrownTest, ParameterChangeForgetsDerivedValues)
{
    CGeneralizedHoekBrown criterion;
    // A reference value, a Mohr-Coulomb line and a shear solution are stored first. SetParameters
    // clears all three and resets the sigma3 limit from the new sigci: 50 / 4 = 12.5.
    criterion.SetReferenceValue(4.0);
    criterion.SetMohrCoulombValues(0.5, 1.0);
    double tau = 0.0;
    criterion.GetShearStrength(1.0, tau);
    ASSERT_NE(criterion.GetLastSigma3Solution(), 0.0);
    criterion.SetParameters(50.0, 12.0, 60.0, 0.5);
    EXPECT_EQ(criterion.GetReferenceValue(), DBL_MAX);
    EXPECT_EQ(criterion.GetMohrCoulombSigma1(0.0), DBL_MAX);
    EXPECT_EQ(criterion.GetLastSigma3Solution(), 0.0);
    EXPECT_EQ(criterion.GetSigma3Max(), 12.5);
}

// At a = 0.5 the generalized criterion answers with the closed form; it has to agree with the
// secant search on the same envelope, and with the plain Hoek-Brown criterion.
TEST(GeneralizedHoekBrownTest, ClosedFormEqualsTheSecantSolutionAtExponentOneHalf)
{
    CGeneralizedHoekBrown criterion;
    // With GSI 100 and D 0, mb equals the second argument, s is 1 and a is exactly 0.5, so the
    // plain criterion built from 30, 10 and 1 describes the same envelope.
    criterion.SetParameters(30.0, 10.0, 100.0, 0.0); // mb = 10, s = 1, a = 0.5 exactly
    ASSERT_EQ(criterion.GetA(), 0.5);
    ASSERT_EQ(criterion.GetS(), 1.0);
    CHoekBrownCriterion plain;
    plain.SetParameters(30.0, 10.0, 1.0);
    // With mb 10 and s 1 the tensile strength is 15 * (10 - sqrt(104)), about -2.97, so -2.5 still
    // lies inside the cut-off.
    for (double sigmaN : {-2.5, -1.0, 0.0, 1.0, 5.0, 20.0}) {
        double closed = -1.0;
        ASSERT_TRUE(criterion.GetShearStrength(sigmaN, closed));
        // The closed form must agree with the secant search to within 1e-7 and with the plain
        // criterion to double precision; the instantaneous cohesion is the intercept of the
        // tangent, tau - sigmaN * tan(phi).
        EXPECT_NEAR(closed, SecantShearStrength(criterion, sigmaN, 30.0), 1e-7) << sigmaN;
        double plainClosed = -1.0;
        plain.GetShearStrength(sigmaN, plainClosed);
        EXPECT_DOUBLE_EQ(plainClosed, closed) << sigmaN;
        EXPECT_TRUE(std::isfinite(criterion.GetInstantaneousFrictionAngle()));
        EXPECT_NEAR(criterion.GetInstantaneousCohesion(),
                    closed - sigmaN * std::tan(criterion.GetInstantaneousFrictionAngle()), 1e-9);
    }
}

TEST(GeneralizedHoekBrownTest, EnvelopesAtTheEdgesOfTheParameterRangeStayFinite)
{
    struct Case
    {
        const char *name;
        double gsi;
        double disturbance;
    };
    // According to their labels, GSI 110 pushes a below 0.5, D 3 drives s to 0 and GSI 1 with D 1
    // gives very weak rock.
    const Case cases[] = {
        {"a = 0.5 and s = 1", 100.0, 0.0},
        {"a below 0.5", 110.0, 0.0},
        {"s = 0 (D = 3)", 50.0, 3.0},
        {"very weak rock", 1.0, 1.0},
    };
    for (const Case &c : cases) {
        CGeneralizedHoekBrown criterion;
        criterion.SetParameters(30.0, 10.0, c.gsi, c.disturbance);
        const double tensile = criterion.GetTensileStrength();
        // Each envelope is sampled from its tensile strength up to 7.5; the shear strength is only
        // checked for finiteness when the call reports success.
        for (double sigma3 : {tensile, 0.5 * tensile, 0.0, 1.0, 7.5}) {
            EXPECT_TRUE(std::isfinite(criterion.GetSigma1(sigma3))) << c.name << " " << sigma3;
            EXPECT_TRUE(std::isfinite(criterion.GetNormalStress(sigma3)))
                << c.name << " " << sigma3;
            EXPECT_TRUE(std::isfinite(criterion.GetShearStress(sigma3))) << c.name << " " << sigma3;
        }
        for (double sigmaN : {tensile, 0.0, 2.0}) {
            double tau = 0.0;
            if (criterion.GetShearStrength(sigmaN, tau)) {
                EXPECT_TRUE(std::isfinite(tau)) << c.name << " " << sigmaN;
            }
        }
    }
}

TEST(HoekBrownCriterionTest, DefaultsHaveNoTensileStrength)
{
    CHoekBrownCriterion criterion;
    // The plain criterion defaults to zero tensile strength with the same sigma3 limit of 7.5.
    EXPECT_EQ(criterion.GetTensileStrength(), 0.0);
    EXPECT_EQ(criterion.GetSigma3Max(), 7.5);
}

TEST(HoekBrownCriterionTest, BaseWithoutCohesionIsFlooredAtOneMillionth)
{
    CHoekBrownCriterion criterion;
    // At sigma3 = 0, sigma1 is sigci * sqrt(s); with s floored at 1e-6 that gives 30 * 0.001 =
    // 0.03 instead of zero.
    EXPECT_DOUBLE_EQ(criterion.GetSigma1(0.0), 0.03);
    EXPECT_TRUE(std::isfinite(criterion.GetNormalStress(0.0)));
    EXPECT_TRUE(std::isfinite(criterion.GetShearStress(0.0)));
}

TEST(HoekBrownCriterionTest, ShearStrengthAtZeroWithoutCohesionIsZeroWithAVerticalTangent)
{
    CHoekBrownCriterion criterion;
    double tau = -1.0;
    // At zero normal stress without cohesion the envelope rises vertically: the friction angle
    // reads pi / 2 and the cohesion DBL_MAX, since a vertical tangent has no intercept.
    EXPECT_TRUE(criterion.GetShearStrength(0.0, tau));
    EXPECT_EQ(tau, 0.0);
    EXPECT_EQ(criterion.GetInstantaneousFrictionAngle(), std::numbers::pi / 2.0);
    EXPECT_EQ(criterion.GetInstantaneousCohesion(), DBL_MAX);
}

TEST(HoekBrownCriterionTest, GetParametersWritesSigciMbAndS)
{
    CHoekBrownCriterion criterion;
    // GetParameters writes sigci, mb and s in that order. The tensile strength is sigci / 2 * (mb
    // - sqrt(mb^2 + 4s)), here 25 * (5 - sqrt(25.04)), about -0.1, and the sigma3 limit is 50 / 4.
    criterion.SetParameters(50.0, 5.0, 0.01);
    double sigci = 0.0, mb = 0.0, s = 0.0;
    criterion.GetParameters(sigci, mb, s);
    EXPECT_EQ(sigci, 50.0);
    EXPECT_EQ(mb, 5.0);
    EXPECT_EQ(s, 0.01);
    EXPECT_DOUBLE_EQ(criterion.GetTensileStrength(), 25.0 * (5.0 - std::sqrt(25.04)));
    EXPECT_EQ(criterion.GetSigma3Max(), 12.5);
}

TEST(HoekBrownCriterionTest, OnlyPointsOfTheFirstListKeepTheParametersOnAUnitChange)
{
    const std::vector<double> point = {1.0};
    CHoekBrownCriterion secondOnly;
    // Unlike the generalized criterion, a point in the second list alone does not stop the ksf
    // preset from loading, while a point in the first list keeps sigci at 30; repeating the same
    // code is refused.
    secondOnly.SetDataPoints2(1, point, point);
    EXPECT_TRUE(secondOnly.SetUnitCode(kStressUnitKsf));
    EXPECT_EQ(secondOnly.GetSigci(), 600.0);

    CHoekBrownCriterion first;
    first.SetDataPoints(1, point, point);
    EXPECT_TRUE(first.SetUnitCode(kStressUnitKsf));
    EXPECT_EQ(first.GetSigci(), 30.0);
    EXPECT_FALSE(first.SetUnitCode(kStressUnitKsf));
}

TEST(HoekBrownCriterionTest, ClosedFormEqualsTheSecantSolution)
{
    struct Case
    {
        double sigci;
        double mb;
        double s;
    };
    // The cases are the generalized defaults' mb and s, a medium rock and intact rock with a
    // kPa-sized sigci; the normal stresses run from half the tensile strength to a fifth of sigci,
    // with the tolerance scaled by sigci.
    const Case cases[] = {{30.0, 1.6767724875179706, 0.0038659201394728076},
                          {100.0, 5.0, 0.01},
                          {30000.0, 10.0, 1.0}};
    for (const Case &c : cases) {
        CHoekBrownCriterion criterion;
        criterion.SetParameters(c.sigci, c.mb, c.s);
        const double tensile = criterion.GetTensileStrength();
        for (double sigmaN : {0.5 * tensile, 0.0, 0.01 * c.sigci, 0.2 * c.sigci}) {
            double closed = -1.0;
            criterion.GetShearStrength(sigmaN, closed);
            EXPECT_NEAR(closed, SecantShearStrength(criterion, sigmaN, c.sigci), 1e-7 * c.sigci)
                << "mb " << c.mb << " sigmaN " << sigmaN;
        }
    }
}

TEST(HoekBrownCriterionTest, FrictionlessEnvelopeHasTheStrengthOfItsMohrCircle)
{
    CHoekBrownCriterion criterion;
    // With mb 0 and s 0.04 every Mohr circle at failure has diameter 30 * 0.2 = 6, so the envelope
    // is flat at tau 3 with zero friction at every sigmaN.
    criterion.SetParameters(30.0, 0.0, 0.04); // sigma1 - sigma3 = 30 * 0.2 everywhere
    for (double sigmaN : {0.0, 1.0, 10.0}) {
        double closed = -1.0;
        criterion.GetShearStrength(sigmaN, closed);
        EXPECT_DOUBLE_EQ(closed, 3.0) << sigmaN;
        EXPECT_EQ(criterion.GetInstantaneousFrictionAngle(), 0.0);
        EXPECT_NEAR(SecantShearStrength(criterion, sigmaN, 30.0), 3.0, 1e-9) << sigmaN;
    }
}

// On a frictionless envelope the failure plane at the tensile end carries -3, not the tensile
// strength -6: a target of -3.5 lies in the gap, the search stalls at its floor and must say so.
TEST(HoekBrownCriterionTest, StalledNormalStressSearchReportsNoSolution)
{
    CHoekBrownCriterion criterion;
    criterion.SetParameters(30.0, 0.0, 0.04);
    ASSERT_DOUBLE_EQ(criterion.GetTensileStrength(), -6.0);
    // A failed search records no solution: the last sigma3 stays at its initial 0.
    EXPECT_EQ(criterion.GetSigma3AtNormalStress(-3.5), DBL_MAX);
    EXPECT_EQ(criterion.GetLastSigma3Solution(), 0.0);
}
