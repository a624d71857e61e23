// Entity selectors, snap requests and the snap-tracking set.
#include "geometry/manager/entity_selector.h"
#include "geometry/manager/snap_request.h"
#include "geometry/manager/snap_tracking_set.h"
#include "tests/geometry/manager_test_support.h"
#include "tests/support/recording_paint_device.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace managertest;
using Names_t = std::vector<std::string>;

// Tests entity selectors, snap requests and the snap-tracking set, both on their own and through
// the entity manager. A CEntitySelector gets kinds or triplets, a match mode, a region mode, a
// rectangle and a target selection set. It is then matched against one probe, or applied to every
// entity by CEntityManager::ApplySelector. CSnapRequest is checked for its cap on reference
// points, the range of its snap mode and its rounding based on pixel size. CSnapTrackingSet
// collects points and segments, Rebuild turns them into lines and intersections for a viewport and
// client rect, and Draw paints them.
TEST(EntitySelector, NoTripletMatchesNothingAndTheDefaultTripletDependsOnTheMode)
{
    ProbeEntity selectable("s");
    ProbeEntity locked("l");
    locked.MakeUnselectable();
    CEntitySelector selector;
    // A selector with no triplet or kind matches nothing, not even a selectable entity.
    EXPECT_FALSE(selector.Matches(selectable));

    // After one triplet, the default modes also take the unselectable entity.
    selector.AddTriplet(20, 22, 21);
    EXPECT_TRUE(selector.Matches(selectable));
    EXPECT_TRUE(selector.Matches(locked)) << "mode 61 with region 14 takes unselectable ones";
    // Modes 59, 60 and 62 each leave the unselectable entity out.
    for (const int mode : {59, 60, 62}) {
        selector.SetMatchMode(mode);
        EXPECT_TRUE(selector.Matches(selectable)) << mode;
        EXPECT_FALSE(selector.Matches(locked)) << mode;
    }
}

TEST(EntitySelector, SettersIgnoreValuesOutsideTheirRangesAndTheRectIsNormalised)
{
    CEntitySelector selector;
    selector.SetMatchMode(60);
    // 58 and 15 are refused, leaving 60 and 13. Operation 19 is refused too, and the operation
    // reads back as 16.
    selector.SetMatchMode(58);
    selector.SetRegionMode(13);
    selector.SetRegionMode(15);
    selector.SetOperation(19);
    EXPECT_EQ(selector.GetMatchMode(), 60);
    EXPECT_EQ(selector.GetRegionMode(), 13);
    EXPECT_EQ(selector.GetOperation(), 16);

    // The corners are reordered so that left is below right and top is above bottom. Here (5, 0,
    // 1, 3) becomes left 1, top 3, right 5, bottom 0.
    selector.SetRect(5, 0, 1, 3);
    double left, top, right, bottom;
    selector.GetRect(left, top, right, bottom);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(top, 3);
    EXPECT_EQ(right, 5);
    EXPECT_EQ(bottom, 0);
}

TEST(EntitySelector, ExtentsRegionNeedsBothCornersInside)
{
    ProbeEntity entity("e");
    // The box spans x 1 to 3 and y 2 to 4.
    entity.SetBox(1, 4, 3, 2);
    CEntitySelector selector;
    selector.AddKind(22);
    selector.SetRegionMode(13);
    // A rectangle over x 0 to 5 holds both corners. Moving its left edge to 2 cuts off the corner
    // at x 1, so the match fails.
    selector.SetRect(0, 5, 5, 0);
    EXPECT_TRUE(selector.Matches(entity));
    selector.SetRect(2, 5, 5, 0);
    EXPECT_FALSE(selector.Matches(entity));
}

TEST(EntityManagerSelector, KeepOneLeavesTheFirstChangedEntityAlone)
{
    CountingManager manager;
    ProbeEntity *a = AddProbe(manager, "a", 2);
    ProbeEntity *b = AddProbe(manager, "b", 3);
    ProbeEntity *c = AddProbe(manager, "c", 2);
    // b is in set 24 before the selector runs.
    b->AddToSelectionSet(24);
    CEntitySelector selector;
    selector.AddKind(2);
    selector.SetSelectionSet(24);
    // With keep-one, a is the only entity left in set 24. c is not added, and b is taken out.
    selector.SetKeepOne(true);
    EXPECT_TRUE(manager.ApplySelector(selector));
    EXPECT_TRUE(a->IsInSelectionSet(24));
    EXPECT_FALSE(b->IsInSelectionSet(24));
    EXPECT_FALSE(c->IsInSelectionSet(24));
    // The expected list fixes both the order and the count of notifications; c is notified twice.
    EXPECT_EQ(manager.notified, (Names_t {"a", "c", "b", "c"}));

    CEntitySelector unknown;
    unknown.AddKind(2);
    unknown.SetSelectionSet(0);
    EXPECT_FALSE(manager.ApplySelector(unknown)) << "an invalid set id changes nothing";
}

TEST(EntityManagerSelector, PickModeGivesTheEntitiesAPainter)
{
    CEntityManager manager;
    TestView view;
    // Records whether the viewport had a painter, seen through GetDC, while SelectAtPoint ran.
    class PickingProbe : public ProbeEntity
    {
    public:
        bool SelectAtPoint(int, int, const QBX_PixelRect &, CViewTransform &viewport) override
        {
            painter = viewport.GetDC() != nullptr;
            return true;
        }
        bool painter = false;
    };
    auto *probe = static_cast<PickingProbe *>(manager.AddEntity(std::make_unique<PickingProbe>()));
    CEntitySelector selector;
    selector.AddKind(22);
    // Match mode 62 makes ApplySelector call SelectAtPoint with a painter attached.
    selector.SetMatchMode(62);
    selector.SetViewport(&view.viewport, &view.window);
    EXPECT_TRUE(manager.ApplySelector(selector));
    EXPECT_TRUE(probe->painter);
    // The DC is null again after ApplySelector returns, so the painter lasts only for the
    // selection.
    EXPECT_EQ(view.viewport.GetDC(), nullptr);
}

// --- snap requests

TEST(SnapRequest, NineteenReferencePointsAtMost)
{
    CSnapRequest request;
    // The request has no viewport and sits at pixel (3, 4).
    request.Init(nullptr, 3, 4);
    // AddReferencePoint returns the new count. The twentieth call is refused and the count stays
    // at 19.
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(request.AddReferencePoint(i, i), i + 1);
    EXPECT_EQ(request.AddReferencePoint(99, 99), 19);
    EXPECT_EQ(request.GetReferencePoint(18), CGeoPoint(18, 18));
    // Index 19 is past the last stored point and -1 is negative; both give an unset point.
    EXPECT_TRUE(request.GetReferencePoint(19).IsUnset());
    EXPECT_TRUE(request.GetReferencePoint(-1).IsUnset());
}

TEST(SnapRequest, SnapModeStepIsIgnored)
{
    CSnapRequest request;
    request.Init(nullptr, 0, 0);
    // Init leaves the snap mode at 35. 34 is then accepted and 32 is ignored.
    EXPECT_EQ(request.GetSnapMode(), 35);
    request.SetSnapMode(34);
    request.SetSnapMode(32);
    EXPECT_EQ(request.GetSnapMode(), 34);
}

TEST(SnapRequest, RoundingFollowsThePixelSize)
{
    struct Case
    {
        double pixelsPerUnit;
        double expected;
    };
    // More pixels per unit keep more decimals: 100 keeps three (1.235), 2000 keeps four (1.2346)
    // and 100000 keeps all five (1.23456).
    for (const Case c : {Case {2000.0, 1.2346}, Case {100.0, 1.235}, Case {100000.0, 1.23456}}) {
        FakeViewWindow window(200, 200);
        CViewTransform viewport;
        viewport.Attach(&window, nullptr, nullptr, nullptr, QString(), -1);
        viewport.SetViewportFromWindow(window);
        // The 200-pixel window spans 200/pixelsPerUnit world units, so one pixel is
        // 1/pixelsPerUnit.
        viewport.SetWorldOrigin(0, 200.0 / c.pixelsPerUnit);
        viewport.SetWorldSize(200.0 / c.pixelsPerUnit, 200.0 / c.pixelsPerUnit);
        CSnapRequest request;
        request.Init(&viewport, 0, 0);
        CGeoPoint p(1.23456, 1.23456);
        // The flags (true, false) round x only, so y keeps its full value.
        request.RoundToPixelPrecision(p, true, false);
        EXPECT_DOUBLE_EQ(p.x, c.expected) << c.pixelsPerUnit;
        EXPECT_EQ(p.y, 1.23456);
    }
}

// --- tracking set

namespace {

// Tests membership with IsEqual, in any order, so the tests do not depend on the order of
// intersections.
bool HasPoint(const std::vector<CGeoPoint> &points, CGeoPoint p)
{
    return std::any_of(points.begin(), points.end(),
                       [&](const CGeoPoint &q) { return q.IsEqual(p); });
}

} // namespace

TEST(SnapTrackingSet, OnePointGivesTwoLinesMeetingAtThePoint)
{
    TestView view;
    CSnapTrackingSet set;
    // One point gives two lines, and they meet only at the point itself.
    set.AddPoint(5, 7);
    set.Rebuild(view.viewport, view.window.GetClientRect());
    ASSERT_EQ(set.GetLines().size(), 2u);
    ASSERT_EQ(set.GetIntersections().size(), 1u);
    EXPECT_TRUE(set.GetIntersections()[0].IsEqual({5, 7}));
}

TEST(SnapTrackingSet, TwoPointsMeetAtThemselvesAndTheMixedCorners)
{
    TestView view;
    CSnapTrackingSet set;
    set.AddPoint(5, 7);
    set.AddPoint(12, 3);
    set.Rebuild(view.viewport, view.window.GetClientRect());
    // Each point adds a horizontal and a vertical line. The four lines meet at the two points and
    // at (5, 3) and (12, 7), which pair one point's x with the other's y.
    EXPECT_EQ(set.GetLines().size(), 4u);
    const auto &meets = set.GetIntersections();
    EXPECT_EQ(meets.size(), 4u);
    for (const CGeoPoint p : {CGeoPoint(5, 7), CGeoPoint(12, 3), CGeoPoint(5, 3), CGeoPoint(12, 7)})
        EXPECT_TRUE(HasPoint(meets, p)) << p.x << "," << p.y;
    // (11, 6.5) is about 1.1 from (12, 7), about 3.6 from (12, 3) and about 6 from (5, 7).
    EXPECT_TRUE(set.NearestIntersection(11, 6.5).IsEqual({12, 7}));
}

TEST(SnapTrackingSet, SegmentExtendsToTheWindowEdges)
{
    TestView view;
    CSnapTrackingSet set;
    // A horizontal segment gives two lines, and one of them ends at the segment's end (12, 10).
    set.AddSegment(8, 10, 12, 10);
    set.Rebuild(view.viewport, view.window.GetClientRect());
    ASSERT_EQ(set.GetLines().size(), 2u);
    EXPECT_TRUE(set.GetLines()[0].end.IsEqual({12, 10}) || set.GetLines()[1].end.IsEqual({12, 10}));
    CGeoPoint start, end;
    // (15, 10.5) lies beyond the segment's end but projects onto (15, 10), so the nearest line
    // reaches past the segment.
    const CGeoPoint on = set.NearestLine(15, 10.5, start, end, nullptr);
    EXPECT_TRUE(on.IsEqual({15, 10}));
}

TEST(SnapTrackingSet, DuplicatesAreDroppedAndTheSetIsBounded)
{
    CSnapTrackingSet set;
    set.AddPoint(1, 1);
    // The repeated (1, 1) is dropped, and a point with an out-of-range x is refused.
    set.AddPoint(1, 1);
    set.AddPoint(3.4028235e38, 1);
    EXPECT_EQ(set.GetPoints().size(), 1u);
    // After 3 * kMaxPoints more adds only kMaxPoints remain. The last add, (3k + 9, 3k - 1) with k
    // = kMaxPoints, is at the back, so the oldest points were dropped.
    for (int i = 0; i < 3 * CSnapTrackingSet::kMaxPoints; ++i)
        set.AddPoint(i + 10, i);
    EXPECT_EQ(int(set.GetPoints().size()), CSnapTrackingSet::kMaxPoints);
    EXPECT_EQ(
        set.GetPoints().back(),
        CGeoPoint(3 * CSnapTrackingSet::kMaxPoints + 9, 3 * CSnapTrackingSet::kMaxPoints - 1));
    set.AddSegment(0, 0, 1, 1);
    // The same segment with its ends swapped counts as a duplicate.
    set.AddSegment(1, 1, 0, 0);
    EXPECT_EQ(set.GetSegments().size(), 1u);
    set.Clear();
    EXPECT_TRUE(set.GetPoints().empty());
    EXPECT_TRUE(set.GetSegments().empty());
}

TEST(SnapTrackingSet, DrawsDottedRedLinesAndBlackCrossesInBatches)
{
    TestView view;
    CSnapTrackingSet set;
    set.AddPoint(5, 7);
    set.AddPoint(12, 3);
    RecordingPaintDevice device(200, 200);
    {
        QPainter painter(&device);
        set.Draw(painter, view.viewport);
    }
    // The red dotted batch holds 8 points, that is 4 lines of two ends each. The black batch holds
    // 16 points, 8 segments for 4 intersections, two per cross.
    const auto lines = device.callsOf(PaintCall::Kind::Lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen.style(), Qt::DotLine);
    EXPECT_EQ(lines[0].pen.color(), QColor(255, 0, 0));
    EXPECT_EQ(lines[0].points.size(), 8);
    EXPECT_EQ(lines[1].pen.color(), QColor(0, 0, 0));
    EXPECT_EQ(lines[1].points.size(), 16);
}
