/*
 * Implements a result line's kind test and its picked and anchor state, and keeps one process-wide
 * flow-arrow painter that views fetch to draw arrows. The anchor point counts as unset when it
 * holds DBL_MAX. SetPicked overwrites the anchor only when both coordinates are given, and
 * clearing the arrow-at-anchor flag resets it. The stored painter is an empty std::function until
 * SetFlowArrowPainter or InstallFlowArrowPainter fills it.
 */
#include "results/result_line.h"

#include "display/text_style.h"

CResultLine::CResultLine(const QString &name, double value, int dataId, const QString &userDataName,
                         int penSize, std::uint32_t colour, const QString &description, int kind)
    : m_kind(kind)
    , m_value(value)
    , m_dataId(dataId)
    , m_penSize(penSize)
    , m_colour(colour)
    , m_userDataName(userDataName)
    , m_name(name)
    , m_description(description)
{
}

bool CResultLine::IsOfKind(int kind) const
{
    // UserDrawnKinds matches any stored kind except WaterTableLine, so a FlowLine gives true and a
    // water-table line gives false.
    if (kind == UserDrawnKinds)
        return m_kind != WaterTableLine;
    if (kind == AnyKind)
        return true;
    return kind == m_kind;
}

void CResultLine::SetPicked(bool picked, double x, double y)
{
    m_picked = picked;
    // DBL_MAX in either coordinate is the default, so un-picking without a point leaves the
    // previous anchor in place.
    if (x != DBL_MAX && y != DBL_MAX) {
        m_anchorX = x;
        m_anchorY = y;
    }
}

bool CResultLine::GetArrowAnchor(double &x, double &y) const
{
    if (!m_arrowAtAnchor) {
        x = DBL_MAX;
        y = DBL_MAX;
        return false;
    }
    x = m_anchorX;
    y = m_anchorY;
    return true;
}

void CResultLine::SetArrowAtAnchor(bool on)
{
    m_arrowAtAnchor = on;
    if (!on) {
        m_anchorX = DBL_MAX;
        m_anchorY = DBL_MAX;
    }
}

namespace {

FlowArrowPainter &FlowArrowPainterSlot()
{
    // The function-local static is built on first use, which avoids static-initialisation order
    // problems between translation units.
    static FlowArrowPainter painter;
    return painter;
}

} // namespace

void SetFlowArrowPainter(FlowArrowPainter painter)
{
    FlowArrowPainterSlot() = std::move(painter);
}

const FlowArrowPainter &GetFlowArrowPainter()
{
    return FlowArrowPainterSlot();
}

void InstallFlowArrowPainter()
{
    // Each call builds a default CTextStyle and passes the segment, colour, size, symbol scale and
    // factor straight to its label drawing.
    SetFlowArrowPainter([](QPainter &dc, const CViewTransform &viewport, QPointF start, QPointF end,
                           std::uint32_t colour, double points, double symbolScale, double factor) {
        CTextStyle style;
        style.DrawLabelAlongLine(points, dc, start, end, viewport, colour, symbolScale, factor);
    });
}
