// A view for entity tests: a 100 x 100 pixel viewport at the client origin showing world x 0..10
// and y 10..0, so that a world point (x, y) lands on pixel (10 x, 10 (10 - y)).
#pragma once

#include "framework/view/view_transform.h"
#include "tests/framework/fake_view_window.h"

struct EntityTestView
{
    EntityTestView()
        : window(100, 100)
    {
        viewport.Attach(&window, nullptr, nullptr, nullptr, QString(), -1);
        viewport.SetViewportFromWindow(window);
        viewport.SetWorldOrigin(0, 10);
        viewport.SetWorldSize(10, 10);
    }

    FakeViewWindow window;
    CViewTransform viewport;
};
