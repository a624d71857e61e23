// What the model's boundaries ask of a mesh. The boundaries, the entity lists and the
// geometry-to-mesh bridge work through these two interfaces; CJXModelMesh answers them from a
// JXMesh and its support records, and the generated mesh of the bridge answers the second.
#pragma once

#include "geometry/algorithms/geo_point.h"

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kStageTableSize = 305;
using CStageFlags = std::array<std::uint8_t, kStageTableSize>;

// One staged edge-load increment: the load added at the stage, per unit length.
struct CLoadIncrement
{
    int stage = 0;
    double x = 0.0;
    double y = 0.0;
};

class IModelMesh
{
public:
    virtual ~IModelMesh() = default;

    // The model node (from node 4 on) at the point within the default tolerance; -1 when none.
    virtual int FindNodeAt(double x, double y) = 0;
    // Node path from a to b along the internal boundary lists only (no midside nodes, no node
    // groups); false when there is none.
    virtual bool FindInternalBoundaryPath(int a, int b, std::vector<int> &path) = 0;
    // No active element on either side of the edges between a and b at the stage, and no liner
    // element installed on them.
    virtual bool IsEdgeInExcavatedGround(int a, int b, int stage) = 0;

    // Boundaries for the mesher.
    virtual void AddExcavationBoundary(const CGeoPointArray &points) = 0;
    virtual void SetExternalBoundary(const CGeoPointArray &points, bool restrain) = 0;
    // Returns the new internal boundary's index.
    virtual int AddInternalBoundary(const CGeoPointArray &points, int kind) = 0;
    virtual void SetInternalBoundaryStructural(int boundary) = 0;
    virtual int GetExternalBoundaryNodes(std::vector<int> &nodes) = 0;
    virtual int GetExcavationBoundaryNodes(int boundary, std::vector<int> &nodes) = 0;
    virtual int GetInternalBoundaryNodes(int boundary, std::vector<int> &nodes) = 0;

    // Joint stages of the joint elements along an internal boundary.
    virtual bool SetJointBoundaryInstallStage(int boundary, int stage, bool update) = 0;
    virtual bool SetJointBoundaryRemovalStage(int boundary, int first, int count, int stage,
                                              bool update)
        = 0;
    virtual void UpdateJointStageNodes() = 0;

    // Whether an accumulated edge-load component is non-zero at some stage, and the largest
    // accumulated load magnitude over the stages.
    virtual bool HasEdgeLoads() { return false; }
    virtual double GetLargestLoadMagnitude() { return 0.0; }

    // The staged edge loads of an older model file between two nodes, in the mesh's order.
    virtual int GetEdgeLoadIncrements(int a, int b, std::vector<CLoadIncrement> &increments)
    {
        increments.clear();
        return 0;
    }
};

// Per-stage questions answered by the mesh that the bridge generates from the boundaries.
class IGeneratedMeshQueries
{
public:
    virtual ~IGeneratedMeshQueries() = default;
    // All 0 when no mesh edge joins nodes at the two points; else flag s is 1 when an element
    // beside the edge has no material at stage s.
    virtual void GetEdgeAbsence(const CGeoPoint &start, const CGeoPoint &end, CStageFlags &flags)
        = 0;
    // The model node at the point (from node 4 on, default tolerance); -1 when none.
    virtual int FindNodeAt(double x, double y) = 0;
    // Flag s is 1 when no element having the node as a corner has a material at stage s.
    virtual void GetNodeVoidFlags(int node, CStageFlags &flags) = 0;
};
