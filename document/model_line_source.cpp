#include "document/model_line_source.h"

#include "framework/files/text_file.h"
#include "platform/file_access.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>

CModelLineSource::CModelLineSource()
    : m_file(std::make_unique<CTextFile>())
{
}

CModelLineSource::~CModelLineSource() = default;

bool CModelLineSource::Open(const QString &path)
{
    m_openError.clear();
    if (!m_file->OpenRead(path)) {
        m_openError = m_file->GetErrorString();
        return false;
    }
    m_length = platform::StatFile(path).size;
    return true;
}

bool CModelLineSource::IsOpen() const
{
    return m_file->IsOpen();
}

QString CModelLineSource::GetReadError() const
{
    return m_file->HasReadError() ? m_file->GetErrorString() : QString();
}

QString CModelLineSource::DescribeEarlyEnd() const
{
    return m_file->DescribeEarlyEnd();
}

bool CModelLineSource::TakePending(QByteArray &line)
{
    if (!m_hasPending)
        return false;
    m_hasPending = false;
    line = std::move(m_pending);
    m_pending.clear();
    ++m_lineNumber;
    return true;
}

bool CModelLineSource::ReadLine(QByteArray &line)
{
    if (TakePending(line))
        return true;
    QByteArrayView view;
    if (!ReadFileLine(view))
        return false;
    // Reuses the line's buffer when it holds it alone: no allocation per line.
    line.resize(view.size());
    if (!view.isEmpty())
        std::memcpy(line.data(), view.data(), size_t(view.size()));
    return true;
}

bool CModelLineSource::ReadLine(QByteArrayView &line)
{
    if (TakePending(m_handedOut)) {
        line = m_handedOut;
        return true;
    }
    return ReadFileLine(line);
}

bool CModelLineSource::ReadFileLine(QByteArrayView &line)
{
    if (!m_file->IsOpen() || !m_file->ReadLine(line)) {
        m_reachedEnd = true;
        return false;
    }
    while (line.endsWith('\r'))
        line.chop(1);
    ++m_lineNumber;
    m_position += line.size() + 1;
    return true;
}

void CModelLineSource::PushBack(QByteArrayView line)
{
    m_pending = line.toByteArray();
    m_hasPending = true;
    --m_lineNumber;
}

void CModelLineSource::CountExternalLines(qint64 lines, qint64 bytes)
{
    m_lineNumber += lines;
    m_position += bytes;
}

void CModelLineSource::SkipCommentLines()
{
    QByteArray line;
    while (ReadLine(line)) {
        if (!line.startsWith('#')) {
            PushBack(line);
            return;
        }
    }
}

bool CModelLineSource::FindKeyword(QByteArrayView name, QByteArray &line)
{
    while (ReadLine(line)) {
        if (LineKeyView(line) == name)
            return true;
    }
    return false;
}

int CModelLineSource::FindOneOfKeywords(std::initializer_list<const char *> names, QByteArray &line,
                                        QByteArrayView stopPrefix)
{
    return FindOneOfKeywords(names.begin(), static_cast<int>(names.size()), line, stopPrefix);
}

int CModelLineSource::FindOneOfKeywords(const char *const *names, int count, QByteArray &line,
                                        QByteArrayView stopPrefix)
{
    while (ReadLine(line)) {
        if (!stopPrefix.isEmpty() && line.startsWith(stopPrefix))
            return -1;
        const QByteArrayView key = LineKeyView(line);
        for (int i = 0; i < count; ++i) {
            if (key == names[i])
                return i + 1;
        }
    }
    return 0;
}

namespace {

bool IsTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The same bytes, compared inline (a token is mostly unequal from its first byte).
bool SameBytes(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size()
        && (a.isEmpty()
            || (a.front() == b.front()
                && std::memcmp(a.data(), b.data(), std::size_t(a.size())) == 0));
}

} // namespace

QByteArrayView TrimView(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsTrimmed(text[begin]))
        ++begin;
    while (end > begin && IsTrimmed(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QByteArray TrimBytes(QByteArrayView text)
{
    return TrimView(text).toByteArray();
}

bool GetField(QByteArrayView text, char delimiter, int index, QByteArray &field)
{
    QList<QByteArrayView> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == delimiter) {
            parts.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    const qsizetype at = index >= 0 ? index : parts.size() + index;
    if (at < 0 || at >= parts.size())
        return false;
    field = TrimBytes(parts[at]);
    return true;
}

QByteArrayView LineKeyView(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    return TrimView(colon < 0 ? line : line.first(colon));
}

QByteArray LineKey(QByteArrayView line)
{
    return LineKeyView(line).toByteArray();
}

unsigned GetNamedViewSet(std::span<const QByteArrayView> names, QByteArrayView line,
                         std::span<QByteArrayView> values)
{
    // A token may be one name's value and another name at once. Tokens end at each blank. Every
    // node and element line of the mesh passes through here: the tokens are cut and compared
    // inline, with no call per token but the search for its blank.
    const std::size_t count = std::min({names.size(), values.size(), std::size_t(32)});
    const unsigned all = count == 32 ? ~0u : (1u << count) - 1;
    unsigned named = 0;
    unsigned found = 0;
    const char *next = line.data();
    const char *const end = next + line.size();
    while (found != all) {
        const void *blank = next < end ? std::memchr(next, ' ', std::size_t(end - next)) : nullptr;
        const char *past = blank ? static_cast<const char *>(blank) : end;
        const char *first = next;
        const char *last = past;
        while (first < last && IsTrimmed(*first))
            ++first;
        while (last > first && IsTrimmed(last[-1]))
            --last;
        const QByteArrayView token(first, last - first);
        // The names met at the token before take this token as their value.
        const unsigned waiting = named & ~found;
        for (unsigned bits = waiting; bits != 0; bits &= bits - 1)
            values[std::size_t(std::countr_zero(bits))] = token;
        found |= waiting;
        for (unsigned bits = all & ~named; bits != 0; bits &= bits - 1) {
            const std::size_t i = std::size_t(std::countr_zero(bits));
            if (SameBytes(token, names[i]))
                named |= 1u << i;
        }
        if (past == end)
            break;
        next = past + 1;
    }
    return found;
}

bool GetNamedView(QByteArrayView name, QByteArrayView line, QByteArrayView &value)
{
    return GetNamedViewSet({&name, 1}, line, {&value, 1}) != 0;
}

bool GetNamedViews(QByteArrayView first, QByteArrayView second, QByteArrayView line,
                   QByteArrayView &firstValue, QByteArrayView &secondValue)
{
    // GetNamedViewSet's walk for two names, without its bit sets: every node line of the mesh
    // passes through here.
    bool firstNamed = false, secondNamed = false, firstFound = false, secondFound = false;
    QByteArrayView values[2];
    const char *next = line.data();
    const char *const end = next + line.size();
    for (;;) {
        const void *blank = next < end ? std::memchr(next, ' ', std::size_t(end - next)) : nullptr;
        const char *past = blank ? static_cast<const char *>(blank) : end;
        const char *from = next;
        const char *to = past;
        while (from < to && IsTrimmed(*from))
            ++from;
        while (to > from && IsTrimmed(to[-1]))
            --to;
        const QByteArrayView token(from, to - from);
        if (!firstFound) {
            if (firstNamed) {
                values[0] = token;
                firstFound = true;
            } else if (SameBytes(token, first)) {
                firstNamed = true;
            }
        }
        if (!secondFound) {
            if (secondNamed) {
                values[1] = token;
                secondFound = true;
            } else if (SameBytes(token, second)) {
                secondNamed = true;
            }
        }
        if (firstFound && secondFound)
            break;
        if (past == end)
            return false;
        next = past + 1;
    }
    firstValue = values[0];
    secondValue = values[1];
    return true;
}

bool GetNamedValue(QByteArrayView name, QByteArrayView line, QByteArray &value)
{
    QByteArrayView view;
    if (!GetNamedView(name, line, view))
        return false;
    value = view.toByteArray();
    return true;
}

bool GetNamedInt(QByteArrayView name, QByteArrayView line, int &value)
{
    QByteArrayView text;
    return GetNamedView(name, line, text) && ScanInt(text, value);
}

bool GetNamedDouble(QByteArrayView name, QByteArrayView line, double &value)
{
    QByteArrayView text;
    return GetNamedView(name, line, text) && ScanDouble(text, value);
}

bool StartsWithNoCase(QByteArrayView text, QByteArrayView prefix)
{
    if (text.size() < prefix.size())
        return false;
    return qstrnicmp(text.data(), prefix.data(), prefix.size()) == 0;
}

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads an integer at text[pos] (white space first); advances pos.
bool ReadLong(QByteArrayView text, qsizetype &pos, long long &value)
{
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    qsizetype at = pos;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const char *begin = text.data() + at;
    const char *end = text.data() + text.size();
    unsigned long long magnitude = 0;
    const auto result = std::from_chars(begin, end, magnitude);
    if (result.ec == std::errc::invalid_argument || result.ptr == begin)
        return false;
    // Out of range values saturate, as a reader of counts then refuses them.
    if (result.ec == std::errc::result_out_of_range
        || magnitude > static_cast<unsigned long long>(LLONG_MAX))
        magnitude = static_cast<unsigned long long>(LLONG_MAX);
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    pos = result.ptr - text.data();
    return true;
}

// 5^k for k = 0..27: every one fits in 64 bits.
constexpr std::array<std::uint64_t, 28> kPowersOfFive = [] {
    std::array<std::uint64_t, 28> powers {};
    std::uint64_t power = 1;
    for (std::uint64_t &entry : powers) {
        entry = power;
        power *= 5;
    }
    return powers;
}();

int BitLength(unsigned __int128 value)
{
    const auto high = std::uint64_t(value >> 64);
    return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(std::uint64_t(value));
}

// The double nearest to mantissa * 2^exponent, ties to even; `inexact` says that the true value
// lies a little above mantissa * 2^exponent (a remainder was cut off). The result is a normal
// double for every input ReadPlainDecimal passes.
double RoundToDouble(unsigned __int128 mantissa, int exponent, bool inexact)
{
    const int shift = BitLength(mantissa) - 53;
    std::uint64_t kept;
    if (shift <= 0) {
        kept = std::uint64_t(mantissa); // exact: inexact is never set with so few bits
    } else {
        kept = std::uint64_t(mantissa >> shift);
        const unsigned __int128 one = 1;
        const unsigned __int128 rest = mantissa & ((one << shift) - 1);
        const unsigned __int128 half = one << (shift - 1);
        if (rest > half || (rest == half && (inexact || (kept & 1u))))
            ++kept; // 2^53 at most, still exact
        exponent += shift;
    }
    // kept * 2^exponent is a normal double: the scale is an exact power of two.
    return double(kept) * std::bit_cast<double>(std::uint64_t(exponent + 1023) << 52);
}

std::uint64_t LoadEight(const char *p)
{
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, p, sizeof bytes);
    return bytes;
}

// Eight bytes in memory order (little-endian) that are all '0' to '9'.
bool AreEightDigits(std::uint64_t bytes)
{
    return ((bytes & 0xF0F0F0F0F0F0F0F0u)
            | (((bytes + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) >> 4))
        == 0x3333333333333333u;
}

// The value of eight digits: pairs, then quadruples, then the whole, each step one multiply.
std::uint64_t EightDigitsValue(std::uint64_t bytes)
{
    bytes -= 0x3030303030303030u;
    bytes = bytes * 10 + (bytes >> 8);
    bytes = (((bytes & 0x000000FF000000FFu) * 0x000F424000000064u)
             + (((bytes >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u))
        >> 32;
    return bytes & 0xFFFFFFFFu;
}

// The common numbers of a model file, [-]digits[.digits], with at most 19 digits in all and at
// most 27 decimals, read exactly (rounded once, to nearest, as from_chars rounds) without
// from_chars. False for anything else (exponents, signs but '-', long digit strings, "inf"),
// which from_chars then reads.
bool ReadPlainDecimal(const char *p, const char *end, double &value, const char *&stop)
{
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    // More than 19 digits may wrap around here: such a number goes to from_chars below.
    std::uint64_t digits = 0;
    const char *const whole = p;
    for (; p != end && unsigned(*p - '0') < 10u; ++p)
        digits = digits * 10 + unsigned(*p - '0');
    qsizetype count = p - whole;
    int exponent = 0;
    if (p != end && *p == '.') {
        const char *const fraction = ++p;
        for (; end - p >= 8 && AreEightDigits(LoadEight(p)); p += 8)
            digits = digits * 100000000u + EightDigitsValue(LoadEight(p));
        for (; p != end && unsigned(*p - '0') < 10u; ++p)
            digits = digits * 10 + unsigned(*p - '0');
        count += p - fraction;
        if (p - fraction > 27)
            return false;
        exponent = -int(p - fraction);
    }
    if (count == 0 || count > 19 || (p != end && (*p == 'e' || *p == 'E')))
        return false;
    double magnitude = 0.0;
    if (digits == 0) {
        magnitude = 0.0;
    } else if (exponent == 0) {
        magnitude = RoundToDouble(digits, 0, false);
    } else {
        // digits / 10^k = digits / 5^k * 2^-k: the quotient of the digits, moved to the top of
        // 128 bits, by 5^k keeps at least 65 bits, and its remainder says whether it was exact.
        const int k = -exponent;
        const int lead = std::countl_zero(digits);
        const unsigned __int128 numerator = (unsigned __int128)(digits << lead) << 64;
        const std::uint64_t divisor = kPowersOfFive[std::size_t(k)];
        const unsigned __int128 quotient = numerator / divisor;
        const bool inexact = numerator - quotient * divisor != 0;
        magnitude = RoundToDouble(quotient, -(64 + lead) - k, inexact);
    }
    value = negative ? -magnitude : magnitude;
    stop = p;
    return true;
}

bool ReadReal(QByteArrayView text, qsizetype &pos, double &value)
{
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    qsizetype at = pos;
    if (at < text.size() && text[at] == '+')
        ++at;
    const char *begin = text.data() + at;
    const char *end = text.data() + text.size();
    double parsed = 0.0;
    if (const char *stop = nullptr; ReadPlainDecimal(begin, end, parsed, stop)) {
        value = parsed;
        pos = stop - text.data();
        return true;
    }
    const auto result = std::from_chars(begin, end, parsed, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument || result.ptr == begin)
        return false;
    if (result.ec == std::errc::result_out_of_range)
        return false;
    value = parsed;
    pos = result.ptr - text.data();
    return true;
}

// The number after a name that begins the text ("x: " and the like) when it is all of its
// token: a blank or the end follows it. Null when the text has another form.
const char *ReadNamedPlainDecimal(const char *p, const char *end, QByteArrayView name,
                                  double &value)
{
    if (end - p <= name.size() || std::memcmp(p, name.data(), std::size_t(name.size())) != 0
        || p[name.size()] != ' ')
        return nullptr;
    const char *stop = nullptr;
    if (!ReadPlainDecimal(p + name.size() + 1, end, value, stop) || (stop != end && *stop != ' '))
        return nullptr;
    return stop;
}

int ClampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

int ScanValues(QByteArrayView text, const char *format, std::initializer_list<ScanTarget> targets)
{
    qsizetype pos = 0;
    int stored = 0;
    int conversions = 0;
    auto target = targets.begin();
    for (const char *f = format; *f != '\0'; ++f) {
        if (IsSpace(*f)) {
            while (pos < text.size() && IsSpace(text[pos]))
                ++pos;
            continue;
        }
        if (*f != '%') {
            if (pos >= text.size() || text[pos] != *f)
                return stored;
            ++pos;
            continue;
        }
        ++f;
        const bool skip = *f == '*';
        if (skip)
            ++f;
        bool isLong = false;
        if (*f == 'l') {
            isLong = true;
            ++f;
        }
        const char conversion = *f;
        if (conversion == '\0')
            break;
        if (conversion == 's') {
            // A token of non-blank characters; only skipped tokens are supported.
            while (pos < text.size() && IsSpace(text[pos]))
                ++pos;
            if (pos >= text.size())
                return conversions == 0 && stored == 0 ? -1 : stored;
            ++conversions;
            while (pos < text.size() && !IsSpace(text[pos]))
                ++pos;
            if (!skip)
                return stored;
            continue;
        }
        qsizetype probe = pos;
        while (probe < text.size() && IsSpace(text[probe]))
            ++probe;
        if (probe >= text.size())
            return conversions == 0 && stored == 0 ? -1 : stored;
        ++conversions;
        if (conversion == 'd') {
            long long value = 0;
            if (!ReadLong(text, pos, value))
                return stored;
            if (skip)
                continue;
            if (target == targets.end())
                return stored;
            if (auto *p = std::get_if<int *>(&*target))
                **p = ClampToInt(value);
            else if (auto *q = std::get_if<long *>(&*target))
                **q = isLong ? static_cast<long>(value) : ClampToInt(value);
            else
                return stored;
            ++target;
            ++stored;
        } else if (conversion == 'g' || conversion == 'f' || conversion == 'e') {
            double value = 0.0;
            if (!ReadReal(text, pos, value))
                return stored;
            if (skip)
                continue;
            if (target == targets.end())
                return stored;
            if (auto *p = std::get_if<double *>(&*target))
                **p = value;
            else
                return stored;
            ++target;
            ++stored;
        } else {
            return stored;
        }
    }
    return stored;
}

bool ScanInt(QByteArrayView text, int &value)
{
    // What ScanValues(text, "%d", ...) reads, without its walk over the format.
    qsizetype pos = 0;
    long long read = 0;
    if (!ReadLong(text, pos, read))
        return false;
    value = ClampToInt(read);
    return true;
}

bool ScanDouble(QByteArrayView text, double &value)
{
    // What ScanValues(text, "%lg", ...) reads, without its walk over the format.
    qsizetype pos = 0;
    return ReadReal(text, pos, value);
}

int ScanNumberList(QByteArrayView text, const char *format, double *slots, int maxCount)
{
    qsizetype pos = 0;
    int stored = 0;
    for (const char *f = format; *f != '\0' && stored < maxCount; ++f) {
        if (*f != '%')
            continue;
        ++f;
        const bool skip = *f == '*';
        if (skip)
            ++f;
        if (*f == 'l')
            ++f;
        if (*f == 'd') {
            long long value = 0;
            if (!ReadLong(text, pos, value))
                return stored;
            if (!skip)
                slots[stored++] = static_cast<double>(ClampToInt(value));
        } else if (*f == 'g') {
            double value = 0.0;
            if (!ReadReal(text, pos, value))
                return stored;
            if (!skip)
                slots[stored++] = value;
        } else {
            return stored;
        }
    }
    return stored;
}

namespace {

// Past the plain number that opens a written node or element line and the blank after it; null
// when the line opens otherwise.
const char *AfterWrittenNumber(const char *p, const char *end)
{
    const char *const number = p;
    while (p != end && unsigned(*p - '0') < 10u)
        ++p;
    return p == number || p == end || *p != ' ' ? nullptr : p + 1;
}

} // namespace

bool ReadWrittenNodeLine(QByteArrayView line, double &x, double &y)
{
    // A plain number, "x: ", a number, " y: ", a number: there the two values are the tokens
    // after "x:" and "y:", and reading them alone gives what is read here.
    const char *const end = line.data() + line.size();
    const char *p = AfterWrittenNumber(line.data(), end);
    if (!p)
        return false;
    double first = 0.0, second = 0.0;
    p = ReadNamedPlainDecimal(p, end, "x:", first);
    if (!p || p == end)
        return false;
    if (!ReadNamedPlainDecimal(p + 1, end, "y:", second))
        return false;
    x = first;
    y = second;
    return true;
}

namespace {

// The token after "name " at p when it ends at a blank or the end of the text, is not empty, does
// not begin or end with a tab or a line end and ends in no ':' (so that it is no name either):
// there the token is the name's value as GetNamedViewSet gives it. Null otherwise.
const char *WrittenValueAfter(const char *p, const char *end, QByteArrayView name,
                              QByteArrayView &value)
{
    if (end - p <= name.size() || std::memcmp(p, name.data(), std::size_t(name.size())) != 0
        || p[name.size()] != ' ')
        return nullptr;
    p += name.size() + 1;
    const void *blank = p < end ? std::memchr(p, ' ', std::size_t(end - p)) : nullptr;
    const char *stop = blank ? static_cast<const char *>(blank) : end;
    if (stop == p || IsTrimmed(*p) || IsTrimmed(stop[-1]) || stop[-1] == ':')
        return nullptr;
    value = QByteArrayView(p, stop - p);
    return stop;
}

} // namespace

bool ReadWrittenElementLine(QByteArrayView line, QByteArrayView &type, QByteArrayView &material,
                            QByteArrayView &nodes)
{
    const char *const end = line.data() + line.size();
    const char *p = AfterWrittenNumber(line.data(), end);
    if (!p)
        return false;
    QByteArrayView values[3];
    p = WrittenValueAfter(p, end, "type:", values[0]);
    if (!p || p == end)
        return false;
    p = WrittenValueAfter(p + 1, end, "material:", values[1]);
    if (!p || p == end)
        return false;
    if (!WrittenValueAfter(p + 1, end, "nodes:", values[2]))
        return false;
    type = values[0];
    material = values[1];
    nodes = values[2];
    return true;
}

bool ReadElementEntryNumber(QByteArrayView line, int &number)
{
    // "element: " and one to nine digits, then a blank or the end: the number GetNamedInt reads.
    constexpr QByteArrayView name("element: ");
    if (line.startsWith(name)) {
        const char *p = line.data() + name.size();
        const char *const end = line.data() + line.size();
        const char *const first = p;
        int value = 0;
        while (p != end && p - first < 9 && unsigned(*p - '0') < 10u)
            value = value * 10 + int(*p++ - '0');
        if (p != first && (p == end || *p == ' ')) {
            number = value;
            return true;
        }
    }
    return GetNamedInt("element:", line, number);
}
