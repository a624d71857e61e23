/*
 * Maps hatch indices to Qt brush patterns and applies a CFillStyle to a painter. The setters keep
 * solid and hatched from both being on, and SelectBrush picks the brush from those flags, so a
 * caller restores the painter by passing the returned brush back to setBrush.
 */
#include "display/fill_style.h"

#include "framework/view/view_transform.h"

#include <QPainter>

std::optional<Qt::BrushStyle> HatchPatternStyle(int hatch)
{
    switch (hatch) {
    case 0:
        return Qt::HorPattern;
    case 1:
        return Qt::VerPattern;
    case 2:
        return Qt::FDiagPattern;
    case 3:
        return Qt::BDiagPattern;
    case 4:
        return Qt::CrossPattern;
    case 5:
        return Qt::DiagCrossPattern;
    default:
        return std::nullopt;
    }
}

void CFillStyle::SetSolid(bool on)
{
    m_solid = on;
    if (on)
        m_hatched = false;
}

void CFillStyle::SetHatched(bool on)
{
    m_hatched = on;
    if (on)
        m_solid = false;
}

void CFillStyle::SetHatchStyle(int style)
{
    if (style >= 0 && style <= 5)
        m_hatch_style = style;
}

QBrush CFillStyle::SelectBrush(QPainter &painter, const CViewTransform &transform,
                               bool negative) const
{
    const QBrush previous = painter.brush();
    const QColor colour
        = ColourToQColor(transform.MapOutputColour(negative ? m_negative_colour : m_fill_colour));
    // Solid is tested first, so it wins if both public flags are set directly. A hatch index
    // outside 0..5 written into the public member falls back to a cross pattern.
    if (m_solid)
        painter.setBrush(QBrush(colour, Qt::SolidPattern));
    else if (m_hatched)
        painter.setBrush(
            QBrush(colour, HatchPatternStyle(m_hatch_style).value_or(Qt::CrossPattern)));
    else
        painter.setBrush(Qt::NoBrush);
    return previous;
}
