// The strength factors and principal stresses of many nodes evaluated together (several nodes
// side by side where the processor allows it) against the value of each node on its own: the
// very same doubles, for awkward stress states, materials that are worked out together and
// those that are not.
#include "model/model_record.h"
#include "results/data_ids.h"
#include "results/result_calculator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct State
{
    double sxx, syy, sxy, szz;
};

// States where the factor's branches turn: no deviator, deviators tied or nearly zero, signed
// zeros, a least stress about 0.01 or at a tensile strength, magnitudes that overflow or lie
// among the smallest doubles.
const State kAwkward[] = {
    {0, 0, 0, 0},
    {-0.0, -0.0, -0.0, -0.0},
    {5, 5, 0, 5},
    {5, 5, 0, 5 + 1e-5},
    {5, 5, 1e-5, 5},
    {5, 3, 0, 5},
    {3, 5, 0, 3},
    {4, 4, 1, 4},
    {-1, -1, 0, 2},
    {0.009, 2, 0, 3},
    {-0.009, 2, 0, 3},
    {0.01, 2, 0, 3},
    {-1.5, 4, 0, 2},
    {-1.5000001, 4, 0, 2},
    {-3, -2, 0.5, -2.5},
    {1e200, -1e200, 1e200, 0},
    {1e-300, 2e-300, 1e-310, 0},
    {1e-160, -1e-160, 0, 0},
    {10, 2, 3, 1e-12},
    {-10, -2, 3, -6},
    // Unset: no number, infinite, the largest double either way.
    {NAN, 1, 0, 0},
    {1, -INFINITY, 0, 0},
    {1, 2, DBL_MAX, 0},
    {-DBL_MAX, 2, 1, 0},
    {1, 2, 0.5, NAN},
};

// Materials: 1 to 3 Mohr-Coulomb (no tensile strength; a tensile strength and no friction;
// no cohesion), 4 Hoek-Brown, 5 Mohr-Coulomb whose cohesion follows the elevation; key 6 has no
// material.
CModelRecord Materials()
{
    CModelRecord model;
    auto &materials = model.GetModelProperties().materials;
    materials.resize(5);
    for (CMaterial &m : materials)
        m.failureCriterion = CMaterial::MohrCoulomb;
    materials[0].mohrCoulomb = {0, 4, 35, 0, 1, 30};
    materials[1].mohrCoulomb = {1.5, 3, 0, 0, 1, 0};
    materials[2].mohrCoulomb = {0, 0, 45, 0, 0, 40};
    materials[3].failureCriterion = CMaterial::HoekBrown;
    materials[3].hoekBrown.compressiveStrength = 60;
    materials[3].hoekBrown.mb = 5;
    materials[3].hoekBrown.s = 0.04;
    materials[4].mohrCoulomb = {0, 4, 30, 0, 1, 30};
    CMaterial &datum = materials[4];
    datum.materialType = CMaterial::PlasticMaterial;
    datum.datumDependenceOn = true;
    datum.cohesionDatum.enabled = 1;
    datum.cohesionDatum.change = 0.1;
    return model;
}

std::uint64_t Bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

} // namespace

class NodesTogetherTest : public ::testing::TestWithParam<int>
{
};

TEST_P(NodesTogetherTest, GiveEachNodesOwnValue)
{
    // Every awkward state under every key, then random states (more than a run of nodes worked
    // out together), some yielded in all or part of their samples, some with a pore pressure,
    // some without samples.
    std::vector<State> states;
    std::vector<int> keys;
    for (int key = 1; key <= 6; ++key) {
        for (const State &state : kAwkward) {
            states.push_back(state);
            keys.push_back(key);
        }
    }
    std::mt19937 random(84);
    std::uniform_real_distribution<double> stress(-20, 40);
    std::uniform_int_distribution<int> key(1, 6);
    for (int i = 0; i < 1500; ++i) {
        states.push_back({stress(random), stress(random), stress(random) / 4, stress(random)});
        keys.push_back(i % 5 == 0 ? key(random) : 1);
    }
    const int nodes = static_cast<int>(states.size()) + 3;
    CResultCalculator calculator;
    calculator.Resize(nodes);
    calculator.ResetCurrent();
    // Some nodes among the others have no samples at all.
    auto unsampled = [](int node) { return node % 17 == 9; };
    for (int node = 0; node + 3 < nodes; ++node) {
        if (unsampled(node))
            continue;
        const State &s = states[static_cast<std::size_t>(node)];
        const int k = keys[static_cast<std::size_t>(node)];
        calculator.AddStressSample(node, s.sxx, s.syy, s.sxy, s.szz, k, node % 7 == 3);
        // Part of the samples yielded at some nodes.
        if (node % 13 == 3 || node % 13 == 5)
            calculator.AddStressSample(node, s.sxx / 2, s.syy, s.sxy, s.szz * 3, k, node % 2 == 0);
        // A second material's samples at some nodes: the first one's factor is the node's.
        if (node % 11 == 0)
            calculator.AddStressSample(node, s.syy, s.sxx, 0, s.szz, k % 6 + 1, false);
    }
    calculator.FinishCurrent();
    for (int node = 0; node + 3 < nodes; node += 4)
        calculator.SetPorePressure(node, node % 8 == 0 ? 1.25 : -0.5);
    const CModelRecord model = Materials();

    CVisibleStressEvaluator evaluator;
    ASSERT_TRUE(evaluator.Prepare(GetParam(), calculator, &model, 0));
    std::vector<std::int32_t> nodeKeys(static_cast<std::size_t>(nodes), 0);
    std::vector<double> values(static_cast<std::size_t>(nodes), 0.0);
    evaluator.EvaluateNodes(0, nodes, nodeKeys.data(), values.data());
    int compared = 0;
    for (int node = 0; node < nodes; ++node) {
        const auto at = static_cast<std::size_t>(node);
        if (node + 3 >= nodes || unsampled(node)) {
            EXPECT_EQ(nodeKeys[at], INT_MIN) << node;
            EXPECT_EQ(values[at], DBL_MAX) << node;
            continue;
        }
        ASSERT_EQ(nodeKeys[at], keys[at]) << node;
        const double own = evaluator.Value(node, keys[at]);
        EXPECT_EQ(Bits(values[at]), Bits(own))
            << "node " << node << " key " << keys[at] << ": " << values[at] << " against " << own;
        ++compared;
    }
    EXPECT_GT(compared, nodes * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Quantities, NodesTogetherTest,
                         ::testing::Values(dataid::kStrengthFactor, dataid::kSigma1,
                                           dataid::kSigma3));
