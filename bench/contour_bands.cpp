// Speed of the contour bands on a structured triangle mesh (200,000 triangles at the largest
// size) carrying a smooth field: clipping every triangle against the bands it touches into band
// piece records, and drawing the filled bands, and the band lines, onto an off-screen picture.
#include "display/contour_band_set.h"
#include "framework/view/view_transform.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

// The band count that sets the step of every band in Build.
constexpr int kBands = 20;

// A sine across x of amplitude 40 plus a ramp of 0.3 per unit of y; at (0, 0) it is 0.
double Field(double x, double y)
{
    return std::sin(x * 0.05) * 40 + y * 0.3;
}

// cells x cells squares of unit size, two triangles each.
void Build(CContourBandSet &bands, int cells, double minimum, double maximum)
{
    // Cleared first because the same set is built again on every iteration of BM_BuildBands.
    bands.Clear();
    bands.m_num_bands = kBands;
    bands.m_minimum = minimum;
    bands.m_maximum = maximum;
    // With cells = 100 the range is -40 to 70, so each of the 20 bands is 5.5 wide.
    const double step = (maximum - minimum) / kBands;
    for (int band = 0; band < kBands; ++band)
        bands.MutableBand(band)->reserve(std::size_t(cells) * cells);
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            const QPointF a(i, j), b(i + 1, j), c(i + 1, j + 1), d(i, j + 1);
            const QPointF triangles[2][3] = {{a, b, c}, {a, c, d}};
            for (const auto &corners : triangles) {
                const double values[3]
                    = {Field(corners[0].x(), corners[0].y()), Field(corners[1].x(), corners[1].y()),
                       Field(corners[2].x(), corners[2].y())};
                const double low = std::min({values[0], values[1], values[2]});
                const double high = std::max({values[0], values[1], values[2]});
                // The bands the triangle's lowest and highest corner values fall in. A value at
                // the maximum gives index 20, which the clamp puts in band 19; e.g. low -40 gives
                // 0.
                const int first = std::clamp(int((low - minimum) / step), 0, kBands - 1);
                const int last = std::clamp(int((high - minimum) / step), 0, kBands - 1);
                // Each band the triangle's value range reaches is clipped; a piece is kept only
                // when BuildContourPolygon returns true.
                for (int band = first; band <= last; ++band) {
                    CContourPolygon piece;
                    if (BuildContourPolygon(corners, values, minimum + band * step,
                                            minimum + (band + 1) * step, piece))
                        bands.MutableBand(band)->push_back(piece);
                }
            }
        }
    }
    bands.m_data_id = 6011;
}

// -40 is the sine's lowest value at y = 0, and 40 + 0.3 cells is the field's largest, at the
// grid's top edge y = cells.
void Range(int cells, double &minimum, double &maximum)
{
    minimum = -40;
    maximum = 40 + cells * 0.3;
}

void BM_BuildBands(benchmark::State &state)
{
    const int cells = int(state.range(0));
    double minimum, maximum;
    Range(cells, minimum, maximum);
    CContourBandSet bands;
    for (auto _ : state) {
        Build(bands, cells, minimum, maximum);
        benchmark::DoNotOptimize(bands.GetBand(0).data());
    }
    // Two triangles per cell: 316 cells a side gives 199,712 triangles.
    state.counters["triangles"] = 2.0 * cells * cells;
}

void Draw(benchmark::State &state, int mode)
{
    int argc = 1;
    char name[] = "bench_contour_bands";
    char *argv[] = {name, nullptr};
    // Static, so one application serves both drawing benchmarks; it is made only when no
    // application exists yet.
    static QGuiApplication *app
        = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)app;

    const int cells = int(state.range(0));
    double minimum, maximum;
    Range(cells, minimum, maximum);
    CContourSettings settings;
    settings.m_contour_mode = mode;
    CContourBandSet bands;
    // The set keeps a pointer to these settings, which are declared first and so outlive it.
    bands.m_pSettings = &settings;
    // Built once, outside the loop: only drawing is timed here.
    Build(bands, cells, minimum, maximum);

    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    CViewTransform transform;
    transform.SetViewportOrigin(0, 0);
    transform.SetViewportSize(image.width(), image.height());
    // A world width of 1.6 cells matches the 1600 x 1000 picture's ratio.
    transform.SetWorldOrigin(0, cells);
    transform.SetWorldSize(cells * 1.6, cells);
    for (auto _ : state) {
        // A new painter each iteration, given to the transform before the draw; it ends with the
        // iteration.
        QPainter painter(&image);
        transform.SetDC(&painter);
        bands.Draw(painter, transform);
    }
    state.counters["triangles"] = 2.0 * cells * cells;
}

void BM_DrawFilled(benchmark::State &state)
{
    Draw(state, contour::kModeFilled);
}

void BM_DrawLines(benchmark::State &state)
{
    Draw(state, contour::kModeLines);
}

} // namespace

BENCHMARK(BM_BuildBands)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFilled)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLines)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);
