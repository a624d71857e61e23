/*
 * Tests the layer between geometry entities and the mesh and model checks. They cover entity
 * lists, the strength reduction search area, install and removal stages and boundaries sent to the
 * mesh, and joint presence. They also cover deleting internal boundaries outside the external one,
 * undoing a rejected legacy repair, the discretization keeper, staged legacy edge loads and the
 * load reference. Entities are added through Add, which hands ownership to the manager. The fake
 * meshes record each call they receive as a string, and the tests compare those strings in order.
 * ScriptedRunner stands in for the shared boundary checks, logging each check code and failing the
 * codes it is told to fail.
 */
#include "geometry/manager/entity_manager.h"
#include "model/bound_external.h"
#include "model/bound_joint.h"
#include "model/discretization_keeper.h"
#include "model/geometry_mesh_bridge.h"
#include "model/model_boundary_validator.h"
#include "model/model_entity_clone.h"
#include "model/model_entity_codes.h"
#include "model/model_record.h"
#include "model/seg_vert_traction.h"
#include "model/ssr_search_area.h"
#include "model/structural_interface.h"
#include "tests/model/entity_test_support.h"

#include <cmath>

namespace {

// Builds a T on the given vertices and gives it to the manager. The pointer returned stays owned
// by the manager.
template<class T> T *Add(CEntityManager &manager, std::vector<CGeoPoint> points)
{
    auto entity = std::make_unique<T>();
    CGeoPointArray array;
    array.assign(points.begin(), points.end());
    entity->SetVertexPoints(array);
    return static_cast<T *>(manager.AddEntity(std::move(entity), false));
}

int CountKind(const CEntityManager &manager, int kind)
{
    int n = 0;
    for (int i = 0; i < manager.GetEntityCount(); ++i)
        n += manager.GetEntity(i)->GetKind() == kind ? 1 : 0;
    return n;
}

// Runs the shared checks as told: a list of codes that fail; the crossing test treats a
// boundary as outside when all its vertices lie beyond x = 100.
class ScriptedRunner : public IBoundaryCheckRunner
{
public:
    // Logs every code it receives. Code 14 can also change the model, so a test can see whether a
    // later rejection undoes the change. A check passes unless its code is in failing.
    bool RunCheck(const CBoundaryCheckDefinition &check, CEntityManager &manager) override
    {
        codes.push_back(check.code);
        if (check.code == 14 && splitFirstMaterial) {
            // The repair splits a material boundary: the original goes, two halves come.
            for (int i = 0; i < manager.GetEntityCount(); ++i) {
                if (manager.GetEntity(i)->GetKind() == ModelKind::Material) {
                    // The loop stops right after the delete, since entity indices shift once an
                    // entity is removed.
                    manager.DeleteEntity(manager.GetEntity(i), false);
                    break;
                }
            }
            Add<CBound_Material>(manager, {{0, 5}, {5, 5}});
            Add<CBound_Material>(manager, {{5, 5}, {10, 5}});
        }
        return std::find(failing.begin(), failing.end(), check.code) == failing.end();
    }
    // Returns true only when every vertex lies beyond x = 100. The second entity is ignored, and a
    // non-polyline entity makes the reference dynamic_cast throw std::bad_cast.
    bool NeitherCrossesNorInside(const CEntity &entity, const CEntity &) override
    {
        const auto &line = dynamic_cast<const CPolyLine &>(entity);
        for (int i = 0; i < line.GetNumVertices(); ++i) {
            if (line.GetVertex(i).x <= 100)
                return false;
        }
        return true;
    }
    std::vector<int> failing;
    std::vector<int> codes;
    bool splitFirstMaterial = false;
};

// A bolt of the support layer with its results; its copies keep them.
class ResultsBolt : public CEntity, public IModelEntityClone
{
public:
    ResultsBolt() { SetKind(ModelKind::Bolt); }
    // Copies the base entity, then the results, so a restored copy can be checked against the
    // original values.
    std::unique_ptr<CEntity> CloneEntity() const override
    {
        auto copy = std::make_unique<ResultsBolt>();
        copy->CopyFrom(*this);
        copy->results = results;
        return copy;
    }
    std::vector<double> results;
};

class MeshBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override { SetUpEntityLists(manager); }
    CEntityManager manager;
    CModelRecord model;
};

TEST_F(MeshBridgeTest, EntityListsTakeTheirKindsAndStayLocked)
{
    Add<CBound_External>(manager, {{0, 0}, {10, 0}, {10, 10}});
    Add<CBound_Joint>(manager, {{0, 0}, {5, 5}});
    Add<CBound_Material>(manager, {{0, 5}, {10, 5}});
    EXPECT_EQ(manager.GetListCount(ModelList::ExternalBoundary), 1);
    EXPECT_EQ(manager.GetListCount(ModelList::AllBoundaries), 3);
    EXPECT_EQ(manager.GetListCount(ModelList::BoundariesButJoints), 2);
    manager.SetListKind(ModelList::AllBoundaries, ModelKind::Bolt);
    manager.SetListKind(ModelList::ExternalBoundary, ModelKind::Material);
    // Changing a list's kind after the lists are set up leaves the counts unchanged: external 1,
    // all boundaries 3.
    EXPECT_EQ(manager.GetListCount(ModelList::ExternalBoundary), 1);
    EXPECT_EQ(manager.GetListCount(ModelList::AllBoundaries), 3);
}

TEST_F(MeshBridgeTest, SearchAreaIsCreatedOnlyForALimitedNonEmptyRectangle)
{
    CAnalysisSettings &analysis = model.GetAnalysisSettings();
    analysis.SetSSR(true);
    analysis.SetSSRSearchAreaLimited(true);
    // The corners are given in no particular order, yet vertex 0 has x = 0 and vertex 2 is (10,
    // 5). So the rectangle is ordered from its smaller coordinates.
    analysis.SetSSRSearchArea(10, 0, 0, 5);
    CreateSSRZoneEntity(manager, model);
    ASSERT_EQ(CountKind(manager, ModelKind::SSRSearchArea), 1);
    auto *zone = static_cast<CEnt_SSRzone *>(manager.GetFirstInList(ModelList::SSRSearchArea));
    ASSERT_EQ(zone->GetNumVertices(), 4);
    EXPECT_EQ(zone->GetVertex(0).x, 0.0);
    EXPECT_EQ(zone->GetVertex(2).x, 10.0);
    EXPECT_EQ(zone->GetVertex(2).y, 5.0);

    // A zero-width rectangle makes no zone and also removes the zone made by the first call.
    analysis.SetSSRSearchArea(3, 0, 3, 5);
    CreateSSRZoneEntity(manager, model);
    EXPECT_EQ(CountKind(manager, ModelKind::SSRSearchArea), 0);
}

TEST_F(MeshBridgeTest, InstallStagesGoToTheMeshLastJointFirstAndBeyondTheStagesMeansNever)
{
    model.GetAnalysisSettings().SetNumStages(5);
    auto *first = Add<CBound_Joint>(manager, {{0, 0}, {5, 5}});
    auto *second = Add<CEnt_StructuralInterface>(manager, {{0, 1}, {5, 6}});
    auto *third = Add<CBound_Joint>(manager, {{0, 2}, {5, 7}});
    first->SetInternalBoundaryId(0);
    first->SetInstallStage(-2);
    second->SetInternalBoundaryId(1);
    second->SetInstallStage(3);
    third->SetInternalBoundaryId(2);
    third->SetInstallStage(7);
    entitytest::FakeMesh mesh;
    // The structural interface is handled along with the joints. Calls run from the last added
    // entity to the first. Install stage -2 goes out as 0, and stage 7, beyond the five stages,
    // goes out as 305. Only the final call carries update.
    SetJointInstallStages(manager, model, &mesh);
    const std::vector<std::string> expected
        = {"install 2 305", "install 1 3", "install 0 0 update"};
    EXPECT_EQ(mesh.calls, expected);
    // With no mesh, nothing is sent and nothing fails.
    SetJointInstallStages(manager, model, nullptr); // nothing without a mesh
}

TEST_F(MeshBridgeTest, BoundariesReachTheGeneratedMeshExcavationsFirst)
{
    Add<CBound_Material>(manager, {{0, 5}, {10, 5}});
    Add<CBound_External>(manager, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Add<CBound_Excavation>(manager, {{4, 4}, {6, 4}, {6, 6}});
    Add<CBound_Joint>(manager, {{0, 1}, {10, 1}});
    entitytest::FakeMesh mesh;
    AddBoundariesToMesh(manager, mesh);
    const std::vector<std::string> expected
        = {"excavation 3", "external 4 restrained", "internal 2 kind 3", "internal 2 kind 3"};
    EXPECT_EQ(mesh.calls, expected);
}

TEST_F(MeshBridgeTest, JointPresenceAndRemovalRunOverEveryJointLastFirst)
{
    auto *joint = Add<CBound_Joint>(manager, {{0, 0}, {10, 0}});
    joint->SetInternalBoundaryId(4);
    joint->SetInstallStage(1);
    auto *interface = Add<CEnt_StructuralInterface>(manager, {{0, 5}, {10, 5}});
    interface->SetInternalBoundaryId(6);
    entitytest::FakeGeneratedMesh generated;
    generated.VoidEdgeFrom({0, 0}, {10, 0}, 3);
    generated.NodeMaterial({0, 5}, 2, 304);
    // The void edge from stage 3 makes the joint absent at stages 0 and 3 but present at 2. The
    // ground at the interface's node from stage 2 makes it present there.
    ComputeJointsPresence(manager, &generated);
    EXPECT_TRUE(joint->IsAbsent(1, 0));
    EXPECT_FALSE(joint->IsAbsent(1, 2));
    EXPECT_TRUE(joint->IsAbsent(1, 3));
    EXPECT_TRUE(interface->IsAbsent(1, 1));
    EXPECT_FALSE(interface->IsAbsent(1, 2));

    entitytest::FakeMesh mesh;
    ApplyJointRemovalStages(manager, mesh);
    // The interface is absent from its install stage 0 until ground comes round it at stage 2.
    const std::vector<std::string> expected = {"remove 6 0 2 0", "remove 4 0 2 3 update"};
    EXPECT_EQ(mesh.calls, expected);
}

TEST_F(MeshBridgeTest, OutsideInternalBoundariesAreDeletedButNotExcavations)
{
    Add<CBound_External>(manager, {{0, 0}, {100, 0}, {100, 100}});
    Add<CBound_Material>(manager, {{200, 0}, {300, 0}});
    Add<CBound_Material>(manager, {{50, 0}, {300, 0}});
    Add<CBound_Excavation>(manager, {{200, 200}, {300, 200}, {300, 300}});
    ScriptedRunner runner;
    CModelBoundaryValidator validator(&runner);
    validator.SetEntityManager(&manager);
    validator.AddCheck({18, {ModelKind::Material, ModelKind::Joint}, {}, false, 0});
    // The external boundary reaches x = 100. The material lying wholly beyond it is deleted, and
    // the one crossing it at x = 50 stays. The excavation beyond it also stays.
    EXPECT_TRUE(validator.Validate());
    EXPECT_EQ(CountKind(manager, ModelKind::Material), 1);
    EXPECT_EQ(CountKind(manager, ModelKind::Excavation), 1);
    EXPECT_TRUE(runner.codes.empty()); // check 18 is the model's own
}

TEST_F(MeshBridgeTest, WithoutAnExternalBoundaryEveryInternalBoundaryStays)
{
    Add<CBound_Material>(manager, {{200, 0}, {300, 0}});
    ScriptedRunner runner;
    CModelBoundaryValidator validator(&runner);
    validator.SetEntityManager(&manager);
    validator.AddCheck({18, {ModelKind::Material}, {}, false, 0});
    // With no external boundary to test against, the material beyond x = 100 is kept.
    EXPECT_TRUE(validator.Validate());
    EXPECT_EQ(CountKind(manager, ModelKind::Material), 1);
}

TEST_F(MeshBridgeTest, RejectedLegacyModelGetsBackEveryBoundaryAsItWasRead)
{
    model.SetDiscretized(true);
    auto *external = Add<CBound_External>(manager, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    external->SetVertexPointList(1, CGeoPointArray({{5, 0}}));
    external->SetMeshIndex(0);
    auto *material = Add<CBound_Material>(manager, {{0, 5}, {10, 5}});
    material->GetTraction(1)->exists = true;
    material->GetTraction(1)->groupId = 8;
    auto *joint = Add<CBound_Joint>(manager, {{0, 2}, {10, 2}});
    joint->SetInstallStage(2);
    joint->SetInternalBoundaryId(3);
    joint->SetJointIndex(1);
    joint->SetAbsent(1, 4, true);

    auto bolt = std::make_unique<ResultsBolt>();
    bolt->results = {1.5, 2.5};
    CEntity *original = manager.AddEntity(std::move(bolt), false);
    ScriptedRunner runner;
    runner.splitFirstMaterial = true;
    runner.failing = {14};
    // Check 14 first splits the material and then fails, so the legacy check rejects the model.
    // The runner saw codes 1, 2 and 14 in that order.
    EXPECT_FALSE(CheckLegacyBoundaries(manager, model, &runner));
    EXPECT_EQ(runner.codes, (std::vector<int> {1, 2, 14}));

    // After the rejection the model is back as read. The split halves are gone and one material
    // with two vertices and its traction group 8 stands at index 1.
    ASSERT_EQ(CountKind(manager, ModelKind::Material), 1);
    const auto *restoredMaterial = dynamic_cast<const CBound_Material *>(
        manager.GetFirstInList(ModelList::AllBoundaries) ? manager.GetEntity(1) : nullptr);
    ASSERT_NE(restoredMaterial, nullptr);
    EXPECT_EQ(restoredMaterial->GetNumVertices(), 2);
    ASSERT_TRUE(restoredMaterial->HasTraction(1));
    EXPECT_EQ(restoredMaterial->GetTraction(1)->groupId, 8);
    const auto *restoredExternal = dynamic_cast<const CBound_External *>(manager.GetEntity(0));
    ASSERT_NE(restoredExternal, nullptr);
    EXPECT_EQ(restoredExternal->GetVertexPointListRef(1).size(), 1u);
    const auto *restoredJoint = dynamic_cast<const CBound_Joint *>(manager.GetEntity(2));
    ASSERT_NE(restoredJoint, nullptr);
    EXPECT_EQ(restoredJoint->get_joint_install_stage(), 2);
    EXPECT_EQ(restoredJoint->GetInternalBoundaryId(), 3);
    EXPECT_EQ(restoredJoint->GetJointIndex(), 1);
    EXPECT_TRUE(restoredJoint->IsAbsent(1, 4));
    const auto *restoredBolt = dynamic_cast<const ResultsBolt *>(manager.GetEntity(3));
    ASSERT_NE(restoredBolt, nullptr);
    // The bolt at index 3 is a new object made through CloneEntity, yet it carries the original
    // results.
    EXPECT_NE(restoredBolt, original);
    EXPECT_EQ(restoredBolt->results, (std::vector<double> {1.5, 2.5}));
    // Four entities remain, as many as were added, in their original order.
    EXPECT_EQ(manager.GetEntityCount(), 4);
}

TEST_F(MeshBridgeTest, AcceptedLegacyModelKeepsTheRepairAndGetsItsDiscretizationsBack)
{
    model.SetDiscretized(true);
    auto *external = Add<CBound_External>(manager, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    external->SetVertexPointList(1, CGeoPointArray({{4, 0}, {7, 0}}));
    auto *stage = Add<CBound_Stage>(manager, {{0, 5}, {10, 5}});
    stage->SetSegmentEnabled(1, false);
    ScriptedRunner runner;
    EXPECT_TRUE(CheckLegacyBoundaries(manager, model, &runner));
    // When the model is accepted, the external boundary is the same object. It keeps its two-point
    // list, its segment selection is cleared, and the stage boundary's segment is enabled again.
    EXPECT_EQ(manager.GetEntity(0), external);
    EXPECT_EQ(external->GetVertexPointListRef(1).size(), 2u);
    EXPECT_FALSE(external->IsSegmentSelected(1));
    EXPECT_TRUE(stage->IsSegmentEnabled(1));
}

TEST(DiscretizationKeeper, ListsComeBackReversedSharedAndNotOnSplitSegments)
{
    CEntityManager manager;
    auto *first = Add<CBound_External>(manager, {{0, 0}, {10, 0}, {10, 10}});
    auto *second = Add<CBound_Material>(manager, {{10, 0}, {0, 0}});
    first->SetVertexPointList(1, CGeoPointArray({{3, 0}, {6, 0}}));
    first->SetVertexPointList(2, CGeoPointArray({{10, 5}}));
    second->SetVertexPointList(1, CGeoPointArray({{9, 0}}));
    for (CVexeloMeshablePoly *b :
         {static_cast<CVexeloMeshablePoly *>(first), static_cast<CVexeloMeshablePoly *>(second)}) {
        // Every segment of both boundaries is selected before Save.
        for (int i = b->FirstSegment(); i <= b->GetLastIndex(); ++i)
            b->SetSegmentSelected(i, true);
    }
    CEnt_DiscretizationKeeper keeper(manager);
    keeper.Save();
    // The material's segment 1 is the external boundary's segment 1 run backwards. It is stored
    // once, so three lists are saved, not four.
    EXPECT_EQ(keeper.GetSaved().size(), 3u); // the shared segment once
    for (CVexeloMeshablePoly *b :
         {static_cast<CVexeloMeshablePoly *>(first), static_cast<CVexeloMeshablePoly *>(second)}) {
        for (int i = 0; i <= b->GetLastIndex(); ++i)
            b->SetVertexPointList(i, {});
    }
    first->ReverseVertices(); // now (10,10), (10,0), (0,0)
    first->InsertVertex(1, CPolyVertex::At(10, 5)); // splits (10,10)-(10,0)
    // After reversal and insertion the vertices are (10,10), (10,5), (10,0), (0,0). The old
    // segment (0,0)-(10,0) becomes segment 3 and gets {6, 3}. The old segment (10,0)-(10,10) is
    // split in two, so segments 1 and 2 get nothing.
    keeper.Restore();
    // Reversed: segment (10,0)-(0,0) is now segment 3 and gets the list reversed.
    const CGeoPointArray &reversed = first->GetVertexPointListRef(3);
    ASSERT_EQ(reversed.size(), 2u);
    EXPECT_EQ(reversed[0].x, 6.0);
    EXPECT_TRUE(first->GetVertexPointListRef(1).empty());
    EXPECT_TRUE(first->GetVertexPointListRef(2).empty());
    // The second boundary takes the first one's list of the shared segment, as stored.
    const CGeoPointArray &shared = second->GetVertexPointListRef(1);
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[0].x, 6.0);
}

TEST(LegacyEdgeLoads, SingleStageZeroLoadHasNoFactorsAndStagedLoadsAccumulate)
{
    // A single stage-0 load with components (3, 4) gives magnitude 5 and its angle in degrees
    // (57.29... is 180/pi), with no stage factors.
    const CLegacyEdgeLoad once = ComputeLegacyEdgeLoad({{0, 3, 4}}, 5);
    EXPECT_DOUBLE_EQ(once.magnitude, 5.0);
    EXPECT_NEAR(once.angleDegrees, std::atan2(4.0, 3.0) * 57.29577951308232, 1e-12);
    EXPECT_TRUE(once.stageFactors.empty());

    // The magnitude comes from the first entry, 10. Each later stage adds its share: 0 before
    // stage 2, 1 from stage 2, and (10 + 5) / 10 = 1.5 from stage 3 through the last of the 305
    // factors.
    const CLegacyEdgeLoad staged = ComputeLegacyEdgeLoad({{2, 0, 10}, {3, 0, 5}}, 5);
    EXPECT_DOUBLE_EQ(staged.magnitude, 10.0);
    EXPECT_DOUBLE_EQ(staged.angleDegrees, 90.0);
    ASSERT_EQ(staged.stageFactors.size(), 305u);
    EXPECT_EQ(staged.stageFactors[0], 0.0);
    EXPECT_EQ(staged.stageFactors[1], 0.0);
    EXPECT_EQ(staged.stageFactors[2], 1.0);
    EXPECT_EQ(staged.stageFactors[3], 1.5);
    EXPECT_EQ(staged.stageFactors[304], 1.5);
}

} // namespace

namespace {

// A traction group as the load entities make it: a meshable polygon of its own kind.
class TestTractionGroup : public CVexeloMeshablePoly
{
public:
    // Setting the kind alone lets ComputeLoadReference find it as a traction group.
    TestTractionGroup() { SetKind(ModelKind::TractionGroup); }
};

TEST_F(MeshBridgeTest, LoadReferenceComesFromTheTractionGroupsElseFromTheMesh)
{
    entitytest::FakeMesh mesh;
    mesh.edgeLoads = true;
    mesh.largestLoad = 7.0;
    // With no groups, the reference comes from the mesh. No mesh means no loads, and a mesh with
    // edge loads gives its largest load, 7.
    EXPECT_FALSE(ComputeLoadReference(manager, nullptr).hasLoads);
    CLoadReference fromMesh = ComputeLoadReference(manager, &mesh);
    EXPECT_TRUE(fromMesh.hasLoads);
    EXPECT_EQ(fromMesh.reference, 7.0);

    auto *group = Add<TestTractionGroup>(manager, {{0, 0}, {10, 0}});
    // Once a traction group exists, there are loads even with zero values and no mesh, and the
    // reference is 0.
    CLoadReference empty = ComputeLoadReference(manager, nullptr);
    EXPECT_TRUE(empty.hasLoads);
    EXPECT_EQ(empty.reference, 0.0);
    CSegVertData_Traction *t = group->GetTraction(1);
    t->exists = true;
    t->startValues.Reset(-3.0);
    t->endValues.Reset(2.0);
    // Group values take precedence over the mesh's 7. The start value -3 and end value 2 give the
    // largest absolute value, 3.
    const CLoadReference fromGroups = ComputeLoadReference(manager, &mesh);
    EXPECT_TRUE(fromGroups.hasLoads);
    EXPECT_EQ(fromGroups.reference, 3.0);
}

} // namespace
