/*
 * Converts between pictures and packed DIBs and writes DIBs as BMP or JPEG files. ReadHeader
 * checks and decodes the 40-byte header that every other function starts from. BitmapToDib always
 * makes a 24-bit bottom-up DIB, while DibToImage decodes any uncompressed depth into a 32-bit
 * picture. WriteJpegFile goes through DibToImage and the JPEG encoder, and writes the result
 * through WritePictureFile, which commits its save file only after the writer reports every byte
 * written.
 */
#include "reports/dib.h"

#include "platform/binary_bytes.h"
#include "platform/jpeg/jpeg_encoder.h"
#include "platform/save_file.h"

#include <QIODevice>
#include <QImage>

#include <vector>

namespace dib {

namespace {

constexpr uint16_t kBitmapType = 0x4D42; // "BM"
constexpr int kFileHeaderSize = 14;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kRgb = 0;

struct Header
{
    int32_t width = 0;
    int32_t height = 0;
    int bits = 0;
    uint32_t compression = 0;
    uint32_t colours = 0;
};

bool ReadHeader(const QByteArray &dib, Header &header)
{
    // Only the 40-byte info header is taken: its first field, the header's own size, must say 40.
    // Width, height, bit count, compression and colours used are then read at their standard
    // offsets.
    if (dib.size() < kHeaderSize || platform::ReadLe32(dib, 0) != uint32_t(kHeaderSize))
        return false;
    header.width = int32_t(platform::ReadLe32(dib, 4));
    header.height = int32_t(platform::ReadLe32(dib, 8));
    header.bits = platform::ReadLe16(dib, 14);
    header.compression = platform::ReadLe32(dib, 16);
    header.colours = platform::ReadLe32(dib, 32);
    return true;
}

int64_t RowBytes(int width, int bits)
{
    // Bits per row rounded up to whole 32-bit words: 5 pixels at 24 bits give (120 + 31) / 32 * 4
    // = 16 bytes; 3 pixels at 1 bit give 4.
    return (int64_t(bits) * width + 31) / 32 * 4;
}

} // namespace

int Rgb555ToColour(int value)
{
    // Out-of-range values are clamped; 15 gives 8 x 16 = 128.
    if (value <= 0)
        return 0;
    if (value >= 31)
        return 255;
    return 8 * (value + 1);
}

int DibColorCount(const QByteArray &dib)
{
    Header header;
    if (!ReadHeader(dib, header))
        return 0;
    // A nonzero colours-used field wins, capped at 256 (300 gives 256); otherwise the depth
    // decides, and 16, 24 or 32 bits have no table.
    if (header.colours)
        return int(std::min<uint32_t>(header.colours, 256));
    switch (header.bits) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

int DibPaletteSize(const QByteArray &dib)
{
    return DibColorCount(dib) * 4;
}

QByteArray BitmapToDib(const QImage &bitmap)
{
    if (bitmap.isNull())
        return {};
    // In this format each scan line holds red, green, blue bytes, which the loop below swaps to
    // blue, green, red.
    const QImage image = bitmap.convertToFormat(QImage::Format_RGB888);
    const int width = image.width();
    const int height = image.height();
    const int64_t stride = RowBytes(width, 24);
    QByteArray out;
    out.reserve(qsizetype(kHeaderSize + stride * height));
    // Size, width, a positive height (rows bottom-up), one plane, 24 bits, no compression and the
    // pixel byte count; the 16 zero bytes leave the resolutions and both colour counts zero, so
    // the DIB has no colour table.
    platform::AppendLe32(out, kHeaderSize);
    platform::AppendLe32(out, uint32_t(width));
    platform::AppendLe32(out, uint32_t(height));
    platform::AppendLe16(out, 1);
    platform::AppendLe16(out, 24);
    platform::AppendLe32(out, kRgb);
    platform::AppendLe32(out, uint32_t(stride * height));
    out.append(QByteArray(16, '\0'));
    QByteArray row(qsizetype(stride), '\0');
    // The last picture row is stored first because a positive height means bottom-up. The row
    // buffer is reused, but only its first 3 x width bytes are rewritten, so its padding stays
    // zero.
    for (int y = height - 1; y >= 0; --y) {
        const uchar *source = image.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = char(source[3 * x + 2]);
            row[3 * x + 1] = char(source[3 * x + 1]);
            row[3 * x + 2] = char(source[3 * x]);
        }
        out.append(row);
    }
    return out;
}

QImage DibToImage(const QByteArray &dib, QString *error)
{
    auto fail = [error](const char *text) {
        if (error)
            *error = QString::fromLatin1(text);
        return QImage();
    };
    Header header;
    // A zero or negative width is refused; a negative height is allowed and means the rows run
    // top-down.
    if (!ReadHeader(dib, header) || header.width <= 0 || header.height == 0)
        return fail("Invalid input data");
    // Run-length and any other compressed DIBs are refused here.
    if (header.compression != kRgb)
        return fail("Invalid bitmap bit count");
    const int bits = header.bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return fail("Invalid bitmap bit count");
    const bool bottomUp = header.height > 0;
    const int width = header.width;
    const int height = bottomUp ? header.height : -header.height;
    // Caps each side at twice the largest JPEG dimension before any size is multiplied out.
    if (width > platform::kMaxJpegDimension * 2 || height > platform::kMaxJpegDimension * 2)
        return fail("Invalid input data");
    const int entries = bits <= 8 ? DibColorCount(dib) : 0;
    // The colour table follows the header directly and the pixels follow the table. For 2 x 2 at 8
    // bits with no colours-used count: 40 + 256 x 4 = 1064 bytes, plus two rows of 4 bytes, so the
    // DIB needs 1072 bytes.
    const int64_t pixelsAt = kHeaderSize + int64_t(entries) * 4;
    const int64_t stride = RowBytes(width, bits);
    if (pixelsAt + stride * height > dib.size())
        return fail("Invalid input data");
    // Table entries are stored blue, green, red, then a spare byte. An index past the table,
    // possible when colours used is smaller than the depth allows, reads as black.
    std::vector<QRgb> table(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        const auto *entry = reinterpret_cast<const uchar *>(dib.constData()) + kHeaderSize + 4 * i;
        table[size_t(i)] = qRgb(entry[2], entry[1], entry[0]);
    }
    auto fromTable
        = [&](int index) { return index < entries ? table[size_t(index)] : qRgb(0, 0, 0); };
    QImage image(width, height, QImage::Format_RGB32);
    // A picture that cannot be allocated is reported as invalid input.
    if (image.isNull())
        return fail("Invalid input data");
    const auto *pixels = reinterpret_cast<const uchar *>(dib.constData()) + pixelsAt;
    for (int y = 0; y < height; ++y) {
        // When bottom-up, picture row 0 comes from the last stored row.
        const uchar *row = pixels + stride * (bottomUp ? height - 1 - y : y);
        auto *target = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (bits) {
            case 1:
                // The leftmost pixel is the highest bit of its byte.
                target[x] = fromTable((row[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                // For 4 bits the leftmost pixel is the high half of the byte.
                target[x] = fromTable(x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
                break;
            case 8:
                target[x] = fromTable(row[x]);
                break;
            case 16: {
                // Little-endian 5-5-5: red in bits 10 to 14, green in 5 to 9, blue in 0 to 4; the
                // top bit is ignored.
                const int v = row[2 * x] | (row[2 * x + 1] << 8);
                target[x] = qRgb(Rgb555ToColour((v >> 10) & 31), Rgb555ToColour((v >> 5) & 31),
                                 Rgb555ToColour(v & 31));
                break;
            }
            case 24:
                target[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            default:
                // 32 bits: blue, green, red, then a byte that is ignored.
                target[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
                break;
            }
        }
    }
    return image;
}

bool WriteDibFile(QIODevice &file, const QByteArray &dibIn)
{
    Header header;
    if (!ReadHeader(dibIn, header))
        return false;
    // A copy, so the image-size field can be rewritten without changing the caller's DIB.
    QByteArray dib = dibIn;
    const int palette = DibPaletteSize(dib);
    uint32_t imageSize = platform::ReadLe32(dib, 20);
    // For uncompressed DIBs the size is worked out from width, depth and the absolute height,
    // since the stored field may be zero; for run-length DIBs the stored size is the only one
    // there is.
    if (header.compression != kRle8 && header.compression != kRle4) {
        const int64_t rows = header.height < 0 ? -int64_t(header.height) : header.height;
        imageSize = uint32_t(RowBytes(header.width, header.bits) * rows);
        platform::PutLe32(dib, 20, imageSize);
    }
    // A DIB shorter than its header, table and pixels gives no file.
    if (int64_t(kHeaderSize) + palette + imageSize > dib.size())
        return false;
    QByteArray fileHeader;
    // The 14-byte file header: type, whole file size, two reserved zeros and the offset of the
    // pixels. For a 2 x 2 24-bit DIB: 16 pixel bytes, size 14 + 40 + 16 = 70, offset 54.
    platform::AppendLe16(fileHeader, kBitmapType);
    platform::AppendLe32(fileHeader, uint32_t(kFileHeaderSize + kHeaderSize + palette + imageSize));
    platform::AppendLe16(fileHeader, 0);
    platform::AppendLe16(fileHeader, 0);
    platform::AppendLe32(fileHeader, uint32_t(kFileHeaderSize + kHeaderSize + palette));
    // Bytes past the pixels are not written.
    const QByteArray body = dib.left(qsizetype(kHeaderSize + palette + imageSize));
    return file.write(fileHeader) == fileHeader.size() && file.write(body) == body.size();
}

bool WriteJpegFile(const QByteArray &dib, int quality, const QString &path, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // Quality outside 0 to 100, an empty DIB or an empty path fails before any file is opened.
    if (quality < 0 || quality > 100 || dib.isEmpty() || path.isEmpty())
        return fail(QStringLiteral("Invalid input data"));
    QString reason;
    const QImage image = DibToImage(dib, &reason);
    if (image.isNull())
        return fail(reason);
    const QByteArray jpeg = platform::EncodeJpeg(image, quality, &reason);
    if (jpeg.isEmpty())
        return fail(reason);
    if (!WritePictureFile(path, jpeg, reason))
        return fail(reason);
    // Success clears any earlier error text.
    if (error)
        error->clear();
    return true;
}

bool WritePictureFile(const QString &path, const std::function<bool(QIODevice &)> &write,
                      QString &error)
{
    platform::SaveFile file(path);
    auto fail = [&](const QString &what) {
        // The device's reason, given a closing full stop, goes on its own line after the path;
        // without a reason the text is one line.
        QString why = file.errorString().trimmed();
        if (!why.isEmpty() && !why.endsWith(QLatin1Char('.')))
            why += QLatin1Char('.');
        error = what + path + (why.isEmpty() ? QString() : QLatin1Char('\n') + why);
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Cannot open "));
    // commit is reached only when the writer reports success; a failure of either gives "Cannot
    // write".
    if (!write(file) || !file.commit())
        return fail(QStringLiteral("Cannot write "));
    return true;
}

bool WritePictureFile(const QString &path, const QByteArray &bytes, QString &error)
{
    // Success means the device took every byte.
    return WritePictureFile(
        path, [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); }, error);
}

} // namespace dib
