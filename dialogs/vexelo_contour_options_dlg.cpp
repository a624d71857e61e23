/*
 * Builds the Contour Options panel in code and keeps three things in step: the widgets, the
 * numbers m_number, m_minimum, m_maximum and m_interval, and the working copy m_copy of the
 * window's contour settings. LoadFromSettings takes the attached settings, and RefreshControls
 * pushes them into the widgets. DataFromControls reads the number fields back. OnApply turns the
 * radio buttons, numbers and scheme into m_copy, copies it over m_target and redraws the view.
 * Range, mode and scheme clicks apply at once, so the window follows each change; Done applies and
 * closes the panel.
 */
#include "dialogs/vexelo_contour_options_dlg.h"

#include "dialogs/define_auto_format_dlg.h"
#include "display/contour_auto_format.h"
#include "display/data_folders.h"
#include "document/lumiscope_doc.h"
#include "framework/app/message_box.h"
#include "framework/app/module_dialogs.h"
#include "views/results_view.h"
#include "widgets/data_exchange.h"
#include "widgets/icon_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cfloat>

namespace {

// Gives the widget its numeric id, written in decimal, as its object name; OnApply finds the mode
// buttons by comparing these names, so an id and its widget must stay paired.
template<class W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// DBL_MAX at either end marks a range not worked out yet and shows as an empty label; otherwise %g
// turns 0 and 6.5 into "0 --> 6.5".
QString RangeText(double minimum, double maximum)
{
    if (minimum == DBL_MAX || maximum == DBL_MAX)
        return QString();
    return QString::asprintf("%g --> %g", minimum, maximum);
}

} // namespace

// The controls are built here, so every later call (LoadFromSettings, RefreshControls, OnApply)
// finds its widgets in place.
CVexeloContourOptionsDlg::CVexeloContourOptionsDlg(QWidget *parent)
    : CModeless_Rollup_Dialog(kTemplateId, parent, true)
{
    SetCaptionName(QString::fromLatin1(kRollupName));
    setWindowTitle(QStringLiteral("Contour Options"));
    BuildControls();
}

CVexeloContourOptionsDlg::~CVexeloContourOptionsDlg() = default;

void CVexeloContourOptionsDlg::BuildControls()
{
    auto *layout = new QVBoxLayout(GetClientArea());

    // The range.
    auto *range = Named(new QGroupBox(QStringLiteral("Contour Range")), kRangeGroup);
    // Rows 0 to 4 hold the three range choices across all three columns, with each automatic range
    // text indented under its button in columns 1 and 2. Rows 5 to 8 hold the custom fields, with
    // the interval check box alone in column 0 beside the Interval row.
    auto *rangeLayout = new QGridLayout(range);
    m_autoStage = Named(new QRadioButton(QStringLiteral("Auto-Range (this stage)")), kAutoStage);
    m_stageRangeText = Named(new QLabel, kStageRangeText);
    m_autoAllStages
        = Named(new QRadioButton(QStringLiteral("Auto-Range (all stages)")), kAutoAllStages);
    m_allStagesRangeText = Named(new QLabel, kAllStagesRangeText);
    m_customRange = Named(new QRadioButton(QStringLiteral("Custom Range:")), kCustomRange);
    rangeLayout->addWidget(m_autoStage, 0, 0, 1, 3);
    rangeLayout->addWidget(m_stageRangeText, 1, 1, 1, 2);
    rangeLayout->addWidget(m_autoAllStages, 2, 0, 1, 3);
    rangeLayout->addWidget(m_allStagesRangeText, 3, 1, 1, 2);
    rangeLayout->addWidget(m_customRange, 4, 0, 1, 3);
    m_minimumEdit = Named(new QLineEdit, kMinimum);
    m_maximumEdit = Named(new QLineEdit, kMaximum);
    m_intervalEdit = Named(new QLineEdit, kInterval);
    m_numberEdit = Named(new QLineEdit, kNumber);
    m_intervalCheck = Named(new QCheckBox, kIntervalCheck);
    rangeLayout->addWidget(Named(new QLabel(QStringLiteral("Min:")), kMinimumLabel), 5, 1);
    rangeLayout->addWidget(m_minimumEdit, 5, 2);
    rangeLayout->addWidget(Named(new QLabel(QStringLiteral("Max:")), kMaximumLabel), 6, 1);
    rangeLayout->addWidget(m_maximumEdit, 6, 2);
    rangeLayout->addWidget(m_intervalCheck, 7, 0, Qt::AlignRight);
    rangeLayout->addWidget(Named(new QLabel(QStringLiteral("Interval:")), kIntervalLabel), 7, 1);
    rangeLayout->addWidget(m_intervalEdit, 7, 2);
    rangeLayout->addWidget(new QLabel(QStringLiteral("Number:")), 8, 1);
    rangeLayout->addWidget(m_numberEdit, 8, 2);
    layout->addWidget(range);

    // The colour scheme.
    QPushButton *define = nullptr;
    // BuildAutoFormatGroup sets m_schemes and define through its arguments, so the connect below
    // must come after it.
    layout->addWidget(contourpanel::BuildAutoFormatGroup(m_schemes, define));
    connect(define, &QPushButton::clicked, this, &CVexeloContourOptionsDlg::OnDefineAutoFormat);

    // The mode.
    layout->addWidget(contourpanel::BuildModeGroup(
        {{kFilled, "Filled", contour::kModeFilled},
         {kLines, "Lines", contour::kModeLines},
         {kOff, "Off", contour::kModeOff},
         {kFilledWithLines, "Filled (with lines)", contour::kModeFilledWithLines},
         {kMaterials, "Materials", contour::kModeMaterials}},
        m_modes));
    // A mode click applies at once; the pairs tie each button to the contour mode that OnApply and
    // RefreshControls read and write.
    for (const auto &[button, mode] : m_modes)
        connect(button, &QRadioButton::clicked, this, &CVexeloContourOptionsDlg::OnApply);

    auto *buttons = new QHBoxLayout;
    auto *apply = Named(new QPushButton(QStringLiteral("Apply")), kApply);
    auto *done = Named(new QPushButton(QStringLiteral("Done")), kDone);
    // Done is the default button, so Enter closes the panel through OnOK; Apply cannot become
    // default when it gets focus.
    done->setDefault(true);
    apply->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(done);
    layout->addLayout(buttons);

    connect(apply, &QPushButton::clicked, this, &CVexeloContourOptionsDlg::OnApply);
    connect(done, &QPushButton::clicked, this, &CVexeloContourOptionsDlg::OnOK);
    for (QRadioButton *button : {m_autoStage, m_autoAllStages, m_customRange})
        connect(button, &QRadioButton::clicked, this, &CVexeloContourOptionsDlg::OnRangeClicked);
    connect(m_intervalCheck, &QCheckBox::clicked, this, &CVexeloContourOptionsDlg::OnIntervalCheck);
    connect(m_schemes, &QComboBox::activated, this, &CVexeloContourOptionsDlg::OnSchemeChange);

    // Opening: interval mode off, "Hot to Cold" and "Filled".
    EnableContourIntervalMode(false);
    m_intervalCheck->setChecked(false);
    FillSchemeCombo();
    m_schemes->setCurrentIndex(kDefaultSchemeIndex);
    m_modes.front().first->setChecked(true);
    // No range button is checked yet, so the minimum and maximum stay read-only; DataToControls
    // then shows the member defaults (24 levels, 0 to 6).
    UpdateCustomRangeControls();
    DataToControls();
}

bool CVexeloContourOptionsDlg::OnInitDialog()
{
    CModeless_Rollup_Dialog::OnInitDialog();
    // LoadState runs after the base class has set the window up.
    LoadState();
    return true;
}

void CVexeloContourOptionsDlg::FillSchemeCombo()
{
    m_schemeList.Fill(*m_schemes);
}

const CAutoFormat *CVexeloContourOptionsDlg::GetSelectedAutoFormat()
{
    return m_schemeList.Selected(*m_schemes);
}

void CVexeloContourOptionsDlg::LoadFromSettings()
{
    // Without attached settings nothing changes; ComputeInterval runs on the copy before its
    // m_interval is taken into the field.
    if (!TakeAttachedSettings())
        return;
    m_copy.ComputeInterval();
    RefreshControls();
}

void CVexeloContourOptionsDlg::RefreshControls()
{
    // An exact match of the stored scheme name selects it; a name not in the list falls back to
    // kDefaultSchemeIndex.
    const int found = m_schemes->findText(m_copy.m_scheme_name, Qt::MatchExactly);
    m_schemes->setCurrentIndex(found >= 0 ? found : kDefaultSchemeIndex);
    for (const auto &[button, mode] : m_modes)
        button->setChecked(mode == m_copy.m_contour_mode);
    m_intervalCheck->setChecked(m_copy.m_range_by_interval);
    m_autoStage->setChecked(m_copy.m_range_mode == contour::kRangeAutoStage);
    m_autoAllStages->setChecked(m_copy.m_range_mode == contour::kRangeAutoAllStages);
    m_customRange->setChecked(m_copy.m_range_mode == contour::kRangeCustom);
    m_number = m_copy.m_num_contours;
    m_minimum = m_copy.m_minimum;
    m_maximum = m_copy.m_maximum;
    m_interval = m_copy.m_interval;
    // This runs before the fallback below, so m_stageRange already holds the visible stage's range
    // that the fallback uses.
    UpdateRangeTexts();
    // A range the window has not worked out yet shows as the visible stage's.
    if (m_minimum == DBL_MAX || m_maximum == DBL_MAX) {
        m_minimum = m_stageRange[0];
        m_maximum = m_stageRange[1];
    }
    // Leaves the interval box unticked and interval mode off, and sets the edits' read-only state
    // from the custom range button.
    UpdateCustomRangeControls();
    DataToControls();
}

void CVexeloContourOptionsDlg::UpdateRangeTexts(int levels)
{
    // Without a view, both labels and the stored ranges keep their previous values.
    if (!m_view)
        return;
    m_view->GetDataRange(m_stageRange[0], m_stageRange[1], true);
    m_stageRangeText->setText(RangeText(m_stageRange[0], m_stageRange[1]));
    // A null document counts as one stage: the all-stages choice is then disabled and shows no
    // text.
    const bool stages = m_document && m_document->get_max_num_stages(true) > 1;
    double minimum = DBL_MAX, maximum = DBL_MAX;
    if (!stages) {
        m_allStagesRangeText->clear();
        m_autoAllStages->setEnabled(false);
    } else if (m_view->GetDataRange(minimum, maximum, false, levels)) {
        m_allStagesRange[0] = minimum;
        m_allStagesRange[1] = maximum;
        m_allStagesRangeText->setText(RangeText(minimum, maximum));
        m_autoAllStages->setEnabled(true);
    } else {
        // GetDataRange returned false, so no all-stages range is available; the label shows this
        // text and the choice stays disabled.
        m_allStagesRangeText->setText(QStringLiteral("Run with Compute 6.0"));
        m_autoAllStages->setEnabled(false);
    }
}

void CVexeloContourOptionsDlg::UpdateCustomRangeControls()
{
    // Only the custom range lets the user type a minimum and maximum or switch to interval mode.
    // Each call unticks the interval box and, through OnIntervalCheck, stores that in the copy.
    const bool custom = m_customRange->isChecked();
    m_intervalCheck->setEnabled(custom);
    m_intervalCheck->setChecked(false);
    m_minimumEdit->setReadOnly(!custom);
    m_maximumEdit->setReadOnly(!custom);
    OnIntervalCheck();
}

void CVexeloContourOptionsDlg::OnIntervalCheck()
{
    // The copy follows the box at once, so OnApply and later refreshes see the same mode.
    m_copy.m_range_by_interval = m_intervalCheck->isChecked();
    EnableContourIntervalMode(m_copy.m_range_by_interval);
}

void CVexeloContourOptionsDlg::EnableContourIntervalMode(bool on)
{
    contourpanel::EnableIntervalMode(*this, on);
}

void CVexeloContourOptionsDlg::OnRangeClicked()
{
    // The edits' states are set before applying, so OnApply reads the range mode just chosen.
    UpdateCustomRangeControls();
    OnApply();
}

void CVexeloContourOptionsDlg::OnSchemeChange()
{
    const CAutoFormat *scheme = GetSelectedAutoFormat();
    // A selection with no readable scheme changes nothing.
    if (!scheme)
        return;
    // The scheme's mode ticks its button and unticks the rest; Materials is unticked whatever the
    // scheme's mode.
    for (const auto &[button, mode] : m_modes)
        if (mode != contour::kModeMaterials)
            button->setChecked(mode == scheme->GetMode());
        else
            button->setChecked(false);
    // The scheme's level count goes into the field because OnApply reads the number from the
    // controls, not from the copy.
    m_numberEdit->setText(QString::number(scheme->GetNumContours()));
    ApplyContourAutoFormat(m_copy, *scheme);
    OnApply();
}

void CVexeloContourOptionsDlg::OnDefineAutoFormat()
{
    // A true result from Define leads to OnSchemeChange, which applies the selection like a pick
    // from the list.
    if (m_schemeList.Define(*m_schemes, this))
        OnSchemeChange();
}

void CVexeloContourOptionsDlg::DataToControls()
{
    // The numbers as the legend shows them; a field left as it is keeps its exact value.
    dataexchange::ShowContourRange(m_numberEdit, m_minimumEdit, m_maximumEdit, m_intervalEdit,
                                   m_number, m_minimum, m_maximum, m_interval,
                                   m_copy.GetLegendNumberFormat());
}

bool CVexeloContourOptionsDlg::DataFromControls()
{
    return dataexchange::ReadContourRange(m_numberEdit, m_minimumEdit, m_maximumEdit,
                                          m_intervalEdit, m_number, m_minimum, m_maximum,
                                          m_interval);
}

bool CVexeloContourOptionsDlg::OnApply()
{
    // A refused number stops the apply before anything in the copy changes.
    if (!DataFromControls())
        return false;
    // With no range button checked, the copy keeps its previous range mode.
    if (m_autoStage->isChecked())
        m_copy.m_range_mode = contour::kRangeAutoStage;
    else if (m_autoAllStages->isChecked())
        m_copy.m_range_mode = contour::kRangeAutoAllStages;
    else if (m_customRange->isChecked())
        m_copy.m_range_mode = contour::kRangeCustom;
    // Each checked button whose object name matches an id sets the mode. With one checked button,
    // exactly one assignment happens.
    for (const int id : {kFilledWithLines, kFilled, kLines, kOff, kMaterials})
        for (const auto &[button, mode] : m_modes)
            if (button->objectName() == QString::number(id) && button->isChecked())
                m_copy.m_contour_mode = mode;
    const bool byInterval = m_intervalCheck->isChecked();
    // The automatic range of all stages is rounded for the number of levels: read again for the
    // number applied now (a scheme brings its own), it reads as it will after the next refresh.
    UpdateRangeTexts(m_number > 1 && m_number < 62 ? int(m_number) : m_copy.m_num_contours);
    // The automatic choices replace the typed minimum and maximum with the ranges just read. For
    // the level count above, m_number 10 reads the range for 10 levels, while 1 or 62 falls back
    // to the copy's m_num_contours.
    if (m_autoStage->isChecked()) {
        m_minimum = m_stageRange[0];
        m_maximum = m_stageRange[1];
    } else if (m_autoAllStages->isChecked()) {
        m_minimum = m_allStagesRange[0];
        m_maximum = m_allStagesRange[1];
    }
    // ApplyRange writes the levels, interval mode and range into the copy. The scheme name is
    // stored together with whether its list entry is built in.
    contourpanel::ApplyRange(m_copy, m_number, byInterval, m_minimum, m_maximum, m_interval);
    m_copy.SetSchemeName(m_schemes->currentText(),
                         m_schemeList.IsBuiltIn(m_schemes->currentIndex()));
    // The fields are refreshed with the values as applied, such as an automatic range that
    // replaced typed numbers.
    DataToControls();
    // Without a target or view, the copy stays in the panel and the apply still counts as done.
    if (!m_target || !m_view)
        return true;
    *m_target = m_copy;
    // The redraw and the query recomputation come after the copy, so both see the new settings.
    m_view->Invalidate(true);
    m_view->RecomputeQueries();
    return true;
}

void CVexeloContourOptionsDlg::OnOK()
{
    // A refused number keeps the panel open; OnApply reads the controls again, and the panel
    // closes only on its success.
    if (!DataFromControls())
        return;
    if (OnApply())
        DestroyWindow();
}
