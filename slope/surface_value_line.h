// A value diagram along a slip surface: marker points with a value and a kind each, drawn as
// lines or bars offset from the line with labels of all or of the peak values.
#pragma once

#include "slope/slope_records.h"

#include <vector>

class CValueDiagramStyle;
class CViewTransform;
class QPainter;

class CSurfaceValueLine
{
public:
    std::vector<CValueMarkerPoint> points;
    std::array<int, 2> peaks {-1, -1};
    bool splitNeeded = false;

    static std::uint32_t KindColour(int kind);
    // Inserts two points where the kind changes and the two value profiles meet.
    void SplitAtKindChanges();
    void Draw(QPainter &dc, CViewTransform &viewport, double scale,
              const CValueDiagramStyle &style);

private:
    void DrawDiagram(QPainter &dc, CViewTransform &viewport, double scale, double size, bool lines,
                     bool bars, bool fill, bool allValues, bool peakValues,
                     const CValueDiagramStyle &style) const;
};
