// Drawing tools on the real main window with the example tunnel open: each tool is added through
// its menu item, the view's own mouse events and the coordinates typed in the command box; it is
// then picked, dragged by a grip and deleted, and the tools file follows what the user did.
#include "main_road_support.h"

#include "document/lumiscope_doc.h"
#include "platform/file_access.h"
#include "shell/main_frame.h"
#include "tools/tool_kinds.h"
#include "views/results_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace mainroad;

namespace {

class MainRoadToolsTest : public MainRoadTest
{
protected:
    bool OpenTunnel()
    {
        fx = KirschTunnel(1200).archive().write(path("tunnel"));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        view = OpenResultsView(fx.archiveFile, doc);
        return view != nullptr;
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    void Click(QPoint at)
    {
        Mouse(QEvent::MouseMove, at, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    QPoint Pixel(double x, double y) { return view->GetTransform().WorldToScreen(x, y); }
    // Where the document's snapping puts a click at the pixel.
    CGeoPoint Snapped(QPoint pixel)
    {
        view->ResetCursorPoint();
        return view->GetSnappedPoint(pixel.x(), pixel.y());
    }
    // Types the text into the command box and presses Enter there.
    void TypeInBox(const QString &text)
    {
        ActivateMainWindow();
        MainFrame()->GetCommandBox()->setFocus();
        QTest::keyClicks(MainFrame()->GetCommandBox(), text);
        QTest::keyClick(MainFrame()->GetCommandBox(), Qt::Key_Return);
        QApplication::processEvents();
    }
    std::vector<CMeasure *> Tools() const
    {
        std::vector<CMeasure *> found;
        CEntityManager &entities = doc->GetEntityManagerObject();
        for (int i = 0; i < entities.GetEntityCount(); ++i)
            if (auto *tool = dynamic_cast<CMeasure *>(entities.GetEntity(i)))
                found.push_back(tool);
        return found;
    }

    fixtures::FixtureResult fx;
    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

struct TwoPointCase
{
    const char *name;
    int id;
    int kind;
};

} // namespace

TEST_F(MainRoadToolsTest, TwoPointToolsTakeAClickAndTypedCoordinates)
{
    ASSERT_TRUE(OpenTunnel());
    const TwoPointCase cases[] = {
        {"Line", 44148, CMeasure::kLine},
        {"Rectangle", 44147, CMeasure::kRectangle},
        {"Circle", 44146, CMeasure::kCircle},
    };
    for (const TwoPointCase &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = Tools().size();
        ASSERT_TRUE(ChooseFromMenuWithMouse(c.id));
        const QPoint first = Pixel(-30, 30);
        Click(first);
        const std::vector<CMeasure *> tools = Tools();
        ASSERT_EQ(tools.size(), before + 1);
        CMeasure *tool = tools.back();
        EXPECT_EQ(tool->GetToolKind(), c.kind);
        // The rubber band follows the mouse, then the typed point ends the tool.
        Mouse(QEvent::MouseMove, Pixel(10, 10), Qt::NoButton);
        EXPECT_EQ(tool->GetEndPoint(), Snapped(Pixel(10, 10)));
        TypeInBox("12.5, -7.25");
        EXPECT_EQ(doc->GetMouseMode(), 5010);
        EXPECT_EQ(doc->GetNewTool(), nullptr);
        EXPECT_EQ(tool->GetEndPoint(), CGeoPoint(12.5, -7.25));
        EXPECT_EQ(tool->GetStartPoint(), Snapped(first));
        EXPECT_TRUE(tool->IsSelectable());
        EXPECT_TRUE(view->AreToolsModified());
    }
}

TEST_F(MainRoadToolsTest, PolygonAndWaterLevelArePlacedByClicksAndDone)
{
    ASSERT_TRUE(OpenTunnel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44280)); // PolyGon
    ASSERT_EQ(doc->GetMouseMode(), 5076);
    TypeInBox("0, 0");
    TypeInBox("20, 0");
    TypeInBox("20, 20");
    // Enter in an empty command box ends the polygon.
    TypeInBox("");
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    std::vector<CMeasure *> tools = Tools();
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0]->GetToolKind(), CMeasure::kPolyGon);
    ASSERT_EQ(tools[0]->GetNumVertices(), 3);
    EXPECT_EQ(tools[0]->GetVertex(2).x, 20);
    EXPECT_EQ(tools[0]->GetVertex(2).y, 20);

    ASSERT_TRUE(ChooseFromMenuWithMouse(44308)); // Water Level
    TypeInBox("5, 40");
    tools = Tools();
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[1]->GetToolKind(), CMeasure::kWaterSymbol);
    EXPECT_EQ(tools[1]->GetStartPoint(), CGeoPoint(5, 40));
}

TEST_F(MainRoadToolsTest, PickedRectangleIsDraggedByItsCornerThenDeleted)
{
    ASSERT_TRUE(OpenTunnel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44147));
    TypeInBox("-20, 20");
    TypeInBox("20, -20");
    ASSERT_EQ(Tools().size(), 1u);
    CMeasure *rectangle = Tools()[0];

    // A click on its edge picks it; a press on a corner grip drags that corner.
    Click(Pixel(0, 20));
    ASSERT_EQ(doc->GetMouseMode(), 5009);
    ASSERT_EQ(doc->GetSelectedTool(), rectangle);
    Mouse(QEvent::MouseButtonPress, Pixel(20, -20), Qt::LeftButton);
    ASSERT_EQ(doc->GetMouseMode(), 5008);
    Mouse(QEvent::MouseMove, Pixel(30, -30), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Pixel(30, -30), Qt::NoButton);
    EXPECT_EQ(rectangle->GetEndPoint(), Snapped(Pixel(30, -30)));
    EXPECT_NE(rectangle->GetEndPoint(), CGeoPoint(20, -20));
    EXPECT_EQ(rectangle->GetStartPoint(), CGeoPoint(-20, 20));

    // Saved beside the model, deleted, saved again: the file goes with the last tool.
    doc->SetMouseMode(5010);
    ASSERT_TRUE(view->SaveToolsAndLines());
    const QString file = view->GetToolsFilePath();
    ASSERT_TRUE(platform::StatFile(file).exists);
    Click(Pixel(0, 20));
    ASSERT_EQ(doc->GetSelectedTool(), rectangle);
    view->SendDeleteKey();
    EXPECT_TRUE(Tools().empty());
    TypeKeys(QKeySequence("Ctrl+S"));
    QApplication::processEvents();
    EXPECT_FALSE(platform::StatFile(file).exists);
}
