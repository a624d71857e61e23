#include "framework/app/work_area.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect MainWindowWorkArea(const QWidget *mainWindow)
{
    if (!mainWindow)
        return {};
    QRect area;
    const auto *frame = qobject_cast<const QMainWindow *>(mainWindow);
    const QWidget *central = frame ? frame->centralWidget() : nullptr;
    if (central && central->isVisible())
        area = QRect(central->mapToGlobal(QPoint(0, 0)), central->size());
    else
        area = QRect(mainWindow->mapToGlobal(QPoint(0, 0)), mainWindow->size());
    const QScreen *screen = mainWindow->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        const QRect inside = area.intersected(available);
        // A main window wholly off its screen still gives its panels a place on the screen.
        area = inside.isEmpty() ? available : inside;
    }
    return area;
}

QRect MoveInside(const QRect &frame, const QRect &area)
{
    if (area.isEmpty())
        return frame;
    QRect moved = frame;
    // Right and bottom first, so that a frame larger than the area ends at its top-left corner.
    if (moved.right() > area.right())
        moved.moveRight(area.right());
    if (moved.bottom() > area.bottom())
        moved.moveBottom(area.bottom());
    if (moved.left() < area.left())
        moved.moveLeft(area.left());
    if (moved.top() < area.top())
        moved.moveTop(area.top());
    return moved;
}

QMargins WindowFrameMargins(const QWidget *window, const QWidget *mainWindow)
{
    if (!window || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    const QWidget *measured = window->isVisible() ? window : mainWindow;
    if (!measured || !measured->isVisible())
        return {};
    const QRect outer = measured->frameGeometry();
    const QRect inner = measured->geometry();
    return QMargins(
        std::max(0, inner.left() - outer.left()), std::max(0, inner.top() - outer.top()),
        std::max(0, outer.right() - inner.right()), std::max(0, outer.bottom() - inner.bottom()));
}

QRect KeepInsideWorkArea(QWidget *window, const QWidget *mainWindow)
{
    if (!window)
        return {};
    // A window's position is that of its frame, shown or not (move places the frame).
    const QRect frame(window->pos(),
                      window->size().grownBy(WindowFrameMargins(window, mainWindow)));
    const QRect inside = MoveInside(frame, MainWindowWorkArea(mainWindow));
    if (inside.topLeft() != frame.topLeft())
        window->move(inside.topLeft());
    return inside;
}
