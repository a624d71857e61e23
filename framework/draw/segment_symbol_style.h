// An arrow pointing at a segment's midpoint, vertical or along the segment's normal, with its
// value as a label and an optional tick through its tail.
#pragma once

#include "framework/draw/vector_style.h"

#include <cfloat>

class QBX_SegmentItem : public QBX_SymbolItem
{
public:
    QBX_SegmentItem() { Reset(); }
    void Reset() override;

    QPointF start;
    QPointF end;
    double value = 0; // the sign chooses the side, the absolute value is the label
    bool vertical = true; // vertical arrow instead of one along the segment's normal
    bool tick = false;
};

class QBX_SegmentSymbolStyle : public QBX_VectorStyle
{
public:
    static constexpr double kTickInches = 0.04;

    explicit QBX_SegmentSymbolStyle(const QString &name);

    void Prepare(QBX_DrawContext &context) override;
    void Draw(QBX_DrawContext &context, const QBX_SymbolItem &item) override;
    void AddOutline(QBX_DrawContext &context, const QBX_SymbolItem &item,
                    QBX_HitOutline &outline) override;
    void GetBounds(QBX_DrawContext &context, const QBX_SymbolItem &item,
                   QBX_PixelRect &bounds) override;

    QPointF GetTickHalfLength() const { return {m_tickX, m_tickY}; }

private:
    struct Arrow
    {
        QPointF unit; // along the segment
        QPointF direction; // of the arrow, world orientation
        QPoint anchor; // the midpoint on the device
        QPoint tail;
    };
    bool ComputeArrow(QBX_DrawContext &context, const QBX_SegmentItem &item, Arrow &arrow) const;

    double m_tickX = 0;
    double m_tickY = 0;
};
