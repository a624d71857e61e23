/*
 * Maps the view's mouse modes to cursor resources or to a Choice. It builds the resource cursors
 * from SVG pictures in the Qt resource system, each with its own hot spot. Built cursors are
 * cached per resource in a function-local hash, so each picture is rendered once. Unknown ids and
 * pictures that fail to load give the arrow, which is not cached, so a later call tries again.
 */
#include "views/mode_cursors.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the call sits in this free function
// outside modecursor.
static void InitCursorResources()
{
    Q_INIT_RESOURCE(cursors);
}

namespace modecursor {

namespace {

constexpr int kCursorSize = 32;

bool InRange(int mode, int first, int last)
{
    return mode >= first && mode <= last;
}

} // namespace

int CursorOfMode(int mode)
{
    // The switch is tried first, so a mode listed here wins over the ranges below.
    switch (mode) {
    case 42:
        return kZoomMouse;
    case 44:
        return kPan;
    case 43:
    case 5052:
    case 5072:
        return kCrossHair;
    case 5037:
        return kRotate;
    case 5009:
        return kEditedTool;
    case 5010:
        return kIdle;
    case 5015:
    case 5016:
    case 5017:
    case 5018:
    case 5020:
    case 5023:
    case 5024:
    case 5049:
    case 5051:
    case 5053:
    case 5070:
    case 5071:
    case 5078:
    case 5079:
    case 5081:
    case 5084:
    case 5086:
        return kPick;
    default:
        break;
    }
    if (InRange(mode, 5063, 5066))
        return kCrossHair;
    if (mode == 5008 || mode == 5013 || mode == 5014 || mode == 5022 || InRange(mode, 5025, 5036)
        || mode == 5038 || InRange(mode, 5054, 5062) || InRange(mode, 5067, 5069)
        || InRange(mode, 5073, 5077) || mode == 5080 || mode == 5082 || mode == 5083
        || mode == 5085)
        return kUnchanged;
    // Every mode matched neither above nor in the ranges leaves the cursor to the framework.
    return kFramework;
}

QPoint HotSpotOf(int resource)
{
    switch (resource) {
    case kZoomMouse:
        return {5, 5};
    case kPan:
        return {7, 9};
    case kPick:
        return {6, 6};
    case kCrossHair:
    case kRotate:
    default:
        // The centre of the 32-pixel picture, for the cross-hair, the rotate cursor and any other
        // id.
        return {15, 15};
    }
}

QCursor LoadModeCursor(int resource)
{
    static QHash<int, QCursor> loaded;
    if (const auto found = loaded.constFind(resource); found != loaded.constEnd())
        return *found;
    if (resource != kZoomMouse && resource != kPan && resource != kCrossHair && resource != kPick
        && resource != kRotate)
        return QCursor(Qt::ArrowCursor);
    InitCursorResources();
    // The picture's file is named by the numeric resource id; kZoomMouse, for example, loads
    // ":/cursors/16582.svg".
    QSvgRenderer picture(QStringLiteral(":/cursors/%1.svg").arg(resource));
    if (!picture.isValid())
        return QCursor(Qt::ArrowCursor);
    // The picture is rendered onto a transparent 32x32 pixmap, so the parts it does not cover stay
    // see-through.
    QPixmap pixmap(kCursorSize, kCursorSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    picture.render(&painter);
    // Painting is ended before the pixmap is made into a cursor.
    painter.end();
    const QPoint hot = HotSpotOf(resource);
    const QCursor cursor(pixmap, hot.x(), hot.y());
    loaded.insert(resource, cursor);
    return cursor;
}

} // namespace modecursor
