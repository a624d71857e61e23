// The solid band fill colours exactly the pixels whose centre lies in a piece widened by a hair,
// later pieces over earlier ones: awkward pieces (corners on pixel centres and a hair either
// side of them, flat edges, slivers, pieces far outside the picture) checked pixel by pixel
// against that rule worked out row by row over every edge.
#include "display/contour_band_set.h"
#include "framework/view/view_transform.h"
#include "views/results_view_scene.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr double kHair = 1e-4;

// The rule: a row's span runs from the leftmost to the rightmost crossing of the edges whose
// height reaches its pixel centre (a hair either side), each crossing taken at the centre's
// height kept within the edge; flat edges give both their ends.
void ReferenceFill(QImage &image, const std::vector<QPointF> &points, QRgb colour)
{
    for (const QPointF &p : points) {
        if (std::isnan(p.x()) || std::isnan(p.y()))
            return;
    }
    const int count = int(points.size());
    for (int row = 0; row < image.height(); ++row) {
        const double y = row + 0.5;
        double left = DBL_MAX, right = -DBL_MAX;
        for (int i = 0; i < count; ++i) {
            const QPointF a = points[std::size_t(i)];
            const QPointF b = points[std::size_t((i + 1) % count)];
            const double low = std::min(a.y(), b.y()), high = std::max(a.y(), b.y());
            if (y < low - kHair || y > high + kHair)
                continue;
            if (high - low < 1e-12) {
                left = std::min(left, std::min(a.x(), b.x()));
                right = std::max(right, std::max(a.x(), b.x()));
                continue;
            }
            const double x
                = a.x() + (b.x() - a.x()) * (std::clamp(y, low, high) - a.y()) / (b.y() - a.y());
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (left > right)
            continue;
        // Rows outside the piece's own height (a hair either side) are not its rows.
        double top = points[0].y(), bottom = top;
        for (const QPointF &p : points) {
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        if (row < std::ceil(top - 0.5 - kHair) || row > std::floor(bottom - 0.5 + kHair))
            continue;
        const double first = std::max(std::ceil(left - 0.5 - kHair), 0.0);
        const double last = std::min(std::floor(right - 0.5 + kHair), double(kWidth - 1));
        for (int x = int(first); x <= int(last); ++x)
            image.setPixel(x, row, colour);
    }
}

CContourPolygon Piece(const std::vector<QPointF> &points)
{
    CContourPolygon piece {};
    const int n = int(points.size());
    for (int j = 0; j <= n; ++j) {
        piece.m_points[j][0] = points[std::size_t(j % n)].x();
        piece.m_points[j][1] = points[std::size_t(j % n)].y();
    }
    piece.m_count = std::int8_t(n + 1);
    return piece;
}

// World coordinates are pixel coordinates with y upwards: pixel (x, y) is world (x, -y), which
// the view maps back to the very same pixel coordinates.
QPointF ToWorld(QPointF pixel)
{
    return {pixel.x(), -pixel.y()};
}

// Awkward convex pieces in pixel coordinates.
std::vector<std::vector<QPointF>> AwkwardPieces()
{
    std::vector<std::vector<QPointF>> pieces;
    std::mt19937 random(20261214);
    auto near = [&](double centre) {
        // A pixel centre, a hair either side of it, just inside or outside the hair, or anywhere.
        static const double offsets[]
            = {0.0, kHair, -kHair, 0.99 * kHair, -0.99 * kHair, 1.01 * kHair, -1.01 * kHair};
        const int pick = int(random() % 9);
        if (pick < 7)
            return std::floor(centre) + 0.5 + offsets[pick];
        return centre;
    };
    std::uniform_real_distribution<double> across(-6, kWidth + 6), down(-6, kHeight + 6),
        size(0.05, 9);
    for (int i = 0; i < 1500; ++i) {
        const double cx = across(random), cy = down(random), r = size(random);
        const int corners = 3 + int(random() % 4);
        // A convex polygon: corners on a circle in order, snapped near pixel centres or not.
        std::vector<QPointF> points;
        const double start = std::uniform_real_distribution<double>(0, 6.283)(random);
        for (int j = 0; j < corners; ++j) {
            const double angle = start + j * 6.283185307179586 / corners;
            points.emplace_back(near(cx + r * std::cos(angle)), near(cy + r * std::sin(angle)));
        }
        // Snapping can fold the polygon; put the corners back in angular order about their mean.
        QPointF mean(0, 0);
        for (const QPointF &p : points)
            mean += p / double(corners);
        std::sort(points.begin(), points.end(), [&](QPointF a, QPointF b) {
            return std::atan2(a.y() - mean.y(), a.x() - mean.x())
                < std::atan2(b.y() - mean.y(), b.x() - mean.x());
        });
        pieces.push_back(points);
    }
    // Flat edges, slivers one pixel row high, a piece far outside, one larger than the picture.
    pieces.push_back({{2.5, 3.5}, {20.5, 3.5}, {20.5, 9.5}, {2.5, 9.5}});
    pieces.push_back({{1.3, 10.5 + kHair}, {30.7, 10.5 + kHair}, {16, 10.5 - kHair}});
    pieces.push_back({{5, 20.5}, {40, 20.5}, {22, 20.5 + 1e-13}});
    pieces.push_back({{1e9, 1e9}, {1e9 + 5, 1e9}, {1e9, 1e9 + 5}});
    pieces.push_back({{-1e7, 12.3}, {1e7, 13.9}, {1e7, 14.2}});
    pieces.push_back({{10.5, 30.5}, {10.5, 30.5}, {10.5, 30.5}});
    pieces.push_back({{12.2, 40.1}, {12.4, 40.2}, {12.3, 40.45}});
    return pieces;
}

// The bands of the pieces (piece i in band i % 7) and the picture the rule gives for them.
struct Case
{
    CContourBandSet bands;
    QImage expected;
};

void MakeCase(const CContourSettings &settings, const std::vector<std::vector<QPointF>> &pieces,
              Case &out)
{
    out.bands.Clear();
    out.bands.m_pSettings = &settings;
    out.bands.m_num_bands = 7;
    out.bands.m_data_id = 6011;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::vector<QPointF> world;
        for (const QPointF &p : pieces[i])
            world.push_back(ToWorld(p));
        out.bands.MutableBand(int(i % 7))->push_back(Piece(world));
    }
    out.expected = QImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    out.expected.fill(Qt::white);
    // Bands are filled in order, each band's pieces in order.
    for (int band = 0; band < 7; ++band) {
        const QRgb colour = ToQBrush(settings.GetBandBrush(band))->color().rgba();
        for (std::size_t i = std::size_t(band); i < pieces.size(); i += 7)
            ReferenceFill(out.expected, pieces[i], colour);
    }
}

// The bands filled over a white picture, through the scene's kept picture when one is given.
QImage Fill(const CContourBandSet &bands, CResultsViewScene *scene)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    CViewTransform transform;
    transform.SetViewportOrigin(0, 0);
    transform.SetViewportSize(kWidth, kHeight);
    transform.SetWorldOrigin(0, 0);
    transform.SetWorldSize(kWidth, kHeight);
    EXPECT_EQ(transform.GetPixelsPerUnit(), QPointF(1, -1));
    transform.SetDC(&painter);
    EXPECT_TRUE(scene ? scene->FillBandsKept(painter, bands, transform)
                      : CResultsViewScene::FillBands(painter, bands, transform));
    painter.end();
    return image;
}

} // namespace

TEST(ContourFillPixelsTest, SolidBandsColourEveryPixelWhoseCentreLiesInAPiece)
{
    CContourSettings settings;
    settings.SetScheme(contour::kSchemeDos);
    settings.m_num_contours = 7;
    settings.m_contour_mode = contour::kModeFilled;
    settings.ComputeContourColours(false);

    // All the pieces, then a few of them, then all again: the kept picture of the bands is
    // filled afresh for each and laid again while they stay, and what an earlier fill left in
    // it never shows.
    const std::vector<std::vector<QPointF>> all = AwkwardPieces();
    const std::vector<std::vector<QPointF>> few(all.begin() + 1400, all.end());
    CResultsViewScene scene;
    int keptFills = 0;
    for (const auto *pieces : {&all, &few, &all}) {
        SCOPED_TRACE(pieces->size());
        Case c;
        MakeCase(settings, *pieces, c);
        for (int pass = 0; pass < 3; ++pass) {
            SCOPED_TRACE(pass);
            // Without the kept picture, filling it, laying it.
            const QImage image = Fill(c.bands, pass == 0 ? nullptr : &scene);
            EXPECT_EQ(scene.GetKeptFillCount(), pass == 2 ? ++keptFills : keptFills);
            int coloured = 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    ASSERT_EQ(image.pixel(x, y), c.expected.pixel(x, y)) << x << ", " << y;
                    coloured += image.pixel(x, y) != QColor(Qt::white).rgb();
                }
            }
            EXPECT_GT(coloured, pieces == &all ? kWidth * kHeight / 2 : 100);
        }
    }
}
