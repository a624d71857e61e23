// JPEG compression through libjpeg: top-down rows of red, green and blue bytes become a baseline
// JPEG in memory. A library error ends the compression and is reported as text instead of ending
// the program.
#pragma once

#include <QByteArray>
#include <QString>

class QImage;

namespace platform {

// libjpeg's largest width or height.
constexpr int kMaxJpegDimension = 65500;

// Compresses height rows of width pixels (3 bytes each, rows stride bytes apart) at the quality
// (0 to 100, baseline tables forced). Empty on failure, with the reason in error.
QByteArray EncodeJpegRgb(const unsigned char *rows, int width, int height, int stride, int quality,
                         QString *error = nullptr);
// The image (any format) as a JPEG of the quality.
QByteArray EncodeJpeg(const QImage &image, int quality, QString *error = nullptr);

} // namespace platform
