// The text and picture tools' commands of the results views: placing text boxes (mouse mode
// 5029, the Add Text dialog unless a favourite text is pending) and contour labels (mode 5022),
// "&Edit text..." of a text box's pop-up, and "P&icture from file".
#pragma once

namespace texttools {

// Adds the handler to the results views (once, at start-up).
void InstallTextToolCommands();

} // namespace texttools
