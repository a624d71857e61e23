/*
 * Builds and drives the Show Values dialog. BuildControls creates every control and ties each one
 * to a lambda that changes one field of the working copy m_values and then calls Changed. Changed
 * runs Refresh, which sets the ticks and enabled states from m_values, and then Apply, which reads
 * the size field and the colours into m_values, copies it to the context's settings record and
 * repaints. Apply writes nothing until SetContext gives a context with a settings record. The
 * support-force form hides part of the controls and lowers the millimetre limit.
 */
#include "dialogs/show_values_dlg.h"

#include "display/fill_style.h"
#include "widgets/data_exchange.h"
#include "widgets/owner_draw_lists.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using Kind = CSupportValueSettings::StyleIndex;

// Sets the numeric id as the widget's object name, so id 16500 gives the name "16500". It returns
// the same pointer, so creating and naming fit in one expression.
template<typename W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// Limits passed to the field readers in Apply. The model size runs from 0.001 to 1000. The paper
// size runs from 1 to 5000 mm, or from 1 to 1000 mm in the support-force form.
constexpr double kMinModelSize = 0.001;
constexpr double kMaxModelSize = 1000;
constexpr int kMinMm = 1;
constexpr int kMaxMm = 5000;
constexpr int kMaxSupportForceMm = 1000;

const QString kToggleTip = QStringLiteral(
    "TIP: Use \"Analysis --> Toggle Show Values\"\nto toggle the display of values on\nindividual "
    "bolts, joints or liners");

// A 24 by 12 pixel icon filled with one colour, used on the positive and negative colour buttons.
QIcon Swatch(QBX_Colour colour)
{
    QPixmap pixmap(24, 12);
    pixmap.fill(ColourToQColor(colour));
    return QIcon(pixmap);
}

} // namespace

CShowValuesDlg::CShowValuesDlg(QWidget *parent)
    : CShowValuesDlg(kTemplateId, false, parent)
{
}

// m_supportForces is set in the initialiser list, before BuildControls runs. The group titles, the
// hidden controls and the list of drawing controls all depend on it.
CShowValuesDlg::CShowValuesDlg(int templateId, bool supportForces, QWidget *parent)
    : CTipsDialog(templateId, parent)
    , m_supportForces(supportForces)
{
    setWindowTitle(supportForces ? QStringLiteral("Support Force Options")
                                 : QStringLiteral("Show Values"));
    BuildControls();
}

void CShowValuesDlg::BuildControls()
{
    auto *layout = new QHBoxLayout(this);

    // Data: a check box and a quantity list per kind.
    auto *data = new QGroupBox(QStringLiteral("Data"));
    auto *dataLayout = new QGridLayout(data);
    // One row per kind: the style index used for m_kinds, m_quantities and m_values.m_styles, the
    // label, and the ids of its check box and quantity list.
    struct KindRow
    {
        Kind kind;
        const char *text;
        int check;
        int combo;
    };
    const KindRow rows[] = {
        {Kind::kJoints, "Joints", kJoints, kJointQuantity},
        {Kind::kSprings, "Springs", kSprings, kSpringQuantity},
        {Kind::kBolts, "Bolts", kBolts, kBoltQuantity},
        {Kind::kLiners, "Liners", kLiners, kLinerQuantity},
    };
    int row = 0;
    for (const KindRow &r : rows) {
        auto *check = Named(new QCheckBox(QString::fromLatin1(r.text)), r.check);
        auto *combo = Named(new QComboBox, r.combo);
        // Both arrays are indexed by Kind, so the box and the list of a kind share one index.
        m_kinds[r.kind] = check;
        m_quantities[r.kind] = combo;
        dataLayout->addWidget(check, row, 0);
        dataLayout->addWidget(combo, row, 1);
        ++row;
        const Kind kind = r.kind;
        // The click flips m_shown in the working copy and does not read the box's own state.
        // Refresh then sets the box from m_values, so the box always shows the copy.
        connect(check, &QCheckBox::clicked, this, [this, kind] {
            m_values.m_styles[kind].m_shown = !m_values.m_styles[kind].m_shown;
            Changed();
        });
        // Each item's data is a quantity id. An index of -1 (an empty list) leaves the stored
        // quantity alone, but the dialog still refreshes and applies.
        connect(combo, &QComboBox::activated, this, [this, kind, combo] {
            if (combo->currentIndex() >= 0)
                m_values.Quantity(kind) = combo->currentData().toInt();
            Changed();
        });
    }
    // Spans both columns under the four kind rows. SetContext decides whether it is visible.
    m_selectLayer
        = Named(new QPushButton(QStringLiteral("Select Support Layer...")), kSelectSupportLayer);
    dataLayout->addWidget(m_selectLayer, row, 0, 1, 2);
    layout->addWidget(data);

    auto *middle = new QVBoxLayout;
    // Drawing style.
    auto *styleGroup = Named(new QGroupBox(QStringLiteral("Drawing Style")), kDrawingStyleGroup);
    auto *style = new QGridLayout(styleGroup);
    m_sameSide
        = Named(new QCheckBox(QStringLiteral("Positive and negative on same side")), kSameSide);
    m_opposite = Named(new QCheckBox(QStringLiteral("Draw on opposite side")), kOppositeSide);
    m_fill = Named(new QCheckBox(QStringLiteral("Fill")), kFill);
    m_hatch = Named(new QCheckBox(QStringLiteral("Hatch")), kHatch);
    auto *hatchLabel = Named(new QLabel(QStringLiteral("Hatch Style:")), kHatchStyleLabel);
    m_hatchStyle = Named(new CFillStyleComboBox, kHatchStyle);
    m_hatchStyle->AddHatchStyles(false);
    FillHatchSamples();
    auto *positiveLabel = Named(new QLabel(QStringLiteral("Positive Colour:")), kPositiveLabel);
    m_positiveButton = Named(new QPushButton, kPositiveColour);
    auto *negativeLabel = Named(new QLabel(QStringLiteral("Negative Colour:")), kNegativeLabel);
    m_negativeButton = Named(new QPushButton, kNegativeColour);
    style->addWidget(m_sameSide, 0, 0, 1, 2);
    style->addWidget(m_opposite, 1, 0, 1, 2);
    style->addWidget(m_fill, 2, 0);
    style->addWidget(m_hatch, 2, 1);
    style->addWidget(hatchLabel, 3, 0);
    style->addWidget(m_hatchStyle, 3, 1);
    style->addWidget(positiveLabel, 4, 0);
    style->addWidget(m_positiveButton, 4, 1);
    style->addWidget(negativeLabel, 5, 0);
    style->addWidget(m_negativeButton, 5, 1);
    middle->addWidget(styleGroup);

    // Size of the largest value.
    auto *sizeGroup = Named(
        new QGroupBox(m_supportForces ? QStringLiteral("Size of largest value")
                                      : QStringLiteral("Size of largest value (all stages)")),
        kSizeGroup);
    auto *size = new QGridLayout(sizeGroup);
    m_mmRadio = Named(new QRadioButton, kSizeInMm);
    m_mm = Named(new QLineEdit, kMm);
    auto *mmUnit = Named(new QLabel(QStringLiteral("[mm] on screen and paper")), kMmUnit);
    m_modelRadio = Named(new QRadioButton, kSizeInModelUnits);
    m_model = Named(new QLineEdit, kModelUnits);
    auto *modelUnit = Named(new QLabel(QStringLiteral("[m] in model coordinates")), kModelUnit);
    size->addWidget(m_mmRadio, 0, 0);
    size->addWidget(m_mm, 0, 1);
    size->addWidget(mmUnit, 0, 2);
    size->addWidget(m_modelRadio, 1, 0);
    size->addWidget(m_model, 1, 1);
    size->addWidget(modelUnit, 1, 2);
    middle->addWidget(sizeGroup);
    layout->addLayout(middle);

    auto *right = new QVBoxLayout;
    m_displayGroup = Named(new QGroupBox(QStringLiteral("Display")), kDisplayGroup);
    auto *display = new QVBoxLayout(m_displayGroup);
    m_bars = Named(new QCheckBox(QStringLiteral("Bars")), kBars);
    m_lines = Named(new QCheckBox(QStringLiteral("Lines")), kLines);
    m_allValues = Named(new QCheckBox(QStringLiteral("All Values")), kAllValues);
    m_peakValues
        = Named(new QCheckBox(m_supportForces ? QStringLiteral("Min && Max Values")
                                              : QStringLiteral("Minimum and Maximum Values")),
                kPeakValues);
    for (QCheckBox *box : {m_bars, m_lines, m_allValues, m_peakValues})
        display->addWidget(box);
    right->addWidget(m_displayGroup);
    right->addStretch();
    auto *apply = Named(new QPushButton(QStringLiteral("Apply")), kApply);
    auto *ok = Named(new QPushButton(QStringLiteral("OK")), 1);
    ok->setDefault(true);
    auto *cancel = Named(new QPushButton(QStringLiteral("Cancel")), 2);
    right->addWidget(apply);
    if (m_supportForces) {
        auto *defaults = Named(new QPushButton(QStringLiteral("Defaults...")), kDefaults);
        right->addWidget(defaults);
        connect(defaults, &QPushButton::clicked, this, &CShowValuesDlg::OnDefaults);
    }
    right->addWidget(ok);
    right->addWidget(cancel);
    layout->addLayout(right);

    // Refresh enables these only while a diagram is drawn, that is, while some kind is shown and
    // lines or bars are on.
    m_drawingControls = {sizeGroup,     m_mmRadio,        m_modelRadio,     mmUnit,
                         modelUnit,     styleGroup,       m_opposite,       m_fill,
                         m_hatch,       m_positiveButton, m_negativeButton, m_hatchStyle,
                         positiveLabel, negativeLabel,    m_sameSide,       hatchLabel};
    if (m_supportForces) {
        // The kinds are kept in step but not offered; the positive colour still colours the
        // diagrams and the hatch samples.
        for (QWidget *hidden : std::initializer_list<QWidget *> {
                 m_kinds[0], m_kinds[1], m_kinds[2], m_kinds[3], m_quantities[0], m_quantities[1],
                 m_quantities[2], m_quantities[3], m_positiveButton})
            hidden->hide();
        // The whole Data group is hidden as well. The drawing list is then rebuilt without the
        // negative colour, its label, the positive label, the same-side box and the hatch label.
        for (QWidget *absent :
             std::initializer_list<QWidget *> {m_selectLayer, m_negativeButton, negativeLabel,
                                               positiveLabel, m_sameSide, hatchLabel})
            absent->hide();
        data->hide();
        m_drawingControls
            = {sizeGroup,  m_mmRadio, modelUnit, m_modelRadio,     mmUnit,      styleGroup,
               m_opposite, m_fill,    m_hatch,   m_positiveButton, m_hatchStyle};
    }

    // Each flag goes to every style as the opposite of the liners' value.
    auto flip = [this](QCheckBox *box, bool CValueDiagramStyle::*flag) {
        // The liners' style decides for all styles. For example, if m_bars is true on liners and
        // false on bolts, a click sets it false on every style, so all kinds agree again.
        connect(box, &QCheckBox::clicked, this, [this, flag] {
            const bool on = !(m_values.m_styles[Kind::kLiners].*flag);
            for (CValueDiagramStyle &s : m_values.m_styles)
                s.*flag = on;
            Changed();
        });
    };
    flip(m_peakValues, &CValueDiagramStyle::m_peak_value);
    flip(m_allValues, &CValueDiagramStyle::m_all_values);
    flip(m_lines, &CValueDiagramStyle::m_lines);
    flip(m_bars, &CValueDiagramStyle::m_bars);
    flip(m_opposite, &CValueDiagramStyle::m_flip_side);
    // Unlike the flags above, same-side is flipped on the liners' style only.
    connect(m_sameSide, &QCheckBox::clicked, this, [this] {
        bool &same = m_values.m_styles[Kind::kLiners].m_same_side;
        same = !same;
        Changed();
    });
    // Fill and Hatch each set the negation of the common style's current state. Refresh then shows
    // the new state on the box.
    connect(m_fill, &QCheckBox::clicked, this, [this] {
        m_values.SetSolid(!m_values.Common().IsSolid());
        Changed();
    });
    connect(m_hatch, &QCheckBox::clicked, this, [this] {
        m_values.SetHatched(!m_values.Common().IsHatched());
        Changed();
    });
    // The radio buttons only choose which size is used. Refresh enables the matching field, and
    // Apply reads only that field.
    connect(m_mmRadio, &QRadioButton::clicked, this, [this] {
        m_values.SetSizeInWorldCoords(false);
        Changed();
    });
    connect(m_modelRadio, &QRadioButton::clicked, this, [this] {
        m_values.SetSizeInWorldCoords(true);
        Changed();
    });
    connect(m_hatchStyle, &QComboBox::activated, this, &CShowValuesDlg::Changed);
    // A cancelled colour dialog returns an invalid colour, so the colour stays as it was and
    // nothing is applied.
    connect(m_positiveButton, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(ColourToQColor(m_positive), this);
        if (chosen.isValid())
            SetPositiveColour(QColorToColour(chosen));
    });
    connect(m_negativeButton, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(ColourToQColor(m_negative), this);
        if (chosen.isValid())
            SetNegativeColour(QColorToColour(chosen));
    });
    // Does nothing until SetContext supplies a context whose selectSupportLayer callback is set.
    connect(m_selectLayer, &QPushButton::clicked, this, [this] {
        if (m_context && m_context->selectSupportLayer)
            m_context->selectSupportLayer();
    });
    // Apply runs Changed, the same path as every other change: refresh, then read and apply the
    // fields.
    connect(apply, &QPushButton::clicked, this, &CShowValuesDlg::Changed);
    connect(ok, &QPushButton::clicked, this, &CShowValuesDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CShowValuesDlg::reject);
}

// Keeps a pointer to the context, so the context must stay alive while the dialog uses it. With no
// settings record, the working copy keeps its current values. The layer button is shown only in
// the ordinary form, and only when the record has support layers.
void CShowValuesDlg::SetContext(CShowValuesContext &context)
{
    m_context = &context;
    if (context.settings)
        m_values = *context.settings;
    m_selectLayer->setVisible(!m_supportForces && m_values.m_has_support_layers);
    LoadFields();
}

// The fields show the liners' style, the common one. The hatch samples are refilled before the
// style is selected, so they use the colour just loaded. Refresh runs without Apply, so loading
// writes nothing to the window.
void CShowValuesDlg::LoadFields()
{
    const CValueDiagramStyle &liners = m_values.Common();
    m_model->setText(dataexchange::FormatDouble(liners.m_size_world_coords));
    m_mm->setText(QString::number(liners.m_size_om_paper_mm));
    m_positive = liners.GetFillColour();
    m_negative = liners.GetNegativeColour();
    m_positiveButton->setIcon(Swatch(m_positive));
    m_negativeButton->setIcon(Swatch(m_negative));
    FillHatchSamples();
    m_hatchStyle->setCurrentIndex(liners.GetHatchStyle());
    FillQuantityLists();
    Refresh();
}

void CShowValuesDlg::FillHatchSamples()
{
    // In the support-force form the hatch samples take the positive colour; otherwise they are
    // drawn in black.
    m_hatchStyle->SetItemColor(m_supportForces ? m_positive : MakeColour(0, 0, 0));
}

// Tips are set on the kind boxes and lists only in the ordinary form, because the support-force
// form hides those controls.
bool CShowValuesDlg::OnInitDialog()
{
    CTipsDialog::OnInitDialog();
    if (m_supportForces)
        return true;
    Tips().SetControlTips(
        kToggleTip, {kBolts, kJoints, kLiners, kBoltQuantity, kLinerQuantity, kJointQuantity});
    return true;
}

// Every list is cleared and refilled on each call, then set to the item whose data equals the
// stored quantity. If no item matches, findData gives -1 and the list shows no selection.
void CShowValuesDlg::FillQuantityLists()
{
    struct Item
    {
        const char *text;
        int id;
    };
    auto fill = [this](Kind kind, std::initializer_list<Item> items) {
        QComboBox *combo = m_quantities[kind];
        for (const Item &item : items)
            combo->addItem(QString::fromLatin1(item.text), item.id);
        combo->setCurrentIndex(combo->findData(m_values.Quantity(kind)));
    };
    for (QComboBox *combo : m_quantities)
        combo->clear();
    // With special bolts, five bolt quantities are offered; otherwise only axial force and axial
    // stress.
    const bool special = m_context && m_context->specialBolts;
    if (special)
        fill(Kind::kBolts,
             {{"Axial Force", 6081},
              {"Axial Stress", 6082},
              {"Bolt Displacement", 6083},
              {"Rock Displacement", 6084},
              {"Shear Force", 6085}});
    else
        fill(Kind::kBolts, {{"Axial Force", 6081}, {"Axial Stress", 6082}});
    fill(Kind::kJoints,
         {{"Normal Stress", 6087},
          {"Shear Stress", 6088},
          {"Normal Displacement", 6089},
          {"Shear Displacement", 6090}});
    // Liners are filled here, not through fill, because some of their entries depend on
    // conditions. The axisymmetric hoop entries come only with an axisymmetric context, and the
    // interface entries never appear in the support-force form. The selection is taken from
    // m_liner_quantity.
    QComboBox *liners = m_quantities[Kind::kLiners];
    liners->addItem(QStringLiteral("Axial Force"), 6091);
    liners->addItem(QStringLiteral("Bending Moment"), 6092);
    liners->addItem(QStringLiteral("Shear Force"), 6093);
    if (m_context && m_context->axisymmetric) {
        liners->addItem(QStringLiteral("Hoop Axial Force"), 6094);
        liners->addItem(QStringLiteral("Hoop Bending Moment"), 6095);
    }
    if (m_context && m_context->linerInterfaces && !m_supportForces) {
        liners->addItem(QStringLiteral("Joint Normal Stress"), 6096);
        liners->addItem(QStringLiteral("Joint Shear Stress"), 6097);
        liners->addItem(QStringLiteral("Joint Normal Displacement"), 6098);
        liners->addItem(QStringLiteral("Joint Shear Displacement"), 6099);
    }
    liners->setCurrentIndex(liners->findData(m_values.m_liner_quantity));
    fill(Kind::kSprings, {{"Horizontal Force", 8100}, {"Vertical Force", 8101}});
}

bool CShowValuesDlg::AnyKindShown() const
{
    for (const CValueDiagramStyle &style : m_values.m_styles)
        if (style.m_shown)
            return true;
    return false;
}

// The lines-or-bars test runs over every style, shown or not. For example, liners shown with
// neither bars nor lines on any style gives false, which disables the drawing controls.
bool CShowValuesDlg::DiagramDrawn() const
{
    if (!AnyKindShown())
        return false;
    for (const CValueDiagramStyle &style : m_values.m_styles)
        if (style.m_lines || style.m_bars)
            return true;
    return false;
}

// A kind's box is enabled only when the model has that kind, and its quantity list only while the
// kind is shown.
void CShowValuesDlg::Refresh()
{
    for (int kind = 0; kind < 4; ++kind) {
        const bool shown = m_values.m_styles[size_t(kind)].m_shown;
        m_kinds[size_t(kind)]->setEnabled(m_values.Has(Kind(kind)));
        m_kinds[size_t(kind)]->setChecked(shown);
        m_quantities[size_t(kind)]->setEnabled(shown);
    }
    const CValueDiagramStyle &liners = m_values.Common();
    m_peakValues->setChecked(liners.m_peak_value);
    m_allValues->setChecked(liners.m_all_values);
    m_lines->setChecked(liners.m_lines);
    m_bars->setChecked(liners.m_bars);
    m_opposite->setChecked(liners.m_flip_side);
    m_sameSide->setChecked(liners.m_same_side);
    // The display flags and their group need at least one kind shown.
    const bool any = AnyKindShown();
    for (QWidget *control : std::initializer_list<QWidget *> {m_peakValues, m_allValues, m_bars,
                                                              m_lines, m_displayGroup})
        control->setEnabled(any);
    const bool drawn = DiagramDrawn();
    for (QWidget *control : m_drawingControls)
        control->setEnabled(drawn);
    // The hatch list also needs hatching on. Of the two size fields, only the one for the chosen
    // unit is enabled.
    m_hatchStyle->setEnabled(drawn && liners.IsHatched());
    m_mm->setEnabled(drawn && !liners.m_size_is_world_coords);
    m_model->setEnabled(drawn && liners.m_size_is_world_coords);
    m_mmRadio->setChecked(!liners.m_size_is_world_coords);
    m_modelRadio->setChecked(liners.m_size_is_world_coords);
    m_fill->setChecked(liners.IsSolid());
    m_hatch->setChecked(liners.IsHatched());
}

void CShowValuesDlg::Changed()
{
    Refresh();
    Apply();
}

bool CShowValuesDlg::Apply()
{
    // Only the size the diagrams are drawn at is read: the other field is disabled, and a size
    // out of its range left there (settings of another version, or edited by hand) would refuse
    // every change with no field the user can mend.
    if (DiagramDrawn()) {
        // The field is read into a value that starts as the stored size. A failed read returns
        // false, and the window never gets the copy.
        if (m_values.Common().m_size_is_world_coords) {
            double modelSize = m_values.Common().m_size_world_coords;
            if (!dataexchange::ReadDouble(m_model, kMinModelSize, kMaxModelSize, modelSize))
                return false;
            m_values.SetWorldSize(modelSize);
        } else {
            int mm = m_values.Common().m_size_om_paper_mm;
            if (!dataexchange::ReadInt(m_mm, kMinMm, m_supportForces ? kMaxSupportForceMm : kMaxMm,
                                       mm))
                return false;
            m_values.SetPaperSizeMm(mm);
        }
        // The positive colour becomes both the fill and the line colour. The negative colour goes
        // to the liners' style only.
        m_values.SetFillColour(m_positive);
        m_values.SetLineColour(m_positive);
        if (m_hatchStyle->currentIndex() >= 0)
            m_values.SetHatchStyle(m_hatchStyle->currentData().toInt());
        m_values.m_styles[Kind::kLiners].SetNegativeColour(m_negative);
    }
    // Without a context or a settings record, the copy stays in the dialog. The repaint callback
    // is optional.
    if (m_context && m_context->settings) {
        *m_context->settings = m_values;
        if (m_context->repaint)
            m_context->repaint();
    }
    return true;
}

// In the support-force form the hatch samples follow the positive colour, so they are refilled
// here before Changed applies.
void CShowValuesDlg::SetPositiveColour(QBX_Colour colour)
{
    m_positive = colour;
    m_positiveButton->setIcon(Swatch(colour));
    if (m_supportForces)
        FillHatchSamples();
    Changed();
}

void CShowValuesDlg::SetNegativeColour(QBX_Colour colour)
{
    m_negative = colour;
    m_negativeButton->setIcon(Swatch(colour));
    Changed();
}

// Refresh runs first so that Apply sees the current enabled state. A failed read keeps the dialog
// open. The style is stored only when the context gives a non-empty registry key.
void CShowValuesDlg::accept()
{
    Refresh();
    if (!Apply())
        return;
    if (m_context && !m_context->registryKey.isEmpty())
        m_values.SaveToRegistry(m_context->registryKey);
    CTipsDialog::accept();
}
