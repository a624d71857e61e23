/*
 * Serializes EMF records into a growing byte array: each public call builds a little-endian body
 * and hands it to AddRecord, which prefixes the record type and total size and counts the record.
 * Points and rectangles are written as 32-bit values and strings as UTF-16. The header is written
 * only in Finish, because it needs the final byte length and record count, so every drawing call
 * must come before it. Finish is const, so it can be called more than once.
 */
#include "platform/metafile/emf_writer.h"

#include "platform/binary_bytes.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The 88-byte base header, plus 12 bytes for the pixel-format extension and 8 for the size in
// micrometres; the description text starts right after, at this offset.
constexpr int kHeaderSize = 108; // the header with both extensions
constexpr uint32_t kEmfVersion = 0x00010000;
constexpr uint32_t kGraphicsModeCompatible = 1;
constexpr uint32_t kDibRgbColours = 0;
constexpr uint32_t kSourceCopy = 0x00CC0020;
// Bytes in the font part of an extended-font record, counted after the slot: the face-name layout
// plus the zeroed fields that follow it.
constexpr int kLogFontPanoseSize = 320;

// Writes right() and bottom(), which are inclusive in QRect, so QRect(0, 0, 10, 5) is written as
// 0, 0, 9, 4.
void AppendRect(QByteArray &bytes, const QRect &rect)
{
    AppendLe32(bytes, uint32_t(rect.left()));
    AppendLe32(bytes, uint32_t(rect.top()));
    AppendLe32(bytes, uint32_t(rect.right()));
    AppendLe32(bytes, uint32_t(rect.bottom()));
}

void AppendPoint(QByteArray &bytes, QPoint point)
{
    AppendLe32(bytes, uint32_t(point.x()));
    AppendLe32(bytes, uint32_t(point.y()));
}

void AppendUtf16(QByteArray &bytes, const QString &text)
{
    for (const QChar c : text)
        AppendLe16(bytes, c.unicode());
}

void PadToFour(QByteArray &bytes)
{
    while (bytes.size() % 4)
        bytes.append('\0');
}

} // namespace

// The size field counts the 8 bytes of type and size as well as the body, so a one-value record is
// 12 bytes. Every body built in this file has a length that is a multiple of four, which the
// converter's reader demands.
void EmfWriter::AddRecord(uint32_t type, const QByteArray &body)
{
    AppendLe32(m_bytes, type);
    AppendLe32(m_bytes, uint32_t(8 + body.size()));
    m_bytes.append(body);
    ++m_records;
}

void EmfWriter::AddValue(uint32_t type, uint32_t value)
{
    QByteArray body;
    AppendLe32(body, value);
    AddRecord(type, body);
}

void EmfWriter::AddBox(uint32_t type, const QRect &box)
{
    QByteArray body;
    AppendRect(body, box);
    AddRecord(type, body);
}

void EmfWriter::CreatePen(uint32_t slot, uint32_t style, int width, emf::ColorRef colour)
{
    QByteArray body;
    AppendLe32(body, slot);
    AppendLe32(body, style);
    // A negative width is written as zero; the zero after it is the unused vertical part of the
    // width point.
    AppendLe32(body, uint32_t(std::max(width, 0)));
    AppendLe32(body, 0);
    AppendLe32(body, colour);
    AddRecord(emf::kCreatePen, body);
}

void EmfWriter::CreateBrush(uint32_t slot, uint32_t style, emf::ColorRef colour, uint32_t hatch)
{
    QByteArray body;
    AppendLe32(body, slot);
    AppendLe32(body, style);
    AppendLe32(body, colour);
    AppendLe32(body, hatch);
    AddRecord(emf::kCreateBrushIndirect, body);
}

void EmfWriter::CreateFont(uint32_t slot, const emf::Font &font)
{
    QByteArray body;
    AppendLe32(body, slot);
    // Where the font part starts, so the zero fill below can bring it to exactly
    // kLogFontPanoseSize bytes whatever the face length.
    const qsizetype start = body.size();
    AppendLe32(body, uint32_t(font.height));
    AppendLe32(body, 0); // width: the face's own
    AppendLe32(body, uint32_t(font.escapement));
    // The same angle is written as both escapement and orientation, so the characters turn with
    // the baseline.
    AppendLe32(body, uint32_t(font.escapement));
    AppendLe32(body, uint32_t(font.weight));
    body.append(char(font.italic ? 1 : 0));
    body.append(char(font.underline ? 1 : 0));
    body.append(char(font.strikeOut ? 1 : 0));
    body.append(char(1)); // DEFAULT_CHARSET
    body.append(char(0)); // OUT_DEFAULT_PRECIS
    body.append(char(0)); // CLIP_DEFAULT_PRECIS
    body.append(char(0)); // DEFAULT_QUALITY
    body.append(char(0)); // DEFAULT_PITCH | FF_DONTCARE
    // At most 31 UTF-16 units, then zeros up to 32 units (64 bytes), which always leaves a
    // terminating zero: a 5-character face gets 54 zero bytes.
    QString face = font.face.left(31);
    AppendUtf16(body, face);
    body.append(QByteArray(2 * (32 - face.size()), '\0'));
    // The rest of the panose form (full name, style, version, ...) stays zero.
    body.append(QByteArray(kLogFontPanoseSize - (body.size() - start), '\0'));
    AddRecord(emf::kExtCreateFontIndirectW, body);
}

void EmfWriter::PolyPolygon(const std::vector<std::vector<QPoint>> &polygons)
{
    AddPolyRecord(emf::kPolyPolygon, polygons);
}

void EmfWriter::PolyPolyline(const std::vector<std::vector<QPoint>> &polylines)
{
    AddPolyRecord(emf::kPolyPolyline, polylines);
}

void EmfWriter::AddPolyRecord(uint32_t type, const std::vector<std::vector<QPoint>> &lists)
{
    // Lists of fewer than two points are dropped before anything is counted, so the counts and
    // bounds describe only what is written; when none remain, no record is added.
    std::vector<const std::vector<QPoint> *> kept;
    for (const auto &list : lists)
        if (list.size() >= 2)
            kept.push_back(&list);
    if (kept.empty())
        return;
    // Inclusive bounds over all kept points: (0,0), (10,5) and (3,-2) give left 0, top -2, right
    // 10, bottom 5.
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    uint32_t total = 0;
    for (const auto *list : kept) {
        total += uint32_t(list->size());
        for (const QPoint p : *list) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
    }
    QByteArray body;
    AppendRect(body, QRect(QPoint(left, top), QPoint(right, bottom)));
    AppendLe32(body, uint32_t(kept.size()));
    AppendLe32(body, total);
    for (const auto *list : kept)
        AppendLe32(body, uint32_t(list->size()));
    for (const auto *list : kept)
        for (const QPoint p : *list)
            AppendPoint(body, p);
    AddRecord(type, body);
}

void EmfWriter::TextOut(QPoint reference, const QString &text, const std::vector<int> &advances)
{
    if (text.isEmpty())
        return;
    const int count = int(text.size());
    int width = 0;
    for (int i = 0; i < count; ++i)
        width += i < int(advances.size()) ? advances[size_t(i)] : 0;
    // The bounds run from one pixel above the baseline down to the baseline, across the summed
    // advances, and are at least one pixel wide: reference (10, 20) with advances 5 and 6 gives
    // 10, 19, 20, 20.
    const QRect bounds(reference.x(), reference.y() - 1, std::max(width, 1), 2);
    QByteArray body;
    AppendRect(body, bounds);
    AppendLe32(body, kGraphicsModeCompatible);
    AppendFloat(body, 0.0f);
    AppendFloat(body, 0.0f);
    AppendPoint(body, reference);
    AppendLe32(body, uint32_t(count));
    // 8 bytes of record header plus the 68 fixed body bytes, up to and including the placeholder
    // for the advances' offset.
    const uint32_t stringOffset = 76; // from the record's start
    AppendLe32(body, stringOffset);
    AppendLe32(body, 0); // no options
    body.append(QByteArray(16, '\0')); // no clipping rectangle
    // Placeholder for the advances' offset, patched once the padded string's length is known.
    const qsizetype dxField = body.size();
    AppendLe32(body, 0);
    AppendUtf16(body, text);
    PadToFour(body);
    // Offsets count from the record's start, hence the 8: three characters take 6 bytes, padded to
    // 8, so the advances start at 84.
    PutLe32(body, dxField, uint32_t(8 + body.size()));
    for (int i = 0; i < count; ++i)
        AppendLe32(body, uint32_t(i < int(advances.size()) ? advances[size_t(i)] : 0));
    AddRecord(emf::kExtTextOutW, body);
}

void EmfWriter::StretchImage(const QRect &target, const QImage &source)
{
    if (source.isNull() || target.isEmpty())
        return;
    // RGB888 holds three bytes per pixel in R, G, B order; the loop below writes rows from the
    // bottom up and swaps each pixel to B, G, R, as a 24-bit DIB expects.
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const int width = image.width();
    const int height = image.height();
    // DIB rows are padded to four bytes: a width of 5 pixels takes 15 bytes and a stride of 16.
    const int stride = (width * 3 + 3) / 4 * 4;
    QByteArray bits;
    bits.reserve(qsizetype(stride) * height);
    for (int y = height - 1; y >= 0; --y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            bits.append(char(row[3 * x + 2]));
            bits.append(char(row[3 * x + 1]));
            bits.append(char(row[3 * x]));
        }
        bits.append(QByteArray(stride - 3 * width, '\0'));
    }
    QByteArray body;
    AppendRect(body, target);
    AppendLe32(body, uint32_t(target.x()));
    AppendLe32(body, uint32_t(target.y()));
    AppendLe32(body, 0);
    AppendLe32(body, 0);
    AppendLe32(body, uint32_t(width));
    AppendLe32(body, uint32_t(height));
    // The info header follows the 72 fixed body bytes plus the 8 of the record header, and the
    // pixels follow its 40 bytes, at 120.
    const uint32_t headerOffset = 80;
    AppendLe32(body, headerOffset);
    AppendLe32(body, 40);
    AppendLe32(body, headerOffset + 40);
    AppendLe32(body, uint32_t(bits.size()));
    AppendLe32(body, kDibRgbColours);
    AppendLe32(body, kSourceCopy);
    // The source is the whole image and the destination is the target's size, so a reader scales
    // one onto the other.
    AppendLe32(body, uint32_t(target.width()));
    AppendLe32(body, uint32_t(target.height()));
    // BITMAPINFOHEADER
    AppendLe32(body, 40);
    AppendLe32(body, uint32_t(width));
    // A positive height marks the rows as bottom-up, matching the order written above.
    AppendLe32(body, uint32_t(height));
    AppendLe16(body, 1);
    AppendLe16(body, 24);
    AppendLe32(body, 0); // BI_RGB
    AppendLe32(body, uint32_t(bits.size()));
    AppendLe32(body, 0);
    AppendLe32(body, 0);
    AppendLe32(body, 0);
    AppendLe32(body, 0);
    body.append(bits);
    AddRecord(emf::kStretchDiBits, body);
}

void EmfWriter::IntersectClipRect(const QRect &rect)
{
    QByteArray body;
    // Right and bottom lie outside the clip.
    AppendLe32(body, uint32_t(rect.left()));
    AppendLe32(body, uint32_t(rect.top()));
    // QRect(10, 10, 5, 5) is written as 10, 10, 15, 15.
    AppendLe32(body, uint32_t(rect.left() + rect.width()));
    AppendLe32(body, uint32_t(rect.top() + rect.height()));
    AddRecord(emf::kIntersectClipRect, body);
}

QByteArray EmfWriter::Finish(QSize pixels, QSize himetric, double dpi,
                             const QString &description) const
{
    // Zero or negative sizes become 1 and a non-positive dpi becomes 96, so nothing below divides
    // by zero.
    const int width = std::max(pixels.width(), 1);
    const int height = std::max(pixels.height(), 1);
    const double resolution = dpi > 0 ? dpi : 96.0;
    QByteArray text;
    AppendUtf16(text, description);
    PadToFour(text);

    QByteArray out;
    // The header grows by the padded description, whose offset is fixed at kHeaderSize.
    const uint32_t headerBytes = uint32_t(kHeaderSize + text.size());
    const uint32_t eofBytes = 20;
    AppendLe32(out, emf::kHeader);
    AppendLe32(out, headerBytes);
    // The bounds are the whole picture, so that a reader keeps its empty margins.
    AppendRect(out, QRect(0, 0, width, height));
    AppendRect(out, QRect(QPoint(0, 0), QPoint(himetric.width(), himetric.height())));
    AppendLe32(out, emf::kSignature);
    AppendLe32(out, kEmfVersion);
    // Total file size: header, records and the 20-byte end record.
    AppendLe32(out, uint32_t(headerBytes + m_bytes.size() + eofBytes));
    // The header and the end record count as records too.
    AppendLe32(out, uint32_t(m_records + 2));
    AppendLe16(out, uint16_t(emf::kHandleCount));
    AppendLe16(out, 0);
    AppendLe32(out, uint32_t(description.size()));
    AppendLe32(out, description.isEmpty() ? 0 : uint32_t(kHeaderSize));
    AppendLe32(out, 0); // palette entries
    // The reference device is the picture at the given resolution.
    AppendLe32(out, uint32_t(width));
    AppendLe32(out, uint32_t(height));
    // Device size in millimetres at the given resolution: 960 pixels at 96 dpi gives 254 mm, and
    // never less than 1.
    const int widthMm = std::max(1, int(std::lround(width * 25.4 / resolution)));
    const int heightMm = std::max(1, int(std::lround(height * 25.4 / resolution)));
    AppendLe32(out, uint32_t(widthMm));
    AppendLe32(out, uint32_t(heightMm));
    AppendLe32(out, 0); // no pixel format
    AppendLe32(out, 0);
    AppendLe32(out, 0); // no OpenGL
    // The same size in micrometres, for finer precision: 960 pixels at 96 dpi gives 254000.
    AppendLe32(out, uint32_t(std::lround(width * 25400.0 / resolution)));
    AppendLe32(out, uint32_t(std::lround(height * 25400.0 / resolution)));
    out.append(text);
    out.append(m_bytes);
    // End record: no palette entries, a palette offset of 16 pointing just past the fixed fields,
    // and its own size repeated as the last field.
    AppendLe32(out, emf::kEof);
    AppendLe32(out, eofBytes);
    AppendLe32(out, 0);
    AppendLe32(out, 16);
    AppendLe32(out, eofBytes);
    return out;
}

} // namespace platform
