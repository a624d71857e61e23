// One vertex of a polyline: its position, its selection and segment flags (the segment that
// ends at the vertex) and an id. The layout is fixed at 24 bytes.
#pragma once

#include <cstdint>
#include <vector>

struct CPolyVertex
{
    double x = 0.0;
    double y = 0.0;
    bool vertexSelected = false;
    bool segmentSelected = false;
    bool segmentEnabled = true;
    bool moved = false;
    std::int32_t id = -1; // -1: none

    // A default vertex at (x, y): not selected, segment enabled, id -1.
    static CPolyVertex At(double px, double py)
    {
        CPolyVertex v;
        v.x = px;
        v.y = py;
        return v;
    }

    friend bool operator==(const CPolyVertex &, const CPolyVertex &) = default;
};
static_assert(sizeof(CPolyVertex) == 24);

// Elements added by growing (resize) receive the defaults above.
using CPolyVertexArray = std::vector<CPolyVertex>;
