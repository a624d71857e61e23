// A results-view stand-in for the bolt and joint tests: a 500 x 400 pixel view at 10 pixels per
// world unit (world (x, y) on pixel (10 x, 400 - 10 y)), a recording device, display settings
// in data slot 0 with the view's stage and bolt line width, and a model record found through the
// view.
#pragma once

#include "framework/app/data_slot_table.h"
#include "framework/settings/unit_system.h"
#include "framework/view/view_transform.h"
#include "model/model_record.h"
#include "model/support_view_data.h"
#include "recording_paint_device.h"
#include "tests/framework/fake_view_window.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace supporttest {

class FakeSupportDisplay : public QBX_SettingsRecord, public ISupportDisplaySettings
{
public:
    int GetSupportViewStage() const override { return stage; }
    int GetBoltLineWidth() const override { return boltLineWidth; }

    int stage = 0;
    int boltLineWidth = 2;
};

struct SupportView
{
    SupportView()
        : window(500, 400)
        , device(500, 400, 96)
    {
        viewport.Attach(&window, &units, nullptr, nullptr, QString(), -1);
        viewport.SetViewportFromWindow(window);
        viewport.SetWorldOrigin(0, 40);
        viewport.SetWorldSize(50, 40);
        viewport.SetDataSlot(&display, 0, true);
        model.GetAnalysisSettings().SetNumStages(5);
        CModelRecord *record = &model;
        SetSupportModelFinder([record](const CViewTransform *) { return record; });
    }
    ~SupportView() { SetSupportModelFinder({}); }

    // Starts a draw pass on the recording device.
    void Begin(QPainter &painter)
    {
        painter.begin(&device);
        viewport.SetDC(&painter, false);
        viewport.GetDrawContext().Prepare(&painter, &viewport, false);
    }

    CBoltProperty &Bolt(int index)
    {
        return model.GetModelProperties().boltProperties[std::size_t(index)];
    }

    CUnitSystem units {kUnitsMetricMPa};
    FakeViewWindow window;
    CViewTransform viewport;
    RecordingPaintDevice device;
    FakeSupportDisplay display;
    CModelRecord model;
};

// The calls of a kind whose pen colour is the 0x00BBGGRR colour.
inline std::vector<PaintCall> CallsInColour(const RecordingPaintDevice &device,
                                            PaintCall::Kind kind, QBX_Colour colour)
{
    std::vector<PaintCall> found;
    for (const PaintCall &call : device.callsOf(kind)) {
        if (QColorToColour(call.pen.color()) == colour)
            found.push_back(call);
    }
    return found;
}

} // namespace supporttest
