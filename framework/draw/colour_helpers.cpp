/*
 * Converts packed colour values to and from QColor and derives new colours from them: a weighted
 * grey, a linear blend, and a round trip through hue, saturation and lightness, all three in 0..1.
 * LightenColour chains RgbToHsl into HslToRgb, so both must keep the same ranges and the same wrap
 * of a hue of 1.0 to 0.
 */
#include "framework/draw/colour_helpers.h"

#include <algorithm>

QColor ColourToQColor(QBX_Colour colour)
{
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

QBX_Colour QColorToColour(const QColor &colour)
{
    // toRgb first, so a QColor held in HSV, CMYK or another spec still yields its red, green and
    // blue.
    const QColor rgb = colour.toRgb();
    return MakeColour(rgb.red(), rgb.green(), rgb.blue());
}

QBX_Colour GreyOfColour(QBX_Colour colour)
{
    double sum = 0.11 * BlueOf(colour);
    sum += 0.59 * GreenOf(colour);
    sum += 0.30 * RedOf(colour);
    // Truncates, e.g. pure blue gives 0.11 * 255 = 28.05, so grey 28.
    const int grey = int(sum);
    return MakeColour(grey, grey, grey);
}

QBX_Colour BlendColours(QBX_Colour a, QBX_Colour b, int percent)
{
    // Integer division truncates toward zero: 0 to 255 at 50 gives 127, but 255 to 0 at 50 gives
    // 255 - 127 = 128.
    const auto channel = [percent](int from, int to) { return from + (to - from) * percent / 100; };
    return MakeColour(channel(RedOf(a), RedOf(b)), channel(GreenOf(a), GreenOf(b)),
                      channel(BlueOf(a), BlueOf(b)));
}

void RgbToHsl(QBX_Colour colour, double &hue, double &saturation, double &lightness)
{
    const double r = RedOf(colour) / 255.0;
    const double g = GreenOf(colour) / 255.0;
    const double b = BlueOf(colour) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    lightness = (max + min) / 2.0;
    const double d = max - min;
    // For black or any grey, d is 0, so only lightness is written.
    if (lightness <= 0.0 || d <= 0.0)
        return;

    // E.g. pure red: max 1, min 0, lightness 0.5, d 1, so saturation 1 / 1 = 1.
    saturation = lightness <= 0.5 ? d / (max + min) : d / (2.0 - max - min);
    const double rd = (max - r) / d;
    const double gd = (max - g) / d;
    const double bd = (max - b) / d;
    double sixths;
    // Pure red: r is max and g is min, bd = 1, so sixths = 6 and hue = 1.0, which the wrap below
    // turns into 0.
    if (r == max)
        sixths = g == min ? 5.0 + bd : 1.0 - gd;
    else if (g == max)
        sixths = b == min ? 1.0 + rd : 3.0 - bd;
    else
        sixths = r == min ? 3.0 + gd : 5.0 - rd;
    hue = sixths / 6.0;
    if (hue == 1.0)
        hue = 0.0;
}

QBX_Colour HslToRgb(double hue, double saturation, double lightness)
{
    // Hue 1.0 and 0.0 are the same red, so 1.0 is folded onto sextant 0.
    if (hue == 1.0)
        hue = 0.0;
    // v is the largest channel; e.g. hue 0.5, saturation 1, lightness 0.5 gives v = 1, m = 0, sv =
    // 1, h = 3, f = 0, so sextant 3 yields cyan (0, 255, 255).
    const double v = lightness <= 0.5 ? lightness * (1.0 + saturation)
                                      : lightness + saturation - lightness * saturation;
    // Catches NaN as well as zero or negative v, so sv never divides by zero.
    if (!(v > 0.0))
        return 0;

    const double m = 2.0 * lightness - v;
    const double sv = (v - m) / v;
    const double h = 6.0 * hue;
    // A sextant outside 0..5 gives black; checking the range first also keeps NaN and huge hues
    // away from the integer conversion.
    if (!(h > -1.0 && h < 6.0))
        return 0;
    // h lies in (-1, 6) here and int truncates toward zero, so -0.5 still lands in sextant 0.
    const int sextant = int(h);
    const double f = h - sextant;
    const double vsf = v * sv * f;
    const double mid1 = m + vsf;
    const double mid2 = v - vsf;

    double r, g, b;
    switch (sextant) {
    case 0:
        r = v, g = mid1, b = m;
        break;
    case 1:
        r = mid2, g = v, b = m;
        break;
    case 2:
        r = m, g = v, b = mid1;
        break;
    case 3:
        r = m, g = mid2, b = v;
        break;
    case 4:
        r = mid1, g = m, b = v;
        break;
    default:
        r = v, g = m, b = mid2;
        break;
    }
    // Inputs outside 0..1 could push a channel past the 8 bits; clamp instead of wrapping.
    const auto channel = [](double c) {
        const double scaled = c * 255.0;
        if (!(scaled > 0.0))
            return 0;
        // Values of 255 or more clamp to 255; values at or below 0, and NaN, give 0.
        return scaled >= 255.0 ? 255 : int(scaled);
    };
    return MakeColour(channel(r), channel(g), channel(b));
}

QBX_Colour LightenColour(QBX_Colour colour, double minimumLightness)
{
    // Starting at 0 matters: RgbToHsl leaves hue and saturation untouched for a grey, so a grey
    // stays grey, only lighter.
    double hue = 0.0, saturation = 0.0, lightness = 0.0;
    RgbToHsl(colour, hue, saturation, lightness);
    return HslToRgb(hue, saturation, std::max(lightness, minimumLightness));
}
