// The strength-reduction chart window: the curve of maximum total displacement against the
// strength reduction factors, the critical factor's line and label, and the sampler that reads
// values off the curve. The same window shows the charts of slope results: the factor of safety
// along the slope, the slice data of queried surfaces and the probabilistic samples.
#pragma once

#include "charts/chart_view_base.h"
#include "charts/prob_chart_options.h"
#include "document/lumiscope_doc.h"
#include "slope/prob_results.h"

#include <cfloat>
#include <functional>

class CZivavevViewTarno : public CChartViewBase
{
    Q_OBJECT
public:
    CZivavevViewTarno(QBX_Doc *document, QWidget *parent = nullptr);

    // The commands of the chart menu that only this window answers (the strength-reduction
    // curve's sampler and critical factor, the probabilistic charts' switches, Copy Data and
    // Change Plot Data): the general chart window's menu goes without them.
    static bool IsOwnMenuCommand(int id);
    // The chart menu's commands of the slope results' charts (the probabilistic charts' switches
    // and Change Plot Data), and whether this chart's menu shows the command: a strength-reduction
    // curve has no use for them.
    static bool IsSlopeResultsMenuCommand(int id);
    bool ShowsMenuCommand(int id) const;

    void OnInitialUpdate() override;
    void BuildSsrChart();
    void FinishChart();
    void RebuildChart();
    void ApplyChartColours() override;

    // The sampler.
    void ShowSampler(bool on);
    // Takes a sample under the pixel; false when the pixel is outside the plot area or no
    // sampler set exists.
    bool SampleAt(const QPoint &pixel);
    void ShowSsrSampler(double x, double y);
    void SetValueLabel(int index, double x, double y, double first, double second, int anchor);
    void ClearValueLabels();
    // The dialog of Sample Exact Value, given by the window that makes the view: false for
    // Cancel. Without one the command changes nothing.
    struct ExactValue
    {
        double x = 1.0;
        double y = 0.05;
        bool snapHorizontal = false; // "Snap to Line" on the horizontal axis
        bool snapVertical = true;
        bool locked = false;
    };
    using ExactValueDialog = std::function<bool(ExactValue &)>;
    void SetExactValueDialog(ExactValueDialog dialog) { m_exact_value_dialog = std::move(dialog); }
    void OnSampleExactValue();

    // The factor of safety along the slope (kinds 9150 to 9152): every point, or the lowest of
    // each bin when a bin count is set.
    void BuildSFAlongSlopeChart();
    bool IsSFAlongSlopeChart() const;
    int GetBinCount() const { return m_bins; }
    // "Change Plot Data...": the dialog given by the window that makes the view, preset with the
    // chart's kind and bin count; false for Cancel.
    using PlotDataDialog = std::function<bool(int &kind, int &bins)>;
    void SetPlotDataDialog(PlotDataDialog dialog) { m_plot_data_dialog = std::move(dialog); }
    void OnChangePlotData();

    // The slice data of queried surfaces (the kind is the primary quantity).
    void BuildSliceDataChart();
    // The slice data of the queried wedge systems of results that hold wedge systems alone.
    void BuildWedgeSliceDataChart();
    const CSliceChartRequest &GetSliceChart() const { return m_slice; }
    // "Change Plot Data..." of a slice-data chart: the dialog given by the window that makes the
    // view, preset with the chart's quantities, surfaces and method; false for Cancel.
    using SliceDataDialog = std::function<bool(CSliceChartRequest &request)>;
    void SetSliceDataDialog(SliceDataDialog dialog) { m_slice_dialog = std::move(dialog); }

    // The probabilistic charts (scatter, cumulative, percent of range and histogram) of the
    // document's samples, with the window's own criteria.
    void BuildProbChart();
    const CProbChartData &GetProbChartData() const { return m_prob_data; }
    CProbChartData &ProbChartData() { return m_prob_data; }
    // "Change Plot Data..." of a probabilistic chart: the dialog given by the window that makes
    // the view, preset with the chart's kind and data; false for Cancel.
    using ProbDataDialog = std::function<bool(int &kind, CProbChartData &data)>;
    void SetProbDataDialog(ProbDataDialog dialog) { m_prob_dialog = std::move(dialog); }
    // What the chart's commands add or take away (markers, distributions, regression line,
    // frequencies, hidden samples), and the scatter chart's least-squares line.
    const CProbChartOptions &GetProbOptions() const { return m_prob_options; }
    const CLeastSquaresLine &GetRegressionLine() const { return m_regression; }

    bool IsSamplerShown() const { return m_sampler_shown; }
    bool IsSamplerLocked() const { return m_sampler_locked; }
    bool IsHorizontalSampler() const { return m_horizontal_sampler; }
    bool IsVerticalSampler() const { return m_vertical_sampler; }
    bool ShowsCriticalSrf() const { return m_show_critical_srf; }
    double GetSamplerX() const { return m_sampler_x; }
    double GetSamplerY() const { return m_sampler_y; }
    int GetSamplerSet() const { return m_sampler_set; }
    int GetCriticalSet() const { return m_critical_set; }

    bool onCommand(int id) override;
    bool updateCommand(QBX_CommandUI &command) override;

protected:
    int ContextMenuResource() const override { return 6023; }
    int WriteSpreadsheetHeader(CSpreadsheetExport &sheet) override;
    QString IdlePopupName() const override;
    bool OnDefaultModeMouse(int event, const QPoint &point, Qt::MouseButtons buttons) override;

private:
    void CaptureSecondGroupColours();
    // The sampler line over a probabilistic chart, at the kept position or the last point.
    void ShowProbSampler();
    // The sample at a point: on the curve (cumulative and histogram charts, the strength-reduction
    // curve) or within the box of the data (scatter and sensitivity charts).
    void SampleChart(double x, double y, double &sampleX, double &sampleY) const;
    // The probabilistic chart's commands: toggles the option, rebuilds the chart.
    bool OnProbCommand(int id);
    bool UpdateProbCommand(QBX_CommandUI &command) const;
    // Shows the series as the first data group, each with the given lines and symbol flags.
    void ShowSeries(const QString &header, const QString &windowTitle);
    bool CanChangePlotData() const;

    bool m_show_critical_srf = false;
    bool m_sampler_shown = false;
    bool m_sampler_locked = false;
    bool m_horizontal_sampler = false;
    bool m_vertical_sampler = true;
    double m_sampler_x = DBL_MAX;
    double m_sampler_y = DBL_MAX;
    int m_sampler_set = -1;
    int m_critical_set = -1;
    ExactValueDialog m_exact_value_dialog;
    PlotDataDialog m_plot_data_dialog;
    SliceDataDialog m_slice_dialog;
    ProbDataDialog m_prob_dialog;
    CSliceChartRequest m_slice;
    CProbChartData m_prob_data;
    CProbChartOptions m_prob_options;
    CLeastSquaresLine m_regression {DBL_MAX, DBL_MAX, DBL_MAX};
    int m_bins = -1;
    int m_method = 0;
    std::vector<chart::Colour> m_line_colours2;
    std::vector<chart::Colour> m_symbol_colours2;
};
