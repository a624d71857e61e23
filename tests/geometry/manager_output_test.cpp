// Data tips, context menus and clipboard copies of the entity manager.
#include "geometry/manager/entity_manager.h"
#include "tests/geometry/manager_test_support.h"
#include "tests/support/recording_paint_device.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace managertest;
using Names_t = std::vector<std::string>;

// Exercises the entity manager's output side: stepping and filtering of data-tip modes, the
// context-menu path through a CContextMenuHost, and copies of text and images to the clipboard.
// Each test sets state through public setters such as SetDataTipMode, SetDefaultContextMenu or
// SetCopyFormat. It then checks the result through getters, through the MenuHost double that logs
// each popup it is asked to show, and through the Qt application clipboard. The clipboard is
// shared by the whole process, so each clipboard test writes before it reads. CopyScene supplies a
// 400 by 300 viewport holding two probe boxes, and both boxes log their draws to one trace vector.
TEST(EntityManagerDataTips, ModeStepping)
{
    // Each case sets a starting mode, steps once with kTipsStep and names the mode expected after
    // the step.
    struct Case
    {
        bool maintenance;
        int from;
        int to;
    };
    // Without maintenance tips the cycle runs 116, 117, 118, 119 and back to 116. With them, 119
    // steps to 114 and 114 steps to 116.
    const Case cases[] = {{false, 116, 117}, {false, 117, 118}, {false, 118, 119},
                          {false, 119, 116}, {true, 119, 114},  {true, 114, 116}};
    for (const Case c : cases) {
        // A fresh manager for each case keeps settings from an earlier case out of the next one.
        CEntityManager manager;
        manager.SetMaintenanceTips(c.maintenance);
        manager.SetDataTipMode(c.from, false);
        // The stepping call returns the mode that was in force before the step, not the new one.
        EXPECT_EQ(manager.SetDataTipMode(CEntityManager::kTipsStep, false), c.from);
        EXPECT_EQ(manager.GetDataTipMode(), c.to) << c.maintenance << " " << c.from;
    }
}

TEST(EntityManagerDataTips, UnknownModesAreIgnoredAndTheExcludedModeIsSkipped)
{
    CEntityManager manager;
    manager.SetDataTipMode(CEntityManager::kTipsMax, false);
    // 120 and 113 are both refused, so kTipsMax from the line above stays in force.
    manager.SetDataTipMode(120, false);
    manager.SetDataTipMode(113, false);
    EXPECT_EQ(manager.GetDataTipMode(), CEntityManager::kTipsMax);
    manager.SetExcludedDataTipMode(CEntityManager::kTipsValue);
    // A mode that has been excluded cannot be set directly either.
    manager.SetDataTipMode(CEntityManager::kTipsValue, false);
    EXPECT_EQ(manager.GetDataTipMode(), CEntityManager::kTipsMax);
    // With kTipsValue excluded, one step from kTipsMax lands on kTipsOff.
    manager.SetDataTipMode(CEntityManager::kTipsStep, false);
    EXPECT_EQ(manager.GetDataTipMode(), CEntityManager::kTipsOff);
}

// --- context menu

namespace {

// Test double that reports menu 500 as having popups 0 to 2 and records each TrackPopup call
// instead of showing a menu.
class MenuHost : public CContextMenuHost
{
public:
    bool HasPopup(int menuId, int popupIndex) override
    {
        // Any other menu id or popup index counts as absent, which lets the tests see
        // ShowContextMenu refuse it.
        return menuId == 500 && popupIndex >= 0 && popupIndex < 3;
    }
    // Only the menu id, the popup index and the entity are recorded; the point and the view window
    // are ignored.
    void TrackPopup(int menuId, int popupIndex, CEntity *entity, QPoint, QBX_ViewWindow *) override
    {
        shown.push_back({menuId, popupIndex, entity});
    }
    struct Shown
    {
        int menuId;
        int popupIndex;
        CEntity *entity;
    };
    // Kept in call order; the tests count its entries to see how many popups were shown.
    std::vector<Shown> shown;
};

// Builds a request aimed at one pixel of the test view. The menu and popup fields stay as the
// request constructs them.
CContextMenuRequest RequestAt(TestView &view, MenuHost &host, QPoint point)
{
    CContextMenuRequest request;
    request.point = point;
    request.window = &view.window;
    request.viewport = &view.viewport;
    request.host = &host;
    return request;
}

} // namespace

TEST(EntityManagerContextMenu, EmptySpaceShowsTheDefaultPopupAndLeavesSet25Empty)
{
    CEntityManager manager;
    TestView view;
    MenuHost host;
    manager.SetDefaultContextMenu(500, 2);
    CContextMenuRequest request = RequestAt(view, host, view.Pixel(5, 5));
    EXPECT_TRUE(manager.ShowContextMenu(request));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].popupIndex, 2);
    EXPECT_EQ(host.shown[0].entity, nullptr);
    // No entity was hit, so nothing was added to set 25. In the next test a hit entity does join
    // that set.
    EXPECT_EQ(manager.CountSelected(25), 0);
}

TEST(EntityManagerContextMenu, EntityWithoutAMenuGetsTheDefaultPopupButIsPassedOn)
{
    CountingManager manager;
    TestView view;
    MenuHost host;
    manager.SetDefaultContextMenu(500, 2);
    ProbeEntity *plain = AddProbe(manager, "plain");
    // With rectHit set, the probe is the entity the manager finds at this point, as the shown
    // entity confirms.
    plain->rectHit = true;
    CContextMenuRequest request = RequestAt(view, host, view.Pixel(5, 5));
    EXPECT_TRUE(manager.ShowContextMenu(request));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].popupIndex, 2);
    EXPECT_EQ(host.shown[0].entity, plain);
    EXPECT_TRUE(plain->IsInSelectionSet(25));
    // One ShowContextMenu call notifies about plain twice, and the expected list pins that count.
    EXPECT_EQ(manager.notified, (Names_t {"plain", "plain"}));

    // Once plain has its own popup 1 of menu 500, a hand-back request gets the entity and the
    // chosen popup written back into it. No TrackPopup call is made for it.
    plain->SetContextMenu(500, 1);
    CContextMenuRequest handBack = RequestAt(view, host, view.Pixel(5, 5));
    handBack.handBack = true;
    EXPECT_TRUE(manager.ShowContextMenu(handBack));
    EXPECT_EQ(handBack.entity, plain);
    EXPECT_EQ(handBack.chosenPopupIndex, 1);
    EXPECT_EQ(host.shown.size(), 1u) << "a handed-back menu is not shown";
}

TEST(EntityManagerContextMenu, MissingMenuOrPopupShowsNothing)
{
    CEntityManager manager;
    TestView view;
    MenuHost host;
    // Popup 7 is outside the range 0 to 2 that MenuHost accepts, so the default menu cannot be
    // shown.
    manager.SetDefaultContextMenu(500, 7);
    CContextMenuRequest request = RequestAt(view, host, view.Pixel(5, 5));
    EXPECT_FALSE(manager.ShowContextMenu(request));
    // A request that names menu 600, which MenuHost lacks, fails as well.
    request.menuId = 600;
    request.popupIndex = 0;
    EXPECT_FALSE(manager.ShowContextMenu(request));
    EXPECT_TRUE(host.shown.empty());
}

// --- clipboard

TEST(EntityManagerClipboard, NamedFormatsBecomeMimeTypes)
{
    // The expected results show the format name lower-cased, its spaces turned into hyphens and
    // the prefix application/x- added.
    EXPECT_EQ(CEntityManager::ClipboardMimeType(QStringLiteral("Quillmoore DXF Exchange")),
              QStringLiteral("application/x-quillmoore-dxf-exchange"));
    EXPECT_EQ(CEntityManager::ClipboardMimeType(QStringLiteral("Quillmoore Circular Tarno")),
              QStringLiteral("application/x-quillmoore-circular-tarno"));
    // A name made only of spaces and punctuation gives no MIME type.
    EXPECT_EQ(CEntityManager::ClipboardMimeType(QStringLiteral(" ../ ; ")), QString());
}

TEST(EntityManagerClipboard, TextGoesOutAndComesBackInItsFormat)
{
    // The CR LF line ends must survive the round trip unchanged.
    const QString dxf = QStringLiteral("0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nEOF\r\n");
    ASSERT_TRUE(CEntityManager::WriteClipboardText(dxf, QStringLiteral("Quillmoore DXF Exchange")));
    EXPECT_EQ(CEntityManager::ReadClipboardText(QStringLiteral("Quillmoore DXF Exchange")), dxf);
    // A different format name reads nothing, even though the clipboard holds text under the first
    // name.
    EXPECT_EQ(CEntityManager::ReadClipboardText(QStringLiteral("Quillmoore Circular Tarno")),
              QString());
    // A name that maps to no MIME type cannot be written.
    EXPECT_FALSE(CEntityManager::WriteClipboardText(dxf, QStringLiteral("***")));

    // Without a format name the text goes to the plain-text entry, which QClipboard::text also
    // sees.
    ASSERT_TRUE(CEntityManager::WriteClipboardText(QStringLiteral("Bolt 1\t12.5 kN")));
    EXPECT_EQ(CEntityManager::ReadClipboardText(), QStringLiteral("Bolt 1\t12.5 kN"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Bolt 1\t12.5 kN"));
}

TEST(EntityManagerClipboard, ForeignTextEndsAtItsSizeOrAtAZeroByte)
{
    const QString mime
        = CEntityManager::ClipboardMimeType(QStringLiteral("Quillmoore DXF Exchange"));
    // QClipboard::setMimeData takes ownership of the QMimeData, so it is created with new and
    // never deleted here.
    auto *data = new QMimeData;
    // The 12 bytes hold a zero byte right after LINE, and reading stops at that zero.
    data->setData(mime, QByteArray("LINE\0garbage", 12));
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(CEntityManager::ReadClipboardText(QStringLiteral("Quillmoore DXF Exchange")),
              QStringLiteral("LINE"));
    data = new QMimeData;
    // The lone byte 0xE9 is not valid UTF-8, yet the expected result reads it as é.
    data->setData(mime, QByteArray("caf\xe9", 4));
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(CEntityManager::ReadClipboardText(QStringLiteral("Quillmoore DXF Exchange")),
              QString::fromUtf8("caf\u00e9"));
}

namespace {

// Fixture for the copy tests. It has a black box at world x 2 to 4 and y 6 to 8, and a second box
// at x and y 500 to 501. Both write into trace when drawn.
struct CopyScene
{
    CopyScene()
    {
        // The copied image takes its size from this viewport: 400 by 300 at scale 1 and 800 by 600
        // at scale 2.
        view.viewport.SetViewportSize(400, 300);
        ProbeEntity *box = AddProbe(manager, "box");
        box->SetBox(2, 8, 4, 6);
        box->colour = Qt::black;
        box->trace = &trace;
        ProbeEntity *far = AddProbe(manager, "far");
        far->SetBox(500, 501, 501, 500);
        far->trace = &trace;
    }
    CEntityManager manager;
    TestView view;
    // Each entry has the form name@number. box@20 appears in both the bitmap and the metafile
    // copy.
    std::vector<std::string> trace;
};

} // namespace

TEST(EntityManagerClipboard, BitmapCopyAtScaleTwoIsATwiceAsLargeMonochromeImage)
{
    CopyScene scene;
    scene.manager.SetCopyFormat(CEntityManager::kCopyBitmap, 2);
    ASSERT_TRUE(scene.manager.CopyToClipboard(&scene.view.window, scene.view.viewport));
    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_EQ(image.size(), QSize(800, 600));
    // At scale 2 the image holds only grey levels. BitmapCopyAtScaleOneKeepsTheColours shows that
    // scale 1 keeps red.
    EXPECT_TRUE(image.allGray());
    // The middle of the box at world (2..4, 6..8) lands on the doubled pixel.
    const QPoint middle = scene.view.Pixel(3.5, 7.5) * 2;
    EXPECT_EQ(QColor(image.pixel(middle)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(Qt::white));
    // Making the larger image must leave the viewport's own size as it was.
    EXPECT_EQ(scene.view.viewport.GetViewportSize(), QPoint(400, 300));
    // The bitmap copy draws only the box; far is left out.
    EXPECT_EQ(scene.trace, (Names_t {"box@20"}));
}

TEST(EntityManagerClipboard, BitmapCopyAtScaleOneKeepsTheColours)
{
    CopyScene scene;
    // GetEntity(0) is the box, the first probe added by CopyScene.
    static_cast<ProbeEntity *>(scene.manager.GetEntity(0))->colour = Qt::red;
    scene.manager.SetCopyFormat(CEntityManager::kCopyBitmap, 1);
    int scale = 0;
    EXPECT_EQ(scene.manager.GetCopyFormat(scale), CEntityManager::kCopyBitmap);
    EXPECT_EQ(scale, 1);
    ASSERT_TRUE(scene.manager.CopyToClipboard(&scene.view.window, scene.view.viewport));
    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_EQ(image.size(), QSize(400, 300));
    EXPECT_EQ(QColor(image.pixel(scene.view.Pixel(3.5, 7.5))), QColor(Qt::red));
}

TEST(EntityManagerClipboard, MetafileCopyNeverShowsTheGridAndRestoresIt)
{
    CopyScene scene;
    // kCopyDefault reads back with scale 1 even though 4 was asked for.
    scene.manager.SetCopyFormat(CEntityManager::kCopyDefault, 4);
    int scale = 0;
    EXPECT_EQ(scene.manager.GetCopyFormat(scale), CEntityManager::kCopyDefault);
    EXPECT_EQ(scale, 1);
    // SetMetafileWriter is static, so the writer setting is shared by every manager. With none
    // installed, the default copy fails.
    CEntityManager::SetMetafileWriter(nullptr);
    EXPECT_FALSE(scene.manager.CopyToClipboard(&scene.view.window, scene.view.viewport))
        << "no metafile writer, no metafile";

    std::vector<PaintCall> calls;
    QSize himetric;
    // The writer replays the draw callback onto a recording device to capture the paint calls. It
    // keeps its second size argument and returns a stub payload.
    CEntityManager::SetMetafileWriter(
        [&](QSize, QSize size, const std::function<void(QPainter &)> &draw, QMimeData &data) {
            RecordingPaintDevice device(200, 200);
            {
                QPainter painter(&device);
                draw(painter);
            }
            calls = device.calls();
            himetric = size;
            data.setData(QStringLiteral("image/x-emf"), QByteArray("EMF"));
            return true;
        });
    // The grid is shown before the copy, so grid drawing would appear in the calls unless the copy
    // suppresses it.
    ASSERT_EQ(scene.manager.GetGridState(), CEntityManager::kGridShown);
    EXPECT_TRUE(scene.manager.CopyToClipboard(&scene.view.window, scene.view.viewport));
    // The static writer is cleared so that later tests start with none.
    CEntityManager::SetMetafileWriter(nullptr);
    EXPECT_EQ(scene.manager.GetGridState(), CEntityManager::kGridShown);
    // Unlike the bitmap copy, the metafile copy also draws far.
    EXPECT_EQ(scene.trace, (Names_t {"box@20", "far@20"}));
    for (const PaintCall &call : calls)
        EXPECT_NE(call.kind, PaintCall::Kind::Points) << "no grid dots";
    EXPECT_EQ(himetric, QSize(5292, 5292));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/x-emf")),
              QByteArray("EMF"));
}

TEST(EntityManagerClipboard, UnknownCopyFormatsCopyNothing)
{
    CopyScene scene;
    // 68 is not a copy format, so the format stays at kCopyBitmap.
    scene.manager.SetCopyFormat(68, 1);
    int scale = 0;
    EXPECT_EQ(scene.manager.GetCopyFormat(scale), CEntityManager::kCopyBitmap);
    // CopyAsBitmap with a null window returns false.
    EXPECT_FALSE(scene.manager.CopyAsBitmap(nullptr, scene.view.viewport, 1));
}
