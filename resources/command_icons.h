// The pictures of the program's commands on toolbar buttons and menu items, and of the menus'
// picture popups. A command the desktop's icon theme has a picture for takes it; every other
// command gets the program's own picture: its initials on a coloured tile.
#pragma once

#include <QIcon>
#include <QString>

// The picture of the command; the program's own tile when the theme has none.
QIcon CommandIcon(int id);
// The program's own tile for a command (its initials from the menu text, a colour by id).
QIcon CommandTileIcon(int id);
// The initials on a command's tile: the first letters (or digits) of the first two words of
// the menu text, without the mnemonic ampersand; "?" for an unknown command.
QString CommandInitials(int id);

// The pictures of the picture popups: 5007 "&Manuals" and 5008 "Quillmoore on the &Web"; a
// null icon for any other id.
QIcon BitmapIcon(int bitmapId);
