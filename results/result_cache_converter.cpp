#include "result_cache_converter.h"

#include "framework/files/text_file.h"
#include "framework/files/token_file.h"
#include "results/result_cache_pieces.h"
#include "results/result_set_parallel.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace {

using cacherecords::CPieceParsers;
using cacherecords::ElementPiece;
using cacherecords::pointsAreNodes;
using cacherecords::putPoint;
using cacherecords::RecordBuffer;
using cacherecords::Scanner;

// Reads lines with one line of push-back, so a line that ends one block can open the next.
class LineSource
{
public:
    explicit LineSource(CTextFile &file)
        : m_file(file)
    {
    }

    bool next(QByteArrayView &line)
    {
        if (m_pending) {
            m_pending = false;
            line = m_held;
            return true;
        }
        if (!m_file.ReadLine(line))
            return false;
        // The conversion runs beside the interface: it steps aside while the interface runs a
        // pass in slices.
        if ((++m_lineNumber & 1023) == 0)
            resultset::YieldToSlicedPasses();
        return true;
    }
    // Hands the line back; it stays valid because nothing is read until it is taken again.
    void unread(QByteArrayView line)
    {
        m_held = line;
        m_pending = true;
    }
    qint64 lineNumber() const { return m_lineNumber; }

private:
    CTextFile &m_file;
    QByteArrayView m_held;
    bool m_pending = false;
    qint64 m_lineNumber = 0;
};

bool isDataLine(QByteArrayView line)
{
    return !line.isEmpty() && line.front() != '#';
}

// The kind named by the last word of an element header.
int elementKind(QByteArrayView header, ResultFamily family)
{
    const int fallback = family == ResultFamily::Groundwater ? kKindTriWater : kKindTriSolid;
    qsizetype end = header.size();
    while (end > 0 && (header[end - 1] == ' ' || header[end - 1] == '\t'))
        --end;
    qsizetype start = end;
    while (start > 0 && header[start - 1] != ' ' && header[start - 1] != '\t')
        --start;
    if (start == 0 || start == end)
        return fallback;
    const QByteArrayView word = header.sliced(start, end - start);
    auto is = [&](const char *name) {
        return word.compare(QByteArrayView(name), Qt::CaseInsensitive) == 0;
    };
    if (family == ResultFamily::Strain
        && QLatin1StringView(word).contains(QLatin1StringView("bolt"), Qt::CaseInsensitive))
        return kKindBolt;
    if (family == ResultFamily::Groundwater) {
        if (is("triwater"))
            return kKindTriWater;
        if (is("water"))
            return kKindWater;
        return fallback;
    }
    static const std::pair<const char *, int> kWords[] = {
        {"trisolid", kKindTriSolid},
        {"solid", kKindSolid},
        {"joint", kKindJoint},
        {"timoshenkobeam", kKindTimoshenkoBeam},
        {"timoshenkobeam3", kKindTimoshenkoBeam3},
        {"classicalbeam", kKindClassicalBeam},
        {"infsolid", kKindInfiniteSolid},
        {"spring", kKindSpring},
    };
    for (const auto &[name, kind] : kWords) {
        if (is(name))
            return kind;
    }
    return fallback;
}

class Conversion
{
public:
    Conversion(const ResultRecordLayout &layout, const ResultMeshCounts &mesh, LineSource &lines,
               CTokenFile &cache, const QString &textPath, int pieceThreads, qsizetype pieceBytes)
        : m_pieceThreads(pieceThreads)
        , m_pieceBytes(pieceBytes)
        , m_layout(layout)
        , m_mesh(mesh)
        , m_lines(lines)
        , m_cache(cache)
        , m_textPath(textPath)
    {
    }

    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    // Node and element records written so far.
    qint64 records() const { return m_records; }
    qint64 elementRecords() const { return m_elementRecords; }
    bool cacheOk() const { return m_cacheOk; }
    // The fault was found in lines read before the reading stopped: nothing the reading met
    // after them counts.
    bool failedBeforeReadEnd() const { return m_failedInPiece; }

    // Lines of "%d %lg %lg" from the first data line up to an empty or comment line; then the
    // "max_num_nodes" section.
    void nodalBlock()
    {
        QByteArrayView line;
        bool started = false;
        int maxNode = -1;
        while (m_lines.next(line)) {
            if (!started) {
                if (!isDataLine(line))
                    continue;
                started = true;
            } else if (!isDataLine(line)) {
                m_lines.unread(line);
                break;
            }
            Scanner scan(line);
            int node = -1;
            double first = 0, second = 0;
            // A line without a node number is left out; a number below the model's first node
            // (-1 would end the list when read back) fails the file below.
            if (!scan.readInt(node))
                continue;
            if (!m_mesh.HasNode(node)) {
                missingNode(node);
                return;
            }
            if (!(scan.readDouble(first) && scan.readDouble(second)))
                first = second = 0;
            maxNode = std::max(maxNode, node);
            ++m_records;
            m_buffer.putInt(node);
            m_buffer.putDouble(first);
            m_buffer.putDouble(second);
            if (m_buffer.size() > 64 * 1024)
                write();
        }
        m_buffer.putInt(-1);
        write();
        m_cacheOk = m_cacheOk && m_cache.BeginSection(cachesection::kMaxNumNodes);
        // The count of nodes up to the largest number; a number no count above it fits keeps
        // the largest count.
        m_buffer.putInt(std::int32_t(std::min<qint64>(qint64(maxNode) + 1, INT32_MAX)));
        write();
    }

    struct ElementHeader
    {
        int element = 0;
        int yield = 0;
        int kind = 0;
        bool skipped = false; // a bolt's record, passed over with its lines
        bool known = true; // false: a number the mesh lacks
    };

    // Reads the next element's header line of an element block: false at the block's end (the
    // line that ends it is left to be read again). Lines before the first data line are passed
    // over.
    bool nextElementHeader(ResultFamily family, bool &started, QByteArrayView &line,
                           ElementHeader &header)
    {
        while (m_lines.next(line)) {
            if (!started) {
                if (!isDataLine(line))
                    continue;
                started = true;
            }
            if (!isDataLine(line)) {
                m_lines.unread(line);
                return false;
            }
            Scanner scan(line);
            header = ElementHeader();
            if (!(scan.readInt(header.element) && scan.readInt(header.yield))) {
                m_lines.unread(line);
                return false;
            }
            header.kind = elementKind(line, family);
            if (header.kind == kKindBolt) {
                for (int skipped = 0; skipped < 2 && m_lines.next(line); ++skipped) { }
                header.skipped = true;
                return true;
            }
            // An element number the mesh lacks (-1 would also end the records early). Joints,
            // liners and springs are numbered after the continuum elements, which are all the
            // counts know of: their numbers are checked against the support elements when read.
            header.known = isSupportKind(header.kind) ? header.element >= 1
                                                      : m_mesh.HasElement(header.element);
            return true;
        }
        return false;
    }

    void elementBlocks(ResultFamily family)
    {
        if (m_pieceThreads >= 2 && CPieceParsers::Claim()) {
            struct Release
            {
                ~Release() { CPieceParsers::Release(); }
            } release;
            CPieceParsers parsers(m_pieceThreads, std::size_t(m_pieceThreads + 2), m_layout,
                                  m_mesh);
            if (parsers.Started()) {
                elementBlocksInPieces(family, parsers);
                return;
            }
        }
        QByteArrayView line;
        bool started = false;
        const std::int64_t sectionStart = m_written + std::int64_t(m_buffer.size());
        std::int64_t continuum = 0;
        ElementHeader header;
        while (nextElementHeader(family, started, line, header)) {
            if (header.skipped)
                continue;
            if (!header.known) {
                m_error = missingElementMessage(header.element);
                return;
            }
            const int element = header.element, yield = header.yield, kind = header.kind;
            ++m_records;
            ++m_elementRecords;
            if (IsContinuumKind(kind) && continuum++ % cachesection::kRecordMarkStep == 0)
                m_marks.push_back(
                    {m_written + std::int64_t(m_buffer.size()) - sectionStart, element});
            m_buffer.putInt(element);
            m_buffer.putInt(yield);
            m_buffer.putInt(kind);
            const int points = m_layout.PointsPerElement(kind);
            const int values = m_layout.ValuesPerPoint(kind);
            const bool nodePoints = pointsAreNodes(kind);
            for (int p = 0; p < points; ++p) {
                if (!m_lines.next(line)) {
                    endsInside(element);
                    return;
                }
                int missing = 0;
                if (!putPoint(line, values, nodePoints, m_mesh, m_buffer, missing)) {
                    missingNode(missing);
                    return;
                }
            }
            if (m_buffer.size() > 64 * 1024)
                write();
        }
        m_buffer.putInt(-1);
        write();
    }

    // The element blocks as elementBlocks reads them, their lines read here and their numbers
    // parsed by the parsers, the records written here in the order of the text. A fault stops
    // the reading where the reading of elementBlocks would stop.
    void elementBlocksInPieces(ResultFamily family, CPieceParsers &parsers)
    {
        // What the records of the section before it take, in bytes.
        std::int64_t sectionBytes = 0;
        std::int64_t continuum = 0;
        write();
        std::unique_ptr<ElementPiece> piece = parsers.Spare();
        // Writes the oldest piece handed over; false once a piece holds a fault.
        auto writeNext = [&] {
            std::unique_ptr<ElementPiece> parsed = parsers.Next();
            const bool good = !m_failedInPiece && !parsed->missing;
            if (!m_failedInPiece && parsed->missing) {
                missingNode(parsed->missingNode);
                m_failedInPiece = true;
            }
            if (good) {
                m_written += std::int64_t(parsed->records.size());
                if (!parsed->records.flushTo(m_cache))
                    m_cacheOk = false;
            }
            parsers.GiveBack(std::move(parsed));
            return good;
        };
        // The bytes of the records of the piece being filled: its buffer holds them before it
        // goes to a parsing thread.
        std::size_t pieceRecords = 0;
        auto hand = [&] {
            piece->records.holdAtLeast(pieceRecords);
            pieceRecords = 0;
            parsers.Hand(std::move(piece));
            piece = parsers.Spare();
            while (parsers.Full() && writeNext()) { }
        };
        QString fault;
        QByteArrayView line;
        bool started = false;
        ElementHeader header;
        while (!m_failedInPiece && nextElementHeader(family, started, line, header)) {
            if (header.skipped)
                continue;
            if (!header.known) {
                fault = missingElementMessage(header.element);
                break;
            }
            const int element = header.element, yield = header.yield, kind = header.kind;
            ++m_records;
            ++m_elementRecords;
            if (IsContinuumKind(kind) && continuum++ % cachesection::kRecordMarkStep == 0)
                m_marks.push_back({sectionBytes, element});
            const int points = m_layout.PointsPerElement(kind);
            const int values = m_layout.ValuesPerPoint(kind);
            int read = 0;
            for (; read < points && m_lines.next(line); ++read) {
                if (!line.isEmpty())
                    piece->text.append(line.data(), std::size_t(line.size()));
                piece->text.push_back('\n');
            }
            piece->elements.push_back({element, yield, kind, read});
            const std::int64_t recordBytes
                = 12 + std::int64_t(read) * (8 + 8 * std::int64_t(values));
            pieceRecords += std::size_t(recordBytes);
            if (read < points) {
                fault = endsInsideMessage(element);
                break;
            }
            sectionBytes += recordBytes;
            if (qsizetype(piece->text.size()) >= m_pieceBytes)
                hand();
        }
        if (!piece->elements.empty())
            hand();
        while (!parsers.Empty())
            writeNext();
        if (m_failedInPiece)
            return;
        if (!fault.isEmpty()) {
            m_error = fault;
            return;
        }
        m_buffer.putInt(-1);
        write();
    }

    // The marks of the element records written last.
    void recordMarks()
    {
        m_buffer.putInt(std::int32_t(m_marks.size()));
        for (const auto &[offset, element] : m_marks) {
            m_buffer.putInt64(offset);
            m_buffer.putInt(element);
        }
        write();
    }

    void missingNode(int node)
    {
        m_error
            = QStringLiteral("The results file %1 names node %2, which the model does not have.")
                  .arg(m_textPath)
                  .arg(node);
    }
    QString missingElementMessage(int element) const
    {
        return QStringLiteral("The results file %1 names element %2, which the model does not "
                              "have.")
            .arg(m_textPath)
            .arg(element);
    }
    QString endsInsideMessage(int element) const
    {
        return QStringLiteral("The results file %1 ends inside element %2.")
            .arg(m_textPath)
            .arg(element);
    }
    void endsInside(int element) { m_error = endsInsideMessage(element); }

    static bool isSupportKind(int kind)
    {
        return kind == kKindJoint || kind == kKindTimoshenkoBeam || kind == kKindTimoshenkoBeam3
            || kind == kKindClassicalBeam || kind == kKindSpring;
    }

    void dischargeSections()
    {
        QByteArrayView line;
        int count = 0;
        while (m_lines.next(line)) {
            if (!isDataLine(line))
                continue;
            if (line.size() > 11) {
                Scanner scan(line.sliced(11));
                if (!scan.readInt(count) || count < 0)
                    count = 0;
            }
            break;
        }
        std::vector<double> discharges;
        for (int section = 0; section < count; ++section) {
            if (!m_lines.next(line) || !m_lines.next(line))
                break;
            double value = 0;
            Scanner scan(line);
            if (!scan.readDouble(value))
                value = 0;
            discharges.push_back(value);
        }
        m_buffer.putInt(int(discharges.size()));
        for (double value : discharges)
            m_buffer.putDouble(value);
        write();
    }

    void write()
    {
        m_written += std::int64_t(m_buffer.size());
        if (!m_buffer.flushTo(m_cache))
            m_cacheOk = false;
    }

private:
    const int m_pieceThreads;
    const qsizetype m_pieceBytes;
    bool m_failedInPiece = false;
    const ResultRecordLayout &m_layout;
    const ResultMeshCounts &m_mesh;
    LineSource &m_lines;
    CTokenFile &m_cache;
    QString m_textPath;
    RecordBuffer m_buffer;
    QString m_error;
    qint64 m_records = 0;
    qint64 m_elementRecords = 0;
    bool m_cacheOk = true;
    std::int64_t m_written = 0; // bytes given to the cache file
    std::vector<std::pair<std::int64_t, std::int32_t>> m_marks;
};

} // namespace

int CResultCacheConverter::DefaultPieceThreads()
{
    // The cores the machine's other work leaves idle, less the reading thread and the interface
    // (which reads the model meanwhile): on a busy machine more threads only take the cores the
    // interface needs, and the text is parsed where it is read.
    const int idle = resultset::IdleCores();
    return std::clamp(idle - 2, 0, 4);
}

int ResultRecordLayout::PointsPerElement(int kind) const
{
    switch (kind) {
    case kKindTriSolid:
    case kKindTriWater:
        return quadratic ? 6 : 3;
    case kKindSolid:
    case kKindWater:
        return quadratic ? 8 : 4;
    case kKindJoint:
    case kKindInfiniteSolid:
        return quadratic ? 6 : 4;
    case kKindTimoshenkoBeam:
    case kKindClassicalBeam:
        return 2;
    case kKindTimoshenkoBeam3:
        return 3;
    case kKindSpring:
        return 1;
    default:
        return 0;
    }
}

int ResultRecordLayout::ValuesPerPoint(int kind) const
{
    const bool beam
        = kind == kKindTimoshenkoBeam || kind == kKindTimoshenkoBeam3 || kind == kKindClassicalBeam;
    return beam && axisymmetric ? 5 : 4;
}

CResultCacheConverter::CResultCacheConverter(ResultRecordLayout layout, QString textPath,
                                             QString cachePath, ResultMeshCounts mesh)
    : m_layout(layout)
    , m_mesh(mesh)
    , m_textPath(std::move(textPath))
    , m_cachePath(std::move(cachePath))
{
}

CResultCacheConverter::Outcome CResultCacheConverter::Convert(ResultFamily family)
{
    return Convert(family, nullptr);
}

CResultCacheConverter::Outcome CResultCacheConverter::Convert(ResultFamily family,
                                                              QIODevice *device)
{
    Outcome outcome;
    CTokenFile cache;
    if (!cache.Open(m_cachePath, CTokenFile::kModeWrite)) {
        outcome.error = QStringLiteral("Unable to create the cache file \"%1\".").arg(m_cachePath);
        return outcome;
    }
    const char *firstSection = family == ResultFamily::Stress ? cachesection::kDisplacements
        : family == ResultFamily::Strain                      ? cachesection::kStrains
                                                              : cachesection::kHeadAndPorePressures;
    bool cacheOk = cache.BeginSection(firstSection);

    CTextFile text;
    if (device ? !text.OpenRead(device) : !text.OpenRead(m_textPath)) {
        outcome.error = QStringLiteral("Unable to open the results file \"%1\". %2")
                            .arg(m_textPath, text.GetErrorString())
                            .trimmed();
    } else {
        LineSource lines(text);
        Conversion conversion(m_layout, m_mesh, lines, cache, m_textPath, m_pieceThreads,
                              m_pieceBytes);
        switch (family) {
        case ResultFamily::Stress:
            conversion.nodalBlock();
            if (conversion.failed())
                break;
            cacheOk = cacheOk && cache.BeginSection(cachesection::kStresses);
            conversion.elementBlocks(family);
            if (!conversion.failed()) {
                cacheOk = cacheOk && cache.BeginSection(cachesection::kRecordMarks);
                conversion.recordMarks();
            }
            break;
        case ResultFamily::Strain:
            conversion.elementBlocks(family);
            if (!conversion.failed()) {
                cacheOk = cacheOk && cache.BeginSection(cachesection::kRecordMarks);
                conversion.recordMarks();
            }
            break;
        case ResultFamily::Groundwater:
            conversion.nodalBlock();
            if (conversion.failed())
                break;
            cacheOk = cacheOk && cache.BeginSection(cachesection::kFluxes);
            conversion.elementBlocks(family);
            if (!conversion.failed()) {
                cacheOk = cacheOk && cache.BeginSection(cachesection::kDischargeSections);
                conversion.dischargeSections();
            }
            break;
        }
        cacheOk = cacheOk && conversion.cacheOk();
        if (text.HasReadError() && !conversion.failedBeforeReadEnd())
            outcome.error
                = QStringLiteral("The results file \"%1\" could not be read to its end. %2")
                      .arg(m_textPath, text.GetErrorString())
                      .trimmed();
        else if (conversion.failed())
            outcome.error = conversion.error();
        // Nodal values alone cannot be shown: every quantity but the displacements (or heads)
        // comes from the element records.
        else if (conversion.records() > 0 && conversion.elementRecords() == 0
                 && family != ResultFamily::Strain)
            outcome.error = QStringLiteral("The results file \"%1\" ends before its element "
                                           "records. %2")
                                .arg(m_textPath, text.DescribeEarlyEnd())
                                .trimmed();
        else if (conversion.records() == 0)
            outcome.error = QStringLiteral("The results file \"%1\" holds no results. %2")
                                .arg(m_textPath,
                                     text.GetLineNumber() == 0 ? QStringLiteral("It is empty.")
                                                               : text.DescribeEarlyEnd())
                                .trimmed();
        else
            outcome.textRead = true;
    }
    outcome.cacheWritten = cache.Close() && cacheOk;
    if (!outcome.cacheWritten && outcome.error.isEmpty())
        outcome.error = QStringLiteral("Unable to write the cache file \"%1\".").arg(m_cachePath);
    return outcome;
}
