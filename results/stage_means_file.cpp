/*
 * Writes and reads the means files of stage stress results: a header with the file's key and this
 * process's token, then per-node inline keys, counts and mean values, the element entries, and
 * last the overflow slots beyond each node's inline one. PartsOf derives every part's offset from
 * the header alone, so writers and CReader agree on the layout without storing offsets. Every
 * writer fills a partial name and renames it only once whole: Write and PutMeans make one
 * sequential pass, CBackgroundWriter splits that pass between a producing thread and a
 * low-priority writing thread joined by a Pipe, and CPartWriter fills a presized sparse file
 * window by window and puts the header last. CReader takes a file only when its header, key, token
 * and exact size match, and reads its parts back into a CNodalAverager.
 */
#include "results/stage_means_file.h"

#include "results/nodal_averager.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stagemeans {

namespace {

// Eight bytes that open a finished file; a file still being filled by CPartWriter holds zeros here
// until Finish writes the header.
constexpr char kMagic[8] = {'L', 'S', 'M', 'E', 'A', 'N', 'S', '2'};
// Bytes written or read at a time (a writer looks at its stop flag between them).
constexpr std::int64_t kPiece = 256 << 10;

// Written raw at offset 0 and checked field by field on open: process ties the file to the process
// that wrote it, and yieldedElements stays -1 unless a writer passes a count, the reader allowing
// -1 up to the key's element count.
struct Header
{
    char magic[8] = {};
    std::uint64_t process = 0;
    Key key;
    std::int64_t overflowSlots = 0;
    std::int64_t yieldedElements = -1;
};

// Where each part of a file of the header's counts lies, and its size. The slots beyond the
// inline ones come last: a file worked out window by window learns their count at its end.
struct Parts
{
    // Offsets from the file's start; end is the size a whole file must have, which CReader checks
    // exactly.
    std::int64_t keys = 0, counts = 0, values = 0, elements = 0, overflow = 0, end = 0;
    // Bytes of one overflow slot: four int32 values, then width doubles.
    std::int64_t overflowEntry = 0;
};

// Rounds up to a multiple of 8 so the next part stays 8-byte aligned: 6 gives 8, 12 gives 16, 16
// stays 16.
std::int64_t Padded(std::int64_t bytes)
{
    return (bytes + 7) / 8 * 8;
}

// With 3 nodes and width 2, counts lie at sizeof(Header) + 8 (6 key bytes padded), values at + 24
// (12 count bytes padded to 16), elements at + 72 (3 × 2 doubles), and each overflow slot takes 32
// bytes. Only the key and overflowSlots count, so a header built in memory from the key gives the
// offsets of the one in the file.
Parts PartsOf(const Header &header)
{
    const std::int64_t nodes = header.key.nodeCount;
    Parts parts;
    parts.overflowEntry = 16 + 8 * header.key.width;
    parts.keys = static_cast<std::int64_t>(sizeof(Header));
    parts.counts = parts.keys + Padded(nodes * 2);
    parts.values = parts.counts + Padded(nodes * 4);
    parts.elements = parts.values + nodes * header.key.width * 8;
    parts.overflow = parts.elements
        + header.key.elementCount * static_cast<std::int64_t>(sizeof(ElementEntry));
    parts.end = parts.overflow + header.overflowSlots * parts.overflowEntry;
    return parts;
}

// A number of this process that no other process gives its files.
std::uint64_t ProcessToken()
{
    // Worked out once per process; OR-ing in 1 keeps the token odd and so never 0, the value a
    // default Header holds.
    static const std::uint64_t token = [] {
        std::random_device device;
        const std::uint64_t high = device(), low = device();
        const auto now = static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        return ((high << 32) ^ low ^ now ^ static_cast<std::uint64_t>(getpid())) | 1;
    }();
    return token;
}

// Compares the key member by member, so padding bytes inside Key never affect the match.
bool SameKey(const Key &a, const Key &b)
{
    return a.fileSize == b.fileSize && a.fileModified == b.fileModified && a.shapes == b.shapes
        && a.fileNumber == b.fileNumber && a.nodeCount == b.nodeCount
        && a.elementCount == b.elementCount && a.width == b.width && a.layout == b.layout;
}

// Writes at the file's current position in pieces of at most kPiece, retrying a write interrupted
// by a signal. The stop flag is checked before each piece, so a stop returns false with a part
// written, as does a write that returns 0 or fails otherwise.
bool WriteAll(int file, const void *data, std::int64_t count, const std::atomic<bool> &stop)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    while (count > 0) {
        if (stop.load(std::memory_order_relaxed))
            return false;
        const ssize_t written
            = ::write(file, bytes, static_cast<std::size_t>(std::min(count, kPiece)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        count -= written;
    }
    return true;
}

// Reads count bytes at offset at without moving the file position; a read of 0 bytes means the
// file ends first, so a short file is refused.
bool ReadAll(int file, std::int64_t at, void *into, std::int64_t count)
{
    auto *bytes = static_cast<unsigned char *>(into);
    while (count > 0) {
        const ssize_t got
            = ::pread(file, bytes, static_cast<std::size_t>(std::min(count, kPiece)), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        at += got;
        count -= got;
    }
    return true;
}

// ReadAll for a part of the file that may hold holes: the node windows the work ahead never
// wrote (nodes without samples in the stage), which read as zeros. A hole is cleared in memory
// instead of read: reading it would first fill the page cache with new pages of zeros, which
// takes several times as long as reading pages written. A file shorter than the part is refused
// as ReadAll refuses it.
bool ReadAllOrZeros(int file, std::int64_t at, void *into, std::int64_t count)
{
    auto *bytes = static_cast<unsigned char *>(into);
    const std::int64_t end = at + count;
    while (at < end) {
        const off_t data = ::lseek(file, static_cast<off_t>(at), SEEK_DATA);
        if (data < 0) {
            // ENXIO: nothing but holes from here to the file's end. Any other error: the file
            // system does not tell its holes, and the rest is read.
            struct stat status
            {
            };
            if (errno != ENXIO || ::fstat(file, &status) != 0)
                return ReadAll(file, at, bytes, end - at);
            if (status.st_size < end)
                return false;
            std::memset(bytes, 0, static_cast<std::size_t>(end - at));
            return true;
        }
        // Example: reading bytes 0 to 100 with data only at 40 to 70 zeroes 0 to 40 here, reads 40
        // to 70 below, and the next SEEK_DATA gives ENXIO, which zeroes 70 to 100 once the file is
        // at least 100 bytes long.
        const std::int64_t dataAt = std::min<std::int64_t>(data, end);
        if (dataAt > at) {
            std::memset(bytes, 0, static_cast<std::size_t>(dataAt - at));
            bytes += dataAt - at;
            at = dataAt;
            continue;
        }
        const off_t hole = ::lseek(file, static_cast<off_t>(at), SEEK_HOLE);
        // A failing SEEK_HOLE returns -1, which is not past at, so the rest of the part is read
        // whole.
        const std::int64_t dataEnd = hole > at ? std::min<std::int64_t>(hole, end) : end;
        if (!ReadAll(file, at, bytes, dataEnd - at))
            return false;
        bytes += dataEnd - at;
        at = dataEnd;
    }
    return true;
}

// A slot beyond a node's inline one as the file keeps it: node, key, count, a spare int and the
// width's means.
void AppendOverflowSlot(std::vector<unsigned char> &into, int node, int key, int count,
                        const double *values, int width)
{
    // The spare int is written as 0 and skipped on reading.
    const std::int32_t head[4] = {node, key, count, 0};
    const auto *h = reinterpret_cast<const unsigned char *>(head);
    const auto *v = reinterpret_cast<const unsigned char *>(values);
    into.insert(into.end(), h, h + sizeof(head));
    into.insert(into.end(), v, v + 8 * static_cast<std::size_t>(width));
}

// Writes the bytes put into a file, looking at the stop flag between pieces.
class CFileSink : public IByteSink
{
public:
    CFileSink(int file, const std::atomic<bool> &stop)
        : m_file(file)
        , m_stop(stop)
    {
    }
    bool Put(const void *data, std::int64_t bytes) override
    {
        return WriteAll(m_file, data, bytes, m_stop);
    }
    bool Stopped() const override { return m_stop.load(); }

private:
    int m_file;
    const std::atomic<bool> &m_stop;
};

// Like WriteAll, but at an absolute offset through pwrite and with no stop flag, so CPartWriter
// can write its parts in any order; writing past the end extends the file.
bool WriteAllAt(int file, std::int64_t at, const void *data, std::int64_t count)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    while (count > 0) {
        const ssize_t written
            = ::pwrite(file, bytes, static_cast<std::size_t>(std::min(count, kPiece)), at);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        at += written;
        count -= written;
    }
    return true;
}

// The name a means file is written under until it is whole: another set writing the same stage
// at once, or a reader, never sees a part.
QByteArray PartialName(const QByteArray &target)
{
    // The pid keeps names of different processes apart and the counter those of one process, so
    // two writes of the same target at once do not share a partial file.
    static std::atomic<unsigned> s_writes {0};
    return target + ".part" + QByteArray::number(getpid()) + '.' + QByteArray::number(++s_writes);
}

} // namespace

QString PathFor(const QString &stressCachePath)
{
    // The means file sits beside the stress cache file it is worked out from.
    return stressCachePath + QStringLiteral(".means");
}

// Puts the parts in the order PartsOf lays them out, so a sink that writes sequentially yields a
// whole file. It refuses an averager without inline keys or whose node count or width differ from
// the key. Element entries come from the callback in pieces of 16384, and the overflow slots are
// gathered in memory and put in one call. Any Put returning false ends it with false, leaving what
// was already put.
bool PutMeans(IByteSink &sink, const Key &key, std::int64_t yieldedElements,
              const CNodalAverager &averager, const ElementSource &elements)
{
    if (!averager.InlineKeys() || key.nodeCount != averager.GetNodeCount()
        || key.width != averager.GetWidth() || key.elementCount < 0)
        return false;
    Header header;
    std::memcpy(header.magic, kMagic, sizeof(kMagic));
    header.process = ProcessToken();
    header.key = key;
    header.overflowSlots = static_cast<std::int64_t>(averager.GetOverflowSlotCount());
    header.yieldedElements = yieldedElements;
    const std::int64_t nodes = key.nodeCount;
    const int width = averager.GetWidth();
    static const char zeros[8] = {};
    // The zeros pad each of the first two parts to a multiple of 8; the shortfall is always below
    // 8, within the zeros array.
    if (!sink.Put(&header, sizeof(Header)) || !sink.Put(averager.InlineKeys(), nodes * 2)
        || !sink.Put(zeros, Padded(nodes * 2) - nodes * 2)
        || !sink.Put(averager.InlineCounts(), nodes * 4)
        || !sink.Put(zeros, Padded(nodes * 4) - nodes * 4)
        || !sink.Put(averager.InlineValues(), nodes * width * 8))
        return false;
    constexpr int kElementPiece = 1 << 14;
    std::vector<ElementEntry> entries(kElementPiece);
    const auto elementCount = static_cast<int>(key.elementCount);
    for (int first = 0; first < elementCount; first += kElementPiece) {
        const int count = std::min(kElementPiece, elementCount - first);
        elements(first, count, entries.data());
        if (!sink.Put(entries.data(), static_cast<std::int64_t>(count) * sizeof(ElementEntry)))
            return false;
    }
    std::vector<unsigned char> overflow;
    overflow.reserve(averager.GetOverflowSlotCount() * (16 + 8 * width));
    averager.ForEachOverflowSlot([&](int node, int slotKey, int count, const double *values) {
        AppendOverflowSlot(overflow, node, slotKey, count, values, width);
    });
    return sink.Put(overflow.data(), static_cast<std::int64_t>(overflow.size()));
}

bool Write(const QString &path, const Key &key, std::int64_t yieldedElements,
           const CNodalAverager &averager, const ElementSource &elements,
           const std::atomic<bool> &stop)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray partial = PartialName(target);
    const int file = ::open(partial.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    CFileSink sink(file, stop);
    bool written = PutMeans(sink, key, yieldedElements, averager, elements);
    written = ::close(file) == 0 && written;
    // A stop seen after the last byte still discards the file, and a failed close counts as a
    // failed write; each failure removes the partial file.
    if (written && !stop.load() && ::rename(partial.constData(), target.constData()) == 0)
        return true;
    ::unlink(partial.constData());
    return false;
}

// What the taking and the writing thread of a CBackgroundWriter share.
struct CBackgroundWriter::Pipe
{
    // At most this many pieces wait for the writing thread, which bounds the memory held at about
    // kPieces × kPiece bytes.
    static constexpr std::size_t kPieces = 2;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<unsigned char>> full; // pieces taken, to be written in order
    // Written pieces returned for CPipeSink to reuse, keeping their capacity.
    std::vector<std::vector<unsigned char>> spare;
    // Set by GiveUp or by a producer that failed; the writing thread then leaves no file.
    bool stop = false;
    bool produced = false; // every byte is taken
    bool finished = false; // the writing thread is done
};

namespace {

// Hands the bytes to the writing thread in pieces, at most Pipe::kPieces waiting.
class CPipeSink : public IByteSink
{
public:
    explicit CPipeSink(CBackgroundWriter::Pipe &pipe)
        : m_pipe(pipe)
    {
    }
    // Blocks while kPieces pieces wait, then copies up to kPiece bytes outside the lock into a
    // reused spare buffer: a 600 KiB Put becomes pieces of 256, 256 and 88 KiB. Returns false once
    // the file is given up.
    bool Put(const void *data, std::int64_t bytes) override
    {
        const auto *at = static_cast<const unsigned char *>(data);
        while (bytes > 0) {
            std::vector<unsigned char> piece;
            {
                std::unique_lock lock(m_pipe.mutex);
                m_pipe.changed.wait(lock, [&] {
                    return m_pipe.stop || m_pipe.full.size() < CBackgroundWriter::Pipe::kPieces;
                });
                if (m_pipe.stop)
                    return false;
                if (!m_pipe.spare.empty()) {
                    piece = std::move(m_pipe.spare.back());
                    m_pipe.spare.pop_back();
                }
            }
            const auto count = static_cast<std::size_t>(std::min(bytes, kPiece));
            piece.assign(at, at + count);
            at += count;
            bytes -= static_cast<std::int64_t>(count);
            {
                std::lock_guard lock(m_pipe.mutex);
                m_pipe.full.push_back(std::move(piece));
            }
            m_pipe.changed.notify_all();
        }
        return true;
    }
    bool Stopped() const override
    {
        std::lock_guard lock(m_pipe.mutex);
        return m_pipe.stop;
    }

private:
    CBackgroundWriter::Pipe &m_pipe;
};

// Set by SetNamingHook and read by each writing thread just before it names its file.
std::mutex g_namingHookMutex;
CBackgroundWriter::NamingHook g_namingHook;

CBackgroundWriter::NamingHook CurrentNamingHook()
{
    std::lock_guard lock(g_namingHookMutex);
    return g_namingHook;
}

// Gives the file up: the writing thread leaves none and ends.
void GiveUp(CBackgroundWriter::Pipe &pipe)
{
    {
        std::lock_guard lock(pipe.mutex);
        pipe.stop = true;
        // The pieces waiting go now, not when the writing thread next gets a core.
        pipe.full.clear();
        pipe.spare.clear();
    }
    pipe.changed.notify_all();
}

// The writing thread: the pieces into the file, which is given its name once whole.
void WritePieces(const std::shared_ptr<CBackgroundWriter::Pipe> &pipe, const QByteArray &target,
                 const std::shared_ptr<std::atomic<int>> &written)
{
    // It gives way to every other thread, but is not starved for ever.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    pthread_setname_np(pthread_self(), "means-writer");
    // Opened by the writing thread itself; if that fails, ok stays false and the pieces are still
    // taken and dropped below, so the producer is not left waiting for room.
    const QByteArray partial = PartialName(target);
    const int file = ::open(partial.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = file >= 0;
    // Nothing stops a piece midway; the stop is looked at between pieces through the pipe.
    const std::atomic<bool> never {false};
    for (;;) {
        std::vector<unsigned char> piece;
        {
            std::unique_lock lock(pipe->mutex);
            pipe->changed.wait(lock,
                               [&] { return pipe->stop || pipe->produced || !pipe->full.empty(); });
            // A stop ends the loop even with pieces left; otherwise the loop drains every full
            // piece before ending on produced.
            if (pipe->stop || (pipe->full.empty() && pipe->produced)) {
                ok = ok && !pipe->stop;
                break;
            }
            piece = std::move(pipe->full.front());
            pipe->full.pop_front();
        }
        ok = ok && WriteAll(file, piece.data(), static_cast<std::int64_t>(piece.size()), never);
        {
            std::lock_guard lock(pipe->mutex);
            // The written piece goes back as a spare, and the notify wakes a producer waiting for
            // room.
            pipe->spare.push_back(std::move(piece));
        }
        pipe->changed.notify_all();
    }
    // The hook runs only for a file whose pieces were all written, before close and rename, and is
    // given a way to see whether the file was given up meanwhile.
    const CBackgroundWriter::NamingHook hook = ok ? CurrentNamingHook() : nullptr;
    if (hook) {
        hook([&pipe] {
            std::lock_guard lock(pipe->mutex);
            return pipe->stop;
        });
    }
    if (file >= 0)
        ok = ::close(file) == 0 && ok;
    {
        std::lock_guard lock(pipe->mutex);
        // The stop check and the rename hold the lock GiveUp takes, so a file given up before this
        // point is not named, and one named here is counted in written.
        ok = ok && !pipe->stop && ::rename(partial.constData(), target.constData()) == 0;
        if (!ok && file >= 0)
            ::unlink(partial.constData());
        if (ok)
            ++*written;
        pipe->finished = true;
    }
    pipe->changed.notify_all();
}

} // namespace

// The counter is shared with each writing thread, which raises it after naming a file.
CBackgroundWriter::CBackgroundWriter()
    : m_written(std::make_shared<std::atomic<int>>(0))
{
}

CBackgroundWriter::~CBackgroundWriter()
{
    // Nothing is written after the writer's owner is gone (its folder may go next): the files
    // whose bytes were all taken are given up too, and every thread is joined.
    Stop(true);
    for (Writing &writing : m_writing)
        GiveUp(*writing.pipe);
    for (Writing &writing : m_writing)
        writing.thread.join();
}

int CBackgroundWriter::GetWritten() const
{
    return m_written->load();
}

void CBackgroundWriter::SetNamingHook(NamingHook hook)
{
    std::lock_guard lock(g_namingHookMutex);
    g_namingHook = std::move(hook);
}

// Joins and drops the writing threads that have set finished; those still writing stay in
// m_writing until a later Start or the destructor.
void CBackgroundWriter::JoinFinished()
{
    auto finished = [](const Writing &writing) {
        std::lock_guard lock(writing.pipe->mutex);
        return writing.pipe->finished;
    };
    for (auto it = m_writing.begin(); it != m_writing.end();) {
        if (finished(*it)) {
            it->thread.join();
            it = m_writing.erase(it);
        } else {
            ++it;
        }
    }
}

// A file still being produced is given up first, while one whose bytes were all taken keeps
// writing on its own thread. produce runs on m_producer and must put the whole file into the sink
// and return true; returning false gives the file up. If the writing thread cannot start, nothing
// is produced; if the producer cannot, Stop gives the pipe up so the writing thread ends without a
// file.
void CBackgroundWriter::Start(const QString &path, std::function<bool(IByteSink &)> produce)
{
    Stop();
    JoinFinished();
    auto pipe = std::make_shared<Pipe>();
    const QByteArray target = QFile::encodeName(path);
    // Room first: once the thread runs, keeping it cannot fail.
    m_writing.reserve(m_writing.size() + 1);
    try {
        std::thread writing(WritePieces, pipe, target, m_written);
        m_writing.push_back({pipe, std::move(writing)});
    } catch (const std::system_error &) {
        return;
    }
    m_pipe = pipe;
    try {
        m_producer = std::thread([pipe, produce = std::move(produce)] {
            CPipeSink sink(*pipe);
            const bool whole = produce(sink);
            {
                std::lock_guard lock(pipe->mutex);
                if (whole)
                    pipe->produced = true;
                else
                    pipe->stop = true;
            }
            pipe->changed.notify_all();
        });
    } catch (const std::system_error &) {
        Stop();
    }
}

// Without evenIfTaken a file whose bytes were all taken is left to finish, and an unfinished one
// is given up. Either way the producer is joined and the pipe is forgotten, so a later Wait
// returns at once.
void CBackgroundWriter::Stop(bool evenIfTaken)
{
    if (!m_pipe)
        return;
    bool taken = false;
    {
        std::lock_guard lock(m_pipe->mutex);
        taken = m_pipe->produced;
    }
    if (!taken || evenIfTaken)
        GiveUp(*m_pipe);
    if (m_producer.joinable())
        m_producer.join();
    // A file whose bytes are all taken is still written by the writing thread alone.
    m_pipe.reset();
}

// Waits only for the current file: its producer is joined, then its writing thread's finished
// flag; the thread itself is joined later by JoinFinished or the destructor.
void CBackgroundWriter::Wait()
{
    if (!m_pipe)
        return;
    if (m_producer.joinable())
        m_producer.join();
    std::unique_lock lock(m_pipe->mutex);
    m_pipe->changed.wait(lock, [&] { return m_pipe->finished; });
}

CPartWriter::~CPartWriter()
{
    Abandon();
}

// Refuses negative counts and a width outside 1 to 64, the range CReader accepts; an earlier
// unfinished file is abandoned first.
bool CPartWriter::Open(const QString &path, const Key &key)
{
    Abandon();
    if (key.nodeCount < 0 || key.elementCount < 0 || key.width < 1 || key.width > 64)
        return false;
    m_key = key;
    m_target = QFile::encodeName(path);
    m_partial = PartialName(m_target);
    m_file = ::open(m_partial.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (m_file < 0)
        return false;
    Header header;
    header.key = key;
    // Every part but the slots beyond the inline ones has its place now; a part never written
    // holds zeros, which read as empty slots.
    m_ok = ::ftruncate(m_file, PartsOf(header).overflow) == 0;
    m_overflow.clear();
    m_overflowSlots = 0;
    return m_ok;
}

// Writes nodes [first, first + count) into the keys, counts and values parts at their own offsets:
// with width 6, first = 1024 puts the keys 2048 bytes into their part and the values 49152 bytes
// into theirs. A bad range or a failed write sets m_ok false for good, so Finish then abandons the
// file.
bool CPartWriter::PutNodes(int first, int count, const std::int16_t *keys,
                           const std::int32_t *counts, const double *values)
{
    if (!m_ok || first < 0 || count < 0 || first + std::int64_t(count) > m_key.nodeCount)
        return m_ok = false;
    Header header;
    header.key = m_key;
    const Parts parts = PartsOf(header);
    m_ok = WriteAllAt(m_file, parts.keys + std::int64_t(first) * 2, keys, std::int64_t(count) * 2)
        && WriteAllAt(m_file, parts.counts + std::int64_t(first) * 4, counts,
                      std::int64_t(count) * 4)
        && WriteAllAt(m_file, parts.values + std::int64_t(first) * m_key.width * 8, values,
                      std::int64_t(count) * m_key.width * 8);
    return m_ok;
}

// The same rule for element entries; pieces may come in any order.
bool CPartWriter::PutElements(int first, int count, const ElementEntry *entries)
{
    if (!m_ok || first < 0 || count < 0 || first + std::int64_t(count) > m_key.elementCount)
        return m_ok = false;
    Header header;
    header.key = m_key;
    const std::int64_t size = static_cast<std::int64_t>(sizeof(ElementEntry));
    m_ok = WriteAllAt(m_file, PartsOf(header).elements + first * size, entries, count * size);
    return m_ok;
}

// Slots are kept in memory in the order added, and their count reaches the header only at Finish.
void CPartWriter::AddOverflowSlot(int node, int key, int count, const double *values)
{
    AppendOverflowSlot(m_overflow, node, key, count, values, static_cast<int>(m_key.width));
    ++m_overflowSlots;
}

// The overflow slots go after the elements, extending the file to PartsOf's end, and the header
// goes last, so the magic appears only once every part is written. The file is then closed and
// named, and on any failure the partial file is removed. The writer is left closed either way.
bool CPartWriter::Finish(std::int64_t yieldedElements)
{
    if (!m_ok) {
        Abandon();
        return false;
    }
    Header header;
    std::memcpy(header.magic, kMagic, sizeof(kMagic));
    header.process = ProcessToken();
    header.key = m_key;
    header.overflowSlots = m_overflowSlots;
    header.yieldedElements = yieldedElements;
    bool ok = WriteAllAt(m_file, PartsOf(header).overflow, m_overflow.data(),
                         static_cast<std::int64_t>(m_overflow.size()))
        && WriteAllAt(m_file, 0, &header, sizeof(Header));
    ok = ::close(m_file) == 0 && ok;
    m_file = -1;
    ok = ok && ::rename(m_partial.constData(), m_target.constData()) == 0;
    if (!ok)
        ::unlink(m_partial.constData());
    m_ok = false;
    m_overflow = {};
    return ok;
}

// Removes an unfinished partial file; after Finish m_file is -1 and nothing is removed.
void CPartWriter::Abandon()
{
    if (m_file >= 0) {
        ::close(m_file);
        ::unlink(m_partial.constData());
    }
    m_file = -1;
    m_ok = false;
    m_overflow = {};
}

CReader::~CReader()
{
    Close();
}

void CReader::Close()
{
    if (m_file >= 0)
        ::close(m_file);
    m_file = -1;
}

// Takes the file only if it is a regular file written by this process under the same key, its
// counts lie in range and its size equals exactly what PartsOf derives; otherwise the descriptor
// is closed, and the file opened before stays closed too.
bool CReader::Open(const QString &path, const Key &key)
{
    Close();
    // Without blocking: a pipe left at the path is refused below instead of waiting for a writer.
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return false;
    Header header;
    struct stat status
    {
    };
    // A load counts the yielded elements one by one: never more than the stage has.
    const bool matches = ReadAll(file, 0, &header, sizeof(Header)) && fstat(file, &status) == 0
        && S_ISREG(status.st_mode) && std::memcmp(header.magic, kMagic, sizeof(kMagic)) == 0
        && header.process == ProcessToken() && SameKey(header.key, key) && header.overflowSlots >= 0
        && header.overflowSlots <= key.nodeCount * 64 && key.nodeCount >= 0 && key.elementCount >= 0
        && key.width > 0 && key.width <= 64 && header.yieldedElements >= -1
        && header.yieldedElements <= key.elementCount
        && PartsOf(header).end == static_cast<std::int64_t>(status.st_size);
    if (!matches) {
        ::close(file);
        return false;
    }
    m_file = file;
    m_key = key;
    m_overflowSlots = header.overflowSlots;
    m_yieldedElements = header.yieldedElements;
    return true;
}

// Every node's inline slots first, then the overflow slots restored on top of them.
bool CReader::ReadMeans(CNodalAverager &averager)
{
    return ReadInlineSlots(averager, 0, m_key.nodeCount) && ReadOverflowSlots(averager);
}

// Reads nodes [first, end) straight into the averager's inline arrays at the same indices, so
// windows can be read one at a time. An empty range succeeds without reading, and holes left by
// CPartWriter read as zero keys, counts and values.
bool CReader::ReadInlineSlots(CNodalAverager &averager, std::int64_t first, std::int64_t end) const
{
    if (m_file < 0 || averager.GetNodeCount() != m_key.nodeCount
        || averager.GetWidth() != m_key.width || first < 0 || end > m_key.nodeCount)
        return false;
    if (first >= end)
        return true;
    const CNodalAverager::InlineSlots slots = averager.GetInlineSlots();
    if (!slots.counts)
        return false;
    Header header;
    header.key = m_key;
    header.overflowSlots = m_overflowSlots;
    const Parts parts = PartsOf(header);
    const std::int64_t nodes = end - first;
    const std::int64_t width = m_key.width;
    return ReadAllOrZeros(m_file, parts.keys + first * 2, slots.keys + first, nodes * 2)
        && ReadAllOrZeros(m_file, parts.counts + first * 4, slots.counts + first, nodes * 4)
        && ReadAllOrZeros(m_file, parts.values + first * width * 8, slots.values + first * width,
                          nodes * width * 8);
}

bool CReader::ReadOverflowSlots(CNodalAverager &averager)
{
    if (m_file < 0 || averager.GetNodeCount() != m_key.nodeCount
        || averager.GetWidth() != m_key.width)
        return false;
    if (m_overflowSlots == 0)
        return true;
    Header header;
    header.key = m_key;
    header.overflowSlots = m_overflowSlots;
    const Parts parts = PartsOf(header);
    std::vector<unsigned char> overflow(
        static_cast<std::size_t>(m_overflowSlots * parts.overflowEntry));
    if (!ReadAll(m_file, parts.overflow, overflow.data(),
                 static_cast<std::int64_t>(overflow.size())))
        return false;
    std::vector<double> values(static_cast<std::size_t>(m_key.width));
    // Each entry is node, key, count, an ignored spare int and width doubles; one slot the
    // averager refuses fails the whole read.
    for (std::int64_t i = 0; i < m_overflowSlots; ++i) {
        const unsigned char *entry = overflow.data() + i * parts.overflowEntry;
        std::int32_t head[4];
        std::memcpy(head, entry, sizeof(head));
        std::memcpy(values.data(), entry + sizeof(head), values.size() * sizeof(double));
        if (!averager.RestoreOverflowSlot(head[0], head[1], head[2], values.data()))
            return false;
    }
    return true;
}

// Hands the element entries to visit in pieces of up to 16384, with each piece's first index;
// visit returning false stops the read with false. The buffer is sized for the smaller of a piece
// and the element count, so a file with no elements gets an empty buffer and no call.
bool CReader::ReadElements(
    const std::function<bool(int first, int count, const ElementEntry *)> &visit) const
{
    if (m_file < 0)
        return false;
    Header header;
    header.key = m_key;
    header.overflowSlots = m_overflowSlots;
    const Parts parts = PartsOf(header);
    constexpr int kElementPiece = 1 << 14;
    std::vector<ElementEntry> entries(
        static_cast<std::size_t>(std::min<std::int64_t>(kElementPiece, m_key.elementCount)));
    const auto elementCount = static_cast<int>(m_key.elementCount);
    for (int first = 0; first < elementCount; first += kElementPiece) {
        const int count = std::min(kElementPiece, elementCount - first);
        if (!ReadAll(m_file,
                     parts.elements + static_cast<std::int64_t>(first) * sizeof(ElementEntry),
                     entries.data(), static_cast<std::int64_t>(count) * sizeof(ElementEntry))
            || !visit(first, count, entries.data()))
            return false;
    }
    return true;
}

} // namespace stagemeans
