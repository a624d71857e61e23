/*
 * Draws a two-ended diagram: an arrow at each end of a segment, each scaled by that end's
 * magnitude, a line joining the two tails, and one or two value labels. QBX_VectorItem turns its
 * magnitudes and scale settings into a length factor per end. ComputeEnds maps the ends to the
 * device and places the tails, and Draw, AddOutline and GetBounds all use its result. Prepare must
 * run first, since it makes the pens, the brushes and the device arrow length that ComputeEnds and
 * Draw read.
 */
#include "framework/draw/vector_style.h"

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

// --- item

void QBX_VectorItem::Reset()
{
    QBX_SymbolItem::Reset();
    fixedScale = false;
    referenceMagnitude = DBL_MAX;
    lengthFactor = 1.0;
    m_startMagnitude = 0;
    m_endMagnitude = 0;
}

void QBX_VectorItem::SetStartMagnitude(double magnitude)
{
    // Magnitudes are stored as absolute values, so a negative load never reverses an arrow; only
    // startDirection and endDirection set the sides.
    m_startMagnitude = std::abs(magnitude);
}

void QBX_VectorItem::SetEndMagnitude(double magnitude)
{
    m_endMagnitude = std::abs(magnitude);
}

double QBX_VectorItem::LengthFactor(double magnitude) const
{
    // No load at either end: nothing to draw, rather than two full-length arrows labelled 0.
    if (m_startMagnitude == 0 && m_endMagnitude == 0)
        return 0;
    double f = lengthFactor;
    // With fixedScale the length is relative to referenceMagnitude, so diagrams on different items
    // share one scale; a reference at or below kFltMin keeps the plain lengthFactor.
    if (fixedScale) {
        if (referenceMagnitude > kFltMin)
            f = f * magnitude / referenceMagnitude;
    } else if (m_startMagnitude != m_endMagnitude) {
        const double larger = std::max(m_startMagnitude, m_endMagnitude);
        if (larger > kFltMin)
            f = f * magnitude / larger;
    }
    // abs keeps the factor non-negative even for a negative lengthFactor or reference.
    return std::abs(f);
}

bool QBX_VectorItem::NeedsTwoLabels() const
{
    if (m_startMagnitude != m_endMagnitude)
        return true;
    // Equal magnitudes still need two labels when the directions differ. The tolerance is twice
    // the largest of 1e-9 and 1e-9 times each direction component, so unit vectors must differ by
    // at least 2e-9 in x or y.
    const double largest
        = std::max({1e-9, std::abs(1e-9 * startDirection.x()), std::abs(1e-9 * startDirection.y()),
                    std::abs(1e-9 * endDirection.x()), std::abs(1e-9 * endDirection.y())});
    const double t = 2 * largest;
    return std::abs(startDirection.x() - endDirection.x()) >= t
        || std::abs(startDirection.y() - endDirection.y()) >= t;
}

// --- style

QBX_VectorStyle::QBX_VectorStyle(const QString &name)
    : QBX_VectorStyle(name, 0.8)
{
}

// Derived styles pass their own arrow length in inches; the public constructor passes 0.8.
QBX_VectorStyle::QBX_VectorStyle(const QString &name, double lengthInches)
    : QBX_SymbolStyle(name)
    , m_lengthInches(lengthInches)
{
}

void QBX_VectorStyle::Prepare(QBX_DrawContext &context)
{
    QBX_SymbolStyle::Prepare(context);
    // The line width is one unit scaled for the device. Alternate items get a dotted line in the
    // fill colour and a white head brush, while the head pen is solid in the line colour for every
    // item.
    const int w = context.ScaleForDevice(1);
    m_headBrush = QBrush(ColourToQColor(GetLineColour()));
    m_alternateHeadBrush = QBrush(Qt::white);
    m_linePen = QBX_StylizedPen(QBX_PenStyle::Solid, w, GetLineColour());
    m_alternateLinePen = QBX_StylizedPen(QBX_PenStyle::Dot, w, GetFillColour());
    m_headPen = QBX_StylizedPen(QBX_PenStyle::Solid, w, GetLineColour());
    const QPointF ppi = context.GetPixelsPerInch();
    m_arrowLengthX = m_lengthInches * ppi.x();
    m_arrowLengthY = m_lengthInches * ppi.y();
}

const QPen &QBX_VectorStyle::LinePenFor(const QBX_SymbolItem &item) const
{
    return item.alternate ? m_alternateLinePen : m_linePen;
}

const QBrush &QBX_VectorStyle::HeadBrushFor(const QBX_SymbolItem &item) const
{
    return item.alternate ? m_alternateHeadBrush : m_headBrush;
}

bool QBX_VectorStyle::ComputeEnds(QBX_DrawContext &context, const QBX_VectorItem &item,
                                  Ends &ends) const
{
    const double fs = item.GetStartLengthFactor();
    const double fe = item.GetEndLengthFactor();
    // Returns false, leaving ends untouched, when both factors are 0 or there is no transform;
    // callers then draw, outline and bound nothing.
    if ((fs == 0 && fe == 0) || !context.GetTransform())
        return false;
    const CViewTransform &transform = *context.GetTransform();
    // ls and le are device lengths per axis; e.g. 0.8 inches at 96 ppi is 76.8 pixels, and factor
    // 0.5 makes it 38.4.
    ends.ls = QPointF(m_arrowLengthX * fs, m_arrowLengthY * fs);
    ends.le = QPointF(m_arrowLengthX * fe, m_arrowLengthY * fe);
    ends.ps = transform.WorldToScreen(item.start);
    ends.pe = transform.WorldToScreen(item.end);
    // Each tail is its end point moved along that end's direction by that end's length; the line
    // between the two tails forms the diagram's outer edge.
    ends.ts = QBX_DrawContext::OffsetPoint(ends.ps.x(), ends.ps.y(), item.startDirection.x(),
                                           item.startDirection.y(), ends.ls.x(), ends.ls.y());
    ends.te = QBX_DrawContext::OffsetPoint(ends.pe.x(), ends.pe.y(), item.endDirection.x(),
                                           item.endDirection.y(), ends.le.x(), ends.le.y());
    return true;
}

void QBX_VectorStyle::Draw(QBX_DrawContext &context, const QBX_SymbolItem &base)
{
    const auto *item = dynamic_cast<const QBX_VectorItem *>(&base);
    Ends e;
    if (!item || !context.GetDC() || !ComputeEnds(context, *item, e))
        return;
    QPainter &dc = *context.GetDC();
    const QPen &linePen = LinePenFor(*item);
    const QBrush &headBrush = HeadBrushFor(*item);
    const QPointF sd = item->startDirection;
    const QPointF ed = item->endDirection;
    // Both arrows are drawn from their end points with the same head pen, line pen and head brush,
    // so an alternate item changes only the line pen and brush.
    context.DrawArrow(e.ps.x(), e.ps.y(), sd.x(), sd.y(), e.ls.x(), e.ls.y(), true, m_headPen,
                      linePen, headBrush);
    context.DrawArrow(e.pe.x(), e.pe.y(), ed.x(), ed.y(), e.le.x(), e.le.y(), true, m_headPen,
                      linePen, headBrush);
    // DrawPixelLine draws with the painter's current pen, so the line pen is set only for the edge
    // and the caller's pen is put back.
    const QPen oldPen = dc.pen();
    dc.setPen(linePen);
    DrawPixelLine(dc, e.ts, e.te);
    dc.setPen(oldPen);

    if (!IsLabelFontReady())
        return;
    const SavedText saved = SelectLabelFont(dc, item->alternate);
    const QPointF offset = GetLabelOffset();
    const QPointF head = context.GetArrowHeadSize();
    const double headSquared = head.x() * head.x() + head.y() * head.y();
    // An arrow shorter than the arrow head would put its label on the head, so such a label moves
    // out to one head length from the end point. Example: head (10,10) gives 200, and an arrow of
    // (6,6) gives 72, which is below it.
    const auto labelAnchor = [&](QPoint p, QPoint tail, QPointF direction, QPointF length) {
        if (length.x() * length.x() + length.y() * length.y() < headSquared)
            return QBX_DrawContext::OffsetPoint(p.x(), p.y(), direction.x(), direction.y(),
                                                head.x(), head.y());
        return tail;
    };
    if (item->NeedsTwoLabels()) {
        const QPoint a = labelAnchor(e.ps, e.ts, sd, e.ls);
        context.DrawOffsetText(FormatLabel(item->GetStartMagnitude()), a.x(), a.y(), sd.x(), sd.y(),
                               offset.x(), offset.y());
        const QPoint b = labelAnchor(e.pe, e.te, ed, e.le);
        context.DrawOffsetText(FormatLabel(item->GetEndMagnitude()), b.x(), b.y(), ed.x(), ed.y(),
                               offset.x(), offset.y());
    } else {
        // A single label goes at the midpoint of the edge between the tails and is offset along
        // the start direction.
        context.DrawOffsetText(FormatLabel(item->GetStartMagnitude()), (e.ts.x() + e.te.x()) / 2,
                               (e.ts.y() + e.te.y()) / 2, sd.x(), sd.y(), offset.x(), offset.y());
    }
    RestoreText(dc, saved);
}

void QBX_VectorStyle::AddOutline(QBX_DrawContext &context, const QBX_SymbolItem &base,
                                 QBX_HitOutline &outline)
{
    const auto *item = dynamic_cast<const QBX_VectorItem *>(&base);
    Ends e;
    if (!item || !ComputeEnds(context, *item, e))
        return;
    // The hit outline follows the three drawn lines: both arrow shafts and the edge between their
    // tails.
    outline.AddSegment(e.ps.x(), e.ps.y(), e.ts.x(), e.ts.y());
    outline.AddSegment(e.pe.x(), e.pe.y(), e.te.x(), e.te.y());
    outline.AddSegment(e.ts.x(), e.ts.y(), e.te.x(), e.te.y());
}

void QBX_VectorStyle::GetBounds(QBX_DrawContext &context, const QBX_SymbolItem &base,
                                QBX_PixelRect &bounds)
{
    const auto *item = dynamic_cast<const QBX_VectorItem *>(&base);
    Ends e;
    if (!item || !ComputeEnds(context, *item, e))
        return;
    // The rectangle spans the two end points and the two tails, and it replaces what bounds held
    // instead of growing it.
    bounds.left = std::min({e.ps.x(), e.pe.x(), e.ts.x(), e.te.x()});
    bounds.top = std::min({e.ps.y(), e.pe.y(), e.ts.y(), e.te.y()});
    bounds.right = std::max({e.ps.x(), e.pe.x(), e.ts.x(), e.te.x()});
    bounds.bottom = std::max({e.ps.y(), e.pe.y(), e.ts.y(), e.te.y()});
}
