// The outcome of a probabilistic analysis of the slope: one value per sample for every sampled
// input variable and for the factor of safety, the criteria that a chart highlights, and the
// statistics that caption the charts.
#pragma once

#include "slope/distribution_fit.h"
#include "slope/slope_codes.h"

#include <QString>

#include <array>
#include <cfloat>
#include <memory>
#include <vector>

class CProbResults;

class CProbVariable : public CDistributionFit
{
public:
    std::vector<double> samples;
    QString name;
    QString title;
    bool safetyFactor = false;

    virtual ~CProbVariable() = default;
    void Copy(const CProbVariable &other) { *this = other; }
    QString GetName() const { return name; }
    QString GetTitle() const { return title; }
    bool IsSafetyFactor() const { return safetyFactor; }
    double GetValue(int i) const { return samples.at(i); }
    int GetLastIndex() const { return int(samples.size()) - 1; }
    bool IsValidSample(int i) const;
    void GetValidValues(std::vector<double> &values) const;
    // Percentage of valid samples below the threshold; DBL_MAX without valid samples or for a
    // variable that holds no factors of safety.
    double GetProbabilityOfFailure(double threshold, int *below = nullptr, int *valid = nullptr,
                                   int *invalid = nullptr) const;
    int GetBestFitType() const;
    double GetReliabilityIndex(bool lognormal) const;
    QString GetStatisticsCaption() const;
    // Maps the fitted range symmetrically about the mean onto 0..100; DBL_MAX when the range is
    // empty.
    double GetPercentOfRange(double x) const;
};

class CProbVariableFS : public CProbVariable
{
public:
    std::array<std::vector<double>, SlopeCode::kMaxMethods> methodFS;

    double GetMethodFS(int method, int sample) const;
    bool IsValidMethodFS(int method, int sample) const
    {
        const double fs = GetMethodFS(method, sample);
        return fs != DBL_MAX && fs >= 0;
    }
};

class CProbChartData
{
public:
    std::vector<int> chartVariables;
    int method = 0;
    int primaryRelation = 1;
    int secondaryRelation = 1;
    double primaryValue = 1.0;
    double secondaryValue = 1.0;
    double primaryUpper = 2.0;
    double secondaryUpper = 2.0;
    bool highlighting = false;
    int combination = 8;
    int resultQuantity = 9;
    int primaryIndex = -1;
    int secondaryIndex = -1;
    int firstChartVariable = -1;
    int secondChartVariable = -1;
    int cumulativeSetting = 30;
    bool flag = false;
    std::vector<int> selectedSamples;

    static constexpr int kSelectedSamples = 10000;

    CProbChartData() = default;
    // The selected samples are not copied.
    CProbChartData(const CProbChartData &other) { Copy(other); }
    CProbChartData &operator=(const CProbChartData &other)
    {
        Copy(other);
        return *this;
    }
    void Copy(const CProbChartData &other);

    bool IsHighlighting() const { return highlighting; }
    // The combination changes only to 6, 7 or 8.
    void SetHighlighting(bool enabled, int combinationCode);
    int GetChartVariables(std::vector<int> &variables) const;
    bool IsHighlighted(int sample, const CProbResults &results) const;
    bool TestPrimary(double x) const
    {
        return Test(primaryRelation, primaryValue, primaryUpper, x);
    }
    bool TestSecondary(double x) const
    {
        return Test(secondaryRelation, secondaryValue, secondaryUpper, x);
    }
    bool UsesSelectedSamples() const
    {
        return primaryIndex == kSelectedSamples || secondaryIndex == kSelectedSamples;
    }
    QString GetCaption(const CProbResults &results, int highlighted, int total) const;

private:
    static bool Test(int relation, double value, double upper, double x);
    bool Criterion(int index, int relation, double value, double upper, int sample,
                   const CProbResults &results) const;
    QString CriterionText(int index, int relation, double value, double upper,
                          const CProbResults &results) const;
};

QString GetCriterionLabel(int code);

class CProbResults
{
public:
    CProbChartData defaultChartData;
    std::vector<std::unique_ptr<CProbVariable>> sampled;
    std::vector<std::unique_ptr<CProbVariableFS>> variablesFS;

    CProbChartData GetDefaultChartData() const { return defaultChartData; }
    const CProbVariable *GetSampledVariable(int index) const
    {
        return index >= 0 && index < int(sampled.size()) ? sampled[index].get() : nullptr;
    }
    const CProbVariableFS *GetVariableFS(int index) const
    {
        return index >= 0 && index < int(variablesFS.size()) ? variablesFS[index].get() : nullptr;
    }
};
