// Query point files: the points-value file (*.pvf) that keeps material query lines with their
// sampled values, the query CSV file and plain point lists. The readers hand back the lines (or
// the sampled points) they read; the results view turns them into queries or graph records.
#pragma once

#include "geometry/algorithms/geo_point.h"

#include <QString>

#include <functional>
#include <vector>

class CMaterialQuery;
class CTextFile;
class IProgressMonitor;

namespace querypointfile {

// A query line read from a file: its vertices and its sampling rule (6054, 6055 or 6056) with
// the rule's count.
struct Line
{
    std::vector<CGeoPoint> vertices;
    int location = 6054;
    int count = 0;
};

// A sampled point of a points-value file; value DBL_MAX when the file says "NoValue".
struct Sample
{
    double x = 0;
    double y = 0;
    double value = 0;
};

// Stopped: the file was refused (with a message); Cancelled: the user stopped the reading.
enum class ReadResult { Complete, Stopped, UnexpectedEnd, Cancelled };

// Shows a message to the user.
using MessageSink = std::function<void(const QString &)>;
// Takes each query line as soon as the reader has it whole (it may move the vertices out).
using LineSink = std::function<void(Line &)>;

QString UnexpectedEndMessage(const QString &path);

// Writes the points-value file of the queries in order. A query whose sampling rule is none of
// the three is written as sampled at its vertices, so that every query is kept.
void WritePvf(CTextFile &file, const QString &comment,
              const std::vector<const CMaterialQuery *> &queries);
// The readers report how far into the file they are to the progress monitor, when there is one,
// and end with Cancelled when the user stops them. The readers of lines hand each line to a sink
// as they go (what the sink does with it counts in the progress), or gather them.
// The lines of a points-value file; the sampled values are not read.
ReadResult ReadPvfLines(CTextFile &file, const LineSink &sink, const MessageSink &message,
                        IProgressMonitor *progress = nullptr);
ReadResult ReadPvfLines(CTextFile &file, std::vector<Line> &lines, const MessageSink &message,
                        IProgressMonitor *progress = nullptr);
// The sampled points of each line of a points-value file, and the file's comment.
ReadResult ReadPvfSamples(CTextFile &file, std::vector<std::vector<Sample>> &samples,
                          QString &comment, const MessageSink &message,
                          IProgressMonitor *progress = nullptr);
// A query CSV file: Stopped (with the message shown) when its first line is not the header. Its
// numbers are read first (the first half of the progress), then its lines handed on.
ReadResult ReadCsvLines(CTextFile &file, const LineSink &sink, const MessageSink &message,
                        IProgressMonitor *progress = nullptr);
ReadResult ReadCsvLines(CTextFile &file, std::vector<Line> &lines, const MessageSink &message,
                        IProgressMonitor *progress = nullptr);
// Every line a coordinate pair; a line without a pair repeats the previous one. A file of more
// points than one query may have is refused (Stopped, with the message, and no points).
ReadResult ReadPointsLine(CTextFile &file, Line &line, const MessageSink &message,
                          IProgressMonitor *progress = nullptr);
Line ReadPointsLine(CTextFile &file);

} // namespace querypointfile
