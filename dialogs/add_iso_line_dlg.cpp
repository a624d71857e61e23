/*
 * Builds and runs the dialog that collects a new iso-line's value, colour and visibility. When the
 * incoming values mark a yield line, it collects only the colour and visibility. The constructor
 * copies the caller's values into m_values, replaces the colour with the one remembered under the
 * settings key, and builds the controls from the result. The colour button changes m_values.colour
 * at once. The value text and the two lists are read back only in accept, which keeps the dialog
 * open on a bad value and otherwise stores everything and writes the colour back before closing.
 */
#include "dialogs/add_iso_line_dlg.h"

#include "framework/app/message_box.h"
#include "framework/draw/colour_helpers.h"
#include "framework/settings/number_format.h"
#include "framework/settings/registry_key.h"
#include "widgets/control_helpers.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

CAddIsoLineDlg::CAddIsoLineDlg(const CIsoLineDialogValues &values, const QString &colourKey,
                               QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
    , m_values(values)
    , m_colourKey(colourKey)
{
    if (values.yieldLine)
        SetHelpId(kYieldLineHelpId);
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(values.yieldLine ? QStringLiteral("Add Yield Line")
                                    : QStringLiteral("Add Iso-Line"));
    // An empty key means the colour is neither read nor remembered. If the key can't be opened, or
    // holds no colour, the caller's colour stays.
    if (!m_colourKey.isEmpty()) {
        CRegistryKey key;
        if (key.Open(m_colourKey, false))
            m_values.colour = key.ReadColour(QString::fromLatin1(kColourValue), m_values.colour);
    }

    auto *layout = new QVBoxLayout(this);
    auto *visibility = new QGroupBox(QStringLiteral("Visibility"));
    auto *lists = new QVBoxLayout(visibility);
    m_dataTypes = new QComboBox;
    m_dataTypes->setObjectName(QString::number(kDataTypeList));
    m_dataTypes->addItem(QStringLiteral("All Data Types"));
    // Without a quantity title the list has only the "All" entry, so accept always reports all
    // data types.
    if (!values.quantityTitle.isEmpty())
        m_dataTypes->addItem(QStringLiteral("Only for ") + values.quantityTitle);
    m_dataTypes->setCurrentIndex(0);
    m_stages = new QComboBox;
    m_stages->setObjectName(QString::number(kStageList));
    m_stages->addItem(QStringLiteral("All Stages"));
    m_stages->addItem(QStringLiteral("Only for this stage"));
    m_stages->setCurrentIndex(values.allStages ? 0 : 1);
    lists->addWidget(m_dataTypes);
    lists->addWidget(m_stages);
    layout->addWidget(visibility);

    auto *form = new QFormLayout;
    m_colour = new QPushButton;
    m_colour->setObjectName(QString::number(kColourButton));
    connect(m_colour, &QPushButton::clicked, this, [this] {
        // The picker starts at the current colour; cancelling it returns an invalid colour, which
        // leaves the colour and the button unchanged.
        const QColor chosen = QColorDialog::getColor(ColourToQColor(m_values.colour), this);
        if (chosen.isValid()) {
            m_values.colour = QColorToColour(chosen);
            ShowColour();
        }
    });
    ShowColour();
    form->addRow(QStringLiteral("Colour:"), m_colour);
    // The yield form has no value edit, so m_value stays null and accept skips reading a value.
    if (values.yieldLine) {
        auto *tip = new QLabel(QStringLiteral(
            "Tip: also try \"Yielded Elements\"\r\nwith an iso-line having a value of 50"));
        tip->setObjectName(QString::number(kYieldTip));
        form->addRow(tip);
    } else {
        auto *label = new QLabel(QStringLiteral("Value:"));
        label->setObjectName(QString::number(kValueLabel));
        // The value as the legend shows the quantity; the line takes the value shown.
        QString shown;
        if (!values.numberFormat.isEmpty())
            shown = FormatDouble(values.numberFormat, values.value);
        // Falls back to 15 significant digits when no format is given or formatting gives nothing,
        // e.g. 1/3 shows as "0.333333333333333".
        if (shown.isEmpty())
            shown = QString::number(values.value, 'g', 15);
        m_value = new QLineEdit(shown.trimmed());
        m_value->setObjectName(QString::number(kValueEdit));
        form->addRow(label, m_value);
    }
    layout->addLayout(form);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Add"), QDialogButtonBox::AcceptRole)->setObjectName("1");
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CAddIsoLineDlg::ShowColour()
{
    // Shows the chosen colour as the button's background, named like "#ff0000".
    m_colour->setStyleSheet(
        QStringLiteral("background-color: %1").arg(ColourToQColor(m_values.colour).name()));
}

void CAddIsoLineDlg::accept()
{
    if (m_value) {
        double value = 0.0;
        // Text that doesn't parse, or parses to infinity or NaN, keeps the dialog open with focus
        // on the edit, and nothing in m_values changes.
        if (!ParseDouble(m_value->text(), value) || !std::isfinite(value)) {
            QBX_MessageBox(QString::fromLatin1(kNumberMessage));
            m_value->setFocus();
            return;
        }
        m_values.value = value;
    }
    // Entry 0 of each list is the "All" choice.
    m_values.allDataTypes = m_dataTypes->currentIndex() == 0;
    m_values.allStages = m_stages->currentIndex() == 0;
    // The colour is remembered only here, so a colour picked before Cancel is not kept.
    if (!m_colourKey.isEmpty()) {
        CRegistryKey key;
        if (key.Open(m_colourKey, true))
            key.WriteColour(QString::fromLatin1(kColourValue), m_values.colour);
    }
    QDialog::accept();
}

void CAddIsoLineDlg::AddCustomTips()
{
    SetControlTip(kDataTypeList, QStringLiteral("The quantity the line follows"));
    SetControlTip(kStageList, QStringLiteral("The stages the line is drawn for"));
    SetControlTip(kColourButton, QStringLiteral("The colour of the line"));
    SetControlTip(kValueEdit, QStringLiteral("The value of the quantity along the line"));
}
