/*
 * Finds the "<<name>>" fields of a text in order and replaces each one with a value given by its
 * index. SetTemplate reparses the text and clears the values, so values must be set after the
 * template. Substitute then writes m_result from m_template and never changes m_template.
 */
#include "tools/text_template.h"

namespace {
const QString kOpen = QStringLiteral("<<");
const QString kClose = QStringLiteral(">>");
} // namespace

void CFieldTemplate::SetTemplate(const QString &text)
{
    m_template = text;
    ParseFieldNames();
}

QString CFieldTemplate::GetFieldName(int index) const
{
    if (index < 0 || index >= m_fieldNames.size())
        return {};
    return m_fieldNames[index];
}

void CFieldTemplate::SetFieldValue(int index, const QString &value)
{
    if (index < 0)
        return;
    // Index 2 on an empty list appends three empty values, then sets the last one.
    while (m_fieldValues.size() <= index)
        m_fieldValues.append(QString());
    m_fieldValues[index] = value;
}

void CFieldTemplate::Substitute()
{
    // When a value is missing or extra, the previous result is left as it was.
    if (m_fieldValues.size() != m_fieldNames.size())
        return;
    QString result = m_template;
    for (qsizetype i = 0; i < m_fieldNames.size(); ++i)
        result.replace(kOpen + m_fieldNames[i] + kClose, m_fieldValues[i]);
    m_result = result;
}

void CFieldTemplate::ParseFieldNames()
{
    m_fieldNames.clear();
    m_fieldValues.clear();
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = m_template.indexOf(kOpen, from);
        if (open < 0)
            return;
        // The closing marker may share the opening marker's second character ("<<>>" is one
        // empty name, found from one character after the "<<").
        const qsizetype close = m_template.indexOf(kClose, open + 1);
        if (close < 0)
            return;
        const qsizetype nameStart = std::min(open + 2, close);
        m_fieldNames.append(m_template.mid(nameStart, close - nameStart));
        from = close;
    }
}
