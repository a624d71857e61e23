/*
 * A symbol style that draws a bolt's face plate as a six-corner outline at the bolt head, turned
 * to follow the bolt. Prepare must run before Draw, because it builds the pens and brushes from
 * the style colours and works out the plate unit in pixels for the context's resolution. Draw maps
 * each outline corner from plate units through the bolt direction onto the screen. A selected
 * plate gets the dotted pen and white fill; any other plate gets the solid pen and blended fill.
 */
#include "model/face_plate_style.h"

#include "framework/draw/draw_context.h"
#include "framework/view/view_transform.h"

#include <QPainter>
#include <QPolygon>

#include <array>
#include <cmath>

namespace {

constexpr double kPlateInches = 0.05;
constexpr double kTinyLength = 1.1754943508222875e-38;

// The plate outline in plate units: u along the bolt from the head, v to its left.
constexpr std::array<QPointF, 6> kOutline
    = {QPointF(0.1, -1.0), QPointF(0.1, 1.0),   QPointF(-0.6, 1.0),
       QPointF(-0.9, 0.7), QPointF(-0.9, -0.7), QPointF(-0.6, -1.0)};

} // namespace

QString CFacePlateStyle::StyleName(QBX_Colour colour)
{
    // The name joins a fixed prefix with the colour's red, green and blue components, so each
    // colour maps to its own style name.
    return QStringLiteral("{168FB6C7-8A21-4da7-A044-7C7A4B06C8D8} - RGB (%1, %2, %3)")
        .arg(RedOf(colour))
        .arg(GreenOf(colour))
        .arg(BlueOf(colour));
}

CFacePlateStyle::CFacePlateStyle(const QString &name, QBX_Colour line, QBX_Colour selection)
    : QBX_SymbolStyle(name)
{
    SetColours(line, selection);
}

void CFacePlateStyle::Prepare(QBX_DrawContext &context)
{
    QBX_SymbolStyle::Prepare(context);
    const int width = context.ScaleForDevice(1);
    m_solidPen = QPen(ColourToQColor(GetLineColour()), width, Qt::SolidLine);
    m_dottedPen = QPen(ColourToQColor(GetFillColour()), width, Qt::DotLine);
    // The unselected fill is the line colour blended with white.
    m_blendedBrush = QBrush(ColourToQColor(BlendColours(GetLineColour(), 0xFFFFFF, 70)));
    m_whiteBrush = QBrush(Qt::white);
    const QPointF ppi = context.GetPixelsPerInch();
    // The unit is 0.05 inch in pixels per axis: at 96 pixels per inch it is 4.8 pixels.
    m_unitX = kPlateInches * ppi.x();
    m_unitY = kPlateInches * ppi.y();
}

void CFacePlateStyle::Draw(QBX_DrawContext &context, const QBX_SymbolItem &item)
{
    const auto *plate = dynamic_cast<const CFacePlateItem *>(&item);
    QPainter *dc = context.GetDC();
    const CViewTransform *transform = context.GetTransform();
    if (!plate || !dc || !transform)
        return;
    QPointF d = plate->farEnd - plate->head;
    const double length = std::hypot(d.x(), d.y());
    // A zero or near-zero bolt length leaves d unnormalised instead of dividing by it.
    if (length > kTinyLength)
        d /= length;
    const QPoint p = transform->WorldToScreen(plate->head);
    QPolygon polygon;
    for (const QPointF &corner : kOutline) {
        const double u = corner.x() * m_unitX;
        const double v = corner.y() * m_unitY;
        // u runs along the bolt and v across it, with screen y flipped. For a bolt along world +x,
        // corner (0.1, -1) lands 0.1·unitX right of the head and unitY below it.
        polygon << QPoint(int(p.x() + d.x() * u - d.y() * v), int(p.y() - (d.y() * u + d.x() * v)));
    }
    // The painter's pen and brush are saved and restored, so drawing a plate leaves them as they
    // were.
    const QPen pen = dc->pen();
    const QBrush brush = dc->brush();
    dc->setPen(plate->selected ? m_dottedPen : m_solidPen);
    dc->setBrush(plate->selected ? m_whiteBrush : m_blendedBrush);
    dc->drawPolygon(polygon);
    dc->setPen(pen);
    dc->setBrush(brush);
}
