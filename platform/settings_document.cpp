#include "platform/settings_document.h"

#include "platform/settings_ini.h"

#include <QChar>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

namespace {

// A key as runs of characters read one after another: the group, '/', the name.
struct Runs
{
    std::array<QStringView, 3> runs;
    int count = 0;
    qsizetype size() const
    {
        qsizetype total = 0;
        for (int i = 0; i < count; ++i)
            total += runs[size_t(i)].size();
        return total;
    }
};

const char16_t kSlash[] = u"/";

Runs runsOf(QStringView group, QStringView name)
{
    if (group.isEmpty())
        return {{name}, 1};
    if (name.isEmpty())
        return {{group}, 1};
    return {{group, QStringView(kSlash, 1), name}, 3};
}

Runs runsOf(QStringView text)
{
    return {{text}, 1};
}

// Compares the first `limit` characters of each (all of them when limit is negative).
int compareRuns(const Runs &a, const Runs &b, qsizetype limit = -1)
{
    int ia = 0;
    int ib = 0;
    qsizetype oa = 0;
    qsizetype ob = 0;
    qsizetype done = 0;
    for (;;) {
        while (ia < a.count && oa == a.runs[size_t(ia)].size()) {
            ++ia;
            oa = 0;
        }
        while (ib < b.count && ob == b.runs[size_t(ib)].size()) {
            ++ib;
            ob = 0;
        }
        if (limit >= 0 && done == limit)
            return 0;
        if (ia == a.count)
            return ib == b.count ? 0 : -1;
        if (ib == b.count)
            return 1;
        qsizetype n = std::min(a.runs[size_t(ia)].size() - oa, b.runs[size_t(ib)].size() - ob);
        if (limit >= 0)
            n = std::min(n, limit - done);
        const int c = a.runs[size_t(ia)].sliced(oa, n).compare(b.runs[size_t(ib)].sliced(ob, n));
        if (c != 0)
            return c;
        oa += n;
        ob += n;
        done += n;
    }
}

bool startsWith(const Runs &key, QStringView prefix)
{
    return key.size() >= prefix.size() && compareRuns(key, runsOf(prefix), prefix.size()) == 0;
}

// The symbols a key is compared by without regard to case: each name as the settings store
// unescapes it ("%25", "%2F" and "%5C" are '%', '/' and '\'), folded; a separator between names
// comes before every character, and the end before the separator.
class FoldedReader
{
public:
    static constexpr int kEnd = -2;
    static constexpr int kSeparator = -1;

    explicit FoldedReader(const Runs &runs)
        : m_runs(runs)
    {
    }

    int next()
    {
        while (m_run < m_runs.count && m_at >= m_runs.runs[size_t(m_run)].size()) {
            ++m_run;
            m_at = 0;
        }
        if (m_run == m_runs.count)
            return kEnd;
        const QStringView run = m_runs.runs[size_t(m_run)];
        const char16_t c = run[m_at].unicode();
        if (c == u'/') {
            ++m_at;
            return kSeparator;
        }
        if (c == u'%' && m_at + 2 < run.size()) {
            const char16_t a = run[m_at + 1].unicode();
            const char16_t b = run[m_at + 2].unicode();
            const char16_t escaped = a == u'2' && b == u'5' ? u'%'
                : a == u'2' && (b == u'F' || b == u'f')     ? u'/'
                : a == u'5' && (b == u'C' || b == u'c')     ? u'\\'
                                                            : 0;
            if (escaped != 0) {
                m_at += 3;
                return escaped;
            }
        }
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && m_at + 1 < run.size()
            && QChar::isLowSurrogate(run[m_at + 1].unicode())) {
            code = QChar::surrogateToUcs4(c, run[m_at + 1].unicode());
            ++m_at;
        }
        ++m_at;
        return int(QChar::toCaseFolded(code));
    }

private:
    const Runs &m_runs;
    int m_run = 0;
    qsizetype m_at = 0;
};

// Compares without regard to case; with wholePrefix, b counts as equal to every key it begins.
int compareFolded(const Runs &a, const Runs &b, bool wholePrefix = false)
{
    FoldedReader ra(a);
    FoldedReader rb(b);
    for (;;) {
        const int sa = ra.next();
        const int sb = rb.next();
        if (wholePrefix && sb == FoldedReader::kEnd)
            return 0;
        if (sa != sb)
            return sa < sb ? -1 : 1;
        if (sa == FoldedReader::kEnd)
            return 0;
    }
}

// The line as text: plain ASCII widened into the buffer, anything else decoded from UTF-8.
QStringView decodeLine(const char *bytes, qsizetype length, QString &buffer)
{
    buffer.resize(length);
    char16_t *wide = reinterpret_cast<char16_t *>(buffer.data());
    for (qsizetype i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x80) {
            buffer = QString::fromUtf8(bytes, length);
            return buffer;
        }
        wide[i] = byte;
    }
    return buffer;
}

// The length of the line break at the offset: 2 for CR LF, 1 for CR or LF, 0 at the end.
int breakLength(const QByteArray &bytes, qsizetype at)
{
    if (at >= bytes.size())
        return 0;
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')
        return 2;
    return 1;
}

bool endsLine(const QByteArray &out, qsizetype emptySize)
{
    return out.size() <= emptySize || out.endsWith('\n') || out.endsWith('\r');
}

} // namespace

SettingsDocument::SettingsDocument(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    const char *data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    qsizetype at = 0;
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
        at = m_bom = 3;
    m_sections.push_back({});
    // The names take no more characters than the file has bytes.
    m_names.reserve(size);
    m_entries.reserve(size_t(std::count(data, data + size, '\n')) + 1);
    bool breakSeen = false;
    QString line;
    QString name;
    while (at < size) {
        const char *from = data + at;
        const char *lf = static_cast<const char *>(std::memchr(from, '\n', size_t(size - at)));
        qsizetype length = lf ? lf - from : size - at;
        if (const char *cr = static_cast<const char *>(std::memchr(from, '\r', size_t(length))))
            length = cr - from;
        const int lineBreak = breakLength(m_bytes, at + length);
        if (lineBreak > 0 && !breakSeen) {
            m_newline = m_bytes.mid(at + length, lineBreak);
            breakSeen = true;
        }
        readLine(decodeLine(from, length, line), std::uint32_t(at), std::uint32_t(length), name);
        if (!m_parsed)
            break;
        at += length + lineBreak;
    }
    if (!m_parsed) {
        // Nothing of a file that does not parse is taken.
        m_sections.clear();
        m_entries = {};
        m_names = QString();
        return;
    }
    m_names.squeeze();
    m_entries.shrink_to_fit();
    m_order.resize(m_entries.size());
    for (std::uint32_t i = 0; i < m_order.size(); ++i)
        m_order[i] = i;
    const char16_t *names = reinterpret_cast<const char16_t *>(m_names.constData());
    const auto less = [this, names](std::uint32_t a, std::uint32_t b) {
        const Entry &ea = m_entries[a];
        const Entry &eb = m_entries[b];
        int c = 0;
        if (ea.section == eb.section) {
            // Keys of one section share its group: their names decide.
            const char16_t *na = names + ea.name;
            const char16_t *nb = names + eb.name;
            const std::uint32_t n = std::min(ea.nameLength, eb.nameLength);
            std::uint32_t i = 0;
            while (i < n && na[i] == nb[i])
                ++i;
            c = i < n ? (na[i] < nb[i] ? -1 : 1)
                      : (ea.nameLength < eb.nameLength ? -1 : ea.nameLength > eb.nameLength);
        } else {
            const Key ka = keyOf(a);
            const Key kb = keyOf(b);
            c = compareRuns(runsOf(ka.group, ka.name), runsOf(kb.group, kb.name));
        }
        return c != 0 ? c < 0 : a < b;
    };
    if (!std::is_sorted(m_order.begin(), m_order.end(), less))
        std::sort(m_order.begin(), m_order.end(), less);
}

void SettingsDocument::readLine(QStringView line, std::uint32_t start, std::uint32_t length,
                                QString &name)
{
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
        return;
    if (line.startsWith(u'[')) {
        const qsizetype close = line.indexOf(u']');
        if (close < 0) {
            m_parsed = false;
            return;
        }
        m_sections.push_back({ini::SectionGroup(line.sliced(1, close - 1)), start, length, -1});
        return;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals <= 0) {
        m_parsed = false;
        return;
    }
    ini::ReadKeyName(line.first(equals).trimmed(), name);
    const auto section = std::uint32_t(m_sections.size() - 1);
    if (name.isEmpty() && m_sections.back().group.isEmpty()) {
        m_parsed = false;
        return;
    }
    m_sections.back().lastEntry = std::int64_t(m_entries.size());
    m_entries.push_back(
        {start, length, section, std::uint32_t(m_names.size()), std::uint32_t(name.size())});
    m_names += name;
}

SettingsDocument::Key SettingsDocument::keyOf(std::uint32_t entry) const
{
    const Entry &e = m_entries[entry];
    return {m_sections[e.section].group, QStringView(m_names).sliced(e.name, e.nameLength)};
}

QString SettingsDocument::keyString(std::uint32_t entry) const
{
    const Key key = keyOf(entry);
    if (key.group.isEmpty())
        return key.name.toString();
    if (key.name.isEmpty())
        return key.group.toString();
    QString text;
    text.reserve(key.group.size() + 1 + key.name.size());
    text.append(key.group).append(u'/').append(key.name);
    return text;
}

std::optional<QString> SettingsDocument::textOf(std::uint32_t entry) const
{
    const Entry &e = m_entries[entry];
    const char *line = m_bytes.constData() + e.start;
    const auto *equals = static_cast<const char *>(std::memchr(line, '=', e.length));
    if (!equals)
        return std::nullopt;
    const qsizetype from = equals + 1 - line;
    return ini::ValueText(QString::fromUtf8(line + from, e.length - from));
}

qsizetype SettingsDocument::lowerBound(QStringView key) const
{
    const Runs wanted = runsOf(key);
    return std::partition_point(m_order.begin(), m_order.end(),
                                [&](std::uint32_t entry) {
                                    const Key k = keyOf(entry);
                                    return compareRuns(runsOf(k.group, k.name), wanted) < 0;
                                })
        - m_order.begin();
}

qsizetype SettingsDocument::upperBound(QStringView key) const
{
    const Runs wanted = runsOf(key);
    return std::partition_point(m_order.begin(), m_order.end(),
                                [&](std::uint32_t entry) {
                                    const Key k = keyOf(entry);
                                    return compareRuns(runsOf(k.group, k.name), wanted) <= 0;
                                })
        - m_order.begin();
}

bool SettingsDocument::contains(QStringView key) const
{
    const qsizetype at = lowerBound(key);
    if (at == qsizetype(m_order.size()))
        return false;
    const Key k = keyOf(m_order[size_t(at)]);
    return compareRuns(runsOf(k.group, k.name), runsOf(key)) == 0;
}

bool SettingsDocument::find(QStringView key, std::optional<QString> &text) const
{
    const qsizetype first = lowerBound(key);
    const qsizetype end = upperBound(key);
    if (first == end)
        return false;
    text = textOf(m_order[size_t(end - 1)]);
    return true;
}

void SettingsDocument::forEachKeyWithPrefix(QStringView prefix,
                                            const std::function<bool(const QString &)> &visit) const
{
    qsizetype at = lowerBound(prefix);
    while (at < qsizetype(m_order.size())) {
        const Key k = keyOf(m_order[size_t(at)]);
        if (!startsWith(runsOf(k.group, k.name), prefix))
            return;
        const QString key = keyString(m_order[size_t(at)]);
        if (!visit(key))
            return;
        at = upperBound(key);
    }
}

// Goes from name to name below the group, jumping over the keys of each group found: a group
// of a million keys costs one search, not a million steps. Stops after `limit` steps (when not
// negative) with complete false.
QStringList SettingsDocument::children(QStringView group, bool groups, qsizetype limit,
                                       bool *complete) const
{
    const QString prefix = group.isEmpty() ? QString() : group.toString() + u'/';
    QStringList names;
    qsizetype at = lowerBound(prefix);
    for (qsizetype steps = 1; at < qsizetype(m_order.size()); ++steps) {
        if (limit >= 0 && steps > limit) {
            if (complete)
                *complete = false;
            return names;
        }
        const QString key = keyString(m_order[size_t(at)]);
        if (!key.startsWith(prefix))
            break;
        const QStringView rest = QStringView(key).sliced(prefix.size());
        const qsizetype slash = rest.indexOf(u'/');
        if (slash >= 0) {
            if (groups)
                names.append(rest.first(slash).toString());
            // '0' follows '/': the first key past every key of this group.
            at = lowerBound(QString(prefix).append(rest.first(slash)).append(u'0'));
        } else {
            if (!groups)
                names.append(rest.toString());
            at = upperBound(key);
        }
    }
    if (complete)
        *complete = true;
    return names;
}

QStringList SettingsDocument::childGroups(QStringView group) const
{
    return children(group, true, -1, nullptr);
}

QStringList SettingsDocument::childKeys(QStringView group) const
{
    return children(group, false, -1, nullptr);
}

const std::vector<std::uint32_t> &SettingsDocument::foldedOrder() const
{
    std::call_once(m_foldedOnce, [this] {
        m_folded = m_order;
        std::stable_sort(
            m_folded.begin(), m_folded.end(), [this](std::uint32_t a, std::uint32_t b) {
                const Key ka = keyOf(a);
                const Key kb = keyOf(b);
                return compareFolded(runsOf(ka.group, ka.name), runsOf(kb.group, kb.name)) < 0;
            });
    });
    return m_folded;
}

void SettingsDocument::forEachChildLike(QStringView group, QStringView escapedName, bool groups,
                                        const std::function<bool(const QString &)> &visit) const
{
    // Most groups hold a few names: those are simply listed.
    constexpr qsizetype kFewNames = 64;
    bool complete = false;
    const QStringList few = children(group, groups, kFewNames, &complete);
    if (complete) {
        for (const QString &name : few) {
            if (compareFolded(runsOf(name), runsOf(escapedName)) == 0 && !visit(name))
                return;
        }
        return;
    }
    const QString prefix = group.isEmpty() ? QString() : group.toString() + u'/';
    QString wantedText = QString(prefix).append(escapedName);
    if (groups)
        wantedText += u'/';
    const Runs wanted = runsOf(wantedText);
    const std::vector<std::uint32_t> &folded = foldedOrder();
    auto at = std::partition_point(folded.begin(), folded.end(), [&](std::uint32_t entry) {
        const Key k = keyOf(entry);
        return compareFolded(runsOf(k.group, k.name), wanted, groups) < 0;
    });
    QSet<QString> seen;
    for (; at != folded.end(); ++at) {
        const Key k = keyOf(*at);
        if (compareFolded(runsOf(k.group, k.name), wanted, groups) != 0)
            return;
        // A group of another spelling holds keys of the same folded name: only this one's count.
        const QString key = keyString(*at);
        if (!key.startsWith(prefix))
            continue;
        const QStringView rest = QStringView(key).sliced(prefix.size());
        const qsizetype slash = rest.indexOf(u'/');
        if ((slash >= 0) != groups)
            continue;
        const QString name = groups ? rest.first(slash).toString() : rest.toString();
        if (seen.contains(name))
            continue;
        seen.insert(name);
        if (!visit(name))
            return;
    }
}

std::optional<std::uint32_t> SettingsDocument::sectionFor(const QString &key) const
{
    const qsizetype slash = key.indexOf(u'/');
    if (slash < 0) {
        for (auto s = std::uint32_t(m_sections.size()); s-- > 1;) {
            if (m_sections[s].group.isEmpty())
                return s;
        }
        // Keys at the top before any section.
        if (!m_sections.empty() && m_sections[0].lastEntry >= 0)
            return 0;
        return std::nullopt;
    }
    std::optional<std::uint32_t> best;
    qsizetype bestLength = 0;
    for (std::uint32_t s = 1; s < m_sections.size(); ++s) {
        const QString &group = m_sections[s].group;
        if (!group.isEmpty() && group.size() >= bestLength && key.size() > group.size()
            && key[group.size()] == u'/' && key.startsWith(group)) {
            best = s;
            bestLength = group.size();
        }
    }
    return best;
}

QByteArray SettingsDocument::rewritten(const SettingsChanges &changes) const
{
    struct Edit
    {
        std::uint32_t length = 0;
        bool drop = false;
        std::optional<QString> text;
        std::vector<std::pair<QString, QString>> after; // names below the section and texts
    };
    std::map<std::uint32_t, Edit> edits; // by the line's first byte
    std::map<QString, std::vector<std::pair<QString, QString>>> newSections;
    for (const auto &[key, text] : changes) {
        const qsizetype first = lowerBound(key);
        const qsizetype end = upperBound(key);
        if (first < end) {
            for (qsizetype at = text ? end - 1 : first; at < end; ++at) {
                const Entry &entry = m_entries[m_order[size_t(at)]];
                Edit &edit = edits[entry.start];
                edit.length = entry.length;
                edit.drop = !text;
                edit.text = text;
            }
            continue;
        }
        if (!text)
            continue;
        const std::optional<std::uint32_t> section = sectionFor(key);
        if (!section) {
            const qsizetype slash = key.indexOf(u'/');
            if (slash < 0)
                newSections[QString()].emplace_back(key, *text);
            else
                newSections[key.left(slash)].emplace_back(key.mid(slash + 1), *text);
            continue;
        }
        const Section &s = m_sections[*section];
        const QString name = s.group.isEmpty() ? key : key.mid(s.group.size() + 1);
        std::uint32_t start = 0;
        std::uint32_t length = 0;
        if (s.lastEntry >= 0) {
            start = m_entries[size_t(s.lastEntry)].start;
            length = m_entries[size_t(s.lastEntry)].length;
        } else {
            start = std::uint32_t(s.start);
            length = s.length;
        }
        Edit &edit = edits[start];
        edit.length = length;
        edit.after.emplace_back(name, *text);
    }

    QByteArray out;
    out.reserve(m_bytes.size() + 1024);
    out.append(m_bytes.constData(), m_bom);
    const auto appendEntry = [&](const QString &name, const QString &text) {
        if (!endsLine(out, m_bom))
            out += m_newline;
        ini::AppendWrittenKey(out, name);
        out += '=';
        ini::AppendWrittenText(out, text);
        out += m_newline;
    };
    qsizetype copied = m_bom;
    for (const auto &[start, edit] : edits) {
        out.append(m_bytes.constData() + copied, start - copied);
        const qsizetype lineBreak = breakLength(m_bytes, start + edit.length);
        if (!edit.drop) {
            const char *line = m_bytes.constData() + start;
            if (edit.text) {
                const auto *equals = static_cast<const char *>(std::memchr(line, '=', edit.length));
                out.append(line, equals + 1 - line);
                ini::AppendWrittenText(out, *edit.text);
            } else {
                out.append(line, edit.length);
            }
            out.append(m_bytes.constData() + start + edit.length, lineBreak);
        }
        for (const auto &[name, text] : edit.after)
            appendEntry(name, text);
        copied = start + edit.length + lineBreak;
    }
    out.append(m_bytes.constData() + copied, m_bytes.size() - copied);
    for (const auto &[group, entries] : newSections) {
        if (!endsLine(out, m_bom))
            out += m_newline;
        if (out.size() > m_bom)
            out += m_newline;
        ini::AppendSection(out, group);
        out += m_newline;
        for (const auto &[name, text] : entries)
            appendEntry(name, text);
    }
    return out;
}

} // namespace platform
