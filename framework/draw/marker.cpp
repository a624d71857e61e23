/*
 * Reset restores the plus-circle kind and sets offset and direction back to the DBL_MAX unset
 * value.
 */
#include "framework/draw/marker.h"

void QBX_Marker::Reset()
{
    kind = CirclePlus;
    offsetDistance = DBL_MAX;
    directionX = DBL_MAX;
    directionY = DBL_MAX;
}
