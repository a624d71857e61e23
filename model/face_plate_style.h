// The face plate symbol at the head of a bolt: a plate outline across the bolt, drawn through a
// named symbol style of the view's draw context. One style is registered per bolt colour and
// shared by every bolt of that colour.
#pragma once

#include "framework/draw/symbol_style.h"

#include <QBrush>
#include <QPen>
#include <QPointF>

class CFacePlateItem : public QBX_SymbolItem
{
public:
    bool selected = false;
    QPointF head; // world
    QPointF farEnd; // world
};

class CFacePlateStyle : public QBX_SymbolStyle
{
public:
    // The registered name of the style of a bolt colour.
    static QString StyleName(QBX_Colour colour);

    // line: the bolt colour; selection: the bolt's selected colour.
    CFacePlateStyle(const QString &name, QBX_Colour line, QBX_Colour selection);

    void Prepare(QBX_DrawContext &context) override;
    void Draw(QBX_DrawContext &context, const QBX_SymbolItem &item) override;

    // The plate unit in pixels per axis (0.05 inch at the current symbol scale).
    QPointF GetPlateUnit() const { return {m_unitX, m_unitY}; }

private:
    QPen m_solidPen;
    QPen m_dottedPen;
    QBrush m_blendedBrush;
    QBrush m_whiteBrush;
    double m_unitX = 0;
    double m_unitY = 0;
};
