/*
 * Keeps the added values and caches their sorted copy and statistics. Every getter calls
 * Recompute, which does the work only when values were added since its last run. Reset and
 * AddValue mark the cache stale, and an empty set keeps the DBL_MAX values Reset wrote.
 */
#include "charts/sample_set.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

void CSampleSet::Reset()
{
    m_values.clear();
    m_sorted.clear();
    m_stale = true;
    m_minimum = m_maximum = m_mean = m_stdDev = DBL_MAX;
}

void CSampleSet::AddValue(const double &value)
{
    m_values.push_back(value);
    m_stale = true;
}

double CSampleSet::GetMean()
{
    Recompute();
    return m_mean;
}

double CSampleSet::GetStdDev()
{
    Recompute();
    return m_stdDev;
}

double CSampleSet::GetMin()
{
    Recompute();
    return m_minimum;
}

double CSampleSet::GetMax()
{
    Recompute();
    return m_maximum;
}

double CSampleSet::GetSortedValue(int index)
{
    Recompute();
    if (index < 0 || index >= int(m_sorted.size()))
        return DBL_MAX;
    return m_sorted[std::size_t(index)];
}

void CSampleSet::Recompute()
{
    // An empty set returns with m_stale still true and the statistics as Reset left them.
    if (!m_stale || m_values.empty())
        return;
    m_stale = false;
    m_sorted = m_values;
    std::sort(m_sorted.begin(), m_sorted.end());
    // Seeding the extremes with the first value keeps them right when every value is negative or
    // every value is positive.
    m_minimum = m_maximum = m_values.front();
    double sum = 0;
    double squares = 0;
    for (double value : m_values) {
        sum += value;
        squares += value * value;
        if (value < m_minimum)
            m_minimum = value;
        if (value > m_maximum)
            m_maximum = value;
    }
    const double n = double(m_values.size());
    m_mean = sum / n;
    if (m_values.size() > 1) {
        // Sample variance from the running sums, divided by n - 1; e.g. 1, 2, 3 give n 3, sum 6,
        // squares 14, so (42 - 36) / 6 = 1 and a standard deviation of 1. Rounding can push the
        // result slightly below 0, hence the clamp.
        const double variance = (n * squares - sum * sum) / (n * (n - 1));
        m_stdDev = variance < 0 ? 0 : std::sqrt(variance);
    } else {
        m_stdDev = 0;
    }
}
