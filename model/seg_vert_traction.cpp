/*
 * Registers the traction record's runtime class, copies a whole record of the same type, and
 * reverses a record by swapping its end values and flipping its direction flag.
 */
#include "model/seg_vert_traction.h"

#include <utility>

const QBX_RuntimeClass *CSegVertData_Traction::RuntimeClass()
{
    return QBX_RuntimeClassOf<CSegVertData_Traction>("CSegVertData_Traction");
}

void CSegVertData_Traction::Copy(const QBX_CObject &source)
{
    const auto *other = dynamic_cast<const CSegVertData_Traction *>(&source);
    if (!other || other == this)
        return;
    *this = *other;
}

void CSegVertData_Traction::Reverse()
{
    std::swap(startValues, endValues);
    std::swap(secondStartValues, secondEndValues);
    sameDirection = !sameDirection;
}
