#pragma once

// Small support records of a mesh: nodal springs, infinite nodes and infinite elements, and the
// moment and hinge conditions of liner nodes.

#include "mesh/staged_value.h"

#include <array>
#include <cstdint>

struct CNodalSpring
{
    std::int32_t node = -1;
    std::int32_t id = -1;
    double fx = 0.0;
    double fy = 0.0;
    double kx = 0.0;
    double ky = 0.0;
    std::int32_t installStage = 0;
    std::int32_t removalStage = 0;
};

struct CInfiniteNode
{
    std::int32_t meshNode = -1;
    std::int32_t id = -1;
    double x = 0.0;
    double y = 0.0;
};

// Four nodes: mesh node 0, mesh node 1, infinite node of 1, infinite node of 0, -1, -1.
// Six nodes: mesh node 0, mesh midside, mesh node 2, infinite of 2, infinite midside, infinite
// of 0. Infinite nodes are referred to by id.
struct CInfiniteElement
{
    std::int32_t nodeCount = 4;
    std::array<std::int32_t, 6> nodes {-1, -1, -1, -1, -1, -1};
    bool IsSixNoded() const { return nodes[4] != -1 || nodes[5] != -1; }
};

struct CBeamMomentBC
{
    std::int32_t id = -1; // mesh node
    double moment = 0.0;
    std::uint8_t staged = 0;
    std::array<double, kMaxStages> factors;
    CBeamMomentBC() { factors.fill(1.0); }
    // The moment in force at the stage.
    double GetMoment(int stage) const
    {
        if (!staged || stage < 0 || stage >= kMaxStages)
            return moment;
        return moment * factors[stage];
    }
};

struct CBeamHingeBC
{
    std::int32_t id = -1; // mesh node
    std::int32_t isRemoved = 0;
    std::int32_t installStage = 0;
    std::int32_t removeStage = -1;
    bool IsActive(int stage) const
    {
        return installStage <= stage && (!isRemoved || stage < removeStage);
    }
};
