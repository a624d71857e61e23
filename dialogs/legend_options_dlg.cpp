/*
 * Builds the Legend Options controls, fills them from a context's contour settings and writes
 * changes straight back through Apply. SetContext must come first: until it stores the context and
 * finishes filling, Apply returns false and OnPlacesEdited ignores edits. Show Legend, format and
 * Invert clicks, location choices and places edits or arrow clicks all call Apply, which updates
 * the settings and passes the show flag to the context's apply callback. OK applies once more and
 * closes only if that succeeds, while EnableLegendControls ties the legend controls' enabled state
 * to the Show Legend box.
 */
#include "dialogs/legend_options_dlg.h"

#include "display/contour_settings.h"
#include "widgets/data_exchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Upper bound for decimal places, shared by the arrow buttons, the live check in OnPlacesEdited
// and the range check in Apply.
constexpr int kMaxPlaces = 9;

struct Location
{
    const char *text;
    int placement;
};
// Each combo item carries its placement as item data, so findData and currentData map between
// settings and list without depending on the order of this table.
constexpr Location kLocations[] = {
    {"Top Left", contour::kLegendTopLeft},       {"Top Right", contour::kLegendTopRight},
    {"Bottom Left", contour::kLegendBottomLeft}, {"Bottom Right", contour::kLegendBottomRight},
    {"Floating", contour::kLegendFloating},
};

// Sets the control's numeric id as its object name and hands the widget back, so each control can
// be created, named and stored in one expression.
template<typename W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

CLegendOptionsDlg::CLegendOptionsDlg(QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Legend Options"));
    auto *layout = new QVBoxLayout(this);
    m_showLegend = Named(new QCheckBox(QStringLiteral("Show Legend")), kShowLegend);
    layout->addWidget(m_showLegend);

    m_locationGroup = Named(new QGroupBox(QStringLiteral("Legend Location")), kLocationGroup);
    auto *locationLayout = new QVBoxLayout(m_locationGroup);
    m_location = Named(new QComboBox, kLocation);
    for (const Location &location : kLocations)
        m_location->addItem(QString::fromLatin1(location.text), location.placement);
    locationLayout->addWidget(m_location);
    layout->addWidget(m_locationGroup);

    m_formatGroup = Named(new QGroupBox(QStringLiteral("Number Format for")), kFormatGroup);
    auto *format = new QGridLayout(m_formatGroup);
    m_scientific = Named(new QRadioButton(QStringLiteral("Scientific")), kScientific);
    m_decimal = Named(new QRadioButton(QStringLiteral("Decimal")), kDecimal);
    // Neither button is set for a format that is neither: the dialog keeps them exclusive.
    m_scientific->setAutoExclusive(false);
    m_decimal->setAutoExclusive(false);
    m_placesLabel = Named(new QLabel(QStringLiteral("Decimal places:")), kPlacesLabel);
    m_places = Named(new QLineEdit, kPlaces);
    m_placesSpin = Named(new CUpDownButtons, kPlacesSpin);
    // The arrow buttons step the places field within 0 to kMaxPlaces.
    m_placesSpin->SetBuddy(m_places, 0, kMaxPlaces);
    m_invert = Named(new QCheckBox(QStringLiteral("Invert Numbers")), kInvert);
    format->addWidget(m_scientific, 0, 0);
    format->addWidget(m_decimal, 1, 0);
    format->addWidget(m_placesLabel, 0, 1);
    auto *placesRow = new QHBoxLayout;
    placesRow->addWidget(m_places);
    placesRow->addWidget(m_placesSpin);
    format->addLayout(placesRow, 0, 2);
    format->addWidget(m_invert, 1, 1, 1, 2);
    layout->addWidget(m_formatGroup);

    m_note = Named(new QLabel(QStringLiteral(
                       "Note: this format is also used for\nother items (e.g. Contour Labels)")),
                   kNote);
    layout->addWidget(m_note);
    m_lineContours
        = Named(new QCheckBox(QStringLiteral("Display lines for line contours")), kLineContours);
    // Hidden, yet its state still goes from the settings into the box in SetContext and back in
    // Apply.
    m_lineContours->hide();
    layout->addWidget(m_lineContours);

    auto *buttons = new QHBoxLayout;
    auto *apply = Named(new QPushButton(QStringLiteral("Apply")), kApply);
    // Hidden because every change already applies live.
    apply->hide();
    auto *ok = Named(new QPushButton(QStringLiteral("OK")), 1);
    ok->setDefault(true);
    auto *cancel = Named(new QPushButton(QStringLiteral("Cancel")), 2);
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(apply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(ok, &QPushButton::clicked, this, &CLegendOptionsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CLegendOptionsDlg::reject);
    connect(m_showLegend, &QCheckBox::clicked, this, [this] {
        EnableLegendControls();
        Apply();
    });
    // With auto-exclusive off, this sets the clicked button and clears the other itself, so
    // clicking an already checked button leaves it checked instead of toggling it off.
    auto chooseFormat = [this](QRadioButton *chosen) {
        m_scientific->setChecked(chosen == m_scientific);
        m_decimal->setChecked(chosen == m_decimal);
        EnableLegendControls();
        Apply();
    };
    connect(m_scientific, &QRadioButton::clicked, this,
            [this, chooseFormat] { chooseFormat(m_scientific); });
    connect(m_decimal, &QRadioButton::clicked, this,
            [this, chooseFormat] { chooseFormat(m_decimal); });
    connect(m_invert, &QCheckBox::clicked, this, [this] { Apply(); });
    connect(m_location, &QComboBox::activated, this, [this] { Apply(); });
    connect(m_places, &QLineEdit::textEdited, this, &CLegendOptionsDlg::OnPlacesEdited);
    connect(m_placesSpin->UpButton(), &QToolButton::clicked, this,
            &CLegendOptionsDlg::OnPlacesEdited);
    connect(m_placesSpin->DownButton(), &QToolButton::clicked, this,
            &CLegendOptionsDlg::OnPlacesEdited);
}

// Without settings, Invert and line contours are cleared, the location shows no selection, and the
// places and format controls keep whatever they held. A placement that is not in the list also
// makes findData return -1, leaving the combo unselected.
void CLegendOptionsDlg::SetContext(CLegendOptionsContext &context)
{
    m_context = &context;
    m_initialised = false;
    const CContourSettings *settings = context.settings;
    m_invert->setChecked(settings && settings->m_invert_legend_slots);
    m_location->setCurrentIndex(settings ? m_location->findData(settings->GetLegendPlacement())
                                         : -1);
    m_formatGroup->setTitle(QStringLiteral("Number Format for ") + context.quantityTitle);
    m_showLegend->setChecked(context.showLegend);
    m_lineContours->setChecked(settings && settings->IsLegendLinesForLineContours());
    if (settings) {
        m_places->setText(QString::number(settings->m_num_places));
        // A format that is neither exponential nor fixed leaves both buttons unchecked.
        m_scientific->setChecked(settings->m_number_format == contour::kFormatExponential);
        m_decimal->setChecked(settings->m_number_format == contour::kFormatFixed);
    }
    EnableLegendControls();
    // Set last so that nothing written while filling is applied.
    m_initialised = true;
}

bool CLegendOptionsDlg::OnInitDialog()
{
    CTipsDialog::OnInitDialog();
    SetControlTip(kInvert,
                  QStringLiteral("Flips the legend, so the larger numbers\nare drawn at "
                                 "the opposite end"));
    return true;
}

void CLegendOptionsDlg::EnableLegendControls()
{
    const bool shown = m_showLegend->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *> {
             m_placesLabel, m_places, m_placesSpin, m_scientific, m_decimal, m_formatGroup,
             m_invert, m_note, m_locationGroup, m_location})
        control->setEnabled(shown);
}

void CLegendOptionsDlg::OnPlacesEdited()
{
    // Values written while the dialog fills itself apply nothing. While typing, a text that is
    // not yet a valid number waits for the next key: the range message comes with OK, so that
    // it never takes the field away from a user in mid-word.
    int places = 0;
    // Example: typing "1" applies 1 place; typing on to "12" exceeds 9, so nothing is applied and
    // the settings keep 1 until OK reads the field again.
    if (!m_initialised || !dataexchange::ParseInt(m_places->text(), places) || places < 0
        || places > kMaxPlaces)
        return;
    Apply();
}

bool CLegendOptionsDlg::Apply()
{
    // Without a context or settings nothing can be written, so OK cannot close the dialog either.
    if (!m_context || !m_context->settings)
        return false;
    int places = 0;
    // The places value is read before any setting changes, so a refused value leaves the settings
    // untouched.
    if (!dataexchange::ReadInt(m_places, 0, kMaxPlaces, places))
        return false;
    CContourSettings &settings = *m_context->settings;
    // With no location selected, the stored placement stays as it is.
    if (m_location->currentIndex() >= 0)
        settings.SetLegendPlacement(m_location->currentData().toInt());
    // If neither format button is checked, the stored number format is kept.
    if (m_scientific->isChecked())
        settings.m_number_format = contour::kFormatExponential;
    else if (m_decimal->isChecked())
        settings.m_number_format = contour::kFormatFixed;
    settings.m_num_places = places;
    settings.m_invert_legend_slots = m_invert->isChecked();
    settings.SetLegendLinesForLineContours(m_lineContours->isChecked());
    m_context->showLegend = m_showLegend->isChecked();
    // The callback is optional and receives the same show flag stored in the context.
    if (m_context->apply)
        m_context->apply(m_context->showLegend);
    return true;
}

void CLegendOptionsDlg::accept()
{
    // A failed final apply keeps the dialog open, so the user can correct the field.
    if (!Apply())
        return;
    CTipsDialog::accept();
}
