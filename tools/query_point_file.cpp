/*
 * Writes material query lines with their sampled values to the points-value text format and reads
 * them back, and also reads query lines from the CSV format and from plain point lists. Every
 * reader wraps the text file in an Input. The Input counts the bytes read into the progress
 * monitor and turns a cancel into a permanent end of file. The public entry points build the Input
 * and pass the reader's result through Input::Outcome, so a cancel is reported ahead of any early
 * end. Values are parsed by Numbers and counts by ToCount, while WithinSampleLimits keeps a
 * running total of points so the limits hold across all lines of one file. Line readers hand each
 * Line to a LineSink, or gather them into a vector through Gathering.
 */
#include "tools/query_point_file.h"

#include "framework/app/progress_monitor.h"
#include "framework/files/text_file.h"
#include "framework/settings/number_format.h"
#include "platform/file_access.h"
#include "tools/material_query.h"

#include <QFileInfo>
#include <QStringList>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace querypointfile {

namespace {

// These markers bracket each polyline in a points-value file. The lines reader skips everything
// after a polyline's vertices up to the trimmed end marker.
const QString kBeginPolyline
    = QStringLiteral("***** BEGIN POLYLINE *********************************");
const QString kEndPolyline
    = QStringLiteral("***** END POLYLINE ***********************************");
// A CSV file's first line must be exactly this text. It is compared untrimmed, so trailing spaces
// make the file refused.
const QString kCsvHeader = QStringLiteral("********************VEXELO HEADER********************");
const QString kVersionMessage
    = QStringLiteral("Unable to read file version or file version not supported");
const QString kCountMessage = QStringLiteral(
    "Error!\nNumber of PolyLines less than 1 or more than 1000\nUnable to read file");
// The largest sampling count the dialogs accept.
constexpr int kMaxCount = 10000;
// The most points one line of a file, and all the lines of a file together, may be queried at:
// each point is looked up in the results, so a file asking for more would hold the window for
// minutes and take gigabytes.
constexpr qint64 kMaxSamplesPerLine = 100000;
constexpr qint64 kMaxSamplesPerFile = 1000000;

// A number of the file as a count: a value beyond the range of int (or not a number at all) is
// held at the end of the range, where every check of a count refuses it.
int ToCount(double value)
{
    // NaN becomes 0, which the count checks treat as invalid or empty. For example, 1e12 becomes
    // INT_MAX, -1e12 becomes INT_MIN, and 3.9 truncates to 3.
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

// How many points a line of the file is queried at.
qint64 SampleCount(int location, int count, qint64 vertices)
{
    // Example: sampling along each segment with 4 vertices and a count of 3 gives (4 - 1) * (3 +
    // 1) + 1 = 13 points, which is each vertex plus 3 between each pair. The qint64 arithmetic
    // keeps the product from overflowing int. Any other rule, the at-vertex one included, queries
    // the vertices alone.
    switch (location) {
    case CQueryLineSettings::kEvenlySpaced:
        return count;
    case CQueryLineSettings::kAlongEachSegment:
        return (vertices - 1) * (qint64(count) + 1) + 1;
    default:
        return vertices;
    }
}

// The file being read, with the progress of the reading: a cancel ends the file where it stands.
class Input
{
public:
    // The progress total is the file's size in bytes as the file system reports it, and the bytes
    // counted per line advance towards that size.
    Input(CTextFile &file, IProgressMonitor *progress)
        : m_file(file)
        , m_progress(progress, QFileInfo(file.GetFileName()).size())
    {
    }
    bool ReadLine(QString &line)
    {
        // Once cancelled, the reader returns false on every call, so all loops built on ReadLine
        // stop as if the file had ended. The line whose bytes triggered the cancel is also
        // reported as not read.
        if (m_cancelled || !m_file.ReadLine(line))
            return false;
        // The line end is not handed out: two bytes are counted for it.
        if (!m_progress.Advance(line.size() + 2))
            m_cancelled = true;
        return !m_cancelled;
    }
    QString GetFileName() const { return m_file.GetFileName(); }
    qint64 GetLineNumber() const { return m_file.GetLineNumber(); }
    // What the reading came to: a cancel outweighs what the reader made of the early end.
    ReadResult Outcome(ReadResult result) const
    {
        return m_cancelled ? ReadResult::Cancelled : result;
    }

private:
    CTextFile &m_file;
    CFileProgress m_progress;
    bool m_cancelled = false;
};

// wholeFile picks the wording for the running total rather than for one polyline's count. The file
// name is shown without its folder.
QString TooManySamplesMessage(const Input &file, qint64 line, qint64 samples, qint64 limit,
                              bool wholeFile)
{
    return QStringLiteral("Line %1 of %2: %3 %4 points to query; at most %5 can be read.\n"
                          "The file is not read further.")
        .arg(line)
        .arg(platform::DisplayFileName(QFileInfo(file.GetFileName()).fileName()))
        .arg(wholeFile ? QStringLiteral("the lines up to here have")
                       : QStringLiteral("this polyline has"))
        .arg(samples)
        .arg(limit);
}

// Refuses a line whose points, alone or with those of the lines before it, are too many.
bool WithinSampleLimits(const Input &file, qint64 line, qint64 samples, qint64 &total,
                        const MessageSink &message)
{
    // The per-line check comes first and the total is added only afterwards, so a line refused on
    // its own never counts into the total. The caller keeps the total across all lines of one
    // file.
    if (samples > kMaxSamplesPerLine) {
        message(TooManySamplesMessage(file, line, samples, kMaxSamplesPerLine, false));
        return false;
    }
    total += samples;
    if (total > kMaxSamplesPerFile) {
        message(TooManySamplesMessage(file, line, total, kMaxSamplesPerFile, true));
        return false;
    }
    return true;
}

void WriteText(CTextFile &file, const QString &text)
{
    file.WriteLine(QStringView(text));
}

// The next line that is not a comment; false at the end of the file.
bool NextValueLine(Input &file, QString &line)
{
    // Any line starting with '*' is a comment, including the markers and the user comment that
    // WritePvf writes with a leading '*'. Blank lines count as value lines.
    while (file.ReadLine(line))
        if (!line.startsWith(QLatin1Char('*')))
            return true;
    return false;
}

// Skips lines up to and including the one equal to the text.
bool SkipPast(Input &file, const QString &text)
{
    QString line;
    // Lines are compared after trimming white space, so a marker with trailing spaces still
    // matches. It returns false when the file ends first, which the callers report as an
    // unexpected end.
    while (file.ReadLine(line))
        if (line.trimmed() == text)
            return true;
    return false;
}

// The leading numbers of the text, separated by white space or commas.
std::vector<double> Numbers(const QString &line)
{
    // Parsing stops at the first token that is not a number, so later numbers on the line are
    // ignored: "1.5, 2 abc 3" gives {1.5, 2}. std::from_chars reads '.' as the decimal point
    // whatever the locale, which matches the C-locale output of WritePvf.
    std::vector<double> values;
    const QByteArray bytes = line.toLatin1();
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == ','))
            ++p;
        if (p == end)
            break;
        double value = 0;
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc())
            break;
        values.push_back(value);
        p = next;
    }
    return values;
}

bool ReadInt(Input &file, int &value)
{
    QString line;
    if (!NextValueLine(file, line))
        return false;
    const std::vector<double> numbers = Numbers(line);
    // A value line with no leading number reads as 0 rather than failing. The function returns
    // false only at the end of the file.
    value = numbers.empty() ? 0 : ToCount(numbers.front());
    return true;
}

ReadResult ReadVersion(Input &file, const MessageSink &message)
{
    int version = 0;
    if (!ReadInt(file, version))
        return ReadResult::UnexpectedEnd;
    // Only version 1, the one WritePvf writes, is read. Any other value, including a line with no
    // number, stops the read with a message.
    if (version != 1) {
        message(kVersionMessage);
        return ReadResult::Stopped;
    }
    return ReadResult::Complete;
}

// The number of polylines. Every line the file holds is read, however many: a file of many
// one-point queries (one per node) is written as it is and must come back whole.
ReadResult ReadLineCount(Input &file, int &count, const MessageSink &message)
{
    if (!ReadInt(file, count))
        return ReadResult::UnexpectedEnd;
    // Zero or negative counts, including those from a line with no number, stop the read with a
    // message.
    if (count < 1) {
        message(kCountMessage);
        return ReadResult::Stopped;
    }
    return ReadResult::Complete;
}

} // namespace

// The full absolute path is shown so the file can be found.
QString UnexpectedEndMessage(const QString &path)
{
    return QStringLiteral("Unexpected end of file\nUnable to read file:\n")
        + QFileInfo(path).absoluteFilePath();
}

// The layout is: header comments, version, comment, polyline count and a block of descriptive
// comments. Then each query gets the begin marker, method, parameter, vertex count, vertices,
// sample count and samples, the end marker and a lone '*'. The readers rely on this order and on
// the exact marker texts.
void WritePvf(CTextFile &file, const QString &comment,
              const std::vector<const CMaterialQuery *> &queries)
{
    static const char *const kHeader[] = {
        "*****************VEXELO POINTS FILE*****************",
        "* All lines beginning with an * are treated as comments",
        "* File Version",
        "1",
        "* User Comment",
    };
    for (const char *line : kHeader)
        WriteText(file, QString::fromLatin1(line));
    // The user comment is prefixed with '*' so the value readers skip it. ReadPvfSamples finds it
    // as the line after "* User Comment" and strips that first character.
    WriteText(file, QStringLiteral("*") + comment);
    WriteText(file, QStringLiteral("* Number of PolyLines"));
    WriteText(file, QString::number(queries.size()));
    static const char *const kDescription[] = {
        "* Data Generation Method (DGM)",
        "*      0 = at each vertex",
        "*      1 = at locations evenly spaced along the entire polyline",
        "*      2 = at each vertex AND at points evenly spaced along each segment of the polyline",
        "* Generation Parameter",
        "*      if DGM=0 - no meaning",
        "*      if DGM=1 - number of locations along the polyline (must be >=2)",
        "*      if DGM=2 - number of points along each segment (must be >=1)",
        "* Number of Vertices on this PolyLine",
        "* PolyLine Vertices",
        "*      first  column = x location of vertex",
        "*      second column = y location of vertex",
        "* Queried Locations",
        "*      first  column = x location of query",
        "*      second column = y location of query",
        "*      third  column = value at that query",
    };
    for (const char *line : kDescription)
        WriteText(file, QString::fromLatin1(line));
    WriteText(file, QString(54, QLatin1Char('*')));
    for (const CMaterialQuery *query : queries) {
        const CQueryLineSettings &settings = query->GetSettings();
        // Method 0 with parameter 0 covers both the at-vertex rule and any unknown rule, which
        // matches the reader's default case.
        int method = 0;
        int parameter = 0;
        if (settings.GetGenerationLocation() == CQueryLineSettings::kEvenlySpaced) {
            method = 1;
            parameter = settings.GetNumEvenlySpaced();
        } else if (settings.GetGenerationLocation() == CQueryLineSettings::kAlongEachSegment) {
            method = 2;
            parameter = settings.GetNumSegments();
        }
        WriteText(file, kBeginPolyline);
        WriteText(file, QStringLiteral("* Data Generation Method (DGM)"));
        WriteText(file, QString::number(method));
        WriteText(file, QStringLiteral("* Generation Parameter"));
        WriteText(file, QString::number(parameter));
        WriteText(file, QStringLiteral("* Number of Vertices on this PolyLine"));
        WriteText(file, QString::number(query->GetNumVertices()));
        WriteText(file, QStringLiteral("* x location\ty location"));
        for (int i = 0; i < query->GetNumVertices(); ++i) {
            const CPolyVertex v = query->GetVertex(i);
            // %.12g in the C locale gives a '.' decimal point and 12 significant digits, which
            // Numbers parses back.
            WriteText(file, FormatInCLocale("%.12g\t%.12g", v.x, v.y));
        }
        WriteText(file, QStringLiteral("* Number of Queried Locations on this PolyLine"));
        WriteText(file, QString::number(query->GetNumSamples()));
        WriteText(file, QStringLiteral("* x location\ty location\tvalue"));
        for (int i = 0; i < query->GetNumSamples(); ++i) {
            const CGeoPoint p = query->GetPoint(i);
            const double value = query->GetValue(i);
            WriteText(file,
                      value == DBL_MAX ? FormatInCLocale("%.12g\t%.12g\tNoValue", p.x, p.y)
                                       : FormatInCLocale("%.12g\t%.12g\t%.12g", p.x, p.y, value));
        }
        WriteText(file, kEndPolyline);
        WriteText(file, QStringLiteral("*"));
    }
}

// The readers proper, on the file with its progress.
ReadResult ReadPvfLines(Input &file, const LineSink &sink, const MessageSink &message);
ReadResult ReadPvfSamples(Input &file, std::vector<std::vector<Sample>> &samples, QString &comment,
                          const MessageSink &message);
ReadResult ReadCsvLines(Input &file, const LineSink &sink, const MessageSink &message,
                        IProgressMonitor *handing);

namespace {

// The sink captures the vector by reference, so it must not outlive it. The callers here use it
// only within the call that builds it.
LineSink Gathering(std::vector<Line> &lines)
{
    return [&lines](Line &line) { lines.push_back(std::move(line)); };
}

} // namespace

ReadResult ReadPvfLines(CTextFile &file, const LineSink &sink, const MessageSink &message,
                        IProgressMonitor *progress)
{
    Input input(file, progress);
    return input.Outcome(ReadPvfLines(input, sink, message));
}

ReadResult ReadPvfLines(CTextFile &file, std::vector<Line> &lines, const MessageSink &message,
                        IProgressMonitor *progress)
{
    return ReadPvfLines(file, Gathering(lines), message, progress);
}

// Only the lines are read. After each polyline's vertices, the sampled values are passed over by
// searching for the end marker, so their contents are never parsed.
ReadResult ReadPvfLines(Input &file, const LineSink &sink, const MessageSink &message)
{
    if (const ReadResult result = ReadVersion(file, message); result != ReadResult::Complete)
        return result;
    int count = 0;
    if (const ReadResult result = ReadLineCount(file, count, message);
        result != ReadResult::Complete)
        return result;
    qint64 total = 0;
    // One line is filled again and again: a file of a query at every node holds hundreds of
    // thousands.
    Line line;
    // The sink is called once per polyline and the rule and count are set anew each time.
    // line.vertices is cleared first because the sink may have moved out or kept the previous
    // polyline's vertices.
    for (int k = 0; k < count; ++k) {
        line.vertices.clear();
        int method = 0;
        int parameter = 0;
        if (!ReadInt(file, method) || !ReadInt(file, parameter))
            return ReadResult::UnexpectedEnd;
        switch (method) {
        case 0:
            line.location = CQueryLineSettings::kAtEachVertex;
            parameter = 0;
            break;
        case 1:
            line.location = CQueryLineSettings::kEvenlySpaced;
            // Counts out of range, including those clamped by ToCount, are replaced by the
            // smallest valid count with a message, and reading goes on.
            if (parameter < 2 || parameter > kMaxCount) {
                message(QStringLiteral("Invalid number of locations for DGM=1 (must be >=2)\n"
                                       "adjusting number"));
                parameter = 2;
            }
            break;
        case 2:
            line.location = CQueryLineSettings::kAlongEachSegment;
            if (parameter < 1 || parameter > kMaxCount) {
                message(QStringLiteral("Invalid number of locations for DGM=2 (must be >=1)\n"
                                       "adjusting number"));
                parameter = 1;
            }
            break;
        default:
            message(QStringLiteral("Unknown Generation Method\nMethod switched to Vertices only"));
            line.location = CQueryLineSettings::kAtEachVertex;
            parameter = 0;
            break;
        }
        line.count = parameter;
        int vertices = 0;
        if (!ReadInt(file, vertices))
            return ReadResult::UnexpectedEnd;
        if (vertices < 1) {
            message(QStringLiteral("Invalid Number of vertices in polyline"));
            return ReadResult::Stopped;
        }
        // The limit is checked before the vertices are read, so an oversized polyline is refused
        // without storing its points. The line number reported is that of the vertex count.
        if (!WithinSampleLimits(file, file.GetLineNumber(),
                                SampleCount(line.location, line.count, vertices), total, message))
            return ReadResult::Stopped;
        for (int i = 0; i < vertices; ++i) {
            QString text;
            if (!NextValueLine(file, text))
                return ReadResult::UnexpectedEnd;
            const std::vector<double> xy = Numbers(text);
            // A vertex line short of numbers takes 0 for each missing coordinate.
            line.vertices.push_back({xy.size() > 0 ? xy[0] : 0, xy.size() > 1 ? xy[1] : 0});
        }
        sink(line);
        if (!SkipPast(file, kEndPolyline))
            return ReadResult::UnexpectedEnd;
    }
    return ReadResult::Complete;
}

ReadResult ReadPvfSamples(CTextFile &file, std::vector<std::vector<Sample>> &samples,
                          QString &comment, const MessageSink &message, IProgressMonitor *progress)
{
    Input input(file, progress);
    return input.Outcome(ReadPvfSamples(input, samples, comment, message));
}

ReadResult ReadPvfSamples(Input &file, std::vector<std::vector<Sample>> &samples, QString &comment,
                          const MessageSink &message)
{
    if (const ReadResult result = ReadVersion(file, message); result != ReadResult::Complete)
        return result;
    // The comment is the line right after this marker, read whether or not it starts with '*'.
    if (!SkipPast(file, QStringLiteral("* User Comment")))
        return ReadResult::UnexpectedEnd;
    QString line;
    if (!file.ReadLine(line))
        return ReadResult::UnexpectedEnd;
    // mid(1) drops the leading '*' that WritePvf adds. An empty line gives an empty comment.
    comment = line.mid(1);
    int count = 0;
    if (const ReadResult result = ReadLineCount(file, count, message);
        result != ReadResult::Complete)
        return result;
    qint64 total = 0;
    for (int k = 0; k < count; ++k) {
        // Everything between the previous polyline's samples and this marker, vertices included,
        // is skipped unread.
        if (!SkipPast(file, QStringLiteral("* Number of Queried Locations on this PolyLine")))
            return ReadResult::UnexpectedEnd;
        int located = 0;
        if (!ReadInt(file, located))
            return ReadResult::UnexpectedEnd;
        // Only the sample count is limited here. This format's vertex counts are not looked at.
        if (!WithinSampleLimits(file, file.GetLineNumber(), located, total, message))
            return ReadResult::Stopped;
        std::vector<Sample> points;
        for (int i = 0; i < located; ++i) {
            if (!NextValueLine(file, line))
                return ReadResult::UnexpectedEnd;
            const std::vector<double> numbers = Numbers(line);
            Sample s;
            s.x = numbers.size() > 0 ? numbers[0] : 0;
            s.y = numbers.size() > 1 ? numbers[1] : 0;
            // A line mentioning NoValue anywhere, or holding fewer than three numbers, gets
            // DBL_MAX as its value. Missing coordinates become 0.
            s.value = line.contains(QStringLiteral("NoValue")) || numbers.size() < 3 ? DBL_MAX
                                                                                     : numbers[2];
            points.push_back(s);
        }
        samples.push_back(std::move(points));
    }
    return ReadResult::Complete;
}

ReadResult ReadCsvLines(CTextFile &file, const LineSink &sink, const MessageSink &message,
                        IProgressMonitor *progress)
{
    // Reading the numbers fills the first half of the progress and handing lines to the sink fills
    // the second. With no monitor, both spans are left out.
    CProgressSpan reading(progress, 0, 0.5);
    CProgressSpan handing(progress, 0.5, 1);
    Input input(file, progress ? &reading : nullptr);
    return input.Outcome(ReadCsvLines(input, sink, message, progress ? &handing : nullptr));
}

ReadResult ReadCsvLines(CTextFile &file, std::vector<Line> &lines, const MessageSink &message,
                        IProgressMonitor *progress)
{
    return ReadCsvLines(file, Gathering(lines), message, progress);
}

ReadResult ReadCsvLines(Input &file, const LineSink &sink, const MessageSink &message,
                        IProgressMonitor *handing)
{
    QString line;
    if (!file.ReadLine(line) || line != kCsvHeader) {
        message(QStringLiteral("Unable to read file as a Vexelo CSV file\n If this file was not "
                               "created with vexelo try renaming the\nfile so that the extension "
                               "is not CSV and reading it in as a points file"));
        return ReadResult::Stopped;
    }
    // The rest is a stream of numbers across lines.
    std::vector<double> numbers;
    int lineIndex = 0;
    std::vector<int> lineOfNumber;
    // The whole file is read before any line is handed on, so a truncated file is found only once
    // every number is in memory. lineOfNumber records, for each number, the index of its line
    // counted from the line after the header.
    while (file.ReadLine(line)) {
        for (const double value : Numbers(line)) {
            numbers.push_back(value);
            lineOfNumber.push_back(lineIndex);
        }
        ++lineIndex;
    }
    // The header is the file's first line, so the lines after it count from 2.
    const auto fileLine = [&lineOfNumber](size_t at) { return qint64(lineOfNumber[at]) + 2; };
    size_t at = 0;
    if (at >= numbers.size())
        return ReadResult::UnexpectedEnd;
    // A first count of zero or less means a file with no lines, and the read ends as Complete.
    const int count = ToCount(numbers[at++]);
    if (count <= 0)
        return ReadResult::Complete;
    std::vector<int> counts;
    for (int k = 0; k < count; ++k) {
        if (at >= numbers.size())
            return ReadResult::UnexpectedEnd;
        // Each count is the sampling count of one polyline, in order, and all of them come before
        // any vertices.
        const int spacing = ToCount(numbers[at]);
        // Fewer than two locations query the vertices, as the dialogs do.
        if (spacing > kMaxCount) {
            message(QStringLiteral("Line %1 of %2: %3 locations along a polyline are more than "
                                   "the %4 a query can have.\nThe file is not read.")
                        .arg(fileLine(at))
                        .arg(platform::DisplayFileName(QFileInfo(file.GetFileName()).fileName()))
                        .arg(numbers[at])
                        .arg(kMaxCount));
            return ReadResult::Stopped;
        }
        counts.push_back(spacing);
        ++at;
    }
    qint64 total = 0;
    // The rest of the counts' line and the next two lines are skipped.
    const int skipTo = lineOfNumber[at - 1] + 3;
    while (at < numbers.size() && lineOfNumber[at] < skipTo)
        ++at;
    for (int k = 0; k < count; ++k) {
        if (at >= numbers.size())
            return ReadResult::UnexpectedEnd;
        // The number before each polyline's vertices is one less than its vertex count. For
        // example, m = 2 needs (2 + 1) * 2 = 6 numbers after it, read as three x, y pairs. If
        // fewer numbers are left, the read ends as unexpected.
        const qint64 m = ToCount(numbers[at]);
        if (m < 0 || size_t(m + 1) * 2 > numbers.size() - at - 1)
            return ReadResult::UnexpectedEnd;
        // The sampling count, not the vertex count, is what is limited, since evenly spaced
        // sampling queries that many points.
        if (!WithinSampleLimits(file, fileLine(at), counts[size_t(k)], total, message))
            return ReadResult::Stopped;
        ++at;
        Line read;
        read.location = CQueryLineSettings::kEvenlySpaced;
        read.count = counts[size_t(k)];
        for (qint64 i = 0; i <= m; ++i) {
            read.vertices.push_back({numbers[at], numbers[at + 1]});
            at += 2;
        }
        sink(read);
        // The share of numbers consumed drives the second half of the progress. A false report
        // ends the read as Cancelled at once.
        if (handing && !handing->Report(double(at) / double(numbers.size())))
            return ReadResult::Cancelled;
    }
    return ReadResult::Complete;
}

// Messages and the result are dropped, so a refused file comes back with no vertices and a
// location of -1.
Line ReadPointsLine(CTextFile &file)
{
    Line line;
    ReadPointsLine(file, line, [](const QString &) {});
    return line;
}

ReadResult ReadPointsLine(CTextFile &textFile, Line &line, const MessageSink &message,
                          IProgressMonitor *progress)
{
    Input file(textFile, progress);
    line = Line();
    // -1 matches none of the three sampling rules.
    line.location = -1;
    CGeoPoint previous {0, 0};
    QString text;
    // Every line read adds a point, even a blank one. If the first line holds no numbers, its
    // point is (0, 0).
    while (file.ReadLine(text)) {
        // The query keeps the sampling it was made with, at each vertex unless it was changed.
        if (qint64(line.vertices.size()) >= kMaxSamplesPerLine) {
            message(QStringLiteral("Line %1 of %2: a points file makes one query of at most %3 "
                                   "points.\nThe file is not read.")
                        .arg(file.GetLineNumber())
                        .arg(platform::DisplayFileName(QFileInfo(file.GetFileName()).fileName()))
                        .arg(kMaxSamplesPerLine));
            // The points already read are dropped, so a refused file yields no points.
            line.vertices.clear();
            return ReadResult::Stopped;
        }
        const std::vector<double> xy = Numbers(text);
        if (xy.size() > 0)
            previous.x = xy[0];
        if (xy.size() > 1)
            previous.y = xy[1];
        line.vertices.push_back(previous);
    }
    // A cancel returns Cancelled with the points read so far left in the line.
    return file.Outcome(ReadResult::Complete);
}

} // namespace querypointfile
