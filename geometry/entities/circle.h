// A circle given by its centre and radius (kind 1). The creator gives the radius and then calls
// RecalcExtents.
#pragma once

#include "geometry/entities/entity.h"

class CCircle : public CEntity
{
public:
    CCircle();

    void SetCentre(double x, double y)
    {
        m_centreX = x;
        m_centreY = y;
    }
    CGeoPoint GetCentre() const { return {m_centreX, m_centreY}; }
    void SetRadius(double radius) { m_radius = radius; }
    double GetRadius() const { return m_radius; }

    void Draw(QPainter &dc, CViewTransform &viewport) override;
    // Inside or on the circle; the distance from the centre and the radius as the data tip.
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    bool Move(double dx, double dy) override;
    bool ContainsPoint(const CViewTransform *viewport, double x, double y,
                       bool edgesInside) const override;
    // True when the outline passes within the rectangle's smaller half size of its centre.
    bool IsInRect(double top, double left, double bottom, double right,
                  const CViewTransform *viewport, const QBX_ViewWindow *window) override;
    void RecalcExtents() override;

private:
    double m_centreX = 0.0;
    double m_centreY = 0.0;
    double m_radius = 0.0;
};
