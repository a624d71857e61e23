/*
 * Checks the roll-up panel, a tool window that draws its own caption with close, roll and help
 * buttons. It covers where the panel opens and how it stores its centre as fractions of the main
 * frame's size. A restored place is kept on the screen. Rolling shrinks the panel to its caption
 * and back, and the tests cover the buttons' layout, glyphs, tips and help routine, plus closing,
 * dragging, repainting and Escape. The fixture points the settings root at kRoot for each test and
 * restores the default afterwards; a QPointer shows when a panel has been deleted.
 */
#include "widgets/rollup_dialog.h"

#include "framework/settings/registry_key.h"

#include "pixel_probe.h"
#include "temp_environment.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <limits>

using testsupport::colorAt;
using testsupport::colorsNear;

namespace {

// Settings root for every panel; each panel's caption name is appended as its subkey.
const QString kRoot = QStringLiteral("Software\\Test\\RollUp\\");

class SamplePanel : public CModeless_Rollup_Dialog
{
public:
    // The test with the help button expects the dialog id 10012 to be added to kHelpContextBase.
    SamplePanel(QWidget *parent, bool contextHelp)
        : CModeless_Rollup_Dialog(10012, parent, contextHelp)
    {
        // The caption name, not the window title, names the settings subkey that the tests read
        // and write.
        SetCaptionName(QStringLiteral("Sample Options"));
        setWindowTitle(QStringLiteral("Sample"));
        // The content goes into GetClientArea, which rolling hides. The label's minimum size gives
        // the panel a height to lose.
        auto *layout = new QVBoxLayout(GetClientArea());
        auto *label = new QLabel(QStringLiteral("Contours"));
        label->setMinimumSize(220, 160);
        layout->addWidget(label);
    }
    bool OnInitDialog() override
    {
        CModeless_Rollup_Dialog::OnInitDialog();
        // LoadState applies the stored place and rolled state that the tests below write and read
        // back.
        LoadState();
        return true;
    }
};

class RollupDialogTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        // Set before any panel opens, so that panels read and write under kRoot inside the
        // temporary environment.
        SetRollupRegistryRoot(kRoot);
        frame = std::make_unique<QWidget>();
        frame->setGeometry(100, 50, 600, 400);
        frame->show();
    }
    void TearDown() override
    {
        // Deleting through the QPointer does nothing when the panel is already gone, and it
        // removes the panel before its parent frame.
        delete panel.data();
        frame.reset();
        // Restores the default root so that later tests see their normal settings.
        SetRollupRegistryRoot(CRollupCaption::kDefaultRoot);
        TempEnvironment::TearDown();
    }

    SamplePanel *Open(bool contextHelp = true)
    {
        panel = new SamplePanel(frame.get(), contextHelp);
        panel->show();
        // Lets pending show and layout events run before a test reads the geometry.
        QApplication::processEvents();
        return panel;
    }
    // The centre of a caption button in the panel's coordinates.
    QPoint ButtonCentre(CRollupCaption::Button button)
    {
        // The rects are recomputed first; GetButtonRect gives screen coordinates, which
        // mapFromGlobal turns into panel coordinates.
        panel->ComputeButtonRects();
        return panel->mapFromGlobal(panel->GetButtonRect(button).center());
    }
    QPoint Centre() const
    {
        const QRect r = panel->frameGeometry();
        // Uses integer halves, the same rounding as the main frame's expected centre.
        return {r.x() + r.width() / 2, r.y() + r.height() / 2};
    }
    // Runs the posted events and the deletions they asked for.
    static void Flush()
    {
        QApplication::processEvents();
        // DeferredDelete is sent explicitly because processEvents alone does not carry out
        // deleteLater requests made outside a running event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Asks the panel's tips helper for the text at a point given in panel coordinates.
    QString TipAt(QPoint pos) { return panel->Tips().TipTextAt(panel, pos); }

    std::unique_ptr<QWidget> frame;
    QPointer<SamplePanel> panel;
};

TEST_F(RollupDialogTest, WithoutStoredValuesThePanelOpensCentredOnTheMainFrame)
{
    Open();
    const QPoint centre = Centre();
    const QRect p = frame->frameGeometry();
    EXPECT_NEAR(centre.x(), p.x() + p.width() / 2, 1);
    EXPECT_NEAR(centre.y(), p.y() + p.height() / 2, 1);
    // The panel is a Qt::Tool window.
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
}

TEST_F(RollupDialogTest, ThePositionIsKeptRelativeToTheMainFrame)
{
    Open();
    panel->move(150, 80);
    const QRect r = panel->frameGeometry();
    panel->close();
    Flush();
    EXPECT_TRUE(panel.isNull());

    // The values the closed panel wrote, as fractions of the main frame's size.
    const QRect p = frame->frameGeometry();
    CRegistryKey key;
    ASSERT_TRUE(key.Open(kRoot + "Sample Options", false));
    // The stored centre is the midpoint of the left and exclusive right edges, less the frame's x,
    // plus one. For example, x 150 and width 240 give (150 + 390) / 2 = 270, and 270 - 100 + 1 =
    // 171; that is then divided by the frame's width.
    const int x = (r.x() + r.x() + r.width()) / 2 - p.x() + 1;
    const int y = (r.y() + r.y() + r.height()) / 2 - p.y() + 1;
    EXPECT_DOUBLE_EQ(key.ReadDouble("relative_x", -1), double(x) / p.width());
    EXPECT_DOUBLE_EQ(key.ReadDouble("relative_y", -1), double(y) / p.height());
    // A plain close writes no rolled state, so the default -1 comes back.
    EXPECT_EQ(key.ReadBool("saved barstate", -1), -1);

    // The main frame moved: the panel keeps its place relative to it (the stored centre lies one
    // pixel right of and below the window's own).
    frame->move(frame->frameGeometry().topLeft() + QPoint(40, 10));
    Open();
    // The reopened panel's top-left is the stored centre minus half its size. It lands one pixel
    // right of and below the old place, shifted by the frame's move.
    EXPECT_EQ(panel->pos(), QPoint(150 + 40 + 1, 80 + 10 + 1));
}

// A panel left over the main window's menu bar and toolbar, closed and opened again, comes back
// there: wherever the user leaves it on the screen is its place.
TEST_F(RollupDialogTest, APanelLeftOverTheMenuBarComesBackThere)
{
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("&File"));
    main.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Open"));
    main.setCentralWidget(new QWidget);
    main.setGeometry(100, 50, 600, 450);
    main.show();
    QApplication::processEvents();
    // Three places to leave the panel: the main window's corner, a point over its menu bar and
    // toolbar, and the screen origin.
    for (const QPoint leftAt :
         {main.geometry().topLeft(), main.geometry().topLeft() + QPoint(40, 5), QPoint(0, 0)}) {
        SCOPED_TRACE(testing::Message() << leftAt.x() << "," << leftAt.y());
        panel = new SamplePanel(&main, true);
        panel->show();
        QApplication::processEvents();
        panel->move(leftAt);
        panel->close();
        Flush();
        ASSERT_TRUE(panel.isNull());
        panel = new SamplePanel(&main, true);
        panel->show();
        QApplication::processEvents();
        // The stored centre lies at most a pixel from the window's own.
        EXPECT_NEAR(panel->x(), leftAt.x(), 1);
        EXPECT_NEAR(panel->y(), leftAt.y(), 1);
        delete panel.data();
    }
}

// A remembered place off the screen (as a damaged settings file or another screen may hold, or
// no number at all) keeps the panel on the screen, at the edge it went past.
TEST_F(RollupDialogTest, ARestoredPanelStaysOnTheScreen)
{
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    enum Edge { kInside, kLeft, kRight, kTop, kBottom };
    struct Case
    {
        double relativeX, relativeY;
        Edge edge;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Fractions far outside 0 to 1, some so large that times the frame size they leave any int
    // range, and NaN, which is no number at all.
    const Case cases[] = {{3.0, 0.5, kRight},    {-2.0, 0.5, kLeft},  {1e308, 0.5, kRight},
                          {-1e308, 0.5, kLeft},  {0.5, -3.0, kTop},   {0.5, 5.0, kBottom},
                          {0.5, 1e308, kBottom}, {nan, nan, kInside}, {0.5, 0.5, kInside}};
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.relativeX << "," << c.relativeY);
        CRegistryKey key;
        ASSERT_TRUE(key.Open(kRoot + "Sample Options", true));
        ASSERT_TRUE(key.WriteDouble("relative_x", c.relativeX));
        ASSERT_TRUE(key.WriteDouble("relative_y", c.relativeY));
        // Flushed so that the panel's own reading sees the new values.
        key.Flush();
        Open();
        const QRect r = panel->frameGeometry();
        const int right = r.x() + r.width(); // exclusive, as the screen's width
        const int bottom = r.y() + r.height();
        switch (c.edge) {
        case kLeft:
            EXPECT_EQ(r.x(), area.x());
            break;
        case kRight:
            // At the right and bottom, the panel stops with its exclusive edge one pixel inside
            // the available area.
            EXPECT_EQ(right, area.x() + area.width() - 1);
            break;
        case kTop:
            EXPECT_EQ(r.y(), area.y());
            break;
        case kBottom:
            EXPECT_EQ(bottom, area.y() + area.height() - 1);
            break;
        case kInside:
            // NaN, like 0.5, leaves the panel centred on the frame and clear of every edge.
            EXPECT_GT(r.x(), area.x());
            EXPECT_LT(right, area.x() + area.width() - 1);
            EXPECT_GT(r.y(), area.y());
            EXPECT_LT(bottom, area.y() + area.height() - 1);
            break;
        }
        delete panel.data();
    }
}

TEST_F(RollupDialogTest, RollingShrinksThePanelToItsCaptionAndBack)
{
    Open();
    const int fullHeight = panel->height();
    const int width = panel->width();
    EXPECT_EQ(TipAt(ButtonCentre(CRollupCaption::kRollButton)), "Roll Up");

    QTest::mouseClick(panel, Qt::LeftButton, {}, ButtonCentre(CRollupCaption::kRollButton));
    QApplication::processEvents();
    EXPECT_TRUE(panel->IsRolledUp());
    // The rolled height is the caption plus two frame heights. The width stays the same and the
    // client area is hidden.
    EXPECT_EQ(panel->height(), 2 * panel->GetFrameHeight() + panel->GetCaptionHeight());
    EXPECT_EQ(panel->width(), width);
    EXPECT_FALSE(panel->GetClientArea()->isVisible());
    EXPECT_EQ(TipAt(ButtonCentre(CRollupCaption::kRollButton)), "Roll Down");

    // A double click on the caption text rolls it down again.
    QTest::mouseDClick(panel, Qt::LeftButton, {}, QPoint(20, panel->GetFrameHeight() + 5));
    QApplication::processEvents();
    EXPECT_FALSE(panel->IsRolledUp());
    EXPECT_EQ(panel->height(), fullHeight);
    EXPECT_TRUE(panel->GetClientArea()->isVisible());
}

TEST_F(RollupDialogTest, TheRollButtonPointsUpUnrolledAndDownRolled)
{
    Open();
    const QColor glyph = panel->GetGlyphColour();
    const QColor face = panel->GetFaceColour();
    panel->ComputeButtonRects();
    const QRect button
        = QRect(panel->mapFromGlobal(panel->GetButtonRect(CRollupCaption::kRollButton).topLeft()),
                panel->GetButtonRect(CRollupCaption::kRollButton).size());
    // The triangle's inner rectangle: three pixels inside the button.
    const QRect glyphRect = button.adjusted(3, 3, -3, -3);
    const int left = glyphRect.left();
    const int top = glyphRect.top();
    const int bottom = glyphRect.top() + glyphRect.height();
    int w = glyphRect.width();
    // An odd width gives the triangle a single middle column, and g is its half-width. For
    // example, width 10 becomes 9, so g = 4.
    if (w % 2 == 0)
        --w;
    const int g = (w - 1) / 2;

    QImage picture = panel->grab().toImage();
    // Pointing up: the base along bottom - 2, the tip g pixels above its middle.
    EXPECT_TRUE(colorsNear(colorAt(picture, {left + g, bottom - 2}), glyph));
    EXPECT_TRUE(colorsNear(colorAt(picture, {left + g, bottom - 2 - g}), glyph));
    // The inner rectangle's top-left corner lies outside the upward triangle, so it shows the
    // face.
    EXPECT_TRUE(colorsNear(colorAt(picture, {left, top}), face));

    panel->SetRolled(true);
    picture = panel->grab().toImage();
    // Pointing down: the base along the top, the tip g pixels below its middle.
    EXPECT_TRUE(colorsNear(colorAt(picture, {left, top}), glyph));
    EXPECT_TRUE(colorsNear(colorAt(picture, {left + 2 * g, top}), glyph));
    EXPECT_TRUE(colorsNear(colorAt(picture, {left + g, top + g}), glyph));
    EXPECT_TRUE(colorsNear(colorAt(picture, {left, bottom - 2}), face));
}

TEST_F(RollupDialogTest, ButtonsSitAtTheRightOfTheCaption)
{
    Open(true);
    panel->ComputeButtonRects();
    const QRect window = panel->frameGeometry();
    const int right = window.x() + window.width();
    const int w = panel->GetButtonWidth();
    const int h = panel->GetButtonHeight();
    // The buttons are centred vertically in the caption, below the frame height less one.
    const int top = window.y() + (panel->GetCaptionHeight() - h) / 2 + panel->GetFrameHeight() - 1;
    // Each button is w - 1 by h - 1. From the right frame edge, close, roll and help sit one, two
    // and three widths in, plus 4, 6 and 8 pixels, which leaves a 2-pixel gap between buttons.
    EXPECT_EQ(panel->GetButtonRect(CRollupCaption::kCloseButton),
              QRect(right - panel->GetFrameWidth() - w - 4, top, w - 1, h - 1));
    EXPECT_EQ(panel->GetButtonRect(CRollupCaption::kRollButton),
              QRect(right - panel->GetFrameWidth() - 2 * w - 6, top, w - 1, h - 1));
    EXPECT_EQ(panel->GetButtonRect(CRollupCaption::kHelpButton),
              QRect(right - panel->GetFrameWidth() - 3 * w - 8, top, w - 1, h - 1));
}

TEST_F(RollupDialogTest, OnlyPanelsWithContextHelpHaveTheHelpButton)
{
    int context = 0;
    // The help routine receives kHelpContextBase plus the panel's dialog id.
    CTipsHelper::SetHelpRoutine([&context](int id) { context = id; });
    Open(true);
    ASSERT_TRUE(panel->HasHelpButton());
    QTest::mouseClick(panel, Qt::LeftButton, {}, ButtonCentre(CRollupCaption::kHelpButton));
    EXPECT_EQ(context, CTipsHelper::kHelpContextBase + 10012);
    delete panel.data();

    context = 0;
    Open(false);
    EXPECT_FALSE(panel->HasHelpButton());
    const QPoint where = ButtonCentre(CRollupCaption::kHelpButton);
    // Without context help, the place where the help button would be hits no button. A click there
    // calls nothing, and no tip shows.
    EXPECT_EQ(panel->ButtonAt(panel->mapToGlobal(where)), CRollupCaption::kNoButton);
    QTest::mouseClick(panel, Qt::LeftButton, {}, where);
    EXPECT_EQ(context, 0);
    EXPECT_TRUE(TipAt(where).isEmpty());
    CTipsHelper::SetHelpRoutine({});
}

TEST_F(RollupDialogTest, TheCloseButtonClosesOnlyWhenReleasedOnIt)
{
    Open();
    const QPoint close = ButtonCentre(CRollupCaption::kCloseButton);
    QTest::mouseMove(panel, close);
    QTest::mousePress(panel, Qt::LeftButton, {}, close);
    // The press only shows the pushed state; the close waits for a release over the button.
    EXPECT_EQ(panel->GetButtonState(CRollupCaption::kCloseButton), CRollupCaption::kPushed);
    // Moved off the caption before the release: nothing happens.
    QTest::mouseMove(panel, QPoint(20, panel->height() / 2));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(20, panel->height() / 2));
    QApplication::processEvents();
    ASSERT_FALSE(panel.isNull());
    EXPECT_TRUE(panel->isVisible());

    // The double click's own button-down acts on the button; its button-up closes.
    QTest::mouseDClick(panel, Qt::LeftButton, {}, close);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, close);
    Flush();
    EXPECT_TRUE(panel.isNull());
}

TEST_F(RollupDialogTest, APanelClosedRolledUpSavesItsUnrolledPlaceAndReopensUnrolled)
{
    Open();
    panel->move(160, 90);
    const QRect unrolled = panel->frameGeometry();
    panel->SetRolled(true);
    panel->close();
    Flush();

    Open();
    EXPECT_FALSE(panel->IsRolledUp());
    EXPECT_NEAR(panel->x(), unrolled.x(), 1);
    EXPECT_NEAR(panel->y(), unrolled.y(), 1);
    // The stored place is the unrolled one, so the reopened panel has the full height.
    EXPECT_EQ(panel->height(), unrolled.height());
}

TEST_F(RollupDialogTest, ASavedRolledStateIsRestored)
{
    Open();
    panel->SetRolled(true);
    // SaveState is called directly with true, and the reopened panel comes back rolled, unlike
    // after a close.
    ASSERT_TRUE(panel->SaveState(QString(), true));
    delete panel.data();
    Open();
    EXPECT_TRUE(panel->IsRolledUp());
}

TEST_F(RollupDialogTest, DraggingTheCaptionMovesThePanel)
{
    Open();
    const QPoint start = panel->pos();
    const QPoint grip(20, panel->GetFrameHeight() + 4);
    QTest::mousePress(panel, Qt::LeftButton, {}, grip);
    // A move event with the left button held is sent straight to the panel, and the panel moves by
    // the same 30, 25 offset.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(30, 25)),
                     QPointF(panel->mapToGlobal(grip + QPoint(30, 25))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, grip + QPoint(30, 25));
    EXPECT_EQ(panel->pos(), start + QPoint(30, 25));
}

TEST_F(RollupDialogTest, NewSystemColoursRepaintTheCaption)
{
    Open();
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Button, QColor(10, 120, 30));
    panel->setPalette(palette);
    QApplication::processEvents();
    const QImage picture = panel->grab().toImage();
    // One pixel inside the frame, the caption face takes the new Button colour after the palette
    // change.
    EXPECT_TRUE(
        colorsNear(colorAt(picture, {panel->GetFrameWidth() + 1, panel->GetFrameHeight() + 1}),
                   QColor(10, 120, 30)));
}

TEST_F(RollupDialogTest, EscapeEndsThePanel)
{
    Open();
    // Escape closes and deletes the panel, as the null QPointer shows after Flush.
    QTest::keyClick(panel, Qt::Key_Escape);
    Flush();
    EXPECT_TRUE(panel.isNull());
}

} // namespace
