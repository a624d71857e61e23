/*
 * Stores named sections in one file: an 11-byte magic and a 4-byte little-endian directory offset,
 * then the section data, then a directory of entries that each hold a section's offset and its
 * name. Open reads the directory for reading or appending. Appending copies every byte before the
 * old directory into a new SaveFile, keeps the old entries and adds new sections behind them.
 * BeginSection records the current write position, and Close writes the directory and patches its
 * offset into the header. FindSection locates a section by name, and may load it into memory for
 * Read, TakeLoaded and the typed readers, all little-endian.
 */
#include "framework/files/token_file.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr char kMagic[] = "DVTOKENFILE";
constexpr qint64 kMagicSize = 11;
// The header is the magic followed by the directory offset, which Close fills in.
constexpr qint64 kHeaderSize = kMagicSize + 4;
constexpr qint64 kChunkSize = 64 * 1024;
// Smallest directory entry: offset and name length.
constexpr qint64 kMinEntrySize = 8;

} // namespace

CTokenFile::CTokenFile() = default;

CTokenFile::~CTokenFile()
{
    Reset();
}

void CTokenFile::Reset()
{
    if (m_in.isOpen())
        m_in.close();
    if (m_out) {
        m_out->cancelWriting();
        m_out.reset();
    }
    m_outBuffer.clear();
    m_directory.clear();
    m_directoryOffset = 0;
    m_state = State::Closed;
    m_lastFound = -1;
    m_loaded = false;
    m_loadedSize = 0;
    m_readPosition = 0;
    m_fileSize = 0;
    m_position = 0;
    m_writeFailed = false;
    m_writingDirectory = false;
}

void CTokenFile::SetMaxFileSize(qint64 bytes)
{
    m_maxFileSize = std::clamp<qint64>(bytes, kHeaderSize, kMaxFileSize);
}

bool CTokenFile::Open(const QString &path, unsigned flags)
{
    Reset();
    // The low four bits select the mode; Open ignores the other bits.
    const unsigned mode = flags & 0xFu;
    if (mode != kModeRead && mode != kModeWrite && mode != kModeAppend)
        return false;

    if (mode == kModeRead || mode == kModeAppend) {
        m_in.setFileName(path);
        if (!m_in.open(QIODevice::ReadOnly))
            return false;
        // Every count, length and offset in the directory is checked against this size.
        m_fileSize = m_in.size();
        // Appending needs the old directory too: its entries stay in m_directory and are written
        // again by Close.
        if (!ReadDirectory()) {
            Reset();
            return false;
        }
        if (mode == kModeRead) {
            m_state = State::Reading;
            return true;
        }
    }

    m_out = std::make_unique<platform::SaveFile>(path);
    if (!m_out->open(QIODevice::WriteOnly)) {
        Reset();
        return false;
    }
    m_state = State::Writing;
    m_outBuffer.reserve(kChunkSize + 1024);
    if (mode == kModeWrite) {
        // A zero directory offset stays in a file that Close never finished, and ReadDirectory
        // refuses such a file.
        const char zero[4] = {0, 0, 0, 0};
        WriteRaw(kMagic, kMagicSize);
        WriteRaw(zero, 4);
    } else {
        // New sections go where the old directory was; the old data is carried over so that
        // the original file stays intact until Close puts the new one in its place.
        std::unique_ptr<char[]> chunk(new char[kChunkSize]);
        m_in.seek(0);
        // Only the bytes before the old directory are copied. m_position ends equal to
        // m_directoryOffset, so new sections start where the old directory began.
        for (qint64 left = m_directoryOffset; left > 0;) {
            const qint64 want = std::min(left, kChunkSize);
            if (!ReadFromFile(chunk.get(), want) || !WriteRaw(chunk.get(), want)) {
                Reset();
                return false;
            }
            left -= want;
        }
        m_in.close();
    }
    // A failed WriteRaw of the header only sets m_writeFailed, so the failure is checked here.
    if (m_writeFailed) {
        Reset();
        return false;
    }
    return true;
}

bool CTokenFile::ReadFromFile(void *buffer, qint64 count)
{
    // A short read counts as a failure.
    return m_in.read(static_cast<char *>(buffer), count) == count;
}

bool CTokenFile::ReadFileInt(std::int32_t &value)
{
    char bytes[4];
    if (!ReadFromFile(bytes, 4))
        return false;
    value = qFromLittleEndian<std::int32_t>(bytes);
    return true;
}

// Checks the magic and loads the directory. Every count, length and offset is checked against
// the file's size before it is used, so a damaged file is refused without large allocations.
bool CTokenFile::ReadDirectory()
{
    if (m_fileSize < kHeaderSize)
        return false;
    char header[kHeaderSize];
    if (!ReadFromFile(header, kHeaderSize) || std::memcmp(header, kMagic, kMagicSize) != 0)
        return false;
    // The offset is read as signed, so a negative value fails the check below.
    const qint64 directoryOffset = qFromLittleEndian<std::int32_t>(header + kMagicSize);
    // An offset of 0 is left by a writer that never finished.
    if (directoryOffset < kHeaderSize || directoryOffset > m_fileSize - 4)
        return false;
    if (!m_in.seek(directoryOffset))
        return false;

    std::int32_t count = 0;
    if (!ReadFileInt(count) || count < 0)
        return false;
    qint64 position = directoryOffset + 4;
    // Each entry needs at least 8 bytes: with a 100-byte file and entries starting at byte 60, a
    // count above 5 is refused.
    if (qint64(count) > (m_fileSize - position) / kMinEntrySize)
        return false;

    // At most 4096 entries are reserved up front, whatever the count claims.
    m_directory.reserve(std::min<qint64>(count, 4096));
    // Offsets must not decrease and must not pass the directory, so each section length that
    // FindSection computes is at least zero.
    std::int32_t previousOffset = static_cast<std::int32_t>(kHeaderSize);
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t offset = 0;
        std::int32_t nameLength = 0;
        if (!ReadFileInt(offset) || !ReadFileInt(nameLength))
            return false;
        position += kMinEntrySize;
        if (offset < previousOffset || offset > directoryOffset || nameLength < 0
            || nameLength > m_fileSize - position)
            return false;
        DirectoryEntry entry;
        entry.offset = offset;
        entry.name.resize(nameLength);
        if (!ReadFromFile(entry.name.data(), nameLength))
            return false;
        position += nameLength;
        previousOffset = offset;
        m_directory.push_back(std::move(entry));
    }
    m_directoryOffset = static_cast<std::int32_t>(directoryOffset);
    return true;
}

bool CTokenFile::Close()
{
    if (m_state == State::Reading) {
        Reset();
        return true;
    }
    if (m_state != State::Writing)
        return false;

    // Offsets are stored as 32-bit values, so the data must end within kMaxFileSize before the
    // directory is written.
    bool ok = FlushOutput() && m_position <= kMaxFileSize;
    if (ok) {
        const qint64 directoryOffset = m_position;
        // The directory itself is not held to the size limit: only offsets must fit.
        m_writingDirectory = true;
        WriteInt(static_cast<std::int32_t>(m_directory.size()));
        for (const DirectoryEntry &entry : m_directory) {
            WriteInt(entry.offset);
            WriteName(entry.name);
        }
        char offset[4];
        qToLittleEndian<std::int32_t>(static_cast<std::int32_t>(directoryOffset), offset);
        // The placeholder at byte 11 is overwritten only after the whole directory is flushed. The
        // file is committed only when every step succeeded; otherwise Reset cancels it.
        ok = FlushOutput() && m_out->seek(kMagicSize) && m_out->write(offset, 4) == 4
            && m_out->commit();
    }
    Reset();
    return ok;
}

bool CTokenFile::BeginSection(QByteArrayView name)
{
    if (m_state != State::Writing || m_writeFailed)
        return false;
    // The section holds whatever is written from here until the next BeginSection or Close.
    m_directory.push_back({name.toByteArray(), static_cast<std::int32_t>(m_position)});
    return true;
}

bool CTokenFile::FindSection(QByteArrayView name, bool load)
{
    m_loaded = false;
    m_loadedSize = 0;
    m_readPosition = 0;
    if (m_state != State::Reading)
        return false;
    const int count = static_cast<int>(m_directory.size());
    int found = -1;
    for (int k = 0; k < count; ++k) {
        // The search starts after the last match and wraps around, so sections sharing a name are
        // found in turn. With 5 entries and m_lastFound 2, the order is 3, 4, 0, 1, 2. An empty
        // directory skips the loop, so there is no division by zero.
        const int i = (m_lastFound + 1 + k) % count;
        if (m_directory[i].name == name) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return false;
    const qint64 offset = m_directory[found].offset;
    // The file is positioned even without loading, so that Read then streams the section from the
    // file.
    if (!m_in.seek(offset))
        return false;
    m_lastFound = found;
    if (!load)
        return true;

    // A section ends where the next one starts; the last one where the directory starts.
    const qint64 end = found + 1 < count ? m_directory[found + 1].offset : m_directoryOffset;
    const qint64 length = end - offset;
    // The load buffer only grows and is reused between sections; nothrow makes an oversized
    // section return false instead of throwing.
    if (length > m_sectionCapacity) {
        m_section.reset(new (std::nothrow) char[length]);
        m_sectionCapacity = m_section ? length : 0;
        if (!m_section)
            return false;
    }
    // A section of zero length reads nothing, so m_section may still be empty.
    if (length > 0 && !ReadFromFile(m_section.get(), length))
        return false;
    m_loaded = true;
    m_loadedSize = length;
    return true;
}

qint64 CTokenFile::Read(void *buffer, qint64 count)
{
    if (m_state != State::Reading || count <= 0)
        return 0;
    if (m_loaded) {
        // A loaded read returns all the bytes asked for or none, and reads nothing past the
        // section.
        if (count > m_loadedSize - m_readPosition)
            return 0;
        std::memcpy(buffer, m_section.get() + m_readPosition, count);
        m_readPosition += count;
        return count;
    }
    // An unloaded read can return fewer bytes and is not held to the section's end.
    return std::max<qint64>(0, m_in.read(static_cast<char *>(buffer), count));
}

const char *CTokenFile::TakeLoaded(qint64 count)
{
    // The pointer points into the load buffer and is valid until FindSection loads into it again.
    if (m_state != State::Reading || !m_loaded || count < 0
        || count > m_loadedSize - m_readPosition)
        return nullptr;
    const char *bytes = m_section.get() + m_readPosition;
    m_readPosition += count;
    return bytes;
}

bool CTokenFile::ReadByte(std::uint8_t &value)
{
    return Read(&value, 1) == 1;
}

bool CTokenFile::ReadShort(std::int16_t &value)
{
    char bytes[2];
    if (Read(bytes, 2) != 2)
        return false;
    value = qFromLittleEndian<std::int16_t>(bytes);
    return true;
}

bool CTokenFile::ReadInt(std::int32_t &value)
{
    char bytes[4];
    if (Read(bytes, 4) != 4)
        return false;
    value = qFromLittleEndian<std::int32_t>(bytes);
    return true;
}

bool CTokenFile::ReadDouble(double &value)
{
    char bytes[8];
    if (Read(bytes, 8) != 8)
        return false;
    const quint64 bits = qFromLittleEndian<quint64>(bytes);
    std::memcpy(&value, &bits, 8);
    return true;
}

bool CTokenFile::ReadName(QByteArray &name)
{
    std::int32_t length = 0;
    if (!ReadInt(length) || length < 0)
        return false;
    // The length is checked against the bytes that remain, so a damaged length allocates nothing
    // larger than the file.
    const qint64 available = m_loaded ? m_loadedSize - m_readPosition : m_fileSize - m_in.pos();
    if (length > available)
        return false;
    QByteArray text(length, Qt::Uninitialized);
    // Read returns 0 for a count of 0, so an empty name is accepted.
    if (Read(text.data(), length) != length && length > 0)
        return false;
    name = std::move(text);
    return true;
}

bool CTokenFile::FlushOutput()
{
    if (m_writeFailed || !m_out)
        return false;
    if (!m_outBuffer.isEmpty()) {
        if (m_out->write(m_outBuffer.constData(), m_outBuffer.size()) != m_outBuffer.size())
            m_writeFailed = true;
        m_outBuffer.clear();
    }
    return !m_writeFailed;
}

bool CTokenFile::WriteRaw(const void *buffer, qint64 count)
{
    if (m_state != State::Writing || m_writeFailed || count < 0)
        return false;
    // The limit is written as a subtraction so that a large count cannot overflow the comparison.
    if (!m_writingDirectory && count > m_maxFileSize - m_position) {
        m_writeFailed = true;
        return false;
    }
    const char *bytes = static_cast<const char *>(buffer);
    // Large writes first flush what is buffered, so the bytes stay in order, and then bypass the
    // buffer.
    if (count >= kChunkSize) {
        if (!FlushOutput())
            return false;
        if (m_out->write(bytes, count) != count) {
            m_writeFailed = true;
            return false;
        }
    } else {
        m_outBuffer.append(bytes, count);
        if (m_outBuffer.size() >= kChunkSize && !FlushOutput())
            return false;
    }
    // m_position counts every accepted byte, buffered or not, so it is the file offset of the next
    // byte and the offset BeginSection records.
    m_position += count;
    return true;
}

bool CTokenFile::WriteBytes(const void *buffer, qint64 count)
{
    return WriteRaw(buffer, count);
}

bool CTokenFile::WriteByte(std::uint8_t value)
{
    return WriteRaw(&value, 1);
}

bool CTokenFile::WriteShort(std::int16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    return WriteRaw(bytes, 2);
}

bool CTokenFile::WriteInt(std::int32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return WriteRaw(bytes, 4);
}

bool CTokenFile::WriteDouble(double value)
{
    quint64 bits = 0;
    // The double's bit pattern is stored little-endian, as ReadDouble expects.
    std::memcpy(&bits, &value, 8);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    return WriteRaw(bytes, 8);
}

bool CTokenFile::WriteName(QByteArrayView name)
{
    // The name's length is stored as a 32-bit value, so a longer name is refused.
    if (name.size() > std::numeric_limits<std::int32_t>::max())
        return false;
    return WriteInt(static_cast<std::int32_t>(name.size())) && WriteRaw(name.data(), name.size());
}
