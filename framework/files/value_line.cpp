/*
 * Parses the value of one "name: value" line into doubles, integers, points, booleans and colours,
 * with std::from_chars doing the conversion independently of the locale. Two lookups find the
 * value: FindValueStart demands the name at the start of the line and feeds the numeric parsers,
 * while GetValueText accepts the name anywhere in the line, trims the value and feeds ParseBool
 * and ParseColour. The prefix parsers return how many bytes they used, which lets ParseCommaList
 * step from one number to the next.
 */
#include "framework/files/value_line.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace sectiontext {

namespace {

// Skipping of white space as the C library's scanf and atoi do it.
qsizetype SkipSpaces(QByteArrayView text, qsizetype i)
{
    // The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    return i;
}

} // namespace

qsizetype ParseDoublePrefix(QByteArrayView text, double &value)
{
    // sign is both the flag and the count of bytes skipped before from_chars.
    qsizetype sign = 0;
    if (!text.isEmpty() && text[0] == '+') {
        // from_chars takes no plus sign; "+-1" is no number.
        if (text.size() > 1 && text[1] == '-')
            return 0;
        sign = 1;
    }
    const char *begin = text.data() + sign;
    const char *end = text.data() + text.size();
    double parsed = 0.0;
    // The general format accepts fixed and scientific forms; a value beyond double's range gives
    // result_out_of_range, and the call returns 0.
    const auto [stop, error] = std::from_chars(begin, end, parsed, std::chars_format::general);
    if (error != std::errc() || stop == begin)
        return 0;
    value = parsed;
    // The count includes the skipped plus sign: "+2.5x" returns 4.
    return stop - text.data();
}

qsizetype ParseIntPrefix(QByteArrayView text, std::int32_t &value)
{
    qsizetype sign = 0;
    if (!text.isEmpty() && text[0] == '+') {
        if (text.size() > 1 && text[1] == '-')
            return 0;
        sign = 1;
    }
    const char *begin = text.data() + sign;
    const char *end = text.data() + text.size();
    std::int32_t parsed = 0;
    // from_chars handles '-' itself; a value beyond int32, such as 3000000000, gives
    // result_out_of_range and returns 0.
    const auto [stop, error] = std::from_chars(begin, end, parsed, 10);
    if (error != std::errc() || stop == begin)
        return 0;
    value = parsed;
    return stop - text.data();
}

} // namespace sectiontext

namespace {

// Parses "a,b[,c]": numbers separated by commas that follow each number directly, white space
// allowed before each number (the C library's "%d,%d,%d" and "%lg,%lg").
template<typename Number, typename Parser>
bool ParseCommaList(QByteArrayView text, Number *values, int count, Parser parse)
{
    qsizetype i = 0;
    for (int k = 0; k < count; ++k) {
        if (k > 0) {
            // The comma must follow the previous number directly: "1 ,2" fails because the byte
            // after 1 is a space.
            if (i >= text.size() || text[i] != ',')
                return false;
            ++i;
        }
        i = sectiontext::SkipSpaces(text, i);
        // At the end of the text the slice is empty and the parser returns 0, so a missing number
        // fails the whole list.
        const qsizetype used = parse(text.sliced(i), values[k]);
        if (used == 0)
            return false;
        i += used;
    }
    return true;
}

} // namespace

qsizetype QBX_ValueLine::FindValueStart(QByteArrayView name) const
{
    qsizetype i = 0;
    // IsSectionBlank also counts bytes from 128 up as blanks, unlike SkipSpaces.
    while (i < m_line.size() && IsSectionBlank(m_line[i]))
        ++i;
    // Requiring room for the colon and one more byte keeps m_line[i] below in range: the line "x:"
    // with name "x" returns -1.
    if (name.isEmpty() || m_line.size() - i < name.size() + 2)
        return -1;
    if (std::memcmp(m_line.data() + i, name.data(), name.size()) != 0)
        return -1;
    i += name.size();
    if (m_line[i] != ':')
        return -1;
    ++i;
    while (i < m_line.size() && IsSectionBlank(m_line[i]))
        ++i;
    return i < m_line.size() ? i : -1;
}

bool QBX_ValueLine::GetValueText(QByteArrayView name, QByteArrayView &text) const
{
    if (name.isEmpty())
        return false;
    qsizetype from = 0;
    for (;;) {
        // An occurrence not followed directly by a colon is passed over and the search resumes one
        // byte after it.
        const qsizetype at = m_line.indexOf(name, from);
        if (at < 0)
            return false;
        const qsizetype colon = at + name.size();
        if (colon < m_line.size() && m_line[colon] == ':') {
            qsizetype begin = colon + 1;
            qsizetype end = m_line.size();
            while (begin < end && IsSectionBlank(m_line[begin]))
                ++begin;
            while (end > begin && IsSectionBlank(m_line[end - 1]))
                --end;
            if (begin == end)
                return false;
            text = m_line.sliced(begin, end - begin);
            return true;
        }
        from = at + 1;
    }
}

bool QBX_ValueLine::ParseDouble(QByteArrayView name, double &value) const
{
    const qsizetype start = FindValueStart(name);
    if (start < 0)
        return false;
    // Any number at the start counts as success, so trailing text is ignored.
    return sectiontext::ParseDoublePrefix(m_line.sliced(start), value) > 0;
}

bool QBX_ValueLine::ParseInt(QByteArrayView name, int &value) const
{
    const qsizetype start = FindValueStart(name);
    if (start < 0)
        return false;
    std::int32_t parsed = 0;
    if (sectiontext::ParseIntPrefix(m_line.sliced(start), parsed) == 0)
        return false;
    value = parsed;
    return true;
}

bool QBX_ValueLine::ParseLong(QByteArrayView name, long &value) const
{
    // Goes through int, so the range is that of int32 whatever the width of long.
    int parsed = 0;
    if (!ParseInt(name, parsed))
        return false;
    value = parsed;
    return true;
}

bool QBX_ValueLine::ParsePoint(QByteArrayView name, double &x, double &y) const
{
    const qsizetype start = FindValueStart(name);
    if (start < 0)
        return false;
    double xy[2] = {0.0, 0.0};
    // "3.5, -2" parses because ParseCommaList skips the space after the comma.
    if (!ParseCommaList(m_line.sliced(start), xy, 2, sectiontext::ParseDoublePrefix))
        return false;
    // A point at infinity has no place in a drawing: the value is refused like a malformed one.
    if (!std::isfinite(xy[0]) || !std::isfinite(xy[1]))
        return false;
    x = xy[0];
    y = xy[1];
    return true;
}

bool QBX_ValueLine::ParseBool(QByteArrayView name, bool &value) const
{
    QByteArrayView text;
    if (!GetValueText(name, text))
        return false;
    // Only the leading bytes are compared, so "Yes" and "YES 1" both give true; "yes" is tried
    // before "no".
    if (text.size() >= 3
        && QByteArrayView(text.first(3)).compare("yes", Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (text.size() >= 2 && QByteArrayView(text.first(2)).compare("no", Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    // Other text must start with an integer: "2" gives true, "0" false, and "maybe" fails.
    std::int32_t number = 0;
    if (sectiontext::ParseIntPrefix(text, number) == 0)
        return false;
    value = number != 0;
    return true;
}

bool QBX_ValueLine::ParseColour(QByteArrayView name, std::uint32_t &colour) const
{
    QByteArrayView text;
    if (!GetValueText(name, text))
        return false;
    std::int32_t rgb[3] = {0, 0, 0};
    if (!ParseCommaList(text, rgb, 3, sectiontext::ParseIntPrefix))
        return false;
    // Channels are cut, not clamped: 256 becomes 0 and -1 becomes 255.
    const auto channel = [](std::int32_t v) { return static_cast<std::uint32_t>(v) & 0xFFu; };
    // Red lands in the low byte: "255, 128, 0" gives 0x000080FF.
    colour = (channel(rgb[2]) << 16) | (channel(rgb[1]) << 8) | channel(rgb[0]);
    return true;
}
