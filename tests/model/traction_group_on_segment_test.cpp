// Traction groups made from one loaded segment, as the conversion of older models' edge loads
// creates them.

#include "geometry/manager/entity_manager.h"
#include "model/geometry_mesh_bridge.h"
#include "model/model_entity_codes.h"
#include "model/model_entity_lists.h"
#include "model/model_record.h"
#include "model/seg_vert_traction.h"
#include "model/traction_group.h"
#include "model/traction_settings.h"

#include <gtest/gtest.h>

namespace {

// A closed square external boundary without loads.
CVexeloMeshablePoly *AddExternal(CEntityManager &manager)
{
    // The manager takes ownership in AddEntity; the pointer returned is the manager's entity, cast
    // back to the boundary type so the tests can read its segment tags.
    std::unique_ptr<CVexeloMeshablePoly> line = CBoundaryList::CreateBoundary(ModelKind::External);
    EXPECT_TRUE(line);
    line->SetClosed(true);
    // Segment k runs from vertex k-1 to vertex k, so segment 2 is (10,0) to (10,10) and the
    // closing segment 4 runs from (0,10) back to (0,0).
    line->SetVertexPoints({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    return static_cast<CVexeloMeshablePoly *>(manager.AddEntity(std::move(line), false));
}

// Zero at stages 0 and 1, full from stage 2 on.
std::vector<double> LateFactors()
{
    // 305 factors cover stage indices 0 to 304; only the first two are zeroed, so every later
    // stage gets the full load.
    std::vector<double> factors(305, 1.0);
    factors[0] = factors[1] = 0.0;
    return factors;
}

// Each test builds its own fixture, so groups and tags never carry over between tests.
struct Fixture
{
    CEntityManager manager;
    CModelRecord record;
    CVexeloMeshablePoly *external = nullptr;
    Fixture()
    {
        SetUpEntityLists(manager);
        // The record gets three stages; SetNumStages reports success through its return value,
        // which is checked here.
        EXPECT_TRUE(record.GetAnalysisSettings().SetNumStages(3));
        external = AddExternal(manager);
    }
};

TEST(TractionGroupOnSegment, LegacyLoadOnExternalSegmentBecomesKeptStagedGroup)
{
    Fixture f;
    CVexelo_TractionGroup group;
    // Segment 2 of the square runs from (10,0) to (10,10); the group is laid the other way.
    ASSERT_TRUE(group.CreateOnSegment({10, 10}, {10, 0}, 30.0, 10.0, LateFactors(), f.record,
                                      f.manager, nullptr));
    // The settings are stored in the record's map under the new group's id, so exactly one entry
    // must match it.
    const auto &map = f.record.GetTractionSettingsMap();
    ASSERT_EQ(map.count(group.GetGroupId()), 1u);
    const CTractionSettings &settings = map.at(group.GetGroupId());
    // The angle passed at creation becomes a global-angle direction, and the single magnitude
    // fills both ends, making the load uniform.
    EXPECT_EQ(settings.directionType, CTractionSettings::kTypeGlobalAngle);
    EXPECT_DOUBLE_EQ(settings.angle, 30.0);
    EXPECT_DOUBLE_EQ(settings.magnitude1, 10.0);
    EXPECT_DOUBLE_EQ(settings.magnitude2, 10.0);
    // A non-empty factor list makes the settings staged and is stored unchanged.
    EXPECT_TRUE(settings.staged);
    EXPECT_EQ(settings.stageFactors, LateFactors());

    // One segment gives a two-vertex path; traction slots are numbered from 1, so slot 1 holds
    // that segment's load.
    EXPECT_EQ(group.GetNumSegments(), 1);
    EXPECT_EQ(group.GetPath().GetNumVertices(), 2);
    ASSERT_TRUE(group.HasTraction(1));
    const CSegVertData_Traction *t = group.GetTraction(1);
    // Each stage value is factor times magnitude: 0 × 10 at stages 0 and 1, 1 × 10 at stage 2,
    // with equal start and end values.
    EXPECT_EQ(t->GetStartValue(0), 0.0);
    EXPECT_EQ(t->GetStartValue(1), 0.0);
    EXPECT_DOUBLE_EQ(t->GetStartValue(2), 10.0);
    EXPECT_DOUBLE_EQ(t->GetEndValue(2), 10.0);

    // Only the coincident boundary segment names the group.
    for (int i = f.external->FirstSegment(); i <= f.external->GetLastIndex(); ++i) {
        const CSegVertData_Traction *b = f.external->GetTraction(i);
        // A segment counts as tagged only if it reports a traction, its data is non-null and that
        // data names this group's id.
        const bool tagged = f.external->HasTraction(i) && b && b->groupId == group.GetGroupId();
        EXPECT_EQ(tagged, i == 2) << i;
    }
}

TEST(TractionGroupOnSegment, UnstagedLoadKeepsItsMagnitudeAtEveryStage)
{
    Fixture f;
    CVexelo_TractionGroup group;
    ASSERT_TRUE(
        group.CreateOnSegment({0, 0}, {10, 0}, -90.0, 4.0, {}, f.record, f.manager, nullptr));
    // An empty factor list leaves the settings unstaged.
    EXPECT_FALSE(f.record.GetTractionSettingsMap().at(group.GetGroupId()).staged);
    ASSERT_TRUE(group.HasTraction(1));
    // Unstaged, the magnitude 4 is returned for stage 5 as well, although the record has only
    // three stages.
    EXPECT_DOUBLE_EQ(group.GetTraction(1)->GetStartValue(0), 4.0);
    EXPECT_DOUBLE_EQ(group.GetTraction(1)->GetStartValue(5), 4.0);
}

TEST(TractionGroupOnSegment, SegmentOnNoBoundaryGivesNoGroup)
{
    Fixture f;
    CVexelo_TractionGroup group;
    // A diagonal of the square is no boundary segment; neither is part of an edge.
    EXPECT_FALSE(
        group.CreateOnSegment({0, 0}, {10, 10}, 0.0, 5.0, {}, f.record, f.manager, nullptr));
    // (0,0) to (5,0) lies on segment 1 but covers only half of it, and is also rejected.
    EXPECT_FALSE(group.CreateOnSegment({0, 0}, {5, 0}, 0.0, 5.0, {}, f.record, f.manager, nullptr));
    // A failed creation leaves no tag on any segment of the square.
    for (int i = f.external->FirstSegment(); i <= f.external->GetLastIndex(); ++i)
        EXPECT_FALSE(f.external->HasTraction(i)) << i;
}

TEST(TractionGroupOnSegment, LegacyCreatorAddsOnlyKeptGroups)
{
    Fixture f;
    // The creator keeps the record and manager and builds a group for each segment it is called
    // with.
    const LegacyTractionCreator create = MakeLegacyTractionCreator(f.record, f.manager);
    CLegacyEdgeLoad load;
    load.magnitude = 10.0;
    load.angleDegrees = 90.0;
    load.stageFactors = LateFactors();
    // This call matches segment 2 in its own direction; the next call, along the diagonal, matches
    // no segment.
    create({10, 0}, {10, 10}, load);
    create({0, 0}, {10, 10}, load);
    // Only the accepted call adds an entity to the traction-group list.
    EXPECT_EQ(f.manager.GetList(ModelList::TractionGroups).size(), 1u);
}

} // namespace
