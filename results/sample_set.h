// A sample of doubles that answers its count, mean, standard deviation, extremes and ordered
// values, recomputed lazily after values were added. Values cannot be removed.
#pragma once

#include <QString>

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

// The least-squares line y = alpha + beta x through paired values, with the correlation
// coefficient of the pairs; DBL_MAX for what the values cannot give (fewer than two pairs, all x
// equal, or all y equal for the coefficient).
struct CLeastSquaresLine
{
    double correlation;
    double alpha;
    double beta;
};
CLeastSquaresLine FitLeastSquaresLine(const std::vector<double> &x, const std::vector<double> &y);
// "Correlation Coefficient=%g alpha=%g beta=%g", "Not Applicable" for an unset value.
QString LeastSquaresCaption(const CLeastSquaresLine &line);
