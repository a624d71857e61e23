// Principal stresses, invariants, plane stresses and strength factors of the result calculator,
// checked against closed forms written with the principal stresses (the classical criteria
// scaled along a radial path in the deviatoric plane), not with the invariants.
#include "closed_form_strength.h"
#include "model/model_record.h"
#include "results/result_calculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <numbers>

using namespace closedform;

namespace {

constexpr double kPi = std::numbers::pi;
// Converts degrees to radians; the joint cases use it for tan 40 degrees.
constexpr double kDegree = kPi / 180.0;

// One row of the strength-factor table. The row's four stress components go to
// ComputeStrengthFactor with its criterion code and parameters, and the returned factor must come
// within 1e-4 of expected.
struct FactorCase
{
    const char *name;
    double sxx, syy, sxy, szz;
    int code;
    StrengthParameters parameters;
    double expected;
};

} // namespace

TEST(PrincipalStressTest, PrincipalStressesAndDirectionOfSigma1)
{
    // ComputePrincipalStresses2D overwrites its three arguments in place: sxx becomes sigma 1, syy
    // becomes sigma 3 and sxy becomes the direction of sigma 1 in degrees. For example, (5, 5, 3)
    // has centre 5 and radius 3, so it gives 8, 2 and 45 degrees, and flipping the sign of sxy
    // turns the direction to 135.
    struct Case
    {
        double sxx, syy, sxy;
        double sigma1, sigma3, direction;
        bool isotropic;
    };
    const Case cases[] = {
        {10, 2, 0, 10, 2, 0, false},
        {2, 10, 0, 10, 2, 90, false},
        {5, 5, 3, 8, 2, 45, false},
        {5, 5, -3, 8, 2, 135, false},
        {4, 4, 0, 4, 4, 0, true},
        {100, 99.5, 0, 100, 99.5, 0, true}, // 0.01 (|s1| + |s3|) exceeds the difference
    };
    for (const Case &c : cases) {
        // These are copies, because the call writes its results back into the same variables.
        double sxx = c.sxx, syy = c.syy, sxy = c.sxy;
        EXPECT_EQ(CResultCalculator::ComputePrincipalStresses2D(sxx, syy, sxy), c.isotropic)
            << c.sxx << " " << c.syy << " " << c.sxy;
        EXPECT_NEAR(sxx, c.sigma1, 1e-12);
        EXPECT_NEAR(syy, c.sigma3, 1e-12);
        EXPECT_NEAR(sxy, c.direction, 1e-9);
    }
}

// A node whose in-plane stresses are equal (7, 7, 0) keeps its sigma 1 but reports FLT_MAX as its
// direction, which marks the direction as unset.
TEST(PrincipalStressTest, IsotropicNodeReportsNoDirection)
{
    CResultCalculator calculator;
    calculator.Resize(1);
    calculator.ResetCurrent();
    // The arguments are sxx, syy, sxy and szz, then key 1 and an unyielded flag. The request below
    // reads the node back under the same key.
    calculator.AddStressSample(0, 7, 7, 0, 3, 1, false);
    calculator.FinishCurrent();
    CResultRequest request;
    request.key = 1;
    request.node = 0;
    EXPECT_EQ(calculator.GetPrincipalDirection(request), FLT_MAX);
    EXPECT_EQ(calculator.GetSigma1(request), 7);
}

TEST(InvariantTest, LodeAngleSpansTheCompressionAndTensionMeridians)
{
    struct Case
    {
        double sx, sy, sz;
        double lode;
    };
    // Compression counts as positive here, so uniaxial compression lies on the -pi/6 meridian and
    // uniaxial tension on +pi/6.
    const Case cases[] = {
        {10, 0, 0, -kPi / 6}, // uniaxial compression
        {-10, 0, 0, kPi / 6}, // uniaxial tension
        {10, 5, 0, 0}, // pure shear plus a mean stress
        {3, 3, 3, 0}, // hydrostatic: J2 below 1e-9
    };
    for (const Case &c : cases) {
        double i1 = 0, j2 = 0, lode = 0, mean = 0;
        // The mean is returned through the optional pointer; the second call below leaves it out.
        CResultCalculator::ComputeInvariants(c.sx, c.sy, c.sz, 0, 0, 0, i1, j2, lode, &mean);
        // asin is steep at the meridians: a rounding of B by 1e-16 moves the angle by 1e-8.
        EXPECT_NEAR(lode, c.lode, 1e-7) << c.sx << " " << c.sy << " " << c.sz;
        EXPECT_DOUBLE_EQ(i1, c.sx + c.sy + c.sz);
        EXPECT_DOUBLE_EQ(mean, i1 / 3);
    }
    double i1 = 0, j2 = 0, lode = 0;
    CResultCalculator::ComputeInvariants(1, 2, 3, 4, 5, 6, i1, j2, lode);
    // The normal part gives ((1-2)^2 + (2-3)^2 + (3-1)^2) / 6 = 6/6. The shear components 4, 5 and
    // 6 then add their full squares, 16 + 25 + 36.
    EXPECT_DOUBLE_EQ(j2, (1.0 + 1.0 + 4.0) / 6.0 + 16 + 25 + 36);
}

TEST(InvariantTest, MeanAndDeviatoricStressOfARequest)
{
    CResultCalculator calculator;
    calculator.Resize(1);
    // The sample is added without ResetCurrent, right after Resize.
    calculator.AddStressSample(0, 10, 0, 0, 0, 1, false);
    calculator.FinishCurrent();
    CResultRequest request;
    request.key = 1;
    request.node = 0;
    EXPECT_NEAR(calculator.GetMeanStress(request), 10.0 / 3, 1e-12);
    // For (10, 0, 0), J2 = (100 + 0 + 100) / 6 = 100/3, and the von Mises value sqrt(3 J2) = 10.
    EXPECT_NEAR(calculator.GetDeviatoricStress(request), 10.0, 1e-12); // von Mises of uniaxial
}

TEST(PlaneStressTest, JointPlaneAtZeroDegrees)
{
    CResultCalculator calculator;
    calculator.Resize(2);
    calculator.AddStressSample(0, 5, 0, 0, 0, 1, false);
    calculator.AddStressSample(1, 0, 0, 1, 0, 1, false);
    calculator.FinishCurrent();
    CResultRequest request;
    request.key = 1;
    request.node = 0;
    double shear = -1, normal = -1;
    // On a plane at 0 the normal stress is syy and the shear stress is sxy. So node 0 (only sxx =
    // 5) carries nothing, and node 1 (sxy = 1) carries shear 1.
    calculator.GetPlaneStresses(request, 0.0, shear, normal);
    EXPECT_EQ(normal, 0);
    EXPECT_EQ(shear, 0);
    request.node = 1;
    calculator.GetPlaneStresses(request, 0.0, shear, normal);
    EXPECT_EQ(normal, 0);
    EXPECT_DOUBLE_EQ(shear, 1);
    // A plane at 90 degrees carries sxx as its normal stress.
    request.node = 0;
    calculator.GetPlaneStresses(request, kPi / 2, shear, normal);
    EXPECT_NEAR(normal, 5, 1e-12);
    // The shear tolerance is looser because cos(pi/2) is not exactly zero in doubles.
    EXPECT_NEAR(shear, 0, 1e-7);
    // No sample was added under key 43, so both outputs come back as DBL_MAX.
    request.key = 43;
    calculator.GetPlaneStresses(request, 0.0, shear, normal);
    EXPECT_EQ(shear, DBL_MAX);
    EXPECT_EQ(normal, DBL_MAX);
}

TEST(StrengthFactorTest, CriteriaAgainstHandValues)
{
    // Principal stresses 10, 5 and 2 (sigma z intermediate), mean 17/3, sqrt J2 = sqrt(98/6).
    const Principal3 state {10, 5, 2};
    // For (10, 5, 2), J2 = ((10-5)^2 + (5-2)^2 + (10-2)^2) / 6 = (25 + 9 + 64) / 6 = 98/6, and the
    // mean is 17/3.
    const double mean = 17.0 / 3, r = std::sqrt(98.0 / 6);
    const double mcCohesion = 1.0, mcFriction = 30.0;
    // Each lambda returns the criterion's major-stress strength at the given minor stress minus
    // the major stress. It is zero on the failure surface, and RadialFailureFactor finds the scale
    // at which that happens.
    const double mc = RadialFailureFactor(state, [&](double minor, double major) {
        return MohrCoulombStrength(minor, mcCohesion, mcFriction) - major;
    });
    const double hb = RadialFailureFactor(state, [](double minor, double major) {
        return GeneralizedHoekBrownStrength(minor, 2, 0.01, 50, 0.5) - major;
    });
    const double ghb = RadialFailureFactor(state, [](double minor, double major) {
        return GeneralizedHoekBrownStrength(minor, 2, 0.01, 50, 0.6) - major;
    });
    const double mcTension = RadialFailureFactor({1, 0, -2}, [](double minor, double major) {
        return MohrCoulombStrength(minor, 5, 30) - major;
    });
    EXPECT_NEAR(ghb, 1.1862449187785495, 1e-9); // the helper itself against a separate solve
    // Some rows reuse the same factor. "rotated" (6, 6, 4) has principal stresses 10 and 2, so it
    // expects the same value as (10, 2, 0). The row with a = 0.5 expects the ordinary Hoek-Brown
    // value. Some rows expect fixed values: 100 when the factor is capped, isotropic or under an
    // unknown code, and -1 when the least stress lies beyond the tensile strength. In the two
    // Mohr-Coulomb tension rows, -2 is beyond T = 1 but within T = 3.
    const FactorCase cases[] = {
        {"Mohr-Coulomb", 10, 2, 0, 5, kStrengthMohrCoulomb, {1, 30, 0, 0, 0}, mc},
        {"Mohr-Coulomb rotated", 6, 6, 4, 5, kStrengthMohrCoulomb, {1, 30, 0, 0, 0}, mc},
        {"Mohr-Coulomb capped", 10, 2, 0, 5, kStrengthMohrCoulomb, {1e6, 30, 0, 0, 0}, 100},
        {"Mohr-Coulomb tension", 1, -2, 0, 0, kStrengthMohrCoulomb, {5, 30, 1, 0, 0}, -1},
        {"Mohr-Coulomb tension within T",
         1,
         -2,
         0,
         0,
         kStrengthMohrCoulomb,
         {5, 30, 3, 0, 0},
         mcTension},
        {"Mohr-Coulomb isotropic", 4, 4, 0, 4, kStrengthMohrCoulomb, {1, 30, 0, 0, 0}, 100},
        {"Hoek-Brown", 10, 2, 0, 5, kStrengthHoekBrown, {2, 0.01, 50, 0, 0}, hb},
        {"Hoek-Brown tension", 10, -0.5, 0, 5, kStrengthHoekBrown, {2, 0.01, 50, 0, 0}, -1},
        {"Drucker-Prager",
         10,
         2,
         0,
         5,
         kStrengthDruckerPrager,
         {3, 0.5, 0, 0, 0},
         (3 + 0.5 * mean) / r},
        {"Drucker-Prager tension", 10, -2, 0, 5, kStrengthDruckerPrager, {3, 0.5, 1, 0, 0}, -1},
        {"generalized Hoek-Brown",
         10,
         2,
         0,
         5,
         kStrengthGeneralizedHoekBrown,
         {2, 0.01, 50, 0.6, 0},
         ghb},
        {"generalized Hoek-Brown a = 0.5",
         10,
         2,
         0,
         5,
         kStrengthGeneralizedHoekBrown,
         {2, 0.01, 50, 0.5, 0},
         hb},
        {"unknown criterion", 10, 2, 0, 5, 6033, {1, 1, 1, 1, 1}, 100},
    };
    // The 1e-4 tolerance allows for the closed forms and the calculator solving their roots
    // separately.
    for (const FactorCase &c : cases) {
        EXPECT_NEAR(CResultCalculator::ComputeStrengthFactor(c.sxx, c.syy, c.sxy, c.szz, c.code,
                                                             c.parameters),
                    c.expected, 1e-4)
            << c.name;
    }
}

TEST(StrengthFactorTest, GeneralizedHoekBrownWithoutABracketedRootIsUnset)
{
    // With s = 0 and m = 0 the residual is never positive, so no root is bracketed.
    EXPECT_EQ(CResultCalculator::ComputeStrengthFactor(10, 2, 0, 5, kStrengthGeneralizedHoekBrown,
                                                       {0, 0, 50, 0.6, 0}),
              DBL_MAX);
    CGeneralizedHoekBrownRoot setup {0, 0, 50, 0.6, 17, 0};
    // BisectRoot gives DBL_MAX when it finds no root, the same unset value that
    // ComputeStrengthFactor returns.
    EXPECT_EQ(BisectRoot(setup, 0.0001, 1), DBL_MAX);
}

TEST(StrengthFactorTest, CamClayOutsideItsDomainIsUnsetNotNaN)
{
    // Mean stress of (-10, -2, -5) is negative: the log of pc / p is undefined.
    EXPECT_EQ(CResultCalculator::ComputeStrengthFactor(-10, -2, 0, -5, kStrengthCamClay,
                                                       {1.2, 100, 0.02, 2.5, 0.1}),
              DBL_MAX);
    // Mean stress above the preconsolidation stress: the modified surface has no point there.
    EXPECT_EQ(CResultCalculator::ComputeStrengthFactor(200, 150, 0, 160, kStrengthModifiedCamClay,
                                                       {1.2, 100, 0.02, 2.5, 0}),
              DBL_MAX);
    // Inside the surface the factor is the failure value of sqrt J2 over the present one.
    const double mean = 17.0 / 3, r = std::sqrt(98.0 / 6);
    // Modified Cam clay: the failure sqrt J2 is sqrt(M^2 p (pc - p) / 3), with M = 1.2, pc = 100
    // and p = 17/3, divided by the present sqrt J2.
    const double modified = std::sqrt(1.2 * 1.2 * mean * (100 - mean) / 3) / r;
    EXPECT_NEAR(CResultCalculator::ComputeStrengthFactor(10, 2, 0, 5, kStrengthModifiedCamClay,
                                                         {1.2, 100, 0.02, 2.5, 0}),
                modified, 1e-12);
    // Original Cam clay: the failure sqrt J2 is M p / sqrt 3 times ln(pc / p), again divided by
    // the present sqrt J2.
    const double original = 1.2 * mean / std::sqrt(3.0) * std::log(100 / mean) / r;
    EXPECT_NEAR(CResultCalculator::ComputeStrengthFactor(10, 2, 0, 5, kStrengthCamClay,
                                                         {1.2, 100, 0.02, 2.5, 0.1}),
                original, 1e-12);
}

namespace {

// Builds two Mohr-Coulomb materials that differ from peak to residual only in cohesion. Friction
// is 30 in both states and the tensile strength is 0, so any change in the factor comes from
// cohesion alone.
CModelRecord MohrCoulombModel(double peakCohesion, double residualCohesion)
{
    CModelRecord model;
    auto &materials = model.GetModelProperties().materials;
    materials.resize(2);
    for (CMaterial &m : materials) {
        m.failureCriterion = CMaterial::MohrCoulomb;
        m.mohrCoulomb.peakCohesion = peakCohesion;
        m.mohrCoulomb.residualCohesion = residualCohesion;
        m.mohrCoulomb.peakFrictionAngle = 30;
        m.mohrCoulomb.residualFrictionAngle = 30;
        m.mohrCoulomb.tensileStrength = 0;
    }
    return model;
}

} // namespace

TEST(StrengthFactorTest, HalfYieldedNodeBlendsPeakAndResidualEqually)
{
    const CModelRecord model = MohrCoulombModel(3, 1);
    CResultCalculator calculator;
    calculator.Resize(1);
    // Two samples at the same stress, one yielded and one not, make the node half yielded.
    calculator.AddStressSample(0, 10, 2, 0, 5, 1, true);
    calculator.AddStressSample(0, 10, 2, 0, 5, 1, false);
    calculator.FinishCurrent();
    CResultRequest request;
    request.key = 1;
    request.node = 0;
    request.adjustment = kAdjustEffective;
    const double peak
        = CResultCalculator::ComputeStrengthFactor(10, 2, 0, 5, kStrengthMohrCoulomb, {3, 30, 0});
    const double residual
        = CResultCalculator::ComputeStrengthFactor(10, 2, 0, 5, kStrengthMohrCoulomb, {1, 30, 0});
    // The expected factor weights the cohesion-3 and cohesion-1 factors equally, 0.5 each.
    EXPECT_NEAR(calculator.GetStrengthFactor(request, model, 0, 0), 0.5 * (peak + residual), 1e-12);
}

TEST(StrengthFactorTest, MaterialLookupAppliesTheStageFactors)
{
    CModelRecord model = MohrCoulombModel(3, 1);
    CMaterial &material = model.GetModelProperties().materials[1];
    material.failureCriterion = CMaterial::HoekBrown;
    // The values stand in the order compressive strength, mb, s, then the residual mb and residual
    // s (1 and 0.001), then 0.
    material.hoekBrown = {100, 2, 0.01, 1, 0.001, 0};
    CMaterialStageFactors set;
    set.defined = 1;
    set.factors[FactorHoekBrownFirst] = 0.5; // compressive strength
    set.factors[FactorHoekBrownFirst + 4] = 2; // residual s
    material.SetStageFactorSetsPresent(true);
    ASSERT_TRUE(material.SetStageFactorSet(2, set));
    StrengthParameters p;
    // Key 2 reads the second material, so keys count from 1. The yielded lookup takes the residual
    // mb of 1, the residual s scaled to 0.001 × 2 = 0.002, and the compressive strength scaled to
    // 100 × 0.5 = 50.
    EXPECT_EQ(CResultCalculator::GetMaterialStrength(model, 2, true, 3, {}, p), kStrengthHoekBrown);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1], 0.002);
    EXPECT_EQ(p[2], 50);
    // The unyielded lookup at 1 returns the unscaled compressive strength of 100.
    EXPECT_EQ(CResultCalculator::GetMaterialStrength(model, 2, false, 1, {}, p),
              kStrengthHoekBrown);
    EXPECT_EQ(p[2], 100);
    // Key 3 is beyond the two materials, so the code is 0 and the parameters are zeroed.
    EXPECT_EQ(CResultCalculator::GetMaterialStrength(model, 3, false, 1, {}, p), 0);
    EXPECT_EQ(p[0], 0);
}

TEST(JointStrengthFactorTest, SlipCriteriaOnAJointSet)
{
    struct Case
    {
        const char *name;
        double sxx, syy, sxy;
        int criterion;
        CUbiquitousJointSet set;
        double expected;
    };
    // Barton-Bandis gives 10 × log10(10 / 1) + 30 = 40 degrees, and Mohr-Coulomb uses a friction
    // angle of 40. The joint plane at 0 carries syy as its normal stress and sxy as its shear
    // stress.
    const double tan40 = std::tan(40 * kDegree);
    // With no shear the factor is 100. With no normal stress, Barton-Bandis has no strength and
    // Mohr-Coulomb keeps only its cohesion, 0.4 / 1. A tensile normal stress gives 0. Case
    // "Barton-Bandis beyond 70 degrees" expects tan 70 = 2.7474... divided by shear 0.5.
    const Case cases[] = {
        {"no traction on the plane", 5, 0, 0, kJointBartonBandis, {10, 100, 30, 0, 0}, 100},
        {"Barton-Bandis without normal stress",
         0,
         0,
         1,
         kJointBartonBandis,
         {10, 100, 30, 0, 0},
         0},
        {"Mohr-Coulomb without normal stress", 0, 0, 1, kJointMohrCoulomb, {0, 0, 30, 0.4, 0}, 0.4},
        // JRC log10(JCS / 1) + 30 = 10 * 1 + 30 = 40 degrees.
        {"Barton-Bandis", 0, 1, 0.5, kJointBartonBandis, {10, 10, 30, 0, 0}, tan40 / 0.5},
        // 15 * log10(100) + 45 = 75 degrees is limited to 70.
        {"Barton-Bandis beyond 70 degrees",
         0,
         1,
         0.5,
         kJointBartonBandis,
         {15, 100, 45, 0, 0},
         2.74747741945462165 / 0.5},
        {"Mohr-Coulomb", 0, 1, 0.5, kJointMohrCoulomb, {0, 0, 40, 0.1, 360}, (0.1 + tan40) / 0.5},
        {"Mohr-Coulomb in tension", 0, -1, 0.5, kJointMohrCoulomb, {0, 0, 40, 0.1, 0}, 0},
        {"other criterion", 0, 1, 0.5, 6029, {0, 0, 40, 0.1, 0}, 100},
    };
    for (const Case &c : cases) {
        CResultCalculator calculator;
        calculator.Resize(1);
        calculator.AddStressSample(0, c.sxx, c.syy, c.sxy, 0, 1, false);
        calculator.FinishCurrent();
        CResultRequest request;
        request.key = 1;
        request.node = 0;
        CUbiquitousJointSettings joints;
        joints.criterion = c.criterion;
        joints.sets[0] = c.set;
        // Each case gets a fresh calculator and is read back through set 0.
        EXPECT_NEAR(calculator.GetJointStrengthFactor(request, joints, 0), c.expected, 1e-12)
            << c.name;
    }
}

TEST(JointStrengthFactorTest, WeakestSetAndRockLimitTheFactor)
{
    const CModelRecord model = MohrCoulombModel(0.01, 0.01);
    CResultCalculator calculator;
    calculator.Resize(1);
    calculator.AddStressSample(0, 1, 1, 0.5, 1, 1, false);
    calculator.FinishCurrent();
    CResultRequest request;
    request.key = 1;
    request.node = 0;
    CUbiquitousJointSettings joints;
    joints.criterion = kJointMohrCoulomb;
    joints.numSets = 2;
    // At the same stress, set 1 has cohesion 0.1 against set 0's 5, so set 1 is the weaker one.
    // The third argument of GetJointStrengthFactor picks which set is evaluated.
    joints.sets[0] = {0, 0, 40, 5, 0};
    joints.sets[1] = {0, 0, 40, 0.1, 0};
    const double weakest = calculator.GetJointStrengthFactor(request, joints, 1);
    // Without the rock included, the ubiquitous-joint factor equals the weaker set's factor.
    EXPECT_DOUBLE_EQ(calculator.GetUbiquitousJointStrengthFactor(request, model, joints, 0, 0),
                     weakest);
    joints.includeRock = true;
    const double rock = calculator.GetStrengthFactor(request, model, 0, 0);
    // The rock's cohesion of 0.01 must give a factor below the weaker joint's. Once includeRock is
    // on, the smaller of the two then becomes the result.
    ASSERT_LT(rock, weakest);
    EXPECT_DOUBLE_EQ(calculator.GetUbiquitousJointStrengthFactor(request, model, joints, 0, 0),
                     rock);
}
