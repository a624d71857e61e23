#pragma once

// The error raised when a value of a keyed text section is missing or cannot be read. It is
// thrown by value and caught by reference at the reader's boundary.

#include <QString>
#include <QStringList>

#include <exception>

class QBX_FileSectionException : public std::exception
{
public:
    QBX_FileSectionException(QString message, QString section, QStringList contextLines = {},
                             int markedLine = -1);

    // The text to show. Without context: the section that failed. With context: the message,
    // the section and the lines around the failing one, that line marked with "-->".
    QString FormatMessage(bool reading, bool withContext) const;

    const QString &GetMessage() const { return m_message; }
    const QString &GetSection() const { return m_section; }
    const QStringList &GetContextLines() const { return m_contextLines; }
    int GetMarkedLine() const { return m_markedLine; }

    const char *what() const noexcept override { return "keyed text section error"; }

private:
    QString m_message;
    QString m_section;
    QStringList m_contextLines;
    int m_markedLine = -1;
};
