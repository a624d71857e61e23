// Keys of the model file and of the view options that carry the program's own name. They are
// named here once, so that the readers, the writers of test models and the views agree on them.
#pragma once

namespace ModelFileKeys {
// A bolt's number in the stage result files ("bolt %d" entries of the bolts section).
inline constexpr char kBoltResultsId[] = "lumiscope id";
// A discharge section's id ("discharge section %d" entries).
inline constexpr char kDischargeSectionId[] = "lumiscopeer id";
// The view option "Excavated Boundaries": boundaries in fully excavated ground stay shown.
inline constexpr char kExcavatedBoundariesOption[] = "vexelo_floating_boundaries";
} // namespace ModelFileKeys
