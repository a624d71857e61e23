// The Stage Settings dialog of a results view: the visible stage, the reference stage (or none)
// and what it applies to, and the minimum time per stage of the stage animation. The two stage
// trackbars are kept apart: the reference stage stays below the visible stage (or, in a
// strength-reduction analysis, at most equal to it).
#pragma once

#include "views/results_view_host.h"

#include "widgets/tips_dialog.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

class CStageSettingsDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10015,
        kVisibleSlider = 16063,
        kVisibleName = 16068,
        kReferenceSlider = 16064,
        kReferenceName = 16066,
        kScopeLabel = 16722,
        kScopeCombo = 16720,
        kScopeNote = 16721,
        kAnimationTime = 16228,
    };
    static constexpr const char *kEqualStagesMessage
        = "Visible stage cannot be the same as the reference stage\nif you select the \"All Data "
          "Types\" setting for \"affects data types\"";
    static constexpr const char *kTimeRangeMessage = "Please enter a number between 0 and 200.";

    explicit CStageSettingsDlg(QWidget *parent = nullptr);

    // Fills the controls from the values (stage count, stages, scope, names, flags, time).
    void SetValues(const CStageSettingsValues &values);
    // The values as the dialog holds them (after OK: what the user chose).
    CStageSettingsValues GetValues() const { return m_values; }
    void SetStages(int count, int visible, int reference);
    void GetStages(int &visible, int &reference) const;

    void accept() override;

    // The scroll rule: the position the other trackbar must take when the user moved one of
    // them to v (visible) or r (reference); -1 when the pair is fine as it is.
    static int KeepApart(bool visibleMoved, int visible, int reference, bool equalAllowed);
    // The animation time typed in the box, read with a point as the decimal separator; false
    // for text that is not a number from 0 to 200.
    static bool ParseSeconds(const QString &text, double &seconds);

protected:
    void AddCustomTips() override;

private:
    void OnSliderMoved(bool visibleMoved);
    void RefreshLabels();
    QString StageName(int stage) const;

    CStageSettingsValues m_values;
    QSlider *m_visible = nullptr;
    QSlider *m_reference = nullptr;
    QLabel *m_visibleName = nullptr;
    QLabel *m_referenceName = nullptr;
    QLabel *m_scopeLabel = nullptr;
    QLabel *m_scopeNote = nullptr;
    QComboBox *m_scope = nullptr;
    QLineEdit *m_time = nullptr;
    bool m_adjusting = false;
};
