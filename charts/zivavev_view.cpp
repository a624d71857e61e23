/*
 * Builds the general chart window's chart from the document and decorates it. BuildChart picks a
 * builder by the chart kind read at the initial update and hands the result to ApplyBuild.
 * ApplyBuild copies the sets, labels, series and limits into the chart model and records each
 * set's colours. FinishChart then sets the titles and window title and applies the recorded
 * colours, in colour or in gray. FinishChart runs only after a build that returned true.
 */
#include "charts/zivavev_view.h"

#include "charts/chart_sources.h"
#include "charts/chart_titles.h"
#include "charts/log_charts.h"
#include "document/lumiscope_doc.h"
#include "document/mouse_modes.h"
#include "framework/app/progress_monitor.h"
#include "model/model_record.h"
#include "results/data_ids.h"
#include "results/results_mesh.h"

namespace {

// The kinds that the query builders chart.
bool IsQueryKind(int kind)
{
    return (kind >= 6011 && kind <= 6029) || kind == 6032 || kind == 6034 || kind == 6035
        || (kind >= 6037 && kind <= 6051) || (kind >= 6197 && kind <= 6200);
}

} // namespace

CZivavevView::CZivavevView(QBX_Doc *document, QWidget *parent)
    : CChartViewBase(document, parent)
{
}

// Weights blue 0.11, green 0.59 and red 0.30. For example, pure red 0x0000FF gives int(0.30 * 255)
// = 76 = 0x4C, so the result is 0x4C4C4C.
chart::Colour CZivavevView::Gray(chart::Colour colour)
{
    const double b = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, r = colour & 0xFF;
    const unsigned gray = unsigned(int(0.11 * b + 0.59 * g + 0.30 * r)) & 0xFF;
    return gray * 0x010101u;
}

QString CZivavevView::IdlePopupName() const
{
    return QStringLiteral("Chart");
}

// A cancelled build or a kind without a builder leaves the chart without titles or colours.
void CZivavevView::OnInitialUpdate()
{
    QBX_View::OnInitialUpdate();
    CLumiscopeDoc *doc = GetLumiscopeDoc();
    if (!doc)
        return;
    m_chart_kind = doc->GetChartType();
    m_title_suffix.clear();
    if (BuildChart())
        FinishChart();
}

// Returns true for every kind it knows, even when a collector fails and the build stays unbuilt;
// ApplyBuild then changes nothing.
bool CZivavevView::BuildChart()
{
    CLumiscopeDoc *doc = GetLumiscopeDoc();
    if (!doc)
        return false;
    const int kind = m_chart_kind;
    CChartBuild build;
    if (IsQueryKind(kind)) {
        CQueryChartInput input;
        if (CollectQueryChartInput(*doc, kind, input))
            build = doc->GetGraphDataKind() == 9089 ? BuildQueryStageChart(input)
                                                    : BuildQueryLineChart(input);
    } else if (kind >= 6081 && kind <= 6086) {
        CBoltChartInput input;
        CollectBoltChartInput(*doc, kind, input);
        build = BuildBoltChart(input);
    } else if (kind >= 6087 && kind <= 6090) {
        CJointChartInput input;
        CollectJointChartInput(*doc, kind, input);
        build = BuildJointChart(input);
    } else if (kind >= 6091 && kind <= 6099) {
        // The spreadsheet style is taken from the document before the liner data is collected, so
        // it is set even when collecting fails.
        m_spreadsheet_style = doc->GetGraphLineStyle();
        CLinerChartInput input;
        if (CollectLinerChartInput(*doc, kind, input)) {
            CMeshLinerSource source(doc->GetResultsMesh()->GetSupport());
            build = BuildLinerChart(input, source);
        }
    } else if (kind == dataid::kLoadDisplacementChart) {
        // The steps of a long log are thinned for the chart under the status bar's progress.
        const std::unique_ptr<IProgressMonitor> progress
            = CLumiscopeDoc::BeginProgress(QStringLiteral("Preparing the Load Step Plot..."), true);
        build = BuildLoadDisplacementChart(doc->GetLoadSteps(), doc->GetLoadStepSummary(),
                                           progress.get());
        // A cancelled build sets the flag and returns false, so neither ApplyBuild nor FinishChart
        // runs.
        if (progress && progress->IsCancelled()) {
            m_build_cancelled = true;
            return false;
        }
    } else if (kind == dataid::kConvergenceChart) {
        const CModelRecord *record = doc->GetModelRecord();
        // Stage numbers count from 1 while the model record counts from 0; without a record the
        // name is "Stage N".
        build = BuildConvergenceChart(doc->ShowIterationHistory(), [record](int stage) {
            return record ? record->GetStageName(stage - 1) : QStringLiteral("Stage %1").arg(stage);
        });
    } else {
        return false;
    }
    ApplyBuild(build);
    return true;
}

// An unbuilt result leaves the model untouched.
void CZivavevView::ApplyBuild(const CChartBuild &build)
{
    chart::ChartModel &model = m_chart->Model();
    if (!build.built)
        return;
    model.groups[0] = build.data;
    model.textAreas = build.labels;
    m_series = build.series;
    m_title_suffix = build.titleSuffix;
    m_footer = build.footer;
    // Only the load-displacement and convergence builders decide whether the legend is offered;
    // other kinds keep the value they had.
    if (m_chart_kind == dataid::kLoadDisplacementChart || m_chart_kind == dataid::kConvergenceChart)
        m_has_legend = build.hasLegend;
    // Every chart starts with its legend, which tells its series apart (the stages of a
    // convergence plot among them); m_has_legend only says whether Chart Properties offers it.
    model.legendShown = true;
    model.xAxis.wholeNumbers = build.wholeX;
    if (build.fixedLimits)
        model.SetLimits(build.xMin, build.xMax, build.yMin, build.yMax);
    // Records each set's colours as built, so ApplyChartColours can always start from the original
    // colours.
    CaptureSeriesColours(build.data.SetCount());
}

// Titles change only when MakeChartTitles returns a set; otherwise the ones already held stay in
// place.
void CZivavevView::FinishChart()
{
    CLumiscopeDoc *doc = GetLumiscopeDoc();
    if (!doc)
        return;
    const int userIndex = doc->GetGraphUserIndex();
    const CChartTitles titles
        = MakeChartTitles(m_chart_kind, doc->GetGraphDataKind(), doc->GetUnitSystem(),
                          doc->GetDataName(m_chart_kind, userIndex));
    if (titles.set) {
        m_title = titles.header;
        m_x_title = titles.xTitle;
        m_y_title = titles.yTitle;
        SetChartTitles(m_title, m_x_title, m_y_title);
    }
    m_chart->Model().footer = m_footer;
    SetWindowTitleText(
        MakeChartWindowTitle(doc->GetDataName(m_chart_kind, userIndex), m_title_suffix));
    ApplyChartColours();
}

// In grayscale each captured colour is replaced by its gray, and the captured values stay
// unchanged, so switching back restores the colours. Only as many sets as have captured colours
// are changed.
void CZivavevView::ApplyChartColours()
{
    chart::ChartModel &model = m_chart->Model();
    ApplyAreaColours();
    chart::DataGroup &group = model.groups[0];
    for (std::size_t i = 0; i < m_line_colours.size() && i < group.sets.size(); ++i) {
        chart::SeriesStyle &style = group.sets[i].style;
        style.lineColour = m_grayscale ? Gray(m_line_colours[i]) : m_line_colours[i];
        style.symbolColour = m_grayscale ? Gray(m_symbol_colours[i]) : m_symbol_colours[i];
    }
    m_chart->update();
}
