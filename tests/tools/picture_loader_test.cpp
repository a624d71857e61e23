/*
 * Saves pictures into the fixture's temporary directory through path() and checks that
 * CPictureLoader reads each format at its own size and keeps the alpha channel. It also checks
 * that the loader refuses bad paths with a reason and leaves no picture. A fresh loader is made
 * for each file, so no state carries from one load to the next. DominantLightColour is checked on
 * the shared sample picture, on plain, dark and empty images, and on a two-pixel tie.
 */
#include "tools/picture_loader.h"

#include "temp_environment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A 40 x 30 picture: light grey (230, 240, 250) over most of it, a pure white band and a dark
// square.
QImage samplePicture()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(230, 240, 250));
    QPainter painter(&image);
    // The band covers 40 x 5 = 200 of the 1200 pixels and the square 8 x 8 = 64. That leaves 936
    // grey pixels, so grey is the most frequent colour.
    painter.fillRect(0, 0, 40, 5, Qt::white);
    painter.fillRect(10, 10, 8, 8, QColor(20, 40, 60));
    return image;
}

class PictureLoaderTest : public TempEnvironment
{
};

TEST_F(PictureLoaderTest, LoadsEverySupportedFormatAtItsOwnSize)
{
    const QImage sample = samplePicture();
    // Upper-case "JPG" and the "jpeg" spelling are included, so the loader has to accept a suffix
    // in either case and either spelling.
    for (const char *suffix : {"bmp", "png", "jpg", "JPG", "jpeg"}) {
        const QString file = path(QStringLiteral("picture.") + suffix);
        // The writer format follows the lower-cased suffix: png and bmp by name, while jpg, JPG
        // and jpeg are all written as "jpg".
        ASSERT_TRUE(sample.save(file,
                                QByteArray(suffix).toLower() == "png"       ? "png"
                                    : QByteArray(suffix).toLower() == "bmp" ? "bmp"
                                                                            : "jpg"))
            << suffix;
        CPictureLoader loader;
        ASSERT_TRUE(loader.LoadFromFile(file)) << suffix;
        EXPECT_EQ(loader.GetPicture().size(), QSize(40, 30)) << suffix;
        // A lossy format keeps the colour within a few levels.
        const QColor probe = loader.GetPicture().pixelColor(30, 25);
        EXPECT_NEAR(probe.red(), 230, 6) << suffix;
        EXPECT_NEAR(probe.blue(), 250, 6) << suffix;
    }

    // Qt writes no GIF: a one-pixel white GIF written byte by byte.
    const QString gif = path(QStringLiteral("dot.GIF"));
    QFile file(gif);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("47494638396101000100800000ffffff00000021f90400000000002c000000"
                                   "00010001000002024401003b"));
    file.close();
    CPictureLoader loader;
    ASSERT_TRUE(loader.LoadFromFile(gif));
    EXPECT_EQ(loader.GetPicture().size(), QSize(1, 1));
    EXPECT_EQ(loader.GetPicture().pixelColor(0, 0).rgb() & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PictureLoaderTest, KeepsThePicturesAlphaChannel)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    // An ARGB32 picture at alpha 64 must come back with an alpha channel and the same alpha, not
    // flattened to opaque.
    image.fill(QColor(255, 0, 0, 64));
    const QString file = path(QStringLiteral("alpha.png"));
    ASSERT_TRUE(image.save(file, "png"));
    CPictureLoader loader;
    ASSERT_TRUE(loader.LoadFromFile(file));
    EXPECT_TRUE(loader.GetPicture().hasAlphaChannel());
    EXPECT_EQ(loader.GetPicture().pixelColor(3, 3).alpha(), 64);
}

TEST_F(PictureLoaderTest, RefusesMissingCorruptAndNonRegularFiles)
{
    const QString corrupt = path(QStringLiteral("corrupt.jpg"));
    QFile file(corrupt);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xD8\xFF\xE0 this is not a picture at all");
    file.close();
    const QString truncated = path(QStringLiteral("truncated.png"));
    ASSERT_TRUE(samplePicture().save(truncated, "png"));
    QFile cut(truncated);
    // The saved PNG is cut to its first 30 bytes, so the file exists but most of its data is gone.
    ASSERT_TRUE(cut.resize(30));
    // A directory given a bitmap suffix checks that a path which is not a regular file is refused,
    // even though its name looks right.
    QDir().mkpath(path(QStringLiteral("folder.bmp")));

    // Every bad path, the empty QString included, must return false, leave HasPicture false and
    // fill the reason string.
    for (const QString &bad : {path(QStringLiteral("missing.bmp")), corrupt, truncated,
                               path(QStringLiteral("folder.bmp")), QString()}) {
        CPictureLoader loader;
        QString why;
        EXPECT_FALSE(loader.LoadFromFile(bad, &why)) << bad.toStdString();
        EXPECT_FALSE(loader.HasPicture());
        EXPECT_FALSE(why.isEmpty());
    }
}

TEST(DominantLightColour, MostFrequentLightColourWinsAndDarkPicturesGiveWhite)
{
    // 0x00BBGGRR of (230, 240, 250).
    EXPECT_EQ(DominantLightColour(samplePicture()), 0xFAF0E6u);

    QImage white(4, 4, QImage::Format_RGB32);
    white.fill(Qt::white);
    // A plain white picture gives white itself.
    EXPECT_EQ(DominantLightColour(white), 0xFFFFFFu);
    QImage dark(4, 4, QImage::Format_RGB32);
    // Green and blue of 230 do not make this colour light while red is 100, so white is returned.
    // An empty image gives the same result.
    dark.fill(QColor(100, 230, 230));
    EXPECT_EQ(DominantLightColour(dark), 0xFFFFFFu);
    EXPECT_EQ(DominantLightColour(QImage()), 0xFFFFFFu);

    // A tie keeps the colour met first: red before green before blue.
    QImage tie(2, 1, QImage::Format_RGB32);
    tie.setPixelColor(0, 0, QColor(250, 224, 224));
    tie.setPixelColor(1, 0, QColor(224, 250, 250));
    // Read as 0x00BBGGRR, 0xFAFAE0 is red 224, green 250, blue 250, which is the colour of the
    // pixel at (1, 0).
    EXPECT_EQ(DominantLightColour(tie), 0xFAFAE0u);
}

} // namespace
