// A stage cache file opened for reading in one piece: the token file's directory names the
// sections, and the file's bytes are mapped into memory once (or, where mapping fails, read in
// one call), so that every section is parsed in place without being copied.
#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <vector>

// Reads little-endian values from a byte range; every read fails at the end of the range.
class CByteCursor
{
public:
    CByteCursor() = default;
    CByteCursor(const unsigned char *begin, const unsigned char *end)
        : m_position(begin)
        , m_end(end)
    {
    }

    std::int64_t Remaining() const { return m_end - m_position; }
    const unsigned char *Position() const { return m_position; }
    const unsigned char *End() const { return m_end; }
    bool ReadInt(std::int32_t &value)
    {
        if (Remaining() < 4)
            return false;
        value = qFromLittleEndian<std::int32_t>(m_position);
        m_position += 4;
        return true;
    }
    bool ReadInt64(std::int64_t &value)
    {
        if (Remaining() < 8)
            return false;
        value = qFromLittleEndian<std::int64_t>(m_position);
        m_position += 8;
        return true;
    }
    bool ReadDouble(double &value)
    {
        if (Remaining() < 8)
            return false;
        value = qFromLittleEndian<double>(m_position);
        m_position += 8;
        return true;
    }
    bool Skip(std::int64_t count);
    // The next count bytes, consumed; null (nothing consumed) when fewer are left.
    const unsigned char *Take(std::int64_t count);

private:
    const unsigned char *m_position = nullptr;
    const unsigned char *m_end = nullptr;
};

class CCacheFileView
{
public:
    CCacheFileView() = default;
    ~CCacheFileView();
    CCacheFileView(const CCacheFileView &) = delete;
    CCacheFileView &operator=(const CCacheFileView &) = delete;

    // False when the file cannot be opened or is no complete token file.
    bool Open(const QString &path);
    void Close();
    bool IsOpen() const { return m_data != nullptr; }

    // The section's bytes (up to the next section or the directory); false when the file has no
    // section of the name. Sections are searched from the one after the last found, as they are
    // written, so reading in written order finds each at once.
    bool FindSection(QByteArrayView name, CByteCursor &cursor);
    // Gives back the memory of the whole pages between the two positions of the file's bytes,
    // which the caller has read and will not read again (a later read would still see them):
    // a reader walking a large section keeps only what it has yet to read. Safe beside readers
    // of other pages.
    void Release(const unsigned char *begin, const unsigned char *end) const;
    // Whether ReadBytes reads from the file (it does for a mapped file).
    bool CanReadBytes() const { return m_mapped; }
    // The open file's size and modification time (nanoseconds), which change when the file is
    // written again; false when the file is not open.
    bool GetIdentity(std::int64_t &size, std::int64_t &modified) const;
    // Copies up to count of the file's bytes from the position `at` of its bytes into `into`
    // straight from the file, without touching the mapping's pages; returns how many were
    // copied (fewer at the file's end, 0 on a read error). Safe beside other readers.
    std::int64_t ReadBytes(const unsigned char *at, unsigned char *into, std::int64_t count) const;

private:
    struct Section
    {
        QByteArray name;
        std::int64_t begin = 0;
        std::int64_t end = 0;
    };

    QFile m_file;
    const unsigned char *m_data = nullptr;
    std::int64_t m_size = 0;
    bool m_mapped = false;
    std::vector<unsigned char> m_buffer; // the file's bytes where it could not be mapped
    std::vector<Section> m_sections;
    int m_lastFound = -1;
};
