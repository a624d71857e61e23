/*
 * Decodes a picture file into a held QImage and finds the most common near-white colour in a
 * picture. LoadFromFile clears the held picture and checks that the path is an existing regular
 * file. It then lets QImageReader choose the format from content, refuses oversized pictures
 * before decoding, and decodes. DominantLightColour counts pixels in a 32 by 32 by 32 histogram of
 * channel values 224 to 255.
 */
#include "tools/picture_loader.h"

#include <QFileInfo>
#include <QImageReader>

#include <array>
#include <vector>

bool CPictureLoader::LoadFromFile(const QString &path, QString *error)
{
    m_picture = QImage();
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return fail(QStringLiteral("not a file"));
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return fail(reader.errorString());
    const QSize size = reader.size();
    // The size is invalid when the reader cannot tell it without decoding; the side check is then
    // skipped and the picture is decoded anyway.
    if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide))
        return fail(QStringLiteral("picture too large"));
    QImage picture = reader.read();
    if (picture.isNull())
        return fail(reader.errorString());
    m_picture = std::move(picture);
    return true;
}

std::uint32_t DominantLightColour(const QImage &picture)
{
    constexpr std::uint32_t kWhite = 0xFFFFFF;
    if (picture.isNull())
        return kWhite;
    constexpr int kFirst = 224;
    constexpr int kCells = 32;
    std::vector<std::uint32_t> counts(kCells * kCells * kCells, 0);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            if (r < kFirst || g < kFirst || b < kFirst)
                continue;
            // For example, pixel (230, 255, 224) lands in cell (6*32 + 31)*32 + 0 = 7136.
            ++counts[((r - kFirst) * kCells + (g - kFirst)) * kCells + (b - kFirst)];
        }
    }
    std::uint32_t best = 0;
    std::uint32_t colour = kWhite;
    for (int r = 0; r < kCells; ++r)
        for (int g = 0; g < kCells; ++g)
            for (int b = 0; b < kCells; ++b) {
                const std::uint32_t count = counts[(r * kCells + g) * kCells + b];
                // A strict greater-than keeps the earliest cell on ties. The result puts red in
                // the low byte.
                if (count > best) {
                    best = count;
                    colour = std::uint32_t(kFirst + r) | std::uint32_t(kFirst + g) << 8
                        | std::uint32_t(kFirst + b) << 16;
                }
            }
    return colour;
}
