// The texts of a menu resource's top-level items, by which entities find their context-menu
// popups.
#pragma once

#include <QStringList>

// The top-level item texts of the menu resource in order (popups by their titles); empty for an
// unknown id.
QStringList GetMenuResourceTitles(int id);
