// The best-fitting distribution of a sample: seven candidate distributions with parameters from
// the sample's mean, standard deviation, minimum and maximum, judged by the Kolmogorov-Smirnov
// statistic.
#pragma once

#include <QString>

#include <array>
#include <vector>

class CDistributionFit
{
public:
    enum Type : int {
        None = 1,
        Normal = 2,
        Uniform = 3,
        Triangular = 4,
        Beta = 5,
        Exponential = 6,
        Lognormal = 7,
        Gamma = 8,
    };

    double minimum;
    double maximum;
    double mean;
    double stdDev;
    double bestStatistic;
    std::array<double, 10> statistics; // by type code; DBL_MAX where not fitted
    int bestFitType = None;

    CDistributionFit();
    // Fills the record from the values; type None for no values or all values equal.
    void Fit(const std::vector<double> &values);
    // The cumulative probability of the fitted distribution of a type at x.
    double Cdf(int type, double x) const;
};

QString GetDistributionName(int type);
