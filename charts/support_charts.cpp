/*
 * Builds the bolt and joint charts as a CChartBuild: the data group holds the chart's sets, each
 * stage set also gets a CChartSeries with the same values, and labels and a title suffix go with
 * them. BuildBoltChart fills one set per pass, bolt and chosen stage, skips one set after each
 * bolt, and then appends the capacity lines after all stage sets. BuildJointChart fills one set
 * per joint and stage and skips one set after each joint. It inserts hole points where consecutive
 * elements do not touch and shifts later points past runs of elements without values. Both return
 * an unbuilt result when no stage is chosen.
 */
#include "charts/support_charts.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

namespace {

// Threshold below which a residual capacity counts as zero; a stress area must reach it before
// capacities are divided by it.
constexpr double kSmallestFloat = 1.1754944e-38;
// A peak capacity at or above this gets a line without a caption; a joint element whose normal
// stress reaches it is treated as having no value.
constexpr double kLargestFloat = 3.4028235e38;
// Cap on the hole points added at gaps in one joint set; it also sizes the joint data group's
// points.
constexpr int kMaxJointBreaks = 30;

// Without a naming callback the stage is shown as "Stage 3" for stage 3.
QString StageName(const std::function<QString(int)> &name, int stage)
{
    return name ? name(stage) : QStringLiteral("Stage %1").arg(stage);
}

// Any other line style leaves the set's style as the data group created it.
void ApplyLineStyle(chart::SeriesStyle &style, int lineStyle, chart::Colour itemColour, int stage)
{
    if (lineStyle == kLinesItemColour)
        style.lineColour = itemColour;
    else if (lineStyle == kLinesByStage)
        style.lineColour = StageColour(stage);
    else if (lineStyle == kNoLines)
        style.linePattern = chart::kLineNone;
}

// Picks the charted field of an element by chart kind; 6086 charts two passes, the bolt
// displacement on pass 0 and the rock displacement on pass 1. Unknown kinds give DBL_MAX.
double BoltValue(int kind, int pass, const CBoltChartElement &e)
{
    switch (kind) {
    case 6081:
        return e.axialForce;
    case 6082:
        return e.axialStress;
    case 6083:
        return e.boltDisplacement;
    case 6084:
        return e.rockDisplacement;
    case 6085:
        return e.shearForce;
    case 6086:
        return pass == 0 ? e.boltDisplacement : e.rockDisplacement;
    default:
        return DBL_MAX;
    }
}

// Longer results are cut to the 127 characters the buffer holds.
QString Format(const char *format, double value)
{
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

// A capacity line's caption starts right of the line's first point, at the vertical axis, so that
// it reads inside the plot.
void AddCaption(CChartBuild &build, int set, const QString &text)
{
    chart::TextArea area;
    area.lines = QStringList {text};
    area.set = set;
    area.point = 0;
    area.anchor = 3;
    build.labels.push_back(area);
}

void AddCapacityLines(CChartBuild &build, const CBoltChartInput &input, int &set,
                      double largestDistance)
{
    const QString unit = input.chartKind == 6082 ? input.pressureLabel : input.forceLabel;
    std::set<std::pair<int, int>> drawn;
    for (const CBoltChartBolt &bolt : input.bolts) {
        // Only the first bolt of each type and property pair draws lines; later bolts with the
        // same pair add nothing.
        if (!drawn.insert({bolt.type, bolt.property}).second)
            continue;
        double peak = bolt.peakCapacity;
        double residual = bolt.residualCapacity;
        if (std::abs(residual) < kSmallestFloat)
            residual = 0;
        // On the stress chart the force capacities become stresses; a DBL_MAX residual is left as
        // it is so it still means no residual.
        if (input.chartKind == 6082 && bolt.stressArea >= kSmallestFloat) {
            peak /= bolt.stressArea;
            if (residual != DBL_MAX)
                residual /= bolt.stressArea;
        }
        const bool equal = peak == residual;
        const bool zeroResidual = residual == 0;
        build.data.SetPoint(set, 0, 0, peak);
        build.data.SetPoint(set, 1, largestDistance, peak);
        QString caption;
        // A line with a peak at or above kLargestFloat is still drawn, but its caption stays
        // empty.
        if (peak < kLargestFloat) {
            caption = QStringLiteral(" ") + bolt.propertyName
                + (equal ? Format(", peak and residual tensile capacity = %g ", peak)
                         : Format(", tensile capacity = %g ", peak))
                + unit;
            if (zeroResidual)
                caption += QStringLiteral(", zero residual capacity");
        }
        AddCaption(build, set, caption);
        ++set;
        // The residual line is drawn only when it differs from the peak, exists and is not zero.
        if (!equal && residual != DBL_MAX && !zeroResidual) {
            build.data.SetPoint(set, 0, 0, residual);
            build.data.SetPoint(set, 1, largestDistance, residual);
            AddCaption(build, set,
                       peak < kLargestFloat ? QStringLiteral(" ") + bolt.propertyName
                               + Format(", residual tensile capacity = %g ", residual) + unit
                                            : QString());
            ++set;
        }
    }
}

} // namespace

// The chart has one set per pass, bolt and stage, with one extra set per pass and bolt, plus two
// capacity sets per bolt on capacity charts. For example, kind 6086 with 3 bolts and 2 stages
// gives 2 * 3 * 3 = 18 sets. Each set holds as many points as the longest element list, and at
// least 2 when capacity lines are drawn.
CChartBuild BuildBoltChart(const CBoltChartInput &input)
{
    CChartBuild build;
    const int n = int(input.stages.size());
    if (n == 0)
        return build;
    const int passes = input.chartKind == 6086 ? 2 : 1;
    const int b = int(input.bolts.size());
    // Capacity lines are drawn only on the 6081 and 6082 charts, and only when asked for.
    const bool capacities
        = input.showCapacities && (input.chartKind == 6081 || input.chartKind == 6082);
    int points = 0;
    for (const CBoltChartBolt &bolt : input.bolts)
        for (const auto &stage : bolt.elements)
            points = std::max(points, int(stage.size()));
    if (capacities)
        points = std::max(points, 2);
    build.data = chart::DataGroup(passes * b * (n + 1) + (capacities ? 2 * b : 0), points);

    CTitleLists lists;
    double largestDistance = 0;
    int set = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (const CBoltChartBolt &bolt : input.bolts) {
            for (int k = 0; k < n; ++k, ++set) {
                const int s = input.stages[std::size_t(k)];
                build.series.emplace_back();
                CChartSeries &series = build.series.back();
                // A stage the bolt has no elements in keeps an empty, unnamed series and a set
                // with no points, style or label.
                if (std::size_t(k) >= bolt.elements.size() || bolt.elements[std::size_t(k)].empty())
                    continue;
                const auto &elements = bolt.elements[std::size_t(k)];
                for (std::size_t e = 0; e < elements.size(); ++e) {
                    const double y = BoltValue(input.chartKind, pass, elements[e]);
                    build.data.SetPoint(set, int(e), elements[e].distance, y);
                    series.m_x.push_back(elements[e].distance);
                    series.m_y.push_back(y);
                    // The farthest distance over all sets sets the length of the capacity lines
                    // drawn later.
                    largestDistance = std::max(largestDistance, elements[e].distance);
                }
                ApplyLineStyle(build.data.sets[std::size_t(set)].style, input.lineStyle,
                               bolt.colour, s);
                // Stages with a default name read like "Bolt 3 Stage 2"; the others read "Bolt 3
                // Stage: " followed by the stage name.
                QString label = input.hasDefaultStageName && input.hasDefaultStageName(s)
                    ? QStringLiteral("Bolt %1 Stage %2").arg(bolt.number).arg(s)
                    : QStringLiteral("Bolt %1 Stage: ").arg(bolt.number)
                        + StageName(input.stageName, s);
                if (input.chartKind == 6086)
                    label += pass == 0 ? QStringLiteral(" Bolt") : QStringLiteral(" Rock");
                lists.NoteTitleNumbers(bolt.number, s);
                build.data.sets[std::size_t(set)].label = label;
                series.m_name = label;
                // Point labels go on every point but the first, from the last point down.
                for (int e = int(elements.size()) - 1; e >= 1; --e)
                    build.AddPointLabel(set, e, bolt.number, INT_MAX);
            }
            ++set; // one set is passed over after each bolt
        }
    }
    // The suffix reads "Bolt" when the title lists at most one item and "Bolts" otherwise.
    build.titleSuffix = (lists.ItemCount() <= 1 ? QStringLiteral("Bolt") : QStringLiteral("Bolts"))
        + lists.Suffix();
    // Capacity sets start after every stage set and skipped set, so they never overwrite a stage's
    // data.
    if (capacities)
        AddCapacityLines(build, input, set, largestDistance);
    build.built = true;
    return build;
}

namespace {

// Unknown chart kinds give DBL_MAX, which the caller treats as no value.
double JointValue(int kind, const CJointChartElement::Values &v)
{
    switch (kind) {
    case 6087:
        return v.normalStress;
    case 6088:
        return v.shearStress;
    case 6089:
        return v.normalDisplacement;
    case 6090:
        return v.shearDisplacement;
    default:
        return DBL_MAX;
    }
}

// For 9092 the horizontal value is the element's mid x, for 9093 its mid y; for any other kind it
// is the distance.
double JointHorizontal(int dataKind, const CJointChartElement &e)
{
    if (dataKind == 9092)
        return (e.startX + e.endX) / 2;
    if (dataKind == 9093)
        return (e.startY + e.endY) / 2;
    return e.distance;
}

} // namespace

// Only graph data kinds 9090, 9092 and 9093 are charted; any other kind, or no chosen stage,
// returns an unbuilt result.
CChartBuild BuildJointChart(const CJointChartInput &input)
{
    CChartBuild build;
    const int n = int(input.stages.size());
    if (n == 0)
        return build;
    if (input.graphDataKind != 9090 && input.graphDataKind != 9092 && input.graphDataKind != 9093)
        return build;
    int m = 0;
    for (const CJointChartJoint &joint : input.joints)
        m = std::max(m, int(joint.elements.size()));
    // Room for every element, the breaks at gaps and one hole per run without values.
    build.data = chart::DataGroup(int(input.joints.size()) * (n + 1), 2 * m + kMaxJointBreaks);

    CTitleLists lists;
    int set = 0;
    for (const CJointChartJoint &joint : input.joints) {
        for (int k = 0; k < n; ++k, ++set) {
            const int s = input.stages[std::size_t(k)];
            build.series.emplace_back();
            CChartSeries &series = build.series.back();
            // f counts the slots inserted so far, so element e is stored at point e + f.
            int f = 0;
            bool inRun = false;
            // The previous end starts at the first element's start, so the first element never
            // counts as a gap.
            double previousX = joint.elements.empty() ? 0 : joint.elements.front().startX;
            double previousY = joint.elements.empty() ? 0 : joint.elements.front().startY;
            for (int e = 0; e < int(joint.elements.size()); ++e) {
                const CJointChartElement &element = joint.elements[std::size_t(e)];
                const double h = JointHorizontal(input.graphDataKind, element);
                // The tolerance is 1e-9 of the largest coordinate involved, and at least 1e-9. For
                // example, a previous end at x 1000 gives t = 1e-6, so a start at 1000.000001
                // differs by 1e-6 < 2e-6 and counts as joined.
                const double t
                    = std::max({1e-9, 1e-9 * std::abs(previousX), 1e-9 * std::abs(previousY),
                                1e-9 * std::abs(element.startX), 1e-9 * std::abs(element.startY)});
                const bool gap = std::abs(previousX - element.startX) >= 2 * t
                    || std::abs(previousY - element.startY) >= 2 * t;
                // The hole takes the slot before the element, at the element's own horizontal
                // value. After kMaxJointBreaks holes, further gaps are joined by the line.
                if (gap && f < kMaxJointBreaks) {
                    build.data.SetPoint(set, e + f, h, chart::kHoleValue);
                    ++f;
                }
                previousX = element.endX;
                previousY = element.endY;
                // Stages beyond the element's own list have no values.
                const CJointChartElement::Values values = std::size_t(k) < element.stages.size()
                    ? element.stages[std::size_t(k)]
                    : CJointChartElement::Values {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
                const double value = JointValue(input.chartKind, values);
                // An element without a value is skipped. The first element of each such run shifts
                // all later points by one more slot, so the line breaks across the run.
                if (value == DBL_MAX || values.normalStress >= kLargestFloat) {
                    if (!inRun)
                        ++f;
                    inRun = true;
                    continue;
                }
                build.data.SetPoint(set, e + f, h, value);
                inRun = false;
                series.m_x.push_back(h);
                series.m_y.push_back(value);
            }
            ApplyLineStyle(build.data.sets[std::size_t(set)].style, input.lineStyle, joint.colour,
                           s);
            series.m_name
                = QStringLiteral("Joint %1 ").arg(joint.number) + StageName(input.stageName, s);
            build.data.sets[std::size_t(set)].label = series.m_name;
            lists.NoteTitleNumbers(joint.number, s);
            // The end label is placed at the slot of the last element after all shifts.
            if (!joint.elements.empty())
                build.AddPointLabel(set, int(joint.elements.size()) - 1 + f, joint.number, INT_MAX);
        }
        // As in the bolt chart, one set is left unused after each joint.
        ++set;
    }
    build.titleSuffix
        = (lists.ItemCount() <= 1 ? QStringLiteral("Joint ") : QStringLiteral("Joints"))
        + lists.Suffix();
    build.built = true;
    return build;
}
