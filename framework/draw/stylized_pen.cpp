#include "framework/draw/stylized_pen.h"

#include <optional>

namespace {

std::optional<Qt::PenStyle> QtStyleOf(int style)
{
    switch (style) {
    case QBX_PenStyle::Solid:
    case QBX_PenStyle::InsideFrame:
        return Qt::SolidLine;
    case QBX_PenStyle::Dash:
        return Qt::DashLine;
    case QBX_PenStyle::Dot:
        return Qt::DotLine;
    case QBX_PenStyle::DashDot:
        return Qt::DashDotLine;
    case QBX_PenStyle::DashDotDot:
        return Qt::DashDotDotLine;
    case QBX_PenStyle::Null:
        return Qt::NoPen;
    default:
        return std::nullopt;
    }
}

} // namespace

QBX_StylizedPen::QBX_StylizedPen()
    : QPen(Qt::NoPen)
{
}

QBX_StylizedPen::QBX_StylizedPen(int style, int width, QBX_Colour colour)
{
    if (CreateStylizedPen(style, width, colour))
        return;
    // Drawing never stops for a pen that cannot be made: fall back to a plain solid line.
    *static_cast<QPen *>(this) = QPen(ColourToQColor(colour), width > 0 ? width : 0, Qt::SolidLine,
                                      Qt::RoundCap, Qt::RoundJoin);
}

bool QBX_StylizedPen::CreateStylizedPen(int style, int width, QBX_Colour colour)
{
    const std::optional<Qt::PenStyle> qtStyle = QtStyleOf(style);
    if (!qtStyle || width < 0)
        return false;
    QPen pen(ColourToQColor(colour));
    pen.setStyle(*qtStyle);
    pen.setWidth(width);
    if (style == QBX_PenStyle::Solid || width < 2) {
        // An ordinary pen: round ends and joins; width 0 is one device pixel.
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    } else {
        // A geometric pen keeps its dashes at any width; square ends.
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    *static_cast<QPen *>(this) = pen;
    return true;
}
