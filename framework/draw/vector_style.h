// A two-ended load or force diagram along a segment: an arrow at each end pointing at the end
// point, their lengths proportional to the magnitudes, joined by the diagram's outer edge.
#pragma once

#include "framework/draw/stylized_pen.h"
#include "framework/draw/symbol_style.h"

#include <QBrush>
#include <QPoint>

#include <cfloat>

class QBX_VectorItem : public QBX_SymbolItem
{
public:
    QBX_VectorItem() { Reset(); }
    // Restores the scale settings and magnitudes; the points and directions stay.
    void Reset() override;

    void SetStartMagnitude(double magnitude);
    void SetEndMagnitude(double magnitude);
    double GetStartMagnitude() const { return m_startMagnitude; }
    double GetEndMagnitude() const { return m_endMagnitude; }
    double GetStartLengthFactor() const { return LengthFactor(m_startMagnitude); }
    double GetEndLengthFactor() const { return LengthFactor(m_endMagnitude); }
    bool NeedsTwoLabels() const;

    QPointF start;
    QPointF end;
    QPointF startDirection; // unit vectors, world orientation
    QPointF endDirection;
    bool fixedScale = false;
    double referenceMagnitude = DBL_MAX;
    double lengthFactor = 1.0;

private:
    double LengthFactor(double magnitude) const;

    double m_startMagnitude = 0;
    double m_endMagnitude = 0;
};

class QBX_VectorStyle : public QBX_SymbolStyle
{
public:
    explicit QBX_VectorStyle(const QString &name);

    void Prepare(QBX_DrawContext &context) override;
    void Draw(QBX_DrawContext &context, const QBX_SymbolItem &item) override;
    void AddOutline(QBX_DrawContext &context, const QBX_SymbolItem &item,
                    QBX_HitOutline &outline) override;
    void GetBounds(QBX_DrawContext &context, const QBX_SymbolItem &item,
                   QBX_PixelRect &bounds) override;

    QPointF GetArrowLength() const { return {m_arrowLengthX, m_arrowLengthY}; }
    const QPen &GetLinePen() const { return m_linePen; }
    const QPen &GetAlternateLinePen() const { return m_alternateLinePen; }

protected:
    QBX_VectorStyle(const QString &name, double lengthInches);
    const QPen &LinePenFor(const QBX_SymbolItem &item) const;
    const QBrush &HeadBrushFor(const QBX_SymbolItem &item) const;

    QBX_StylizedPen m_linePen;
    QBX_StylizedPen m_alternateLinePen;
    QBX_StylizedPen m_headPen;
    QBrush m_headBrush;
    QBrush m_alternateHeadBrush;
    double m_arrowLengthX = 0;
    double m_arrowLengthY = 0;
    double m_lengthInches = 0.8;

private:
    struct Ends
    {
        QPoint ps, pe, ts, te;
        QPointF ls, le;
    };
    // False when both length factors are 0 (nothing to draw).
    bool ComputeEnds(QBX_DrawContext &context, const QBX_VectorItem &item, Ends &ends) const;
};
