// Lines drawn by DrawPixelLine come out pixel for pixel as the painter draws them itself: a line
// stops one pixel short of its end point and a one-pixel step paints its start point, whatever
// way the pixels reach the picture.
#include "framework/draw/pixel_shapes.h"
#include "support/pixel_probe.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

// The painter's own drawing of the line, as lines have always been drawn.
void PaintedLine(QPainter &painter, QPoint from, QPoint to)
{
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0)
        return;
    if (steps == 1) {
        painter.drawPoint(from);
        return;
    }
    const double keep = double(steps - 1) / steps;
    painter.drawLine(
        from,
        QPoint(from.x() + int(std::lround(dx * keep)), from.y() + int(std::lround(dy * keep))));
}

using Line = std::pair<QPoint, QPoint>;
using Setup = std::function<void(QPainter &)>;

constexpr int kWidth = 97;
constexpr int kHeight = 71;

QImage Draw(QImage::Format format, const QPen &pen, const std::vector<Line> &lines,
            const Setup &setup, bool painted, QSize size = QSize(kWidth, kHeight))
{
    QImage picture(size, format);
    picture.fill(format == QImage::Format_ARGB32_Premultiplied ? QColor(Qt::transparent)
                                                               : QColor(Qt::white));
    QPainter painter(&picture);
    painter.setPen(pen);
    if (setup)
        setup(painter);
    // Every line three times, so that lines seen before take whatever way they take.
    for (int pass = 0; pass < 3; ++pass) {
        for (const Line &line : lines) {
            if (painted)
                PaintedLine(painter, line.first, line.second);
            else
                DrawPixelLine(painter, line.first, line.second);
        }
    }
    painter.end();
    return picture;
}

// Lines of every direction and length, from a few starting points, and at and across the edges.
std::vector<Line> LinesOfEveryKind()
{
    std::vector<Line> lines;
    const QPoint starts[] = {{30, 30}, {61, 40}};
    const QPoint steps[]
        = {{1, 0},   {0, 1},    {-1, 0},  {0, -1},  {1, 1},   {-1, 1},  {2, 0},  {0, -2},
           {12, 0},  {0, 9},    {-17, 0}, {7, 7},   {-9, 9},  {5, -5},  {3, 1},  {1, 3},
           {-4, 11}, {11, -4},  {20, 3},  {3, -20}, {24, 24}, {-24, 7}, {25, 0}, {0, -25},
           {40, 13}, {-13, 60}, {2, 1},   {1, -2},  {0, 0},   {-1, -1}};
    for (const QPoint &start : starts)
        for (const QPoint &step : steps)
            lines.push_back({start, start + step});
    // At the picture's edges, across them and wholly outside.
    const QPoint edges[] = {{0, 20},
                            {-1, 20},
                            {-3, 33},
                            {kWidth - 1, 10},
                            {kWidth + 1, 10},
                            {40, 0},
                            {40, -2},
                            {40, kHeight - 1},
                            {40, kHeight + 2},
                            {-30, -30},
                            {kWidth + 40, kHeight + 9},
                            {2, 2},
                            {kWidth - 3, kHeight - 2}};
    const QPoint edgeSteps[] = {{1, 0}, {0, 1}, {5, 5}, {-6, 2}, {3, -8}, {20, 0}, {0, -20}};
    for (const QPoint &start : edges)
        for (const QPoint &step : edgeSteps)
            lines.push_back({start, start + step});
    // A polyline of short steps, as a boundary's segments are drawn, each from the last end.
    QPoint at(8, 60);
    const QPoint walk[] = {{3, -1}, {2, -2}, {1, -3}, {0, -1}, {4, 0}, {2, 1}, {1, 5}, {-2, 2}};
    for (int i = 0; i < 24; ++i) {
        const QPoint next = at + walk[i % 8];
        lines.push_back({at, next});
        at = next;
    }
    return lines;
}

// Many short lines anywhere, the edges included.
std::vector<Line> ScatteredLines(unsigned seed, QSize size = QSize(kWidth, kHeight),
                                 int count = 600)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(-6, size.width() + 5), y(-6, size.height() + 5),
        step(-9, 9);
    std::vector<Line> lines;
    for (int i = 0; i < count; ++i) {
        const QPoint from(x(random), y(random));
        lines.push_back({from, from + QPoint(step(random), step(random))});
    }
    return lines;
}

struct PenCase
{
    const char *name;
    QPen pen;
};

QPen MakePen(QColor colour, qreal width, Qt::PenStyle style, Qt::PenCapStyle cap,
             Qt::PenJoinStyle join)
{
    return QPen(colour, width, style, cap, join);
}

std::vector<PenCase> Pens()
{
    const QColor green(0, 255, 0), black(0, 0, 0), grey(192, 192, 192);
    std::vector<PenCase> pens = {
        {"hairline", MakePen(black, 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)},
        {"one pixel", MakePen(grey, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)},
        {"two round", MakePen(green, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)},
        {"three round", MakePen(green, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)},
        {"five round", MakePen(black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)},
        {"four square",
         MakePen(QColor(128, 0, 128), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)},
        {"seven flat", MakePen(QColor(75, 75, 75), 7, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin)},
        {"three dotted", MakePen(black, 3, Qt::DotLine, Qt::SquareCap, Qt::RoundJoin)},
        {"one dashed", MakePen(black, 1, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin)},
        {"half clear",
         MakePen(QColor(255, 0, 0, 128), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)},
        {"fractional",
         MakePen(QColor(10, 20, 30), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)},
    };
    QPen cosmetic = MakePen(QColor(0, 0, 255), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    cosmetic.setCosmetic(true);
    pens.push_back({"cosmetic three", cosmetic});
    return pens;
}

} // namespace

TEST(PixelLineTest, EveryLineGivesThePaintersOwnPixels)
{
    const std::vector<Line> everyKind = LinesOfEveryKind();
    const std::vector<Line> scattered = ScatteredLines(20261214);
    for (const testsupport::PainterSetup &setup : testsupport::painterSetups()) {
        for (const PenCase &pen : Pens()) {
            for (const std::vector<Line> *lines : {&everyKind, &scattered}) {
                const QImage drawn = Draw(setup.format, pen.pen, *lines, setup.setup, false);
                const QImage painted = Draw(setup.format, pen.pen, *lines, setup.setup, true);
                EXPECT_EQ(testsupport::firstDifference(drawn, painted), "")
                    << setup.name << ", " << pen.name
                    << (lines == &everyKind ? ", lines of every kind" : ", scattered lines");
            }
        }
    }
}

// One line at a time, each on a fresh picture: a line wrongly placed or cut short cannot hide
// behind the others' pixels.
TEST(PixelLineTest, EachLineAloneGivesThePaintersOwnPixels)
{
    const std::vector<Line> lines = LinesOfEveryKind();
    const QPen pens[] = {QPen(QColor(0, 255, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
                         QPen(QColor(0, 0, 0), 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)};
    for (const QPen &pen : pens) {
        for (const Line &line : lines) {
            const QImage drawn = Draw(QImage::Format_RGB32, pen, {line}, nullptr, false);
            const QImage painted = Draw(QImage::Format_RGB32, pen, {line}, nullptr, true);
            EXPECT_EQ(testsupport::firstDifference(drawn, painted), "")
                << "width " << pen.width() << ", from (" << line.first.x() << ", " << line.first.y()
                << ") to (" << line.second.x() << ", " << line.second.y() << ")";
        }
    }
}

TEST(PixelLineTest, LinesFarOutsideThePictureDrawNothing)
{
    const QPen pen(QColor(0, 0, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const std::vector<Line> lines = {{{-2000000000, 5}, {-1999999990, 8}},
                                     {{30, 2000000000}, {31, 1999999999}},
                                     {{1 << 25, 1 << 25}, {(1 << 25) + 3, (1 << 25) + 1}},
                                     {{-500, -500}, {-497, -499}}};
    const QImage drawn = Draw(QImage::Format_RGB32, pen, lines, nullptr, false);
    const QImage painted = Draw(QImage::Format_RGB32, pen, lines, nullptr, true);
    EXPECT_EQ(testsupport::firstDifference(drawn, painted), "");
    QImage blank(kWidth, kHeight, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(testsupport::firstDifference(drawn, blank), "");
}

// Long lines along rows and columns, as frames and rulers draw them, of every length up to the
// picture's size, in both directions, inside the picture and across its edges.
std::vector<Line> LongStraightLines(QSize size)
{
    std::vector<Line> lines;
    std::mt19937 random(3);
    std::uniform_int_distribution<int> x(0, size.width() - 1), y(0, size.height() - 1);
    for (int length = 22; length < size.width() + 40; length += length < 60 ? 1 : 37) {
        const QPoint from(x(random), y(random));
        for (const QPoint &step :
             {QPoint(length, 0), QPoint(-length, 0), QPoint(0, length), QPoint(0, -length)})
            lines.push_back({from, from + step});
    }
    return lines;
}

// The pixels of a line do not depend on where it lies in a window-sized picture.
TEST(PixelLineTest, LinesAnywhereInAWindowSizedPictureGiveThePaintersOwnPixels)
{
    const QSize size(1700, 1100);
    std::vector<Line> lines = ScatteredLines(14, size, 6000);
    const std::vector<Line> straight = LongStraightLines(size);
    lines.insert(lines.end(), straight.begin(), straight.end());
    for (const qreal width : {0.0, 1.0, 2.0, 3.0, 5.0, 7.0}) {
        for (const Qt::PenCapStyle cap : {Qt::RoundCap, Qt::SquareCap, Qt::FlatCap}) {
            const QPen pen(QColor(0, 128, 255), width, Qt::SolidLine, cap, Qt::RoundJoin);
            const QImage drawn = Draw(QImage::Format_RGB32, pen, lines, nullptr, false, size);
            const QImage painted = Draw(QImage::Format_RGB32, pen, lines, nullptr, true, size);
            EXPECT_EQ(testsupport::firstDifference(drawn, painted), "") << "width " << width << ", cap " << cap;
        }
    }
}

// Long lines along rows and columns, each alone on a fresh picture.
TEST(PixelLineTest, EachLongStraightLineAloneGivesThePaintersOwnPixels)
{
    const QSize size(300, 200);
    const QPen pens[] = {QPen(QColor(0, 0, 0), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin),
                         QPen(QColor(9, 9, 9), 0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin),
                         QPen(QColor(0, 9, 0), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)};
    for (const QPen &pen : pens) {
        for (const Line &line : LongStraightLines(size)) {
            const QImage drawn = Draw(QImage::Format_RGB32, pen, {line}, nullptr, false, size);
            const QImage painted = Draw(QImage::Format_RGB32, pen, {line}, nullptr, true, size);
            EXPECT_EQ(testsupport::firstDifference(drawn, painted), "")
                << "cap " << pen.capStyle() << ", from (" << line.first.x() << ", "
                << line.first.y() << ") to (" << line.second.x() << ", " << line.second.y() << ")";
        }
    }
}

// A very wide pen keeps only so many lines; the others are painted, with the same pixels.
TEST(PixelLineTest, AVeryWidePensManyLinesGiveThePaintersOwnPixels)
{
    const QSize size(160, 160);
    const QPen pen(QColor(40, 80, 120), 90, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Each line of every step on its own picture, where its second drawing may be a copy.
    for (int dy = -24; dy <= 24; ++dy) {
        for (int dx = -24; dx <= 24; ++dx) {
            const Line line {{80, 80}, {80 + dx, 80 + dy}};
            const QImage drawn = Draw(QImage::Format_RGB32, pen, {line}, nullptr, false, size);
            const QImage painted = Draw(QImage::Format_RGB32, pen, {line}, nullptr, true, size);
            ASSERT_EQ(testsupport::firstDifference(drawn, painted), "") << "step " << dx << ", " << dy;
        }
    }
}
