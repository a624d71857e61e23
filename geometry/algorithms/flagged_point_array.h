// A point array that carries one extra flag, used by the model reader. Only the points are
// stored with it; the flag is the reader's own.
#pragma once

#include "geometry/algorithms/geo_point.h"

class CFlaggedPointArray : public CGeoPointArray
{
public:
    CFlaggedPointArray() = default;
    CFlaggedPointArray(const CGeoPointArray &source, bool flag)
        : CGeoPointArray(source)
        , m_flag(flag)
    {}

    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }

private:
    bool m_flag = false;
};
