// Gives a view transform a painter for the length of a pick when it has none, as a window's
// client device context would: entities that measure text or symbols in pixels while being
// picked find one. A painter the transform already has is left in place.
#pragma once

#include "framework/view/view_transform.h"

#include <QImage>
#include <QPainter>

#include <memory>

class CScopedClientPainter
{
public:
    explicit CScopedClientPainter(CViewTransform &viewport)
        : m_viewport(viewport)
    {
        if (viewport.GetDC())
            return;
        m_image = QImage(1, 1, QImage::Format_RGB32);
        m_painter = std::make_unique<QPainter>(&m_image);
        viewport.SetDC(m_painter.get(), false);
    }
    ~CScopedClientPainter()
    {
        if (m_painter)
            m_viewport.SetDC(nullptr);
    }
    CScopedClientPainter(const CScopedClientPainter &) = delete;
    CScopedClientPainter &operator=(const CScopedClientPainter &) = delete;

private:
    CViewTransform &m_viewport;
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
};
