/*
 * Checks the defaults of new bolt, liner and joint records, and how they answer queries by stage
 * or layer index. Bolt copies carry the name and the bulge list. The liner's gap text turns a
 * zero-based lock stage into a stage name or number, and the joint material finds its first
 * one-based slip stage. The composite liner maps each layout type to counts of liner and joint
 * layers. Indices outside a record are ignored when set and read back as defaults or zero.
 */
#include "model/bolt_property.h"
#include "model/composite_liner.h"
#include "model/joint_material.h"
#include "model/liner_property.h"
#include "model/model_record.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(BoltProperty, NewRecordIsAnEndAnchoredBoltWithFacePlates)
{
    const CBoltProperty b;
    EXPECT_EQ(b.boltType, CBoltProperty::EndAnchored);
    EXPECT_DOUBLE_EQ(b.boltDiameter, 19);
    EXPECT_DOUBLE_EQ(b.boltModulus, 200000);
    EXPECT_DOUBLE_EQ(b.residualCapacityFullyBonded, 0.01);
    EXPECT_DOUBLE_EQ(b.residualCapacityEndAnchored, 0);
    EXPECT_DOUBLE_EQ(b.boreholeDiameter, 48);
    EXPECT_DOUBLE_EQ(b.tributaryArea, 232.5);
    EXPECT_DOUBLE_EQ(b.tiebackBondStrength, 50);
    EXPECT_TRUE(b.facePlates);
    EXPECT_TRUE(b.pretensionConstantInInstallStage);
    EXPECT_TRUE(b.bondLengthAsPercentage);
    EXPECT_EQ(b.bondLengthPercentage, 20);
    EXPECT_FALSE(b.hasBulges);
    EXPECT_EQ(b.bulgeType, CBoltProperty::GarfordBulb25mm);
    // The bulge list starts with a single location, 25.
    EXPECT_EQ(b.GetBulgeLocations(), std::vector<double> {25.0});
}

TEST(BoltProperty, CopiesCarryNameAndBulges)
{
    CBoltProperty b;
    b.name = "Cable";
    b.SetBulgeLocations({10, 40, 70});
    const CBoltProperty copy = b;
    EXPECT_EQ(copy.name, "Cable");
    EXPECT_EQ(copy.GetBulgeLocations(), (std::vector<double> {10, 40, 70}));
}

TEST(LinerProperty, NewRecordIsAnElasticTimoshenkoBeam)
{
    const CLinerProperty l;
    EXPECT_DOUBLE_EQ(l.peakCompressiveStrength, 35);
    EXPECT_DOUBLE_EQ(l.residualCompressiveStrength, 5);
    EXPECT_DOUBLE_EQ(l.thickness, 0.1);
    EXPECT_DOUBLE_EQ(l.youngsModulus, 30000);
    EXPECT_EQ(l.strengthModel, 0);
    EXPECT_EQ(l.formulation, 1);
    EXPECT_DOUBLE_EQ(l.momentOfInertia, 8.3e-5);
    EXPECT_TRUE(l.geometryByThickness);
    EXPECT_EQ(l.slidingJointStrain, 50);
    // INT_MAX is the lock stage of a gap that never locks.
    EXPECT_EQ(l.gapLockStage, INT_MAX);
    EXPECT_EQ(l.linerType, 0);
    EXPECT_FALSE(l.HasStageFactorSets());
    EXPECT_EQ(l.GetStageFactorSet(0).factors[LinerFactorThickness], 1.0);
}

TEST(LinerProperty, SlidingGapTextNamesTheLockStage)
{
    CModelRecord record;
    record.GetAnalysisSettings().SetNumStages(3);
    record.GetAnalysisSettings().SetStageNames({"Excavate", "Support", "Stage 3"});
    CLinerProperty liner;
    // gapLockStage is zero-based: 1 names the second stage, Support, and 9, past the three named
    // stages, falls back to Stage 10.
    EXPECT_EQ(liner.GetSlidingGapText(record), "Gap Unlocked");
    liner.gapLockStage = 1;
    EXPECT_EQ(liner.GetSlidingGapText(record), "Gap Locked in Support");
    liner.gapLockStage = 9;
    EXPECT_EQ(liner.GetSlidingGapText(record), "Gap Locked in Stage 10");
}

TEST(JointMaterial, NewRecordAllowsNoSlip)
{
    const CJointMaterial j;
    EXPECT_EQ(j.slipCriterion, CJointMaterial::NoSlip);
    EXPECT_DOUBLE_EQ(j.normalStiffness, 100000);
    EXPECT_DOUBLE_EQ(j.shearStiffness, 10000);
    EXPECT_DOUBLE_EQ(j.jcs, 90);
    EXPECT_DOUBLE_EQ(j.jrc, 9);
    EXPECT_DOUBLE_EQ(j.frictionAngle, 35);
    EXPECT_DOUBLE_EQ(j.residualFrictionAngle, 28);
    EXPECT_DOUBLE_EQ(j.hyperbolic.geosyntheticPeakFrictionAngle, 20);
    EXPECT_DOUBLE_EQ(j.hyperbolic.failureRatio, 0.9);
    EXPECT_TRUE(j.initialDeformationAllowed);
    // A stage that was never set reads a record with slip off and neutral factors.
    EXPECT_EQ(j.GetStageRecord(100).slipAllowed, 0);
    EXPECT_EQ(j.GetStageRecord(100).factors[JointFactorAdditionalPressure], 1.0);
}

TEST(JointMaterial, FirstSlipStageIsOneBasedAndOneWhenNoneAllowsSlip)
{
    CJointMaterial j;
    // With no stage allowing slip the answer is 1; record index 3 is stage 4, and the argument
    // limits the search to that many stages, so 3 misses it.
    EXPECT_EQ(j.GetFirstSlipStage(10), 1);
    CJointStageRecord slip;
    slip.slipAllowed = 1;
    j.SetStageRecord(3, slip);
    EXPECT_EQ(j.GetFirstSlipStage(10), 4);
    EXPECT_EQ(j.GetFirstSlipStage(3), 1); // stage 4 is not among the first three
    EXPECT_EQ(j.GetFirstSlipStage(INT_MAX), 4);
    // Sets at 305 and -1 fall outside the stored stages; 305 still reads slip off afterwards.
    j.SetStageRecord(305, slip);
    j.SetStageRecord(-1, slip);
    EXPECT_EQ(j.GetStageRecord(305).slipAllowed, 0);
}

TEST(CompositeLiner, LayoutTypesGiveTheirLayerCounts)
{
    // Liner and joint layer counts for layout types 0 to 9; a layout with joints selects joint
    // layer 0, and one without selects -1.
    const int liners[] = {2, 3, 4, 1, 2, 3, 4, 1, 1, 2};
    const int joints[] = {0, 0, 0, 1, 1, 1, 1, 0, 2, 1};
    for (int type = 0; type <= 9; ++type) {
        CCompositeLiner c;
        ASSERT_TRUE(c.SetLayoutType(type));
        EXPECT_EQ(c.GetNumLinerLayers(), liners[type]) << type;
        EXPECT_EQ(c.GetNumJointLayers(), joints[type]) << type;
        EXPECT_EQ(c.GetSelectedJointLayer(), joints[type] ? 0 : -1) << type;
    }
    CCompositeLiner c;
    c.SetLayoutType(4);
    // Types outside 0 to 9 are refused and leave the layout at 4.
    EXPECT_FALSE(c.SetLayoutType(10));
    EXPECT_FALSE(c.SetLayoutType(-1));
    EXPECT_EQ(c.GetLayoutType(), 4);
}

TEST(CompositeLiner, LayersOutsideTheRecordReadZero)
{
    CCompositeLiner c;
    c.SetLinerLayer(3, 7, 2);
    c.SetJointLayer(1, 5);
    // Liner index 4 is not stored, so it still reads 0 after the set.
    c.SetLinerLayer(4, 9, 9);
    EXPECT_EQ(c.GetLinerProperty(3), 7);
    EXPECT_EQ(c.GetLinerStageDelay(3), 2);
    EXPECT_EQ(c.GetJointMaterial(1), 5);
    EXPECT_EQ(c.GetLinerProperty(4), 0);
    EXPECT_EQ(c.GetLinerStageDelay(-1), 0);
    EXPECT_EQ(c.GetJointMaterial(2), 0);
}

} // namespace
