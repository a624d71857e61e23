// Strength factors at the sidewall of a circular opening in a biaxial field (the Kirsch
// solution of the fixture generator) against the classical criteria in closed form.
#include "closed_form_strength.h"
#include "fixtures/fields.h"
#include "model/model_record.h"
#include "results/result_calculator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace closedform;

namespace {

// Material keys are 1-based: each key is the `request.key` asked for below and the number each
// stress sample is tagged with, and `KirschMaterials` stores it at index key - 1.
constexpr int kMohrCoulomb = 1;
constexpr int kHoekBrown = 2;
constexpr int kDruckerPrager = 3;
constexpr int kGeneralizedHoekBrown = 4;

// Builds a model with one material per criterion. The parameters must match the ones hard-coded in
// the closed-form lambdas below: cohesion 4 and friction 35; strength 60, mb 5 and s 0.04 for both
// Hoek-Brown forms (the generalized one with a = 0.55); k 6 and q 0.4 for Drucker-Prager.
CModelRecord KirschMaterials()
{
    CModelRecord model;
    auto &materials = model.GetModelProperties().materials;
    // Four slots, so keys 1 to 4 map to indices 0 to 3.
    materials.resize(4);
    CMaterial &mc = materials[kMohrCoulomb - 1];
    mc.failureCriterion = CMaterial::MohrCoulomb;
    mc.mohrCoulomb.peakCohesion = 4;
    mc.mohrCoulomb.peakFrictionAngle = 35;
    CMaterial &hb = materials[kHoekBrown - 1];
    hb.failureCriterion = CMaterial::HoekBrown;
    hb.hoekBrown.compressiveStrength = 60;
    hb.hoekBrown.mb = 5;
    hb.hoekBrown.s = 0.04;
    CMaterial &dp = materials[kDruckerPrager - 1];
    dp.failureCriterion = CMaterial::DruckerPrager;
    dp.druckerPrager.k = 6;
    dp.druckerPrager.q = 0.4;
    CMaterial &ghb = materials[kGeneralizedHoekBrown - 1];
    ghb.failureCriterion = CMaterial::GeneralizedHoekBrown;
    ghb.generalizedHoekBrown.compressiveStrength = 60;
    ghb.generalizedHoekBrown.mb = 5;
    ghb.generalizedHoekBrown.s = 0.04;
    ghb.generalizedHoekBrown.a = 0.55;
    return model;
}

} // namespace

TEST(KirschStrengthFactorTest, SidewallFactorsMatchTheClosedForms)
{
    fixtures::FieldSetup field;
    field.kind = fixtures::FieldKind::Kirsch;
    field.p = 10;
    field.k = 0.5;
    field.radius = 5;
    // The sidewall point lies on the x axis at the opening's radius, where the radial direction is
    // x and the tangential direction is y.
    const double x = field.radius, y = 0;
    // Worked example with p = 10 and k = 0.5: the tangential stress syy is (3 - 0.5) * 10 = 25,
    // and sxx is 0.
    const fixtures::Stress wall = fixtures::stressAt(field, x, y);
    // The sidewall carries the tangential stress (3 - k) p and no radial stress.
    ASSERT_NEAR(wall.syy, (3 - field.k) * field.p, 1e-9);
    ASSERT_NEAR(wall.sxx, 0, 1e-9);

    // Every element around the sidewall node samples the closed-form stress there, under each
    // of the four materials.
    CResultCalculator calculator;
    calculator.Resize(1);
    calculator.ResetCurrent();
    calculator.SetPosition(0, x, y);
    // Two identical samples per material stand for the elements sharing the node. Because they
    // carry the same stress, any combination of them at the node should equal the closed-form
    // stress.
    for (int material = 1; material <= 4; ++material) {
        for (int element = 0; element < 2; ++element) {
            calculator.AddStressSample(0, wall.sxx, wall.syy, wall.sxy, wall.szz, material, false);
        }
    }
    calculator.FinishCurrent();

    // The out-of-plane szz takes part, so the middle principal stress need not be 0 or 25.
    const Principal3 s = SortedPrincipal(wall.sxx, wall.syy, wall.sxy, wall.szz);
    const double mean = (s.major + s.middle + s.minor) / 3;
    // sqrt(J2) from the principal stresses: the sum of the three squared principal differences,
    // divided by 6, under a square root.
    const double sqrtJ2 = std::sqrt(((s.major - s.middle) * (s.major - s.middle)
                                     + (s.middle - s.minor) * (s.middle - s.minor)
                                     + (s.minor - s.major) * (s.minor - s.major))
                                    / 6);
    struct Case
    {
        const char *name;
        int material;
        double expected;
    };
    const Case cases[] = {
        {"Mohr-Coulomb", kMohrCoulomb,
         RadialFailureFactor(
             s,
             [](double minor, double major) { return MohrCoulombStrength(minor, 4, 35) - major; })},
        {"Hoek-Brown", kHoekBrown,
         RadialFailureFactor(s,
                             [](double minor, double major) {
                                 // Classical Hoek-Brown is checked as the generalized form with
                                 // the exponent a fixed at 0.5.
                                 return GeneralizedHoekBrownStrength(minor, 5, 0.04, 60, 0.5)
                                     - major;
                             })},
        {"Drucker-Prager", kDruckerPrager, (6 + 0.4 * mean) / sqrtJ2},
        {"generalized Hoek-Brown", kGeneralizedHoekBrown,
         RadialFailureFactor(s,
                             [](double minor, double major) {
                                 return GeneralizedHoekBrownStrength(minor, 5, 0.04, 60, 0.55)
                                     - major;
                             })},
    };
    // Built once and shared by every case; the calculator reads each case's criterion from it
    // through `request.key`.
    const CModelRecord model = KirschMaterials();
    for (const Case &c : cases) {
        CResultRequest request;
        request.adjustment = kAdjustEffective;
        request.key = c.material;
        request.node = 0;
        const double factor = calculator.GetStrengthFactor(request, model, 0, 0);
        // Relative tolerance of 1e-5 of the expected factor, so the check scales with the factor's
        // size.
        EXPECT_NEAR(factor, c.expected, 1e-5 * c.expected) << c.name;
        // Bounds that also reject a result clipped to an extreme value.
        EXPECT_GT(factor, 0.2) << c.name; // a meaningful value, not a cut-off
        EXPECT_LT(factor, 20) << c.name;
    }
}
