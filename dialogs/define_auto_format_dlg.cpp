/*
 * Edits the caller's CAutoFormat in place. Clicks on the mode radios, the out-of-range checks, the
 * Add and Delete buttons, and the entry pattern and colour controls write straight into the
 * format. EnableControls then sets the checks, the radios and the enabled groups from the format,
 * so the format holds all the state. The entry list keeps one placeholder row per custom entry.
 * OnInitDialog loads the controls from the format. OnSave checks the entries and asks for a path.
 * WriteAutoFormatFile then writes a copy that takes the number, mode, method and colours from the
 * controls, and it replaces the format only when the write succeeds.
 */
#include "dialogs/define_auto_format_dlg.h"

#include "display/auto_format.h"
#include "display/contour_settings.h"
#include "display/data_folders.h"
#include "framework/app/message_box.h"
#include "widgets/colour_picker.h"
#include "widgets/file_dialog.h"
#include "widgets/icon_button.h"
#include "widgets/owner_draw_lists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Gives the control its id as a decimal object name and returns the same pointer, so a control is
// built, named and stored in one expression.
template<class W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

CDefineAutoFormatDlg::CDefineAutoFormatDlg(CAutoFormat *format, QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
    , m_format(format)
{
    setWindowTitle(QStringLiteral("Define Auto Format"));
    auto *layout = new QVBoxLayout(this);

    auto *interpolation = new QGroupBox;
    auto *interpolationLayout = new QGridLayout(interpolation);
    m_interpolate = Named(new QRadioButton(QStringLiteral("Interpolate")), kInterpolate);
    auto *minLabel = Named(new QLabel(QStringLiteral("Minimum Colour:")), kMinColourLabel);
    auto *maxLabel = Named(new QLabel(QStringLiteral("Maximum Colour:")), kMaxColourLabel);
    m_minColour = Named(new CColourPicker, kMinColour);
    m_maxColour = Named(new CColourPicker, kMaxColour);
    auto *methodLabel = Named(new QLabel(QStringLiteral("Interpolation Method:")), kMethodLabel);
    m_method = Named(new QComboBox, kMethod);
    m_method->addItems(
        {QStringLiteral("RGB"), QStringLiteral("HSL Acute"), QStringLiteral("HSL Obtuse")});
    interpolationLayout->addWidget(m_interpolate, 0, 0, 1, 2);
    interpolationLayout->addWidget(minLabel, 1, 0);
    interpolationLayout->addWidget(m_minColour, 1, 1);
    interpolationLayout->addWidget(maxLabel, 2, 0);
    interpolationLayout->addWidget(m_maxColour, 2, 1);
    interpolationLayout->addWidget(methodLabel, 3, 0);
    interpolationLayout->addWidget(m_method, 3, 1);
    layout->addWidget(interpolation);
    // EnableControls enables these only while interpolating. The "Interpolate" radio itself stays
    // out of the group so that the user can always switch back.
    m_interpolationGroup = {minLabel, maxLabel, methodLabel, m_minColour, m_maxColour, m_method};

    auto *custom = new QGroupBox;
    auto *customLayout = new QGridLayout(custom);
    m_custom = Named(new QRadioButton(QStringLiteral("Custom")), kCustom);
    m_entries = Named(new COwnerDrawListBox, kEntries);
    auto *entryLabel = Named(new QLabel(QStringLiteral("Colour:")), kEntryColourLabel);
    m_entryColour = Named(new CColourPicker, kEntryColour);
    auto *patternLabel = Named(new QLabel(QStringLiteral("Pattern:")), kPatternLabel);
    m_pattern = Named(new COwnerDrawStyleCombo, kPattern);
    auto *add = Named(new CIconButton(QStringLiteral("Add")), kAdd);
    auto *remove = Named(new CIconButton(QStringLiteral("Delete")), kDelete);
    customLayout->addWidget(m_custom, 0, 0, 1, 3);
    customLayout->addWidget(m_entries, 1, 0, 4, 1);
    customLayout->addWidget(entryLabel, 1, 1);
    customLayout->addWidget(m_entryColour, 1, 2);
    customLayout->addWidget(patternLabel, 2, 1);
    customLayout->addWidget(m_pattern, 2, 2);
    customLayout->addWidget(add, 3, 1);
    customLayout->addWidget(remove, 3, 2);
    layout->addWidget(custom);
    // The same for custom mode: m_custom is left out so that it stays clickable while the group is
    // disabled.
    m_customGroup = {m_entries, entryLabel, m_entryColour, patternLabel, m_pattern, add, remove};

    auto *general = new QGridLayout;
    general->addWidget(new QLabel(QStringLiteral("Number of contours:")), 0, 0);
    m_number = Named(new QComboBox, kNumber);
    general->addWidget(m_number, 0, 1);
    general->addWidget(new QLabel(QStringLiteral("Mode:")), 1, 0);
    m_mode = Named(new QComboBox, kMode);
    m_mode->addItems(
        {QStringLiteral("Filled"), QStringLiteral("Lines"), QStringLiteral("Filled (with lines)")});
    general->addWidget(m_mode, 1, 1);
    // The out-of-range colours are kept in the file but not offered here.
    m_aboveCheck = Named(new QCheckBox(QStringLiteral("Above Max:")), kAboveMaxCheck);
    m_belowCheck = Named(new QCheckBox(QStringLiteral("Below Min:")), kBelowMinCheck);
    m_betweenCheck = Named(new QCheckBox(QStringLiteral("Between Fill:")), kBetweenFillCheck);
    m_aboveColour = Named(new CColourPicker, kAboveMaxColour);
    m_belowColour = Named(new CColourPicker, kBelowMinColour);
    m_betweenColour = Named(new CColourPicker, kBetweenFillColour);
    // The three check-and-colour pairs take rows 2 to 4, below the number and mode rows. Although
    // they are hidden, EnableControls still keeps them in step with the format.
    int row = 2;
    for (auto [check, colour] :
         {std::pair {m_aboveCheck, m_aboveColour}, std::pair {m_belowCheck, m_belowColour},
          std::pair {m_betweenCheck, m_betweenColour}}) {
        general->addWidget(check, row, 0);
        general->addWidget(colour, row++, 1);
        check->hide();
        colour->hide();
    }
    layout->addLayout(general);

    auto *buttons = new QHBoxLayout;
    auto *save = Named(new CIconButton(QStringLiteral("Save...")), kSave);
    auto *cancel = Named(new CIconButton(QStringLiteral("Cancel")), kCancel);
    // Cancel is the default button, so pressing Enter leaves without saving rather than opening
    // the file dialog.
    cancel->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // The radio writes the flag into the format; EnableControls then checks the radios from the
    // format, which also unchecks the other one.
    connect(m_custom, &QRadioButton::clicked, this, [this] {
        m_format->SetInterpolating(false);
        EnableControls();
    });
    connect(m_interpolate, &QRadioButton::clicked, this, [this] {
        m_format->SetInterpolating(true);
        EnableControls();
    });
    // The click flips the format's flag instead of reading the box. EnableControls then sets the
    // box from the format, so box and format cannot drift apart.
    connect(m_aboveCheck, &QCheckBox::clicked, this, [this] {
        m_format->SetAboveMaxOn(!m_format->IsAboveMaxOn());
        EnableControls();
    });
    connect(m_belowCheck, &QCheckBox::clicked, this, [this] {
        m_format->SetBelowMinOn(!m_format->IsBelowMinOn());
        EnableControls();
    });
    connect(m_betweenCheck, &QCheckBox::clicked, this, [this] {
        m_format->SetBetweenFillOn(!m_format->IsBetweenFillOn());
        EnableControls();
    });
    connect(add, &QPushButton::clicked, this, &CDefineAutoFormatDlg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CDefineAutoFormatDlg::OnDelete);
    connect(m_entries, &QListWidget::currentRowChanged, this,
            &CDefineAutoFormatDlg::OnEntrySelected);
    connect(m_pattern, &QComboBox::activated, this, &CDefineAutoFormatDlg::OnPatternChanged);
    connect(m_entryColour, &CColourPicker::colourPicked, this,
            &CDefineAutoFormatDlg::OnEntryColourPicked);
    connect(save, &QPushButton::clicked, this, &CDefineAutoFormatDlg::OnSave);
    connect(cancel, &QPushButton::clicked, this, &CDefineAutoFormatDlg::reject);
}

CDefineAutoFormatDlg::~CDefineAutoFormatDlg() = default;

bool CDefineAutoFormatDlg::OnInitDialog()
{
    CTipsDialog::OnInitDialog();
    // The list holds "2" to "60", so a contour count n sits at index n − 2.
    for (int n = kMinContours; n <= kMaxContours; ++n)
        m_number->addItem(QString::asprintf("%d", n));
    // For example, a format with 12 contours selects index 10.
    m_number->setCurrentIndex(m_format->GetNumContours() - kMinContours);
    m_minColour->SetColour(m_format->GetMinColour());
    m_maxColour->SetColour(m_format->GetMaxColour());
    m_betweenColour->SetColour(m_format->GetBetweenFillColour());
    m_aboveColour->SetColour(m_format->GetAboveMaxColour());
    m_belowColour->SetColour(m_format->GetBelowMinColour());
    const bool customEntries = !m_format->IsInterpolating() && m_format->GetEntryCount() > 0;
    // For a custom format with entries, the entry picker starts at the first entry's colour.
    // Otherwise it starts at kDefaultEntryColour.
    m_entryColour->SetColour(customEntries ? m_format->GetEntryColour(0) : kDefaultEntryColour);
    EnableControls();
    const int interpolation = m_format->GetInterpolation();
    // Index 0 is RGB, 1 is HSL Acute and 2 is HSL Obtuse; any other stored method shows as RGB.
    m_method->setCurrentIndex(interpolation == contour::kInterpolateHslAcute        ? 1
                                  : interpolation == contour::kInterpolateHslObtuse ? 2
                                                                                    : 0);
    m_entries->SetAutoFormat(m_format);
    m_pattern->SetAutoFormat(m_format);
    m_pattern->FillPatterns();
    // Solid is the starting pattern. For a custom format with entries, the first entry's pattern
    // replaces it below.
    m_pattern->setCurrentIndex(autoformat::kPatternSolid);
    const int mode = m_format->GetMode();
    // Lines shows at index 1 and filled-with-lines at index 2; any other mode shows as Filled.
    m_mode->setCurrentIndex(mode == contour::kModeLines                 ? 1
                                : mode == contour::kModeFilledWithLines ? 2
                                                                        : 0);
    if (!m_format->IsInterpolating()) {
        // The rows carry no data of their own; row i stands for entry i of the format the list was
        // given, so only their count has to match GetEntryCount. An interpolating format gets no
        // rows.
        for (int i = 0; i < m_format->GetEntryCount(); ++i)
            m_entries->addItem(QStringLiteral("junk string"));
        if (m_format->GetEntryCount() > 0) {
            m_pattern->SetSampleColour(m_format->GetEntryColour(0));
            m_pattern->setCurrentIndex(m_format->GetEntryPattern(0));
        }
    }
    // The picker already holds the first entry's colour for a custom format, so the sample matches
    // in both cases.
    m_pattern->SetSampleColour(m_entryColour->GetColour());
    return true;
}

void CDefineAutoFormatDlg::EnableControls()
{
    // Each colour picker is enabled only while its flag is on, and each check box mirrors that
    // flag.
    m_aboveColour->setEnabled(m_format->IsAboveMaxOn());
    m_belowColour->setEnabled(m_format->IsBelowMinOn());
    m_betweenColour->setEnabled(m_format->IsBetweenFillOn());
    m_aboveCheck->setChecked(m_format->IsAboveMaxOn());
    m_belowCheck->setChecked(m_format->IsBelowMinOn());
    m_betweenCheck->setChecked(m_format->IsBetweenFillOn());
    const bool interpolating = m_format->IsInterpolating();
    for (QWidget *control : m_interpolationGroup)
        control->setEnabled(interpolating);
    for (QWidget *control : m_customGroup)
        control->setEnabled(!interpolating);
    m_interpolate->setChecked(interpolating);
    m_custom->setChecked(!interpolating);
}

// The number follows the entry count only from 2 upward. For example, 5 entries select "5" (index
// 3), 70 entries select "60" (index 58), and a single entry leaves the selection as it was.
void CDefineAutoFormatDlg::SetNumberToEntries()
{
    const int entries = m_format->GetEntryCount();
    if (entries >= kMinContours)
        m_number->setCurrentIndex(std::min(entries, kMaxContours) - kMinContours);
}

void CDefineAutoFormatDlg::OnAdd()
{
    // With no pattern chosen, nothing is added.
    if (m_pattern->currentIndex() < 0)
        return;
    // The new entry takes the picker's colour and the chosen pattern; the appended row keeps the
    // row count equal to the entry count.
    m_format->AddEntry(m_entryColour->GetColour(), m_pattern->currentIndex());
    m_entries->addItem(QStringLiteral("junk string"));
    m_entries->viewport()->update();
    SetNumberToEntries();
    EnableControls();
}

void CDefineAutoFormatDlg::OnDelete()
{
    const int selected = m_entries->currentRow();
    if (selected < 0)
        return;
    m_format->RemoveEntry(selected);
    // The last row goes rather than the selected one. Rows are placeholders, so dropping any one
    // of them leaves row i standing for entry i of the shortened format.
    delete m_entries->takeItem(m_entries->count() - 1);
    m_entries->viewport()->update();
    SetNumberToEntries();
}

void CDefineAutoFormatDlg::OnEntrySelected()
{
    const int selected = m_entries->currentRow();
    // Guards against the row of −1 reported when the list has no selection and against rows beyond
    // the entries.
    if (selected < 0 || selected >= m_format->GetEntryCount())
        return;
    m_pattern->setCurrentIndex(m_format->GetEntryPattern(selected));
    m_entryColour->SetColour(m_format->GetEntryColour(selected));
    m_pattern->SetSampleColour(m_format->GetEntryColour(selected));
}

void CDefineAutoFormatDlg::OnPatternChanged()
{
    // The pattern goes into the entry at the current row, and the list is redrawn to show it.
    m_format->SetEntryPattern(m_entries->currentRow(), m_pattern->currentIndex());
    m_entries->viewport()->update();
}

void CDefineAutoFormatDlg::OnEntryColourPicked(QBX_Colour colour)
{
    // The picked colour goes into the current entry and into the pattern combo's sample.
    m_format->SetEntryColour(m_entries->currentRow(), colour);
    m_pattern->SetSampleColour(colour);
    m_entries->viewport()->update();
}

bool CDefineAutoFormatDlg::WriteAutoFormatFile(const QString &path)
{
    // The file takes the numbers of the controls and the colours of the buttons.
    CAutoFormat written = *m_format;
    // Turns the index back into the count: index 10 writes 12 contours.
    written.SetNumContours(m_number->currentIndex() + kMinContours);
    const int modes[] = {contour::kModeFilled, contour::kModeLines, contour::kModeFilledWithLines};
    // Clamping makes an empty selection (−1) count as Filled.
    written.SetMode(modes[std::clamp(m_mode->currentIndex(), 0, 2)]);
    // The method is stored as kInterpolateRgb plus the index, so "HSL Obtuse" (index 2) writes
    // kInterpolateRgb + 2.
    written.SetInterpolation(contour::kInterpolateRgb + std::clamp(m_method->currentIndex(), 0, 2));
    written.SetMinColour(m_minColour->GetColour());
    written.SetMaxColour(m_maxColour->GetColour());
    written.SetAboveMaxColour(m_aboveColour->GetColour());
    written.SetBelowMinColour(m_belowColour->GetColour());
    written.SetBetweenFillColour(m_betweenColour->GetColour());
    QString message;
    // On a failed write nothing is copied back, and m_format keeps its earlier values. The reason
    // text in message is not used here.
    if (!written.WriteFile(path, &message))
        return false;
    *m_format = written;
    return true;
}

void CDefineAutoFormatDlg::OnSave()
{
    // A custom scheme needs at least two entries, the same minimum as kMinContours.
    if (!m_format->IsInterpolating() && m_entries->count() < 2) {
        QBX_MessageBox(QStringLiteral("At least two custom entries must be defined"));
        return;
    }
    // The panels list the auto-formats of the user's data folder first.
    const QString folder = GetUserDataFolder();
    // The folder is created first so that the file dialog can open in it.
    QDir().mkpath(folder);
    // The dialog suggests kStartupName with the .qaf extension in that folder and asks before
    // overwriting an existing file.
    CKSFileDialog dialog(false, autoformat::kFileExtension,
                         QDir(folder).filePath(autoformat::kStartupName + QStringLiteral(".qaf")),
                         CKSFileDialog::kHideReadOnly | CKSFileDialog::kOverwritePrompt,
                         QStringLiteral("Quillmoore AutoFormat Files (*.qaf)|*.qaf|All Files "
                                        "(*.*)|*.*||"),
                         this);
    dialog.SetInitialFolder(folder);
    // If the file dialog is cancelled, the editor stays open with its edits.
    if (dialog.DoModal() != CKSFileDialog::IDOK)
        return;
    const QString path = dialog.GetPathName();
    if (!WriteAutoFormatFile(path)) {
        QBX_MessageBox(
            QStringLiteral("Could not write the file %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // The name is the file name without folder and last extension: ".../warm.qaf" gives "warm",
    // and "a.b.qaf" gives "a.b".
    m_name = QFileInfo(path).completeBaseName();
    // m_name is set before accept so that the caller can read GetName once the dialog returns.
    accept();
}
