/*
 * Lets a context-menu pick select the queried wedge system whose slip line passes nearest the
 * click. RespondsTo does the whole search, writes the result into the wedge set's selected flags
 * and stores it in m_lastPickHit. IsInRect then only returns that stored answer, so it has meaning
 * only after RespondsTo has run for the same pick.
 */
#include "slope/tarno_wedge_entity.h"

#include "framework/view/view_transform.h"
#include "geometry/entities/pick_query.h"
#include "geometry/manager/entity_manager.h"
#include "slope/slope_codes.h"
#include "slope/tarno_wedge_set.h"

#include <QRectF>

#include <cfloat>

using namespace SlopeCode;

CTarnoWedgeEntity::CTarnoWedgeEntity(CTarnoWedgeSet *wedges)
    : m_wedges(wedges)
{
    SetLevel(kWedgePickLevel);
    SetKind(kResultsKind);
    SetExtentsClass(kResultsExtentsClass);
    SetContextMenu(kContextMenuResource, kContextMenuPopup);
}

bool CTarnoWedgeEntity::AddToExtents(CExtentsAccumulator &) const
{
    return false;
}

bool CTarnoWedgeEntity::RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode)
{
    // Reset first so that any early return leaves IsInRect answering false.
    m_lastPickHit = false;
    if (!m_wedges || queryCode != CEntityManager::kQueryContextMenu)
        return false;
    // Done before the null checks, so every context-menu query unselects all entries, even one
    // that then finds nothing.
    m_wedges->ClearSelected();
    if (!query || !viewport)
        return false;
    QPointF topLeft, bottomRight;
    viewport->GetPickWindow(query->point, topLeft, bottomRight);
    // normalized() puts left at or below right and top at or below bottom, whichever order the two
    // corners came back in.
    const QRectF window = QRectF(topLeft, bottomRight).normalized();
    const QPointF world = viewport->ScreenToWorldPoint(query->point);
    // The query whose slip line passes nearest to the point, within the pick window.
    CTarnoWedgeEntry *nearest = nullptr;
    double nearestDistance = DBL_MAX;
    for (CTarnoWedgeEntry &entry : m_wedges->queries) {
        if (!entry.query || !entry.system)
            continue;
        CGeoPoint on;
        const double distance = entry.system->GetDistanceSquared({world.x(), world.y()}, on);
        // The window test uses the nearest point on the slip line, not the click itself, so a line
        // counts only where its closest point falls inside the window.
        const bool inWindow = on.x >= window.left() && on.x <= window.right()
            && on.y >= window.top() && on.y <= window.bottom();
        // The strict comparison keeps the earlier entry when two distances tie.
        if (inWindow && distance < nearestDistance) {
            nearest = &entry;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return false;
    nearest->selected = true;
    m_lastPickHit = true;
    return true;
}
