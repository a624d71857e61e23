// Discharge sections: ids, staged values, differential values, totals, arrow sides and tips.

#include "framework/files/file_section.h"
#include "model/discharge_section.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// A section read from its keyed form: the id, the first discharge id and the vertices.
void ReadSection(CDischargeSection &section, int id, int first, const CGeoPointArray &points)
{
    // The keys are written through a section in writing mode and its lines are copied into a
    // section in reading mode. Exchange then takes the reading path, as it would for a section
    // loaded from a file.
    QBX_FileSection out(false, "T");
    out.ExchangeInt("lumiscopeer id", id, true);
    out.ExchangeInt("first discharge id", first, true);
    CGeoPointArray copy = points;
    out.ExchangePointArray("vertices", copy, true);
    QBX_FileSection in(true, "T");
    for (int i = 0; i < out.GetLineCount(); ++i)
        in.AppendLine(out.GetLine(i));
    section.Exchange(in);
}

// The keyed form has no "first discharge id" line, so the first discharge id falls back to the
// section id, 7. Two vertices make one segment, so 7 is the only owned id and 8 is not.
TEST(DischargeIds, MissingFirstIdFollowsTheSectionId)
{
    CDischargeSection written;
    QBX_FileSection out(false, "T");
    written.AppendPoint(0, 0);
    written.AppendPoint(2, 0);
    int id = 7;
    out.ExchangeInt("lumiscopeer id", id, true);
    CGeoPointArray points {{0, 0}, {2, 0}};
    out.ExchangePointArray("vertices", points, true);
    QBX_FileSection in(true, "T");
    for (int i = 0; i < out.GetLineCount(); ++i)
        in.AppendLine(out.GetLine(i));
    CDischargeSection read;
    read.Exchange(in);
    EXPECT_EQ(read.GetLumiscopeerId(), 7);
    EXPECT_EQ(read.GetFirstDischargeId(), 7);
    EXPECT_EQ(read.GetNumVertices(), 2);
    EXPECT_TRUE(read.OwnsDischargeId(7));
    EXPECT_FALSE(read.OwnsDischargeId(8));
}

TEST(DischargeIds, RoundTripKeepsBothIds)
{
    CDischargeSection section;
    QBX_FileSection seed(true, "T");
    seed.AppendLine(QByteArrayView("lumiscopeer id: 3"));
    seed.AppendLine(QByteArrayView("first discharge id: 10"));
    CGeoPointArray points {{0, 0}, {1, 0}, {2, 0}, {3, 1}};
    QBX_FileSection pointsOut(false, "T");
    pointsOut.ExchangePointArray("vertices", points, true);
    for (int i = 0; i < pointsOut.GetLineCount(); ++i)
        seed.AppendLine(pointsOut.GetLine(i));
    // Four vertices give three segments, so the owned ids run from the first id, 10, through 10 +
    // 3 - 1 = 12.
    section.Exchange(seed);
    EXPECT_EQ(section.GetFirstDischargeId(), 10);
    for (int id : {10, 11, 12})
        EXPECT_TRUE(section.OwnsDischargeId(id)) << id;
    EXPECT_FALSE(section.OwnsDischargeId(13));
    EXPECT_FALSE(section.OwnsDischargeId(9));
    // An id outside the owned range is refused, and nothing is recorded, so the section still has
    // no results.
    EXPECT_FALSE(section.SetDischarge(13, 1.0, 0));
    EXPECT_FALSE(section.HasResults());
}

// A value holds from its stage onwards until a later stage overrides it. Segment 1 reads 3 at
// stage 3 and 5 at stage 4, and 0 before stage 2, when nothing was set.
TEST(DischargeValues, StagedValuesAndDifferential)
{
    CDischargeSection section;
    ReadSection(section, 1, 1, {{0, 0}, {1, 0}, {2, 0}});
    ASSERT_TRUE(section.SetDischarge(1, 3.0, 2));
    ASSERT_TRUE(section.SetDischarge(1, 5.0, 4));
    ASSERT_TRUE(section.SetDischarge(2, -1.0, 4));
    EXPECT_TRUE(section.HasResults());
    EXPECT_EQ(section.GetSegmentDischarge(1, 4, -1), 5.0);
    EXPECT_EQ(section.GetSegmentDischarge(1, 3, -1), 3.0);
    EXPECT_EQ(section.GetSegmentDischarge(1, 0, -1), 0.0);
    // Differential against stage 2.
    EXPECT_EQ(section.GetSegmentDischarge(1, 4, 2), 2.0);
    // The total adds absolute differentials. Segment 1 changes by 5 - 3 = 2. Segment 2 changes by
    // -1 - 0 = -1, since it had nothing at stage 2. That makes |2| + |-1| = 3.
    const QString tip = section.MakeDataTip(1, 4, 2, false, "m3/s", "m");
    EXPECT_EQ(tip,
              "Discharge section\nTotal Differential Discharge: 3 m3/s"
              "\nDifferential Discharge at this segment: 2 m3/s");
}

TEST(DischargeValues, TotalSumsAbsoluteValues)
{
    CDischargeSection section;
    ReadSection(section, 1, 1, {{0, 0}, {1, 0}, {2, 0}});
    section.SetDischarge(1, -2.5, 4);
    section.SetDischarge(2, 1.0, 4);
    // |-2.5| + |1.0| = 3.5. GetTotalDischarge gives the same sum of absolute values here.
    EXPECT_EQ(section.GetTotalAbsoluteDischarge(4, -1), 3.5);
    EXPECT_EQ(section.GetTotalDischarge(4, -1), 3.5);
}

TEST(DischargeValues, EarlierStageRemovesLaterChanges)
{
    CDischargeSection section;
    ReadSection(section, 1, 1, {{0, 0}, {1, 0}});
    section.SetDischarge(1, 9.0, 3);
    // Setting stage 1 after stage 3 drops the stage 3 value, so stage 5 reads 4.0 rather than 9.0.
    section.SetDischarge(1, 4.0, 1);
    EXPECT_EQ(section.GetSegmentDischarge(1, 5, -1), 4.0);
    EXPECT_EQ(section.GetSegmentDischarge(1, 0, -1), 0.0);
}

TEST(DischargeArrows, NegativeFlowPointsToTheRightOfTheSegment)
{
    CDischargeSection section;
    ReadSection(section, 1, 1, {{0, 0}, {2, 0}, {2, 2}});
    section.SetDischarge(1, -2.5, 4);
    section.SetDischarge(2, 1.0, 4);
    ASSERT_EQ(section.GetSegmentMidpoints().size(), 2u);
    // Segment 2 runs from (2, 0) to (2, 2), so its midpoint is (2, 1).
    EXPECT_EQ(section.GetSegmentMidpoints()[1], (CGeoPoint {2, 1}));
    // Segment 1 points along +x. Negative flow puts the arrow on the right side, at -pi/2. Segment
    // 2 points along +y with positive flow, so its arrow turns to the left side, at pi.
    EXPECT_DOUBLE_EQ(section.GetArrowAngle(1, 4, -1), -std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(section.GetArrowAngle(2, 4, -1), std::numbers::pi);
    EXPECT_EQ(CDischargeSection::FormatArrowLabel(-2.5, "m3/s"), " 2.5 m3/s");
}

TEST(DischargeQueries, NoResultsNoContextMenu)
{
    CDischargeSection section;
    ReadSection(section, 1, 1, {{0, 0}, {3, 4}});
    // Query 110 is answered with or without results. Query 111 is answered only once a discharge
    // is stored.
    EXPECT_TRUE(section.RespondsTo(nullptr, nullptr, 110));
    EXPECT_FALSE(section.RespondsTo(nullptr, nullptr, 111));
    // The segment from (0, 0) to (3, 4) has length 5, shown with three decimals when the last flag
    // is true.
    EXPECT_EQ(section.MakeDataTip(1, 0, -1, true, "m3/s", "m"),
              "Discharge section\nLength 5.000 m");
    section.SetDischarge(1, 2.0, 0);
    EXPECT_TRUE(section.RespondsTo(nullptr, nullptr, 111));
    EXPECT_EQ(section.MakeDataTip(1, 0, -1, true, "m3/s", "m"),
              "Discharge section\nDischarge: 2 m3/s\nLength 5.000 m");
    EXPECT_EQ(section.GetTypeName(true), "Discharge sections");
}

QStringList ViewMenus(int resourceId)
{
    // Stands in for the menu resource reader. For the discharge section's resource it returns
    // popup names with "DischargeSection" at index 1.
    if (resourceId == CDischargeSection::kContextMenu)
        return {"ContourLabels", "DischargeSection", "PolyLineTool"};
    return {};
}

TEST(DischargeQueries, ContextMenuIsTheDischargeSectionPopup)
{
    CEntity::SetMenuResourceReader(&ViewMenus);
    CDischargeSection section;
    // The reader is cleared before the queries, yet the popup index still comes back as 1. So the
    // popup is looked up while the section is being built.
    CEntity::SetMenuResourceReader(nullptr);
    EXPECT_EQ(section.GetContextMenuId(), CDischargeSection::kContextMenu);
    EXPECT_EQ(section.GetContextMenuPopup(), 1);
}

} // namespace
