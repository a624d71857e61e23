/*
 * Tests the model side of CPolyLine: default state, the vertex list and its per-vertex flags and
 * ids, the extents, the vertex data arrays that must stay in step with the vertices, saving and
 * restoring geometry, whole-entity transforms, and geometric queries. These cover length, area,
 * containment, orientation, monotonic runs, self-crossing, and nearest vertex, segment and point.
 * TaggedPolyLine stamps each data record with its vertex index, so the tests can check that
 * inserting, removing, reversing and restoring move records together with their vertices. Segment
 * flags live on the segment's end vertex, so the closing segment of a closed line is found on
 * vertex 0.
 */
#include "geometry/entities/poly_line.h"

#include "entity_test_view.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

namespace {

// Builds the line through SetClosed and AppendPoint only, so every vertex starts with the flags
// that AppendPoint gives it.
CPolyLine MakePolyLine(std::initializer_list<CGeoPoint> points, bool closed = false)
{
    CPolyLine line;
    line.SetClosed(closed);
    for (const CGeoPoint &p : points)
        line.AppendPoint(p.x, p.y);
    return line;
}

// A polyline that fills its data records with the vertex index, so that tests can follow which
// record belongs to which vertex.
class TaggedPolyLine : public CPolyLine
{
public:
    TaggedPolyLine()
    {
        // Arrays 0 and 3 are enabled with tags 10 and 7. Array 0 is treated as per-segment and
        // array 3 as per-vertex, as the reversal tests show.
        SetVertexDataArray(0, 10, true);
        SetVertexDataArray(3, 7, false);
    }
    // Called once for each record to be made. It writes the vertex index into code and the slot
    // into count, and counts each call in made.
    bool CreateSegVertData(int slot, int vertex, QBX_SegVertRecord &record) override
    {
        record.code = vertex;
        record.count = slot;
        ++made;
        return true;
    }
    // The codes of the records of a data array, in order.
    std::vector<int> Codes(int position) const
    {
        std::vector<int> codes;
        for (const QBX_SegVertRecord &r : GetVertexDataArray(position).Records())
            codes.push_back(r.code);
        return codes;
    }
    int made = 0;
};

// A new line is open and empty, reports -1 for both its last index and its picked vertex, and
// needs 2 vertices while open but 3 once closed.
TEST(PolyLine, NewPolyLineIsOpenAndEmpty)
{
    CPolyLine line;
    EXPECT_EQ(line.GetKind(), 4);
    EXPECT_EQ(line.GetPenColor(), 0xFF0000u);
    EXPECT_EQ(line.GetSelectedPenStyle(), 2);
    EXPECT_EQ(line.GetSelectedColor(), 0xFFFFFFu);
    EXPECT_TRUE(line.IsOpen());
    EXPECT_EQ(line.GetMinVertexCount(), 2);
    EXPECT_EQ(line.GetNumVertices(), 0);
    EXPECT_EQ(line.GetLastIndex(), -1);
    EXPECT_EQ(line.GetPickedVertex(), -1);
    EXPECT_TRUE(line.GetShowVertexMarkers());
    EXPECT_EQ(line.GetVertexPointMarkerColor(), 0xFFu);
    EXPECT_EQ(line.GetNumParts(), 1);
    line.SetClosed(true);
    EXPECT_EQ(line.GetMinVertexCount(), 3);
}

// Resizing a CPolyVertexArray fills it with vertices at (0, 0), with segments enabled, nothing
// selected or moved, and id -1.
TEST(PolyVertex, DefaultsAndGrowth)
{
    CPolyVertexArray vertices;
    vertices.resize(3);
    for (const CPolyVertex &v : vertices) {
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.y, 0);
        EXPECT_FALSE(v.vertexSelected);
        EXPECT_FALSE(v.segmentSelected);
        EXPECT_TRUE(v.segmentEnabled);
        EXPECT_FALSE(v.moved);
        EXPECT_EQ(v.id, -1);
    }
}

// AppendVertex drops the vertex-selected byte but keeps the segment flag and the id. InsertVertex
// keeps every byte, and pushes the old vertex 0 to index 1.
TEST(PolyLine, AppendClearsTheSelectedByteInsertKeepsIt)
{
    CPolyLine line;
    CPolyVertex v = CPolyVertex::At(1, 2);
    v.vertexSelected = true;
    v.segmentSelected = true;
    v.id = 9;
    line.AppendVertex(v);
    EXPECT_FALSE(line.IsVertexSelected(0));
    EXPECT_TRUE(line.IsSegmentSelected(0));
    EXPECT_EQ(line.GetVertexId(0), 9);
    line.InsertVertex(0, v);
    EXPECT_TRUE(line.IsVertexSelected(0));
    EXPECT_EQ(line.GetVertex(1).x, 1);
}

// Inserting at 3 into a one-vertex line first pads indices 1 and 2 with default vertices. A
// negative index is refused and changes nothing.
TEST(PolyLine, InsertPastTheEndGrowsWithDefaultVertices)
{
    CPolyLine line = MakePolyLine({{1, 1}});
    EXPECT_TRUE(line.InsertVertex(3, CPolyVertex::At(5, 5)));
    ASSERT_EQ(line.GetNumVertices(), 4);
    EXPECT_EQ(line.GetVertex(1), CPolyVertex {});
    EXPECT_EQ(line.GetVertex(3).x, 5);
    EXPECT_FALSE(line.InsertVertex(-1, CPolyVertex {}));
    EXPECT_EQ(line.GetNumVertices(), 4);
}

// Each append or removal recomputes the extents from the remaining vertices. Removing (4, -3)
// leaves (1, 2) and (-1, 5), so the bottom becomes 2 and the right becomes 1.
TEST(PolyLine, ExtentsFollowTheVertices)
{
    CPolyLine line = MakePolyLine({{1, 2}});
    EXPECT_EQ(line.GetLeft(), 1);
    EXPECT_EQ(line.GetTop(), 2);
    line.AppendPoint(-1, 5);
    line.AppendPoint(4, -3);
    EXPECT_EQ(line.GetLeft(), -1);
    EXPECT_EQ(line.GetTop(), 5);
    EXPECT_EQ(line.GetRight(), 4);
    EXPECT_EQ(line.GetBottom(), -3);
    line.RemoveVertex(2);
    EXPECT_EQ(line.GetBottom(), 2);
    EXPECT_EQ(line.GetRight(), 1);
    // After all vertices are removed, the extents keep their last values instead of resetting.
    line.RemoveAllVertices();
    EXPECT_EQ(line.GetNumVertices(), 0);
    EXPECT_EQ(line.GetRight(), 1); // left as they were
}

TEST(PolyLine, SetVertexPointsReplacesTheList)
{
    CPolyLine line = MakePolyLine({{1, 1}, {2, 2}, {3, 3}});
    line.SetVertexPoints({{5, 6}, {7, 8}});
    CGeoPointArray points;
    line.GetVertexPoints(points);
    EXPECT_EQ(points, (CGeoPointArray {{5, 6}, {7, 8}}));
    // SetVertexXY at index 3 on a two-vertex list grows it to four, padding index 2 with a default
    // vertex.
    line.SetVertexXY(3, 1, 1);
    EXPECT_EQ(line.GetNumVertices(), 4);
    EXPECT_EQ(line.GetVertex(2), CPolyVertex {});
}

// In release builds bad indices return false, a default vertex, null or -1, except GetVertexRef,
// which throws std::out_of_range. No call changes the list.
TEST(PolyLine, InvalidIndicesNeverReachOutsideTheList)
{
#if !defined(QT_NO_DEBUG)
    GTEST_SKIP() << "invalid indices assert in debug builds";
#endif
    CPolyLine line = MakePolyLine({{1, 1}, {2, 2}});
    EXPECT_FALSE(line.RemoveVertex(2));
    EXPECT_FALSE(line.RemoveVertex(-1));
    EXPECT_EQ(line.GetVertex(5), CPolyVertex {});
    EXPECT_EQ(line.GetVertexPtr(2), nullptr);
    EXPECT_THROW(line.GetVertexRef(2), std::out_of_range);
    line.SetVertexSelected(7, true);
    line.SetVertexId(-2, 4);
    EXPECT_FALSE(line.IsVertexSelected(7));
    EXPECT_EQ(line.GetVertexId(-2), -1);
    EXPECT_EQ(line.GetNumVertices(), 2);
    // 40 is the slot index reported for an unused array, as PolyLineData shows, so no record
    // exists there.
    EXPECT_EQ(line.GetVertexDataRecord(40, 0), nullptr);
}

// RemoveLastVertex and RemoveNearestVertex refuse to go below GetMinVertexCount. That is 2 while
// open and 3 while closed, and RemoveNearestVertex reports the refusal through tooFew.
TEST(PolyLine, RemovalStopsAtTheMinimumCount)
{
    CPolyLine open = MakePolyLine({{0, 0}, {1, 0}});
    EXPECT_EQ(open.RemoveLastVertex(), CPolyLine::RemoveStatus::TooFew);
    EXPECT_EQ(open.GetNumVertices(), 2);
    CPolyLine closed = MakePolyLine({{0, 0}, {1, 0}, {1, 1}}, true);
    EXPECT_EQ(closed.RemoveLastVertex(), CPolyLine::RemoveStatus::TooFew);
    bool tooFew = false;
    EXPECT_FALSE(closed.RemoveNearestVertex(0, 0, tooFew));
    EXPECT_TRUE(tooFew);
    closed.AppendPoint(0, 1);
    // With four vertices the square may lose one, and (1, 0) is the vertex nearest (0.9, 0.1).
    EXPECT_TRUE(closed.RemoveNearestVertex(0.9, 0.1, tooFew));
    EXPECT_FALSE(tooFew);
    CGeoPointArray points;
    closed.GetVertexPoints(points);
    EXPECT_EQ(points, (CGeoPointArray {{0, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(closed.RemoveLastVertex(), CPolyLine::RemoveStatus::TooFew);
}

// With code 16 the id is set. Code 18 clears vertex 0, which already had an id, but sets one on
// vertex 1, which had none. Code 17 removes it again.
TEST(PolyLine, VertexIdOperations)
{
    CPolyLine line = MakePolyLine({{0, 0}, {1, 0}});
    line.SetVertexIdForOperation(16, 0, 5);
    EXPECT_EQ(line.GetVertexId(0), 5);
    EXPECT_TRUE(line.HasVertexIds());
    line.SetVertexIdForOperation(18, 0, 7);
    EXPECT_EQ(line.GetVertexId(0), -1);
    line.SetVertexIdForOperation(18, 1, 7);
    EXPECT_EQ(line.GetVertexId(1), 7);
    line.SetVertexIdForOperation(17, 1, 7);
    EXPECT_FALSE(line.HasVertexId(1));
    EXPECT_FALSE(line.HasVertexIds());
}

// A data array is set only once, so the later call cannot replace tag 10. The per-segment flag
// from that call is still stored. Array 5 was never set and reports slot index 40.
TEST(PolyLineData, ArraysAreSetOnceAndUnusedArraysStayEmpty)
{
    TaggedPolyLine line;
    line.SetVertexDataArray(0, 99, false);
    EXPECT_EQ(line.GetVertexDataArray(0).GetTag(), 10);
    EXPECT_EQ(line.GetVertexDataArray(0).GetSlotIndex(), 0);
    EXPECT_FALSE(line.GetVertexDataArray(0).IsPerSegment()); // the flag is always stored
    EXPECT_EQ(line.GetVertexDataArray(3).GetSlotIndex(), 3);
    EXPECT_EQ(line.GetVertexDataArray(5).GetSlotIndex(), 40);
    // Each append asks every enabled array for one record, so arrays 0 and 3 each hold 2 while
    // array 5 stays empty.
    line.AppendPoint(0, 0);
    line.AppendPoint(1, 0);
    EXPECT_EQ(line.GetVertexDataArray(0).Records().size(), 2u);
    EXPECT_EQ(line.GetVertexDataArray(3).Records().size(), 2u);
    EXPECT_TRUE(line.GetVertexDataArray(5).Records().empty());
    const QBX_SegVertRecord *record = line.GetVertexDataRecord(3, 1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->tag, 7);
    EXPECT_EQ(record->code, 1);
    // The array's tag is copied onto the record, and code and count hold what CreateSegVertData
    // wrote.
    EXPECT_EQ(record->count, 3); // the slot index handed to the class
}

TEST(PolyLineData, RecordsStayInStepThroughInsertRemoveAndReverse)
{
    TaggedPolyLine line;
    for (int i = 0; i < 4; ++i)
        line.AppendPoint(i, 0);
    EXPECT_EQ(line.Codes(3), (std::vector<int> {0, 1, 2, 3}));

    // A new record is made for the inserted index 1, so two records carry code 1.
    line.InsertVertex(1, CPolyVertex::At(0.5, 0)); // the new record is made for index 1
    EXPECT_EQ(line.Codes(3), (std::vector<int> {0, 1, 1, 2, 3}));
    // Removing vertex 3, the old vertex 2, removes its record as well, in both arrays.
    line.RemoveVertex(3);
    EXPECT_EQ(line.Codes(3), (std::vector<int> {0, 1, 1, 3}));
    EXPECT_EQ(line.Codes(0), (std::vector<int> {0, 1, 1, 3}));

    // The per-vertex array 3 is reversed whole. In the per-segment array 0 the first record stays
    // put and the rest are reversed, so {0, 1, 1, 3} becomes {0, 3, 1, 1}.
    line.ReverseVertices();
    // Per-vertex records follow their vertices; per-segment records follow their segments.
    EXPECT_EQ(line.Codes(3), (std::vector<int> {3, 1, 1, 0}));
    EXPECT_EQ(line.Codes(0), (std::vector<int> {0, 3, 1, 1}));
    EXPECT_EQ(line.GetVertex(0).x, 3);

    line.RemoveAllVertices();
    EXPECT_TRUE(line.GetVertexDataArray(0).Records().empty());
    EXPECT_TRUE(line.GetVertexDataArray(3).Records().empty());
}

// With records {0, 1, 2}, ReverseVertexData keeps record 0 and swaps the other two, giving {0, 2,
// 1}.
TEST(PolyLineData, PerSegmentReversalOfThreeRecords)
{
    TaggedPolyLine line;
    for (int i = 0; i < 3; ++i)
        line.AppendPoint(i, 0);
    CVertexDataArray array = line.GetVertexDataArray(0);
    line.ReverseVertexData(array);
    std::vector<int> codes;
    for (const QBX_SegVertRecord &r : array.Records())
        codes.push_back(r.code);
    EXPECT_EQ(codes, (std::vector<int> {0, 2, 1}));
}

// RestoreGeometry needs a saved copy. It brings back the saved vertex count, positions, ids and
// extents, trims or regrows the data records to match, and after it IsGeometryChanged is false.
TEST(PolyLineGeometry, RestoreBringsBackTheSavedCountAndPositions)
{
    TaggedPolyLine line;
    EXPECT_FALSE(line.RestoreGeometry());
    EXPECT_FALSE(line.IsGeometryChanged());
    for (int i = 0; i < 3; ++i)
        line.AppendPoint(i, i);
    line.SetVertexId(1, 42);
    line.SaveGeometry();
    line.AppendPoint(9, 9);
    line.AppendPoint(8, 8);
    line.SetVertexXY(0, -1, -1);
    EXPECT_TRUE(line.IsGeometryChanged());
    // Two appends and a moved vertex 0 are all undone, leaving three vertices.
    EXPECT_TRUE(line.RestoreGeometry());
    CGeoPointArray points;
    line.GetVertexPoints(points);
    EXPECT_EQ(points, (CGeoPointArray {{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(line.GetVertexId(1), 42);
    EXPECT_EQ(line.GetTop(), 2);
    EXPECT_EQ(line.Codes(3).size(), 3u);
    EXPECT_FALSE(line.IsGeometryChanged());

    // The vertex count drops below the saved count of 3, and restoring grows the list and array 0
    // back to three entries.
    line.RemoveVertex(2);
    line.RemoveVertex(1);
    EXPECT_TRUE(line.RestoreGeometry());
    line.GetVertexPoints(points);
    EXPECT_EQ(points, (CGeoPointArray {{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(line.Codes(0), (std::vector<int> {0, 1, 2}));
}

// One row of the tolerance table: how far vertex 0 is shifted after saving, and whether
// IsGeometryChanged should report it.
struct ChangeCase
{
    double shift;
    bool changed;
};

class GeometryChangedTable : public testing::TestWithParam<ChangeCase>
{
};

TEST_P(GeometryChangedTable, UsesThePointTolerance)
{
    // The rows show that a shift of 1e-10 stays within the comparison tolerance while 1e-8, either
    // way, goes past it.
    CPolyLine line = MakePolyLine({{1.0, 1.0}, {0.5, 1.0}});
    line.SaveGeometry();
    line.SetVertexXY(0, 1.0 + GetParam().shift, 1.0);
    EXPECT_EQ(line.IsGeometryChanged(), GetParam().changed);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryChangedTable,
                         testing::Values(ChangeCase {0.0, false}, ChangeCase {1e-10, false},
                                         ChangeCase {1e-8, true}, ChangeCase {-1e-8, true}));

// RestoreAndMove first restores the saved copy, undoing the edit to vertex 2, and then shifts only
// the selected vertex 1 by (0, 3). Its moved flag is cleared and the extents are updated.
TEST(PolyLineGeometry, RestoreAndMoveMovesOnlySelectedVertices)
{
    CPolyLine line = MakePolyLine({{0, 0}, {1, 0}, {2, 0}});
    line.SetVertexSelected(1, true);
    line.GetVertexRef(1).moved = true;
    line.SaveGeometry();
    line.SetVertexXY(2, 5, 5);
    EXPECT_TRUE(line.RestoreAndMove(0, 3));
    EXPECT_EQ(line.GetVertex(1).y, 3);
    EXPECT_FALSE(line.GetVertex(1).moved);
    EXPECT_EQ(line.GetVertex(2).y, 0);
    EXPECT_EQ(line.GetTop(), 3);
    // A zero move of the selected vertices reports false, while the same call on an empty line
    // reports true.
    EXPECT_FALSE(line.MoveSelectedVertices(0, 0));
    CPolyLine empty;
    EXPECT_TRUE(empty.MoveSelectedVertices(1, 1));
}

TEST(PolyLineGeometry, WholeEntityEdits)
{
    CPolyLine line = MakePolyLine({{1, 0}, {2, 0}});
    // A zero move, a zero rotation and a unit scale all count as no change.
    EXPECT_FALSE(line.Move(0, 0));
    EXPECT_FALSE(line.Rotate(0, 0, 0));
    EXPECT_FALSE(line.Scale(0, 0, 1, 1));
    // A 90-degree rotation about the origin takes (2, 0) to (0, 2). Scaling y by 0.5 then gives
    // (0, 1), and the move by (1, 1) leaves vertices (1, 1.5) and (1, 2), hence a bottom of 1.5.
    EXPECT_TRUE(line.Rotate(0, 0, 90));
    EXPECT_NEAR(line.GetVertex(1).y, 2, 1e-12);
    EXPECT_NEAR(line.GetTop(), 2, 1e-12);
    EXPECT_TRUE(line.Scale(0, 0, 2, 0.5));
    EXPECT_NEAR(line.GetVertex(1).y, 1, 1e-12);
    EXPECT_TRUE(line.Move(1, 1));
    EXPECT_NEAR(line.GetBottom(), 1.5, 1e-12);
}

// For a closed line GetPoints adds vertex 0 again at the end. Fewer than 2 vertices make it return
// false.
TEST(PolyLineGeometry, PointsRepeatTheFirstVertexWhenClosed)
{
    CGeoPointArray points;
    CPolyLine triangle = MakePolyLine({{0, 0}, {1, 0}, {0, 1}}, true);
    EXPECT_TRUE(triangle.GetPoints(nullptr, points));
    EXPECT_EQ(points, (CGeoPointArray {{0, 0}, {1, 0}, {0, 1}, {0, 0}}));
    CPolyLine single = MakePolyLine({{3, 3}});
    EXPECT_FALSE(single.GetPoints(nullptr, points));
}

// The open square has three sides, so its length is 6, or 8 once the closing side is counted. Its
// area is 4 even while it is open.
TEST(PolyLineGeometry, LengthAreaAndContainment)
{
    CPolyLine square = MakePolyLine({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    EXPECT_DOUBLE_EQ(square.GetLength(false), 6);
    EXPECT_DOUBLE_EQ(square.GetLength(true), 8);
    EXPECT_DOUBLE_EQ(square.GetArea(), 4);
    // Containment needs a closed line. The last argument decides whether a point on the boundary,
    // such as (2, 1), counts as inside.
    EXPECT_FALSE(square.ContainsPoint(nullptr, 1, 1, true)); // open
    square.SetClosed(true);
    EXPECT_TRUE(square.ContainsPoint(nullptr, 1, 1, false));
    EXPECT_TRUE(square.ContainsPoint(nullptr, 2, 1, true));
    EXPECT_FALSE(square.ContainsPoint(nullptr, 2, 1, false));
    EXPECT_DOUBLE_EQ(MakePolyLine({{0, 0}, {2, 0}}).GetArea(), 0);
}

// The square given counterclockwise is not clockwise. Reversing puts (0, 1) first and makes it
// clockwise. SetOrientation(true) turns it back, and calling it again changes nothing.
TEST(PolyLineGeometry, OrientationAndReversal)
{
    CPolyLine square = MakePolyLine({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
    EXPECT_FALSE(square.IsClockwise());
    square.ReverseVertices();
    EXPECT_TRUE(square.IsClockwise());
    EXPECT_EQ(square.GetVertex(0).y, 1);
    square.SetOrientation(true);
    EXPECT_FALSE(square.IsClockwise());
    EXPECT_EQ(square.GetVertex(0).y, 0);
    square.SetOrientation(true);
    EXPECT_EQ(square.GetVertex(0).y, 0);
    EXPECT_FALSE(CPolyLine().IsClockwise());
    EXPECT_TRUE(MakePolyLine({{0, 0}, {1, 0}}).IsClockwise()); // no area counts as clockwise
}

// One row of the monotonic table: the points, the expected x and y results of CheckXMonotonic, and
// whether HasXReversal is expected.
struct MonotonicCase
{
    std::vector<CGeoPoint> points;
    bool x;
    bool y;
    bool xReversal;
};

class MonotonicTable : public testing::TestWithParam<MonotonicCase>
{
};

TEST_P(MonotonicTable, StepsMustKeepTheFirstDirection)
{
    const MonotonicCase &c = GetParam();
    CPolyLine line;
    for (const CGeoPoint &p : c.points)
        line.AppendPoint(p.x, p.y);
    bool x = false;
    bool y = false;
    line.CheckXMonotonic(x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(line.HasXReversal(), c.xReversal);
}

// Rows 4 and 6 contain a zero x step, which breaks x monotonicity without being a reversal. Only
// row 5, with x going 0, 2, 1, 3, reverses direction. Row 3 shows that steadily falling values
// also count as monotonic.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonotonicTable,
    testing::Values(MonotonicCase {{{0, 0}, {1, 5}, {2, 3}}, true, false, false},
                    MonotonicCase {{{0, 0}, {5, 5}}, true, true, false},
                    MonotonicCase {{{3, 0}, {2, -1}, {1, -2}}, true, true, false},
                    MonotonicCase {{{0, 0}, {1, 1}, {1, 2}}, false, true, false},
                    MonotonicCase {{{0, 0}, {2, 1}, {1, 2}, {3, 3}}, false, true, true},
                    MonotonicCase {{{0, 0}, {0, 1}, {1, 2}}, false, true, false}));

TEST(PolyLineGeometry, SelfCrossing)
{
    // The bow-tie (0,0) (2,2) (2,0) (0,2) crosses where its diagonals meet at (1, 1).
    EXPECT_TRUE(MakePolyLine({{0, 0}, {2, 2}, {2, 0}, {0, 2}}).IsSelfCrossing());
    EXPECT_FALSE(MakePolyLine({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true).IsSelfCrossing());
    EXPECT_FALSE(MakePolyLine({{0, 0}, {2, 2}, {2, 0}}).IsSelfCrossing());
    // Open zig-zag whose closing segment would cross: only the closed form crosses.
    CPolyLine zig = MakePolyLine({{0, 0}, {4, 0}, {4, 2}, {2, -1}});
    EXPECT_TRUE(zig.IsSelfCrossing());
    // The last segment, from (4, 4) to (2, -2), crosses the first segment on y = 0, which
    // FindSelfCrossing writes into the point it is given.
    CPolyLine hook = MakePolyLine({{0, 0}, {4, 0}, {4, 4}, {2, -2}});
    CGeoPoint at;
    EXPECT_TRUE(hook.FindSelfCrossing(&at));
    EXPECT_NEAR(at.y, 0, 1e-12);
    EXPECT_FALSE(MakePolyLine({{0, 0}, {1, 0}, {1, 1}, {0, 1}}).FindSelfCrossing(nullptr));
}

TEST(PolyLineGeometry, CrossProductLength)
{
    double c1 = 0, c2 = 0, c3 = 0;
    // The two triples are the vectors (1, 0, 0) and (0, 2, 0). Their cross product is (0, 0, 2),
    // written into c1, c2 and c3, and its length of 2 is returned.
    EXPECT_DOUBLE_EQ(CrossProductLength(1, 0, 0, 0, 2, 0, c1, c2, c3), 2);
    EXPECT_EQ(c3, 2);
    EXPECT_EQ(c1, 0);
}

// One row of the nearest-vertex table: the query point, whether selected vertices may be chosen,
// and the expected index.
struct NearestVertexCase
{
    double x, y;
    bool includeSelected;
    int expected;
};

class NearestVertexTable : public testing::TestWithParam<NearestVertexCase>
{
};

// Vertices (0,0) (2,0) (4,0) (4,2); vertex 1 selected; the segment into vertex 3 disabled, so
// vertex 3 ends no enabled segment.
TEST_P(NearestVertexTable, CandidatesEndEnabledSegments)
{
    CPolyLine line = MakePolyLine({{0, 0}, {2, 0}, {4, 0}, {4, 2}});
    line.SetVertexSelected(1, true);
    line.SetSegmentEnabled(3, false);
    const NearestVertexCase c = GetParam();
    EXPECT_EQ(line.NearestVertexIndex(c.x, c.y, c.includeSelected), c.expected);
}

// Excluding selected vertex 1 moves the answer from 1 to 2. At (1, 0) vertices 0 and 1 tie and the
// first wins. At (4, 2) vertex 3 is skipped because it ends only a disabled segment, so 2 wins. A
// point at DBL_MAX still yields 0.
INSTANTIATE_TEST_SUITE_P(Cases, NearestVertexTable,
                         testing::Values(NearestVertexCase {2.1, 0, true, 1},
                                         NearestVertexCase {2.1, 0, false, 2},
                                         NearestVertexCase {1, 0, true, 0}, // tie: first
                                         NearestVertexCase {4, 2, true, 2},
                                         NearestVertexCase {DBL_MAX, 0, true, 0}));

// One row of the nearest-segment table: whether the square is closed, the query point, and the
// expected segment index.
struct NearestSegmentCase
{
    bool closed;
    double x, y;
    int expected;
};

class NearestSegmentTable : public testing::TestWithParam<NearestSegmentCase>
{
};

// The square (0,0) (2,0) (2,2) (0,2).
TEST_P(NearestSegmentTable, ProjectionMustFallInsideAndTheClosingSegmentNeedsToBeNearer)
{
    const NearestSegmentCase c = GetParam();
    CPolyLine square = MakePolyLine({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, c.closed);
    EXPECT_EQ(square.GetNearestSegmentIndex(c.x, c.y), c.expected);
}

// Each segment takes the index of its end vertex. Row 4 returns 2 because, once the left side is
// missing, only the foot on side 2 falls inside a segment. Row 6 returns -1 because no foot falls
// inside any segment.
INSTANTIATE_TEST_SUITE_P(Cases, NearestSegmentTable,
                         testing::Values(NearestSegmentCase {false, 1, -0.5, 1},
                                         NearestSegmentCase {false, 2.5, 1, 2},
                                         NearestSegmentCase {true, -0.5, 1, 0},
                                         NearestSegmentCase {false, -0.5, 1, 2},
                                         NearestSegmentCase {true, 1, 1, 1}, // all tie: first
                                         NearestSegmentCase {false, 3, 3, -1}));

TEST(PolyLineNearest, ExcludedSelectedEndsAndDisabledSegments)
{
    CPolyLine line = MakePolyLine({{0, 0}, {2, 0}, {2, 2}});
    line.SetVertexSelected(0, true);
    // Segment 1 ends at the selected vertex 0. Excluding selected ends leaves segment 2, and
    // disabling segment 2 leaves no candidate.
    EXPECT_EQ(line.NearestSegmentIndex(false, 1, 0.1, true), 1);
    EXPECT_EQ(line.NearestSegmentIndex(false, 1, 0.1, false), 2);
    line.SetSegmentEnabled(2, false);
    EXPECT_EQ(line.NearestSegmentIndex(false, 1, 0.1, false), -1);
    EXPECT_EQ(MakePolyLine({{0, 0}}).NearestSegmentIndex(false, 0, 0, true), -1);
}

TEST(PolyLineNearest, FindNearestSegmentGivesTheEnds)
{
    CPolyLine square = MakePolyLine({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true);
    int index = -5;
    CGeoPoint start;
    CGeoPoint end;
    // The closing segment runs from the last vertex (0, 2) to vertex 0 (0, 0). Those two points
    // come back as start and end, and the index is 0.
    EXPECT_TRUE(square.FindNearestSegment(-0.1, 1, index, start, end, true));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(start, CGeoPoint(0, 2));
    EXPECT_EQ(end, CGeoPoint(0, 0));
    EXPECT_FALSE(square.FindNearestSegment(5, 5, index, start, end, true));
}

TEST(PolyLineNearest, NearestPointOnPrefersTheVertexOnATie)
{
    // From (2, 1) the foot on segment 1 is (2, 0) and vertex 3 at (2, 2) is just as far.
    CPolyLine line = MakePolyLine({{0, 0}, {4, 0}, {4, 5}, {2, 2}});
    bool isVertex = false;
    int index = -5;
    CGeoPoint p = line.GetNearestPointOn(2, 1, &isVertex, &index);
    EXPECT_TRUE(isVertex);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(p, CGeoPoint(2, 2));
    // The foot (1, 0) on segment 1 is 0.5 away, nearer than any vertex, so a segment point is
    // returned. The out-pointers may be null.
    p = line.GetNearestPointOn(1, 0.5, &isVertex, &index);
    EXPECT_FALSE(isVertex);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(p, CGeoPoint(1, 0));
    p = line.GetNearestPointOn(1, 0.5, nullptr, nullptr);
    EXPECT_EQ(p, CGeoPoint(1, 0));
    EXPECT_TRUE(CPolyLine().GetNearestEndPoint(0, 0).IsUnset());
}

TEST(PolyLineNearest, ViewSnapFlagDecidesOnSelectedVertices)
{
    EntityTestView view;
    CPolyLine line = MakePolyLine({{0, 0}, {4, 0}, {4, 4}});
    line.SetVertexSelected(1, true);
    // The view's snap flag is off by default, so selected vertex 1 is left out. Vertices 0 and 2
    // are then equally far from (3.9, 0.1), and vertex 0, the first, wins. Without a view, vertex
    // 1 is a candidate and wins.
    EXPECT_EQ(line.GetNearestEndPointInView(view.viewport, 3.9, 0.1), CGeoPoint(0, 0));
    EXPECT_EQ(line.GetNearestEndPoint(3.9, 0.1), CGeoPoint(4, 0));
    bool isVertex = false;
    int index = -1;
    // With the flag off, both segments touch selected vertex 1 and offer no point. Only vertex 0
    // remains.
    EXPECT_EQ(line.GetNearestPointOnInView(view.viewport, 3.9, 0.1, &isVertex, &index),
              CGeoPoint(0, 0));
    EXPECT_TRUE(isVertex);
    EXPECT_EQ(index, 0);
    view.viewport.SetSnapSegmentFlag(true);
    // With the flag on, vertex 1 is allowed again, and the foot (3.9, 0) on segment 1 becomes the
    // nearest point on the line.
    EXPECT_EQ(line.GetNearestEndPointInView(view.viewport, 3.9, 0.1), CGeoPoint(4, 0));
    EXPECT_EQ(line.GetNearestPointOnInView(view.viewport, 3.9, 0.1, &isVertex, &index),
              CGeoPoint(3.9, 0));
    EXPECT_FALSE(isVertex);
    EXPECT_EQ(index, 1);
}

// A vertex is labelled when it ends an enabled segment. Only segment 1, from vertex 0 to vertex 1,
// is enabled here, so vertices 0 and 1 carry the flag.
TEST(PolyLine, AttributeRecordLabelsVerticesThatEndEnabledSegments)
{
    CPolyLine line = MakePolyLine({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    line.SetSegmentEnabled(0, false);
    line.SetSegmentEnabled(2, false);
    line.SetSegmentEnabled(3, false);
    line.SetVertexSelected(1, true);
    CVertexAttributeRecord record;
    EXPECT_TRUE(line.FillAttributeRecord(record));
    EXPECT_EQ(record.kind, 4);
    EXPECT_EQ(record.points.size(), 4u);
    EXPECT_EQ(record.labelFlags, (std::vector<std::uint8_t> {1, 1, 0, 0}));
    EXPECT_EQ(record.selectedFlags, (std::vector<std::uint8_t> {0, 1, 0, 0}));
    // Closing the line and enabling segment 0 adds the segment from vertex 3 back to vertex 0, so
    // vertex 3 is labelled too.
    line.SetClosed(true);
    line.SetSegmentEnabled(0, true);
    line.FillAttributeRecord(record);
    EXPECT_EQ(record.labelFlags, (std::vector<std::uint8_t> {1, 1, 0, 1}));
}

// CopyFrom carries over the name, the closed state and its minimum count, the dotted closing
// segment, vertices and ids, the saved geometry, and the data arrays with their tags and record
// codes.
TEST(PolyLine, CopyFromTakesVerticesFlagsAndDataRecords)
{
    TaggedPolyLine source;
    source.SetClosed(true);
    source.SetDottedClosingSegment(true);
    source.AppendPoint(0, 0);
    source.AppendPoint(1, 0);
    source.AppendPoint(1, 1);
    source.SetVertexId(2, 6);
    source.SaveGeometry();
    source.SetName("Liner");
    CPolyLine copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetName(), "Liner");
    EXPECT_TRUE(copy.IsClosed());
    EXPECT_EQ(copy.GetMinVertexCount(), 3);
    EXPECT_TRUE(copy.GetDottedClosingSegment());
    EXPECT_EQ(copy.GetNumVertices(), 3);
    EXPECT_EQ(copy.GetVertexId(2), 6);
    EXPECT_TRUE(copy.HasSavedGeometry());
    EXPECT_EQ(copy.GetVertexDataArray(0).GetTag(), 10);
    EXPECT_EQ(copy.GetVertexDataArray(3).Records().size(), 3u);
    EXPECT_EQ(copy.GetVertexDataRecord(3, 2)->code, 2);
}

} // namespace
