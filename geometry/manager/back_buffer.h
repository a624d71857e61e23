// The off-screen image through which views are painted without flicker. It is off (views are
// drawn directly), stale (to be created before the next drawing) or valid.
#pragma once

#include <QImage>
#include <QSize>

class CBackBuffer
{
public:
    enum : int { kOff = 62, kStale = 63, kValid = 64 };
    // Larger images are refused (the buffer switches itself off).
    static constexpr qint64 kMaxPixels = qint64(16384) * 16384;

    CBackBuffer() = default;
    CBackBuffer(const CBackBuffer &) = delete;
    CBackBuffer &operator=(const CBackBuffer &) = delete;

    // Makes an image of the size in device pixels for a device of that pixel ratio; valid on
    // success, off when the image cannot be made.
    void Create(int width, int height, qreal devicePixelRatio = 1.0);
    // Drops the image; the buffer is stale.
    void Recreate();
    // Drops the image, keeping the state.
    void Release() { m_image = QImage(); }
    // Switches the buffer off; it stays off until recreated.
    void SwitchOff();

    int GetState() const { return m_state; }
    bool IsValid() const { return m_state == kValid; }
    bool HasImage() const { return !m_image.isNull(); }
    QImage &GetImage() { return m_image; }
    const QImage &GetImage() const { return m_image; }

private:
    int m_state = kStale;
    QImage m_image;
};
