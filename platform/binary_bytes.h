// Little-endian numbers appended to and read from byte arrays, for the binary file formats the
// platform layer writes (metafiles, AVI).
#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace platform {

inline void AppendLe16(QByteArray &bytes, uint16_t value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

inline void AppendLe32(QByteArray &bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xFF));
}

inline void AppendLe64(QByteArray &bytes, uint64_t value)
{
    AppendLe32(bytes, uint32_t(value));
    AppendLe32(bytes, uint32_t(value >> 32));
}

inline void AppendFloat(QByteArray &bytes, float value)
{
    uint32_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    AppendLe32(bytes, raw);
}

inline void AppendFourCc(QByteArray &bytes, const char *code)
{
    bytes.append(code, 4);
}

// Overwrites four bytes at the offset (which must lie inside the array).
inline void PutLe32(QByteArray &bytes, qsizetype offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// Reads at the offset; the caller checks that the bytes are there.
inline uint16_t ReadLe16(const QByteArray &bytes, qsizetype offset)
{
    return uint16_t(uint8_t(bytes[offset]) | (uint8_t(bytes[offset + 1]) << 8));
}

inline uint32_t ReadLe32(const QByteArray &bytes, qsizetype offset)
{
    return uint32_t(ReadLe16(bytes, offset)) | (uint32_t(ReadLe16(bytes, offset + 2)) << 16);
}

} // namespace platform
