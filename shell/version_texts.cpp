/*
 * Builds the texts of the version, the build date and the notice line from the compile-time date
 * and time and from a dotted version string. ParseProductVersion turns the string into four
 * numeric parts, FormatVersionNumber lays them out either plainly or as a beta, and
 * VersionNumberText and VersionText apply the two to the project version. FormatString is the
 * printf-style helper that the other formatters share.
 */
#include "shell/version_texts.h"

#include <QStringList>

#include <cstdarg>

namespace {

QString BuildDate()
{
    // __DATE__ pads a one-digit day with a blank: "Nov  3 2006".
    QString date = QStringLiteral(__DATE__);
    // With a day below 10 there are blanks at index 3 and 4, so removing index 4 leaves single
    // spacing. With a two-digit day, index 4 holds a digit and the date is kept as it is.
    if (date.size() == 11 && date[4] == QLatin1Char(' '))
        date.remove(4, 1);
    return date;
}

} // namespace

CProductVersion ParseProductVersion(const QString &text, bool preRelease)
{
    CProductVersion version;
    version.preRelease = preRelease;
    // Empty or blank text splits into one empty part, which fails toUInt, so the result is
    // invalid. More than four parts, or any part over 0xFFFF, is also invalid; parts not given
    // stay 0.
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.isEmpty() || parts.size() > 4)
        return version;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const unsigned value = parts[i].toUInt(&ok);
        if (!ok || value > 0xFFFF)
            return version;
        version.parts[size_t(i)] = value;
    }
    version.valid = true;
    return version;
}

QString FormatVersionNumber(const CProductVersion &version, bool allowBeta)
{
    if (!version.valid)
        return {};
    const auto &[major, minor, buildHigh, buildLow] = version.parts;
    if (allowBeta && version.preRelease) {
        const unsigned betaMajor = minor == 9 ? major + 1 : major;
        const unsigned betaMinor = minor == 9 ? 0 : minor;
        if (buildHigh != 0)
            return FormatString("%u.%u Beta %u%u", betaMajor, betaMinor, buildHigh, buildLow);
        return FormatString("%u.%u Beta %u", betaMajor, betaMinor, buildLow);
    }
    return FormatString("%u.%u%u%u", major, minor, buildHigh, buildLow);
}

QString VersionNumberText(bool allowBeta)
{
    return FormatVersionNumber(ParseProductVersion(QStringLiteral(LUMISCOPE_VERSION)), allowBeta);
}

QString VersionText(bool withColon, bool allowBeta)
{
    return QStringLiteral("Version") + (withColon ? QStringLiteral(":") : QString())
        + QLatin1Char(' ') + VersionNumberText(allowBeta);
}

QString BuildDateText()
{
    return QStringLiteral("Build date: ") + BuildDate();
}

QString BuildDateTimeText()
{
    return BuildDateText() + QLatin1Char(' ') + QStringLiteral(__TIME__);
}

QString NoticeText(int firstYear, const QString &holder, const QString &buildDate)
{
    if (firstYear <= 1500)
        return {};
    const QString date = buildDate.isEmpty() ? BuildDate() : buildDate;
    bool ok = false;
    // The year is taken from the last four characters. If the build year Y equals the first year,
    // the text is "Y". If the first year is one less, it is "first, Y". Any other first year gives
    // "first-Y".
    const int year = date.right(4).toInt(&ok);
    if (!ok || date.size() < 4)
        return {};
    QString years;
    if (year == firstYear)
        years = QString::number(year);
    else if (year == firstYear + 1)
        years = FormatString("%d, %d", firstYear, year);
    else
        years = FormatString("%d-%d", firstYear, year);
    QString text = QStringLiteral("Copyright \u00A9 ") + years;
    if (!holder.isEmpty())
        text += QLatin1Char(' ') + holder;
    return text;
}

QString FormatString(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const QString text = QString::vasprintf(format, arguments);
    va_end(arguments);
    return text;
}

const QString &YesNoText(bool flag)
{
    // These are function-local statics built once, so the returned reference stays valid after the
    // call.
    static const QString yes = QStringLiteral("yes");
    static const QString no = QStringLiteral("no");
    return flag ? yes : no;
}
