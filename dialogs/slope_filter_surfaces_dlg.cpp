/*
 * Edits a working copy of a surface filter, m_filter, through five exclusive modes with their
 * limit, count, range and error-code inputs, plus whether all or only minimum surfaces are
 * filtered. Open binds the dialog to the results and a Target and fills the controls from
 * m_filter. ShowMode then checks the current mode's button and enables only that mode's inputs. A
 * mode click writes into m_filter at once, while the text fields are read and range-checked only
 * by TakeFields, which both Apply and OK call. Apply then copies m_filter into the target's filter
 * and repaints.
 */
#include "dialogs/slope_filter_surfaces_dlg.h"

#include "slope/tarno_results.h"
#include "widgets/data_exchange.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace SlopeCode;

namespace {

// Sets the object name to the decimal id, so a control can be found by its number.
template<typename W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// Maps each button's position in m_modes to its filter mode, e.g. index 3, the range button, to
// kFilterRange; the click connections and ShowMode both rely on this order.
constexpr int kModeOrder[5]
    = {kFilterAll, kFilterBelow, kFilterLowest, kFilterRange, kFilterErrorCode};

} // namespace

CFilterSurfacesDlg::CFilterSurfacesDlg(QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Filter Surfaces"));
    auto *layout = new QVBoxLayout(this);
    auto *which = new QGroupBox(QStringLiteral("Surfaces to Filter"));
    auto *whichLayout = new QHBoxLayout(which);
    m_all = Named(new QRadioButton(QStringLiteral("All Surfaces")), kAllSurfaces);
    m_minimum = Named(new QRadioButton(QStringLiteral("Minimum Surfaces")), kMinimumSurfaces);
    whichLayout->addWidget(m_all);
    whichLayout->addWidget(m_minimum);
    layout->addWidget(which);

    auto *display = new QGroupBox(QStringLiteral("Surfaces to Display"));
    auto *grid = new QGridLayout(display);
    // Grouping the five mode buttons makes checking one clear the others.
    auto *modes = new QButtonGroup(this);
    m_modes[0] = Named(new QRadioButton(QStringLiteral("Every available surface")), kEvery);
    m_modes[1] = Named(new QRadioButton(QStringLiteral("Surfaces with a factor of safety below:")),
                       kBelow);
    m_modes[2] = Named(new QRadioButton(QStringLiteral("The")), kLowest);
    m_modes[3]
        = Named(new QRadioButton(QStringLiteral("Surfaces with a factor of safety from")), kRange);
    m_modes[4] = Named(new QRadioButton(QStringLiteral("Surfaces with error code:")), kErrorCode);
    for (QRadioButton *button : m_modes)
        modes->addButton(button);
    m_limit = Named(new QLineEdit, kLimit);
    m_count = Named(new QLineEdit, kCount);
    m_low = Named(new QLineEdit, kRangeLow);
    m_high = Named(new QLineEdit, kRangeHigh);
    m_combo = Named(new QComboBox, kErrorCombo);
    m_errorText = Named(new QLabel(QStringLiteral("Text changes with Error Code Combo Selection")),
                        kErrorText);
    m_errorText->setWordWrap(true);
    grid->addWidget(m_modes[0], 0, 0, 1, 4);
    grid->addWidget(m_modes[1], 1, 0);
    grid->addWidget(m_limit, 1, 1);
    grid->addWidget(m_modes[2], 2, 0);
    grid->addWidget(m_count, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("surfaces with the lowest factors of safety")), 2, 2,
                    1, 2);
    grid->addWidget(m_modes[3], 3, 0);
    grid->addWidget(m_low, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("to")), 3, 2);
    grid->addWidget(m_high, 3, 3);
    grid->addWidget(m_modes[4], 4, 0);
    grid->addWidget(m_combo, 4, 1, 1, 3);
    grid->addWidget(m_errorText, 5, 0, 1, 4);
    layout->addWidget(display);

    auto *buttons = new QHBoxLayout;
    auto *apply = Named(new QPushButton(QStringLiteral("Apply")), kApply);
    auto *ok = Named(new QPushButton(QStringLiteral("OK")), 1);
    ok->setDefault(true);
    auto *cancel = Named(new QPushButton(QStringLiteral("Cancel")), 2);
    buttons->addWidget(apply);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    for (int i = 0; i < 5; ++i)
        connect(m_modes[i], &QRadioButton::clicked, this, [this, i] { SetMode(kModeOrder[i]); });
    connect(m_combo, &QComboBox::currentIndexChanged, this,
            [this] { m_errorText->setText(m_combo->currentText()); });
    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(ok, &QPushButton::clicked, this, &CFilterSurfacesDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CFilterSurfacesDlg::reject);
}

void CFilterSurfacesDlg::Open(CTarnoResults *results, const Target &target)
{
    m_results = results;
    m_target = target;
    std::vector<CTarnoResults::Choice> choices;
    int selected = 0;
    m_combo->clear();
    // GetErrorCodeChoices fills the entries and the index matching the filter's current code. With
    // no results, or when it returns false, the error-code button and combo stay disabled.
    const bool codes
        = results && results->GetErrorCodeChoices(m_filter.GetErrorCode(), choices, selected);
    for (const CTarnoResults::Choice &choice : choices)
        m_combo->addItem(choice.text, choice.code);
    if (codes) {
        m_combo->setCurrentIndex(selected);
        m_errorText->setText(m_combo->currentText());
    }
    // ShowMode narrows this at the end of Open, so the combo is enabled only when codes exist and
    // the error-code mode is current.
    m_combo->setEnabled(codes);
    m_modes[4]->setEnabled(codes);
    m_minimum->setEnabled(m_minimumAvailable);
    m_count->setText(QString::number(m_filter.GetCount()));
    m_limit->setText(dataexchange::FormatDouble(m_filter.GetLimit()));
    double low, high;
    m_filter.GetRange(low, high);
    m_low->setText(dataexchange::FormatDouble(low));
    m_high->setText(dataexchange::FormatDouble(high));
    // With no options in the target, the minimum-surfaces button is shown checked.
    const bool all = target.options && target.options->IsAllSurfaces();
    m_all->setChecked(all);
    m_minimum->setChecked(!all);
    ShowMode();
}

void CFilterSurfacesDlg::SetMode(int mode)
{
    m_filter.SetMode(mode);
    ShowMode();
}

void CFilterSurfacesDlg::ShowMode()
{
    // If the filter's mode matches no entry of kModeOrder, no button is checked and no input is
    // enabled.
    const int mode = m_filter.GetMode();
    for (int i = 0; i < 5; ++i)
        m_modes[i]->setChecked(kModeOrder[i] == mode);
    m_limit->setEnabled(mode == kFilterBelow);
    m_count->setEnabled(mode == kFilterLowest);
    // The error-code button is disabled when no codes exist, so testing it keeps the combo
    // disabled even when the filter's mode is the error-code one.
    m_combo->setEnabled(mode == kFilterErrorCode && m_modes[4]->isEnabled());
    m_low->setEnabled(mode == kFilterRange);
    m_high->setEnabled(mode == kFilterRange);
    m_errorText->setVisible(mode == kFilterErrorCode);
}

bool CFilterSurfacesDlg::TakeFields()
{
    // Starts from the filter's current values; m_filter itself changes only after all four fields
    // pass.
    int count = m_filter.GetCount();
    double limit = m_filter.GetLimit(), low, high;
    m_filter.GetRange(low, high);
    // The allowed ranges are 0 to 100000 for the limit and both range ends, and 1 to 200000000 for
    // the count. The first field that fails stops reading, and m_filter and the view's switches
    // stay unchanged.
    if (!dataexchange::ReadDouble(m_limit, 0, 100000, limit)
        || !dataexchange::ReadInt(m_count, 1, 200000000, count)
        || !dataexchange::ReadDouble(m_low, 0, 100000, low)
        || !dataexchange::ReadDouble(m_high, 0, 100000, high))
        return false;
    m_filter.SetCount(count);
    m_filter.SetLimit(limit);
    m_filter.SetRange(low, high);
    // The all/minimum switch goes straight into the view's options, so OK changes it in the view
    // just as Apply does.
    if (m_target.options) {
        if (m_all->isChecked())
            m_target.options->SetAllSurfaces(true);
        else
            m_target.options->SetMinimumSurfaces(true);
    }
    const int index = m_combo->currentIndex();
    // An empty combo (index -1), or an entry whose data is -1, leaves the filter's error code as
    // it was.
    if (index >= 0 && m_combo->itemData(index).toInt() != -1)
        m_filter.SetErrorCode(m_combo->itemData(index).toInt());
    return true;
}

bool CFilterSurfacesDlg::OnApply()
{
    // Without a target filter, nothing is taken or applied. Otherwise the whole working copy
    // replaces the view's filter, and the view repaints if a callback was given.
    if (!m_target.filter || !TakeFields())
        return false;
    *m_target.filter = m_filter;
    if (m_target.repaint)
        m_target.repaint();
    return true;
}

void CFilterSurfacesDlg::accept()
{
    // Invalid fields keep the dialog open; this path does not write the target filter.
    if (!TakeFields())
        return;
    CTipsDialog::accept();
}
