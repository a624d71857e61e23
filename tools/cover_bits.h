// What the passes that leave covered labels out of a picture share: rectangles of device pixels,
// a bit for every pixel of the picture that a label drawn later paints over, and the test of a
// painter that paints pixel for pixel.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class QPainter;

namespace cover {

// An inclusive rectangle of device pixels.
struct PixelBox
{
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    bool IsEmpty() const { return left > right || top > bottom; }
    PixelBox Clipped(const PixelBox &area) const
    {
        return {std::max(left, area.left), std::max(top, area.top), std::min(right, area.right),
                std::min(bottom, area.bottom)};
    }
};

// One bit per pixel of the picture: set where a label drawn later paints over it.
class CoverBits
{
public:
    CoverBits(int width, int height);
    // The box must lie in the picture.
    bool AllSet(const PixelBox &box) const;
    void Set(const PixelBox &box);

private:
    int m_words;
    std::vector<std::uint64_t> m_bits;
};

// Whether the painter paints pixel for pixel into a picture (an image, a pixmap or a window at
// one device pixel a pixel, untransformed, opaque, painting over): elsewhere (a printer, a
// metafile, a scaled picture) nothing is left out.
bool PaintsPixels(const QPainter &dc);

// The part of the picture the painter paints: the device less what its clipping leaves out
// (empty when nothing).
PixelBox PaintedArea(const QPainter &dc);

// Points further than this from the picture's corner are left alone (no box about them
// overflows).
constexpr int kFar = 1 << 24;
// Pixels given away on every side when the painter antialiases: a label then covers its box but
// for its rim, and its own pixels may reach a little past its box.
constexpr int kRim = 2;

} // namespace cover
