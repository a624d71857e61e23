// The brush of one contour band or auto-format entry: a style (solid or hatched), a colour and a
// hatch index, and its one conversion to a QBrush.
#pragma once

#include "framework/draw/colour_helpers.h"

#include <QBrush>

#include <optional>

struct ContourBrush
{
    static constexpr int kSolid = 0;
    static constexpr int kHatched = 2;

    // Hatch indices: 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward diagonal, 4 cross,
    // 5 diagonal cross.
    static constexpr int kHatchHorizontal = 0;
    static constexpr int kHatchVertical = 1;
    static constexpr int kHatchForwardDiagonal = 2;
    static constexpr int kHatchBackwardDiagonal = 3;
    static constexpr int kHatchCross = 4;
    static constexpr int kHatchDiagonalCross = 5;

    int style = kSolid;
    // 0x00BBGGRR; colours made by interpolation carry 0x02 in the top byte.
    QBX_Colour colour = 0xFF0000;
    int hatch = kHatchDiagonalCross;

    friend bool operator==(const ContourBrush &, const ContourBrush &) = default;
};

// Palette-relative marker carried in the top byte of computed colours.
constexpr QBX_Colour kPaletteRelative = 0x02000000;

// The brush to paint with; none for a style other than solid and hatched or a hatch index
// outside 0..5, which the band drawing then leaves unfilled.
std::optional<QBrush> ToQBrush(const ContourBrush &brush);
