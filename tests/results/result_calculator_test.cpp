// Component values of the node calculators by mode and adjustment, the yielded percentage, the
// strain measures, permeabilities, groundwater copies and the value of a data id.
#include "model/model_record.h"
#include "results/data_ids.h"
#include "results/node_value_context.h"
#include "results/result_calculator.h"
#include "results/result_record.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

namespace {

// Node 0: material 1 from two elements (one yielded), material 2 from one; in the reference
// stage material 1 from four elements (one yielded). Node 1 stands for node 0 in the reference
// stage when joints split the node.
class ResultCalculatorTest : public ::testing::Test
{
protected:
    // Three nodes. As the expected values show, AddStressSample takes node, sxx, syy, sxy, szz,
    // key and the yielded flag. Material 1's two samples average to (12, 3, 1, 5) with one of two
    // yielded, and material 2's single sample is (20, 10, 0, 8). The key-43 sample has equal
    // normal stresses and no shear. In the reference stage, material 1's mean sxx is 6 at node 0
    // (one of four yielded) and 2 at node 1. Pore pressure is 1 now, and 0.5 at node 0 or 0.25 at
    // node 1 in the reference stage.
    void SetUp() override
    {
        calculator.Resize(3);
        calculator.ResetCurrent();
        calculator.AddStressSample(0, 10, 4, 0, 6, 1, true);
        calculator.AddStressSample(0, 14, 2, 2, 4, 1, false);
        calculator.AddStressSample(0, 20, 10, 0, 8, 2, false);
        calculator.AddStressSample(0, 30, 30, 0, 30, 43, false);
        calculator.AddStrainSample(0, 1e-3, -2e-3, 4e-3, 0.5e-3, 1);
        calculator.AddStrainSample(0, 1e-3, -2e-3, 4e-3, 0.5e-3, 43);
        // One groundwater sample under key 2, with discharge (3, 4) and gradient (0.3, 0.4), so
        // their magnitudes are 5 and 0.5.
        calculator.AddGroundwaterSample(0, 3, 4, 0.3, 0.4, 2);
        calculator.FinishCurrent();
        calculator.ResetReference();
        calculator.AddReferenceStressSample(0, 6, 2, 0, 3, 1, true);
        for (int i = 0; i < 3; ++i)
            calculator.AddReferenceStressSample(0, 6, 2, 0, 3, 1, false);
        calculator.AddReferenceStressSample(1, 2, 1, 0, 1, 1, false);
        calculator.FinishReference();
        calculator.SetPorePressure(0, 1);
        calculator.SetReferencePorePressure(0, 0.5);
        calculator.SetReferencePorePressure(1, 0.25);
    }

    // Builds a request for node 0. A referenceKey of 0 makes the element absent in the reference
    // stage, and referenceNode -1 leaves the reference read at node 0, as the cases show.
    static CResultRequest Request(int mode, int adjustment, int key, int referenceKey,
                                  int referenceNode = -1)
    {
        CResultRequest request;
        request.mode = mode;
        request.adjustment = adjustment;
        request.key = key;
        request.referenceKey = referenceKey;
        request.node = 0;
        request.referenceNode = referenceNode;
        return request;
    }

    CResultCalculator calculator;
};

} // namespace

TEST_F(ResultCalculatorTest, ComponentByModeAndAdjustment)
{
    using Getter = std::function<double(const CResultRequest &)>;
    const Getter sxx = [&](const CResultRequest &r) { return calculator.GetSxx(r); };
    const Getter sxy = [&](const CResultRequest &r) { return calculator.GetSxy(r); };
    struct Case
    {
        const char *name;
        CResultRequest request;
        Getter getter;
        double expected;
    };
    // Worked values: effective sxx 12 - 1 = 11, reference effective 6 - 0.5 = 5.5 and difference
    // 12 - 6 = 6. With reference node 1 they are 12 - 2 = 10 and (12 - 1) - (2 - 0.25) = 9.25.
    // Reference key 0 counts the reference part as 0, unset key 2 makes it unknown, and mode 3
    // gives the current value. Unknown modes or adjustments give DBL_MAX for normal stresses,
    // while shear stays unadjusted.
    const Case cases[] = {
        {"visible, material 1", Request(0, 0, 1, 0), sxx, 12},
        {"visible, material 2", Request(0, 0, 2, 0), sxx, 20},
        {"visible, material without samples", Request(0, 0, 3, 0), sxx, DBL_MAX},
        {"effective normal stress", Request(0, 1, 1, 0), sxx, 11},
        {"effective shear stress is not adjusted", Request(0, 1, 1, 0), sxy, 1},
        {"reference", Request(1, 0, 1, 1), sxx, 6},
        {"reference, element absent there", Request(1, 0, 1, 0), sxx, 0},
        {"reference, effective", Request(1, 1, 1, 1), sxx, 5.5},
        {"difference", Request(2, 0, 1, 1), sxx, 6},
        {"difference, effective", Request(2, 1, 1, 1), sxx, 5.5},
        {"difference, element absent in reference", Request(2, 0, 1, 0), sxx, 12},
        {"difference with an unset reference", Request(2, 0, 1, 2), sxx, DBL_MAX},
        {"displacements only", Request(3, 0, 1, 1), sxx, 12},
        {"displacements only, effective", Request(3, 1, 1, 1), sxx, 11},
        {"difference, element absent in reference, effective", Request(2, 1, 1, 0), sxx, 11},
        {"effective, material without samples", Request(0, 1, 3, 0), sxx, DBL_MAX},
        {"reference node", Request(2, 0, 1, 1, 1), sxx, 10},
        {"reference node, effective", Request(2, 1, 1, 1, 1), sxx, 9.25},
        {"unknown adjustment, normal stress", Request(0, 5, 1, 0), sxx, DBL_MAX},
        {"unknown adjustment, shear stress", Request(0, 5, 1, 0), sxy, 1},
        {"unknown mode", Request(4, 0, 1, 1), sxx, DBL_MAX},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(c.getter(c.request), c.expected) << c.name;
}

TEST_F(ResultCalculatorTest, ARunOfComponentsIsEachComponentsValue)
{
    // The evaluations read a node's stresses (with the yielded fraction) or strains in one go.
    const CResultRequest requests[] = {
        Request(0, 0, 1, 0),    Request(0, 1, 1, 0),    Request(0, 0, 3, 0),
        Request(1, 1, 1, 1),    Request(1, 0, 1, 0),    Request(2, 1, 1, 1),
        Request(2, 0, 1, 2),    Request(2, 1, 1, 1, 1), Request(3, 1, 1, 1),
        Request(0, 5, 1, 0),    Request(4, 0, 1, 1),    Request(0, 2, 43, 0),
    };
    // Runs of 5, 3 and 4 consecutive quantities starting at Sxx, Syy and Exx. values holds 5
    // slots, the longest run.
    const struct
    {
        ResultQuantity first;
        int count;
    } runs[] = {{ResultQuantity::Sxx, 5}, {ResultQuantity::Syy, 3}, {ResultQuantity::Exx, 4}};
    for (const CResultRequest &request : requests) {
        for (const auto &run : runs) {
            double values[5] = {};
            calculator.GetValues(request, run.first, run.count, values);
            for (int i = 0; i < run.count; ++i) {
                // Slot i holds the run's first enum value plus i, so GetValues must fill slots in
                // enum order.
                const auto quantity = static_cast<ResultQuantity>(static_cast<int>(run.first) + i);
                // Exact equality, DBL_MAX included: a run must give the same bits as the
                // single-value call.
                EXPECT_EQ(values[i], calculator.GetValue(request, quantity))
                    << "mode " << request.mode << ", adjustment " << request.adjustment
                    << ", key " << request.key << ", quantity " << static_cast<int>(quantity);
            }
        }
    }
}

TEST_F(ResultCalculatorTest, SharedNodeAnswersUnderTheElementsMaterialOnly)
{
    // Material 1 means (12, 3, 1): sigma 1 = 7.5 + sqrt(4.5^2 + 1).
    EXPECT_DOUBLE_EQ(calculator.GetSigma1(Request(0, 0, 1, 0)), 7.5 + std::sqrt(21.25));
    // Material 2's only sample has no shear, so sigma 1 and 3 are its sxx and syy and sigma z is
    // its szz, with nothing from material 1 mixed in.
    EXPECT_DOUBLE_EQ(calculator.GetSigma1(Request(0, 0, 2, 0)), 20);
    EXPECT_DOUBLE_EQ(calculator.GetSigma3(Request(0, 0, 2, 0)), 10);
    EXPECT_DOUBLE_EQ(calculator.GetSigmaZ(Request(0, 0, 2, 0)), 8);
}

TEST_F(ResultCalculatorTest, EffectiveSigma1InModeTwoIsThatOfTheEffectiveStressChange)
{
    // ((12 - 1) - (6 - 0.5), (3 - 1) - (2 - 0.5), 1 - 0) = (5.5, 0.5, 1).
    const double expected = 3 + std::sqrt(2.5 * 2.5 + 1);
    // Centre (5.5 + 0.5) / 2 = 3, with radius sqrt(2.5^2 + 1^2) from the half difference 2.5 and
    // the shear 1.
    EXPECT_DOUBLE_EQ(calculator.GetSigma1(Request(2, 1, 1, 1)), expected);
    const CResultRecord record;
    const CNodeValueContext context;
    // The data id asks for the effective value itself, so a request with adjustment 0 gives the
    // same result as adjustment 1 above.
    EXPECT_DOUBLE_EQ(EvaluateNodeValue(dataid::kEffectiveSigma1, Request(2, 0, 1, 1), calculator,
                                       record, record, context),
                     expected);
}

TEST_F(ResultCalculatorTest, KeyFortyThreeHasNoStressesButAStrengthFactor)
{
    CModelRecord model;
    auto &materials = model.GetModelProperties().materials;
    // Keys index materials from 1, so key 43 is materials[42]; only its failure criterion is set.
    materials.resize(43);
    materials[42].failureCriterion = CMaterial::MohrCoulomb;
    const CResultRequest request = Request(0, 0, 43, 0);
    // The key-43 sample gives DBL_MAX for stresses, direction, volumetric strain and limited max
    // shear strain. The unlimited max shear strain and the strength factor are still found.
    EXPECT_EQ(calculator.GetSigma1(request), DBL_MAX);
    EXPECT_EQ(calculator.GetSigma3(request), DBL_MAX);
    EXPECT_EQ(calculator.GetSigmaZ(request), DBL_MAX);
    EXPECT_EQ(calculator.GetPrincipalDirection(request), DBL_MAX);
    EXPECT_EQ(calculator.GetVolumetricStrain(request), DBL_MAX);
    EXPECT_EQ(calculator.GetMaxShearStrain(request, false), DBL_MAX);
    EXPECT_NE(calculator.GetMaxShearStrainUnlimited(request, false), DBL_MAX);
    const double factor = calculator.GetStrengthFactor(request, model, 0, 0);
    EXPECT_NE(factor, DBL_MAX);
    // The key-43 sample's normal stresses are all 30 with no shear, and the factor comes out as
    // 100.
    EXPECT_EQ(factor, 100); // isotropic stresses
}

TEST_F(ResultCalculatorTest, YieldedPercentage)
{
    struct Case
    {
        const char *name;
        CResultRequest request;
        double expected;
    };
    // Material 1 has one yielded of two samples now (50) and one of four in the reference stage
    // (25), so the difference case is 50 - 25.
    const Case cases[] = {
        {"visible", Request(0, 2, 1, 0), 50},
        {"visible, no samples", Request(0, 2, 3, 0), DBL_MAX},
        {"reference", Request(1, 2, 1, 1), 25},
        {"difference", Request(2, 2, 1, 1), 25},
        {"difference, reference unknown", Request(2, 2, 1, 2), 50},
        {"difference, visible unknown", Request(2, 2, 3, 1), 25},
        {"difference, neither known", Request(2, 2, 3, 2), 100},
        {"difference, element absent in reference", Request(2, 2, 1, 0), 50},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(calculator.GetYieldPercentage(c.request), c.expected) << c.name;
}

TEST_F(ResultCalculatorTest, StrainMeasures)
{
    const CResultRequest request = Request(0, 2, 1, 0);
    // -0.5e-3 is the sum of the first, second and fourth values given to AddStrainSample: 1e-3 -
    // 2e-3 + 0.5e-3.
    EXPECT_DOUBLE_EQ(calculator.GetVolumetricStrain(request), -0.5e-3);
    EXPECT_DOUBLE_EQ(calculator.GetMaxShearStrain(request, false), 2.5e-3);
    EXPECT_DOUBLE_EQ(calculator.GetMaxShearStrain(request, true), -2e-3);
    // Material 2 has stress and groundwater samples but no strain sample.
    EXPECT_EQ(calculator.GetVolumetricStrain(Request(0, 2, 2, 0)), DBL_MAX); // no strains
    CResultRequest reference = Request(0, 2, 1, 43);
    EXPECT_EQ(calculator.GetReferenceVolumetricStrain(reference), DBL_MAX);
    reference.referenceKey = 1;
    EXPECT_DOUBLE_EQ(calculator.GetReferenceVolumetricStrain(reference), -0.5e-3);
}

TEST_F(ResultCalculatorTest, DischargeGradientAndCopiedGroundwaterSamples)
{
    const CResultRequest request = Request(0, 2, 2, 0);
    EXPECT_DOUBLE_EQ(calculator.GetDischarge(request), 5);
    EXPECT_DOUBLE_EQ(calculator.GetGradient(request), 0.5);
    EXPECT_EQ(calculator.GetDischarge(Request(0, 2, 1, 0)), DBL_MAX);

    // Node 0's only groundwater sample is under key 2; node 2 has none, hence -1.
    EXPECT_EQ(calculator.GetFirstDischargeKey(0, false), 2);
    EXPECT_EQ(calculator.GetFirstDischargeKey(2, false), -1);
    EXPECT_TRUE(calculator.HasNoDischargeSamples(2, 1, false));
    EXPECT_FALSE(calculator.HasNoDischargeSamples(0, 2, false));
    // After the copy, node 2 answers under key 1 with node 0's key-2 sample, as the x discharge 3
    // and y gradient 0.4 below show.
    calculator.CopyGroundwaterSamples(2, 0, 1, 2, false);
    EXPECT_FALSE(calculator.HasNoDischargeSamples(2, 1, false));
    CResultRequest copied = Request(0, 2, 1, 0);
    copied.node = 2;
    EXPECT_DOUBLE_EQ(calculator.GetDischargeX(copied), 3);
    EXPECT_DOUBLE_EQ(calculator.GetGradientY(copied), 0.4);
}

namespace {

// Returns the conductivity times 1 in x or 2 in y, plus pore pressure times unit weight, so each
// expected permeability can be worked out by hand.
double FakePermeability(const CModelRecord &, const CHydraulicProperties &properties,
                        double unitWeight, double porePressure, bool xDirection)
{
    return properties.saturatedConductivity * (xDirection ? 1 : 2) + porePressure * unitWeight;
}

} // namespace

TEST_F(ResultCalculatorTest, PermeabilityByMode)
{
    CModelRecord model;
    auto &materials = model.GetModelProperties().materials;
    materials.resize(2);
    CHydraulicProperties first, second;
    first.saturatedConductivity = 1;
    second.saturatedConductivity = 10;
    materials[0].SetHydraulicProperties(first);
    materials[1].SetHydraulicProperties(second);
    // With unit weight 0.01, the pore pressures 50 and 20 passed below add 0.5 and 0.2.
    model.GetGroundwaterSettings().SetPoreFluidUnitWeight(0.01);
    struct Case
    {
        const char *name;
        CResultRequest request;
        bool x;
        double expected;
    };
    // Key k uses materials[k - 1]. Visible key 1 gives 1 + 50 × 0.01, reference key 2 gives 10 +
    // 20 × 0.01, and y doubles the conductivity (20.5). Keys 0 and 3 have no material and give
    // DBL_MAX, while a reference key of 0 counts as 0.
    const Case cases[] = {
        {"visible", Request(0, 2, 1, 0), true, 1 + 0.5},
        {"visible in y", Request(0, 2, 2, 0), false, 20 + 0.5},
        {"visible without material", Request(0, 2, 0, 0), true, DBL_MAX},
        {"reference", Request(1, 2, 1, 2), true, 10 + 0.2},
        {"reference, element absent there", Request(1, 2, 1, 0), true, 0},
        {"difference", Request(2, 2, 2, 1), true, (10 + 0.5) - (1 + 0.2)},
        {"difference, element absent in reference", Request(2, 2, 2, 0), true, 10.5},
        {"displacements only", Request(3, 2, 1, 2), true, 1.5},
        {"material the model lacks", Request(0, 2, 3, 0), true, DBL_MAX},
        {"unknown mode", Request(7, 2, 1, 1), true, DBL_MAX},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(calculator.GetPermeability(c.request, &model, 50, 20, c.x, FakePermeability),
                    c.expected, 1e-12)
            << c.name;
    }
    // Without a model there is no material to look up, so the result is DBL_MAX.
    EXPECT_EQ(
        calculator.GetPermeability(Request(0, 2, 1, 0), nullptr, 50, 20, true, FakePermeability),
        DBL_MAX);
}

TEST_F(ResultCalculatorTest, DataIdsPickTheirAdjustment)
{
    // kPorePressure reads the records' heads, not the calculator's pore pressure of 1: 20 now and
    // 15 in the reference record, so the difference request gives 5.
    CResultRecord record;
    record.SetDisplacement(-3, 4);
    record.SetHeads(12, 2, 10, 0);
    CResultRecord reference;
    reference.SetHeads(11, 1.5, 10, 1);
    const CNodeValueContext context;
    const CResultRequest request = Request(0, 0, 1, 0);
    auto value = [&](int id) {
        return EvaluateNodeValue(id, request, calculator, record, reference, context);
    };
    EXPECT_DOUBLE_EQ(value(dataid::kSigma1), calculator.GetSigma1(Request(0, 0, 1, 0)));
    // Effective sigma z is material 1's mean szz 5 minus the calculator's pore pressure 1, though
    // the request's adjustment is 0.
    EXPECT_DOUBLE_EQ(value(dataid::kEffectiveSigmaZ), 5 - 1);
    EXPECT_DOUBLE_EQ(value(dataid::kEffectiveMeanStress),
                     calculator.GetMeanStress(Request(0, 1, 1, 0)));
    // Displacement (-3, 4) gives absolute horizontal 3, signed horizontal -3 and total 5.
    EXPECT_DOUBLE_EQ(value(dataid::kHorizontalDisplacementAbs), 3);
    EXPECT_DOUBLE_EQ(value(dataid::kHorizontalDisplacement), -3);
    EXPECT_DOUBLE_EQ(value(dataid::kTotalDisplacement), 5);
    EXPECT_DOUBLE_EQ(value(dataid::kPorePressure), 20);
    EXPECT_DOUBLE_EQ(value(dataid::kYieldedElements), 50);
    EXPECT_EQ(value(dataid::kStrengthFactor), DBL_MAX); // no model record
    EXPECT_EQ(value(dataid::kUserData), DBL_MAX); // no formula
    // An id that EvaluateNodeValue does not handle gives DBL_MAX.
    EXPECT_EQ(value(6036), DBL_MAX);
    const CResultRequest difference = Request(2, 0, 1, 1);
    EXPECT_DOUBLE_EQ(EvaluateNodeValue(dataid::kPorePressure, difference, calculator, record,
                                       reference, context),
                     20 - 15);
}

TEST_F(ResultCalculatorTest, StrengthFactorInModeTwoIsTheDifferenceOfTheStagesFactors)
{
    CModelRecord model;
    auto &materials = model.GetModelProperties().materials;
    materials.resize(2);
    for (CMaterial &m : materials) {
        m.failureCriterion = CMaterial::MohrCoulomb;
        m.mohrCoulomb = {0, 2, 30, 0, 1, 30};
    }
    // Both materials share the same Mohr-Coulomb values, so the two factors differ only through
    // node 0's visible and reference stresses.
    const double visible = calculator.GetStrengthFactor(Request(0, 1, 1, 1), model, 3, 1);
    const double reference = calculator.GetStrengthFactor(Request(1, 1, 1, 1), model, 3, 1);
    ASSERT_NE(visible, reference);
    EXPECT_DOUBLE_EQ(calculator.GetStrengthFactor(Request(2, 1, 1, 1), model, 3, 1),
                     visible - reference);
    // Absent in the reference stage: the reference factor counts as 0.
    EXPECT_DOUBLE_EQ(calculator.GetStrengthFactor(Request(2, 1, 1, 0), model, 3, 1), visible);
    // Without samples under the reference key the difference is unknown.
    EXPECT_EQ(calculator.GetStrengthFactor(Request(2, 1, 1, 2), model, 3, 1), DBL_MAX);
    // A generalized Hoek-Brown material whose root cannot be bracketed gives no factor.
    materials[1].failureCriterion = CMaterial::GeneralizedHoekBrown;
    materials[1].generalizedHoekBrown.mb = 0;
    materials[1].generalizedHoekBrown.s = 0;
    // Key 2 reads materials[1], the one just changed; material 1 keeps its Mohr-Coulomb values.
    EXPECT_EQ(calculator.GetStrengthFactor(Request(0, 1, 2, 0), model, 0, 0), DBL_MAX);
}
