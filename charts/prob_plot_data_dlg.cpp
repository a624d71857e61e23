/*
 * Builds the Plot Data dialog for a probabilistic chart and checks what the user enters in it. The
 * constructor presets every control from a copy of the chart data. FillVariables fills the
 * variable lists for the chosen kind, and EnableControls turns on only the controls the current
 * kind, highlight box, combination and criterion variables use; both run again when those controls
 * change. accept reads the controls and refuses bad input with a message, leaving the dialog open.
 * Otherwise it writes only the fields that were in force into the copy, which GetKind and GetData
 * then return. ParseSamples and SamplesText convert between the one-based text of selected
 * surfaces and zero-based sample indices.
 */
#include "charts/prob_plot_data_dlg.h"

#include "framework/app/message_box.h"
#include "slope/slope_codes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Sets the widget's object name to the decimal id, so each control can be found by one of the
// dialog's enum ids, and returns the same pointer so that creating and naming fit in one
// expression.
template<typename W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

struct KindName
{
    int kind;
    const char *name;
};
// Order of the kind box's items; each item's data is the chart kind code, which FillVariables,
// EnableControls and accept read back with currentData.
constexpr KindName kKinds[] = {
    {SlopeCode::kProbHistogram, "Histogram"},
    {SlopeCode::kProbCumulative, "Cumulative"},
    {SlopeCode::kProbScatter, "Scatter"},
    {SlopeCode::kProbPercentOfRange, "Sensitivity"},
};

// On failure value is left untouched, so the caller keeps its preset number; surrounding
// whitespace is trimmed, and a parsed value that is not finite is refused like text that is not a
// number.
bool ReadNumber(const QLineEdit *edit, double &value)
{
    bool ok = false;
    const double read = edit->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

} // namespace

CProbPlotDataDlg::CProbPlotDataDlg(const CProbResults &results, int kind,
                                   const CProbChartData &data, QWidget *parent)
    : QDialog(parent)
    , m_results(results)
    , m_kind(kind)
    , m_data(data)
{
    m_data.selectedSamples = data.selectedSamples;
    setWindowTitle(QStringLiteral("Plot Data"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_kindBox = Named(new QComboBox, kKind);
    for (const KindName &k : kKinds)
        m_kindBox->addItem(QString::fromLatin1(k.name), k.kind);
    // findData gives -1 for a kind not in kKinds, and the max with 0 then falls back to the first
    // item, Histogram.
    m_kindBox->setCurrentIndex(std::max(0, m_kindBox->findData(kind)));
    m_variable = Named(new QComboBox, kVariable);
    m_second = Named(new QComboBox, kSecondVariable);
    // The histogram's bin count lives in cumulativeSetting; the edit is preset for every kind, but
    // accept checks and writes it only for a histogram.
    m_bins = Named(new QLineEdit(QString::number(m_data.cumulativeSetting)), kBins);
    form->addRow(QStringLiteral("Chart:"), m_kindBox);
    form->addRow(QStringLiteral("Variable:"), m_variable);
    form->addRow(QStringLiteral("Second variable:"), m_second);
    form->addRow(QStringLiteral("Number of bins:"), m_bins);
    layout->addLayout(form);

    m_highlight = Named(new QCheckBox(QStringLiteral("Highlight samples")), kHighlight);
    m_highlight->setChecked(m_data.IsHighlighting());
    layout->addWidget(m_highlight);
    // A criterion row takes ids to ids+3 for variable, relation, value and upper value;
    // kCriterionVariable 6 gives 6 to 9, matching kRelation, kValue and kUpperValue, and
    // kSecondVariableCriterion 12 gives 12 to 15.
    m_primary = MakeCriterion(layout, kCriterionVariable, m_data.primaryIndex,
                              m_data.primaryRelation, m_data.primaryValue, m_data.primaryUpper);
    m_combination = Named(new QComboBox, kCombination);
    // Items in the order 8, 6, 7 with their codes as data; code 8 is the one for which
    // EnableControls keeps the second criterion disabled and accept does not read it.
    for (int code : {8, 6, 7})
        m_combination->addItem(GetCriterionLabel(code), code);
    // A stored combination that is not one of the three codes falls back to the first item, code
    // 8.
    m_combination->setCurrentIndex(std::max(0, m_combination->findData(m_data.combination)));
    layout->addWidget(m_combination);
    m_secondary
        = MakeCriterion(layout, kSecondVariableCriterion, m_data.secondaryIndex,
                        m_data.secondaryRelation, m_data.secondaryValue, m_data.secondaryUpper);
    auto *selected = new QFormLayout;
    // Preset with the stored selection as one-based numbers, e.g. indices 0 and 3 show as "1, 4".
    m_selected = Named(new QLineEdit(SamplesText(m_data.selectedSamples)), kSelectedSurfaces);
    m_selected->setPlaceholderText(QStringLiteral("1, 4, 7-9"));
    selected->addRow(QStringLiteral("Selected Surfaces:"), m_selected);
    layout->addLayout(selected);

    auto *buttons = new QHBoxLayout;
    auto *create = Named(new QPushButton(QStringLiteral("Create Plot")), kCreatePlot);
    create->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    buttons->addStretch();
    buttons->addWidget(create);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(create, &QPushButton::clicked, this, &CProbPlotDataDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CProbPlotDataDlg::reject);
    // The kind change refills the lists before enabling, because FillVariables clears both lists
    // and the sensitivity kind leaves the second one empty.
    connect(m_kindBox, &QComboBox::currentIndexChanged, this, [this] {
        FillVariables();
        EnableControls();
    });
    connect(m_highlight, &QCheckBox::toggled, this, &CProbPlotDataDlg::EnableControls);
    connect(m_combination, &QComboBox::currentIndexChanged, this,
            &CProbPlotDataDlg::EnableControls);
    // Both boxes of each criterion affect enabling: choosing Selected Surfaces disables relation
    // and value, and only relation 5 enables the upper value.
    for (const Criterion *c : {&m_primary, &m_secondary}) {
        connect(c->variable, &QComboBox::currentIndexChanged, this,
                &CProbPlotDataDlg::EnableControls);
        connect(c->relation, &QComboBox::currentIndexChanged, this,
                &CProbPlotDataDlg::EnableControls);
    }
    // Runs once after every control exists, since EnableControls touches all the control pointers.
    FillVariables();
    EnableControls();
}

CProbPlotDataDlg::Criterion CProbPlotDataDlg::MakeCriterion(QBoxLayout *layout, int ids, int index,
                                                            int relation, double value,
                                                            double upper)
{
    Criterion c;
    c.variable = Named(new QComboBox, ids);
    // Each item's data is its position before it is added, so sampled[i] carries data i, the index
    // stored in the chart data.
    for (const auto &v : m_results.sampled)
        c.variable->addItem(v->GetName(), int(c.variable->count()));
    // The last item carries kSelectedSamples instead of a variable index; a stored index matching
    // no item falls back to the first variable.
    c.variable->addItem(QStringLiteral("Selected Surfaces"), CProbChartData::kSelectedSamples);
    const int found = c.variable->findData(index);
    c.variable->setCurrentIndex(found >= 0 ? found : 0);
    c.relation = Named(new QComboBox, ids + 1);
    for (int code = 1; code <= 5; ++code)
        c.relation->addItem(GetCriterionLabel(code), code);
    // Relation codes 1 to 5 sit at positions 0 to 4; a stored relation outside that range is
    // clamped, e.g. 0 selects code 1 and 9 selects code 5.
    c.relation->setCurrentIndex(std::clamp(relation, 1, 5) - 1);
    // Values are shown with up to 10 significant digits in the 'g' format.
    c.value = Named(new QLineEdit(QString::number(value, 'g', 10)), ids + 2);
    c.upper = Named(new QLineEdit(QString::number(upper, 'g', 10)), ids + 3);
    auto *row = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(c.variable), static_cast<QWidget *>(c.relation),
                       static_cast<QWidget *>(c.value), static_cast<QWidget *>(c.upper)})
        row->addWidget(w);
    layout->addLayout(row);
    return c;
}

// The largest last index plus one over both sampled and factor-of-safety variables, e.g. last
// indices 99 and 149 give 150; with no variables it is 0, and ParseSamples then refuses any
// number.
int CProbPlotDataDlg::SampleCount() const
{
    int count = 0;
    for (const auto &v : m_results.sampled)
        count = std::max(count, v->GetLastIndex() + 1);
    for (const auto &v : m_results.variablesFS)
        count = std::max(count, v->GetLastIndex() + 1);
    return count;
}

// Separators are any run of commas, semicolons or whitespace, and each part is a number or a
// first-last range. E.g. "1, 4, 7-9" with count 10 gives indices 0, 3, 6, 7, 8. A part with two
// dashes, a reversed range, 0, or a number above count fails the whole text and leaves samples
// unchanged; duplicates and overlaps are merged, and an empty text succeeds with an empty list.
bool CProbPlotDataDlg::ParseSamples(const QString &text, int count, std::vector<int> &samples)
{
    std::vector<int> read;
    const QStringList parts
        = text.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // A part such as "-3" splits into an empty first end, which fails toInt, so negative
        // numbers are refused.
        const QStringList ends = part.split(QLatin1Char('-'));
        if (ends.size() > 2)
            return false;
        bool ok1 = false, ok2 = false;
        const int first = ends.front().toInt(&ok1);
        const int last = ends.back().toInt(&ok2);
        if (!ok1 || !ok2 || first < 1 || last < first || last > count)
            return false;
        for (int n = first; n <= last; ++n)
            read.push_back(n - 1);
    }
    std::sort(read.begin(), read.end());
    read.erase(std::unique(read.begin(), read.end()), read.end());
    samples = std::move(read);
    return true;
}

// Writes each index plus one without folding runs into ranges, e.g. {0, 3, 6, 7, 8} gives "1, 4,
// 7, 8, 9".
QString CProbPlotDataDlg::SamplesText(const std::vector<int> &samples)
{
    QStringList numbers;
    for (int sample : samples)
        numbers << QString::number(sample + 1);
    return numbers.join(QStringLiteral(", "));
}

void CProbPlotDataDlg::FillVariables()
{
    const int kind = m_kindBox->currentData().toInt();
    m_variable->clear();
    m_second->clear();
    if (kind == SlopeCode::kProbPercentOfRange) {
        // The sensitivity chart plots the variables that carry factors of safety.
        for (const auto &v : m_results.variablesFS)
            m_variable->addItem(v->GetName());
        // Only the first entry of chartVariables is shown; an empty list picks the first variable,
        // and the clamp keeps a stored index within the list.
        const int chosen = m_data.chartVariables.empty() ? 0 : m_data.chartVariables.front();
        m_variable->setCurrentIndex(std::clamp(chosen, 0, std::max(0, m_variable->count() - 1)));
        return;
    }
    for (const auto &v : m_results.sampled) {
        m_variable->addItem(v->GetName());
        m_second->addItem(v->GetName());
    }
    // Both selections are clamped to the last sampled variable, so a stored index past the end
    // shows the last one.
    const int last = std::max(0, int(m_results.sampled.size()) - 1);
    m_variable->setCurrentIndex(std::clamp(m_data.firstChartVariable, 0, last));
    m_second->setCurrentIndex(std::clamp(m_data.secondChartVariable, 0, last));
}

// The second criterion is in force only when highlighting is on and the combination is not code 8.
// Within a criterion, picking Selected Surfaces leaves only its variable box enabled, and the
// upper value needs relation 5. The surfaces edit is enabled when any criterion in force picks
// Selected Surfaces.
void CProbPlotDataDlg::EnableControls()
{
    const int kind = m_kindBox->currentData().toInt();
    m_second->setEnabled(kind == SlopeCode::kProbScatter);
    m_bins->setEnabled(kind == SlopeCode::kProbHistogram);
    const bool highlight = m_highlight->isChecked();
    const bool second = highlight && m_combination->currentData().toInt() != 8;
    const auto enable = [](const Criterion &c, bool on) {
        const bool variable = c.variable->currentData().toInt() != CProbChartData::kSelectedSamples;
        c.variable->setEnabled(on);
        c.relation->setEnabled(on && variable);
        c.value->setEnabled(on && variable);
        c.upper->setEnabled(on && variable && c.relation->currentData().toInt() == 5);
    };
    enable(m_primary, highlight);
    m_combination->setEnabled(highlight);
    enable(m_secondary, second);
    const auto selects = [](const Criterion &c) {
        return c.variable->currentData().toInt() == CProbChartData::kSelectedSamples;
    };
    m_selected->setEnabled((highlight && selects(m_primary)) || (second && selects(m_secondary)));
}

void CProbPlotDataDlg::accept()
{
    // Every check runs before any field is written, so a refused entry leaves m_kind and m_data as
    // they were.
    const int kind = m_kindBox->currentData().toInt();
    bool binsOk = false;
    const int bins = m_bins->text().trimmed().toInt(&binsOk);
    // The bin count is checked only for a histogram, so other kinds ignore whatever the edit
    // holds.
    if (kind == SlopeCode::kProbHistogram && (!binsOk || bins < 1 || bins > 10000)) {
        QBX_MessageBox(QStringLiteral("Please enter an integer between 1 and 10000."));
        m_bins->setFocus();
        return;
    }
    const bool highlight = m_highlight->isChecked();
    const int combination = m_combination->currentData().toInt();
    // A criterion's values, read when the criterion is in force and tests a variable.
    struct Read
    {
        int index, relation;
        double value, upper;
    };
    // Index and relation are always read. The numbers are read only when the criterion is in force
    // and tests a variable, and the upper value only for relation 5. On failure the message shows
    // and focus moves to the value edit.
    const auto read = [&](const Criterion &c, bool inForce, Read &into) {
        into.index = c.variable->currentData().toInt();
        into.relation = c.relation->currentData().toInt();
        if (!inForce || into.index == CProbChartData::kSelectedSamples)
            return true;
        if (ReadNumber(c.value, into.value)
            && (into.relation != 5 || ReadNumber(c.upper, into.upper)))
            return true;
        QBX_MessageBox(QStringLiteral("Please enter a number."));
        c.value->setFocus();
        return false;
    };
    // Preset with the stored numbers, so numbers that are not read keep what the data held.
    Read primary {0, 0, m_data.primaryValue, m_data.primaryUpper};
    Read secondary {0, 0, m_data.secondaryValue, m_data.secondaryUpper};
    const bool second = highlight && combination != 8;
    // The short circuit skips the second criterion once the first fails, so only one message
    // shows.
    if (!read(m_primary, highlight, primary) || !read(m_secondary, second, secondary))
        return;
    // Starts from the stored selection, so it is replaced only when a criterion in force selects
    // surfaces.
    std::vector<int> selected = m_data.selectedSamples;
    const bool selects = (highlight && primary.index == CProbChartData::kSelectedSamples)
        || (second && secondary.index == CProbChartData::kSelectedSamples);
    // An empty result is refused as well, e.g. a blank edit parses successfully but gives no
    // samples.
    if (selects
        && (!ParseSamples(m_selected->text(), SampleCount(), selected) || selected.empty())) {
        QBX_MessageBox(QStringLiteral("Please enter the numbers of the selected surfaces, from 1 "
                                      "to %1 (for example 1, 4, 7-9).")
                           .arg(SampleCount()));
        m_selected->setFocus();
        return;
    }
    m_kind = kind;
    // Only the fields of the chosen kind are written: the bins for a histogram, chartVariables for
    // sensitivity, otherwise the first variable and, for a scatter, the second.
    if (kind == SlopeCode::kProbHistogram)
        m_data.cumulativeSetting = bins;
    if (kind == SlopeCode::kProbPercentOfRange) {
        if (m_variable->currentIndex() >= 0)
            m_data.chartVariables = {m_variable->currentIndex()};
    } else {
        m_data.firstChartVariable = m_variable->currentIndex();
        if (kind == SlopeCode::kProbScatter)
            m_data.secondChartVariable = m_second->currentIndex();
    }
    // Criteria are stored only while in force, so unticking highlighting keeps the last criteria
    // as presets for the next time.
    if (highlight) {
        m_data.primaryIndex = primary.index;
        m_data.primaryRelation = primary.relation;
        m_data.primaryValue = primary.value;
        m_data.primaryUpper = primary.upper;
    }
    if (second) {
        m_data.secondaryIndex = secondary.index;
        m_data.secondaryRelation = secondary.relation;
        m_data.secondaryValue = secondary.value;
        m_data.secondaryUpper = secondary.upper;
    }
    if (selects)
        m_data.selectedSamples = selected;
    // Called in every case, so turning highlighting off and the chosen combination are recorded
    // even when no criterion was stored.
    m_data.SetHighlighting(highlight, combination);
    QDialog::accept();
}
