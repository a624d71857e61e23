#include "slope/tarno_wedge_entity.h"

#include "framework/view/view_transform.h"
#include "geometry/entities/pick_query.h"
#include "slope/slope_codes.h"
#include "slope/tarno_wedge_set.h"

using namespace SlopeCode;

CTarnoWedgeEntity::CTarnoWedgeEntity(CTarnoWedgeSet *wedges)
    : m_wedges(wedges)
{
    SetLevel(kResultsLevel);
    SetKind(kResultsKind);
    SetExtentsClass(kResultsExtentsClass);
    SetContextMenu(kContextMenuResource, kContextMenuPopup);
}

bool CTarnoWedgeEntity::AddToExtents(CExtentsAccumulator &) const
{
    return false;
}

bool CTarnoWedgeEntity::RespondsTo(const CPickQuery *query, CViewTransform *viewport, int)
{
    if (!m_wedges)
        return false;
    m_wedges->ClearSelected();
    if (!query || !viewport)
        return false;
    QPointF topLeft, bottomRight;
    viewport->GetPickWindow(query->point, topLeft, bottomRight);
    const CGeoPoint a {topLeft.x(), topLeft.y()}, b {bottomRight.x(), bottomRight.y()};
    for (CTarnoWedgeEntry &entry : m_wedges->queries) {
        if (entry.query && entry.system && entry.system->IsInWindow(a, b)) {
            entry.selected = true;
            return true;
        }
    }
    return false;
}
