/*
 * A rollup panel of contour controls that edits m_copy, a private copy of a results window's
 * contour settings. Each click writes its choice into m_copy and then calls UpdateControls, which
 * writes m_copy back into every control and sets which controls are enabled. The count and the two
 * range edits are read only on demand, through DataFromControls, into the m_*_edit fields. Apply
 * writes those fields into m_copy, computes its colours and copies it over the window's settings.
 * LoadFromSettings must run after Attach before the panel shows the window's values.
 */
#include "dialogs/contour_options_page.h"

#include "document/lumiscope_doc.h"
#include "framework/app/main_window_link.h"
#include "framework/app/module_dialogs.h"
#include "views/results_view.h"
#include "widgets/data_exchange.h"

#include <QCheckBox>
#include <QColorDialog>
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

// The object name is the id as decimal text, so a control can be looked up again with findChild by
// that text, as the contour panel helpers do.
template<class W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// The built-in schemes in the order of the list.
const std::pair<const char *, int> kSchemes[] = {
    {"16 color display", 6045},
    {"DOS style", contour::kSchemeDos},
    {"Hot to Cold", contour::kSchemeHotToCold},
    {"Cold to Hot", contour::kSchemeColdToHot},
    {"Hot Spots", contour::kSchemeHotSpots},
    {"Photo-E", contour::kSchemePhotoE},
    {"Black to white", contour::kSchemeBlackToWhite},
    {"Black Lines", contour::kSchemeBlackLines},
    {"Kestrelix 3D", contour::kSchemeKestrelix},
};

// DBL_MAX marks a range as not known and shows as an empty edit; any other value uses up to 12
// significant digits, so 0.1 shows as "0.1" and 1e20 as "1e+20".
QString RangeNumber(double value)
{
    return value == DBL_MAX ? QString() : QString::asprintf("%.12g", value);
}

// A range edit: empty while the range is not known yet, which reads back as not known. A typed
// number is bounded so that the range's width and interval stay finite (and the largest double,
// which stands for not known, is never taken from a typed number).
bool ReadRange(QLineEdit *edit, double &value)
{
    // Trimming first means an edit holding only spaces also reads back as not known.
    if (edit->text().trimmed().isEmpty()) {
        value = DBL_MAX;
        return true;
    }
    return dataexchange::ReadBoundedNumber(edit, dataexchange::kLargestCoordinate, value);
}

} // namespace

// The controls are built here, so every control pointer is set before OnInitDialog or any Attach
// call uses them.
CContourOptionsPage::CContourOptionsPage(QWidget *parent, CLumiscopeDoc *document)
    : CModeless_Rollup_Dialog(kTemplateId, parent, true)
    , m_pDoc(document)
{
    SetCaptionName(QString::fromLatin1(kRollupName));
    setWindowTitle(QStringLiteral("Contour Options"));
    BuildControls();
}

CContourOptionsPage::~CContourOptionsPage() = default;

int CContourOptionsPage::SchemeOfIndex(int index)
{
    // A negative index, which is what the combo reports when nothing is selected, also gives
    // kSchemeNone.
    if (index < 0 || index >= int(std::size(kSchemes)))
        return contour::kSchemeNone;
    return kSchemes[index].second;
}

int CContourOptionsPage::IndexOfScheme(int scheme)
{
    // A linear search in list order, so the first entry wins if two rows share a scheme id.
    for (int i = 0; i < int(std::size(kSchemes)); ++i)
        if (kSchemes[i].second == scheme)
            return i;
    return 0;
}

void CContourOptionsPage::BuildControls()
{
    auto *layout = new QVBoxLayout(GetClientArea());

    auto *mode = new QGroupBox(QStringLiteral("Mode"));
    auto *modeLayout = new QHBoxLayout(mode);
    // The modes and modeIds arrays are parallel: entry i of one must match entry i of the other.
    const std::pair<int, const char *> modes[]
        = {{kOff, "Off"}, {kLines, "Lines"}, {kFilled, "Filled"}, {kMaterials, "Materials"}};
    const int modeIds[]
        = {contour::kModeOff, contour::kModeLines, contour::kModeFilled, contour::kModeMaterials};
    for (int i = 0; i < 4; ++i) {
        auto *button
            = Named(new QRadioButton(QString::fromLatin1(modes[i].second)), modes[i].first);
        // Auto-exclusion is off, so the buttons do not uncheck each other. RefreshControls checks
        // only the button that matches m_copy, which also re-checks a button that a click on it
        // had just unchecked.
        button->setAutoExclusive(false);
        modeLayout->addWidget(button);
        m_modes.emplace_back(button, modeIds[i]);
        connect(button, &QRadioButton::clicked, this, [this, id = modeIds[i]] {
            m_copy.m_contour_mode = id;
            UpdateControls();
        });
    }
    layout->addWidget(mode);

    m_formatGroup = Named(new QGroupBox(QStringLiteral("Format")), kFormatGroup);
    auto *formatLayout = new QGridLayout(m_formatGroup);
    m_customRadio = Named(new QRadioButton(QStringLiteral("Custom")), kCustom);
    m_autoFormatRadio = Named(new QRadioButton(QStringLiteral("Auto-Format")), kAutoFormat);
    for (QRadioButton *button : {m_customRadio, m_autoFormatRadio})
        button->setAutoExclusive(false);
    m_schemes = Named(new QComboBox, kSchemeCombo);
    // The rows follow kSchemes order, which is what lets SchemeOfIndex turn a row index into a
    // scheme id.
    for (const auto &[name, id] : kSchemes)
        m_schemes->addItem(QString::fromLatin1(name));
    formatLayout->addWidget(m_customRadio, 0, 0);
    formatLayout->addWidget(m_autoFormatRadio, 1, 0);
    formatLayout->addWidget(m_schemes, 1, 1);
    layout->addWidget(m_formatGroup);
    // Custom only sets the flag. Auto-Format applies the scheme shown in the list through
    // OnSchemeChanged, so the copy takes that scheme's colours at once.
    connect(m_customRadio, &QRadioButton::clicked, this, [this] {
        m_copy.m_custom_colours = true;
        UpdateControls();
    });
    connect(m_autoFormatRadio, &QRadioButton::clicked, this, [this] {
        m_copy.m_custom_colours = false;
        OnSchemeChanged();
    });
    // activated fires only when the user picks a row, not when RefreshControls sets the index, so
    // refreshing the list does not re-apply a scheme.
    connect(m_schemes, &QComboBox::activated, this, &CContourOptionsPage::OnSchemeChanged);

    m_numberGroup = Named(new QGroupBox(QStringLiteral("Number")), kNumberGroup);
    auto *numberLayout = new QHBoxLayout(m_numberGroup);
    // The count edit has no handler; its text is read only by DataFromControls.
    m_numberEdit = Named(new QLineEdit, kNumber);
    numberLayout->addWidget(m_numberEdit);
    layout->addWidget(m_numberGroup);

    m_rangeGroup = Named(new QGroupBox(QStringLiteral("Contour Range")), kRangeGroup);
    auto *rangeLayout = new QGridLayout(m_rangeGroup);
    m_minLabel = Named(new QLabel(QStringLiteral("Min")), kMinimumLabel);
    m_maxLabel = Named(new QLabel(QStringLiteral("Max")), kMaximumLabel);
    m_minEdit = Named(new QLineEdit, kMinimum);
    m_maxEdit = Named(new QLineEdit, kMaximum);
    m_autoRange = Named(new QPushButton(QStringLiteral("Auto Range")), kAutoRange);
    // Auto-default is off so that Enter in an edit goes to Done, the default button, and not to
    // this button.
    m_autoRange->setAutoDefault(false);
    m_consistency = Named(new QComboBox, kConsistency);
    m_consistency->addItems(
        {QStringLiteral("Consistent Between Stages"), QStringLiteral("Each Stage Independent")});
    m_lockRange = Named(new QCheckBox(QStringLiteral("Lock Range")), kLockRange);
    rangeLayout->addWidget(m_minLabel, 0, 0);
    rangeLayout->addWidget(m_minEdit, 0, 1);
    rangeLayout->addWidget(m_maxLabel, 1, 0);
    rangeLayout->addWidget(m_maxEdit, 1, 1);
    rangeLayout->addWidget(m_autoRange, 2, 0, 1, 2);
    rangeLayout->addWidget(m_consistency, 3, 0, 1, 2);
    rangeLayout->addWidget(m_lockRange, 4, 0, 1, 2);
    layout->addWidget(m_rangeGroup);
    connect(m_autoRange, &QPushButton::clicked, this, &CContourOptionsPage::OnAutoRange);
    // Row 1 means each stage independent; any other row means consistent. The enables do not
    // depend on this choice, so there is no refresh.
    connect(m_consistency, &QComboBox::activated, this, [this](int index) {
        m_copy.m_range_consistency
            = index == 1 ? contour::kRangeEachStage : contour::kRangeConsistent;
    });
    connect(m_lockRange, &QCheckBox::clicked, this, &CContourOptionsPage::OnLockRange);

    m_exponential
        = Named(new QCheckBox(QStringLiteral("Exponential notation in the legend (e.g. 1.2 e-06)")),
                kExponential);
    layout->addWidget(m_exponential);
    connect(m_exponential, &QCheckBox::clicked, this, &CContourOptionsPage::OnExponential);

    m_generationGroup = Named(new QGroupBox(QStringLiteral("Color Generation")), kGenerationGroup);
    auto *generation = new QVBoxLayout(m_generationGroup);
    const struct
    {
        int id;
        const char *text;
        int method;
    } methods[]
        = {{kDistinctDos, "Distinct - DOS style", contour::kMethodDistinctDos},
           {kDistinct16, "Distinct - 16 color", contour::kMethodDistinct16},
           {kDistinctKestrelix, "Distinct - Kestrelix3D", contour::kMethodDistinctKestrelix},
           {kAlternate, "Alternate", contour::kMethodAlternate},
           {kInterpolate, "Interpolate", contour::kMethodInterpolate}};
    // Each method button works like the mode buttons. The swatches are repainted before the
    // controls, because the colours shown can depend on the method.
    for (const auto &m : methods) {
        auto *button = Named(new QRadioButton(QString::fromLatin1(m.text)), m.id);
        button->setAutoExclusive(false);
        generation->addWidget(button);
        m_methods.emplace_back(button, m.method);
        connect(button, &QRadioButton::clicked, this, [this, method = m.method] {
            m_copy.m_colour_method = method;
            PaintSwatches();
            UpdateControls();
        });
    }
    layout->addWidget(m_generationGroup);

    m_methodGroup = Named(new QGroupBox(QStringLiteral("Method")), kMethodGroup);
    auto *methodLayout = new QHBoxLayout(m_methodGroup);
    m_interpolation = Named(new QComboBox, kInterpolation);
    m_interpolation->addItems(
        {QStringLiteral("RGB"), QStringLiteral("HSL Acute"), QStringLiteral("HSL Obtuse")});
    methodLayout->addWidget(m_interpolation);
    layout->addWidget(m_methodGroup);
    connect(m_interpolation, &QComboBox::activated, this, [this](int index) {
        // Row 1 is HSL acute, row 2 is HSL obtuse, and any other row is RGB. RefreshControls maps
        // the values back the same way.
        m_copy.m_interpolation = index == 1 ? contour::kInterpolateHslAcute
            : index == 2                    ? contour::kInterpolateHslObtuse
                                            : contour::kInterpolateRgb;
        UpdateControls();
    });

    m_coloursGroup = Named(new QGroupBox(QStringLiteral("Colors")), kColoursGroup);
    auto *colours = new QHBoxLayout(m_coloursGroup);
    // Swatch and change are references, so the lambda sets the member pointers that the later
    // connects and PaintSwatches use.
    const auto colourGroup = [&](int groupId, const char *title, int swatchId, int changeId,
                                 QLabel *&swatch, QPushButton *&change) {
        auto *group = Named(new QGroupBox(QString::fromLatin1(title)), groupId);
        auto *inner = new QVBoxLayout(group);
        // The swatch is a label that fills its own background, so PaintSwatches only has to set
        // its Window colour.
        swatch = Named(new QLabel, swatchId);
        swatch->setMinimumSize(32, 16);
        swatch->setAutoFillBackground(true);
        change = Named(new QPushButton(QStringLiteral("Change...")), changeId);
        change->setAutoDefault(false);
        inner->addWidget(swatch);
        inner->addWidget(change);
        colours->addWidget(group);
        return group;
    };
    m_minColourGroup = colourGroup(kMinColourGroup, "Minimum color", kMinSwatch, kChangeMin,
                                   m_minSwatch, m_changeMin);
    m_maxColourGroup = colourGroup(kMaxColourGroup, "Maximum color", kMaxSwatch, kChangeMax,
                                   m_maxSwatch, m_changeMax);
    layout->addWidget(m_coloursGroup);
    // True picks the minimum colour and false the maximum.
    connect(m_changeMin, &QPushButton::clicked, this, [this] { OnChangeColour(true); });
    connect(m_changeMax, &QPushButton::clicked, this, [this] { OnChangeColour(false); });

    auto *buttons = new QHBoxLayout;
    auto *apply = Named(new QPushButton(QStringLiteral("Apply")), kApply);
    apply->setAutoDefault(false);
    auto *done = Named(new QPushButton(QStringLiteral("Done")), kDone);
    done->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(done);
    layout->addLayout(buttons);
    // Apply's bool result is dropped here. A refused edit simply leaves the window's settings as
    // they were.
    connect(apply, &QPushButton::clicked, this, &CContourOptionsPage::Apply);
    connect(done, &QPushButton::clicked, this, &CContourOptionsPage::OnOK);

    // This sets the first checked and enabled states from m_copy's starting values, and seeds the
    // m_*_edit fields.
    UpdateControls();
}

bool CContourOptionsPage::OnInitDialog()
{
    CModeless_Rollup_Dialog::OnInitDialog();
    LoadState();
    return true;
}

void CContourOptionsPage::Attach(CContourSettings *settings, CLumiscopeView *view, bool reversed)
{
    // m_reversed is kept for Apply, which passes it to ComputeContourColours.
    CAttachedSettings<CContourSettings>::Attach(settings, view);
    m_reversed = reversed;
}

void CContourOptionsPage::SetDocument(CLumiscopeDoc *document)
{
    m_pDoc = document;
    // Only the three edits are rewritten, from the last read values, not from m_copy. The new
    // document only changes the enables the next time EnableControls runs.
    DataToControls();
}

void CContourOptionsPage::LoadFromSettings()
{
    // Nothing is refreshed when TakeAttachedSettings reports no settings, so the controls keep
    // what they showed before.
    if (!TakeAttachedSettings())
        return;
    UpdateControls();
    PaintSwatches();
}

void CContourOptionsPage::UpdateControls()
{
    // RefreshControls runs before EnableControls, and then the m_*_edit fields are reset from
    // m_copy. A later DataToControls therefore shows the copy's values and not older typed ones.
    RefreshControls();
    EnableControls();
    m_max_edit = m_copy.m_maximum;
    m_min_edit = m_copy.m_minimum;
    m_num_contours_edit = m_copy.m_num_contours;
}

// This overwrites the text of the count and range edits with m_copy's values, so any typing not
// yet read is replaced.
void CContourOptionsPage::RefreshControls()
{
    const CContourSettings &s = m_copy;
    for (const auto &[button, mode] : m_modes)
        button->setChecked(s.m_contour_mode == mode);
    for (const auto &[button, method] : m_methods)
        button->setChecked(s.m_colour_method == method);
    m_interpolation->setCurrentIndex(s.m_interpolation == contour::kInterpolateHslAcute        ? 1
                                         : s.m_interpolation == contour::kInterpolateHslObtuse ? 2
                                                                                               : 0);
    m_schemes->setCurrentIndex(IndexOfScheme(s.m_scheme_id));
    m_consistency->setCurrentIndex(s.m_range_consistency == contour::kRangeEachStage ? 1 : 0);
    m_customRadio->setChecked(s.m_custom_colours);
    m_autoFormatRadio->setChecked(!s.m_custom_colours);
    m_lockRange->setChecked(s.m_lock_range);
    m_exponential->setChecked(s.m_exponential_legend);
    m_numberEdit->setText(QString::asprintf("%d", s.m_num_contours));
    m_minEdit->setText(RangeNumber(s.m_minimum));
    m_maxEdit->setText(RangeNumber(s.m_maximum));
}

// For example, with mode Filled, method Distinct 16 and custom colours on: shown is true and
// interp is false. Generation and Number are enabled, but Method and all the colour controls are
// off, and the scheme list is off because custom is set. With mode Off or Materials, shown is
// false and all of these controls are disabled.
void CContourOptionsPage::EnableControls()
{
    const CContourSettings &s = m_copy;
    const bool shown
        = s.m_contour_mode == contour::kModeLines || s.m_contour_mode == contour::kModeFilled;
    const bool interp = shown
        && (s.m_colour_method == contour::kMethodInterpolate
            || s.m_colour_method == contour::kMethodAlternate);
    const bool custom = s.m_custom_colours;
    const bool locked = s.m_lock_range;
    // With no document, multi is false, so the consistency list stays disabled.
    const bool multi = m_pDoc && m_pDoc->get_max_num_stages(false) > 1;
    for (QWidget *w : std::initializer_list<QWidget *> {m_changeMin, m_changeMax, m_maxColourGroup,
                                                        m_minColourGroup, m_coloursGroup})
        w->setEnabled(custom && interp);
    m_generationGroup->setEnabled(custom && shown);
    m_methodGroup->setEnabled(custom && shown && s.m_colour_method == contour::kMethodInterpolate);
    m_numberGroup->setEnabled(custom && shown);
    for (QWidget *w :
         std::initializer_list<QWidget *> {m_rangeGroup, m_minLabel, m_maxLabel, m_lockRange,
                                           m_customRadio, m_autoFormatRadio, m_formatGroup})
        w->setEnabled(shown);
    // The groups hold their controls: the inner rules follow once a group is on.
    m_minEdit->setEnabled(shown && !locked);
    m_maxEdit->setEnabled(shown && !locked);
    m_autoRange->setEnabled(shown && !locked);
    m_consistency->setEnabled(shown && !locked && multi);
    m_schemes->setEnabled(shown && !custom);
    m_customRadio->setEnabled(shown);
    m_autoFormatRadio->setEnabled(shown);
}

void CContourOptionsPage::DataToControls()
{
    // This mirrors DataFromControls: the count uses plain integer text, and the range uses
    // RangeNumber so that a range not known shows as empty.
    m_numberEdit->setText(QString::number(m_num_contours_edit));
    m_minEdit->setText(RangeNumber(m_min_edit));
    m_maxEdit->setText(RangeNumber(m_max_edit));
}

bool CContourOptionsPage::DataFromControls()
{
    int number = 0;
    double minimum = 0, maximum = 0;
    // The edits are read in the order count, maximum, minimum, and reading stops at the first
    // refusal. The count must be between 2 and 60.
    if (!dataexchange::ReadInt(m_numberEdit, 2, 60, number) || !ReadRange(m_maxEdit, maximum)
        || !ReadRange(m_minEdit, minimum))
        return false;
    // The members change only after all three edits are accepted, so a refusal leaves every stored
    // value as it was.
    m_num_contours_edit = number;
    m_max_edit = maximum;
    m_min_edit = minimum;
    return true;
}

void CContourOptionsPage::PaintSwatches()
{
    const auto paint = [](QLabel *swatch, QBX_Colour colour) {
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, ColourToQColor(colour));
        swatch->setPalette(palette);
        swatch->update();
    };
    // While m_working is false the swatches are left as they are.
    if (!m_working)
        return;
    paint(m_minSwatch, m_copy.MinColourForDisplay());
    paint(m_maxSwatch, m_copy.MaxColourForDisplay());
}

void CContourOptionsPage::OnSchemeChanged()
{
    const int scheme = SchemeOfIndex(m_schemes->currentIndex());
    m_copy.SetScheme(scheme);
    // Choosing Black Lines also forces the Lines mode.
    if (scheme == contour::kSchemeBlackLines)
        m_copy.m_contour_mode = contour::kModeLines;
    PaintSwatches();
    UpdateControls();
}

void CContourOptionsPage::OnLockRange()
{
    // The lock flips only when every edit reads. When locking, the typed range is stored first, so
    // the locked range is what the edits showed. On a refusal, UpdateControls puts the check box
    // back to m_copy's unchanged state.
    if (DataFromControls()) {
        if (!m_copy.m_lock_range)
            m_copy.SetDataRange(m_min_edit, m_max_edit);
        m_copy.m_lock_range = !m_copy.m_lock_range;
    }
    UpdateControls();
}

void CContourOptionsPage::OnExponential()
{
    // The flag flips only when the edits read; otherwise UpdateControls undoes the box's own
    // toggle.
    if (DataFromControls())
        m_copy.m_exponential_legend = !m_copy.m_exponential_legend;
    UpdateControls();
}

void CContourOptionsPage::OnAutoRange()
{
    if (CLumiscopeView *view = m_view.data()) {
        // Both ends start as DBL_MAX. If the view leaves either one at DBL_MAX, the copy's range
        // is not changed.
        double minimum = DBL_MAX, maximum = DBL_MAX;
        view->GetContourDataRange(true, minimum, maximum);
        if (minimum != DBL_MAX && maximum != DBL_MAX)
            m_copy.SetDataRange(minimum, maximum);
    }
    UpdateControls();
}

void CContourOptionsPage::OnChangeColour(bool minimum)
{
    // This is a reference into m_copy, so an accepted colour changes the copy directly. It reaches
    // the window only on Apply.
    QBX_Colour &colour = minimum ? m_copy.m_min_colour : m_copy.m_max_colour;
    QColorDialog dialog(ColourToQColor(colour), this);
    dialog.setObjectName(QStringLiteral("colourDialog"));
    // Cancelling, or an invalid colour, leaves the colour unchanged.
    if (CDoModal::Run(dialog) != CDoModal::kOk || !dialog.currentColor().isValid())
        return;
    colour = QColorToColour(dialog.currentColor());
    PaintSwatches();
}

bool CContourOptionsPage::Apply()
{
    const bool read = DataFromControls();
    if (read) {
        // The range is set before the colours are computed, so ComputeContourColours works on the
        // range and count just read.
        m_copy.SetDataRange(m_min_edit, m_max_edit);
        if (m_num_contours_edit > 1 && m_num_contours_edit < 62)
            m_copy.m_num_contours = int(m_num_contours_edit);
        m_copy.ComputeContourColours(m_reversed);
        // Without both a target and a view, the copy is updated but nothing is written back or
        // redrawn.
        if (m_target && m_view) {
            *m_target = m_copy;
            m_view->Invalidate(true);
            m_view->RecomputeQueries();
        }
    }
    // The command box gets the focus even when an edit was refused.
    if (QBX_MainWindowLink *frame = QBX_MainWindowLink::Of(parentWidget()))
        frame->FocusCommandBox();
    return read;
}

void CContourOptionsPage::OnOK()
{
    // A refused edit keeps the panel open. Apply then reads the same edits a second time.
    if (!DataFromControls())
        return;
    Apply();
    DestroyWindow();
}
