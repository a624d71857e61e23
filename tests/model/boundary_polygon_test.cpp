/*
 * Tests the shared meshable-polyline behaviour through a closed external boundary and an open
 * material boundary. It covers how per-segment discretization points and tractions are written to
 * and read back from file sections, and how tractions follow vertex insertion and reversal. It
 * also checks how arrow directions and the largest magnitude are derived, rectangle hits for
 * hidden boundaries, copying a traction onto segments of other entities that lie on it, and the
 * order of discretized points. SetPoints and SetTraction set up geometry and constant traction
 * values. The fixture's Section parses text from a temp file, and Written serialises an entity to
 * text.
 */
#include "framework/draw/vector_style.h"
#include "geometry/manager/entity_manager.h"
#include "model/bound_external.h"
#include "model/bound_material.h"
#include "model/model_entity_codes.h"
#include "model/seg_vert_traction.h"
#include "model/vexelo_meshable_poly.h"
#include "tests/model/entity_test_support.h"
#include "tests/support/temp_environment.h"

namespace {

// CGeoPointArray is filled with assign, so the points can be written as a braced list at the call
// site.
void SetPoints(CPolyLine &line, std::vector<CGeoPoint> points)
{
    CGeoPointArray array;
    array.assign(points.begin(), points.end());
    line.SetVertexPoints(array);
}

// The traction's index in group is set to the segment number, and Reset gives the same value in
// every stage. The group defaults to 3, which the round-trip check expects.
void SetTraction(CVexeloMeshablePoly &poly, int i, double start, double end, int group = 3)
{
    CSegVertData_Traction *t = poly.GetTraction(i);
    // ASSERT_NE returns from this void helper early, so a null traction stops the setup without
    // crashing.
    ASSERT_NE(t, nullptr);
    t->exists = true;
    t->groupId = group;
    t->indexInGroup = i;
    t->startValues.Reset(start);
    t->endValues.Reset(end);
}

class MeshablePolyTest : public testsupport::TempEnvironment
{
protected:
    // The body must hold the indented, CRLF-terminated key lines that ReadSection parses.
    QBX_FileSection Section(const QByteArray &body)
    {
        return entitytest::ReadSection(path("section.txt"), body);
    }
    // Writing uses a fresh section built with false and the same ExchangeSection call used for
    // reading.
    static QByteArray Written(CVexeloMeshablePoly &poly)
    {
        QBX_FileSection section(false, "T");
        poly.ExchangeSection(section, 1);
        return entitytest::Lines(section);
    }
};

// Open polylines have segments 1..n-1, closed ones 0..n-1: the per-segment keys follow that.
TEST_F(MeshablePolyTest, SegmentKeysFollowTheOpenOrClosedNumbering)
{
    struct Case
    {
        bool closed;
        const char *present;
        const char *absent;
    };
    // The polyline has three vertices. The open one has segments 1 and 2, so segment 0 never
    // appears. The closed one has segments 0 to 2, so segment 3 never appears.
    for (const Case &c : {Case {false, "disc on segment 2", "disc on segment 0"},
                          Case {true, "disc on segment 0", "disc on segment 3"}}) {
        std::unique_ptr<CVexeloMeshablePoly> poly;
        if (c.closed)
            poly = std::make_unique<CBound_External>();
        else
            poly = std::make_unique<CBound_Material>();
        SetPoints(*poly, {{0, 0}, {10, 0}, {10, 10}});
        // FirstSegment is 1 when open and 0 when closed, so every segment gets one discretization
        // point.
        for (int i = poly->FirstSegment(); i <= 2; ++i)
            poly->SetVertexPointList(i, CGeoPointArray({{double(i), 0.5}}));
        SetTraction(*poly, 2, 1, 2);
        const QByteArray text = Written(*poly);
        EXPECT_TRUE(text.contains(c.present)) << text.toStdString();
        EXPECT_FALSE(text.contains(c.absent)) << text.toStdString();
        // Only segment 2 carries a traction, yet the closed boundary still writes an entry keyed
        // to segment 0. The open one never does.
        EXPECT_EQ(text.contains("traction on 0"), c.closed) << text.toStdString();
        EXPECT_TRUE(text.contains("traction on 2")) << text.toStdString();

        std::unique_ptr<CVexeloMeshablePoly> copy;
        if (c.closed)
            copy = std::make_unique<CBound_External>();
        else
            copy = std::make_unique<CBound_Material>();
        // The written text is read back into a new entity of the same kind, and point counts and
        // the traction must survive.
        QBX_FileSection section = Section(text);
        copy->ExchangeSection(section, 1);
        ASSERT_EQ(copy->GetNumVertices(), 3);
        for (int i = 0; i <= 2; ++i)
            EXPECT_EQ(copy->GetVertexPointListRef(i).size(), poly->GetVertexPointListRef(i).size())
                << i;
        EXPECT_TRUE(copy->HasTraction(2));
        EXPECT_EQ(copy->GetTraction(2)->groupId, 3);
        EXPECT_FALSE(copy->HasTraction(1));
    }
}

TEST_F(MeshablePolyTest, MissingSegmentDataLeavesNoPointsNoTractionsAndSameDirectionTrue)
{
    // This section stops after the vertices, with no segment vertex data block at all.
    QBX_FileSection bare = Section("  vertices start:\r\n    dpoint array start:\r\n"
                                   "      num points: 2\r\n      0: 0, 0\r\n      1: 4, 0\r\n"
                                   "    dpoint array end:\r\n  vertices end:\r\n");
    CBound_Material material;
    material.ExchangeSection(bare, 1);
    ASSERT_EQ(material.GetNumVertices(), 2);
    EXPECT_TRUE(material.GetVertexPointListRef(1).empty());
    EXPECT_FALSE(material.HasTraction(1));

    // The traction block gives no same-direction key, and the test expects sameDirection to come
    // out true.
    QBX_FileSection section = Section(
        "  vertices start:\r\n    dpoint array start:\r\n      num points: 2\r\n"
        "      0: 0, 0\r\n      1: 4, 0\r\n    dpoint array end:\r\n  vertices end:\r\n"
        "  segment vertex data start:\r\n    tractions start:\r\n      tractions exist: yes\r\n"
        "      traction on 1 start:\r\n        exists: yes\r\n        group id: 5\r\n"
        "        index in group: 0\r\n      traction on 1 end:\r\n    tractions end:\r\n"
        "  segment vertex data end:\r\n");
    CBound_Material loaded;
    loaded.ExchangeSection(section, 1);
    ASSERT_TRUE(loaded.HasTraction(1));
    EXPECT_EQ(loaded.GetTraction(1)->groupId, 5);
    EXPECT_TRUE(loaded.GetTraction(1)->sameDirection);
}

TEST(MeshablePoly, InsertingAVertexGivesBothHalvesTheSplitSegmentsTraction)
{
    CBound_Material open;
    SetPoints(open, {{0, 0}, {10, 0}, {20, 0}});
    SetTraction(open, 2, 4, 6);
    open.GetTraction(2)->sameDirection = false;
    open.InsertVertex(2, CPolyVertex::At(15, 0));
    ASSERT_EQ(open.GetNumVertices(), 4);
    for (int i : {2, 3}) {
        ASSERT_TRUE(open.HasTraction(i)) << i;
        EXPECT_FALSE(open.GetTraction(i)->sameDirection);
        EXPECT_EQ(open.GetTraction(i)->GetEndValue(0), 6.0);
    }
    EXPECT_NE(open.GetTraction(2), open.GetTraction(3));

    CBound_External closed;
    SetPoints(closed, {{0, 0}, {10, 0}, {10, 10}});
    SetTraction(closed, 0, 1, 1);
    // Index 3 is past the last vertex, so the new vertex splits the closing segment 0. Both the
    // new segment 3 and segment 0 keep its traction.
    closed.InsertVertex(3, CPolyVertex::At(0, 10)); // after the last vertex
    EXPECT_TRUE(closed.HasTraction(3));
    EXPECT_TRUE(closed.HasTraction(0));
}

TEST(MeshablePoly, ReversingTurnsTheTractionsRound)
{
    CBound_Material line;
    SetPoints(line, {{0, 0}, {10, 0}, {20, 0}});
    SetTraction(line, 1, 1, 2);
    line.GetTraction(1)->secondStartValues.Reset(7);
    // Reversing moves segment 1's traction to segment 2. Start and end values swap (2 then 1), the
    // second start values become the second end values, and the direction flag flips from true to
    // false.
    line.ReverseVertices();
    // The old segment 1 (0,0)-(10,0) now ends at the last vertex: segment 2.
    ASSERT_TRUE(line.HasTraction(2));
    const CSegVertData_Traction *t = line.GetTraction(2);
    EXPECT_EQ(t->GetStartValue(0), 2.0);
    EXPECT_EQ(t->GetEndValue(0), 1.0);
    EXPECT_EQ(t->secondEndValues.GetAtStage(0), 7.0);
    EXPECT_FALSE(t->sameDirection);
    EXPECT_FALSE(line.HasTraction(1));
}

TEST(MeshablePoly, ArrowDirectionsFollowTheSignsAndZeroEndsBorrowTheOther)
{
    CBound_Material line;
    SetPoints(line, {{0, 0}, {10, 0}});
    // A start of 0 and end of -5 with direction (0, 1) is the case checked here. The negative end
    // turns its arrow to (0, -1), and the zero start borrows that direction. The end magnitude is
    // 5 and selected comes back false.
    SetTraction(line, 1, 0, -5);
    line.GetTraction(1)->directionX = 0;
    line.GetTraction(1)->directionY = 1;
    QBX_VectorItem item;
    bool selected = true;
    ASSERT_TRUE(line.MakeTractionItem(1, 0, item, selected));
    EXPECT_FALSE(selected);
    EXPECT_EQ(item.startDirection, QPointF(0, -1));
    EXPECT_EQ(item.endDirection, QPointF(0, -1));
    EXPECT_EQ(item.GetEndMagnitude(), 5.0);

    // When both ends are zero, neither has a sign to flip, so both keep the given direction (0,
    // 1).
    SetTraction(line, 1, 0, 0);
    line.GetTraction(1)->directionY = 1;
    ASSERT_TRUE(line.MakeTractionItem(1, 0, item, selected));
    EXPECT_EQ(item.startDirection, QPointF(0, 1));
    EXPECT_EQ(item.endDirection, QPointF(0, 1));
}

TEST(MeshablePoly, LargestTractionCoversEveryStageAndLeavesMaxAloneWithoutTractions)
{
    CBound_Material line;
    SetPoints(line, {{0, 0}, {10, 0}, {20, 0}});
    double max = 3.0;
    // Without tractions the call returns false and leaves max at its old 3.
    EXPECT_FALSE(line.GetMaxTractionMagnitude(max));
    EXPECT_EQ(max, 3.0);
    SetTraction(line, 2, 1, 2);
    // A value of -9.5 set only in stage 4 still wins, as its magnitude 9.5, so every stage is
    // scanned.
    line.GetTraction(2)->endValues.SetAtStage(4, true, -9.5);
    EXPECT_TRUE(line.GetMaxTractionMagnitude(max));
    EXPECT_EQ(max, 9.5);
}

TEST(MeshablePoly, HiddenBoundaryAddsNoExtentsAndIsNeverFoundInARectangle)
{
    CBound_External boundary;
    SetPoints(boundary, {{0, 0}, {10, 0}, {10, 10}});
    // The rectangle from -1 to 11 encloses the whole triangle, so a shown boundary is found and a
    // hidden one never is.
    EXPECT_TRUE(boundary.IsInRect(11, -1, -1, 11, nullptr, nullptr));
    boundary.SetShown(false);
    EXPECT_FALSE(boundary.IsInRect(11, -1, -1, 11, nullptr, nullptr));
}

TEST(MeshablePoly, TractionIsCopiedToCoincidentSegmentsTurnedWhereTheyRunTheOtherWay)
{
    CEntityManager manager;
    // Both boundary kinds are registered so the manager's boundary list reaches the external and
    // the material entities alike.
    manager.SetListKind(ModelList::AllBoundaries, ModelKind::External);
    manager.SetListKind(ModelList::AllBoundaries, ModelKind::Material);
    auto *source = static_cast<CBound_Material *>(
        manager.AddEntity(std::make_unique<CBound_Material>(), false));
    auto *same = static_cast<CBound_Material *>(
        manager.AddEntity(std::make_unique<CBound_Material>(), false));
    auto *reversed = static_cast<CBound_External *>(
        manager.AddEntity(std::make_unique<CBound_External>(), false));
    auto *apart = static_cast<CBound_Material *>(
        manager.AddEntity(std::make_unique<CBound_Material>(), false));
    SetPoints(*source, {{0, 0}, {10, 0}});
    // Three layouts are set up. same's segment 2 runs (0,0)-(10,0) like the source, reversed's
    // segment 1 runs (10,0)-(0,0) the other way, and apart sits one unit higher and matches
    // nothing.
    SetPoints(*same, {{-5, 0}, {0, 0}, {10, 0}});
    SetPoints(*reversed, {{10, 0}, {0, 0}, {5, -5}});
    SetPoints(*apart, {{0, 1}, {10, 1}});
    SetTraction(*source, 1, 1, 2);

    std::vector<CVexeloMeshablePoly *> entities;
    std::vector<int> segments;
    ASSERT_TRUE(source->FindCoincidentSegments(manager, 1, entities, segments));
    EXPECT_EQ(entities, (std::vector<CVexeloMeshablePoly *> {same, reversed}));
    EXPECT_EQ(segments, (std::vector<int> {2, 1}));
    // The open source has no segment 0, so no coincident segments are found.
    EXPECT_FALSE(source->FindCoincidentSegments(manager, 0, entities, segments));

    ASSERT_TRUE(source->CopyTractionToCoincident(manager, 1));
    ASSERT_TRUE(same->HasTraction(2));
    EXPECT_EQ(same->GetTraction(2)->GetStartValue(0), 1.0);
    EXPECT_TRUE(same->GetTraction(2)->sameDirection);
    ASSERT_TRUE(reversed->HasTraction(1));
    // The reversed copy starts with the source's end value 2 and has sameDirection false.
    EXPECT_EQ(reversed->GetTraction(1)->GetStartValue(0), 2.0);
    EXPECT_FALSE(reversed->GetTraction(1)->sameDirection);
    EXPECT_FALSE(apart->HasTraction(1));
}

TEST(MeshablePoly, PointsWithDiscretizationsPutEachSegmentsPointsBeforeItsEndVertex)
{
    CBound_External boundary;
    SetPoints(boundary, {{0, 0}, {10, 0}, {10, 10}});
    // Closed segment 0 runs from the last vertex (10,10) to (0,0), so its point (5,5) comes first.
    // Segment 1's points come before (10,0).
    boundary.SetVertexPointList(0, CGeoPointArray({{5, 5}}));
    boundary.SetVertexPointList(1, CGeoPointArray({{3, 0}, {6, 0}}));
    CGeoPointArray points;
    boundary.GetPointsWithDiscretizations(true, points);
    const std::vector<CGeoPoint> expected = {{5, 5}, {0, 0}, {3, 0}, {6, 0}, {10, 0}, {10, 10}};
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(points[i].IsEqual(expected[i])) << i;
    // With false, the discretization points are left out and only the three vertices remain.
    boundary.GetPointsWithDiscretizations(false, points);
    EXPECT_EQ(points.size(), 3u);
}

} // namespace
