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
    // Selects the first query whose system lies in the pick window of the point, the others
    // unselected; true when one does.
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;

private:
    CTarnoWedgeSet *m_wedges;
};
