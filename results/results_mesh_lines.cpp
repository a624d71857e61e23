// The result lines of the results mesh: iso-lines and water tables built from the active result
// set, their selection and deletion, and their drawing.
#include "results/results_mesh.h"

#include "display/display_settings.h"
#include "framework/view/view_transform.h"
#include "geometry/algorithms/point_segment_distance.h"
#include "geometry/algorithms/segment_chain.h"
#include "geometry/algorithms/segment_rect_test.h"

#include <QPainter>

#include <cfloat>

namespace {

// Lines stored under this id are drawn, picked and given tips whatever quantity is shown.
constexpr int kAnyQuantity = 6010;
// Water tables are built only when this quantity is asked for.
constexpr int kPressureHead = 6023;
// Packed with red in the low byte, as Mapped unpacks it.
constexpr std::uint32_t kWaterTableColour = 0xFF00FF;
// Text size and size factor of the flow arrows.
constexpr double kFlowArrowPoints = 17.0;
constexpr double kFlowArrowFactor = 0.65;

// The viewport may remap the colour first; red then comes from the low byte, green from the second
// and blue from the third, and the top byte is ignored.
QColor Mapped(const CViewTransform &viewport, std::uint32_t colour)
{
    const std::uint32_t mapped = viewport.MapOutputColour(colour);
    return QColor(mapped & 0xFF, (mapped >> 8) & 0xFF, (mapped >> 16) & 0xFF);
}

} // namespace

CResultLine *CResultsMesh::AddResultLine(const CUbiquitousJointSettings *joints,
                                         const QString &name, double value, int dataId,
                                         const QString &userDataName, int penSize,
                                         std::uint32_t colour, const QString &description, int kind,
                                         int stageIndex)
{
    // The first active set builds the line; without one nothing is added and null is returned.
    CResultSet *active = nullptr;
    for (const auto &set : m_resultSets) {
        if (set->IsActive()) {
            active = set.get();
            break;
        }
    }
    if (!active)
        return nullptr;
    auto line = std::make_unique<CResultLine>(name, value, dataId, userDataName, penSize, colour,
                                              description, kind);
    line->SetStage(stageIndex);
    // The contours are built with the active set's own user-data name; the userDataName argument
    // is only stored on the line.
    active->BuildContourBands(*this, joints, active->GetUserDataName(), line.get());
    m_resultLines.push_back(std::move(line));
    return m_resultLines.back().get();
}

void CResultsMesh::MakeWaterTable(const CUbiquitousJointSettings *joints, int dataId,
                                  int stageIndex)
{
    // Each stage gets at most one water table: a second call for the same stage, another data id
    // or an out-of-range stage does nothing.
    if (dataId != kPressureHead || stageIndex < 0 || stageIndex >= kMaxStages
        || m_waterTables[stageIndex])
        return;
    CResultLine *line
        = AddResultLine(joints, QStringLiteral("Water Table"), 0, kAnyQuantity, QString(), 2,
                        kWaterTableColour, QString(), CResultLine::WaterTableLine, stageIndex);
    if (!line)
        return;
    // m_waterTables only points at the line, which m_resultLines owns; being non-deletable, it
    // ends a DeleteSelectedLines walk that reaches it while selected.
    line->SetDeletable(false);
    m_waterTables[stageIndex] = line;
}

CResultLine *CResultsMesh::GetWaterTable(int stageIndex) const
{
    // A stage out of range gives null instead of reading outside the array.
    return stageIndex >= 0 && stageIndex < kMaxStages ? m_waterTables[stageIndex] : nullptr;
}

bool CResultsMesh::HasResultLines(int kindFilter) const
{
    return std::any_of(m_resultLines.begin(), m_resultLines.end(),
                       [&](const auto &line) { return line->IsOfKind(kindFilter); });
}

bool CResultsMesh::HasDeletableSelection() const
{
    return std::any_of(m_resultLines.begin(), m_resultLines.end(),
                       [](const auto &line) { return line->IsSelected() && line->IsDeletable(); });
}

bool CResultsMesh::SelectResultLines(bool select, int kindFilter)
{
    bool changed = false;
    for (const auto &line : m_resultLines) {
        if (!line->IsOfKind(kindFilter))
            continue;
        // Changed becomes true once any matching line's selection differs from select.
        changed = changed || line->IsSelected() != select;
        line->SetSelected(select);
        // Deselecting also clears the picked mark, so a later SelectPickedLines cannot bring the
        // line back.
        if (!select)
            line->SetPicked(false);
    }
    return changed;
}

bool CResultsMesh::SelectPickedLines()
{
    bool any = false;
    // Picked lines are added to the selection; no line is deselected.
    for (const auto &line : m_resultLines) {
        if (line->IsPicked()) {
            line->SetSelected(true);
            any = true;
        }
    }
    return any;
}

bool CResultsMesh::DeleteSelectedLines()
{
    bool deleted = false;
    // The walk runs backwards so that erasing index i leaves the lower indices unchanged. A
    // selected line that cannot be deleted ends the walk, so selected lines before it stay.
    for (int i = static_cast<int>(m_resultLines.size()) - 1; i >= 0; --i) {
        CResultLine *line = m_resultLines[i].get();
        if (!line->IsSelected())
            continue;
        if (!line->IsDeletable())
            break;
        // The stage slots are cleared first, so that none keeps a pointer to the erased line.
        for (CResultLine *&table : m_waterTables) {
            if (table == line)
                table = nullptr;
        }
        m_resultLines.erase(m_resultLines.begin() + i);
        deleted = true;
    }
    // Once set, the flag stays set whatever later calls return.
    m_userLinesDeleted = m_userLinesDeleted || deleted;
    return deleted;
}

void CResultsMesh::SetWaterTableVisibility(int stageIndex, bool show, std::uint32_t colour)
{
    // Every water table gets the colour, but only the table of stageIndex is shown.
    for (int i = 0; i < kMaxStages; ++i) {
        if (CResultLine *line = m_waterTables[i]) {
            line->SetVisible(show && i == stageIndex);
            line->SetColour(colour);
        }
    }
}

void CResultsMesh::DrawResultLines(QPainter &dc, const CViewTransform &viewport, int dataId,
                                   int stageIndex)
{
    // The painter state is saved and restored, so the pens and background mode set here do not
    // leak to later drawing.
    dc.save();
    for (const auto &line : m_resultLines) {
        // A line is drawn when its data id matches (or it is any-quantity), it is visible, and its
        // stage is -1, which means every stage, or the given one.
        if ((line->GetDataId() != kAnyQuantity && line->GetDataId() != dataId) || !line->IsVisible()
            || (line->GetStage() != -1 && line->GetStage() != stageIndex))
            continue;
        const bool selected = line->IsSelected();
        // A selected line gets a fixed three-unit pen, while an unselected one uses its own pen
        // size, scaled for the device.
        const QPen pen = selected ? QPen(Mapped(viewport, 0xFFFFFF), 3)
                                  : QPen(Mapped(viewport, line->GetColour()),
                                         viewport.ScaleForDevice(&dc, line->GetPenSize()));
        auto drawSegments = [&](const QPen &segmentPen) {
            dc.setPen(segmentPen);
            for (const CContourPolygon &record : line->m_segments) {
                const int count = record.SafeCount();
                // k is bounded by both the point count and the flag array, and only flagged edges
                // are drawn.
                for (int k = 0; k + 1 < count && k < CContourPolygon::kMaxFlags; ++k) {
                    if (record.m_edge_flags[k])
                        dc.drawLine(viewport.WorldToScreen(record.Point(k)),
                                    viewport.WorldToScreen(record.Point(k + 1)));
                }
            }
        };
        // Pending arrows are turned into real arrows before drawing, so those placed by flow
        // tracing or anchors show on this draw.
        AddPendingArrows(*line);
        drawSegments(pen);
        if (selected) {
            // A selected line is drawn over once more, dotted in red.
            dc.setBackgroundMode(Qt::TransparentMode);
            QPen dotted(Mapped(viewport, 0x0000FF), 1, Qt::DotLine);
            drawSegments(dotted);
        }
        const FlowArrowPainter &painter = GetFlowArrowPainter();
        // Without an arrow painter, the segments are still drawn and only the arrows are left out.
        if (!painter)
            continue;
        const std::uint32_t colour = selected ? 0xFFFFFF : line->GetColour();
        for (const auto &[start, end] : line->GetArrows())
            painter(dc, viewport, start, end, colour, kFlowArrowPoints, viewport.GetSymbolScale(),
                    kFlowArrowFactor);
    }
    dc.restore();
}

void CResultsMesh::AddPendingArrows(CResultLine &line)
{
    const int records = static_cast<int>(line.m_segments.size());
    if (line.HasMiddleArrow() && records > 0) {
        // The middle record is at index (records - 1) / 2: index 2 of 5 records, index 1 of 4. The
        // arrow goes on its first shown edge.
        const CContourPolygon &record = line.m_segments[std::size_t((records - 1) / 2)];
        const int count = record.SafeCount();
        for (int k = 0; k + 1 < count && k < CContourPolygon::kMaxFlags; ++k) {
            if (record.m_edge_flags[k]) {
                line.AddArrow(record.Point(k), record.Point(k + 1));
                break;
            }
        }
        // The flag is cleared, so the middle arrow is added only once.
        line.SetMiddleArrow(false);
    }
    double ax = 0, ay = 0;
    // A pending anchor puts an arrow on the shown edge nearest to it; the anchor flag is then
    // cleared even when no edge was found.
    if (!line.GetArrowAnchor(ax, ay))
        return;
    QPointF start, end;
    if (FindNearestLineSegment(line, QPointF(ax, ay), start, end, nullptr))
        line.AddArrow(start, end);
    line.SetArrowAtAnchor(false);
}

bool CResultsMesh::FindNearestLineSegment(const CResultLine &line, QPointF point, QPointF &start,
                                          QPointF &end, QPointF *nearest)
{
    CPointSegmentDistance distance;
    distance.SetPoint(point.x(), point.y());
    // A strict comparison keeps the first of equally near edges. With no shown edge, best stays
    // DBL_MAX and the result is false, leaving start, end and nearest untouched.
    double best = DBL_MAX;
    for (const CContourPolygon &record : line.m_segments) {
        const int count = record.SafeCount();
        for (int k = 0; k + 1 < count && k < CContourPolygon::kMaxFlags; ++k) {
            if (!record.m_edge_flags[k])
                continue;
            const QPointF a = record.Point(k), b = record.Point(k + 1);
            distance.SetSegment(CGeoPoint(a.x(), a.y()), CGeoPoint(b.x(), b.y()));
            const double d = distance.GetDistance();
            if (d < best) {
                best = d;
                start = a;
                end = b;
                if (nearest) {
                    const CGeoPoint p = distance.GetNearestPoint();
                    *nearest = QPointF(p.x, p.y);
                }
            }
        }
    }
    return best != DBL_MAX;
}

bool CResultsMesh::AddFlowArrowAt(const CViewTransform &viewport, QPointF point)
{
    bool added = false;
    for (const auto &line : m_resultLines) {
        if (line->GetKind() != CResultLine::FlowLine)
            continue;
        QPointF start, end, nearest;
        // Nearness is judged by the viewport between the given point and the nearest point on the
        // line, so a single click can add an arrow to several flow lines.
        if (FindNearestLineSegment(*line, point, start, end, &nearest)
            && viewport.ArePointsNear(point, nearest)) {
            line->AddArrow(start, end);
            added = true;
        }
    }
    return added;
}

bool CResultsMesh::MarkArrowsAtAnchors()
{
    bool marked = false;
    for (const auto &line : m_resultLines) {
        // Each selected flow line is deselected and marked so that AddPendingArrows places an
        // arrow at its anchor on the next draw.
        if (line->GetKind() != CResultLine::FlowLine || !line->IsSelected())
            continue;
        line->SetSelected(false);
        line->SetArrowAtAnchor(true);
        marked = true;
    }
    return marked;
}

bool CResultsMesh::DeleteFlowArrows()
{
    bool deleted = false;
    for (const auto &line : m_resultLines) {
        // Any selected line, of any kind, loses its arrows, its pending middle arrow and its
        // selection; the result is true only if there was an arrow or a pending middle arrow to
        // remove.
        if (!line->IsSelected())
            continue;
        line->SetSelected(false);
        deleted = deleted || !line->GetArrows().empty() || line->HasMiddleArrow();
        line->ClearArrows();
        line->SetMiddleArrow(false);
    }
    return deleted;
}

bool CResultsMesh::PickResultLine(QPointF corner1, QPointF corner2, int dataId, bool alwaysSelect,
                                  bool testOnly, int kindFilter, bool anchorMode)
{
    CSegmentRectTest test;
    test.SetCrossingMode();
    // The test box is built from both corners in either order.
    test.SetRect(std::max(corner1.y(), corner2.y()), std::min(corner1.x(), corner2.x()),
                 std::min(corner1.y(), corner2.y()), std::max(corner1.x(), corner2.x()));
    // The box centre becomes the anchor point of a line picked in anchor mode.
    const QPointF centre = (corner1 + corner2) / 2;
    auto hits = [&](const CResultLine &line) {
        for (const CContourPolygon &record : line.m_segments) {
            const int count = record.SafeCount();
            for (int k = 0; k + 1 < count && k < CContourPolygon::kMaxFlags; ++k) {
                if (!record.m_edge_flags[k])
                    continue;
                test.SetSegmentCoords(record.m_points[k][0], record.m_points[k][1],
                                      record.m_points[k + 1][0], record.m_points[k + 1][1]);
                if (test.Test())
                    return true;
            }
        }
        return false;
    };
    bool any = false;
    for (const auto &line : m_resultLines) {
        if (!line->IsOfKind(kindFilter) || !line->IsVisible()
            || (line->GetDataId() != kAnyQuantity && line->GetDataId() != dataId) || !hits(*line))
            continue;
        // A test-only call stops at the first hit without changing any selection.
        if (testOnly)
            return true;
        // Anchor mode marks only the first hit line as picked, at the box centre, and stops.
        if (anchorMode) {
            line->SetPicked(true, centre.x(), centre.y());
            return true;
        }
        // When alwaysSelect is false, each hit line toggles, so picking the same line twice
        // deselects it.
        line->SetSelected(alwaysSelect ? true : !line->IsSelected());
        any = true;
    }
    return any;
}

bool CResultsMesh::GetResultLineTip(QPointF point, const CViewTransform &viewport, QString &text)
{
    const int stageIndex = m_displaySettings ? m_displaySettings->m_stage : GetCurrentStage();
    // Water tables show in the view's stage only (always, without display settings).
    if (!m_displaySettings || m_displaySettings->m_water_table)
        SetWaterTableVisibility(stageIndex, true, 0x008000);
    // The tip follows the quantity of the first active set; with none, only any-quantity lines
    // qualify.
    int dataId = kAnyQuantity;
    for (const auto &set : m_resultSets) {
        if (set->IsActive()) {
            dataId = set->GetDataId();
            break;
        }
    }
    QPointF corner1, corner2;
    viewport.GetPickWindow(viewport.WorldToScreen(point), corner1, corner2);
    CSegmentRectTest test;
    test.SetCrossingMode();
    test.SetRect(std::max(corner1.y(), corner2.y()), std::min(corner1.x(), corner2.x()),
                 std::min(corner1.y(), corner2.y()), std::max(corner1.x(), corner2.x()));
    for (const auto &line : m_resultLines) {
        if (!line->IsVisible()
            || (line->GetDataId() != kAnyQuantity && line->GetDataId() != dataId))
            continue;
        for (const CContourPolygon &record : line->m_segments) {
            const int count = record.SafeCount();
            for (int k = 0; k + 1 < count && k < CContourPolygon::kMaxFlags; ++k) {
                if (!record.m_edge_flags[k])
                    continue;
                test.SetSegmentCoords(record.m_points[k][0], record.m_points[k][1],
                                      record.m_points[k + 1][0], record.m_points[k + 1][1]);
                if (!test.Test())
                    continue;
                // The first hit line in list order gives the tip: its name, then a space and its
                // description when it has one.
                text = line->GetName();
                if (!line->GetDescription().isEmpty())
                    text += QLatin1Char(' ') + line->GetDescription();
                return true;
            }
        }
    }
    return false;
}

bool CResultsMesh::BuildPickedPolyline(const CResultLine &line, QPointF point)
{
    CSegmentChain chain;
    // The chain is built from the shown edges of every record, which then make up the polylines.
    for (const CContourPolygon &record : line.m_segments) {
        const int count = record.SafeCount();
        for (int k = 0; k + 1 < count && k < CContourPolygon::kMaxFlags; ++k) {
            if (record.m_edge_flags[k])
                chain.AddSegment(CGeoPoint(record.m_points[k][0], record.m_points[k][1]),
                                 CGeoPoint(record.m_points[k + 1][0], record.m_points[k + 1][1]));
        }
    }
    // The old polylines are cleared first, so a line with no shown edge leaves none.
    m_pickedPolylines.clear();
    if (chain.GetNumSegments() > 0)
        chain.BuildAllPolylines(CGeoPoint(point.x(), point.y()), m_pickedPolylines, -1.0);
    return !m_pickedPolylines.empty();
}

bool CResultsMesh::BuildPickedPolylineFromPicks()
{
    for (const auto &line : m_resultLines) {
        // The coordinates start at DBL_MAX, so only a picked line with an anchor on both axes
        // qualifies; the first such line is used.
        double x = DBL_MAX, y = DBL_MAX;
        line->GetAnchorPoint(x, y);
        if (line->IsPicked() && x != DBL_MAX && y != DBL_MAX)
            return BuildPickedPolyline(*line, QPointF(x, y));
    }
    return false;
}

std::vector<int> CResultsMesh::GetUnrelatedLineCommands() const
{
    struct LineCommand
    {
        int command;
        int kind;
    };
    // Each command is paired with the line kind it acts on.
    static constexpr LineCommand kCommands[] = {
        {44362, CResultLine::DisplacementFlowLine}, // "Delete &Displacement Flow Line"
        {44226, CResultLine::IsoLine}, // "Delete &Iso-Line"
        {44334, CResultLine::FlowLine}, // "Delete &Flow Line"
        {44397, CResultLine::FlowLine}, // "Add Flow Arrow"
        {44398, CResultLine::FlowLine}, // "Delete Flow Arrows"
        {44335, CResultLine::YieldLine}, // "Delete &Yield Line"
        {44336, CResultLine::WaterTableLine}, // "&Hide Water Table"
    };
    // Kind comes from the first picked line and stays 0 when no line is picked.
    int kind = 0;
    for (const auto &line : m_resultLines) {
        if (line->IsPicked()) {
            kind = line->GetKind();
            break;
        }
    }
    std::vector<int> removed;
    // The commands that do not act on the picked line's kind are returned: with a flow line
    // picked, every entry is returned except the three flow-line commands.
    for (const LineCommand &entry : kCommands) {
        if (entry.kind != kind)
            removed.push_back(entry.command);
    }
    return removed;
}
