/*
 * Shows one check box per kBoxes entry, split over two groups, and keeps each box in step with
 * m_copy, the working copy of the display settings. A click flips that box's switch in the copy
 * and may switch on its companion. Refresh then ticks and enables every box from the copy. Apply
 * assigns the whole copy to m_target and repaints m_view. LoadFromSettings refreshes without
 * applying, while Defaults and Done both end in an apply.
 */
#include "dialogs/yield_options_dlg.h"

#include "dialogs/defaults_choice_dlg.h"
#include "document/lumiscope_doc.h"
#include "views/results_view.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// One check box: its field, the availability flag that enables it (none: always enabled) and
// the switch that goes on with it.
struct CYieldOptionsDlg::Box
{
    int id;
    const char *text;
    bool CDisplaySettings::*field;
    bool CDisplaySettings::*available;
    bool CDisplaySettings::*alsoOn;
    // True puts the box in the Filter group, false in Show Yielded.
    bool filter;
};

namespace {

using S = CDisplaySettings;
using Box = CYieldOptionsDlg::Box;

// The order here is the order of the boxes within their groups. Shear and Tension have no
// availability flag, so they are never disabled. Critical sits in the filter group yet follows the
// mesh-element availability flag.
const Box kBoxes[] = {
    {CYieldOptionsDlg::kMeshElements, "Mesh Elements", &S::m_yielded_points,
     &S::m_has_yielded_elements, nullptr, false},
    {CYieldOptionsDlg::kBolts, "Bolts", &S::m_yielded_bolts, &S::m_has_yielded_bolts, &S::m_bolts,
     false},
    {CYieldOptionsDlg::kLiners, "Liners", &S::m_yielded_liners, &S::m_has_yielded_liners,
     &S::m_liners, false},
    {CYieldOptionsDlg::kJoints, "Joints", &S::m_yielded_joints, &S::m_has_yielded_joints,
     &S::m_boundaries, false},
    {CYieldOptionsDlg::kShear, "Yielded in Shear / Slipped", &S::m_yield_in_shear, nullptr, nullptr,
     true},
    {CYieldOptionsDlg::kTension, "Yielded in Tension", &S::m_yield_in_tension, nullptr, nullptr,
     true},
    {CYieldOptionsDlg::kCritical, "Critical State Condition", &S::m_yield_in_critical,
     &S::m_has_yielded_elements, nullptr, true},
};

} // namespace

CYieldOptionsDlg::CYieldOptionsDlg(QWidget *parent)
    : CModeless_Rollup_Dialog(kTemplateId, parent, true)
{
    SetCaptionName(QString::fromLatin1(kRollupName));
    setWindowTitle(QStringLiteral("Show Yield"));
    auto *layout = new QVBoxLayout(GetClientArea());
    auto *shown = new QGroupBox(QStringLiteral("Show Yielded"));
    auto *filter = new QGroupBox(QStringLiteral("Filter"));
    new QVBoxLayout(shown);
    new QVBoxLayout(filter);
    for (const Box &box : kBoxes) {
        QGroupBox *group = box.filter ? filter : shown;
        auto *check = new QCheckBox(QString::fromLatin1(box.text), group);
        check->setObjectName(QString::number(box.id));
        group->layout()->addWidget(check);
        m_boxes.emplace_back(&box, check);
        // The captured reference stays valid because kBoxes is a namespace-scope array that
        // outlives every dialog.
        connect(check, &QCheckBox::clicked, this, [this, &box] { OnClicked(box); });
    }
    layout->addWidget(shown);
    layout->addWidget(filter);

    auto *buttons = new QHBoxLayout;
    auto *defaults = new QPushButton(QStringLiteral("Defaults..."));
    defaults->setObjectName(QString::number(kDefaults));
    // Keeps Enter from pressing Defaults; Done, set as the default button, takes it instead.
    defaults->setAutoDefault(false);
    auto *done = new QPushButton(QStringLiteral("Done"));
    done->setObjectName(QString::number(kDone));
    done->setDefault(true);
    buttons->addWidget(defaults);
    buttons->addStretch();
    buttons->addWidget(done);
    layout->addLayout(buttons);
    connect(defaults, &QPushButton::clicked, this, &CYieldOptionsDlg::OnDefaults);
    connect(done, &QPushButton::clicked, this, &CYieldOptionsDlg::OnOK);
}

bool CYieldOptionsDlg::OnInitDialog()
{
    CModeless_Rollup_Dialog::OnInitDialog();
    LoadState();
    return true;
}

void CYieldOptionsDlg::LoadFromSettings()
{
    // When TakeAttachedSettings returns false the boxes stay as they are; otherwise only the boxes
    // are refreshed and nothing is applied.
    if (TakeAttachedSettings())
        Refresh(false);
}

void CYieldOptionsDlg::Refresh(bool apply)
{
    for (const auto &[box, check] : m_boxes) {
        check->setChecked(m_copy.*box->field);
        // A box with no availability flag is always enabled; otherwise it follows that flag in the
        // copy.
        check->setEnabled(!box->available || m_copy.*box->available);
    }
    if (apply)
        Apply();
}

void CYieldOptionsDlg::Apply()
{
    // Nothing is written or repainted while either pointer is null.
    if (!m_target || !m_view)
        return;
    *m_target = m_copy;
    m_view->Invalidate(true);
    m_view->UpdateYieldStatusText();
}

void CYieldOptionsDlg::OnClicked(const Box &box)
{
    bool &flag = m_copy.*box.field;
    flag = !flag;
    // Turning a box on also turns its companion on (Bolts turns on m_bolts, for example); turning
    // it off leaves the companion as it is.
    if (flag && box.alsoOn)
        m_copy.*box.alsoOn = true;
    Refresh(true);
}

void CYieldOptionsDlg::OnDefaults()
{
    bool restore = false;
    // A false return from Ask leaves everything unchanged; otherwise restore tells whether the
    // copy is reset.
    if (!CDefaultsChoiceDlg::Ask(QStringLiteral("Set Defaults for Display Options"), restore, this))
        return;
    if (restore) {
        m_copy.SetDefaults(true);
        // The view adjusts the fresh defaults in the copy before they are shown and applied.
        if (m_view)
            m_view->ClearUnavailableFlags(m_copy);
        Refresh(true);
    } else {
        // Without restore, the current copy is applied as it stands.
        Apply();
    }
    // Both branches end by asking the view to save its display defaults.
    if (m_view)
        m_view->SaveDisplayDefaults(true);
}

void CYieldOptionsDlg::OnOK()
{
    Apply();
    // Applies before closing so the last state of the boxes reaches the window.
    DestroyWindow();
}
