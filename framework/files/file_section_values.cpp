// The value operations of QBX_FileSection: the text each value type is written as, and how it is
// found and parsed back.

#include "framework/files/file_section.h"

#include "framework/files/value_line.h"
#include "framework/files/windows_1252.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

// A value's text built on the stack: no allocation per value line.
class ValueText
{
public:
    // Fifteen significant digits in general form, with no locale involved: 0.1 becomes "0.1" and
    // 1e20 becomes "1e+20".
    void AppendDouble(double value)
    {
        // "%.15g" of the C library, independent of the locale.
        m_size = std::to_chars(m_text + m_size, m_text + kCapacity, value,
                               std::chars_format::general, 15)
                     .ptr
            - m_text;
    }
    template<typename Integer> void AppendInteger(Integer value)
    {
        // Writes the decimal digits after any text already held.
        m_size = std::to_chars(m_text + m_size, m_text + kCapacity, value).ptr - m_text;
    }
    void Append(QByteArrayView text)
    {
        // Text beyond the 128-byte capacity is dropped rather than written past the buffer.
        const qsizetype n = std::min(text.size(), kCapacity - m_size);
        std::memcpy(m_text + m_size, text.data(), n);
        m_size += n;
    }
    operator QByteArrayView() const { return QByteArrayView(m_text, m_size); }

private:
    static constexpr qsizetype kCapacity = 128;
    char m_text[kCapacity];
    qsizetype m_size = 0;
};

// String values keep to one line: line breaks, the end-of-file byte and the escape character
// itself are written as the escape character (0x1B) and a letter. Text without those bytes is
// written unchanged, so existing files read as before.
constexpr char kEscape = 0x1B;

// For example "a", newline, "b" becomes "a", 0x1B, 'n', "b"; the escape byte itself becomes 0x1B
// 'e', so decoding is unambiguous.
void AppendEscaped(QByteArray &out, QByteArrayView text)
{
    for (char c : text) {
        switch (c) {
        case '\n':
            out.append(kEscape).append('n');
            break;
        case '\r':
            out.append(kEscape).append('r');
            break;
        case 0x1A:
            out.append(kEscape).append('z');
            break;
        case kEscape:
            out.append(kEscape).append('e');
            break;
        default:
            out.append(c);
        }
    }
}

QString DecodeEscaped(QByteArrayView text)
{
    // Text without the escape byte is decoded directly, with no copy.
    if (!text.contains(kEscape))
        return DecodeWindows1252(text);
    QByteArray plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escape byte that ends the text or is followed by an unknown letter is kept as it is.
        if (c == kEscape && i + 1 < text.size()) {
            const char code = text[i + 1];
            const char decoded = code == 'n' ? '\n'
                : code == 'r'                ? '\r'
                : code == 'z'                ? char(0x1A)
                : code == 'e'                ? kEscape
                                             : char(0);
            if (decoded != 0) {
                plain.append(decoded);
                ++i;
                continue;
            }
        }
        plain.append(c);
    }
    return DecodeWindows1252(plain);
}

} // namespace

// Returns false when the line is missing; RaiseError throws, so a required value that is missing
// only returns false while missing values are ignored.
bool QBX_FileSection::FindValueForReading(QByteArrayView name, int valueType, bool required)
{
    if (FindValueLine(name))
        return true;
    if (required && !IsIgnoringMissing())
        RaiseError(name, false, valueType);
    return false;
}

// A malformed value that is not required is dropped silently, and the variable keeps its old
// value.
void QBX_FileSection::RefuseValue(QByteArrayView name, int valueType, bool required) const
{
    if (required)
        RaiseError(name, true, valueType);
}

void QBX_FileSection::ReadWriteString(QByteArrayView name, QString &value, bool required)
{
    if (!IsReading()) {
        QByteArray text;
        // Escapes may add bytes beyond this reserve.
        text.reserve(value.size() + 2);
        text.append('"');
        AppendEscaped(text, EncodeWindows1252(value));
        text.append('"');
        AppendValueLine(name, text);
        return;
    }
    if (!FindValueForReading(name, QBX_VALUE_QUOTED_STRING, required))
        return;
    QByteArrayView text;
    // The value must be enclosed in quotes, which are stripped before unescaping, so "" reads as
    // an empty string.
    if (QBX_ValueLine(GetLine(GetCurrentLine())).GetValueText(name, text) && text.size() >= 2
        && text.front() == '"' && text.back() == '"') {
        value = DecodeEscaped(text.sliced(1, text.size() - 2));
        return;
    }
    RefuseValue(name, QBX_VALUE_QUOTED_STRING, required);
}

void QBX_FileSection::ReadWriteDouble(QByteArrayView name, double &value, bool required)
{
    if (!IsReading()) {
        ValueText text;
        text.AppendDouble(value);
        AppendValueLine(name, text);
        return;
    }
    // A parse failure goes to RefuseValue only after the line was found; a missing line has
    // already been handled by FindValueForReading.
    if (FindValueForReading(name, QBX_VALUE_DOUBLE, required)
        && !QBX_ValueLine(GetLine(GetCurrentLine())).ParseDouble(name, value))
        RefuseValue(name, QBX_VALUE_DOUBLE, required);
}

void QBX_FileSection::ReadWriteInt(QByteArrayView name, int &value, bool required)
{
    if (!IsReading()) {
        ValueText text;
        text.AppendInteger(value);
        AppendValueLine(name, text);
        return;
    }
    if (FindValueForReading(name, QBX_VALUE_INTEGER, required)
        && !QBX_ValueLine(GetLine(GetCurrentLine())).ParseInt(name, value))
        RefuseValue(name, QBX_VALUE_INTEGER, required);
}

void QBX_FileSection::ReadWriteLong(QByteArrayView name, long &value, bool required)
{
    if (!IsReading()) {
        ValueText text;
        text.AppendInteger(value);
        AppendValueLine(name, text);
        return;
    }
    if (FindValueForReading(name, QBX_VALUE_INTEGER, required)
        && !QBX_ValueLine(GetLine(GetCurrentLine())).ParseLong(name, value))
        RefuseValue(name, QBX_VALUE_INTEGER, required);
}

void QBX_FileSection::ReadWritePoint(QByteArrayView name, double &x, double &y, bool required)
{
    // Written as "x, y" with fifteen significant digits each, for example "1.5, -2".
    if (!IsReading()) {
        ValueText text;
        text.AppendDouble(x);
        text.Append(", ");
        text.AppendDouble(y);
        AppendValueLine(name, text);
        return;
    }
    if (FindValueForReading(name, QBX_VALUE_POINT_2D, required)
        && !QBX_ValueLine(GetLine(GetCurrentLine())).ParsePoint(name, x, y))
        RefuseValue(name, QBX_VALUE_POINT_2D, required);
}

void QBX_FileSection::ReadWriteBool(QByteArrayView name, bool &value, bool required)
{
    if (!IsReading()) {
        AppendValueLine(name, value ? QByteArrayView("yes") : QByteArrayView("no"));
        return;
    }
    if (FindValueForReading(name, QBX_VALUE_BOOLEAN, required)
        && !QBX_ValueLine(GetLine(GetCurrentLine())).ParseBool(name, value))
        RefuseValue(name, QBX_VALUE_BOOLEAN, required);
}

void QBX_FileSection::ReadWriteColour(QByteArrayView name, std::uint32_t &colour, bool required)
{
    // Channels are written low byte first and the top byte is dropped, so 0x00336699 becomes "153,
    // 102, 51".
    if (!IsReading()) {
        ValueText text;
        text.AppendInteger(colour & 0xFFu);
        text.Append(", ");
        text.AppendInteger((colour >> 8) & 0xFFu);
        text.Append(", ");
        text.AppendInteger((colour >> 16) & 0xFFu);
        AppendValueLine(name, text);
        return;
    }
    if (FindValueForReading(name, QBX_VALUE_COLOUR, required)
        && !QBX_ValueLine(GetLine(GetCurrentLine())).ParseColour(name, colour))
        RefuseValue(name, QBX_VALUE_COLOUR, required);
}

std::uint32_t QBX_FileSection::ExchangeColourValue(QByteArrayView name, std::uint32_t colour,
                                                   bool required)
{
    // The parameter is a copy, so the read result reaches the caller only through the return
    // value.
    ExchangeColour(name, colour, required);
    return colour;
}

int QBX_FileSection::ExchangeArrayCount(QByteArrayView name, qsizetype currentSize, bool required)
{
    // Sizes above the int range are clamped before the count is written.
    int count = static_cast<int>(qMin<qsizetype>(currentSize, std::numeric_limits<int>::max()));
    ExchangeInt(name, count, required);
    if (!IsReading())
        return count;
    // Every element takes a line of its own: a larger count is damage, not data.
    if (count < 0 || count > GetLineCount()) {
        // With three lines in the sub-section, "num: 5" and two elements, a count of 5 is refused;
        // -1 tells the caller to leave its array unchanged.
        RefuseValue(name, QBX_VALUE_INTEGER, required);
        return -1;
    }
    return count;
}

void QBX_FileSection::ExchangeDoubleArray(QByteArrayView name, std::vector<double> &values,
                                          bool required)
{
    QBX_FileSubSection sub(*this, name);
    if (!sub.Open())
        return;
    // Elements are named by index, "0", "1" and so on. The vector is resized only when reading,
    // and Close is reached even when the count is refused.
    const int count = sub.ExchangeArrayCount("num", values.size(), required);
    if (count >= 0) {
        if (sub.IsReading())
            values.resize(count);
        for (int i = 0; i < count; ++i)
            sub.ExchangeDouble(QBX_IndexName(i), values[i], required);
    }
    sub.Close();
}

void QBX_FileSection::ExchangeBoolArray(QByteArrayView name, std::vector<std::uint8_t> &flags,
                                        bool required)
{
    QBX_FileSubSection sub(*this, name);
    if (!sub.Open())
        return;
    const int count = sub.ExchangeArrayCount("num", flags.size(), required);
    if (count >= 0) {
        if (sub.IsReading())
            flags.resize(count);
        for (int i = 0; i < count; ++i) {
            // Each flag goes through a bool, so any nonzero byte is written as yes, and flags read
            // back as 0 or 1.
            bool flag = flags[i] != 0;
            sub.ExchangeBool(QBX_IndexName(i), flag, required);
            flags[i] = flag ? 1 : 0;
        }
    }
    sub.Close();
}
