// A results-view stand-in for the annotation tests: a window and viewport of w x h pixels
// showing world x from 0 and y down from h / 10, 10 pixels per world unit, so that a world point
// (x, y) lands on pixel (10 x, h - 10 y); a recording device of the same size and resolution.
#pragma once

#include "framework/settings/unit_system.h"
#include "framework/view/view_transform.h"
#include "recording_paint_device.h"
#include "tests/framework/fake_view_window.h"

#include <QPainter>

#include <cmath>

struct AnnotationView
{
    explicit AnnotationView(int w = 500, int h = 400, int dpi = 96)
        : window(w, h)
        , device(w, h, dpi)
    {
        viewport.Attach(&window, &units, nullptr, nullptr, QString(), -1);
        viewport.SetViewportFromWindow(window);
        viewport.SetWorldOrigin(0, h / 10.0);
        viewport.SetWorldSize(w / 10.0, h / 10.0);
    }

    CUnitSystem units {kUnitsMetricMPa};
    FakeViewWindow window;
    CViewTransform viewport;
    RecordingPaintDevice device;
};

// The rotation of a recorded call in degrees, anticlockwise on the screen.
inline double RotationDegrees(const PaintCall &call)
{
    return -std::atan2(call.transform.m12(), call.transform.m11()) * 180.0 / M_PI;
}

// The device position of a recorded text's baseline origin.
inline QPointF TextOrigin(const PaintCall &call)
{
    return call.transform.map(call.points.value(0));
}
