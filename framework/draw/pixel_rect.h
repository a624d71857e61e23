// A device-pixel rectangle in the framework's (left, top, right, bottom) form: right and bottom
// lie just outside the area, as for the shapes drawn from it.
#pragma once

#include <QRect>

#include <climits>
#include <utility>

struct QBX_PixelRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static constexpr QBX_PixelRect Unset() { return {INT_MAX, INT_MAX, INT_MAX, INT_MAX}; }
    bool IsUnset() const { return left == INT_MAX && top == INT_MAX && right == INT_MAX; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Left <= right and top <= bottom.
    QBX_PixelRect Normalized() const;
    // The QRect covering the same pixels (right and bottom excluded).
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }

    friend bool operator==(const QBX_PixelRect &, const QBX_PixelRect &) = default;
};

inline QBX_PixelRect QBX_PixelRect::Normalized() const
{
    QBX_PixelRect r = *this;
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}
