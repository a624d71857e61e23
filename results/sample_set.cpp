/*
 * Appends doubles and works out a sorted copy, the extremes, the mean and the sample standard
 * deviation only when a getter asks after a change. Every getter first calls Recompute, which does
 * nothing unless values were added since its last run. Reset puts DBL_MAX in every statistic, so
 * an empty set answers DBL_MAX. Free functions fit a least-squares line to paired vectors and
 * format its caption.
 */
#include "results/sample_set.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

void CSampleSet::Reset()
{
    m_values.clear();
    m_sorted.clear();
    m_stale = true;
    // DBL_MAX stands for no value; Recompute leaves these unchanged while the set is empty.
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
    if (!m_stale || m_values.empty())
        return;
    m_stale = false;
    m_sorted = m_values;
    std::sort(m_sorted.begin(), m_sorted.end());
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
        // This is the sample variance, with n - 1, taken from running sums. For 1, 2, 3: (3·14 −
        // 36)/(3·2) = 1. A negative result from rounding is treated as 0.
        const double variance = (n * squares - sum * sum) / (n * (n - 1));
        m_stdDev = variance < 0 ? 0 : std::sqrt(variance);
    } else {
        m_stdDev = 0;
    }
}

CLeastSquaresLine FitLeastSquaresLine(const std::vector<double> &x, const std::vector<double> &y)
{
    CLeastSquaresLine line {DBL_MAX, DBL_MAX, DBL_MAX};
    // Values in the longer vector beyond the shorter one's length are ignored.
    const std::size_t n = std::min(x.size(), y.size());
    if (n < 2)
        return line;
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < n; ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= double(n);
    my /= double(n);
    double sxx = 0, syy = 0, sxy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
        sxy += (x[i] - mx) * (y[i] - my);
    }
    // The negated test also catches a NaN sum. When all x are equal, every field stays DBL_MAX.
    if (!(sxx > 0))
        return line;
    line.beta = sxy / sxx;
    line.alpha = my - line.beta * mx;
    // For x 1, 2, 3 and y 2, 4, 6 this gives beta 2, alpha 0 and correlation 4/√16 = 1. When y
    // does not vary, the correlation stays DBL_MAX.
    if (syy > 0)
        line.correlation = sxy / std::sqrt(sxx * syy);
    return line;
}

QString LeastSquaresCaption(const CLeastSquaresLine &line)
{
    const auto text = [](double value) {
        return value == DBL_MAX ? QStringLiteral("Not Applicable") : QString::asprintf("%g", value);
    };
    return QStringLiteral("Correlation Coefficient=") + text(line.correlation)
        + QStringLiteral(" alpha=") + text(line.alpha) + QStringLiteral(" beta=") + text(line.beta);
}
