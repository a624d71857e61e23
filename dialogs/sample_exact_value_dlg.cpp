/*
 * Lets the user type a value or choose "Snap to Line" for each axis of the chart sampler, and lock
 * the sampler's position. The two mode lists are linked by OnModeChange: when one axis snaps, the
 * other is set to a typed value, and when oneTypedAxis is set, typing on one axis makes the other
 * snap. accept writes the values back only when both fields hold finite numbers.
 */
#include "dialogs/sample_exact_value_dlg.h"

#include "framework/app/message_box.h"
#include "widgets/control_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// These are also the item indexes, because ModeList adds the items in this order; the code
// compares currentIndex() against these values.
enum : int { kSpecifyValue = 0, kSnapToLine = 1 };

QComboBox *ModeList(int id)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QString::number(id));
    combo->addItem(QStringLiteral("Specify Value"), kSpecifyValue);
    combo->addItem(QStringLiteral("Snap to Line"), kSnapToLine);
    return combo;
}

QLineEdit *ValueEdit(int id, double value)
{
    // "%g" gives a short form, for example 0.05 shows as "0.05" and 1e-7 as "1e-07".
    auto *edit = new QLineEdit(QString::asprintf("%g", value));
    edit->setObjectName(QString::number(id));
    return edit;
}

} // namespace

CSampleExactValueDlg::CSampleExactValueDlg(const CSampleExactValues &values, QWidget *parent)
    : QDialog(parent)
    , m_values(values)
{
    setObjectName(QStringLiteral("10065"));
    setWindowTitle(QStringLiteral("Sample Exact Value"));
    m_horizontalMode = ModeList(16316);
    m_verticalMode = ModeList(16318);
    m_horizontalValue = ValueEdit(16710, values.x);
    m_verticalValue = ValueEdit(16713, values.y);
    m_lock = new QCheckBox(QStringLiteral("Lock Sampler Position"));
    m_lock->setObjectName(QStringLiteral("16709"));
    m_lock->setChecked(values.locked);
    auto *horizontalLabel = new QLabel(values.horizontalCaption);
    horizontalLabel->setObjectName(QStringLiteral("16711"));
    auto *verticalLabel = new QLabel(values.verticalCaption);
    verticalLabel->setObjectName(QStringLiteral("16712"));

    auto *horizontal = new QGroupBox(QStringLiteral("Horizontal Axis"));
    auto *h = new QGridLayout(horizontal);
    h->addWidget(horizontalLabel, 0, 0, 1, 2);
    h->addWidget(m_horizontalMode, 1, 0);
    h->addWidget(m_horizontalValue, 1, 1);
    auto *vertical = new QGroupBox(QStringLiteral("Vertical Axis"));
    auto *v = new QGridLayout(vertical);
    v->addWidget(verticalLabel, 0, 0, 1, 2);
    v->addWidget(m_verticalMode, 1, 0);
    v->addWidget(m_verticalValue, 1, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(horizontal);
    layout->addWidget(vertical);
    layout->addWidget(m_lock);
    layout->addWidget(buttons);

    m_horizontalMode->setCurrentIndex(values.snapHorizontal ? kSnapToLine : kSpecifyValue);
    m_verticalMode->setCurrentIndex(values.snapVertical ? kSnapToLine : kSpecifyValue);
    // Horizontal is run first, so its mode decides when the two modes disagree. With both
    // snapping, the horizontal axis keeps snapping and the vertical axis is set to a typed value;
    // with both typed (and oneTypedAxis set), the horizontal axis stays typed and the vertical
    // axis snaps.
    OnModeChange(true);
    OnModeChange(false);
    connect(m_horizontalMode, &QComboBox::activated, this, [this] { OnModeChange(true); });
    connect(m_verticalMode, &QComboBox::activated, this, [this] { OnModeChange(false); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CSampleExactValueDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSampleExactValueDlg::reject);
}

void CSampleExactValueDlg::OnModeChange(bool horizontal)
{
    QComboBox *own = horizontal ? m_horizontalMode : m_verticalMode;
    QComboBox *other = horizontal ? m_verticalMode : m_horizontalMode;
    QLineEdit *ownValue = horizontal ? m_horizontalValue : m_verticalValue;
    QLineEdit *otherValue = horizontal ? m_verticalValue : m_horizontalValue;
    // Two axes can't both snap, so snapping one always sets the other to a typed value and enables
    // its field.
    if (own->currentIndex() == kSnapToLine) {
        ownValue->setEnabled(false);
        other->setCurrentIndex(kSpecifyValue);
        otherValue->setEnabled(true);
        return;
    }
    ownValue->setEnabled(true);
    // Without oneTypedAxis, both axes may have typed values.
    if (m_values.oneTypedAxis) {
        other->setCurrentIndex(kSnapToLine);
        otherValue->setEnabled(false);
    }
}

void CSampleExactValueDlg::accept()
{
    double x = 0, y = 0;
    // Both fields must parse to finite numbers, even the disabled field of a snapped axis.
    if (!ParseDouble(m_horizontalValue->text(), x) || !ParseDouble(m_verticalValue->text(), y)
        || !std::isfinite(x) || !std::isfinite(y)) {
        QBX_MessageBox(QStringLiteral("Please, enter a numerical value"));
        return;
    }
    m_values.x = x;
    m_values.y = y;
    m_values.snapHorizontal = m_horizontalMode->currentIndex() == kSnapToLine;
    m_values.snapVertical = m_verticalMode->currentIndex() == kSnapToLine;
    m_values.locked = m_lock->isChecked();
    QDialog::accept();
}
