/*
 * Builds and runs the modeless contour options panel for slope results. The constructor lays out
 * the range group, the mode buttons and the scheme combo, and wires each control to a handler.
 * Most handlers end in OnApply, so a change reaches the view at once. Numbers pass between the
 * edits and m_number, m_minimum, m_maximum and m_interval through DataToControls and
 * DataFromControls, then into the working copy m_copy. OnApply copies m_copy over m_target when
 * both target and view are set, and LoadFromSettings takes the attached settings and refreshes
 * every control from them.
 */
#include "dialogs/tarno_contour_options_dlg.h"

#include "display/contour_auto_format.h"
#include "document/lumiscope_doc.h"
#include "slope/tarno_results.h"
#include "slope/tarno_wedge_set.h"
#include "views/results_view.h"
#include "widgets/data_exchange.h"
#include "widgets/icon_button.h"

#include <QCheckBox>
#include <QComboBox>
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

// Gives a widget its numeric control id as object name and returns it, so it can be created, named
// and placed in one expression. OnApply relies on these names to match mode buttons.
template<class W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

CTarnoContourOptionsDlg::CTarnoContourOptionsDlg(QWidget *parent)
    : CModeless_Rollup_Dialog(kTemplateId, parent, true)
{
    SetCaptionName(QString::fromLatin1(kRollupName));
    setWindowTitle(QStringLiteral("Contour Options"));
    BuildControls();
}

CTarnoContourOptionsDlg::~CTarnoContourOptionsDlg() = default;

void CTarnoContourOptionsDlg::BuildControls()
{
    auto *layout = new QVBoxLayout(GetClientArea());

    auto *range = Named(new QGroupBox(QStringLiteral("Contour Range")), kRangeGroup);
    auto *rangeLayout = new QGridLayout(range);
    m_minimumEdit = Named(new QLineEdit, kMinimum);
    m_maximumEdit = Named(new QLineEdit, kMaximum);
    m_intervalEdit = Named(new QLineEdit, kInterval);
    m_numberEdit = Named(new QLineEdit, kNumber);
    m_intervalCheck = Named(new QCheckBox, kIntervalCheck);
    rangeLayout->addWidget(Named(new QLabel(QStringLiteral("Min:")), kMinimumLabel), 0, 1);
    rangeLayout->addWidget(m_minimumEdit, 0, 2);
    rangeLayout->addWidget(Named(new QLabel(QStringLiteral("Max:")), kMaximumLabel), 1, 1);
    rangeLayout->addWidget(m_maximumEdit, 1, 2);
    rangeLayout->addWidget(m_intervalCheck, 2, 0, Qt::AlignRight);
    rangeLayout->addWidget(Named(new QLabel(QStringLiteral("Interval:")), kIntervalLabel), 2, 1);
    rangeLayout->addWidget(m_intervalEdit, 2, 2);
    rangeLayout->addWidget(new QLabel(QStringLiteral("Number:")), 3, 1);
    rangeLayout->addWidget(m_numberEdit, 3, 2);
    m_zeroToSix = Named(new QPushButton(QStringLiteral("0 to 6")), kZeroToSix);
    auto *autoRange = Named(new QPushButton(QStringLiteral("Auto Range")), kAutoRange);
    // Auto-default is turned off so that focusing these buttons does not make them the default
    // button in place of Done.
    for (QPushButton *button : {m_zeroToSix, autoRange})
        button->setAutoDefault(false);
    rangeLayout->addWidget(m_zeroToSix, 4, 1);
    rangeLayout->addWidget(autoRange, 4, 2);
    layout->addWidget(range);

    layout->addWidget(contourpanel::BuildModeGroup(
        {{kFilled, "Filled", contour::kModeFilled},
         {kLines, "Lines", contour::kModeLines},
         {kFilledWithLines, "Filled (with lines)", contour::kModeFilledWithLines},
         {kOff, "Off", contour::kModeOff}},
        m_modes));
    // Clicking any mode button applies at once.
    for (const auto &[button, mode] : m_modes)
        connect(button, &QRadioButton::clicked, this, &CTarnoContourOptionsDlg::OnApply);

    // BuildAutoFormatGroup hands back the Define button through this reference; it is connected
    // further down.
    QPushButton *define = nullptr;
    layout->addWidget(contourpanel::BuildAutoFormatGroup(m_schemes, define));

    auto *buttons = new QHBoxLayout;
    auto *apply = Named(new QPushButton(QStringLiteral("Apply")), kApply);
    auto *done = Named(new QPushButton(QStringLiteral("Done")), kDone);
    done->setDefault(true);
    apply->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(done);
    layout->addLayout(buttons);

    connect(apply, &QPushButton::clicked, this, &CTarnoContourOptionsDlg::OnApply);
    connect(done, &QPushButton::clicked, this, &CTarnoContourOptionsDlg::OnOK);
    connect(m_zeroToSix, &QPushButton::clicked, this, &CTarnoContourOptionsDlg::OnZeroToSix);
    connect(autoRange, &QPushButton::clicked, this, &CTarnoContourOptionsDlg::OnAutoRange);
    connect(define, &QPushButton::clicked, this, &CTarnoContourOptionsDlg::OnDefineAutoFormat);
    connect(m_intervalCheck, &QCheckBox::clicked, this,
            [this](bool on) { EnableContourIntervalMode(on); });
    connect(m_schemes, &QComboBox::activated, this, &CTarnoContourOptionsDlg::OnSchemeChange);

    // Opening: interval mode off, the third scheme and "Filled".
    EnableContourIntervalMode(false);
    FillSchemeCombo();
    m_schemes->setCurrentIndex(kDefaultSchemeIndex);
    m_modes.front().first->setChecked(true);
    DataToControls();
}

bool CTarnoContourOptionsDlg::OnInitDialog()
{
    CModeless_Rollup_Dialog::OnInitDialog();
    // Saved state is loaded only after the base class has initialised the window.
    LoadState();
    return true;
}

bool CTarnoContourOptionsDlg::IsGroundwaterBuild() const
{
    return m_document && m_document->IsGroundwaterBuild();
}

void CTarnoContourOptionsDlg::SetDocument(CLumiscopeDoc *document)
{
    m_document = document;
    DataToControls();
}

void CTarnoContourOptionsDlg::FillSchemeCombo()
{
    m_schemeList.Fill(*m_schemes);
}

const CAutoFormat *CTarnoContourOptionsDlg::GetSelectedAutoFormat()
{
    return m_schemeList.Selected(*m_schemes);
}

void CTarnoContourOptionsDlg::ApplyAutoFormat(CContourSettings &settings, const CAutoFormat &scheme)
{
    ::ApplyAutoFormat(settings, scheme);
}

void CTarnoContourOptionsDlg::LoadFromSettings()
{
    if (!TakeAttachedSettings())
        return;
    RefreshControls();
}

void CTarnoContourOptionsDlg::RefreshControls()
{
    // The 0 to 6 preset is hidden in groundwater builds, where Auto Range takes the view's data
    // range instead of a factor-of-safety range.
    m_zeroToSix->setVisible(!IsGroundwaterBuild());
    const int found = m_schemes->findText(m_copy.m_scheme_name, Qt::MatchExactly);
    // A scheme name not found in the combo falls back to index 2 rather than leaving the previous
    // selection.
    m_schemes->setCurrentIndex(found >= 0 ? found : kDefaultSchemeIndex);
    for (const auto &[button, mode] : m_modes)
        button->setChecked(mode == m_copy.m_contour_mode);
    m_intervalCheck->setChecked(m_copy.m_range_by_interval);
    m_number = m_copy.m_num_contours;
    m_minimum = m_copy.m_minimum;
    m_maximum = m_copy.m_maximum;
    m_interval = m_copy.m_interval;
    DataToControls();
    // Interval mode is set after the numbers are shown, so the enabled state of the edits follows
    // the stored flag.
    EnableContourIntervalMode(m_copy.m_range_by_interval);
}

void CTarnoContourOptionsDlg::EnableContourIntervalMode(bool on)
{
    contourpanel::EnableIntervalMode(*this, on);
}

void CTarnoContourOptionsDlg::OnSchemeChange()
{
    const CAutoFormat *scheme = GetSelectedAutoFormat();
    if (!scheme)
        return;
    // A scheme sets the mode buttons and contour count, then applies. OnApply reads the mode back
    // from the buttons, so the checked state set here decides the stored mode.
    for (const auto &[button, mode] : m_modes)
        button->setChecked(mode == scheme->GetMode());
    m_number = scheme->GetNumContours();
    m_numberEdit->setText(QString::number(m_number));
    ApplyAutoFormat(m_copy, *scheme);
    OnApply();
}

void CTarnoContourOptionsDlg::OnDefineAutoFormat()
{
    if (m_schemeList.Define(*m_schemes, this))
        OnSchemeChange();
}

void CTarnoContourOptionsDlg::OnZeroToSix()
{
    m_intervalCheck->setChecked(false);
    EnableContourIntervalMode(false);
    m_minimumEdit->setText(QStringLiteral("0"));
    m_maximumEdit->setText(QStringLiteral("6"));
    OnApply();
}

void CTarnoContourOptionsDlg::OnAutoRange()
{
    if (!m_document)
        return;
    double low = 0, high = 10;
    // The range comes from the view's data in a groundwater build, else from the slope surfaces'
    // factor-of-safety range, else from the wedges'. With none of them the edits stay unchanged.
    // The 0 and 10 starting values show only if a getter leaves them untouched.
    if (IsGroundwaterBuild()) {
        if (!m_view)
            return;
        m_view->GetDataRange(low, high, true);
    } else if (const CTarnoResults *surfaces = m_document->GetSlopeSurfaces()) {
        surfaces->GetFSRange(low, high);
    } else if (const CTarnoWedgeSet *wedges = m_document->GetSlopeWedges()) {
        wedges->GetFactorOfSafetyRange(low, high);
    } else {
        return;
    }
    // Results without a valid factor of safety have no range to show.
    if (low == DBL_MAX || high == DBL_MAX || high == -DBL_MAX)
        return;
    // Interval mode is turned off before the limits are written, as in OnZeroToSix.
    m_intervalCheck->setChecked(false);
    EnableContourIntervalMode(false);
    // %g gives short text, for example 1.25 rather than 1.250000, which DataFromControls then
    // reads back inside OnApply.
    m_minimumEdit->setText(QString::asprintf("%g", low));
    m_maximumEdit->setText(QString::asprintf("%g", high));
    OnApply();
}

void CTarnoContourOptionsDlg::DataToControls()
{
    dataexchange::ShowContourRange(m_numberEdit, m_minimumEdit, m_maximumEdit, m_intervalEdit,
                                   m_number, m_minimum, m_maximum, m_interval);
}

bool CTarnoContourOptionsDlg::DataFromControls()
{
    return dataexchange::ReadContourRange(m_numberEdit, m_minimumEdit, m_maximumEdit,
                                          m_intervalEdit, m_number, m_minimum, m_maximum,
                                          m_interval);
}

bool CTarnoContourOptionsDlg::OnApply()
{
    // A value the edits cannot supply stops the apply before anything in m_copy changes.
    if (!DataFromControls())
        return false;
    // Groundwater builds always store a custom range.
    if (IsGroundwaterBuild())
        m_copy.m_range_mode = contour::kRangeCustom;
    // The mode is taken from a checked button whose object name matches one of these ids; when
    // none is checked, m_copy keeps its mode.
    for (const int id : {kFilled, kLines, kOff, kFilledWithLines})
        for (const auto &[button, mode] : m_modes)
            if (button->objectName() == QString::number(id) && button->isChecked())
                m_copy.m_contour_mode = mode;
    const bool byInterval = m_intervalCheck->isChecked();
    contourpanel::ApplyRange(m_copy, m_number, byInterval, m_minimum, m_maximum, m_interval);
    m_copy.m_range_by_interval = byInterval;
    // The scheme is stored by name with a built-in flag, and RefreshControls looks it up by the
    // same exact name.
    m_copy.SetSchemeName(m_schemes->currentText(),
                         m_schemeList.IsBuiltIn(m_schemes->currentIndex()));
    DataToControls();
    // Without an attached target or view, the working copy is updated but nothing is shown, and
    // the call still returns true.
    if (!m_target || !m_view)
        return true;
    *m_target = m_copy;
    m_view->Invalidate(true);
    m_view->RefreshQueryEntities();
    return true;
}

void CTarnoContourOptionsDlg::OnOK()
{
    // DataFromControls runs here and again inside OnApply; the panel is destroyed only when the
    // apply succeeds.
    if (!DataFromControls())
        return;
    if (OnApply())
        DestroyWindow();
}
