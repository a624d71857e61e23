/*
 * Fills the data-type list with every id of kDataTypeIds, all checked, and exchanges the
 * comparison settings with the settings store. Reading keeps a field's value where the store has
 * none, so the defaults set here and in the class stand until values have been saved.
 */
#include "reports/compare_folders_settings.h"

#include "framework/app/app.h"
#include "framework/settings/registry_key.h"
#include "results/data_ids.h"

CCompareFoldersSettings::CCompareFoldersSettings()
{
    // Entries keep the order of kDataTypeIds, so the list follows the order the range comparison
    // walks.
    std::vector<CNamedEntry> &items = m_data_types.Items();
    for (const int id : kDataTypeIds)
        items.emplace_back(GetDataNameById(id), id, true);
}

void CCompareFoldersSettings::Exchange(bool storing)
{
    // Without an application object nothing is read or written.
    const QBX_App *app = QBX_App::GetApp();
    if (app)
        Exchange(storing, app->GetRegistryKeyPath(QBX_App::kKeyMoonstraps));
}

void CCompareFoldersSettings::Exchange(bool storing, const QString &maintenanceKey)
{
    CRegistryKey key;
    key.SetStoring(storing);
    // When the key cannot be opened the flags are skipped, but the data-type list below is still
    // exchanged. Only these flags, the stage choice and the bolt tolerance go to the store; the
    // divisions and the joint and nodal tolerances keep their defaults.
    if (key.Open(maintenanceKey + QStringLiteral("\\CompareFolders"), storing)) {
        key.ExchangeFlag(QStringLiteral("m_compare_bolts"), m_compare_bolts);
        key.ExchangeFlag(QStringLiteral("m_compare_liners"), m_compare_liners);
        key.ExchangeFlag(QStringLiteral("m_compare_joints"), m_compare_joints);
        key.ExchangeFlag(QStringLiteral("m_compare_solid_range_file"), m_compare_solid_range_file);
        key.ExchangeFlag(QStringLiteral("m_compare_solid_detailed"), m_compare_solid_detailed);
        key.ExchangeFlag(QStringLiteral("m_graph_differences"), m_graph_differences);
        key.ExchangeInt(QStringLiteral("m_stages_to_check"), m_stages_to_check);
        key.ExchangeDouble(QStringLiteral("m_bolt_tolerance"), m_bolt_tolerance);
    }
    m_data_types.LoadOrSave(maintenanceKey + QStringLiteral("\\CompareFoldersData"), storing);
}

bool CCompareFoldersSettings::IsDataTypeChecked(int id) const
{
    // The first entry with the id decides; an id not in the list counts as unchecked.
    for (const CNamedEntry &entry : m_data_types.Items())
        if (entry.value == id)
            return entry.checked;
    return false;
}
