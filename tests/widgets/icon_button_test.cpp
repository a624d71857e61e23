/*
 * Checks the icon button in several roles. It replaces a dialog's push buttons while skipping
 * listed ids, check boxes and radio buttons. It refuses alignments above three and lays out
 * picture and text. It takes pictures from icons, from bitmaps with a transparent colour and from
 * a toolbar lookup. The hover button's click needs the release inside the button. The widgets are
 * driven through QTest events and grabbed images.
 */
#include "widgets/icon_button.h"

#include "pixel_probe.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A 16 by 16 pixmap of one colour, so each drawn pixel of the icon can be matched by colour.
QIcon solidIcon(QColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

TEST(IconButtonTest, SubclassingSkipsExcludedIdsCheckBoxesAndRadioButtons)
{
    QDialog dialog;
    auto *layout = new QHBoxLayout(&dialog);
    int clicks = 0;
    // The object names carry the numeric ids that GetButtonForId looks the replacements up by.
    for (const char *id : {"1", "2", "16526", "16527"}) {
        auto *button = new QPushButton(QString("Button %1").arg(id), &dialog);
        button->setObjectName(id);
        layout->addWidget(button);
        if (QString(id) == "16526")
            QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    }
    auto *check = new QCheckBox("Check", &dialog);
    check->setObjectName("16600");
    layout->addWidget(check);
    auto *radio = new QRadioButton("Radio", &dialog);
    radio->setObjectName("16601");
    layout->addWidget(radio);

    CIconButton owner;
    // Ids 1 and 2 are in the exclusion list and stay plain push buttons. The check box and radio
    // button are passed over by type.
    EXPECT_TRUE(owner.SubclassDialogButtons(&dialog, {1, 2, 0}));
    EXPECT_EQ(owner.GetButtonForId(1), nullptr);
    EXPECT_EQ(owner.GetButtonForId(2), nullptr);
    EXPECT_EQ(owner.GetButtonForId(16600), nullptr);
    EXPECT_EQ(owner.GetButtonForId(16601), nullptr);
    CIconButton *run = owner.GetButtonForId(16526);
    ASSERT_NE(run, nullptr);
    // The replacement takes over the old button's object name and text, so a lookup by name finds
    // it.
    EXPECT_EQ(dialog.findChild<QPushButton *>("16526"), run);
    EXPECT_EQ(run->text(), "Button 16526");

    // Connections made to the old button still run.
    run->click();
    EXPECT_EQ(clicks, 1);
}

TEST(IconButtonTest, AlignmentAboveThreeIsRefused)
{
    CIconButton button("Run");
    // A refused value returns nonzero (here 4) and leaves the alignment at its initial 0. An
    // accepted value returns 0.
    EXPECT_EQ(button.SetAlign(4), 4);
    EXPECT_EQ(button.GetAlign(), 0);
    EXPECT_EQ(button.SetAlign(3), 0);
    EXPECT_EQ(button.GetAlign(), 3);
}

TEST(IconButtonTest, PictureSitsLeftOfTheTextAndMovesWhenPressed)
{
    CIconButton button("Run Compute");
    button.resize(120, 30);
    button.SetIconHandle(solidIcon(Qt::red));
    QRect picture, text;
    button.Layout(button.rect(), false, picture, text);
    // With text, the 16-pixel picture sits 3 pixels from the left and is centred in the 30-pixel
    // height: (30 - 16) / 2 = 7.
    EXPECT_EQ(picture.topLeft(), QPoint(3, 7));
    EXPECT_GE(text.left(), picture.right());
    QRect pressedPicture, pressedText;
    button.Layout(button.rect(), true, pressedPicture, pressedText);
    // When pressed, the picture shifts one pixel right and one down.
    EXPECT_EQ(pressedPicture.topLeft(), picture.topLeft() + QPoint(1, 1));

    CIconButton iconOnly;
    iconOnly.resize(40, 30);
    iconOnly.SetIconHandle(solidIcon(Qt::red));
    iconOnly.Layout(iconOnly.rect(), false, picture, text);
    // Without text the picture is centred across the width, (40 - 16) / 2 = 12, and the text
    // rectangle stays null.
    EXPECT_EQ(picture.left(), 12);
    EXPECT_TRUE(text.isNull());
}

TEST(IconButtonTest, EmptyIconOrBitmapKeepsNoPicture)
{
    CIconButton button;
    // An empty icon or empty image returns 1 and leaves the button without a picture.
    EXPECT_EQ(button.SetIconHandle(QIcon()), 1);
    EXPECT_FALSE(button.HasPicture());
    EXPECT_EQ(button.SetBitmaps(QImage(), qRgb(255, 255, 255)), 1);
    EXPECT_FALSE(button.HasPicture());
}

TEST(IconButtonTest, BitmapTransparentColourLetsTheFaceThrough)
{
    QImage bitmap(16, 16, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    bitmap.setPixel(8, 8, qRgb(255, 0, 0));
    CIconButton button;
    button.resize(40, 30);
    ASSERT_EQ(button.SetBitmaps(bitmap, qRgb(255, 255, 255)), 0);
    const QImage shot = button.grab().toImage();
    // The bitmap is centred in the 40 by 30 button: x = (40 - 16) / 2 = 12, y = (30 - 16) / 2 = 7.
    const QPoint origin(12, 7);
    EXPECT_EQ(QColor(shot.pixel(origin + QPoint(8, 8))), QColor(Qt::red));
    // White matches the transparent colour, so the button face shows through there.
    EXPECT_EQ(QColor(shot.pixel(origin + QPoint(2, 2))), button.palette().color(QPalette::Button));
}

TEST(IconButtonTest, ToolbarCommandGivesIconAndTip)
{
    // The lookup answers only toolbar 6006 with command 33007; any other pair returns false and
    // leaves the icon and text untouched.
    CIconButton::SetToolbarLookup([](int toolbar, int command, QIcon &icon, QString &text) {
        if (toolbar != 6006 || command != 33007)
            return false;
        icon = solidIcon(Qt::blue);
        text = "Lock the zoom of all views\nLock Zoom";
        return true;
    });
    CIconButton button;
    EXPECT_FALSE(CIconButton::SetIconFromToolbar(button, 6006, 33001, true));
    EXPECT_FALSE(button.HasPicture());
    EXPECT_TRUE(CIconButton::SetIconFromToolbar(button, 6006, 33007, true));
    EXPECT_TRUE(button.HasPicture());
    // With true the tip is only the text before the newline; with false it is the whole text.
    EXPECT_EQ(button.toolTip(), "Lock the zoom of all views");
    CIconButton::SetIconFromToolbar(button, 6006, 33007, false);
    EXPECT_EQ(button.toolTip(), "Lock the zoom of all views\nLock Zoom");
    // Clears the static lookup so that it does not reach later tests.
    CIconButton::SetToolbarLookup({});
}

TEST(HoverButtonTest, ReleasingOutsideNeitherTogglesNorSends)
{
    CHoverButton button;
    button.resize(24, 24);
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    // A press inside and a release outside cancel: no toggle and no clicked signal. A release
    // inside toggles the button on and emits clicked once.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(button.IsChecked());
    EXPECT_EQ(clicked.count(), 0);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(button.IsChecked());
    EXPECT_EQ(clicked.count(), 1);
}

} // namespace
