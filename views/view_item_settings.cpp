/*
 * Keeps the ruler part of the overlay settings: ResetRuler gives the defaults, which the
 * constructor applies, and Save and Load exchange the same three named values with one settings
 * key.
 */
#include "views/view_item_settings.h"

#include "framework/settings/registry_key.h"

void CViewItemSettings::ResetRuler()
{
    m_bShowAxes = true;
    m_bCustomRulerSpacing = false;
    m_dRulerSpacing = 5.0;
}

bool CViewItemSettings::SaveRulerSettings(const QString &key) const
{
    CRegistryKey registry;
    if (!registry.Open(key, true, CRegistryKey::kKeyAllAccess))
        return false;
    // Each write comes before "&& ok", so a failed write does not skip the later ones; ok only
    // records that one failed.
    bool ok = registry.WriteBool(QStringLiteral("ruler"), m_bShowAxes ? 1 : 0);
    ok = registry.WriteBool(QStringLiteral("use_custom_ruler_distance"),
                            m_bCustomRulerSpacing ? 1 : 0)
        && ok;
    ok = registry.WriteDouble(QStringLiteral("custom_ruler_distance"), m_dRulerSpacing) && ok;
    return registry.Flush() && ok;
}

void CViewItemSettings::LoadRulerSettings(const QString &key)
{
    CRegistryKey registry;
    if (!registry.Open(key, false, CRegistryKey::kKeyAllAccess))
        return;
    registry.SetStoring(false);
    registry.ExchangeBool(QStringLiteral("ruler"), m_bShowAxes);
    registry.ExchangeBool(QStringLiteral("use_custom_ruler_distance"), m_bCustomRulerSpacing);
    registry.ExchangeDouble(QStringLiteral("custom_ruler_distance"), m_dRulerSpacing);
}
