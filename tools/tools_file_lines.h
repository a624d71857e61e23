// The lines of a drawing-tools file as its reader takes them: read from the file in large pieces
// and handed out one at a time where they lie, each without its line end, with its number. A file
// of hundreds of thousands of tools holds tens of millions of lines.
#pragma once

#include <QByteArrayView>
#include <QString>

class CTextFile;

namespace toolsfile {

// Whether a byte reads as white space: the characters of Windows-1252 that the program's text
// reading trims (QChar::isSpace of the byte's character): tab to carriage return, the blank and
// the no-break space.
constexpr bool IsBlank(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    return b == ' ' || (b >= '\t' && b <= '\r') || b == 0xA0;
}

// A "%d" number at the start of the line, after white space (one "+" allowed before it); false,
// the value untouched, when there is none.
bool ReadLeadingInt(QByteArrayView line, int &value);

} // namespace toolsfile

class CToolsFileLines
{
public:
    explicit CToolsFileLines(CTextFile &file);

    // The next line without its line end (LF or CR LF); the view stays valid until the next
    // call. False at the end of the file or after a read error.
    bool Next(QByteArrayView &line);
    // The next line that does not begin with "*"; false at the end of the file.
    bool NextValue(QByteArrayView &line);
    // The number of the last line handed out (1 for the first line of the file).
    qint64 GetLineNumber() const { return m_number; }
    QString GetFileName() const;

    // The lines read ahead from the file and not handed out yet, as they lie (line ends
    // included); they stay valid until the next call of Next. What is read ahead is counted in
    // pieces: a piece number that changed means earlier views are no longer valid.
    QByteArrayView Ahead() const { return m_lines; }
    qint64 GetPiece() const { return m_pieces; }
    // Hands out, without reading them one by one, the first bytes of what is read ahead: whole
    // lines, this many.
    void Skip(qsizetype bytes, qint64 lines);

private:
    CTextFile &m_file;
    QByteArrayView m_lines; // the lines read from the file and not handed out yet
    qint64 m_number = 0;
    qint64 m_pieces = 0;
};
