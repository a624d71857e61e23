// What one-point queries leave out of a picture because the value labels drawn after them cover
// it: the picture stays the same to the pixel.
#include "framework/view/view_transform.h"
#include "geometry/entities/entity.h"
#include "tools/covered_queries.h"
#include "tools/material_query.h"

#include "striped_picture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

namespace {

class CoveredQueriesTest : public StripedPictureTest
{
protected:
    CMaterialQuery &Add(std::initializer_list<std::pair<double, double>> points, double value)
    {
        auto query = std::make_unique<CMaterialQuery>(labelBox);
        for (const auto &[x, y] : points)
            query->AppendVertex(CPolyVertex::At(x, y));
        query->GenerateSamples();
        for (int i = 0; i < query->GetNumSamples(); ++i)
            query->SetValue(i, value);
        queries.push_back(std::move(query));
        return *queries.back();
    }
    // The queries drawn in order over a background of stripes (or the background chosen), with
    // what later labels cover left out or not.
    QImage Picture(bool cover, bool antialias)
    {
        std::vector<CMaterialQuery *> drawn;
        for (const auto &query : queries)
            drawn.push_back(query.get());
        const auto draw = [&](QPainter &painter) {
            std::unique_ptr<CCoveredQueries> covered;
            if (cover)
                covered = std::make_unique<CCoveredQueries>(drawn, painter, transform);
            crossesLeftOut = covered ? covered->CrossCount() : 0;
            labelsLeftOut = covered ? covered->LabelCount() : 0;
            for (CMaterialQuery *query : drawn)
                query->Draw(painter, transform);
        };
        return DrawStripedPicture(kSize, transform, antialias, draw, background);
    }

    // The pixels the query paints on its own: all of them, or those of its label's box alone
    // (which it fills white).
    QRect Painted(CMaterialQuery &query, bool labelOnly)
    {
        QImage image(kSize, kSize, QImage::Format_RGB32);
        image.fill(kBackground);
        QPainter painter(&image);
        transform.SetDC(&painter);
        query.Draw(painter, transform);
        transform.SetDC(nullptr);
        painter.end();
        QRect painted;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (labelOnly ? image.pixel(x, y) == QColor(Qt::white).rgb()
                              : image.pixel(x, y) != kBackground.rgb())
                    painted |= QRect(x, y, 1, 1);
        return painted;
    }
    // A one-point query at the pixel; null (with a test failure) when the pixel has no world
    // point that the transform takes back to it.
    CMaterialQuery *AddAtPixel(QPoint pixel, double value)
    {
        const QPointF world = transform.ScreenToWorldPoint(pixel);
        EXPECT_EQ(transform.WorldToScreen(world), pixel);
        if (transform.WorldToScreen(world) != pixel)
            return nullptr;
        return &Add({{world.x(), world.y()}}, value);
    }
    // The picture of the queries with what later labels cover left out is the picture drawn in
    // full, plain and antialiased; the labels left out of the plain one are counted.
    void ExpectTheSamePicture(int *labelsLeftOutPlain = nullptr)
    {
        for (const bool antialias : {false, true}) {
            SCOPED_TRACE(antialias ? "antialiased" : "plain");
            const QImage all = Picture(false, antialias);
            EXPECT_TRUE(Picture(true, antialias) == all);
            if (!antialias && labelsLeftOutPlain)
                *labelsLeftOutPlain = labelsLeftOut;
        }
    }

    // A plain background shows every pixel a query leaves out that should have shown.
    static inline const QColor kBackground {10, 200, 30};
    QColor background; // stripes when not valid
    // The queries share their label box, as the document's do.
    std::shared_ptr<CLabelBox> labelBox = std::make_shared<CLabelBox>();
    std::vector<std::unique_ptr<CMaterialQuery>> queries;
    int crossesLeftOut = 0;
    int labelsLeftOut = 0;
};

} // namespace

// A crowd of one-point queries as Query All Nodes makes them on a fine mesh, their labels of
// different lengths, among queries of other kinds: what is left out never shows.
TEST_F(CoveredQueriesTest, PictureIsTheSameWithTheCoveredPartsLeftOut)
{
    int k = 0;
    for (double y = 3; y < 7; y += 0.11) {
        for (double x = -1.5; x < 9; x += 0.13 + 0.01 * (k % 3)) {
            CMaterialQuery &query = Add({{x, y}}, k % 7 == 0 ? -1.0 / (k + 1) : 3.25 * k);
            switch (k++ % 41) {
            case 3:
                query.SetValue(0, DBL_MAX); // no value here: nothing is drawn
                break;
            case 5:
                query.GetSettings().ToggleDrawValues(); // a cross alone
                break;
            case 8:
                query.AddToSelectionSet(SelectionSet::User); // picked: drawn in its colour
                break;
            case 13:
                query.GetLabelBox(); // a label box of its own: drawn as it is
                break;
            default:
                break;
            }
        }
        Add({{2, y}, {9, y + 0.1}}, 4.5); // a query line among them, drawn as it is
    }
    // Over the right edge of the picture and over its top.
    Add({{19.8, 5}}, 12345.678);
    Add({{6, 20.1}}, 1);
    for (const bool antialias : {false, true}) {
        SCOPED_TRACE(antialias ? "antialiased" : "plain");
        const QImage all = Picture(false, antialias);
        const QImage leftOut = Picture(true, antialias);
        EXPECT_GT(labelsLeftOut, 0);
        EXPECT_GT(crossesLeftOut, 0);
        EXPECT_TRUE(leftOut == all);
        // Once the picture is drawn every query draws again in full.
        EXPECT_TRUE(Picture(false, antialias) == all);
    }
}

TEST_F(CoveredQueriesTest, NothingIsLeftOutOfAPictureThatIsNotDrawnPixelForPixel)
{
    // At one point, each label as wide as the one before or wider.
    for (int i = 0; i < 20; ++i)
        Add({{5, 5}}, 11 * i);
    QImage image(kSize, kSize, QImage::Format_RGB32);
    std::vector<CMaterialQuery *> drawn;
    for (const auto &query : queries)
        drawn.push_back(query.get());
    {
        QPainter painter(&image);
        const CCoveredQueries plain(drawn, painter, transform);
        EXPECT_GT(plain.LabelCount(), 0);
    }
    QPainter painter(&image);
    painter.scale(2, 2);
    const CCoveredQueries scaled(drawn, painter, transform);
    EXPECT_EQ(scaled.LabelCount(), 0);
    EXPECT_EQ(scaled.CrossCount(), 0);
}

namespace {

// The sides a later label may stand off an earlier one, as one step in pixels.
struct Side
{
    const char *name;
    QPoint step;
};
constexpr Side kSides[] = {
    {"left", {-1, 0}},
    {"right", {1, 0}},
    {"top", {0, -1}},
    {"bottom", {0, 1}},
};

} // namespace

// Two labels of the same value, the later one moved off the earlier by 0, 1 or 2 pixels to one
// side: the earlier label is left out only when the later one covers it to its last pixel row
// and column, on each side.
TEST_F(CoveredQueriesTest, ALabelIsLeftOutOnlyWhenCoveredToItsLastRowAndColumn)
{
    background = kBackground;
    const QPoint at(100, 200);
    for (const Side &side : kSides) {
        for (int gap = 0; gap <= 2; ++gap) {
            SCOPED_TRACE(testing::Message() << side.name << ", " << gap << " pixels apart");
            queries.clear();
            ASSERT_NE(AddAtPixel(at, 12345.678), nullptr);
            ASSERT_NE(AddAtPixel(at + gap * side.step, 12345.678), nullptr);
            int leftOut = -1;
            ExpectTheSamePicture(&leftOut);
            EXPECT_EQ(leftOut, gap == 0 ? 1 : 0);
        }
    }
}

// A cross alone, plain or picked, and a later label that covers it but for its last 0, 1 or 2
// pixel rows or columns on one side: the picture is the same with what is covered left out.
TEST_F(CoveredQueriesTest, ACrossCoveredButForItsLastRowsOrColumnsIsDrawn)
{
    background = kBackground;
    const QPoint at(100, 200);
    // Where a label's box lies about its point, and its size.
    ASSERT_NE(AddAtPixel(at, 12345.678), nullptr);
    const QRect label = Painted(*queries.back(), true).translated(-at);
    ASSERT_FALSE(label.isEmpty());
    for (const bool picked : {false, true}) {
        for (const Side &side : kSides) {
            for (int gap = 0; gap <= 2; ++gap) {
                SCOPED_TRACE(testing::Message() << (picked ? "picked, " : "plain, ") << side.name
                                                << ", " << gap << " pixels uncovered");
                queries.clear();
                CMaterialQuery *cross = AddAtPixel(at, 1);
                ASSERT_NE(cross, nullptr);
                cross->GetSettings().ToggleDrawValues();
                if (picked)
                    cross->AddToSelectionSet(SelectionSet::User);
                const QRect drawn = Painted(*cross, false);
                ASSERT_LE(drawn.height(), label.height());
                ASSERT_LE(drawn.width() + 12, label.width());
                // The label's box: its edge on the side gap pixels short of the cross's edge,
                // past the cross on the other sides, and the label's own cross, which stands out
                // of its box up and to the left, well away from this one.
                QRect box = label;
                if (side.step.x() < 0)
                    box.moveLeft(drawn.left() + gap);
                else if (side.step.x() > 0)
                    box.moveRight(drawn.right() - gap);
                else
                    box.moveLeft(drawn.left() - 12);
                if (side.step.y() < 0)
                    box.moveTop(drawn.top() + gap);
                else if (side.step.y() > 0)
                    box.moveBottom(drawn.bottom() - gap);
                else
                    box.moveTop(drawn.top() - (label.height() - drawn.height()) / 2);
                ASSERT_NE(AddAtPixel(box.topLeft() - label.topLeft(), 12345.678), nullptr);
                ExpectTheSamePicture();
            }
        }
    }
}
