/*
 * Edits a copy of the flow-line options. A location group picks where the lines start and how
 * many, a button opens a colour chooser, a list picks the stages, and two radio buttons choose the
 * default step or a custom tracing step. Every control change writes straight into m_values and
 * calls Refresh, which sets the radios and enables the custom step field. Typed numbers reach
 * m_values only through Exchange, which OK and Defaults run. Defaults either stores the current
 * values as the settings for new flow lines or reloads the stored ones into the dialog. GetValues
 * hands back the edited copy.
 */
#include "dialogs/flow_line_options_dlg.h"

#include "dialogs/defaults_choice_dlg.h"
#include "dialogs/sample_location_group.h"
#include "framework/draw/colour_helpers.h"
#include "tools/query_line_settings.h"
#include "widgets/data_exchange.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The start location that is forced whenever the placement cannot be edited.
constexpr int kAtVertices = 6054;
const QString kStepTip = QStringLiteral(
    "Set the distance between vertices for the generation of the flow-polyline.\n(this is an "
    "advanced option, and is only needed\nif your flow lines are jagged, or if they cross)");
const QString kDefaultStepTip = QStringLiteral("Default step size = (model extents)/100");

// Gives a widget its control id as its object name, which is the key findChild uses in OnDefaults,
// and returns the widget for chaining.
template<typename Widget> Widget *Named(Widget *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

CFlowLineOptionsDlg::CFlowLineOptionsDlg(const CFlowLineOptionsValues &values, QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
    , m_values(values)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Flow Line Options"));
    // Both step rows show the same length unit: metres when values.metric is set, feet otherwise.
    const QString unit = values.metric ? QStringLiteral("m") : QStringLiteral("ft");
    auto *layout = new QVBoxLayout(this);
    auto *group = Named(new QGroupBox(QStringLiteral("Flow Line Start Locations")), kGroup);
    // The group holds the evenly-spaced count field and the per-segment count field, and it starts
    // from the counts passed in.
    m_locations = std::make_unique<CSampleLocationGroup>(
        group, QStringLiteral("locations, evenly spaced along the entire polyline"),
        QStringLiteral("points evenly spaced along each segment"), values.numEvenlySpaced,
        values.numSegments);
    layout->addWidget(group);

    auto *settings = new QGroupBox(QStringLiteral("Settings"));
    auto *form = new QGridLayout(settings);
    m_colour = Named(new QPushButton, kColourButton);
    form->addWidget(new QLabel(QStringLiteral("Colour:")), 0, 0);
    form->addWidget(m_colour, 0, 1);
    m_visibility = Named(new QComboBox, kVisibilityList);
    m_visibility->addItem(QStringLiteral("All Stages"));
    m_visibility->addItem(QStringLiteral("Only for this stage"));
    // Any visibility other than 1 shows as All Stages, so the list always starts with a selection.
    m_visibility->setCurrentIndex(values.visibility == 1 ? 1 : 0);
    form->addWidget(new QLabel(QStringLiteral("Visibility:")), 1, 0);
    form->addWidget(m_visibility, 1, 1);
    m_defaultStep
        = Named(new QRadioButton(QStringLiteral("Default step size:")), kDefaultStepRadio);
    auto *defaultEdit
        = Named(new QLineEdit(dataexchange::FormatDouble(values.defaultStep)), kDefaultStepEdit);
    // The default step is only shown, and Exchange never reads it.
    defaultEdit->setReadOnly(true);
    auto *defaultUnit = Named(new QLabel(unit), kDefaultStepUnit);
    m_customStep = Named(new QRadioButton(QStringLiteral("Custom step size:")), kCustomStepRadio);
    m_customEdit
        = Named(new QLineEdit(dataexchange::FormatDouble(values.customStep)), kCustomStepEdit);
    m_customUnit = Named(new QLabel(unit), kCustomStepUnit);
    // The tip goes on the radio button, the field and the unit alike, so hovering anywhere on a
    // row shows it.
    for (QWidget *w : {static_cast<QWidget *>(m_defaultStep), static_cast<QWidget *>(defaultEdit),
                       static_cast<QWidget *>(defaultUnit)})
        w->setToolTip(kDefaultStepTip);
    for (QWidget *w : {static_cast<QWidget *>(m_customStep), static_cast<QWidget *>(m_customEdit),
                       static_cast<QWidget *>(m_customUnit)})
        w->setToolTip(kStepTip);
    form->addWidget(m_defaultStep, 2, 0);
    form->addWidget(defaultEdit, 2, 1);
    form->addWidget(defaultUnit, 2, 2);
    form->addWidget(m_customStep, 3, 0);
    form->addWidget(m_customEdit, 3, 1);
    form->addWidget(m_customUnit, 3, 2);
    layout->addWidget(settings);

    auto *buttons = new QDialogButtonBox;
    auto *defaults = buttons->addButton(QStringLiteral("Defaults..."), QDialogButtonBox::ResetRole);
    defaults->setObjectName(QString::number(kDefaultsButton));
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName("1");
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(defaults, &QPushButton::clicked, this, &CFlowLineOptionsDlg::OnDefaults);
    layout->addWidget(buttons);

    // A choice in the group updates the values and then refreshes, and Refresh may force the
    // choice back to kAtVertices.
    m_locations->OnChoice([this](int location) {
        m_values.generationLocation = location;
        Refresh();
    });
    connect(m_defaultStep, &QRadioButton::clicked, this, [this] {
        m_values.customStepOn = false;
        Refresh();
    });
    connect(m_customStep, &QRadioButton::clicked, this, [this] {
        m_values.customStepOn = true;
        Refresh();
    });
    connect(m_colour, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(ColourToQColor(m_values.colour), this);
        // A cancelled colour dialog returns an invalid colour, and in that case the colour stays
        // unchanged.
        if (chosen.isValid()) {
            m_values.colour = QColorToColour(chosen);
            ShowColour();
        }
    });
    ShowColour();
    Refresh();
    m_locations->FocusFirst(m_values.placementEditable);
}

CFlowLineOptionsDlg::~CFlowLineOptionsDlg() = default;

void CFlowLineOptionsDlg::ShowColour()
{
    m_colour->setStyleSheet(
        QStringLiteral("background-color: %1").arg(ColourToQColor(m_values.colour).name()));
}

void CFlowLineOptionsDlg::Refresh()
{
    // With the placement locked, the start location is always kAtVertices, whatever the group or
    // the caller chose. Show is then told both the location and whether it can be edited.
    if (!m_values.placementEditable)
        m_values.generationLocation = kAtVertices;
    m_locations->Show(m_values.generationLocation, m_values.placementEditable);
    // The radios are set from customStepOn here, so values changed in code (as Defaults does) also
    // show on screen.
    m_defaultStep->setChecked(!m_values.customStepOn);
    m_customStep->setChecked(m_values.customStepOn);
    // The custom field and its unit are enabled only in custom mode. Exchange checks this enabled
    // state to decide whether to read the field.
    m_customEdit->setEnabled(m_values.customStepOn);
    m_customUnit->setEnabled(m_values.customStepOn);
}

bool CFlowLineOptionsDlg::Exchange()
{
    // Reads into locals and writes m_values only after every field is accepted, so a refused field
    // leaves the values as they were. For example, a custom step of 0 fails the 1e-6 to 1000000
    // range, and then no value changes.
    int evenly = m_values.numEvenlySpaced;
    int segments = m_values.numSegments;
    double step = m_values.customStep;
    if (!m_locations->ReadCounts(evenly, segments))
        return false;
    if (m_customEdit->isEnabled() && !dataexchange::ReadDouble(m_customEdit, 1e-6, 1000000, step))
        return false;
    m_values.numEvenlySpaced = evenly;
    m_values.numSegments = segments;
    m_values.customStep = step;
    m_values.visibility = m_visibility->currentIndex();
    return true;
}

void CFlowLineOptionsDlg::OnDefaults()
{
    // Typed values are read first, so that saving stores what is on screen. A refused field ends
    // the whole action.
    if (!Exchange())
        return;
    bool restore = false;
    // Ask sets restore to true to reload the stored defaults, or to false to store the current
    // values. When Ask returns false, the action ends with nothing changed.
    if (!CDefaultsChoiceDlg::Ask(QStringLiteral("This will apply to all new Flow-Lines"), restore,
                                 this))
        return;
    CQueryLineSettings settings;
    if (restore) {
        m_values.generationLocation = settings.GetGenerationLocation();
        m_values.numEvenlySpaced = settings.GetNumEvenlySpaced();
        m_values.numSegments = settings.GetNumSegments();
        m_values.colour = settings.GetColour();
        m_values.customStep = settings.GetStepSize();
        // A restore always returns to the default step and to All Stages; these two values are not
        // taken from the settings.
        m_values.customStepOn = false;
        m_values.visibility = 0;
        // The count fields belong to the location group, so they are found by object name. 16128
        // and 16129 are kEvenlySpacedEdit and kSegmentEdit.
        findChild<QLineEdit *>(QStringLiteral("16128"))
            ->setText(QString::number(m_values.numEvenlySpaced));
        findChild<QLineEdit *>(QStringLiteral("16129"))
            ->setText(QString::number(m_values.numSegments));
        m_customEdit->setText(dataexchange::FormatDouble(m_values.customStep));
        m_visibility->setCurrentIndex(0);
        ShowColour();
        Refresh();
    } else {
        settings.SetGenerationLocation(m_values.generationLocation);
        settings.SetNumEvenlySpaced(m_values.numEvenlySpaced);
        settings.SetNumSegments(m_values.numSegments);
        settings.SetColour(m_values.colour);
        // The custom step is stored with a flag that is 1 in custom mode. Visibility index 0 is
        // stored as visible on all stages.
        settings.SetStepSize(m_values.customStep, m_values.customStepOn ? 1 : 0);
        settings.SetVisibleAllStages(m_values.visibility == 0);
    }
    // Runs after either branch. Nothing is written when no key is given.
    if (!m_values.registryKey.isEmpty())
        settings.Save(m_values.registryKey);
}

void CFlowLineOptionsDlg::accept()
{
    // A refused field keeps the dialog open and leaves the values unchanged.
    if (!Exchange())
        return;
    QDialog::accept();
}

void CFlowLineOptionsDlg::AddCustomTips()
{
    SetControlTip(kEvenlySpacedRadio, QStringLiteral("Start flow lines at points evenly spaced along the line"));
    SetControlTip(kAtEachVertex, QStringLiteral("Start a flow line at each vertex of the line"));
    SetControlTip(kSegmentRadio, QStringLiteral("Start flow lines at points on each segment of the line"));
    SetControlTip(kColourButton, QStringLiteral("The colour of the flow lines"));
    SetControlTip(kVisibilityList, QStringLiteral("The stages the flow lines are drawn for"));
    SetControlTip(kDefaultStepRadio, QStringLiteral("Trace the flow lines with the step the model suggests"));
    SetControlTip(kCustomStepRadio, QStringLiteral("Trace the flow lines with a step of your own"));
}
