// Hands one stage's support records, read from its stress cache, to the mesh's liners and liner
// interfaces, to the joint boundaries with results, to the yield counts and to the liner
// properties of the model record.
#pragma once

#include "document/support_results.h"

#include <QPointF>

#include <array>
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

// The normal and shear opening of a liner interface element (nodes 0 and 3 face each other at
// one end, 1 and 2 at the other, 4 and 5 in the middle of a six-noded one): the mean of the
// second face's displacement relative to the first, across and along the line from node 0 to
// node 1. False (nothing set) for another node count or an element without length.
bool InterfaceRelativeDisplacement(const std::array<QPointF, 6> &positions,
                                   const std::array<QPointF, 6> &displacements, int nodeCount,
                                   double &normal, double &shear);

// Every liner interface of the mesh gets, for each stage index below stageCount, its opening
// from the node displacements stored for the stage (a node without one does not move).
void ComputeInterfaceDisplacements(JXMesh &mesh, int stageCount);
