#include "pixel_probe.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace testsupport {

QColor colorAt(const QImage &image, QPoint point)
{
    if (!image.rect().contains(point))
        return {};
    return image.pixelColor(point);
}

int colorDistance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

bool colorsNear(const QColor &a, const QColor &b, int tolerance)
{
    return a.isValid() && b.isValid() && colorDistance(a, b) <= tolerance;
}

int countPixels(const QImage &image, const QColor &color, int tolerance, QRect area)
{
    const QRect rect = area.isNull() ? image.rect() : area.intersected(image.rect());
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (colorDistance(image.pixelColor(x, y), color) <= tolerance)
                ++count;
        }
    }
    return count;
}

QColor dominantColor(const QImage &image, QRect area)
{
    const QRect rect = area.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return bestCount < 0 ? QColor() : QColor::fromRgb(best);
}

} // namespace testsupport
