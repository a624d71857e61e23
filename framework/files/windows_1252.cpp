/*
 * Converts between QString and Windows-1252 bytes using one 32-entry table for bytes 0x80 to 0x9F,
 * while every other byte equals its code point. Decoding indexes the table; encoding searches it.
 */
#include "framework/files/windows_1252.h"

#include <array>

namespace {

// The characters of bytes 0x80 to 0x9F; the others equal their byte value.
constexpr std::array<char16_t, 32> kHighControls
    = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
       0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
       0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char EncodeChar(char16_t c)
{
    // U+0080 to U+009F take the table path: U+0081 is in the table and encodes to 0x81, while
    // U+0080 is not and becomes '?'.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        // The table index gives the byte: U+20AC at index 0 becomes 0x80.
        if (kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

QString DecodeWindows1252(QByteArrayView bytes)
{
    // One character per byte, so the string is sized up front and filled in place.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHighControls[b - 0x80]) : QChar(b);
    }
    return text;
}

void AppendWindows1252(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    // One byte per UTF-16 unit is the most needed; a surrogate pair yields one byte, so the buffer
    // is trimmed to the bytes written.
    out.resize(start + text.size());
    char *dst = out.data() + start;
    qsizetype written = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A surrogate pair is one character outside the code page: one '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        dst[written++] = EncodeChar(c);
    }
    out.resize(start + written);
}

QByteArray EncodeWindows1252(QStringView text)
{
    QByteArray out;
    AppendWindows1252(out, text);
    return out;
}
