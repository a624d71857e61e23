/*
 * Edits the visible and reference stages of a staged model, what the reference stage applies to,
 * and the minimum animation time. SetValues loads a CStageSettingsValues into m_values, and
 * SetStages sizes the two sliders. While the user drags, the slider handler keeps the reference
 * stage below the visible one (or equal to it, when allowed) by moving the other slider.
 * m_adjusting stops setValue calls made by the code from re-entering that handler. accept checks
 * the time and the equal-stages rule before committing the time and scope to m_values.
 */
#include "dialogs/stage_settings_dlg.h"

#include "framework/app/message_box.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>

namespace {

// These values are the scope combo's item data and are also what accept stores in appliesTo.
constexpr int kAllDataTypes = 4990;
constexpr int kDisplacementsOnly = 4991;

// to_chars writes the shortest text that reads back to the same double, for example 2.5 as "2.5"
// and 1.0 as "1".
QString FormatSeconds(double seconds)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, seconds);
    return QString::fromLatin1(text, int(result.ptr - text));
}

} // namespace

CStageSettingsDlg::CStageSettingsDlg(QWidget *parent)
    : CTipsDialog(kTemplateId, parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Stage Settings"));
    auto *layout = new QVBoxLayout(this);

    auto *visibleBox = new QGroupBox(QStringLiteral("Visible Stage"));
    visibleBox->setObjectName(QStringLiteral("16109"));
    auto *visibleLayout = new QVBoxLayout(visibleBox);
    m_visible = new QSlider(Qt::Horizontal);
    m_visible->setObjectName(QString::number(kVisibleSlider));
    m_visibleName = new QLabel;
    m_visibleName->setObjectName(QString::number(kVisibleName));
    visibleLayout->addWidget(m_visible);
    visibleLayout->addWidget(m_visibleName);
    layout->addWidget(visibleBox);

    auto *referenceBox = new QGroupBox(QStringLiteral("Reference Stage"));
    referenceBox->setObjectName(QStringLiteral("16110"));
    auto *referenceLayout = new QVBoxLayout(referenceBox);
    m_reference = new QSlider(Qt::Horizontal);
    m_reference->setObjectName(QString::number(kReferenceSlider));
    m_referenceName = new QLabel;
    m_referenceName->setObjectName(QString::number(kReferenceName));
    referenceLayout->addWidget(m_reference);
    referenceLayout->addWidget(m_referenceName);
    auto *scopeRow = new QHBoxLayout;
    m_scopeLabel = new QLabel(QStringLiteral("Reference Stage applies to:"));
    m_scopeLabel->setObjectName(QString::number(kScopeLabel));
    m_scope = new QComboBox;
    m_scope->setObjectName(QString::number(kScopeCombo));
    m_scope->addItem(QStringLiteral("All Data Types"), kAllDataTypes);
    m_scope->addItem(QStringLiteral("Displacements Only"), kDisplacementsOnly);
    scopeRow->addWidget(m_scopeLabel);
    scopeRow->addWidget(m_scope);
    referenceLayout->addLayout(scopeRow);
    m_scopeNote = new QLabel(
        QStringLiteral("NOTE: Reference Stage does not apply to Bolt, Joint or Liner data\nNOTE: "
                       "Reference Stage always applies to User Data"));
    m_scopeNote->setObjectName(QString::number(kScopeNote));
    referenceLayout->addWidget(m_scopeNote);
    layout->addWidget(referenceBox);

    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(new QLabel(QStringLiteral("Minimum animation time:")));
    m_time = new QLineEdit;
    m_time->setObjectName(QString::number(kAnimationTime));
    timeRow->addWidget(m_time);
    timeRow->addWidget(new QLabel(QStringLiteral("seconds")));
    layout->addLayout(timeRow);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CStageSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CStageSettingsDlg::reject);
    layout->addWidget(buttons);

    connect(m_visible, &QSlider::valueChanged, this, [this] { OnSliderMoved(true); });
    connect(m_reference, &QSlider::valueChanged, this, [this] { OnSliderMoved(false); });
}

void CStageSettingsDlg::SetValues(const CStageSettingsValues &values)
{
    m_values = values;
    const int index = m_scope->findData(values.appliesTo);
    // An appliesTo value not in the combo falls back to the first entry, All Data Types.
    m_scope->setCurrentIndex(index < 0 ? 0 : index);
    m_time->setText(FormatSeconds(values.animationSeconds));
    SetStages(values.stageCount, values.visibleStage, values.referenceStage);
}

void CStageSettingsDlg::SetStages(int count, int visible, int reference)
{
    // The count is held at 1 or more. Visible runs from 1 to count and reference from 0 to
    // count-1, where 0 means no reference stage. For example, a count of 5 gives visible 1..5 and
    // reference 0..4.
    m_values.stageCount = std::max(1, count);
    // The guard keeps the handler from running KeepApart here, so the given pair is taken as it is
    // and not forced apart.
    m_adjusting = true;
    m_visible->setRange(1, m_values.stageCount);
    m_reference->setRange(0, m_values.stageCount - 1);
    m_visible->setValue(visible);
    m_reference->setValue(reference);
    m_adjusting = false;
    // Read back after QSlider has clamped them into range; for example, visible 9 with a count of
    // 5 becomes 5.
    m_values.visibleStage = m_visible->value();
    m_values.referenceStage = m_reference->value();
    RefreshLabels();
}

void CStageSettingsDlg::GetStages(int &visible, int &reference) const
{
    visible = m_values.visibleStage;
    reference = m_values.referenceStage;
}

int CStageSettingsDlg::KeepApart(bool visibleMoved, int visible, int reference, bool equalAllowed)
{
    // Returns the value the other slider must take, or -1 when the pair is fine. For example, with
    // equal stages not allowed: moving visible to 3 while reference is 3 sets reference to 2, and
    // moving reference to 4 while visible is 3 sets visible to 5.
    const bool broken = equalAllowed ? reference > visible : reference >= visible;
    if (!broken)
        return -1;
    return visibleMoved ? visible - 1 : reference + 1;
}

void CStageSettingsDlg::OnSliderMoved(bool visibleMoved)
{
    if (m_adjusting)
        return;
    const int other = KeepApart(visibleMoved, m_visible->value(), m_reference->value(),
                                m_values.equalStagesAllowed);
    if (other >= 0) {
        // The guard keeps the other slider's valueChanged from running this check a second time.
        m_adjusting = true;
        (visibleMoved ? m_reference : m_visible)->setValue(other);
        m_adjusting = false;
    }
    // The stages reach m_values as the sliders move, not in accept, so they change even if the
    // dialog is later cancelled.
    m_values.visibleStage = m_visible->value();
    m_values.referenceStage = m_reference->value();
    RefreshLabels();
}

QString CStageSettingsDlg::StageName(int stage) const
{
    // Stage 1 takes the first name. Stages beyond the list, and stage 0, get a "Stage N" name.
    if (stage >= 1 && stage <= m_values.stageNames.size())
        return m_values.stageNames[stage - 1];
    return QStringLiteral("Stage %1").arg(stage);
}

void CStageSettingsDlg::RefreshLabels()
{
    m_visibleName->setText(StageName(m_values.visibleStage));
    m_referenceName->setText(m_values.referenceStage >= 1 ? StageName(m_values.referenceStage)
                                                          : QStringLiteral("Not Used"));
    // The scope controls are active only when the caller allows them and a reference stage is in
    // use.
    const bool scope = m_values.appliesToEnabled && m_values.referenceStage >= 1;
    m_scope->setEnabled(scope);
    m_scopeLabel->setEnabled(scope);
    m_scopeNote->setEnabled(scope);
}

bool CStageSettingsDlg::ParseSeconds(const QString &text, double &seconds)
{
    // The trimmed text must parse completely and lie within 0 to 200 inclusive. For example, " 1.5
    // " passes, while "1.5s", "250" and empty text fail; NaN also fails because both comparisons
    // are false.
    const QByteArray bytes = text.trimmed().toLatin1();
    double value = 0;
    const auto result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    if (bytes.isEmpty() || result.ec != std::errc()
        || result.ptr != bytes.constData() + bytes.size() || !(value >= 0.0 && value <= 200.0))
        return false;
    seconds = value;
    return true;
}

void CStageSettingsDlg::accept()
{
    double seconds = 0;
    // A bad time keeps the dialog open and puts focus back in the field.
    if (!ParseSeconds(m_time->text(), seconds)) {
        QBX_MessageBox(QString::fromLatin1(kTimeRangeMessage));
        m_time->setFocus();
        return;
    }
    const int scope = m_scope->currentData().toInt();
    // Equal visible and reference stages are rejected only when the scope is All Data Types;
    // Displacements Only accepts them.
    if (scope == kAllDataTypes && m_values.visibleStage == m_values.referenceStage) {
        QBX_MessageBox(QString::fromLatin1(kEqualStagesMessage));
        return;
    }
    m_values.animationSeconds = seconds;
    m_values.appliesTo = scope;
    QDialog::accept();
}

// Adds tooltips keyed by control id for the sliders, the scope combo and the time field.
void CStageSettingsDlg::AddCustomTips()
{
    SetControlTip(kVisibleSlider, QStringLiteral("The stage shown in the window"));
    SetControlTip(kReferenceSlider, QStringLiteral("The stage that differences (such as displacements)\nare measured from"));
    SetControlTip(kScopeCombo, QStringLiteral("Which windows of the model take these stages"));
    SetControlTip(kAnimationTime, QStringLiteral("Seconds between the stages of the animation"));
}
