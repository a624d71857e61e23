// The entity manager as the interaction states of the framework see it.
#include "geometry/manager/entity_manager.h"

#include "framework/view/view_transform.h"
#include "geometry/manager/entity_selector.h"
#include "geometry/manager/snap_request.h"

// A query without a transform yields (DBL_MAX, DBL_MAX), the coordinates IsSet treats as unset.
QPointF CEntityManager::Snap(const QBX_SnapQuery &query)
{
    if (!query.transform)
        return {DBL_MAX, DBL_MAX};
    // Snapping hands the request's segment flag to the view, as the request's own view.
    CSnapRequest request;
    // Init takes a non-const transform because the request-based Snap writes the segment flag into
    // that viewport through SetSnapSegmentFlag.
    request.Init(const_cast<CViewTransform *>(query.transform), query.pixel.x(), query.pixel.y());
    request.SetAnchorFlag(query.anchorFlag);
    request.SetSegmentFlag(query.segmentFlag);
    request.SetOptionByte(query.optionByte);
    request.SetRounding(query.rounding, query.distance);
    // The query's reference points go in first; Snap may append the anchor points of entities with
    // selected vertices after them.
    for (const QPointF &point : query.referencePoints)
        request.AddReferencePoint(point.x(), point.y());
    const CGeoPoint snapped = Snap(&request);
    return {snapped.x, snapped.y};
}

void CEntityManager::TrackHover(const CViewTransform *transform, QPoint pixel)
{
    if (!transform)
        return;
    QBX_ViewWindow *window = transform->GetWindow();
    // The window is invalidated only while a snap marker is shown and that marker belongs to this
    // same window.
    TrackHover(window, pixel, m_markerKind != 0 && m_markerWindow == window);
}

bool CEntityManager::UpdateObjectSnapMarker(const CViewTransform *transform, QPoint pixel)
{
    if (!transform)
        return false;
    return UpdateObjectSnapMarker(*const_cast<CViewTransform *>(transform), pixel, nullptr,
                                  nullptr);
}

void CEntityManager::AddTool(std::unique_ptr<QBX_DrawingToolInterface> tool)
{
    // Only a tool that is also a CEntity is kept; any other tool is destroyed when the unique_ptr
    // goes out of scope.
    auto *entity = dynamic_cast<CEntity *>(tool.get());
    if (!entity)
        return;
    // Ownership passes from the tool pointer to the entity pointer, so the object is never owned
    // by both.
    tool.release();
    AddEntity(std::unique_ptr<CEntity>(entity), true);
}

bool CEntityManager::ApplySelector(const QBX_SelectorSettings &settings)
{
    CEntitySelector selector;
    for (const QBX_SelectorSettings::Filter &filter : settings.filters)
        selector.AddTriplet(filter.level, filter.kind, filter.group);
    selector.SetOperation(settings.operation);
    selector.SetRegionMode(settings.region);
    selector.SetMatchMode(settings.matchMode);
    // The selector always works on the user selection set, whatever the settings say.
    selector.SetSelectionSet(UserSelectionSet);
    selector.SetRect(settings.left, settings.top, settings.right, settings.bottom);
    return ApplySelector(selector);
}
