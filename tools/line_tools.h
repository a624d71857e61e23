// The drawing tools that are lines: a straight line with optional arrow heads, an open polyline,
// a free-hand pencil line, a closed polygon that can be filled or hatched, and the water-level
// symbol that marks a water table at a point.
#pragma once

#include "tools/measure.h"

class CMeasure_Line : public CMeasure
{
public:
    CMeasure_Line();
    void Draw(QPainter &dc, CViewTransform &viewport) override;
};

class CMeasure_PolyLine : public CMeasure_Line
{
public:
    CMeasure_PolyLine();
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    // The data tip answers with the length of the polyline.
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    QString GetLayerName(int part) const override { return QStringLiteral("Default"); }
    // Vertices 2 and up come back from a tools file.
    void SetDimensionGeometry(const CToolDimensionGeometry &values) override;
};

class CMeasure_Pencil : public CMeasure_PolyLine
{
public:
    CMeasure_Pencil();
};

class CMeasure_PolyGon : public CMeasure_PolyLine
{
public:
    CMeasure_PolyGon();
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    int GetCursor(const CViewTransform &viewport, QPoint pixel) override;
    bool HitTest(const CViewTransform &viewport, QPoint pixel) override;
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    // The vertices followed by the first one again, so that the ring is closed.
    bool GetPoints(const CViewTransform *viewport, CGeoPointArray &points) const override;

private:
    bool IsFilledOrHatched() const { return IsFilled() || IsHatchedInterior(); }
};

class CMeasure_WaterSymbol : public CMeasure_Line
{
public:
    CMeasure_WaterSymbol();
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    int GetCursor(const CViewTransform &viewport, QPoint pixel) override;
    bool HitTest(const CViewTransform &viewport, QPoint pixel) override;
    int GetNumAnchorPoints() const override { return 1; }
    CGeoPoint GetAnchorPoint(int index) const override;
    void GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                       const QBX_ViewWindow *window) const override;
    bool ContainsPoint(const CViewTransform *viewport, double x, double y,
                       bool edgesInside) const override;
    QString GetLayerName(int part) const override { return CEntity::GetLayerName(part); }

private:
    // The symbol's client rectangle at the start point.
    QBX_PixelRect SymbolRect(const CViewTransform &viewport) const;
    // The symbol's size in inches.
    static constexpr double kSymbolInches = 0.12;
    mutable CTextStyle m_symbolStyle;
};
