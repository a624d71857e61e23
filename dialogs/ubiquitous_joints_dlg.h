// The "Strength factor (with ubiquitous joints present)" dialog: up to three joint sets with
// their orientation and strength, the slip criterion (Barton-Bandis or Mohr-Coulomb) and whether
// the strength factor covers the joints only or the joints and the rock. It edits the context's
// copy of the window's joint sets; "Display" also asks for the strength factor to be shown.
#pragma once

#include "views/results_view_host.h"
#include "widgets/tips_dialog.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

class CUbiquitousJointsDlg : public CTipsDialog
{
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 10018,
        kSlipCriterion = 16132,
        kNumberOfSets = 16169,
        kStrengthFactor = 16131,
        kDisplay = 16524,
        kJrcLabel = 16146,
        kJcsLabel = 16145,
        kJcsUnit = 16149,
        kCohesionLabel = 16152,
        kCohesionUnit = 16153,
    };
    // The edits of each joint set (set 1, 2, 3) by row.
    static constexpr std::array<int, 3> kSetHeadings = {16179, 16177, 16178};
    static constexpr std::array<int, 3> kFrictionAngle = {16133, 16157, 16158};
    static constexpr std::array<int, 3> kInclination = {16134, 16160, 16162};
    static constexpr std::array<int, 3> kJrc = {16137, 16163, 16164};
    static constexpr std::array<int, 3> kJcs = {16138, 16165, 16166};
    static constexpr std::array<int, 3> kCohesion = {16136, 16167, 16168};

    explicit CUbiquitousJointsDlg(QWidget *parent = nullptr);

    void SetContext(CUbiquitousJointsContext &context);
    void accept() override;

private:
    struct SetEdits
    {
        QLabel *heading = nullptr;
        QLineEdit *frictionAngle = nullptr;
        QLineEdit *inclination = nullptr;
        QLineEdit *jrc = nullptr;
        QLineEdit *jcs = nullptr;
        QLineEdit *cohesion = nullptr;
    };

    void Refresh();
    void SetDefaults(SetEdits &edits);
    // Reads the fifteen values into the context's settings; false when one is refused.
    bool ReadValues();
    void Finish(bool display);

    CUbiquitousJointsContext *m_context = nullptr;
    std::array<SetEdits, 3> m_sets;
    QComboBox *m_criterion = nullptr;
    QComboBox *m_numSets = nullptr;
    QComboBox *m_strengthFactor = nullptr;
    QLabel *m_jrcLabel = nullptr;
    QLabel *m_jcsLabel = nullptr;
    QLabel *m_jcsUnit = nullptr;
    QLabel *m_cohesionLabel = nullptr;
    QLabel *m_cohesionUnit = nullptr;
    bool m_display = false;
};
