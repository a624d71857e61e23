// Hands one stage's support records, read from its stress cache, to the mesh's liners and liner
// interfaces, to the joint boundaries with results, to the yield counts and to the liner
// properties of the model record.
#pragma once

#include "document/support_results.h"

#include <vector>

class CModelRecord;
class CWSJoint;
class CYieldCounts;
class JXMesh;

struct SupportResultTargets
{
    JXMesh *mesh = nullptr;
    std::vector<CWSJoint *> joints; // the joint boundaries with results
    CYieldCounts *yieldCounts = nullptr;
    CModelRecord *record = nullptr;
};

// The records' stage is the 1-based stage tab. Displacements count only at nodes that an active
// element or an installed liner element uses in the stage. A joint element result goes to the
// joint boundary that holds the element, else to the liner interface with that number. A liner
// element with an axial force fixes the stage in which its property's sliding gap locks.
void ApplyStageSupportResults(const StageSupportResults &results,
                              const SupportResultTargets &targets);
