/*
 * Keeps a picture as bottom-up rows of pixels, each row padded to a multiple of four bytes, with a
 * bitmap info header that describes them, and serializes both as a DIB. Alloc sizes the zeroed
 * buffer and fills the header, and SetFromPixels and SetFromImage both go through it. CreateDIB
 * writes the header field by field, followed by the pixel bytes. Allocation failures are reported
 * through a settable message sink, or in a message box when none is set.
 */
#include "views/bitmap_texture_buffer.h"

#include "framework/app/message_box.h"

#include <QImage>

#include <cstring>
#include <new>

namespace {

CTexture::MessageSink &Sink()
{
    // A function-local static, so the sink exists from its first use.
    static CTexture::MessageSink sink;
    return sink;
}

void Tell(const QString &text)
{
    if (Sink())
        Sink()(text);
    else
        QBX_MessageBox(text);
}

void PutLittleEndian(QByteArray &out, std::uint64_t value, int bytes)
{
    // Lowest byte first: 0x0102 written with two bytes gives 0x02, then 0x01.
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

} // namespace

CTexture::MessageSink CTexture::SetMessageSink(MessageSink sink)
{
    // The previous sink is returned so a caller can put it back.
    MessageSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}

int CTexture::RowBytes(int width, int bitsPerPixel)
{
    // Computed in 64 bits so a wide row cannot overflow. Example: width 5 at 24 bits is 15 bytes,
    // rounded up to 16.
    const std::int64_t bytes = std::int64_t(width) * bitsPerPixel / 8;
    return int((bytes + 3) / 4 * 4);
}

int CTexture::UpdateRowBytes()
{
    m_nRowBytes = RowBytes(m_nWidth, m_nBitsPerPixel);
    return m_nRowBytes;
}

void CTexture::FillHeader()
{
    UpdateRowBytes();
    m_Header = CBitmapInfoHeader();
    m_Header.biWidth = m_nWidth;
    m_Header.biHeight = m_nHeight;
    m_Header.biBitCount = std::uint16_t(m_nBitsPerPixel);
    // Bytes of all rows, padding included: 16-byte rows times 3 rows give 48.
    m_Header.biSizeImage = std::uint32_t(m_nRowBytes) * std::uint32_t(m_nHeight);
}

void CTexture::Free()
{
    // Swapping with an empty vector releases the memory, which clear() would keep.
    std::vector<unsigned char>().swap(m_pData);
    m_nWidth = 0;
    m_nHeight = 0;
    m_nBitsPerPixel = 0;
}

bool CTexture::Alloc(int width, int height, int bitsPerPixel)
{
    Free();
    // Allows only 8, 16, 24 or 32 bits per pixel. Free runs first, so any failure leaves the
    // texture empty.
    const bool sane = width > 0 && height > 0 && bitsPerPixel > 0 && bitsPerPixel % 8 == 0
        && bitsPerPixel <= 32;
    const std::int64_t rowBytes = sane ? RowBytes(width, bitsPerPixel) : 0;
    const std::int64_t bytes = rowBytes * height;
    if (!sane || bytes > kMaxBytes) {
        Tell(QString::fromLatin1(kAllocFailed));
        return false;
    }
    try {
        // Zeroed, so that the padding of every row is defined.
        m_pData.assign(std::size_t(bytes), 0);
    } catch (const std::bad_alloc &) {
        Tell(QString::fromLatin1(kAllocFailed));
        return false;
    }
    m_nWidth = width;
    m_nHeight = height;
    m_nBitsPerPixel = bitsPerPixel;
    m_nRowBytes = int(rowBytes);
    FillHeader();
    return true;
}

bool CTexture::SetFromPixels(const unsigned char *pixels, int width, int height, int bitsPerPixel)
{
    if (!pixels)
        return false;
    if (!Alloc(width, height, bitsPerPixel))
        return false;
    // Source rows are tightly packed. Each one goes to the start of its padded row, and the zeroed
    // padding after it stays untouched.
    const std::size_t packed = std::size_t(width) * std::size_t(bitsPerPixel / 8);
    for (int i = 0; i < height; ++i)
        std::memcpy(m_pData.data() + std::size_t(i) * m_nRowBytes, pixels + i * packed, packed);
    return true;
}

bool CTexture::SetFromImage(const QImage &image)
{
    if (image.isNull())
        return false;
    // Converting to RGB888 gives three bytes per pixel whatever the source format; the packed copy
    // below has no row padding.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width(), h = rgb.height();
    std::vector<unsigned char> packed;
    try {
        packed.resize(std::size_t(w) * 3 * std::size_t(h));
    } catch (const std::bad_alloc &) {
        Tell(QString::fromLatin1(kAllocFailed));
        return false;
    }
    for (int i = 0; i < h; ++i) {
        // Bottom-up rows of blue, green, red.
        const uchar *source = rgb.constScanLine(h - 1 - i);
        unsigned char *target = packed.data() + std::size_t(i) * w * 3;
        for (int j = 0; j < w; ++j) {
            target[3 * j] = source[3 * j + 2];
            target[3 * j + 1] = source[3 * j + 1];
            target[3 * j + 2] = source[3 * j];
        }
    }
    return SetFromPixels(packed.data(), w, h, 24);
}

QByteArray CTexture::CreateDIB() const
{
    if (m_pData.empty())
        return {};
    QByteArray out;
    // 40 is the size of the header: nine four-byte fields and two two-byte fields.
    out.reserve(40 + qsizetype(m_pData.size()));
    PutLittleEndian(out, m_Header.biSize, 4);
    PutLittleEndian(out, std::uint32_t(m_Header.biWidth), 4);
    PutLittleEndian(out, std::uint32_t(m_Header.biHeight), 4);
    PutLittleEndian(out, m_Header.biPlanes, 2);
    PutLittleEndian(out, m_Header.biBitCount, 2);
    PutLittleEndian(out, m_Header.biCompression, 4);
    PutLittleEndian(out, m_Header.biSizeImage, 4);
    PutLittleEndian(out, std::uint32_t(m_Header.biXPelsPerMeter), 4);
    PutLittleEndian(out, std::uint32_t(m_Header.biYPelsPerMeter), 4);
    PutLittleEndian(out, m_Header.biClrUsed, 4);
    PutLittleEndian(out, m_Header.biClrImportant, 4);
    // biSizeImage equals the buffer size Alloc made, so the whole buffer, padding included,
    // follows the header.
    out.append(reinterpret_cast<const char *>(m_pData.data()),
               qsizetype(std::size_t(m_Header.biSizeImage)));
    return out;
}
