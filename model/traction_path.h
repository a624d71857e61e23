// Assembly and loads of a traction group's path, on plain point data so that the group entity,
// the geometry-to-mesh bridge and tests share one implementation.
//
// In the model file a distributed load is recorded on boundary segments: each names its position
// ("slot") in its group and whether it runs in the group's direction. Boundaries that cross a
// loaded segment split it, so a slot may arrive as several pieces. The path is reassembled from
// the pieces, then per-segment loads are computed for every stage.
#pragma once

#include "geometry/algorithms/geo_point.h"
#include "mesh/staged_value.h"

#include <functional>
#include <vector>

class CTractionSettings;
class JXMesh;

// One loaded boundary segment of a group, already turned into the group's direction.
struct CTractionPiece
{
    int indexInGroup = -1;
    CGeoPoint start;
    CGeoPoint end;
};

// Assembles the path (one point per end of a logical segment, split slots expanded) of a group
// of `segmentCount` slots. False, with the path empty, when the pieces do not form one simple
// path: no slots, an index outside 0..n-1, the first or last slot empty, a split slot that is
// not one chain, slots that do not connect, or a path that crosses itself. A closed path (its
// last point on its first) does not count as crossing.
bool AssembleTractionPath(int segmentCount, const std::vector<CTractionPiece> &pieces,
                          CGeoPointArray &path);

// Orders the pieces starts[m] -> ends[m] of one split slot into one chain (duplicates and
// reversed duplicates removed). False for branches, isolated pieces or a closed ring.
bool ChainTractionSegments(CGeoPointArray &starts, CGeoPointArray &ends);

// True when two segments of the path cross or overlap. Consecutive segments sharing their end
// point and the closing touch of a loop are not crossings.
bool TractionPathCrosses(const CGeoPointArray &path);

// Relative position 0..1 of every point along the polyline (the last exactly 1).
std::vector<double> ComputeRelativePositions(const CGeoPointArray &points);

// The load of one group segment: its direction and per-stage magnitudes at its two ends, and
// for ponded water the unclamped pressures.
struct CTractionSegmentLoad
{
    CGeoPoint direction;
    CStagedValue<double> startValues {0.0};
    CStagedValue<double> endValues {0.0};
    CStagedValue<double> secondStartValues {0.0};
    CStagedValue<double> secondEndValues {0.0};
};

// Loads of segments 1..n-1 of the vertices (entry k-1 is segment k) for a uniform or
// triangular load; a triangular load varies linearly along the whole vertex list.
std::vector<CTractionSegmentLoad> ComputeDistributedLoad(const CTractionSettings &settings,
                                                         const CGeoPointArray &vertices,
                                                         bool staged);

// Answers which side of the segment start -> end is without material in a stage: 1 the right
// side, 2 the left side, anything else neither or both. Empty: the direction is never reversed.
using TractionSideQuery = std::function<int(const CGeoPoint &, const CGeoPoint &, int stage)>;

// Loads of a ponded-water group: pressure w x (h - y) at each end, clamped at zero in the start
// and end values and kept unclamped in the second values; zero in stages whose head is not
// applied. The direction turns round when the first stage with a one-sided segment has its
// material on the right.
std::vector<CTractionSegmentLoad> ComputePondedWaterLoad(const CTractionSettings &settings,
                                                         const CGeoPointArray &vertices,
                                                         bool staged, double unitWeight,
                                                         int numStages,
                                                         const TractionSideQuery &sides);

// The side query backed by a mesh: nodes at the two points, then JXMesh::GetSegmentSideState.
TractionSideQuery MeshSideQuery(JXMesh &mesh);

// True when a segment has a non-zero start or end value in a stage 0..N-1.
bool HasNonZeroLoad(const std::vector<CTractionSegmentLoad> &loads, int numStages);

// Sets the mesh edge loads between the nodes at every pair of consecutive vertices (the pair of
// vertex k-1 and k carries segment k's load, its direction reversed); pairs whose nodes are not
// both found are skipped. The old loads between the nodes are cleared first.
void ApplyTractionLoadsToMesh(JXMesh &mesh, const CGeoPointArray &vertices,
                              const std::vector<CTractionSegmentLoad> &loads, int numStages,
                              bool pondedWater);

// Clears the mesh edge loads between the nodes at consecutive points.
void ClearTractionLoadsFromMesh(JXMesh &mesh, const CGeoPointArray &points);

class CModelRecord;

// Everything the set-up of one group yields: its path, the vertices the load is evaluated at
// and the load of every segment between them. kept is false when the path could not be
// assembled or the load is zero in every stage of the model; such a group is deleted and its
// boundary tags and mesh edge loads are released by the caller, which also reports it.
struct CPreparedTractionGroup
{
    bool kept = false;
    bool assembled = false;
    CGeoPointArray path;
    CGeoPointArray vertices;
    std::vector<CTractionSegmentLoad> loads;
};

// Lays the group's evaluation points along the path (the boundaries' discretization points of
// every path segment); empty: the path vertices themselves.
using TractionPathExpander = std::function<CGeoPointArray(const CGeoPointArray &path)>;

// Assembles the path of the group from its pieces and computes its loads with the group's
// settings from the record (defaults when absent), the record's stage count and pore fluid unit
// weight.
CPreparedTractionGroup PrepareTractionGroup(const CModelRecord &record, int groupId,
                                            int segmentCount,
                                            const std::vector<CTractionPiece> &pieces,
                                            const TractionPathExpander &expander,
                                            const TractionSideQuery &sides);

// Loads of the vertices with the group's settings (ponded water or distributed).
std::vector<CTractionSegmentLoad> ComputeSegmentLoads(const CModelRecord &record, int groupId,
                                                      const CGeoPointArray &vertices,
                                                      const TractionSideQuery &sides);
