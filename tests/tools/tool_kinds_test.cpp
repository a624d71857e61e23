// Line and shape tools: geometry rules, picking, drawing with their style on a recording device,
// the tools-file round trip of every kind and the style defaults of a kind.
#include "framework/view/view_transform.h"
#include "geometry/entities/entity_codes.h"
#include "geometry/manager/entity_manager.h"
#include "tools/angle_dimension.h"
#include "tools/tool_entity.h"
#include "tools/tool_kinds.h"
#include "tools/tools_file.h"

#include "recording_paint_device.h"
#include "said_messages.h"
#include "temp_environment.h"

#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

using testsupport::PaintCall;
using testsupport::RecordingPaintDevice;

namespace {

// A transform of 10 pixels per world unit over a 400 x 400 window showing x and y from 0 to 40.
struct Viewport
{
    // World y runs up while screen y runs down: (0, 40) maps to pixel (0, 0) and (40, 0) to (400,
    // 400).
    Viewport()
    {
        transform.SetViewportOrigin(0, 0);
        transform.SetViewportSize(400, 400);
        transform.SetWorldOrigin(0, 40);
        transform.SetWorldSize(40, 40);
    }
    CViewTransform transform;
};

} // namespace

TEST(ShapeTools, HandleCursorsFollowTheDirectionTheShapeWasDrawnIn)
{
    Viewport v;
    ASSERT_EQ(v.transform.WorldToScreen(0, 40), QPoint(0, 0));
    ASSERT_EQ(v.transform.WorldToScreen(40, 0), QPoint(400, 400));
    CMeasure_Rectangle rectangle;
    // Drawn from top-left to bottom-right.
    rectangle.SetStartPoint(10, 30);
    rectangle.SetEndPoint(30, 10);
    // The handle's world point is turned into its screen pixel and the cursor is asked for there,
    // so each cursor is tested right on its handle.
    auto cursorAt = [&](int handle) {
        const CGeoPoint p = rectangle.GetHandlePoint(handle);
        return rectangle.GetCursor(v.transform, v.transform.WorldToScreen(p.x, p.y));
    };
    // Drawn top-left to bottom-right, handles 0 and 4 lie on one diagonal and handle 2 on the
    // other. Handle 1 gives a vertical resize and handle 3 a horizontal one.
    EXPECT_EQ(cursorAt(0), CursorId::SizeNWSE);
    EXPECT_EQ(cursorAt(4), CursorId::SizeNWSE);
    EXPECT_EQ(cursorAt(2), CursorId::SizeNESW);
    EXPECT_EQ(cursorAt(1), CursorId::SizeNS);
    EXPECT_EQ(cursorAt(3), CursorId::SizeWE);
    // Drawn from bottom-left to top-right the pairs swap.
    rectangle.SetStartPoint(10, 10);
    rectangle.SetEndPoint(30, 30);
    EXPECT_EQ(cursorAt(0), CursorId::SizeNESW);
    EXPECT_EQ(cursorAt(2), CursorId::SizeNWSE);
}

TEST(ShapeTools, DraggingTheHandleAtEndXStartYMovesThoseTwoCoordinates)
{
    Viewport v;
    CMeasure_Rectangle rectangle;
    rectangle.SetStartPoint(10, 30);
    rectangle.SetEndPoint(30, 10);
    // Handle 2 sits at (end x, start y) = (30, 30). Dragging it to (35, 33) moves end x to 35 and
    // start y to 33, leaving start x and end y unchanged.
    const QPoint handle = v.transform.WorldToScreen(30, 30);
    ASSERT_TRUE(rectangle.HitTest(v.transform, handle));
    EXPECT_EQ(rectangle.GetPickedHandle(), 2);
    rectangle.DragTo(35, 33);
    EXPECT_EQ(rectangle.GetStartPoint(), CGeoPoint(10, 33));
    EXPECT_EQ(rectangle.GetEndPoint(), CGeoPoint(35, 10));
}

TEST(ShapeTools, OnlyFilledOrHatchedShapesArePickedInside)
{
    Viewport v;
    // At the centre (20, 20) an outline-only shape misses. Once hatched, the same click picks the
    // whole shape rather than a vertex.
    for (const int kind : {CMeasure::kRectangle, CMeasure::kCircle}) {
        SCOPED_TRACE(kind);
        auto shape = CMeasure::Create(kind);
        shape->SetStartPoint(10, 10);
        shape->SetEndPoint(30, 30);
        const QPoint centre = v.transform.WorldToScreen(20, 20);
        EXPECT_FALSE(shape->HitTest(v.transform, centre));
        shape->SetHatchedInterior(true);
        EXPECT_TRUE(shape->HitTest(v.transform, centre));
        EXPECT_EQ(shape->GetPickedVertex(), kPickedWhole);
    }
}

TEST(ShapeTools, PageBreakKeepsThePageProportionsAndItsMargins)
{
    CMeasure_PageBreak page;
    page.SetStartPoint(0, 0);
    page.SetEndPoint(7, -3);
    // From (0, 0) to (7, -3) the end is constrained to (7, -7), a square in the direction drawn.
    // The sheet around it is 8.5 wide and 11 high: 0.75 is added on each side of x 0 to 7, and 2
    // above and below y -7 to 0.
    EXPECT_EQ(page.GetConstrainedEndPoint(), CGeoPoint(7, -7));
    const QRectF sheet = page.GetPageRect();
    EXPECT_DOUBLE_EQ(sheet.left(), -0.75);
    EXPECT_DOUBLE_EQ(sheet.right(), 7.75);
    EXPECT_DOUBLE_EQ(sheet.top(), -9);
    EXPECT_DOUBLE_EQ(sheet.bottom(), 2);
}

TEST(LineTools, PolygonGivesItsAreaAndPolylineItsLengthAsDataTips)
{
    CMeasure_PolyGon polygon;
    // The triangle's area is 4 x 3 / 2 = 6. A two-vertex polygon gives an empty tip, which shows
    // the text is replaced on each call. The polyline's length is 5 + 1 = 6.
    polygon.SetVertexPoints(CGeoPointArray({{0, 0}, {4, 0}, {4, 3}}));
    QString text;
    polygon.get_data_tip_text(0, 0, kDataTipQuery, nullptr, text);
    EXPECT_EQ(text, "Area of Polygon\n6.000 ");
    polygon.SetVertexPoints(CGeoPointArray({{0, 0}, {4, 0}}));
    polygon.get_data_tip_text(0, 0, kDataTipQuery, nullptr, text);
    EXPECT_TRUE(text.isEmpty());
    CMeasure_PolyLine polyline;
    polyline.SetVertexPoints(CGeoPointArray({{0, 0}, {3, 4}, {3, 5}}));
    polyline.get_data_tip_text(0, 0, kDataTipQuery, nullptr, text);
    EXPECT_EQ(text, "Length of Polyline\n6.000 ");
}

TEST(LineTools, ToolsDrawWithTheirArrowsHatchingAndFill)
{
    Viewport v;
    RecordingPaintDevice device(400, 400);
    QPainter painter(&device);

    CMeasure_Line line;
    line.SetStartPoint(5, 5);
    line.SetEndPoint(35, 5);
    line.SetArrowAtHead(true);
    line.SetArrowAtTail(true);
    line.SetLineWeight(3);
    // Arrows at both ends draw two solid-filled polygons.
    line.Draw(painter, v.transform);
    // Two filled arrow heads.
    int heads = 0;
    for (const PaintCall &call : device.callsOf(PaintCall::Kind::Polygon))
        heads += call.brush.style() == Qt::SolidPattern ? 1 : 0;
    EXPECT_EQ(heads, 2);

    device.clear();
    CMeasure_PolyGon polygon;
    polygon.SetVertexPoints(CGeoPointArray({{10, 10}, {30, 10}, {20, 30}}));
    polygon.SetHatchedInterior(true);
    polygon.SetHatchStyleIndex(5);
    // Hatch index 5 draws a diagonal cross pattern in the fill colour. 0x0000FF, read as
    // 0x00BBGGRR, is red (255, 0, 0).
    polygon.SetFillColor(0x0000FF);
    polygon.Draw(painter, v.transform);
    const auto polygons = device.callsOf(PaintCall::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].brush.style(), Qt::DiagCrossPattern);
    EXPECT_EQ(polygons[0].brush.color(), QColor(255, 0, 0));

    // Without its outline a filled rectangle draws its fill only.
    device.clear();
    CMeasure_Rectangle rectangle;
    rectangle.SetStartPoint(10, 10);
    rectangle.SetEndPoint(20, 20);
    rectangle.SetFilled(true);
    rectangle.SetExteriorLine(false);
    // The fill comes as one rects call with a solid brush and no pen.
    rectangle.Draw(painter, v.transform);
    const auto rects = device.callsOf(PaintCall::Kind::Rects);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].brush.style(), Qt::SolidPattern);
    EXPECT_EQ(rects[0].pen.style(), Qt::NoPen);

    // The page break's page is drawn see-through.
    device.clear();
    CMeasure_PageBreak page;
    page.SetStartPoint(10, 30);
    page.SetEndPoint(20, 20);
    // The page is drawn as one image call.
    page.Draw(painter, v.transform);
    EXPECT_EQ(device.callsOf(PaintCall::Kind::Image).size(), 1u);
}

TEST(LineTools, WaterLevelIsPickedOnItsSymbolOnly)
{
    Viewport v;
    CMeasure_WaterSymbol water;
    water.SetStartPoint(20, 20);
    water.SetEndPoint(30, 30);
    RecordingPaintDevice device(400, 400);
    QPainter painter(&device);
    water.Draw(painter, v.transform);
    // After drawing, the end point reads (20, 20), the start, not the (30, 30) that was set. A
    // click 8 pixels above it hits the symbol, and one 40 pixels to the right misses.
    EXPECT_EQ(water.GetEndPoint(), CGeoPoint(20, 20));
    const QPoint at = v.transform.WorldToScreen(20, 20);
    EXPECT_TRUE(water.HitTest(v.transform, at + QPoint(0, -8)));
    EXPECT_FALSE(water.HitTest(v.transform, at + QPoint(40, 0)));
}

class ToolKindFiles : public TempEnvironment
{
protected:
    // Reader and writer messages are collected in said through SaidMessages.
    testsupport::SaidMessages messages;
    QStringList &said = messages.said;
};

TEST_F(ToolKindFiles, EveryKindWithAWordReadsBackAndWritesTheSameFile)
{
    CEntityManager written;
    // Every id from kMeasure to kWaterSymbol is tried, and ids without a tool are skipped. x =
    // kind - 12000 and y = kind / 1000 give each tool its own end points.
    for (int kind = CMeasure::kMeasure; kind <= CMeasure::kWaterSymbol; ++kind) {
        auto tool = CMeasure::Create(kind);
        if (!tool)
            continue;
        tool->SetStartPoint(kind - 12000, 2.5);
        tool->SetEndPoint(-1, kind / 1000.0);
        tool->SetLineWeight(4);
        tool->SetPenLineStyle(2);
        tool->SetHatchedInterior(true);
        tool->SetArrowAtTail(true);
        tool->SetPenColor(0x102030);
        tool->SetRotation(33);
        // Only the multi-vertex kinds get a third vertex, at (9, 9).
        if (kind == CMeasure::kPolyLine || kind == CMeasure::kPolyGon || kind == CMeasure::kPencil)
            tool->SetVertexXY(2, 9, 9);
        written.AddEntity(std::move(tool), false);
    }
    CToolsFile file;
    file.toolKind = 6048;
    file.queryKind = 6047;
    file.settingsKey = "Software\\Test\\EditTools\\";
    ASSERT_TRUE(file.WriteFile(&written, path("a.vxt")));

    CEntityManager read;
    // The file is read back with a null first argument into a fresh manager.
    ASSERT_TRUE(file.ReadFile(nullptr, &read, path("a.vxt")));
    // The picture without a file is kept (and written back) after a warning.
    EXPECT_EQ(said.join('\n').count("Unable to load image file: NO_FILE_LOADED"), 1)
        << said.join('\n').toStdString();
    // Every kind but the page break, which has no word in the file and is left out of it.
    ASSERT_EQ(read.GetEntityCount(), written.GetEntityCount() - 1);
    for (int i = 0; i < read.GetEntityCount(); ++i) {
        auto *tool = dynamic_cast<CMeasure *>(read.GetEntity(i));
        ASSERT_TRUE(tool);
        SCOPED_TRACE(tool->GetToolKind());
        EXPECT_NE(tool->GetToolKind(), CMeasure::kPageBreak);
        EXPECT_EQ(tool->GetLineWeight(), 4);
        EXPECT_EQ(tool->GetPenLineStyle(), 2);
        EXPECT_TRUE(tool->IsArrowAtTail());
        EXPECT_EQ(tool->GetRotation(), 33);
        EXPECT_EQ(tool->GetPenColor(), 0x102030u);
        EXPECT_EQ(tool->GetStartPoint().y, 2.5);
        // An angle dimension whose third point was never placed keeps it unset.
        if (auto *angle = dynamic_cast<CMeasure_DimAngle *>(tool))
            EXPECT_FALSE(angle->IsThirdPointSet());
    }
    // Writing what was read must give a byte-for-byte copy of a.vxt. So every field survives the
    // round trip, including the unset third point and the picture that has no file.
    ASSERT_TRUE(file.WriteFile(&read, path("b.vxt")));
    QFile a(path("a.vxt"));
    QFile b(path("b.vxt"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(ToolKindFiles, StyleDefaultsSavedFromAToolReachTheNextToolOfTheKind)
{
    CMeasure_PolyGon formatted;
    formatted.SetSettingsKey("Software\\Test\\EditTools\\");
    formatted.SetLineWeight(6);
    formatted.SetFilled(true);
    formatted.SetFillColor(0x00FF00);
    formatted.SetPenColor(0x0000FF);
    // SaveDefaults stores the polygon's style under the settings key for its kind.
    formatted.SaveDefaults();

    // A polygon made afterwards loads weight 6, the fill and both colours from that key. A
    // polyline reads its own kind's key and keeps weight 1.
    auto next = CMeasure::Create(CMeasure::kPolyGon);
    next->SetSettingsKey("Software\\Test\\EditTools\\");
    next->LoadDefaults();
    EXPECT_EQ(next->GetLineWeight(), 6);
    EXPECT_TRUE(next->IsFilled());
    EXPECT_EQ(next->GetFillColor(), 0x00FF00u);
    EXPECT_EQ(next->GetPenColor(), 0x0000FFu);
    // Another kind keeps its own defaults.
    auto line = CMeasure::Create(CMeasure::kPolyLine);
    line->SetSettingsKey("Software\\Test\\EditTools\\");
    line->LoadDefaults();
    EXPECT_EQ(line->GetLineWeight(), 1);
}

TEST(ToolEntity, CollectsPointsWithAMovingEnd)
{
    QBX_ToolEntity entity;
    EXPECT_FALSE(entity.IsSelectable());
    // The first CommitPoint makes two vertices: the fixed point and a moving end.
    entity.CommitPoint(1, 1);
    EXPECT_EQ(entity.GetNumVertices(), 2);
    entity.CommitPoint(2, 3);
    ASSERT_EQ(entity.GetNumVertices(), 3);
    EXPECT_EQ(entity.GetLastFixedPoint(), CGeoPoint(2, 3));
    // MoveLastVertex moves only the end, so anchor 0 stays at the last fixed point (2, 3).
    entity.MoveLastVertex(5, 5);
    EXPECT_EQ(entity.GetAnchorPoint(0), CGeoPoint(2, 3));
    // The first undo removes the fixed point (2, 3) and keeps the moving end at x = 5. A second
    // undo leaves the count at 2.
    entity.UndoLastPoint();
    ASSERT_EQ(entity.GetNumVertices(), 2);
    EXPECT_EQ(entity.GetVertex(1).x, 5);
    entity.UndoLastPoint();
    EXPECT_EQ(entity.GetNumVertices(), 2);

    entity.SetTool(CMeasure::Create(CMeasure::kLine));
    // The second SetTool replaces the first tool. ReleaseTool hands back the rectangle with one
    // vertex and leaves the entity with no tool.
    entity.SetTool(CMeasure::Create(CMeasure::kRectangle));
    std::unique_ptr<CMeasure> tool = entity.ReleaseTool();
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->GetToolKind(), CMeasure::kRectangle);
    EXPECT_EQ(tool->GetNumVertices(), 1);
    EXPECT_EQ(entity.GetTool(), nullptr);

    QBX_ToolEntity single;
    single.AppendPoint(1, 1);
    // A point appended without committing gives no fixed point, so GetLastFixedPoint is Unset.
    EXPECT_EQ(single.GetLastFixedPoint(), CGeoPoint::Unset());
    single.SetClosedOnce(true);
    // After a first SetClosedOnce, later calls are ignored until ClearClosedOnce; after that, a
    // new value takes effect again.
    single.SetClosedOnce(false);
    EXPECT_TRUE(single.IsClosed());
    single.ClearClosedOnce();
    single.SetClosedOnce(false);
    EXPECT_FALSE(single.IsClosed());
}
