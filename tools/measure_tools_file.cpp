// A drawing tool's block in the drawing-tools file, read back by position: labels are comments to
// the reader, and the value lines are grouped by the file version that added them.
#include "framework/files/windows_1252.h"
#include "tools/measure.h"
#include "tools/tools_file_lines.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using toolsfile::IsBlank;

// A whole word of decimal digits with an optional sign, in the range of int.
bool WholeInt(QByteArrayView word, int &value)
{
    const char *begin = word.data();
    const char *end = begin + word.size();
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin == end || *begin < '0' || *begin > '9')
            return false;
    }
    const std::from_chars_result parsed = std::from_chars(begin, end, value);
    return parsed.ec == std::errc() && parsed.ptr == end && begin != end;
}

// A "%lg" number after blanks and tabs, from `at` on (moved past it); a number beyond the range of
// a double reads as infinity.
bool ParseDouble(QByteArrayView bytes, const char *&at, double &value)
{
    const char *end = bytes.data() + bytes.size();
    while (at < end && (*at == ' ' || *at == '	'))
        ++at;
    const auto result = std::from_chars(at, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = HUGE_VAL;
    else if (result.ec != std::errc())
        return false;
    at = result.ptr;
    return true;
}

// A point line: two doubles (as "%lg %lg" reads them; (0, 0) when they do not parse). False when
// a number is no finite one, unless it is the unset marker that `unsetAllowed` lets through
// (DBL_MAX, which the 15-digit form rounds beyond the largest double).
bool ParsePoint(QByteArrayView line, double &x, double &y, bool unsetAllowed)
{
    const char *at = line.data();
    double px = 0, py = 0;
    if (ParseDouble(line, at, px) && ParseDouble(line, at, py)) {
        x = px;
        y = py;
    } else {
        x = 0;
        y = 0;
    }
    if (unsetAllowed && x == HUGE_VAL && y == HUGE_VAL) {
        x = y = DBL_MAX;
        return true;
    }
    // A point at infinity (or beyond what a double holds) has no place in a drawing.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        x = y = 0;
        return false;
    }
    return true;
}

// Reads the value lines of a block, in place in the file's buffer: lines that are empty or begin
// with "*" are skipped. Numbers are read as the program's text reading reads them: "%d" after
// white space (a "+" allowed), "%lg" after blanks and tabs, colours as three whole numbers.
class BlockReader
{
public:
    BlockReader(CToolsFileLines &lines, CToolsFileReading *reading)
        : m_lines(lines)
        , m_reading(reading)
    {
    }
    bool ok() const { return m_ok; }
    // Why the block was refused when its text was there but unusable; empty otherwise.
    QString error() const { return m_error; }
    // The last line handed out, where it lies in the file's buffer.
    QByteArrayView last() const { return m_last; }
    bool next(QByteArrayView &line)
    {
        while (m_ok) {
            if (!m_lines.Next(line)) {
                m_ok = false;
                break;
            }
            if (!line.isEmpty() && line.front() != '*') {
                m_last = line;
                return true;
            }
        }
        line = {};
        return false;
    }
    void integer(int &value)
    {
        QByteArrayView line;
        if (next(line))
            toolsfile::ReadLeadingInt(line, value);
    }
    void onOff(bool &value)
    {
        int number = value ? 1 : 0;
        integer(number);
        value = number > 0;
    }
    void real(double &value)
    {
        QByteArrayView line;
        if (!next(line))
            return;
        const char *at = line.data();
        double parsed = 0;
        if (ParseDouble(line, at, parsed))
            value = parsed;
    }
    void point(double &x, double &y, bool unsetAllowed = false)
    {
        QByteArrayView line;
        if (!next(line) || ParsePoint(line, x, y, unsetAllowed))
            return;
        m_ok = false;
        m_error = QStringLiteral("Line %1: the point \"%2\" is not a pair of finite numbers.")
                      .arg(m_lines.GetLineNumber())
                      .arg(DecodeWindows1252(line).left(80));
    }
    // Three whole numbers separated by white space (anything after them is passed over).
    void colour(std::uint32_t &value)
    {
        QByteArrayView line;
        if (!next(line))
            return;
        int rgb[3] = {0, 0, 0};
        int words = 0;
        qsizetype at = 0;
        while (words < 3) {
            while (at < line.size() && IsBlank(line[at]))
                ++at;
            if (at == line.size())
                break;
            const qsizetype first = at;
            while (at < line.size() && !IsBlank(line[at]))
                ++at;
            if (!WholeInt(line.sliced(first, at - first), rgb[words])) {
                m_ok = false;
                return;
            }
            ++words;
        }
        if (words < 3) {
            m_ok = false;
            return;
        }
        value = std::uint32_t(rgb[0] & 0xFF) | std::uint32_t(rgb[1] & 0xFF) << 8
            | std::uint32_t(rgb[2] & 0xFF) << 16;
    }
    // The next value line as text; the same bytes as the block before give the same string.
    void text(QString &value, CToolsFileReading::Slot slot)
    {
        QByteArrayView line;
        next(line);
        value = decoded(line, slot);
    }
    // A line read as it is, without skipping, with any carriage return left in it removed.
    bool raw(QString &text, CToolsFileReading::Slot slot)
    {
        QByteArrayView line;
        if (m_ok && !m_lines.Next(line))
            m_ok = false;
        if (!m_ok)
            return false;
        m_last = line;
        if (line.contains('\r')) {
            QByteArray clean = line.toByteArray();
            clean.replace("\r", "");
            text = DecodeWindows1252(clean);
        } else {
            text = decoded(line, slot);
        }
        return true;
    }

private:
    QString decoded(QByteArrayView line, CToolsFileReading::Slot slot)
    {
        if (!m_reading)
            return DecodeWindows1252(line);
        QByteArray &bytes = m_reading->bytes[slot];
        QString &text = m_reading->texts[slot];
        if (bytes != line) {
            bytes = line.toByteArray();
            text = DecodeWindows1252(line);
        }
        return text;
    }

    CToolsFileLines &m_lines;
    CToolsFileReading *m_reading;
    QByteArrayView m_last;
    bool m_ok = true;
    QString m_error;
};

// The line of the bytes that starts at `from`, without its line end, and where the next one
// starts; false when no line end follows.
bool LineAt(QByteArrayView bytes, qsizetype from, QByteArrayView &line, qsizetype &next)
{
    if (from > bytes.size())
        return false;
    const char *start = bytes.data() + from;
    const void *feed = std::memchr(start, '\n', std::size_t(bytes.size() - from));
    if (!feed)
        return false;
    qsizetype length = static_cast<const char *>(feed) - start;
    next = from + length + 1;
    if (length > 0 && start[length - 1] == '\r')
        --length;
    line = QByteArrayView(start, length);
    return true;
}

bool SameBytes(QByteArrayView bytes, qsizetype at, QByteArrayView expected)
{
    return at >= 0 && bytes.size() - at >= expected.size()
        && std::memcmp(bytes.data() + at, expected.data(), std::size_t(expected.size())) == 0;
}

} // namespace

// The last block a reader read in full: its bytes, from its first line to the end of its last
// text line, where its two points lie in them, and its values.
struct CToolsFileBlock
{
    // Every value of a block, with the values an older file hands on for the groups it lacks.
    struct Values
    {
        int penLineStyle = 0;
        bool textOutline = false;
        std::uint32_t textColour = 0;
        CToolTextOptions text;
        CToolDimensionFormat format;
        CToolDimensionGeometry geometry;
        CToolImageValues image;
        double xSpacing = 1.0;
        double ySpacing = 1.0;
        bool spacing = false;
        CToolCommonValues common;
    };

    int version = 0;
    int kind = 0;
    QByteArray bytes;
    // The start and end points' lines: where each starts, and where the line after it starts.
    qsizetype startAt = 0;
    qsizetype afterStart = 0;
    qsizetype endAt = 0;
    qsizetype afterEnd = 0;
    qint64 lines = 0;
    Values values;
};

namespace {

// The values of a block go to the tool through its setters, in this order.
void SetToolsFileValues(CMeasure &tool, const CToolsFileBlock::Values &v)
{
    tool.SetCommonProperties(v.common);
    tool.SetAxisSpacing(v.xSpacing, v.ySpacing, v.spacing);
    tool.SetImageProperties(v.image);
    tool.SetDimensionGeometry(v.geometry);
    tool.SetDimensionFormat(v.format);
    tool.SetTextOptions(v.text);
    tool.SetLineAndTextStyle(v.penLineStyle, v.textOutline ? 1 : 0, v.textColour);
}

// Reads the block when its bytes are those of the last block read in full but for the lines of
// its start and end points (a label of a file of queries differs from the one before in nothing
// else): the values are that block's, with the two points read. False, nothing read, otherwise.
bool ReadLikeLastBlock(CToolsFileLines &lines, const CToolsFileBlock &last,
                       CToolsFileBlock::Values &values)
{
    const QByteArrayView ahead = lines.Ahead();
    const QByteArrayView bytes = last.bytes;
    QByteArrayView start, end;
    qsizetype afterStart = 0, afterEnd = 0;
    if (!SameBytes(ahead, 0, bytes.first(last.startAt))
        || !LineAt(ahead, last.startAt, start, afterStart))
        return false;
    const QByteArrayView between = bytes.sliced(last.afterStart, last.endAt - last.afterStart);
    const QByteArrayView after = bytes.sliced(last.afterEnd);
    if (!SameBytes(ahead, afterStart, between)
        || !LineAt(ahead, afterStart + between.size(), end, afterEnd)
        || !SameBytes(ahead, afterEnd, after))
        return false;
    CGeoPoint first, second;
    // A point that is no finite number is read again line by line, which names its line.
    if (!ParsePoint(start, first.x, first.y, false) || !ParsePoint(end, second.x, second.y, false))
        return false;
    values = last.values;
    values.common.start = first;
    values.common.end = second;
    lines.Skip(afterEnd + after.size(), last.lines);
    return true;
}

} // namespace

bool CMeasure::ReadFromToolsFile(CToolsFileLines &lines, int version, QString *why,
                                 CToolsFileReading *reading)
{
    CToolsFileBlock::Values v;
    const CToolsFileBlock *last = reading ? reading->lastBlock.get() : nullptr;
    if (last && last->version == version && last->kind == m_toolKind
        && ReadLikeLastBlock(lines, *last, v)) {
        SetToolsFileValues(*this, v);
        return true;
    }
    v.common.entityColor = GetPenColor();
    // Where the block starts in the lines read ahead, to keep it for the next block.
    const qint64 piece = lines.GetPiece();
    const char *first = lines.Ahead().data();
    const qint64 firstLine = lines.GetLineNumber();
    QByteArrayView startLine, endLine;

    BlockReader in(lines, reading);
    if (version >= 7) {
        in.integer(v.penLineStyle);
        in.onOff(v.textOutline);
        in.colour(v.textColour);
    }
    if (version >= 6) {
        in.integer(v.text.rotationDegreesCcw);
        in.integer(v.text.dimTextFlag);
        in.onOff(v.text.dimensionUnits);
        in.onOff(v.text.exteriorLine);
    }
    if (version >= 5) {
        in.integer(v.format.convertToInches);
        in.onOff(v.format.swapArrows);
        in.integer(v.format.numDecimalPlaces);
        in.onOff(v.format.behindTextLine);
    }
    if (version >= 4) {
        int vertexCount = 0;
        in.onOff(v.geometry.extensionLine);
        in.onOff(v.geometry.primaryLine);
        in.integer(v.geometry.dimensionStyle);
        in.integer(vertexCount);
        for (int i = 2; i < vertexCount && in.ok(); ++i) {
            double x = 0, y = 0;
            // The angle dimension's third point stays unset until it is placed.
            in.point(x, y, i == 2 && m_toolKind == kDimAngle);
            v.geometry.extraVertices.push_back({x, y});
        }
    }
    if (version >= 3) {
        in.onOff(v.image.behindGeometry);
        in.text(v.image.fileName, CToolsFileReading::kFileName);
        in.text(v.image.pathName, CToolsFileReading::kPathName);
        in.colour(v.image.transparentColor);
        in.integer(v.image.imageScaleStyle);
        in.onOff(v.image.moveLocked);
        in.onOff(v.image.transparent);
        in.onOff(v.image.alpha);
        in.integer(v.image.alphaPercent);
    }
    if (version >= 2) {
        in.real(v.xSpacing);
        in.real(v.ySpacing);
        in.onOff(v.spacing);
    }
    CToolCommonValues &common = v.common;
    in.real(common.arcBegin);
    in.real(common.arcEnd);
    in.onOff(common.isArc);
    in.onOff(common.isCircle);
    in.onOff(common.arrowAtHead);
    in.onOff(common.arrowAtTail);
    in.onOff(common.axisLeft);
    in.onOff(common.axisRight);
    in.onOff(common.axisTop);
    in.onOff(common.axisBottom);
    in.onOff(common.axisGlobalCoords);
    in.onOff(common.hatchedInterior);
    in.integer(common.hatchStyleIndex);
    in.onOff(common.filled);
    in.integer(common.lineWeight);
    in.colour(common.fillColor);
    in.colour(common.entityColor);
    in.point(common.start.x, common.start.y);
    startLine = in.last();
    in.point(common.end.x, common.end.y);
    endLine = in.last();
    in.integer(common.fontSize);
    in.integer(common.fontWeight);
    in.onOff(common.fontItalic);
    in.text(common.fontName, CToolsFileReading::kFontName);
    int textLines = 0;
    in.integer(textLines);
    // A text of one line (the usual label) is read as it is: the same line as the block before
    // gives the same string.
    QString line;
    for (int i = 0; i < textLines && in.ok(); ++i) {
        if (!in.raw(line, CToolsFileReading::kText))
            break;
        if (textLines == 1) {
            common.text = line;
            continue;
        }
        if (i > 0)
            common.text += QLatin1String("\r\n");
        common.text += line;
    }
    if (!in.ok()) {
        if (why)
            *why = in.error();
        return false;
    }
    if (textLines == 1 && common.text == QLatin1String("NO TEXT"))
        common.text.clear();

    // The block is kept for the next one when it lies in one piece of what was read ahead and
    // its last line has its line end.
    const QByteArrayView rest = lines.Ahead();
    if (reading && lines.GetPiece() == piece && rest.data() > first && rest.data()[-1] == '\n'
        && startLine.data() > first && endLine.data() > startLine.data()) {
        auto block = std::make_shared<CToolsFileBlock>();
        block->version = version;
        block->kind = m_toolKind;
        block->bytes = QByteArray(first, rest.data() - first);
        QByteArrayView ignored;
        block->startAt = startLine.data() - first;
        block->endAt = endLine.data() - first;
        block->lines = lines.GetLineNumber() - firstLine;
        block->values = v;
        if (LineAt(block->bytes, block->startAt, ignored, block->afterStart)
            && LineAt(block->bytes, block->endAt, ignored, block->afterEnd)
            && block->afterStart <= block->endAt)
            reading->lastBlock = std::move(block);
        else
            reading->lastBlock.reset();
    } else if (reading) {
        reading->lastBlock.reset();
    }
    SetToolsFileValues(*this, v);
    return true;
}
