// Snapping, ortho, grid and drawing aids of the entity manager.
#include "framework/settings/registry_key.h"
#include "geometry/manager/entity_manager.h"
#include "geometry/manager/snap_request.h"
#include "tests/geometry/manager_test_support.h"
#include "tests/support/recording_paint_device.h"
#include "tests/support/temp_environment.h"

#include <gtest/gtest.h>

using namespace managertest;
using Names_t = std::vector<std::string>;

namespace {

// Tests snapping in the entity manager: the point Snap returns and the marker kind it reports for
// end points, outline points, grid nodes, ortho alignment and reference points. Further tests
// cover snap-mode stepping, drag-point snapping, object-snap tracking and saving and loading of
// drawing-aid states. SnapScene sets up a CountingManager in two-state mega snap with the grid
// hidden, adds probe segments and runs Snap from the pixel under a world point, with the option
// byte set. TestView maps world (x, y) to pixel (10x, 10(20 - y)), so one world unit is 10 pixels,
// and the expected points rely on this. The aid-state tests write through a settings key inside a
// TempEnvironment and read the values back with CRegistryKey.
struct SnapScene
{
    // The grid is hidden, so grid nodes do not win unless a test turns the grid on.
    SnapScene()
    {
        manager.SetTwoStateSnap(true);
        manager.SetSnapMode(CEntityManager::kSnapMega);
        manager.SetGridState(CEntityManager::kGridHidden, false);
    }
    ProbeEntity *AddSegment(const std::string &name, double x1, double y1, double x2, double y2)
    {
        ProbeEntity *entity = AddProbe(manager, name);
        entity->SetSegment(x1, y1, x2, y2);
        return entity;
    }
    // Re-initialises the one shared request on every call, so reference points from an earlier
    // Snap do not carry over. Setting the option byte is what lets the marker kind change, as
    // RequestOptionsDecideMarkerSelectionAndAnchors shows.
    CGeoPoint Snap(double x, double y, std::initializer_list<CGeoPoint> references = {})
    {
        const QPoint pixel = view.Pixel(x, y);
        request.Init(&view.viewport, pixel.x(), pixel.y());
        request.SetOptionByte(true);
        for (const CGeoPoint &r : references)
            request.AddReferencePoint(r.x, r.y);
        return manager.Snap(&request);
    }
    // The marker kind left by the most recent Snap.
    int Kind() const { return manager.GetSnapMarkerKind(); }

    CountingManager manager;
    TestView view;
    CSnapRequest request;
};

bool Near(const CGeoPoint &a, const CGeoPoint &b)
{
    // Compares each axis with an absolute tolerance of 1e-9 world units.
    return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9;
}

} // namespace

TEST(EntityManagerSnap, EndPointWithinTwelvePixelsBeatsANearerOutlinePoint)
{
    struct Case
    {
        double x, y;
        CGeoPoint expected;
        int kind;
    };
    // (5.9, 5.3) is about 9.5 pixels from the end (5, 5), which beats the nearer outline point.
    // (7.5, 5.3) is 25 pixels from the end, so the outline point 3 pixels away wins. (7.5, 8) is
    // 30 pixels from the segment, so the cursor point itself is returned.
    const Case cases[] = {
        {5.9, 5.3, {5, 5}, CEntityManager::kMarkEnd},
        {7.5, 5.3, {7.5, 5}, CEntityManager::kMarkOutline},
        {7.5, 8.0, {7.5, 8.0}, CEntityManager::kMarkPoint},
    };
    for (const Case &c : cases) {
        SnapScene scene;
        scene.AddSegment("s", 5, 5, 15, 5);
        EXPECT_TRUE(Near(scene.Snap(c.x, c.y), c.expected)) << c.x << "," << c.y;
        EXPECT_EQ(scene.Kind(), c.kind) << c.x << "," << c.y;
        // The marker belongs to the window of the viewport the request used.
        EXPECT_EQ(scene.manager.GetSnapMarkerWindow(), &scene.view.window);
    }
}

TEST(EntityManagerSnap, OtherSnapModesNeverTakeAnEntityPointOrGridNode)
{
    for (const int mode : {29, 30, 31}) {
        SnapScene scene;
        scene.AddSegment("s", 5, 5, 15, 5);
        scene.manager.SetGridState(CEntityManager::kGridShown, false);
        scene.manager.SetSnapMode(mode);
        // (5.3, 5.3) is about 4 pixels from the end (5, 5), yet modes 29, 30 and 31 return the
        // cursor point even with the grid shown.
        EXPECT_TRUE(Near(scene.Snap(5.3, 5.3), {5.3, 5.3})) << mode;
        EXPECT_EQ(scene.Kind(), CEntityManager::kMarkPoint) << mode;
    }
}

TEST(EntityManagerSnap, OrthoAlignmentsCornerAndReferenceNearTheCursor)
{
    struct Case
    {
        const char *rule;
        double x, y;
        std::vector<CGeoPoint> references;
        CGeoPoint expected;
        int kind;
    };
    // (8, 2.6) is 6 pixels from y = 2. (2.5, 10.4) is 5 pixels from x = 2 and 4 from y = 10. A
    // reference only 1 pixel from the cursor gives no alignment, and (8, 6) is 40 and 60 pixels
    // from the two lines of (2, 2).
    const Case cases[] = {
        {"horizontal of a reference", 8, 2.6, {{2, 2}}, {8, 2}, 5},
        {"vertical of a reference", 2.4, 9, {{2, 2}}, {2, 9}, 5},
        {"corner of two references", 2.5, 10.4, {{2, 2}, {10, 10}}, {2, 10}, 5},
        {"a reference near the cursor is not aligned to", 8, 2.6, {{8, 2.5}}, {8, 2.6}, 1},
        {"too far from every alignment", 8, 6, {{2, 2}}, {8, 6}, 1},
    };
    for (const Case &c : cases) {
        SnapScene scene;
        scene.manager.SetDrawingAid(CEntityManager::kAidOrtho, CEntityManager::kActionOn, false);
        const QPoint pixel = scene.view.Pixel(c.x, c.y);
        scene.request.Init(&scene.view.viewport, pixel.x(), pixel.y());
        scene.request.SetOptionByte(true);
        for (const CGeoPoint &r : c.references)
            scene.request.AddReferencePoint(r.x, r.y);
        EXPECT_TRUE(Near(scene.manager.Snap(&scene.request), c.expected)) << c.rule;
        EXPECT_EQ(scene.Kind(), c.kind) << c.rule;
    }
}

TEST(EntityManagerSnap, OrthoAlignmentMeetsTheOutlineUnderTheCursor)
{
    SnapScene scene;
    scene.manager.SetDrawingAid(CEntityManager::kAidOrtho, CEntityManager::kActionOn, false);
    scene.AddSegment("wall", 8, 0, 8, 20);
    // The cursor is 3 pixels from the wall at x = 8 and 4 pixels from y = 5 of the reference. The
    // result (8, 5) carries both the ortho bit and the outline bit.
    EXPECT_TRUE(Near(scene.Snap(8.3, 5.4, {{2, 5}}), {8, 5}));
    EXPECT_EQ(scene.Kind(), CEntityManager::kMarkOrtho | CEntityManager::kMarkOutline);
}

TEST(EntityManagerSnap, GridNodeWhenNothingElseWasSnapped)
{
    SnapScene scene;
    scene.manager.SetGridState(CEntityManager::kGridShown, false);
    // With nothing else nearby, the nearest grid node (3, 8) is taken.
    EXPECT_TRUE(Near(scene.Snap(3.4, 7.6), {3, 8}));
    EXPECT_EQ(scene.Kind(), CEntityManager::kMarkGrid);
    scene.AddSegment("s", 5, 5, 15, 5);
    // The end (5, 5) is about 4 pixels away and takes precedence over the node.
    EXPECT_TRUE(Near(scene.Snap(5.3, 5.3), {5, 5})) << "an end point beats the grid";
}

TEST(EntityManagerSnap, GridNodeHalfwayResolvesToTheLowerNode)
{
    CEntityManager manager;
    TestView view;
    manager.SetGridSpacing(2.0, 2.0);
    struct Case
    {
        QPoint pixel;
        CGeoPoint node;
    };
    // Pixel (10 x, 10 (20 - y)).
    for (const Case c : {Case {{30, 170}, {2, 2}}, Case {{31, 169}, {4, 4}},
                         Case {{29, 171}, {2, 2}}, Case {{-30, 230}, {-4, -4}}}) {
        const CGeoPoint node = manager.GetGridSnapPoint(view.viewport, c.pixel);
        EXPECT_TRUE(Near(node, c.node)) << c.pixel.x() << " -> " << node.x << "," << node.y;
    }
}

TEST(EntityManagerSnap, RoundingAppliesToThePlainPoint)
{
    SnapScene scene;
    FakeViewWindow window(200, 200);
    CViewTransform fine;
    fine.Attach(&window, nullptr, nullptr, nullptr, QString(), -1);
    fine.SetViewportFromWindow(window);
    fine.SetWorldOrigin(0, 0.02);
    fine.SetWorldSize(0.02, 0.02); // 0.0001 per pixel
    // Pixel (33, 77) at 0.0001 units per pixel is world (0.0033, 0.02 - 0.0077), which is (0.0033,
    // 0.0123).
    scene.request.Init(&fine, 33, 77);
    scene.request.SetRounding(true, 1000.0);
    const CGeoPoint p = scene.manager.Snap(&scene.request);
    EXPECT_DOUBLE_EQ(p.x, 0.0033);
    EXPECT_DOUBLE_EQ(p.y, 0.0123);
}

TEST(EntityManagerSnap, RequestOptionsDecideMarkerSelectionAndAnchors)
{
    SnapScene scene;
    ProbeEntity *selected = scene.AddSegment("sel", 5, 5, 15, 5);
    // Being in set 24 keeps the segment out of the first Snap, so only the plain point is
    // returned.
    selected->AddToSelectionSet(24);
    scene.Snap(5.3, 5.3);
    EXPECT_EQ(scene.Kind(), CEntityManager::kMarkPoint) << "the user's selection is left out";
    // Pixel (53, 147) is world (5.3, 5.3). With the segment flag set, the end (5, 5) of the
    // selected segment is found, and the flag is copied to the viewport.
    scene.request.Init(&scene.view.viewport, 53, 147);
    scene.request.SetSegmentFlag(true);
    EXPECT_TRUE(Near(scene.manager.Snap(&scene.request), {5, 5}));
    EXPECT_TRUE(scene.view.viewport.GetSnapSegmentFlag());
    EXPECT_EQ(scene.Kind(), CEntityManager::kMarkPoint) << "no marker without the option byte";

    // With one selected vertex, the anchor flag makes Snap add the probe's two anchors as
    // reference points.
    selected->selectedVertices = 1;
    selected->anchors = {{1, 1}, {2, 2}};
    scene.request.Init(&scene.view.viewport, 0, 0);
    scene.request.SetAnchorFlag(true);
    scene.manager.Snap(&scene.request);
    EXPECT_EQ(scene.request.GetReferencePointCount(), 2);

    // A null request, or one never initialised, gives an unset point.
    EXPECT_TRUE(scene.manager.Snap(nullptr).IsUnset());
    CSnapRequest empty;
    EXPECT_TRUE(scene.manager.Snap(&empty).IsUnset());
}

TEST(EntityManagerSnap, SnapModeStepping)
{
    struct Case
    {
        bool twoState;
        int from;
        int to;
    };
    // In two-state mode the step toggles between 29 and 33 and leaves 30 and 31 as they are.
    // Otherwise it cycles 29, 30, 31 and leaves 33 alone.
    const Case cases[] = {{true, 29, 33},  {true, 33, 29},  {true, 30, 30},  {true, 31, 31},
                          {false, 29, 30}, {false, 30, 31}, {false, 31, 29}, {false, 33, 33}};
    for (const Case c : cases) {
        CEntityManager manager;
        manager.SetTwoStateSnap(c.twoState);
        manager.SetSnapMode(c.from);
        manager.SetSnapMode(CEntityManager::kSnapStep);
        EXPECT_EQ(manager.GetSnapMode(), c.to) << c.twoState << " " << c.from;
    }
    CEntityManager manager;
    // 34 and 28 are both refused, so the new manager keeps its initial 29.
    manager.SetSnapMode(34);
    manager.SetSnapMode(28);
    EXPECT_EQ(manager.GetSnapMode(), 29);
}

TEST(EntityManagerSnap, SwitchingFromMegaToNothingDropsTheMarker)
{
    SnapScene scene;
    scene.Snap(3, 3);
    ASSERT_NE(scene.Kind(), 0);
    // Turning the snap aid off clears the marker kind to 0.
    scene.manager.SetDrawingAid(CEntityManager::kAidSnap, CEntityManager::kActionOff, false);
    EXPECT_EQ(scene.Kind(), 0);
    EXPECT_FALSE(scene.manager.IsDrawingAidOn(CEntityManager::kAidSnap));
}

TEST(EntityManagerSnap, DragPointByMode)
{
    CEntityManager manager;
    TestView view;
    const QPoint pixel(33, 77); // world (3.3, 12.3)
    struct Case
    {
        int mode;
        bool grid;
        bool floor;
        CGeoPoint expected;
    };
    // Modes 29 and 30 give (3, 12) when floor is set and the raw point when it is not. Modes 31
    // and 33 return the raw point even with floor and grid.
    const Case cases[] = {
        {29, true, false, {3.3, 12.3}},  {29, true, true, {3.0, 12.0}},
        {30, true, true, {3, 12}},       {30, false, true, {3.0, 12.0}},
        {30, false, false, {3.3, 12.3}}, {31, true, true, {3.3, 12.3}},
        {33, true, true, {3.3, 12.3}},
    };
    for (const Case &c : cases) {
        // One manager is reused across the cases, so every case sets both the mode and the grid
        // state.
        manager.SetSnapMode(c.mode);
        manager.SetGridState(c.grid ? CEntityManager::kGridShown : CEntityManager::kGridHidden,
                             false);
        const CGeoPoint p = manager.SnapDragPoint(view.viewport, pixel, c.floor, 1.0);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9) << c.mode << c.grid << c.floor;
        EXPECT_NEAR(p.y, c.expected.y, 1e-9) << c.mode << c.grid << c.floor;
    }
}

TEST(EntityManagerTracking, RestingPointerCollectsEndPointsAndSegments)
{
    SnapScene scene;
    ProbeEntity *edge = scene.AddSegment("edge", 5, 5, 15, 5);
    // While object snap is off, UpdateObjectSnapMarker returns false.
    EXPECT_FALSE(scene.manager.UpdateObjectSnapMarker(scene.view.viewport, scene.view.Pixel(5, 5),
                                                      nullptr, nullptr));
    scene.manager.SetDrawingAid(CEntityManager::kAidObjectSnap, CEntityManager::kActionOn, false);
    EXPECT_TRUE(scene.manager.IsSnapTrackingOn());
    // Resting near (5, 5) collects that end point, and resting near (9, 5.3) collects the segment.
    // Repeating the second call with edge as the third argument returns false and adds nothing.
    EXPECT_TRUE(scene.manager.UpdateObjectSnapMarker(scene.view.viewport,
                                                     scene.view.Pixel(5.2, 5.2), nullptr, nullptr));
    EXPECT_TRUE(scene.manager.UpdateObjectSnapMarker(scene.view.viewport, scene.view.Pixel(9, 5.3),
                                                     nullptr, nullptr));
    EXPECT_FALSE(scene.manager.UpdateObjectSnapMarker(scene.view.viewport, scene.view.Pixel(9, 5.3),
                                                      edge, nullptr));
    const CSnapTrackingSet &set = scene.manager.GetTrackingSet();
    ASSERT_EQ(set.GetPoints().size(), 1u);
    EXPECT_EQ(set.GetPoints()[0], CGeoPoint(5, 5));
    ASSERT_EQ(set.GetSegments().size(), 1u);
    EXPECT_TRUE(scene.manager.IsSnapTrackingOn());

    // Once drawn, the tracking lines meet at the point; the snapping finds it with no entity.
    RecordingPaintDevice device(200, 200);
    {
        QPainter painter(&device);
        scene.manager.DrawEntities(painter, scene.view.viewport, CEntityManager::kPassScreen);
    }
    edge->Hide();
    CGeoPoint found;
    // (5.5, 5.5) is about 7 pixels from (5, 5), where the tracking lines of the collected point
    // meet.
    EXPECT_EQ(scene.manager.FindNearestExcluding(&scene.view.viewport, {5.5, 5.5}, nullptr, nullptr,
                                                 found),
              nullptr);
    EXPECT_TRUE(Near(found, {5, 5}));

    scene.manager.notified.clear();
    scene.manager.SetDrawingAid(CEntityManager::kAidObjectSnap, CEntityManager::kActionOff, false);
    // set is a reference into the manager, so it shows the clearing done by turning object snap
    // off, along with a single "*" notification.
    EXPECT_TRUE(set.GetPoints().empty());
    EXPECT_FALSE(scene.manager.IsSnapTrackingOn());
    EXPECT_EQ(scene.manager.notified, (Names_t {"*"}));
}

TEST(EntityManagerAids, GridStateRedrawsOnlyOnAChange)
{
    CountingManager manager;
    manager.SetGridState(CEntityManager::kGridShown, false);
    // The grid was already shown, so no notification follows.
    EXPECT_TRUE(manager.notified.empty());
    manager.SetGridState(CEntityManager::kGridToggle, false);
    EXPECT_EQ(manager.GetGridState(), CEntityManager::kGridHidden);
    // 76 is not a grid state and style 11 is refused, leaving kDots.
    manager.SetGridState(76, false);
    manager.SetGridStyle(11);
    EXPECT_EQ(manager.GetGridStyle(), CDrawingGrid::kDots);
    // x reads back as 1.0, so the zero spacing was not taken.
    manager.SetGridSpacing(0.0, 1.0);
    double x, y;
    manager.GetGridSpacing(x, y);
    EXPECT_EQ(x, 1.0);
    // Two notifications arrive across all the grid calls above.
    EXPECT_EQ(manager.notified, (Names_t {"*", "*"}));
    // An unknown aid id 999 and an unknown action 169 both leave ortho off.
    manager.SetDrawingAid(999, CEntityManager::kActionOn, true);
    manager.SetDrawingAid(CEntityManager::kAidOrtho, 169, true);
    EXPECT_FALSE(manager.IsDrawingAidOn(CEntityManager::kAidOrtho));
}

class EntityManagerAidStates : public TempEnvironment
{
protected:
    // Settings path shared by both aid-state tests.
    const QString key = QStringLiteral("Software\\Quillmoore\\Lumiscope\\Snap");
};

TEST_F(EntityManagerAidStates, AidsAndDataTipsAreSavedAndLoaded)
{
    {
        // The last argument true writes each change under the key. The block then ends before the
        // key is read back.
        CEntityManager manager;
        manager.SetSettingsKey(key);
        manager.SetDrawingAid(CEntityManager::kAidOrtho, CEntityManager::kActionOn, true);
        manager.SetDrawingAid(CEntityManager::kAidObjectSnap, CEntityManager::kActionOff, true);
        manager.SetGridState(CEntityManager::kGridHidden, true);
        manager.SetDataTipMode(CEntityManager::kTipsMin, true);
    }
    CRegistryKey registry;
    ASSERT_TRUE(registry.Open(key, false));
    EXPECT_EQ(registry.ReadString(QStringLiteral("DataTipState"), QString()), "Min");
    EXPECT_EQ(registry.ReadBool(QStringLiteral("db_Ortho"), -1), 1);
    EXPECT_EQ(registry.ReadBool(QStringLiteral("db_OSnap"), -1), 0);
    EXPECT_EQ(registry.ReadBool(QStringLiteral("db_Grid"), -1), 0);

    CEntityManager loaded;
    loaded.SetSettingsKey(key);
    // Object snap is turned on without saving, so loading must switch it back off from the saved
    // value.
    loaded.SetDrawingAid(CEntityManager::kAidObjectSnap, CEntityManager::kActionOn, false);
    // Loading these four aid ids restores every value the checks below expect.
    for (const int aid : {161, 162, 173, 174})
        loaded.LoadDrawingAidState(aid);
    EXPECT_TRUE(loaded.IsDrawingAidOn(CEntityManager::kAidOrtho));
    EXPECT_FALSE(loaded.IsDrawingAidOn(CEntityManager::kAidObjectSnap));
    EXPECT_EQ(loaded.GetGridState(), CEntityManager::kGridHidden);
    EXPECT_EQ(loaded.GetDataTipMode(), CEntityManager::kTipsMin);
}

TEST_F(EntityManagerAidStates, NothingWithoutAKeyAndUnknownTextsLeaveTheModeAlone)
{
    CEntityManager manager;
    // No key is set yet, so this save writes nothing and no key is created.
    manager.SetDrawingAid(CEntityManager::kAidOrtho, CEntityManager::kActionOn, true);
    manager.SetSettingsKey(key);
    manager.LoadDrawingAidState(CEntityManager::kAidOrtho);
    EXPECT_TRUE(manager.IsDrawingAidOn(CEntityManager::kAidOrtho)) << "a missing key is no state";
    CRegistryKey registry;
    EXPECT_FALSE(registry.KeyExists(key));

    ASSERT_TRUE(registry.Open(key, true));
    // Lower-case max is not a recognised text, so the data-tip mode stays kTipsValue.
    registry.WriteString(QStringLiteral("DataTipState"), QStringLiteral("max"));
    registry.Flush();
    manager.SetDataTipMode(CEntityManager::kTipsValue, false);
    manager.LoadDrawingAidState(CEntityManager::kAidDataTips);
    EXPECT_EQ(manager.GetDataTipMode(), CEntityManager::kTipsValue);

    // The stored text names the excluded mode, and loading it gives kTipsMax instead.
    registry.WriteString(QStringLiteral("DataTipState"), QStringLiteral("Value"));
    registry.Flush();
    manager.SetExcludedDataTipMode(CEntityManager::kTipsValue);
    manager.SetDataTipMode(CEntityManager::kTipsOff, false);
    manager.LoadDrawingAidState(CEntityManager::kAidDataTips);
    EXPECT_EQ(manager.GetDataTipMode(), CEntityManager::kTipsMax);
}

TEST(EntityManagerSnap, GridNodeOverridesAnOrthoAlignment)
{
    SnapScene scene;
    scene.manager.SetGridState(CEntityManager::kGridShown, false);
    scene.manager.SetDrawingAid(CEntityManager::kAidOrtho, CEntityManager::kActionOn, false);
    // (8.1, 2.4) is about 4 pixels from node (8, 2) and 1 pixel from y = 2.3 of the reference, yet
    // the grid node wins and reports a grid marker.
    EXPECT_TRUE(Near(scene.Snap(8.1, 2.4, {{2, 2.3}}), {8, 2}));
    EXPECT_EQ(scene.Kind(), CEntityManager::kMarkGrid);
}

TEST(EntityManagerSnap, NearestEndPointOfOneListSkipsTheExcludedEntity)
{
    CEntityManager manager;
    TestView view;
    // The results below show list 3 holding the probes made with 2 and not the one made with 5.
    manager.SetListKind(3, 2);
    ProbeEntity *near = AddProbe(manager, "near", 2);
    near->SetSegment(1, 1, 9, 9);
    ProbeEntity *other = AddProbe(manager, "other", 2);
    other->SetSegment(3, 3, 12, 12);
    AddProbe(manager, "not listed", 5)->SetSegment(2, 2, 2, 2);
    CGeoPoint found;
    // (1, 1) and (3, 3) are equally far from (2, 2), and near takes the tie. The unlisted probe
    // sits exactly on (2, 2) but is not searched.
    EXPECT_EQ(manager.FindNearestEndPoint(&view.viewport, {2, 2}, found, 3, nullptr), near);
    EXPECT_EQ(found, CGeoPoint(1, 1));
    // With near excluded, other's end (3, 3) is found.
    EXPECT_EQ(manager.FindNearestEndPoint(&view.viewport, {2, 2}, found, 3, near), other);
    EXPECT_EQ(found, CGeoPoint(3, 3));
    // List 50 holds nothing, so no entity is returned and found is left unset.
    EXPECT_EQ(manager.FindNearestEndPoint(&view.viewport, {2, 2}, found, 50, nullptr), nullptr);
    EXPECT_TRUE(found.IsUnset());
}
