// The toolbar resources of the program: the buttons of each toolbar by command id, 0 for a
// separator.
#pragma once

#include <optional>
#include <vector>

// The buttons of the toolbar; nothing for an id the program has no toolbar of.
std::optional<std::vector<int>> GetToolBarResource(int id);
