#pragma once

// Point-in-polygon tests against one fixed polygon for many points: the polygon's edges are
// sorted into horizontal slabs, and a test looks only at the edges whose height range holds the
// point. The answer is that of PointInPolygon without edge handling (the crossing-number rules
// for a ray through vertices included), at a cost that does not grow with the polygon.

#include "geometry/algorithms/geo_point.h"

#include <span>
#include <vector>

class CMeshGeneratorPolygon
{
public:
    explicit CMeshGeneratorPolygon(std::span<const CGeoPoint> corners);

    bool Contains(double px, double py) const;
    bool IsEmpty() const { return m_corners.empty(); }

private:
    bool EdgeCrosses(std::size_t i, double px, double py) const;

    std::vector<CGeoPoint> m_corners;
    double m_y0 = 0.0;
    double m_slabHeight = 1.0;
    std::vector<std::vector<std::size_t>> m_slabs; // edge i runs from corner i to corner i + 1
};
