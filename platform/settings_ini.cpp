#include "platform/settings_ini.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <optional>
#include <utility>

namespace platform::ini {

namespace {

// The section of the keys at the top; a group of that name is written "%General".
constexpr QStringView kRootSection = u"General";

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return c.unicode() - u'A' + 10;
}

bool allHex(QStringView text)
{
    for (const QChar c : text) {
        if (!isHexDigit(c))
            return false;
    }
    return true;
}

char16_t hexNumber(QStringView digits)
{
    char16_t value = 0;
    for (const QChar c : digits)
        value = char16_t(value * 16 + hexValue(c));
    return value;
}

// Empty names between separators are dropped.
QString normalizedKey(const QString &key)
{
    if (!key.startsWith(u'/') && !key.endsWith(u'/') && !key.contains(u"//"))
        return key;
    return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

// '\' stands for '/', "%XX" and "%UXXXX" for one character; anything else is itself.
void appendUnescapedKey(QString &key, QStringView text)
{
    if (!text.contains(u'%') && !text.contains(u'\\')) {
        key += text;
        return;
    }
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            key += u'/';
            continue;
        }
        if (c == u'%' && i + 5 < n && text[i + 1] == u'U' && allHex(text.sliced(i + 2, 4))) {
            key += QChar(hexNumber(text.sliced(i + 2, 4)));
            i += 5;
            continue;
        }
        if (c == u'%' && i + 2 < n && allHex(text.sliced(i + 1, 2))) {
            key += QChar(hexNumber(text.sliced(i + 1, 2)));
            i += 2;
            continue;
        }
        key += c;
    }
}

// Appends the character the escape at `at` (a backslash) stands for; the index of its last
// character. "\x" takes every hex digit after it as one UTF-16 unit, as older files wrote
// characters beyond Latin-1.
qsizetype unescapeAt(QStringView text, qsizetype at, QString &out)
{
    if (at + 1 >= text.size())
        return at;
    const QChar c = text[at + 1];
    // The C escapes of one letter.
    static constexpr std::pair<char16_t, char16_t> kLetters[]
        = {{u'a', u'\a'}, {u'b', u'\b'}, {u'f', u'\f'}, {u'n', u'\n'},
           {u'r', u'\r'}, {u't', u'\t'}, {u'v', u'\v'}};
    for (const auto &[letter, character] : kLetters) {
        if (c == QChar(letter)) {
            out += QChar(character);
            return at + 1;
        }
    }
    qsizetype end = at + 2;
    char32_t code = 0;
    if (c == u'x') {
        for (; end < text.size() && isHexDigit(text[end]); ++end)
            code = std::min<char32_t>(code * 16 + char32_t(hexValue(text[end])), 0x110000);
        if (end == at + 2) {
            out += c;
            return at + 1;
        }
    } else if (c >= u'0' && c <= u'7') {
        end = at + 1;
        for (; end < text.size() && end < at + 4 && text[end] >= u'0' && text[end] <= u'7'; ++end)
            code = code * 8 + char32_t(text[end].unicode() - u'0');
    } else {
        out += c;
        return at + 1;
    }
    out += code <= 0xFFFF ? QChar(char16_t(code)) : QChar(QChar::ReplacementCharacter);
    return end - 1;
}

char hexDigitUpper(int value)
{
    return "0123456789ABCDEF"[value & 15];
}

bool needsQuotes(QStringView text)
{
    if (text.isEmpty())
        return false;
    // A reader trims every kind of blank (a no-break space too) around a value without quotes.
    return text.front().isSpace() || text.back().isSpace() || text.contains(u',')
        || text.contains(u';');
}

bool isLoneSurrogate(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

} // namespace

void ReadKeyName(QStringView written, QString &key)
{
    key.resize(0);
    appendUnescapedKey(key, written);
    key = normalizedKey(key);
}

QString SectionGroup(QStringView written)
{
    written = written.trimmed();
    if (written.compare(kRootSection, Qt::CaseInsensitive) == 0)
        return {};
    if (written.startsWith(u'%')
        && written.sliced(1).compare(kRootSection, Qt::CaseInsensitive) == 0)
        return written.sliced(1).toString();
    QString group;
    ReadKeyName(written, group);
    return group;
}

// One element of plain text is its text ("@@" standing for a leading '@').
std::optional<QString> ValueText(QStringView written)
{
    written = written.trimmed();
    const auto special = [](QChar c) { return c == u'"' || c == u'\\' || c == u';' || c == u','; };
    if (!written.startsWith(u'@') && std::none_of(written.begin(), written.end(), special))
        return written.toString();
    QString text;
    text.reserve(written.size());
    qsizetype kept = 0; // the text without blanks that end it outside quotes
    bool quoted = false;
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QChar c = written[i];
        if (c == u'"') {
            quoted = !quoted;
            kept = text.size();
        } else if (c == u'\\') {
            i = unescapeAt(written, i, text);
            kept = text.size();
        } else if (!quoted && c == u';') {
            break;
        } else if (!quoted && c == u',') {
            return std::nullopt;
        } else {
            text += c;
            if (quoted || (c != u' ' && c != u'\t'))
                kept = text.size();
        }
    }
    text.truncate(kept);
    if (text.startsWith(u"@@"))
        return text.sliced(1);
    if (text.startsWith(u'@'))
        return std::nullopt;
    return text;
}

void AppendWrittenKey(QByteArray &out, QStringView key)
{
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (u == u'/') {
            out += '\\';
        } else if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                   || u == u'_' || u == u'-' || u == u'.') {
            out += char(u);
        } else if (u <= 0xFF) {
            out += '%';
            out += hexDigitUpper(u >> 4);
            out += hexDigitUpper(u);
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hexDigitUpper(u >> shift);
        }
    }
}

// C escapes for the characters a line cannot hold, every other character as UTF-8. A hex digit
// right after a "\x" escape is escaped too, as a reader takes every hex digit that follows into
// the escape.
void AppendWrittenText(QByteArray &out, const QString &value)
{
    const QString text = value.startsWith(u'@') ? u'@' + value : value;
    const bool quoted = needsQuotes(text);
    if (quoted)
        out += '"';
    qsizetype plain = 0; // the start of the characters not yet written that need no escape
    bool afterHexEscape = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // A half of a surrogate pair without its other half has no UTF-8 form.
        const bool control = u < 0x20 || u == 0x7F || isLoneSurrogate(text, i);
        const bool escaped
            = control || u == u'\\' || u == u'"' || (afterHexEscape && isHexDigit(text[i]));
        if (!escaped) {
            afterHexEscape = false;
            continue;
        }
        out += QStringView(text).sliced(plain, i - plain).toUtf8();
        plain = i + 1;
        afterHexEscape = false;
        switch (u) {
        case u'\\':
            out += "\\\\";
            break;
        case u'"':
            out += "\\\"";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            out += "\\x" + QByteArray::number(uint(u), 16);
            afterHexEscape = true;
        }
    }
    out += QStringView(text).sliced(plain).toUtf8();
    if (quoted)
        out += '"';
}

void AppendSection(QByteArray &out, QStringView group)
{
    out += '[';
    if (group.isEmpty())
        out += kRootSection.toLatin1();
    else if (group.compare(kRootSection, Qt::CaseInsensitive) == 0)
        out += '%';
    AppendWrittenKey(out, group);
    out += ']';
}

} // namespace platform::ini
