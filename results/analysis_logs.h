// The small text files the compute engine leaves next to a model: the list of strength-reduction
// factors, the analysis log with the convergence of every load step, and the groundwater
// iteration log. Parsed from their lines; the document reads the files.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <cfloat>
#include <cstddef>
#include <functional>
#include <vector>

class IProgressMonitor;

struct SrfRecord
{
    int filePosition = 0; // line position in the list file; the stage file is N + 1 + this
    double maxTotalDisplacement = DBL_MAX;
    double factor = DBL_MAX;
    bool converged = false;
};

struct LoadStepRecord
{
    int stage = -1;
    int loadStep = -1;
    int iterations = -1;
    double tolerance = DBL_MAX;
    double maxDisplacement = DBL_MAX;
};

struct IterationPoint
{
    double iteration = 0;
    double convergence = 0;
};
using IterationHistory = std::vector<std::vector<IterationPoint>>;

// The next line without its line end; false at the end. The view stays valid until the next call.
using LineSource = std::function<bool(QByteArrayView &line)>;
// The lines of a vector, and of a device open for reading. A device is read a piece at a time, so
// a log of any length takes no more memory than what is parsed out of it.
// With a progress monitor, the device's lines report how far into it they are, and end where the
// user stops the reading (the monitor then says so). With skipBlankLines, lines of nothing
// printable (blanks, line ends, control characters) are passed over in bulk and never handed out:
// a reader that has no use for them reads a file of empty lines as fast as the file is read.
LineSource LinesOf(const std::vector<QByteArray> &lines);
LineSource LinesOf(QIODevice &device, IProgressMonitor *progress = nullptr,
                   bool skipBlankLines = false);

// Whether the text occurs in what the device gives (it is searched across line ends as well, so
// a text without a line end is found exactly where a line holds it). The device is read in large
// pieces; with a progress monitor the search reports how far it is and stops, false, where the
// user stops it.
bool DeviceContains(QIODevice &device, QByteArrayView text, IProgressMonitor *progress = nullptr);

// The most records a log gives: enough for every chart of a real analysis, and a bound on what
// a damaged or hostile file can make the program keep.
constexpr std::size_t kMaxLogRecords = 1000000;

// Records of the srf list, sorted by ascending factor (equal factors by displacement).
std::vector<SrfRecord> ParseSrfList(const LineSource &lines);
// The position of the critical factor: the last converged record before the first one that did
// not converge; -1 when all converged from the first converged one on; -32767 when none did.
int GetCriticalSrfIndex(const std::vector<SrfRecord> &records);
constexpr int kNoConvergedFactor = -32767;
// The tab caption of a strength-reduction stage: "SRF: %g".
QString SrfCaption(double factor);

// How the load steps of a log were kept.
struct LoadStepLogSummary
{
    std::size_t stepsRead = 0; // load steps the log gave, those left out by thinning included
    bool endReached = true; // false: the log ended the reading before its end (see below)
};

// The load steps of the log in their order. A log of more than kMaxLogRecords steps is thinned
// as it is read (ThinLoadSteps): every stage keeps its first and last step and the least and
// greatest displacements of each short run of steps, so each stage is still drawn whole. Only a
// log whose stage changes at almost every step cannot be thinned so; its reading ends at the
// bound, and the summary says so.
std::vector<LoadStepRecord> ParseLoadStepLog(const LineSource &lines,
                                             LoadStepLogSummary *summary = nullptr);

// Leaves at most maxPerRun (at least 4) records of each run of records of one stage: the run's
// first and last, and of each group of consecutive records between them the one of least and the
// one of greatest displacement, in their order. Runs of no more than maxPerRun stay whole.
void ThinLoadSteps(std::vector<LoadStepRecord> &records, std::size_t maxPerRun);

// The iteration history blocks; empty when a line inside a block is not a point.
IterationHistory ParseIterationHistory(const LineSource &lines);

// The same, from lines already read.
inline std::vector<SrfRecord> ParseSrfList(const std::vector<QByteArray> &lines)
{
    return ParseSrfList(LinesOf(lines));
}
inline std::vector<LoadStepRecord> ParseLoadStepLog(const std::vector<QByteArray> &lines)
{
    return ParseLoadStepLog(LinesOf(lines));
}
inline IterationHistory ParseIterationHistory(const std::vector<QByteArray> &lines)
{
    return ParseIterationHistory(LinesOf(lines));
}
