/*
 * Checks the defaults of CHydraulicProperties and how its van Genuchten m is obtained: derived as
 * 1 - 1/n unless customM is non-zero, then scaled either on m or on n.
 */
#include "model/hydraulic_properties.h"

#include <gtest/gtest.h>

namespace {

TEST(HydraulicProperties, DefaultsAreTheSimpleModel)
{
    CHydraulicProperties h;
    // The non-default model and n set first show that SetDefaults overwrites them.
    h.model = HydraulicGardner;
    h.vanGenuchtenN = 9;
    h.SetDefaults();
    EXPECT_EQ(h.model, HydraulicSimple);
    EXPECT_EQ(h.userFunctionIndex, -1);
    EXPECT_DOUBLE_EQ(h.conductivityRatio, 1.0);
    EXPECT_DOUBLE_EQ(h.conductivityAngle, 0.0);
    EXPECT_DOUBLE_EQ(h.saturatedConductivity, 1e-7);
    EXPECT_DOUBLE_EQ(h.fredlundA, 10);
    EXPECT_DOUBLE_EQ(h.fredlundB, 4);
    EXPECT_DOUBLE_EQ(h.fredlundC, 8);
    EXPECT_DOUBLE_EQ(h.vanGenuchtenAlpha, 14.5);
    EXPECT_DOUBLE_EQ(h.vanGenuchtenN, 2.68);
    EXPECT_EQ(h.vanGenuchtenM, 0.6268656);
    EXPECT_EQ(h.customM, 0);
    EXPECT_DOUBLE_EQ(h.brooksCoreyPoreSizeIndex, 1.0);
    EXPECT_DOUBLE_EQ(h.brooksCoreyBubblingPressure, 2.0);
    EXPECT_DOUBLE_EQ(h.gardnerA, 0.1);
    EXPECT_DOUBLE_EQ(h.gardnerN, 3.0);
}

TEST(HydraulicProperties, VanGenuchtenMIsDerivedFromNUnlessCustom)
{
    struct Case
    {
        int customM;
        double n;
        double storedM;
        double expected;
    };
    // With customM zero, m = 1 - 1/n, so n = -2 gives 1 + 0.5 = 1.5, while an n of zero or too
    // small to divide by gives the large negative value listed.
    const Case cases[] = {
        {0, 2.68, 0.6268656, 1.0 - 1.0 / 2.68},
        {1, 2.68, 0.6268656, 0.6268656},
        {0, 0.0, 0.6268656, -3.4028234663852886e38},
        {0, 1e-39, 0.6268656, -3.4028234663852886e38}, // below the smallest normal float
        {0, -2.0, 0.6268656, 1.5},
        {7, 0.0, 0.3, 0.3},
    };
    for (const Case &c : cases) {
        CHydraulicProperties h;
        h.customM = c.customM;
        h.vanGenuchtenN = c.n;
        h.vanGenuchtenM = c.storedM;
        EXPECT_DOUBLE_EQ(h.GetVanGenuchtenM(), c.expected) << c.customM << " " << c.n;
    }
    CHydraulicProperties h;
    // The stored default 0.6268656 is rounded, while 1 - 1/2.68 is 0.62686567..., so the two
    // differ.
    EXPECT_NE(h.GetVanGenuchtenM(), h.vanGenuchtenM);
    EXPECT_NEAR(h.GetVanGenuchtenM(), 0.6268656716, 1e-10);
}

TEST(HydraulicProperties, ScaledMAppliesTheFactorToMOrToN)
{
    CHydraulicProperties h;
    h.vanGenuchtenN = 2.0;
    // A derived m ignores the first factor and scales n by the second: 1 - 1/2 = 0.5, and 1 - 1/(2
    // x 2) = 0.75.
    EXPECT_DOUBLE_EQ(h.GetScaledVanGenuchtenM(2.0, 1.0), 0.5);
    EXPECT_DOUBLE_EQ(h.GetScaledVanGenuchtenM(1.0, 2.0), 0.75);
    h.customM = 1;
    h.vanGenuchtenM = 0.3;
    // A custom m is multiplied by the first factor: 0.3 x 2 = 0.6.
    EXPECT_DOUBLE_EQ(h.GetScaledVanGenuchtenM(2.0, 1.0), 0.6);
    h.customM = 0;
    EXPECT_DOUBLE_EQ(h.GetScaledVanGenuchtenM(1.0, 0.0), -3.4028234663852886e38);
}

} // namespace
