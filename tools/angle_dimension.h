// The angle dimension: two legs meeting at an apex (vertex 0 on the first leg, vertex 1 the
// apex, vertex 2 on the second leg), a dotted arc across the smaller angle between them with
// arrows at its ends, and the angle in degrees in a text box at the middle of the arc.
#pragma once

#include "tools/dimension_tools.h"

#include <cfloat>

class CMeasure_DimAngle : public CMeasure_Arrow
{
public:
    static constexpr double kArcRadiusFactor = 0.75;
    static constexpr int kArcSegments = 50;

    CMeasure_DimAngle();

    int GetCursor(const CViewTransform &viewport, QPoint pixel) override;
    bool HitTest(const CViewTransform &viewport, QPoint pixel) override;
    void GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                       const QBX_ViewWindow *window) const override;
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    bool IsInRect(double top, double left, double bottom, double right,
                  const CViewTransform *viewport, const QBX_ViewWindow *window) override;
    // Vertices 2 and up come back from a tools file.
    void SetDimensionGeometry(const CToolDimensionGeometry &values) override;

    static double GetArcRadiusFactor() { return kArcRadiusFactor; }
    // Brings the arc points up to date for the angles (radians), radius and centre; unchanged
    // values keep the points as they are.
    void BuildArcPoints(double a1, double a2, double r, const CGeoPoint &centre);
    // Whether a segment of the arc meets the world rectangle.
    bool ArcMeetsRect(double top, double left, double bottom, double right) const;
    const CGeoPointArray &GetArcPoints() const { return m_arcPoints; }
    // How often the arc points were rebuilt.
    int GetArcBuildCount() const { return m_arcBuilds; }
    int GetTextPlacement() const;
    // The angle at the apex in degrees, 0 to 180.
    double GetAngleValue() const;
    bool IsThirdPointSet() const;

private:
    bool ArcMeetsPickBox(const CViewTransform &viewport, QPoint pixel) const;

    double m_arcStart = DBL_MAX;
    double m_arcEnd = DBL_MAX;
    double m_arcRadius = DBL_MAX;
    double m_arcCentreX = DBL_MAX;
    double m_arcCentreY = DBL_MAX;
    CGeoPointArray m_arcPoints;
    int m_arcBuilds = 0;
};
