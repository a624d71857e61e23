#pragma once

// Results mark a value that is not set (no stress at a node, no head where there is no water)
// with DBL_MAX; anything that large, or no number at all, counts as not set.

#include <cfloat>
#include <cmath>

namespace resultvalue {

inline bool IsUnset(double value)
{
    return !(std::fabs(value) < DBL_MAX);
}

} // namespace resultvalue
