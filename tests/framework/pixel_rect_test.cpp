// Boxes drawn by DrawPixelRect come out pixel for pixel as the painter draws their stroke
// rectangle itself, whatever way the pixels reach the picture.
#include "framework/draw/pixel_shapes.h"
#include "support/pixel_probe.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

using Setup = std::function<void(QPainter &)>;

QImage Draw(QImage::Format format, QSize size, const QPen &pen, const QBrush &brush,
            const std::vector<QBX_PixelRect> &boxes, const Setup &setup, bool painted)
{
    QImage picture(size, format);
    picture.fill(QColor(250, 250, 250));
    QPainter painter(&picture);
    painter.setPen(pen);
    painter.setBrush(brush);
    if (setup)
        setup(painter);
    // Every box three times, so that boxes seen before take whatever way they take; between the
    // passes, other boxes cover some of the first ones.
    for (int pass = 0; pass < 3; ++pass) {
        for (const QBX_PixelRect &box : boxes) {
            if (painted)
                painter.drawRect(StrokeRect(box));
            else
                DrawPixelRect(painter, box);
        }
    }
    painter.end();
    return picture;
}

// Boxes of every shape: empty, a pixel, thin, wide, given either way round, at and across the
// picture's edges and wholly outside, and a row of like boxes as a legend's colour bar has.
std::vector<QBX_PixelRect> BoxesOfEveryKind(QSize size)
{
    std::vector<QBX_PixelRect> boxes;
    const QSize shapes[] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {1, 4}, {5, 5}, {12, 7}, {40, 3}};
    const QPoint corners[] = {{10, 10},
                              {33, 21},
                              {0, 0},
                              {-2, 15},
                              {15, -3},
                              {size.width() - 4, 30},
                              {30, size.height() - 2},
                              {-60, -60},
                              {size.width() + 10, 5}};
    for (const QPoint &c : corners) {
        for (const QSize &s : shapes) {
            boxes.push_back({c.x(), c.y(), c.x() + s.width(), c.y() + s.height()});
            boxes.push_back({c.x() + s.width(), c.y() + s.height(), c.x(), c.y()});
        }
    }
    for (int i = 0; i < 12; ++i)
        boxes.push_back({60, 5 + 6 * i, 80, 11 + 6 * i});
    std::mt19937 random(5);
    std::uniform_int_distribution<int> x(-10, size.width() + 10), y(-10, size.height() + 10),
        extent(0, 30);
    for (int i = 0; i < 200; ++i) {
        const int left = x(random), top = y(random);
        boxes.push_back({left, top, left + extent(random), top + extent(random)});
    }
    return boxes;
}

struct StyleCase
{
    const char *name;
    QPen pen;
    QBrush brush;
};

std::vector<StyleCase> Styles()
{
    const QColor blue(0, 0, 255), black(0, 0, 0);
    return {
        {"outline only", QPen(black, 1), Qt::NoBrush},
        {"hairline and fill", QPen(black, 0), QBrush(QColor(255, 255, 0))},
        {"legend slot", QPen(QBrush(blue), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin),
         QBrush(blue)},
        {"fill only", QPen(Qt::NoPen), QBrush(QColor(0, 128, 0))},
        {"nothing", QPen(Qt::NoPen), Qt::NoBrush},
        {"wide pen", QPen(black, 3), QBrush(QColor(200, 0, 0))},
        {"dashed pen", QPen(black, 1, Qt::DashLine), Qt::NoBrush},
        {"hatched fill", QPen(black, 1), QBrush(blue, Qt::Dense4Pattern)},
        {"half clear fill", QPen(black, 1), QBrush(QColor(0, 0, 255, 100))},
        {"half clear pen", QPen(QColor(0, 0, 0, 100), 1), QBrush(blue)},
    };
}

} // namespace

TEST(PixelRectTest, EveryBoxGivesThePaintersOwnPixels)
{
    const QSize size(97, 83);
    const std::vector<QBX_PixelRect> boxes = BoxesOfEveryKind(size);
    for (const testsupport::PainterSetup &setup : testsupport::painterSetups()) {
        for (const StyleCase &style : Styles()) {
            const QImage drawn
                = Draw(setup.format, size, style.pen, style.brush, boxes, setup.setup, false);
            const QImage painted
                = Draw(setup.format, size, style.pen, style.brush, boxes, setup.setup, true);
            EXPECT_EQ(testsupport::firstDifference(drawn, painted), "") << setup.name << ", " << style.name;
        }
    }
}

// One box at a time, each on a fresh picture, so that a misplaced pixel cannot hide under
// another box.
TEST(PixelRectTest, EachBoxAloneGivesThePaintersOwnPixels)
{
    const QSize size(97, 83);
    const QPen pen(QColor(0, 0, 0), 1);
    const QBrush brush(QColor(255, 0, 255));
    for (const QBX_PixelRect &box : BoxesOfEveryKind(size)) {
        const QImage drawn = Draw(QImage::Format_RGB32, size, pen, brush, {box}, nullptr, false);
        const QImage painted = Draw(QImage::Format_RGB32, size, pen, brush, {box}, nullptr, true);
        EXPECT_EQ(testsupport::firstDifference(drawn, painted), "")
            << "box " << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom;
    }
}

// Boxes of ever new sizes start the kept ones again; every box still gets the painter's pixels.
TEST(PixelRectTest, BoxesOfManySizesGiveThePaintersOwnPixels)
{
    const QSize size(120, 120);
    std::vector<QBX_PixelRect> boxes;
    for (int w = 0; w < 40; ++w)
        for (int h = 0; h < 30; ++h)
            boxes.push_back({3 + w % 7, 2 + h % 5, 3 + w % 7 + w, 2 + h % 5 + h + 40});
    const QImage drawn = Draw(QImage::Format_RGB32, size, QPen(Qt::black, 1),
                              QBrush(QColor(0, 200, 0)), boxes, nullptr, false);
    const QImage painted = Draw(QImage::Format_RGB32, size, QPen(Qt::black, 1),
                                QBrush(QColor(0, 200, 0)), boxes, nullptr, true);
    EXPECT_EQ(testsupport::firstDifference(drawn, painted), "");
}
