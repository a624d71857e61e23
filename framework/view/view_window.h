// The window a view transform works for: its client area, repainting and the mouse capture.
// The CAD view implements it over its widget; tests implement it with a plain recorder, so the
// transform itself never depends on Qt Widgets.
#pragma once

#include <QRect>

class QBX_ViewWindow
{
public:
    virtual ~QBX_ViewWindow() = default;

    // The client area in device-independent pixels, origin (0, 0).
    virtual QRect GetClientRect() const = 0;
    // Schedules a full repaint; erase asks for the background to be cleared as well.
    virtual void Invalidate(bool erase) = 0;
    // Schedules a repaint of the rubber-band overlay only (the drawing underneath is unchanged).
    virtual void UpdateOverlay() = 0;
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    virtual bool HasMouseCapture() const = 0;
};
