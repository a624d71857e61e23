#include "mesh/quad_conversion.h"

bool QuadConvert(std::vector<CGeoPoint> vertices, std::vector<std::array<int, 3>> triangles,
                 const std::vector<std::pair<int, int>> &constraints,
                 const std::function<void(double)> &progress, CQuadConvertResult &result)
{
    result = {};
    return false;
}
