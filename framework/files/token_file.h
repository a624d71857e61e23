#pragma once

// A binary container of named sections of little-endian data, with a directory of section names
// and offsets at the end:
//
//     "DVTOKENFILE" | directory offset (int32) | section data ... | count | (offset, name) ...
//
// Writing appends sections one after another and writes the directory on Close; the file appears
// under its name only then (an unfinished write leaves the old file untouched). Reading loads
// and checks the directory on Open and pulls one whole section into memory with FindSection;
// typed reads are then served from memory and fail at the section's end.
//
// Every CTokenFile is owned by one thread: the object keeps unguarded state (file position,
// loaded section). Threads that read or write token files at the same time each use their own
// objects, also for the same path.
//
// Offsets are 32-bit as the format has them: a write that would carry the file past 2 GB fails
// and Close then reports failure without producing the file.

#include "platform/save_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CTokenFile
{
public:
    // Open modes, as the low four bits of the flags.
    static constexpr unsigned kModeRead = 0;
    static constexpr unsigned kModeWrite = 1;
    static constexpr unsigned kModeAppend = 4;
    static constexpr qint64 kMaxFileSize = 0x7FFFFFFF;

    struct DirectoryEntry
    {
        QByteArray name;
        std::int32_t offset = 0;
    };

    CTokenFile();
    // Discards a write that was not closed.
    ~CTokenFile();
    CTokenFile(const CTokenFile &) = delete;
    CTokenFile &operator=(const CTokenFile &) = delete;

    // Read (0): loads the directory. Write (1): starts a new file. Append (4): keeps the
    // sections of an existing file and adds new ones. Any other mode fails.
    bool Open(const QString &path, unsigned flags);
    // Writing: writes the directory and puts the file in place; false when any write failed.
    // Reading: closes the file.
    bool Close();
    bool IsOpen() const { return m_state != State::Closed; }

    // Writing: starts a section at the current end of the data.
    bool BeginSection(QByteArrayView name);
    // Positions at the section's data; with load, reads the whole section into memory. Sections
    // are searched from the one after the last found, so reading in written order is fast.
    bool FindSection(QByteArrayView name, bool load);

    // With a loaded section: count bytes from memory, or 0 (nothing moved) when fewer are left.
    // Otherwise: from the file. Returns the number of bytes read.
    qint64 Read(void *buffer, qint64 count);
    // With a loaded section: its next count bytes, consumed, where they lie in memory (valid
    // until the next FindSection or Close); null (nothing moved) when fewer are left or no
    // section is loaded.
    const char *TakeLoaded(qint64 count);
    bool ReadByte(std::uint8_t &value);
    bool ReadShort(std::int16_t &value);
    bool ReadInt(std::int32_t &value);
    bool ReadDouble(double &value);
    bool ReadName(QByteArray &name);

    bool WriteBytes(const void *buffer, qint64 count);
    bool WriteByte(std::uint8_t value);
    bool WriteShort(std::int16_t value);
    bool WriteInt(std::int32_t value);
    bool WriteDouble(double value);
    bool WriteName(QByteArrayView name);

    const std::vector<DirectoryEntry> &GetDirectory() const { return m_directory; }
    std::int32_t GetDirectoryOffset() const { return m_directoryOffset; }
    // Bytes of the loaded section still to be read; 0 when none is loaded.
    qint64 GetLoadedRemaining() const { return m_loaded ? m_loadedSize - m_readPosition : 0; }

    // Lowers the size limit of written files (at most kMaxFileSize); for callers with a smaller
    // budget and for tests of the limit.
    void SetMaxFileSize(qint64 bytes);

private:
    enum class State { Closed, Reading, Writing };

    void Reset();
    bool ReadDirectory();
    bool FlushOutput();
    bool WriteRaw(const void *buffer, qint64 count);
    bool ReadFromFile(void *buffer, qint64 count);
    bool ReadFileInt(std::int32_t &value);

    std::vector<DirectoryEntry> m_directory;
    std::int32_t m_directoryOffset = 0;
    State m_state = State::Closed;
    int m_lastFound = -1;

    QFile m_in;
    qint64 m_fileSize = 0;
    std::unique_ptr<char[]> m_section; // the loaded section; reused between sections
    qint64 m_sectionCapacity = 0;
    qint64 m_loadedSize = 0;
    qint64 m_readPosition = 0;
    bool m_loaded = false;

    std::unique_ptr<platform::SaveFile> m_out;
    QByteArray m_outBuffer;
    qint64 m_position = 0; // logical end of the data written so far
    qint64 m_maxFileSize = kMaxFileSize;
    bool m_writeFailed = false;
    bool m_writingDirectory = false;
};
