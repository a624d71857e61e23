// A joint boundary of an opened model together with its results: the boundary as the model file
// gives it, plus one result element per joint element of the mesh along it, filled stage by stage
// by the result loading, with the display state that the results view hands it. It draws the
// boundary, its yielded elements, the value diagram and number, and on its upper level the value
// labels; "&Copy Joint Data" copies its text.
#pragma once

#include "model/bound_joint.h"
#include "model/joint_results.h"

class CWSJoint : public CBound_Joint
{
public:
    static constexpr int kContextMenu = 6011;
    static constexpr int kContextPopup = 12;

    CWSJoint();

    // The results; the loading and the view use these operations directly.
    CJointResults &GetResults() { return m_results; }
    const CJointResults &GetResults() const { return m_results; }

    void SetGrowth(int n) { m_results.SetGrowth(n); }
    int AddElement(int id, int nodeCount, const CJointResultElement::NodeNumbers &nodes,
                   QPointF start, QPointF end, double distance, int stage)
    {
        return m_results.AddElement(id, nodeCount, nodes, start, end, distance, stage);
    }
    void SetElementNodeNumbers(int index, const CJointResultElement::NodeNumbers &nodes, int stage)
    {
        m_results.SetElementNodeNumbers(index, nodes, stage);
    }
    int SetNodeDisplacement(int node, double x, double y, int stage)
    {
        return m_results.SetNodeDisplacement(node, x, y, stage);
    }
    int SetElementResult(int stage, int id, double normalStress, double shearStress, int flags)
    {
        return m_results.SetElementResult(stage, id, normalStress, shearStress, flags);
    }
    void ComputeRelativeDisplacements(int stage) { m_results.ComputeRelativeDisplacements(stage); }
    int GetElementUpperBound(int stage) const { return m_results.GetElementUpperBound(stage); }
    const CJointResultElement &GetResultElement(int stage, int k) const
    {
        return m_results.GetResultElement(stage, k);
    }
    double GetValue(int quantity, int k, int stage) const
    {
        return m_results.GetValue(quantity, k, stage);
    }
    void AccumulateRange(double &minimum, double &maximum, bool &foundMinimum, bool &foundMaximum,
                         int firstStage, int lastStage) const
    {
        m_results.AccumulateRange(minimum, maximum, foundMinimum, foundMaximum, firstStage,
                                  lastStage);
    }
    void SetValueRange(double stageMinimum, double stageMaximum, bool holdsMinimum,
                       bool holdsMaximum, double allMinimum, double allMaximum)
    {
        m_results.SetValueRange(stageMinimum, stageMaximum, holdsMinimum, holdsMaximum, allMinimum,
                                allMaximum);
    }
    void SetQuantity(int quantity) { m_results.SetQuantity(quantity); }
    // Extents class 53 when the style shows anything, else 50.
    void SetDiagramStyle(const CSupportDiagramStyle &style);
    bool GetShowValues() const { return m_results.GetShowValues(); }
    void SetShowValues(bool show) { m_results.SetShowValues(show); }
    void SetSecondStage(int stage) { m_results.SetSecondStage(stage); }
    void SetDisplayFlags(bool tensionYield, bool shearYield, bool number)
    {
        m_results.SetDisplayFlags(tensionYield, shearYield, number);
    }
    void SetStage(int stage) { m_results.SetStage(stage); }
    bool IsYieldShown(int flags) const { return m_results.IsYieldShown(flags); }
    QString FormatJointData(int stage) const
    {
        return m_results.FormatJointData(stage, GetJointIndex());
    }
    QString GetJointDataText() const { return m_results.GetJointDataText(GetJointIndex()); }

    void Draw(QPainter &dc, CViewTransform &viewport) override;
    // Answers the data-tip and context-menu picks as the other boundaries do, so that a right
    // click on the joint opens its own pop-up.
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    int GetNumLevels() const override { return 2; }
    int GetLevelOfPart(int part) const override;
    void CopyFrom(const CEntity &other) override;

protected:
    std::unique_ptr<CVexeloMeshablePoly> CreateEmpty() const override;

private:
    CJointResults m_results;
};
