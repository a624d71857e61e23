#include "analysis_logs.h"

#include "framework/app/progress_monitor.h"
#include "framework/files/text_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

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

constexpr char kEndOfFileByte = 0x1A;

// A blank, a line end or a control character: nothing a keyword of a log is made of.
bool isUnprintable(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

// The lines of a text file cut out of the pieces it hands out whole: one call of the file and one
// report of the progress a piece, not a line.
class CPieceLines
{
public:
    CPieceLines(QIODevice &device, IProgressMonitor *progress, bool skipBlankLines)
        : m_progress(progress)
        , m_size(device.size())
        , m_skipBlankLines(skipBlankLines)
    {
        m_open = m_file.OpenRead(&device);
    }

    bool Next(QByteArrayView &line)
    {
        for (;;) {
            if (m_skipBlankLines)
                skipBlankLines();
            if (!m_rest.isEmpty())
                break;
            if (!m_open || !m_file.ReadLines(m_rest) || !reportPiece()) {
                m_open = false;
                m_rest = {};
                return false;
            }
        }
        const void *feed = std::memchr(m_rest.data(), '\n', size_t(m_rest.size()));
        const qsizetype length
            = feed ? static_cast<const char *>(feed) - m_rest.data() : m_rest.size();
        line = m_rest.first(length);
        m_rest = m_rest.sliced(std::min(length + 1, m_rest.size()));
        // A lone carriage return before the line feed is cut as well.
        while (line.endsWith('\r'))
            line.chop(1);
        return true;
    }

private:
    // Passes over whole lines of nothing printable (blanks, line ends, control characters); a
    // line with text keeps its leading blanks. Eight bytes are looked at a time.
    void skipBlankLines()
    {
        const char *start = m_rest.data();
        const char *end = start + m_rest.size();
        const char *p = start;
        constexpr std::uint64_t kHighBits = 0x8080808080808080u;
        constexpr std::uint64_t kAbove32 = 0x5F5F5F5F5F5F5F5Fu; // carries a byte above 0x20 high
        for (std::uint64_t word; end - p >= 8; p += 8) {
            std::memcpy(&word, p, 8);
            if (((word + kAbove32) | word) & kHighBits)
                break;
        }
        while (p < end && isUnprintable(*p))
            ++p;
        if (p == end) {
            m_rest = {};
            return;
        }
        const void *feed = ::memrchr(start, '\n', std::size_t(p - start));
        const char *lineStart = feed ? static_cast<const char *>(feed) + 1 : start;
        m_rest = QByteArrayView(lineStart, end - lineStart);
    }

    bool reportPiece()
    {
        m_read += m_rest.size();
        if (!m_progress)
            return true;
        return m_progress->Report(m_size > 0 ? double(m_read) / double(m_size) : 0.0);
    }

    CTextFile m_file;
    IProgressMonitor *m_progress;
    qint64 m_size;
    qint64 m_read = 0;
    bool m_skipBlankLines;
    bool m_open = false;
    QByteArrayView m_rest; // what is left of the piece the file handed out last
};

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

LineSource LinesOf(QIODevice &device, IProgressMonitor *progress, bool skipBlankLines)
{
    auto lines = std::make_shared<CPieceLines>(device, progress, skipBlankLines);
    return [lines](QByteArrayView &line) { return lines->Next(line); };
}

bool DeviceContains(QIODevice &device, QByteArrayView text, IProgressMonitor *progress)
{
    if (text.isEmpty())
        return true;
    constexpr qint64 kPiece = qint64(1) << 20;
    const qint64 size = device.size();
    // A piece no larger than what is left to read: a short log costs what it holds, not the
    // megabyte a long one is read by.
    const qint64 left = device.isSequential() ? kPiece : size - device.pos();
    QByteArray buffer(qsizetype(std::clamp<qint64>(left, 1, kPiece)) + text.size(),
                      Qt::Uninitialized);
    qsizetype kept = 0; // the end of the last piece, where the text may begin
    qint64 read = 0;
    for (;;) {
        const qint64 wanted = buffer.size() - kept;
        const qint64 got = device.read(buffer.data() + kept, wanted);
        if (got <= 0)
            return false;
        read += got;
        // A log still being written may hold more than it did: the piece grows back to its size.
        if (got == wanted && buffer.size() < kPiece + text.size())
            buffer.resize(qsizetype(std::min<qint64>(buffer.size() * 2, kPiece + text.size())));
        qsizetype usable = qsizetype(got);
        // A 0x1A byte ends a text file.
        const void *stop = std::memchr(buffer.constData() + kept, kEndOfFileByte, size_t(usable));
        if (stop)
            usable = static_cast<const char *>(stop) - (buffer.constData() + kept);
        const QByteArrayView piece(buffer.constData(), kept + usable);
        if (piece.indexOf(text) >= 0)
            return true;
        if (stop)
            return false;
        kept = std::min<qsizetype>(text.size() - 1, piece.size());
        std::memmove(buffer.data(), piece.data() + piece.size() - kept, size_t(kept));
        // Only a search with more to read reports: a short file is searched without a look at
        // the windows.
        if (progress && !device.atEnd()
            && !progress->Report(size > 0 ? double(read) / double(size) : 0.0))
            return false;
    }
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

namespace {

// Thins each run of records of one stage to at most target(run length) records (see
// ThinLoadSteps); returns the number of records left.
template<typename Target> std::size_t thinRuns(std::vector<LoadStepRecord> &records, Target target)
{
    std::size_t kept = 0;
    auto keep = [&](std::size_t i) { records[kept++] = records[i]; };
    for (std::size_t begin = 0; begin < records.size();) {
        std::size_t end = begin + 1;
        while (end < records.size() && records[end].stage == records[begin].stage)
            ++end;
        const std::size_t count = end - begin;
        const std::size_t wanted = std::max<std::size_t>(target(count), 4);
        if (count <= wanted) {
            for (std::size_t i = begin; i < end; ++i)
                keep(i);
        } else {
            // The first and the last stay; the groups between give two records each.
            const std::size_t inner = count - 2;
            const std::size_t groups = (wanted - 2) / 2;
            const std::size_t groupSize = (inner + groups - 1) / groups;
            keep(begin);
            for (std::size_t first = begin + 1; first < end - 1; first += groupSize) {
                const std::size_t last = std::min(first + groupSize, end - 1);
                std::size_t least = first;
                std::size_t greatest = first;
                for (std::size_t i = first + 1; i < last; ++i) {
                    if (records[i].maxDisplacement < records[least].maxDisplacement)
                        least = i;
                    if (records[i].maxDisplacement > records[greatest].maxDisplacement)
                        greatest = i;
                }
                keep(std::min(least, greatest));
                if (least != greatest)
                    keep(std::max(least, greatest));
            }
            keep(end - 1);
        }
        begin = end;
    }
    records.resize(kept);
    return kept;
}

} // namespace

void ThinLoadSteps(std::vector<LoadStepRecord> &records, std::size_t maxPerRun)
{
    thinRuns(records, [maxPerRun](std::size_t) { return maxPerRun; });
}

std::vector<LoadStepRecord> ParseLoadStepLog(const LineSource &lines, LoadStepLogSummary *summary)
{
    std::vector<LoadStepRecord> records;
    LoadStepLogSummary read;
    LoadStepRecord current;
    for (QByteArrayView line; lines(line);) {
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
        if (!valueAfter(" Maximum Displacement =", current.maxDisplacement))
            continue;
        // A long log is halved, run by run, each time it fills the bound; a log that no longer
        // halves (its stage changes at nearly every step) is read no further.
        if (records.size() >= kMaxLogRecords
            && thinRuns(records, [](std::size_t count) { return count / 2; })
                > kMaxLogRecords / 4 * 3) {
            read.endReached = false;
            break;
        }
        records.push_back(current);
        ++read.stepsRead;
    }
    if (summary)
        *summary = read;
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
