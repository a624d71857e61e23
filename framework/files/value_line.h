#pragma once

// One value line of a keyed text section ("name: value") while its value is parsed. Numbers are
// parsed independently of the user's locale. A failed parse leaves the out variable unchanged.

#include <QByteArrayView>

#include <cstdint>

class QBX_ValueLine
{
public:
    // The line is viewed, not copied: it must outlive this object.
    explicit QBX_ValueLine(QByteArrayView line)
        : m_line(line)
    {
    }

    // Position of the value text: after the leading blanks the name must follow exactly, then a
    // colon and at least one more character; the blanks after the colon are skipped. -1 when the
    // line is not a value line of that name or holds only blanks after the colon.
    qsizetype FindValueStart(QByteArrayView name) const;
    // The text after the first "name:" in the line, without leading and trailing blanks. False
    // when "name:" does not occur or only blanks follow it.
    bool GetValueText(QByteArrayView name, QByteArrayView &text) const;

    // A number at the start of the value text; text after the number is ignored ("12abc" is 12).
    // Fails only when no number starts there, so "-0" and "+0" read as zero.
    bool ParseDouble(QByteArrayView name, double &value) const;
    bool ParseInt(QByteArrayView name, int &value) const;
    // Long values are 32-bit in the files.
    bool ParseLong(QByteArrayView name, long &value) const;
    // "x, y": two numbers, the comma directly after the first.
    bool ParsePoint(QByteArrayView name, double &x, double &y) const;
    // "yes..." is true, "no..." false (any case); otherwise a number, non-zero being true.
    bool ParseBool(QByteArrayView name, bool &value) const;
    // "r, g, b" as a 0x00BBGGRR colour, each channel cut to its low byte.
    bool ParseColour(QByteArrayView name, std::uint32_t &colour) const;

private:
    QByteArrayView m_line;
};

// Blanks of keyed text: bytes whose value as a signed 8-bit number is below 33 (controls, the
// space and every byte from 128 up).
inline bool IsSectionBlank(char c)
{
    return static_cast<signed char>(c) < 33;
}

namespace sectiontext {

// Parses a number at the start of text in the C library's form (an optional sign, digits,
// fraction, exponent, inf, nan). Returns the number of bytes used, 0 when no number starts there.
qsizetype ParseDoublePrefix(QByteArrayView text, double &value);
// The same for a 32-bit decimal integer; 0 also when the number does not fit.
qsizetype ParseIntPrefix(QByteArrayView text, std::int32_t &value);

} // namespace sectiontext
