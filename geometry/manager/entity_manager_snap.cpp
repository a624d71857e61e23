// Snapping of the entity manager: nearest points of entities, ortho alignment, grid nodes, the
// snap marker and object-snap tracking.
#include "geometry/manager/entity_manager.h"

#include "framework/view/view_transform.h"
#include "framework/view/view_window.h"
#include "geometry/algorithms/segment_intersection.h"
#include "geometry/manager/snap_request.h"

#include <cmath>
#include <limits>

namespace {

QPointF ToQPointF(const CGeoPoint &p)
{
    return {p.x, p.y};
}

// DBL_MAX on either coordinate marks a point as unset. The searches below start from unset points
// and never count one as near.
bool IsSet(const CGeoPoint &p)
{
    return p.x != DBL_MAX && p.y != DBL_MAX;
}

// False whenever either point is unset, before the viewport is asked.
bool ArePointsNear(const CViewTransform &viewport, const CGeoPoint &a, const CGeoPoint &b)
{
    return IsSet(a) && IsSet(b) && viewport.ArePointsNear(ToQPointF(a), ToQPointF(b));
}

// Whether the world point lies under 12 pixels from the cursor on each axis, counted in whole
// pixels from the world distance. Mapping both points to the screen would truncate each of them:
// a point placed by an earlier click (kept at the display precision) and the cursor's own point
// may each lose a pixel there, so that a click 11 pixels off the first point's row counted as 12
// and was not aligned, while one 12 pixels off was.
bool IsNearCursor(const CViewTransform &viewport, const CGeoPoint &p, const CGeoPoint &cursor)
{
    if (!IsSet(p) || !IsSet(cursor))
        return false;
    // Example: at 0.5 units per pixel, a point 5.6 units off on x is 11.2 pixels, rounded to 11,
    // then compared against kNearPixels. abs covers a y axis whose units per pixel are negative.
    const QPointF perPixel = viewport.GetUnitsPerPixel();
    const double dx = std::round((p.x - cursor.x) / perPixel.x());
    const double dy = std::round((p.y - cursor.y) / perPixel.y());
    return std::abs(dx) < CViewTransform::kNearPixels && std::abs(dy) < CViewTransform::kNearPixels;
}

// Restores a flag when the scope ends.
class CFlagScope
{
public:
    CFlagScope(bool &flag, bool value)
        : m_flag(flag)
        , m_previous(flag)
    {
        // The flag is overwritten at once, and the earlier value is kept for the destructor.
        flag = value;
    }
    // Restoring in the destructor also covers early returns from inside the scope, as in
    // UpdateObjectSnapMarker.
    ~CFlagScope() { m_flag = m_previous; }

private:
    bool &m_flag;
    bool m_previous;
};

// Intersects the stub from the point by length along one axis (both directions tried) with the
// segment.
bool IntersectStub(const CGeoPoint &from, double dx, double dy, const CGeoPoint &start,
                   const CGeoPoint &end, CGeoPoint &hit)
{
    // The positive direction is tried first, and the first intersection found is the one returned.
    for (const double sign : {1.0, -1.0}) {
        CSegmentIntersection meet;
        meet.SetFirstSegment(from.x, from.y, from.x + sign * dx, from.y + sign * dy);
        meet.SetSecondSegment(start.x, start.y, end.x, end.y);
        if (meet.Compute()) {
            hit = meet.GetPoint();
            return true;
        }
    }
    return false;
}

} // namespace

// --- nearest points

CEntity *CEntityManager::FindNearestPoint(const CNearestPointQuery &query, CGeoPoint &found)
{
    // The found point is reset first, so a missing viewport or no candidate returns null with an
    // unset point.
    found = CGeoPoint::Unset();
    if (!query.viewport)
        return nullptr;
    const CViewTransform &viewport = *query.viewport;
    const CEntityTriplet filter {query.kind, query.group, query.level};
    const CGeoPoint point = query.point;

    // Two winners are tracked side by side: the nearest end point of any entity and, only with
    // nearest snap on, the nearest point on any outline. Squared distances are enough for
    // comparing.
    CEntity *endEntity = nullptr;
    CGeoPoint endPoint = CGeoPoint::Unset();
    double endDistance = std::numeric_limits<double>::infinity();
    CEntity *outlineEntity = nullptr;
    CGeoPoint outlinePoint = CGeoPoint::Unset();
    double outlineDistance = std::numeric_limits<double>::infinity();

    for (const auto &held : Entities()) {
        CEntity *entity = held.get();
        // Excluded entities, the selection-set restrictions, the kind/group/level filter and
        // invisible or unselectable entities are all skipped.
        if (entity == query.excluded || entity == query.excluded2)
            continue;
        const bool selected = entity->IsInSelectionSet(SelectionSet::User);
        if ((query.onlySelected && !selected) || (query.skipSelected && selected))
            continue;
        if (!filter.Fits(*entity) || !entity->IsVisible() || !entity->IsSelectable())
            continue;
        const CGeoPoint end = entity->GetNearestEndPointInView(viewport, point.x, point.y);
        const double d = SquaredWorldDistance(end, point);
        // A strict comparison means the earlier entity in Entities() wins a tie.
        if (d < endDistance) {
            endDistance = d;
            endPoint = end;
            endEntity = entity;
        }
        if (m_nearestSnap) {
            const CGeoPoint on
                = entity->GetNearestPointOnInView(viewport, point.x, point.y, nullptr, nullptr);
            const double od = SquaredWorldDistance(on, point);
            if (od < outlineDistance) {
                outlineDistance = od;
                outlinePoint = on;
                outlineEntity = entity;
            }
        }
    }

    // Crossings of tracking lines compete with end points. A crossing that wins has no entity, so
    // null is returned together with a set point.
    if (IsSnapTrackingOn()) {
        const CGeoPoint crossing = m_trackingSet.NearestIntersection(point.x, point.y);
        const double d = SquaredWorldDistance(crossing, point);
        if (d < endDistance) {
            endDistance = d;
            endPoint = crossing;
            endEntity = nullptr;
        }
    }

    // The outline result is used only with nearest snap on and when the best end point is not near
    // the cursor on screen, so a near end point always beats an outline point.
    if (m_nearestSnap && !ArePointsNear(viewport, endPoint, point)) {
        const bool wantSegment = query.segmentStart && query.segmentEnd;
        // The segment outputs are written only when both pointers are given and FindNearestSegment
        // succeeds. The viewport's snap segment flag, set by Snap, is passed on to it.
        if (wantSegment && outlineEntity) {
            int index = -1;
            CGeoPoint start = CGeoPoint::Unset();
            CGeoPoint end = CGeoPoint::Unset();
            if (outlineEntity->FindNearestSegment(point.x, point.y, index, start, end,
                                                  viewport.GetSnapSegmentFlag())) {
                *query.segmentStart = start;
                *query.segmentEnd = end;
            }
        }
        if (IsSnapTrackingOn()) {
            CGeoPoint start = CGeoPoint::Unset();
            CGeoPoint end = CGeoPoint::Unset();
            const CGeoPoint onLine
                = m_trackingSet.NearestLine(point.x, point.y, start, end, query.request);
            // A tracking line wins when it is strictly closer than the best outline point, and its
            // own ends then replace the segment outputs.
            if (SquaredWorldDistance(onLine, point) < outlineDistance) {
                outlinePoint = onLine;
                outlineEntity = nullptr;
                if (wantSegment) {
                    *query.segmentStart = start;
                    *query.segmentEnd = end;
                }
            }
        }
        found = outlinePoint;
        return outlineEntity;
    }
    found = endPoint;
    return endEntity;
}

CEntity *CEntityManager::FindNearestOfKind(CViewTransform *viewport, CGeoPoint point, int kind,
                                           CGeoPoint &found)
{
    CNearestPointQuery query;
    query.viewport = viewport;
    query.point = point;
    query.kind = kind;
    return FindNearestPoint(query, found);
}

CEntity *CEntityManager::FindNearestExcluding(CViewTransform *viewport, CGeoPoint point,
                                              const CEntity *excluded, const CEntity *excluded2,
                                              CGeoPoint &found)
{
    CNearestPointQuery query;
    query.viewport = viewport;
    query.point = point;
    query.excluded = excluded;
    query.excluded2 = excluded2;
    return FindNearestPoint(query, found);
}

CEntity *CEntityManager::FindNearestEndPoint(CViewTransform *viewport, CGeoPoint point,
                                             CGeoPoint &found, int listIndex,
                                             const CEntity *excluded)
{
    found = CGeoPoint::Unset();
    // Searches one of m_lists rather than every entity. There is no kind or selection filter, and
    // GetNearestEndPoint does not use the viewport. An invalid list index returns null.
    if (!viewport || !IsListIndex(listIndex))
        return nullptr;
    CEntity *best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (CEntity *entity : m_lists[std::size_t(listIndex)]) {
        if (entity == excluded || !entity->IsVisible() || !entity->IsSelectable())
            continue;
        const CGeoPoint end = entity->GetNearestEndPoint(point.x, point.y);
        const double d = SquaredWorldDistance(end, point);
        if (d < bestDistance) {
            bestDistance = d;
            best = entity;
            found = end;
        }
    }
    if (IsSnapTrackingOn()) {
        const CGeoPoint crossing = m_trackingSet.NearestIntersection(point.x, point.y);
        if (SquaredWorldDistance(crossing, point) < bestDistance) {
            found = crossing;
            best = nullptr;
        }
    }
    return best;
}

CGeoPoint CEntityManager::GetGridSnapPoint(const CViewTransform &viewport, QPoint screenPoint) const
{
    const QPointF world = viewport.ScreenToWorldPoint(screenPoint);
    // The nearest node is returned whether or not the grid is shown.
    return m_grid.NearestNode(world.x(), world.y());
}

CGeoPoint CEntityManager::SnapDragPoint(const CViewTransform &viewport, QPoint screenPoint,
                                        bool floor, double factor) const
{
    const QPointF world = viewport.ScreenToWorldPoint(screenPoint);
    CGeoPoint result(world.x(), world.y());
    // Vertex and mega modes return the raw world point here. Grid mode takes the node of a shown
    // grid only when IsNearPixel accepts it.
    if (m_snapMode == kSnapVertex || m_snapMode == kSnapMega)
        return result;
    if (m_snapMode == kSnapGrid && m_grid.shown) {
        const CGeoPoint node = m_grid.NearestNode(world.x(), world.y());
        if (viewport.IsNearPixel(ToQPointF(node), screenPoint))
            return node;
    }
    // Floors toward minus infinity. For example, with factor 100, x = 3.14159 becomes 3.14 and
    // -3.14159 becomes -3.15.
    if (floor && factor > 0.0) {
        result.x = std::floor(result.x * factor) / factor;
        result.y = std::floor(result.y * factor) / factor;
    }
    return result;
}

// --- snapping

void CEntityManager::StoreMarker(const CSnapRequest &request, int kind, const CGeoPoint &point)
{
    // A marker is stored only when the request's option byte is nonzero. Kinds are combinations of
    // the kMark flags.
    if (request.GetOptionByte())
        SetSnapMarker(kind, point, request.GetViewport()->GetWindow());
}

CGeoPoint CEntityManager::Snap(CSnapRequest *request)
{
    if (!request || !request->GetViewport())
        return CGeoPoint::Unset();
    CViewTransform &viewport = *request->GetViewport();
    const QPoint pixel = request->GetScreenPoint();
    const QPointF cursorWorld = viewport.ScreenToWorldPoint(pixel);
    const CGeoPoint cursor(cursorWorld.x(), cursorWorld.y());
    CGeoPoint result = cursor;
    bool snapped = false;
    // The flag must be on the viewport before the search, because FindNearestPoint reads it back
    // from there for FindNearestSegment.
    viewport.SetSnapSegmentFlag(request->GetSegmentFlag());

    // With the anchor flag set, the anchor points of every entity with selected vertices become
    // extra reference points for the ortho alignment.
    if (request->GetAnchorFlag()) {
        for (const auto &held : Entities()) {
            if (held->CountSelectedVertices() <= 0)
                continue;
            for (int i = 0; i < held->GetNumAnchorPoints(); ++i) {
                const CGeoPoint anchor = held->GetAnchorPoint(i);
                request->AddReferencePoint(anchor.x, anchor.y);
            }
        }
    }

    CGeoPoint segmentStart = CGeoPoint::Unset();
    CGeoPoint segmentEnd = CGeoPoint::Unset();
    CGeoPoint nearest = CGeoPoint::Unset();
    {
        // Nearest snap is forced on for this search only, and the flag scope restores it at the
        // end of the block.
        const CFlagScope nearestOn(m_nearestSnap, true);
        CNearestPointQuery query;
        query.viewport = &viewport;
        query.point = cursor;
        // Selected entities are skipped unless the request's segment flag is set.
        query.skipSelected = !request->GetSegmentFlag();
        query.excluded = request->GetExcludedEntity(0);
        query.excluded2 = request->GetExcludedEntity(1);
        query.segmentStart = &segmentStart;
        query.segmentEnd = &segmentEnd;
        query.request = request;
        FindNearestPoint(query, nearest);
    }

    bool endPointSnapped = false;
    // The segment is filled only on the outline path, so onOutline means the nearest point lies on
    // an outline or tracking line rather than at an end point.
    const bool onOutline = IsSet(segmentStart) && IsSet(segmentEnd);
    // Only mega mode takes entity points, and only those IsNearPixel accepts for the cursor pixel.
    if (m_snapMode == kSnapMega && IsSet(nearest)
        && viewport.IsNearPixel(ToQPointF(nearest), pixel)) {
        result = nearest;
        snapped = true;
        endPointSnapped = !onOutline;
        StoreMarker(*request, onOutline ? kMarkOutline : kMarkEnd, result);
    }
    const bool outlineSnapped = snapped && onOutline;

    // Ortho alignment runs unless an end point was taken. It may override an outline snap and then
    // intersects its stub with that outline's segment.
    if (m_ortho && !endPointSnapped) {
        const double stub = viewport.GetPickTolerance();
        const int count = request->GetReferencePointCount();
        for (int r = 0; r < count; ++r) {
            const CGeoPoint reference = request->GetReferencePoint(r);
            // A reference near the cursor is skipped, so the cursor is not aligned with the point
            // it is already on.
            if (IsNearCursor(viewport, reference, cursor))
                continue;
            bool corner = false;
            // A corner takes its x from this reference and its y from another. Each near corner
            // overwrites the previous one, and any corner ends the loop over references.
            for (int s = 0; s < count; ++s) {
                if (s == r)
                    continue;
                const CGeoPoint candidate(reference.x, request->GetReferencePoint(s).y);
                if (IsNearCursor(viewport, candidate, cursor)) {
                    result = candidate;
                    snapped = true;
                    corner = true;
                    StoreMarker(*request, kMarkPoint | kMarkOrtho, result);
                }
            }
            if (corner)
                break;
            CGeoPoint horizontal(cursor.x, reference.y);
            CGeoPoint vertical(reference.x, cursor.y);
            // Horizontal alignment rounds only x and vertical only y, so the coordinate taken from
            // the reference stays exact.
            if (request->IsRounding()) {
                request->RoundToPixelPrecision(horizontal, true, false);
                request->RoundToPixelPrecision(vertical, false, true);
            }
            // The stub reaches the pick tolerance along the alignment axis in both directions. Its
            // crossing with the outline segment replaces the aligned point and its marker.
            const auto align = [&](const CGeoPoint &aligned, double dx, double dy) {
                result = aligned;
                snapped = true;
                StoreMarker(*request, kMarkPoint | kMarkOrtho, result);
                CGeoPoint hit;
                if (outlineSnapped
                    && IntersectStub(aligned, dx, dy, segmentStart, segmentEnd, hit)) {
                    result = hit;
                    StoreMarker(*request, kMarkOrtho | kMarkOutline, result);
                }
            };
            // Horizontal is preferred when both alignments are near, and a later reference
            // overwrites an earlier one's result.
            if (IsNearCursor(viewport, horizontal, cursor))
                align(horizontal, stub, 0.0);
            else if (IsNearCursor(viewport, vertical, cursor))
                align(vertical, 0.0, stub);
        }
    }

    // The grid is tried only in mega mode, with the grid shown and neither an end point nor an
    // outline snap held. It can replace an ortho result.
    const bool step4Snapped = endPointSnapped || outlineSnapped;
    if (m_snapMode == kSnapMega && m_grid.shown && !step4Snapped) {
        const CGeoPoint node = m_grid.NearestNode(cursor.x, cursor.y);
        if (ArePointsNear(viewport, node, cursor)) {
            result = node;
            snapped = true;
            StoreMarker(*request, kMarkGrid, result);
        }
    }

    // With nothing snapped, the cursor itself is used, rounded on both axes when asked, and it
    // still gets a plain point marker.
    if (!snapped) {
        result = cursor;
        if (request->IsRounding())
            request->RoundToPixelPrecision(result, true, true);
        StoreMarker(*request, kMarkPoint, result);
    }
    return result;
}

// --- marker and tracking

void CEntityManager::SetSnapMarker(int kind, CGeoPoint point, QBX_ViewWindow *window)
{
    m_markerKind = kind;
    m_markerPoint = point;
    m_markerWindow = window;
}

void CEntityManager::ClearSnapMarker()
{
    m_markerKind = 0;
    m_markerPoint = CGeoPoint::Unset();
    m_markerWindow = nullptr;
}

void CEntityManager::InvalidateSnapMarker(QBX_ViewWindow *window, const CViewTransform &)
{
    // The window repaints as a whole; the drawing comes from the back buffer.
    if (window && m_markerKind != 0 && m_markerWindow == window)
        window->Invalidate(true);
}

void CEntityManager::ResetSnapTracking()
{
    // Clears both the marker and every tracked point and segment.
    ClearSnapMarker();
    m_trackingSet.Clear();
}

void CEntityManager::TrackHover(QBX_ViewWindow *window, QPoint, bool invalidate)
{
    // The pixel is not used; a hover only repaints the window, and only when object snap is on.
    if (!m_objectSnap || !window)
        return;
    if (invalidate)
        window->Invalidate(true);
}

bool CEntityManager::UpdateObjectSnapMarker(CViewTransform &viewport, QPoint screenPoint,
                                            const CEntity *excluded, const CEntity *excluded2)
{
    if (!m_objectSnap)
        return false;
    // Tracking is off during both searches, and the state SetEnabled returns is handed back at
    // each exit.
    const bool tracking = m_trackingSet.SetEnabled(false);
    const QPointF world = viewport.ScreenToWorldPoint(screenPoint);
    bool added = false;
    {
        // An end point near the cursor comes first. It becomes a tracking point and ends the call,
        // with the flag scope restoring nearest snap on the way out.
        const CFlagScope nearestOff(m_nearestSnap, false);
        CGeoPoint end;
        FindNearestExcluding(&viewport, CGeoPoint(world.x(), world.y()), excluded, excluded2, end);
        if (IsSet(end) && viewport.IsNearPixel(ToQPointF(end), screenPoint)) {
            m_trackingSet.AddPoint(end.x, end.y);
            m_trackingSet.SetEnabled(tracking);
            return true;
        }
    }
    {
        // Otherwise the nearest outline point near the cursor adds its whole segment to the
        // tracking set. Selected entities are skipped in this search.
        const CFlagScope nearestOn(m_nearestSnap, true);
        CNearestPointQuery query;
        query.viewport = &viewport;
        query.point = CGeoPoint(world.x(), world.y());
        query.skipSelected = true;
        query.excluded = excluded;
        query.excluded2 = excluded2;
        CGeoPoint start = CGeoPoint::Unset();
        CGeoPoint end = CGeoPoint::Unset();
        query.segmentStart = &start;
        query.segmentEnd = &end;
        CGeoPoint on;
        FindNearestPoint(query, on);
        if (IsSet(on) && viewport.IsNearPixel(ToQPointF(on), screenPoint) && IsSet(start)
            && IsSet(end)) {
            m_trackingSet.AddSegment(start.x, start.y, end.x, end.y);
            added = true;
        }
    }
    m_trackingSet.SetEnabled(tracking);
    return added;
}
