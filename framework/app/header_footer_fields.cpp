/*
 * Keeps a table of header and footer field codes and turns texts holding "$Code" into printed
 * text. The constructor puts the seven built-in codes first and records their count, and AddField
 * appends program codes after them. Expand scans a text for escapes and looks each one up by
 * prefix with FindCode. It asks GetBuiltInValue or the virtual GetFieldValue for the value,
 * depending on whether the index falls below that count. Built-in values read the document source
 * and clock set on the object, the system clock when none is set, and the print info when one is
 * given.
 */
#include "framework/app/header_footer_fields.h"

#include "framework/app/doc.h"

#include <QDir>
#include <QLocale>

QBX_HeaderFooterFields::QBX_HeaderFooterFields()
{
    // FindCode returns the first code that begins the text, so a code that was a prefix of a later
    // one would hide it; none of these seven is. This order is also the index order GetField and
    // Expand see.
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
    // Taken from the table's size after filling, so fields added later always get indexes at or
    // above it.
    m_builtIn = int(m_codes.size());
}

QString QBX_HeaderFooterFields::GetFieldValue(const QString &code, const QBX_PrintInfo *info) const
{
    // The base ignores the print info and echoes the code, so an added field with no override
    // prints its own name without the escape.
    Q_UNUSED(info);
    return code;
}

bool QBX_HeaderFooterFields::AddField(const QString &code, const QString &description)
{
    // FindCode(code) finds any existing code that begins the new one: with "CurrentPage" present,
    // "CurrentPageX" is refused, while a shorter "Current" is accepted, yet "$CurrentPage" still
    // matches the built-in first because it sits at a lower index.
    if (code.isEmpty() || FindCode(code) >= 0)
        return false;
    m_codes << code;
    m_descriptions << description;
    return true;
}

int QBX_HeaderFooterFields::FindCode(const QString &text) const
{
    return FindCode(QStringView(text));
}

int QBX_HeaderFooterFields::FindCode(QStringView text) const
{
    // A linear, case-sensitive scan in table order; the text may go on past the code, as it does
    // in Expand, where the view runs to the end of the text.
    for (int i = 0; i < int(m_codes.size()); ++i)
        if (text.startsWith(m_codes[i], Qt::CaseSensitive))
            return i;
    return -1;
}

bool QBX_HeaderFooterFields::GetField(int index, QString &code, QString &description,
                                      bool withEscape) const
{
    // Leaves code and description untouched when it returns false.
    if (index < 0 || index >= int(m_codes.size()))
        return false;
    // With withEscape, index 0 gives "$DatePrinted", the form written into a header text.
    code = withEscape ? QString(kEscape) + m_codes[index] : m_codes[index];
    description = m_descriptions[index];
    return true;
}

QString QBX_HeaderFooterFields::Expand(const QString &text, const QBX_PrintInfo *info) const
{
    QString result;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Each pass copies the plain run up to the next escape and then handles what follows it. With
    // currentPage 3, "Page $CurrentPage of $$5$" gives "Page 3 of $5$": the code is replaced and i
    // jumps past its eleven letters, "$$" becomes one "$", and the final lone "$" is kept.
    while (i < n) {
        const qsizetype escape = text.indexOf(kEscape, i);
        if (escape < 0) {
            result += text.mid(i);
            break;
        }
        result += text.mid(i, escape - i);
        // A "$" as the last character has no code after it and is copied as is; checking this
        // first also keeps text[escape + 1] below in range.
        if (escape == n - 1) {
            result += kEscape;
            break;
        }
        if (text[escape + 1] == kEscape) {
            result += kEscape;
            i = escape + 2;
            continue;
        }
        // A view, not a copy: a text of many escapes costs no more than one of plain letters.
        const int index = FindCode(QStringView(text).mid(escape + 1));
        // No code begins here, so the "$" is kept and the scan resumes at the next character:
        // "$xyz" stays "$xyz".
        if (index < 0) {
            result += kEscape;
            i = escape + 1;
            continue;
        }
        const QString &code = m_codes[index];
        // The index, not the code's text, picks the source of the value, so an override of
        // GetFieldValue is never asked for the seven built-ins.
        result += index < m_builtIn ? GetBuiltInValue(code, info) : GetFieldValue(code, info);
        // Skips exactly the matched code; letters right after it are copied as plain text, so
        // "$CurrentPages" gives the page number followed by "s".
        i = escape + 1 + code.size();
    }
    return result;
}

QString QBX_HeaderFooterFields::DocumentName() const
{
    // No source set and a source returning null both give "No File"; a document whose path is
    // empty gives its title instead.
    const QBX_Doc *document = m_documentSource ? m_documentSource() : nullptr;
    if (!document)
        return QStringLiteral("No File");
    const QString path = document->GetPathName();
    // The path uses the platform's separators, which FilenameOnly relies on when it splits at
    // QDir::separator().
    return path.isEmpty() ? document->GetTitle() : QDir::toNativeSeparators(path);
}

QString QBX_HeaderFooterFields::GetBuiltInValue(const QString &code,
                                                const QBX_PrintInfo *info) const
{
    const QLocale locale = QLocale::system();
    // The clock is read on each call rather than once, so each field expanded reads its own moment
    // unless a clock is fixed with SetClock.
    auto now = [this] { return m_clock ? m_clock() : QDateTime::currentDateTime(); };
    auto dateText = [&](const QDate &date) {
        // An empty rendering of the locale's pattern falls back to Qt's own short format.
        QString text = FormatDateByPattern(locale.dateFormat(QLocale::ShortFormat), date, locale);
        return text.isEmpty() ? locale.toString(date, QLocale::ShortFormat) : text;
    };
    auto timeText = [&](const QTime &time) {
        // Qt writes the day-half designator as "AP" or "ap", the pattern letters used here "tt".
        QString pattern = locale.timeFormat(QLocale::ShortFormat);
        // Case-insensitive, so both forms become "tt", which FormatTimeByPattern renders as the
        // locale's full AM or PM text.
        pattern.replace(QLatin1String("AP"), QLatin1String("tt"), Qt::CaseInsensitive);
        QString text = FormatTimeByPattern(pattern, time, locale);
        return text.isEmpty() ? locale.toString(time, QLocale::ShortFormat) : text;
    };
    if (code == QLatin1String("DatePrinted"))
        return dateText(now().date());
    if (code == QLatin1String("TimePrinted"))
        return timeText(now().time());
    if (code == QLatin1String("DateTimePrinted")) {
        // A single reading of the clock serves both halves, so the date and the time cannot come
        // from two moments on either side of midnight; two spaces join them.
        const QDateTime moment = now();
        return dateText(moment.date()) + QStringLiteral("  ") + timeText(moment.time());
    }
    if (code == QLatin1String("PathAndFilename"))
        return DocumentName();
    if (code == QLatin1String("FilenameOnly")) {
        const QBX_Doc *document = m_documentSource ? m_documentSource() : nullptr;
        const QString name = DocumentName();
        // With no document or no path, the name is "No File" or the title and is returned whole;
        // otherwise only the part after the last separator is kept, so a path ending in
        // "/plans/site.qbx" gives "site.qbx".
        if (!document || document->GetPathName().isEmpty())
            return name;
        return name.mid(name.lastIndexOf(QDir::separator()) + 1);
    }
    if (code == QLatin1String("CurrentPage"))
        return QString::number(info ? info->currentPage : 1);
    if (code == QLatin1String("NumberOfPages"))
        return QString::number(info ? info->maxPage : 1);
    // Reached only for a code that is none of the seven; like GetFieldValue's base, it echoes the
    // code.
    return code;
}

namespace {

// The length of the run of the character at i.
qsizetype RunLength(const QString &pattern, qsizetype i)
{
    qsizetype end = i;
    // Counts from i while characters equal pattern[i], so the result is at least 1 for any i
    // inside the pattern; "yyyy-MM" at 0 gives 4.
    while (end < pattern.size() && pattern[end] == pattern[i])
        ++end;
    return end - i;
}

QString TwoDigits(int value)
{
    // Pads to width two with zeros: 7 gives "07", and 123 stays "123".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString FormatDateByPattern(const QString &pattern, const QDate &date, const QLocale &locale)
{
    QString text;
    // Each pass consumes a whole run of one letter, so "ddd" is read as one token and never as
    // "dd" plus "d".
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        const qsizetype run = RunLength(pattern, i);
        i += run;
        if (c == QLatin1Char('M')) {
            if (run == 1)
                text += QString::number(date.month());
            else if (run == 2)
                text += TwoDigits(date.month());
            else if (run == 3)
                text += locale.monthName(date.month(), QLocale::ShortFormat);
            else if (run == 4)
                text += locale.monthName(date.month(), QLocale::LongFormat);
        } else if (c == QLatin1Char('d')) {
            if (run == 1)
                text += QString::number(date.day());
            else if (run == 2)
                text += TwoDigits(date.day());
            else if (run == 3)
                text += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (run == 4)
                text += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
        } else if (c == QLatin1Char('y')) {
            // Only runs of 1, 2 and 4 give the year: its last digit, its last two digits
            // zero-padded, and the full number; a run of 3 or more than 4 adds nothing.
            if (run == 1)
                text += QString::number(date.year() % 10);
            else if (run == 2)
                text += TwoDigits(date.year() % 100);
            else if (run == 4)
                text += QString::number(date.year());
        } else {
            // Any other character is copied in its full run, so separators such as "/" and "."
            // pass through, and quote marks are copied like any other character.
            text += QString(run, c);
        }
    }
    return text;
}

QString FormatTimeByPattern(const QString &pattern, const QTime &time, const QLocale &locale)
{
    QString text;
    // Hours 0 to 11 take the AM text, and 12 to 23 the PM text.
    const bool morning = time.hour() < 12;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        const qsizetype run = RunLength(pattern, i);
        i += run;
        const bool known = c == QLatin1Char('H') || c == QLatin1Char('h') || c == QLatin1Char('m')
            || c == QLatin1Char('s') || c == QLatin1Char('t');
        if (!known) {
            text += QString(run, c);
            continue;
        }
        // A run of three or more of a known letter, such as "HHH", adds nothing.
        if (run > 2)
            continue;
        int value = 0;
        if (c == QLatin1Char('t')) {
            const QString designator = morning ? locale.amText() : locale.pmText();
            // A single "t" keeps only the first character of the designator; "tt" keeps all of it.
            text += run == 1 ? designator.left(1) : designator;
            continue;
        }
        if (c == QLatin1Char('H'))
            value = time.hour();
        else if (c == QLatin1Char('h'))
            value = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
        else if (c == QLatin1Char('m'))
            value = time.minute();
        else
            value = time.second();
        text += run == 1 ? QString::number(value) : TwoDigits(value);
    }
    return text;
}
