/*
 * Gives a read-only view of a whole token file. Open reads the section directory through
 * CTokenFile and records each section's byte range, then maps the file (or, failing that, reads it
 * into m_buffer), so FindSection can hand out CByteCursor ranges pointing straight into m_data.
 * Release and ReadBytes act only on a mapped file: one drops pages already read, the other reads
 * bytes with pread instead of touching the mapping. Open runs Close first and the destructor runs
 * it too, so one object can be reopened.
 */
#include "results/cache_file_view.h"

#include "framework/files/token_file.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Negative counts and counts past the end fail without moving the cursor, as Take does.
bool CByteCursor::Skip(std::int64_t count)
{
    if (count < 0 || Remaining() < count)
        return false;
    m_position += count;
    return true;
}

// A count of 0 succeeds and returns the current position without moving it.
const unsigned char *CByteCursor::Take(std::int64_t count)
{
    if (count < 0 || Remaining() < count)
        return nullptr;
    const unsigned char *start = m_position;
    m_position += count;
    return start;
}

CCacheFileView::~CCacheFileView()
{
    Close();
}

bool CCacheFileView::Open(const QString &path)
{
    // Drops any earlier mapping and section list, so the view holds only this file's state.
    Close();
    // The token file checks the header and the directory against the file's size.
    CTokenFile directory;
    if (!directory.Open(path, CTokenFile::kModeRead))
        return false;
    const auto &entries = directory.GetDirectory();
    const std::int64_t directoryOffset = directory.GetDirectoryOffset();
    m_sections.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A section ends where the next entry begins, and the last one ends at the directory.
        // Example: entries at 16 and 400 with the directory at 900 give the ranges [16,400) and
        // [400,900).
        const std::int64_t end = i + 1 < entries.size() ? entries[i + 1].offset : directoryOffset;
        m_sections.push_back({entries[i].name, entries[i].offset, end});
    }
    directory.Close();

    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        Close();
        return false;
    }
    m_size = m_file.size();
    // A file shorter than its directory's offset cannot hold the listed sections, so the open
    // fails.
    if (m_size < directoryOffset) {
        Close();
        return false;
    }
    // mmap rejects a zero length, so an empty file is not mapped; m_data gets a static non-null
    // address so IsOpen reports true with m_size 0.
    if (m_size == 0) {
        m_data = reinterpret_cast<const unsigned char *>("");
        return true;
    }
    // The pages come in as the sections are read (and the readers of large sections give them
    // back behind them), so that a stage's files never take their whole size in memory.
    void *mapped = mmap(nullptr, static_cast<std::size_t>(m_size), PROT_READ, MAP_PRIVATE,
                        m_file.handle(), 0);
    if (mapped != MAP_FAILED) {
        m_data = static_cast<const unsigned char *>(mapped);
        m_mapped = true;
        // MADV_SEQUENTIAL asks the kernel for read-ahead that suits front-to-back parsing.
        madvise(mapped, static_cast<std::size_t>(m_size), MADV_SEQUENTIAL);
        return true;
    }
    // When mapping fails, the whole file is read in one call, and a short read fails the open.
    m_buffer.resize(static_cast<std::size_t>(m_size));
    if (m_file.read(reinterpret_cast<char *>(m_buffer.data()), m_size) != m_size) {
        Close();
        return false;
    }
    m_data = m_buffer.data();
    return true;
}

// Works from any state, so Open and the destructor can call it on a partly opened view.
void CCacheFileView::Close()
{
    // Only mapped memory is unmapped; buffered bytes are freed by the assignment of an empty
    // vector below.
    if (m_mapped)
        munmap(const_cast<unsigned char *>(m_data), static_cast<std::size_t>(m_size));
    if (m_file.isOpen())
        m_file.close();
    m_data = nullptr;
    m_size = 0;
    m_mapped = false;
    m_buffer = {};
    m_sections.clear();
    // With -1, the next FindSection starts its search at the first section.
    m_lastFound = -1;
}

void CCacheFileView::Release(const unsigned char *begin, const unsigned char *end) const
{
    if (!m_mapped || !m_data || end <= begin)
        return;
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(m_data);
    const std::uintptr_t limit = base + static_cast<std::uintptr_t>(m_size);
    std::uintptr_t first = std::max(reinterpret_cast<std::uintptr_t>(begin), base);
    std::uintptr_t last = std::min(reinterpret_cast<std::uintptr_t>(end), limit);
    // Rounds inward to whole pages, so pages only partly inside the range stay mapped. Example
    // with 4096-byte pages and offsets 100 to 9000 from the page-aligned base: first rounds up to
    // 4096 and last rounds down to 8192, so exactly one page is dropped.
    first = (first + page - 1) / page * page;
    last = last / page * page;
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED);
}

std::int64_t CCacheFileView::ReadBytes(const unsigned char *at, unsigned char *into,
                                       std::int64_t count) const
{
    if (!m_mapped || !m_data || at < m_data || count <= 0)
        return 0;
    // The whole file is mapped from offset 0, so a pointer's distance from m_data is also its
    // offset in the file.
    std::int64_t offset = at - m_data;
    // Clamps the request at the file's end. Example: a 1000-byte file, an offset of 900 and a
    // count of 500 read 100 bytes.
    count = std::min(count, m_size - offset);
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t got
            = pread(m_file.handle(), into + done, static_cast<std::size_t>(count - done),
                    static_cast<off_t>(offset + done));
        // An interrupted read is retried; 0 (end of file) or an error stops the loop, and the
        // bytes copied so far are returned.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

bool CCacheFileView::GetIdentity(std::int64_t &size, std::int64_t &modified) const
{
    struct stat status {};
    if (!m_file.isOpen() || fstat(m_file.handle(), &status) != 0)
        return false;
    size = static_cast<std::int64_t>(status.st_size);
    // Seconds times 1e9 plus the nanosecond part gives one nanosecond count.
    modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000
        + static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    return true;
}

bool CCacheFileView::FindSection(QByteArrayView name, CByteCursor &cursor)
{
    if (!m_data)
        return false;
    const int count = static_cast<int>(m_sections.size());
    for (int k = 0; k < count; ++k) {
        // Walks the sections circularly, starting after the last one found. Example: with three
        // sections and m_lastFound 0, it tries 1, 2 and then 0.
        const int i = (m_lastFound + 1 + k) % count;
        const Section &section = m_sections[i];
        if (section.name != name)
            continue;
        // A recorded range lying outside the file's bytes is refused rather than handed out.
        if (section.begin < 0 || section.end < section.begin || section.end > m_size)
            return false;
        m_lastFound = i;
        cursor = CByteCursor(m_data + section.begin, m_data + section.end);
        return true;
    }
    return false;
}
