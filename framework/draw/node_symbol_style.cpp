/*
 * Draws node items as small circular symbols in device pixels. Prepare must run first: it derives
 * the pens, brushes, radius, ring width, arm length and symbol font from the context's resolution.
 * Draw, AddOutline and GetBounds all place the symbol through SymbolBox, so the drawn circle, the
 * hit box and the bounds match. Filled rings and pluses are then labelled with the item's value
 * above the circle.
 */
#include "framework/draw/node_symbol_style.h"

#include "framework/draw/draw_context.h"
#include "framework/draw/hit_outline.h"
#include "framework/draw/pixel_shapes.h"
#include "framework/view/view_transform.h"

#include <QPainter>

void QBX_NodeItem::Reset()
{
    QBX_SymbolItem::Reset();
    // DBL_MAX marks the position as unset.
    position = QPointF(DBL_MAX, DBL_MAX);
    value = 0;
    kind = None;
    topBar = false;
}

QBX_NodeSymbolStyle::QBX_NodeSymbolStyle(const QString &name)
    : QBX_SymbolStyle(name)
{
}

void QBX_NodeSymbolStyle::Prepare(QBX_DrawContext &context)
{
    QBX_SymbolStyle::Prepare(context);
    const int w = context.ScaleForDevice(1);
    m_whiteBrush = QBrush(Qt::white);
    m_lineBrush = QBrush(ColourToQColor(GetLineColour()));
    m_fillBrush = QBrush(ColourToQColor(GetFillColour()));
    m_linePen = QBX_StylizedPen(QBX_PenStyle::Solid, w, GetLineColour());
    m_alternateLinePen = QBX_StylizedPen(QBX_PenStyle::Dot, w, GetFillColour());
    const QPointF ppi = context.GetPixelsPerInch();
    // At 96 pixels per inch the radius is 0.059 * 96, about 5.66, which SymbolBox truncates to 5;
    // the arm is then about 3.78, truncated to 3 in Draw.
    m_radiusX = kRadiusInches * ppi.x();
    m_radiusY = kRadiusInches * ppi.y();
    if (context.IsPrinting()) {
        m_ringX = kPrintedRingInches * ppi.x();
        m_ringY = kPrintedRingInches * ppi.y();
    } else {
        // On screen the ring is always two pixels wide, whatever the resolution.
        m_ringX = m_ringY = 2;
    }
    m_symbolFontSize = QSize(int(m_radiusY * 1.2), int(m_radiusX * 2.4));
    m_symbolFont = QFont(QStringLiteral("Arial"));
    m_symbolFont.setStyleHint(QFont::SansSerif, QFont::PreferQuality);
    // At least one pixel, so a tiny radius still gives a valid font size.
    m_symbolFont.setPixelSize(std::max(1, m_symbolFontSize.height()));
    m_symbolFont.setBold(true);
    m_armX = m_radiusX * 2 / 3;
    m_armY = m_radiusY * 2 / 3;
}

bool QBX_NodeSymbolStyle::SymbolBox(QBX_DrawContext &context, const QBX_NodeItem &item,
                                    QPoint &centre, QBX_PixelRect &box) const
{
    // Without a transform there is no screen position, and every caller then draws or adds
    // nothing.
    if (!context.GetTransform())
        return false;
    centre = context.GetTransform()->WorldToScreen(item.position);
    const int rx = int(m_radiusX);
    const int ry = int(m_radiusY);
    // Right and bottom are exclusive, so the circle spans centre ± radius inclusive; centre
    // (100,50) with radius 5 gives 95 to 106, which covers pixels 95 to 105.
    box = {centre.x() - rx, centre.y() - ry, centre.x() + rx + 1, centre.y() + ry + 1};
    return true;
}

void QBX_NodeSymbolStyle::Draw(QBX_DrawContext &context, const QBX_SymbolItem &base)
{
    // Items of other types are ignored.
    const auto *item = dynamic_cast<const QBX_NodeItem *>(&base);
    QPoint c;
    QBX_PixelRect box;
    if (!item || !context.GetDC() || !SymbolBox(context, *item, c, box))
        return;
    // Kinds outside 1 to 4 return before the painter is touched.
    if (item->kind < QBX_NodeItem::FilledRing || item->kind > QBX_NodeItem::Plus)
        return;
    QPainter &dc = *context.GetDC();
    const int ax = int(m_armX);
    const int ay = int(m_armY);
    const int wx = int(m_ringX);
    const int wy = int(m_ringY);
    const QBX_PixelRect inner {box.left + wx, box.top + wy, box.right - wx, box.bottom - wy};
    // Alternate items use the dotted pen in the fill colour and the fill brush, instead of the
    // line colour.
    const QPen &pen = item->alternate ? m_alternateLinePen : m_linePen;
    const QBrush &brush = item->alternate ? m_fillBrush : m_lineBrush;

    // The caller's pen and brush are restored after the switch.
    const QPen oldPen = dc.pen();
    const QBrush oldBrush = dc.brush();
    dc.setPen(pen);
    switch (item->kind) {
    case QBX_NodeItem::FilledRing:
        dc.setBrush(m_whiteBrush);
        DrawPixelEllipse(dc, box);
        dc.setBrush(brush);
        DrawPixelEllipse(dc, inner);
        break;
    case QBX_NodeItem::HalfFilledRing:
        dc.setBrush(m_whiteBrush);
        DrawPixelEllipse(dc, box);
        dc.setBrush(brush);
        // Counter-clockwise on screen from the left point to the right point runs through the
        // bottom, so this fills the lower half, cut one row below the centre.
        DrawPixelChord(dc, inner, QPoint(inner.left, c.y() + 1), QPoint(inner.right, c.y() + 1));
        break;
    case QBX_NodeItem::Question: {
        const Qt::BGMode oldMode = dc.backgroundMode();
        const QFont oldFont = dc.font();
        dc.setBrush(brush);
        dc.setBackgroundMode(Qt::TransparentMode);
        dc.setFont(m_symbolFont);
        DrawPixelEllipse(dc, box);
        QBX_PixelRect textBox = box;
        // On screen the question mark is raised one pixel; printed output is not shifted.
        if (!context.IsPrinting()) {
            --textBox.top;
            --textBox.bottom;
        }
        dc.setPen(Qt::white);
        dc.drawText(textBox.ToQRect(), Qt::AlignCenter | Qt::TextDontClip, QStringLiteral("?"));
        dc.setFont(oldFont);
        dc.setBackgroundMode(oldMode);
        break;
    }
    case QBX_NodeItem::Plus:
        dc.setBrush(m_whiteBrush);
        DrawPixelEllipse(dc, box);
        // Lines stop a pixel short of their end, so this paints centre ± (arm − 1); an arm of 3
        // covers c.x − 2 to c.x + 2. The vertical line is offset the same way.
        DrawPixelLine(dc, {c.x() + ax - 1, c.y()}, {c.x() - ax, c.y()});
        DrawPixelLine(dc, {c.x(), c.y() - ay + 1}, {c.x(), c.y() + ay});
        if (item->topBar) {
            const int rx = int(m_radiusX);
            const int ry = int(m_radiusY);
            // The bar lies one row above the circle's top and spans centre ± (radius − 1).
            DrawPixelLine(dc, {c.x() + rx - 1, c.y() - ry - 1}, {c.x() - rx, c.y() - ry - 1});
        }
        break;
    }
    dc.setPen(oldPen);
    dc.setBrush(oldBrush);

    // Only filled rings and pluses carry a value label.
    if (item->kind == QBX_NodeItem::FilledRing || item->kind == QBX_NodeItem::Plus)
        DrawValueLabel(context, *item, c);
}

void QBX_NodeSymbolStyle::DrawValueLabel(QBX_DrawContext &context, const QBX_NodeItem &item,
                                         QPoint c)
{
    if (!IsLabelFontReady())
        return;
    QPainter &dc = *context.GetDC();
    const SavedText saved = SelectLabelFont(dc, item.alternate);
    const QString text = FormatLabel(item.value);
    const QSize size = QBX_DrawContext::MeasureText(dc, text);
    const int o = int(GetLabelOffset().y());
    // The label is centred across the symbol, with its bottom edge the label offset above the
    // centre; a 20×12 text with offset 8 at (100,50) gives 90,30 to 110,42.
    const QBX_PixelRect r {c.x() - size.width() / 2, c.y() - o - size.height(),
                           c.x() + size.width() / 2, c.y() - o};
    dc.drawText(r.ToQRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    RestoreText(dc, saved);
}

void QBX_NodeSymbolStyle::AddOutline(QBX_DrawContext &context, const QBX_SymbolItem &base,
                                     QBX_HitOutline &outline)
{
    const auto *item = dynamic_cast<const QBX_NodeItem *>(&base);
    QPoint c;
    QBX_PixelRect box;
    // The hit area is the symbol's whole square, not just the circle.
    if (item && SymbolBox(context, *item, c, box))
        outline.AddBox(box.left, box.top, box.right, box.bottom);
}

void QBX_NodeSymbolStyle::GetBounds(QBX_DrawContext &context, const QBX_SymbolItem &base,
                                    QBX_PixelRect &bounds)
{
    const auto *item = dynamic_cast<const QBX_NodeItem *>(&base);
    QPoint c;
    QBX_PixelRect box;
    // Bounds are left unchanged for other item types or when there is no transform.
    if (item && SymbolBox(context, *item, c, box))
        bounds = box;
}
