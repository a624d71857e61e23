/*
 * Checks that the framed button shows a plain face in the button colour at rest, and a black frame
 * round that face while hovered or pressed. Each check grabs the widget into an image and reads
 * single pixels.
 */
#include "widgets/framed_button.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

QImage Render(CFramedButton &button)
{
    // grab paints the widget into a pixmap, which is read here as an image.
    return button.grab().toImage();
}

} // namespace

TEST(FramedButton, HoverShowsAFramedBoxAndLeavingRestoresThePlainFace)
{
    CFramedButton button;
    button.resize(60, 24);
    QPalette palette = button.palette();
    palette.setColor(QPalette::Button, QColor(200, 210, 220));
    palette.setColor(QPalette::Light, QColor(255, 255, 255));
    palette.setColor(QPalette::Dark, QColor(128, 128, 128));
    button.setPalette(palette);
    // With the border off, the corner pixel at rest shows the face colour, which the plain check
    // relies on.
    button.SetBorder(false);

    const QImage plain = Render(button);
    EXPECT_EQ(plain.pixelColor(0, 0), QColor(200, 210, 220));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.IsFramed());
    const QImage framed = Render(button);
    EXPECT_EQ(framed.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(framed.pixelColor(59, 23), QColor(Qt::black));
    // One pixel below the black top edge the face colour is back, so the frame is one pixel thick
    // there.
    EXPECT_EQ(framed.pixelColor(30, 1), QColor(200, 210, 220));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.IsFramed());
    EXPECT_EQ(Render(button).pixelColor(0, 0), QColor(200, 210, 220));
}

TEST(FramedButton, PressedButtonIsFramed)
{
    CFramedButton button("Copy");
    button.resize(60, 24);
    button.setDown(true);
    EXPECT_TRUE(button.IsFramed());
    // Being pressed frames the button without any hover, so its left edge is black.
    EXPECT_EQ(Render(button).pixelColor(0, 12), QColor(Qt::black));
}
