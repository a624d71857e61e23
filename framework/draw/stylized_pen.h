// A pen that keeps its dash style at any width: a dashed or dotted style wider than one pixel
// becomes a geometric pen with square ends, so outlines drawn with a user-chosen width and
// dash style look the same on screen, on paper and in pictures.
#pragma once

#include "framework/draw/colour_helpers.h"

#include <QPen>

// Pen styles as kept in entity data and files.
namespace QBX_PenStyle {
constexpr int Solid = 0;
constexpr int Dash = 1;
constexpr int Dot = 2;
constexpr int DashDot = 3;
constexpr int DashDotDot = 4;
constexpr int Null = 5;
constexpr int InsideFrame = 6;
} // namespace QBX_PenStyle

class QBX_StylizedPen : public QPen
{
public:
    // An empty pen (draws nothing) until CreateStylizedPen succeeds.
    QBX_StylizedPen();
    // Never fails: a style or width that cannot be made gives a solid pen of the colour.
    QBX_StylizedPen(int style, int width, QBX_Colour colour);

    // Makes this pen; false, leaving the pen as it was, for an unknown style or a negative width.
    bool CreateStylizedPen(int style, int width, QBX_Colour colour);
};
