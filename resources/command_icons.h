// The pictures of the program's commands on toolbar buttons and menu items, and of the menus'
// picture popups. Standard actions (open, print, zooms, pan, ...) come from the desktop's icon
// theme, with the Breeze theme as the fallback where the desktop has none; the program's own
// commands have pictures of their own (SVG, crisp at any size).
#pragma once

#include <QIcon>
#include <QString>

// Makes the fallback icon theme known; call once before the first picture is asked for.
void InstallIconThemeFallback();
// The picture of the command; a null icon for a command without one.
QIcon CommandIcon(int id);
// The pictures of the picture popups: 5007 "&Manuals" and 5008 "Quillmoore on the &Web"; a
// null icon for any other id.
QIcon BitmapIcon(int bitmapId);
// The icons of the program's windows: 8007, the 3-D window's; a null icon for any other id.
QIcon WindowIcon(int iconId);
