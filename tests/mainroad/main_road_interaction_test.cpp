// Interaction faults a new user met in the results window, each driven through the real widgets:
// the Display Options panel's tabs and number fields, the pick prompts' "*", the drawing tools'
// arrow heads, labels and saved state, numbers shown in the quantity's format, and button texts.
#include "main_road_support.h"
#include "panel_controls.h"
#include "recording_paint_device.h"

#include "dialogs/add_iso_line_dlg.h"
#include "dialogs/flow_line_options_dlg.h"
#include "dialogs/show_coordinates_panel.h"
#include "dialogs/vexelo_contour_options_dlg.h"
#include "dialogs/vexelo_display_options_dlg.h"
#include "document/lumiscope_doc.h"
#include "framework/draw/colour_helpers.h"
#include "geometry/manager/entity_manager.h"
#include "results/result_line.h"
#include "results/results_mesh.h"
#include "shell/command_box.h"
#include "shell/main_frame.h"
#include "shell/option_panels.h"
#include "tools/measure.h"
#include "views/results_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>

// Rectangles print as x, y, width and height in test failures.
void PrintTo(const QRect &r, std::ostream *out)
{
    *out << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height();
}

using namespace mainroad;
using panelcontrols::Control;

namespace {

class MainRoadInteractionTest : public MainRoadTest
{
protected:
    bool OpenTunnel(const QString &name = "tunnel")
    {
        fx = KirschTunnel(1200).write(path(name));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        view = OpenResultsView(fx.modelFile, doc);
        return view != nullptr;
    }

    static void ClickTab(QTabBar *tabs, const QString &text)
    {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == text)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        QApplication::processEvents();
    }
    static void ClickBox(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        QApplication::processEvents();
    }
    static void Type(QLineEdit *edit, const QString &text)
    {
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // The width the field leaves for its text.
    static int TextRoom(QLineEdit *edit)
    {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->hasFrame() ? 1 : 0;
        const QRect contents
            = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        // QLineEdit keeps two pixels of its own on each side of the text.
        return contents.width() - 4;
    }

    // Types the text into the command box, as a user does at a prompt.
    void TypeInBox(const QString &text)
    {
        ActivateMainWindow();
        MainFrame()->GetCommandBox()->setFocus();
        QTest::keyClicks(MainFrame()->GetCommandBox(), text);
        QApplication::processEvents();
    }
    void PressEnterInBox()
    {
        QTest::keyClick(MainFrame()->GetCommandBox(), Qt::Key_Return);
        QApplication::processEvents();
    }
    int Picked() const { return doc->GetEntityManagerObject().CountSelected(SelectionSet::User); }

    QPoint Pixel(double x, double y) const { return view->GetTransform().WorldToScreen(x, y); }
    void Click(double x, double y)
    {
        QTest::mouseClick(view, Qt::LeftButton, {}, Pixel(x, y));
        QApplication::processEvents();
    }
    // The caption of the window that holds the results view.
    QString WindowTitle() const
    {
        for (QWidget *w = view; w; w = w->parentWidget())
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
                return sub->windowTitle();
        return {};
    }

    fixtures::FixtureResult fx;
    CLumiscopeDoc *doc = nullptr;
    CLumiscopeView *view = nullptr;
};

// Clicking the tabs shows each page in the same place and size: the panel neither grows nor
// moves, and the deformation scale factor shows a number such as 1000 whole.
TEST_F(MainRoadInteractionTest, DisplayOptionsKeepTheirPlaceAndSizeAcrossTabs)
{
    ASSERT_TRUE(OpenTunnel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44017));
    CVexeloDisplayOptionsDlg *panel = MainFrame()->GetOptionPanels().GetVexeloDisplayOptions();
    ASSERT_NE(panel, nullptr);
    QApplication::processEvents();
    QTabBar *tabs = panel->GetTabs();
    ClickTab(tabs, "General");
    const QRect opened = panel->frameGeometry();
    for (const char *tab : {"Stress", "General", "Groundwater", "Stress", "General", "Stress"}) {
        ClickTab(tabs, tab);
        ASSERT_EQ(tabs->tabText(tabs->currentIndex()), tab);
        EXPECT_EQ(panel->frameGeometry(), opened) << tab;
    }

    ClickBox(Control<QCheckBox>(panel, 16083)); // Deform Mesh
    ClickBox(Control<QRadioButton>(panel, CVexeloDisplayOptionsDlg::kScaleFactorRadio));
    auto *factor = Control<QLineEdit>(panel, CVexeloDisplayOptionsDlg::kDeformationScaleFactor);
    Type(factor, "1000");
    EXPECT_GE(TextRoom(factor), factor->fontMetrics().horizontalAdvance("1000"));
    EXPECT_EQ(panel->frameGeometry(), opened);
    // The panel opens again on the tab chosen last: leave it on the first one.
    ClickTab(tabs, "General");
}

// At a pick prompt ("[enter=done, *=all]") "*" marks every item as it is typed, and the one Enter
// that follows finishes the command with them all.
TEST_F(MainRoadInteractionTest, StarThenEnterAtAPickPromptFinishesWithEveryItem)
{
    struct Case
    {
        int command;
        const char *name;
    };
    const Case cases[] = {
        {44026, "Delete Material Query"},
        {44056, "Graph Material Queries"},
        {44034, "Write Query File"},
    };
    ASSERT_TRUE(OpenTunnel());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (FinishedQueries(*doc).empty()) {
            ASSERT_NE(AddTwoPointQuery(*view, {6, 0}, {20, 0}), nullptr);
            ASSERT_NE(AddTwoPointQuery(*view, {0, 6}, {0, 20}), nullptr);
        }
        ASSERT_TRUE(ChooseFromMenuWithMouse(c.command));
        ASSERT_NE(doc->GetMouseMode(), 5010);
        TypeInBox(QStringLiteral("*"));
        EXPECT_EQ(Picked(), 2) << "marked as typed";
        EXPECT_TRUE(MainFrame()->IsCommandBoxEmpty());
        const int charts = ChartWindowCount(*doc);
        const QString file = path("picked.pvf");
        if (c.command == 44026) {
            PressEnterInBox();
        } else {
            // The graph asks for its data and the file for its comment.
            dialogAnswer = {file};
            AnswerModal([this] { PressEnterInBox(); },
                        [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); });
            dialogAnswer.clear();
        }
        EXPECT_EQ(doc->GetMouseMode(), 5010) << "one Enter finishes";
        switch (c.command) {
        case 44026:
            EXPECT_TRUE(FinishedQueries(*doc).empty());
            break;
        case 44056:
            EXPECT_EQ(ChartWindowCount(*doc), charts + 1);
            ActivateWindowOf(view);
            break;
        case 44034:
            EXPECT_TRUE(QFile::exists(file)) << Said().toStdString();
            break;
        }
    }
}

// An arrow added with Tools > Arrow and two clicks has a head of the standard size (0.152 inch
// barbs at 17 degrees to the shaft), not a sliver along the line; Ctrl+S saves it and the window's
// caption loses its "*".
TEST_F(MainRoadInteractionTest, ArrowShowsAStandardHeadAndSavingClearsTheCaptionMark)
{
    ASSERT_TRUE(OpenTunnel());
    ASSERT_FALSE(WindowTitle().endsWith('*')) << WindowTitle().toStdString();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44059)); // Arrow
    Click(-30, 30); // the head
    Click(0, 30); // the tail
    const std::vector<CMeasure *> arrows = ToolsOfKind(*doc, CMeasure::kArrow);
    ASSERT_EQ(arrows.size(), 1u) << Said().toStdString();
    EXPECT_TRUE(WindowTitle().endsWith('*')) << WindowTitle().toStdString();
    // A click on empty space lets the arrow go, so that it shows in its own colour.
    Click(30, -30);

    const QImage picture = view->grab().toImage();
    const QColor colour = ColourToQColor(arrows[0]->GetPenColor());
    const QPoint tip = Pixel(arrows[0]->GetStartPoint().x, arrows[0]->GetStartPoint().y);
    int top = tip.y(), bottom = tip.y();
    for (int y = tip.y() - 20; y <= tip.y() + 20; ++y)
        for (int x = tip.x(); x <= tip.x() + 20; ++x)
            if (picture.rect().contains(x, y) && picture.pixelColor(x, y) == colour) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const double scale = std::min(view->GetTransform().GetSymbolScale(), 1.0);
    const int barb
        = int(0.152 * view->logicalDpiY() * scale * std::sin(17 * std::numbers::pi / 180));
    ASSERT_GE(barb, 3);
    EXPECT_GE(bottom - top, 2 * barb - 1) << "head from " << top << " to " << bottom;

    TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(QFile::exists(QFileInfo(fx.modelFile).path() + "/"
                              + QFileInfo(fx.modelFile).completeBaseName() + ".vxt"))
        << Said().toStdString();
    EXPECT_FALSE(WindowTitle().endsWith('*')) << WindowTitle().toStdString();
}

// The Show Coordinates panel's buttons read "Show All" and "Clear All": the "&" of their
// mnemonics is never drawn.
TEST_F(MainRoadInteractionTest, ShowCoordinatesButtonsShowTheirTextsWithoutAmpersands)
{
    ASSERT_TRUE(OpenTunnel());
    ASSERT_TRUE(ChooseFromMenuWithMouse(44333)); // Show Coordinates...
    CEntityListPanel *panel = MainFrame()->GetOptionPanels().GetCoordinatesPanel();
    ASSERT_NE(panel, nullptr);
    QApplication::processEvents();
    const std::pair<int, const char *> buttons[]
        = {{CEntityListPanel::kShowAll, "Show All"}, {CEntityListPanel::kClearAll, "Clear All"}};
    for (const auto &[id, shown] : buttons) {
        auto *button = Control<QPushButton>(panel, id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        testsupport::RecordingPaintDevice device(button->width(), button->height(),
                                                 button->logicalDpiY());
        button->render(&device);
        // An underlined mnemonic letter comes as a text item of its own.
        EXPECT_EQ(device.texts().join(QString()).toStdString(), shown);
    }
}

// Numbers a dialog proposes show in the quantity's number format, as the legend shows them
// (Sigma 1: two decimals): the iso-line's value at the clicked point, and the range and interval
// of Contour Options, which keep their exact values while the user leaves them as they are.
TEST_F(MainRoadInteractionTest, ProposedNumbersShowInTheQuantitysFormat)
{
    ASSERT_TRUE(OpenTunnel());
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_EQ(view->GetCurrentDataId(), 6011);
    const QRegularExpression twoDecimals(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));

    ASSERT_TRUE(ChooseFromMenuWithMouse(44205)); // Add Iso-Line
    // A point clear of the opening, where the value changes little from pixel to pixel.
    const double x = 31.3, y = 27.9;
    const QPointF clicked = view->GetTransform().ScreenToWorld(Pixel(x, y).x(), Pixel(x, y).y());
    const double at = view->GetValueAtPoint(clicked.x(), clicked.y());
    ASSERT_NE(at, DBL_MAX);
    QString proposed;
    AnswerModal([&] { Click(x, y); },
                [&](QWidget *dialog) {
                    auto *value = dialog->findChild<QLineEdit *>(
                        QString::number(CAddIsoLineDlg::kValueEdit));
                    if (value)
                        proposed = value->text();
                    static_cast<QDialog *>(dialog)->reject();
                });
    EXPECT_TRUE(twoDecimals.match(proposed).hasMatch()) << proposed.toStdString();
    EXPECT_NEAR(proposed.toDouble(), at, 0.005 + 1e-9 * std::abs(at));
    TypeKeys(QKeySequence(Qt::Key_Escape));

    ASSERT_TRUE(ChooseFromMenuWithMouse(44184)); // Contour Options
    CVexeloContourOptionsDlg *panel = MainFrame()->GetOptionPanels().GetVexeloContourOptions();
    ASSERT_NE(panel, nullptr);
    QApplication::processEvents();
    // Eleven contours over the stage's range: an interval with no end of digits.
    Type(Control<QLineEdit>(panel, CVexeloContourOptionsDlg::kNumber), "11");
    auto *apply = Control<QPushButton>(panel, CVexeloContourOptionsDlg::kApply);
    ASSERT_NE(apply, nullptr);
    QTest::mouseClick(apply, Qt::LeftButton);
    QApplication::processEvents();
    const CContourSettings applied = view->m_ContourSettings;
    ASSERT_NE(applied.m_interval * 100, std::round(applied.m_interval * 100));
    for (const int id : {CVexeloContourOptionsDlg::kMinimum, CVexeloContourOptionsDlg::kMaximum,
                         CVexeloContourOptionsDlg::kInterval}) {
        auto *edit = Control<QLineEdit>(panel, id);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(twoDecimals.match(edit->text()).hasMatch())
            << id << ": " << edit->text().toStdString();
    }
    // Applied again as shown: the legend keeps its exact range and interval.
    QTest::mouseClick(apply, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(view->m_ContourSettings.m_interval, applied.m_interval);
    EXPECT_EQ(view->m_ContourSettings.m_minimum, applied.m_minimum);
    EXPECT_EQ(view->m_ContourSettings.m_maximum, applied.m_maximum);
}

// Add Flow Line with its key on a groundwater model: Ctrl+L asks for the flow-line options, and
// from then on every click traces a line from the clicked point; Escape ends it, and Ctrl+L
// starts it again the same way.
TEST_F(MainRoadInteractionTest, AddFlowLineFromItsKeyTracesALineAtEveryClick)
{
    fixtures::GroundwaterField field;
    field.gx = -0.05;
    fx = fixtures::FixtureBuilder()
             .rectangle(fixtures::ElementKind::Tri3, 8, 4, 20, 10)
             .linearField()
             .groundwater(fixtures::Groundwater::Only, field)
             .write(path("flow"));
    ASSERT_TRUE(fx.ok) << fx.error.toStdString();
    view = OpenResultsView(fx.modelFile, doc);
    ASSERT_NE(view, nullptr);
    const CResultsMesh *mesh = doc->GetResultsMesh();
    const auto lines = [mesh] {
        int count = 0;
        for (const auto &line : mesh->GetResultLines())
            count += line->GetKind() == 9402;
        return count;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        bool asked = false;
        AnswerModal([this] { TypeKeys(QKeySequence(Qt::CTRL | Qt::Key_L)); },
                    [&asked](QWidget *dialog) {
                        asked = qobject_cast<CFlowLineOptionsDlg *>(dialog) != nullptr;
                        static_cast<QDialog *>(dialog)->accept();
                    });
        ASSERT_TRUE(asked);
        ASSERT_EQ(doc->GetMouseMode(), 5073);
        const int before = lines();
        Click(2, 5);
        EXPECT_EQ(lines(), before + 1);
        Click(2, 3);
        EXPECT_EQ(lines(), before + 2);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        TypeKeys(QKeySequence(Qt::Key_Escape));
        EXPECT_EQ(doc->GetMouseMode(), 5010);
    }
}

} // namespace
