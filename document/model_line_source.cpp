#include "document/model_line_source.h"

#include "framework/files/text_file.h"
#include "platform/file_access.h"

#include <algorithm>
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

bool CModelLineSource::ReadLine(QByteArray &line)
{
    if (m_hasPending) {
        m_hasPending = false;
        line = std::move(m_pending);
        m_pending.clear();
        ++m_lineNumber;
        return true;
    }
    QByteArrayView view;
    if (!m_file->IsOpen() || !m_file->ReadLine(view)) {
        m_reachedEnd = true;
        return false;
    }
    while (view.endsWith('\r'))
        view.chop(1);
    // Reuses the line's buffer when it holds it alone: no allocation per line.
    line.resize(view.size());
    if (!view.isEmpty())
        std::memcpy(line.data(), view.data(), size_t(view.size()));
    ++m_lineNumber;
    m_position += view.size() + 1;
    return true;
}

void CModelLineSource::PushBack(const QByteArray &line)
{
    m_pending = line;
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
    const auto result = std::from_chars(begin, end, parsed, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument || result.ptr == begin)
        return false;
    if (result.ec == std::errc::result_out_of_range)
        return false;
    value = parsed;
    pos = result.ptr - text.data();
    return true;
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
