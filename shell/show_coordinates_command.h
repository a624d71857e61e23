// The results views' "Show &Coordinates..." command: the document's coordinates mouse mode and
// the main frame's one Show Coordinates panel, which takes the view's clicks in that mode.
#pragma once

class CEntityListPanel;
class CLumiscopeView;

namespace coordinatespanel {

// Adds the command to the results views (once, at start-up).
void InstallShowCoordinatesCommand();
// The open panel of the main window; null when there is none.
CEntityListPanel *FindPanel();
// Puts the view's document into the coordinates mode and shows the panel, made on first use.
void ShowCoordinatesPanel(CLumiscopeView &view);

} // namespace coordinatespanel
