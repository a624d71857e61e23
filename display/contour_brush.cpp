/*
 * Turns a contour brush into a Qt brush: solid directly, hatched through the hatch pattern lookup,
 * and any other style, or an unknown hatch, into none.
 */
#include "display/contour_brush.h"

#include "display/fill_style.h"

std::optional<QBrush> ToQBrush(const ContourBrush &brush)
{
    const QColor colour = ColourToQColor(brush.colour);
    if (brush.style == ContourBrush::kSolid)
        return QBrush(colour, Qt::SolidPattern);
    if (brush.style != ContourBrush::kHatched)
        return std::nullopt;
    const std::optional<Qt::BrushStyle> pattern = HatchPatternStyle(brush.hatch);
    if (!pattern)
        return std::nullopt;
    return QBrush(colour, *pattern);
}
