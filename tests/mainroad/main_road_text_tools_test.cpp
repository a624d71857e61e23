// Text boxes and contour labels on the example tunnel, placed with the Text Box and Label
// Contour commands of the menu bar: a text box's fields show the window's values at its control
// point and follow the stage tabs and the quantity list; "&Edit text..." of its pop-up changes
// them; a contour label shows the value at its point snapped to a legend level.
#include "main_road_support.h"
#include "support/dialog_controls.h"

#include "dialogs/add_text_dlg.h"
#include "document/lumiscope_doc.h"
#include "fixtures/fields.h"
#include "framework/app/module_dialogs.h"
#include "framework/settings/number_format.h"
#include "geometry/manager/entity_manager.h"
#include "model/model_record.h"
#include "tools/text_box_tool.h"
#include "views/results_view.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace mainroad;

namespace {

using dialogcontrols::Control;

constexpr int kNewWindow = 57648;
constexpr int kTile = 57651;
constexpr int kSaveToolsAndLines = 44302;
constexpr int kFileClose = 57602;

class MainRoadTextToolsTest : public MainRoadTest
{
protected:
    void TearDown() override
    {
        CDoModal::SetExecHook({});
        MainRoadTest::TearDown();
    }
    CLumiscopeView *OpenTunnel()
    {
        fx = KirschTunnel(1200).archive().write(path("tunnel"));
        EXPECT_TRUE(fx.ok) << fx.error.toStdString();
        StartApp();
        doc = OpenThroughFileOpen(fx.archiveFile);
        EXPECT_NE(doc, nullptr) << Said().toStdString();
        QApplication::processEvents();
        return dynamic_cast<CLumiscopeView *>(app->GetActiveResultsView());
    }
    // The next Add Text dialog gets the text typed into its field and OK, or Cancel.
    void AnswerAddText(const QString &text, bool ok = true)
    {
        CDoModal::SetExecHook([this, text, ok](QDialog &dialog) {
            ++dialogsShown;
            dialog.show();
            auto *edit = Control<QPlainTextEdit>(dialog, CAddTextDlg::kTextEdit);
            if (edit)
                edit->setPlainText(text);
            QTest::mouseClick(Control<QPushButton>(dialog, ok ? 1 : 2), Qt::LeftButton);
            return ok ? CDoModal::kOk : CDoModal::kCancel;
        });
    }
    template<typename Tool> std::vector<Tool *> Tools(int kind)
    {
        std::vector<Tool *> found;
        for (CMeasure *tool : ToolsOfKind(*doc, kind))
            if (auto *typed = dynamic_cast<Tool *>(tool))
                found.push_back(typed);
        return found;
    }
    void ClickAt(CLumiscopeView *view, double x, double y)
    {
        QTest::mouseClick(view, Qt::LeftButton, {}, view->GetTransform().WorldToScreen(x, y));
        QApplication::processEvents();
    }
    fixtures::FixtureResult fx;
    CLumiscopeDoc *doc = nullptr;
    int dialogsShown = 0;
};

TEST_F(MainRoadTextToolsTest, TextBoxFieldsFollowStageAndQuantity)
{
    CLumiscopeView *view = OpenTunnel();
    ASSERT_NE(view, nullptr);
    // The text box goes where it is clicked, inside the opening.
    SwitchSnapWithPane(false);
    const QString rock = doc->GetModelRecord()->GetModelProperties().materials[0].name;

    AnswerAddText(QStringLiteral("<<document name>>\nstage <<stage number>>\n<<material name>>\n"
                                 "value <<data tips query>>\nat <<x,1>>"));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44058));
    EXPECT_EQ(doc->GetMouseMode(), 5029);
    const QPoint click = view->GetTransform().WorldToScreen(2.0, 1.0);
    QTest::mouseClick(view, Qt::LeftButton, {}, click);
    QApplication::processEvents();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    auto boxes = Tools<CMeasure_TextBox>(CMeasure::kTextBox);
    ASSERT_EQ(boxes.size(), 1u);
    CMeasure_TextBox *box = boxes[0];
    EXPECT_EQ(box->GetLastFieldIndex(), 4);
    // The control point stays at the click; the text sits right of and below it.
    const CGeoPoint control = box->GetControlPoint();
    const QPointF clicked = view->GetTransform().ScreenToWorldPoint(click);
    EXPECT_DOUBLE_EQ(control.x, view->GetSnappedPoint(click.x(), click.y()).x);
    EXPECT_GT(box->GetStartPoint().x, control.x);
    EXPECT_LT(box->GetStartPoint().y, control.y);
    (void)clicked;

    const QString x1 = QString::number(control.x, 'f', 1);
    const QString at = QString::asprintf("\n(x,y)= (%.3f, %.3f)", control.x, control.y);
    // The in-situ stage carries Sigma 1 = p = 10 MPa everywhere, shown with two decimals.
    const QString first = box->GetDisplayText();
    EXPECT_EQ(first,
              doc->GetTitle() + "\r\nstage 1\r\n" + rock + "\r\nvalue Sigma 1 = 10.00 MPa" + at
                  + "\r\nat " + x1);

    // The point lies in the opening, excavated from stage 2 on.
    ASSERT_TRUE(ChooseStage(2));
    EXPECT_EQ(box->GetDisplayText(),
              doc->GetTitle() + "\r\nstage 2\r\nExcavated\r\nvalue " + "Sigma 1 = Undefined " + at
                  + "\r\nat " + x1);

    // Another quantity gives its value at the point: the in-situ stresses' plane-strain maximum
    // shear strain, half the difference of the principal strains.
    ASSERT_TRUE(ChooseStage(1));
    ASSERT_TRUE(ChooseQuantityFromCombo("Maximum Shear Strain"));
    const fixtures::Strain e = fixtures::strainFromStress(
        fixtures::stressAt(fx.stageField(1), control.x, control.y), 20000, 0.25);
    const double shear = 0.5 * std::hypot(e.exx - e.eyy, e.exy);
    EXPECT_NEAR(shear, 1.5625e-4, 1e-12); // (1 + nu) (p - k p) / (2 E)
    EXPECT_EQ(box->GetDisplayText(),
              doc->GetTitle() + "\r\nstage 1\r\n" + rock + "\r\nvalue Maximum Shear Strain = "
                  + QString::asprintf("%.2e ", shear) + at + "\r\nat " + x1);
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

TEST_F(MainRoadTextToolsTest, CancelledTextLeavesNoBoxAndStaticTextStaysAtTheClick)
{
    CLumiscopeView *view = OpenTunnel();
    ASSERT_NE(view, nullptr);
    AnswerAddText(QStringLiteral("ignored"), false);
    ASSERT_TRUE(ChooseFromMenuWithMouse(44058));
    ClickAt(view, 20, 20);
    EXPECT_EQ(doc->GetMouseMode(), 5010);
    for (CMeasure_TextBox *box : Tools<CMeasure_TextBox>(CMeasure::kTextBox))
        EXPECT_FALSE(box->IsSelectable()) << "an abandoned box is never finished";

    AnswerAddText(QStringLiteral("Note"));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44058));
    ClickAt(view, 20, 20);
    auto boxes = Tools<CMeasure_TextBox>(CMeasure::kTextBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->GetDisplayText(), QStringLiteral("Note"));
    EXPECT_DOUBLE_EQ(boxes[0]->GetStartPoint().x, boxes[0]->GetControlPoint().x);
}

TEST_F(MainRoadTextToolsTest, ContourLabelShowsTheSnappedValueInsideTheModelOnly)
{
    CLumiscopeView *view = OpenTunnel();
    ASSERT_NE(view, nullptr);
    // Around the opening the stresses vary (the in-situ stage is uniform).
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44053));
    EXPECT_EQ(doc->GetMouseMode(), 5022);
    ClickAt(view, 7, 3);
    ClickAt(view, 500, 500); // outside the external boundary: nothing
    EXPECT_EQ(doc->GetMouseMode(), 5022);
    auto labels = Tools<CMeasure_ContourLabels>(CMeasure::kContourLabels);
    ASSERT_EQ(labels.size(), 1u);
    CMeasure_ContourLabels *label = labels[0];
    const CGeoPoint at = label->GetStartPoint();
    const double expected = ExpectedAt(fx, 2, at.x, at.y, Sigma1Of);
    ASSERT_NE(expected, DBL_MAX);
    EXPECT_NEAR(label->GetValue(), expected, 1e-7 * std::abs(expected));

    view->repaint();
    const double level = view->SnapContourLabelValue(label->GetValue());
    ASSERT_NE(level, DBL_MAX);
    EXPECT_EQ(label->GetText(),
              FormatDouble(view->m_ContourSettings.GetLegendNumberFormat(), level));
    // The snapped level is a legend level next to the value.
    const CContourSettings &contours = view->m_ContourSettings;
    const double step = (contours.m_maximum - contours.m_minimum) / contours.m_num_contours;
    EXPECT_LE(std::abs(level - label->GetValue()), step / 2 + 1e-9 * std::abs(step));
    const double k = (level - contours.m_minimum) / step;
    EXPECT_NEAR(k, std::round(k), 1e-6);

    // Another stage chosen on the tabs: the label shows that stage's value once drawn, and the
    // value and text of stage 2 again when that stage is chosen back.
    const QString shown = label->GetText();
    const double inSitu = ExpectedAt(fx, 1, at.x, at.y, Sigma1Of);
    ASSERT_GT(std::abs(inSitu - expected), 1e-3 * std::abs(expected));
    ASSERT_TRUE(ChooseStage(1));
    view->repaint();
    EXPECT_NEAR(label->GetValue(), inSitu, 1e-7 * std::abs(inSitu));
    ASSERT_TRUE(ChooseStage(2));
    view->repaint();
    EXPECT_NEAR(label->GetValue(), expected, 1e-7 * std::abs(expected));
    EXPECT_EQ(label->GetText().toStdString(), shown.toStdString());

    // Out of the legend's range, or without a value: "No Data".
    EXPECT_EQ(view->SnapContourLabelValue(contours.m_maximum + 10 * step), DBL_MAX);
    EXPECT_EQ(view->SnapContourLabelValue(contours.m_minimum - step), DBL_MAX);
    label->SetValue(DBL_MAX);
    view->UpdateContourLabelTexts();
    EXPECT_EQ(label->GetText(), QStringLiteral("No Data"));
}

// Two windows of one model on different stages show the model's contour labels each at its own
// stage, whichever window painted before it.
TEST_F(MainRoadTextToolsTest, EachWindowShowsTheContourLabelsAtItsOwnStage)
{
    CLumiscopeView *first = OpenTunnel();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(ChooseFromMenuWithMouse(kNewWindow));
    auto *second = dynamic_cast<CLumiscopeView *>(app->GetActiveResultsView());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    ASSERT_TRUE(ChooseFromMenuWithMouse(kTile)); // both windows in sight
    ASSERT_TRUE(ChooseStage(1));
    ASSERT_EQ(first->m_nStage, 2);
    ASSERT_EQ(second->m_nStage, 1);

    // A label placed in each window, where the stages differ.
    const struct
    {
        CLumiscopeView *view;
        CGeoPoint at;
    } placed[] = {{second, {7, 3}}, {first, {-3, 6}}};
    for (const auto &p : placed) {
        ActivateWindowOf(p.view);
        ASSERT_TRUE(ChooseFromMenuWithMouse(44053)); // Tools > Add Tool > Label Contour
        ClickAt(p.view, p.at.x, p.at.y);
        TypeKeys(QKeySequence(Qt::Key_Escape));
    }
    const auto labels = Tools<CMeasure_ContourLabels>(CMeasure::kContourLabels);
    ASSERT_EQ(labels.size(), 2u);
    // What the window painted last shows: every label at the window's stage, not the other's.
    const auto expectStageOf = [&](CLumiscopeView *view, const CLumiscopeView *other) {
        ASSERT_EQ(doc->GetLastDrawnView(), view);
        for (CMeasure_ContourLabels *label : labels) {
            const CGeoPoint at = label->GetStartPoint();
            const double expected = ExpectedAt(fx, view->m_nStage, at.x, at.y, Sigma1Of);
            const double otherStage = ExpectedAt(fx, other->m_nStage, at.x, at.y, Sigma1Of);
            ASSERT_NE(expected, DBL_MAX);
            ASSERT_GT(std::abs(otherStage - expected), 1e-3 * std::abs(expected));
            EXPECT_NEAR(label->GetValue(), expected, 1e-7 * std::abs(expected));
            const double level = view->SnapContourLabelValue(expected);
            EXPECT_EQ(label->GetText(),
                      level == DBL_MAX
                          ? QStringLiteral("No Data")
                          : FormatDouble(view->m_ContourSettings.GetLegendNumberFormat(), level));
        }
    };

    // Each window draws again after the other (Zoom All redraws the window it is chosen in).
    for (int i = 0; i < 4; ++i) {
        CLumiscopeView *view = i % 2 == 0 ? first : second;
        SCOPED_TRACE(testing::Message() << "window at stage " << view->m_nStage);
        ActivateWindowOf(view);
        ASSERT_TRUE(ChooseFromMenuWithMouse(44003)); // View > Zoom All
        view->repaint();
        expectStageOf(view, view == first ? second : first);
    }
    EXPECT_TRUE(Said().isEmpty()) << Said().toStdString();
}

// A picture of many labels leaves out those the labels drawn after them cover: a hidden label
// covers nothing, and the labels under it are drawn.
TEST_F(MainRoadTextToolsTest, AHiddenLabelLeavesTheLabelsUnderItDrawn)
{
    CLumiscopeView *view = OpenTunnel();
    ASSERT_NE(view, nullptr);
    // Enough labels on one spot for the window to leave out the covered ones; read back from the
    // tools file, they share their label style as the labels of a big file do.
    ASSERT_TRUE(ChooseFromMenuWithMouse(44053)); // Tools > Add Tool > Label Contour
    constexpr int kLabels = 70;
    for (int i = 0; i < kLabels; ++i)
        ClickAt(view, 7, 3);
    TypeKeys(QKeySequence(Qt::Key_Escape));
    ASSERT_TRUE(ChooseFromMenuWithMouse(kSaveToolsAndLines));
    ASSERT_TRUE(ChooseFromMenuWithMouse(kFileClose));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(FrameCount(), 0) << Said().toStdString();
    doc = OpenThroughFileOpen(fx.archiveFile);
    ASSERT_NE(doc, nullptr) << Said().toStdString();
    view = dynamic_cast<CLumiscopeView *>(app->GetActiveResultsView());
    ASSERT_NE(view, nullptr);
    const auto labels = Tools<CMeasure_ContourLabels>(CMeasure::kContourLabels);
    ASSERT_EQ(labels.size(), std::size_t(kLabels));

    // Each picture shows one label at the spot: the last one drawn. (Zoom All draws the window
    // again, at the same zoom.)
    const auto picture = [&] {
        EXPECT_TRUE(ChooseFromMenuWithMouse(44003)); // View > Zoom All
        return view->grab().toImage();
    };
    const QImage shown = picture();
    labels.back()->Hide();
    EXPECT_TRUE(picture() == shown) << "the labels under the hidden one are left out";
}

// Format Tool opened on a label and left with Escape (or Cancel) changes nothing: the tools stay
// unchanged, so that Exit has nothing to ask. Opened by a double click or from the label's
// pop-up menu.
TEST_F(MainRoadTextToolsTest, FormatToolLeftWithEscapeLeavesTheToolsUnchanged)
{
    CLumiscopeView *view = OpenTunnel();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ChooseStage(2));
    ASSERT_TRUE(ChooseFromMenuWithMouse(44053)); // Tools > Add Tool > Label Contour
    ClickAt(view, 7, 3);
    TypeKeys(QKeySequence(Qt::Key_Escape));
    auto labels = Tools<CMeasure_ContourLabels>(CMeasure::kContourLabels);
    ASSERT_EQ(labels.size(), 1u);
    const CGeoPoint at = labels[0]->GetStartPoint();
    ASSERT_TRUE(ChooseFromMenuWithMouse(44302)); // Tools > Save Tools & Lines
    ASSERT_FALSE(view->AreToolsOrLinesChanged());
    const QString title = view->window()->windowTitle();

    enum Way { kDoubleClick, kPopupMenu };
    for (const Way way : {kDoubleClick, kPopupMenu}) {
        SCOPED_TRACE(int(way));
        // The label was placed with the click: its text starts there.
        const QPoint point = view->GetTransform().WorldToScreen(at.x, at.y) + QPoint(4, -4);
        int shown = 0;
        AnswerModal(
            [&] {
                if (way == kDoubleClick) {
                    QTest::mouseClick(view, Qt::LeftButton, {}, point);
                    QTest::mouseDClick(view, Qt::LeftButton, {}, point);
                } else {
                    ASSERT_TRUE(ChooseFromContextMenu(view, point, 44154)); // Format...
                }
                QApplication::processEvents();
            },
            [&shown](QWidget *dialog) {
                ++shown;
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
        ASSERT_EQ(shown, 1);
        TypeKeys(QKeySequence(Qt::Key_Escape));
        QApplication::processEvents();
        EXPECT_FALSE(view->AreToolsOrLinesChanged());
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(view->window()->windowTitle(), title);
        const CGeoPoint now = labels[0]->GetStartPoint();
        EXPECT_EQ(now.x, at.x);
        EXPECT_EQ(now.y, at.y);
    }
}

} // namespace
