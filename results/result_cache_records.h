// What the stage text converter shares with the threads that parse its element lines in pieces:
// number scanning, the little-endian record bytes and the record of one point line.
#pragma once

#include "framework/files/token_file.h"
#include "results/result_cache_converter.h"

#include <QByteArrayView>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace cacherecords {

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Number scanning with the rules of a scanf conversion: blanks skipped, an optional sign, the
// longest number taken.
class Scanner
{
public:
    explicit Scanner(QByteArrayView text)
        : m_p(text.data())
        , m_end(text.data() + text.size())
    {
    }

    bool readInt(int &value)
    {
        skipBlanks();
        const char *p = m_p;
        bool negative = false;
        if (p < m_end && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        const char *digits = p;
        while (p + 1 < m_end && *p == '0' && unsigned(p[1] - '0') < 10)
            ++p;
        const char *significant = p;
        long long parsed = 0;
        // Eleven digits at most: more than an int holds, and far from overflowing the sum.
        while (p < m_end && unsigned(*p - '0') < 10 && p - significant < 11)
            parsed = parsed * 10 + (*p++ - '0');
        if (p == digits || (p < m_end && unsigned(*p - '0') < 10))
            return false;
        if (negative)
            parsed = -parsed;
        if (parsed < INT32_MIN || parsed > INT32_MAX)
            return false;
        value = int(parsed);
        m_p = p;
        return true;
    }

    bool readDouble(double &value)
    {
        skipBlanks();
        const char *start = m_p;
        if (m_p < m_end && *m_p == '+')
            ++start;
        const auto [end, error] = std::from_chars(start, m_end, value);
        if (error != std::errc())
            return false;
        m_p = end;
        return true;
    }

private:
    void skipBlanks()
    {
        while (m_p < m_end && isBlank(*m_p))
            ++m_p;
    }

    const char *m_p;
    const char *m_end;
};

// Little-endian record bytes collected for one write.
class RecordBuffer
{
public:
    RecordBuffer()
        : m_bytes(kCapacity)
    {
    }
    void putInt(std::int32_t value)
    {
        reserve(4);
        qToLittleEndian(value, m_bytes.data() + m_size);
        m_size += 4;
    }
    void putInt64(std::int64_t value)
    {
        reserve(8);
        qToLittleEndian(value, m_bytes.data() + m_size);
        m_size += 8;
    }
    void putDouble(double value)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &value, 8);
        reserve(8);
        qToLittleEndian(bits, m_bytes.data() + m_size);
        m_size += 8;
    }
    bool flushTo(CTokenFile &cache)
    {
        const bool ok = m_size == 0 || cache.WriteBytes(m_bytes.data(), qint64(m_size));
        m_size = 0;
        return ok;
    }
    size_t size() const { return m_size; }

    // Room for that many bytes in all, so that adding them allocates nothing (a thread that
    // fills the buffer then takes no memory of its own).
    void holdAtLeast(size_t total)
    {
        if (total > m_bytes.size())
            m_bytes.resize(total);
    }

private:
    // The converter flushes beyond 64 KiB; one element adds well under 1 KiB.
    static constexpr size_t kCapacity = 128 * 1024;
    void reserve(size_t bytes)
    {
        if (m_size + bytes > m_bytes.size())
            m_bytes.resize(std::max(m_bytes.size() * 2, m_size + bytes));
    }
    std::vector<char> m_bytes;
    size_t m_size = 0;
};

// The kinds whose point index is the mesh node the values belong to.
inline bool pointsAreNodes(int kind)
{
    return kind == kKindTriSolid || kind == kKindSolid || kind == kKindTriWater
        || kind == kKindWater || kind == kKindSpring;
}

// The record of one point line of an element; false, writing nothing, when the line names a node
// the model does not have (missing says which).
inline bool putPoint(QByteArrayView line, int values, bool nodePoints, const ResultMeshCounts &mesh,
                     RecordBuffer &out, int &missing)
{
    Scanner point(line);
    int index = -1;
    double v[5] = {0, 0, 0, 0, 0};
    const bool named = point.readInt(index);
    bool ok = named;
    for (int i = 0; ok && i < values; ++i)
        ok = point.readDouble(v[i]);
    if (!ok)
        std::fill(std::begin(v), std::end(v), 0.0);
    // A line without an index keeps -1; a node the line names must be the model's.
    if (nodePoints && named && !mesh.HasNode(index)) {
        missing = index;
        return false;
    }
    out.putInt(index);
    out.putInt(0); // padding, always zero
    for (int i = 0; i < values; ++i)
        out.putDouble(v[i]);
    return true;
}

} // namespace cacherecords
