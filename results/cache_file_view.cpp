#include "results/cache_file_view.h"

#include "framework/files/token_file.h"

#include <QtEndian>

#include <cstring>

#include <sys/mman.h>

bool CByteCursor::Skip(std::int64_t count)
{
    if (count < 0 || Remaining() < count)
        return false;
    m_position += count;
    return true;
}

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
    Close();
    // The token file checks the header and the directory against the file's size.
    CTokenFile directory;
    if (!directory.Open(path, CTokenFile::kModeRead))
        return false;
    const auto &entries = directory.GetDirectory();
    const std::int64_t directoryOffset = directory.GetDirectoryOffset();
    m_sections.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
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
    if (m_size < directoryOffset) {
        Close();
        return false;
    }
    if (m_size == 0) {
        m_data = reinterpret_cast<const unsigned char *>("");
        return true;
    }
    // The pages are mapped in one call, as every section is read right away.
    void *mapped = mmap(nullptr, static_cast<std::size_t>(m_size), PROT_READ,
                        MAP_PRIVATE | MAP_POPULATE, m_file.handle(), 0);
    if (mapped != MAP_FAILED) {
        m_data = static_cast<const unsigned char *>(mapped);
        m_mapped = true;
        return true;
    }
    m_buffer.resize(static_cast<std::size_t>(m_size));
    if (m_file.read(reinterpret_cast<char *>(m_buffer.data()), m_size) != m_size) {
        Close();
        return false;
    }
    m_data = m_buffer.data();
    return true;
}

void CCacheFileView::Close()
{
    if (m_mapped)
        munmap(const_cast<unsigned char *>(m_data), static_cast<std::size_t>(m_size));
    if (m_file.isOpen())
        m_file.close();
    m_data = nullptr;
    m_size = 0;
    m_mapped = false;
    m_buffer = {};
    m_sections.clear();
    m_lastFound = -1;
}

bool CCacheFileView::FindSection(QByteArrayView name, CByteCursor &cursor)
{
    if (!m_data)
        return false;
    const int count = static_cast<int>(m_sections.size());
    for (int k = 0; k < count; ++k) {
        const int i = (m_lastFound + 1 + k) % count;
        const Section &section = m_sections[i];
        if (section.name != name)
            continue;
        if (section.begin < 0 || section.end < section.begin || section.end > m_size)
            return false;
        m_lastFound = i;
        cursor = CByteCursor(m_data + section.begin, m_data + section.end);
        return true;
    }
    return false;
}
