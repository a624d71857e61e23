// CLumiscopeView: placing drawing tools. A tool command has put the document into a drawing
// mode; the handlers here create the tool through the document, feed it the snapped points (or
// the coordinates typed in the command box), step the mode from one point to the next and finish
// the tool.
#include "views/results_view.h"

#include "document/lumiscope_doc.h"
#include "document/mouse_modes.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "views/results_view_host.h"

#include <QGuiApplication>

#include <cmath>
#include <numbers>

using namespace resultsview;

namespace {

constexpr int kModeOff = mousemode::kNone;
constexpr int kNextMode = mousemode::kNextStep;
constexpr double kSmallestNormal = 1.17549435e-38;

struct PlacementMode
{
    int first; // the mode of the first point
    // The tool kind that CreateNewTool receives for this row.
    int kind;
};

// The two-point tools: the first point's mode and the tool it makes; the second point's mode
// follows it.
constexpr PlacementMode kTwoPointModes[] = {
    {5025, 12050}, // measure
    {5027, 12051}, // arrow
    {5030, 12060}, // dimension
    {5033, 12061}, // angle dimension
    {5054, 12054}, // ellipse
    {5056, 12053}, // rectangle
    {5058, 12055}, // line
    {5060, 12056}, // axes
    {5074, 12059}, // print area
};

// Returns 0 for modes not in the table, and OnToolPlacementEvent treats 0 as "not a first-point
// mode".
int KindOfFirstPointMode(int mode)
{
    for (const PlacementMode &entry : kTwoPointModes)
        if (entry.first == mode)
            return entry.kind;
    return 0;
}

// A second-point mode is the value one past a row's first-point mode; for example, 5026 follows
// 5025.
bool IsSecondPointMode(int mode)
{
    for (const PlacementMode &entry : kTwoPointModes)
        if (entry.first + 1 == mode)
            return true;
    return false;
}

} // namespace

// Returns false for any mode it does not handle. The table lookups come before the switch
// statement.
bool CLumiscopeView::OnToolPlacementEvent(int mode, int code, int x, int y)
{
    if (KindOfFirstPointMode(mode)) {
        OnFirstPointEvent(code, x, y);
        return true;
    }
    if (IsSecondPointMode(mode)) {
        OnSecondPointEvent(code, x, y);
        return true;
    }
    switch (mode) {
    // 5032 and 5035 are one past 5031 and 5034, the second-point modes of the rows starting at
    // 5030 and 5033.
    case 5032:
    case 5035:
        OnThirdPointEvent(code, x, y);
        return true;
    case mousemode::kWaterLevel:
        OnWaterLevelEvent(code, x, y);
        return true;
    case mousemode::kRotate:
        OnRotateEvent(code, x, y);
        return true;
    case mousemode::kPolyline:
    case mousemode::kPolylineVertices:
        OnPolylineToolEvent(code, x, y);
        return true;
    default:
        return false;
    }
}

// Enter takes the coordinates typed into the host's command box; any other code takes the snapped
// mouse point. Returns false when there is no host, when parsing fails, or when the snapped point
// is unset (DBL_MAX), so no tool gets a point it cannot use.
bool CLumiscopeView::PointOfEvent(int code, int x, int y, CGeoPoint &point)
{
    if (code == kEnterKey) {
        double wx = 0;
        double wy = 0;
        if (!m_pHost || !m_pHost->ParseCoordinates(wx, wy))
            return false;
        point = CGeoPoint(wx, wy);
        return true;
    }
    point = GetSnappedPoint(x, y);
    return point.x != DBL_MAX && point.y != DBL_MAX;
}

// Moves the new tool's end point between two change notifications. Both this method and
// SetNewToolPoint2 do nothing when there is no document or no new tool.
void CLumiscopeView::SetNewToolPoint1(const CGeoPoint &point)
{
    CMeasure *tool = m_pDoc ? m_pDoc->GetNewTool() : nullptr;
    if (!tool)
        return;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    entities.NotifyEntityChanged(tool);
    tool->SetEndPoint(point.x, point.y);
    entities.NotifyEntityChanged(tool);
}

void CLumiscopeView::SetNewToolPoint2(const CGeoPoint &point)
{
    CMeasure *tool = m_pDoc ? m_pDoc->GetNewTool() : nullptr;
    if (!tool)
        return;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    entities.NotifyEntityChanged(tool);
    tool->SetThirdPoint(point.x, point.y);
    entities.NotifyEntityChanged(tool);
}

void CLumiscopeView::OnFirstPointEvent(int code, int x, int y)
{
    if (!m_pDoc)
        return;
    switch (code) {
    case kEscapeKey:
        m_pDoc->SetMouseMode(kModeOff);
        return;
    case kLeftButtonDown:
    case kEnterKey: {
        CGeoPoint point;
        if (!PointOfEvent(code, x, y, point))
            return;
        // The tool kind comes from the current mode, which the dispatcher has matched to a table
        // row.
        const int kind = KindOfFirstPointMode(m_pDoc->GetMouseMode());
        // If creation fails, the mode is left unchanged, so the next click tries again.
        if (!m_pDoc->CreateNewTool(kind))
            return;
        // The first point is also set as the end point, so the tool starts with no length, and
        // then this view becomes the one that takes the remaining points.
        m_pDoc->SetNewToolFirstPoint(point.x, point.y);
        SetNewToolPoint1(point);
        m_pDoc->SetInputView(this);
        m_pDoc->SetNewToolOwner(this);
        m_pDoc->SetNewToolSelectable(true);
        m_pDoc->SetMouseMode(kNextMode);
        return;
    }
    case kMouseMove:
        m_pDoc->GetEntityManagerObject().TrackHover(this, QPoint(x, y), true);
        return;
    default:
        return;
    }
}

void CLumiscopeView::OnSecondPointEvent(int code, int x, int y)
{
    if (!m_pDoc)
        return;
    // Only the view that took the first point may continue; a click or Enter in any other view
    // discards the tool.
    const bool input = m_pDoc->IsInputView(this);
    switch (code) {
    case kEscapeKey:
        m_pDoc->DiscardNewTool();
        m_pDoc->SetMouseMode(kModeOff);
        return;
    case kLeftButtonDown:
    case kEnterKey: {
        if (!input) {
            m_pDoc->DiscardNewTool();
            m_pDoc->SetMouseMode(kModeOff);
            return;
        }
        CGeoPoint point;
        if (!PointOfEvent(code, x, y, point))
            return;
        SetNewToolPoint1(point);
        m_pDoc->SetNewToolOwner(this);
        // Dimensions step on to a third point; every other two-point tool is finished here.
        if (m_pDoc->IsNewToolDimension()) {
            m_pDoc->SetMouseMode(kNextMode);
            return;
        }
        m_pDoc->FinishNewTool();
        SetToolsModified(true, true);
        m_pDoc->SetMouseMode(kModeOff);
        Invalidate(true);
        return;
    }
    case kMouseMove: {
        if (!input)
            return;
        const CGeoPoint point = GetSnappedPoint(x, y);
        if (point.x == DBL_MAX || point.y == DBL_MAX)
            return;
        SetNewToolPoint1(point);
        // Holding Shift while dragging is passed to the tool as its option.
        m_pDoc->SetNewToolOption((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
        m_pDoc->GetEntityManagerObject().TrackHover(this, QPoint(x, y), false);
        return;
    }
    default:
        return;
    }
}

void CLumiscopeView::OnThirdPointEvent(int code, int x, int y)
{
    if (!m_pDoc)
        return;
    const bool input = m_pDoc->IsInputView(this);
    CMeasure *tool = m_pDoc->GetNewTool();
    const int mode = m_pDoc->GetMouseMode();
    // Escape, or a click or Enter in a view that is not the input view, discards the tool; mouse
    // moves in that view are ignored below.
    if (code == kEscapeKey || (!input && (code == kLeftButtonDown || code == kEnterKey))) {
        m_pDoc->DiscardNewTool();
        m_pDoc->SetMouseMode(kModeOff);
        return;
    }
    if (!input || !tool)
        return;
    CGeoPoint point;
    switch (code) {
    case kMouseMove:
        point = GetSnappedPoint(x, y);
        if (point.x == DBL_MAX || point.y == DBL_MAX)
            return;
        SetNewToolPoint2(point);
        m_pDoc->SetNewToolOption(false);
        m_pDoc->GetEntityManagerObject().TrackHover(this, QPoint(x, y), false);
        return;
    case kLeftButtonDown:
        point = GetSnappedPoint(x, y);
        break;
    case kEnterKey: {
        // Mode 5035 takes typed coordinates. The other third-point modes take a single typed
        // number as an offset from the first two points.
        if (mode == 5035) {
            if (!PointOfEvent(code, x, y, point))
                return;
            break;
        }
        double d = 0;
        if (!m_pHost || !m_pHost->ParseNumber(d))
            return;
        const CGeoPoint a = tool->GetStartPoint();
        const CGeoPoint b = tool->GetEndPoint();
        switch (m_pDoc->GetToolVariant()) {
        case CMeasure::kAlignedLength: {
            // The direction is perpendicular to a→b. For a=(0,0), b=(10,0) and d=2, the normal
            // (0,-10) scales to (0,-1), giving (0,-2). When a and b coincide, the normal stays
            // (0,0) and the point is a.
            double nx = b.y - a.y;
            double ny = a.x - b.x;
            const double length = std::hypot(nx, ny);
            if (length > kSmallestNormal) {
                nx /= length;
                ny /= length;
            }
            point = CGeoPoint(a.x + d * nx, a.y + d * ny);
            break;
        }
        case CMeasure::kWidth: {
            // A positive d is added above the higher end and a negative d below the lower one. For
            // a=(0,5) and b=(4,1), d=3 gives (0,8) and d=-3 gives (4,-2).
            const CGeoPoint &higher = a.y >= b.y ? a : b;
            const CGeoPoint &lower = a.y >= b.y ? b : a;
            point = d >= 0 ? CGeoPoint(higher.x, higher.y + d) : CGeoPoint(lower.x, lower.y + d);
            break;
        }
        case CMeasure::kHeight: {
            // A positive d is added to the right of the rightmost end and a negative d to the left
            // of the leftmost one.
            const CGeoPoint &right = a.x >= b.x ? a : b;
            const CGeoPoint &left = a.x >= b.x ? b : a;
            point = d >= 0 ? CGeoPoint(right.x + d, right.y) : CGeoPoint(left.x + d, left.y);
            break;
        }
        default:
            // For any other variant, a typed number does nothing.
            return;
        }
        break;
    }
    default:
        return;
    }
    // This check catches an unset snapped point from a left click.
    if (point.x == DBL_MAX || point.y == DBL_MAX)
        return;
    SetNewToolPoint2(point);
    m_pDoc->SetNewToolOwner(this);
    m_pDoc->FinishNewTool();
    SetToolsModified(true, true);
    m_pDoc->SetMouseMode(kModeOff);
    Invalidate(true);
}

// A water symbol needs one point: a single click or Enter creates it and finishes it in one step.
void CLumiscopeView::OnWaterLevelEvent(int code, int x, int y)
{
    if (!m_pDoc)
        return;
    switch (code) {
    case kEscapeKey:
        m_pDoc->SetMouseMode(kModeOff);
        return;
    case kLeftButtonDown:
    case kEnterKey: {
        CGeoPoint point;
        // The point is checked before creation, so a failed parse or snap never creates a tool.
        if (!PointOfEvent(code, x, y, point) || !m_pDoc->CreateNewTool(CMeasure::kWaterSymbol))
            return;
        m_pDoc->SetNewToolFirstPoint(point.x, point.y);
        SetNewToolPoint1(point);
        m_pDoc->SetNewToolOwner(this);
        m_pDoc->SetNewToolSelectable(true);
        m_pDoc->FinishNewTool();
        SetToolsModified(true, true);
        m_pDoc->SetMouseMode(kModeOff);
        Invalidate(true);
        return;
    }
    case kMouseMove: {
        const CGeoPoint point = GetSnappedPoint(x, y);
        if (point.x != DBL_MAX && point.y != DBL_MAX)
            m_pDoc->SetFirstQueryPoint(point.x, point.y);
        m_pDoc->GetEntityManagerObject().TrackHover(this, QPoint(x, y), true);
        return;
    }
    default:
        return;
    }
}

void CLumiscopeView::OnRotateEvent(int code, int x, int y)
{
    if (!m_pDoc)
        return;
    switch (code) {
    case kEscapeKey:
    // Releasing the button, like Escape, ends rotation without a redraw; a click or Enter also
    // redraws.
    case kLeftButtonUp:
        m_pDoc->SetMouseMode(kModeOff);
        return;
    case kLeftButtonDown:
    case kEnterKey:
        m_pDoc->SetMouseMode(kModeOff);
        Invalidate(true);
        return;
    case kMouseMove: {
        auto *tool = dynamic_cast<CMeasure *>(m_pDoc->GetSelectedTool());
        const CGeoPoint p = GetSnappedPoint(x, y);
        if (!tool || p.x == DBL_MAX || p.y == DBL_MAX)
            return;
        const CGeoPoint c = tool->GetStartPoint();
        // The angle from the tool's start point to the cursor lies in (-180, 180] and is truncated
        // toward zero, so 45.9 becomes 45 and -45.9 becomes -45.
        const double degrees = std::atan2(p.y - c.y, p.x - c.x) * 180.0 / std::numbers::pi;
        CEntityManager &entities = m_pDoc->GetEntityManagerObject();
        entities.NotifyEntityChanged(tool);
        tool->SetRotation(int(std::trunc(degrees)));
        entities.NotifyEntityChanged(tool);
        Invalidate(true);
        return;
    }
    default:
        return;
    }
}

void CLumiscopeView::OnPolylineToolEvent(int code, int x, int y)
{
    if (!m_pDoc)
        return;
    const int mode = m_pDoc->GetMouseMode();
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    // The button state is recorded before any early return, so the pencil knows whether the button
    // is held.
    if (code == kLeftButtonDown)
        m_bToolButtonDown = true;
    else if (code == kLeftButtonUp)
        m_bToolButtonDown = false;
    if (code == kEscapeKey) {
        m_pDoc->SetMouseMode(kModeOff);
        return;
    }
    // In the first mode, nothing is pending yet: a click or Enter starts the query with its first
    // point and steps on to the vertex mode.
    if (mode == mousemode::kPolyline) {
        CGeoPoint point;
        switch (code) {
        case kLeftButtonDown:
        case kEnterKey:
            if (!PointOfEvent(code, x, y, point))
                return;
            m_pDoc->SetFirstQueryPoint(point.x, point.y);
            m_pDoc->AddQueryPoint(point.x, point.y);
            m_pDoc->SetPendingQuerySelectable(true);
            m_pDoc->SetPendingQueryOwner(this);
            m_pDoc->SetInputView(this);
            m_pDoc->SetMouseMode(kNextMode);
            return;
        case kMouseMove:
            point = GetSnappedPoint(x, y);
            if (point.x != DBL_MAX && point.y != DBL_MAX)
                m_pDoc->SetFirstQueryPoint(point.x, point.y);
            entities.TrackHover(this, QPoint(x, y), false);
            return;
        default:
            return;
        }
    }
    CMaterialQuery *pending = m_pDoc->GetPendingQuery();
    const bool input = m_pDoc->IsInputView(this);
    if (!pending)
        return;
    // Moves the pending query's last vertex, the one following the cursor, to point, between two
    // change notifications.
    auto moveRubberBand = [&](const CGeoPoint &point) {
        entities.NotifyEntityChanged(pending);
        pending->SetVertexXY(pending->GetLastIndex(), point.x, point.y);
        entities.NotifyEntityChanged(pending);
    };
    auto finish = [&] {
        FinishPolylineTool();
        m_pDoc->SetMouseMode(kModeOff);
        Invalidate(true);
    };
    switch (code) {
    case kUndoKey:
        if (input)
            m_pDoc->UndoPendingQueryPoint();
        return;
    case kCloseKey: {
        // Closing moves the moving vertex onto the first one and adds another copy of it.
        // FinishPolylineTool then drops the last point, so [A,B,moving] ends as A,B,A.
        if (!input || pending->GetNumVertices() < 1)
            return;
        const CPolyVertex first = pending->GetVertex(0);
        moveRubberBand(CGeoPoint(first.x, first.y));
        m_pDoc->AddQueryPoint(first.x, first.y);
        finish();
        return;
    }
    case kLeftButtonDown: {
        // A click in a view that is not the input view only ends the mode.
        if (!input) {
            m_pDoc->SetMouseMode(kModeOff);
            return;
        }
        const CGeoPoint point = GetSnappedPoint(x, y);
        if (point.x == DBL_MAX || point.y == DBL_MAX)
            return;
        moveRubberBand(point);
        m_pDoc->AddQueryPoint(point.x, point.y);
        return;
    }
    case kEnterKey:
    case kEquivalentToEnterKey: {
        if (!input)
            return;
        // Enter with text in the command box adds the typed point. Enter with an empty box, or the
        // equivalent key, finishes the polyline.
        if (code == kEnterKey && m_pHost && !m_pHost->IsCommandBoxEmpty()) {
            CGeoPoint point;
            if (!PointOfEvent(code, x, y, point))
                return;
            moveRubberBand(point);
            m_pDoc->AddQueryPoint(point.x, point.y);
            return;
        }
        finish();
        return;
    }
    case kMouseMove: {
        if (!input)
            return;
        const CGeoPoint point = GetSnappedPoint(x, y);
        if (point.x == DBL_MAX || point.y == DBL_MAX)
            return;
        moveRubberBand(point);
        m_pDoc->SetPendingQuerySelectable(true);
        entities.TrackHover(this, QPoint(x, y), false);
        // The pencil draws freehand while the button is held.
        if (m_bToolButtonDown && m_pDoc->GetToolVariant() == CMeasure::kPencil)
            m_pDoc->AddQueryPoint(point.x, point.y);
        return;
    }
    default:
        return;
    }
}

// Turns the pending query into a finished tool of the document's tool variant. After its moving
// last point is dropped, fewer than two points make no tool; for example, one click then Enter
// leaves only [A].
void CLumiscopeView::FinishPolylineTool()
{
    CMaterialQuery *pending = m_pDoc ? m_pDoc->GetPendingQuery() : nullptr;
    if (!pending)
        return;
    m_pDoc->DropPendingQueryLastPoint();
    CGeoPointArray points;
    pending->GetVertexPoints(points);
    // A polyline needs two points.
    if (points.size() < 2)
        return;
    CMeasure *tool = m_pDoc->CreateNewTool(m_pDoc->GetToolVariant());
    if (!tool)
        return;
    tool->SetVertexPoints(points);
    // The pending query is released from this view once its points are copied to the tool.
    m_pDoc->SetPendingQueryOwner(nullptr);
    m_pDoc->SetInputView(this);
    m_pDoc->SetNewToolOwner(this);
    m_pDoc->SetNewToolSelectable(true);
    m_pDoc->FinishNewTool();
    SetToolsModified(true, true);
}
