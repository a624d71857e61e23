// Helpers that look at rendered pictures: the colour at a point, colour distance and counts.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>
#include <string>
#include <vector>

class QPainter;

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
// The first pixel in which the pictures differ, as "pixel (x, y)"; an empty text when they are
// the same.
std::string firstDifference(const QImage &a, const QImage &b);

// A picture format and a painter state to draw under, for tests that compare a drawing routine
// with the painter's own drawing.
struct PainterSetup
{
    const char *name;
    QImage::Format format;
    std::function<void(QPainter &)> setup; // null: the painter as it starts
};
// Plain pictures of the usual formats, and painters with antialiasing, a clip, a translation, a
// scale, an opacity and a composition mode.
std::vector<PainterSetup> painterSetups();

} // namespace testsupport
