// Mouse and keys in the results view: the snapped point by snap mode and drawing aid, object-snap
// tracking on a resting mouse, the cursor of each mouse mode, the zoom window and the grips with
// typed coordinates, the yield zone, and the animated zoom of the mouse's side buttons driven by
// a test clock.
#include "document/lumiscope_doc.h"
#include "fixtures/fixture_builder.h"
#include "framework/app/message_box.h"
#include "framework/app/temp_folder.h"
#include "results/results_mesh.h"
#include "shell/command_box_input.h"
#include "support/temp_environment.h"
#include "tools/angle_dimension.h"
#include "tools/measure.h"
#include "views/mode_cursors.h"
#include "views/results_view.h"
#include "views/results_view_host.h"

#include "quiet_view_host.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using fixtures::ElementKind;
using fixtures::FixtureBuilder;

namespace {

// Records what the view shows in the status bar and the prompt, and stands in for the command
// box and the Add Iso-Line dialog.
class InputHost : public QuietViewHost
{
public:
    QPointF shown {DBL_MAX, DBL_MAX};
    QString prompt;
    QString typed;
    bool dialogAdds = false;
    CIsoLineDialogValues dialogAnswer;
    CIsoLineDialogValues dialogAsked;
    int dialogs = 0;

    void SetCursorCoordinates(double x, double y) override { shown = QPointF(x, y); }
    void SetPromptText(const QString &text) override { prompt = text; }
    bool ParseCoordinates(double &x, double &y) override
    {
        if (!commandbox::ParseCoordinates(typed, x, y))
            return false;
        typed.clear();
        return true;
    }
    bool RunAddIsoLineDialog(QWidget *, CIsoLineDialogValues &values) override
    {
        ++dialogs;
        dialogAsked = values;
        if (dialogAdds)
            values = dialogAnswer;
        return dialogAdds;
    }
};

// The rectangle model of 100 x 50 (nodes every 25) open in a view, with a vertical line tool
// from A to B and the first point R of a measure being drawn.
class ResultsViewInputTest : public TempEnvironment
{
protected:
    static constexpr QPointF A {20, 10};
    static constexpr QPointF B {20, 40};
    static constexpr QPointF R {60, 30};

    void SetUp() override
    {
        TempEnvironment::SetUp();
        SetTempFolderName("QuillmooreTempVexelLumiscope_6");
        fx = FixtureBuilder().rectangle(ElementKind::Tri3, 4, 2).stages(2).write(path("m/model"));
        ASSERT_TRUE(fx.ok) << fx.error.toStdString();
        QStringList said;
        QBX_MessageHandler previous
            = QBX_SetMessageHandler([&said](const QString &text, QMessageBox::StandardButtons) {
                  said << text;
                  return QMessageBox::Ok;
              });
        const bool opened = doc.OnOpenDocument(fx.modelFile);
        QBX_SetMessageHandler(previous);
        ASSERT_TRUE(opened) << said.join("\n").toStdString();
        ASSERT_NE(doc.GetResultsMesh(), nullptr) << "the open built no results mesh";
        view = std::make_unique<CLumiscopeView>(&doc);
        view->SetHost(&host);
        view->resize(400, 300);
        view->OnInitialUpdate();
        view->show();
        view->grab();

        auto line = CMeasure::Create(CMeasure::kLine);
        line->SetStartPoint(A.x(), A.y());
        line->SetEndPoint(B.x(), B.y());
        line->RecalcExtents();
        tool = static_cast<CMeasure *>(Entities().AddEntity(std::move(line), false));
    }
    void TearDown() override
    {
        view.reset();
        // The document goes before the temporary folders: closing it ends its background reading
        // and removes what it unpacked there.
        m_doc.reset();
        SetTempFolderName({});
        TempEnvironment::TearDown();
    }

    CEntityManager &Entities() { return doc.GetEntityManagerObject(); }
    QPoint Pixel(QPointF world) const { return view->m_pTransform->WorldToScreen(world); }
    QPointF World(QPoint pixel) const { return view->m_pTransform->ScreenToWorldPoint(pixel); }
    // Starts a measure whose first point is R: the second step, in which points are snapped.
    void MeasureFromR()
    {
        doc.SetMouseMode(5025);
        doc.CreateNewTool(CMeasure::kMeasure);
        doc.SetNewToolFirstPoint(R.x(), R.y());
        doc.SetMouseMode(5011);
        ASSERT_EQ(doc.GetMouseMode(), 5026);
    }
    // The point the status bar shows when the mouse moves to the pixel (the move is sent to the
    // view itself, so that no other window of the offscreen platform can take it).
    QPointF MoveTo(QPoint pixel)
    {
        host.shown = QPointF(DBL_MAX, DBL_MAX);
        QMouseEvent move(QEvent::MouseMove, pixel, view->mapToGlobal(pixel), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &move);
        return host.shown;
    }
    void SetAids(int snapMode, bool ortho, bool gridShown, double spacing = 10)
    {
        doc.SetSnapMode(snapMode);
        Entities().SetDrawingAid(
            QBX_EntityManagerBase::kAidOrtho,
            ortho ? QBX_EntityManagerBase::kActionOn : QBX_EntityManagerBase::kActionOff, false);
        Entities().SetDrawingAid(QBX_EntityManagerBase::kAidObjectSnap,
                                 QBX_EntityManagerBase::kActionOff, false);
        Entities().SetGridState(gridShown ? QBX_EntityManagerBase::kGridShown
                                          : QBX_EntityManagerBase::kGridHidden,
                                false);
        Entities().SetGridSpacing(spacing, spacing);
    }

    fixtures::FixtureResult fx;
    std::unique_ptr<CLumiscopeDoc> m_doc = std::make_unique<CLumiscopeDoc>();
    CLumiscopeDoc &doc = *m_doc;
    std::unique_ptr<CLumiscopeView> view;
    InputHost host;
    CMeasure *tool = nullptr;
};

enum class Expect {
    Plain, // the mouse's own point, shown to the display's precision
    Exact, // exactly the world point given
    OrthoRow, // the mouse's x, the reference's y
    OnLineAB, // x of the line, the mouse's y
    Floored, // the mouse's point floored to thousandths
};

struct SnapCase
{
    const char *name;
    int snapMode;
    bool ortho;
    bool grid;
    bool meshShown;
    QPointF near; // the world point the mouse goes near
    QPoint offset; // pixels from it
    Expect expect;
    QPointF exact;
};

TEST_F(ResultsViewInputTest, SnappedPointFollowsSnapModeOrthoGridAndVertices)
{
    constexpr int kNothing = 29, kGrid = 30, kVertex = 31, kMega = 33;
    // clang-format off
    const SnapCase cases[] = {
        {"nothing leaves an end point alone", kNothing, false, false, false, A, {5, -5}, Expect::Plain, {}},
        {"ortho aligns with the first point", kNothing, true, false, false, R, {60, 6}, Expect::OrthoRow, {}},
        {"ortho skips a point near the reference", kNothing, true, false, false, R, {4, 4}, Expect::Plain, {}},
        {"mega takes an end point within 12 pixels", kMega, false, false, false, A, {8, -8}, Expect::Exact, A},
        {"mega takes the line beyond its end points", kMega, false, false, false, {20, 25}, {8, 0}, Expect::OnLineAB, {}},
        {"mega takes a grid node", kMega, false, true, false, {70, 20}, {3, 3}, Expect::Exact, {70, 20}},
        {"grid mode takes the nearest node", kGrid, false, true, false, {70, 20}, {3, 3}, Expect::Exact, {70, 20}},
        {"grid mode without the grid floors", kGrid, false, false, false, {70, 20}, {3, 3}, Expect::Floored, {}},
        {"vertex takes a boundary corner under 12 pixels", kVertex, false, false, false, {100, 50}, {-11, 11}, Expect::Exact, {100, 50}},
        {"vertex leaves a corner 12 pixels away", kVertex, false, false, false, {100, 50}, {-12, 11}, Expect::Floored, {}},
        {"vertex leaves a hidden mesh's node", kVertex, false, false, false, {50, 25}, {5, 5}, Expect::Floored, {}},
        {"vertex takes a drawn mesh's node", kVertex, false, false, true, {50, 25}, {5, 5}, Expect::Exact, {50, 25}},
    };
    // clang-format on
    MeasureFromR();
    for (const SnapCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetAids(c.snapMode, c.ortho, c.grid);
        view->m_DisplaySettings.m_elements = c.meshShown;
        const QPoint pixel = Pixel(c.near) + c.offset;
        const QPointF plain = World(pixel);
        const QPointF shown = MoveTo(pixel);
        switch (c.expect) {
        case Expect::Plain:
            EXPECT_NEAR(shown.x(), plain.x(), 1e-3);
            EXPECT_NEAR(shown.y(), plain.y(), 1e-3);
            EXPECT_GT(std::abs(shown.y() - R.y()) + std::abs(shown.x() - A.x()), 1.0);
            break;
        case Expect::Exact:
            EXPECT_EQ(shown, c.exact);
            break;
        case Expect::OrthoRow:
            EXPECT_EQ(shown.y(), R.y());
            EXPECT_NEAR(shown.x(), plain.x(), 1e-3);
            break;
        case Expect::OnLineAB:
            EXPECT_DOUBLE_EQ(shown.x(), A.x());
            EXPECT_NEAR(shown.y(), plain.y(), 1e-9);
            break;
        case Expect::Floored:
            // Vertex mode gives the plain point itself; grid mode floors it to thousandths.
            EXPECT_NEAR(shown.x(), plain.x(), 1e-3);
            EXPECT_NEAR(shown.y(), plain.y(), 1e-3);
            EXPECT_LE(shown.x(), plain.x());
            EXPECT_LE(shown.y(), plain.y());
            break;
        }
    }
}

TEST_F(ResultsViewInputTest, ARestingMouseAddsTrackingLinesThatTheSnapFollows)
{
    MeasureFromR();
    SetAids(33, false, false);
    Entities().SetDrawingAid(QBX_EntityManagerBase::kAidObjectSnap,
                             QBX_EntityManagerBase::kActionOn, false);
    // A second line whose end D lies far from A in both directions.
    auto line = CMeasure::Create(CMeasure::kLine);
    line->SetStartPoint(80, 5);
    line->SetEndPoint(90, 5);
    line->RecalcExtents();
    Entities().AddEntity(std::move(line), false);
    const QPointF D(80, 5);
    // The mouse rests on A, then on D: each becomes a tracking point with its row and column.
    for (const QPointF rest : {A, D}) {
        MoveTo(Pixel(rest) + QPoint(2, 2));
        ASSERT_TRUE(view->IsHoverPending());
        view->OnHover();
    }
    EXPECT_EQ(Entities().GetTrackingSet().GetPoints().size(), 2u);
    view->grab(); // the tracking lines are laid out when they are drawn

    // Near the crossing of D's column and A's row, far from every entity, the point snaps there.
    const QPointF crossing(D.x(), A.y());
    EXPECT_EQ(MoveTo(Pixel(crossing) + QPoint(-6, 5)), crossing);

    // Switching object snap off drops the tracking: the mouse's own point again.
    Entities().SetDrawingAid(QBX_EntityManagerBase::kAidObjectSnap,
                             QBX_EntityManagerBase::kActionOff, false);
    EXPECT_NE(MoveTo(Pixel(crossing) + QPoint(-6, 5)), crossing);
}

TEST_F(ResultsViewInputTest, ARestingMouseTracksMeshNodesOnlyWhileTheMeshIsDrawn)
{
    MeasureFromR();
    SetAids(33, false, false);
    Entities().SetDrawingAid(QBX_EntityManagerBase::kAidObjectSnap,
                             QBX_EntityManagerBase::kActionOn, false);
    const QPointF node(50, 25); // an interior node, on no boundary
    for (const bool shown : {false, true}) {
        Entities().ResetSnapTracking();
        view->m_DisplaySettings.m_elements = shown;
        MoveTo(Pixel(node) + QPoint(2, 2));
        view->OnHover();
        const std::vector<CGeoPoint> &points = Entities().GetTrackingSet().GetPoints();
        if (!shown) {
            EXPECT_TRUE(points.empty());
            continue;
        }
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points.front().x, node.x());
        EXPECT_EQ(points.front().y, node.y());
    }
}

TEST_F(ResultsViewInputTest, RestingOutsideAPointModeAddsNoTrackingPoint)
{
    SetAids(33, false, false);
    Entities().SetDrawingAid(QBX_EntityManagerBase::kAidObjectSnap,
                             QBX_EntityManagerBase::kActionOn, false);
    MoveTo(Pixel(A) + QPoint(2, 2));
    view->OnHover();
    EXPECT_TRUE(Entities().GetTrackingSet().GetPoints().empty());
    // The mode's point input shows the snapped point; idle shows the plain one.
    const QPoint pixel = Pixel(A) + QPoint(5, 5);
    EXPECT_EQ(MoveTo(pixel), World(pixel));
}

struct CursorCase
{
    int mode;
    int resource; // a cursor resource, or 0 for the cursor left as it was
};

TEST_F(ResultsViewInputTest, EachMouseModeShowsItsCursor)
{
    const CursorCase cases[] = {
        {42, modecursor::kZoomMouse},
        {44, modecursor::kPan},
        {43, modecursor::kCrossHair},
        {5064, modecursor::kCrossHair},
        {5016, modecursor::kPick},
        {5049, modecursor::kPick},
        {5025, 0},
        {5076, 0},
    };
    for (const CursorCase &c : cases) {
        doc.SetMouseMode(5010);
        view->setCursor(Qt::WaitCursor);
        doc.SetMouseMode(c.mode);
        ASSERT_EQ(doc.GetMouseMode(), c.mode);
        MoveTo(QPoint(150, 120));
        const QCursor cursor = view->cursor();
        if (c.resource == 0) {
            EXPECT_EQ(cursor.shape(), Qt::WaitCursor) << c.mode;
            continue;
        }
        ASSERT_EQ(cursor.shape(), Qt::BitmapCursor) << c.mode;
        EXPECT_EQ(cursor.hotSpot(), modecursor::HotSpotOf(c.resource)) << c.mode;
        EXPECT_EQ(cursor.pixmap().toImage(),
                  modecursor::LoadModeCursor(c.resource).pixmap().toImage())
            << c.mode;
    }
}

TEST_F(ResultsViewInputTest, ZoomWindowTakesTypedCornersAndRefusesWhatItCannotRead)
{
    doc.SetMouseMode(43);
    host.typed = QStringLiteral("7");
    view->SendEnterKey();
    EXPECT_EQ(host.typed, "7");
    EXPECT_FALSE(view->m_pTransform->IsZoomWindowActive());

    host.typed = QStringLiteral("10,5");
    view->SendEnterKey();
    EXPECT_TRUE(host.typed.isEmpty());
    ASSERT_TRUE(view->m_pTransform->IsZoomWindowActive());
    EXPECT_EQ(host.prompt, "Enter second window point [esc=quit]");
    host.typed = QStringLiteral("40,25");
    view->SendEnterKey();
    EXPECT_EQ(doc.GetMouseMode(), 5010);
    double x0, y0, x1, y1;
    view->GetWorldWindow(x0, y0, x1, y1);
    // The typed rectangle fills the window (to the pixel the typed corners fall on).
    const double pixel = 1.0 / (Pixel({1, 0}).x() - Pixel({0, 0}).x());
    EXPECT_LE(x0, 10 + 2 * pixel);
    EXPECT_GE(x1, 40 - 2 * pixel);
    EXPECT_LE(y0, 5 + 2 * pixel);
    EXPECT_GE(y1, 25 - 2 * pixel);
    EXPECT_LT(x1 - x0, 60);
}

TEST_F(ResultsViewInputTest, PanEndsInTheModeItInterrupted)
{
    struct Case
    {
        const char *name;
        int before; // 0: the second step of a measure
        int after;
    };
    const Case cases[] = {
        {"no mode", 5010, 5010},
        {"measure's first point", 5025, 5025},
        {"measure's second point", 0, 5025},
        {"query boundary", 5049, 5049},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before)
            doc.SetMouseMode(c.before);
        else
            MeasureFromR();
        doc.SetMouseMode(44);
        ASSERT_EQ(doc.GetMouseMode(), 44);
        // A drag, then Escape ends the pan.
        const QPoint from = Pixel(A);
        view->DispatchEvent(401, from.x(), from.y(), 0);
        view->DispatchEvent(405, from.x() + 10, from.y(), 0);
        view->DispatchEvent(402, from.x() + 10, from.y(), 0);
        EXPECT_EQ(doc.GetMouseMode(), 44);
        view->SendEscapeKey();
        EXPECT_EQ(doc.GetMouseMode(), c.after);
        EXPECT_FALSE(doc.HasSavedMouseMode());
        doc.SetMouseMode(5010);
    }
    // Another mode chosen during the pan forgets the interrupted one.
    doc.SetMouseMode(5025);
    doc.SetMouseMode(44);
    doc.SetMouseMode(43);
    EXPECT_FALSE(doc.HasSavedMouseMode());
}

TEST_F(ResultsViewInputTest, GripGoesToTypedCoordinatesAndStaysWithoutAPair)
{
    const QPoint start = Pixel(A);
    view->DispatchEvent(401, start.x(), start.y(), 0); // picks the tool
    view->DispatchEvent(401, start.x(), start.y(), 0); // takes its grip at A
    ASSERT_EQ(doc.GetMouseMode(), 5008);
    host.typed = QStringLiteral("@3,3");
    view->SendEnterKey();
    EXPECT_EQ(doc.GetMouseMode(), 5008);
    EXPECT_EQ(tool->GetVertex(0).x, A.x());
    host.typed = QStringLiteral("33.5, 12");
    view->SendEnterKey();
    EXPECT_EQ(tool->GetVertex(0).x, 33.5);
    EXPECT_EQ(tool->GetVertex(0).y, 12);
    EXPECT_EQ(doc.GetMouseMode(), 5010);
    EXPECT_FALSE(tool->IsActive());
}

TEST_F(ResultsViewInputTest, YieldZoneAsksForTheLineAndAddsItOverTheRectangle)
{
    doc.SetMouseMode(5072);
    const QPoint first = Pixel({5, 5});
    view->DispatchEvent(401, first.x(), first.y(), 0);
    EXPECT_EQ(host.prompt, "Enter second window point to build the yield zone [esc=quit]");
    EXPECT_EQ(host.dialogs, 0);
    // Cancelled: nothing is added and the mode ends.
    host.typed = QStringLiteral("60,40");
    view->SendEnterKey();
    EXPECT_EQ(host.dialogs, 1);
    EXPECT_TRUE(host.dialogAsked.yieldLine);
    EXPECT_EQ(host.dialogAsked.quantityTitle, view->GetDataTitle(view->m_nDataType));
    EXPECT_EQ(doc.GetMouseMode(), 5010);
    CResultsMesh *shown = doc.GetResultsMesh();
    ASSERT_NE(shown, nullptr);
    const size_t before = shown->GetResultLines().size();

    doc.SetMouseMode(5072);
    host.dialogAdds = true;
    host.dialogAnswer.yieldLine = true;
    host.dialogAnswer.allDataTypes = false;
    host.dialogAnswer.allStages = false;
    host.dialogAnswer.colour = 0x0000FF;
    view->DispatchEvent(401, first.x(), first.y(), 0);
    const QPoint second = Pixel({60, 40});
    view->DispatchEvent(401, second.x(), second.y(), 0);
    EXPECT_EQ(doc.GetMouseMode(), 5010);
    ASSERT_EQ(shown->GetResultLines().size(), before + 1);
    const CResultLine &line = *shown->GetResultLines().back();
    EXPECT_EQ(line.GetKind(), CResultLine::YieldLine);
    EXPECT_TRUE(line.GetName().startsWith("Yielded Elements\n")) << line.GetName().toStdString();
    EXPECT_EQ(line.GetDataId(), view->m_nDataType);
    EXPECT_EQ(line.GetStage(), view->m_nStage - 1);

    // Escape ends the mode before the second corner.
    doc.SetMouseMode(5072);
    view->DispatchEvent(401, first.x(), first.y(), 0);
    view->SendEscapeKey();
    EXPECT_EQ(doc.GetMouseMode(), 5010);
    EXPECT_FALSE(view->m_pTransform->IsZoomWindowActive());
}

// The animated zoom, stepped as its timer would, on a clock the test sets.
// The dimension tools are picked, dragged by their grips (to a snapped point or to typed
// coordinates) and deleted with the view's own mouse and key events.
TEST_F(ResultsViewInputTest, DimensionToolsAreDraggedByTheirGripsAndDeleted)
{
    SetAids(30, false, true, 5);
    auto length = std::make_unique<CMeasure_DimLength>(CMeasure::kAlignedLength);
    length->SetStartPoint(40, 10);
    length->SetEndPoint(80, 10);
    length->SetThirdPoint(60, 20);
    length->RecalcExtents();
    CEntity *dimension = Entities().AddEntity(std::move(length), false);
    auto *lengthTool = static_cast<CMeasure_DimLength *>(dimension);

    // The dimension line's grip goes to the snapped grid point, along the bisector only.
    const QPoint line = Pixel({60, 20});
    view->DispatchEvent(401, line.x(), line.y(), 0);
    ASSERT_EQ(doc.GetMouseMode(), 5009);
    view->DispatchEvent(401, line.x(), line.y(), 0);
    ASSERT_EQ(doc.GetMouseMode(), 5008);
    const QPoint target = Pixel({67, 35}) + QPoint(1, 1);
    view->DispatchEvent(405, target.x(), target.y(), 0);
    view->DispatchEvent(401, target.x(), target.y(), 0);
    EXPECT_EQ(doc.GetMouseMode(), 5010);
    EXPECT_EQ(lengthTool->GetVertex(3).x, 60);
    EXPECT_EQ(lengthTool->GetVertex(3).y, 35);
    EXPECT_EQ(lengthTool->GetDimensionOffset(), 25);

    // The apex of an angle goes to typed coordinates.
    auto made = std::make_unique<CMeasure_DimAngle>();
    made->SetStartPoint(60, 40);
    made->SetEndPoint(40, 40);
    made->SetThirdPoint(40, 20);
    made->RecalcExtents();
    auto *angle = static_cast<CMeasure_DimAngle *>(Entities().AddEntity(std::move(made), false));
    const QPoint apex = Pixel({40, 40});
    view->DispatchEvent(401, apex.x(), apex.y(), 0);
    view->DispatchEvent(401, apex.x(), apex.y(), 0);
    ASSERT_EQ(doc.GetMouseMode(), 5008);
    host.typed = QStringLiteral("45, 45");
    view->SendEnterKey();
    EXPECT_EQ(angle->GetVertex(1).x, 45);
    EXPECT_EQ(angle->GetVertex(1).y, 45);
    EXPECT_EQ(angle->GetVertex(0).x, 60);

    // Picked and deleted with the Delete key.
    const int tools = Entities().CountMatching(20, CMeasure::kToolEntityKind, kNoGroup);
    view->DispatchEvent(401, line.x(), Pixel({60, 35}).y(), 0);
    ASSERT_EQ(doc.GetMouseMode(), 5009);
    view->SendDeleteKey();
    EXPECT_EQ(Entities().CountMatching(20, CMeasure::kToolEntityKind, kNoGroup), tools - 1);
    for (int i = 0; i < Entities().GetEntityCount(); ++i)
        EXPECT_NE(Entities().GetEntity(i), dimension);
}

class AnimatedZoomTest : public ResultsViewInputTest
{
protected:
    void SetUp() override
    {
        ResultsViewInputTest::SetUp();
        view->SetCalendarClock([this] { return now; });
        // Without the ruler's strips the window fitted is the window shown; an eighth of the
        // window's size is a whole number of pixels.
        view->m_ViewItems.m_bShowAxes = false;
        view->resize(400, 296);
    }
    QBX_WorldRect Window() const
    {
        double x0, y0, x1, y1;
        view->GetWorldWindow(x0, y0, x1, y1);
        return {x0, y1, x1, y0};
    }
    // One tick of the zoom timer.
    void Tick()
    {
        ASSERT_TRUE(view->IsZoomAnimating());
        view->OnTimer(resultsview::kZoomTimer);
    }

    qint64 now = 1000;
};

TEST_F(AnimatedZoomTest, ForwardButtonZoomsInToAQuarterAroundTheCursorInSevenSteps)
{
    const QBX_WorldRect before = Window();
    const QPoint cursor(180, 130);
    const QPointF topLeft = World(cursor - QPoint(view->width() / 8, view->height() / 8));
    const QPointF bottomRight = World(cursor + QPoint(view->width() / 8, view->height() / 8));
    QTest::mousePress(view.get(), Qt::ForwardButton, Qt::NoModifier, cursor);
    ASSERT_TRUE(view->IsZoomAnimating());
    EXPECT_EQ(view->GetZoomTimerInterval(), resultsview::kMinimumTimerPeriodMs);
    // The press itself does not move the view; each of the seven steps then closes in.
    EXPECT_EQ(Window().left, before.left);
    double width = before.right - before.left;
    for (int step = 2; step <= 8; ++step) {
        Tick();
        const double shown = Window().right - Window().left;
        EXPECT_LT(shown, width) << step;
        width = shown;
    }
    const QBX_WorldRect after = Window();
    const double tolerance = 1e-9 * (before.right - before.left);
    EXPECT_NEAR(after.left, topLeft.x(), tolerance);
    EXPECT_NEAR(after.top, topLeft.y(), tolerance);
    EXPECT_NEAR(after.right, bottomRight.x(), tolerance);
    EXPECT_NEAR(after.bottom, bottomRight.y(), tolerance);
    ASSERT_TRUE(view->IsZoomAnimating());
    Tick(); // step 9 ends the animation
    EXPECT_FALSE(view->IsZoomAnimating());
    EXPECT_EQ(Window().left, after.left);
}

TEST_F(AnimatedZoomTest, BackButtonShowsEightTimesTheWindowAroundItsCentre)
{
    const QBX_WorldRect before = Window();
    QTest::mousePress(view.get(), Qt::BackButton, Qt::NoModifier, QPoint(10, 10));
    for (int step = 2; step <= 9; ++step)
        Tick();
    EXPECT_FALSE(view->IsZoomAnimating());
    const QBX_WorldRect after = Window();
    const double w = before.right - before.left;
    const double h = before.top - before.bottom;
    // The eightfold rectangle fits the window (its longer side fills it).
    const double grownWidth = after.right - after.left;
    const double grownHeight = after.top - after.bottom;
    EXPECT_GE(grownWidth, 8 * w * (1 - 1e-9));
    EXPECT_GE(grownHeight, 8 * h * (1 - 1e-9));
    EXPECT_TRUE(std::abs(grownWidth - 8 * w) < 1e-6 * w
                || std::abs(grownHeight - 8 * h) < 1e-6 * h);
    EXPECT_NEAR((after.left + after.right) / 2, (before.left + before.right) / 2, 1e-6 * w);
    EXPECT_NEAR((after.top + after.bottom) / 2, (before.top + before.bottom) / 2, 1e-6 * h);
}

TEST_F(AnimatedZoomTest, ASecondClickGoesOnFromTheWindowReachedSoFar)
{
    QTest::mousePress(view.get(), Qt::BackButton, Qt::NoModifier, QPoint(10, 10));
    Tick();
    Tick();
    const QBX_WorldRect between = Window();
    QTest::mousePress(view.get(), Qt::BackButton, Qt::NoModifier, QPoint(10, 10));
    for (int step = 2; step <= 9; ++step)
        Tick();
    const QBX_WorldRect after = Window();
    const double w = between.right - between.left;
    EXPECT_GE(after.right - after.left, 8 * w * (1 - 1e-9));
}

TEST_F(AnimatedZoomTest, TooSlowStepsJumpToTheTargetAndStop)
{
    QTest::mousePress(view.get(), Qt::BackButton, Qt::NoModifier, QPoint(10, 10));
    const QBX_WorldRect before = Window();
    now += 4; // exactly four seconds: the animation goes on
    Tick();
    EXPECT_TRUE(view->IsZoomAnimating());
    now += 1;
    Tick();
    EXPECT_FALSE(view->IsZoomAnimating());
    const double w = before.right - before.left;
    EXPECT_GE(Window().right - Window().left, 8 * w * (1 - 1e-9));
}

TEST_F(AnimatedZoomTest, ReleasingOrDoubleClickingASideButtonChangesNothing)
{
    const QBX_WorldRect before = Window();
    QTest::mouseRelease(view.get(), Qt::ForwardButton, Qt::NoModifier, QPoint(50, 50));
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(50, 50),
                            view->mapToGlobal(QPointF(50, 50)), Qt::BackButton, Qt::BackButton,
                            Qt::NoModifier);
    QApplication::sendEvent(view.get(), &doubleClick);
    EXPECT_FALSE(view->IsZoomAnimating());
    EXPECT_EQ(Window().left, before.left);
    EXPECT_EQ(Window().right, before.right);
}

} // namespace
