// A square picture for the covered-label tests: drawn over stripes (so that a part left out that
// should have shown cannot hide in white) or over a plain background, through the transform.
#pragma once

#include "framework/view/view_transform.h"

#include <QColor>
#include <QImage>
#include <QPainter>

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
