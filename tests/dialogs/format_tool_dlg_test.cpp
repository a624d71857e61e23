// The Format Tool dialog on tools of several kinds, worked through its controls: the groups a
// kind does not use are disabled, the check boxes that exclude each other do, Apply and OK write
// the values (and with "Apply to all" the style of every tool of the kind), Cancel puts back
// what the dialog found, and values out of range keep the dialog open with the range message.
// The dialog fits a screen 1000 pixels high and scrolls to every group on a smaller one; "Font..."
// and "Defaults..." reach the tool and the next tool of its kind.
#include "dialogs/format_tool_dlg.h"

#include "dialogs/defaults_choice_dlg.h"

#include "dialog_controls.h"
#include "display/label_box.h"
#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "framework/app/module_dialogs.h"
#include "geometry/manager/entity_manager.h"
#include "tools/tool_kinds.h"
#include "widgets/colour_picker.h"
#include "widgets/data_exchange.h"

#include "pixel_probe.h"
#include "temp_environment.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using dialogcontrols::Choose;
using dialogcontrols::Control;
using dialogcontrols::Type;

class FormatToolDlgTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        m_old = QBX_SetMessageHandler([this](const QString &text, QMessageBox::StandardButtons) {
            messages << text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        CDoModal::SetExecHook({});
        QBX_SetMessageHandler(m_old);
        TempEnvironment::TearDown();
    }
    // A tool of the kind in the document, from (0, 0) to (10, 5).
    CMeasure *AddTool(int kind)
    {
        std::unique_ptr<CMeasure> tool = CMeasure::Create(kind);
        tool->SetStartPoint(0, 0);
        tool->SetEndPoint(10, 5);
        return static_cast<CMeasure *>(
            document.GetEntityManagerObject().AddEntity(std::move(tool), false));
    }
    // The dialog on the tool, shown.
    std::unique_ptr<CFormatToolDlg> Open(CMeasure *tool)
    {
        auto dialog = std::make_unique<CFormatToolDlg>();
        dialog->SetDocument(&document);
        dialog->SetTool(tool);
        dialog->show();
        return dialog;
    }
    // A check box is clicked on its box, a button in its middle.
    void Click(QWidget &dialog, int id)
    {
        auto *button = Control<QAbstractButton>(dialog, id);
        if (qobject_cast<QCheckBox *>(button))
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        else
            QTest::mouseClick(button, Qt::LeftButton);
    }
    bool Enabled(QWidget &dialog, int id) { return Control<QWidget>(dialog, id)->isEnabled(); }
    bool Checked(QWidget &dialog, int id) { return Control<QCheckBox>(dialog, id)->isChecked(); }

    CLumiscopeDoc document;
    QStringList messages;

private:
    QBX_MessageHandler m_old;
};

TEST_F(FormatToolDlgTest, StaticTextBoxHasNoLineStyleUntilItsFieldsShowValues)
{
    auto *box = static_cast<CMeasure_TextBox *>(AddTool(CMeasure::kTextBox));
    box->SetText(QStringLiteral("plain"));
    {
        auto dialog = Open(box);
        for (int id : {CFormatToolDlg::kWeight, CFormatToolDlg::kStyle, CFormatToolDlg::kLineColour,
                       CFormatToolDlg::kLine, CFormatToolDlg::kAtHead, CFormatToolDlg::kAtTail,
                       CFormatToolDlg::kTailX, CFormatToolDlg::kTop, CFormatToolDlg::kScaling})
            EXPECT_FALSE(Enabled(*dialog, id)) << id;
        for (int id : {CFormatToolDlg::kFill, CFormatToolDlg::kFont, CFormatToolDlg::kRotation,
                       CFormatToolDlg::kHeadX, CFormatToolDlg::kEditText})
            EXPECT_TRUE(Enabled(*dialog, id)) << id;
        EXPECT_EQ(Control<QCheckBox>(*dialog, CFormatToolDlg::kApplyToAll)->text(),
                  QStringLiteral("Apply to all\nText Boxes"));
    }
    box->SetText(QStringLiteral("<<x,2>>"));
    box->SetFieldValue(0, QStringLiteral("1.50"));
    box->ApplyFieldValues();
    auto dialog = Open(box);
    for (int id : {CFormatToolDlg::kWeight, CFormatToolDlg::kLineColour, CFormatToolDlg::kLine,
                   CFormatToolDlg::kAtHead})
        EXPECT_TRUE(Enabled(*dialog, id)) << id;
    EXPECT_FALSE(Enabled(*dialog, CFormatToolDlg::kAtTail));
}

TEST_F(FormatToolDlgTest, HatchFillAndArcExcludeEachOther)
{
    auto dialog = Open(AddTool(CMeasure::kCircle));
    ASSERT_TRUE(Enabled(*dialog, CFormatToolDlg::kArc));
    Click(*dialog, CFormatToolDlg::kFill);
    EXPECT_TRUE(Checked(*dialog, CFormatToolDlg::kFill));
    EXPECT_TRUE(Enabled(*dialog, CFormatToolDlg::kFillColour));
    Click(*dialog, CFormatToolDlg::kHatch);
    EXPECT_TRUE(Checked(*dialog, CFormatToolDlg::kHatch));
    EXPECT_FALSE(Checked(*dialog, CFormatToolDlg::kFill));
    EXPECT_TRUE(Enabled(*dialog, CFormatToolDlg::kHatchList));
    Click(*dialog, CFormatToolDlg::kArc);
    EXPECT_TRUE(Checked(*dialog, CFormatToolDlg::kArc));
    EXPECT_FALSE(Checked(*dialog, CFormatToolDlg::kHatch));
    EXPECT_FALSE(Checked(*dialog, CFormatToolDlg::kFill));
    EXPECT_FALSE(Enabled(*dialog, CFormatToolDlg::kFillColour));
    EXPECT_TRUE(Enabled(*dialog, CFormatToolDlg::kArcFrom));
}

TEST_F(FormatToolDlgTest, ApplyToAllCopiesTheStyleAndCancelRestoresOnlyTheEditedTool)
{
    CMeasure *edited = AddTool(CMeasure::kLine);
    CMeasure *other = AddTool(CMeasure::kLine);
    other->SetStartPoint(-4, -4);
    CMeasure *rectangle = AddTool(CMeasure::kRectangle);
    const int rectangleWeight = rectangle->GetLineWeight();
    auto dialog = Open(edited);
    Choose(*dialog, CFormatToolDlg::kWeight, 4);
    Type(*dialog, CFormatToolDlg::kTailX, QStringLiteral("12.5"));
    Click(*dialog, CFormatToolDlg::kApplyToAll);
    Click(*dialog, CFormatToolDlg::kApply);
    EXPECT_EQ(edited->GetLineWeight(), 5);
    EXPECT_EQ(edited->GetEndPoint().x, 12.5);
    EXPECT_EQ(other->GetLineWeight(), 5);
    EXPECT_EQ(other->GetStartPoint().x, -4); // the position is not style
    EXPECT_EQ(rectangle->GetLineWeight(), rectangleWeight);

    Click(*dialog, 2); // Cancel
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(edited->GetLineWeight(), 1);
    EXPECT_EQ(edited->GetEndPoint().x, 10);
    EXPECT_EQ(other->GetLineWeight(), 5);
}

TEST_F(FormatToolDlgTest, ValuesOutOfRangeKeepTheDialogOpenAndTheToolUnchanged)
{
    const struct
    {
        int kind;
        int field;
        const char *typed;
        const char *message;
        int enabledBy = 0; // the check box that enables the field
    } cases[] = {
        {CMeasure::kTextBox, CFormatToolDlg::kRotation, "400",
         "Please enter an integer between -360 and 360."},
        {CMeasure::kCircle, CFormatToolDlg::kArcTo, "361",
         "Please enter a number between 0 and 360.", CFormatToolDlg::kArc},
        {CMeasure::kDimLength, CFormatToolDlg::kDecimals, "12",
         "Please enter an integer between 0 and 9."},
        {CMeasure::kImage, CFormatToolDlg::kAlphaPercent, "0",
         "Please enter an integer between 1 and 99.", CFormatToolDlg::kAlpha},
        // Ends beyond these would give the tool a length beyond the largest double.
        {CMeasure::kArrow, CFormatToolDlg::kHeadX, "-1e308",
         "Please enter a number between -1e+300 and 1e+300."},
        {CMeasure::kDimLength, CFormatToolDlg::kTailY, "1e301",
         "Please enter a number between -1e+300 and 1e+300."},
        {CMeasure::kArrow, CFormatToolDlg::kHeadY, "nan", "Please enter a number."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        CMeasure *tool = AddTool(c.kind);
        const CMeasureStyle before = tool->GetStyle();
        auto dialog = Open(tool);
        if (c.enabledBy)
            Click(*dialog, c.enabledBy);
        Type(*dialog, CFormatToolDlg::kTailX, QStringLiteral("99"));
        Type(*dialog, c.field, QString::fromLatin1(c.typed));
        Click(*dialog, 1); // OK
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(messages, QStringList {QString::fromLatin1(c.message)});
        EXPECT_TRUE(tool->GetStyle() == before);
        EXPECT_EQ(tool->GetEndPoint().x, 10);
    }
}

TEST_F(FormatToolDlgTest, OkWritesEveryEditedValueOfAPicture)
{
    CMeasure *picture = AddTool(CMeasure::kImage);
    auto dialog = Open(picture);
    EXPECT_FALSE(Enabled(*dialog, CFormatToolDlg::kTransparentColour));
    Click(*dialog, CFormatToolDlg::kAlpha);
    EXPECT_TRUE(Enabled(*dialog, CFormatToolDlg::kAlphaPercent));
    Type(*dialog, CFormatToolDlg::kAlphaPercent, QStringLiteral("35"));
    Click(*dialog, CFormatToolDlg::kTransparent);
    EXPECT_FALSE(Checked(*dialog, CFormatToolDlg::kAlpha));
    EXPECT_TRUE(Enabled(*dialog, CFormatToolDlg::kTransparentColour));
    Choose(*dialog, CFormatToolDlg::kScaling, 0);
    Click(*dialog, CFormatToolDlg::kBehind);
    Click(*dialog, 1);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(picture->GetStyle().transparent);
    EXPECT_FALSE(picture->GetStyle().alpha);
    EXPECT_EQ(picture->GetStyle().alphaPercent, 35);
    EXPECT_EQ(picture->GetImageScaleStyle(), CMeasure::kOriginalSize);
    EXPECT_TRUE(picture->IsImageBehindGeometry());
    EXPECT_EQ(picture->GetLevel(), int(CMeasure::kBehindGeometryLevel));
}

// The old dialog stood its groups in two columns, taller than a 1000-pixel screen: its last row
// was cut off. The groups now ask for less than that and the dialog opens within the screen; made
// smaller (a small screen), it keeps its buttons in view and scrolls to every control.
TEST_F(FormatToolDlgTest, FitsATallScreenAndScrollsToEveryControlWhenSmaller)
{
    auto dialog = Open(AddTool(CMeasure::kAxes));
    QScrollArea *groups = dialog->GetGroupsArea();
    ASSERT_NE(groups, nullptr);
    const QSize whole = dialog->sizeHint();
    EXPECT_LE(whole.height(), 1000 - 60);
    EXPECT_LE(whole.width(), 1600 - 20);
    const QRect screen = dialog->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(dialog->geometry()));

    dialog->resize(640, 360);
    QApplication::processEvents();
    ASSERT_EQ(dialog->height(), 360);
    for (int id : {1, 2, int(CFormatToolDlg::kApply), int(CFormatToolDlg::kDefaults)}) {
        auto *button = Control<QPushButton>(*dialog, id);
        EXPECT_TRUE(
            dialog->rect().contains(QRect(button->mapTo(dialog.get(), QPoint()), button->size())))
            << id;
    }
    EXPECT_GT(groups->verticalScrollBar()->maximum(), 0);
    QWidget *viewport = groups->viewport();
    const QList<QWidget *> controls = groups->widget()->findChildren<QWidget *>();
    int reached = 0;
    for (QWidget *control : controls) {
        bool isNumber = false;
        const int id = control->objectName().toInt(&isNumber);
        if (!isNumber || qobject_cast<QGroupBox *>(control))
            continue;
        // Scrolled as far as the whole control needs (a field's own request shows only its
        // cursor).
        const QRect inContent(control->mapTo(groups->widget(), QPoint()), control->size());
        groups->ensureVisible(inContent.center().x(), inContent.center().y(),
                              inContent.width() / 2 + 1, inContent.height() / 2 + 1);
        const QRect shown(control->mapTo(viewport, QPoint()), control->size());
        EXPECT_TRUE(viewport->rect().contains(shown)) << id;
        ++reached;
    }
    EXPECT_GE(reached, 40);
}

TEST_F(FormatToolDlgTest, FontChosenInTheFontDialogIsTheToolsLabelFontAndStaysOnCancel)
{
    CMeasure *box = AddTool(CMeasure::kTextBox);
    box->SetText(QStringLiteral("label"));
    int pointSize = 0;
    CFontDescription before;
    box->GetLabelStyle().GetFontInfo(pointSize, before);
    QString family;
    for (const QString &candidate : QFontDatabase::families())
        if (candidate != before.faceName && QFontDatabase::isScalable(candidate)) {
            family = candidate;
            break;
        }
    ASSERT_FALSE(family.isEmpty()) << "one font installed";

    auto dialog = Open(box);
    QString title;
    CDoModal::SetExecHook([&](QDialog &shown) {
        title = shown.windowTitle();
        auto *fonts = qobject_cast<QFontDialog *>(&shown);
        EXPECT_NE(fonts, nullptr);
        if (!fonts)
            return int(CDoModal::kCancel);
        shown.show();
        QFont font(family);
        font.setPointSize(17);
        fonts->setCurrentFont(font);
        auto *buttons = shown.findChild<QDialogButtonBox *>();
        EXPECT_NE(buttons, nullptr);
        if (buttons)
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        return shown.result() == QDialog::Accepted ? int(CDoModal::kOk) : int(CDoModal::kCancel);
    });
    Click(*dialog, CFormatToolDlg::kFont);
    EXPECT_EQ(title, "Font");
    CFontDescription after;
    ASSERT_TRUE(box->GetLabelStyle().GetFontInfo(pointSize, after));
    EXPECT_EQ(after.faceName, family);
    EXPECT_EQ(pointSize, 17);

    Click(*dialog, 2); // Cancel
    box->GetLabelStyle().GetFontInfo(pointSize, after);
    EXPECT_EQ(after.faceName, family);
    EXPECT_EQ(pointSize, 17);
}

TEST_F(FormatToolDlgTest, DefaultsAreTakenByTheNextToolOfTheKindAndRestoredToTheProgramsOwn)
{
    // Tools made the way the views make them, with the program's settings key.
    CMeasure *line = document.CreateNewTool(CMeasure::kLine);
    ASSERT_NE(line, nullptr);
    document.FinishNewTool();
    const int builtIn = line->GetLineWeight();
    ASSERT_NE(builtIn, 6);
    auto answer = [](int choice) {
        CDoModal::SetExecHook([choice](QDialog &shown) {
            EXPECT_EQ(shown.windowTitle(), "Set Defaults for Lines");
            shown.show();
            if (auto *radio = shown.findChild<QRadioButton *>(QString::number(choice)))
                QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
            if (auto *ok = shown.findChild<QPushButton *>("1"))
                QTest::mouseClick(ok, Qt::LeftButton);
            return shown.result() == QDialog::Accepted ? int(CDoModal::kOk)
                                                       : int(CDoModal::kCancel);
        });
    };

    auto dialog = Open(line);
    Choose(*dialog, CFormatToolDlg::kWeight, 5);
    answer(CDefaultsChoiceDlg::kMakeDefault);
    Click(*dialog, CFormatToolDlg::kDefaults);
    EXPECT_EQ(line->GetLineWeight(), 6) << "Defaults applies first";
    CMeasure *next = document.CreateNewTool(CMeasure::kLine);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetLineWeight(), 6);
    document.FinishNewTool();

    answer(CDefaultsChoiceDlg::kRestoreDefaults);
    Click(*dialog, CFormatToolDlg::kDefaults);
    EXPECT_EQ(line->GetLineWeight(), builtIn);
    EXPECT_EQ(Control<QComboBox>(*dialog, CFormatToolDlg::kWeight)->currentIndex(), builtIn - 1);
    CMeasure *third = document.CreateNewTool(CMeasure::kLine);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetLineWeight(), builtIn);
}

} // namespace

namespace {

// How many pixels of the colour the picture holds.
int CountColour(const QImage &image, QRgb colour)
{
    return testsupport::countPixels(image, QColor(colour), 0);
}

// The colour dialog of a colour button answers the colour.
CDoModal::ExecHook AnswerColour(QColor colour)
{
    return [colour](QDialog &shown) {
        auto *dialog = qobject_cast<QColorDialog *>(&shown);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(CDoModal::kCancel);
        dialog->setCurrentColor(colour);
        return int(CDoModal::kOk);
    };
}

} // namespace

// The hatch list and the line-style list draw their samples, not words: the hatch samples in the
// fill colour and the line samples in the line colour, following the colour buttons.
TEST_F(FormatToolDlgTest, HatchAndLineStyleListsDrawSamplesInTheToolsColours)
{
    CMeasure *rectangle = AddTool(CMeasure::kRectangle);
    rectangle->SetHatchedInterior(true);
    rectangle->SetHatchStyleIndex(4);
    rectangle->SetFillColor(0x0000FF); // red
    rectangle->SetPenColor(0xFF0000); // blue
    rectangle->SetPenLineStyle(1);
    auto dialog = Open(rectangle);
    auto *hatch = Control<QComboBox>(*dialog, CFormatToolDlg::kHatchList);
    auto *style = Control<QComboBox>(*dialog, CFormatToolDlg::kStyle);
    ASSERT_NE(hatch, nullptr);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(hatch->count(), 6);
    EXPECT_EQ(style->count(), 5);
    EXPECT_EQ(hatch->currentIndex(), 4);
    EXPECT_EQ(style->currentIndex(), 1);
    for (QComboBox *list : {hatch, style})
        for (int i = 0; i < list->count(); ++i)
            EXPECT_TRUE(list->itemText(i).isEmpty()) << i;
    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    const QRgb green = qRgb(0, 255, 0);
    EXPECT_GT(CountColour(hatch->grab().toImage(), red), 10);
    EXPECT_GT(CountColour(style->grab().toImage(), blue), 10);

    // New colours from the colour buttons recolour the samples at once.
    CDoModal::SetExecHook(AnswerColour(QColor(0, 255, 0)));
    Click(*dialog, CFormatToolDlg::kFillColour);
    EXPECT_EQ(CountColour(hatch->grab().toImage(), red), 0);
    EXPECT_GT(CountColour(hatch->grab().toImage(), green), 10);
    Click(*dialog, CFormatToolDlg::kLineColour);
    EXPECT_EQ(CountColour(style->grab().toImage(), blue), 0);
    EXPECT_GT(CountColour(style->grab().toImage(), green), 10);

    // The chosen samples are the tool's hatch and style.
    Choose(*dialog, CFormatToolDlg::kHatchList, 2);
    Choose(*dialog, CFormatToolDlg::kStyle, 3);
    Click(*dialog, CFormatToolDlg::kApply);
    EXPECT_EQ(rectangle->GetHatchStyleIndex(), 2);
    EXPECT_EQ(rectangle->GetPenLineStyle(), 3);
    EXPECT_EQ(rectangle->GetFillColor(), 0x00FF00u);
}

// The decimal places, the rotation and the alpha percentage have arrow buttons that step them
// within their ranges; the degree and percent signs stand beside their fields and are enabled
// with them.
TEST_F(FormatToolDlgTest, SpinButtonsStepTheirFieldsWithinTheRangeAndSignsFollowTheFields)
{
    const struct
    {
        int kind;
        int field;
        int spin;
        QString start;
        bool up;
        QString expected;
    } cases[] = {
        {CMeasure::kDimLength, CFormatToolDlg::kDecimals, CFormatToolDlg::kDecimalsSpin, "8", true,
         "9"},
        {CMeasure::kDimLength, CFormatToolDlg::kDecimals, CFormatToolDlg::kDecimalsSpin, "9", true,
         "9"},
        {CMeasure::kDimLength, CFormatToolDlg::kDecimals, CFormatToolDlg::kDecimalsSpin, "0", false,
         "0"},
        {CMeasure::kTextBox, CFormatToolDlg::kRotation, CFormatToolDlg::kRotationSpin, "45", true,
         "46"},
        {CMeasure::kTextBox, CFormatToolDlg::kRotation, CFormatToolDlg::kRotationSpin, "-360",
         false, "-360"},
        {CMeasure::kImage, CFormatToolDlg::kAlphaPercent, CFormatToolDlg::kAlphaSpin, "99", true,
         "99"},
        {CMeasure::kImage, CFormatToolDlg::kAlphaPercent, CFormatToolDlg::kAlphaSpin, "1", false,
         "1"},
    };
    for (const auto &c : cases) {
        auto dialog = Open(AddTool(c.kind));
        if (c.field == CFormatToolDlg::kAlphaPercent)
            Click(*dialog, CFormatToolDlg::kAlpha);
        auto *field = Control<QLineEdit>(*dialog, c.field);
        auto *spin = Control<CUpDownButtons>(*dialog, c.spin);
        ASSERT_NE(field, nullptr) << c.field;
        ASSERT_NE(spin, nullptr) << c.spin;
        ASSERT_TRUE(spin->isEnabled()) << c.spin;
        field->setText(c.start);
        QTest::mouseClick(c.up ? spin->UpButton() : spin->DownButton(), Qt::LeftButton);
        EXPECT_EQ(field->text(), c.expected) << c.spin << " from " << c.start.toStdString();
    }

    // A picture without alpha blending: its field, arrows and "%" are disabled together.
    auto picture = Open(AddTool(CMeasure::kImage));
    if (Checked(*picture, CFormatToolDlg::kAlpha))
        Click(*picture, CFormatToolDlg::kAlpha);
    EXPECT_FALSE(Enabled(*picture, CFormatToolDlg::kAlphaPercent));
    EXPECT_FALSE(Enabled(*picture, CFormatToolDlg::kAlphaSpin));
    EXPECT_FALSE(Enabled(*picture, CFormatToolDlg::kPercentLabel));
    EXPECT_EQ(Control<QLabel>(*picture, CFormatToolDlg::kPercentLabel)->text(), "%");
    Click(*picture, CFormatToolDlg::kAlpha);
    EXPECT_TRUE(Enabled(*picture, CFormatToolDlg::kAlphaSpin));
    EXPECT_TRUE(Enabled(*picture, CFormatToolDlg::kPercentLabel));

    // The arc's degree signs and its direction note follow the "Arc" check box.
    auto circle = Open(AddTool(CMeasure::kCircle));
    const QList<QLabel *> labels = circle->findChildren<QLabel *>();
    std::vector<QLabel *> degrees;
    QLabel *direction = nullptr;
    for (QLabel *label : labels) {
        if (label->text() == QString(QChar(0x00B0)))
            degrees.push_back(label);
        if (label->text() == "(counter-clockwise from +ve x axis)")
            direction = label;
    }
    ASSERT_EQ(degrees.size(), 3u); // from, to and the rotation
    ASSERT_NE(direction, nullptr);
    EXPECT_FALSE(direction->isEnabled());
    Click(*circle, CFormatToolDlg::kArc);
    EXPECT_TRUE(direction->isEnabled());
    EXPECT_TRUE(degrees[0]->isEnabled());
    EXPECT_TRUE(degrees[1]->isEnabled());
}

// On a 1366 x 768 screen the whole dialog shows without scrolling.
TEST_F(FormatToolDlgTest, FitsALaptopScreenWithoutScrolling)
{
    for (int kind : {CMeasure::kAxes, CMeasure::kImage, CMeasure::kDimLength}) {
        auto dialog = Open(AddTool(kind));
        const QSize whole = dialog->sizeHint();
        // Room for a title bar and a panel of the desktop.
        EXPECT_LE(whole.height(), 768 - 48 - 40) << kind;
        EXPECT_LE(whole.width(), 1366 - 16) << kind;
        dialog->resize(whole);
        QApplication::processEvents();
        EXPECT_EQ(dialog->GetGroupsArea()->verticalScrollBar()->maximum(), 0) << kind;
        EXPECT_EQ(dialog->GetGroupsArea()->horizontalScrollBar()->maximum(), 0) << kind;
    }
}
