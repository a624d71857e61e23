#pragma once

// Keyed text sections. A section opens with a start-marker line ("name start:"), holds value
// lines ("name: value") and nested sub-sections, and closes with an end-marker line. One
// QBX_FileSection holds one section's lines in memory while it is read or written; its value
// operations serve both directions with one call, so a reader and a writer share one description
// of the data:
//
//     section.ExchangeInt("num points", count, true);
//
// appends "  num points: 3" when the section is written and finds and parses that line when it
// is read. A required value that is missing or malformed raises QBX_FileSectionException.
//
// Names and markers are bytes (ASCII in practice); string values are QString, stored in the file
// as Windows-1252. Lines are kept in one byte buffer; a sub-section read from its parent shares
// the parent's buffer instead of copying it.

#include "framework/files/file_section_exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

class CTextFile;

// Value type codes, as they are named in error messages.
enum QBX_ValueType : int {
    QBX_VALUE_MESSAGE = 0, // the name itself is the message
    QBX_VALUE_STRING = 1,
    QBX_VALUE_QUOTED_STRING = 2,
    QBX_VALUE_DOUBLE = 3,
    QBX_VALUE_INTEGER = 4,
    QBX_VALUE_BOOLEAN = 5,
    QBX_VALUE_COLOUR = 6,
    QBX_VALUE_POINT_2D = 7,
    QBX_VALUE_POINT_3D = 8,
    QBX_VALUE_FONT_METRICS = 9,
};

// The name of a value type in messages ("Double", "2D Point", "Unknown").
QString GetValueTypeName(int valueType);

// True when the line, after its leading blanks, is the marker, optionally followed by one more
// character (normally the colon) and blanks. A line of blanks matches only an empty marker.
bool MatchesMarker(QByteArrayView line, QByteArrayView marker);

// The decimal text of an array index, used as the name of the array's elements.
class QBX_IndexName
{
public:
    explicit QBX_IndexName(qsizetype index)
    {
        m_size = std::to_chars(m_text.data(), m_text.data() + m_text.size(), index).ptr
            - m_text.data();
    }
    operator QByteArrayView() const { return QByteArrayView(m_text.data(), m_size); }

private:
    std::array<char, 24> m_text {};
    qsizetype m_size = 0;
};

class QBX_FileSection
{
public:
    // Empty markers, writing.
    QBX_FileSection();
    QBX_FileSection(bool reading, QByteArrayView startMarker, QByteArrayView endMarker);
    // Markers: the name followed by " start" and " end".
    QBX_FileSection(bool reading, QByteArrayView name);
    virtual ~QBX_FileSection();
    QBX_FileSection(const QBX_FileSection &) = default;
    QBX_FileSection &operator=(const QBX_FileSection &) = default;

    // Sets the markers and the direction and empties everything else; the indentation is 2.
    void Init(bool reading, QByteArrayView startMarker, QByteArrayView endMarker);
    void PushIndent(int width);
    const QByteArray &GetIndentation() const { return m_indentation; }

    bool IsReading() const { return m_reading; }
    // When set, a required value whose line is missing raises nothing. Returns the old setting.
    bool SetIgnoreMissing(bool ignore);
    bool IsIgnoringMissing() const { return m_ignoreMissing; }
    void SetTag(int tag) { m_tag = tag; }
    int GetTag() const { return m_tag; }
    const QByteArray &GetStartMarker() const { return m_startMarker; }
    const QByteArray &GetEndMarker() const { return m_endMarker; }

    // Lines, without line ends.
    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    QByteArrayView GetLine(int index) const;
    QString GetLineText(int index) const;
    int GetCurrentLine() const { return m_currentLine; }
    bool HasCurrentLine() const;

    bool MatchesStart(QByteArrayView line) const;
    // Circular searches from the current line; on success the current line is the line found,
    // otherwise it is left where it was.
    bool FindMarkerLine(QByteArrayView marker);
    // Finds "name: value" among the section's own lines first, then among the lines of its
    // sub-sections, each time in circular order from the current line.
    bool FindValueLine(QByteArrayView name);

    // Appends one line (no line breaks) and makes it the current line.
    void AppendLine(QByteArrayView text);
    void AppendLine(QStringView text);
    // The current line, then the current line advances. False (and an empty text) when none.
    bool ReadNextLine(QString &text);
    bool ReadNextLine(QByteArrayView &line);

    // Reading: the lines that follow in the file up to the end marker (or an empty line when the
    // end marker is empty); the start line has been read by the caller. Writing: the whole
    // section with its marker lines and one empty line.
    virtual void ReadOrWrite(CTextFile &file);
    // Reading: the parent's next lines up to the end marker. Writing: appends the section,
    // indented, to the parent's lines.
    virtual void ReadOrWriteInParent(QBX_FileSection &parent);
    // Reading: gives the sub-section the lines between its markers in this section.
    bool ExtractSubSection(QBX_FileSection &sub);

    void ResetReadCount() { m_readCount = 0; }
    void CountRead() { ++m_readCount; }
    int GetReadCount() const { return m_readCount; }

    [[noreturn]] void RaiseError(const QString &message) const;
    // "Could not read/find variable of type ... with name ...", with the lines around the
    // current line as context.
    [[noreturn]] void RaiseError(QByteArrayView name, bool found, int valueType) const;

    // Values. Writing appends a line; reading finds the line and sets the variable only when the
    // line parses. With required set, a malformed line raises the section error, and so does a
    // missing one unless missing values are ignored.
    void ReadWriteString(QByteArrayView name, QString &value, bool required);
    void ReadWriteDouble(QByteArrayView name, double &value, bool required);
    void ReadWriteInt(QByteArrayView name, int &value, bool required);
    void ReadWriteLong(QByteArrayView name, long &value, bool required);
    void ReadWritePoint(QByteArrayView name, double &x, double &y, bool required);
    void ReadWriteBool(QByteArrayView name, bool &value, bool required);
    void ReadWriteColour(QByteArrayView name, std::uint32_t &colour, bool required);

    void ExchangeString(QByteArrayView name, QString &value, bool required)
    {
        ReadWriteString(name, value, required);
    }
    void ExchangeDouble(QByteArrayView name, double &value, bool required)
    {
        ReadWriteDouble(name, value, required);
    }
    void ExchangeInt(QByteArrayView name, int &value, bool required)
    {
        ReadWriteInt(name, value, required);
    }
    void ExchangeLong(QByteArrayView name, long &value, bool required)
    {
        ReadWriteLong(name, value, required);
    }
    void ExchangePoint(QByteArrayView name, double &x, double &y, bool required)
    {
        ReadWritePoint(name, x, y, required);
    }
    // Any point type with public x and y doubles (CGeoPoint).
    template<typename Point> void ExchangePoint(QByteArrayView name, Point &point, bool required)
    {
        ReadWritePoint(name, point.x, point.y, required);
    }
    void ExchangeBool(QByteArrayView name, bool &value, bool required)
    {
        ReadWriteBool(name, value, required);
    }
    void ExchangeColour(QByteArrayView name, std::uint32_t &colour, bool required)
    {
        ReadWriteColour(name, colour, required);
    }
    // Exchanges a copy: the colour read, or the given colour when writing or when none was read.
    std::uint32_t ExchangeColourValue(QByteArrayView name, std::uint32_t colour, bool required);

    // Compound values in sub-sections. A missing sub-section leaves the array unchanged and is
    // never an error. A count below zero or above the lines the sub-section holds is refused:
    // the array is left unchanged, and with required set the section error is raised.
    // PointArray: a resizable container of points with public x and y (CGeoPointArray).
    template<typename PointArray>
    void ExchangePointArray(QByteArrayView name, PointArray &points, bool required);
    void ExchangeDoubleArray(QByteArrayView name, std::vector<double> &values, bool required);
    void ExchangeBoolArray(QByteArrayView name, std::vector<std::uint8_t> &flags, bool required);
    // An enumeration written by name. List: QBX_NamedValueList (GetName(value) and
    // GetValue(name, exact)). An unlisted or missing name reads as the list's default value.
    template<typename NamedValueList>
    void ExchangeNamedValue(QByteArrayView name, int &value, const NamedValueList &list,
                            bool required);

    // Reading: exchanges an array's count and checks it against the lines of this section.
    // Returns the count to use, or -1 when the count is refused.
    int ExchangeArrayCount(QByteArrayView name, qsizetype currentSize, bool required);

protected:
    // Appends the indentation, the name, ": " and the value text as a new line.
    void AppendValueLine(QByteArrayView name, QByteArrayView value);
    // Finds the line of a value being read; when it is missing and required (and missing values
    // are not ignored) raises the "find" error.
    bool FindValueForReading(QByteArrayView name, int valueType, bool required);
    void RefuseValue(QByteArrayView name, int valueType, bool required) const;

private:
    struct LineSpan
    {
        qsizetype start = 0;
        qsizetype length = 0;
    };

    bool IsValueLineOf(qsizetype index, QByteArrayView name) const;
    void UpdateNesting();

    QByteArray m_startMarker;
    QByteArray m_endMarker;
    QByteArray m_text; // the bytes of every line, possibly shared with a parent
    std::vector<LineSpan> m_lines; // each line's place in m_text
    std::vector<std::uint8_t> m_inSubSection; // per line: part of a nested sub-section
    std::vector<int> m_indentStack;
    QByteArray m_indentation;
    int m_currentLine = -1;
    int m_tag = -1;
    int m_readCount = 0;
    bool m_ignoreMissing = false;
    bool m_reading = false;
};

// A section nested in a parent section. Use: construct, Open; only when Open returns true
// exchange the values, then Close. A sub-section missing when reading is skipped by its caller.
class QBX_FileSubSection : public QBX_FileSection
{
public:
    // Markers: the name followed by " start" and " end"; reading when the parent reads.
    QBX_FileSubSection(QBX_FileSection &parent, QByteArrayView name);
    // Markers: the pattern with its "%d" replaced by the number, followed by " start" / " end".
    QBX_FileSubSection(QBX_FileSection &parent, QByteArrayView pattern, int number);
    ~QBX_FileSubSection() override;

    // Writing: true. Reading: true when the parent holds the sub-section.
    bool Open();
    // Writing: appends this sub-section to the parent.
    void Close();

private:
    QBX_FileSection *m_parent = nullptr;
};

template<typename PointArray>
void QBX_FileSection::ExchangePointArray(QByteArrayView name, PointArray &points, bool required)
{
    QBX_FileSubSection outer(*this, name);
    if (!outer.Open())
        return;
    QBX_FileSubSection inner(outer, "dpoint array");
    if (inner.Open()) {
        const int count = inner.ExchangeArrayCount("num points", points.size(), required);
        if (count >= 0) {
            if (inner.IsReading())
                points.resize(count);
            for (int i = 0; i < count; ++i)
                inner.ExchangePoint(QBX_IndexName(i), points[i].x, points[i].y, required);
        }
        inner.Close();
    }
    outer.Close();
}

template<typename NamedValueList>
void QBX_FileSection::ExchangeNamedValue(QByteArrayView name, int &value,
                                         const NamedValueList &list, bool required)
{
    QString text;
    if (!IsReading())
        text = list.GetName(value);
    ExchangeString(name, text, required);
    if (IsReading())
        value = list.GetValue(text, true);
}
