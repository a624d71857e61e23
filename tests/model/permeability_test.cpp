// Hydraulic conductivity at a pore pressure: each model against values worked out by hand, the
// user-defined table and the split into x and y parts.
#include "model/groundwater_settings.h"
#include "model/hydraulic_properties.h"
#include "model/model_record.h"
#include "model/permeability.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

// Saturated conductivity shared by every case; expectations are written as fractions of it and
// scaled back by it, so the tolerance of 1e-12 x kKs is relative.
constexpr double kKs = 2e-6;

// Sets only the model number and the saturated conductivity and leaves every model parameter at
// its default, so each case sets just what its formula reads.
CHydraulicProperties Properties(int model)
{
    CHydraulicProperties p;
    p.model = model;
    p.saturatedConductivity = kKs;
    return p;
}

TEST(Permeability, EachModelMatchesItsHandComputedValue)
{
    struct Case
    {
        const char *what;
        CHydraulicProperties properties;
        double unitWeight;
        double porePressure;
        double expectedOverKs;
    };
    CHydraulicProperties fredlund = Properties(HydraulicFredlundXing);
    fredlund.fredlundA = 10;
    fredlund.fredlundB = 2;
    fredlund.fredlundC = 2;
    // alpha h = 1 with n = 2 and m = 0.5: 1 / (1 + 1) = 0.5, Se = 0.5^0.5,
    // K / Ks = Se^0.5 (1 - (1 - 0.5)^0.5)^2 = 0.840896 x 0.292893^2.
    CHydraulicProperties genuchten = Properties(HydraulicVanGenuchten);
    genuchten.vanGenuchtenAlpha = 0.5;
    genuchten.vanGenuchtenN = 2;
    genuchten.vanGenuchtenM = 0.5;
    // customM = 1 keeps the given m = 0.5; the derived case below sets it to 0 so that m comes
    // from n instead.
    genuchten.customM = 1;
    // m derived from n = 3 (m = 2/3); alpha h = 0.1: 1 / 1.001.
    CHydraulicProperties derived = Properties(HydraulicVanGenuchten);
    // Head is pressure over unit weight, 10 / 10 = 1, so alpha h = 0.1 and with n = 3 (alpha h)^n
    // = 0.001.
    derived.vanGenuchtenAlpha = 0.1;
    derived.vanGenuchtenN = 3;
    derived.customM = 0;
    CHydraulicProperties brooks = Properties(HydraulicBrooksCorey);
    // Suction 20 against bubbling pressure 10 gives (10/20)^(2 + 3 x 1) = 1/32; at suction 5,
    // under the bubbling pressure, the conductivity stays at Ks.
    brooks.brooksCoreyBubblingPressure = 10;
    brooks.brooksCoreyPoreSizeIndex = 1;
    CHydraulicProperties gardner = Properties(HydraulicGardner);
    // Head 10 / 10 = 1, so 1 / (1 + a x 1^n) = 1/2.
    gardner.gardnerA = 1;
    gardner.gardnerN = 2;
    // The simple cases use head = pressure / unit weight, e.g. -7.5 / 10 = -0.75: full value at
    // -0.2, a floor of 0.05 from -1.2 on, and 0.525, midway between 1 and 0.05, at -0.75. A model
    // number outside the known ones gives 0.
    const Case cases[] = {
        {"simple, head -0.75", Properties(HydraulicSimple), 10, -7.5, 0.525},
        {"simple, head -0.2", Properties(HydraulicSimple), 10, -2, 1.0},
        {"simple, head -1.2", Properties(HydraulicSimple), 10, -12, 0.05},
        {"simple, head -4", Properties(HydraulicSimple), 10, -40, 0.05},
        // 1 / ln(e + (10/10)^2)^2
        {"Fredlund and Xing", fredlund, 10, -10, 0.5798256866815513},
        {"van Genuchten", genuchten, 10, -20, 0.07213750787785073},
        {"van Genuchten, derived m", derived, 10, -10, 0.9797867022914596},
        {"Brooks and Corey, above bubbling", brooks, 10, -20, 1.0 / 32},
        {"Brooks and Corey, below bubbling", brooks, 10, -5, 1.0},
        {"Gardner", gardner, 10, -10, 0.5},
        {"unknown model", Properties(7), 10, -10, 0.0},
    };
    const CModelRecord model;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(PermeabilityAtPressure(model, c.properties, c.unitWeight, c.porePressure),
                    c.expectedOverKs * kKs, 1e-12 * kKs);
    }
}

// Zero and positive pressure return exactly Ks for each built-in model, hence EXPECT_EQ rather
// than a tolerance.
TEST(Permeability, PressureAtOrAboveZeroGivesTheSaturatedValue)
{
    const CModelRecord model;
    for (int m : {HydraulicSimple, HydraulicFredlundXing, HydraulicVanGenuchten,
                  HydraulicBrooksCorey, HydraulicGardner}) {
        for (double p : {0.0, 3.0}) {
            SCOPED_TRACE(m);
            EXPECT_EQ(PermeabilityAtPressure(model, Properties(m), 10, p), kKs);
        }
    }
}

TEST(Permeability, UserTableIsReadLinearlyAtTheSuction)
{
    CModelRecord model;
    CUserGroundwaterFunction table;
    // Rows are (suction, value) pairs; pressure -5 is suction 5, halfway along, so (1 + 0.1) / 2 =
    // 0.55. The table value comes back unscaled by Ks, and suction 20, past the last row, holds
    // the last value 0.1.
    table.points = {{0, 1}, {10, 0.1}};
    // Slot 0 is an empty function and slot 1 the table; userFunctionIndex picks a slot in this
    // list.
    model.GetGroundwaterSettings().SetUserFunctions({CUserGroundwaterFunction(), table});
    CHydraulicProperties p = Properties(HydraulicUserDefined);
    p.userFunctionIndex = 1;
    EXPECT_DOUBLE_EQ(PermeabilityAtPressure(model, p, 10, -5), 0.55);
    EXPECT_DOUBLE_EQ(PermeabilityAtPressure(model, p, 10, -20), 0.1);
    // A positive pressure is a negative suction: before the first row.
    EXPECT_DOUBLE_EQ(PermeabilityAtPressure(model, p, 10, 1), 1.0);
    p.userFunctionIndex = 0; // an empty table
    // DBL_MAX marks a conductivity that cannot be worked out, and the directional call returns the
    // same marker.
    EXPECT_EQ(PermeabilityAtPressure(model, p, 10, -5), DBL_MAX);
    p.userFunctionIndex = 2; // no such table
    EXPECT_EQ(PermeabilityInDirection(model, p, 10, -5, true), DBL_MAX);
}

TEST(Permeability, RatioAndAngleSplitIntoXAndY)
{
    struct Case
    {
        double ratio;
        double angle;
        double x;
        double y;
    };
    // Pressure 1 keeps the value at Ks. x = Ks (cos^2 + ratio sin^2) and y = Ks (sin^2 + ratio
    // cos^2) of the angle: at 30 degrees x = 0.75 + 0.5 x 0.25. A ratio of 1 gives Ks both ways at
    // any angle.
    const Case cases[] = {
        {1.0, 37.0, 1.0, 1.0},
        {0.5, 90.0, 0.5, 1.0},
        {0.5, 0.0, 1.0, 0.5},
        // cos^2 30 = 0.75, sin^2 30 = 0.25
        {0.5, 30.0, 0.875, 0.625},
    };
    const CModelRecord model;
    for (const Case &c : cases) {
        CHydraulicProperties p = Properties(HydraulicSimple);
        p.conductivityRatio = c.ratio;
        p.conductivityAngle = c.angle;
        EXPECT_NEAR(PermeabilityInDirection(model, p, 10, 1, true), c.x * kKs, 1e-15);
        EXPECT_NEAR(PermeabilityInDirection(model, p, 10, 1, false), c.y * kKs, 1e-15);
    }
}

TEST(Permeability, ParametersWithoutAFiniteValueGiveNoValue)
{
    const CModelRecord model;
    CHydraulicProperties brooks = Properties(HydraulicBrooksCorey);
    brooks.brooksCoreyBubblingPressure = -1; // a negative ratio to a fractional power
    brooks.brooksCoreyPoreSizeIndex = 0.3;
    // A result that is not finite is reported as DBL_MAX, the same marker as a missing table.
    EXPECT_EQ(PermeabilityAtPressure(model, brooks, 10, -5), DBL_MAX);
}

} // namespace
