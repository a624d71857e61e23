// The main frame's Compare Folders command of the maintenance menu.
#include "dialogs/compare_folders_dlg.h"
#include "framework/settings/settings_keys.h"
#include "reports/model_folder_comparer.h"
#include "shell/lumiscope_app.h"
#include "shell/main_frame.h"

void CMainFrame::OnCompareFolders()
{
    CCompareFoldersDlg dialog(this);
    dialog.GetSettings().Exchange(false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    CModelFolderComparer comparer;
    comparer.GetSettings() = dialog.GetSettings();
    const CLumiscopeApp *app = CLumiscopeApp::GetLumiscopeApp();
    const QString key = app ? app->BuildSettingsKey(settingskeys::kCompareFolders)
                            : settingskeys::SettingsKeyFor(settingskeys::kCompareFolders,
                                                           settingskeys::ProgramRootKey());
    if (!comparer.PickFolders(this, key))
        return;
    comparer.Run(QStringLiteral("fea"),
                 {QStringLiteral("fea"), QStringLiteral("rng"), QStringLiteral("log")},
                 {QStringLiteral("r"), QStringLiteral("u"), QStringLiteral("x"),
                  QStringLiteral("y"), QStringLiteral("v"), QStringLiteral("f")});
}
