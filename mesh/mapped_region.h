#pragma once

// A mapped meshing region: a three- or four-sided area of the model that gets a structured grid
// of nodes and elements instead of the free triangulation, and the reader of the model file's
// "mapped meshing regions" section.

#include "geometry/algorithms/geo_point.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class QIODevice;

struct CMappedRegion
{
    static constexpr int kMappedKind = 5;
    static constexpr int kThreeSided = -1;

    CGeoPointArray outline;
    std::array<CGeoPointArray, 4> sidePoints;
    std::array<std::vector<std::int32_t>, 4> sideNodes;
    std::array<std::int32_t, 3> values {0, 0, 0}; // kept with the record only
    std::int32_t fourthCorner = kThreeSided;
    std::int32_t kind = kMappedKind;
    std::int32_t firstBoundary = 0;
    std::int32_t firstNode = 0;
    std::array<std::uint8_t, 4> sideNew {0, 0, 0, 0};

    bool IsMapped() const { return kind == kMappedKind; }
    bool IsThreeSided() const { return fourthCorner == kThreeSided; }
    // The outline without a last point that repeats the first.
    CGeoPointArray GetCorners() const;
    // Whether the point lies inside the outline (strict triangle test for three corners, crossing
    // count otherwise); false for fewer than three corners.
    bool ContainsPoint(double x, double y) const;
    // The side counts agree: sides 1 and 3 (and 2 and 4) hold equally many nodes, every side of a
    // three-sided region as many as side 1, and there are at least two points per side.
    bool HasConsistentSides() const;
};

// Reads the section from the line after its keyword: the region count, then per region the
// outline points, the points of sides 1 to 4, the nodes of sides 1 to 4, the line of seven
// values and the line of the four new flags. Lines are bounded and every count is checked; on
// any error the regions are left empty, the message tells what was wrong and false is returned.
bool ReadMappedRegions(QIODevice &file, std::vector<CMappedRegion> &regions, QString &error);
