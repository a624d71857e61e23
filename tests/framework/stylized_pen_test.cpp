/*
 * Checks QBX_StylizedPen, which turns a style code, a width and an integer colour into a Qt pen. A
 * parameter table gives, for each style and width, the Qt line style and cap it expects. A further
 * test covers refused input and the fallback of the constructing form. A raster check confirms
 * that a wide dashed pen still leaves gaps when drawn.
 */
#include "framework/draw/stylized_pen.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

struct PenCase
{
    int style, width;
    Qt::PenStyle qtStyle;
    Qt::PenCapStyle cap;
};

class StylizedPenTable : public testing::TestWithParam<PenCase>
{
};

TEST_P(StylizedPenTable, WideDashedPensBecomeGeometricWithSquareEnds)
{
    const PenCase c = GetParam();
    QBX_StylizedPen pen;
    EXPECT_TRUE(pen.CreateStylizedPen(c.style, c.width, 0x0000FF));
    EXPECT_EQ(pen.style(), c.qtStyle);
    EXPECT_EQ(pen.width(), c.width);
    EXPECT_EQ(pen.capStyle(), c.cap);
    // The colour integer keeps red in its lowest byte, so 0x0000FF comes out as pure red.
    EXPECT_EQ(pen.color(), QColor(255, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StylizedPenTable,
    testing::Values(PenCase {QBX_PenStyle::Dot, 1, Qt::DotLine, Qt::RoundCap},
                    PenCase {QBX_PenStyle::Dot, 2, Qt::DotLine, Qt::SquareCap},
                    PenCase {QBX_PenStyle::Dash, 0, Qt::DashLine, Qt::RoundCap},
                    PenCase {QBX_PenStyle::DashDotDot, 5, Qt::DashDotDotLine, Qt::SquareCap},
                    PenCase {QBX_PenStyle::Solid, 1, Qt::SolidLine, Qt::RoundCap},
                    PenCase {QBX_PenStyle::Solid, 8, Qt::SolidLine, Qt::RoundCap},
                    PenCase {QBX_PenStyle::Null, 1, Qt::NoPen, Qt::RoundCap}));

TEST(StylizedPenTest, PenThatCannotBeMadeFallsBackToASolidPen)
{
    QBX_StylizedPen pen;
    EXPECT_EQ(pen.style(), Qt::NoPen); // empty until created
    // Both the unknown style 42 and the negative width make CreateStylizedPen return false without
    // touching the pen.
    EXPECT_FALSE(pen.CreateStylizedPen(42, 2, 0x00FF00));
    EXPECT_FALSE(pen.CreateStylizedPen(QBX_PenStyle::Dash, -3, 0x00FF00));
    EXPECT_EQ(pen.style(), Qt::NoPen); // left as it was

    // The constructor cannot report failure, so it falls back to a solid line: the width 3
    // survives an unknown style, while a negative width becomes 0.
    const QBX_StylizedPen unknown(42, 3, 0x00FF00);
    EXPECT_EQ(unknown.style(), Qt::SolidLine);
    EXPECT_EQ(unknown.width(), 3);
    EXPECT_EQ(unknown.color(), QColor(0, 255, 0));
    const QBX_StylizedPen negative(QBX_PenStyle::Dot, -1, 0);
    EXPECT_EQ(negative.style(), Qt::SolidLine);
    EXPECT_EQ(negative.width(), 0);
}

TEST(StylizedPenTest, WideDottedLineStaysDotted)
{
    QImage image(200, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(QBX_StylizedPen(QBX_PenStyle::Dash, 3, 0));
        painter.drawLine(10, 10, 190, 10);
    }
    // Counts switches between black and non-black pixels along the line's row, from x 10 to 189; a
    // solid stroke would give none, so more than four means several gaps.
    int changes = 0;
    for (int x = 11; x < 190; ++x) {
        if ((image.pixel(x, 10) == qRgb(0, 0, 0)) != (image.pixel(x - 1, 10) == qRgb(0, 0, 0)))
            ++changes;
    }
    EXPECT_GT(changes, 4);
}
