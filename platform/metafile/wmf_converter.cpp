/*
 * Converts an enhanced metafile, as far as the records EmfWriter emits, into a placeable Windows
 * metafile. EmfReader gives reads over the source bytes, which callers guard with Has or a
 * record-size check. WmfBuilder collects the output records and mirrors the target's object table,
 * so each created object gets the index that playback will give it. EmfToWmf writes the mapping
 * records and four objects that stand in for the stock ones, walks the source records in order,
 * rewrites the ones it knows while mapping source slots to target indices, and lets Finish put the
 * headers in front.
 */
#include "platform/metafile/wmf_converter.h"

#include "platform/binary_bytes.h"
#include "platform/metafile/emf_writer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace platform {

namespace {

// Windows-metafile record functions.
enum Function : uint16_t {
    kEofFunction = 0x0000,
    kSaveDc = 0x001E,
    kSetBkMode = 0x0102,
    kSetMapMode = 0x0103,
    kSetPolyFillMode = 0x0106,
    kRestoreDc = 0x0127,
    kSelectObject = 0x012D,
    kSetTextAlign = 0x012E,
    kDeleteObject = 0x01F0,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kCreatePenIndirect = 0x02FA,
    kCreateFontIndirect = 0x02FB,
    kCreateBrushIndirect = 0x02FC,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kIntersectClipRect = 0x0416,
    kEllipse = 0x0418,
    kRectangle = 0x041B,
    kPolyPolygon = 0x0538,
    kExtTextOut = 0x0A32,
    kStretchDib = 0x0F43,
};

// Key of the placeable header that comes before the standard one.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

// Objects made at the start and never deleted, standing in for the stock objects of the
// enhanced metafile.
constexpr uint16_t kNullPenIndex = 0;
constexpr uint16_t kBlackPenIndex = 1;
constexpr uint16_t kNullBrushIndex = 2;
constexpr uint16_t kSystemFontIndex = 3;
constexpr uint16_t kFirstFreeIndex = 4;
// Capacity of the object table kept by WmfBuilder; a create beyond it fails the conversion.
constexpr int kMaxObjects = 64;

// Windows-metafile coordinates are 16-bit, so out-of-range values are pinned, not wrapped: 40000
// becomes 32767 and -40000 becomes -32768.
int16_t Clamp16(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, -32768, 32767));
}

// One character of the Windows code page; '?' for characters it lacks.
char ToCodePage(char16_t c)
{
    static const std::map<char16_t, unsigned char> kSpecials
        = {{0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85},
           {0x2020, 0x86}, {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A},
           {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92},
           {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97},
           {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C},
           {0x017E, 0x9E}, {0x0178, 0x9F}};
    // ASCII and U+00A0 to U+00FF keep their value as one byte, so U+00E9 becomes 0xE9; other
    // characters are looked up in the table, and anything not there, such as U+0080 to U+009F or a
    // CJK character, becomes '?'.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    const auto found = kSpecials.find(c);
    return found == kSpecials.end() ? '?' : char(found->second);
}

// Output side of the conversion: records accumulate in order, and Finish must be called last
// because it appends the end record and computes the header from the totals.
class WmfBuilder
{
public:
    void Add(uint16_t function, const QByteArray &params)
    {
        // Size in 16-bit words: 2 for the size itself, 1 for the function, then the parameters, so
        // params must have an even length; AddWord gives a 4-word record.
        const uint32_t words = uint32_t(3 + params.size() / 2);
        AppendLe32(m_records, words);
        AppendLe16(m_records, function);
        m_records.append(params);
        // The largest record goes into the header; it starts at 3, the size of the end record
        // Finish adds.
        m_maxRecord = std::max(m_maxRecord, words);
    }
    void AddWord(uint16_t function, uint16_t value)
    {
        QByteArray p;
        AppendLe16(p, value);
        Add(function, p);
    }
    // The lowest free object index, as playback assigns it; -1 when the table is full.
    int CreateIndex()
    {
        // Playback puts a new object in the lowest empty slot, so taking the lowest free index
        // here keeps the two tables in step, even after deletions.
        for (int i = 0; i < kMaxObjects; ++i)
            if (!m_used[size_t(i)]) {
                m_used[size_t(i)] = true;
                // The header's object count is the highest index ever used plus one, not the
                // number of objects alive.
                m_objects = std::max(m_objects, i + 1);
                return i;
            }
        return -1;
    }
    void FreeIndex(int index)
    {
        if (index >= 0 && index < kMaxObjects)
            m_used[size_t(index)] = false;
    }
    // The metafile behind its placeable header: the picture's bounds (width x height logical
    // units) and how many of them make an inch, which readers need to give it its size.
    QByteArray Finish(int width, int height, int unitsPerInch)
    {
        Add(kEofFunction, {});
        QByteArray out;
        AppendLe32(out, kPlaceableKey);
        AppendLe16(out, 0); // no handle
        AppendLe16(out, 0); // left
        AppendLe16(out, 0); // top
        AppendLe16(out, uint16_t(Clamp16(width)));
        AppendLe16(out, uint16_t(Clamp16(height)));
        AppendLe16(out, uint16_t(std::clamp(unitsPerInch, 1, 32767)));
        AppendLe32(out, 0); // reserved
        // XOR of the ten 16-bit words written so far, which make up the whole placeable header
        // before the checksum.
        uint16_t checksum = 0;
        for (qsizetype i = 0; i < out.size(); i += 2)
            checksum ^= ReadLe16(out, i);
        AppendLe16(out, checksum);
        AppendLe16(out, 1); // memory metafile
        AppendLe16(out, 9); // header words
        AppendLe16(out, 0x0300);
        // File size in words: the 9 header words plus all records, the end record included.
        AppendLe32(out, uint32_t(9 + m_records.size() / 2));
        // Then the object count, the largest record in words, and a zero parameter count.
        AppendLe16(out, uint16_t(m_objects));
        AppendLe32(out, m_maxRecord);
        AppendLe16(out, 0);
        out.append(m_records);
        return out;
    }

private:
    QByteArray m_records;
    uint32_t m_maxRecord = 3;
    int m_objects = 0;
    std::vector<bool> m_used = std::vector<bool>(kMaxObjects, false);
};

void AppendPoint16(QByteArray &p, int32_t x, int32_t y)
{
    AppendLe16(p, uint16_t(Clamp16(x)));
    AppendLe16(p, uint16_t(Clamp16(y)));
}

// Reads the enhanced metafile's records one by one, checking every count against the record.
class EmfReader
{
public:
    explicit EmfReader(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }
    // Whether size bytes starting at offset lie inside the data; the read helpers below rely on
    // this having been checked.
    bool Has(qsizetype offset, qsizetype size) const
    {
        return offset >= 0 && size >= 0 && offset + size <= m_bytes.size();
    }
    uint32_t U32(qsizetype offset) const { return ReadLe32(m_bytes, offset); }
    int32_t I32(qsizetype offset) const { return int32_t(ReadLe32(m_bytes, offset)); }
    uint16_t U16(qsizetype offset) const { return ReadLe16(m_bytes, offset); }
    QByteArray Mid(qsizetype offset, qsizetype size) const { return m_bytes.mid(offset, size); }
    qsizetype Size() const { return m_bytes.size(); }

private:
    // Holds only a reference, so the byte array must outlive the reader, as emfBytes does in
    // EmfToWmf.
    const QByteArray &m_bytes;
};

} // namespace

QByteArray EmfToWmf(const QByteArray &emfBytes, QString *error)
{
    // On failure the message goes to error when one is given, and the result is an empty array; on
    // success error is cleared after the loop.
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return QByteArray();
    };
    const EmfReader emf(emfBytes);
    // 88 bytes is the base header; the first record must be the header type, and the signature
    // sits at offset 40.
    if (!emf.Has(0, 88) || emf.U32(0) != emf::kHeader || emf.U32(40) != emf::kSignature)
        return fail(QStringLiteral("Not an enhanced metafile"));
    const uint32_t headerSize = emf.U32(4);
    // The header's own size, which is 108 with both extensions as EmfWriter writes it; records
    // start right after it.
    if (headerSize < 88 || !emf.Has(0, headerSize))
        return fail(QStringLiteral("Damaged metafile header"));

    WmfBuilder wmf;
    // Mapping mode 1, window origin 0,0, and an extent taken from the header's device size at
    // offsets 72 and 76; the parameters go in reverse order, height before width.
    wmf.AddWord(kSetMapMode, 1);
    QByteArray p;
    AppendLe16(p, 0);
    AppendLe16(p, 0);
    wmf.Add(kSetWindowOrg, p);
    p.clear();
    AppendLe16(p, uint16_t(Clamp16(emf.I32(76))));
    AppendLe16(p, uint16_t(Clamp16(emf.I32(72))));
    wmf.Add(kSetWindowExt, p);

    // The stand-ins for the stock objects.
    p.clear();
    // Each CreateIndex call comes before its create record and takes indices 0 to 3 in turn,
    // matching kNullPenIndex through kSystemFontIndex, which indexOfHandle relies on; a pen is a
    // style, a width point and a colour, here the null style with width 0.
    AppendLe16(p, emf::kPenNull);
    AppendPoint16(p, 0, 0);
    AppendLe32(p, 0);
    wmf.CreateIndex();
    wmf.Add(kCreatePenIndirect, p);
    p.clear();
    AppendLe16(p, emf::kPenSolid);
    // A solid black pen one unit wide.
    AppendPoint16(p, 1, 0);
    AppendLe32(p, 0);
    wmf.CreateIndex();
    wmf.Add(kCreatePenIndirect, p);
    p.clear();
    // Brush layout: 16-bit style, 32-bit colour, 16-bit hatch.
    AppendLe16(p, emf::kBrushNull);
    AppendLe32(p, 0);
    AppendLe16(p, 0);
    wmf.CreateIndex();
    wmf.Add(kCreateBrushIndirect, p);
    p.clear();
    // A font 12 pixels high with zero width, escapement and orientation, weight 400, eight zero
    // byte fields, and the face name padded to 8 bytes with its terminating zero.
    AppendLe16(p, uint16_t(-12));
    p.append(QByteArray(6, '\0'));
    AppendLe16(p, 400);
    p.append(QByteArray(8, '\0'));
    p.append("Arial", 5);
    p.append(QByteArray(3, '\0'));
    wmf.CreateIndex();
    wmf.Add(kCreateFontIndirect, p);

    std::map<uint32_t, int> slots; // enhanced-metafile slot -> object index
    auto indexOfHandle = [&](uint32_t handle) -> int {
        switch (handle) {
        case emf::kStockNullPen:
            return kNullPenIndex;
        case emf::kStockBlackPen:
            return kBlackPenIndex;
        case emf::kStockNullBrush:
            return kNullBrushIndex;
        case emf::kStockSystemFont:
            return kSystemFontIndex;
        default: {
            const auto found = slots.find(handle);
            return found == slots.end() ? -1 : found->second;
        }
        }
    };
    auto createInSlot = [&](uint32_t slot, uint16_t function, const QByteArray &params) {
        // Slot 0 is the metafile itself, handles from kStockObject up are stock objects, and a
        // slot still in use would lose its index; each of these, like a full table, returns false,
        // which the callers report as too many objects.
        if (slot == 0 || slot >= emf::kStockObject || slots.count(slot))
            return false;
        const int index = wmf.CreateIndex();
        if (index < 0)
            return false;
        slots[slot] = index;
        wmf.Add(function, params);
        return true;
    };

    // Walk the records until the end record; a file without one runs off the data and fails as cut
    // short.
    qsizetype offset = headerSize;
    bool ended = false;
    while (!ended) {
        if (!emf.Has(offset, 8))
            return fail(QStringLiteral("Metafile cut short"));
        const uint32_t type = emf.U32(offset);
        const uint32_t size = emf.U32(offset + 4);
        // Each record must hold at least its 8-byte prefix, be a multiple of four and lie wholly
        // inside the data; the body checks below then only compare against bodySize.
        if (size < 8 || size % 4 || !emf.Has(offset, size))
            return fail(QStringLiteral("Damaged metafile record"));
        const qsizetype body = offset + 8;
        const qsizetype bodySize = size - 8;
        auto need = [&](qsizetype bytes) { return bodySize >= bytes; };
        p.clear();
        switch (type) {
        case emf::kEof:
            ended = true;
            break;
        case emf::kSetMapMode:
        case emf::kSetBkMode:
        case emf::kSetPolyFillMode:
        case emf::kSetTextAlign:
            if (!need(4))
                return fail(QStringLiteral("Damaged metafile record"));
            // Mode values are 32-bit in the source and keep only their low 16 bits here.
            wmf.AddWord(type == emf::kSetMapMode         ? kSetMapMode
                            : type == emf::kSetBkMode    ? kSetBkMode
                            : type == emf::kSetTextAlign ? kSetTextAlign
                                                         : kSetPolyFillMode,
                        uint16_t(emf.U32(body)));
            break;
        case emf::kSetTextColor:
            if (!need(4))
                return fail(QStringLiteral("Damaged metafile record"));
            AppendLe32(p, emf.U32(body));
            wmf.Add(kSetTextColor, p);
            break;
        case emf::kSaveDc:
            wmf.Add(kSaveDc, {});
            break;
        case emf::kRestoreDc:
            // -1 restores the most recently saved state, as the writer's RestoreDc asks.
            wmf.AddWord(kRestoreDc, uint16_t(-1));
            break;
        case emf::kIntersectClipRect:
            if (!need(16))
                return fail(QStringLiteral("Damaged metafile record"));
            // The source order is left, top, right, bottom; the target takes the values in
            // reverse: bottom, right, top, left.
            AppendLe16(p, uint16_t(Clamp16(emf.I32(body + 12))));
            AppendLe16(p, uint16_t(Clamp16(emf.I32(body + 8))));
            AppendLe16(p, uint16_t(Clamp16(emf.I32(body + 4))));
            AppendLe16(p, uint16_t(Clamp16(emf.I32(body))));
            wmf.Add(kIntersectClipRect, p);
            break;
        case emf::kCreatePen:
            if (!need(20))
                return fail(QStringLiteral("Damaged metafile record"));
            // Source body: slot, style, width point (x, y) and colour; only the width's x is kept,
            // with y set to 0.
            AppendLe16(p, uint16_t(emf.U32(body + 4)));
            AppendPoint16(p, emf.I32(body + 8), 0);
            AppendLe32(p, emf.U32(body + 16));
            if (!createInSlot(emf.U32(body), kCreatePenIndirect, p))
                return fail(QStringLiteral("Too many metafile objects"));
            break;
        case emf::kCreateBrushIndirect:
            if (!need(16))
                return fail(QStringLiteral("Damaged metafile record"));
            // Source body: slot, style, colour, hatch; style and hatch shrink to 16 bits.
            AppendLe16(p, uint16_t(emf.U32(body + 4)));
            AppendLe32(p, emf.U32(body + 8));
            AppendLe16(p, uint16_t(emf.U32(body + 12)));
            if (!createInSlot(emf.U32(body), kCreateBrushIndirect, p))
                return fail(QStringLiteral("Too many metafile objects"));
            break;
        case emf::kExtCreateFontIndirectW: {
            // The slot plus the 92 fixed bytes of the font: five 32-bit fields, eight byte fields
            // and a 32-unit face name.
            if (!need(4 + 92))
                return fail(QStringLiteral("Damaged metafile record"));
            const qsizetype font = body + 4;
            // Height, width, escapement, orientation and weight become 16-bit values.
            for (int i = 0; i < 5; ++i)
                AppendLe16(p, uint16_t(Clamp16(emf.I32(font + 4 * i))));
            // The eight byte fields, italic through pitch and family, are copied as they are.
            p.append(emf.Mid(font + 20, 8));
            QByteArray face;
            // The face ends at its first zero or after 32 units; it is converted to single bytes,
            // cut to 31, zero-terminated and padded to an even length, so "Arial" takes 6 bytes
            // and a 7-letter name 8.
            for (int i = 0; i < 32; ++i) {
                const char16_t c = emf.U16(font + 28 + 2 * i);
                if (c == 0)
                    break;
                face.append(ToCodePage(c));
            }
            face.truncate(31);
            face.append('\0');
            if (face.size() % 2)
                face.append('\0');
            p.append(face);
            if (!createInSlot(emf.U32(body), kCreateFontIndirect, p))
                return fail(QStringLiteral("Too many metafile objects"));
            break;
        }
        case emf::kSelectObject: {
            if (!need(4))
                return fail(QStringLiteral("Damaged metafile record"));
            // Selecting an unknown handle writes nothing.
            const int index = indexOfHandle(emf.U32(body));
            if (index >= 0)
                wmf.AddWord(kSelectObject, uint16_t(index));
            break;
        }
        case emf::kDeleteObject: {
            if (!need(4))
                return fail(QStringLiteral("Damaged metafile record"));
            const auto found = slots.find(emf.U32(body));
            if (found != slots.end()) {
                wmf.AddWord(kDeleteObject, uint16_t(found->second));
                wmf.FreeIndex(found->second);
                slots.erase(found);
            }
            break;
        }
        case emf::kRectangle:
        case emf::kEllipse:
            if (!need(16))
                return fail(QStringLiteral("Damaged metafile record"));
            // Same reversal as the clip rectangle: bottom, right, top, left.
            AppendLe16(p, uint16_t(Clamp16(emf.I32(body + 12))));
            AppendLe16(p, uint16_t(Clamp16(emf.I32(body + 8))));
            AppendLe16(p, uint16_t(Clamp16(emf.I32(body + 4))));
            AppendLe16(p, uint16_t(Clamp16(emf.I32(body))));
            wmf.Add(type == emf::kRectangle ? kRectangle : kEllipse, p);
            break;
        case emf::kPolyPolygon:
        case emf::kPolyPolyline: {
            if (!need(24))
                return fail(QStringLiteral("Damaged metafile record"));
            // Body: bounds (16 bytes), list count, point count, then the counts and the points.
            const uint32_t lists = emf.U32(body + 16);
            const uint32_t points = emf.U32(body + 20);
            const qsizetype countsAt = body + 24;
            // The sums are 64-bit, so huge counts cannot wrap past the check: 2 lists of 4 points
            // need 8 + 64 bytes after the first 24.
            if (qint64(lists) * 4 + qint64(points) * 8 > bodySize - 24)
                return fail(QStringLiteral("Damaged metafile record"));
            std::vector<uint32_t> counts;
            uint64_t total = 0;
            for (uint32_t i = 0; i < lists; ++i) {
                counts.push_back(emf.U32(countsAt + 4 * i));
                total += counts.back();
            }
            // The counts must add up to the point count, so the point reads below stay inside the
            // checked area.
            if (total != points)
                return fail(QStringLiteral("Damaged metafile record"));
            qsizetype at = countsAt + 4 * qsizetype(lists);
            // Several polygons go into one PolyPolygon record, so they are filled together; a
            // single polygon, and each polyline list, becomes its own Polygon or Polyline record
            // with its count and points.
            if (type == emf::kPolyPolygon && lists > 1) {
                AppendLe16(p, uint16_t(std::min<uint32_t>(lists, 0xFFFF)));
                for (const uint32_t n : counts)
                    AppendLe16(p, uint16_t(std::min<uint32_t>(n, 0xFFFF)));
                for (uint32_t i = 0; i < points; ++i, at += 8)
                    AppendPoint16(p, emf.I32(at), emf.I32(at + 4));
                wmf.Add(kPolyPolygon, p);
                break;
            }
            for (const uint32_t n : counts) {
                QByteArray one;
                AppendLe16(one, uint16_t(std::min<uint32_t>(n, 0xFFFF)));
                for (uint32_t i = 0; i < n; ++i, at += 8)
                    AppendPoint16(one, emf.I32(at), emf.I32(at + 4));
                wmf.Add(type == emf::kPolyPolygon ? kPolygon : kPolyline, one);
            }
            break;
        }
        case emf::kExtTextOutW: {
            if (!need(68))
                return fail(QStringLiteral("Damaged metafile record"));
            // Body offsets: reference point at 28 and 32, character count at 36, string offset at
            // 40, advances offset at 64; both offsets count from the record's start, which is why
            // offset is added when reading.
            const int32_t x = emf.I32(body + 28);
            const int32_t y = emf.I32(body + 32);
            const uint32_t chars = emf.U32(body + 36);
            const uint32_t stringAt = emf.U32(body + 40);
            const uint32_t dxAt = emf.U32(body + 64);
            // The string and the advances must fit inside the record; a zero advances offset means
            // there are none.
            if (qint64(stringAt) + 2 * qint64(chars) > size
                || (dxAt && qint64(dxAt) + 4 * qint64(chars) > size))
                return fail(QStringLiteral("Damaged metafile record"));
            // Target order: y, x, a character count of at most 0x7FFF, options 0, the single-byte
            // string padded to an even length, then one 16-bit advance per character when the
            // source has them.
            AppendLe16(p, uint16_t(Clamp16(y)));
            AppendLe16(p, uint16_t(Clamp16(x)));
            AppendLe16(p, uint16_t(std::min<uint32_t>(chars, 0x7FFF)));
            AppendLe16(p, 0);
            QByteArray text;
            for (uint32_t i = 0; i < chars && i < 0x7FFF; ++i)
                text.append(ToCodePage(emf.U16(offset + stringAt + 2 * i)));
            if (text.size() % 2)
                text.append('\0');
            p.append(text);
            for (uint32_t i = 0; dxAt && i < chars && i < 0x7FFF; ++i)
                AppendLe16(p, uint16_t(Clamp16(emf.I32(offset + dxAt + 4 * i))));
            wmf.Add(kExtTextOut, p);
            break;
        }
        case emf::kStretchDiBits: {
            if (!need(72))
                return fail(QStringLiteral("Damaged metafile record"));
            // Source body offsets: destination x and y at 16 and 20, source x, y, width and height
            // at 24 to 36, info and pixel offsets and sizes at 40 to 52, usage at 56, raster
            // operation at 60, destination size at 64 and 68.
            const uint32_t infoAt = emf.U32(body + 40);
            const uint32_t infoSize = emf.U32(body + 44);
            const uint32_t bitsAt = emf.U32(body + 48);
            const uint32_t bitsSize = emf.U32(body + 52);
            // Both the info header and the pixels must lie inside the record; their offsets count
            // from the record's start.
            if (qint64(infoAt) + infoSize > size || qint64(bitsAt) + bitsSize > size)
                return fail(QStringLiteral("Damaged metafile record"));
            AppendLe32(p, emf.U32(body + 60)); // raster operation
            // Then usage, followed by the source rectangle and the destination rectangle, each
            // written height, width, y, x, the reverse of the source order.
            AppendLe16(p, uint16_t(emf.U32(body + 56)));
            AppendLe16(p, uint16_t(Clamp16(emf.I32(body + 36)))); // source height
            AppendLe16(p, uint16_t(Clamp16(emf.I32(body + 32)))); // source width
            AppendLe16(p, uint16_t(Clamp16(emf.I32(body + 28))));
            AppendLe16(p, uint16_t(Clamp16(emf.I32(body + 24))));
            AppendLe16(p, uint16_t(Clamp16(emf.I32(body + 68)))); // target height
            AppendLe16(p, uint16_t(Clamp16(emf.I32(body + 64)))); // target width
            AppendLe16(p, uint16_t(Clamp16(emf.I32(body + 20))));
            AppendLe16(p, uint16_t(Clamp16(emf.I32(body + 16))));
            // The info header and pixels are copied as they are, and the whole is padded to an
            // even length because record sizes count words.
            p.append(emf.Mid(offset + infoAt, infoSize));
            p.append(emf.Mid(offset + bitsAt, bitsSize));
            if (p.size() % 2)
                p.append('\0');
            wmf.Add(kStretchDib, p);
            break;
        }
        default:
            break; // records this converter does not know are left out
        }
        // Records are stepped over by their own size, so unknown ones are skipped intact.
        offset += size;
    }
    if (error)
        error->clear();
    // The picture's size in pixels and its resolution, from the reference device (the picture
    // itself) and its size in micrometres, or failing those from the frame in 0.01 mm.
    const int width = std::max(1, emf.I32(72));
    const int height = std::max(1, emf.I32(76));
    // The width in micrometres sits at offset 100, present only in headers of 108 bytes or more;
    // failing that, the frame's right minus left (offsets 32 and 24) in 0.01 mm, times 10.
    double widthMicrometres = headerSize >= 108 ? emf.I32(100) : 0.0;
    if (widthMicrometres <= 0)
        widthMicrometres = (emf.I32(32) - emf.I32(24)) * 10.0;
    // Logical units per inch from pixels over micrometres: 960 pixels over 254000 micrometres
    // gives 96; with no usable size, 96.
    const int unitsPerInch
        = widthMicrometres > 0 ? int(std::lround(width * 25400.0 / widthMicrometres)) : 96;
    // The placeable bounds are the picture's size in pixels, the same size used for the window
    // extent at the start.
    return wmf.Finish(width, height, unitsPerInch);
}

} // namespace platform
