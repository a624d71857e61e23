/*
 * Sorts the list's items by name, and stores their checked flags under a current-user settings key
 * as one string value per item, loading them back by exact name.
 */
#include "framework/app/list_data_array.h"

#include "framework/settings/registry_key.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

void CQBX_ListDataArray::SortByName(int first, int last, bool ascending)
{
    // Clipping lets a caller pass -1 or a large last; a range of one item or none, such as (5, 2)
    // or an empty list, returns before any work.
    first = std::max(first, 0);
    last = std::min(last, int(m_items.size()) - 1);
    if (first >= last)
        return;

    QCollator collator {QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto begin = m_items.begin() + first;
    const auto end = m_items.begin() + last + 1;
    // std::sort is not stable, so names the collator calls equal, such as "Wall" and "wall", may
    // swap places.
    std::sort(begin, end, [&](const CNamedEntry &a, const CNamedEntry &b) {
        const int order = collator.compare(a.name, b.name);
        return ascending ? order < 0 : order > 0;
    });
}

bool CQBX_ListDataArray::LoadOrSave(const QString &keyPath, bool save)
{
    CRegistryKey key;
    key.SetRootKey(RegistryRoot::CurrentUser);
    key.SetStoring(save);
    if (!key.Open(keyPath, save, CRegistryKey::kKeyAllAccess))
        return false;

    if (save) {
        // Clearing first removes the values of items no longer in the list.
        if (!key.DeleteAllStringValues())
            return false;
        bool written = true;
        for (const CNamedEntry &item : m_items) {
            // The write comes before "&& written" so that one failure does not skip the remaining
            // items; the result still reports the failure.
            written = key.WriteString(item.name,
                                      item.checked ? QStringLiteral("1") : QStringLiteral("0"))
                && written;
        }
        return key.Flush() && written;
    }

    QStringList names, texts;
    // Lists of different lengths cannot be paired and count as failure.
    if (!key.EnumStringValues(names, texts) || names.size() != texts.size())
        return false;
    for (CNamedEntry &item : m_items) {
        // An exact, case-sensitive match on the value name; items sharing a name all take the same
        // value.
        const qsizetype index = names.indexOf(item.name);
        if (index < 0)
            continue;
        if (texts[index] == QLatin1String("1"))
            item.checked = true;
        else if (texts[index] == QLatin1String("0"))
            item.checked = false;
    }
    return true;
}
