// Drawing tools on the example tunnel, added the way a user adds them: Tools > Add Tool >
// Dimension Length from the menu bar and the Rectangle button of the toolbar, each followed by
// clicks on the results view. Save Tools & Lines (Ctrl+S) writes them beside the model, and they
// are back, point for point, when the model is opened again.
#include "main_road_support.h"

#include "dialogs/format_tool_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/app/module_dialogs.h"
#include "geometry/manager/entity_manager.h"
#include "support/dialog_controls.h"
#include "tools/measure.h"
#include "views/results_view.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace mainroad;

namespace {

class MainRoadDrawingToolsTest : public MainRoadTest
{
protected:
    void TearDown() override
    {
        CDoModal::SetExecHook({});
        MainRoadTest::TearDown();
    }
    bool Open(const QString &file)
    {
        view = OpenResultsView(file, doc);
        return view != nullptr;
    }
    QPoint Pixel(double x, double y) const { return view->GetTransform().WorldToScreen(x, y); }
    void Click(double x, double y)
    {
        QTest::mouseClick(view, Qt::LeftButton, {}, Pixel(x, y));
        QApplication::processEvents();
    }
    std::vector<CMeasure *> Tools(int kind) const { return ToolsOfKind(*doc, kind); }
    // The point lies within a few pixels of the world point (the cursor may snap).
    void ExpectNear(const CGeoPoint &point, double x, double y) const
    {
        const QPoint a = Pixel(point.x, point.y);
        const QPoint b = Pixel(x, y);
        EXPECT_LE((a - b).manhattanLength(), 12) << point.x << " " << point.y;
    }

    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

struct KeptTool
{
    int kind;
    std::vector<CGeoPoint> points;
    CMeasureStyle style;
};

KeptTool Keep(const CMeasure &tool)
{
    KeptTool kept {tool.GetToolKind(), {}, tool.GetStyle()};
    for (int i = 0; i < tool.GetNumVertices(); ++i)
        kept.points.push_back(CGeoPoint(tool.GetVertex(i).x, tool.GetVertex(i).y));
    return kept;
}

TEST_F(MainRoadDrawingToolsTest, DimensionAndRectangleAddedWithClicksSurviveSaveAndReopen)
{
    const fixtures::FixtureResult fx = KirschTunnel(600).write(path("tools"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    ASSERT_TRUE(Open(fx.modelFile));

    // Dimension Length: the two points measured, then the place of the dimension line.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44274));
    Click(-20, -15);
    Click(15, -15);
    Click(0, -22);
    const std::vector<CMeasure *> dimensions = Tools(CMeasure::kDimLength);
    ASSERT_EQ(dimensions.size(), 1u) << Said().toStdString();
    ExpectNear(dimensions[0]->GetStartPoint(), -20, -15);
    ExpectNear(dimensions[0]->GetEndPoint(), 15, -15);
    EXPECT_GE(dimensions[0]->GetNumVertices(), 3);
    EXPECT_NEAR(dimensions[0]->GetLength(), 35, 2);

    // Rectangle from its toolbar button: two opposite corners.
    ASSERT_TRUE(ClickToolButton(44147));
    Click(-10, 10);
    Click(12, 20);
    const std::vector<CMeasure *> rectangles = Tools(CMeasure::kRectangle);
    ASSERT_EQ(rectangles.size(), 1u) << Said().toStdString();
    ExpectNear(rectangles[0]->GetStartPoint(), -10, 10);
    ExpectNear(rectangles[0]->GetEndPoint(), 12, 20);

    TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Kept after the save, which names the picture of every tool as none.
    const KeptTool dimension = Keep(*dimensions[0]);
    const KeptTool rectangle = Keep(*rectangles[0]);
    const QString tools = QFileInfo(fx.modelFile).path() + "/"
        + QFileInfo(fx.modelFile).completeBaseName() + ".vxt";
    ASSERT_TRUE(QFile::exists(tools)) << Said().toStdString();

    app->GetMdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    ASSERT_TRUE(Open(fx.modelFile));
    for (const KeptTool &kept : {dimension, rectangle}) {
        SCOPED_TRACE(kept.kind);
        const std::vector<CMeasure *> back = Tools(kept.kind);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_TRUE(back[0]->GetStyle() == kept.style);
        ASSERT_EQ(back[0]->GetNumVertices(), int(kept.points.size()));
        for (int i = 0; i < back[0]->GetNumVertices(); ++i) {
            // Written with 15 significant digits.
            EXPECT_NEAR(back[0]->GetVertex(i).x, kept.points[std::size_t(i)].x, 1e-12);
            EXPECT_NEAR(back[0]->GetVertex(i).y, kept.points[std::size_t(i)].y, 1e-12);
        }
    }
}

TEST_F(MainRoadDrawingToolsTest, FormatFromTheToolsPopupAndFromADoubleClick)
{
    const fixtures::FixtureResult fx = KirschTunnel(600).write(path("format"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    ASSERT_TRUE(Open(fx.modelFile));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44148)); // Line
    Click(-20, 12);
    Click(20, 12);
    const std::vector<CMeasure *> lines = Tools(CMeasure::kLine);
    ASSERT_EQ(lines.size(), 1u);
    CMeasure *line = lines[0];
    doc->SetMouseMode(5010);

    // The dialog chooses weight 4 and takes OK with its button.
    int shown = 0;
    CDoModal::SetExecHook([&shown](QDialog &dialog) {
        ++shown;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Format Tool"));
        dialogcontrols::Choose(dialog, CFormatToolDlg::kWeight, 3);
        QTest::mouseClick(dialogcontrols::Control<QPushButton>(dialog, 1), Qt::LeftButton);
        return dialog.result() == QDialog::Accepted ? CDoModal::kOk : CDoModal::kCancel;
    });
    const QPoint onLine = Pixel(0, 12);
    ASSERT_TRUE(ChooseFromContextMenu(view, onLine, 44154));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(line->GetLineWeight(), 4);

    // A double click on the line opens it again; Cancel leaves the line as it was.
    CDoModal::SetExecHook([&shown](QDialog &dialog) {
        ++shown;
        dialog.show();
        dialogcontrols::Choose(dialog, CFormatToolDlg::kWeight, 8);
        QTest::mouseClick(dialogcontrols::Control<QPushButton>(dialog, 2), Qt::LeftButton);
        return CDoModal::kCancel;
    });
    QTest::mouseClick(view, Qt::LeftButton, {}, onLine);
    QTest::mouseDClick(view, Qt::LeftButton, {}, onLine);
    QApplication::processEvents();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(line->GetLineWeight(), 4);
}

} // namespace
