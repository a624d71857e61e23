// Checks of a window placement read back from the settings: the stored numbers are the user's
// file, so a placement is used only when a screen can show it.
#pragma once

#include <QSize>
#include <QtGlobal>

#include <optional>

// The window size of a stored placement (left, top, right, bottom; the right and bottom edges
// outside the window) when it is positive and at most twice the size of all screens together;
// none otherwise, whatever the numbers (no arithmetic on them can overflow).
std::optional<QSize> StoredPlacementSize(qint64 left, qint64 top, qint64 right, qint64 bottom);

// True when a window at (left, top) of the size overlaps one of the screens.
bool PlacementMeetsAScreen(qint64 left, qint64 top, qint64 width, qint64 height);
