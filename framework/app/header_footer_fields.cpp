#include "framework/app/header_footer_fields.h"

QBX_HeaderFooterFields::QBX_HeaderFooterFields()
{
    const std::pair<const char *, const char *> builtIn[] = {
        {"DatePrinted", "Date printed"},
        {"TimePrinted", "Time printed"},
        {"DateTimePrinted", "Date and time printed"},
        {"PathAndFilename", "Full path and file name"},
        {"FilenameOnly", "File name without the path"},
        {"CurrentPage", "Current page being printed"},
        {"NumberOfPages", "Total number of pages to be printed"},
    };
    for (const auto &[code, description] : builtIn) {
        m_codes << QString::fromLatin1(code);
        m_descriptions << QString::fromLatin1(description);
    }
    m_builtIn = int(m_codes.size());
}

QString QBX_HeaderFooterFields::GetFieldValue(const QString &code, const QBX_PrintInfo *info) const
{
    Q_UNUSED(info);
    return code;
}

bool QBX_HeaderFooterFields::AddField(const QString &code, const QString &description)
{
    if (code.isEmpty() || FindCode(code) >= 0)
        return false;
    m_codes << code;
    m_descriptions << description;
    return true;
}

int QBX_HeaderFooterFields::FindCode(const QString &text) const
{
    for (int i = 0; i < int(m_codes.size()); ++i)
        if (text.startsWith(m_codes[i], Qt::CaseSensitive))
            return i;
    return -1;
}

bool QBX_HeaderFooterFields::GetField(int index, QString &code, QString &description,
                                      bool withEscape) const
{
    if (index < 0 || index >= int(m_codes.size()))
        return false;
    code = withEscape ? QString(kEscape) + m_codes[index] : m_codes[index];
    description = m_descriptions[index];
    return true;
}
