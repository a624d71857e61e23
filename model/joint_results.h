// The results of one joint: its joint elements with their per-stage values, the value ranges and
// display state that the results view hands it, the "&Copy Joint Data" text and the drawing of
// yielded elements, the value diagram, value labels and the joint number. The joint boundary
// with results (CWSJoint) holds one and forwards to it; the loading fills it stage by stage.
// Stages are 1-based here (entries 0 to 305).
#pragma once

#include "framework/draw/colour_helpers.h"
#include "model/joint_result_element.h"
#include "model/support_view_data.h"

#include <QPolygon>
#include <QString>

#include <cfloat>
#include <memory>
#include <unordered_map>
#include <vector>

class CViewTransform;
class QPainter;

namespace JointDataId {
inline constexpr int NormalStress = 6087;
inline constexpr int ShearStress = 6088;
inline constexpr int NormalDisplacement = 6089;
inline constexpr int ShearDisplacement = 6090;
} // namespace JointDataId

class CJointResults
{
public:
    static constexpr int kUpperLevel = 6075;
    // Stages above this one have no elements to show.
    static constexpr int kLastElementStage = 304;

    CJointResults();
    ~CJointResults();
    CJointResults(const CJointResults &other);
    CJointResults &operator=(const CJointResults &other);

    // --- elements and their results
    void SetGrowth(int n);
    int AddElement(int id, int nodeCount, const CJointResultElement::NodeNumbers &nodes,
                   QPointF start, QPointF end, double distance, int stage);
    void SetElementNodeNumbers(int index, const CJointResultElement::NodeNumbers &nodes, int stage);
    // Total number of element nodes that took the displacement.
    int SetNodeDisplacement(int node, double x, double y, int stage);
    // The node count of the first element with the id; -1 (nothing changed) when none has it.
    int SetElementResult(int stage, int elementId, double normalStress, double shearStress,
                         int yieldFlags);
    void ComputeRelativeDisplacements(int stage);
    int GetElementCount() const { return int(m_elements.size()); }
    // Count - 1; -1 without elements or for a stage above 304 (no element to visit).
    int GetElementUpperBound(int stage) const;
    // Element k, or a shared element in the default state for a stage above 304 or k out of range.
    const CJointResultElement &GetResultElement(int stage, int k) const;
    // DBL_MAX for another quantity.
    double GetValue(int quantity, int k, int stage) const;
    void AccumulateRange(double &minimum, double &maximum, bool &foundMinimum, bool &foundMaximum,
                         int firstStage, int lastStage) const;

    // --- display state
    void SetValueRange(double stageMinimum, double stageMaximum, bool holdsStageMinimum,
                       bool holdsStageMaximum, double allMinimum, double allMaximum);
    void SetQuantity(int quantity) { m_quantity = quantity; }
    int GetQuantity() const { return m_quantity; }
    void SetDiagramStyle(const CSupportDiagramStyle &style) { m_style = style; }
    const CSupportDiagramStyle &GetDiagramStyle() const { return m_style; }
    bool GetShowValues() const { return m_showValues; }
    void SetShowValues(bool show) { m_showValues = show; }
    void SetSecondStage(int stage) { m_secondStage = stage; }
    void SetDisplayFlags(bool tensionYield, bool shearYield, bool number);
    bool GetShowNumber() const { return m_showNumber; }
    bool ShowsYield() const { return m_showTensionYield || m_showShearYield; }
    // Kept when 306 or more.
    void SetStage(int stage);
    int GetStage() const { return m_stage; }
    bool IsYieldShown(int yieldFlags) const;

    // --- clipboard text; jointIndex is the joint's 0-based index
    QString FormatJointData(int stage, int jointIndex) const;
    QString GetJointDataText(int jointIndex) const { return FormatJointData(m_stage, jointIndex); }

    // --- drawing
    // penWidth: the joint's logical pen width.
    void DrawYieldedElements(QPainter &dc, CViewTransform &viewport, int penWidth);
    void DrawValueDiagram(QPainter &dc, CViewTransform &viewport);
    void DrawValueLabels(QPainter &dc, CViewTransform &viewport);
    void DrawNumber(QPainter &dc, CViewTransform &viewport, int jointIndex);

private:
    void DrawElementsOfStage(QPainter &dc, CViewTransform &viewport, int stage);
    void DrawValueOutline(QPainter &dc, const QPolygon &lower, const QPolygon &upper);
    void DrawElementLabel(QPainter &dc, CViewTransform &viewport, const CJointResultElement &e,
                          const QString &text, QBX_Colour colour);
    void RebuildNodeIndex(int stage) const;

    bool m_showValues = true;
    double m_allMaximum = DBL_MAX;
    double m_allMinimum = DBL_MAX;
    double m_stageMaximum = DBL_MAX;
    double m_stageMinimum = DBL_MAX;
    bool m_holdsStageMinimum = false;
    bool m_holdsStageMaximum = false;
    CSupportDiagramStyle m_style;
    int m_quantity = JointDataId::NormalStress;
    bool m_showShearYield = false;
    bool m_showTensionYield = false;
    bool m_showNumber = false;
    int m_stage = 1;
    int m_secondStage = 0;
    std::vector<CJointResultElement> m_elements;
    std::unique_ptr<ISupportLabelBox> m_labelBox;

    // Lookups: element id to its first element, and, for one stage, node number to elements.
    std::unordered_map<int, int> m_firstOfId;
    mutable std::unordered_multimap<int, int> m_nodeIndex;
    mutable int m_nodeIndexStage = -1;
};
