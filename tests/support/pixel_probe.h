// Helpers that look at rendered pictures: the colour at a point, colour distance and counts.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

namespace testsupport {

// The colour of one pixel; an invalid QColor outside the image.
QColor colorAt(const QImage &image, QPoint point);
// The largest difference of the red, green and blue channels.
int colorDistance(const QColor &a, const QColor &b);
bool colorsNear(const QColor &a, const QColor &b, int tolerance = 8);
// How many pixels inside the rectangle are within the tolerance of the colour.
int countPixels(const QImage &image, const QColor &color, int tolerance = 8, QRect area = {});
// The colour that most pixels in the rectangle have.
QColor dominantColor(const QImage &image, QRect area);

} // namespace testsupport
