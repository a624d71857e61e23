// The element quality tests: the ratio of the longest to the shortest side and the extreme
// corner angles of a triangle or quadrilateral, against the mesh's limits.
#include "mesh/jx_mesh.h"

#include "geometry/algorithms/planar_geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <span>

namespace {

// A shortest side no larger than this counts as degenerate, so the ratio becomes DBL_MAX instead
// of an overflowing or infinite quotient.
constexpr double kSmallestSide = 1.1754943508222875e-38; // 2^-126

double Distance(const std::array<double, 2> &p, const std::array<double, 2> &q)
{
    return std::hypot(q[0] - p[0], q[1] - p[1]);
}

// Ratio of the longest to the shortest side and the extreme cosines of the corner angles.
void PolygonQuality(std::span<const std::array<double, 2>> points, double &ratio,
                    double &largestCosine, double &smallestCosine)
{
    // Vertex i contributes the side to its successor and the cosine at itself between its
    // predecessor and successor, with indices wrapping modulo n; for a triangle at i = 0, previous
    // is point 2 and q is point 1.
    const std::size_t n = points.size();
    double shortest = DBL_MAX;
    double longest = 0.0;
    // These start values lose to any real cosine, so the first vertex sets both extremes.
    largestCosine = -DBL_MAX;
    smallestCosine = DBL_MAX;
    for (std::size_t i = 0; i < n; ++i) {
        const auto &p = points[i];
        const auto &q = points[(i + 1) % n];
        const auto &previous = points[(i + n - 1) % n];
        const double side = Distance(p, q);
        shortest = std::min(shortest, side);
        longest = std::max(longest, side);
        const double c = CosAngleAtVertex(previous[0], previous[1], p[0], p[1], q[0], q[1]);
        largestCosine = std::max(largestCosine, c);
        smallestCosine = std::min(smallestCosine, c);
    }
    // Example: sides 3, 4 and 5 give a ratio of 5 / 3, about 1.67.
    ratio = shortest > kSmallestSide ? longest / shortest : DBL_MAX;
}

// Bit 1 marks a ratio above the limit, bit 2 a largest cosine above cosines[0] and bit 4 a
// smallest cosine below cosines[1]; a ratio of 5 against a limit of 3, with both cosines in range,
// returns 1, and failing all three returns 7.
int QualityBits(double ratio, double largestCosine, double smallestCosine, double ratioLimit,
                const std::array<double, 2> &cosines)
{
    int bits = 0;
    if (ratio > ratioLimit)
        bits |= 1;
    if (largestCosine > cosines[0])
        bits |= 2;
    if (smallestCosine < cosines[1])
        bits |= 4;
    return bits;
}

// Every output pointer is optional, and a null one just skips that result.
void Store(double *out, double value)
{
    if (out)
        *out = value;
}

} // namespace

// All three measures are computed before any is stored, so the bits do not depend on which outputs
// are requested; only the first triangle limit and the triangle cosine pair are tested.
int JXMesh::TriangleQuality(const std::array<double, 2> &a, const std::array<double, 2> &b,
                            const std::array<double, 2> &c, double *ratio, double *largestCosine,
                            double *smallestCosine) const
{
    const std::array<std::array<double, 2>, 3> points {a, b, c};
    double r = 0.0, largest = 0.0, smallest = 0.0;
    PolygonQuality(points, r, largest, smallest);
    Store(ratio, r);
    Store(largestCosine, largest);
    Store(smallestCosine, smallest);
    return QualityBits(r, largest, smallest, m_triangleLimits[0], m_triangleCosines);
}

// The corners are taken in the order given, so a, b, c and d must go round the quadrilateral for
// the sides and angles to be its own.
int JXMesh::QuadQuality(const std::array<double, 2> &a, const std::array<double, 2> &b,
                        const std::array<double, 2> &c, const std::array<double, 2> &d,
                        double *ratio, double *largestCosine, double *smallestCosine) const
{
    const std::array<std::array<double, 2>, 4> points {a, b, c, d};
    double r = 0.0, largest = 0.0, smallest = 0.0;
    PolygonQuality(points, r, largest, smallest);
    Store(ratio, r);
    Store(largestCosine, largest);
    Store(smallestCosine, smallest);
    return QualityBits(r, largest, smallest, m_quadLimits[0], m_quadCosines);
}
