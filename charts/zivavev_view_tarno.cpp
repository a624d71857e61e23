/*
 * Shows the slope program's charts in one window: the shear strength reduction curve, factor of
 * safety along the slope, slice and wedge data, and the probabilistic charts. Most builders turn
 * m_series into data group 0 through ShowSeries; the strength reduction curve takes the curve data
 * directly. Data group 1 holds the sampler line and, on the curve, the critical-factor line. Text
 * areas 0 and 2 carry the sampler's value labels, and the critical line's label uses the text area
 * with its set's index. Colours are captured with grayscale off and applied by ApplyChartColours.
 * onCommand drops curve commands on slope charts but keeps the sampler on probabilistic charts.
 */
#include "charts/zivavev_view_tarno.h"

#include "charts/ssr_chart.h"
#include "document/lumiscope_doc.h"
#include "document/mouse_modes.h"
#include "framework/files/spreadsheet_export.h"
#include "framework/settings/unit_system.h"
#include "model/project_settings.h"
#include "results/data_ids.h"
#include "results/sample_set.h"
#include "slope/prob_chart_series.h"
#include "slope/slice_data.h"
#include "slope/slope_codes.h"
#include "slope/slope_fs_data.h"
#include "slope/slope_records.h"
#include "slope/slope_result_set.h"
#include "slope/slope_titles.h"
#include "slope/tarno_results.h"
#include "slope/tarno_wedge_set.h"

#include <QApplication>
#include <QClipboard>

#include <algorithm>
#include <cmath>

namespace {

enum Command : int {
    kZoomAll = 44003,
    kShowCriticalSrf = 44424,
    kSampler = 44425,
    kSampleExactValue = 44426,
    kLockSampler = 44427,
    kHorizontalSampler = 44428,
    kVerticalSampler = 44429,
    kCopyData = 44430,
    kChangePlotData = 44178,
    kChangeQueryPlotData = 44145,
    kMarkers = 44423,
    kBestFit = 44431,
    kRelativeFrequency = 44434,
    kRegressionLine = 44435,
    kNonHighlighted = 44436,
    kHighlighted = 44440,
    kInputDistribution = 44399,
};

constexpr chart::Colour kCriticalColour = 0x000080;

// The sampler commands; a probabilistic chart has them too.
bool IsSamplerCommand(int id)
{
    // The range runs from kSampler to kVerticalSampler and so also holds kSampleExactValue and
    // kLockSampler.
    return id >= kSampler && id <= kVerticalSampler;
}

bool IsProbCommand(int id)
{
    switch (id) {
    case kMarkers:
    case kBestFit:
    case kRelativeFrequency:
    case kRegressionLine:
    case kNonHighlighted:
    case kHighlighted:
    case kInputDistribution:
        return true;
    default:
        return false;
    }
}

bool IsCurveCommand(int id)
{
    switch (id) {
    case kShowCriticalSrf:
    case kSampler:
    case kSampleExactValue:
    case kLockSampler:
    case kHorizontalSampler:
    case kVerticalSampler:
        return true;
    default:
        return false;
    }
}

} // namespace

bool CZivavevViewTarno::IsOwnMenuCommand(int id)
{
    return IsCurveCommand(id) || IsProbCommand(id) || id == kCopyData || id == kChangePlotData;
}

bool CZivavevViewTarno::IsSlopeResultsMenuCommand(int id)
{
    return IsProbCommand(id) || id == kChangePlotData;
}

// Probabilistic commands show only on probabilistic charts and Change Plot Data only on slope
// charts; every other command is shown.
bool CZivavevViewTarno::ShowsMenuCommand(int id) const
{
    if (IsProbCommand(id))
        return SlopeCode::IsProbChart(m_chart_kind);
    if (id == kChangePlotData)
        return SlopeCode::IsSlopeChart(m_chart_kind);
    return true;
}

CZivavevViewTarno::CZivavevViewTarno(QBX_Doc *document, QWidget *parent)
    : CChartViewBase(document, parent)
{
}

// Kinds not listed get an empty name.
QString CZivavevViewTarno::IdlePopupName() const
{
    switch (m_chart_kind) {
    case dataid::kShearStrengthReductionChart:
        return QStringLiteral("Iteration");
    case SlopeCode::kProbScatter:
        return QStringLiteral("Scatter");
    case SlopeCode::kProbCumulative:
        return QStringLiteral("Cumulative");
    case SlopeCode::kProbHistogram:
        return QStringLiteral("Histogram");
    case SlopeCode::kProbPercentOfRange:
        return QStringLiteral("Sensitivity");
    default:
        return QString();
    }
}

// The checks run in order: factor of safety along the slope, slice data, then probabilistic. Those
// builders set their titles through ShowSeries and need no FinishChart. Only the strength
// reduction kind starts with the critical factor shown; any other kind is left with an empty
// chart.
void CZivavevViewTarno::OnInitialUpdate()
{
    QBX_View::OnInitialUpdate();
    CLumiscopeDoc *doc = GetLumiscopeDoc();
    if (!doc)
        return;
    m_chart_kind = doc->GetChartType();
    if (IsSFAlongSlopeChart()) {
        m_bins = doc->GetSFAlongSlopeRequest().bins;
        m_method = doc->GetSFAlongSlopeRequest().method;
        BuildSFAlongSlopeChart();
        return;
    }
    if (SlopeCode::IsSliceDataChart(m_chart_kind)) {
        m_slice = doc->GetSliceChartRequest();
        BuildSliceDataChart();
        return;
    }
    if (SlopeCode::IsProbChart(m_chart_kind)) {
        BuildProbChart();
        return;
    }
    if (m_chart_kind != dataid::kShearStrengthReductionChart)
        return;
    m_show_critical_srf = true;
    BuildSsrChart();
    FinishChart();
}

// Unlike OnInitialUpdate, every kind not matched above is rebuilt as the strength reduction curve.
void CZivavevViewTarno::RebuildChart()
{
    if (IsSFAlongSlopeChart()) {
        BuildSFAlongSlopeChart();
        return;
    }
    if (SlopeCode::IsSliceDataChart(m_chart_kind)) {
        BuildSliceDataChart();
        return;
    }
    if (SlopeCode::IsProbChart(m_chart_kind)) {
        BuildProbChart();
        return;
    }
    BuildSsrChart();
    FinishChart();
}

// Only the strength reduction curve's builds are followed by this call, so its window title is
// fixed.
void CZivavevViewTarno::FinishChart()
{
    SetChartTitles(m_title, m_x_title, m_y_title);
    SetWindowTitleText(QStringLiteral("Shear Strength Reduction"));
    ApplyChartColours();
}

bool CZivavevViewTarno::IsSFAlongSlopeChart() const
{
    return SlopeCode::IsSFAlongSlopeChart(m_chart_kind);
}

// kSFAlongRight charts only the right side and kSFAlongLeft only the left; any other kind charts
// both. The points are reduced to the minimum per bin over m_bins bins.
void CZivavevViewTarno::BuildSFAlongSlopeChart()
{
    CLumiscopeDoc *doc = GetLumiscopeDoc();
    if (!doc)
        return;
    const bool left = m_chart_kind != SlopeCode::kSFAlongRight;
    const bool right = m_chart_kind != SlopeCode::kSFAlongLeft;
    CSlopeFSData data;
    data.SetDocument(doc);
    data.SetResults(doc->GetSlopeSurfaces());
    data.SetMethod(m_method);
    const std::vector<CGeoPoint> points
        = CSlopeFSData::MinimumPerBin(data.BuildPoints(left, right), m_bins);

    const CTarnoResults *results = doc->GetSlopeSurfaces();
    m_title = results ? results->GetSliceDataTitle(m_chart_kind, false, true) : QString();
    m_x_title = QStringLiteral("Location (x coordinate)");
    m_y_title = QStringLiteral("Factor of Safety");
    m_has_legend = false;
    CChartSeries series;
    series.m_lines = true;
    series.m_name = results ? results->GetMethodName(m_method) : QString();
    for (const CGeoPoint &p : points) {
        series.m_x.push_back(p.x);
        series.m_y.push_back(p.y);
    }
    m_series = {series};
    ShowSeries(m_title, m_title);
}

// Without circular slope results, the wedge results are charted instead.
void CZivavevViewTarno::BuildSliceDataChart()
{
    CLumiscopeDoc *doc = GetLumiscopeDoc();
    const CTarnoResults *results = doc ? doc->GetSlopeSurfaces() : nullptr;
    m_series.clear();
    if (!results) {
        BuildWedgeSliceDataChart();
        return;
    }
    const CSliceChartRequest &r = m_slice;
    // With a secondary quantity, the titles name both quantities as "secondary & primary", and
    // each surface gets a series for each.
    const bool secondary = r.useSecondary && r.secondary >= 0;
    m_title = secondary ? results->GetSliceDataTitle(r.secondary, false, true)
            + QStringLiteral(" & ") + results->GetSliceDataTitle(r.primary, false, true)
                        : results->GetSliceDataTitle(r.primary, false, true);
    m_x_title = results->GetSliceDataTitle(r.axis, true, true);
    m_y_title = secondary ? results->GetSliceDataTitle(r.secondary, false, true)
            + QStringLiteral(" & ") + results->GetSliceDataTitle(r.primary, true, true)
                          : results->GetSliceDataTitle(r.primary, true, true);
    m_has_legend = true;
    const QString method = results->GetMethodName(r.method);
    // One series per surface and quantity, along the slices of the surface.
    const auto along = [&](const CSliceData &slices, int quantity, const QString &name) {
        CChartSeries series;
        series.m_lines = true;
        series.m_name = name;
        const int last = slices.GetLastIndex(quantity);
        for (int i = 0; i <= last; ++i) {
            double value = 0, position = 0;
            // Slices the results cannot place, or with a DBL_MAX value or position, are left out,
            // so a series may have fewer points than slices.
            if (!slices.GetPlotPoint(quantity, r.axis, i, value, position) || value == DBL_MAX
                || position == DBL_MAX)
                continue;
            series.m_x.push_back(position);
            series.m_y.push_back(value);
        }
        m_series.push_back(std::move(series));
    };
    for (const CSlipSurface *surface : r.surfaces) {
        if (!surface || !surface->slices)
            continue;
        // The legend name is the method and factor, for example a factor of 1.2345 gives " FS =
        // 1.235" after the method name.
        const QString fs = method + QString::asprintf(" FS = %.3f", surface->factorOfSafety);
        along(*surface->slices, r.primary,
              secondary
                  ? results->GetSliceDataTitle(r.primary, false, true) + QStringLiteral(", ") + fs
                  : fs);
        if (secondary)
            along(*surface->slices, r.secondary,
                  results->GetSliceDataTitle(r.secondary, false, true) + QStringLiteral(", ") + fs);
    }
    ShowSeries(m_title, m_title);
}

void CZivavevViewTarno::BuildWedgeSliceDataChart()
{
    CLumiscopeDoc *doc = GetLumiscopeDoc();
    const CTarnoWedgeSet *wedges = doc ? doc->GetSlopeWedges() : nullptr;
    m_series.clear();
    if (!wedges)
        return;
    const CSliceChartRequest &r = m_slice;
    // Wedge titles take their unit from the document's unit system instead of from slope results.
    const bool metric = doc->GetUnitSystem().IsMetric();
    const auto title
        = [metric](int id, bool withUnit) { return GetSlopeDataTitle(id, withUnit, true, metric); };
    const bool secondary = r.useSecondary && r.secondary >= 0;
    m_title = secondary
        ? title(r.secondary, false) + QStringLiteral(" & ") + title(r.primary, false)
        : title(r.primary, false);
    m_x_title = title(r.axis, true);
    m_y_title = secondary
        ? title(r.secondary, false) + QStringLiteral(" & ") + title(r.primary, true)
        : title(r.primary, true);
    m_has_legend = true;
    // One series per system and quantity; each wedge's values stand at every eleventh position.
    const auto along = [&](const CTarnoWedgeSystem &system, int quantity, const QString &name) {
        CChartSeries series;
        series.m_lines = true;
        series.m_name = name;
        const int last = system.GetQuantityLastIndex(quantity);
        // Only every kWedgeStride-th index is read, starting at 0.
        for (int i = 0; i <= last; i += CTarnoWedgeSystem::kWedgeStride) {
            double value = 0, position = 0;
            system.GetChartPoint(quantity, r.axis, i, value, position);
            if (value == DBL_MAX || position == DBL_MAX)
                continue;
            series.m_x.push_back(position);
            series.m_y.push_back(value);
        }
        m_series.push_back(std::move(series));
    };
    // The marked queried systems, in query order.
    for (const CTarnoWedgeSystem *system = wedges->GetNextQuerySystem(nullptr); system;
         system = wedges->GetNextQuerySystem(system)) {
        // Only marked systems are charted; the factor is added to the name only when the system
        // has a valid one.
        if (!wedges->IsMarked(system))
            continue;
        QString fs = QStringLiteral("Non-circular GWM");
        if (system->HasValidFactorOfSafety())
            fs += QString::asprintf(" FS = %.3f", system->GetFactorOfSafety());
        along(*system, r.primary,
              secondary ? title(r.primary, false) + QStringLiteral(", ") + fs : fs);
        if (secondary)
            along(*system, r.secondary, title(r.secondary, false) + QStringLiteral(", ") + fs);
    }
    ShowSeries(m_title, m_title);
}

// Builds the chart data, then applies the options, which also fill m_regression for the regression
// caption and the spreadsheet header. The series are copied into m_series and the axis titles are
// chosen by kind. The legend is shown only for more than one series.
void CZivavevViewTarno::BuildProbChart()
{
    CLumiscopeDoc *doc = GetLumiscopeDoc();
    const CProbResults *results = doc ? doc->GetProbResults() : nullptr;
    m_series.clear();
    if (!results)
        return;
    CProbChart chart = probchart::Build(m_chart_kind, *results, m_prob_data);
    probchart::ApplyOptions(m_chart_kind, *results, m_prob_data, m_prob_options, chart,
                            m_regression);
    for (const CProbSeries &s : chart.series) {
        CChartSeries series;
        series.m_lines = s.lines;
        series.m_name = s.name;
        series.m_x = s.x;
        series.m_y = s.y;
        m_series.push_back(std::move(series));
    }
    const CProbVariable *first = results->GetSampledVariable(m_prob_data.firstChartVariable);
    const QString firstTitle = first ? first->GetTitle() : QString();
    switch (m_chart_kind) {
    case SlopeCode::kProbScatter: {
        const CProbVariable *second = results->GetSampledVariable(m_prob_data.secondChartVariable);
        m_x_title = firstTitle;
        m_y_title = second ? second->GetTitle() : QString();
        break;
    }
    case SlopeCode::kProbCumulative:
        m_x_title = firstTitle;
        m_y_title = QStringLiteral("Cumulative Probability");
        break;
    case SlopeCode::kProbHistogram:
        m_x_title = firstTitle;
        m_y_title = m_prob_options.relativeFrequency ? QStringLiteral("Relative Frequency")
                                                     : QStringLiteral("Frequency");
        break;
    default:
        m_x_title = QStringLiteral("Percent of Range");
        m_y_title = QStringLiteral("Factor of Safety");
        break;
    }
    m_title = chart.title;
    m_has_legend = m_series.size() > 1;
    ShowSeries(chart.title + chart.statistics, chart.title);
    // The caption and regression lines are appended after ShowSeries has passed the header text to
    // SetChartTitles.
    QStringList &header = m_chart->Model().header;
    if (!chart.caption.isEmpty())
        header.append(chart.caption);
    if (m_chart_kind == SlopeCode::kProbScatter && m_prob_options.regressionLine)
        header.append(LeastSquaresCaption(m_regression));
    ShowProbSampler();
    m_chart->update();
}

// Resetting the sampler set to -1 first makes ShowSsrSampler do nothing when no sampler is shown
// or set 0 has no point.
void CZivavevViewTarno::ShowProbSampler()
{
    m_sampler_set = -1;
    chart::ChartModel &model = m_chart->Model();
    const chart::DataGroup &data = model.groups[0];
    if (!m_sampler_shown || data.SetCount() == 0)
        return;
    // The last point of the first set is where a new sampler stands.
    int last = data.PointCount() - 1;
    // Hole points at the end of set 0 are passed over, so a new sampler starts on the last real
    // point.
    while (last >= 0 && (chart::IsHole(data.GetX(0, last)) || chart::IsHole(data.GetY(0, last))))
        --last;
    if (last < 0)
        return;
    chart::DataGroup second(1, 2);
    second.autoscaled = false;
    chart::DataSet &set = second.sets.front();
    set.label = QStringLiteral("Sampler");
    set.style.lineColour = 0;
    set.style.linePattern = chart::kLineDotted;
    set.style.symbol = chart::kSymbolNone;
    model.groups[1] = second;
    m_sampler_set = 0;
    // The sampler's black line is captured with grayscale off, so the captured colour is its own;
    // grayscale is applied afterwards by ApplyChartColours.
    const bool grayscale = m_grayscale;
    m_grayscale = false;
    CaptureSecondGroupColours();
    m_grayscale = grayscale;
    // DBL_MAX marks a sampler without a position, as ShowSampler leaves it.
    if (m_sampler_x == DBL_MAX) {
        m_sampler_x = data.GetX(0, last);
        m_sampler_y = data.GetY(0, last);
    }
    double x = m_sampler_x, y = m_sampler_y;
    SampleChart(m_sampler_x, m_sampler_y, x, y);
    m_sampler_x = x;
    m_sampler_y = y;
    ShowSsrSampler(x, y);
    ApplyChartColours();
}

// Line charts snap the position to the drawn curve. Scatter and percent-of-range charts clamp it
// to the box around all non-hole points: with x from 1 to 5 and y from 0.8 to 1.6, the position
// (7, 1.0) becomes (5, 1.0). With no points the position is returned unchanged.
void CZivavevViewTarno::SampleChart(double x, double y, double &sampleX, double &sampleY) const
{
    const chart::DataGroup &data = m_chart->Model().groups[0];
    if (m_chart_kind != SlopeCode::kProbScatter && m_chart_kind != SlopeCode::kProbPercentOfRange) {
        SnapSampler(data, m_horizontal_sampler, x, y, sampleX, sampleY);
        return;
    }
    double xMin = DBL_MAX, xMax = -DBL_MAX, yMin = DBL_MAX, yMax = -DBL_MAX;
    for (const chart::DataSet &set : data.sets)
        for (std::size_t i = 0; i < set.x.size() && i < set.y.size(); ++i) {
            if (chart::IsHole(set.x[i]) || chart::IsHole(set.y[i]))
                continue;
            xMin = std::min(xMin, set.x[i]);
            xMax = std::max(xMax, set.x[i]);
            yMin = std::min(yMin, set.y[i]);
            yMax = std::max(yMax, set.y[i]);
        }
    sampleX = xMin <= xMax ? std::clamp(x, xMin, xMax) : x;
    sampleY = yMin <= yMax ? std::clamp(y, yMin, yMax) : y;
}

// The group holds as many points per set as the longest series, so shorter series leave their last
// slots unset. Colours are captured with grayscale off and then applied in gray if needed. Group 1
// is emptied and the axes return to automatic limits, so each call discards any sampler drawn
// before.
void CZivavevViewTarno::ShowSeries(const QString &header, const QString &windowTitle)
{
    std::size_t points = 0;
    for (const CChartSeries &series : m_series)
        points = std::max(points, series.m_x.size());
    const bool grayscale = m_grayscale;
    m_grayscale = false;
    m_chart->SetRepaint(false);
    chart::ChartModel &model = m_chart->Model();
    chart::DataGroup group(int(m_series.size()), int(points));
    for (std::size_t k = 0; k < m_series.size(); ++k) {
        const CChartSeries &series = m_series[k];
        chart::DataSet &set = group.sets[k];
        set.label = series.m_name;
        // Series without lines are shown as symbols only. On probabilistic charts with markers
        // off, line series lose their symbols.
        if (!series.m_lines)
            set.style.linePattern = chart::kLineNone;
        else if (SlopeCode::IsProbChart(m_chart_kind) && !m_prob_options.markers)
            set.style.symbol = chart::kSymbolNone;
        for (std::size_t i = 0; i < series.m_x.size(); ++i)
            group.SetPoint(int(k), int(i), series.m_x[i], series.m_y[i]);
    }
    model.groups[0] = group;
    model.groups[1] = chart::DataGroup();
    model.xAxis.automaticMin = model.xAxis.automaticMax = true;
    model.yAxis.automaticMin = model.yAxis.automaticMax = true;
    ClearValueLabels();
    CaptureSeriesColours(int(m_series.size()));
    CaptureSecondGroupColours();
    m_grayscale = grayscale;
    SetChartTitles(header, m_x_title, m_y_title);
    SetWindowTitleText(windowTitle);
    ApplyChartColours();
    m_chart->SetRepaint(true);
}

// Change Plot Data works only for the factor-along-slope, slice and probabilistic charts, and only
// when the matching dialog callback is set.
bool CZivavevViewTarno::CanChangePlotData() const
{
    if (IsSFAlongSlopeChart())
        return bool(m_plot_data_dialog);
    if (SlopeCode::IsSliceDataChart(m_chart_kind))
        return bool(m_slice_dialog);
    if (SlopeCode::IsProbChart(m_chart_kind))
        return bool(m_prob_dialog);
    return false;
}

void CZivavevViewTarno::OnChangePlotData()
{
    if (!CanChangePlotData())
        return;
    if (SlopeCode::IsSliceDataChart(m_chart_kind)) {
        CSliceChartRequest request = m_slice;
        // A cancelled dialog, or a primary quantity that is not a slice chart kind, leaves the
        // chart as it was; otherwise the primary quantity becomes the chart kind.
        if (!m_slice_dialog(request) || !SlopeCode::IsSliceDataChart(request.primary))
            return;
        m_slice = request;
        m_chart_kind = request.primary;
        BuildSliceDataChart();
        return;
    }
    if (SlopeCode::IsProbChart(m_chart_kind)) {
        int kind = m_chart_kind;
        CProbChartData data = m_prob_data;
        data.selectedSamples = m_prob_data.selectedSamples;
        // The dialog works on copies, so a cancel or a non-probabilistic kind changes nothing.
        if (!m_prob_dialog(kind, data) || !SlopeCode::IsProbChart(kind))
            return;
        m_prob_data = data;
        m_prob_data.selectedSamples = data.selectedSamples;
        m_chart_kind = kind;
        BuildProbChart();
        return;
    }
    // Only the factor-along-slope chart reaches this point, since CanChangePlotData accepts no
    // other kind. A kind outside that chart's kinds is ignored.
    int kind = m_chart_kind, bins = m_bins;
    if (!m_plot_data_dialog(kind, bins))
        return;
    if (!SlopeCode::IsSFAlongSlopeChart(kind))
        return;
    m_chart_kind = kind;
    m_bins = bins;
    BuildSFAlongSlopeChart();
}

// Draws the curve, then builds group 1 from whichever of the sampler and critical line are shown.
// With both shown the sampler is set 0 and the critical line set 1; with only the critical line it
// is set 0. The sampler is snapped to the curve before colours are applied. The critical line's
// ends and label are placed last, from the axis limits in use.
void CZivavevViewTarno::BuildSsrChart()
{
    CLumiscopeDoc *doc = GetLumiscopeDoc();
    if (!doc)
        return;
    m_has_legend = true;
    const std::vector<SrfRecord> &records = doc->GetSRFList();
    const int critical = doc->GetCriticalSRFIndex();
    QString lengthLabel = doc->GetUnitSystem().GetLengthLabel(101);
    CSsrCurve curve = BuildSsrCurve(records, critical, lengthLabel, m_show_critical_srf);
    m_title = curve.title;
    m_x_title = curve.xTitle;
    m_y_title = curve.yTitle;
    m_series = curve.series;

    const bool grayscale = m_grayscale;
    m_grayscale = false;
    m_chart->SetRepaint(false);
    chart::ChartModel &model = m_chart->Model();
    model.groups[0] = curve.data;

    m_sampler_set = m_sampler_shown ? 0 : -1;
    m_critical_set = m_show_critical_srf ? (m_sampler_shown ? 1 : 0) : -1;
    const int secondSets = (m_sampler_shown ? 1 : 0) + (m_show_critical_srf ? 1 : 0);
    chart::DataGroup second(secondSets, 2);
    second.autoscaled = false;
    if (m_sampler_set >= 0) {
        chart::DataSet &set = second.sets[std::size_t(m_sampler_set)];
        set.label = QStringLiteral("Sampler");
        set.style.lineColour = 0;
        set.style.linePattern = chart::kLineDotted;
        set.style.symbol = chart::kSymbolNone;
    }
    if (m_critical_set >= 0) {
        chart::DataSet &set = second.sets[std::size_t(m_critical_set)];
        // A critical index below 0 (all converged or none) leaves the critical set unnamed.
        set.label = critical >= 0 ? QStringLiteral("Critical SRF") : QString();
        set.style.lineColour = kCriticalColour;
        set.style.linePattern = chart::kLineShortDash;
        set.style.symbol = chart::kSymbolNone;
    }
    model.groups[1] = second;
    ClearValueLabels();

    // The critical line lies at the critical factor; without one no line is drawn.
    double criticalY = DBL_MAX;
    // The line is first laid between the first and last record's displacement; its ends are moved
    // to the axis limits further down.
    if (m_critical_set >= 0 && critical >= 0 && critical < int(records.size())
        && !records.empty()) {
        criticalY = records[std::size_t(critical)].factor;
        model.groups[1].SetPoint(m_critical_set, 0, records.front().maxTotalDisplacement,
                                 criticalY);
        model.groups[1].SetPoint(m_critical_set, 1, records.back().maxTotalDisplacement, criticalY);
    }

    // Three sets are captured because the curve data has three sets.
    CaptureSeriesColours(3);
    CaptureSecondGroupColours();
    m_grayscale = grayscale;

    if (m_sampler_set >= 0) {
        const chart::DataGroup &curveData = model.groups[0];
        // A sampler without a position starts at the last point slot of set 0.
        if (m_sampler_x == DBL_MAX) {
            const int last = curveData.PointCount() - 1;
            m_sampler_x = curveData.GetX(0, last);
            m_sampler_y = curveData.GetY(0, last);
        }
        double x = m_sampler_x, y = m_sampler_y;
        SnapSampler(curveData, m_horizontal_sampler, m_sampler_x, m_sampler_y, x, y);
        m_sampler_x = x;
        m_sampler_y = y;
        ShowSsrSampler(x, y);
    }
    ApplyChartColours();

    // The critical line spans the whole horizontal axis in use, its value at the right end.
    if (m_critical_set >= 0 && criticalY != DBL_MAX) {
        double xMin, xMax, yMin, yMax;
        model.GetLimitsInUse(xMin, xMax, yMin, yMax);
        model.groups[1].SetX(m_critical_set, 0, xMin);
        model.groups[1].SetX(m_critical_set, 1, xMax);
        // With the sampler shown, the critical label uses text area 1, between the sampler's areas
        // 0 and 2, so the labels never overwrite each other.
        SetValueLabel(m_critical_set, xMax, criticalY, criticalY, DBL_MAX, 1);
        // The critical label takes the plot background instead of the exterior colour that
        // SetValueLabel gives anchor 1.
        model.textAreas[std::size_t(m_critical_set)].background = model.background;
        model.textAreas[std::size_t(m_critical_set)].framed = true;
    }
    m_chart->SetRepaint(true);
}

// Records group 1's colours as they stand, so it must run while grayscale is off to keep the real
// colours.
void CZivavevViewTarno::CaptureSecondGroupColours()
{
    m_line_colours2.clear();
    m_symbol_colours2.clear();
    for (const chart::DataSet &set : m_chart->Model().groups[1].sets) {
        m_line_colours2.push_back(set.style.lineColour);
        m_symbol_colours2.push_back(set.style.symbolColour);
    }
}

// Unlike the general chart view, grayscale here draws every set in black (0) rather than in gray.
// Labels anchored 1 or 16 get white in grayscale and the exterior colour otherwise, matching
// SetValueLabel.
void CZivavevViewTarno::ApplyChartColours()
{
    chart::ChartModel &model = m_chart->Model();
    ApplyAreaColours();
    const auto apply = [this](chart::DataGroup &group, const std::vector<chart::Colour> &lines,
                              const std::vector<chart::Colour> &symbols) {
        for (std::size_t i = 0; i < lines.size() && i < group.sets.size(); ++i) {
            group.sets[i].style.lineColour = m_grayscale ? 0 : lines[i];
            group.sets[i].style.symbolColour = m_grayscale ? 0 : symbols[i];
        }
    };
    apply(model.groups[0], m_line_colours, m_symbol_colours);
    apply(model.groups[1], m_line_colours2, m_symbol_colours2);
    for (chart::TextArea &area : model.textAreas)
        if (area.anchor == 1 || area.anchor == 16)
            area.background = m_grayscale ? 0xFFFFFF : model.exterior;
    m_chart->update();
}

// The position is forgotten, so the next build puts the sampler back at its default point; the
// caller must rebuild the chart to show the change.
void CZivavevViewTarno::ShowSampler(bool on)
{
    m_sampler_shown = on;
    m_sampler_x = m_sampler_y = DBL_MAX;
    ClearValueLabels();
}

// The text areas stay in place with empty text, so the fixed label indices remain valid.
void CZivavevViewTarno::ClearValueLabels()
{
    for (chart::TextArea &area : m_chart->Model().textAreas)
        area.lines.clear();
}

// Adds text areas up to index, each attached to group 1's data coordinates. A second value of
// DBL_MAX shows one value only. Probabilistic charts use the fixed format, so 1.25 shows as "
// 1.250 " there and " 1.25 " elsewhere.
void CZivavevViewTarno::SetValueLabel(int index, double x, double y, double first, double second,
                                      int anchor)
{
    std::vector<chart::TextArea> &areas = m_chart->Model().textAreas;
    while (int(areas.size()) <= index) {
        chart::TextArea area;
        area.attach = chart::TextArea::Attach::DataCoordinates;
        area.group = 1;
        areas.push_back(area);
    }
    chart::TextArea &area = areas[std::size_t(index)];
    area.anchor = anchor;
    area.framed = true;
    area.background = anchor == 16 || anchor == 1 ? m_chart->Model().exterior : 0xFFFFFF;
    area.x = x;
    area.y = y;
    const QString text = SamplerLabelText(first, second, SlopeCode::IsProbChart(m_chart_kind));
    area.lines = text.isEmpty() ? QStringList() : QStringList {text};
}

// The horizontal sampler spans the x limits at y: label 2 at the sample shows x and label 0 at the
// right end shows y. The vertical sampler spans the y limits at x: label 2 shows y and label 0 at
// the top shows x. Label 0 reads m_sampler_y, so callers store the sample before calling.
void CZivavevViewTarno::ShowSsrSampler(double x, double y)
{
    if (m_sampler_set < 0)
        return;
    chart::ChartModel &model = m_chart->Model();
    double xMin, xMax, yMin, yMax;
    model.GetLimitsInUse(xMin, xMax, yMin, yMax);
    chart::DataGroup &second = model.groups[1];
    if (m_horizontal_sampler) {
        second.SetPoint(m_sampler_set, 0, xMin, y);
        second.SetPoint(m_sampler_set, 1, xMax, y);
        SetValueLabel(2, x, y, x, DBL_MAX, 18);
        SetValueLabel(0, xMax, m_sampler_y, m_sampler_y, DBL_MAX, 1);
    } else {
        second.SetPoint(m_sampler_set, 0, x, yMin);
        second.SetPoint(m_sampler_set, 1, x, yMax);
        SetValueLabel(2, x, y, y, DBL_MAX, 18);
        SetValueLabel(0, x, yMax, x, DBL_MAX, 16);
    }
    m_chart->update();
}

bool CZivavevViewTarno::SampleAt(const QPoint &pixel)
{
    double x = 0, y = 0;
    // A pixel outside the plot, or a chart without a sampler set, does nothing and returns false.
    if (!m_chart->MapToData(pixel, x, y) || m_sampler_set < 0)
        return false;
    // x is cut toward zero to three decimals, so 1.23456 becomes 1.234 and -1.23456 becomes
    // -1.234. When that equals the current x, nothing is redrawn.
    x = std::trunc(x * 1000) / 1000;
    if (x == m_sampler_x)
        return true;
    m_chart->SetRepaint(false);
    double sx = x, sy = y;
    SampleChart(x, y, sx, sy);
    m_sampler_x = sx;
    m_sampler_y = sy;
    ShowSsrSampler(sx, sy);
    m_chart->SetRepaint(true);
    return true;
}

bool CZivavevViewTarno::OnDefaultModeMouse(int event, const QPoint &point, Qt::MouseButtons buttons)
{
    // Pressing or dragging with the left button moves the sampler; a hidden or locked sampler
    // returns false without reaching the base class.
    if (event == kEventLeftDown || (event == kEventMove && (buttons & Qt::LeftButton))) {
        if (!m_sampler_shown || m_sampler_locked)
            return false;
        setCursor(m_horizontal_sampler ? Qt::SizeVerCursor : Qt::SizeHorCursor);
        SampleAt(point);
        return true;
    }
    // Releasing the left button is always consumed and restores the cursor.
    if (event == kEventLeftUp) {
        unsetCursor();
        return true;
    }
    return CChartViewBase::OnDefaultModeMouse(event, point, buttons);
}

void CZivavevViewTarno::OnSampleExactValue()
{
    ExactValue value;
    // A sampler without a position opens the dialog at fixed starting values.
    value.x = m_sampler_x == DBL_MAX ? 1.0 : m_sampler_x;
    value.y = m_sampler_y == DBL_MAX ? 0.05 : m_sampler_y;
    value.snapHorizontal = m_horizontal_sampler;
    value.snapVertical = m_vertical_sampler;
    value.locked = m_sampler_locked;
    // Without a dialog callback, or when the dialog is cancelled, nothing changes; accepting shows
    // the sampler at the entered values and rebuilds the chart.
    if (!m_exact_value_dialog || !m_exact_value_dialog(value))
        return;
    m_sampler_x = value.x;
    m_sampler_y = value.y;
    m_sampler_shown = true;
    m_sampler_locked = value.locked;
    m_horizontal_sampler = value.snapHorizontal;
    m_vertical_sampler = value.snapVertical;
    RebuildChart();
}

bool CZivavevViewTarno::onCommand(int id)
{
    // The critical factor and the sampler belong to the strength-reduction curve: on a chart of
    // slope results they would draw that curve over it.
    const bool prob = SlopeCode::IsProbChart(m_chart_kind);
    // Such commands return true without any action. On probabilistic charts only kShowCriticalSrf
    // is dropped this way, since the other curve commands are sampler commands.
    if (SlopeCode::IsSlopeChart(m_chart_kind) && IsCurveCommand(id)
        && !(prob && IsSamplerCommand(id)))
        return true;
    if (IsProbCommand(id))
        return OnProbCommand(id);
    switch (id) {
    case kZoomAll:
        CChartViewBase::onCommand(id);
        // Zooming rebuilds the drawing, so the stored colours are applied again afterwards.
        ApplyChartColours();
        return true;
    case kShowCriticalSrf:
        m_show_critical_srf = !m_show_critical_srf;
        BuildSsrChart();
        FinishChart();
        return true;
    case kSampler:
        ShowSampler(!m_sampler_shown);
        RebuildChart();
        return true;
    case kSampleExactValue:
        OnSampleExactValue();
        return true;
    case kChangePlotData:
    case kChangeQueryPlotData:
        OnChangePlotData();
        return true;
    case kLockSampler:
        if (m_sampler_shown)
            m_sampler_locked = !m_sampler_locked;
        return true;
    case kHorizontalSampler:
    case kVerticalSampler:
        if (!m_sampler_shown || m_sampler_locked)
            return true;
        // The two directions are always opposite: turning horizontal off turns vertical on, and
        // the reverse. For example, horizontal on and kHorizontalSampler give horizontal off and
        // vertical on.
        if (id == kHorizontalSampler) {
            m_horizontal_sampler = !m_horizontal_sampler;
            m_vertical_sampler = !m_horizontal_sampler;
        } else {
            m_vertical_sampler = !m_vertical_sampler;
            m_horizontal_sampler = !m_vertical_sampler;
        }
        if (prob)
            BuildProbChart();
        else
            BuildSsrChart();
        return true;
    case kCopyData: {
        // The copied text uses the titles as shown; when SeriesCopyText returns empty, the
        // clipboard is left as it was.
        const QString text = SeriesCopyText(m_series, m_x_title_shown, m_y_title_shown);
        if (!text.isEmpty())
            if (QClipboard *clipboard = QApplication::clipboard())
                clipboard->setText(text);
        return true;
    }
    default:
        return CChartViewBase::onCommand(id);
    }
}

bool CZivavevViewTarno::updateCommand(QBX_CommandUI &command)
{
    if (IsProbCommand(command.id))
        return UpdateProbCommand(command);
    // Matches onCommand: curve commands it drops are shown disabled.
    if (SlopeCode::IsSlopeChart(m_chart_kind) && IsCurveCommand(command.id)
        && !(SlopeCode::IsProbChart(m_chart_kind) && IsSamplerCommand(command.id))) {
        command.Enable(false);
        return true;
    }
    switch (command.id) {
    case kShowCriticalSrf:
        command.SetCheck(m_show_critical_srf);
        return true;
    case kSampler:
        command.SetCheck(m_sampler_shown);
        return true;
    case kSampleExactValue:
    case kCopyData:
        command.Enable(true);
        return true;
    case kChangePlotData:
    case kChangeQueryPlotData:
        command.SetCheck(false);
        command.Enable(CanChangePlotData());
        return true;
    case kLockSampler:
        command.Enable(m_sampler_shown);
        command.SetCheck(m_sampler_shown && m_sampler_locked);
        return true;
    case kHorizontalSampler:
        command.Enable(m_sampler_shown && !m_sampler_locked);
        command.SetCheck(m_horizontal_sampler);
        return true;
    case kVerticalSampler:
        command.Enable(m_sampler_shown && !m_sampler_locked);
        command.SetCheck(m_vertical_sampler);
        return true;
    default:
        return CChartViewBase::updateCommand(command);
    }
}

bool CZivavevViewTarno::OnProbCommand(int id)
{
    QBX_CommandUI state;
    state.id = id;
    // Running the update first means a disabled command, or one UpdateProbCommand does not know,
    // changes nothing.
    if (!UpdateProbCommand(state) || !state.enabled)
        return true;
    CProbChartOptions &o = m_prob_options;
    // IsProbCommand leaves only kInputDistribution for the final branch.
    bool *option = id == kMarkers  ? &o.markers
        : id == kBestFit           ? &o.bestFit
        : id == kRelativeFrequency ? &o.relativeFrequency
        : id == kRegressionLine    ? &o.regressionLine
        : id == kNonHighlighted    ? &o.nonHighlighted
        : id == kHighlighted       ? &o.highlighted
                                   : &o.inputDistribution;
    *option = !*option;
    BuildProbChart();
    return true;
}

// Without a probabilistic chart or results every probabilistic command is disabled and unchecked.
// An unknown id returns false so the caller can handle it. A command is shown checked only while
// it is enabled.
bool CZivavevViewTarno::UpdateProbCommand(QBX_CommandUI &command) const
{
    const CLumiscopeDoc *doc = GetLumiscopeDoc();
    const CProbResults *results = doc ? doc->GetProbResults() : nullptr;
    const int kind = m_chart_kind;
    if (!SlopeCode::IsProbChart(kind) || !results) {
        command.Enable(false);
        command.SetCheck(false);
        return true;
    }
    const CProbChartOptions &o = m_prob_options;
    bool enabled = false, checked = false;
    switch (command.id) {
    case kMarkers:
        enabled = probchart::HasMarkers(kind);
        checked = o.markers;
        break;
    case kBestFit:
        enabled = probchart::CanShowBestFit(kind, *results, m_prob_data);
        checked = o.bestFit;
        break;
    case kInputDistribution:
        enabled = probchart::CanShowInputDistribution(kind, *results, m_prob_data);
        checked = o.inputDistribution;
        break;
    case kRelativeFrequency:
        enabled = kind == SlopeCode::kProbHistogram;
        checked = o.relativeFrequency;
        break;
    case kRegressionLine:
        enabled = probchart::CanShowRegressionLine(kind);
        checked = o.regressionLine;
        break;
    case kNonHighlighted:
        enabled = probchart::CanHideSamples(kind, m_prob_data);
        checked = o.nonHighlighted;
        break;
    case kHighlighted:
        enabled = probchart::CanHideSamples(kind, m_prob_data);
        checked = o.highlighted;
        break;
    default:
        return false;
    }
    command.Enable(enabled);
    command.SetCheck(enabled && checked);
    return true;
}

// Writes label and value rows starting at row 1, labels in column 1 and values in column 2, and
// returns the number of rows so the data can start below them. A scatter chart writes 5 rows. A
// chart with a sampled variable writes 6, except percent of range, which writes 2. A chart that is
// not probabilistic, or has no results, writes none.
int CZivavevViewTarno::WriteSpreadsheetHeader(CSpreadsheetExport &sheet)
{
    CLumiscopeDoc *doc = GetLumiscopeDoc();
    const CProbResults *results = doc ? doc->GetProbResults() : nullptr;
    if (!SlopeCode::IsProbChart(m_chart_kind) || !results)
        return 0;
    QList<QPair<QString, QVariant>> lines;
    const CSlopeResultSet *set = doc->GetSlopeResults();
    lines.append(
        {QStringLiteral("Project Title:"),
         set && set->projectSettings ? set->projectSettings->GetProjectTitle() : QString()});
    lines.append({QStringLiteral("Filename:"), doc->GetPathName()});
    // DBL_MAX values are written as the text "Not Applicable" in place of a number.
    const auto number = [](double value) {
        return value == DBL_MAX ? QVariant(QStringLiteral("Not Applicable")) : QVariant(value);
    };
    if (m_chart_kind == SlopeCode::kProbScatter) {
        lines.append(
            {QStringLiteral("Correlation Coefficient:"), number(m_regression.correlation)});
        lines.append({QStringLiteral("Alpha:"), number(m_regression.alpha)});
        lines.append({QStringLiteral("Beta:"), number(m_regression.beta)});
    } else if (const CProbVariable *v = results->GetSampledVariable(m_prob_data.firstChartVariable);
               v && m_chart_kind != SlopeCode::kProbPercentOfRange) {
        std::vector<double> values;
        v->GetValidValues(values);
        CSampleSet sample;
        for (double value : values)
            sample.AddValue(value);
        lines.append({QStringLiteral("Mean:"), number(sample.GetMean())});
        lines.append({QStringLiteral("Standard Deviation:"), number(sample.GetStdDev())});
        lines.append({QStringLiteral("Minimum:"), number(sample.GetMin())});
        lines.append({QStringLiteral("Maximum:"), number(sample.GetMax())});
    }
    int row = 0;
    for (const auto &[label, value] : lines) {
        ++row;
        sheet.SetCellTextAt(label, row, 1);
        // Only double values are written as numbers; text values, including "Not Applicable", are
        // written as text.
        if (value.typeId() == QMetaType::Double)
            sheet.SetCellNumberAt(value.toDouble(), row, 2);
        else
            sheet.SetCellTextAt(value.toString(), row, 2);
    }
    return row;
}
