// Picking, vertex and segment selection, dragging, vertex insertion and data tips of polylines.

#include "geometry/entities/poly_line.h"

#include "framework/view/view_transform.h"
#include "geometry/algorithms/point_segment_distance.h"
#include "geometry/algorithms/segment_rect_test.h"
#include "geometry/entities/pick_query.h"

#include <QPointF>

#include <algorithm>

namespace {

bool PointInRect(const CPolyVertex &v, double top, double left, double bottom, double right)
{
    // Bounds are inclusive, and top is expected to be at least bottom (y grows upward in world
    // coordinates).
    return left <= v.x && v.x <= right && bottom <= v.y && v.y <= top;
}

// Applies a selection operation to a flag; true when the flag changed.
bool ApplyOperation(bool &flag, int operation)
{
    // Add and Remove report a change only when the flag actually flips; unknown operation codes
    // leave the flag alone and report no change.
    switch (operation) {
    case SelectionOp::Toggle:
        flag = !flag;
        return true;
    case SelectionOp::Add:
        if (flag)
            return false;
        flag = true;
        return true;
    case SelectionOp::Remove:
        if (!flag)
            return false;
        flag = false;
        return true;
    default:
        return false;
    }
}

// Pixels added on each side of the screen rectangle when vertex labels may be drawn around the
// line.
constexpr int kLabelMarginX = 160;
constexpr int kLabelMarginY = 80;
// Decimals a data tip can show at most; more digits than a double holds say nothing.
constexpr int kMaxTipDecimals = 17;

} // namespace

int CPolyLine::CountNearVertices(const CViewTransform &viewport, QPoint pixel, int &first) const
{
    int count = 0;
    first = -1;
    // Counting stops at 2, so the result is 0, 1 or 2; first holds the index of the first near
    // vertex, or -1 when there is none.
    for (int i = 0; i < GetNumVertices() && count < 2; ++i) {
        const CPolyVertex &v = m_vertices[std::size_t(i)];
        if (!viewport.IsNearPixel(QPointF(v.x, v.y), pixel))
            continue;
        if (count == 0)
            first = i;
        ++count;
    }
    return count;
}

bool CPolyLine::HitTest(const CViewTransform &viewport, QPoint pixel)
{
    int first = -1;
    const int near = CountNearVertices(viewport, pixel, first);
    // Two or more vertices under the cursor cannot be told apart, so the whole entity is picked;
    // exactly one near vertex is picked alone for dragging.
    if (near >= 2) {
        m_pickedVertex = kPickedWhole;
        return true;
    }
    if (near == 1) {
        m_pickedVertex = first;
        return true;
    }
    QPointF topLeft;
    QPointF bottomRight;
    viewport.GetPickWindow(pixel, topLeft, bottomRight);
    // A hit in the pick window falls back to moving the whole entity. IsInRect also resets and
    // updates m_pickedIndex.
    if (IsInRect(topLeft.y(), topLeft.x(), bottomRight.y(), bottomRight.x(), &viewport, nullptr)) {
        m_pickedVertex = kPickedWhole;
        return true;
    }
    return false;
}

int CPolyLine::GetCursor(const CViewTransform &viewport, QPoint pixel)
{
    int first = -1;
    const int near = CountNearVertices(viewport, pixel, first);
    if (near >= 2)
        return CursorId::SizeAll;
    if (near == 1) {
        if (GetNumVertices() == 2) {
            const CPolyVertex &a = m_vertices[0];
            const CPolyVertex &b = m_vertices[1];
            // Mirrors HitTest. For a two-vertex line, the sign of dx * dy sets the diagonal: (0,0)
            // to (10,5) gives 50 > 0 and so SizeNESW.
            return (b.x - a.x) * (b.y - a.y) > 0.0 ? CursorId::SizeNESW : CursorId::SizeNWSE;
        }
        return CursorId::SizeNESW;
    }
    QPointF topLeft;
    QPointF bottomRight;
    viewport.GetPickWindow(pixel, topLeft, bottomRight);
    if (IsInRect(topLeft.y(), topLeft.x(), bottomRight.y(), bottomRight.x(), &viewport, nullptr))
        return CursorId::SizeAll;
    return CursorId::Arrow;
}

void CPolyLine::SetDragOrigin(double x, double y)
{
    // DBL_MAX in either coordinate marks the origin as unset, and DragTo then does not move the
    // whole entity.
    m_dragOriginX = x;
    m_dragOriginY = y;
}

void CPolyLine::DragTo(double x, double y)
{
    if (m_pickedVertex == kPickedWhole) {
        // The offset is always measured from the drag origin, so it is applied to the restored
        // geometry and not added to the previous call's result.
        RestoreGeometry();
        if (m_dragOriginX != DBL_MAX && m_dragOriginY != DBL_MAX)
            Move(x - m_dragOriginX, y - m_dragOriginY);
        return;
    }
    // A picked index outside the vertex range drags nothing.
    if (m_pickedVertex < 0 || m_pickedVertex > GetLastIndex())
        return;
    // The vertex keeps its flags and id while it is dragged; only its position changes.
    CPolyVertex v = m_vertices[std::size_t(m_pickedVertex)];
    v.x = x;
    v.y = y;
    SetVertexAt(m_pickedVertex, v);
}

int CPolyLine::GetNumGripPoints() const
{
    // Non-editable lines offer no grips; editable ones offer one grip per vertex.
    return IsEditable() ? GetNumVertices() : 0;
}

CGeoPoint CPolyLine::GetGripPoint(int index) const
{
    if (!IsValidIndex(index))
        return CGeoPoint::Unset();
    const CPolyVertex &v = m_vertices[std::size_t(index)];
    return {v.x, v.y};
}

bool CPolyLine::IsAnchorVertex(int i, int lastIndex) const
{
    // An anchor is an unselected vertex next to a selected one; on a closed line, vertex 0 and
    // lastIndex also count as neighbours.
    if (!IsValidIndex(i) || lastIndex > GetLastIndex())
        return false;
    if (m_vertices[std::size_t(i)].vertexSelected)
        return false;
    if (i > 0 && m_vertices[std::size_t(i) - 1].vertexSelected)
        return true;
    if (i < lastIndex && m_vertices[std::size_t(i) + 1].vertexSelected)
        return true;
    // Example: four vertices, closed, only vertex 3 selected; vertex 2 is an anchor through i + 1,
    // and vertex 0 through the wrap, giving 2 anchors.
    if (m_closed && lastIndex >= 0) {
        if (i == 0 && m_vertices[std::size_t(lastIndex)].vertexSelected)
            return true;
        if (i == lastIndex && m_vertices[0].vertexSelected)
            return true;
    }
    return false;
}

int CPolyLine::GetNumAnchorPoints() const
{
    int count = 0;
    for (int i = 0; i < GetNumVertices(); ++i) {
        if (IsAnchorVertex(i, GetLastIndex()))
            ++count;
    }
    return count;
}

CGeoPoint CPolyLine::GetAnchorPoint(int index) const
{
    // Uses the same anchor test as GetNumAnchorPoints, so index runs from 0 to that count minus 1;
    // any other index returns an unset point.
    int k = 0;
    for (int i = 0; i < GetNumVertices(); ++i) {
        if (!IsAnchorVertex(i, GetLastIndex()))
            continue;
        if (k == index) {
            const CPolyVertex &v = m_vertices[std::size_t(i)];
            return {v.x, v.y};
        }
        ++k;
    }
    return CGeoPoint::Unset();
}

int CPolyLine::GetPickedIndex(bool *isVertex) const
{
    // Both values come from the last PickVertexInRect call; isVertex tells whether the index names
    // a vertex rather than a segment.
    if (isVertex)
        *isVertex = m_pickedIsVertex;
    return m_pickedIndex;
}

bool CPolyLine::SegmentPassesFilter(int segment, int filterCode) const
{
    // Segment w runs from vertex w-1 to vertex w, and segment 0 is the closing segment. Unknown
    // filter codes match nothing.
    switch (filterCode) {
    case SegmentFilter::Any:
        return true;
    case SegmentFilter::Enabled:
        return IsValidIndex(segment) && m_vertices[std::size_t(segment)].segmentEnabled;
    case SegmentFilter::Disabled:
        return IsValidIndex(segment) && !m_vertices[std::size_t(segment)].segmentEnabled;
    default:
        return false;
    }
}

bool CPolyLine::IsInRect(double top, double left, double bottom, double right,
                         const CViewTransform *, const QBX_ViewWindow *)
{
    // The picked index is reset before and after the search, so a miss always leaves -1.
    m_pickedIndex = -1;
    if (PickVertexInRect(m_closed, top, left, bottom, right, SegmentFilter::Any, nullptr))
        return true;
    m_pickedIndex = -1;
    return false;
}

bool CPolyLine::PickVertexInRect(bool closed, double top, double left, double bottom, double right,
                                 int segmentFilter, int *output)
{
    const auto setOutput = [output](int value) {
        if (output)
            *output = value;
    };
    const int n = GetNumVertices();
    // A lone vertex is recorded as picked even when it lies outside the rectangle; only the return
    // value reports whether it lies inside.
    if (n == 1 && SegmentPassesFilter(0, segmentFilter)) {
        setOutput(0);
        m_pickedIsVertex = true;
        m_pickedIndex = 0;
        return PointInRect(m_vertices[0], top, left, bottom, right);
    }
    CSegmentRectTest test;
    test.SetCrossingMode();
    test.SetRect(top, left, bottom, right);
    // The first segment that crosses the rectangle wins. A vertex of that segment lying inside
    // replaces it as the pick, with the start vertex taking precedence over the end vertex.
    for (int w = 1; w < n; ++w) {
        if (!SegmentPassesFilter(w, segmentFilter))
            continue;
        const CPolyVertex &a = m_vertices[std::size_t(w) - 1];
        const CPolyVertex &b = m_vertices[std::size_t(w)];
        test.SetSegmentCoords(a.x, a.y, b.x, b.y);
        if (!test.Test())
            continue;
        setOutput(w);
        m_pickedIsVertex = false;
        m_pickedIndex = w;
        if (PointInRect(a, top, left, bottom, right)) {
            m_pickedIsVertex = true;
            // Example: a rectangle around vertex 2 only. Segment 1 to 2 is met first, vertex 1
            // lies outside and vertex 2 inside, so vertex 2 is picked with index w = 2 left
            // unchanged.
            m_pickedIndex = w - 1;
        } else if (PointInRect(b, top, left, bottom, right)) {
            m_pickedIsVertex = true;
        }
        return true;
    }
    // The closing segment, from the last vertex to the first, reports segment 0; the closed
    // argument decides whether it is tried.
    if (closed && n >= 2 && SegmentPassesFilter(0, segmentFilter)) {
        const CPolyVertex &last = m_vertices.back();
        const CPolyVertex &first = m_vertices.front();
        setOutput(0);
        m_pickedIsVertex = false;
        m_pickedIndex = 0;
        if (PointInRect(last, top, left, bottom, right)) {
            m_pickedIsVertex = true;
            m_pickedIndex = n - 1;
        } else if (PointInRect(first, top, left, bottom, right)) {
            m_pickedIsVertex = true;
        }
        test.SetSegmentCoords(last.x, last.y, first.x, first.y);
        return test.Test();
    }
    setOutput(-1);
    return false;
}

bool CPolyLine::SelectVertices(int operation, double top, double left, double bottom, double right)
{
    bool changed = false;
    for (CPolyVertex &v : m_vertices) {
        // Only vertices inside the rectangle are changed; the result tells whether any flag
        // flipped.
        if (PointInRect(v, top, left, bottom, right) && ApplyOperation(v.vertexSelected, operation))
            changed = true;
    }
    return changed;
}

bool CPolyLine::SelectSegments(int operation, double top, double left, double bottom, double right,
                               int regionCode, int segmentFilter)
{
    const int n = GetNumVertices();
    if (n < 2)
        return false;
    CSegmentRectTest test;
    test.SetCrossingMode();
    // Crossing mode is set first and inside mode replaces it when kRegionInside is requested.
    if (regionCode == kRegionInside)
        test.SetInsideMode();
    test.SetRect(top, left, bottom, right);
    bool met = false;
    const auto apply = [&](int from, int to) {
        const CPolyVertex &a = m_vertices[std::size_t(from)];
        CPolyVertex &b = m_vertices[std::size_t(to)];
        test.SetSegmentCoords(a.x, a.y, b.x, b.y);
        if (!test.Test())
            return;
        // Returns whether any segment met the rectangle, even if the operation changed no flag,
        // for example Add on a segment that is already selected.
        met = true;
        ApplyOperation(b.segmentSelected, operation);
    };
    for (int w = 1; w < n; ++w) {
        if (SegmentPassesFilter(w, segmentFilter))
            apply(w - 1, w);
    }
    if (m_closed && SegmentPassesFilter(0, segmentFilter))
        apply(n - 1, 0);
    return met;
}

bool CPolyLine::ClearVertexFlags(int mode)
{
    bool changed = false;
    for (CPolyVertex &v : m_vertices) {
        switch (mode) {
        case VertexFlagMode::VertexSelection:
            changed |= v.vertexSelected;
            v.vertexSelected = false;
            break;
        case VertexFlagMode::SegmentSelection:
            changed |= v.segmentSelected;
            v.segmentSelected = false;
            break;
        case VertexFlagMode::VertexIds:
            // An id of -1 counts as no id, as in HasVertexIds.
            changed |= v.id != -1;
            v.id = -1;
            break;
        // An unknown mode returns false at the first vertex without changing anything; an empty
        // line also returns false.
        default:
            return false;
        }
    }
    return changed;
}

int CPolyLine::CountSelectedVertices() const
{
    return int(std::count_if(m_vertices.begin(), m_vertices.end(),
                             [](const CPolyVertex &v) { return v.vertexSelected; }));
}

int CPolyLine::CountSelectedSegments() const
{
    return int(std::count_if(m_vertices.begin(), m_vertices.end(),
                             [](const CPolyVertex &v) { return v.segmentSelected; }));
}

bool CPolyLine::HasVertexIds() const
{
    return std::any_of(m_vertices.begin(), m_vertices.end(),
                       [](const CPolyVertex &v) { return v.id != -1; });
}

bool CPolyLine::MoveSelectedVertices(double dx, double dy)
{
    // An empty line only refreshes its extents and still reports success.
    if (m_vertices.empty()) {
        RecalcExtents();
        return true;
    }
    // A zero offset changes nothing and reports false.
    if (dx == 0.0 && dy == 0.0)
        return false;
    for (CPolyVertex &v : m_vertices) {
        if (!v.vertexSelected)
            continue;
        // Each vertex that is moved also has its moved flag cleared.
        v.moved = false;
        v.x += dx;
        v.y += dy;
    }
    RecalcExtents();
    return true;
}

bool CPolyLine::InsertVertexNear(int code, double x, double y, double &distance, bool &found)
{
    const int n = GetNumVertices();
    CPointSegmentDistance measure;
    measure.SetPoint(x, y);
    int best = -1; // start vertex of the chosen segment; n - 1 for the closing segment
    double bestDistance = DBL_MAX;
    CGeoPoint foot;
    // Only a strictly nearer segment replaces the one found: the first wins a tie, and the
    // closing segment, tried last, wins only when strictly nearer.
    const auto consider = [&](int from, int to) {
        const CPolyVertex &a = m_vertices[std::size_t(from)];
        const CPolyVertex &b = m_vertices[std::size_t(to)];
        measure.SetSegment({a.x, a.y}, {b.x, b.y});
        // Only segments onto which the point projects between the two ends are candidates.
        if (!measure.IsProjectionInside())
            return;
        const double d = measure.GetDistance();
        if (best >= 0 && !(d < bestDistance))
            return;
        best = from;
        bestDistance = d;
        foot = measure.GetNearestPoint();
    };
    for (int i = 0; i + 1 < n; ++i)
        consider(i, i + 1);
    if (m_closed && n >= 2)
        consider(n - 1, 0);
    // When no segment qualifies, distance is left untouched.
    if (best < 0) {
        found = false;
        return false;
    }
    found = true;
    if (code == kInsertMeasureOnly) {
        distance = bestDistance;
        return false;
    }
    // Inserting at best + 1 places the new vertex between the segment's ends. For the closing
    // segment best is n - 1, so the vertex is appended after the last one, which still lies on the
    // closing segment.
    InsertVertex(best + 1, CPolyVertex::At(foot.x, foot.y));
    return true;
}

void CPolyLine::GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                              const QBX_ViewWindow *window) const
{
    CEntity::GetScreenRect(rect, viewport, window);
    // The rectangle grows only when vertex labels or coordinates of selected vertices may be
    // shown; a left edge of 100 becomes -60.
    const bool labelled = (GetShowVertexNumbers() || GetShowVertexCoordinates())
        && viewport.GetShowCoordinateLabels();
    const bool selectedCoordinates
        = viewport.GetShowVertexCoordinates() && CountSelectedVertices() > 0;
    if (!labelled && !selectedCoordinates)
        return;
    rect.left -= kLabelMarginX;
    rect.right += kLabelMarginX;
    rect.top -= kLabelMarginY;
    rect.bottom += kLabelMarginY;
}

bool CPolyLine::RespondsTo(const CPickQuery *, CViewTransform *viewport, int queryCode)
{
    // Only data-tip queries are answered, and only while the viewport shows data tips.
    if (queryCode != kDataTipQuery)
        return false;
    return viewport && viewport->AreDataTipsShown();
}

int CPolyLine::FindVertexInPickWindow(const CViewTransform &viewport, QPoint pixel) const
{
    QPointF topLeft;
    QPointF bottomRight;
    viewport.GetPickWindow(pixel, topLeft, bottomRight);
    // Returns the first vertex in index order that lies inside the pick window, or -1.
    for (int i = 0; i < GetNumVertices(); ++i) {
        const CPolyVertex &v = m_vertices[std::size_t(i)];
        if (CViewTransform::IsPointInWorldBox(QPointF(v.x, v.y), topLeft, bottomRight))
            return i;
    }
    return -1;
}

void CPolyLine::get_data_tip_text(double, double, int, CViewTransform *viewport, QString &text)
{
    text.clear();
    if (!viewport || !viewport->AreDataTipsShown())
        return;
    const int mode = viewport->GetDataTipMode();
    // Tips appear only in the Minimum and Maximum modes; every other case leaves the text empty.
    if (mode != QBX_DataTipMode::Minimum && mode != QBX_DataTipMode::Maximum)
        return;
    const int i = FindVertexInPickWindow(*viewport, viewport->GetHoverPoint());
    if (i < 0)
        return;
    // The label style's decimals are clamped, so 20 becomes 17 and -1 becomes 0; with 2 decimals a
    // vertex at (12.5, 3.25) reads "12.50, 3.25".
    const int decimals
        = std::clamp(viewport->GetCoordinateLabelStyle().decimals, 0, kMaxTipDecimals);
    const CPolyVertex &v = m_vertices[std::size_t(i)];
    // QString::number formats in the C locale.
    text = QString::number(v.x, 'f', decimals) + QStringLiteral(", ")
        + QString::number(v.y, 'f', decimals);
}
