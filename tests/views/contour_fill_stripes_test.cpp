// Filled bands drawn by several threads, each in its own rows of the picture, give the picture
// of one pass.
#include "display/contour_band_set.h"
#include "framework/view/view_transform.h"
#include "results/result_set_parallel.h"
#include "views/results_view_scene.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr int kBands = 7;

// A grid of small triangles over 0..40 x 0..30 (many pieces per pixel row) with the field
// f = x + 0.3 y + a ripple, so that band edges cross the triangles in every direction.
void BuildField(CContourBandSet &bands)
{
    bands.Clear();
    bands.m_num_bands = kBands;
    bands.m_data_id = 6011;
    bands.m_minimum = 0;
    bands.m_maximum = 50;
    auto f = [](QPointF p) { return p.x() + 0.3 * p.y() + 2 * std::sin(p.x() * 0.7 + p.y()); };
    const double step = 0.5;
    for (int i = 0; i < 80; ++i) {
        for (int j = 0; j < 60; ++j) {
            const QPointF a(i * step, j * step), b((i + 1) * step, j * step),
                c((i + 1) * step, (j + 1) * step), d(i * step, (j + 1) * step);
            for (const auto &triangle :
                 {std::array<QPointF, 3> {a, b, c}, std::array<QPointF, 3> {a, c, d}}) {
                const double values[3] = {f(triangle[0]), f(triangle[1]), f(triangle[2])};
                for (int band = 0; band < kBands; ++band) {
                    const double lo = band * 50.0 / kBands, hi = (band + 1) * 50.0 / kBands;
                    CContourPolygon piece;
                    if (BuildContourPolygon(triangle.data(), values, lo, hi, piece))
                        bands.MutableBand(band)->push_back(piece);
                }
            }
        }
    }
}

// The bands filled over a white picture, by the scene's kept picture when a scene is given.
QImage Fill(const CContourBandSet &bands, CResultsViewScene *scene = nullptr)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    CViewTransform transform;
    transform.SetViewportOrigin(0, 0);
    transform.SetViewportSize(kWidth, kHeight);
    // A little of the mesh lies outside the window on every side.
    transform.SetWorldOrigin(1.3, 28.7);
    transform.SetWorldSize(37.1, 27.4);
    transform.SetDC(&painter);
    EXPECT_TRUE(scene ? scene->FillBandsKept(painter, bands, transform)
                      : CResultsViewScene::FillBands(painter, bands, transform));
    painter.end();
    return image;
}

// Counts on four idle cores, so that the stripes do run side by side on a busy machine.
struct StripeGuard
{
    StripeGuard() { resultset::AssumeIdleCores(4); }
    std::size_t saved = CResultsViewScene::GetPiecesPerStripe();
    ~StripeGuard()
    {
        CResultsViewScene::SetPiecesPerStripe(saved);
        resultset::AssumeIdleCores(0);
    }
};

} // namespace

TEST(ContourFillStripesTest, BandsFilledInStripesGiveThePictureOfOnePass)
{
    StripeGuard guard;
    CContourSettings settings;
    settings.SetScheme(contour::kSchemeDos);
    settings.m_num_contours = kBands;
    settings.m_contour_mode = contour::kModeFilled;
    settings.ComputeContourColours(false);
    CContourBandSet bands;
    bands.m_pSettings = &settings;
    BuildField(bands);

    CResultsViewScene::SetPiecesPerStripe(std::size_t(1) << 40);
    const QImage onePass = Fill(bands);
    CResultsViewScene::SetPiecesPerStripe(100);
    const QImage striped = Fill(bands);
    ASSERT_EQ(onePass.size(), striped.size());
    int coloured = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_EQ(onePass.pixel(x, y), striped.pixel(x, y)) << x << ", " << y;
            coloured += onePass.pixel(x, y) != QColor(Qt::white).rgb();
        }
    }
    // The mesh covers the whole window.
    EXPECT_EQ(coloured, kWidth * kHeight);
}

TEST(ContourFillStripesTest, KeptBandPictureServesOnlyWhileBandsAndColoursStayTheSame)
{
    StripeGuard guard;
    CContourSettings settings;
    settings.SetScheme(contour::kSchemeDos);
    settings.m_num_contours = kBands;
    settings.m_contour_mode = contour::kModeFilled;
    settings.ComputeContourColours(false);
    CContourBandSet bands;
    bands.m_pSettings = &settings;
    BuildField(bands);

    auto expectSame = [](const QImage &a, const QImage &b) {
        ASSERT_EQ(a.size(), b.size());
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << ", " << y;
    };
    for (const std::size_t stripe : {std::size_t(1) << 40, std::size_t(100)}) {
        SCOPED_TRACE(stripe);
        CResultsViewScene::SetPiecesPerStripe(stripe);
        BuildField(bands);
        CResultsViewScene scene;
        expectSame(Fill(bands, &scene), Fill(bands));
        EXPECT_EQ(scene.GetKeptFillCount(), 0);
        expectSame(Fill(bands, &scene), Fill(bands));
        EXPECT_EQ(scene.GetKeptFillCount(), 1);

        // Other colours, or changed lists, are filled again.
        settings.SetScheme(contour::kSchemeHotToCold);
        settings.ComputeContourColours(false);
        expectSame(Fill(bands, &scene), Fill(bands));
        EXPECT_EQ(scene.GetKeptFillCount(), 1);
        bands.MutableBand(2)->clear();
        expectSame(Fill(bands, &scene), Fill(bands));
        EXPECT_EQ(scene.GetKeptFillCount(), 1);
        settings.SetScheme(contour::kSchemeDos);
        settings.ComputeContourColours(false);
    }
}
