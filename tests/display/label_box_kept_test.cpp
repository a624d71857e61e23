// A caption drawn over and over into a picture is copied from the pixels kept of it: the picture
// is the same to the pixel as with every caption drawn, wherever the captions stand (partly off
// the picture too), filled or not, hatched, of one or more lines, in one colour or another, with or
// without antialiasing.
#include "display/label_box.h"
#include "framework/view/view_transform.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr int kSize = 300;
constexpr int kTopLeftAtPoint = 5;

struct Caption
{
    double x;
    double y;
    QString text;
    bool filled;
    bool hatched;
    QBX_Colour textColour = 0x202020;
    QBX_Colour fillColour = 0xFFFFFF;
};

// The captions drawn in order over a background of stripes (a pixel that shows what lies under
// it cannot hide), either into the picture's own pixels or through a clip that takes in the
// whole picture (where every caption is drawn as it is).
QImage Picture(const std::vector<Caption> &captions, QImage::Format format, bool antialias,
               bool drawnEachTime)
{
    QImage image(kSize, kSize, format);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < kSize; y += 3)
        painter.fillRect(0, y, kSize, 1, QColor(200, 220, 255));
    painter.setRenderHint(QPainter::Antialiasing, antialias);
    if (drawnEachTime)
        painter.setClipRect(image.rect());
    CViewTransform transform;
    transform.SetViewportOrigin(0, 0);
    transform.SetViewportSize(kSize, kSize);
    transform.SetWorldOrigin(0, 30);
    transform.SetWorldSize(30, 30);
    transform.SetDC(&painter);
    CLabelBox label;
    for (const Caption &c : captions) {
        label.SetFramed(true);
        label.SetNoFill(!c.filled);
        label.SetNoBorder(false);
        label.SetHatched(c.hatched);
        label.Draw(painter, transform, c.text, c.x, c.y, 0, c.textColour, c.fillColour,
                   kTopLeftAtPoint);
    }
    transform.SetDC(nullptr);
    painter.end();
    return image;
}

TEST(LabelBoxKeptCaptions, PictureIsTheSameAsWithEveryCaptionDrawn)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> at(-3, 31);
    const QString texts[] = {"12.5", "-0.25", "No Data", "two\r\nlines", "7"};
    std::vector<Caption> captions;
    for (int i = 0; i < 600; ++i) {
        captions.push_back({at(random), at(random), texts[i % 5], i % 7 != 3, i % 11 == 4});
        // The same texts in another text colour, or on another fill.
        if (i % 3 == 1)
            captions.back().textColour = 0x0000C0;
        if (i % 4 == 2)
            captions.back().fillColour = 0x80FFFF;
    }
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const bool antialias : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "format " << int(format) << ", antialias " << antialias);
            const QImage kept = Picture(captions, format, antialias, false);
            const QImage drawn = Picture(captions, format, antialias, true);
            ASSERT_EQ(kept.size(), drawn.size());
            int differing = 0;
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                    differing += kept.pixel(x, y) != drawn.pixel(x, y);
            EXPECT_EQ(differing, 0);
        }
    }
}

} // namespace
