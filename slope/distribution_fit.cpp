/*
 * Fits seven candidate distributions to a sample by matching their parameters to its minimum,
 * maximum, mean and sample standard deviation, then keeps the one with the smallest
 * Kolmogorov-Smirnov statistic. Fit sets those four fields and Cdf reads them, so Cdf is
 * meaningful only after Fit; until then the fields hold DBL_MAX. A NaN from Cdf marks a type whose
 * parameters the sample cannot support, and Fit leaves that type unscored.
 */
#include "slope/distribution_fit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

double NormalCdf(double z)
{
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

// Regularised lower incomplete gamma P(a, x).
double GammaP(double a, double x)
{
    if (x <= 0 || a <= 0)
        return 0;
    const double lead = std::exp(a * std::log(x) - x - std::lgamma(a));
    // The series converges quickly for x below a + 1. Otherwise the continued fraction for the
    // upper tail Q is used, and P = 1 - Q. Both stop after 500 terms, or once a step changes the
    // result by less than 1e-15 relative.
    if (x < a + 1) {
        double sum = 1.0 / a, term = sum;
        for (int n = 1; n < 500; ++n) {
            term *= x / (a + n);
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * 1e-15)
                break;
        }
        return std::clamp(sum * lead, 0.0, 1.0);
    }
    // Continued fraction for Q(a, x) (modified Lentz).
    double b = x + 1 - a, c = 1 / DBL_MIN, d = 1 / b, h = d;
    for (int i = 1; i < 500; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < DBL_MIN)
            d = DBL_MIN;
        c = b + an / c;
        if (std::fabs(c) < DBL_MIN)
            c = DBL_MIN;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < 1e-15)
            break;
    }
    return std::clamp(1 - lead * h, 0.0, 1.0);
}

double BetaContinuedFraction(double a, double b, double x)
{
    const double qab = a + b, qap = a + 1, qam = a - 1;
    double c = 1, d = 1 - qab * x / qap;
    if (std::fabs(d) < DBL_MIN)
        d = DBL_MIN;
    d = 1 / d;
    double h = d;
    for (int m = 1; m < 500; ++m) {
        const int m2 = 2 * m;
        double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < DBL_MIN)
            d = DBL_MIN;
        c = 1 + aa / c;
        if (std::fabs(c) < DBL_MIN)
            c = DBL_MIN;
        d = 1 / d;
        h *= d * c;
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < DBL_MIN)
            d = DBL_MIN;
        c = 1 + aa / c;
        if (std::fabs(c) < DBL_MIN)
            c = DBL_MIN;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < 1e-15)
            break;
    }
    return h;
}

// Regularised incomplete beta I_x(a, b).
double BetaI(double a, double b, double x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b)
                                  + a * std::log(x) + b * std::log(1 - x));
    // The fraction converges fastest for x below (a + 1) / (a + b + 2). Above that point, the
    // symmetry I_x(a, b) = 1 - I_{1-x}(b, a) is used instead.
    if (x < (a + 1) / (a + b + 2))
        return front * BetaContinuedFraction(a, b, x) / a;
    return 1 - front * BetaContinuedFraction(b, a, 1 - x) / b;
}

} // namespace

CDistributionFit::CDistributionFit()
{
    minimum = maximum = mean = stdDev = bestStatistic = DBL_MAX;
    statistics.fill(DBL_MAX);
}

double CDistributionFit::Cdf(int type, double x) const
{
    const double lo = minimum, hi = maximum, m = mean, s = stdDev;
    switch (type) {
    case Normal:
        return NormalCdf((x - m) / s);
    case Uniform:
        return std::clamp((x - lo) / (hi - lo), 0.0, 1.0);
    case Triangular: {
        // A triangular mean is (lo + mode + hi) / 3, so mode = 3m - lo - hi, clamped into the
        // range. For example, lo 0, hi 6 and mean 3 give mode 3, and x 1.5 then gives 1.5² / (6 ·
        // 3) = 0.125.
        const double mode = std::clamp(3 * m - lo - hi, lo, hi);
        if (x <= lo)
            return 0;
        if (x >= hi)
            return 1;
        if (x <= mode)
            return mode > lo ? (x - lo) * (x - lo) / ((hi - lo) * (mode - lo)) : 0;
        return 1 - (hi - x) * (hi - x) / ((hi - lo) * (hi - mode));
    }
    case Beta: {
        // Uses the method of moments on the range scaled to 0..1: u is the scaled mean, v the
        // scaled variance, and a + b = u(1 - u)/v - 1. Mean 0.5 with variance 0.05 gives a = b =
        // 2. A variance of 0.25 at that mean makes a and b zero, so the type gives NaN.
        const double u = (m - lo) / (hi - lo);
        const double v = s * s / ((hi - lo) * (hi - lo));
        const double common = u * (1 - u) / v - 1;
        const double a = u * common, b = (1 - u) * common;
        if (a <= 0 || b <= 0)
            return NAN;
        return BetaI(a, b, (x - lo) / (hi - lo));
    }
    case Exponential: {
        // The distribution is shifted to start at the minimum, with a scale equal to the mean's
        // distance above it. A mean at the minimum gives NaN.
        const double scale = m - lo;
        if (scale <= 0)
            return NAN;
        return x <= lo ? 0 : 1 - std::exp(-(x - lo) / scale);
    }
    case Lognormal: {
        if (m <= 0 || lo <= 0)
            return NAN;
        // sigma² = ln(1 + (s/m)²) and mu = ln m - sigma²/2 give the lognormal the sample's own
        // mean and standard deviation.
        const double sigma2 = std::log(1 + (s / m) * (s / m));
        const double mu = std::log(m) - sigma2 / 2;
        return x <= 0 ? 0 : NormalCdf((std::log(x) - mu) / std::sqrt(sigma2));
    }
    case Gamma: {
        if (m <= 0 || lo < 0)
            return NAN;
        // Shape (m/s)² and scale s²/m match the mean and variance, with no shift. For example,
        // mean 2 and deviation 1 give shape 4 and scale 0.5.
        const double k = (m / s) * (m / s), theta = s * s / m;
        return GammaP(k, x / theta);
    }
    default:
        return NAN;
    }
}

void CDistributionFit::Fit(const std::vector<double> &values)
{
    *this = CDistributionFit();
    // The record was reset just above, so with no values it stays at type None and scores from an
    // earlier sample cannot survive.
    const int n = int(values.size());
    if (n == 0)
        return;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    minimum = sorted.front();
    maximum = sorted.back();
    double sum = 0;
    for (double v : sorted)
        sum += v;
    mean = sum / n;
    double squares = 0;
    for (double v : sorted)
        squares += (v - mean) * (v - mean);
    // Uses the sample deviation with n - 1. A single value gives 0, which returns with every type
    // unfitted.
    stdDev = n > 1 ? std::sqrt(squares / (n - 1)) : 0;
    if (minimum == maximum || stdDev == 0)
        return;
    for (int type = Normal; type <= Gamma; ++type) {
        double statistic = 0;
        bool ok = true;
        for (int i = 0; i < n && ok; ++i) {
            const double f = Cdf(type, sorted[i]);
            if (std::isnan(f)) {
                ok = false;
                break;
            }
            // Compares the empirical step just after and just before each sorted value. With n 2
            // and Cdf values 0.3 and 0.8, the terms are 0.2, 0.3, 0.2 and 0.3, so the statistic is
            // 0.3.
            statistic = std::max({statistic, double(i + 1) / n - f, f - double(i) / n});
        }
        if (!ok)
            continue;
        statistics[type] = statistic;
        // The strict comparison keeps the earlier type on a tie. statistics is indexed by the type
        // code itself, so slots 0, 1 and 9 stay DBL_MAX.
        if (bestFitType == None || statistic < bestStatistic) {
            bestStatistic = statistic;
            bestFitType = type;
        }
    }
}

QString GetDistributionName(int type)
{
    switch (type) {
    case CDistributionFit::Normal:
        return QStringLiteral("Normal");
    case CDistributionFit::Uniform:
        return QStringLiteral("Uniform");
    case CDistributionFit::Triangular:
        return QStringLiteral("Triangular");
    case CDistributionFit::Beta:
        return QStringLiteral("Beta");
    case CDistributionFit::Exponential:
        return QStringLiteral("Exponential");
    case CDistributionFit::Lognormal:
        return QStringLiteral("Lognormal");
    case CDistributionFit::Gamma:
        return QStringLiteral("Gamma");
    default:
        return QStringLiteral("None");
    }
}
