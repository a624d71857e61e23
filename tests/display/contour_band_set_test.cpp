/*
 * Checks how CContourBandSet draws its bands of clipped triangle pieces through a CViewTransform.
 * It draws either onto a white 200 x 200 image that is probed pixel by pixel, or onto a recording
 * paint device whose calls are inspected. Each test builds DOS-scheme settings with five bands,
 * points m_pSettings at them, fills the bands with the linear field f = x and then draws. The
 * settings are declared before the band set because the set holds only a pointer to them. Both
 * paths use SetUpTransform, so world x always lands on pixel column 20 * x.
 */
#include "display/contour_band_set.h"

#include "framework/view/view_transform.h"
#include "pixel_probe.h"
#include "recording_paint_device.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr int kPixels = 200; // x 0..10 and y 10..0 on 200 x 200 pixels: 20 pixels per unit
constexpr int kBands = 5;

// Maps the world window, whose top-left corner is at (0, 10), onto the whole viewport. Render and
// the recording tests share it so that probes and recorded points agree.
void SetUpTransform(CViewTransform &transform)
{
    transform.SetViewportOrigin(0, 0);
    transform.SetViewportSize(kPixels, kPixels);
    transform.SetWorldOrigin(0, 10);
    transform.SetWorldSize(10, 10);
}

// A 4 x 4 grid of squares over 0..10, each split into two triangles, carrying the field f = x;
// by default five bands of width 2 from 0 to 10.
void BuildLinearField(CContourBandSet &bands,
                      const std::vector<double> &levels = {0, 2, 4, 6, 8, 10})
{
    bands.Clear();
    // There is one band per pair of adjacent levels: the default six levels give five bands, and
    // {0, 4, 4.01} gives two.
    const int bandCount = int(levels.size()) - 1;
    // Setting m_data_id makes the set count as built (see the IsBuilt test below), and the range
    // matches the field's 0 to 10.
    bands.m_num_bands = bandCount;
    bands.m_data_id = 6011;
    bands.m_minimum = 0;
    bands.m_maximum = 10;
    // Ten world units over four squares, so the squares start at 0, 2.5, 5 and 7.5.
    const double step = 2.5;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The corners a, b, c and d run counterclockwise, and the diagonal a-c splits each
            // square into the triangles abc and acd.
            const QPointF a(i * step, j * step), b((i + 1) * step, j * step),
                c((i + 1) * step, (j + 1) * step), d(i * step, (j + 1) * step);
            for (const auto &triangle :
                 {std::array<QPointF, 3> {a, b, c}, std::array<QPointF, 3> {a, c, d}}) {
                // Each corner's value is its own x, so band b covers x from levels[b] to levels[b
                // + 1].
                const double values[3] = {triangle[0].x(), triangle[1].x(), triangle[2].x()};
                for (int band = 0; band < bandCount; ++band) {
                    CContourPolygon piece;
                    // A piece is appended only when BuildContourPolygon succeeds for that triangle
                    // and band.
                    if (BuildContourPolygon(triangle.data(), values, levels[band], levels[band + 1],
                                            piece))
                        bands.MutableBand(band)->push_back(piece);
                }
            }
        }
    }
}

QImage Render(const CContourBandSet &bands)
{
    QImage image(kPixels, kPixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CViewTransform transform;
    SetUpTransform(transform);
    transform.SetDC(&painter);
    bands.Draw(painter, transform);
    painter.end();
    return image;
}

// SetScheme picks the DOS table and its seven bands. m_num_contours is then overwritten with five,
// and ComputeContourColours(false) fills m_brushes in table order.
CContourSettings DosScale(int mode)
{
    CContourSettings settings;
    settings.SetScheme(contour::kSchemeDos);
    settings.m_num_contours = kBands;
    settings.m_contour_mode = mode;
    settings.ComputeContourColours(false);
    return settings;
}

// Reads the DOS table itself rather than m_brushes, so a test fails if Draw reorders the colours.
QColor BandColour(int band)
{
    return ColourToQColor(CContourSettings::kDosColours[band]);
}

TEST(ContourBandDrawing, FilledLinearFieldShowsEachBandsColour)
{
    const CContourSettings settings = DosScale(contour::kModeFilled);
    CContourBandSet bands;
    bands.m_pSettings = &settings;
    BuildLinearField(bands);
    const QImage image = Render(bands);
    for (int band = 0; band < kBands; ++band) {
        for (int y : {10, 100, 190}) {
            // For example, band 2 spans x 4 to 6, and its middle x = 5 lands on pixel 100.
            const QPoint probe(int((2.0 * band + 1) * 20), y); // the middle of the band
            EXPECT_EQ(testsupport::colorAt(image, probe), BandColour(band))
                << "band " << band << " y " << y;
        }
    }
    // No gaps: every pixel has a band colour.
    EXPECT_EQ(testsupport::countPixels(image, Qt::white, 0), 0);
}

// Band 1 spans x 4 to 4.01, a fifth of a pixel wide at column 80. Column 60 (x = 3) lies in band
// 0. Column 100 (x = 5) lies past the last level and stays white.
TEST(ContourBandDrawing, BandThinnerThanAPixelStillShows)
{
    const CContourSettings settings = DosScale(contour::kModeFilled);
    CContourBandSet bands;
    bands.m_pSettings = &settings;
    BuildLinearField(bands, {0, 4, 4.01});
    const QImage image = Render(bands);
    EXPECT_EQ(testsupport::colorAt(image, QPoint(80, 100)), BandColour(1));
    EXPECT_EQ(testsupport::colorAt(image, QPoint(60, 100)), BandColour(0));
    EXPECT_EQ(testsupport::colorAt(image, QPoint(100, 100)), QColor(Qt::white));
}

// Band b's line sits at its upper level x = 2b + 2, so band 0's line is at pixel 40. Band 4's line
// would fall on column 200, outside the image, which is why the loop stops one short. Pixel 20
// lies inside band 0 and stays white because lines mode fills nothing.
TEST(ContourBandDrawing, LinesModeDrawsTheUpperLevelsInTheBandColours)
{
    const CContourSettings settings = DosScale(contour::kModeLines);
    CContourBandSet bands;
    bands.m_pSettings = &settings;
    BuildLinearField(bands);
    const QImage image = Render(bands);
    for (int band = 0; band < kBands - 1; ++band) {
        const QPoint onLevel(int((2.0 * band + 2) * 20), 100);
        EXPECT_EQ(testsupport::colorAt(image, onLevel), BandColour(band)) << band;
    }
    EXPECT_EQ(testsupport::colorAt(image, QPoint(20, 100)), QColor(Qt::white));
}

TEST(ContourBandDrawing, FilledWithLinesDrawsBlackOrBetweenFillLines)
{
    CContourSettings settings = DosScale(contour::kModeFilledWithLines);
    CContourBandSet bands;
    bands.m_pSettings = &settings;
    BuildLinearField(bands);
    QImage image = Render(bands);
    // Pixel 40 is x = 2, the level between bands 0 and 1, where a line is drawn. Pixel 20 (x = 1)
    // shows band 0's fill.
    EXPECT_EQ(testsupport::colorAt(image, QPoint(40, 100)), QColor(Qt::black));
    EXPECT_EQ(testsupport::colorAt(image, QPoint(20, 100)), BandColour(0));

    // Only the third switch, between-fill, is turned on, with the colour (0, 200, 0); the lines
    // then take that colour instead of black.
    settings.SetOutOfRangeColours(false, false, true, 0, 0, MakeColour(0, 200, 0));
    image = Render(bands);
    EXPECT_EQ(testsupport::colorAt(image, QPoint(40, 100)), QColor(0, 200, 0));

    // Filled with the between-fill switch on also shows the lines.
    settings.m_contour_mode = contour::kModeFilled;
    image = Render(bands);
    // Pixel 80 is the level x = 4, between bands 1 and 2.
    EXPECT_EQ(testsupport::colorAt(image, QPoint(80, 100)), QColor(0, 200, 0));
}

TEST(ContourBandDrawing, OffModeAndMissingSettingsDrawNothing)
{
    CContourSettings settings = DosScale(contour::kModeOff);
    CContourBandSet bands;
    // m_pSettings is still unset here, so the first render checks that Draw leaves every pixel
    // white without settings.
    BuildLinearField(bands);
    EXPECT_EQ(testsupport::countPixels(Render(bands), Qt::white, 0), kPixels * kPixels);
    bands.m_pSettings = &settings;
    EXPECT_EQ(testsupport::countPixels(Render(bands), Qt::white, 0), kPixels * kPixels);
    // Materials mode is expected to draw no bands either.
    settings.m_contour_mode = contour::kModeMaterials;
    EXPECT_EQ(testsupport::countPixels(Render(bands), Qt::white, 0), kPixels * kPixels);
}

TEST(ContourBandDrawing, PrintingDrawsPolygonsWithoutOutlinesAndSkipsHiddenPieces)
{
    const CContourSettings settings = DosScale(contour::kModeFilled);
    CContourBandSet bands;
    bands.m_pSettings = &settings;
    BuildLinearField(bands);
    // Counted before the far piece is added, so the expected polygon count excludes it.
    int pieces = 0;
    for (int band = 0; band < kBands; ++band)
        pieces += int(bands.GetBand(band).size());
    // A piece far outside the window is not drawn.
    const QPointF far[3] = {{1000, 1000}, {1001, 1000}, {1000, 1001}};
    // All three values are 1, inside [0, 2], so the whole far triangle becomes a piece of band 0.
    const double values[3] = {1, 1, 1};
    CContourPolygon outside;
    ASSERT_TRUE(BuildContourPolygon(far, values, 0, 2, outside));
    bands.MutableBand(0)->push_back(outside);

    testsupport::RecordingPaintDevice device(kPixels, kPixels);
    QPainter painter(&device);
    CViewTransform transform;
    SetUpTransform(transform);
    // Passing true selects what the test name calls printing: filled polygons without outline
    // lines.
    transform.SetDC(&painter, true);
    bands.Draw(painter, transform);
    painter.end();

    int polygons = 0;
    for (const testsupport::PaintCall &call : device.calls()) {
        EXPECT_NE(call.kind, testsupport::PaintCall::Kind::Lines); // no outlines on paper
        if (call.kind != testsupport::PaintCall::Kind::Polygon)
            continue;
        ++polygons;
        EXPECT_EQ(call.pen.style(), Qt::NoPen);
        // A triangle clipped to a band has three to five corners, as the pentagon case in the
        // polygon tests shows.
        EXPECT_GE(call.points.size(), 3);
        EXPECT_LE(call.points.size(), 5);
    }
    EXPECT_EQ(polygons, pieces);
}

TEST(ContourBandDrawing, HatchedBandsHaveNoOutlineAndBadBrushesDrawNothing)
{
    CContourSettings settings = DosScale(contour::kModeFilled);
    // Band 0 gets a valid cross hatch, band 1 an unknown hatch value and band 2 an unknown style.
    // Bands 3 and 4 keep their solid DOS brushes.
    settings.m_brushes[0] = {ContourBrush::kHatched, 0x0000FF, ContourBrush::kHatchCross};
    settings.m_brushes[1] = {ContourBrush::kHatched, 0x0000FF, 9};
    settings.m_brushes[2] = {7, 0x0000FF, 0};
    CContourBandSet bands;
    bands.m_pSettings = &settings;
    BuildLinearField(bands);

    testsupport::RecordingPaintDevice device(kPixels, kPixels);
    QPainter painter(&device);
    CViewTransform transform;
    SetUpTransform(transform);
    // Passing false here means outlines are drawn, unlike in the printing test.
    transform.SetDC(&painter, false);
    bands.Draw(painter, transform);
    painter.end();
    std::size_t hatched = 0, others = 0, outlines = 0;
    for (const testsupport::PaintCall &call : device.calls()) {
        if (call.kind == testsupport::PaintCall::Kind::Lines) {
            // Outlines in the colours of the solid bands 3 and 4 only.
            ++outlines;
            EXPECT_NE(call.pen.color(), QColor(255, 0, 0));
            continue;
        }
        if (call.kind != testsupport::PaintCall::Kind::Polygon)
            continue;
        EXPECT_EQ(call.pen.style(), Qt::NoPen);
        if (call.brush.style() == Qt::CrossPattern)
            ++hatched;
        else
            ++others;
    }
    EXPECT_GT(outlines, 0u);
    // Hatched polygons come only from band 0 and the rest only from bands 3 and 4, so bands 1 and
    // 2, with their bad brushes, drew no polygon.
    EXPECT_EQ(hatched, bands.GetBand(0).size());
    EXPECT_EQ(others, bands.GetBand(3).size() + bands.GetBand(4).size());
}

TEST(ContourBandSet, InvalidateMarksTheBandsForRebuilding)
{
    CContourBandSet bands;
    // A new set has seven bands and is not built. Setting m_data_id alone makes IsBuilt true, and
    // Invalidate sets it back to -1. For the out-of-range band numbers 62 and -1, GetBand gives an
    // empty list and MutableBand gives null.
    EXPECT_FALSE(bands.IsBuilt());
    EXPECT_EQ(bands.m_num_bands, 7);
    bands.m_data_id = 6012;
    EXPECT_TRUE(bands.IsBuilt());
    bands.Invalidate();
    EXPECT_EQ(bands.m_data_id, -1);
    EXPECT_TRUE(bands.GetBand(62).empty());
    EXPECT_TRUE(bands.GetBand(-1).empty());
    EXPECT_EQ(bands.MutableBand(62), nullptr);
}

TEST(ContourBandSet, DamagedCountsAndBandNumbersStayInBounds)
{
    const CContourSettings settings = DosScale(contour::kModeFilledWithLines);
    CContourBandSet bands;
    bands.m_pSettings = &settings;
    BuildLinearField(bands);
    const QImage intact = Render(bands);
    // The two top bands (the right of the picture) are damaged.
    bands.MutableBand(kBands - 1)->front().m_count = 100;
    bands.MutableBand(kBands - 2)->front().m_count = -3;
    bands.m_num_bands = 1000;
    const QImage image = Render(bands);
    // The damaged pieces draw no more than the points their record holds, and band numbers
    // past the built bands draw nothing: left of the damaged bands the picture is the intact
    // one, pixel for pixel.
    const int left = (kBands - 2) * 2 * 20 - 2;
    int changed = 0;
    for (int y = 0; y < kPixels; ++y)
        for (int x = 0; x < left; ++x)
            changed += image.pixel(x, y) != intact.pixel(x, y);
    EXPECT_EQ(changed, 0);
}

} // namespace
