#include "shell/value_binner.h"

#include <cmath>

int CValueBinner::GetBin(double x) const
{
    if (m_binCount < 1 || !(m_maximum > m_minimum))
        return kBelow;
    if (std::isnan(x) || x < m_minimum)
        return kBelow;
    if (x > m_maximum)
        return kAbove;
    const int last = int(m_binCount) - 1;
    if (x == m_maximum)
        return last;
    const int bin = int(std::trunc((x - m_minimum) / ((m_maximum - m_minimum) / m_binCount)));
    // Rounding can carry a value just below the maximum one bin too far.
    return bin > last ? last : bin;
}
