// A result line of the results mesh (iso-line, flow line, yield line, water-table line,
// displacement flow line): its kind, flags, anchor point and the segments it is drawn from.
#pragma once

#include "display/contour_polygon.h"

#include <QPointF>
#include <QString>

#include <cfloat>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CViewTransform;
class QPainter;

// Draws one flow arrow along a segment (world points) in a colour (0x00BBGGRR) with a text size
// in points, the view's symbol scale and a size factor. The views layer installs the painter;
// without one, flow arrows are kept but not drawn.
using FlowArrowPainter
    = std::function<void(QPainter &dc, const CViewTransform &viewport, QPointF start, QPointF end,
                         std::uint32_t colour, double points, double symbolScale, double factor)>;
void SetFlowArrowPainter(FlowArrowPainter painter);
const FlowArrowPainter &GetFlowArrowPainter();
// Draws flow arrows with the text style's symbol along a line (the program does so at start-up).
void InstallFlowArrowPainter();

class CResultLine
{
public:
    enum Kind : int {
        IsoLine = 9401,
        FlowLine = 9402,
        YieldLine = 9403,
        WaterTableLine = 9404,
        DisplacementFlowLine = 9405,
        UserDrawnKinds = 9399, // every kind but the water table
        AnyKind = 9400,
    };

    CResultLine(const QString &name, double value, int dataId, const QString &userDataName,
                int penSize, std::uint32_t colour, const QString &description, int kind);

    bool IsOfKind(int kind) const;
    bool IsPicked() const { return m_picked; }
    // Stores the anchor point too, but only when both coordinates are set.
    void SetPicked(bool picked, double x = DBL_MAX, double y = DBL_MAX);
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    // The anchor with the arrow-at-anchor flag set; the unset point and false otherwise.
    bool GetArrowAnchor(double &x, double &y) const;
    void GetAnchorPoint(double &x, double &y) const
    {
        x = m_anchorX;
        y = m_anchorY;
    }
    // Clearing the flag also unsets the anchor point.
    void SetArrowAtAnchor(bool on);
    QString GetUserDataName() const { return m_userDataName; }
    int GetKind() const { return m_kind; }
    int GetDataId() const { return m_dataId; }
    double GetValue() const { return m_value; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    int GetStage() const { return m_stage; }
    void SetStage(int stage) { m_stage = stage; }
    bool HasMiddleArrow() const { return m_middleArrow; }
    void SetMiddleArrow(bool on) { m_middleArrow = on; }
    bool IsDeletable() const { return m_deletable; }
    void SetDeletable(bool deletable) { m_deletable = deletable; }
    std::uint32_t GetColour() const { return m_colour; }
    void SetColour(std::uint32_t colour) { m_colour = colour; }
    int GetPenSize() const { return m_penSize; }
    const QString &GetName() const { return m_name; }
    const QString &GetDescription() const { return m_description; }

    // The segments that carry a flow arrow.
    const std::vector<std::pair<QPointF, QPointF>> &GetArrows() const { return m_arrows; }
    void AddArrow(QPointF start, QPointF end) { m_arrows.emplace_back(start, end); }
    void ClearArrows() { m_arrows.clear(); }

    CLineRecordArray m_segments;

private:
    std::vector<std::pair<QPointF, QPointF>> m_arrows;
    int m_stage = -1;
    bool m_arrowAtAnchor = false;
    double m_anchorX = DBL_MAX;
    double m_anchorY = DBL_MAX;
    int m_kind = IsoLine;
    bool m_picked = false;
    bool m_middleArrow = false;
    bool m_deletable = true;
    bool m_selected = false;
    bool m_visible = true;
    double m_value = 0;
    int m_dataId = 6010;
    int m_penSize = 2;
    std::uint32_t m_colour = 0;
    QString m_userDataName;
    QString m_name;
    QString m_description;
};
