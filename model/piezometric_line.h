// A numbered piezometric line: the water level used by the materials of the stages that refer
// to it. Drawn as a polyline with two water-table symbols carrying the number, placed at fixed
// fractions of the line's horizontal extent and turned to follow the line.
#pragma once

#include "geometry/entities/poly_line.h"

#include <array>

class CPiezometricLineEntity : public CPolyLine
{
public:
    static constexpr int kKind = 1014;
    static constexpr int kLevel = 2006;
    static constexpr int kGroup = 80;

    CPiezometricLineEntity();
    ~CPiezometricLineEntity() override;

    void SetLineNumber(int number) { m_lineNumber = number; }
    int GetLineNumber() const { return m_lineNumber; }
    void SetShowLabels(bool show) { m_showLabels = show; }
    bool GetShowLabels() const { return m_showLabels; }

    // Recomputes both label points and angles from the vertices (nothing below two vertices).
    void PlaceLabels();
    CGeoPoint GetLabelPoint(int k) const { return m_labelPoints[k]; }
    double GetLabelAngle(int k) const { return m_labelAngles[k]; }
    // The water-table symbol in symbol units: points 0-2 the triangle, 3-4 and 5-6 the lines
    // under it, 7 the anchor of the number.
    static const std::array<CGeoPoint, 8> &SymbolShape();

    QString GetTypeName(bool plural) const override;
    void GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                       const QBX_ViewWindow *window) const override;
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    void CopyFrom(const CEntity &other) override;
    void RecalcExtents() override;
    void ExtendExtents(const CPolyVertex &vertex) override;

private:
    void DrawSymbol(QPainter &dc, CViewTransform &viewport, const CGeoPoint &point, double angle,
                    const QString &number);

    bool m_showLabels = true;
    int m_lineNumber = -1;
    std::array<CGeoPoint, 2> m_labelPoints {};
    std::array<double, 2> m_labelAngles {};
};
