/*
 * Tests CheckLegacyBoundaries, which runs a CBoundaryCheckRunner over the boundary polylines held
 * in an entity manager. On success the external boundary ends up not clockwise, boundaries lying
 * wholly outside it are removed and a crossing boundary is cut into pieces of the same class. On
 * failure it returns false, leaves every boundary's kind and vertices as they were, and gives the
 * reason through GetLastMessage. Each test fills a manager prepared by SetUpEntityLists and
 * compares the entities afterwards.
 */
#include "model/boundary_check_runner.h"

#include "geometry/manager/entity_manager.h"
#include "model/bound_external.h"
#include "model/bound_material.h"
#include "model/geometry_mesh_bridge.h"
#include "model/model_entity_codes.h"
#include "model/model_record.h"

#include <gtest/gtest.h>

namespace {

using Points = std::vector<std::pair<double, double>>;

// Appends the points in order, hands the boundary to the manager and returns it cast back to its
// own class.
template<class T> T *AddBoundary(CEntityManager &manager, const Points &points)
{
    auto entity = std::make_unique<T>();
    for (const auto &[x, y] : points)
        entity->AppendPoint(x, y);
    return static_cast<T *>(manager.AddEntity(std::move(entity), false));
}

Points VerticesOf(const CPolyLine &polyline)
{
    Points points;
    for (const CPolyVertex &v : polyline.GetVertices())
        points.emplace_back(v.x, v.y);
    return points;
}

// Kind and vertices of every polyline, in entity order.
std::vector<std::pair<int, Points>> Boundaries(const CEntityManager &manager)
{
    std::vector<std::pair<int, Points>> all;
    for (int i = 0; i < manager.GetEntityCount(); ++i) {
        if (const auto *polyline = dynamic_cast<const CPolyLine *>(manager.GetEntity(i)))
            all.emplace_back(polyline->GetKind(), VerticesOf(*polyline));
    }
    return all;
}

class LegacyBoundaryCheck : public ::testing::Test
{
protected:
    void SetUp() override { SetUpEntityLists(manager); }
    CEntityManager manager;
    CModelRecord model;
    CBoundaryCheckRunner runner;
};

} // namespace

// The external boundary is given clockwise, (0,0) to (0,10) to (10,10). The wholly outside
// material boundary at 20 to 30 is removed. The crossing one stays the same object, with vertices
// (5,5) and (15,5).
TEST_F(LegacyBoundaryCheck, RepairsOrderRemovesOutsideBoundariesAndTrimsToTheExternalBoundary)
{
    auto *external = AddBoundary<CBound_External>(manager, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    auto *trimmed = AddBoundary<CBound_Material>(manager, {{5, 5}, {15, 5}, {15, 6}});
    AddBoundary<CBound_Material>(manager, {{20, 20}, {30, 20}, {30, 30}});

    EXPECT_TRUE(CheckLegacyBoundaries(manager, model, &runner));
    ASSERT_EQ(manager.GetEntityCount(), 2);
    EXPECT_EQ(manager.GetEntity(0), external);
    EXPECT_FALSE(external->IsClockwise());
    EXPECT_EQ(manager.GetEntity(1), trimmed);
    EXPECT_EQ(VerticesOf(*trimmed), (Points {{5, 5}, {15, 5}}));
}

// The material boundary leaves the square at x = 10 and comes back, so a third entity appears. It
// is a CBound_Material piece running from (10,8) to (2,8).
TEST_F(LegacyBoundaryCheck, PiecesOfATrimmedBoundaryKeepItsClass)
{
    AddBoundary<CBound_External>(manager, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    AddBoundary<CBound_Material>(manager, {{2, 2}, {10, 2}, {14, 5}, {10, 8}, {2, 8}});
    EXPECT_TRUE(CheckLegacyBoundaries(manager, model, &runner));
    ASSERT_EQ(manager.GetEntityCount(), 3);
    const auto *piece = dynamic_cast<const CBound_Material *>(manager.GetEntity(2));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(VerticesOf(*piece), (Points {{10, 8}, {2, 8}}));
}

// The excavation repeats (4,4), leaving two distinct vertices where three are needed, so the run
// fails. Comparing the snapshot shows that nothing was changed, including the outside boundary
// that a successful run would remove.
TEST_F(LegacyBoundaryCheck, FailingRunLeavesEveryBoundaryAsBeforeAndSaysWhy)
{
    AddBoundary<CBound_External>(manager, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    AddBoundary<CBound_Excavation>(manager, {{2, 2}, {4, 4}, {4, 4}});
    AddBoundary<CBound_Material>(manager, {{20, 20}, {30, 20}});
    const auto before = Boundaries(manager);

    EXPECT_FALSE(CheckLegacyBoundaries(manager, model, &runner));
    EXPECT_EQ(Boundaries(manager), before);
    EXPECT_TRUE(runner.GetLastMessage().startsWith(QStringLiteral("Duplicate vertices found in ")));
    EXPECT_TRUE(runner.GetLastMessage().endsWith(
        QStringLiteral("This polyline must have at least 3 non-duplicate vertices.")));
}
