// A segment between two end points (kind 2).
#pragma once

#include "geometry/entities/entity.h"

class CLine : public CEntity
{
public:
    CLine();

    // False when all four coordinates equal the current ones exactly; otherwise stores them and
    // recomputes the extents.
    bool SetEndPoints(double x1, double y1, double x2, double y2);
    double GetX1() const { return m_x1; }
    double GetY1() const { return m_y1; }
    double GetX2() const { return m_x2; }
    double GetY2() const { return m_y2; }

    void Draw(QPainter &dc, CViewTransform &viewport) override;
    // Draws the segment inverting the pixels under it, so that drawing it twice leaves the
    // picture as it was (rubber bands).
    virtual void DrawInverted(QPainter &dc, CViewTransform &viewport);
    // The nearer end; a tie gives the second end.
    CGeoPoint GetNearestEndPoint(double x, double y) const override;
    int GetNumParts() const override { return 1; }
    bool GetPoints(const CViewTransform *viewport, CGeoPointArray &points) const override;
    bool Rotate(double cx, double cy, double angleDegrees) override;
    bool Scale(double cx, double cy, double sx, double sy) override;
    bool Move(double dx, double dy) override;
    // True when the segment meets the rectangle (touching counts).
    bool IsInRect(double top, double left, double bottom, double right,
                  const CViewTransform *viewport, const QBX_ViewWindow *window) override;
    bool SaveGeometry() override;
    // False when the end points already equal the saved copy.
    bool RestoreGeometry() override;
    bool RestoreAndMove(double dx, double dy) override;
    void RecalcExtents() override;

private:
    double m_x1 = 1.0;
    double m_y1 = 1.0;
    double m_x2 = 0.0;
    double m_y2 = 0.0;
    double m_savedX1 = DBL_MAX;
    double m_savedY1 = DBL_MAX;
    double m_savedX2 = DBL_MAX;
    double m_savedY2 = DBL_MAX;
};
