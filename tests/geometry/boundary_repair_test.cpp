/*
 * Exercises the repair steps of boundary validation: noding polylines against each other and
 * against themselves, the split-point list's tolerance, and the checks that insert crossing
 * vertices, strip segments shared with other boundaries and trim open boundaries to a closed one.
 * The noding tests call the free functions on plain polylines. The fixture tests add boundaries to
 * an entity manager, attach checks to a TestValidator, run them through RunValidate and compare
 * the vertex lists that result. Pieces split off a boundary come from the validator's
 * ClonePolyline, so setting failCopies makes a split fail and lets a test show that the geometry
 * is left exactly as it was.
 */
#include "boundary_test_support.h"

#include "geometry/manager/boundary_repair.h"

#include <gtest/gtest.h>

using namespace boundarytest;

namespace {

const Points kSquare10 = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// Builds a plain CPolyLine rather than a TestBoundary, so the noding tests need no entity manager;
// the result is open unless closed is passed.
CPolyLine Line(const Points &points, bool closed = false)
{
    CPolyLine line;
    for (const auto &[x, y] : points)
        line.AppendPoint(x, y);
    line.SetClosed(closed);
    return line;
}

// The manager is declared before the validator and the constructor body runs after both exist, so
// the address handed over is valid and every check sees the boundaries the test adds.
struct RepairFixture : ::testing::Test
{
    RepairFixture() { validator.SetEntityManager(&manager); }

    CEntityManager manager;
    TestValidator validator;
};

} // namespace

// --- noding

TEST(BoundaryNoding, CrossingInMidSegmentsAddsOneVertexToEach)
{
    // a lies on y=0 from x 0 to 4 and b on x=2 from y -2 to 2; they cross at (2,0), inside both
    // segments, so each gains that point between its ends.
    CPolyLine a = Line({{0, 0}, {4, 0}});
    CPolyLine b = Line({{2, -2}, {2, 2}});
    NodePolylines(a, b, false);
    EXPECT_EQ(VerticesOf(a), (Points {{0, 0}, {2, 0}, {4, 0}}));
    EXPECT_EQ(VerticesOf(b), (Points {{2, -2}, {2, 0}, {2, 2}}));
}

TEST(BoundaryNoding, CrossingAtAnExistingVertexAddsOnlyToTheOther)
{
    // (2,0) is already a's middle vertex, so a keeps its 3 vertices while b, crossed mid-segment,
    // gains the point.
    CPolyLine a = Line({{0, 0}, {2, 0}, {4, 0}});
    CPolyLine b = Line({{2, -2}, {2, 2}});
    NodePolylines(a, b, false);
    EXPECT_EQ(a.GetNumVertices(), 3);
    EXPECT_EQ(VerticesOf(b), (Points {{2, -2}, {2, 0}, {2, 2}}));
}

TEST(BoundaryNoding, CollinearOverlapGivesEachTheOthersInnerEnd)
{
    // The lines overlap on y=0 from x 2 to 4: a gains b's start (2,0) and b gains a's end (4,0),
    // each being an end that lies inside the other segment.
    CPolyLine a = Line({{0, 0}, {4, 0}});
    CPolyLine b = Line({{2, 0}, {6, 0}});
    NodePolylines(a, b, false);
    EXPECT_EQ(VerticesOf(a), (Points {{0, 0}, {2, 0}, {4, 0}}));
    EXPECT_EQ(VerticesOf(b), (Points {{2, 0}, {4, 0}, {6, 0}}));

    // c and d only meet at (4,0), an existing end of both, so neither gains a vertex.
    CPolyLine c = Line({{0, 0}, {4, 0}});
    CPolyLine d = Line({{4, 0}, {8, 0}});
    NodePolylines(c, d, false);
    EXPECT_EQ(c.GetNumVertices(), 2);
    EXPECT_EQ(d.GetNumVertices(), 2);
}

TEST(BoundaryNoding, ClosingSegmentOfAClosedPolylineIsNodedAfterItsLastVertex)
{
    // The cut along y=5 crosses only the closing segment from (0,10) back to (0,0), so the new
    // (0,5) goes after the last vertex and not before the first.
    CPolyLine square = Line(kSquare10, true);
    CPolyLine cut = Line({{-5, 5}, {5, 5}});
    NodePolylines(square, cut, false);
    EXPECT_EQ(VerticesOf(square), (Points {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}));
    EXPECT_EQ(VerticesOf(cut), (Points {{-5, 5}, {0, 5}, {5, 5}}));
}

TEST(BoundaryNoding, OpenPolylineCrossingItselfGetsTheCrossingTwice)
{
    // Segments (0,0)-(4,4) and (4,0)-(0,4) cross at (2,2); the point goes into both segments, so
    // the line grows from 4 to 6 vertices and passes through (2,2) twice.
    CPolyLine zigzag = Line({{0, 0}, {4, 4}, {4, 0}, {0, 4}});
    NodeOpenPolyline(zigzag);
    EXPECT_EQ(VerticesOf(zigzag), (Points {{0, 0}, {2, 2}, {4, 4}, {4, 0}, {2, 2}, {0, 4}}));
}

TEST(BoundaryNoding, SplitPointsWithin1e9OfEachOtherAreInsertedOnce)
{
    // Entries are keyed by a parameter along the segment; one within 1e-9 of an existing entry is
    // dropped. 0.5+0.5e-9 merges into 0.5 and 0.5e-9 into the start entry at 0, leaving 0, 0.2 and
    // 0.5 in sorted order, even though 0.2 was added after 0.5.
    CSegmentSplitList list;
    list.AddSorted({CPolyVertex::At(0, 0), 0.0});
    list.AddSorted({CPolyVertex::At(5, 0), 0.5});
    list.AddSorted({CPolyVertex::At(5, 0), 0.5 + 0.5e-9});
    list.AddSorted({CPolyVertex::At(2, 0), 0.2});
    list.AddSorted({CPolyVertex::At(0, 0), 0.5e-9}); // against the start entry
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetAt(1).parameter, 0.2);
    EXPECT_EQ(list.GetAt(2).parameter, 0.5);
}

TEST_F(RepairFixture, CrossingVerticesAreInsertedIntoEveryPrimaryBoundary)
{
    // The line from (5,5) to (15,5) crosses the square's right edge at (10,5); both kinds are
    // primary, so the square grows from 4 to 5 vertices and the line gains the point in its
    // middle.
    TestBoundary *external = AddBoundary(manager, kExternal, kSquare10, true);
    TestBoundary *material = AddBoundary(manager, kMaterial, {{5, 5}, {15, 5}}, false);
    validator.AddCheck(
        Check(ValidationCode::InsertCrossingVertices, {kExternal, kMaterial}, false));
    QString message;
    EXPECT_TRUE(validator.RunValidate(&message, nullptr));
    EXPECT_EQ(external->GetNumVertices(), 5);
    EXPECT_EQ(VerticesOf(*material), (Points {{5, 5}, {10, 5}, {15, 5}}));
}

TEST_F(RepairFixture, CrossingVerticesWithoutKindsFailSilently)
{
    // With no kinds the check fails, and the preset text shows that no message was written.
    validator.AddCheck(Check(ValidationCode::InsertCrossingVertices, {}, false));
    QString message = QStringLiteral("untouched");
    EXPECT_FALSE(validator.RunValidate(&message, nullptr));
    EXPECT_EQ(message, QStringLiteral("untouched"));
}

// --- shared segments

TEST_F(RepairFixture, OpenBoundaryLosesTheSegmentLyingOnTheExternalBoundary)
{
    // The material's first segment is the square's bottom edge; it is cut from the secondary
    // boundary, leaving (10,0)-(10,5), while the primary square stays unchanged.
    TestBoundary *external = AddBoundary(manager, kExternal, kSquare10, true);
    TestBoundary *material = AddBoundary(manager, kMaterial, {{0, 0}, {10, 0}, {10, 5}}, false);
    auto check = Check(ValidationCode::RemoveSharedSegments, {kExternal}, false);
    check->secondaryKinds = {kMaterial};
    validator.AddCheck(std::move(check));
    QString message;
    EXPECT_TRUE(validator.RunValidate(&message, nullptr));
    EXPECT_EQ(VerticesOf(*material), (Points {{10, 0}, {10, 5}}));
    EXPECT_EQ(VerticesOf(*external), kSquare10);
}

TEST_F(RepairFixture, OpenBoundaryLyingWhollyOnOthersIsDeleted)
{
    // Its only segment lies on the square's bottom edge, so nothing is left and the entity is
    // deleted, leaving the external boundary alone.
    AddBoundary(manager, kExternal, kSquare10, true);
    AddBoundary(manager, kMaterial, {{0, 0}, {10, 0}}, false);
    auto check = Check(ValidationCode::RemoveSharedSegments, {kExternal}, false);
    check->secondaryKinds = {kMaterial};
    validator.AddCheck(std::move(check));
    QString message;
    EXPECT_TRUE(validator.RunValidate(&message, nullptr));
    EXPECT_EQ(manager.GetEntityCount(), 1);
}

TEST_F(RepairFixture, SharedStretchInTheMiddleSplitsIntoTwoEntitiesOfTheSameClass)
{
    AddBoundary(manager, kExternal, kSquare10, true);
    TestBoundary *material
        = AddBoundary(manager, kMaterial, {{5, 5}, {10, 2}, {10, 8}, {5, 9}}, false);
    // Tag and pen color are set so the test can show that the split-off piece carries them over
    // through TestValidator's ClonePolyline and TestBoundary::CopyFrom.
    material->tag = 42;
    material->SetPenColor(0x123456);
    auto check = Check(ValidationCode::RemoveSharedSegments, {kExternal}, false);
    check->secondaryKinds = {kMaterial};
    validator.AddCheck(std::move(check));
    // The material boundary's middle segment lies on a segment of the noded external boundary.
    auto *external = static_cast<CPolyLine *>(manager.GetEntity(0));
    // Inserting (10,2) and (10,8) after (10,0) gives the right edge a segment exactly matching the
    // material's middle one.
    external->InsertVertex(2, CPolyVertex::At(10, 2));
    external->InsertVertex(3, CPolyVertex::At(10, 8));

    QString message;
    EXPECT_TRUE(validator.RunValidate(&message, nullptr));
    // Cutting out the middle segment leaves two runs: the original entity keeps the first, and a
    // new entity at index 2 takes the second.
    ASSERT_EQ(manager.GetEntityCount(), 3);
    EXPECT_EQ(VerticesOf(*material), (Points {{5, 5}, {10, 2}}));
    auto *piece = dynamic_cast<TestBoundary *>(manager.GetEntity(2));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(VerticesOf(*piece), (Points {{10, 8}, {5, 9}}));
    EXPECT_EQ(piece->tag, 42);
    EXPECT_EQ(piece->GetKind(), kMaterial);
    EXPECT_EQ(piece->GetPenColor(), 0x123456u);
}

TEST_F(RepairFixture, LaterOfTwoNonPrimaryBoundariesKeepsTheSharedSegment)
{
    // No External boundary exists, so the two secondary boundaries are compared with each other.
    // They share (0,0)-(4,0), traced in opposite directions, and only the first one loses it.
    TestBoundary *first = AddBoundary(manager, kMaterial, {{0, 0}, {4, 0}, {4, 4}}, false);
    TestBoundary *second = AddBoundary(manager, kJoint, {{4, 0}, {0, 0}, {0, -4}}, false);
    auto check = Check(ValidationCode::RemoveSharedSegments, {kExternal}, false);
    check->secondaryKinds = {kMaterial, kJoint};
    validator.AddCheck(std::move(check));
    QString message;
    EXPECT_TRUE(validator.RunValidate(&message, nullptr));
    EXPECT_EQ(VerticesOf(*first), (Points {{4, 0}, {4, 4}}));
    EXPECT_EQ(VerticesOf(*second), (Points {{4, 0}, {0, 0}, {0, -4}}));
}

TEST_F(RepairFixture, ClosedBoundaryIsNeverSplitByTheSharedSegmentRepair)
{
    // The square's bottom edge coincides with the material line, but the closed secondary boundary
    // keeps every vertex; the test expects only a segment selection on it.
    TestBoundary *excavation = AddBoundary(manager, kExcavation, kSquare10, true);
    AddBoundary(manager, kMaterial, {{0, 0}, {10, 0}}, false);
    auto check = Check(ValidationCode::RemoveSharedSegments, {kMaterial}, false);
    check->secondaryKinds = {kExcavation};
    validator.AddCheck(std::move(check));
    QString message;
    EXPECT_TRUE(validator.RunValidate(&message, nullptr));
    EXPECT_EQ(VerticesOf(*excavation), kSquare10);
    EXPECT_TRUE(excavation->IsSegmentSelected(1)); // only marked
}

// --- trimming

namespace {

// Uses the constructor that takes one subject kind and a list of kinds to trim to it, here
// External and then Material and Joint.
std::unique_ptr<CValidationCheck> TrimCheck()
{
    return std::make_unique<CValidationCheck>(ValidationCode::TrimToBoundary, kExternal,
                                              CIntArray {kMaterial, kJoint});
}

} // namespace

TEST_F(RepairFixture, OpenBoundaryRunningOutAndBackIsTrimmedIntoItsInsideRuns)
{
    AddBoundary(manager, kExternal, kSquare10, true);
    // The line runs inside along y=2, leaves at (10,2), goes out to (14,5) and comes back in at
    // (10,8); only the runs inside the square are kept.
    TestBoundary *material = AddBoundary(
        manager, kMaterial, {{2, 2}, {8, 2}, {10, 2}, {14, 5}, {10, 8}, {8, 8}, {2, 8}}, false);
    material->tag = 5;
    validator.AddCheck(TrimCheck());
    QString message;
    EXPECT_TRUE(validator.RunValidate(&message, nullptr));
    // The original keeps the first inside run, and a new entity at index 2 takes the second along
    // with tag 5.
    ASSERT_EQ(manager.GetEntityCount(), 3);
    EXPECT_EQ(VerticesOf(*material), (Points {{2, 2}, {8, 2}, {10, 2}}));
    auto *piece = dynamic_cast<TestBoundary *>(manager.GetEntity(2));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(VerticesOf(*piece), (Points {{10, 8}, {8, 8}, {2, 8}}));
    EXPECT_EQ(piece->tag, 5);
}

TEST_F(RepairFixture, OpenBoundaryWhollyOutsideOrClosedIsNotTrimmed)
{
    AddBoundary(manager, kExternal, kSquare10, true);
    TestBoundary *outside = AddBoundary(manager, kMaterial, {{20, 0}, {30, 0}}, false);
    TestBoundary *closed
        = AddBoundary(manager, kMaterial, {{5, 5}, {15, 5}, {15, 7}, {5, 7}}, true);
    validator.AddCheck(TrimCheck());
    QString message;
    EXPECT_TRUE(validator.RunValidate(&message, nullptr));
    // A line wholly outside and a closed boundary both stay as they were, and no entity is added.
    EXPECT_EQ(manager.GetEntityCount(), 3);
    EXPECT_EQ(VerticesOf(*outside), (Points {{20, 0}, {30, 0}}));
    EXPECT_EQ(closed->GetNumVertices(), 4);
}

TEST_F(RepairFixture, TrimWithoutAClosedSubjectFailsSilently)
{
    // The only External boundary is open, so there is nothing closed to trim against and the run
    // fails without writing a message.
    AddBoundary(manager, kExternal, {{0, 0}, {10, 0}}, false);
    validator.AddCheck(TrimCheck());
    QString message = QStringLiteral("untouched");
    EXPECT_FALSE(validator.RunValidate(&message, nullptr));
    EXPECT_EQ(message, QStringLiteral("untouched"));
}

TEST_F(RepairFixture, PieceThatCannotBeCreatedFailsTheRunAndLeavesEveryBoundaryAsBefore)
{
    AddBoundary(manager, kExternal, kSquare10, true);
    AddBoundary(manager, kMaterial, {{2, 2}, {8, 2}, {10, 2}, {14, 5}, {10, 8}, {8, 8}, {2, 8}},
                false);
    // The joint also leaves the square. With failCopies every ClonePolyline returns null, so the
    // material's split fails and the test expects every boundary to match the snapshot taken
    // before.
    AddBoundary(manager, kJoint, {{5, 5}, {5, 15}}, false);
    const std::vector<Points> before = Geometry(manager);
    validator.failCopies = true;
    validator.AddCheck(TrimCheck());

    QString message;
    CEntity *failure = nullptr;
    EXPECT_FALSE(validator.RunValidate(&message, &failure));
    EXPECT_EQ(message, QStringLiteral("Material Boundary could not be split into its pieces."));
    EXPECT_EQ(failure, manager.GetEntity(0)); // the subject of the trim: the external boundary
    EXPECT_EQ(Geometry(manager), before);
}

TEST_F(RepairFixture, SharedSegmentSplitThatCannotBeMadeIsReported)
{
    // The square already has (10,2) and (10,8), so the material's middle segment is shared and
    // must be cut out as two pieces; with failCopies that fails, and the geometry must stay as
    // before.
    AddBoundary(manager, kExternal, {{0, 0}, {10, 0}, {10, 2}, {10, 8}, {10, 10}, {0, 10}}, true);
    AddBoundary(manager, kMaterial, {{5, 5}, {10, 2}, {10, 8}, {5, 9}}, false);
    const std::vector<Points> before = Geometry(manager);
    validator.failCopies = true;
    auto check = Check(ValidationCode::RemoveSharedSegments, {kExternal}, false);
    check->secondaryKinds = {kMaterial};
    validator.AddCheck(std::move(check));
    QString message;
    EXPECT_FALSE(validator.RunValidate(&message, nullptr));
    EXPECT_EQ(message, QStringLiteral("Material Boundary could not be split into its pieces."));
    EXPECT_EQ(Geometry(manager), before);
}

TEST(BoundaryRepairCopies, BaseValidatorCopiesPlainPolylinesOnly)
{
    CBoundaryValidator validator;
    CPolyLine line = Line({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    // Takes vertices 1 through 2 of the plain line. For a TestBoundary the base validator gives
    // null, and TestValidator's ClonePolyline override supplies the copy for that class.
    std::unique_ptr<CPolyLine> piece = validator.CreateSubPolyline(line, 1, 2);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(VerticesOf(*piece), (Points {{1, 0}, {2, 0}}));
    TestBoundary boundary;
    boundary.AppendPoint(0, 0);
    boundary.AppendPoint(1, 0);
    EXPECT_EQ(validator.CreateSubPolyline(boundary, 0, 1), nullptr);
}
