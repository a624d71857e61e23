/*
 * Edits the ruler settings of a results window through the CRulerOptionsContext given to
 * SetContext, which must be called before the buttons do anything to a ruler. ShowValues puts
 * values into the members and the controls, and ReadFields takes them back, refusing an
 * out-of-range distance. Apply and Defaults write straight to the context's ruler and repaint,
 * while OK copies the values only into the context's showRuler, customSpacing and distance fields.
 */
#include "dialogs/ruler_options_dlg.h"

#include "dialogs/defaults_choice_dlg.h"
#include "views/view_item_settings.h"
#include "widgets/data_exchange.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Stores the control id as the object name, so the widget can be found by its id.
template<typename W> W *Named(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

CRulerOptionsDlg::CRulerOptionsDlg(QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Ruler Options"));
    auto *layout = new QVBoxLayout(this);
    m_show = Named(new QCheckBox(QStringLiteral("Show Ruler")), kShowRuler);
    m_custom = Named(new QCheckBox(QStringLiteral("Custom Spacing")), kCustomSpacing);
    layout->addWidget(m_show);
    layout->addWidget(m_custom);
    auto *distanceRow = new QHBoxLayout;
    m_distanceLabel
        = Named(new QLabel(QStringLiteral("Distance between major ticks:")), kDistanceLabel);
    m_distance = Named(new QLineEdit, kDistance);
    m_unit = Named(new QLabel(QStringLiteral("m")), kUnit);
    distanceRow->addWidget(m_distanceLabel);
    distanceRow->addWidget(m_distance);
    distanceRow->addWidget(m_unit);
    layout->addLayout(distanceRow);

    auto *buttons = new QHBoxLayout;
    auto *defaults = Named(new QPushButton(QStringLiteral("Defaults...")), kDefaults);
    // OK and Cancel go to accept and reject through the explicit connections below.
    auto *ok = Named(new QPushButton(QStringLiteral("OK")), 1);
    ok->setDefault(true);
    auto *cancel = Named(new QPushButton(QStringLiteral("Cancel")), 2);
    auto *apply = Named(new QPushButton(QStringLiteral("Apply")), kApply);
    buttons->addWidget(defaults);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    layout->addLayout(buttons);

    connect(m_show, &QCheckBox::clicked, this, &CRulerOptionsDlg::EnableControls);
    connect(m_custom, &QCheckBox::clicked, this, &CRulerOptionsDlg::EnableControls);
    connect(defaults, &QPushButton::clicked, this, &CRulerOptionsDlg::OnDefaults);
    connect(apply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(ok, &QPushButton::clicked, this, &CRulerOptionsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CRulerOptionsDlg::reject);
}

void CRulerOptionsDlg::SetContext(CRulerOptionsContext &context)
{
    m_context = &context;
    if (!context.lengthUnit.isEmpty())
        m_unit->setText(context.lengthUnit);
    ShowValues(context.showRuler, context.customSpacing, context.distance);
}

void CRulerOptionsDlg::ShowValues(bool show, bool custom, double distance)
{
    m_showValue = show;
    m_customValue = custom;
    m_distanceValue = distance;
    m_show->setChecked(show);
    m_custom->setChecked(custom);
    m_distance->setText(dataexchange::FormatDouble(distance));
    EnableControls();
}

void CRulerOptionsDlg::EnableControls()
{
    // Custom Spacing is usable only while the ruler is shown, and the distance row only when both
    // boxes are checked.
    const bool shown = m_show->isChecked();
    const bool custom = shown && m_custom->isChecked();
    m_custom->setEnabled(shown);
    m_distanceLabel->setEnabled(custom);
    m_distance->setEnabled(custom);
    m_unit->setEnabled(custom);
}

bool CRulerOptionsDlg::ReadFields()
{
    // The distance is parsed even while its field is disabled, so a value outside 0.0001..1e9
    // blocks OK, Apply and Defaults.
    double distance = m_distanceValue;
    if (!dataexchange::ReadDouble(m_distance, kMinDistance, kMaxDistance, distance))
        return false;
    m_showValue = m_show->isChecked();
    m_customValue = m_custom->isChecked();
    m_distanceValue = distance;
    return true;
}

bool CRulerOptionsDlg::Apply()
{
    if (!ReadFields())
        return false;
    // Without a context or ruler, the fields are still read and true is returned, but nothing is
    // drawn.
    if (m_context && m_context->ruler) {
        m_context->ruler->m_bShowAxes = m_showValue;
        m_context->ruler->m_bCustomRulerSpacing = m_customValue;
        m_context->ruler->m_dRulerSpacing = m_distanceValue;
        if (m_context->repaint)
            m_context->repaint();
    }
    return true;
}

void CRulerOptionsDlg::OnDefaults()
{
    // The typed values are checked before the choice is offered, so a refused distance never
    // reaches the question.
    if (!ReadFields())
        return;
    bool restore = false;
    if (!CDefaultsChoiceDlg::Ask(QStringLiteral("Set Defaults for Ruler"), restore, this))
        return;
    CViewItemSettings *ruler = m_context ? m_context->ruler : nullptr;
    // Restoring resets the ruler and shows its reset values; otherwise the dialog's values are
    // applied. Either way the result is then stored under the context's registry key.
    if (restore) {
        if (ruler) {
            ruler->ResetRuler();
            ShowValues(ruler->m_bShowAxes, ruler->m_bCustomRulerSpacing, ruler->m_dRulerSpacing);
            if (m_context->repaint)
                m_context->repaint();
        }
    } else {
        Apply();
    }
    // Saving needs both a ruler and a non-empty registry key.
    if (ruler && !m_context->registryKey.isEmpty())
        ruler->SaveRulerSettings(m_context->registryKey);
}

void CRulerOptionsDlg::accept()
{
    if (!ReadFields())
        return;
    // OK only records the choice in the context; the ruler itself changes only through Apply or
    // Defaults.
    if (m_context) {
        m_context->showRuler = m_showValue;
        m_context->customSpacing = m_customValue;
        m_context->distance = m_distanceValue;
    }
    CTipsDialog::accept();
}
