// Hands what the result loading read to the results mesh: fixed contour ranges, the mesh counts
// the stage records are checked against, and the per-stage yield counts of joints and liners.
#pragma once

#include "document/range_file.h"
#include "document/support_results.h"

#include <vector>

class CResultsMesh;
class CYieldCounts;
class JXMesh;

void AddFixedRanges(const std::vector<FixedRangeRecord> &ranges, CResultsMesh &mesh);

// Nodes 0 to GetNumNodes() - 1; elements from 1 to the highest number of a continuum, joint,
// liner or liner-interface element.
SupportMeshCounts SupportMeshCountsOf(const JXMesh &mesh);
// Whether the mesh has liner, joint, liner-interface elements or nodal springs.
bool HasSupportElements(const JXMesh &mesh);

// One yielded joint per joint element and one yielded liner per liner element with a non-zero
// yield code, for the records' stage.
void AddStageYieldCounts(const StageSupportResults &results, CYieldCounts &counts);
