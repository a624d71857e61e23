/*
 * Keeps one keyed text section as a single byte buffer plus a list of line spans, so each line is
 * a view into m_text rather than a string of its own. Reading fills the buffer from a CTextFile up
 * to the end marker, or from a parent through ExtractSubSection, which shares the parent's buffer
 * and takes only the spans between the sub-section's markers. Lookups then search those lines
 * circularly from the current line. Writing appends value lines to the buffer and emits them
 * either to the file with marker lines or, through Close, indented into the parent. The current
 * line is the shared cursor: appends and successful searches move it, failed searches restore it,
 * and error messages quote the lines around it.
 */
#include "framework/files/file_section.h"

#include "framework/files/text_file.h"
#include "framework/files/value_line.h"
#include "framework/files/windows_1252.h"

#include <string_view>
#include <unordered_map>

namespace {

// Builds a marker by concatenation, so "pts" with " start" gives "pts start"; the colon that ends
// marker lines is never part of the stored marker and is added only on output.
QByteArray MarkerFromName(QByteArrayView name, QByteArrayView suffix)
{
    QByteArray marker;
    marker.reserve(name.size() + suffix.size());
    marker.append(name);
    marker.append(suffix);
    return marker;
}

// The pattern with its first "%d" replaced by the number; a pattern without "%d" stays as it is.
QByteArray FormatPattern(QByteArrayView pattern, int number)
{
    // For example "item %d end" with 12 splits around position 5 and gives "item 12 end"; any
    // later "%d" is copied unchanged.
    const qsizetype at = pattern.indexOf("%d");
    if (at < 0)
        return pattern.toByteArray();
    QByteArray text;
    text.append(pattern.first(at));
    text.append(QByteArray::number(number));
    text.append(pattern.sliced(at + 2));
    return text;
}

// Skips only the characters IsSectionBlank accepts; a line of blanks becomes an empty view.
QByteArrayView SkipLeadingBlanks(QByteArrayView line)
{
    qsizetype i = 0;
    while (i < line.size() && IsSectionBlank(line[i]))
        ++i;
    return line.sliced(i);
}

// The name N of a line that reads "N start" or "N end" (the word given as suffix, optionally
// followed by one character such as the colon), as marker lines are written. Empty otherwise.
QByteArrayView MarkerLineName(QByteArrayView line, QByteArrayView suffix)
{
    // Both ends are trimmed, then the suffix is tried at the very end and one character before it:
    // "  pts start:" trims to "pts start:", fails with no extra character, and with one gives
    // "pts". The size test keeps the name at least one character long, so a bare "start:" yields
    // empty.
    QByteArrayView text = SkipLeadingBlanks(line);
    while (!text.isEmpty() && IsSectionBlank(text.back()))
        text.chop(1);
    for (int extra = 0; extra < 2; ++extra) {
        if (text.size() > suffix.size() + extra) {
            const QByteArrayView head = text.first(text.size() - extra);
            if (head.endsWith(suffix))
                return head.first(head.size() - suffix.size());
        }
    }
    return {};
}

} // namespace

// QBX_VALUE_MESSAGE has no case of its own and, like any unlisted code, falls to "Unknown".
QString GetValueTypeName(int valueType)
{
    switch (valueType) {
    case QBX_VALUE_STRING:
        return QStringLiteral("String");
    case QBX_VALUE_QUOTED_STRING:
        return QStringLiteral("Quoted String");
    case QBX_VALUE_DOUBLE:
        return QStringLiteral("Double");
    case QBX_VALUE_INTEGER:
        return QStringLiteral("Integer");
    case QBX_VALUE_BOOLEAN:
        return QStringLiteral("Boolean");
    case QBX_VALUE_COLOUR:
        return QStringLiteral("Color");
    case QBX_VALUE_POINT_2D:
        return QStringLiteral("2D Point");
    case QBX_VALUE_POINT_3D:
        return QStringLiteral("3D Point");
    case QBX_VALUE_FONT_METRICS:
        return QStringLiteral("Font Metrics");
    default:
        return QStringLiteral("Unknown");
    }
}

bool MatchesMarker(QByteArrayView line, QByteArrayView marker)
{
    const QByteArrayView text = SkipLeadingBlanks(line);
    if (text.isEmpty())
        return marker.isEmpty();
    // The marker must begin the text exactly; the one character after it is skipped unchecked, so
    // "pts start:" and "pts start" both match "pts start", and every character after that must be
    // blank.
    if (!text.startsWith(marker))
        return false;
    if (text.size() == marker.size())
        return true;
    for (qsizetype i = marker.size() + 1; i < text.size(); ++i) {
        if (!IsSectionBlank(text[i]))
            return false;
    }
    return true;
}

QBX_FileSection::QBX_FileSection()
{
    Init(false, {}, {});
}

QBX_FileSection::QBX_FileSection(bool reading, QByteArrayView startMarker, QByteArrayView endMarker)
{
    Init(reading, startMarker, endMarker);
}

QBX_FileSection::QBX_FileSection(bool reading, QByteArrayView name)
{
    Init(reading, MarkerFromName(name, " start"), MarkerFromName(name, " end"));
}

QBX_FileSection::~QBX_FileSection() = default;

// Everything is cleared first and the base indentation of two spaces is pushed last, so after Init
// the indent stack holds exactly that one entry.
void QBX_FileSection::Init(bool reading, QByteArrayView startMarker, QByteArrayView endMarker)
{
    m_startMarker = startMarker.toByteArray();
    m_endMarker = endMarker.toByteArray();
    m_text.clear();
    m_lines.clear();
    m_inSubSection.clear();
    m_indentStack.clear();
    m_indentation.clear();
    m_currentLine = -1;
    m_tag = -1;
    m_readCount = 0;
    m_ignoreMissing = false;
    m_reading = reading;
    PushIndent(2);
}

void QBX_FileSection::PushIndent(int width)
{
    // Negative widths are clamped to zero; the new width replaces the current indentation and is
    // also recorded on the stack.
    width = qMax(0, width);
    m_indentation = QByteArray(width, ' ');
    m_indentStack.push_back(width);
}

bool QBX_FileSection::SetIgnoreMissing(bool ignore)
{
    const bool previous = m_ignoreMissing;
    m_ignoreMissing = ignore;
    return previous;
}

QByteArrayView QBX_FileSection::GetLine(int index) const
{
    // Out-of-range indexes give an empty view, which looks the same as an empty line. The view
    // points into m_text, so it stays valid only while m_text is not appended to.
    if (index < 0 || index >= GetLineCount())
        return {};
    const LineSpan &span = m_lines[index];
    return QByteArrayView(m_text.constData() + span.start, span.length);
}

QString QBX_FileSection::GetLineText(int index) const
{
    return DecodeWindows1252(GetLine(index));
}

bool QBX_FileSection::HasCurrentLine() const
{
    return m_currentLine >= 0 && m_currentLine < GetLineCount();
}

bool QBX_FileSection::MatchesStart(QByteArrayView line) const
{
    return MatchesMarker(line, m_startMarker);
}

bool QBX_FileSection::FindMarkerLine(QByteArrayView marker)
{
    const int count = GetLineCount();
    if (count == 0)
        return false;
    if (m_currentLine < 0 || m_currentLine >= count)
        m_currentLine = 0;
    const int first = m_currentLine;
    for (int k = 0; k < count; ++k) {
        const int i = (first + k) % count;
        const QByteArrayView line = GetLine(i);
        const bool found
            = marker.isEmpty() ? line.isEmpty() : (!line.isEmpty() && MatchesMarker(line, marker));
        if (found) {
            m_currentLine = i;
            return true;
        }
    }
    // A failed search leaves the cursor at first, which is 0 when the cursor was out of range on
    // entry.
    m_currentLine = first;
    return false;
}

bool QBX_FileSection::IsValueLineOf(qsizetype index, QByteArrayView name) const
{
    const QByteArrayView text = SkipLeadingBlanks(GetLine(static_cast<int>(index)));
    // Needs the name right after the leading blanks, a colon right after it and at least one more
    // character: with name "num", "  num: 3" matches, while "  num:" and "  number: 3" do not.
    return text.size() > name.size() + 1 && text.startsWith(name) && text[name.size()] == ':';
}

// Marks the lines that belong to nested sub-sections: the lines from a "N start" line to the
// matching "N end" line. A start line without a matching end line nests nothing, so a value that
// merely ends with the word "start" hides no lines. One pass; every start line is pushed and
// popped at most once.
void QBX_FileSection::UpdateNesting()
{
    const qsizetype count = static_cast<qsizetype>(m_lines.size());
    // The result is cached and rebuilt only when the line count differs from the cached size;
    // every append changes the count, and ExtractSubSection clears the cache.
    if (static_cast<qsizetype>(m_inSubSection.size()) == count)
        return;
    struct Opened
    {
        std::string_view name;
        qsizetype line;
    };
    // open is the stack of unmatched start lines, and openByName maps each name to its positions
    // in that stack, so the innermost open start of a name is found without scanning. The keys are
    // views into m_text, which this pass does not change.
    std::vector<Opened> open;
    std::unordered_map<std::string_view, std::vector<std::size_t>> openByName;
    std::vector<int> depthChange(count + 1, 0);
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArrayView line = GetLine(static_cast<int>(i));
        const QByteArrayView ended = MarkerLineName(line, " end");
        if (!ended.isEmpty()) {
            const auto match = openByName.find(std::string_view(ended.data(), ended.size()));
            // An end line with no open start of that name is treated as an ordinary line.
            if (match == openByName.end() || match->second.empty())
                continue;
            const std::size_t k = match->second.back();
            ++depthChange[open[k].line];
            --depthChange[i + 1];
            // Start lines opened after this one and not closed are left as plain lines.
            while (open.size() > k) {
                // Popping down to size k also removes the matched start itself, keeping openByName
                // in step with open.
                openByName[open.back().name].pop_back();
                open.pop_back();
            }
            continue;
        }
        const QByteArrayView started = MarkerLineName(line, " start");
        if (!started.isEmpty()) {
            const std::string_view name(started.data(), started.size());
            openByName[name].push_back(open.size());
            open.push_back({name, i});
        }
    }
    m_inSubSection.assign(count, 0);
    int depth = 0;
    for (qsizetype i = 0; i < count; ++i) {
        depth += depthChange[i];
        m_inSubSection[i] = depth > 0 ? 1 : 0;
    }
}

bool QBX_FileSection::FindValueLine(QByteArrayView name)
{
    const int count = GetLineCount();
    // An empty name never matches any line.
    if (count == 0 || name.isEmpty())
        return false;
    if (m_currentLine < 0 || m_currentLine >= count)
        m_currentLine = 0;
    // The loops below index m_inSubSection by line, so the cache must be current first.
    UpdateNesting();
    const int first = m_currentLine;
    // Own lines first, then the lines of sub-sections; both in circular order.
    for (std::uint8_t nested = 0; nested < 2; ++nested) {
        for (int k = 0; k < count; ++k) {
            const int i = (first + k) % count;
            if (m_inSubSection[i] == nested && IsValueLineOf(i, name)) {
                m_currentLine = i;
                return true;
            }
        }
    }
    m_currentLine = first;
    return false;
}

void QBX_FileSection::AppendLine(QByteArrayView text)
{
    const qsizetype start = m_text.size();
    m_text.append(text);
    m_lines.push_back({start, text.size()});
    m_currentLine = GetLineCount() - 1;
}

void QBX_FileSection::AppendLine(QStringView text)
{
    // The span length is taken from the buffer after encoding, not from text.size(), so it covers
    // exactly the bytes AppendWindows1252 wrote.
    const qsizetype start = m_text.size();
    AppendWindows1252(m_text, text);
    m_lines.push_back({start, m_text.size() - start});
    m_currentLine = GetLineCount() - 1;
}

void QBX_FileSection::AppendValueLine(QByteArrayView name, QByteArrayView value)
{
    // The line is built directly in m_text; with the base indentation, name "num" and value "3"
    // give "  num: 3".
    const qsizetype start = m_text.size();
    m_text.append(m_indentation);
    m_text.append(name);
    m_text.append(": ");
    m_text.append(value);
    m_lines.push_back({start, m_text.size() - start});
    m_currentLine = GetLineCount() - 1;
}

bool QBX_FileSection::ReadNextLine(QByteArrayView &line)
{
    // Past the last line the view is emptied and false is returned; the post-increment below moves
    // the cursor there once the last line is read.
    if (!HasCurrentLine()) {
        line = {};
        return false;
    }
    line = GetLine(m_currentLine++);
    return true;
}

bool QBX_FileSection::ReadNextLine(QString &text)
{
    QByteArrayView line;
    const bool ok = ReadNextLine(line);
    text = DecodeWindows1252(line);
    return ok;
}

void QBX_FileSection::ReadOrWrite(CTextFile &file)
{
    if (m_reading) {
        QByteArrayView line;
        while (file.ReadLine(line)) {
            const bool ends
                = m_endMarker.isEmpty() ? line.isEmpty() : MatchesMarker(line, m_endMarker);
            if (ends)
                break;
            const qsizetype start = m_text.size();
            m_text.append(line);
            m_lines.push_back({start, line.size()});
        }
        m_currentLine = m_lines.empty() ? -1 : 0;
        return;
    }
    // Writing leaves m_text unchanged; the colon is added only here, which is why MatchesMarker
    // skips one character after the marker when reading back.
    QByteArray marker = m_startMarker;
    marker.append(':');
    file.WriteLine(marker);
    for (int i = 0; i < GetLineCount(); ++i)
        file.WriteLine(GetLine(i));
    if (!m_endMarker.isEmpty()) {
        marker = m_endMarker;
        marker.append(':');
        file.WriteLine(marker);
    }
    file.WriteLine(QByteArrayView());
}

void QBX_FileSection::ReadOrWriteInParent(QBX_FileSection &parent)
{
    // Lines are taken from the parent's cursor onward and the end line is consumed too, so the
    // parent's cursor ends just past it.
    if (m_reading) {
        QByteArrayView line;
        while (parent.ReadNextLine(line)) {
            if (MatchesMarker(line, m_endMarker))
                break;
            const qsizetype start = m_text.size();
            m_text.append(line);
            m_lines.push_back({start, line.size()});
        }
        m_currentLine = m_lines.empty() ? -1 : 0;
        return;
    }
    // Writing copies into the parent's buffer: this section's indentation prefixes its marker
    // lines and each stored line, and those lines already carry their own indentation, so a
    // sub-section's values end up indented by four spaces.
    const auto appendIndented = [&](QByteArrayView text, bool colon) {
        const qsizetype start = parent.m_text.size();
        parent.m_text.append(m_indentation);
        parent.m_text.append(text);
        if (colon)
            parent.m_text.append(':');
        parent.m_lines.push_back({start, parent.m_text.size() - start});
    };
    appendIndented(m_startMarker, true);
    for (int i = 0; i < GetLineCount(); ++i)
        appendIndented(GetLine(i), false);
    appendIndented(m_endMarker, true);
    // The parent's cursor ends on the end marker just appended.
    parent.m_currentLine = parent.GetLineCount() - 1;
}

bool QBX_FileSection::ExtractSubSection(QBX_FileSection &sub)
{
    // The end marker is searched from the start line; since the search is circular, the end must
    // be checked to lie after the start, and on any failure the cursor is restored.
    const int remembered = m_currentLine;
    if (FindMarkerLine(sub.m_startMarker)) {
        const int startLine = m_currentLine;
        if (FindMarkerLine(sub.m_endMarker) && m_currentLine > startLine) {
            // Assigning the QByteArray lets the sub-section keep the parent's byte offsets, so its
            // spans can be copied as they are; both marker lines are left out, and the parent's
            // cursor stays on the end marker.
            sub.m_text = m_text; // shared, not copied
            sub.m_lines.assign(m_lines.begin() + startLine + 1, m_lines.begin() + m_currentLine);
            // Clearing the nesting cache makes UpdateNesting rebuild it for the sub-section's own
            // lines.
            sub.m_inSubSection.clear();
            sub.m_currentLine = sub.m_lines.empty() ? -1 : 0;
            return true;
        }
    }
    m_currentLine = remembered;
    return false;
}

void QBX_FileSection::RaiseError(const QString &message) const
{
    // Context as for a value that was found at the current line.
    QStringList context;
    int marked = -1;
    if (HasCurrentLine()) {
        for (int i = qMax(0, m_currentLine - 2); i <= qMin(GetLineCount() - 1, m_currentLine + 2);
             ++i) {
            if (i == m_currentLine)
                marked = static_cast<int>(context.size());
            context.append(GetLineText(i));
        }
    }
    throw QBX_FileSectionException(message, DecodeWindows1252(m_startMarker), context, marked);
}

void QBX_FileSection::RaiseError(QByteArrayView name, bool found, int valueType) const
{
    const QString nameText = DecodeWindows1252(name);
    // QBX_VALUE_MESSAGE uses the name as the whole message; other types name the failed action,
    // "read" when the line was found and "find" when not.
    const QString message = valueType == QBX_VALUE_MESSAGE
        ? nameText
        : QStringLiteral("Could not %1 variable of type \"%2\" with name \"%3\"")
              .arg(found ? QStringLiteral("read") : QStringLiteral("find"),
                   GetValueTypeName(valueType), nameText);
    QStringList context;
    int marked = -1;
    if (HasCurrentLine()) {
        const int c = m_currentLine;
        for (int i = qMax(0, c - 2); i < c; ++i)
            context.append(GetLineText(i));
        // When the value was not found, the cursor is only where the search started, so that line
        // is left out and nothing is marked.
        if (found) {
            marked = static_cast<int>(context.size());
            context.append(GetLineText(c));
        }
        for (int i = c + 1; i <= qMin(GetLineCount() - 1, c + 2); ++i)
            context.append(GetLineText(i));
    }
    throw QBX_FileSectionException(message, DecodeWindows1252(m_startMarker), context, marked);
}

// The direction is taken from the parent, and the parent pointer is kept for Open and Close, so
// the parent must outlive the sub-section.
QBX_FileSubSection::QBX_FileSubSection(QBX_FileSection &parent, QByteArrayView name)
    : QBX_FileSection(parent.IsReading(), name)
    , m_parent(&parent)
{
}

QBX_FileSubSection::QBX_FileSubSection(QBX_FileSection &parent, QByteArrayView pattern, int number)
    : QBX_FileSection(parent.IsReading(), FormatPattern(MarkerFromName(pattern, " start"), number),
                      FormatPattern(MarkerFromName(pattern, " end"), number))
    , m_parent(&parent)
{
}

QBX_FileSubSection::~QBX_FileSubSection() = default;

bool QBX_FileSubSection::Open()
{
    if (!m_parent)
        return false;
    // Writing needs no lines from the parent, since Close appends the whole sub-section at the
    // end.
    if (!m_parent->IsReading())
        return true;
    return m_parent->ExtractSubSection(*this);
}

void QBX_FileSubSection::Close()
{
    // Reading needs nothing here, because Open already moved the parent's cursor past the
    // sub-section.
    if (m_parent && !m_parent->IsReading())
        ReadOrWriteInParent(*m_parent);
}
