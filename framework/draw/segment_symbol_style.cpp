/*
 * Draws one arrow at the midpoint of a segment, either vertical or along the segment's normal,
 * with the absolute value as its label and an optional tick across its tail. ComputeArrow maps the
 * item's world points to a device anchor and tail. Draw, AddOutline and GetBounds all build on
 * ComputeArrow, so the drawn arrow, its hit outline and its bounds agree. Prepare must run before
 * any of them: through the vector style it sets the arrow length and pens, and it sets the tick
 * half-length for the device.
 */
#include "framework/draw/segment_symbol_style.h"

#include "framework/draw/draw_context.h"
#include "framework/draw/hit_outline.h"
#include "framework/draw/pixel_shapes.h"
#include "framework/view/view_transform.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kFltMin = 1.1754943508222875e-38;
} // namespace

void QBX_SegmentItem::Reset()
{
    // The base Reset clears alternate first; the points are then parked at DBL_MAX until entity
    // code fills them.
    QBX_SymbolItem::Reset();
    start = QPointF(DBL_MAX, DBL_MAX);
    end = QPointF(DBL_MAX, DBL_MAX);
    value = 0;
    vertical = true;
    tick = false;
}

// Passes an arrow length of 0.5 inches to the vector style instead of its public default of 0.8.
QBX_SegmentSymbolStyle::QBX_SegmentSymbolStyle(const QString &name)
    : QBX_VectorStyle(name, 0.5)
{
}

void QBX_SegmentSymbolStyle::Prepare(QBX_DrawContext &context)
{
    // The base Prepare comes first because it sets the arrow lengths and pens that ComputeArrow
    // and Draw read; the tick half-length is kTickInches per axis, e.g. 0.04 × 96 ppi = 3.84
    // pixels.
    QBX_VectorStyle::Prepare(context);
    const QPointF ppi = context.GetPixelsPerInch();
    m_tickX = kTickInches * ppi.x();
    m_tickY = kTickInches * ppi.y();
}

bool QBX_SegmentSymbolStyle::ComputeArrow(QBX_DrawContext &context, const QBX_SegmentItem &item,
                                          Arrow &arrow) const
{
    if (!context.GetTransform())
        return false;
    const QPointF d = item.end - item.start;
    const double length = std::hypot(d.x(), d.y());
    // A length at or below kFltMin leaves d as it is, so a zero-length segment gives unit (0,0)
    // instead of dividing by zero. Example: start (0,0) and end (4,0) give length 4 and unit
    // (1,0).
    arrow.unit = length > kFltMin ? d / length : d;
    // The segment's right-hand normal: (u.x, u.y, 0) x (0, 0, 1).
    arrow.direction = item.vertical ? QPointF(0, 1) : QPointF(arrow.unit.y(), -arrow.unit.x());
    // In that example a non-vertical arrow gets direction (0,-1), and a negative value flips it to
    // (0,1); the label still shows the absolute value.
    if (item.value < 0)
        arrow.direction = -arrow.direction;
    // The anchor is the world midpoint mapped to the device; the tail lies the arrow length away
    // from it along the direction.
    arrow.anchor = context.GetTransform()->WorldToScreen((item.start.x() + item.end.x()) * 0.5,
                                                         (item.start.y() + item.end.y()) * 0.5);
    arrow.tail
        = QBX_DrawContext::OffsetPoint(arrow.anchor.x(), arrow.anchor.y(), arrow.direction.x(),
                                       arrow.direction.y(), m_arrowLengthX, m_arrowLengthY);
    return true;
}

void QBX_SegmentSymbolStyle::Draw(QBX_DrawContext &context, const QBX_SymbolItem &base)
{
    const auto *item = dynamic_cast<const QBX_SegmentItem *>(&base);
    Arrow a;
    // Nothing is drawn for an item of another type, without a painter, or without a transform.
    if (!item || !context.GetDC() || !ComputeArrow(context, *item, a))
        return;
    QPainter &dc = *context.GetDC();
    const QPen &linePen = LinePenFor(*item);
    context.DrawArrow(a.anchor.x(), a.anchor.y(), a.direction.x(), a.direction.y(), m_arrowLengthX,
                      m_arrowLengthY, true, m_headPen, linePen, HeadBrushFor(*item));
    if (item->tick) {
        // The tick runs through the tail along the segment's unit vector, m_tickX and m_tickY to
        // each side, with the y offset applied with the opposite sign to x. Adding 0.5 before the
        // int conversion rounds non-negative coordinates to the nearest pixel.
        const double ta = a.unit.x() * m_tickX;
        const double tb = a.unit.y() * m_tickY;
        // DrawPixelLine draws with the painter's current pen, so the line pen is set only for the
        // tick and the previous pen is put back.
        const QPen oldPen = dc.pen();
        dc.setPen(linePen);
        DrawPixelLine(dc, QPoint(int(a.tail.x() - ta + 0.5), int(a.tail.y() + tb + 0.5)),
                      QPoint(int(a.tail.x() + ta + 0.5), int(a.tail.y() - tb + 0.5)));
        dc.setPen(oldPen);
    }
    // No label is drawn when Prepare made no font, because labels are off or too small.
    if (!IsLabelFontReady())
        return;
    const SavedText saved = SelectLabelFont(dc, item->alternate);
    const QPointF offset = GetLabelOffset();
    context.DrawOffsetText(FormatLabel(std::abs(item->value)), a.tail.x(), a.tail.y(),
                           a.direction.x(), a.direction.y(), offset.x(), offset.y());
    RestoreText(dc, saved);
}

void QBX_SegmentSymbolStyle::AddOutline(QBX_DrawContext &context, const QBX_SymbolItem &base,
                                        QBX_HitOutline &outline)
{
    const auto *item = dynamic_cast<const QBX_SegmentItem *>(&base);
    Arrow a;
    if (!item || !ComputeArrow(context, *item, a))
        return;
    outline.AddSegment(a.anchor.x(), a.anchor.y(), a.tail.x(), a.tail.y());
}

void QBX_SegmentSymbolStyle::GetBounds(QBX_DrawContext &context, const QBX_SymbolItem &base,
                                       QBX_PixelRect &bounds)
{
    const auto *item = dynamic_cast<const QBX_SegmentItem *>(&base);
    Arrow a;
    if (!item || !ComputeArrow(context, *item, a))
        return;
    // Normalized orders the corners, since the tail can lie left of or above the anchor.
    bounds = QBX_PixelRect {a.anchor.x(), a.anchor.y(), a.tail.x(), a.tail.y()}.Normalized();
}
