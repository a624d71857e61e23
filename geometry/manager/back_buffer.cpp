/*
 * Keeps the back buffer's state in step with its image: Create gives a valid RGB32 image or
 * switches off, Recreate drops the image and marks it stale, and SwitchOff keeps whatever image
 * exists.
 */
#include "geometry/manager/back_buffer.h"

void CBackBuffer::Create(int width, int height, qreal devicePixelRatio)
{
    m_image = QImage();
    if (width <= 0 || height <= 0 || qint64(width) * height > kMaxPixels) {
        m_state = kOff;
        return;
    }
    m_image = QImage(width, height, QImage::Format_RGB32);
    if (m_image.isNull()) {
        m_state = kOff;
        return;
    }
    m_image.setDevicePixelRatio(devicePixelRatio > 0 ? devicePixelRatio : 1.0);
    m_state = kValid;
}

void CBackBuffer::Recreate()
{
    m_image = QImage();
    m_state = kStale;
}

void CBackBuffer::SwitchOff()
{
    m_state = kOff;
}
