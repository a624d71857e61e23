// The sample lists: fill samples (six hatches and solid) and line samples (five pen styles) carry
// no words, draw their samples in the items' colour on the sample background, in the closed box
// and in the open list, and name each sample in its tip.
#include "widgets/owner_draw_lists.h"

#include "pixel_probe.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// How many pixels of the colour the picture holds.
int CountColour(const QImage &image, QRgb colour)
{
    return testsupport::countPixels(image, QColor(colour), 0);
}

// The sample of an item alone, drawn as the list draws it.
template<typename Combo> QImage Sample(const Combo &combo, int index, QSize size = {60, 12})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    combo.PaintSample(painter, image.rect(), index);
    return image;
}

TEST(SampleListsTest, FillSamplesAreSixHatchesAndOptionallySolidWithoutWords)
{
    CFillStyleComboBox combo;
    combo.AddHatchStyles(true);
    ASSERT_EQ(combo.count(), 7);
    const char *names[] = {"Horizontal",        "Vertical", "Forward diagonal",
                           "Backward diagonal", "Cross",    "Diagonal cross", "Solid"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(combo.itemText(i).isEmpty()) << i;
        EXPECT_EQ(combo.itemData(i, Qt::ToolTipRole).toString(), names[i]) << i;
        EXPECT_EQ(combo.GetRecord(i).colour, 0x00FF00u) << i;
    }
    EXPECT_EQ(combo.GetRecord(6).style, int(CFillStyleComboBox::kSolid));
    EXPECT_EQ(combo.GetRecord(2).style, int(CFillStyleComboBox::kHatched));
    EXPECT_EQ(combo.GetRecord(2).hatch, 2);

    CFillStyleComboBox hatchesOnly;
    hatchesOnly.AddHatchStyles(false);
    EXPECT_EQ(hatchesOnly.count(), 6);
}

TEST(SampleListsTest, HatchSamplesShowTheirPatternInTheItemColourOnTheBackground)
{
    CFillStyleComboBox combo;
    combo.AddHatchStyles(true);
    combo.SetItemColor(0x0000FF); // red (0x00BBGGRR)
    const QRgb red = qRgb(255, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    std::vector<QImage> hatches;
    for (int i = 0; i < 6; ++i) {
        const QImage image = Sample(combo, i);
        // A hatch is lines of the colour over the white background: both show.
        EXPECT_GT(CountColour(image, red), 0) << i;
        EXPECT_GT(CountColour(image, white), CountColour(image, red)) << i;
        hatches.push_back(image);
    }
    // Every hatch looks different from the others.
    for (size_t a = 0; a < hatches.size(); ++a)
        for (size_t b = a + 1; b < hatches.size(); ++b)
            EXPECT_NE(hatches[a], hatches[b]) << a << " " << b;
    const QImage solid = Sample(combo, 6);
    EXPECT_EQ(CountColour(solid, red), solid.width() * solid.height());

    combo.SetSampleBackColor(0x000000);
    EXPECT_EQ(CountColour(Sample(combo, 0), white), 0);
}

TEST(SampleListsTest, LineSamplesAreTheFivePenStylesDrawnAcrossTheItem)
{
    CLineStyleComboBox combo;
    combo.AddLineStyles();
    ASSERT_EQ(combo.count(), 5);
    combo.SetItemColor(0xFF0000); // blue
    const QRgb blue = qRgb(0, 0, 255);
    std::vector<int> drawn;
    for (int style = 0; style < 5; ++style) {
        EXPECT_TRUE(combo.itemText(style).isEmpty()) << style;
        EXPECT_EQ(combo.itemData(style).toInt(), style);
        const QImage image = Sample(combo, style);
        // One line across the middle row, nothing above or below it.
        const QImage middle = image.copy(0, image.height() / 2, image.width(), 1);
        drawn.push_back(CountColour(middle, blue));
        EXPECT_EQ(CountColour(image, blue), drawn.back()) << style;
    }
    // Solid is unbroken; the dashed and dotted styles leave gaps, each its own.
    EXPECT_GT(drawn[0], drawn[1]);
    EXPECT_GT(drawn[1], 0);
    EXPECT_NE(Sample(combo, 1), Sample(combo, 2));
    EXPECT_NE(Sample(combo, 3), Sample(combo, 4));
}

TEST(SampleListsTest, TheClosedBoxShowsTheSelectedSample)
{
    CFillStyleComboBox fill;
    fill.AddHatchStyles(true);
    fill.SetItemColor(0x0000FF);
    fill.resize(90, 24);
    fill.setCurrentIndex(6);
    EXPECT_GT(CountColour(fill.grab().toImage(), qRgb(255, 0, 0)), 200);

    CLineStyleComboBox line;
    line.AddLineStyles();
    line.resize(90, 24);
    line.setCurrentIndex(0);
    EXPECT_EQ(CountColour(line.grab().toImage(), qRgb(0, 0, 255)), 0);
    line.SetItemColor(0xFF0000);
    EXPECT_GT(CountColour(line.grab().toImage(), qRgb(0, 0, 255)), 20);
}

} // namespace
