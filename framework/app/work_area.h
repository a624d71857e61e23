// Where the program's floating windows (option panels, Print Preview) open: wholly inside the main
// window's work area, the part below its menu bar and toolbars and above its status bar, so that
// they never cover the menus or reach off the screen.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// The work area of the main window in screen coordinates: the place of its central widget (the
// window area of an MDI frame), or its client area when it has none, within the screen's
// available area. Empty without a main window.
QRect MainWindowWorkArea(const QWidget *mainWindow);

// The frame moved so that it lies inside the area; a frame larger than the area keeps its size and
// its top-left corner goes to the area's (its caption stays reachable).
QRect MoveInside(const QRect &frame, const QRect &area);

// The decoration of the window (title bar and borders) around its client area: the one it has when
// shown, else the main window's, which the window manager gives every decorated window alike; none
// for a frameless window.
QMargins WindowFrameMargins(const QWidget *window, const QWidget *mainWindow);

// Moves the top-level window so that its frame lies inside the main window's work area; nothing
// without a main window. Returns the frame's place.
QRect KeepInsideWorkArea(QWidget *window, const QWidget *mainWindow);
