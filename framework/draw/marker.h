// A circular marker drawn at a world point, optionally displaced by a number of marker radii
// along a direction or an angle. The caller's pen and brush are used.
#pragma once

#include "framework/settings/angle.h"

#include <cfloat>

class QBX_Marker
{
public:
    enum Kind { CirclePlus = 0, CircleMinus = 1, RingWithDisc = 2, DiscWithDiamond = 3 };

    QBX_Marker() = default;
    virtual ~QBX_Marker() = default;

    // Back to a plain circle with a plus and no offset; the anchor and the angle stay.
    virtual void Reset();

    int kind = CirclePlus; // any other value draws nothing
    double anchorX = 0;
    double anchorY = 0;
    double offsetDistance = DBL_MAX; // in marker radii; DBL_MAX: no offset
    QBX_Angle offsetAngle;
    double directionX = DBL_MAX; // world orientation (y up); DBL_MAX: unset
    double directionY = DBL_MAX;
};
