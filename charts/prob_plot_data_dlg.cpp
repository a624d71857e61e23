#include "charts/prob_plot_data_dlg.h"

#include "framework/app/message_box.h"
#include "slope/slope_codes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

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
constexpr KindName kKinds[] = {
    {SlopeCode::kProbHistogram, "Histogram"},
    {SlopeCode::kProbCumulative, "Cumulative"},
    {SlopeCode::kProbScatter, "Scatter"},
    {SlopeCode::kProbPercentOfRange, "Sensitivity"},
};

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
    m_kindBox->setCurrentIndex(std::max(0, m_kindBox->findData(kind)));
    m_variable = Named(new QComboBox, kVariable);
    m_second = Named(new QComboBox, kSecondVariable);
    m_bins = Named(new QLineEdit(QString::number(m_data.cumulativeSetting)), kBins);
    form->addRow(QStringLiteral("Chart:"), m_kindBox);
    form->addRow(QStringLiteral("Variable:"), m_variable);
    form->addRow(QStringLiteral("Second variable:"), m_second);
    form->addRow(QStringLiteral("Number of bins:"), m_bins);
    layout->addLayout(form);

    m_highlight = Named(new QCheckBox(QStringLiteral("Highlight samples")), kHighlight);
    m_highlight->setChecked(m_data.IsHighlighting());
    layout->addWidget(m_highlight);
    auto *criterion = new QHBoxLayout;
    m_criterionVariable = Named(new QComboBox, kCriterionVariable);
    for (const auto &v : m_results.sampled)
        m_criterionVariable->addItem(v->GetName());
    m_criterionVariable->setCurrentIndex(
        std::clamp(m_data.primaryIndex, 0, std::max(0, int(m_results.sampled.size()) - 1)));
    m_relation = Named(new QComboBox, kRelation);
    for (int code = 1; code <= 5; ++code)
        m_relation->addItem(GetCriterionLabel(code), code);
    m_relation->setCurrentIndex(std::clamp(m_data.primaryRelation, 1, 5) - 1);
    m_value = Named(new QLineEdit(QString::number(m_data.primaryValue, 'g', 10)), kValue);
    m_upper = Named(new QLineEdit(QString::number(m_data.primaryUpper, 'g', 10)), kUpperValue);
    criterion->addWidget(m_criterionVariable);
    criterion->addWidget(m_relation);
    criterion->addWidget(m_value);
    criterion->addWidget(m_upper);
    layout->addLayout(criterion);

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
    connect(m_kindBox, &QComboBox::currentIndexChanged, this, [this] {
        FillVariables();
        EnableControls();
    });
    connect(m_highlight, &QCheckBox::toggled, this, &CProbPlotDataDlg::EnableControls);
    connect(m_relation, &QComboBox::currentIndexChanged, this, &CProbPlotDataDlg::EnableControls);
    FillVariables();
    EnableControls();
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
        const int chosen = m_data.chartVariables.empty() ? 0 : m_data.chartVariables.front();
        m_variable->setCurrentIndex(std::clamp(chosen, 0, std::max(0, m_variable->count() - 1)));
        return;
    }
    for (const auto &v : m_results.sampled) {
        m_variable->addItem(v->GetName());
        m_second->addItem(v->GetName());
    }
    const int last = std::max(0, int(m_results.sampled.size()) - 1);
    m_variable->setCurrentIndex(std::clamp(m_data.firstChartVariable, 0, last));
    m_second->setCurrentIndex(std::clamp(m_data.secondChartVariable, 0, last));
}

void CProbPlotDataDlg::EnableControls()
{
    const int kind = m_kindBox->currentData().toInt();
    m_second->setEnabled(kind == SlopeCode::kProbScatter);
    m_bins->setEnabled(kind == SlopeCode::kProbHistogram);
    const bool highlight = m_highlight->isChecked();
    m_criterionVariable->setEnabled(highlight);
    m_relation->setEnabled(highlight);
    m_value->setEnabled(highlight);
    m_upper->setEnabled(highlight && m_relation->currentData().toInt() == 5);
}

void CProbPlotDataDlg::accept()
{
    const int kind = m_kindBox->currentData().toInt();
    bool binsOk = false;
    const int bins = m_bins->text().trimmed().toInt(&binsOk);
    if (kind == SlopeCode::kProbHistogram && (!binsOk || bins < 1 || bins > 10000)) {
        QBX_MessageBox(QStringLiteral("Please enter an integer between 1 and 10000."));
        m_bins->setFocus();
        return;
    }
    double value = m_data.primaryValue, upper = m_data.primaryUpper;
    const bool highlight = m_highlight->isChecked();
    const int relation = m_relation->currentData().toInt();
    if (highlight
        && (!ReadNumber(m_value, value) || (relation == 5 && !ReadNumber(m_upper, upper)))) {
        QBX_MessageBox(QStringLiteral("Please enter a number."));
        return;
    }
    m_kind = kind;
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
    if (highlight) {
        m_data.primaryIndex = m_criterionVariable->currentIndex();
        m_data.primaryRelation = relation;
        m_data.primaryValue = value;
        m_data.primaryUpper = upper;
    }
    m_data.SetHighlighting(highlight, 8);
    QDialog::accept();
}
