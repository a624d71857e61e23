// The toolbar resources of the program: the buttons of each toolbar by command id, 0 for a
// separator.
#pragma once

#include <QString>

#include <optional>
#include <vector>

// The buttons of the toolbar; nothing for an id the program has no toolbar of.
std::optional<std::vector<int>> GetToolBarResource(int id);
// The name the toolbar shows where the user switches toolbars on and off; empty for a toolbar
// that only lends its pictures to menus.
QString GetToolBarName(int id);

class QMenu;

// Gives every item of the menu (and of its popups) whose command has a button on one of the
// toolbars that button's picture; other items keep theirs.
void AddToolBarImages(QMenu *menu, const std::vector<int> &toolBars);
// Gives the popups of the menu whose titles are "&Manuals" and "Quillmoore on the &Web" their
// pictures (bitmaps 5007 and 5008).
void AddPopupImages(QMenu *menu);
