// The measure tool (a line between two picked points that shows its length and direction at its
// middle) and the axes tool (a box whose chosen sides are drawn as rulers with ticks and
// coordinate values at round intervals or at a spacing the user sets).
#pragma once

#include "tools/shape_tools.h"

class QPainter;
class CViewTransform;

class CMeasure_Measure : public CMeasure
{
public:
    CMeasure_Measure();

    void Draw(QPainter &dc, CViewTransform &viewport) override;
    // "L=... Angle=..." of the tool's length and direction.
    QString GetReadout() const;
};

class CMeasure_Axes : public CMeasure_Rectangle
{
public:
    CMeasure_Axes();

    void GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                       const QBX_ViewWindow *window) const override;
    void Draw(QPainter &dc, CViewTransform &viewport) override;

    // The ticks and labels of one side (exactly one flag set).
    void DrawAxisSide(QPainter &dc, CViewTransform &viewport, bool top, bool left, bool right,
                      bool bottom);
    // The flagged sides of the box as dotted lines.
    void DrawHiddenSides(QPainter &dc, CViewTransform &viewport, bool top, bool left, bool right,
                         bool bottom);
};
