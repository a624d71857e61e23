/*
 * Tests the geometry and area helpers for support boundaries. They compute a perimeter, area and
 * centroid record from a vertex list, move vertices by node displacements, and total areas per
 * material when elements change material. Totals hold DBL_MAX to mean "no value yet", which the
 * first added area replaces.
 */
#include "document/support_results_boundaries.h"

#include <gtest/gtest.h>

TEST(SupportResultsBoundaries, SquareHasPerimeterAreaAndCentroid)
{
    StageSupportRecord record;
    EXPECT_FALSE(record.IsComputed());
    ComputeStageSupportRecord({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, record);
    EXPECT_TRUE(record.IsComputed());
    EXPECT_DOUBLE_EQ(record.perimeter, 8);
    EXPECT_DOUBLE_EQ(record.area, 4);
    EXPECT_DOUBLE_EQ(record.centroid.x(), 1);
    EXPECT_DOUBLE_EQ(record.centroid.y(), 1);

    // Clockwise order gives the same unsigned area and centroid.
    ComputeStageSupportRecord({{0, 0}, {0, 2}, {2, 2}, {2, 0}}, record);
    EXPECT_DOUBLE_EQ(record.area, 4);
    EXPECT_DOUBLE_EQ(record.centroid.x(), 1);

    // A flat polygon: no area, the centroid is the vertices' mean.
    ComputeStageSupportRecord({{0, 0}, {4, 0}}, record);
    EXPECT_DOUBLE_EQ(record.area, 0);
    EXPECT_DOUBLE_EQ(record.perimeter, 8);
    EXPECT_DOUBLE_EQ(record.centroid.x(), 2);
}

TEST(SupportResultsBoundaries, VerticesMoveWithTheirNodes)
{
    const auto moved
        = DisplacedVertices({{0, 0}, {1, 0}, {1, 1}}, {2, -1, 99}, {{0, 0}, {0, 0}, {0.5, -0.25}});
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[0], QPointF(0.5, -0.25));
    EXPECT_EQ(moved[1], QPointF(1, 0));
    EXPECT_EQ(moved[2], QPointF(1, 1));
}

TEST(SupportResultsBoundaries, ChangedMaterialAreaCountsForBothMaterials)
{
    std::vector<double> totals {DBL_MAX, 1.0, DBL_MAX};
    // Element 0 (0 to 2, area 3) adds to both materials 0 and 2, and element 1 keeps material 1
    // and adds nothing. Element 2 (1 to 0, area 0.5) brings totals[0] to 3 + 0.5. Element 3 comes
    // from the unknown material 7, so its 9 goes only to material 1.
    AddChangedMaterialAreas({0, 1, 1, 7}, {2, 1, 0, 1}, {3.0, 5.0, 0.5, 9.0}, totals);
    EXPECT_DOUBLE_EQ(totals[0], 3.5);
    EXPECT_DOUBLE_EQ(totals[1], 1.0 + 0.5 + 9.0);
    EXPECT_DOUBLE_EQ(totals[2], 3.0);
}

TEST(SupportResultsBoundaries, ExcavatedAreaGoesToTheOldMaterialAndFilledToTheNew)
{
    std::vector<double> excavated(3, DBL_MAX), filled(3, DBL_MAX);
    // 0 -> 2 fills material 2; 1 -> 0 excavates material 1; 2 -> 1 does both; 7 is unknown.
    AddExcavatedAndFilledAreas({0, 1, 1, 2, 7}, {2, 1, 0, 1, 1}, {3.0, 5.0, 0.5, 2.0, 9.0},
                               excavated, filled);
    EXPECT_EQ(excavated[0], DBL_MAX); // no material
    EXPECT_DOUBLE_EQ(excavated[1], 0.5);
    EXPECT_DOUBLE_EQ(excavated[2], 2.0);
    EXPECT_EQ(filled[0], DBL_MAX);
    // Material 1 is filled by the 2-to-1 element (2.0) and by the 7-to-1 element (9.0), so an
    // unknown old material still counts toward the new one.
    EXPECT_DOUBLE_EQ(filled[1], 2.0 + 9.0);
    EXPECT_DOUBLE_EQ(filled[2], 3.0);
}
