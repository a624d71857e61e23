// The rectangle family: drawing tools defined by two opposite corners, edited through eight
// handles (four corners, four edge midpoints) and kept square (or, for the page break, in the
// page's proportions) while they are drawn. The rectangle, the circle (an ellipse or elliptic
// arc in the rectangle) and the page break (a print area inside the outline of its page) live
// here; the axes and the picture reuse the family.
#pragma once

#include "tools/measure.h"

class CMeasure_Rectangle : public CMeasure
{
public:
    CMeasure_Rectangle();

    // Filled or hatched tools are picked anywhere inside.
    virtual bool IsFilledOrHatched() const { return IsFilled() || IsHatchedInterior(); }
    // The end point after the square constraint.
    virtual CGeoPoint GetConstrainedEndPoint() const;
    // Handles 0 to 7: start, top middle, (end x, start y), right middle, end, bottom middle,
    // (start x, end y), left middle, with the constrained end point.
    CGeoPoint GetHandlePoint(int index) const;
    // -1 for the whole tool, 0 to 7 for a handle.
    int GetPickedHandle() const { return m_pickedHandle; }

    void SetActive(bool active) override;
    int GetCursor(const CViewTransform &viewport, QPoint pixel) override;
    void DragTo(double x, double y) override;
    bool HitTest(const CViewTransform &viewport, QPoint pixel) override;
    void GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                       const QBX_ViewWindow *window) const override;
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    bool ContainsPoint(const CViewTransform *viewport, double x, double y,
                       bool edgesInside) const override;
    bool IsInRect(double top, double left, double bottom, double right,
                  const CViewTransform *viewport, const QBX_ViewWindow *window) override;
    // Stores the constrained end point and drops the constraint, so that the finished tool
    // keeps its shape.
    void EndCreation() override;

protected:
    // The brush and pen of the style on the painter (for the rectangle and the circle).
    void SetShapePenAndBrush(QPainter &dc, CViewTransform &viewport);
    void DrawHandles(QPainter &dc, const CViewTransform &viewport) const;
    bool PickWindowMeetsEdge(const CViewTransform &viewport, QPoint pixel);
    bool IsHandleNear(const CViewTransform &viewport, int handle, QPoint pixel) const;

private:
    int m_pickedHandle = -1;
};

class CMeasure_Circle : public CMeasure_Rectangle
{
public:
    CMeasure_Circle();
    void SetActive(bool active) override;
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    bool ContainsPoint(const CViewTransform *viewport, double x, double y,
                       bool edgesInside) const override;
    bool IsInRect(double top, double left, double bottom, double right,
                  const CViewTransform *viewport, const QBX_ViewWindow *window) override;

private:
    bool InEllipse(double x, double y) const;
};

class CMeasure_PageBreak : public CMeasure_Rectangle
{
public:
    CMeasure_PageBreak();
    bool IsFilledOrHatched() const override { return true; }
    // The end point keeps the proportions of a page's printable area.
    CGeoPoint GetConstrainedEndPoint() const override;
    void GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                       const QBX_ViewWindow *window) const override;
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    bool ContainsPoint(const CViewTransform *viewport, double x, double y,
                       bool edgesInside) const override;
    // Printable height over printable width of the page.
    static double PageAspect();
    // The page around the print area (world: left, bottom, right, top).
    QRectF GetPageRect() const;
};
