// Packed device-independent bitmaps (a 40-byte header followed by the pixels, rows bottom-up and
// padded to four bytes) and the files made of them: Windows bitmaps and JPEG pictures.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class QIODevice;
class QImage;

namespace dib {

constexpr int kHeaderSize = 40;

// The picture as a packed 24-bit DIB; empty for a null picture.
QByteArray BitmapToDib(const QImage &bitmap);
// The picture of a packed DIB of 1, 4, 8, 16, 24 or 32 bits a pixel (uncompressed); null when
// the DIB is not one of those or is shorter than its header says.
QImage DibToImage(const QByteArray &dib, QString *error = nullptr);
// The number of colour-table entries of a DIB header and the table's size in bytes.
int DibColorCount(const QByteArray &dib);
int DibPaletteSize(const QByteArray &dib);
// A 5-bit colour value as an 8-bit one: 0 stays 0, 31 becomes 255, others 8 x (v + 1).
int Rgb555ToColour(int value);

// Writes a BMP file (file header, DIB header, colour table, pixels); false when the DIB has no
// 40-byte header or the device does not take every byte.
bool WriteDibFile(QIODevice &file, const QByteArray &dib);
// Writes a JPEG of the DIB at the quality. On failure the error text says why: "Invalid input
// data", "Cannot open " followed by the path (and the system's reason on a line of its own),
// "Invalid bitmap bit count", or libjpeg's reason. The old file is replaced only by a complete
// picture.
bool WriteJpegFile(const QByteArray &dib, int quality, const QString &path, QString *error);

// Puts a picture file in place of the one at the path, whole or not at all. False, with the
// error for the user naming the file and the system's reason ("Cannot open <path>" or "Cannot
// write <path>", then why on a line of its own), when it could not be opened or written.
bool WritePictureFile(const QString &path, const std::function<bool(QIODevice &)> &write,
                      QString &error);
// The same for a picture whose bytes are all made: they are written whole.
bool WritePictureFile(const QString &path, const QByteArray &bytes, QString &error);

} // namespace dib
