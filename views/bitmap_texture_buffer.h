// A small in-memory bitmap: pixel rows padded to four bytes, bottom row first, with the bitmap
// information header that describes them, able to write itself in the clipboard's
// device-independent-bitmap layout (the 40-byte header followed by the rows). The 3-D window
// copies its picture through it.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QImage;

// The 40-byte BITMAPINFOHEADER of the device-independent bitmap.
struct CBitmapInfoHeader
{
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

class CTexture
{
public:
    static constexpr const char *kAllocFailed = "CTexture::Alloc : Insufisant memory";
    // The largest pixel block a texture takes; larger requests fail as an allocation would.
    static constexpr std::int64_t kMaxBytes = std::int64_t(512) << 20;

    CTexture() = default;
    ~CTexture() { Free(); }

    // Makes an empty block of the size (the rows zeroed); false, after the message, when it
    // cannot be had.
    bool Alloc(int width, int height, int bitsPerPixel);
    // Releases the pixels; the row bytes keep their value.
    void Free();
    int UpdateRowBytes();
    void FillHeader();
    // Takes packed rows (no padding) of the size; false for a null block or a failed
    // allocation, the texture then unchanged or empty.
    bool SetFromPixels(const unsigned char *pixels, int width, int height, int bitsPerPixel);
    // The picture as a bottom-up 24-bit block: rows of blue, green, red bytes, zero padding.
    bool SetFromImage(const QImage &image);
    // The header followed by the padded rows; empty when there is nothing to write.
    QByteArray CreateDIB() const;

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetBitsPerPixel() const { return m_nBitsPerPixel; }
    int GetRowBytes() const { return m_nRowBytes; }
    bool IsEmpty() const { return m_pData.empty(); }
    const std::vector<unsigned char> &GetData() const { return m_pData; }
    const CBitmapInfoHeader &GetHeader() const { return m_Header; }

    // Where the allocation failure is told; the default shows a message box. Tests record it.
    using MessageSink = std::function<void(const QString &)>;
    static MessageSink SetMessageSink(MessageSink sink);

    // The row bytes of a width at a depth: whole bytes raised to a multiple of four.
    static int RowBytes(int width, int bitsPerPixel);

private:
    std::vector<unsigned char> m_pData;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBitsPerPixel = 0;
    QString m_strName;
    CBitmapInfoHeader m_Header;
    int m_nRowBytes = 0;
};
