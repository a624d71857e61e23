// Material queries: the sideways offset along boundaries, and what a query draws (values, the
// ID number, a cross at each sample with a value).
#include "framework/view/view_transform.h"
#include "tools/material_query.h"

#include "recording_paint_device.h"
#include "temp_environment.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

// Default settings make each vertex a sample, so the SetValue indices in these tests are vertex
// indices.
CMaterialQuery Line(std::initializer_list<std::pair<double, double>> points)
{
    CMaterialQuery query;
    for (const auto &[x, y] : points)
        query.AppendVertex(CPolyVertex::At(x, y));
    query.GenerateSamples();
    return query;
}

struct OffsetCase
{
    const char *name;
    bool flip;
    double y;
};

} // namespace

TEST(MaterialQueryOffset, OpenLevelLineMovesBelowOrAboveWithFlip)
{
    // Offset takes a distance, a flip and, in these open-line tests, true. For the rightward line,
    // the unflipped offset goes to the right of its direction, y -1, and flip sends it to y +1,
    // with x unchanged.
    for (const OffsetCase c : {OffsetCase {"below", false, -1}, OffsetCase {"above", true, 1}}) {
        CMaterialQuery query = Line({{0, 0}, {10, 0}});
        query.Offset(1, c.flip, true);
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR(query.GetVertex(i).y, c.y, 1e-12) << c.name;
        EXPECT_NEAR(query.GetVertex(0).x, 0, 1e-12) << c.name;
        EXPECT_NEAR(query.GetVertex(1).x, 10, 1e-12) << c.name;
    }
}

TEST(MaterialQueryOffset, OpenUprightLineMovesRightWithoutFlip)
{
    CMaterialQuery query = Line({{0, 0}, {0, 10}});
    // Right of an upward line is +x, so both vertices move to x 2.
    query.Offset(2, false, true);
    EXPECT_NEAR(query.GetVertex(0).x, 2, 1e-12);
    EXPECT_NEAR(query.GetVertex(1).x, 2, 1e-12);
}

TEST(MaterialQueryOffset, ClockwiseSquareMovesOutwardAndInwardWithFlip)
{
    CMaterialQuery query = Line({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    query.Offset(1, false, false);
    // The first vertex moves by its outgoing segment's normal alone.
    EXPECT_NEAR(query.GetVertex(0).x, -1, 1e-12);
    EXPECT_NEAR(query.GetVertex(0).y, 0, 1e-12);
    // The corner's normals (-1, 0) and (0, 1) average to the unit bisector (-√0.5, √0.5). The
    // corner moves 1 along it, not out to a mitred point.
    EXPECT_NEAR(query.GetVertex(1).x, -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(query.GetVertex(1).y, 10 + std::sqrt(0.5), 1e-12);

    CMaterialQuery inward = Line({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    inward.Offset(1, true, false);
    EXPECT_NEAR(inward.GetVertex(1).x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(inward.GetVertex(1).y, 10 - std::sqrt(0.5), 1e-12);
}

TEST(MaterialQueryOffset, SegmentOfZeroLengthGivesNoOffset)
{
    // A segment of zero length has no normal, so the vertex stays at (3, 4).
    CMaterialQuery query = Line({{3, 4}, {3, 4}});
    query.Offset(1, false, true);
    EXPECT_EQ(query.GetVertex(0).x, 3);
    EXPECT_EQ(query.GetVertex(0).y, 4);
}

class MaterialQueryDrawingTest : public TempEnvironment
{
protected:
    void SetUp() override
    {
        TempEnvironment::SetUp();
        // A 400-pixel view of a 20-unit world with its origin at (0, 20) gives 20 pixels per unit
        // and puts world y 20 at the top.
        transform.SetViewportOrigin(0, 0);
        transform.SetViewportSize(400, 400);
        transform.SetWorldOrigin(0, 20);
        transform.SetWorldSize(20, 20);
    }
    QStringList Draw(CMaterialQuery &query)
    {
        device.clear();
        QPainter painter(&device);
        query.Draw(painter, transform);
        painter.end();
        return device.texts();
    }
    // Only Lines calls are counted; the cross test compares the count before and after a value is
    // set.
    int Crosses() const { return int(device.callsOf(testsupport::PaintCall::Kind::Lines).size()); }

    CViewTransform transform;
    testsupport::RecordingPaintDevice device {400, 400};
};

TEST_F(MaterialQueryDrawingTest, ValuesAndIdAreDrawnOnlyForSamplesWithValues)
{
    CMaterialQuery query = Line({{2, 2}, {12, 3}, {14, 10}});
    query.SetValue(0, 1.5);
    query.SetValue(2, 25);
    query.GetSettings().SetQueryId(7);
    // Samples without a value draw no text. The id 7 appears only once indices are on, and
    // ToggleDrawValues hides the values.
    EXPECT_EQ(Draw(query), (QStringList {"1.5", "25"}));
    query.GetSettings().SetDrawIndices(true);
    EXPECT_EQ(Draw(query), (QStringList {"1.5", "25", "7"}));
    query.GetSettings().ToggleDrawValues();
    EXPECT_EQ(Draw(query), (QStringList {"7"}));
}

// A value label anchored on the pixel of the next one lies under it and is not drawn.
TEST_F(MaterialQueryDrawingTest, ValueLabelUnderTheNextOnTheSamePixelIsNotDrawn)
{
    // The first two samples are 0.02 pixels apart and share pixel (100, 300), so value "1" is
    // hidden under "2".
    CMaterialQuery query = Line({{5, 5}, {5.001, 5}, {15, 5}});
    for (int i = 0; i < 3; ++i)
        query.SetValue(i, i + 1);
    EXPECT_EQ(Draw(query), (QStringList {"2", "3"}));
}

TEST_F(MaterialQueryDrawingTest, SinglePointQueryShowsItsValueButNoId)
{
    CMaterialQuery query = Line({{5, 5}});
    query.SetValue(0, 3);
    query.GetSettings().SetDrawIndices(true);
    query.GetSettings().SetQueryId(2);
    // A one-point query shows its value but never its id.
    EXPECT_EQ(Draw(query), (QStringList {"3"}));
}

TEST_F(MaterialQueryDrawingTest, UnsetValuesGetNoCross)
{
    CMaterialQuery query = Line({{2, 2}, {12, 2}, {18, 2}});
    query.GetSettings().ToggleDrawValues();
    Draw(query);
    const int without = Crosses();
    query.SetValue(1, 4);
    Draw(query);
    EXPECT_GT(Crosses(), without);
}
