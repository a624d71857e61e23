#include "framework/app/window_placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSize>

namespace {

constexpr qint64 kLargestPlacementFactor = 2;

} // namespace

std::optional<QSize> StoredPlacementSize(qint64 left, qint64 top, qint64 right, qint64 bottom)
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return std::nullopt;
    // A placement stored with larger screens is still shown; one many times the screens' size
    // (whose window could not even be painted) is not.
    const QSize desktop = primary->virtualGeometry().size();
    const qint64 width = right - left;
    const qint64 height = bottom - top;
    if (width <= 0 || height <= 0 || width > kLargestPlacementFactor * qint64(desktop.width())
        || height > kLargestPlacementFactor * qint64(desktop.height()))
        return std::nullopt;
    return QSize(int(width), int(height));
}

bool PlacementMeetsAScreen(qint64 left, qint64 top, qint64 width, qint64 height)
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        if (left < area.x() + qint64(area.width()) && area.x() < left + width
            && top < area.y() + qint64(area.height()) && area.y() < top + height)
            return true;
    }
    return false;
}
