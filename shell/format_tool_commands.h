// "&Format..." of the drawing tools' pop-ups (44154, and 44155 of a text box's): the Format Tool
// dialog on the tool under the pop-up. A double click on a drawing tool comes here as well.
#pragma once

namespace formattool {

// Adds the handler to the results views (once, at start-up).
void InstallFormatToolCommands();

} // namespace formattool
