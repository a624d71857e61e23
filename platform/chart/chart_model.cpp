/*
 * Computes the limits and tick steps the chart's axes use, and gives data groups their storage and
 * default styles. GetLimitsInUse walks each shown set of every autoscaled group and collects the x
 * and y range of the points that are not holes through Extend. NiceRange then rounds each range
 * outwards to steps chosen by NiceStep. TickInterval applies the same NiceStep to the limits in
 * use, so automatic limits land on tick values. The DataGroup accessors check both indices, and
 * reads outside the stored points return the hole value.
 */
#include "platform/chart/chart_model.h"

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

constexpr double kLargestFloat = 3.4028235e38;
// Automatic ranges and tick steps aim at about five intervals: the span is divided by this count
// before NiceStep rounds the step up.
constexpr int kAutoIntervals = 5;

// Set i takes entry i modulo 10. The values are in Colour's 0x00BBGGRR order, which is why red is
// written 0x0000FF.
constexpr std::array<Colour, 10> kPalette {
    0x0000FF, // red
    0xFF0000, // blue
    0x008000, // green
    0x00A5FF, // orange
    0x800080, // purple
    0x808000, // teal
    0x000080, // maroon
    0xFF00FF, // magenta
    0x008080, // olive
    0x404040, // dark grey
};

// Set i takes symbol i modulo 8, so with ten colours a set's colour and symbol pair repeats only
// every 40 sets.
constexpr std::array<int, 8> kSymbols {kSymbolDot,     kSymbolBox,      kSymbolTriangle,
                                       kSymbolDiamond, kSymbolStar,     kSymbolCross,
                                       kSymbolCircle,  kSymbolFilledBox};

// Grows [low, high] to include the value and skips holes; any records whether a first value has
// been seen, because low and high start as placeholders.
void Extend(double value, double &low, double &high, bool &any)
{
    if (IsHole(value))
        return;
    if (!any) {
        low = high = value;
        any = true;
        return;
    }
    low = std::min(low, value);
    high = std::max(high, value);
}

// The smallest step of 1, 2, 2.5 or 5 times a power of ten that is at least d; for whole
// numbers the smallest whole one of them (1 at least, 5 for 2.5).
double NiceStep(double d, bool wholeNumbers = false)
{
    // Zero, negative, NaN and infinite spans give 0, which callers treat as having no usable step.
    if (!(d > 0) || !std::isfinite(d))
        return 0;
    // Example: d = 0.3 gives a decade of 0.1; the multiples 0.1, 0.2 and 0.25 fall short and 5 ×
    // 0.1 = 0.5 is chosen, or 1 for whole numbers.
    const double decade = std::pow(10.0, std::floor(std::log10(d)));
    double step = 10 * decade;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        // The tolerance lets a d that is already a nice step but carries rounding error choose
        // itself rather than the next larger step.
        if (m * decade >= d * (1 - 1e-12)) {
            step = m * decade;
            break;
        }
    }
    if (wholeNumbers && step < 1)
        return 1;
    // Example: d = 2.2 gives step 2.5, which is not whole, so whole-number axes get 5.
    if (wholeNumbers && step != std::floor(step))
        return 2 * step;
    return step;
}

// Widens an automatic range to whole nice steps; an empty range is first widened around its
// value. The ends stay on the data where they fall on a step.
void NiceRange(double &low, double &high, bool wholeNumbers)
{
    // A span that is zero compared with its magnitude is padded by 10%, or by 1 around zero.
    // Example: all points at 50 give 45..55, then a step of NiceStep(2) = 2 and a final range of
    // 44..56.
    if (high - low <= std::max(std::abs(low), std::abs(high)) * 1e-12) {
        const double pad = low == 0 ? 1.0 : std::abs(low) * 0.1;
        low -= pad;
        high += pad;
    }
    const double step = NiceStep((high - low) / kAutoIntervals, wholeNumbers);
    if (!(step > 0))
        return;
    // The 1e-9 nudges keep a bound that already sits on a step, such as 44 with step 2, from
    // moving out by a whole step because of rounding error.
    low = std::floor(low / step + 1e-9) * step;
    high = std::ceil(high / step - 1e-9) * step;
}

} // namespace

bool IsHole(double value)
{
    return !std::isfinite(value) || std::abs(value) >= kLargestFloat;
}

SeriesStyle DefaultSeriesStyle(int set)
{
    SeriesStyle style;
    // Negative set numbers take the first style.
    const std::size_t i = std::size_t(std::max(set, 0));
    style.lineColour = kPalette[i % kPalette.size()];
    style.symbolColour = style.lineColour;
    style.symbol = kSymbols[i % kSymbols.size()];
    return style;
}

DataGroup::DataGroup(int setCount, int pointCount)
{
    // Negative counts give empty vectors. Styles follow the index within the group, so both groups
    // start from the same colours.
    sets.resize(std::size_t(std::max(setCount, 0)));
    for (std::size_t i = 0; i < sets.size(); ++i) {
        sets[i].x.assign(std::size_t(std::max(pointCount, 0)), kHoleValue);
        sets[i].y.assign(std::size_t(std::max(pointCount, 0)), kHoleValue);
        sets[i].style = DefaultSeriesStyle(int(i));
    }
}

void DataGroup::SetPoint(int set, int point, double x, double y)
{
    SetX(set, point, x);
    SetY(set, point, y);
}

void DataGroup::SetX(int set, int point, double x)
{
    // The x and y vectors are checked separately, so only positions inside the vector being
    // written are changed.
    if (set >= 0 && set < SetCount() && point >= 0 && point < int(sets[set].x.size()))
        sets[set].x[point] = x;
}

void DataGroup::SetY(int set, int point, double y)
{
    if (set >= 0 && set < SetCount() && point >= 0 && point < int(sets[set].y.size()))
        sets[set].y[point] = y;
}

double DataGroup::GetX(int set, int point) const
{
    if (set >= 0 && set < SetCount() && point >= 0 && point < int(sets[set].x.size()))
        return sets[set].x[point];
    return kHoleValue;
}

double DataGroup::GetY(int set, int point) const
{
    if (set >= 0 && set < SetCount() && point >= 0 && point < int(sets[set].y.size()))
        return sets[set].y[point];
    return kHoleValue;
}

ChartModel::ChartModel()
{
    // Only the y axis starts turned; the renderer rotates its title by -90 degrees when this flag
    // is set.
    yAxis.titleTurned = true;
}

void ChartModel::GetLimitsInUse(double &xMin, double &xMax, double &yMin, double &yMax) const
{
    // A point counts only when both its x and y are not holes, so both ranges come from the same
    // points; hidden sets and groups that are not autoscaled add nothing.
    double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
    bool anyX = false, anyY = false;
    for (const DataGroup &group : groups) {
        if (!group.autoscaled)
            continue;
        for (const DataSet &set : group.sets) {
            if (!set.shown)
                continue;
            const std::size_t n = std::min(set.x.size(), set.y.size());
            for (std::size_t i = 0; i < n; ++i) {
                if (IsHole(set.x[i]) || IsHole(set.y[i]))
                    continue;
                Extend(set.x[i], xLow, xHigh, anyX);
                Extend(set.y[i], yLow, yHigh, anyY);
            }
        }
    }
    // With no data the range defaults to 0..1, which NiceRange keeps as 0..1 with a step of 0.2.
    if (!anyX) {
        xLow = 0;
        xHigh = 1;
    }
    if (!anyY) {
        yLow = 0;
        yHigh = 1;
    }
    NiceRange(xLow, xHigh, xAxis.wholeNumbers);
    NiceRange(yLow, yHigh, yAxis.wholeNumbers);
    // Each end is chosen separately, so one end can stay fixed while the other follows the data.
    xMin = xAxis.automaticMin ? xLow : xAxis.min;
    xMax = xAxis.automaticMax ? xHigh : xAxis.max;
    yMin = yAxis.automaticMin ? yLow : yAxis.min;
    yMax = yAxis.automaticMax ? yHigh : yAxis.max;
    // A fixed pair whose max is not above its min is given a width of 1, so the renderer's mapping
    // divides by a positive span.
    if (!(xMax > xMin))
        xMax = xMin + 1;
    if (!(yMax > yMin))
        yMax = yMin + 1;
}

double ChartModel::TickInterval(double min, double max, bool wholeNumbers)
{
    const double step = NiceStep((max - min) / kAutoIntervals, wholeNumbers);
    // A degenerate range falls back to an interval of 1.
    return step > 0 ? step : 1;
}

void ChartModel::SetAutomatic(bool x, bool y)
{
    if (x)
        xAxis.automaticMin = xAxis.automaticMax = true;
    if (y)
        yAxis.automaticMin = yAxis.automaticMax = true;
}

void ChartModel::SetLimits(double xMin, double xMax, double yMin, double yMax)
{
    // With all four flags cleared, GetLimitsInUse returns these values, except that a max not
    // above its min becomes min + 1.
    xAxis.automaticMin = xAxis.automaticMax = false;
    yAxis.automaticMin = yAxis.automaticMax = false;
    xAxis.min = xMin;
    xAxis.max = xMax;
    yAxis.min = yMin;
    yAxis.max = yMax;
}

// The indices are not checked here. The renderer clamps the group, and bad set or point indices
// read as holes, so such a label is skipped. The result is the new area's index in textAreas.
int ChartModel::AddPointLabel(int group, int set, int point, const QString &text)
{
    TextArea area;
    area.lines = QStringList {text};
    area.group = group;
    area.set = set;
    area.point = point;
    area.anchor = 3;
    textAreas.push_back(area);
    return int(textAreas.size()) - 1;
}

} // namespace chart
