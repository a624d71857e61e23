// Decoding of the picture files that picture tools show (BMP, PNG, JPEG, GIF and every other
// format Qt's image readers know, told by content), and the colour analysis a picture tool uses
// to choose the colour it draws transparent.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

class CPictureLoader
{
public:
    // Opens a regular file and decodes it; false (and no picture) when it does not open or does
    // not decode. Any picture held before is released first. `error` receives the reason.
    bool LoadFromFile(const QString &path, QString *error = nullptr);
    bool HasPicture() const { return !m_picture.isNull(); }
    const QImage &GetPicture() const { return m_picture; }
    QImage TakePicture() { return std::exchange(m_picture, QImage()); }

    // Pictures larger than this on either side are refused rather than decoded.
    static constexpr int kMaxSide = 16384;

private:
    QImage m_picture;
};

// The most frequent colour whose red, green and blue are all 224 or more (0x00BBGGRR); colours
// are visited by red, then green, then blue, and a later one wins only with a higher count.
// White when the picture has no such pixel or no picture is given.
std::uint32_t DominantLightColour(const QImage &picture);
