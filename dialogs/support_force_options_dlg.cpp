/*
 * Builds the Support Force Options dialog on the Show Values dialog's template and handles its
 * Defaults command. The current fields are applied first, then the user chooses whether to restore
 * defaults, and the result is saved under the defaults key.
 */
#include "dialogs/support_force_options_dlg.h"

#include "dialogs/defaults_choice_dlg.h"

CSupportForceOptionsDlg::CSupportForceOptionsDlg(QWidget *parent)
    : CShowValuesDlg(kTemplateId, true, parent)
{
}

void CSupportForceOptionsDlg::OnDefaults()
{
    Refresh();
    // When Apply fails, nothing is asked, restored or saved.
    if (!Apply())
        return;
    bool restore = false;
    if (!CDefaultsChoiceDlg::Ask(QStringLiteral("Set Defaults for Support Forces"), restore, this))
        return;
    if (restore) {
        CSupportValueSettings &values = WorkingCopy();
        CSupportValueSettings defaults;
        // The model's kinds stay; every style and quantity returns to its default.
        defaults.m_has_bolts = values.m_has_bolts;
        defaults.m_has_joints = values.m_has_joints;
        defaults.m_has_liners = values.m_has_liners;
        defaults.m_has_springs = values.m_has_springs;
        defaults.m_has_support_layers = values.m_has_support_layers;
        defaults.m_styles[CSupportValueSettings::kLiners].m_shown = true;
        values = defaults;
        LoadFields();
    }
    Refresh();
    Apply();
    if (!m_defaultsKey.isEmpty())
        WorkingCopy().SaveToRegistry(m_defaultsKey);
}
