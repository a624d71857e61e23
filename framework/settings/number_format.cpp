#include "framework/settings/number_format.h"

#include <QByteArray>

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <string>
#include <string_view>

namespace {

constexpr int kMaxWidthOrPrecision = 1000;

// Runs snprintf with the C locale on this thread only, so that a comma-decimal user locale
// never reaches the text and other threads are not disturbed.
std::string PrintInCLocale(const std::string &conversion, double value)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = cLocale ? uselocale(cLocale) : locale_t(nullptr);
    // Most numbers fit the buffer: printed once.
    std::string text;
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, conversion.c_str(), value);
    if (length > 0 && std::size_t(length) < sizeof buffer) {
        text.assign(buffer, std::size_t(length));
    } else if (length > 0) {
        text.resize(std::size_t(length) + 1);
        std::snprintf(text.data(), text.size(), conversion.c_str(), value);
        text.resize(std::size_t(length));
    }
    if (cLocale)
        uselocale(previous);
    return text;
}

bool ReadNumber(const std::string &format, std::size_t &i, std::string &built)
{
    const std::size_t start = i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9')
        ++i;
    if (i - start > 4)
        return false;
    if (i > start && std::stoi(format.substr(start, i - start)) > kMaxWidthOrPrecision)
        return false;
    built += format.substr(start, i - start);
    return true;
}

// Splits the format into the literal text before and after its conversion and a conversion
// rebuilt from the accepted parts only. False for a format printf could not safely be given.
bool ParseFormat(const std::string &format, std::string &before, std::string &conversion,
                 std::string &after)
{
    bool found = false;
    for (std::size_t i = 0; i < format.size();) {
        std::string &literal = found ? after : before;
        if (format[i] != '%') {
            literal += format[i++];
            continue;
        }
        ++i;
        if (i < format.size() && format[i] == '%') {
            literal += '%';
            ++i;
            continue;
        }
        if (found)
            return false;
        std::string built = "%";
        while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string::npos)
            built += format[i++];
        if (!ReadNumber(format, i, built))
            return false;
        if (i < format.size() && format[i] == '.') {
            built += format[i++];
            if (!ReadNumber(format, i, built))
                return false;
        }
        if (i < format.size() && format[i] == 'l')
            ++i;
        if (i >= format.size() || std::string_view("fFeEgGaA").find(format[i]) == std::string::npos)
            return false;
        built += format[i++];
        conversion = built;
        found = true;
    }
    return true;
}

void TrimTrailingZeros(std::string &text)
{
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
}

// True when the %g probe shows a value whose digits would all vanish in the fixed form: a point
// after at least one character, a 0 just before it, and 0 in the first `decimals` places after.
bool LooksSmall(const std::string &probe, int decimals)
{
    const std::size_t point = probe.find('.');
    if (point == std::string::npos || point == 0 || probe[point - 1] != '0')
        return false;
    for (std::size_t i = point + 1; i < probe.size() && i <= point + std::size_t(decimals); ++i) {
        if (probe[i] != '0')
            return false;
    }
    return true;
}

} // namespace

QString FormatDouble(const QString &format, double value)
{
    std::string before, conversion, after;
    if (!ParseFormat(format.toStdString(), before, conversion, after))
        return QString();
    if (!conversion.empty())
        before += PrintInCLocale(conversion, value);
    return QString::fromStdString(before + after);
}

QString MakeFixedFormat(int decimals)
{
    return QStringLiteral("%.") + QString::number(decimals < 0 ? 0 : decimals) + 'f';
}

QString FormatFixed(int decimals, double value)
{
    return FormatDouble(MakeFixedFormat(decimals), value);
}

QString FormatNumber(double value, int decimals, bool smallAsExponent)
{
    if (decimals < 0)
        return QString::fromStdString(PrintInCLocale("%g", value));
    if (decimals > kMaxWidthOrPrecision)
        decimals = kMaxWidthOrPrecision;

    const std::string probe = PrintInCLocale("%g", value);
    const bool exponent
        = probe.find('e') != std::string::npos || (smallAsExponent && LooksSmall(probe, decimals));
    const std::string precision = "%." + std::to_string(decimals);
    std::string text = PrintInCLocale(precision + (exponent ? "e" : "f"), value);

    if (!exponent) {
        if (text.find('.') != std::string::npos)
            TrimTrailingZeros(text);
        return QString::fromStdString(text);
    }
    const std::size_t e = text.find('e');
    if (e == std::string::npos || text.find('.') == std::string::npos)
        return QString::fromStdString(text);
    std::string mantissa = text.substr(0, e);
    TrimTrailingZeros(mantissa);
    return QString::fromStdString(mantissa + text.substr(e));
}
