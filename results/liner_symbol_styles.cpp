/*
 * Draws the applied moment and hinge symbols. Prepare must run before Draw: it turns the line
 * colour into the pen and brush and the inch sizes into device pixels for the current context, and
 * Draw reads only those members. The hinge style runs the moment style's Prepare, swaps in its own
 * colours and reuses the dot drawing, drawing a ring in place of the arc and arrow.
 */
#include "results/liner_symbol_styles.h"

#include "framework/draw/draw_context.h"
#include "framework/settings/number_format.h"
#include "framework/view/view_transform.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr QBX_Colour kBlack = MakeColour(0, 0, 0);
constexpr QBX_Colour kWhite = MakeColour(255, 255, 255);

// The box's top left lies one pixel in: c=(10,10) with rx=ry=3 gives (8,8)-(13,13).
QRect EllipseBox(QPoint c, int rx, int ry)
{
    return QRect(QPoint(c.x() - rx + 1, c.y() - ry + 1), QPoint(c.x() + rx, c.y() + ry));
}

} // namespace

CMomentSymbolStyle::CMomentSymbolStyle(const QString &name)
    : QBX_SymbolStyle(name)
{
}

void CMomentSymbolStyle::Prepare(QBX_DrawContext &context)
{
    QBX_SymbolStyle::Prepare(context);
    const QBX_Colour line = GetLineColour();
    // The pen width is scaled for the device, so printed symbols keep their weight.
    m_pen = QPen(ColourToQColor(BlendColours(line, kBlack, 55)), context.ScaleForDevice(1));
    m_brush = QBrush(ColourToQColor(BlendColours(line, kWhite, 55)));
    const QPointF ppi = context.GetPixelsPerInch();
    // Sizes are radii per axis in pixels: at 96 ppi the arc is 0.09*96 = 8.64, rounded to 9 when
    // drawn.
    m_arc = ppi * kArcInches;
    m_dot = ppi * kDotInches;
    m_ring = ppi * kRingInches;
}

void CMomentSymbolStyle::DrawDot(QPainter &dc, QPoint centre) const
{
    dc.drawEllipse(EllipseBox(centre, int(std::lround(m_dot.x())), int(std::lround(m_dot.y()))));
}

void CMomentSymbolStyle::Draw(QBX_DrawContext &context, const QBX_SymbolItem &base)
{
    // Items of another type, or a context without a painter or transform, draw nothing.
    const auto *item = dynamic_cast<const CMomentSymbolItem *>(&base);
    if (!item || !context.GetDC() || !context.GetTransform())
        return;
    QPainter &dc = *context.GetDC();
    const QPoint c = context.GetTransform()->WorldToScreen(item->position);
    const int rx = int(std::lround(m_arc.x()));
    const int ry = int(std::lround(m_arc.y()));
    const bool positive = item->moment >= 0;
    dc.save();
    dc.setPen(m_pen);
    dc.setBrush(m_brush);
    DrawDot(dc, c);
    // The right half (counter-clockwise from the bottom to the top) or the left half.
    dc.setBrush(Qt::NoBrush);
    // Qt angles are sixteenths of a degree: the start is -1440 or 1440 and the span 2880.
    dc.drawArc(EllipseBox(c, rx, ry), (positive ? -90 : 90) * 16, 180 * 16);
    dc.setBrush(m_brush);
    // The arrow head is 0.66 of the standard head, truncated to whole pixels.
    const int w = int(0.66 * QBX_DrawContext::kArrowHeadInches * context.GetPixelsPerInch().x());
    const int top = c.y() - ry + 1;
    // The arrow sits on the arc's top row, w pixels left of the centre with direction (1,0) for a
    // positive moment, mirrored for a negative one.
    if (positive)
        context.DrawArrow(c.x() - w, top, 1, 0, w, w, false, m_pen, m_pen, m_brush);
    else
        context.DrawArrow(c.x() + w, top, -1, 0, w, w, false, m_pen, m_pen, m_brush);
    if (IsLabelFontReady()) {
        const SavedText saved = SelectLabelFont(dc, false);
        const QString text = QStringLiteral("M = ") + FormatNumber(item->moment, 3, true);
        // The label is offset along a 45 degree direction whose x sign follows the moment, 1.3 arc
        // radii out.
        context.DrawOffsetText(text, c.x(), c.y(), positive ? 0.7071 : -0.7071, 0.7071,
                               1.3 * m_arc.x(), 1.3 * m_arc.y());
        RestoreText(dc, saved);
    }
    dc.restore();
}

CHingeSymbolStyle::CHingeSymbolStyle(const QString &name)
    : CMomentSymbolStyle(name)
{
}

void CHingeSymbolStyle::Prepare(QBX_DrawContext &context)
{
    // The base Prepare runs first so the sizes and pen width are set; only the colours are
    // replaced.
    CMomentSymbolStyle::Prepare(context);
    const QColor line = ColourToQColor(GetLineColour());
    m_pen = QPen(line, m_pen.width());
    m_brush = QBrush(line);
}

void CHingeSymbolStyle::Draw(QBX_DrawContext &context, const QBX_SymbolItem &base)
{
    const auto *item = dynamic_cast<const CHingeSymbolItem *>(&base);
    if (!item || !context.GetDC() || !context.GetTransform())
        return;
    QPainter &dc = *context.GetDC();
    const QPoint c = context.GetTransform()->WorldToScreen(item->position);
    dc.save();
    dc.setPen(m_pen);
    // The white fill hides whatever lies under the ring before the dot is drawn on top.
    dc.setBrush(Qt::white);
    dc.drawEllipse(EllipseBox(c, int(std::lround(m_ring.x())), int(std::lround(m_ring.y()))));
    dc.setBrush(m_brush);
    DrawDot(dc, c);
    dc.restore();
}
