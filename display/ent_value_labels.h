// Points given in the model, each marked with a small triangle and its value written above it.
// The model entity builder fills one such entity point by point; it takes part in the model
// extents through its points.
#pragma once

#include "display/text_style.h"
#include "geometry/entities/entity.h"

#include <vector>

class CEnt_ValueLabels : public CEntity
{
public:
    static constexpr int kKind = 1013;
    static constexpr int kLevel = 6079;
    static constexpr int kFontPoints = 9;
    static constexpr int kMarkerPixels = 3;

    struct ValuePoint
    {
        double x = 0;
        double y = 0;
        double value = 0;
    };

    CEnt_ValueLabels();
    ~CEnt_ValueLabels() override;

    // Stores the point at the index, growing the list with zero points up to it; a negative
    // index is ignored. The extents follow the points.
    void SetPoint(int index, double x, double y, double value);
    const std::vector<ValuePoint> &GetPoints() const { return m_points; }
    void SetShowMarkers(bool show) { m_showMarkers = show; }
    void SetShowValues(bool show) { m_showValues = show; }
    // The text written for a value.
    static QString FormatValue(double value);

    void Draw(QPainter &dc, CViewTransform &viewport) override;

private:
    void UpdateExtents();

    bool m_showMarkers = true;
    bool m_showValues = true;
    std::vector<ValuePoint> m_points;
    CTextStyle m_textStyle;
};
