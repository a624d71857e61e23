// The covered-label tests' pictures: a square of 400 pixels showing 20 x 20 world units, drawn
// over stripes (so that a part left out that should have shown cannot hide in white) or over a
// plain background.
#pragma once

#include "framework/view/view_transform.h"

#include "temp_environment.h"

#include <QColor>
#include <QImage>
#include <QPainter>

constexpr int kSize = 400;

class StripedPictureTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        transform.SetViewportOrigin(0, 0);
        transform.SetViewportSize(kSize, kSize);
        transform.SetWorldOrigin(0, 20);
        transform.SetWorldSize(20, 20);
    }

    CViewTransform transform;
};

template<typename Draw>
QImage DrawStripedPicture(int size, CViewTransform &transform, bool antialias, Draw &&draw,
                          const QColor &background = QColor())
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(background.isValid() ? background : QColor(Qt::white));
    QPainter painter(&image);
    if (!background.isValid())
        for (int y = 0; y < size; y += 4)
            painter.fillRect(0, y, size, 2, QColor(200, 220, 255));
    painter.setRenderHint(QPainter::Antialiasing, antialias);
    transform.SetDC(&painter);
    draw(painter);
    transform.SetDC(nullptr);
    painter.end();
    return image;
}
