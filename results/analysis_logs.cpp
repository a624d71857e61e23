#include "analysis_logs.h"

#include "framework/app/progress_monitor.h"
#include "framework/files/text_file.h"

#include <memory>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

const char *skipBlanks(const char *p, const char *end)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    return p;
}

// Reads a number the way a scanf conversion does: leading blanks skipped, the longest number
// prefix taken. False when no number starts there.
template<typename T> bool scanNumber(const char *&p, const char *end, T &value)
{
    p = skipBlanks(p, end);
    if (p < end && *p == '+')
        ++p;
    const auto [next, error] = std::from_chars(p, end, value);
    if (error != std::errc())
        return false;
    p = next;
    return true;
}

bool isSkippedLine(QByteArrayView line)
{
    return line.trimmed().isEmpty() || line.startsWith('#');
}

} // namespace

LineSource LinesOf(const std::vector<QByteArray> &lines)
{
    auto next = std::make_shared<std::size_t>(0);
    return [&lines, next](QByteArrayView &line) {
        if (*next >= lines.size())
            return false;
        line = lines[(*next)++];
        return true;
    };
}

LineSource LinesOf(QIODevice &device, IProgressMonitor *progress)
{
    auto file = std::make_shared<CTextFile>();
    if (!file->OpenRead(&device))
        return [](QByteArrayView &) { return false; };
    auto position = std::make_shared<CFileProgress>(progress, device.size());
    return [file, position](QByteArrayView &line) {
        if (!file->ReadLine(line))
            return false;
        // The line end is not handed out: one byte is counted for it.
        if (!position->Advance(line.size() + 1))
            return false;
        // A lone carriage return before the line feed is cut as well.
        while (line.endsWith('\r'))
            line.chop(1);
        return true;
    };
}

std::vector<SrfRecord> ParseSrfList(const LineSource &lines)
{
    std::vector<SrfRecord> records;
    for (QByteArrayView line; records.size() < kMaxLogRecords && lines(line);) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const char *p = line.constData();
        const char *end = p + line.size();
        SrfRecord record;
        int converged = 0;
        if (!scanNumber(p, end, record.maxTotalDisplacement) || !scanNumber(p, end, record.factor)
            || !scanNumber(p, end, converged))
            continue;
        record.converged = converged == 1;
        record.filePosition = int(records.size());
        records.push_back(record);
    }
    std::stable_sort(records.begin(), records.end(), [](const SrfRecord &a, const SrfRecord &b) {
        if (a.factor != b.factor)
            return a.factor < b.factor;
        return a.maxTotalDisplacement < b.maxTotalDisplacement;
    });
    return records;
}

int GetCriticalSrfIndex(const std::vector<SrfRecord> &records)
{
    bool seenConverged = false;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].converged) {
            seenConverged = true;
            continue;
        }
        if (seenConverged)
            return int(i) - 1;
    }
    return seenConverged ? -1 : kNoConvergedFactor;
}

QString SrfCaption(double factor)
{
    char text[64];
    std::snprintf(text, sizeof text, "SRF: %g", factor);
    return QString::fromLatin1(text);
}

std::vector<LoadStepRecord> ParseLoadStepLog(const LineSource &lines)
{
    std::vector<LoadStepRecord> records;
    LoadStepRecord current;
    for (QByteArrayView line; records.size() < kMaxLogRecords && lines(line);) {
        if (isSkippedLine(line))
            continue;
        const char *end = line.constData() + line.size();
        // The number follows the keyword wherever the keyword stands in the line.
        auto valueAfter = [&](const char *keyword, auto &value) {
            const qsizetype at = line.indexOf(keyword);
            if (at < 0)
                return false;
            const char *p = line.constData() + at + qstrlen(keyword);
            std::decay_t<decltype(value)> parsed {};
            if (scanNumber(p, end, parsed))
                value = parsed;
            return true;
        };
        if (valueAfter("STAGE NUMBER:", current.stage))
            continue;
        if (valueAfter("Load Step:", current.loadStep))
            continue;
        if (valueAfter("Iterations:", current.iterations))
            continue;
        if (valueAfter("Tolerance:", current.tolerance))
            continue;
        if (valueAfter(" Maximum Displacement =", current.maxDisplacement))
            records.push_back(current);
    }
    return records;
}

IterationHistory ParseIterationHistory(const LineSource &lines)
{
    IterationHistory history;
    bool inBlock = false;
    std::size_t points = 0;
    for (QByteArrayView line; points < kMaxLogRecords && lines(line);) {
        if (line == "Iteration History") {
            history.emplace_back();
            inBlock = true;
            continue;
        }
        if (!inBlock)
            continue;
        if (line == "Iteration History Completed") {
            inBlock = false;
            continue;
        }
        int iteration = 0;
        double convergence = 0;
        const QByteArray text = line.toByteArray() + '\0';
        if (std::sscanf(text.constData(), "iteration number:%d\tConvergence:%lg", &iteration,
                        &convergence)
            != 2)
            return {};
        history.back().push_back({double(iteration), convergence});
        ++points;
    }
    return history;
}
