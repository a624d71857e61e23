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
// user stops the reading (the monitor then says so).
LineSource LinesOf(const std::vector<QByteArray> &lines);
LineSource LinesOf(QIODevice &device, IProgressMonitor *progress = nullptr);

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

std::vector<LoadStepRecord> ParseLoadStepLog(const LineSource &lines);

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
