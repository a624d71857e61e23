// What text boxes and contour labels leave out of a picture because the filled labels drawn after
// them cover it: the picture stays the same to the pixel.
#include "framework/view/view_transform.h"
#include "tools/covered_labels.h"
#include "tools/text_box_tool.h"

#include "striped_picture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

class CoveredLabelsTest : public StripedPictureTest
{
protected:
    // A contour label at the point with the text, sharing the label style of the first one (as
    // the labels of one tools file do).
    CMeasure_TextBox &Add(double x, double y, const QString &text)
    {
        auto label = std::make_unique<CMeasure_ContourLabels>();
        label->SetStartPoint(x, y);
        label->SetEndPoint(x, y);
        label->SetText(text);
        if (!labels.empty())
            label->ShareLabelStyleOf(*labels.front());
        labels.push_back(std::move(label));
        return *labels.back();
    }
    // The labels drawn in order over a background of stripes, with what later labels cover left
    // out or not.
    QImage Picture(bool cover, bool antialias)
    {
        std::vector<CMeasure_TextBox *> drawn;
        for (const auto &label : labels)
            drawn.push_back(label.get());
        return DrawStripedPicture(kSize, transform, antialias, [&](QPainter &painter) {
            std::unique_ptr<CCoveredLabels> covered;
            if (cover)
                covered = std::make_unique<CCoveredLabels>(drawn, painter, transform);
            leftOut = covered ? covered->Count() : 0;
            for (CMeasure_TextBox *label : drawn)
                label->Draw(painter, transform);
        });
    }

    std::vector<std::unique_ptr<CMeasure_TextBox>> labels;
    int leftOut = 0;
};

// A pile of labels, some across the picture's edges or beyond them, some without a fill (they
// hide nothing), some with a frame of no border, one turned and one picked for editing: the
// picture is the same with the covered ones left out, and many are.
TEST_F(CoveredLabelsTest, PictureIsTheSameWithTheCoveredLabelsLeftOut)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> at(-2, 22);
    const QString texts[] = {"12.5", "-0.25", "No Data", "7", "100.125"};
    for (int i = 0; i < 3000; ++i) {
        CMeasure_TextBox &label = Add(at(random), at(random), texts[i % 5]);
        if (i % 13 == 2)
            label.SetFilled(false);
        if (i % 17 == 5)
            label.GetStyle().textOutline = false;
        if (i == 1500)
            label.SetRotation(30);
        if (i == 2000)
            label.SetActive(true);
    }
    for (const bool antialias : {false, true}) {
        SCOPED_TRACE(antialias ? "antialiased" : "plain");
        const QImage all = Picture(false, antialias);
        const QImage covered = Picture(true, antialias);
        EXPECT_GT(leftOut, 1000);
        int differing = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                differing += all.pixel(x, y) != covered.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

// A label is left out only when the labels after it cover it to its last row and column, or
// when it lies beyond the picture.
TEST_F(CoveredLabelsTest, ALabelIsLeftOutOnlyWhenCoveredWhole)
{
    // Labels beyond the picture's right edge.
    constexpr int kBeyond = 70;
    for (int i = 0; i < kBeyond; ++i)
        Add(40 + i, 10, "88.8");
    // One covered by a label on top of it; one with a label a pixel (0.05) to its right, which
    // leaves its first column showing; one with a label a pixel below it.
    Add(5, 15, "88.8");
    Add(5, 15, "88.8");
    Add(5, 10, "88.8");
    Add(5.05, 10, "88.8");
    Add(5, 5, "88.8");
    Add(5, 4.95, "88.8");
    const QImage all = Picture(false, false);
    const QImage covered = Picture(true, false);
    EXPECT_EQ(leftOut, kBeyond + 1);
    EXPECT_TRUE(all == covered);
}

} // namespace
