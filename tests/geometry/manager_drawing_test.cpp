// Picking and drawing of the entity manager, and its back buffer.
#include "comma_decimal_locale.h"
#include "framework/settings/registry_key.h"
#include "geometry/manager/back_buffer.h"
#include "geometry/manager/entity_manager.h"
#include "temp_environment.h"
#include "tests/geometry/manager_test_support.h"
#include "tests/support/pixel_probe.h"
#include "tests/support/recording_paint_device.h"

#include <gtest/gtest.h>

using namespace managertest;
using Names_t = std::vector<std::string>;

namespace {

// Picks at world point (5, 5) of the test view and returns the picked probe's name, or "none" when
// PickAt finds nothing; the window defaults to the view's own, and every picked entity is taken to
// be a ProbeEntity.
std::string PickName(CEntityManager &manager, TestView &view, int code = 112, int groupFilter = 21,
                     QBX_ViewWindow *window = nullptr)
{
    CPickQuery query;
    query.point = view.Pixel(5, 5);
    query.viewport = &view.viewport;
    query.code = code;
    query.window = window ? window : &view.window;
    query.groupFilter = groupFilter;
    if (!manager.PickAt(query))
        return "none";
    return static_cast<ProbeEntity *>(query.entity)->name;
}

} // namespace

TEST(EntityManagerPick, LaterOfTwoRectangleHitsWins)
{
    CEntityManager manager;
    TestView view;
    AddProbe(manager, "first")->rectHit = true;
    AddProbe(manager, "second")->rectHit = true;
    // With two rectangle hits on one spot, the entity added later is the one picked.
    EXPECT_EQ(PickName(manager, view), "second");
}

TEST(EntityManagerPick, ContainingEntityOnAHigherLevelHidesLowerRectangleHits)
{
    CEntityManager manager;
    TestView view;
    AddProbe(manager, "low", 22, 5)->rectHit = true;
    AddProbe(manager, "area", 22, 30)->contains = true;
    // The containing area on level 30 wins over the rectangle hit on level 5.
    EXPECT_EQ(PickName(manager, view), "area");
}

TEST(EntityManagerPick, RectangleHitBeatsAContainingEntityOfTheSameLevel)
{
    CEntityManager manager;
    TestView view;
    AddProbe(manager, "edge", 22, 20)->rectHit = true;
    AddProbe(manager, "area", 22, 10)->contains = true;
    // Here the rectangle hit sits on level 20, above the area on level 10, and wins; with the
    // previous test, a containing entity wins only from a higher level.
    EXPECT_EQ(PickName(manager, view), "edge");
}

TEST(EntityManagerPick, LevelZeroIsFoundOnlyByThePixelTest)
{
    CEntityManager manager;
    TestView view;
    ProbeEntity *flat = AddProbe(manager, "flat", 22, 0);
    flat->rectHit = true;
    flat->contains = true;
    // Rectangle and containment hits are both set, yet a level 0 entity stays unpicked until its
    // pixel test hits.
    EXPECT_EQ(PickName(manager, view), "none");
    flat->pixelHit = true;
    EXPECT_EQ(PickName(manager, view), "flat");
    // The pixel test draws with a painter, and the viewport's device context is released again
    // afterwards.
    EXPECT_TRUE(flat->pickedWithPainter);
    EXPECT_EQ(view.viewport.GetDC(), nullptr);
}

TEST(EntityManagerPick, PixelTestReplacesAContainingEntityAndTheLastPixelHitWins)
{
    CEntityManager manager;
    TestView view;
    AddProbe(manager, "area", 22, 30)->contains = true;
    AddProbe(manager, "vertexA")->pixelHit = true;
    AddProbe(manager, "vertexB")->pixelHit = true;
    // Pixel hits override the containing area on level 30, and of the two the later-added vertex
    // wins.
    EXPECT_EQ(PickName(manager, view), "vertexB");
}

TEST(EntityManagerPick, ExtraLevelRectangleHitAboveTheEntity)
{
    CEntityManager manager;
    TestView view;
    auto layered = std::make_unique<ProbeEntity>("layered", 22, 5);
    layered->partLevels = {40};
    layered->extraPick = true;
    layered->rectHit = true;
    manager.AddEntity(std::move(layered));
    AddProbe(manager, "area", 22, 30)->contains = true;
    // The entity itself is on level 5, below the area on level 30, but its extra part on level 40
    // gives a rectangle hit above the area.
    EXPECT_EQ(PickName(manager, view), "layered");
}

TEST(EntityManagerPick, CandidatesFollowGroupOwnerVisibilityAndQueries)
{
    CEntityManager manager;
    TestView view;
    ProbeEntity *entity = AddProbe(manager, "e");
    entity->rectHit = true;
    entity->SetGroup(4);
    // Group filter 4 matches the entity's group; filter 5 does not.
    EXPECT_EQ(PickName(manager, view, 112, 4), "e");
    EXPECT_EQ(PickName(manager, view, 112, 5), "none");
    FakeViewWindow other;
    entity->SetOwnerWindow(&other);
    // An entity owned by another window is found only when the query names that window.
    EXPECT_EQ(PickName(manager, view), "none");
    EXPECT_EQ(PickName(manager, view, 112, 21, &other), "e");
    entity->SetOwnerWindow(nullptr);
    // An entity that does not respond, and then a hidden one, is never a candidate.
    entity->responds = false;
    EXPECT_EQ(PickName(manager, view), "none");
    entity->responds = true;
    entity->Hide();
    EXPECT_EQ(PickName(manager, view), "none");
}

TEST(EntityManagerPick, EditPickActivatesOnlyEditableEntities)
{
    CEntityManager manager;
    TestView view;
    ProbeEntity *entity = AddProbe(manager, "e");
    entity->rectHit = true;
    const QPoint p = view.Pixel(5, 5);
    // Only an editable entity is picked for editing, and the pick also activates it, which
    // DeactivateAll then reports by returning true.
    EXPECT_EQ(manager.PickForEditing(p.x(), p.y(), view.viewport, 21), nullptr);
    entity->SetEditable(true);
    EXPECT_EQ(manager.PickForEditing(p.x(), p.y(), view.viewport, 21), entity);
    EXPECT_TRUE(entity->IsActive());
    EXPECT_TRUE(manager.DeactivateAll());
    CViewTransform noWindow;
    // A transform with no window picks nothing.
    EXPECT_EQ(manager.PickForEditing(p.x(), p.y(), noWindow, 21), nullptr);
}

TEST(EntityManagerDataTips, TipUsesTheManagersModeAndRestoresTheViewsMode)
{
    CEntityManager manager;
    TestView view;
    AddProbe(manager, "e")->rectHit = true;
    const QPoint p = view.Pixel(5, 5);
    QString text;
    CEntity *entity = nullptr;
    EXPECT_FALSE(manager.DataTipAt(p.x(), p.y(), view.viewport, text, entity, &view.window, 21))
        << "tips are off at first";
    manager.SetDataTipMode(CEntityManager::kTipsMin, false);
    // The view's own mode 119 shows that the manager's kTipsMin mode, not the view's, shapes the
    // tip text, and that the view's mode is put back afterwards.
    view.viewport.SetDataTipMode(119);
    ASSERT_TRUE(manager.DataTipAt(p.x(), p.y(), view.viewport, text, entity, &view.window, 21));
    EXPECT_EQ(text, QStringLiteral("e tip 117"));
    EXPECT_EQ(view.viewport.GetDataTipMode(), 119);
    // The hover point is left at (INT_MAX, INT_MAX) after the tip.
    EXPECT_EQ(view.viewport.GetHoverPoint(), QPoint(INT_MAX, INT_MAX));
}

// --- drawing order

namespace {

// Names what a call drew: an entity by its fill colour, the grid, tracking lines or the marker.
std::string Token(const PaintCall &call)
{
    switch (call.kind) {
    case PaintCall::Kind::Rects:
        // The colours match the levels set up in DrawingScene: red 10, green 20, blue 30; any
        // other rectangle fill is reported as "rect".
        return call.brush.color() == Qt::red  ? "e10"
            : call.brush.color() == Qt::green ? "e20"
            : call.brush.color() == Qt::blue  ? "e30"
                                              : "rect";
    case PaintCall::Kind::Points:
        return "grid";
    case PaintCall::Kind::Lines:
        // Dotted lines are the tracking lines; any other line call is reported as crosses.
        return call.pen.style() == Qt::DotLine ? "tracking" : "crosses";
    case PaintCall::Kind::Ellipse:
        return "marker";
    default:
        return "other";
    }
}

struct DrawingScene
{
    // Puts three entities with the same segment on levels 10, 20 and 30, with the grid at 15,
    // tracking lines at 25 and the marker at 28, so each aid is drawn between two entities.
    DrawingScene()
    {
        const std::pair<int, QColor> levels[] = {{10, Qt::red}, {20, Qt::green}, {30, Qt::blue}};
        for (const auto &[level, colour] : levels) {
            ProbeEntity *entity = AddProbe(manager, "e" + std::to_string(level), 22, level);
            entity->SetSegment(2, 6, 4, 8);
            entity->colour = colour;
            entity->trace = &trace;
        }
        manager.SetGridLevel(15);
        manager.SetGridSpacing(1.0, 1.0);
        manager.SetTwoStateSnap(true);
        manager.SetDrawingAid(CEntityManager::kAidObjectSnap, CEntityManager::kActionOn, false);
        manager.SetTrackingLevel(25);
        manager.SetMarkerLevel(28);
        // Snapping at the segment end (4, 8) leaves one tracking point, which the first drawing
        // test asserts.
        manager.UpdateObjectSnapMarker(view.viewport, view.Pixel(4, 8), nullptr, nullptr);
        // The marker belongs to the view's own window; tests replace it with one of another window
        // to drop it.
        manager.SetSnapMarker(CEntityManager::kMarkEnd, {4, 8}, &view.window);
    }

    std::vector<std::string> Tokens()
    {
        RecordingPaintDevice device(200, 200);
        {
            // The painter lives in its own scope so painting has ended before the recorded calls
            // are read.
            QPainter painter(&device);
            manager.DrawEntities(painter, view.viewport, CEntityManager::kPassScreen);
        }
        std::vector<std::string> tokens;
        for (const PaintCall &call : device.calls())
            tokens.push_back(Token(call));
        return tokens;
    }

    CEntityManager manager;
    TestView view;
    std::vector<std::string> trace;
};

} // namespace

TEST(EntityManagerDrawing, GridTrackingLinesAndMarkerAreDrawnAtTheirLevels)
{
    DrawingScene scene;
    ASSERT_EQ(scene.manager.GetTrackingSet().GetPoints().size(), 1u);
    // Levels decide the order: 10, grid 15, 20, tracking 25 with its crosses, marker 28, then 30.
    EXPECT_EQ(scene.Tokens(),
              (Names_t {"e10", "grid", "e20", "tracking", "crosses", "marker", "e30"}));
    // Each probe records "name@level" when drawn, so the trace shows each entity drawn once at its
    // own level.
    EXPECT_EQ(scene.trace, (Names_t {"e10@10", "e20@20", "e30@30"}));
    EXPECT_EQ(scene.view.viewport.GetDC(), nullptr);
}

TEST(EntityManagerDrawing, MarkerAtLevelMinusOneFollowsTheTrackingLines)
{
    DrawingScene scene;
    scene.manager.SetMarkerLevel(-1);
    scene.manager.SetTrackingLevel(5);
    scene.manager.SetGridLevel(100000);
    // Tracking at 5 comes before every entity and the marker at -1 follows it directly, while the
    // grid at 100000 comes after the entity at 30.
    EXPECT_EQ(scene.Tokens(),
              (Names_t {"tracking", "crosses", "marker", "e10", "e20", "e30", "grid"}));
}

TEST(EntityManagerDrawing, MarkerOfAnotherWindowIsDroppedAndNoMarkerWithoutTwoStateSnap)
{
    DrawingScene scene;
    FakeViewWindow other;
    scene.manager.SetSnapMarker(CEntityManager::kMarkEnd, {4, 8}, &other);
    // A marker set for another window is not drawn and is cleared, so its kind reads 0 afterwards.
    EXPECT_EQ(scene.Tokens(), (Names_t {"e10", "grid", "e20", "tracking", "crosses", "e30"}));
    EXPECT_EQ(scene.manager.GetSnapMarkerKind(), 0);
    scene.manager.SetSnapMarker(CEntityManager::kMarkEnd, {4, 8}, &scene.view.window);
    scene.manager.SetTwoStateSnap(false);
    // Back on the view's window, the marker is still left out once two-state snap is off.
    EXPECT_EQ(scene.Tokens(), (Names_t {"e10", "grid", "e20", "tracking", "crosses", "e30"}));
}

TEST(EntityManagerDrawing, ExtraLevelsAreDrawnOnceBetweenTheEntities)
{
    CEntityManager manager;
    TestView view;
    std::vector<std::string> trace;
    manager.SetAutoSort(true);
    auto layered = std::make_unique<ProbeEntity>("a", 22, 10);
    layered->partLevels = {25};
    layered->trace = &trace;
    manager.AddEntity(std::move(layered));
    for (const int level : {20, 20, 30}) {
        ProbeEntity *entity = AddProbe(manager, "b", 22, level);
        entity->trace = &trace;
    }
    // After the auto sort the array holds a at 10, b at 20, b at 20 and b at 30, so index 2 is the
    // second b at 20; moving it off screen leaves one b@20 in the trace.
    static_cast<ProbeEntity *>(manager.GetEntity(2))->SetBox(500, 501, 501, 500); // off screen
    RecordingPaintDevice device(200, 200);
    QPainter painter(&device);
    manager.DrawEntities(painter, view.viewport, CEntityManager::kPassScreen);
    // The extra level 25 of a is drawn once, between the entities at 20 and 30.
    EXPECT_EQ(trace, (Names_t {"a@10", "b@20", "a@25", "b@30"}));
}

TEST(EntityManagerDrawing, MetafilePassDrawsEverythingAndScreenPassCulls)
{
    CEntityManager manager;
    TestView view;
    std::vector<std::string> trace;
    ProbeEntity *far = AddProbe(manager, "far");
    far->SetBox(500, 501, 501, 500);
    far->trace = &trace;
    ProbeEntity *label = AddProbe(manager, "label");
    label->SetBox(500, 501, 501, 500);
    label->SetExtentsClass(51);
    label->trace = &trace;
    ProbeEntity *unknown = AddProbe(manager, "unknown");
    unknown->SetExtentsClass(57);
    unknown->trace = &trace;
    ProbeEntity *locked = AddProbe(manager, "locked");
    locked->MakeUnselectable();
    locked->trace = &trace;

    RecordingPaintDevice device(200, 200);
    QPainter painter(&device);
    manager.DrawEntities(painter, view.viewport, CEntityManager::kPassScreen);
    // The screen pass culls far, yet still draws label, off screen too, because of its extents
    // class 51; unknown, with class 57, and the unselectable locked are drawn in neither pass.
    EXPECT_EQ(trace, (Names_t {"label@20"}));
    trace.clear();
    manager.DrawEntities(painter, view.viewport, CEntityManager::kPassMetafile);
    // The metafile pass adds far, which lies off screen.
    EXPECT_EQ(trace, (Names_t {"far@20", "label@20"}));
}

// --- grid

TEST(EntityManagerGrid, DotGridIsOneBatchedCallAndIsDrawnWithoutEntities)
{
    CEntityManager manager;
    TestView view;
    manager.SetGridSpacing(2.0, 2.0);
    RecordingPaintDevice device(200, 200);
    {
        QPainter painter(&device);
        manager.DrawEntities(painter, view.viewport, CEntityManager::kPassScreen);
    }
    // A step of 2 units gives nodes 20 pixels apart, all sent in one Points call with nothing else
    // drawn.
    const auto points = device.callsOf(PaintCall::Kind::Points);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(device.calls().size(), 1u);
    // Nodes every 20 pixels over the window inflated by 38 pixels and one step more.
    EXPECT_GE(points[0].points.size(), 11 * 11);
    EXPECT_TRUE(points[0].points.contains(QPointF(100, 100)));
}

TEST(EntityManagerGrid, StepBelowSixPixelsDrawsNothing)
{
    struct Case
    {
        double spacing;
        bool drawn;
    };
    // At 10 pixels per unit, a spacing of 0.5 gives 5 pixel steps and no grid, while 0.6 gives 6
    // pixels and one call; the y spacing of 1.0 gives 10 pixels either way.
    for (const Case c : {Case {0.5, false}, Case {0.6, true}}) {
        CEntityManager manager;
        TestView view;
        manager.SetGridSpacing(c.spacing, 1.0);
        RecordingPaintDevice device(200, 200);
        {
            QPainter painter(&device);
            manager.DrawEntities(painter, view.viewport, CEntityManager::kPassScreen);
        }
        EXPECT_EQ(device.calls().size(), c.drawn ? 1u : 0u) << c.spacing;
    }
}

TEST(EntityManagerGrid, LinesAndCrossesAreBatchedToo)
{
    // Styles 8 and 10 both draw with lines rather than points.
    for (const int style : {8, 10}) {
        CEntityManager manager;
        TestView view;
        manager.SetGridStyle(style);
        // The stored colour 0x0000FF is drawn as QColor(255, 0, 0), so red sits in the low byte.
        manager.SetGridColour(0x0000FF);
        RecordingPaintDevice device(200, 200);
        {
            QPainter painter(&device);
            manager.DrawEntities(painter, view.viewport, CEntityManager::kPassScreen);
        }
        ASSERT_EQ(device.calls().size(), 1u) << style;
        EXPECT_EQ(device.calls()[0].kind, PaintCall::Kind::Lines);
        EXPECT_EQ(device.calls()[0].pen.color(), QColor(255, 0, 0));
    }
}

// --- back buffer

namespace {

QImage Render(CEntityManager &manager, TestView &view)
{
    // Each render starts from a black image, so anything the draw leaves untouched stays black.
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    manager.Draw(painter, view.viewport);
    return image;
}

void AddScene(CEntityManager &manager)
{
    // Box a spans x 2 to 12 and y 4 to 8 in red on level 10, box b x 6 to 9 and y 2 to 15 in dark
    // green on level 20, so b is drawn over a where they overlap.
    ProbeEntity *a = AddProbe(manager, "a", 22, 10);
    a->SetBox(2, 8, 12, 4);
    a->colour = Qt::red;
    ProbeEntity *b = AddProbe(manager, "b", 22, 20);
    b->SetBox(6, 15, 9, 2);
    b->colour = Qt::darkGreen;
    manager.SetGridSpacing(2.0, 2.0);
    manager.SetGridStyle(8);
}

} // namespace

TEST(EntityManagerBackBuffer, PixelsAreTheSameThroughTheBufferAndWithout)
{
    CEntityManager manager;
    TestView view;
    AddScene(manager);
    // The buffer is stale before the first draw and valid after it.
    EXPECT_TRUE(manager.IsBackBufferStale());
    const QImage buffered = Render(manager, view);
    EXPECT_EQ(manager.GetActiveBackBuffer().GetState(), CBackBuffer::kValid);
    EXPECT_FALSE(manager.IsBackBufferStale());

    manager.BackBufferCommand(CEntityManager::kBufferOff);
    const QImage direct = Render(manager, view);
    EXPECT_EQ(manager.GetActiveBackBuffer().GetState(), CBackBuffer::kOff);
    // Drawing through the buffer and straight onto the device must give the same pixels.
    EXPECT_EQ(buffered, direct);
    // (3, 7) lies in a only, (7.5, 13) in b only and (17.5, 17.5) in neither, where the white
    // background shows.
    EXPECT_EQ(testsupport::colorAt(direct, view.Pixel(3, 7)), QColor(Qt::red));
    EXPECT_EQ(testsupport::colorAt(direct, view.Pixel(7.5, 13)), QColor(Qt::darkGreen));
    EXPECT_EQ(testsupport::colorAt(direct, view.Pixel(17.5, 17.5)), QColor(Qt::white));
}

TEST(EntityManagerBackBuffer, ClippedRepaintCopiesOnlyTheClipBox)
{
    CEntityManager manager;
    TestView view;
    AddScene(manager);
    // The first render leaves a valid buffer, so the clipped draw below copies from it.
    Render(manager, view);
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.setClipRect(QRect(0, 0, 50, 50));
        manager.Draw(painter, view.viewport);
    }
    // Inside the 50 by 50 clip the buffer is copied; outside it the black fill is untouched.
    EXPECT_EQ(testsupport::colorAt(image, QPoint(10, 10)), QColor(Qt::white));
    EXPECT_EQ(testsupport::colorAt(image, QPoint(150, 150)), QColor(Qt::black));
}

TEST(EntityManagerBackBuffer, BufferIsRecreatedForANewDeviceSizeAndByCommand)
{
    CEntityManager manager;
    TestView view;
    Render(manager, view);
    EXPECT_EQ(manager.GetActiveBackBuffer().GetImage().size(), QSize(200, 200));
    QImage larger(300, 250, QImage::Format_RGB32);
    {
        QPainter painter(&larger);
        manager.Draw(painter, view.viewport);
    }
    // A device of another size gives a buffer of that size.
    EXPECT_EQ(manager.GetActiveBackBuffer().GetImage().size(), QSize(300, 250));
    // kBufferStale drops the image until the next draw.
    manager.BackBufferCommand(CEntityManager::kBufferStale);
    EXPECT_TRUE(manager.IsBackBufferStale());
    EXPECT_FALSE(manager.GetActiveBackBuffer().HasImage());
    Render(manager, view);
    EXPECT_EQ(manager.GetActiveBackBuffer().GetState(), CBackBuffer::kValid);
    // An unknown command leaves a valid buffer valid.
    manager.BackBufferCommand(99);
    EXPECT_EQ(manager.GetActiveBackBuffer().GetState(), CBackBuffer::kValid);
}

TEST(EntityManagerBackBuffer, SharedBufferIsUsedWhenGiven)
{
    CEntityManager manager;
    TestView view;
    CBackBuffer shared;
    manager.SetActiveBackBuffer(&shared);
    Render(manager, view);
    EXPECT_TRUE(shared.IsValid());
    manager.SetActiveBackBuffer(nullptr);
    // Dropping the shared buffer makes the manager report a stale buffer.
    EXPECT_TRUE(manager.IsBackBufferStale());
}

TEST(BackBuffer, HugeBufferIsOffAndRecreateMakesItStale)
{
    CBackBuffer buffer;
    EXPECT_EQ(buffer.GetState(), CBackBuffer::kStale);
    // A 100000 by 100000 buffer is not made; the buffer turns off without an image, and Recreate
    // then makes it stale.
    buffer.Create(100000, 100000);
    EXPECT_EQ(buffer.GetState(), CBackBuffer::kOff);
    EXPECT_FALSE(buffer.HasImage());
    buffer.Recreate();
    EXPECT_EQ(buffer.GetState(), CBackBuffer::kStale);
    buffer.Create(40, 30);
    EXPECT_EQ(buffer.GetState(), CBackBuffer::kValid);
    // Recreate turns a valid 40 by 30 buffer stale as well, dropping its image.
    buffer.Recreate();
    EXPECT_EQ(buffer.GetState(), CBackBuffer::kStale);
    EXPECT_FALSE(buffer.HasImage());
}

TEST(EntityManagerBackBuffer, OffBufferDrawsStraightOntoTheDevice)
{
    CEntityManager manager;
    TestView view;
    AddScene(manager);
    // The oversized buffer turns off, so drawing goes straight to the device: rectangles are
    // recorded and no image is copied.
    manager.GetActiveBackBuffer().Create(100000, 100000);
    RecordingPaintDevice device(200, 200);
    {
        QPainter painter(&device);
        manager.Draw(painter, view.viewport);
    }
    EXPECT_TRUE(device.callsOf(PaintCall::Kind::Image).empty());
    EXPECT_FALSE(device.callsOf(PaintCall::Kind::Rects).empty());
}

TEST(EntityManagerLayerCache, StaysOffAndInvalidateOnlyTurnsValidIntoStale)
{
    CEntityManager manager;
    EXPECT_EQ(manager.GetLayerCacheState(), CEntityManager::kBufferOff);
    // The layer cache is off from the start, and neither invalidating the back buffer nor a reset
    // turns it on.
    manager.InvalidateBackBuffer();
    EXPECT_EQ(manager.GetLayerCacheState(), CEntityManager::kBufferOff);
    manager.ResetLayerCache();
    EXPECT_EQ(manager.GetLayerCacheState(), CEntityManager::kBufferOff);
}

// --- coordinate labels

TEST(EntityManagerLabels, NumbersAndSelectedVertexCoordinatesSelectedOnTop)
{
    // Labels are formatted with a point even under a comma decimal locale, with two decimals taken
    // from the style.
    CommaDecimalLocale comma;
    CEntityManager manager;
    TestView view;
    ProbeEntity *entity = AddProbe(manager, "e");
    entity->SetSegment(2, 6, 4, 8.5);
    entity->SetShowVertexNumbers(true);
    AddProbe(manager, "quiet");
    view.viewport.SetShowVertexCoordinates(true);
    QBX_CoordinateLabelStyle style;
    style.decimals = 2;
    view.viewport.SetCoordinateLabelStyle(style);
    RecordingPaintDevice device(200, 200);
    {
        QPainter painter(&device);
        manager.DrawEntities(painter, view.viewport, CEntityManager::kPassScreen);
    }
    // The unselected vertex of the second entity has neither number nor coordinates.
    EXPECT_EQ(device.texts().join('|'),
              QStringLiteral("1|2, (4.00, 8.50)|(1.00, 1.00)|2, (4.00, 8.50)|(1.00, 1.00)"));
    int leaders = 0;
    // Five labels are drawn and five grey (128, 128, 128) leader lines are counted.
    for (const PaintCall &call : device.callsOf(PaintCall::Kind::Lines))
        leaders += call.pen.color() == QColor(128, 128, 128);
    EXPECT_EQ(leaders, 5);
}

TEST(EntityManagerLabels, TooSmallAFontDrawsNoLabels)
{
    CEntityManager manager;
    TestView view;
    AddProbe(manager, "e")->SetShowVertexNumbers(true);
    view.viewport.SetShowVertexCoordinates(true);
    // A symbol size factor of 0.3 shrinks the label font below the size at which labels are drawn.
    view.viewport.SetSymbolSizeFactor(0.3);
    RecordingPaintDevice device(200, 200);
    {
        QPainter painter(&device);
        manager.DrawEntities(painter, view.viewport, CEntityManager::kPassScreen);
    }
    EXPECT_TRUE(device.texts().isEmpty());
}

// A stored label size beyond any font (as a damaged settings file may hold) draws the labels at
// the largest size instead of at a size wrapped around the range of int.
TEST_F(TempEnvironment, AHugeStoredLabelSizeDrawsTheLabelsAtTheLargestSize)
{
    const QString key = QStringLiteral("Software\\Quillmoore\\Test\\Coordinates");
    CRegistryKey settings;
    ASSERT_TRUE(settings.CreateKey(key));
    // The stored size is the largest int; loading the style must accept it and the labels must
    // still be drawn.
    ASSERT_TRUE(settings.WriteInt(QStringLiteral("fontsize"), 2147483647));
    CEntityManager manager;
    TestView view;
    AddProbe(manager, "e")->SetShowVertexNumbers(true);
    ASSERT_TRUE(view.viewport.LoadCoordinateLabelStyle(key));
    view.viewport.SetShowVertexCoordinates(true);
    RecordingPaintDevice device(200, 200);
    {
        QPainter painter(&device);
        manager.DrawEntities(painter, view.viewport, CEntityManager::kPassScreen);
    }
    EXPECT_FALSE(device.texts().isEmpty());
}
