#include "framework/app/list_data_array.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

void CQBX_ListDataArray::SortByName(int first, int last, bool ascending)
{
    first = std::max(first, 0);
    last = std::min(last, int(m_items.size()) - 1);
    if (first >= last)
        return;

    QCollator collator {QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto begin = m_items.begin() + first;
    const auto end = m_items.begin() + last + 1;
    std::sort(begin, end, [&](const CNamedEntry &a, const CNamedEntry &b) {
        const int order = collator.compare(a.name, b.name);
        return ascending ? order < 0 : order > 0;
    });
}
