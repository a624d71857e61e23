// A results-view stand-in for the load and groundwater entity tests: a 100 x 100 pixel view of
// world x 0..10 and y 10..0 (world (x, y) on pixel (10 x, 10 (10 - y))) in metric units, display
// settings in data slot 0 offering the model and the load display options, and a model record
// in data slot 1.
#pragma once

#include "framework/app/data_slot_table.h"
#include "framework/settings/unit_system.h"
#include "framework/view/view_transform.h"
#include "model/model_record.h"
#include "model/model_view_data.h"
#include "model/traction_display_options.h"
#include "tests/framework/fake_view_window.h"

#include <QImage>
#include <QPainter>

namespace loadtest {

class FakeDisplay : public QBX_SettingsRecord,
                    public IModelDisplaySettings,
                    public ITractionDisplaySettings
{
public:
    const CModelDisplayOptions &GetModelDisplayOptions() const override { return model; }
    CTractionDisplayOptions GetTractionDisplayOptions() const override { return loads; }

    CModelDisplayOptions model;
    CTractionDisplayOptions loads;
};

class FakeModelData : public QBX_SettingsRecord, public IModelDataSource
{
public:
    const CModelRecord *GetModelRecord() const override { return &record; }
    CModelRecord record;
};

struct LoadView
{
    LoadView()
        : window(100, 100)
    {
        viewport.Attach(&window, &units, nullptr, nullptr, QString(), -1);
        viewport.SetViewportFromWindow(window);
        viewport.SetWorldOrigin(0, 10);
        viewport.SetWorldSize(10, 10);
        viewport.SetDataSlot(&display, 0, true);
        viewport.SetDataSlot(&data, 1, true);
    }

    static QPoint PixelOf(double x, double y) { return {int(10 * x), int(10 * (10 - y))}; }

    CUnitSystem units {kUnitsMetricMPa};
    FakeViewWindow window;
    CViewTransform viewport;
    FakeDisplay display;
    FakeModelData data;
};

// Draws through the view onto a white image and counts the pixels of the colour.
template<typename DrawFn> int CountPixels(LoadView &view, QRgb colour, DrawFn draw)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.viewport.SetDC(&painter);
    view.viewport.GetDrawContext().Prepare(&painter, &view.viewport, false);
    draw(painter);
    painter.end();
    view.viewport.SetDC(nullptr);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    return count;
}

} // namespace loadtest
