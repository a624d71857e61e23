/*
 * Answers questions about the sampled results of a probabilistic analysis and about the criteria a
 * chart highlights. In a factor-of-safety variable, a negative sample counts as invalid, and the
 * probability of failure, reliability index and best fit are all taken over the remaining values,
 * then joined by GetStatisticsCaption. CProbChartData holds two criteria, each with a variable
 * index, a relation code 1-5 and bounds, joined by a combination code 6-8. IsHighlighted evaluates
 * these per sample, and GetCaption spells them out with GetCriterionLabel.
 */
#include "slope/prob_results.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

bool CProbVariable::IsValidSample(int i) const
{
    if (i < 0 || i >= int(samples.size()))
        return false;
    // Variables that are not factors of safety accept every in-range sample, including negative
    // ones.
    return !safetyFactor || samples[i] >= 0;
}

void CProbVariable::GetValidValues(std::vector<double> &values) const
{
    // The output is cleared first, so a reused vector holds only this variable's values.
    values.clear();
    values.reserve(samples.size());
    for (int i = 0; i < int(samples.size()); ++i) {
        if (IsValidSample(i))
            values.push_back(samples[i]);
    }
}

double CProbVariable::GetProbabilityOfFailure(double threshold, int *belowOut, int *validOut,
                                              int *invalidOut) const
{
    // Returns before writing any output count, so the pointed-to values keep what they held.
    if (!safetyFactor)
        return DBL_MAX;
    int valid = 0, below = 0, invalid = 0;
    for (double v : samples) {
        if (v < 0) {
            ++invalid;
            continue;
        }
        ++valid;
        if (v < threshold)
            ++below;
    }
    if (belowOut)
        *belowOut = below;
    if (validOut)
        *validOut = valid;
    if (invalidOut)
        *invalidOut = invalid;
    // For example, samples 0.8, 1.2, -1 and 1.5 with threshold 1 give 1 below, 3 valid and 1
    // invalid, so 33.3%.
    return valid > 0 ? 100.0 * below / valid : DBL_MAX;
}

int CProbVariable::GetBestFitType() const
{
    if (!safetyFactor || samples.empty())
        return CDistributionFit::None;
    std::vector<double> values;
    GetValidValues(values);
    // A separate fit is used, so the variable's own inherited minimum, mean and maximum stay
    // untouched.
    CDistributionFit fit;
    fit.Fit(values);
    return fit.bestFitType;
}

double CProbVariable::GetReliabilityIndex(bool lognormal) const
{
    if (!safetyFactor || samples.empty())
        return DBL_MAX;
    std::vector<double> values;
    GetValidValues(values);
    if (values.empty())
        return DBL_MAX;
    double sum = 0;
    for (double v : values)
        sum += v;
    const double m = sum / values.size();
    double squares = 0;
    for (double v : values)
        squares += (v - m) * (v - m);
    const double s = values.size() > 1 ? std::sqrt(squares / (values.size() - 1)) : 0;
    // A mean or deviation within FLT_MIN of zero, or a NaN, gives DBL_MAX instead of an unbounded
    // index.
    if (!(std::fabs(m) > FLT_MIN) || !(std::fabs(s) > FLT_MIN))
        return DBL_MAX;
    if (lognormal) {
        const double sigma = std::sqrt(std::log(1 + (s / m) * (s / m)));
        // Divides the lognormal's mu (the log of its median) by sigma, which counts the sigmas
        // between the median and a factor of safety of 1, since ln 1 = 0.
        return (std::log(m) - sigma * sigma / 2) / sigma;
    }
    // Counts standard deviations from the mean down to a factor of safety of 1. For example, mean
    // 1.5 and deviation 0.25 give 2.
    return (m - 1) / s;
}

QString CProbVariable::GetStatisticsCaption() const
{
    if (!safetyFactor)
        return {};
    const double pf = GetProbabilityOfFailure(1.0);
    const int type = GetBestFitType();
    // The lognormal index is used only when the lognormal fits best. The probability of failure
    // counts factors below 1.
    const double ri = GetReliabilityIndex(type == CDistributionFit::Lognormal);
    if (pf == DBL_MAX || ri == DBL_MAX)
        return {};
    return QString::asprintf("  (PF=%.3f%% RI=%.5f, best fit=%s distribution)", pf, ri,
                             qPrintable(GetDistributionName(type)));
}

double CProbVariable::GetPercentOfRange(double x) const
{
    // c is the larger distance from the mean to either end, so the mean maps to 50. For example,
    // minimum 0, mean 4 and maximum 10 give c 6; then x 0 maps to 16.7 and x 10 to 100.
    const double c = std::max(mean - minimum, maximum - mean);
    if (!(c > 0) || mean == DBL_MAX)
        return DBL_MAX;
    return (c + (x - mean)) / (2 * c) * 100;
}

double CProbVariableFS::GetMethodFS(int method, int sample) const
{
    if (method < 0 || method >= SlopeCode::kMaxMethods)
        return DBL_MAX;
    const std::vector<double> &values = methodFS[method];
    // Returns DBL_MAX for a method or sample out of range, which IsValidMethodFS treats as
    // invalid.
    return sample >= 0 && sample < int(values.size()) ? values[sample] : DBL_MAX;
}

void CProbChartData::Copy(const CProbChartData &other)
{
    // selectedSamples is never assigned here, so an object that is assigned to keeps its own list.
    if (this == &other)
        return;
    chartVariables = other.chartVariables;
    method = other.method;
    primaryRelation = other.primaryRelation;
    secondaryRelation = other.secondaryRelation;
    primaryValue = other.primaryValue;
    secondaryValue = other.secondaryValue;
    primaryUpper = other.primaryUpper;
    secondaryUpper = other.secondaryUpper;
    highlighting = other.highlighting;
    combination = other.combination;
    resultQuantity = other.resultQuantity;
    primaryIndex = other.primaryIndex;
    secondaryIndex = other.secondaryIndex;
    firstChartVariable = other.firstChartVariable;
    secondChartVariable = other.secondChartVariable;
    cumulativeSetting = other.cumulativeSetting;
    flag = other.flag;
}

void CProbChartData::SetHighlighting(bool enabled, int combinationCode)
{
    highlighting = enabled;
    // Any other code leaves the combination unchanged, while enabled still takes effect.
    if (combinationCode >= 6 && combinationCode <= 8)
        combination = combinationCode;
}

int CProbChartData::GetChartVariables(std::vector<int> &variables) const
{
    variables = chartVariables;
    return method;
}

bool CProbChartData::Test(int relation, double value, double upper, double x)
{
    switch (relation) {
    case 1:
        return x < value;
    case 2:
        return x <= value;
    case 3:
        return x > value;
    case 4:
        return x >= value;
    case 5:
        // Relation 5 is the closed range value..upper. Any unknown relation fails, so the sample
        // is not highlighted.
        return value <= x && x <= upper;
    default:
        return false;
    }
}

bool CProbChartData::Criterion(int index, int relation, double value, double upper, int sample,
                               const CProbResults &results) const
{
    // kSelectedSamples checks whether the sample index is in selectedSamples, with no variable
    // involved.
    if (index == kSelectedSamples)
        return std::find(selectedSamples.begin(), selectedSamples.end(), sample)
            != selectedSamples.end();
    // A criterion on no variable highlights nothing.
    const CProbVariable *variable = results.GetSampledVariable(index);
    if (!variable || sample < 0 || sample > variable->GetLastIndex())
        return false;
    return Test(relation, value, upper, variable->GetValue(sample));
}

bool CProbChartData::IsHighlighted(int sample, const CProbResults &results) const
{
    if (!highlighting)
        return false;
    const bool primary
        = Criterion(primaryIndex, primaryRelation, primaryValue, primaryUpper, sample, results);
    // Combination 8 ignores the secondary criterion, 6 needs both criteria and 7 either one. Any
    // other code highlights nothing.
    if (combination == 8)
        return primary;
    const bool secondary = Criterion(secondaryIndex, secondaryRelation, secondaryValue,
                                     secondaryUpper, sample, results);
    if (combination == 6)
        return primary && secondary;
    if (combination == 7)
        return primary || secondary;
    return false;
}

QString CProbChartData::CriterionText(int index, int relation, double value, double upper,
                                      const CProbResults &results) const
{
    if (index == kSelectedSamples)
        return QStringLiteral("Selected Surfaces");
    const CProbVariable *variable = results.GetSampledVariable(index);
    QString text = variable ? variable->GetName() : QString();
    text += QLatin1Char(' ') + GetCriterionLabel(relation);
    // Relation 5 with value 1 and upper 2 reads "name Range >=1 to <=2", and other relations read
    // like "name < 1". The name is empty when the index has no variable.
    text += relation == 5 ? QString::asprintf(" >=%g to <=%g", value, upper)
                          : QString::asprintf(" %g", value);
    return text;
}

QString CProbChartData::GetCaption(const CProbResults &results, int highlighted, int total) const
{
    const bool both = combination == 6 || combination == 7;
    QString caption;
    if (both)
        caption += QStringLiteral(" [");
    caption += CriterionText(primaryIndex, primaryRelation, primaryValue, primaryUpper, results);
    if (both) {
        caption += QStringLiteral("] ") + GetCriterionLabel(combination) + QStringLiteral(" [");
        caption += CriterionText(secondaryIndex, secondaryRelation, secondaryValue, secondaryUpper,
                                 results);
        caption += QStringLiteral("] ");
    }
    // The count is added only when something is highlighted. For example, 3 of 40 reads "(3/40
    // points = 7.5%)".
    if (highlighted > 0 && total > 0)
        caption += QString::asprintf("   (%d/%d points = %.3g%%)", highlighted, total,
                                     100.0 * highlighted / total);
    return caption;
}

QString GetCriterionLabel(int code)
{
    // Codes 1-5 label relations, 6-8 combinations and 9-13 result quantities. Any other code gives
    // an empty label.
    switch (code) {
    case 1:
        return QStringLiteral("<");
    case 2:
        return QStringLiteral("<=");
    case 3:
        return QStringLiteral(">");
    case 4:
        return QStringLiteral(">=");
    case 5:
        return QStringLiteral("Range");
    case 6:
        return QStringLiteral("AND");
    case 7:
        return QStringLiteral("OR");
    case 8:
        return QStringLiteral("No secondary criteria");
    case 9:
        return QStringLiteral("Factor of Safety (mean)");
    case 10:
        return QStringLiteral("Factor of Safety (std dev)");
    case 11:
        return QStringLiteral("Factor of Safety (minimum)");
    case 12:
        return QStringLiteral("Probability of Failure %");
    case 13:
        return QStringLiteral("Probability of Failure % (std dev)");
    default:
        return {};
    }
}
