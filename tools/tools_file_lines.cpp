/*
 * Hands out the lines of a tools file one at a time as views into the buffer that
 * CTextFile::ReadLines fills. It also parses the leading integers of value lines. Next refills the
 * buffer only when it is used up and counts each refill as a new piece.
 */
#include "tools/tools_file_lines.h"

#include "framework/files/text_file.h"
#include "framework/files/value_line.h"

#include <cstdint>
#include <cstring>

bool toolsfile::ReadLeadingInt(QByteArrayView line, int &value)
{
    // Most numbers of a block are flags and small numbers of one digit.
    if (line.size() == 1 && line.front() >= '0' && line.front() <= '9') {
        value = line.front() - '0';
        return true;
    }
    // Lines such as " 7" or "+7" miss the one-digit path above and are parsed here after leading
    // blanks are skipped.
    qsizetype first = 0;
    while (first < line.size() && IsBlank(line[first]))
        ++first;
    std::int32_t parsed = 0;
    if (sectiontext::ParseIntPrefix(line.sliced(first), parsed) == 0)
        return false;
    value = parsed;
    return true;
}

CToolsFileLines::CToolsFileLines(CTextFile &file)
    : m_file(file)
{
}

bool CToolsFileLines::Next(QByteArrayView &line)
{
    if (m_lines.isEmpty()) {
        if (!m_file.ReadLines(m_lines))
            return false;
        ++m_pieces;
    }
    const char *start = m_lines.data();
    const void *feed = std::memchr(start, '\n', std::size_t(m_lines.size()));
    // The last line of a file that does not end with a line end.
    qsizetype length = feed ? static_cast<const char *>(feed) - start : m_lines.size();
    m_lines = m_lines.sliced(feed ? length + 1 : length);
    // Example: "ab\r\ncd" gives "ab" first, since a CR is cut only before an LF. It then gives
    // "cd" and leaves the buffer used up, so the next call reads another piece.
    if (feed && length > 0 && start[length - 1] == '\r')
        --length;
    line = QByteArrayView(start, length);
    ++m_number;
    return true;
}

bool CToolsFileLines::NextValue(QByteArrayView &line)
{
    while (Next(line)) {
        // Comment lines are skipped but still counted in the line number.
        if (!line.startsWith('*'))
            return true;
    }
    return false;
}

void CToolsFileLines::Skip(qsizetype bytes, qint64 lines)
{
    // The caller must keep bytes within Ahead() and make lines equal to the number of line ends in
    // those bytes, or the line numbers drift.
    m_lines = m_lines.sliced(bytes);
    m_number += lines;
}

QString CToolsFileLines::GetFileName() const
{
    return m_file.GetFileName();
}
