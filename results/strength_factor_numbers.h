#pragma once

// Numbers the strength factor's arithmetic shares between its one-node code and the code that
// works out several nodes side by side: both must give the very same doubles.

#include "results/unset_value.h"

namespace strengthnumbers {

constexpr double kSqrt3 = 1.7320508075688772;
// The largest factor shown; a greater one is shown as this.
constexpr double kMaxFactor = 100.0;
// Yielded fractions below this count as none.
constexpr double kSmallestNormalFloat = 1.1754944e-38;

using resultvalue::IsUnset;

} // namespace strengthnumbers
