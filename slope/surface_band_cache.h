// The factor-of-safety contour pieces of one view over the slip-centre grids, cut once per key
// (method, legend range and band count) and kept until the key changes.
#pragma once

#include "display/contour_settings.h"

#include <array>
#include <vector>

struct CSurfaceBandPiece
{
    std::array<double, 6> x {};
    std::array<double, 6> y {};
    std::array<bool, 6> onLevel {}; // edge j joins vertex j and vertex j + 1
    int count = 0;
};

class CSurfaceBandCache
{
public:
    const void *owner = nullptr;
    int method = -1;
    double minimum = 0;
    double maximum = 0;
    int count = 0;
    std::array<std::vector<CSurfaceBandPiece>, contour::kMaxBands> bands;

    bool HasKey(int m, double min, double max, int c) const
    {
        return method == m && minimum == min && maximum == max && count == c;
    }
    void Reset(int m, double min, double max, int c)
    {
        method = m;
        minimum = min;
        maximum = max;
        count = c;
        for (auto &band : bands)
            band.clear();
    }
};
