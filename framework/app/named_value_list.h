// Integer values with their names and a default, used to write enumerations by name into keyed
// text files and read them back.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QBX_NamedValueList
{
public:
    // Appends the pair; with makeDefault it also becomes the default.
    void Add(int value, const QString &name, bool makeDefault = false);
    void SetDefault(int value, const QString &name);

    // The name of the first entry with the value; the default name when none has it.
    QString GetName(int value) const;
    // The value of the first entry with the name (compared exactly, or without case); the
    // default value when none matches.
    int GetValue(const QString &name, bool exact) const;
    // Empties both lists and the default name; the default value becomes -1.
    void Clear();

    int GetCount() const { return int(m_values.size()); }
    const QString &GetDefaultName() const { return m_defaultName; }
    int GetDefaultValue() const { return m_defaultValue; }

private:
    QStringList m_names;
    std::vector<int> m_values;
    QString m_defaultName;
    int m_defaultValue = -1;
};
