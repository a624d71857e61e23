// The results view's cursors: which cursor each mouse mode shows, and the cursor pictures (our
// own drawings) with their hot spots.
#pragma once

#include <QCursor>

namespace modecursor {

// Cursor resources.
enum Resource : int {
    kZoomMouse = 16582, // a magnifying glass with a plus and a minus sign
    kPan = 16581, // a hand with a small cross-hair
    kCrossHair = 16126, // a cross-hair spanning the whole cursor
    kPick = 16580, // a small square pick box
    kRotate = 16060, // a circular arrow
};

// What a mouse mode shows when it names no resource.
enum Choice : int {
    kFramework = 0, // the framework's CAD view decides
    kUnchanged = 1, // the cursor stays as it is (the point-input modes draw a cross-hair)
    kEditedTool = 2, // the tool being edited chooses (mode 5009)
    kIdle = 3, // the legend tracker's, or the cross-hair for value tips (mode 5010)
};

// The resource of the mode's cursor, or a Choice.
int CursorOfMode(int mode);
// The cursor of a resource; the arrow for an id that is none of them.
QCursor LoadModeCursor(int resource);
// The hot spot of a resource's cursor.
QPoint HotSpotOf(int resource);

} // namespace modecursor
