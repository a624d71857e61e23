// Drawing of a bolt with results: yield segments coloured by failure mode on the bolt's own
// level; value diagram, value labels, element nodes and the bolt number on the upper level.
#include "model/results_bolt.h"

#include "framework/settings/number_format.h"
#include "framework/settings/unit_system.h"
#include "framework/view/view_transform.h"
#include "geometry/entities/entity_drawing.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

constexpr QBX_Colour kMinimumColour = 0xFF0000;
constexpr QBX_Colour kMaximumColour = 0x0000FF;
constexpr QBX_Colour kNumberColour = 0x800000;
constexpr QBX_Colour kBoxColour = 0xFFFFFF;
constexpr QBX_Colour kElementNodeColour = 0x00FFFF;
constexpr int kUprightTenths = 900;

// The unit label and the name that follow an extreme's value.
QString QuantitySuffix(int quantity, const CUnitSystem *units)
{
    const int s = kUnitStyleNormal;
    QString unit;
    QString name;
    switch (quantity) {
    case BoltDataId::AxialForce:
        unit = units ? units->GetForceLabel(s) : QString();
        name = QStringLiteral(" Axial Force");
        break;
    case BoltDataId::AxialStress:
        unit = units ? units->GetPressureLabel(s) : QString();
        name = QStringLiteral(" Axial Stress");
        break;
    case BoltDataId::BoltDisplacement:
        unit = units ? units->GetLengthLabel(s) : QString();
        name = QStringLiteral(" Bolt Displacement");
        break;
    case BoltDataId::RockDisplacement:
        unit = units ? units->GetLengthLabel(s) : QString();
        name = QStringLiteral(" Rock Displacement");
        break;
    case BoltDataId::ShearForce:
        unit = units ? units->GetForceLabel(s) : QString();
        name = QStringLiteral(" Shear Force");
        break;
    default:
        break;
    }
    return QLatin1Char(' ') + unit + name;
}

} // namespace

void CResultsBolt::Draw(QPainter &dc, CViewTransform &viewport)
{
    // Work splits by level: the upper level gets only the overlays (value diagram, value labels,
    // element nodes, number) and returns, and every other level gets only the bolt body.
    if (viewport.GetCurrentLevel() == kUpperLevel) {
        if (m_showValues) {
            if (m_style.DrawsDiagram())
                DrawValueDiagram(dc, viewport);
            if (m_style.ShowsValues())
                DrawValueLabels(dc, viewport);
        }
        if (m_showElementNodes)
            DrawElementNodes(dc, viewport);
        if (m_showNumber)
            DrawNumber(dc, viewport);
        return;
    }
    // A bolt with fewer than two vertices has no segment to draw; returning here, before the width
    // change, leaves the pen width as it was.
    if (GetNumVertices() < 2)
        return;
    // The pen width is widened to the bolt line width for the body and restored at the end, so no
    // path after this point may return early.
    const int savedWidth = GetPenWidth();
    const int w = GetBoltLineWidth(viewport);
    SetPenWidth(w);
    // Yield colouring replaces the ordinary drawing only when a yield kind is shown and the bolt
    // is installed at the viewed stage; otherwise the base class draws it as a plain support.
    if ((m_showTensionYield || m_showShearYield) && IsInstalled(GetViewStage(&viewport))) {
        // The bond length gets 2w + 1 (7 for a bolt width of 3) and is drawn before the yield
        // segments, so they paint over it.
        DrawBondLength(dc, viewport, 2 * w + 1);
        const QBX_Colour colour = ApplyStageColours(viewport);
        DrawYieldSegments(dc, viewport);
        if (GetShowVertexMarkers())
            DrawVertexMarkers(IsClosed(), dc, viewport);
        DrawPlatesAndBulges(dc, viewport, colour);
    } else {
        CSupport_Bolts::Draw(dc, viewport);
    }
    // The selection mark is drawn after either branch so it lies on top of the body.
    if (IsInSelectionSet(SelectionSet::User))
        DrawSelected(IsClosed(), dc, viewport);
    SetPenWidth(savedWidth);
}

void CResultsBolt::DrawYieldSegments(QPainter &dc, CViewTransform &viewport)
{
    // Each pass draws only segments whose yield code equals its code. Code 0 uses the bolt's pen
    // colour, codes 2 and 4 are drawn only when their flag is on, and later passes paint over
    // earlier ones where segments coincide.
    const int stage = GetViewStage(&viewport);
    DrawSegmentsOfCode(dc, viewport, GetPenColor(), stage, 0);
    DrawSegmentsOfCode(dc, viewport, 0x0000FF, stage, 1);
    if (m_showTensionYield)
        DrawSegmentsOfCode(dc, viewport, 0x00FFFF, stage, 2);
    if (m_showShearYield)
        DrawSegmentsOfCode(dc, viewport, 0xFFFF00, stage, 4);
    DrawSegmentsOfCode(dc, viewport, 0xFF00FF, stage, 6);
    // A second stage below 1 adds nothing. Otherwise codes 1, 2, 4 and 6 of m_secondStage are
    // drawn again in a second colour set, over the viewed stage; code 0 is not repeated.
    if (m_secondStage < 1)
        return;
    DrawSegmentsOfCode(dc, viewport, 0x000080, m_secondStage, 1);
    if (m_showTensionYield)
        DrawSegmentsOfCode(dc, viewport, 0x008080, m_secondStage, 2);
    if (m_showShearYield)
        DrawSegmentsOfCode(dc, viewport, 0x808000, m_secondStage, 4);
    DrawSegmentsOfCode(dc, viewport, 0x800080, m_secondStage, 6);
}

void CResultsBolt::DrawSegmentsOfCode(QPainter &dc, CViewTransform &viewport, QBX_Colour colour,
                                      int stage, int code)
{
    // The upper bound is the last valid index, so the count is one more; a bound of -1 gives 0 and
    // draws nothing.
    const int count = GetSegmentUpperBound(stage) + 1;
    if (count <= 0)
        return;
    CPainterStateGuard guard(dc);
    // Flat caps end each line exactly at its end points, so consecutive segments meet without
    // overlap; the width is the bolt width scaled for the device.
    dc.setPen(QPen(QBrush(ColourToQColor(viewport.MapOutputColour(colour))),
                   viewport.ScaleForDevice(&dc, GetPenWidth()), Qt::SolidLine, Qt::FlatCap));
    for (int k = 0; k < count; ++k) {
        const CBoltYieldSegment &s = GetSegment(stage, k);
        if (s.yieldCode != code)
            continue;
        dc.drawLine(viewport.WorldToScreen(s.startX, s.startY),
                    viewport.WorldToScreen(s.endX, s.endY));
    }
}

void CResultsBolt::DrawElementNodes(QPainter &dc, CViewTransform &viewport)
{
    const int stage = GetViewStage(&viewport);
    CPainterStateGuard guard(dc);
    dc.setPen(QPen(ColourToQColor(viewport.MapOutputColour(kElementNodeColour)), 1));
    // A cross goes at each segment's start point, so the far end of the last segment gets no
    // marker.
    const int count = GetSegmentUpperBound(stage) + 1;
    for (int k = 0; k < count; ++k) {
        const CBoltYieldSegment &s = GetSegment(stage, k);
        const QPoint p = viewport.WorldToScreen(s.startX, s.startY);
        DrawCrossMarker(dc, p.x(), p.y(), 3);
    }
}

void CResultsBolt::DrawValueDiagram(QPainter &dc, CViewTransform &viewport)
{
    if (!m_style.shown)
        return;
    // Values are divided by the larger magnitude of the overall extremes, so the longest ordinate
    // is exactly h. With a maximum of 40 and a minimum of -80, the scale is 80: 40 maps to 0.5 and
    // -80 to -1.
    const double scale = std::max(std::fabs(m_allMaximum), std::fabs(m_allMinimum));
    // A near-zero or unset scale returns before any value is divided by it.
    if (scale < kSupportTinyLength || !IsSetSupportValue(scale))
        return;
    const double h = m_style.GetWorldSize(viewport, &dc);
    CPainterStateGuard guard(dc);
    dc.setPen(QPen(ColourToQColor(viewport.MapOutputColour(m_style.lineColour)), 1));
    m_style.SelectBrush(dc, viewport);
    dc.setBackgroundMode(Qt::TransparentMode);

    const int stage = GetViewStage(&viewport);
    const int count = GetElementUpperBound(stage) + 1;
    // This returns after the painter is set up; the guard still restores it.
    if (GetNumVertices() < 2 || count < 2)
        return;
    // The axis is the straight chord from the first to the last vertex, not the polyline, and each
    // element sits at its distance along that chord.
    const CPolyVertex a = GetVertex(0);
    const CPolyVertex b = GetVertex(GetLastIndex());
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (!(length > kSupportTinyLength))
        return;
    const QPointF t((b.x - a.x) / length, (b.y - a.y) / length);
    const double side = m_style.flipSide ? -1.0 : 1.0;
    // n is t turned a quarter turn anticlockwise, or clockwise with flipSide, and positive values
    // plot along n. For t = (1, 0), n is (0, 1) unflipped.
    const QPointF n(-side * t.y(), side * t.x());
    const QPointF origin(a.x, a.y);

    QPolygon lower;
    QPolygon upper;
    bool havePrevious = false;
    QPointF previous;
    double previousU = 0;
    for (int i = 0; i < count; ++i) {
        const double v = GetValue(m_quantity, i, stage);
        // An unset value is skipped, so both outlines and the next bar join the set values on
        // either side of it.
        if (!IsSetSupportValue(v))
            continue;
        const double u = v / scale;
        const QPointF p = origin + t * GetElementResult(stage, i).distance;
        // For each point one of the pair stays on the axis: lower takes the negative offset, upper
        // the positive.
        lower << viewport.WorldToScreen(p + std::min(u, 0.0) * h * n);
        upper << viewport.WorldToScreen(p + std::max(u, 0.0) * h * n);
        // A bar spans 20% to 80% of the gap between consecutive set values and rises from the
        // previous value to this one. With points at distances 0 and 10, its base runs from 2 to
        // 8.
        if (m_style.bars && havePrevious) {
            const QPointF c20 = previous + 0.2 * (p - previous);
            const QPointF c80 = previous + 0.8 * (p - previous);
            QPolygon bar;
            bar << viewport.WorldToScreen(c20) << viewport.WorldToScreen(c80)
                << viewport.WorldToScreen(c80 + u * h * n)
                << viewport.WorldToScreen(c20 + previousU * h * n);
            dc.drawPolygon(bar);
        }
        havePrevious = true;
        previous = p;
        previousU = u;
    }
    // Lower forward and then upper backward close one polygon around the band between the two
    // outlines.
    if (m_style.lines && !lower.isEmpty()) {
        QPolygon outline = lower;
        for (auto it = upper.crbegin(); it != upper.crend(); ++it)
            outline << *it;
        dc.drawPolygon(outline);
    }
}

void CResultsBolt::DrawValueLabels(QPainter &dc, CViewTransform &viewport)
{
    const int stage = GetViewStage(&viewport);
    const int count = GetElementUpperBound(stage) + 1;
    // Without a label box, nothing is drawn.
    if (!m_style.shown || count <= 0 || GetNumVertices() < 2 || !m_labelBox)
        return;
    const CPolyVertex v0 = GetVertex(0);
    const CPolyVertex v1 = GetVertex(1);
    // Labels are placed on the line of the first segment (v0 to v1) at the element's distance,
    // unlike the diagram's end-to-end chord. For a length of 5 and a distance of 2.5, f is 0.5,
    // the segment's midpoint.
    const double length = std::hypot(v1.x - v0.x, v1.y - v0.y);
    if (!(length > kSupportTinyLength))
        return;
    // The label turn depends on the first segment alone: kUprightTenths when it runs more along x
    // than y, else 0.
    const int turn = std::fabs(v1.x - v0.x) > std::fabs(v1.y - v0.y) ? kUprightTenths : 0;
    bool minimumLabelled = false;
    bool maximumLabelled = false;
    for (int i = 0; i < count; ++i) {
        const double v = GetValue(m_quantity, i, stage);
        if (!IsSetSupportValue(v))
            continue;
        // A value counts as an extreme only if this bolt holds that stage extreme and it matches
        // exactly. Only the first element with the value is marked, so repeated equal values get
        // one peak label.
        const bool isMinimum = m_holdsStageMinimum && !minimumLabelled && v == m_stageMinimum;
        const bool isMaximum = m_holdsStageMaximum && !maximumLabelled && v == m_stageMaximum;
        const bool extreme = m_style.peakValue && (isMinimum || isMaximum);
        // With allValues off, only peak labels are drawn, and with peakValue also off, none are.
        if (!m_style.allValues && !extreme)
            continue;
        QString caption = FormatDouble(QStringLiteral("%g"), v);
        QBX_Colour colour = 0;
        // If a value equals both extremes, the maximum colour is used and only maximumLabelled is
        // set, so a later equal value can still be marked as the minimum.
        if (extreme) {
            caption += QuantitySuffix(m_quantity, viewport.GetUnitSystem());
            colour = viewport.MapOutputColour(isMaximum ? kMaximumColour : kMinimumColour);
            if (isMaximum)
                maximumLabelled = true;
            else
                minimumLabelled = true;
        }
        const double f = GetElementResult(stage, i).distance / length;
        m_labelBox->Draw(dc, viewport, caption, v0.x + (v1.x - v0.x) * f, v0.y + (v1.y - v0.y) * f,
                         turn, colour, kBoxColour, kSupportLabelPlacement);
    }
}

void CResultsBolt::DrawNumber(QPainter &dc, CViewTransform &viewport)
{
    if (GetNumVertices() < 2 || !m_labelBox)
        return;
    // The number is placed at vertex 1, the first segment's far end. The 0-based index is shown
    // 1-based, so index 0 reads "1".
    const CPolyVertex end = GetVertex(1);
    CPainterStateGuard guard(dc);
    dc.setBackgroundMode(Qt::TransparentMode);
    m_labelBox->Draw(dc, viewport, QString::number(Get_Bolt_Index() + 1), end.x, end.y, 0,
                     kNumberColour, kBoxColour, kSupportLabelPlacement);
}
