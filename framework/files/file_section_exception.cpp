/*
 * Holds the parts of a section error and renders them as text, with the context lines listed and
 * the one at the marked index prefixed by "-->".
 */
#include "framework/files/file_section_exception.h"

QBX_FileSectionException::QBX_FileSectionException(QString message, QString section,
                                                   QStringList contextLines, int markedLine)
    : m_message(std::move(message))
    , m_section(std::move(section))
    , m_contextLines(std::move(contextLines))
    , m_markedLine(markedLine)
{
}

QString QBX_FileSectionException::FormatMessage(bool reading, bool withContext) const
{
    // Without context only the section name is reported, and the reading flag plays no part.
    if (!withContext)
        return QStringLiteral("Error occurred while reading file in section:\n%1").arg(m_section);

    QString text = QStringLiteral("Error occurred while %1 file:\n - %2\n\n%3:\n...\n")
                       .arg(reading ? QStringLiteral("reading") : QStringLiteral("writing"),
                            m_message, m_section);
    // A marked index of -1, or one past the last context line, marks no line; the lines are framed
    // by "..." before and after.
    for (qsizetype i = 0; i < m_contextLines.size(); ++i) {
        if (i == m_markedLine)
            text += QStringLiteral("-->");
        text += m_contextLines[i];
        text += QLatin1Char('\n');
    }
    text += QStringLiteral("...\n");
    return text;
}
