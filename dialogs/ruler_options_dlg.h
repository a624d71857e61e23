// The Ruler Options dialog of a results window: the ruler on or off and a custom distance between
// its major ticks, applied live ("Apply"), with stored defaults ("Defaults..."). OK hands the
// choice back; the command that opened it restores the ruler on Cancel.
#pragma once

#include "views/results_view_host.h"
#include "widgets/tips_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class CRulerOptionsDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10051,
        kShowRuler = 16552,
        kCustomSpacing = 16553,
        kDistanceLabel = 16554,
        kDistance = 16555,
        kUnit = 16556,
        kDefaults = 16589,
        kApply = 16088,
    };
    static constexpr double kMinDistance = 0.0001;
    static constexpr double kMaxDistance = 1e9;

    explicit CRulerOptionsDlg(QWidget *parent = nullptr);

    void SetContext(CRulerOptionsContext &context);
    // The ruler takes the dialog's values and the window repaints; false when the distance is
    // refused.
    bool Apply();
    void OnDefaults();
    void accept() override;

private:
    bool ReadFields();
    void ShowValues(bool show, bool custom, double distance);
    void EnableControls();

    CRulerOptionsContext *m_context = nullptr;
    QCheckBox *m_show = nullptr;
    QCheckBox *m_custom = nullptr;
    QLabel *m_distanceLabel = nullptr;
    QLineEdit *m_distance = nullptr;
    QLabel *m_unit = nullptr;
    bool m_showValue = false;
    bool m_customValue = false;
    double m_distanceValue = 5.0;
};
