// Mouse modes and typed input on the real main window with the example tunnel open: the commands
// that start a mode put the document in it with its cursor and its prompt, choosing one again
// ends it, and what is typed in the command box reaches the mode that asked for it or is
// refused in the prompt, never lost.
#include "main_road_support.h"

#include "dialogs/add_iso_line_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/app/command_ui.h"
#include "resources/string_table.h"
#include "results/results_mesh.h"
#include "shell/main_frame.h"
#include "tools/measure.h"
#include "views/mode_cursors.h"
#include "views/results_view.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace mainroad;

namespace {

// Catches the files the program hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    UrlCatcher() { QDesktopServices::setUrlHandler("file", this, "Open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> opened;

public Q_SLOTS:
    void Open(const QUrl &url) { opened << url; }
};

class MainRoadModesTest : public MainRoadTest
{
protected:
    // hyperbolic: the tunnel's rock is a Duncan-Chang material, whose elements can yield.
    bool OpenTunnel(bool hyperbolic = false)
    {
        fx = KirschTunnel(1200).hyperbolic(hyperbolic).archive().write(path("tunnel"));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        view = OpenResultsView(fx.archiveFile, doc);
        return view != nullptr;
    }
    CCommandBox *Box() const { return MainFrame()->GetCommandBox(); }
    QString Prompt() const { return MainFrame()->GetPromptLabel()->text(); }
    // Types the text into the command box and presses Enter there.
    void TypeInBox(const QString &text)
    {
        ActivateMainWindow();
        Box()->setFocus();
        QTest::keyClicks(Box(), text);
        QTest::keyClick(Box(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // The menu item's state as the window shows it.
    QBX_CommandUI ItemState(int id)
    {
        QAction *action = MainFrame()->GetCommandActions().Action(id);
        MainFrame()->GetCommandActions().Update(action);
        QBX_CommandUI state;
        state.id = id;
        state.enabled = action->isEnabled();
        state.checked = action->isChecked();
        return state;
    }
    // The cursor after the mouse moved over the model. The move is sent to the view itself:
    // on the offscreen platform a move through the cursor position reaches whatever window
    // lies on top there (a tool tip left by an earlier test, say).
    QCursor CursorOverTheModel()
    {
        const QPoint centre = view->rect().center();
        QMouseEvent move(QEvent::MouseMove, centre, view->mapToGlobal(centre), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        return view->cursor();
    }

    static QByteArray Contents(const QString &file)
    {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }

    fixtures::FixtureResult fx;
    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

enum class Way { Menu, Keys, Button };

struct ModeCase
{
    const char *name;
    int id;
    Way way;
    int mode;
    int promptId;
    int cursor; // a cursor resource; 0: the cursor stays as it was
};

TEST_F(MainRoadModesTest, ModeCommandsPutTheDocumentInTheirModeWithCursorAndPrompt)
{
    ASSERT_TRUE(OpenTunnel());
    // clang-format off
    const ModeCase cases[] = {
        {"Tools > Add Tool > Measure", 44057, Way::Menu, 5025, 12021, 0},
        {"Tools > Add Tool > Text Box by keys", 44058, Way::Keys, 5029, 12023, 0},
        {"Query > Add Material Query", 44025, Way::Menu, 5013, 12010, 0},
        {"Query > Query Boundary", 44127, Way::Menu, 5049, 12028, modecursor::kPick},
        {"Zoom Window button", 44007, Way::Button, 43, 12009, modecursor::kCrossHair},
        {"View > Zoom Mouse", 44008, Way::Menu, 42, 12008, modecursor::kZoomMouse},
        {"Pan button", 44006, Way::Button, 44, 12007, modecursor::kPan},
        {"PolyLine button", 44279, Way::Button, 5076, 12010, 0},
    };
    // clang-format on
    auto choose = [this](const ModeCase &c) {
        switch (c.way) {
        case Way::Menu:
            return ChooseFromMenuWithMouse(c.id);
        case Way::Keys:
            return ChooseFromMenuWithKeys(c.id);
        case Way::Button:
            return ClickToolButton(c.id);
        }
        return false;
    };
    const QColor promptColour = MainFrame()->palette().color(QPalette::WindowText);
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.name);
        view->setCursor(Qt::WaitCursor);
        ASSERT_TRUE(choose(c));
        EXPECT_EQ(doc->GetMouseMode(), c.mode);
        EXPECT_TRUE(ItemState(c.id).checked);
        EXPECT_EQ(Prompt(), LoadResourceString(c.promptId));
        EXPECT_EQ(MainFrame()->GetPromptLabel()->DrawnColour(), promptColour);
        EXPECT_TRUE(MainFrame()->GetPromptLabel()->font().bold());
        const QCursor cursor = CursorOverTheModel();
        if (c.cursor == 0) {
            EXPECT_EQ(cursor.shape(), Qt::WaitCursor);
        } else {
            EXPECT_EQ(cursor.hotSpot(), modecursor::HotSpotOf(c.cursor));
            EXPECT_EQ(cursor.pixmap().toImage(),
                      modecursor::LoadModeCursor(c.cursor).pixmap().toImage());
        }
        // The same command again ends the mode.
        ASSERT_TRUE(choose(c));
        EXPECT_EQ(doc->GetMouseMode(), 5010);
        EXPECT_FALSE(ItemState(c.id).checked);
        EXPECT_EQ(Prompt(), " ");
    }
}

TEST_F(MainRoadModesTest, DimensionVariantsAreCheckedOnlyForTheirOwnVariant)
{
    ASSERT_TRUE(OpenTunnel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44272)); // Dimension Width
    EXPECT_EQ(doc->GetMouseMode(), 5030);
    EXPECT_EQ(doc->GetToolVariant(), CLumiscopeDoc::kDimensionWidth);
    EXPECT_TRUE(ItemState(44272).checked);
    EXPECT_FALSE(ItemState(44274).checked);
    // Another variant of the same mode switches the mode off.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44274));
    EXPECT_EQ(doc->GetMouseMode(), 5010);
}

TEST_F(MainRoadModesTest, ModesThatNeedWhatTheModelLacksAreDisabled)
{
    ASSERT_TRUE(OpenTunnel());
    // The tunnel has no bolts, joints, liners, material queries or drawing tools, and no
    // finite-element groundwater.
    for (const int id : {44043, 44050, 44052, 44026, 44034, 44056, 44054, 44206})
        EXPECT_FALSE(ItemState(id).enabled) << id;
    for (const int id : {44025, 44057, 44053, 44205, 44360})
        EXPECT_TRUE(ItemState(id).enabled) << id;
}

TEST_F(MainRoadModesTest, TypedInputReachesTheZoomWindowOrIsRefusedInThePrompt)
{
    ASSERT_TRUE(OpenTunnel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44007));
    ASSERT_EQ(doc->GetMouseMode(), 43);
    CViewTransform &transform = view->GetTransform();
    const double pixel
        = 1.0 / (transform.WorldToScreen(1, 0).x() - transform.WorldToScreen(0, 0).x());

    TypeInBox("12.5,3");
    ASSERT_TRUE(transform.IsZoomWindowActive());
    EXPECT_NEAR(transform.GetZoomWindowAnchor().x(), 12.5, pixel);
    EXPECT_NEAR(transform.GetZoomWindowAnchor().y(), 3, pixel);
    EXPECT_TRUE(MainFrame()->IsCommandBoxEmpty());
    EXPECT_EQ(Prompt(), "Enter second window point [esc=quit]");

    // What the zoom window cannot read stays in the box, and the prompt says why.
    const std::pair<const char *, const char *> refused[] = {
        {"@2,0", "Relative coordinates (\"@2,0\") cannot be typed here: type x,y"},
        {"@5<30", "Relative coordinates (\"@5<30\") cannot be typed here: type x,y"},
        {"7", "Cannot read \"7\" as a point: type x,y"},
    };
    for (const auto &[text, message] : refused) {
        Box()->clear();
        TypeInBox(QString::fromLatin1(text));
        EXPECT_EQ(Box()->text(), QString::fromLatin1(text));
        EXPECT_EQ(Prompt(), QString::fromLatin1(message));
        EXPECT_EQ(doc->GetMouseMode(), 43);
    }
    // Key letters go to the mode as keys (the zoom window has no use for them).
    for (const char *letter : {"u", "*"}) {
        Box()->clear();
        TypeInBox(QString::fromLatin1(letter));
        EXPECT_TRUE(MainFrame()->IsCommandBoxEmpty()) << letter;
        EXPECT_EQ(doc->GetMouseMode(), 43) << letter;
    }
    // A text command is answered and leaves the mode as it was.
    TypeInBox("ShorterThan 0.5");
    EXPECT_TRUE(messages.last().startsWith("Usage:   \"ShorterThan 2.0\""));
    EXPECT_EQ(doc->GetMouseMode(), 43);

    TypeInBox("-12.5,-3");
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    double x0, y0, x1, y1;
    view->GetWorldWindow(x0, y0, x1, y1);
    EXPECT_LE(x0, -12.5 + 2 * pixel);
    EXPECT_GE(x1, 12.5 - 2 * pixel);
    EXPECT_LT(x1 - x0, 40);

    // Escape in the box ends the zoom window.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44007));
    QTest::keyClick(Box(), Qt::Key_Escape);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
}

TEST_F(MainRoadModesTest, AddYieldLineTakesTwoClickedCornersAndAddsTheLine)
{
    ASSERT_TRUE(OpenTunnel(true));
    ASSERT_TRUE(ItemState(44209).enabled);
    ASSERT_FALSE(view->m_DisplaySettings.m_yielded_points);
    ASSERT_TRUE(ChooseFromMenuWithMouse(44209));
    ASSERT_EQ(doc->GetMouseMode(), 5072);
    EXPECT_TRUE(ItemState(44209).checked);
    EXPECT_EQ(Prompt(), LoadResourceString(12069));
    // The yielded elements are shown while the zone is drawn over them.
    EXPECT_TRUE(view->m_DisplaySettings.m_yielded_points);
    EXPECT_EQ(CursorOverTheModel().hotSpot(), modecursor::HotSpotOf(modecursor::kCrossHair));

    const QPoint corner1 = view->GetTransform().WorldToScreen(-10, 10);
    const QPoint corner2 = view->GetTransform().WorldToScreen(10, -10);
    QTest::mouseClick(view, Qt::LeftButton, {}, corner1);
    EXPECT_EQ(Prompt(), LoadResourceString(12070));
    bool asked = false;
    QTimer::singleShot(0, [&asked] {
        if (auto *dialog = qobject_cast<CAddIsoLineDlg *>(QApplication::activeModalWidget())) {
            asked = true;
            dialog->accept();
        }
    });
    QTest::mouseClick(view, Qt::LeftButton, {}, corner2);
    EXPECT_TRUE(asked);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    ASSERT_NE(doc->GetResultsMesh(), nullptr);
    EXPECT_TRUE(doc->GetResultsMesh()->HasResultLines(9403));
}

TEST_F(MainRoadModesTest, PanChosenWhileMeasuringGoesBackToTheMeasure)
{
    ASSERT_TRUE(OpenTunnel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44057)); // Measure
    ASSERT_TRUE(ClickToolButton(44006)); // Pan
    ASSERT_EQ(doc->GetMouseMode(), 44);
    const QPoint from = view->rect().center();
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(20, 0));
    EXPECT_EQ(doc->GetMouseMode(), 44);
    ActivateMainWindow();
    QTest::keyClick(Box(), Qt::Key_Escape);
    EXPECT_EQ(doc->GetMouseMode(), 5025);
    EXPECT_TRUE(ItemState(44057).checked);
    EXPECT_EQ(Prompt(), LoadResourceString(12021));
}

TEST_F(MainRoadModesTest, DeleteKeyDeletesThePickedToolWhereverTheFocusIs)
{
    ASSERT_TRUE(OpenTunnel());
    auto line = CMeasure::Create(CMeasure::kLine);
    line->SetStartPoint(-20, 20);
    line->SetEndPoint(20, 20);
    line->RecalcExtents();
    CEntityManager &entities = doc->GetEntityManagerObject();
    const int before = entities.GetEntityCount();
    CEntity *tool = entities.AddEntity(std::move(line), false);
    const QPoint onTheLine = view->GetTransform().WorldToScreen(0, 20);
    QMouseEvent press(QEvent::MouseButtonPress, onTheLine, view->mapToGlobal(onTheLine),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    ASSERT_EQ(doc->GetMouseMode(), 5009);
    EXPECT_EQ(doc->GetSelectedTool(), tool);
    // The click gave the command box the focus; Delete typed there reaches the view.
    EXPECT_TRUE(Box()->hasFocus());
    QTest::keyClick(Box(), Qt::Key_Delete);
    EXPECT_EQ(entities.GetEntityCount(), before);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
}

TEST_F(MainRoadModesTest, EditorCommandsOpenTheModelsFilesOnTheDesktop)
{
    ASSERT_TRUE(OpenTunnel());
    UrlCatcher catcher;
    TypeInBox("Notepad log");
    ASSERT_EQ(catcher.opened.size(), 1) << Said().toStdString();
    // The log's copy taken from the archive.
    const QByteArray log = Contents(fx.logFile);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(Contents(catcher.opened.first().toLocalFile()), log);
    EXPECT_TRUE(MainFrame()->IsCommandBoxEmpty());
    // A companion that is not there is said, and nothing is opened.
    TypeInBox("Write   xyz");
    EXPECT_TRUE(messages.last().startsWith("Cannot find the file")) << Said().toStdString();
    EXPECT_EQ(catcher.opened.size(), 1);
}

} // namespace

#include "main_road_modes_test.moc"
