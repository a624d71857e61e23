// Traction groups set up from the loaded segments of the model's boundaries.

#include "geometry/manager/entity_manager.h"
#include "mesh/jx_mesh.h"
#include "mesh/mesh_support.h"
#include "model/geometry_mesh_bridge.h"
#include "model/model_entity_codes.h"
#include "model/model_entity_lists.h"
#include "model/model_message_sink.h"
#include "model/model_record.h"
#include "model/seg_vert_traction.h"
#include "model/traction_group.h"
#include "model/traction_settings.h"
#include "tests/mesh/mesh_test_support.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

// A boundary of the kind through the points whose segments 1.. are tagged as slots 0.. of the
// group.
CVexeloMeshablePoly *AddLoadedBoundary(CEntityManager &manager, int kind,
                                       const CGeoPointArray &points, bool closed, int groupId)
{
    std::unique_ptr<CVexeloMeshablePoly> line = CBoundaryList::CreateBoundary(kind);
    EXPECT_TRUE(line);
    line->SetClosed(closed);
    line->SetVertexPoints(points);
    // Segment numbers start at 1 and end at GetLastIndex, so segment i goes into group slot i-1.
    for (int i = 1; i <= line->GetLastIndex(); ++i) {
        CSegVertData_Traction *t = line->GetTraction(i);
        EXPECT_TRUE(t) << i;
        if (t) {
            t->exists = true;
            t->groupId = groupId;
            t->indexInGroup = i - 1;
        }
    }
    // The boundary goes to the manager, which owns it from here; the returned pointer lets the
    // tests check its tags later.
    return static_cast<CVexeloMeshablePoly *>(manager.AddEntity(std::move(line), false));
}

CVexelo_TractionGroup *AddGroup(CEntityManager &manager, int groupId, int segments)
{
    auto group = std::make_unique<CVexelo_TractionGroup>();
    // SetGroup gives only the id and the slot count; the path is built later by
    // SetUpTractionGroups from the tagged boundary segments.
    group->SetGroup(groupId, segments);
    return static_cast<CVexelo_TractionGroup *>(manager.AddEntity(std::move(group), false));
}

int Register(CModelRecord &record, double magnitude)
{
    CTractionSettings settings;
    settings.directionType = CTractionSettings::kTypeNormal;
    settings.magnitude1 = magnitude;
    // The id returned by RegisterTractionSettings is the key of the new settings and serves as the
    // group id in each test.
    return RegisterTractionSettings(record.GetTractionSettingsMap(), settings);
}

TEST(TractionGroupEntity, ClosedLoopAroundAnExcavationIsKept)
{
    CEntityManager manager;
    SetUpEntityLists(manager);
    CModelRecord record;
    const int id = Register(record, 2);
    // Open polyline that comes back to its start: four slots round the opening.
    AddLoadedBoundary(manager, ModelKind::Excavation, {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}},
                      false, id);
    CVexelo_TractionGroup *group = AddGroup(manager, id, 4);
    CCollectingMessageSink sink;
    // The return value counts the groups that are kept; a clean set-up sends no message to the
    // sink.
    EXPECT_EQ(SetUpTractionGroups(record, manager, nullptr, &sink), 1);
    EXPECT_TRUE(sink.GetMessages().isEmpty());
    ASSERT_TRUE(HasTractionGroups(manager));
    EXPECT_EQ(group->GetNumSegments(), 4);
    // Four segments give five path vertices, the first and last both at (0,0).
    EXPECT_EQ(group->GetPath().GetNumVertices(), 5);
    ASSERT_EQ(group->GetNumVertices(), 5);
    for (int k = 1; k <= 4; ++k) {
        ASSERT_TRUE(group->HasTraction(k)) << k;
        // With a normal-direction load of magnitude 2, each slot's stage-0 value is 2.
        EXPECT_EQ(group->GetTraction(k)->GetStartValue(0), 2.0) << k;
    }
    // Without a mesh the group is not built yet.
    EXPECT_FALSE(group->AreTractionsShown());
    double max = 0;
    EXPECT_TRUE(GetMaxTractionMagnitude(manager, max));
    // The maximum is read from the only kept group, whose magnitude is 2.
    EXPECT_EQ(max, 2.0);
}

TEST(TractionGroupEntity, CrossingOrBrokenGroupsAreDeletedAndEachIsReported)
{
    CEntityManager manager;
    SetUpEntityLists(manager);
    CModelRecord record;
    const int crossing = Register(record, 1);
    const int broken = Register(record, 1);
    // The third settings keep magnitude 0, so their group carries no load at all.
    const int zero = Register(record, 0);
    // A figure eight: segment 1 crosses segment 3.
    AddLoadedBoundary(manager, ModelKind::External, {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, false,
                      crossing);
    // Slot 2 of 3 is missing: the last slot must be filled.
    AddLoadedBoundary(manager, ModelKind::Material, {{5, 0}, {6, 0}, {7, 0}}, false, broken);
    AddLoadedBoundary(manager, ModelKind::Stage, {{10, 0}, {11, 0}}, false, zero);
    // The pointer to the first group is kept so the test can confirm that the manager no longer
    // holds it.
    CVexelo_TractionGroup *first = AddGroup(manager, crossing, 3);
    AddGroup(manager, broken, 3);
    AddGroup(manager, zero, 1);
    CCollectingMessageSink sink;
    // None of the three groups is kept, and each produces one message.
    EXPECT_EQ(SetUpTractionGroups(record, manager, nullptr, &sink), 0);
    ASSERT_EQ(sink.GetMessages().size(), 3);
    // Visited last to first: the zero load, then the broken and the crossing path.
    EXPECT_TRUE(sink.GetMessages()[0].contains("no load"));
    EXPECT_TRUE(sink.GetMessages()[1].contains("do not form one path"));
    EXPECT_TRUE(sink.GetMessages()[2].contains("do not form one path"));
    EXPECT_FALSE(HasTractionGroups(manager));
    EXPECT_FALSE(manager.Contains(first));
    double max = 0;
    EXPECT_FALSE(GetMaxTractionMagnitude(manager, max));
    // With no group left the call returns false and sets the maximum to -DBL_MAX, replacing the
    // starting 0.
    EXPECT_EQ(max, -DBL_MAX);
    // The tags of the deleted groups are gone from the boundaries.
    for (int i = 0; i < manager.GetEntityCount(); ++i) {
        // With the groups deleted, only the three boundaries remain; the ASSERT stops the test if
        // any other entity is found.
        auto *line = dynamic_cast<CVexeloMeshablePoly *>(manager.GetEntity(i));
        ASSERT_TRUE(line);
        for (int k = 1; k <= line->GetLastIndex(); ++k)
            EXPECT_FALSE(line->HasTraction(k)) << i << ' ' << k;
    }
}

TEST(TractionGroupEntity, LoadsReachTheMeshPerStageAlongDiscretizationPoints)
{
    JXMesh mesh;
    // A 2 × 1 grid of quads: g.Node(k, 1) are the top nodes at (0,1), (1,1) and (2,1).
    const meshtest::Grid g = meshtest::BuildQuadGrid(mesh, 2, 1);
    mesh.SetExternalBoundaryNodes(meshtest::GridPerimeter(g), false);
    CEntityManager manager;
    SetUpEntityLists(manager);
    CModelRecord record;
    record.GetAnalysisSettings().SetNumStages(3);
    CTractionSettings settings;
    settings.directionType = CTractionSettings::kTypeVertical;
    settings.magnitude1 = 3;
    settings.staged = true;
    // Stage totals are 3 × 1, 3 × 2 and 3 × 1, acting downwards; the mesh stores the change from
    // the previous stage: -3, then -3 more, then +3.
    settings.stageFactors = {1, 2, 1};
    const int id = RegisterTractionSettings(record.GetTractionSettingsMap(), settings);
    // One boundary segment across the top with the mesh node (1, 1) as discretization point.
    CVexeloMeshablePoly *top
        = AddLoadedBoundary(manager, ModelKind::External, {{0, 1}, {2, 1}}, false, id);
    // The extra point (1,1) on segment 1 splits it at the middle mesh node, so the built group has
    // three vertices and two loaded mesh edges.
    top->SetVertexPointList(1, CGeoPointArray {{1, 1}});
    CVexelo_TractionGroup *group = AddGroup(manager, id, 1);
    CCollectingMessageSink sink;
    ASSERT_EQ(SetUpTractionGroups(record, manager, &mesh, &sink), 1);
    // Given a mesh, set-up builds the group, which turns its tractions on.
    EXPECT_TRUE(group->AreTractionsShown());
    ASSERT_EQ(group->GetNumVertices(), 3);
    // k = 0 and 1 are the edges (0,1)-(1,1) and (1,1)-(2,1); both carry the same three records.
    for (int k : {0, 1}) {
        std::vector<CEdgeLoad> records;
        ASSERT_TRUE(mesh.GetSupport().GetEdgeLoads(g.Node(k, 1), g.Node(k + 1, 1), records)) << k;
        ASSERT_EQ(records.size(), 3u) << k;
        const double increments[3] = {-3, -3, 3};
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(records[s].stage, s);
            EXPECT_DOUBLE_EQ(records[s].yAtA, increments[s]);
        }
    }
    // Releasing the group clears the mesh loads and the boundary's tag.
    group->ReleaseBoundarySegments(manager, &mesh);
    std::vector<CEdgeLoad> records;
    mesh.GetSupport().GetEdgeLoads(g.Node(0, 1), g.Node(1, 1), records);
    EXPECT_TRUE(records.empty());
    EXPECT_FALSE(top->HasTraction(1));
}

TEST(TractionGroupEntity, ListFactoryMakesGroupsThatStoreTheirSettings)
{
    CTractionSettingsMap map;
    // The list is built with the same factory that is called directly on the next line.
    CTractionGroupList list(TractionGroupFactory());
    auto made = TractionGroupFactory()();
    ASSERT_TRUE(dynamic_cast<CVexelo_TractionGroup *>(made.get()));
    EXPECT_EQ(made->GetKind(), ModelKind::TractionGroup);
    // The preparer is bound to the settings map and is applied to the new entity before it is
    // inspected.
    TractionGroupPreparer(map)(*made);
    auto &group = dynamic_cast<CVexelo_TractionGroup &>(*made);
    EXPECT_EQ(group.GetTypeName(true), "Distributed Loads");
    EXPECT_TRUE(group.RespondsTo(nullptr, nullptr, kQueryDataTip));
    // A newly made group is not shown.
    EXPECT_FALSE(group.IsShown());
    // Ids 1 and 3 taken: the next group gets 2.
    CModelRecord record;
    // Ids 1 and 3 are filled directly in the record's map to leave a gap at 2.
    record.GetTractionSettingsMap()[1] = CTractionSettings();
    record.GetTractionSettingsMap()[3] = CTractionSettings();
    group.RegisterSettings(record, CTractionSettings());
    EXPECT_EQ(group.GetGroupId(), 2);
}

} // namespace
