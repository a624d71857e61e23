#include "results/stage_means_file.h"

#include "results/nodal_averager.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stagemeans {

namespace {

constexpr char kMagic[8] = {'L', 'S', 'M', 'E', 'A', 'N', 'S', '1'};
// Bytes written or read at a time (a writer looks at its stop flag between them).
constexpr std::int64_t kPiece = 1 << 20;

struct Header
{
    char magic[8] = {};
    std::uint64_t process = 0;
    Key key;
    std::int64_t overflowSlots = 0;
    std::int64_t yieldedElements = -1;
};

// Where each part of a file of the header's counts lies, and its size.
struct Parts
{
    std::int64_t keys = 0, counts = 0, values = 0, overflow = 0, elements = 0, end = 0;
    std::int64_t overflowEntry = 0;
};

std::int64_t Padded(std::int64_t bytes)
{
    return (bytes + 7) / 8 * 8;
}

Parts PartsOf(const Header &header)
{
    const std::int64_t nodes = header.key.nodeCount;
    Parts parts;
    parts.overflowEntry = 16 + 8 * header.key.width;
    parts.keys = static_cast<std::int64_t>(sizeof(Header));
    parts.counts = parts.keys + Padded(nodes * 2);
    parts.values = parts.counts + Padded(nodes * 4);
    parts.overflow = parts.values + nodes * header.key.width * 8;
    parts.elements = parts.overflow + header.overflowSlots * parts.overflowEntry;
    parts.end = parts.elements
        + header.key.elementCount * static_cast<std::int64_t>(sizeof(ElementEntry));
    return parts;
}

// A number of this process that no other process gives its files.
std::uint64_t ProcessToken()
{
    static const std::uint64_t token = [] {
        std::random_device device;
        const std::uint64_t high = device(), low = device();
        const auto now = static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        return ((high << 32) ^ low ^ now ^ static_cast<std::uint64_t>(getpid())) | 1;
    }();
    return token;
}

bool SameKey(const Key &a, const Key &b)
{
    return a.fileSize == b.fileSize && a.fileModified == b.fileModified && a.shapes == b.shapes
        && a.fileNumber == b.fileNumber && a.nodeCount == b.nodeCount
        && a.elementCount == b.elementCount && a.width == b.width && a.layout == b.layout;
}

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

bool WriteZeros(int file, std::int64_t count, const std::atomic<bool> &stop)
{
    static const char zeros[8] = {};
    return count <= 0 || WriteAll(file, zeros, count, stop);
}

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

bool WriteParts(int file, const Header &header, const CNodalAverager &averager,
                const ElementSource &elements, const std::atomic<bool> &stop)
{
    const std::int64_t nodes = header.key.nodeCount;
    const int width = averager.GetWidth();
    if (!WriteAll(file, &header, sizeof(Header), stop)
        || !WriteAll(file, averager.InlineKeys(), nodes * 2, stop)
        || !WriteZeros(file, Padded(nodes * 2) - nodes * 2, stop)
        || !WriteAll(file, averager.InlineCounts(), nodes * 4, stop)
        || !WriteZeros(file, Padded(nodes * 4) - nodes * 4, stop)
        || !WriteAll(file, averager.InlineValues(), nodes * width * 8, stop))
        return false;
    std::vector<unsigned char> overflow;
    overflow.reserve(averager.GetOverflowSlotCount() * (16 + 8 * width));
    averager.ForEachOverflowSlot([&](int node, int key, int count, const double *values) {
        const std::int32_t head[4] = {node, key, count, 0};
        const auto *h = reinterpret_cast<const unsigned char *>(head);
        const auto *v = reinterpret_cast<const unsigned char *>(values);
        overflow.insert(overflow.end(), h, h + sizeof(head));
        overflow.insert(overflow.end(), v, v + 8 * width);
    });
    if (!WriteAll(file, overflow.data(), static_cast<std::int64_t>(overflow.size()), stop))
        return false;
    constexpr int kElementPiece = 1 << 16;
    std::vector<ElementEntry> entries(kElementPiece);
    const auto elementCount = static_cast<int>(header.key.elementCount);
    for (int first = 0; first < elementCount; first += kElementPiece) {
        const int count = std::min(kElementPiece, elementCount - first);
        elements(first, count, entries.data());
        if (!WriteAll(file, entries.data(), static_cast<std::int64_t>(count) * sizeof(ElementEntry),
                      stop))
            return false;
    }
    return true;
}

} // namespace

QString PathFor(const QString &stressCachePath)
{
    return stressCachePath + QStringLiteral(".means");
}

bool Write(const QString &path, const Key &key, std::int64_t yieldedElements,
           const CNodalAverager &averager, const ElementSource &elements,
           const std::atomic<bool> &stop)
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

    // Under a name of this writer's own until it is whole: another set writing the same stage
    // at once, or a reader, never sees a part.
    static std::atomic<unsigned> s_writes {0};
    const QByteArray target = QFile::encodeName(path);
    const QByteArray partial
        = target + ".part" + QByteArray::number(getpid()) + '.' + QByteArray::number(++s_writes);
    const int file = ::open(partial.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    bool written = WriteParts(file, header, averager, elements, stop);
    written = ::close(file) == 0 && written;
    if (written && !stop.load() && ::rename(partial.constData(), target.constData()) == 0)
        return true;
    ::unlink(partial.constData());
    return false;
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

bool CReader::Open(const QString &path, const Key &key)
{
    Close();
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    Header header;
    struct stat status
    {
    };
    const bool matches = ReadAll(file, 0, &header, sizeof(Header)) && fstat(file, &status) == 0
        && S_ISREG(status.st_mode) && std::memcmp(header.magic, kMagic, sizeof(kMagic)) == 0
        && header.process == ProcessToken() && SameKey(header.key, key) && header.overflowSlots >= 0
        && header.overflowSlots <= key.nodeCount * 64 && key.nodeCount >= 0 && key.elementCount >= 0
        && key.width > 0 && key.width <= 64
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

bool CReader::ReadMeans(CNodalAverager &averager)
{
    if (m_file < 0 || averager.GetNodeCount() != m_key.nodeCount
        || averager.GetWidth() != m_key.width)
        return false;
    const CNodalAverager::InlineSlots slots = averager.GetInlineSlots();
    if (!slots.counts && m_key.nodeCount > 0)
        return false;
    Header header;
    header.key = m_key;
    header.overflowSlots = m_overflowSlots;
    const Parts parts = PartsOf(header);
    const std::int64_t nodes = m_key.nodeCount;
    if (nodes > 0
        && (!ReadAll(m_file, parts.keys, slots.keys, nodes * 2)
            || !ReadAll(m_file, parts.counts, slots.counts, nodes * 4)
            || !ReadAll(m_file, parts.values, slots.values, nodes * m_key.width * 8)))
        return false;
    if (m_overflowSlots == 0)
        return true;
    std::vector<unsigned char> overflow(
        static_cast<std::size_t>(m_overflowSlots * parts.overflowEntry));
    if (!ReadAll(m_file, parts.overflow, overflow.data(),
                 static_cast<std::int64_t>(overflow.size())))
        return false;
    std::vector<double> values(static_cast<std::size_t>(m_key.width));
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

bool CReader::ReadElements(
    const std::function<bool(int first, int count, const ElementEntry *)> &visit)
{
    if (m_file < 0)
        return false;
    Header header;
    header.key = m_key;
    header.overflowSlots = m_overflowSlots;
    const Parts parts = PartsOf(header);
    constexpr int kElementPiece = 1 << 16;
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
