#pragma once

// Pairing of triangles into quadrilaterals on a self-contained half-edge structure: the front of
// constraint edges advances from the boundaries inward, merging one triangle pair per front edge;
// the result is cleaned and smoothed. Constraint vertices never move and are never removed.

#include "geometry/algorithms/geo_point.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

// Output face (w, s, u, t); a triangle (A, B, C) is written as (B, B, C, A).
using QuadFace = std::array<int, 4>;

struct CQuadConvertResult
{
    std::vector<CGeoPoint> vertices;
    std::vector<QuadFace> faces;
};

// Converts the triangles (counter-clockwise vertex triples) over the vertices. Constraint edges
// are directed vertex pairs. The progress callback receives fractions of the conversion. False
// when the half-edge structure fails its consistency check; the result is then empty.
bool QuadConvert(std::vector<CGeoPoint> vertices, std::vector<std::array<int, 3>> triangles,
                 const std::vector<std::pair<int, int>> &constraints,
                 const std::function<void(double)> &progress, CQuadConvertResult &result);
