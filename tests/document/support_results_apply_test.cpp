// One stage's support records handed to the mesh's liners, the joint boundaries with results, the
// yield counts and the liner properties' gap-lock stage.
#include "document/support_results_apply.h"
#include "framework/files/token_file.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"
#include "model/liner_property.h"
#include "model/model_record.h"
#include "model/ws_joint.h"
#include "results/results_mesh.h"
#include "results/yield_counts.h"
#include "temp_environment.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

// Two triangles over the unit square (nodes 4 to 7) with a liner element (id 10, property
// number 1: liner elements number their properties from 1, as the liner assembly stores them)
// along the bottom edge.
struct SmallMesh
{
    SmallMesh()
    {
        mesh.AddNode(0, 0, false, false);
        mesh.AddNode(1, 0, false, false);
        mesh.AddNode(1, 1, false, false);
        mesh.AddNode(0, 1, false, false);
        mesh.AddTriangle3(4, 5, 6, 1, true);
        mesh.AddTriangle3(4, 6, 7, 1, true);
        mesh.BuildElementTable();
        mesh.GetSupport().AppendBeamElement(4, 5, 1, false, nullptr, 0, 10);
    }
    JXMesh mesh;
};

} // namespace

TEST(SupportResultsApply, LinerForcesYieldCountsAndTheGapLockStage)
{
    SmallMesh small;
    CModelRecord record;
    CLinerProperty &liner = record.GetModelProperties().linerProperties.at(0);
    liner.slidingGap = true;
    CYieldCounts counts;
    SupportResultTargets targets;
    targets.mesh = &small.mesh;
    targets.yieldCounts = &counts;
    targets.record = &record;

    StageSupportResults first;
    first.stage = 1;
    LinerForceRecord unloaded;
    unloaded.element = 10;
    first.liners.push_back(unloaded);
    ApplyStageSupportResults(first, targets);
    EXPECT_EQ(liner.gapLockStage, CLinerProperty::GapNeverLocks);
    EXPECT_EQ(counts.GetYieldedLiners(1), 0);

    StageSupportResults second;
    second.stage = 2;
    LinerForceRecord loaded;
    loaded.element = 10;
    loaded.yieldCode = 1;
    loaded.axialForce = -12.5; // already compression-positive in the records
    loaded.moment = 3;
    loaded.shearForce = -4;
    loaded.startMoment = 5;
    loaded.endMoment = 6;
    second.liners.push_back(loaded);
    ApplyStageSupportResults(second, targets);

    const CMeshSupport &support = small.mesh.GetSupport();
    EXPECT_DOUBLE_EQ(support.GetAxialForceById(10, 1), -12.5);
    EXPECT_DOUBLE_EQ(support.GetShearForceById(10, 1), -4);
    EXPECT_DOUBLE_EQ(support.GetStartMomentById(10, 1), 5);
    EXPECT_DOUBLE_EQ(support.GetEndMomentById(10, 1), 6);
    EXPECT_EQ(support.GetYieldCodeById(10, 1), 1);
    EXPECT_EQ(counts.GetYieldedLiners(2), 1);
    EXPECT_EQ(counts.GetYieldedLiners(1), 0);
    // The property locks its gap in the first stage (0-based) with an axial force.
    EXPECT_EQ(liner.gapLockStage, 1);

    // A later loaded stage leaves the first one.
    second.stage = 3;
    ApplyStageSupportResults(second, targets);
    EXPECT_EQ(liner.gapLockStage, 1);
}

TEST(SupportResultsApply, JointElementResultsAndDisplacementsGoToTheJointThatHoldsThem)
{
    SmallMesh small;
    CWSJoint joint;
    const int index
        = joint.AddElement(20, 4, {4, 5, 6, 7, -1, -1}, QPointF(0, 0), QPointF(1, 0), 0.5, 0);
    joint.SetElementNodeNumbers(index, {4, 5, 6, 7, -1, -1}, 1);
    CYieldCounts counts;
    SupportResultTargets targets;
    targets.mesh = &small.mesh;
    targets.joints = {&joint};
    targets.yieldCounts = &counts;

    StageSupportResults results;
    results.stage = 1;
    results.joints.push_back({20, 2, 7.5, -1.5});
    results.joints.push_back({30, 1, 1.0, 1.0}); // no joint holds it: a liner interface's
    // One face moves up against the other: the joint opens or closes.
    results.displacements = {{4, 0, 0}, {5, 0, 0}, {6, 0, 0.01}, {7, 0, 0.01}};
    ApplyStageSupportResults(results, targets);

    const CJointResultElement &element = joint.GetResultElement(1, 0);
    EXPECT_DOUBLE_EQ(element.GetNormalStress(1), 7.5);
    EXPECT_DOUBLE_EQ(element.GetShearStress(1), -1.5);
    EXPECT_EQ(element.GetYieldFlags(1), 2);
    EXPECT_NE(element.GetNormalDisplacement(1), DBL_MAX);
    EXPECT_NE(element.GetShearDisplacement(1), DBL_MAX);
    EXPECT_EQ(counts.GetYieldedJoints(1), 2);
}

TEST(SupportResultsApply, RecordsOfAStageOutsideTheTablesAreIgnored)
{
    SmallMesh small;
    CYieldCounts counts;
    SupportResultTargets targets;
    targets.mesh = &small.mesh;
    targets.yieldCounts = &counts;
    const CMeshSupport &support = small.mesh.GetSupport();
    std::vector<double> before;
    for (int stage = 0; stage < 4; ++stage)
        before.push_back(support.GetAxialForceById(10, stage));
    for (int stage : {0, -3, 400}) {
        StageSupportResults results;
        results.stage = stage;
        LinerForceRecord loaded;
        loaded.element = 10;
        loaded.yieldCode = 1;
        loaded.axialForce = 1;
        results.liners.push_back(loaded);
        ApplyStageSupportResults(results, targets);
    }
    for (int stage = 0; stage < 4; ++stage)
        EXPECT_EQ(support.GetAxialForceById(10, stage), before[std::size_t(stage)]) << stage;
    EXPECT_EQ(counts.GetYieldedLiners(0), 0);
    EXPECT_EQ(counts.GetYieldedLiners(1), 0);
}

TEST(SupportResultsApply, InterfaceOpeningIsTheMeanFaceMovementAcrossAndAlongTheLine)
{
    // A horizontal interface from (1, 0) back to (0, 0): nodes 0 and 3 at x = 1, 1 and 2 at 0.
    const std::array<QPointF, 6> positions {QPointF(1, 0), QPointF(0, 0), QPointF(0, 0),
                                            QPointF(1, 0), QPointF(),     QPointF()};
    // The second face moves up by 0.02 at one end and 0.04 at the other, and along by 0.01.
    const std::array<QPointF, 6> moved {QPointF(0, 0),       QPointF(0, 0), QPointF(0.01, 0.04),
                                        QPointF(0.01, 0.02), QPointF(),     QPointF()};
    double normal = 0, shear = 0;
    ASSERT_TRUE(InterfaceRelativeDisplacement(positions, moved, 4, normal, shear));
    // The same sense as a joint element's: across is the direction turned left of node 1 to 0.
    EXPECT_NEAR(normal, 0.03, 1e-15);
    EXPECT_NEAR(shear, 0.01, 1e-15);
    // Without length, or with another node count, there is no opening.
    EXPECT_FALSE(InterfaceRelativeDisplacement({}, moved, 4, normal, shear));
    EXPECT_FALSE(InterfaceRelativeDisplacement(positions, moved, 3, normal, shear));
}

TEST_F(TempEnvironment, StressesAreReadOnlyForAMeshWithSupport)
{
    // A cache with one Timoshenko beam record (two points of four values).
    const QString path = this->path("stage.cache");
    {
        CTokenFile cache;
        ASSERT_TRUE(cache.Open(path, CTokenFile::kModeWrite));
        cache.BeginSection("displacements");
        cache.WriteInt(-1);
        cache.BeginSection("max_num_nodes");
        cache.WriteInt(8);
        cache.BeginSection("stresses");
        cache.WriteInt(3); // element
        cache.WriteInt(0); // yield
        cache.WriteInt(kKindTimoshenkoBeam);
        for (int point = 0; point < 2; ++point) {
            cache.WriteInt(4 + point);
            cache.WriteInt(0);
            for (int v = 0; v < 4; ++v)
                cache.WriteDouble(1.5);
        }
        cache.WriteInt(-1);
        ASSERT_TRUE(cache.Close());
    }
    for (const bool support : {true, false}) {
        CTokenFile cache;
        ASSERT_TRUE(cache.Open(path, CTokenFile::kModeRead));
        const StageSupportResults results = ReadStageSupportRecords(cache, 1, {}, {8, 5, support});
        EXPECT_TRUE(results.error.isEmpty());
        ASSERT_EQ(results.liners.size(), support ? 1u : 0u);
        if (support)
            EXPECT_DOUBLE_EQ(results.liners[0].axialForce, -1.5);
    }
}

// Spring forces read from a stage's cache reach the results mesh unnegated, for that stage only.
TEST(SupportResultsApply, SpringForcesReachTheResultsMeshForTheirStage)
{
    CResultsMesh mesh(nullptr, nullptr);
    StageSupportResults stage2;
    stage2.stage = 2;
    stage2.springs.push_back({7, 2, 12.5, -3.25});
    SupportResultTargets targets;
    targets.mesh = &mesh;
    ApplyStageSupportResults(stage2, targets);

    mesh.SetSpringLabelMode(CResultsMesh::kSpringLabelFx);
    EXPECT_EQ(mesh.GetSpringLabelText(7, 1), QStringLiteral("Fx=12.5"));
    EXPECT_TRUE(mesh.GetSpringLabelText(7, 0).isEmpty());
    mesh.SetSpringLabelMode(CResultsMesh::kSpringLabelFy);
    EXPECT_EQ(mesh.GetSpringLabelText(7, 1), QStringLiteral("Fy=-3.25"));
}
