// The hatch-and-fill part of a support value diagram: negative colour, hatched or solid (the two
// exclude each other), hatch style, line colour and fill colour; and the Qt pattern of a hatch
// style index.
#pragma once

#include "framework/draw/colour_helpers.h"

#include <QBrush>

#include <optional>

class CViewTransform;
class QPainter;

// Hatch style indices 0..5 (horizontal, vertical, lines falling left to right, lines rising left
// to right, cross, diagonal cross) as Qt patterns; none for other indices.
std::optional<Qt::BrushStyle> HatchPatternStyle(int hatch);

class CFillStyle
{
public:
    CFillStyle() = default;
    virtual ~CFillStyle() = default;

    // Setting one of solid and hatched on clears the other; setting one off leaves the other.
    void SetSolid(bool on);
    void SetHatched(bool on);
    // Accepts 0..5 and ignores other values.
    void SetHatchStyle(int style);
    void SetLineColour(QBX_Colour colour) { m_line_colour = colour; }
    void SetFillColour(QBX_Colour colour) { m_fill_colour = colour; }
    void SetNegativeColour(QBX_Colour colour) { m_negative_colour = colour; }

    bool IsSolid() const { return m_solid; }
    bool IsHatched() const { return m_hatched; }
    int GetHatchStyle() const { return m_hatch_style; }
    QBX_Colour GetLineColour() const { return m_line_colour; }
    QBX_Colour GetFillColour() const { return m_fill_colour; }
    QBX_Colour GetNegativeColour() const { return m_negative_colour; }

    // Sets the painter's brush: solid or hatched in the fill colour (the negative colour when
    // negative is set) as the output colour mode shows it, or no brush when neither flag is on.
    // Returns the brush the painter had.
    QBrush SelectBrush(QPainter &painter, const CViewTransform &transform, bool negative) const;

    QBX_Colour m_negative_colour = MakeColour(255, 173, 91);
    bool m_hatched = true;
    bool m_solid = false;
    int m_hatch_style = 2;
    QBX_Colour m_line_colour = MakeColour(75, 0, 130);
    QBX_Colour m_fill_colour = MakeColour(75, 0, 130);
};
