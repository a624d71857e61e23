#pragma once

// The 2-D world point and point array that every geometric entity and helper works on.

#include <cfloat>
#include <cstddef>
#include <vector>

struct CGeoPoint
{
    double x = 0.0;
    double y = 0.0;

    constexpr CGeoPoint() = default;
    constexpr CGeoPoint(double px, double py)
        : x(px)
        , y(py)
    {
    }

    // The point that stands for "no point": both coordinates DBL_MAX.
    static constexpr CGeoPoint Unset() { return {DBL_MAX, DBL_MAX}; }
    constexpr bool IsUnset() const { return x == DBL_MAX && y == DBL_MAX; }

    // Coincidence: both coordinate differences below 2t, t = 1e-9 x max(1, |coordinates|).
    bool IsEqual(const CGeoPoint &other) const;

    friend constexpr bool operator==(const CGeoPoint &, const CGeoPoint &) = default;
};

// Growable array of world points. It is a std::vector with the few named operations that the
// entity code uses; storage growth is left to the vector.
class CGeoPointArray : public std::vector<CGeoPoint>
{
public:
    using std::vector<CGeoPoint>::vector;

    int GetSize() const { return static_cast<int>(size()); }
    // A copy of point i; throws std::out_of_range for an index outside the array.
    CGeoPoint GetAt(int i) const { return at(static_cast<std::size_t>(i)); }
    void Copy(const CGeoPointArray &source) { assign(source.begin(), source.end()); }
};
