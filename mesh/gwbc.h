#pragma once

// The groundwater boundary condition of a mesh node or edge, and its staged form.

#include "mesh/staged_value.h"

#include <cstdint>

struct CGWBC
{
    enum Type : int {
        None = 0,
        TotalHead = 1,
        ElevationHead = 2,
        Undefined = 3,
        Flow = 4,
        NormalInfiltration = 5,
        VerticalInfiltration = 6,
    };

    int type = None;
    double value = 0.0; // on an edge: for the direction from its node B to its node A
    std::uint8_t seep = 0; // the boundary may become a seepage face
    int vth = 0; // nodal choice: 0 "none", 1 "vert", 2 "dist"

    friend bool operator==(const CGWBC &, const CGWBC &) = default;
};

// One "none" condition from stage 0 when new.
using CStageGWBCs = CStagedValue<CGWBC>;
// The same, on the heap only once set: most nodes and edges never have a condition.
using CBoxedStageGWBCs = CBoxedStagedValue<CGWBC>;
