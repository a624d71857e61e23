// The small records of the results mesh: yield counts, range entries and result lines; the
// sorted-array lookup and brush slots of the drawable mesh; the generated mesh's region spread
// and data tip.
#include "framework/view/view_transform.h"
#include "geometry/manager/entity_manager.h"
#include "model/model_record.h"
#include "results/data_range.h"
#include "results/drawable_mesh.h"
#include "results/generated_mesh.h"
#include "results/result_line.h"
#include "results/yield_counts.h"

#include <gtest/gtest.h>

TEST(ResultsMeshRecordsTest, YieldCountsStartUncountedAndGuardTheirUpperEnd)
{
    CYieldCounts counts;
    // Bolt, joint and liner counts start at 0 at stages 1, 150 and 305, but mesh-element counts
    // start at -1, the mark for a stage that has not been counted yet.
    for (int stage : {1, 150, 305}) {
        EXPECT_EQ(counts.GetYieldedBolts(stage), 0);
        EXPECT_EQ(counts.GetYieldedJoints(stage), 0);
        EXPECT_EQ(counts.GetYieldedLiners(stage), 0);
        EXPECT_EQ(counts.GetYieldedMeshElements(stage), -1);
    }
    // Stage 306 reads -1 like stage -1, so 305 is the last stage these counts hold. Additions at
    // 306 and -5 must change nothing, and only the one addition at 305 shows.
    EXPECT_EQ(counts.GetYieldedBolts(306), -1);
    EXPECT_EQ(counts.GetYieldedMeshElements(-1), -1);
    counts.AddYieldedBolt(306);
    counts.AddYieldedBolt(-5);
    counts.AddYieldedBolt(305);
    EXPECT_EQ(counts.GetYieldedBolts(305), 1);
    // Two additions at stage 3, made to a count that started at -1, are expected to read back as
    // 1.
    counts.AddYieldedMeshElement(3);
    counts.AddYieldedMeshElement(3);
    EXPECT_EQ(counts.GetYieldedMeshElements(3), 1);
}

TEST(ResultsMeshRecordsTest, RangeEntriesMatchByKeysAndUserDataName)
{
    // A fresh entry has data id 6010 and a least value of DBL_MAX, so it holds no range yet.
    CDataRangeEntry entry;
    EXPECT_EQ(entry.m_dataId, 6010);
    EXPECT_EQ(entry.m_minimum, DBL_MAX);
    // Matching compares the first two keys, the data id and the name. For id 6018 the name counts
    // and is compared with case, so "ratio" fails, and so does a different first key.
    entry.Set(2, 0, 6018, "Ratio", 0, 1, 0.1, 0.9);
    EXPECT_TRUE(entry.Matches(2, 0, 6018, "Ratio"));
    EXPECT_FALSE(entry.Matches(2, 0, 6018, "ratio"));
    EXPECT_FALSE(entry.Matches(3, 0, 6018, "Ratio"));
    EXPECT_TRUE(entry.MatchesAllStages(6018, "Ratio"));
    CDataRangeEntry joints;
    // Id 6019 with an empty name is expected to match nothing, neither by the keys it was set with
    // nor for all stages.
    joints.Set(1, 0, 6019, {}, 0, 6, 0, 6);
    EXPECT_FALSE(joints.Matches(1, 0, 6019, {}));
    EXPECT_FALSE(joints.MatchesAllStages(6019, {}));
    CDataRangeEntry sigma;
    // For id 6012 the name is not compared: an entry set with "ignored" still matches "other".
    // GetRangeFor finds the entry by id, so it fails for 6011.
    sigma.Set(1, 0, 6012, "ignored", 0, 6, 0, 6);
    EXPECT_TRUE(sigma.Matches(1, 0, 6012, "other"));
    double lo = 0, hi = 0;
    EXPECT_TRUE(sigma.GetRangeFor(6012, lo, hi));
    EXPECT_FALSE(sigma.GetRangeFor(6011, lo, hi));
    EXPECT_TRUE(IsMagnitudeQuantity(6017));
    EXPECT_FALSE(IsMagnitudeQuantity(6037));
}

TEST(ResultsMeshRecordsTest, ResultLineKindsAndAnchor)
{
    // Two lines that differ only in their kind. The flow line answers to 9399 and not to 9401, and
    // the water-table line answers to 9400 and not to 9399.
    CResultLine water("w", 0, 6010, {}, 2, 0, {}, CResultLine::WaterTableLine);
    CResultLine flow("f", 0, 6010, {}, 2, 0, {}, CResultLine::FlowLine);
    EXPECT_FALSE(water.IsOfKind(9399));
    EXPECT_TRUE(flow.IsOfKind(9399));
    EXPECT_TRUE(water.IsOfKind(9400));
    EXPECT_FALSE(flow.IsOfKind(9401));
    // A second pick with an x of DBL_MAX is expected to leave the first anchor at (1, 2) in place.
    flow.SetPicked(true, 1, 2);
    flow.SetPicked(true, DBL_MAX, 5);
    double x = 0, y = 0;
    flow.GetAnchorPoint(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    // Without an arrow at the anchor, GetArrowAnchor fails and sets x to DBL_MAX.
    EXPECT_FALSE(flow.GetArrowAnchor(x, y));
    EXPECT_EQ(x, DBL_MAX);
    flow.SetArrowAtAnchor(true);
    // With the arrow at the anchor, any point it reports must be the anchor's x of 1.
    EXPECT_FALSE(flow.GetArrowAnchor(x, y) && x != 1);
    // Taking the arrow off is expected to clear the anchor itself, so x reads DBL_MAX again.
    flow.SetArrowAtAnchor(false);
    flow.GetAnchorPoint(x, y);
    EXPECT_EQ(x, DBL_MAX);
}

TEST(ResultsMeshRecordsTest, SortedLookupFindsEndsAndMiddles)
{
    // The lookup returns the index of the value or -1. The checks cover both ends, two middles, an
    // empty array and a value that falls between 9 and 14.
    const std::vector<int> values {2, 5, 9, 14, 20};
    EXPECT_EQ(FindInSortedIntArray({}, 3), -1);
    EXPECT_EQ(FindInSortedIntArray(values, 2), 0);
    EXPECT_EQ(FindInSortedIntArray(values, 20), 4);
    EXPECT_EQ(FindInSortedIntArray(values, 9), 2);
    EXPECT_EQ(FindInSortedIntArray(values, 14), 3);
    EXPECT_EQ(FindInSortedIntArray(values, 10), -1);
}

TEST(ResultsMeshRecordsTest, BrushSlotsWrapAndGrowFromTheOldColours)
{
    CGeneratedMesh mesh;
    // Index 25 wraps to slot 4 before any brush is set. Slot 4's colour is kept so it can be
    // compared after the table grows.
    EXPECT_EQ(mesh.GetBrushSlot(25), 4);
    const QColor slot4 = mesh.GetMaterialColour(4);
    // Setting index 25 grows the table to 25. The grown entries take the old wrapped colours, with
    // 21 matching 1 and 24 matching slot 4's colour, while 25 takes the colour given.
    mesh.SetMaterialBrush(25, Qt::red, 3);
    EXPECT_EQ(mesh.GetHighestBrushIndex(), 25);
    EXPECT_EQ(mesh.GetMaterialColour(21), mesh.GetMaterialColour(1));
    EXPECT_EQ(mesh.GetMaterialColour(24), slot4);
    EXPECT_EQ(mesh.GetMaterialColour(25), QColor(Qt::red));
    // A negative index is expected to leave the table size at 25.
    mesh.SetMaterialBrush(-1, Qt::blue, 0);
    EXPECT_EQ(mesh.GetHighestBrushIndex(), 25);
}

TEST(ResultsMeshRecordsTest, RegionMaterialsSpreadAcrossTheMeshAndFillLaterStages)
{
    CGeneratedMesh mesh;
    // A 2 x 2 square of four triangles around a centre node.
    const int a = mesh.AddNode(0, 0, false, false);
    const int b = mesh.AddNode(2, 0, false, false);
    const int c = mesh.AddNode(2, 2, false, false);
    const int d = mesh.AddNode(0, 2, false, false);
    const int m = mesh.AddNode(1, 1, false, false);
    mesh.AddTriangle3(a, b, m, 1, false);
    mesh.AddTriangle3(b, c, m, 1, false);
    mesh.AddTriangle3(c, d, m, 1, false);
    mesh.AddTriangle3(d, a, m, 1, false);
    // One small region triangle in the lowest element carries the whole mesh.
    CRegionTriangle region;
    // The region triangle lies within the bottom element (a, b, m). Its materials cover stage
    // indices 0 to 3, with index 2 excavated as material 0.
    region.corners = {QPointF(0.5, 0.1), QPointF(1.5, 0.1), QPointF(1.0, 0.6)};
    region.materials = {3, 3, 0, 7};
    mesh.AssignRegionMaterials({region});
    int live = 0;
    // Each of the four elements takes the region's materials, not only the one holding it. A stage
    // past the last one listed, such as 200, keeps the last value, 7.
    mesh.ForEachListElement([&](const CMeshListElement *e) {
        ++live;
        EXPECT_EQ(e->materials.Get(0), 3);
        EXPECT_EQ(e->materials.Get(2), 0);
        EXPECT_EQ(e->materials.Get(3), 7);
        EXPECT_EQ(e->materials.Get(200), 7);
    });
    EXPECT_EQ(live, 4);

    std::vector<std::uint8_t> flags;
    // The segment from b to m is an edge shared by two elements. Its flags are 1 at stage index 2,
    // where material 0 leaves it excavated, and 0 at index 0.
    EXPECT_TRUE(GetSegmentExcavationFlags(mesh, QPointF(2, 0), QPointF(1, 1), flags));
    EXPECT_EQ(flags[2], 1);
    EXPECT_EQ(flags[0], 0);
    // The diagonal from a to c passes through m and is not the edge of any element, so the lookup
    // fails.
    EXPECT_FALSE(GetSegmentExcavationFlags(mesh, QPointF(0, 0), QPointF(2, 2), flags));
    // Node m is expected to be free only at stage index 2, where every element around it is
    // excavated. The flags hold the four stages asked for.
    GetNodeFreeFlags(mesh, m, flags, 4);
    EXPECT_EQ(flags, (std::vector<std::uint8_t> {0, 0, 1, 0}));
}

TEST(ResultsMeshRecordsTest, GeneratedMeshTipNamesTheMaterialOrSaysExcavated)
{
    // The materials list has two entries, and only index 1 is named. Both triangles use material
    // 2, and the tip is expected to read that one name.
    CEntityManager manager;
    auto *model
        = static_cast<CModelRecord *>(manager.AddEntity(std::make_unique<CModelRecord>(), false));
    model->GetModelProperties().materials.resize(2);
    model->GetModelProperties().materials[1].name = QStringLiteral("Sandstone");

    CGeneratedMesh mesh;
    mesh.SetEntityManager(&manager);
    const int a = mesh.AddNode(0, 0, false, false);
    const int b = mesh.AddNode(2, 0, false, false);
    const int c = mesh.AddNode(2, 2, false, false);
    const int d = mesh.AddNode(0, 2, false, false);
    mesh.AddTriangle3(a, b, c, 2, false);
    mesh.AddTriangle3(a, c, d, 2, false);
    mesh.BuildElementTable();
    mesh.SetElementMaterialFromStage(1, 0, 1); // the upper triangle is excavated from stage 2

    CViewTransform transform;
    QString text = QStringLiteral("unchanged");
    // (1.5, 0.5) lies below the diagonal a-c, in the first triangle, which is never excavated.
    mesh.get_data_tip_text(1.5, 0.5, 110, &transform, text);
    EXPECT_EQ(text, QStringLiteral("Sandstone"));
    mesh.SetCurrentStage(1);
    // At stage index 1, (0.5, 1.5) lies in the second triangle, which is excavated from that stage
    // on.
    mesh.get_data_tip_text(0.5, 1.5, 110, &transform, text);
    EXPECT_EQ(text, QStringLiteral("Excavated"));
    text = QStringLiteral("unchanged");
    // A point outside the mesh leaves the text as it was.
    mesh.get_data_tip_text(5, 5, 110, &transform, text);
    EXPECT_EQ(text, QStringLiteral("unchanged"));

    // The mesh responds to 110 but not to 111, and to 112 only when it is editable. ContainsPoint
    // follows the outline of the two triangles.
    EXPECT_TRUE(mesh.RespondsTo(nullptr, &transform, 110));
    EXPECT_FALSE(mesh.RespondsTo(nullptr, &transform, 111));
    EXPECT_EQ(mesh.RespondsTo(nullptr, &transform, 112), mesh.IsEditable());
    EXPECT_TRUE(mesh.ContainsPoint(nullptr, 1.5, 0.5, false));
    EXPECT_FALSE(mesh.ContainsPoint(nullptr, 3, 0.5, false));
}
