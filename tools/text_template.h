// A text with named fields written as "<<name>>": the owner reads the field names, works out a
// value for each and hands them back; the template then replaces every field by its value.
#pragma once

#include <QString>
#include <QStringList>

class CFieldTemplate
{
public:
    // Stores the text and parses its field names; the last result is kept.
    void SetTemplate(const QString &text);
    QString GetTemplate() const { return m_template; }

    // The number of field names minus one: -1 for a text without fields.
    int GetLastFieldIndex() const { return int(m_fieldNames.size()) - 1; }
    // Empty for an index outside the names.
    QString GetFieldName(int index) const;
    // The value list grows as needed, with empty values in between.
    void SetFieldValue(int index, const QString &value);
    // Builds the result, only when there is exactly one value per name.
    void Substitute();
    QString GetResult() const { return m_result; }

    void ParseFieldNames();

private:
    QStringList m_fieldNames;
    QStringList m_fieldValues;
    QString m_template;
    QString m_result;
};
