// A circular symbol at a point: a ring with a filled centre, a ring with the lower half of its
// centre filled, a filled disc with a question mark, or a plus in a white circle.
#pragma once

#include "framework/draw/stylized_pen.h"
#include "framework/draw/symbol_style.h"

#include <QBrush>
#include <QFont>

#include <cfloat>

class QBX_NodeItem : public QBX_SymbolItem
{
public:
    enum Kind { None = 0, FilledRing = 1, HalfFilledRing = 2, Question = 3, Plus = 4 };

    QBX_NodeItem() { Reset(); }
    void Reset() override;

    QPointF position;
    double value = 0;
    int kind = None; // 0 and values outside 1 to 4 draw nothing
    bool topBar = false;
};

class QBX_NodeSymbolStyle : public QBX_SymbolStyle
{
public:
    static constexpr double kRadiusInches = 0.059;
    static constexpr double kPrintedRingInches = 0.01575;

    explicit QBX_NodeSymbolStyle(const QString &name);

    void Prepare(QBX_DrawContext &context) override;
    void Draw(QBX_DrawContext &context, const QBX_SymbolItem &item) override;
    void AddOutline(QBX_DrawContext &context, const QBX_SymbolItem &item,
                    QBX_HitOutline &outline) override;
    void GetBounds(QBX_DrawContext &context, const QBX_SymbolItem &item,
                   QBX_PixelRect &bounds) override;

    QPointF GetRadius() const { return {m_radiusX, m_radiusY}; }
    QPointF GetArm() const { return {m_armX, m_armY}; }
    QPointF GetRingWidth() const { return {m_ringX, m_ringY}; }
    const QFont &GetSymbolFont() const { return m_symbolFont; }
    // The symbol font's cell height and average character width in device pixels.
    QSize GetSymbolFontSize() const { return m_symbolFontSize; }

private:
    bool SymbolBox(QBX_DrawContext &context, const QBX_NodeItem &item, QPoint &centre,
                   QBX_PixelRect &box) const;
    void DrawValueLabel(QBX_DrawContext &context, const QBX_NodeItem &item, QPoint centre);

    QBX_StylizedPen m_linePen;
    QBX_StylizedPen m_alternateLinePen;
    QBrush m_whiteBrush;
    QBrush m_lineBrush;
    QBrush m_fillBrush;
    double m_radiusX = 0;
    double m_radiusY = 0;
    double m_armX = 0;
    double m_armY = 0;
    QFont m_symbolFont;
    QSize m_symbolFontSize;
    double m_ringX = 0;
    double m_ringY = 0;
};
