// A sample of doubles that answers its count, mean, standard deviation, extremes and ordered
// values, recomputed lazily after values were added. Values cannot be removed.
#pragma once

#include <vector>

class CSampleSet
{
public:
    CSampleSet() { Reset(); }
    virtual ~CSampleSet() = default;

    void Reset();
    void AddValue(const double &value);
    int GetCount() const { return int(m_values.size()); }
    // DBL_MAX for an empty set.
    double GetMean();
    double GetStdDev();
    double GetMin();
    double GetMax();
    // The value at the position (from 0) of the ascending order; DBL_MAX past the end.
    double GetSortedValue(int index);
    void Recompute();

private:
    std::vector<double> m_values;
    std::vector<double> m_sorted;
    bool m_stale = true;
    double m_minimum = 0;
    double m_maximum = 0;
    double m_mean = 0;
    double m_stdDev = 0;
};
