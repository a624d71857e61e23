// The symbols of liner boundary conditions drawn through the view's draw context: an applied
// moment (a part circle with an arrow and an optional "M = " value) and a hinge (a ring with a
// dot).
#pragma once

#include "framework/draw/symbol_style.h"

#include <QBrush>
#include <QPen>
#include <QPointF>

class CMomentSymbolItem : public QBX_SymbolItem
{
public:
    QPointF position;
    double moment = 0;
};

class CHingeSymbolItem : public QBX_SymbolItem
{
public:
    QPointF position;
};

class CMomentSymbolStyle : public QBX_SymbolStyle
{
public:
    static constexpr double kArcInches = 0.09;
    static constexpr double kDotInches = 0.03;
    static constexpr double kRingInches = 0.06;

    explicit CMomentSymbolStyle(const QString &name);

    // Maps the colours, makes the label font, the pen (the line colour 55 % towards black) and
    // the brush (55 % towards white), and the three sizes in device pixels.
    void Prepare(QBX_DrawContext &context) override;
    // The dot, the half circle on the right (moment at or above 0) or the left, the arrow head
    // at the top and, with labels on, "M = " and the value.
    void Draw(QBX_DrawContext &context, const QBX_SymbolItem &item) override;

    const QPen &GetPen() const { return m_pen; }
    const QBrush &GetBrush() const { return m_brush; }
    QPointF GetArcSize() const { return m_arc; }

protected:
    void DrawDot(QPainter &dc, QPoint centre) const;

    QPen m_pen;
    QBrush m_brush;
    QPointF m_arc;
    QPointF m_dot;
    QPointF m_ring;
};

class CHingeSymbolStyle : public CMomentSymbolStyle
{
public:
    explicit CHingeSymbolStyle(const QString &name);

    // As the moment style, with the pen and the brush in the line colour itself.
    void Prepare(QBX_DrawContext &context) override;
    // A ring on a white brush with the dot inside.
    void Draw(QBX_DrawContext &context, const QBX_SymbolItem &item) override;
};
