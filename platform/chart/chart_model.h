// What a chart shows: up to two groups of data sets (each set its own x and y values, unset
// points as holes), the style and label of every set, three axes, header and footer lines, the
// legend, the area colours and text areas attached to data points or data coordinates. The
// model holds numbers and texts only; ChartRenderer lays it out and draws it.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace chart {

// The value builders give to a point that is to be left out: the line breaks there.
inline constexpr double kHoleValue = 1e308;
// True for values that are not drawn: non-finite numbers and magnitudes of at least the largest
// single-precision number (DBL_MAX, the hole value).
bool IsHole(double value);

// Colours are kept as 0x00BBGGRR.
using Colour = std::uint32_t;

enum LinePattern : int {
    kLineNone = 1,
    kLineSolid = 2,
    kLineLongDash = 3,
    kLineDotted = 4,
    kLineShortDash = 5,
    kLineDashDot = 6,
};

enum SymbolShape : int {
    kSymbolNone = 1,
    kSymbolDot = 2,
    kSymbolBox = 3,
    kSymbolTriangle = 4,
    kSymbolDiamond = 5,
    kSymbolStar = 6,
    kSymbolCross = 7,
    kSymbolCircle = 8,
    kSymbolFilledBox = 9,
};

struct SeriesStyle
{
    Colour lineColour = 0;
    int linePattern = kLineSolid;
    int lineWidth = 1;
    int symbol = kSymbolDot;
    Colour symbolColour = 0;
    int symbolSize = 6;
};

// The style a set gets when the builder gives it none: colours and symbols in turn.
SeriesStyle DefaultSeriesStyle(int set);

struct DataSet
{
    QString label; // legend text; sets without one are not listed
    std::vector<double> x;
    std::vector<double> y;
    SeriesStyle style;
    bool shown = true;
};

// A group of sets with room for a fixed number of points per set; points never given a value
// stay holes.
struct DataGroup
{
    std::vector<DataSet> sets;
    // Whether the group's points take part in choosing the automatic axis limits.
    bool autoscaled = true;

    DataGroup() = default;
    DataGroup(int setCount, int pointCount);
    int SetCount() const { return int(sets.size()); }
    int PointCount() const { return sets.empty() ? 0 : int(sets.front().x.size()); }
    // Out-of-range set or point indices are ignored.
    void SetPoint(int set, int point, double x, double y);
    void SetX(int set, int point, double x);
    void SetY(int set, int point, double y);
    double GetX(int set, int point) const;
    double GetY(int set, int point) const;
};

struct Axis
{
    QString title;
    bool titleTurned = false; // drawn turned by 90 degrees (the vertical axis)
    bool automaticMin = true;
    bool automaticMax = true;
    // The axis counts (stages, iterations): its ticks and automatic limits are whole numbers.
    bool wholeNumbers = false;
    double min = 0; // used when the matching automatic flag is clear
    double max = 1;
};

// Where a text area is attached and how it sits there.
struct TextArea
{
    enum class Attach { DataPoint, DataCoordinates };
    QStringList lines;
    Attach attach = Attach::DataPoint;
    int group = 0;
    int set = 0;
    int point = 0;
    double x = 0;
    double y = 0;
    int anchor = 3; // see ChartRenderer::AnchorOffset
    bool shown = true;
    bool framed = false;
    Colour background = 0xFFFFFF;
};

// The library's action codes: start, end, zoom drag, pan drag, box start, box drag, box end,
// box cancel and back to the full view.
enum Action : int {
    kActionStart = 1,
    kActionEnd = 2,
    kActionZoom = 4,
    kActionPan = 5,
    kActionBoxStart = 6,
    kActionBoxDrag = 7,
    kActionBoxEnd = 8,
    kActionBoxCancel = 9,
    kActionReset = 10,
};

enum FontRole : int { kFontHeader, kFontFooter, kFontLegend, kFontAxis, kFontLabels, kFontCount };

class ChartModel
{
public:
    ChartModel();

    std::array<DataGroup, 2> groups; // the second group is drawn over the first
    Axis xAxis;
    Axis yAxis;
    QStringList header;
    QStringList footer;
    bool legendShown = true;
    Colour background = 0xFFFFFF; // legend and text areas
    Colour exterior = 0xF0CAA6; // around the plot area
    Colour interior = 0xFFFFFF; // the plot area
    // "Family,points[,Bold]" texts; empty keeps the library's font of the role.
    std::array<QString, kFontCount> fonts;
    std::vector<TextArea> textAreas;

    // The limits the axes use: the set limits, or the automatic ones from the data of the
    // autoscaled groups widened to nice ticks. An empty range is widened around its value.
    void GetLimitsInUse(double &xMin, double &xMax, double &yMin, double &yMax) const;
    // The tick interval of an axis range of the limits in use; at least 1 and whole for an axis
    // of whole numbers.
    static double TickInterval(double min, double max, bool wholeNumbers = false);
    // Gives an axis back to its automatic limits.
    void SetAutomatic(bool x, bool y);
    // Fixes both axes at the given limits.
    void SetLimits(double xMin, double xMax, double yMin, double yMax);

    // Adds a label with the text to a data point (attach to the point, anchor 3).
    int AddPointLabel(int group, int set, int point, const QString &text);
};

} // namespace chart
