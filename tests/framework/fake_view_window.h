// A view window for transform tests: a fixed client area that counts repaints and keeps the
// mouse capture as a flag.
#pragma once

#include "framework/view/view_window.h"

class FakeViewWindow : public QBX_ViewWindow
{
public:
    explicit FakeViewWindow(int width = 200, int height = 100)
        : client(0, 0, width, height)
    {
    }

    QRect GetClientRect() const override { return client; }
    void Invalidate(bool erase) override
    {
        ++invalidations;
        if (erase)
            ++erasures;
    }
    void UpdateOverlay() override { ++overlayUpdates; }
    void CaptureMouse() override { captured = true; }
    void ReleaseMouse() override
    {
        captured = false;
        ++releases;
    }
    bool HasMouseCapture() const override { return captured; }

    QRect client;
    int invalidations = 0;
    int erasures = 0;
    int overlayUpdates = 0;
    int releases = 0;
    bool captured = false;
};
