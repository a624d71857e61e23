// Colour helpers on 0x00BBGGRR colour values: grey value, blending, the hexcone HSL model and a
// lightness floor, plus the one conversion between such values and QColor.
#pragma once

#include <QColor>

#include <cstdint>

// A colour as kept in data: red in bits 0-7, green in bits 8-15, blue in bits 16-23.
using QBX_Colour = std::uint32_t;

constexpr QBX_Colour MakeColour(int red, int green, int blue)
{
    return QBX_Colour(red & 0xFF) | (QBX_Colour(green & 0xFF) << 8)
        | (QBX_Colour(blue & 0xFF) << 16);
}
constexpr int RedOf(QBX_Colour colour)
{
    return int(colour & 0xFF);
}
constexpr int GreenOf(QBX_Colour colour)
{
    return int((colour >> 8) & 0xFF);
}
constexpr int BlueOf(QBX_Colour colour)
{
    return int((colour >> 16) & 0xFF);
}

QColor ColourToQColor(QBX_Colour colour);
QBX_Colour QColorToColour(const QColor &colour);

// Grey g = 0.11 blue + 0.59 green + 0.30 red (truncated) in all three channels.
QBX_Colour GreyOfColour(QBX_Colour colour);

// Per channel a + (b - a) * percent / 100 with integer division; 0 gives a, 100 gives b.
QBX_Colour BlendColours(QBX_Colour a, QBX_Colour b, int percent);

// Hue, saturation and lightness in 0..1. For a black or grey colour hue and saturation are left
// as the caller set them (callers start them at 0).
void RgbToHsl(QBX_Colour colour, double &hue, double &saturation, double &lightness);
QBX_Colour HslToRgb(double hue, double saturation, double lightness);

// The colour with its HSL lightness raised to at least minimumLightness.
QBX_Colour LightenColour(QBX_Colour colour, double minimumLightness);
