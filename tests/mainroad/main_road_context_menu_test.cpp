// The right-click pop-ups of the results window on the real main window with a generated model
// open: the right button is pressed on the window as a user presses it, the pop-up that opens is
// read (title, items, enabled and checked states) or an item is chosen with the mouse, and what
// the item did is checked: the mode, the drawing aids, the tools, the clipboard's text or picture.
#include "main_road_support.h"

#include "display/contour_settings.h"
#include "display/ent_legend.h"
#include "display/ent_stress_block.h"
#include "document/lumiscope_doc.h"
#include "fixtures/support_fixture.h"
#include "framework/app/entity_manager_base.h"
#include "framework/draw/colour_helpers.h"
#include "geometry/entities/entity_codes.h"
#include "geometry/manager/entity_manager.h"
#include "model/results_bolt.h"
#include "reports/dxf_commands.h"
#include "results/result_line.h"
#include "results/results_mesh.h"
#include "shell/main_frame.h"
#include "shell/option_panels.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "views/results_view.h"
#include "widgets/rollup_dialog.h"

#include "support/outside_reader.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeySequence>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace mainroad;

namespace {

class MainRoadContextMenuTest : public MainRoadTest
{
protected:
    CLumiscopeView *OpenModel(const fixtures::FixtureBuilder &builder, const QString &name)
    {
        fx = builder.write(path(name));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        StartApp();
        CLumiscopeDoc *doc
            = OpenThroughFileOpen(fx.archiveFile.isEmpty() ? fx.modelFile : fx.archiveFile);
        EXPECT_NE(doc, nullptr) << Said().toStdString();
        QApplication::processEvents();
        auto *view = app ? dynamic_cast<CLumiscopeView *>(app->GetActiveResultsView()) : nullptr;
        if (view) {
            EXPECT_TRUE(ChooseFromMenuWithMouse(44003)); // zoom all
            QApplication::processEvents();
        }
        return view;
    }
    static QPoint Screen(CLumiscopeView *view, double x, double y)
    {
        return view->GetTransform().WorldToScreen(x, y);
    }
    // Inside the model, clear of the opening, the material boundary and the outline.
    static QPoint EmptySpace(CLumiscopeView *view) { return Screen(view, 38, -30); }

    // A line drawing tool finished in the window, as the line mode leaves it.
    static CMeasure *AddLine(CLumiscopeView *view, QPointF a, QPointF b)
    {
        CLumiscopeDoc *doc = view->GetLumiscopeDoc();
        CMeasure *tool = doc->CreateNewTool(CMeasure::kLine);
        if (!tool)
            return nullptr;
        doc->SetNewToolOwner(view);
        tool->SetStartPoint(a.x(), a.y());
        tool->SetEndPoint(b.x(), b.y());
        tool->RecalcExtents();
        doc->FinishNewTool();
        view->Invalidate(true);
        QApplication::processEvents();
        return tool;
    }

    fixtures::FixtureResult fx;

    // Chooses the picture format under Analysis, then Edit > Copy; the clipboard's picture.
    QImage CopyAs(int format)
    {
        EXPECT_TRUE(ChooseFromMenuWithMouse(format));
        QApplication::clipboard()->clear();
        EXPECT_TRUE(ChooseFromMenuWithMouse(57634)); // Edit > Copy
        return qvariant_cast<QImage>(QApplication::clipboard()->mimeData()->imageData())
            .convertToFormat(QImage::Format_RGB32);
    }
};

// Every mouse mode opens its pop-up wherever the click lands.
TEST_F(MainRoadContextMenuTest, EveryMouseModeOpensItsPopup)
{
    CLumiscopeView *view = OpenModel(KirschTunnel(1200).archive(), "tunnel");
    ASSERT_NE(view, nullptr);
    CLumiscopeDoc *doc = view->GetLumiscopeDoc();
    const struct
    {
        std::vector<int> modes;
        const char *title;
        std::vector<int> items;
    } cases[] = {
        {{42, 44}, "ZoomTools", {44068}},
        {{43, 5049, 5063, 5066, 5072}, "ZoomWindow", {44068}},
        {{5014, 5069, 5077, 5083}, "ExDrawing", {44074, 44286, 44327, 44328, 44032, 44033}},
        {{5015, 5023, 5053, 5070, 5071, 5078, 5081, 5084}, "Deleting", {44072, 44073, 44074}},
        {{5016, 5017, 5018}, "Graphing", {44070, 44071, 44079, 44074}},
        {{5020}, "QueryGraphing", {44084, 44086, 44085, 44035, 44074}},
        {{5024}, "WriteQuery", {44072, 44073, 44074}},
        {{5079}, "ToggleShowValues", {44455, 44458, 44460, 44074}},
        {{5013, 5022, 5025, 5038, 5054, 5062, 5067, 5068, 5073, 5076, 5080, 5082},
         "Drawing",
         {44074, 44286, 44327, 44328}},
    };
    for (const auto &c : cases) {
        for (const int mode : c.modes) {
            SCOPED_TRACE(testing::Message() << "mode " << mode);
            doc->SetMouseMode(mode);
            ASSERT_EQ(doc->GetMouseMode(), mode);
            // On empty space and on the legend alike.
            for (const QPoint point : {EmptySpace(view), QPoint(60, 60)}) {
                const PopupShown popup = RightClickAndRead(view, point);
                ASSERT_TRUE(popup.shown);
                EXPECT_EQ(popup.title, c.title);
                EXPECT_EQ(popup.Ids(), c.items);
            }
            EXPECT_FALSE(view->m_bInContextMenu);
            doc->SetMouseMode(5010);
        }
    }
}

// With no mode: empty space, the ruler, the legend and a running animation each open their own
// pop-up; the animation's outranks the legend's.
TEST_F(MainRoadContextMenuTest, WithoutAModeTheItemUnderTheMouseChoosesThePopup)
{
    CLumiscopeView *view = OpenModel(KirschTunnel(1200).archive(), "tunnel");
    ASSERT_NE(view, nullptr);
    CLumiscopeDoc *doc = view->GetLumiscopeDoc();
    ASSERT_EQ(doc->GetMouseMode(), 5010);

    PopupShown popup = RightClickAndRead(view, EmptySpace(view));
    EXPECT_EQ(popup.title, "Default");
    EXPECT_EQ(popup.Ids(), (std::vector<int> {44062, 44063, 44131}));
    EXPECT_TRUE(popup.Item(44062).enabled);
    EXPECT_TRUE(popup.Item(44063).enabled);
    EXPECT_EQ(doc->GetEntityManagerObject().GetFirstSelected(SelectionSet::Second), nullptr);

    popup = RightClickAndRead(view, QPoint(view->width() / 2, view->height() - 2));
    EXPECT_EQ(popup.title, "Ruler");
    EXPECT_EQ(popup.Ids(), (std::vector<int> {44168}));
    EXPECT_TRUE(popup.Item(44168).enabled);

    const QBX_PixelRect r = doc->GetLegend()->GetRectPixels(*view);
    const QPoint inLegend((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    popup = RightClickAndRead(view, inLegend);
    EXPECT_EQ(popup.title, "Legend");
    EXPECT_EQ(popup.Ids(), (std::vector<int> {44062, 44041, 44167, 44042, 44166}));
    EXPECT_TRUE(popup.Item(44062).enabled);
    EXPECT_TRUE(popup.Item(44167).enabled);
    // Format opens the legend's format panel.
    EXPECT_TRUE(popup.Item(44041).enabled);

    ASSERT_TRUE(ClickToolButton(44051)); // animate
    ASSERT_TRUE(view->m_bAnimating);
    popup = RightClickAndRead(view, inLegend);
    EXPECT_EQ(popup.title, "ZoomWindow");
    ASSERT_EQ(popup.items.size(), 1u);
    EXPECT_EQ(popup.items[0].text, "&Cancel");
    ASSERT_TRUE(ClickToolButton(44051));
    EXPECT_FALSE(view->m_bAnimating);
}

// The legend's "&Stress Block" switches the stress block on and off; a right click on the block
// opens its own pop-up, whose "&Hide Stress Block" hides it again.
TEST_F(MainRoadContextMenuTest, StressBlockShownAndHiddenFromThePopups)
{
    CLumiscopeView *view = OpenModel(KirschTunnel(1200).archive(), "tunnel");
    ASSERT_NE(view, nullptr);
    CLumiscopeDoc *doc = view->GetLumiscopeDoc();
    CEntityManager &entities = doc->GetEntityManagerObject();
    const CEnt_StressBlock *block = nullptr;
    for (int i = 0; i < entities.GetEntityCount() && !block; ++i)
        block = dynamic_cast<const CEnt_StressBlock *>(entities.GetEntity(i));
    ASSERT_NE(block, nullptr);
    const auto inLegend = [&] {
        const QBX_PixelRect r = doc->GetLegend()->GetRectPixels(*view);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    const auto inBlock = [&] {
        const QRect r = block->GetBlockRect(*view, view->GetTransform()).Normalized().ToQRect();
        return r.center();
    };
    // A stress analysis opens with the block shown.
    const bool &shown = view->m_ViewItems.m_bShowStressBlock;
    ASSERT_TRUE(shown);
    QApplication::processEvents();
    const PopupShown popup = RightClickAndRead(view, inBlock());
    EXPECT_EQ(popup.title, "stressblock");
    ASSERT_EQ(popup.items.size(), 1u);
    EXPECT_EQ(popup.items[0].text, "&Hide Stress Block");
    EXPECT_TRUE(popup.items[0].enabled);
    ASSERT_TRUE(ChooseFromContextMenu(view, inBlock(), 44042));
    EXPECT_FALSE(shown);
    EXPECT_FALSE(view->m_bInContextMenu);
    // Hidden, the block opens no pop-up of its own.
    EXPECT_NE(RightClickAndRead(view, inBlock()).title, "stressblock");
    // The legend's item shows it again, with its pop-up.
    ASSERT_TRUE(ChooseFromContextMenu(view, inLegend(), 44042)); // Stress Block
    EXPECT_TRUE(shown);
    QApplication::processEvents();
    EXPECT_EQ(RightClickAndRead(view, inBlock()).title, "stressblock");
}

// The options items of the empty space's pop-up open the option panels of the window.
TEST_F(MainRoadContextMenuTest, OptionItemsOpenTheirPanels)
{
    CLumiscopeView *view = OpenModel(KirschTunnel(1200).archive(), "tunnel");
    ASSERT_NE(view, nullptr);
    for (const auto &[id, panel] : {std::pair {44062, 10005}, std::pair {44063, 10011}}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(ChooseFromContextMenu(view, EmptySpace(view), id));
        QApplication::processEvents();
        QWidget *shown = MainFrame()->GetOptionPanels().GetPanel(panel);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
    }
}

// "&Snap" steps the snap mode as the status bar's pane does (this program's snap has two
// states); Ortho and OSnap switch their aids
// and show the switch as a check mark; Cancel ends the mode.
TEST_F(MainRoadContextMenuTest, DrawingAidsAndCancelFromTheDrawingPopup)
{
    CLumiscopeView *view = OpenModel(KirschTunnel(1200).archive(), "tunnel");
    ASSERT_NE(view, nullptr);
    CLumiscopeDoc *doc = view->GetLumiscopeDoc();
    CEntityManager &entities = doc->GetEntityManagerObject();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44057)); // Measure
    ASSERT_EQ(doc->GetMouseMode(), 5025);
    const QPoint point = EmptySpace(view);

    // This program's snap has two states, as the status bar's pane steps it.
    doc->SetSnapMode(QBX_EntityManagerBase::kSnapNothing);
    const int steps[] = {QBX_EntityManagerBase::kSnapMega, QBX_EntityManagerBase::kSnapNothing,
                         QBX_EntityManagerBase::kSnapMega};
    for (const int expected : steps) {
        ASSERT_TRUE(ChooseFromContextMenu(view, point, 44286));
        EXPECT_EQ(entities.GetSnapMode(), expected);
    }
    for (const auto &[id, aid] : {std::pair {44327, int(QBX_EntityManagerBase::kAidOrtho)},
                                  std::pair {44328, int(QBX_EntityManagerBase::kAidObjectSnap)}}) {
        SCOPED_TRACE(id);
        const bool before = entities.IsDrawingAidOn(aid);
        EXPECT_EQ(RightClickAndRead(view, point).Item(id).checked, before);
        ASSERT_TRUE(ChooseFromContextMenu(view, point, id));
        EXPECT_EQ(entities.IsDrawingAidOn(aid), !before);
        EXPECT_EQ(RightClickAndRead(view, point).Item(id).checked, !before);
    }
    EXPECT_EQ(doc->GetMouseMode(), 5025);
    ASSERT_TRUE(ChooseFromContextMenu(view, point, 44074));
    EXPECT_EQ(doc->GetMouseMode(), 5010);

    // Zoom window: Cancel ends the mode through its own handler.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44007));
    ASSERT_EQ(doc->GetMouseMode(), 43);
    ASSERT_TRUE(ChooseFromContextMenu(view, point, 44068));
    EXPECT_EQ(doc->GetMouseMode(), 5010);
}

// A bolt's pop-up copies the bolt's results of the window's stage; a lined boundary's pop-up
// copies its liner table; the boundary is highlighted while its pop-up is open, and only then.
TEST_F(MainRoadContextMenuTest, BoltAndLinerPopupsCopyTheirData)
{
    fixtures::SupportSetup support;
    support.bolts = 3;
    support.liner = true;
    CLumiscopeView *view = OpenModel(KirschTunnel(1200).support(support).archive(), "supported");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ChooseStage(kStages));
    CLumiscopeDoc *doc = view->GetLumiscopeDoc();
    CEntityManager &entities = doc->GetEntityManagerObject();
    ASSERT_GT(entities.GetListCount(9), 0);
    auto *bolt = dynamic_cast<CResultsBolt *>(entities.GetList(9).front());
    const auto *boltLine = dynamic_cast<const CPolyLine *>(entities.GetList(9).front());
    ASSERT_TRUE(bolt && boltLine);
    const CPolyVertex a = boltLine->GetVertex(0), b = boltLine->GetVertex(boltLine->GetLastIndex());
    // The window may be laid out again after a click: the pixels are taken at each click.
    const auto onBolt
        = [&] { return Screen(view, a.x + 0.9 * (b.x - a.x), a.y + 0.9 * (b.y - a.y)); };
    // Between two bolts on the lined opening.
    const double boltAngle = std::atan2(a.y, a.x);
    const auto onLiner = [&] {
        return Screen(view, kRadius * std::cos(boltAngle + 0.5),
                      kRadius * std::sin(boltAngle + 0.5));
    };

    PopupShown popup = RightClickAndRead(view, onBolt());
    EXPECT_EQ(popup.title, "Bolts");
    EXPECT_TRUE(popup.Item(44048).enabled);
    EXPECT_TRUE(popup.Item(44067).enabled);

    QApplication::clipboard()->clear();
    ASSERT_TRUE(ChooseFromContextMenu(view, onBolt(), 44048));
    const QString boltText = bolt->FormatBoltData(kStages - 1, doc->GetModelRecord());
    ASSERT_FALSE(boltText.isEmpty());
    EXPECT_EQ(QApplication::clipboard()->text(), boltText);

    bool highlighted = false;
    CEntity *boundary = nullptr;
    popup = RightClickAndRead(view, onLiner(), [&] {
        boundary = entities.GetFirstSelected(SelectionSet::Second);
        highlighted = boundary && entities.IsInSelectionSet(boundary, SelectionSet::User);
    });
    EXPECT_EQ(popup.title, "Liners");
    ASSERT_NE(boundary, nullptr);
    EXPECT_EQ(boundary->GetKind(), 1002);
    EXPECT_TRUE(highlighted);
    EXPECT_FALSE(entities.IsInSelectionSet(boundary, SelectionSet::User));
    EXPECT_TRUE(popup.Item(44116).enabled);

    QApplication::clipboard()->clear();
    ASSERT_TRUE(ChooseFromContextMenu(view, onLiner(), 44116));
    entities.SetInSelectionSet(boundary, SelectionSet::User, true);
    const QString linerText = doc->FormatLinersText(kStages);
    entities.SetInSelectionSet(boundary, SelectionSet::User, false);
    ASSERT_TRUE(linerText.startsWith("Excavation on stage"));
    EXPECT_EQ(QApplication::clipboard()->text(), linerText);
    EXPECT_EQ(entities.GetFirstSelected(SelectionSet::User), nullptr);

    // Copy Selected of the pick mode copies the picked bolts for the window's stage.
    doc->SetMouseMode(5016);
    EXPECT_FALSE(RightClickAndRead(view, EmptySpace(view)).Item(44079).enabled);
    entities.SetInSelectionSet(bolt, SelectionSet::User, true);
    EXPECT_TRUE(RightClickAndRead(view, EmptySpace(view)).Item(44079).enabled);
    QApplication::clipboard()->clear();
    ASSERT_TRUE(ChooseFromContextMenu(view, EmptySpace(view), 44079));
    EXPECT_EQ(QApplication::clipboard()->text(), boltText + "\r\n\r\n");
}

// A drawing tool's pop-up deletes it and changes its place in the drawing order; a query's pop-up
// offers its number format.
TEST_F(MainRoadContextMenuTest, ToolAndQueryPopups)
{
    CLumiscopeView *view = OpenModel(KirschTunnel(1200).archive(), "tunnel");
    ASSERT_NE(view, nullptr);
    CLumiscopeDoc *doc = view->GetLumiscopeDoc();
    CEntityManager &entities = doc->GetEntityManagerObject();
    CMeasure *first = AddLine(view, {20, 20}, {30, 30});
    CMeasure *second = AddLine(view, {12, 12}, {16, 16});
    ASSERT_TRUE(first && second);
    auto order = [&entities](const CEntity *a, const CEntity *b) {
        int ia = -1, ib = -1;
        for (int i = 0; i < entities.GetEntityCount(); ++i) {
            if (entities.GetEntity(i) == a)
                ia = i;
            if (entities.GetEntity(i) == b)
                ib = i;
        }
        return ia >= 0 && ib >= 0 && ia < ib;
    };
    ASSERT_TRUE(order(first, second));
    const auto onFirst = [&] { return Screen(view, 25, 25); };
    const PopupShown popup = RightClickAndRead(view, onFirst());
    EXPECT_EQ(popup.title, "EditTools");
    for (const int id : {44064, 44289, 44306})
        EXPECT_TRUE(popup.Item(id).enabled) << id;

    ASSERT_TRUE(ChooseFromContextMenu(view, onFirst(), 44289)); // Bring to Front
    EXPECT_TRUE(order(second, first));
    EXPECT_EQ(first->GetLevel(), second->GetLevel());
    ASSERT_TRUE(ChooseFromContextMenu(view, onFirst(), 44306)); // Send to Back
    EXPECT_TRUE(order(first, second));
    EXPECT_EQ(first->GetLevel(), second->GetLevel());
    ASSERT_TRUE(ChooseFromContextMenu(view, onFirst(), 44064)); // Delete
    EXPECT_FALSE(entities.Contains(first));
    EXPECT_TRUE(entities.Contains(second));
    EXPECT_TRUE(view->AreToolsModified());

    // A query along a vertical line.
    ASSERT_TRUE(AddTwoPointQuery(*view, {40, -20}, {40, 20}));
    const PopupShown series = RightClickAndRead(view, Screen(view, 40, 5));
    EXPECT_EQ(series.title, "Series");
    EXPECT_EQ(series.Ids(), (std::vector<int> {44031, 44075, 44036, 44218, 44219, 44315, 44037}));
    EXPECT_TRUE(series.Item(44315).enabled);
    EXPECT_TRUE(series.Item(44036).enabled);
}

// Edit Copy (menu and Ctrl+C) puts the window's picture on the clipboard: the size of the window
// and the colours it shows.
TEST_F(MainRoadContextMenuTest, EditCopyPutsTheWindowsPictureOnTheClipboard)
{
    CLumiscopeView *view = OpenModel(KirschTunnel(1200).archive(), "tunnel");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44105)); // bitmap, original size
    const QImage screen = view->grab().toImage();
    QApplication::clipboard()->clear();
    ASSERT_TRUE(ChooseFromMenuWithMouse(57634));
    QImage copied = qvariant_cast<QImage>(QApplication::clipboard()->mimeData()->imageData());
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), view->size());
    // Beside the opening the bands of Sigma 1 show; the copy has the window's colours there.
    for (const QPointF world : {QPointF(6, 0), QPointF(0, 7), QPointF(30, -30)}) {
        const QPoint p = Screen(view, world.x(), world.y());
        EXPECT_EQ(copied.pixelColor(p).rgb(), screen.pixelColor(p).rgb()) << p.x() << "," << p.y();
    }
    EXPECT_NE(copied.pixelColor(Screen(view, 6, 0)).rgb(), qRgb(255, 255, 255));

    ASSERT_TRUE(ChooseFromMenuWithMouse(44106)); // bitmap, twice the size, monochrome
    QApplication::clipboard()->clear();
    ActivateMainWindow();
    TypeKeys(QKeySequence(QStringLiteral("Ctrl+C")));
    copied = qvariant_cast<QImage>(QApplication::clipboard()->mimeData()->imageData());
    EXPECT_EQ(copied.size(), view->size() * 2);
}

namespace {

// The grey each band's colour becomes in a black-and-white copy: its place in the scale.
std::map<QRgb, int> ValueGreysOfBands(const CLumiscopeView &view)
{
    CContourSettings colours = view.m_ContourSettings;
    colours.ComputeContourColours(false);
    CContourSettings greys = colours;
    greys.ToValueGreys();
    std::map<QRgb, int> map;
    for (int band = 0; band < colours.m_num_contours; ++band)
        map[ColourToQColor(colours.GetBandBrush(band).colour).rgb()]
            = qGray(ColourToQColor(greys.GetBandBrush(band).colour).rgb());
    return map;
}

int GreyInMonochrome(const std::map<QRgb, int> &bandGreys, QRgb pixel)
{
    const auto band = bandGreys.find(pixel | 0xFF000000u);
    return band != bandGreys.end() ? band->second : qGray(pixel);
}

} // namespace

// Edit Copy at "size x 2, monochrome" is the window's picture with twice the pixels: the legend
// where the window shows it (floating, or at the top right), and the contour bands each in a grey
// of black and white dots of its own rather than thresholded into a few black or white areas.
TEST_F(MainRoadContextMenuTest, EnlargedMonochromeCopyKeepsTheLegendAndTheBands)
{
    CLumiscopeView *view = OpenModel(KirschTunnel(1200).archive(), "tunnel");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ChooseStage(2));
    // The share of dark pixels in a block of the picture.
    const auto darkness = [](const QImage &image, const QRect &block) {
        int dark = 0, all = 0;
        for (int y = block.top(); y <= block.bottom(); ++y)
            for (int x = block.left(); x <= block.right(); ++x, ++all)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return all ? double(dark) / all : 0.0;
    };

    for (const int placement : {contour::kLegendFloating, contour::kLegendTopRight}) {
        SCOPED_TRACE(placement);
        view->m_ContourSettings.SetLegendPlacement(placement);
        view->Invalidate(true);
        QApplication::processEvents();
        const QImage colour = CopyAs(44105); // bitmap, original size
        const QImage mono = CopyAs(44106); // bitmap, twice the size, monochrome
        ASSERT_EQ(colour.size(), view->size());
        ASSERT_EQ(mono.size(), view->size() * 2);
        EXPECT_TRUE(mono.allGray());

        // The legend box: block by block, the share of dark dots in the enlarged copy follows
        // the grey of the window's picture at half the place (the dots keep each grey's
        // darkness), so the legend is where the window shows it, at twice the size.
        CEnt_Legend *legend = view->GetLumiscopeDoc()->GetLegend();
        ASSERT_NE(legend, nullptr);
        const int width = legend->GetLastWidth();
        ASSERT_GT(width, 20);
        const QRect box = placement == contour::kLegendFloating
            ? view->GetLegendTracker()
            : QRect(view->width() - width, 0, width, view->GetLegendTracker().height());
        double error = 0;
        int blocks = 0;
        const std::map<QRgb, int> greys = ValueGreysOfBands(*view);
        for (int y = box.top(); y + 6 <= box.bottom(); y += 6) {
            for (int x = box.left(); x + 6 <= box.right(); x += 6) {
                const QRect block(x, y, 6, 6);
                if (!colour.rect().contains(block))
                    continue;
                double grey = 0;
                for (int by = y; by < y + 6; ++by)
                    for (int bx = x; bx < x + 6; ++bx)
                        grey += GreyInMonochrome(greys, colour.pixel(bx, by));
                const double expected = 1.0 - grey / 36 / 255;
                error += std::fabs(darkness(mono, QRect(block.topLeft() * 2, block.size() * 2))
                                   - expected);
                ++blocks;
            }
        }
        ASSERT_GT(blocks, 50);
        EXPECT_LT(error / blocks, 0.1) << "the legend's place in the enlarged copy";
    }

    // The bands of the window's picture (blocks of one colour, the legend's swatches among
    // them): in the enlarged copy each shows as a mix of dots with a darkness of its own.
    const QImage colour = CopyAs(44105);
    const QImage mono = CopyAs(44106);
    std::map<QRgb, std::pair<double, int>> bands; // colour: summed darkness, blocks
    for (int y = 4; y + 4 < colour.height(); y += 9) {
        for (int x = 4; x + 4 < colour.width(); x += 9) {
            const QRect block(x - 3, y - 3, 7, 7);
            const QRgb rgb = colour.pixel(x, y);
            const QColor c(rgb);
            if (c.saturation() < 60)
                continue; // background, texts, the legend's face
            bool uniform = true;
            for (int by = block.top(); by <= block.bottom() && uniform; ++by)
                for (int bx = block.left(); bx <= block.right() && uniform; ++bx)
                    uniform = colour.pixel(bx, by) == rgb;
            if (!uniform)
                continue;
            auto &[sum, count] = bands[rgb];
            sum += darkness(mono, QRect(block.topLeft() * 2, block.size() * 2));
            ++count;
        }
    }
    std::vector<double> levels;
    int mixed = 0;
    for (const auto &[rgb, band] : bands) {
        const double level = band.first / band.second;
        if (level > 0.02 && level < 0.98)
            ++mixed;
        levels.push_back(level);
    }
    ASSERT_GE(levels.size(), 5u);
    QString shownLevels;
    for (const double level : levels)
        shownLevels += QString::number(level, 'f', 2) + ' ';
    EXPECT_GE(mixed, 4) << "bands shown in dots: " << shownLevels.toStdString();
    std::sort(levels.begin(), levels.end());
    int distinct = 1;
    for (std::size_t i = 1; i < levels.size(); ++i)
        distinct += levels[i] - levels[i - 1] > 0.04 ? 1 : 0;
    EXPECT_GE(distinct, 4) << shownLevels.toStdString();
}

// "Bitmap, size x 2, monochrome" of stage 2's Sigma 1: the bands of the colour picture become
// greys that darken one way with their value, neighbouring bands apart, whatever the colours'
// own greys (in which the middle bands look alike and the two ends alike).
TEST_F(MainRoadContextMenuTest, EnlargedMonochromeCopyGreysFollowTheBandValues)
{
    CLumiscopeView *view = OpenModel(KirschTunnel(1200).archive(), "tunnel");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ChooseStage(2));
    const QImage colour = CopyAs(44105); // bitmap, original size
    const QImage mono = CopyAs(44106); // bitmap, twice the size, monochrome
    ASSERT_EQ(mono.size(), colour.size() * 2);

    // The place of each band colour in the scale, the lowest value first.
    CContourSettings colours = view->m_ContourSettings;
    colours.ComputeContourColours(false);
    std::map<QRgb, int> bandOf;
    for (int band = 0; band < colours.m_num_contours; ++band)
        bandOf[ColourToQColor(colours.GetBandBrush(band).colour).rgb()] = band;
    ASSERT_GE(bandOf.size(), 10u);

    // Blocks of one band colour in the colour picture: the share of dark dots at the same place
    // of the enlarged copy, per band.
    std::map<int, std::pair<double, int>> darkness; // band: summed share, blocks
    for (int y = 3; y + 3 < colour.height(); y += 7) {
        for (int x = 3; x + 3 < colour.width(); x += 7) {
            const QRgb rgb = colour.pixel(x, y);
            const auto band = bandOf.find(rgb);
            if (band == bandOf.end())
                continue;
            bool uniform = true;
            for (int by = y - 3; by <= y + 3 && uniform; ++by)
                for (int bx = x - 3; bx <= x + 3 && uniform; ++bx)
                    uniform = colour.pixel(bx, by) == rgb;
            if (!uniform)
                continue;
            int dark = 0;
            for (int by = 2 * (y - 3); by < 2 * (y + 4); ++by)
                for (int bx = 2 * (x - 3); bx < 2 * (x + 4); ++bx)
                    dark += qGray(mono.pixel(bx, by)) < 128 ? 1 : 0;
            auto &[sum, blocks] = darkness[band->second];
            sum += dark / 196.0;
            ++blocks;
        }
    }
    QString shown;
    std::vector<std::pair<int, double>> levels; // band, darkness
    for (const auto &[band, total] : darkness) {
        if (total.second < 3)
            continue;
        levels.emplace_back(band, total.first / total.second);
        shown += QStringLiteral("%1:%2 ").arg(band).arg(levels.back().second, 0, 'f', 3);
    }
    ASSERT_GE(levels.size(), 10u) << shown.toStdString();
    // One way: every band darker than the band below it, by a step one can see.
    for (std::size_t i = 1; i < levels.size(); ++i)
        EXPECT_GT(levels[i].second - levels[i - 1].second, 0.02)
            << "bands " << levels[i - 1].first << " and " << levels[i].first << ": "
            << shown.toStdString();
}

// A flow line's pop-up writes the line as DXF: Copy puts it on the clipboard in the exchange
// format and Paste brings it back as a polyline tool; Export DXF... writes the file the user names,
// which ezdxf reads back; both hold the line's points.
TEST_F(MainRoadContextMenuTest, ResultLinePopupWritesTheLineAsDxf)
{
    REQUIRE_PYTHON_MODULE("ezdxf", "python3-ezdxf");
    CLumiscopeView *view = OpenModel(fixtures::FixtureBuilder()
                                         .rectangle(fixtures::ElementKind::Tri3, 8, 4, 20, 10)
                                         .linearField()
                                         .groundwater(fixtures::Groundwater::Only),
                                     "flow");
    ASSERT_NE(view, nullptr);
    CLumiscopeDoc *doc = view->GetLumiscopeDoc();
    AnswerModal([this] { ChooseFromMenuWithMouse(44227); }, // Add Flow Line
                [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
    ASSERT_EQ(doc->GetMouseMode(), 5073);
    QTest::mouseClick(view, Qt::LeftButton, {}, Screen(view, 2, 5));
    ActivateMainWindow();
    MainFrame()->GetCommandBox()->setFocus();
    QTest::keyClick(MainFrame()->GetCommandBox(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(doc->GetMouseMode(), 5010);
    const CResultsMesh *mesh = doc->GetResultsMesh();
    ASSERT_TRUE(mesh->HasResultLines(9402));
    const CResultLine &line = *mesh->GetResultLines().back();
    ASSERT_GT(line.m_segments.size(), 5u);
    const QPointF at = line.m_segments[line.m_segments.size() / 2].Point(0);
    const auto onLine = [&] { return Screen(view, at.x(), at.y()); };
    const QPointF first = line.m_segments.front().Point(0);
    const QPointF last = line.m_segments.back().Point(1);
    const auto near = [](const CPolyVertex &v, QPointF p) {
        return std::hypot(v.x - p.x(), v.y - p.y()) < 1e-6;
    };
    // A written line runs from one end of the flow line to the other, in either direction.
    ASSERT_GT(std::hypot(last.x() - first.x(), last.y() - first.y()), 1.0);
    const auto endToEnd = [&](const CPolyVertex &start, const CPolyVertex &end) {
        return (near(start, first) && near(end, last)) || (near(start, last) && near(end, first));
    };

    const PopupShown popup = RightClickAndRead(view, onLine());
    ASSERT_EQ(popup.title, "WS_Mesh");
    EXPECT_TRUE(popup.Item(44364).enabled);
    EXPECT_TRUE(popup.Item(44365).enabled);

    // Export DXF...: the file named in the dialog, read back by ezdxf.
    const QString file = path("flow.dxf");
    dialogAnswer = {file};
    ASSERT_TRUE(ChooseFromContextMenu(view, onLine(), 44365));
    dialogAnswer.clear();
    ASSERT_TRUE(QFileInfo(file).isFile()) << Said().toStdString();
    const testsupport::ToolRun read = testsupport::RunPython(R"py(
import json, sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
points = []
for e in doc.modelspace():
    if e.dxftype() == 'POLYLINE':
        points += [[v.dxf.location.x, v.dxf.location.y] for v in e.vertices]
    elif e.dxftype() == 'LWPOLYLINE':
        points += [[p[0], p[1]] for p in e.get_points()]
    elif e.dxftype() == 'LINE':
        points += [[e.dxf.start.x, e.dxf.start.y], [e.dxf.end.x, e.dxf.end.y]]
print(json.dumps(points))
)py",
                                                             {file});
    ASSERT_EQ(read.exitCode, 0) << read.errors.toStdString();
    const QJsonArray points = QJsonDocument::fromJson(read.output.toUtf8()).array();
    ASSERT_GE(points.size(), 2);
    const auto point = [&](qsizetype i) {
        const QJsonArray p = points[i].toArray();
        return CPolyVertex::At(p[0].toDouble(), p[1].toDouble());
    };
    EXPECT_TRUE(endToEnd(point(0), point(points.size() - 1)))
        << point(0).x << "," << point(0).y << " to " << point(points.size() - 1).x << ","
        << point(points.size() - 1).y;
    // Every point of the file lies on the line's path.
    for (qsizetype i = 0; i < points.size(); ++i) {
        const CPolyVertex p = point(i);
        const bool onPath = std::any_of(
            line.m_segments.begin(), line.m_segments.end(),
            [&](const CContourPolygon &s) { return near(p, s.Point(0)) || near(p, s.Point(1)); });
        EXPECT_TRUE(onPath) << p.x << "," << p.y;
    }

    // Copy: the clipboard's exchange text pastes back as a tool through the line's points (last:
    // the tool then lies over the line).
    QApplication::clipboard()->clear();
    ASSERT_TRUE(ChooseFromContextMenu(view, onLine(), 44364));
    const QString copied = CEntityManager::ReadClipboardText(dxf::kExchangeFormat);
    ASSERT_TRUE(copied.contains("POLYLINE")) << copied.left(400).toStdString();
    CEntityManager &entities = doc->GetEntityManagerObject();
    const auto tools = [&] {
        std::vector<const CMeasure *> found;
        for (int i = 0; i < entities.GetEntityCount(); ++i)
            if (const auto *tool = dynamic_cast<const CMeasure *>(entities.GetEntity(i)))
                found.push_back(tool);
        return found;
    };
    ASSERT_TRUE(tools().empty());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44421)); // Paste
    ASSERT_EQ(tools().size(), 1u);
    const CMeasure *pasted = tools().front();
    ASSERT_GE(pasted->GetNumVertices(), 2);
    EXPECT_TRUE(endToEnd(pasted->GetVertex(0), pasted->GetVertex(pasted->GetNumVertices() - 1)));

    // Paste's item tells in the status bar where its polylines come from.
    QMenuBar *menuBar = MainFrame()->menuBar();
    QAction *edit = nullptr;
    for (QAction *title : menuBar->actions())
        if (title->menu() && FindCommandAction(title->menu(), 44421))
            edit = title;
    ASSERT_NE(edit, nullptr);
    ActivateMainWindow();
    QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(edit).center());
    auto *editMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(editMenu, nullptr);
    QAction *paste = FindCommandAction(editMenu, 44421);
    ASSERT_NE(paste, nullptr);
    EXPECT_TRUE(paste->isEnabled());
    EXPECT_EQ(paste->statusTip(),
              "Right click on a surface (in Tarno Lumiscope 5.x), and pick "
              "\"Copy (Tarno modeler format)\"");
    QTest::keyClick(editMenu, Qt::Key_Escape);
    QApplication::processEvents();
}

} // namespace
