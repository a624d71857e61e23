// Ortho on the example model the program ships with, as a new user meets it: the mesh and the
// grid hidden (also after being shown and hidden again), object snap switched off at the status
// bar, snapping on or off. A Line tool's second click less than 12 pixels off the first point's
// row or column is aligned with it; farther off the line follows the mouse.
#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "geometry/manager/entity_manager.h"
#include "shell/main_frame.h"
#include "shell/status_bar.h"
#include "tools/measure.h"
#include "views/results_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace mainroad;

namespace {

constexpr int kAddLineTool = 44148;
constexpr int kDisplayElements = 44094;
constexpr int kLineTool = 12055;

using M = QBX_EntityManagerBase;

class MainRoadOrthoExampleTest : public MainRoadTest
{
protected:
    QPoint Pixel(double x, double y) const { return view->GetTransform().WorldToScreen(x, y); }
    QPointF World(QPoint pixel) const { return view->GetTransform().ScreenToWorldPoint(pixel); }
    void ClickPane(int pane)
    {
        CStatusPane *widget = MainFrame()->GetMainStatusBar()->GetPane(pane);
        ASSERT_NE(widget, nullptr) << pane;
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QApplication::processEvents();
    }
    // Tools > Add Tool > Line, a click at the world point, the mouse moved by the step in pixels
    // and a click there: the line's two ends and the world point of the second click.
    struct Drawn
    {
        CGeoPoint first, second;
        QPointF clicked;
    };
    Drawn DrawLine(QPointF first, QPoint step)
    {
        EXPECT_TRUE(ChooseFromMenuWithMouse(kAddLineTool));
        QApplication::processEvents();
        const QPoint from = Pixel(first.x(), first.y());
        const QPoint to = from + step;
        Drawn drawn {CGeoPoint::Unset(), CGeoPoint::Unset(), World(to)};
        QTest::mouseMove(view, from);
        QTest::mouseClick(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, from + step / 2);
        QTest::mouseMove(view, to);
        QTest::mouseClick(view, Qt::LeftButton, {}, to);
        QApplication::processEvents();
        EXPECT_EQ(doc->GetMouseMode(), 5010);
        const std::vector<CMeasure *> lines = ToolsOfKind(*doc, kLineTool);
        if (!lines.empty()) {
            drawn.first = lines.back()->GetStartPoint();
            drawn.second = lines.back()->GetEndPoint();
        }
        return drawn;
    }

    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

} // namespace

TEST_F(MainRoadOrthoExampleTest, ALineNearTheFirstPointsRowOrColumnIsAligned)
{
    const QString shipped = QStringLiteral(LUMISCOPE_BINARY_DIR "/examples/tunnel.fez");
    ASSERT_TRUE(QFileInfo::exists(shipped)) << "build the examples first";
    const QString example = path("example/tunnel.fez");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(example).path()));
    ASSERT_TRUE(QFile::copy(shipped, example));
    view = OpenZoomedResultsView(example, doc);
    ASSERT_NE(view, nullptr);
    CEntityManager &entities = doc->GetEntityManagerObject();

    // The mesh and the grid shown and hidden again, object snap off.
    ASSERT_FALSE(view->m_DisplaySettings.m_elements);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(ClickToolButton(kDisplayElements));
        ClickPane(CMainFrame::kGridPane);
    }
    ASSERT_FALSE(view->m_DisplaySettings.m_elements);
    ASSERT_EQ(entities.GetGridState(), M::kGridHidden);
    ClickPane(CMainFrame::kOsnapPane);
    ASSERT_FALSE(entities.IsDrawingAidOn(M::kAidObjectSnap));
    ASSERT_TRUE(entities.IsDrawingAidOn(M::kAidOrtho));

    struct Case
    {
        bool snap;
        QPointF first; // world point of the first click
        QPoint step; // from the first click to the second, in pixels
        bool aligned;
    };
    const Case cases[] = {
        {false, {-30, 25}, {160, 8}, true},    {true, {-30, 15}, {160, -11}, true},
        {true, {25, 35}, {10, 150}, true},     {false, {20, -15}, {-9, -140}, true},
        {false, {-30, -30}, {160, 13}, false}, {true, {30, 0}, {-12, 140}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.snap ? "snap" : "no snap") << " step " << c.step.x()
                                        << ", " << c.step.y());
        SwitchSnapWithPane(c.snap);
        const auto [first, second, clicked] = DrawLine(c.first, c.step);
        ASSERT_NE(second.x, DBL_MAX);
        ASSERT_LT(std::abs(clicked.x()), 45.0);
        ASSERT_LT(std::abs(clicked.y()), 45.0);
        const bool row = std::abs(c.step.y()) < std::abs(c.step.x());
        const double pixel = view->GetTransform().PixelsToWorldLength(1);
        // Along the move the line ends where the mouse was; across it, on the first point's row
        // or column when aligned.
        EXPECT_NEAR(row ? second.x : second.y, row ? clicked.x() : clicked.y(), pixel);
        if (c.aligned)
            EXPECT_EQ(row ? second.y : second.x, row ? first.y : first.x);
        else
            EXPECT_NEAR(row ? second.y : second.x, row ? clicked.y() : clicked.x(), pixel);
    }
}
