/*
 * Tests CMaterial: its default values, the per-stage load split and piezometric line tables, the
 * lookup of stage factor sets and hydraulic factor sets, and the elevation-dependent modulus and
 * strength values evaluated at a point. Stage factor sets are stored by stage index only when
 * marked defined. A lookup walks back to the latest defined set at or before the stage, or returns
 * the shared Default object when there is none. The point functions take such a set and scale the
 * base values by its factors before the datum rule runs.
 */
#include "model/material.h"

#include <gtest/gtest.h>

namespace {

// Builds a set marked as defined whose Young's modulus factor is the given value, with every other
// factor default-constructed. A lookup that lands on it can be told apart from the Default set by
// that factor alone, since Default reads 1.0 there.
CMaterialStageFactors definedSet(double youngsFactor)
{
    CMaterialStageFactors set;
    set.defined = 1;
    set.factors[FactorYoungsModulus] = youngsFactor;
    return set;
}

TEST(MaterialDefaults, NewMaterialIsAnElasticIsotropicMohrCoulombMaterial)
{
    const CMaterial m;
    EXPECT_TRUE(m.name.isEmpty());
    EXPECT_EQ(m.colour, 0u);
    EXPECT_EQ(m.initialLoading, 0);
    EXPECT_TRUE(m.IsIsotropic());
    EXPECT_EQ(m.materialType, 0);
    EXPECT_DOUBLE_EQ(m.elastic.unitWeight, 0.027);
    EXPECT_DOUBLE_EQ(m.elastic.poissonsRatio, 0.3);
    EXPECT_DOUBLE_EQ(m.elastic.youngsModulus, 20000);
    EXPECT_DOUBLE_EQ(m.elastic.g12, 8333.33);
    EXPECT_EQ(m.failureCriterion, CMaterial::MohrCoulomb);
    EXPECT_DOUBLE_EQ(m.mohrCoulomb.peakCohesion, 10.5);
    EXPECT_DOUBLE_EQ(m.mohrCoulomb.residualFrictionAngle, 35);
    EXPECT_DOUBLE_EQ(m.hoekBrown.s, 0.001);
    EXPECT_DOUBLE_EQ(m.generalizedHoekBrown.residualA, 0.5);
    EXPECT_DOUBLE_EQ(m.druckerPrager.k, 3.0);
    EXPECT_DOUBLE_EQ(m.huValue, 1.0);
    EXPECT_TRUE(m.useGridValues);
    EXPECT_DOUBLE_EQ(m.furtherGroundwaterValue, 0.5);
    EXPECT_DOUBLE_EQ(m.GetCamClayGamma(), 2.5);
    EXPECT_DOUBLE_EQ(m.GetKappa(), 0.025);
    EXPECT_DOUBLE_EQ(m.GetCriticalStateSlope(), 1.3);
    EXPECT_DOUBLE_EQ(m.GetCamClayValue4(), 2.5);
    EXPECT_DOUBLE_EQ(m.GetLambda(), 0.15);
    EXPECT_DOUBLE_EQ(m.GetPreconsolidationStress(), 0.2);
    EXPECT_TRUE(m.nGiven);
    EXPECT_TRUE(m.ocrGiven);
    EXPECT_DOUBLE_EQ(m.camClayN, 2.61);
    EXPECT_DOUBLE_EQ(m.duncanChang.atmosphericPressure, 0.1013);
    EXPECT_DOUBLE_EQ(m.duncanChang.unloadingModulusNumber, 600);
    EXPECT_FALSE(m.datumDependenceOn);
    EXPECT_FALSE(m.HasCustomFieldStress());
    EXPECT_DOUBLE_EQ(m.customConstantStress.sigmaZ, 10.0);
    EXPECT_DOUBLE_EQ(m.customGravityStress.unitWeight, 0.027);
    EXPECT_EQ(m.loadSplitFlags, (std::array<bool, 3> {false, true, true}));
    // No stage factor sets are present by default, so every stage lookup returns the Default set
    // until SetStageFactorSetsPresent(true) is called, which the walk fixture below relies on.
    EXPECT_FALSE(m.HasStageFactorSets());
    EXPECT_EQ(m.GetHydraulicProperties().model, HydraulicSimple);
    EXPECT_DOUBLE_EQ(m.GetHydraulicProperties().saturatedConductivity, 1e-7);
    EXPECT_DOUBLE_EQ(m.GetHydraulicProperties().conductivityRatio, 1.0);
}

TEST(MaterialDefaults, LoadSplitReadsOneAtTheFirstStageAndZeroLater)
{
    CMaterial m;
    // With nothing stored, stage 0 reads value 1.0 with code 1, and a later stage, here index 304,
    // reads 0.0 with code 2.
    EXPECT_DOUBLE_EQ(m.GetStageLoadSplit(0).value, 1.0);
    EXPECT_EQ(m.GetStageLoadSplit(0).code, 1);
    EXPECT_DOUBLE_EQ(m.GetStageLoadSplit(304).value, 0.0);
    EXPECT_EQ(m.GetStageLoadSplit(304).code, 2);
    // Storing an entry at stage 3 leaves the earlier stages at their defaults, so stage 0 still
    // reads 1.0 and stage 2 still reads code 2.
    m.SetStageLoadSplit(3, {0.4, 1});
    EXPECT_DOUBLE_EQ(m.GetStageLoadSplit(0).value, 1.0);
    EXPECT_EQ(m.GetStageLoadSplit(2).code, 2);
    EXPECT_DOUBLE_EQ(m.GetStageLoadSplit(3).value, 0.4);
}

TEST(MaterialPiezoLines, StagesOutsideTheTableReadNoLine)
{
    CMaterial m;
    m.SetStagePiezoLine(0, 3);
    // Index 304 is the last index that stores a line; 305 and -1 are ignored without error, and
    // any stage with no stored line reads 0.
    m.SetStagePiezoLine(304, 7);
    m.SetStagePiezoLine(305, 9);
    m.SetStagePiezoLine(-1, 9);
    EXPECT_EQ(m.GetStagePiezoLine(0), 3);
    EXPECT_EQ(m.GetStagePiezoLine(1), 0);
    EXPECT_EQ(m.GetStagePiezoLine(304), 7);
    EXPECT_EQ(m.GetStagePiezoLine(305), 0);
    EXPECT_EQ(m.GetStagePiezoLine(-1), 0);
}

// Holds a material with sets defined only at stage indices 1 and 4, so a lookup at any other index
// must walk back to one of them or fall back to the Default set.
class MaterialStageWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With this flag off, every lookup returns the Default set whatever is stored; see
        // SetsAreIgnoredWhenTheMaterialHasNone.
        material.SetStageFactorSetsPresent(true);
        ASSERT_TRUE(material.SetStageFactorSet(1, definedSet(2.0))); // stage 2
        ASSERT_TRUE(material.SetStageFactorSet(4, definedSet(5.0))); // stage 5
    }

    // Reads the Young's modulus factor of whichever set the lookup returns: 1.0 means the Default
    // set, 2.0 the index-1 set and 5.0 the index-4 set.
    double inForce(int stage, bool previous = false, bool noFurtherBack = false) const
    {
        return material.GetStageProperties(stage, previous, noFurtherBack)
            .Factor(FactorYoungsModulus);
    }

    CMaterial material;
};

TEST_F(MaterialStageWalk, SetInForceIsTheLatestDefinedAtOrBeforeTheStage)
{
    // Before the first defined set there is nothing to walk back to, so a reference to the shared
    // Default object comes back, which is why addresses are compared.
    EXPECT_EQ(&material.GetStageProperties(0), &CMaterialStageFactors::Default());
    for (int stage : {1, 2, 3})
        EXPECT_EQ(inForce(stage), 2.0) << stage;
    // Indices past 304, where stores are refused, still resolve to the latest defined set.
    for (int stage : {4, 5, 100, 304, 305, 1000})
        EXPECT_EQ(inForce(stage), 5.0) << stage;
    EXPECT_EQ(&material.GetStageProperties(-1), &CMaterialStageFactors::Default());
}

TEST_F(MaterialStageWalk, SetBeforeTheChangeIsTheEarlierDefinedSet)
{
    // With previous set, the lookup takes the set in force at the stage and returns the defined
    // set before it. At 4 and 6 the index-4 set is in force, so the index-1 set comes back. At 2
    // the index-1 set is in force and nothing is earlier, giving Default's 1.0.
    EXPECT_EQ(inForce(4, true), 2.0);
    EXPECT_EQ(inForce(6, true), 2.0);
    EXPECT_EQ(inForce(2, true), 1.0);
    EXPECT_EQ(&material.GetStageProperties(1, true), &CMaterialStageFactors::Default());
    EXPECT_EQ(&material.GetStageProperties(0, true), &CMaterialStageFactors::Default());
    // With the third argument also set, stage 4 returns Default rather than the index-1 set, while
    // the plain lookup at 4 still finds the set defined there; here the flag stops the
    // previous-set search from reaching index 1.
    EXPECT_EQ(&material.GetStageProperties(4, true, true), &CMaterialStageFactors::Default());
    EXPECT_EQ(inForce(4, false, true), 5.0);
}

TEST_F(MaterialStageWalk, SetsAreIgnoredWhenTheMaterialHasNone)
{
    material.SetStageFactorSetsPresent(false);
    EXPECT_EQ(&material.GetStageProperties(4), &CMaterialStageFactors::Default());
}

TEST_F(MaterialStageWalk, OnlyDefinedSetsAreStored)
{
    EXPECT_EQ(material.GetNumDefinedStageFactorSets(), 2);
    CMaterialStageFactors undefined;
    undefined.factors[FactorYoungsModulus] = 9.0;
    // A set whose defined flag is zero is not stored: at index 4 it removes the existing set, so
    // the count drops from 2 to 1 and stage 10 walks back to the index-1 set.
    material.SetStageFactorSet(3, undefined);
    material.SetStageFactorSet(4, undefined); // clears the stage-5 set
    EXPECT_EQ(material.GetNumDefinedStageFactorSets(), 1);
    EXPECT_EQ(inForce(10), 2.0);
    // Stores outside 0..304 return false. Index 304 is accepted, and its previous set is the
    // index-1 set because the index-4 set was removed above.
    EXPECT_FALSE(material.SetStageFactorSet(305, definedSet(3.0)));
    EXPECT_FALSE(material.SetStageFactorSet(-1, definedSet(3.0)));
    EXPECT_TRUE(material.SetStageFactorSet(304, definedSet(3.0)));
    EXPECT_EQ(inForce(304), 3.0);
    EXPECT_EQ(inForce(304, true), 2.0);
}

TEST(MaterialHydraulicStageWalk, FollowsTheMaterialWalk)
{
    CMaterial material;
    CHydraulicStageFactors set;
    set.defined = 1;
    set.factors[HydraulicFactorSaturatedConductivity] = 10.0;
    material.SetHydraulicStageFactorSet(2, set);
    // The hydraulic walk has its own present flag, so the set at index 2 is invisible until it is
    // switched on. Then stage 5 walks back to it, stage 1 lies before it and gets Default, and the
    // previous set at stage 5 is Default since nothing is defined before index 2.
    EXPECT_EQ(&material.GetStageHydraulicFactors(5), &CHydraulicStageFactors::Default());
    material.SetHydraulicStageFactorsPresent(true);
    EXPECT_EQ(material.GetStageHydraulicFactors(5).factors[HydraulicFactorSaturatedConductivity],
              10.0);
    EXPECT_EQ(&material.GetStageHydraulicFactors(1), &CHydraulicStageFactors::Default());
    EXPECT_EQ(&material.GetStageHydraulicFactors(5, true), &CHydraulicStageFactors::Default());
}

// Builds a material with modulus 1000 at and above datum elevation 10, changing by the given
// amount per unit of elevation below the datum and limited by the cutoff. The master switch and
// the datum's enabled and cutoff flags are all on.
CMaterial modulusDependentMaterial(double change, double cutoff)
{
    CMaterial m;
    m.elastic.youngsModulus = 1000;
    m.datumDependenceOn = true;
    m.modulusDatum.enabled = 1;
    m.modulusDatum.datum = 10;
    m.modulusDatum.change = change;
    m.modulusDatum.cutoff = cutoff;
    m.modulusDatum.cutoffUsed = 1;
    return m;
}

TEST(MaterialDatumDependence, ModulusGrowsBelowTheDatumUpToTheCutoff)
{
    const CMaterial m = modulusDependentMaterial(100, 5000);
    const CMaterialStageFactors &set = CMaterialStageFactors::Default();
    const struct
    {
        double y;
        double expected;
    } cases[] = {{12, 1000}, {10, 1000}, {0, 2000}, {-30, 5000}, {-100, 5000}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(m.GetModulusAtPoint({0, c.y}, set), c.expected) << c.y;
}

TEST(MaterialDatumDependence, NegativeChangeIsHeldFromBelowAtTheCutoff)
{
    const CMaterial m = modulusDependentMaterial(-100, 200);
    const CMaterialStageFactors &set = CMaterialStageFactors::Default();
    // With a negative change the cutoff acts as a floor. At y 5, 5 below the datum, 1000 − 500 =
    // 500; y 2 gives exactly 200; y -50 would give −5000 but is held at 200.
    EXPECT_DOUBLE_EQ(m.GetModulusAtPoint({0, 5}, set), 500);
    EXPECT_DOUBLE_EQ(m.GetModulusAtPoint({0, 2}, set), 200);
    EXPECT_DOUBLE_EQ(m.GetModulusAtPoint({0, -50}, set), 200);
}

TEST(MaterialDatumDependence, CutoffAppliesAboveTheDatumToo)
{
    const CMaterial m = modulusDependentMaterial(100, 800);
    // At y 50 no change applies, yet the base 1000 is still limited to the 800 cutoff.
    EXPECT_DOUBLE_EQ(m.GetModulusAtPoint({0, 50}, CMaterialStageFactors::Default()), 800);
}

TEST(MaterialDatumDependence, UnusedCutoffLeavesTheValueGrowing)
{
    CMaterial m = modulusDependentMaterial(100, 5000);
    m.modulusDatum.cutoffUsed = 0;
    // With the cutoff flag cleared, y -100 is 110 below the datum and gives 1000 + 110 × 100 =
    // 12000.
    EXPECT_DOUBLE_EQ(m.GetModulusAtPoint({0, -100}, CMaterialStageFactors::Default()), 12000);
}

TEST(MaterialDatumDependence, StageFactorsScaleBaseDatumChangeAndCutoff)
{
    const CMaterial m = modulusDependentMaterial(100, 5000);
    CMaterialStageFactors set;
    set.factors[FactorYoungsModulus] = 2.0;
    set.factors[FactorModulusDatumFirst + DatumFactorElevation] = 0.5; // datum 5
    set.factors[FactorModulusDatumFirst + DatumFactorChange] = 3.0; // change 300
    set.factors[FactorModulusDatumFirst + DatumFactorCutoff] = 2.0; // cutoff 10000
    // Each factor multiplies its base quantity before the elevation rule runs. Y 7 lies above the
    // scaled datum 5 and returns the scaled base 2000. Y 0 is 5 below it. Y -100 would give 2000 +
    // 105 × 300 = 33500 and is capped at 10000.
    EXPECT_DOUBLE_EQ(m.GetModulusAtPoint({0, 7}, set), 2000);
    EXPECT_DOUBLE_EQ(m.GetModulusAtPoint({0, 0}, set), 2000 + 5 * 300);
    EXPECT_DOUBLE_EQ(m.GetModulusAtPoint({0, -100}, set), 10000);
}

TEST(MaterialDatumDependence, ModulusDependenceNeedsTheMasterSwitchAndIsotropy)
{
    CMaterial m = modulusDependentMaterial(100, 5000);
    const CMaterialStageFactors &set = CMaterialStageFactors::Default();
    // At a point 10 below the datum, dependence is skipped and the unscaled 1000 returned, both
    // with the master switch off and with an orthotropic elastic type while the switch is on.
    m.datumDependenceOn = false;
    EXPECT_DOUBLE_EQ(m.GetModulusAtPoint({0, 0}, set), 1000);
    m.datumDependenceOn = true;
    m.elasticType = CMaterial::Orthotropic;
    EXPECT_DOUBLE_EQ(m.GetModulusAtPoint({0, 0}, set), 1000);
}

// Builds a plastic Mohr-Coulomb material whose peak and residual cohesion and friction angle vary
// below elevation 0 through the two datum records; the next test traces the values they produce.
CMaterial strengthDependentMaterial()
{
    CMaterial m;
    m.materialType = CMaterial::PlasticMaterial;
    m.mohrCoulomb.peakCohesion = 1.0;
    m.mohrCoulomb.residualCohesion = 0.5;
    m.mohrCoulomb.peakFrictionAngle = 30;
    m.mohrCoulomb.residualFrictionAngle = 25;
    m.datumDependenceOn = true;
    m.cohesionDatum = {0, 0.1, 2.0, 0.05, 0.6, 1, 1, 1, 0};
    m.frictionDatum = {0, 1.0, 40, 0.5, 26, 1, 1, 0, 0};
    return m;
}

TEST(MaterialDatumDependence, CohesionAndFrictionUsePeakOrResidualRules)
{
    const CMaterial m = strengthDependentMaterial();
    const CMaterialStageFactors &set = CMaterialStageFactors::Default();
    // Peak cohesion 1.0 gains 0.1 per unit of depth: 1.5 at y -5, and 6.0 at y -50, which is held
    // at 2.0. Residual cohesion 0.5 gains 0.05: 0.55 at y -1, and 3.0 at y -50, held at 0.6.
    EXPECT_DOUBLE_EQ(m.GetPeakCohesionAtPoint({0, -5}, set), 1.5);
    EXPECT_DOUBLE_EQ(m.GetPeakCohesionAtPoint({0, -50}, set), 2.0);
    EXPECT_DOUBLE_EQ(m.GetResidualCohesionAtPoint({0, -1}, set), 0.55);
    EXPECT_DOUBLE_EQ(m.GetResidualCohesionAtPoint({0, -50}, set), 0.6);
    // Peak friction 30 gains 1.0 per unit: 35 at y -5, and 80 at y -50, held at 40. Residual
    // friction 25 gains 0.5, reaching 50 at y -50.
    EXPECT_DOUBLE_EQ(m.GetPeakFrictionAngleAtPoint({0, -5}, set), 35);
    EXPECT_DOUBLE_EQ(m.GetPeakFrictionAngleAtPoint({0, -50}, set), 40);
    EXPECT_DOUBLE_EQ(m.GetResidualFrictionAngleAtPoint({0, -50}, set), 50); // no residual cutoff
}

// The same datum records have no effect when the criterion is Hoek-Brown or the material type is
// 0, so the stored cohesion and friction come back unchanged.
TEST(MaterialDatumDependence, StrengthDependenceIsIgnoredOutsidePlasticMohrCoulomb)
{
    const CMaterialStageFactors &set = CMaterialStageFactors::Default();
    CMaterial hoekBrown = strengthDependentMaterial();
    hoekBrown.failureCriterion = CMaterial::HoekBrown;
    EXPECT_DOUBLE_EQ(hoekBrown.GetPeakCohesionAtPoint({0, -5}, set), 1.0);
    EXPECT_DOUBLE_EQ(hoekBrown.GetPeakFrictionAngleAtPoint({0, -5}, set), 30);
    CMaterial elastic = strengthDependentMaterial();
    elastic.materialType = 0;
    EXPECT_DOUBLE_EQ(elastic.GetResidualCohesionAtPoint({0, -5}, set), 0.5);
}

TEST(MaterialPredicates, ClassifyByElasticTypeCriterionAndMaterialType)
{
    // Material type 0 keeps both plastic predicates false, even though the defaults are
    // Mohr-Coulomb and isotropic.
    CMaterial m;
    EXPECT_TRUE(m.IsMohrCoulombOrHyperbolic());
    EXPECT_FALSE(m.IsPlasticMohrCoulombIsotropic());
    EXPECT_FALSE(m.IsPlasticIsotropicOrHyperbolic());
    m.materialType = CMaterial::PlasticMaterial;
    EXPECT_TRUE(m.IsPlasticMohrCoulombIsotropic());
    EXPECT_TRUE(m.IsPlasticIsotropicOrHyperbolic());
    m.failureCriterion = CMaterial::DruckerPrager;
    EXPECT_FALSE(m.IsMohrCoulombOrHyperbolic());
    // A Duncan-Chang elastic type satisfies the hyperbolic branch of both predicates even with
    // Drucker-Prager chosen, while the material is then no longer isotropic.
    m.elasticType = CMaterial::DuncanChang;
    EXPECT_TRUE(m.IsMohrCoulombOrHyperbolic());
    EXPECT_TRUE(m.IsPlasticIsotropicOrHyperbolic());
    EXPECT_FALSE(m.IsIsotropic());
}

} // namespace
