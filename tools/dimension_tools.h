// The arrow tool (a straight line with arrow heads) and the length dimension derived from it:
// the distance between two picked points drawn as engineering drawings show a dimension, with
// an object line, dotted extension lines, a dimension line with arrows and end ticks offset
// from the points, and the value in a text box at its middle. Aligned, width and height styles.
// The dimension-text rules here are shared with the angle dimension.
#pragma once

#include "display/label_box.h"
#include "tools/measure.h"

#include <QString>

class QPainter;
class CViewTransform;

namespace dimtext {
// "Custom Text:" choices: how a dimension joins the tool's text to its value.
constexpr int kLeft = 12230;
constexpr int kNone = 12231;
constexpr int kRight = 12232;
constexpr int kReplace = 12233;

// The value formatted with the number of decimals ("%.3f" for 3).
QString FormatValue(double value, int decimals, const QString &suffix = {});
// The value text joined with the tool's text as the choice says; any other choice gives the
// value text.
QString Compose(const QString &valueText, const QString &toolText, int choice);
} // namespace dimtext

// Drawing steps the arrow-headed kinds share.
namespace tooldraw {
// A line between two world points on the painter with its current pen.
void WorldLine(QPainter &dc, const CViewTransform &viewport, const CGeoPoint &a,
               const CGeoPoint &b);
// An arrow head with its tip at the world point, pointing back along the direction (radians,
// y up) from the tip towards the other end; factor scales the standard head size.
void ArrowHead(QPainter &dc, const CViewTransform &viewport, CTextStyle &style, const CGeoPoint &at,
               double angle, double factor, QBX_Colour colour);
// Vertex i of the tool as a point.
CGeoPoint Vertex(const CPolyLine &line, int i);
// Sets vertices 2 and up from the points.
void SetExtraVertices(CPolyLine &line, const CGeoPointArray &points);
// Grows the rectangle by dx left and right and by dy up and down.
void GrowRect(QBX_PixelRect &rect, int dx, int dy);
// A grip square at a world point.
void Grip(QPainter &dc, const CViewTransform &viewport, const CGeoPoint &at);
// The label style's box: filled, outlined, both or neither.
void SetBoxFlags(CLabelBox &style, bool filled, bool outline);
} // namespace tooldraw

class CMeasure_Arrow : public CMeasure
{
public:
    CMeasure_Arrow();

    void Draw(QPainter &dc, CViewTransform &viewport) override;
    // Joins the value text with the tool's text as "dim_text_flag" says.
    QString ComposeDimensionText(const QString &valueText) const;
};

class CMeasure_DimLength : public CMeasure_Arrow
{
public:
    explicit CMeasure_DimLength(int dimensionStyle = kAlignedLength);

    int GetCursor(const CViewTransform &viewport, QPoint pixel) override;
    void DragTo(double x, double y) override;
    bool HitTest(const CViewTransform &viewport, QPoint pixel) override;
    int GetNumAnchorPoints() const override;
    CGeoPoint GetAnchorPoint(int index) const override;
    void GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                       const QBX_ViewWindow *window) const override;
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    bool ContainsPoint(const CViewTransform *viewport, double x, double y,
                       bool edgesInside) const override
    {
        return false;
    }
    // Places the dimension line (vertex 3) from a world point.
    void SetThirdPoint(double x, double y) override;
    // Vertices 2 and up come back from a tools file.
    void SetDimensionGeometry(const CToolDimensionGeometry &values) override;
    // Signed distance of the dimension line from the measured points (0 while being created).
    double GetDimensionOffset() const;
    // The measured value of the dimension's style.
    double GetMeasuredValue() const;
    // The value text of the dimension with the view's length unit when asked for.
    QString GetDimensionText(const CViewTransform &viewport) const;

private:
    bool EndsCoincide() const;
};
