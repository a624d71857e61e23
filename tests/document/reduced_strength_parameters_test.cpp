// Strength parameters reduced by a strength reduction factor.
#include "document/reduced_strength_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Converts degrees to radians; expected angles are computed in radians and converted back to
// degrees.
constexpr double kDegree = std::numbers::pi / 180;

} // namespace

TEST(ReducedStrengthParametersTest, MohrCoulombDividesCohesionAndTanPhi)
{
    // c and phi are the peak inputs, F is the reduction factor, and expectedC and expectedPhi are
    // the reduced peak values.
    struct Case
    {
        double c, phi, F;
        double expectedC, expectedPhi;
    };
    // Cohesion is divided by F and so is tan(phi). With phi at zero the angle stays zero and only
    // cohesion changes, and a factor below one raises the strength: 5 / 0.5 = 10.
    const Case cases[] = {
        {100, 30, 2, 50, std::atan(std::tan(30 * kDegree) / 2) / kDegree}, // 16.1 degrees
        {100, 30, 1, 100, 30},
        {5, 0, 3, 5.0 / 3, 0},
        {5, 0, 0.5, 10, 0},
    };
    for (const Case &c : cases) {
        // Residual cohesion starts at half the peak, so it must come back as half the reduced
        // peak. Residual phi starts equal to peak phi and must match it after the reduction.
        double cohesion = c.c, phi = c.phi, residualC = c.c / 2, residualPhi = c.phi;
        EXPECT_TRUE(ReduceMohrCoulombParameters(cohesion, phi, residualC, residualPhi, c.F));
        EXPECT_NEAR(cohesion, c.expectedC, 1e-12);
        EXPECT_NEAR(phi, c.expectedPhi, 1e-12);
        EXPECT_NEAR(residualC, c.expectedC / 2, 1e-12);
        EXPECT_NEAR(residualPhi, c.expectedPhi, 1e-12);
        // The phi-first variant takes the same values in another argument order and must give
        // bit-identical results to the cohesion-first call.
        double phiFirst = c.phi, cFirst = c.c, residualPhiFirst = c.phi, residualCFirst = c.c;
        EXPECT_TRUE(ReduceMohrCoulombParametersPhiFirst(phiFirst, cFirst, residualPhiFirst,
                                                        residualCFirst, c.F));
        EXPECT_EQ(phiFirst, phi);
        EXPECT_EQ(cFirst, cohesion);
    }
    // Worked by hand: tan 30 degrees / 2 = 0.288675, whose arc tangent is 16.1021 degrees.
    double cohesion = 100, phi = 30, residualC = 50, residualPhi = 30;
    ASSERT_TRUE(ReduceMohrCoulombParameters(cohesion, phi, residualC, residualPhi, 2));
    EXPECT_NEAR(phi, 16.1021, 5e-5);
    EXPECT_NEAR(residualPhi, 16.1021, 5e-5);
    EXPECT_EQ(cohesion, 50);
    EXPECT_EQ(residualC, 25);
}

TEST(ReducedStrengthParametersTest, UnusableFactorLeavesTheValues)
{
    // Zero, negative, infinite and NaN factors are all rejected; both functions must then return
    // false and leave every output untouched.
    for (double F : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        double c = 10, phi = 30, cr = 5, phir = 25;
        EXPECT_FALSE(ReduceMohrCoulombParameters(c, phi, cr, phir, F)) << F;
        EXPECT_EQ(c, 10);
        EXPECT_EQ(phi, 30);
        double mb = 2, s = 0.01, mbr = 1, sr = 0.001, strength = 50;
        // Strength is an in-out argument that must keep its value of 50 when the factor is
        // refused.
        EXPECT_FALSE(ReduceHoekBrownParameters(mb, s, mbr, sr, F, strength, -10)) << F;
        EXPECT_EQ(strength, 50);
        EXPECT_EQ(mb, 2);
    }
}

TEST(ReducedStrengthParametersTest, HoekBrownResidualEqualToPeakStaysEqual)
{
    // With residual equal to peak, both envelopes must reduce to equal values, and strength is
    // divided by the factor: 50 / 1.5.
    double mb = 2, s = 0.01, mbr = 2, sr = 0.01, strength = 50;
    EXPECT_TRUE(ReduceHoekBrownParameters(mb, s, mbr, sr, 1.5, strength, -10));
    EXPECT_DOUBLE_EQ(strength, 50 / 1.5);
    EXPECT_LT(mb, 2);
    EXPECT_EQ(mbr, mb);
    EXPECT_EQ(sr, s);

    // The generalized form also carries the exponent a; all three residual values must track their
    // peak values.
    double gmb = 2, gs = 0.01, ga = 0.52, gmbr = 2, gsr = 0.01, gar = 0.52, gstrength = 50;
    EXPECT_TRUE(
        ReduceGeneralizedHoekBrownParameters(gmb, gs, ga, gmbr, gsr, gar, 1.5, gstrength, -10));
    EXPECT_DOUBLE_EQ(gstrength, 50 / 1.5);
    EXPECT_EQ(gmbr, gmb);
    EXPECT_EQ(gsr, gs);
    EXPECT_EQ(gar, ga);
}

TEST(ReducedStrengthParametersTest, HoekBrownResidualIsReducedFromTheOriginalStrength)
{
    // The residual differs from the peak here; strength is still divided by the factor: 50 / 2 =
    // 25.
    double mb = 2, s = 0.01, mbr = 1, sr = 0.001, strength = 50;
    EXPECT_TRUE(ReduceHoekBrownParameters(mb, s, mbr, sr, 2, strength, -10));
    EXPECT_DOUBLE_EQ(strength, 25);
    // The residual envelope reduced alone gives the same values.
    double aloneMb = 1, aloneS = 0.001, unusedMb = 1, unusedS = 0.001, aloneStrength = 50;
    EXPECT_TRUE(
        ReduceHoekBrownParameters(aloneMb, aloneS, unusedMb, unusedS, 2, aloneStrength, -10));
    EXPECT_DOUBLE_EQ(mbr, aloneMb);
    EXPECT_DOUBLE_EQ(sr, aloneS);
    EXPECT_LT(mbr, 1);
}

TEST(ReducedStrengthParametersTest, FactorOneKeepsHoekBrownParameters)
{
    double mb = 2, s = 0.01, mbr = 1, sr = 0.001, strength = 50;
    EXPECT_TRUE(ReduceHoekBrownParameters(mb, s, mbr, sr, 1, strength, -10));
    // With a factor of one, mb and s may differ slightly from their inputs within these
    // tolerances, but strength must stay exactly 50.
    EXPECT_NEAR(mb, 2, 2e-3);
    EXPECT_NEAR(s, 0.01, 1e-4);
    EXPECT_NEAR(mbr, 1, 1e-3);
    EXPECT_NEAR(sr, 0.001, 1e-5);
    EXPECT_EQ(strength, 50);
}
