/*
 * Keeps names and values in two parallel lists appended in step, so index i of one belongs to
 * index i of the other; lookups scan them linearly and fall back to the default pair.
 */
#include "framework/app/named_value_list.h"

void QBX_NamedValueList::Add(int value, const QString &name, bool makeDefault)
{
    m_names.append(name);
    m_values.push_back(value);
    // The pair stays in the lists as well; the default is only what a missed lookup returns.
    if (makeDefault)
        SetDefault(value, name);
}

void QBX_NamedValueList::SetDefault(int value, const QString &name)
{
    m_defaultValue = value;
    m_defaultName = name;
}

QString QBX_NamedValueList::GetName(int value) const
{
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (m_values[i] == value)
            return m_names[qsizetype(i)];
    }
    return m_defaultName;
}

int QBX_NamedValueList::GetValue(const QString &name, bool exact) const
{
    const Qt::CaseSensitivity cs = exact ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, cs) == 0)
            return m_values[std::size_t(i)];
    }
    return m_defaultValue;
}

void QBX_NamedValueList::Clear()
{
    m_names.clear();
    m_values.clear();
    m_defaultName.clear();
    // -1 matches the member's initial value, so a cleared list behaves like a new one.
    m_defaultValue = -1;
}
