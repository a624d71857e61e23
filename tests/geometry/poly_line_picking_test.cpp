/*
 * Tests the interactive side of CPolyLine against an EntityTestView: hit testing and cursor choice
 * under the mouse, dragging one vertex or the whole line, grips and anchors, picking and selecting
 * inside rectangles, inserting a vertex at the foot of a perpendicular, data tips and the screen
 * rectangle. Lines are built through MakePolyLine, and world points become mouse pixels through
 * PixelOf. The picked vertex, set by HitTest or SetPickedVertex, decides what DragTo moves. A
 * whole-line drag needs SaveGeometry and then SetDragOrigin, because it offsets the saved copy
 * rather than the current vertices.
 */
#include "geometry/entities/poly_line.h"

#include "entity_test_view.h"

#include "comma_decimal_locale.h"
#include "geometry/entities/pick_query.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// World (x, y) is pixel (10 x, 100 - 10 y) in the test view.
QPoint PixelOf(double x, double y)
{
    // The int conversion truncates toward zero, so PixelOf(5, 1) gives (50, 90) exactly, while
    // PixelOf(1.05, 1.05) gives 10.5 and 89.5 before truncation and ends at (10, 89).
    return {int(x * 10), int(100 - y * 10)};
}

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

// A hit on a vertex records that vertex's index, and a hit on a segment records INT_MAX, which
// stands for the whole line.
TEST(PolyLinePicking, HitTestPicksAVertexOrTheWholeLine)
{
    EntityTestView view;
    CPolyLine line = MakePolyLine({{1, 1}, {5, 1}, {5, 5}});
    // (5, 1) is vertex 1, at pixel (50, 90).
    EXPECT_TRUE(line.HitTest(view.viewport, PixelOf(5, 1)));
    EXPECT_EQ(line.GetPickedVertex(), 1);
    // (3, 1) lies mid-way along segment 0 to 1, away from both vertices.
    EXPECT_TRUE(line.HitTest(view.viewport, PixelOf(3, 1)));
    EXPECT_EQ(line.GetPickedVertex(), INT_MAX);
    line.SetPickedVertex(2);
    // (3, 5) is about 2 world units, or 20 pixels, from the nearest segment, so the hit test
    // fails.
    EXPECT_FALSE(line.HitTest(view.viewport, PixelOf(3, 5)));
    EXPECT_EQ(line.GetPickedVertex(), 2); // a miss keeps the picked vertex

    // Vertex 1 sits about half a pixel from vertex 0. The test expects a click on vertex 0 to pick
    // the whole line rather than either of the two crowded vertices.
    CPolyLine crowded = MakePolyLine({{1, 1}, {1.05, 1.05}, {5, 5}});
    EXPECT_TRUE(crowded.HitTest(view.viewport, PixelOf(1, 1)));
    EXPECT_EQ(crowded.GetPickedVertex(), INT_MAX);
}

// One row of the cursor table: the line's vertices, the mouse position in world units, and the
// cursor value GetCursor must return.
struct CursorCase
{
    std::vector<CGeoPoint> points;
    CGeoPoint mouse;
    int cursor;
};

class PolyLineCursorTable : public testing::TestWithParam<CursorCase>
{
};

// The line here stays open because it is built without MakePolyLine, and SetClosed is never
// called.
TEST_P(PolyLineCursorTable, CursorFollowsWhatIsUnderTheMouse)
{
    EntityTestView view;
    CPolyLine line;
    for (const CGeoPoint &p : GetParam().points)
        line.AppendPoint(p.x, p.y);
    const CGeoPoint m = GetParam().mouse;
    EXPECT_EQ(line.GetCursor(view.viewport, PixelOf(m.x, m.y)), GetParam().cursor);
}

// Rows 1 and 2 differ only in the slope through the end vertex under the mouse. Row 3 puts the
// mouse on the corner vertex, row 4 on a crowded end, row 5 mid-segment and row 6 away from the
// line. Each row expects its own value.
INSTANTIATE_TEST_SUITE_P(Cases, PolyLineCursorTable,
                         testing::Values(CursorCase {{{2, 2}, {6, 6}}, {2, 2}, 32643},
                                         CursorCase {{{2, 6}, {6, 2}}, {2, 6}, 32642},
                                         CursorCase {{{2, 2}, {6, 2}, {6, 6}}, {6, 6}, 32643},
                                         CursorCase {{{2, 2}, {2.05, 2}, {6, 6}}, {2, 2}, 32646},
                                         CursorCase {{{2, 2}, {6, 6}}, {4, 4}, 32646},
                                         CursorCase {{{2, 2}, {6, 6}}, {8, 2}, 32512}));

// Dragging one vertex may change only its position. The selection bytes, the enabled flag and the
// id stay on it, and the extents follow the new position.
TEST(PolyLineDragging, DraggedVertexKeepsItsFlagsAndId)
{
    CPolyLine line = MakePolyLine({{1, 1}, {5, 1}, {5, 5}});
    line.SetVertexSelectionBytes(1, true, true);
    line.SetSegmentEnabled(1, false);
    line.SetVertexId(1, 12);
    line.SetPickedVertex(1);
    line.DragTo(4, 3);
    const CPolyVertex v = line.GetVertex(1);
    EXPECT_EQ(v.x, 4);
    EXPECT_EQ(v.y, 3);
    EXPECT_TRUE(v.vertexSelected);
    EXPECT_TRUE(v.segmentSelected);
    EXPECT_FALSE(v.segmentEnabled);
    EXPECT_EQ(v.id, 12);
    // After the drag the vertices are (1, 1), (4, 3) and (5, 5), so the bottom stays 1 and the top
    // stays 5.
    EXPECT_EQ(line.GetBottom(), 1);
    EXPECT_EQ(line.GetTop(), 5);
}

// With the picked vertex at INT_MAX, DragTo restores the saved copy and offsets it by the target
// minus the drag origin. With no origin set, it only restores.
TEST(PolyLineDragging, WholeLineMovesFromTheSavedCopyOnlyWithAnOrigin)
{
    EntityTestView view;
    CPolyLine line = MakePolyLine({{1, 1}, {5, 1}});
    line.SaveGeometry();
    line.SetPickedVertex(INT_MAX);
    // This Move shifts the current vertices by (1, 1), so the following DragTo has something to
    // undo.
    line.Move(1, 1);
    line.DragTo(7, 7); // no origin: restored, not moved
    EXPECT_EQ(line.GetVertex(0).x, 1);
    line.SetDragOrigin(3, 1);
    EXPECT_EQ(line.GetDragOrigin(), CGeoPoint(3, 1));
    // The offset is (4, 3) minus (3, 1), which is (1, 2), so saved vertex 0 at (1, 1) moves to (2,
    // 3).
    line.DragTo(4, 3);
    EXPECT_EQ(line.GetVertex(0).x, 2);
    EXPECT_EQ(line.GetVertex(0).y, 3);
    // The target equals the origin, so the offset is zero and vertex 1 returns to its saved x of
    // 5.
    line.DragTo(3, 1);
    EXPECT_EQ(line.GetVertex(1).x, 5); // always relative to the saved copy
    // A picked vertex of -1 means nothing is picked, so DragTo leaves the vertices alone.
    line.SetPickedVertex(-1);
    line.DragTo(9, 9);
    EXPECT_EQ(line.GetVertex(1).x, 5);
    // An index past the end must not append or pad vertices, so the count stays 2.
    line.SetPickedVertex(7); // beyond the last vertex
    line.DragTo(9, 9);
    EXPECT_EQ(line.GetNumVertices(), 2);
}

// Grip points exist only while the line is editable, one per vertex. An index past the last vertex
// gives an unset point.
TEST(PolyLineEditing, GripsOnlyWhenEditable)
{
    CPolyLine line = MakePolyLine({{1, 1}, {5, 1}});
    EXPECT_EQ(line.GetNumGripPoints(), 0);
    line.SetEditable(true);
    EXPECT_EQ(line.GetNumGripPoints(), 2);
    EXPECT_EQ(line.GetGripPoint(1), CGeoPoint(5, 1));
    EXPECT_TRUE(line.GetGripPoint(2).IsUnset());
}

// An anchor is an unselected vertex next to a selected one. It is the fixed end of a segment whose
// other end moves with the selection.
TEST(PolyLineEditing, AnchorsAreTheFixedEndsOfMovingSegments)
{
    CPolyLine open = MakePolyLine({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    open.SetVertexSelected(0, true);
    open.SetVertexSelected(2, true);
    // Vertex 1 lies next to both selected vertices 0 and 2, yet it is counted once.
    EXPECT_EQ(open.GetNumAnchorPoints(), 2); // vertices 1 and 3
    EXPECT_EQ(open.GetAnchorPoint(0), CGeoPoint(1, 0));
    EXPECT_EQ(open.GetAnchorPoint(1), CGeoPoint(3, 0));
    EXPECT_TRUE(open.GetAnchorPoint(2).IsUnset());
    // Vertex 4 is next to the unselected vertex 3 only, so it is not an anchor.
    EXPECT_FALSE(open.IsAnchorVertex(4, 4));

    // On the closed square, vertex 0 is next to vertices 1 and 3 because of the closing segment,
    // while vertex 2 touches no selected vertex.
    CPolyLine closed = MakePolyLine({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
    closed.SetVertexSelected(0, true);
    EXPECT_TRUE(closed.IsAnchorVertex(3, 3));
    EXPECT_TRUE(closed.IsAnchorVertex(1, 3));
    EXPECT_FALSE(closed.IsAnchorVertex(2, 3));
    EXPECT_EQ(closed.GetNumAnchorPoints(), 2);
}

// The four coordinate arguments read as top, left, bottom and right, as the expected hits show.
// The int output receives the segment index, and GetPickedIndex reports either a vertex or a
// segment index, flagged through isVertex.
TEST(PolyLinePicking, PickVertexInRectReportsSegmentThenVertex)
{
    CPolyLine line = MakePolyLine({{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}});
    int output = -5;
    bool isVertex = false;
    // Only vertex 3 inside: segment 3 meets the rectangle first, and its end is the vertex.
    EXPECT_TRUE(line.PickVertexInRect(false, 1, 5.5, -1, 6.5, SegmentFilter::Any, &output));
    EXPECT_EQ(output, 3);
    EXPECT_EQ(line.GetPickedIndex(&isVertex), 3);
    EXPECT_TRUE(isVertex);
    // Vertices 2 and 3 inside, with segment 2 left out by the filter: segment 3, vertex 2.
    line.SetSegmentEnabled(2, false);
    // The rectangle from x 3.5 to 6.5 holds vertices 2 at x 4 and 3 at x 6. The output is still
    // segment 3, yet the picked vertex is 2.
    EXPECT_TRUE(line.PickVertexInRect(false, 1, 3.5, -1, 6.5, SegmentFilter::Enabled, &output));
    EXPECT_EQ(output, 3);
    EXPECT_EQ(line.GetPickedIndex(&isVertex), 2);
    EXPECT_TRUE(isVertex);
    // A segment crossing the rectangle without a vertex in it.
    EXPECT_TRUE(line.PickVertexInRect(false, 1, 0.5, -1, 1.5, SegmentFilter::Any, &output));
    EXPECT_EQ(output, 1);
    EXPECT_EQ(line.GetPickedIndex(&isVertex), 1);
    EXPECT_FALSE(isVertex);
    // Only segment 2 passes the disabled filter.
    EXPECT_FALSE(line.PickVertexInRect(false, 1, 0.5, -1, 1.5, SegmentFilter::Disabled, &output));
    // A failed pick writes -1 to the output.
    EXPECT_EQ(output, -1);
    // An unknown filter value makes the pick fail.
    EXPECT_FALSE(line.PickVertexInRect(false, 1, 0.5, -1, 1.5, 999, &output));
}

// The first argument decides whether the closing segment takes part. That segment's index is 0,
// because its flags live on vertex 0.
TEST(PolyLinePicking, PickVertexInRectOnTheClosingSegmentAndSmallLines)
{
    CPolyLine triangle = MakePolyLine({{0, 0}, {4, 0}, {4, 4}}, true);
    int output = -5;
    bool isVertex = true;
    // The rectangle around (2, 2) meets only the closing segment from (4, 4) back to (0, 0), which
    // passes through (2, 2) on the line y = x.
    EXPECT_TRUE(triangle.PickVertexInRect(true, 2.5, 1.5, 1.5, 2.5, SegmentFilter::Any, &output));
    EXPECT_EQ(output, 0);
    EXPECT_EQ(triangle.GetPickedIndex(&isVertex), 0);
    EXPECT_FALSE(isVertex);
    // The same rectangle on the open form finds nothing.
    EXPECT_FALSE(triangle.PickVertexInRect(false, 2.5, 1.5, 1.5, 2.5, SegmentFilter::Any, &output));
    EXPECT_EQ(output, -1);

    // A single vertex has no segment, so only the vertex itself can be hit. The test expects the
    // output to read 0 both after the hit and after the miss that follows it.
    CPolyLine single = MakePolyLine({{1, 1}});
    EXPECT_TRUE(single.PickVertexInRect(false, 2, 0, 0, 2, SegmentFilter::Any, &output));
    EXPECT_EQ(output, 0);
    EXPECT_FALSE(single.PickVertexInRect(false, 5, 3, 3, 5, SegmentFilter::Any, &output));
    EXPECT_EQ(output, 0);

    // An empty line fails every query, reports -1, and accepts null out-pointers for IsInRect and
    // GetPickedIndex.
    CPolyLine empty;
    EXPECT_FALSE(empty.PickVertexInRect(true, 5, 3, 3, 5, SegmentFilter::Any, &output));
    EXPECT_EQ(output, -1);
    EXPECT_FALSE(empty.IsInRect(5, 3, 3, 5, nullptr, nullptr));
    EXPECT_EQ(empty.GetPickedIndex(nullptr), -1);
}

// The first code selects vertices 0 and 1 at x 0 and 1. Repeating it returns false because no flag
// changes. With code 18 the rectangle covers vertices 1 and 2, and afterwards 1 is clear and 2
// set. Code 17 clears vertex 0 once, and then reports no change.
TEST(PolyLineSelection, VertexOperationsInARectangle)
{
    CPolyLine line = MakePolyLine({{0, 0}, {1, 0}, {5, 0}});
    EXPECT_TRUE(line.SelectVertices(16, 1, -1, -1, 2));
    EXPECT_EQ(line.CountSelectedVertices(), 2);
    EXPECT_FALSE(line.SelectVertices(16, 1, -1, -1, 2));
    EXPECT_TRUE(line.SelectVertices(18, 1, 0.5, -1, 6));
    EXPECT_TRUE(line.IsVertexSelected(0));
    EXPECT_FALSE(line.IsVertexSelected(1));
    EXPECT_TRUE(line.IsVertexSelected(2));
    EXPECT_TRUE(line.SelectVertices(17, 1, -1, -1, 0));
    EXPECT_FALSE(line.SelectVertices(17, 1, -1, -1, 0));
    // This operation code leaves every flag as it was and reports false, even though the rectangle
    // covers all three vertices.
    EXPECT_FALSE(line.SelectVertices(19, 1, -1, -1, 9));
    EXPECT_TRUE(line.DeselectAllVertices());
    EXPECT_FALSE(line.DeselectAllVertices());
    // An empty line has nothing to select, so the call returns false.
    EXPECT_FALSE(CPolyLine().SelectVertices(16, 1, -1, -1, 2));
}

// Each loop pass builds a fresh line, so the counts from different region values never add up.
TEST(PolyLineSelection, SegmentsInsideOnlyWithRegionThirteen)
{
    // Segment 1 lies inside the rectangle, segment 2 only crosses it.
    for (const auto &[region, expected] :
         {std::pair {13, 1}, std::pair {12, 2}, std::pair {14, 2}}) {
        CPolyLine line = MakePolyLine({{1, 1}, {2, 1}, {9, 1}});
        // The rectangle from x 0 to 3 and y 0 to 2 holds segment 1, from (1, 1) to (2, 1), and is
        // crossed by segment 2, which runs out to x 9.
        EXPECT_TRUE(line.SelectSegments(16, 2, 0, 0, 3, region, SegmentFilter::Any));
        EXPECT_EQ(line.CountSelectedSegments(), expected) << region;
        EXPECT_TRUE(line.IsSegmentSelected(1));
    }
}

// The rectangle from x -1 to 1 and y 1 to 3 meets only the left side of the square. That side is
// the closing segment from (0, 4) to (0, 0), and its selection is reported on index 0.
TEST(PolyLineSelection, ClosingSegmentFlagLivesOnVertexZero)
{
    CPolyLine square = MakePolyLine({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
    EXPECT_TRUE(square.SelectSegments(16, 3, -1, 1, 1, 12, SegmentFilter::Any));
    EXPECT_TRUE(square.IsSegmentSelected(0));
    EXPECT_EQ(square.CountSelectedSegments(), 1);
    // A segment met again reports true even when nothing changes.
    EXPECT_TRUE(square.SelectSegments(16, 3, -1, 1, 1, 12, SegmentFilter::Any));
    // Code 18 on the same rectangle clears the flag that the calls before it set.
    EXPECT_TRUE(square.SelectSegments(18, 3, -1, 1, 1, 12, SegmentFilter::Any));
    EXPECT_FALSE(square.IsSegmentSelected(0));
    // This rectangle lies outside the square entirely, so nothing is met and the result is false.
    EXPECT_FALSE(square.SelectSegments(16, 9, 8, 8, 9, 12, SegmentFilter::Any));
    // A single vertex has no segments, so even a large rectangle selects nothing.
    EXPECT_FALSE(MakePolyLine({{0, 0}}).SelectSegments(16, 9, -9, -9, 9, 12, 125));
    square.SetSegmentSelected(2, true);
    // DeselectAllSegments returns true only while some segment flag is set, so the second call
    // returns false.
    EXPECT_TRUE(square.DeselectAllSegments());
    EXPECT_FALSE(square.DeselectAllSegments());
}

// ClearVertexIds and ClearVertexFlags return true only when they actually clear something.
TEST(PolyLineSelection, ClearingIds)
{
    CPolyLine line = MakePolyLine({{0, 0}, {1, 0}});
    EXPECT_FALSE(line.ClearVertexIds());
    line.SetVertexId(1, 3);
    EXPECT_TRUE(line.ClearVertexIds());
    EXPECT_FALSE(line.HasVertexIds());
    EXPECT_FALSE(line.ClearVertexFlags(61));
}

// The first argument selects the mode. With 28 the call only measures: it reports the foot found
// and its distance and leaves the vertex count alone. With 0 it inserts a vertex at the foot.
TEST(PolyLineEditing, InsertVertexNearMeasuresOrInsertsAtTheFoot)
{
    CPolyLine line = MakePolyLine({{0, 0}, {4, 0}, {4, 4}});
    double distance = -1;
    bool found = false;
    // From (2, 1) the foot on segment 1 is (2, 0), one unit away.
    EXPECT_FALSE(line.InsertVertexNear(28, 2, 1, distance, found));
    EXPECT_TRUE(found);
    EXPECT_DOUBLE_EQ(distance, 1);
    EXPECT_EQ(line.GetNumVertices(), 3);

    // The new vertex goes in at index 1, between (0, 0) and (4, 0), at the foot (2, 0).
    EXPECT_TRUE(line.InsertVertexNear(0, 2, 1, distance, found));
    ASSERT_EQ(line.GetNumVertices(), 4);
    EXPECT_EQ(line.GetVertex(1), CPolyVertex::At(2, 0));

    // From (6, -2) the perpendicular foot falls outside both segments, so nothing is found or
    // inserted.
    EXPECT_FALSE(line.InsertVertexNear(0, 6, -2, distance, found));
    EXPECT_FALSE(found);
    EXPECT_EQ(line.GetNumVertices(), 4);
}

// From (1, 2) the closing segment from (4, 4) to (0, 0) is nearest, at about 0.71 units, against 2
// for segment 1. The vertex is appended after the last one rather than inserted before index 0.
TEST(PolyLineEditing, InsertVertexNearTheClosingSegmentAppends)
{
    CPolyLine triangle = MakePolyLine({{0, 0}, {4, 0}, {4, 4}}, true);
    double distance = 0;
    bool found = false;
    EXPECT_TRUE(triangle.InsertVertexNear(0, 1, 2, distance, found));
    ASSERT_EQ(triangle.GetNumVertices(), 4);
    EXPECT_NEAR(triangle.GetVertex(3).x, 1.5, 1e-12);
    EXPECT_NEAR(triangle.GetVertex(3).y, 1.5, 1e-12);
}

// The expected text uses a decimal point and the style's 2 decimals, even while the comma-decimal
// locale is active.
TEST(PolyLineDataTip, ShowsTheVertexUnderTheHoverPoint)
{
    CommaDecimalLocale comma;
    EntityTestView view;
    view.viewport.SetDataTipMode(118);
    QBX_CoordinateLabelStyle style;
    style.decimals = 2;
    view.viewport.SetCoordinateLabelStyle(style);
    view.viewport.SetHoverPoint(PixelOf(1.5, 2));
    CPolyLine line = MakePolyLine({{5, 5}, {1.5, 2}});
    QString text;
    line.get_data_tip_text(0, 0, 110, &view.viewport, text);
    EXPECT_EQ(text, "1.50, 2.00");

    // Under this data-tip mode no text is produced, even though the hover point is still on vertex
    // 1.
    view.viewport.SetDataTipMode(116);
    line.get_data_tip_text(0, 0, 110, &view.viewport, text);
    EXPECT_TRUE(text.isEmpty());
    view.viewport.SetDataTipMode(117);
    // (3, 3) is on no vertex, so the text stays empty.
    view.viewport.SetHoverPoint(PixelOf(3, 3));
    line.get_data_tip_text(0, 0, 110, &view.viewport, text);
    EXPECT_TRUE(text.isEmpty());
    // A null viewport yields empty text.
    line.get_data_tip_text(0, 0, 110, nullptr, text);
    EXPECT_TRUE(text.isEmpty());
}

// Only query code 110 gets a response, and only while the viewport shows data tips and is not
// null.
TEST(PolyLineDataTip, RespondsToDataTipQueriesWhenTipsShow)
{
    EntityTestView view;
    CPolyLine line;
    CPickQuery query;
    query.viewport = &view.viewport;
    query.code = 110;
    EXPECT_TRUE(line.RespondsToQuery(query));
    query.code = 111;
    EXPECT_FALSE(line.RespondsToQuery(query));
    view.viewport.SetDataTipsShown(false);
    EXPECT_FALSE(line.RespondsTo(nullptr, &view.viewport, 110));
    EXPECT_FALSE(line.RespondsTo(nullptr, nullptr, 110));
}

// Showing vertex numbers or view coordinates alone leaves the rectangle unchanged. It widens only
// once a vertex is also selected, so that the label has room.
TEST(PolyLineDrawingArea, ScreenRectGrowsForVertexLabels)
{
    EntityTestView view;
    CPolyLine line = MakePolyLine({{1, 9}, {2, 8}});
    QBX_PixelRect rect;
    line.GetScreenRect(rect, view.viewport, &view.window);
    EXPECT_EQ(rect, (QBX_PixelRect {-28, -28, 58, 58}));
    line.SetShowVertexNumbers(true); // coordinate labels of the view are off
    line.GetScreenRect(rect, view.viewport, &view.window);
    EXPECT_EQ(rect, (QBX_PixelRect {-28, -28, 58, 58}));
    view.viewport.SetShowVertexCoordinates(true);
    line.GetScreenRect(rect, view.viewport, &view.window);
    EXPECT_EQ(rect, (QBX_PixelRect {-28, -28, 58, 58}));
    line.SetVertexSelected(0, true);
    line.GetScreenRect(rect, view.viewport, &view.window);
    EXPECT_EQ(rect, (QBX_PixelRect {-188, -108, 218, 138}));
}

} // namespace
