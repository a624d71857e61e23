// The label of a strength reduction analysis, centred at the top of the picture: the critical
// strength reduction factor, or why it is unknown. Its data tip adds the largest total
// displacement at the critical stage.
#pragma once

#include "geometry/entities/entity.h"

#include <QFont>
#include <QRect>

#include <cfloat>

class CEnt_SRFText : public CEntity
{
public:
    // Critical factor unknown because every iteration converged.
    static constexpr double kAllConverged = DBL_MAX;
    // Critical factor unknown because no iteration converged (the single-precision maximum).
    static constexpr double kNoneConverged = 3.4028234663852886e38;
    static constexpr int kContextMenu = 6011;

    CEnt_SRFText();

    void SetCriticalSRF(double factor) { m_criticalSRF = factor; }
    double GetCriticalSRF() const { return m_criticalSRF; }
    void SetMaxTotalDisplacement(double displacement) { m_maxDisplacement = displacement; }
    double GetMaxTotalDisplacement() const { return m_maxDisplacement; }

    QString GetLabelText() const;
    // lengthUnit: the view's length unit label.
    QString GetDataTipText(const QString &lengthUnit) const;
    // The label's box in device pixels on the painter's device.
    QRect GetLabelBox(const QPainter &dc, const CViewTransform &viewport) const;

    void Draw(QPainter &dc, CViewTransform &viewport) override;
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    bool ContainsPoint(const CViewTransform *viewport, double x, double y,
                       bool edgesInside) const override;

private:
    static QFont LabelFont();

    double m_criticalSRF = kAllConverged;
    double m_maxDisplacement = DBL_MAX;
};
