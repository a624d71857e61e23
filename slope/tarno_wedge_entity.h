// The entity side of wedge results held alone: a results window's right click on a queried wedge
// system selects its query and opens the results' context menu for it.
#pragma once

#include "geometry/entities/entity.h"

class CTarnoWedgeSet;

class CTarnoWedgeEntity : public CEntity
{
public:
    explicit CTarnoWedgeEntity(CTarnoWedgeSet *wedges);

    // Adds nothing: the wedge systems stand inside the model's extents.
    bool AddToExtents(CExtentsAccumulator &accumulator) const override;
    // For the context menu: selects the query whose slip line passes nearest to the point within
    // its pick window, the others unselected; true when one does. Other picks find nothing here.
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    // The answer of the last RespondsTo is the whole hit test.
    bool IsInRect(double, double, double, double, const CViewTransform *,
                  const QBX_ViewWindow *) override
    {
        return m_lastPickHit;
    }

private:
    CTarnoWedgeSet *m_wedges;
    bool m_lastPickHit = false;
};
