// One joint element along a joint with its results by stage (1-based; entries 0 to 305): normal
// and shear stress, normal and shear relative displacement, yield flags, and the mesh node
// numbers of its node pairs. The nodal displacements handed in for a stage are turned into the
// relative displacements across the joint and then forgotten. Also used on its own to compute
// the relative displacements of the mesh's joint elements.
#pragma once

#include <QPointF>

#include <array>
#include <cfloat>
#include <vector>

class CJointResultElement
{
public:
    static constexpr int kStageCount = 306;
    static constexpr int kMaxNodes = 6;
    using NodeNumbers = std::array<int, kMaxNodes>;

    CJointResultElement() = default;

    // Sets the fields; node counts 4 and 6 store that many node numbers for the stage. The
    // stage values are reset.
    void Init(int id, int nodeCount, const NodeNumbers &nodes, QPointF start, QPointF end,
              double distance, int stage);
    // All stage values unset, yield flags 0, no node displacements, not reversed.
    void Reset();
    void SetNodeNumbers(int stage, const NodeNumbers &nodes);
    int GetNodeNumber(int k, int stage) const;
    // Stores the displacement for every node of the element that has that number in the stage;
    // returns how many matched.
    int SetNodeDisplacement(int node, double x, double y, int stage);
    void SetReversed(bool reversed) { m_reversed = reversed; }
    bool IsReversed() const { return m_reversed; }
    // Normal and shear relative displacement of the stage from the node displacements given;
    // afterwards every node displacement is unset again.
    void ComputeRelativeDisplacements(int stage);
    // Ignored for a stage outside 0..305.
    void SetStageResult(int stage, double normalStress, double shearStress, int yieldFlags);

    // DBL_MAX (flags 0) for a stage outside 0..305 or a value not given.
    double GetNormalStress(int stage) const;
    double GetShearStress(int stage) const;
    double GetNormalDisplacement(int stage) const;
    double GetShearDisplacement(int stage) const;
    int GetYieldFlags(int stage) const;

    double distance = 0;
    QPointF start;
    QPointF end;
    int nodeCount = 0;
    int elementId = 0;

private:
    struct StageValues
    {
        double normalStress = DBL_MAX;
        double shearStress = DBL_MAX;
        double normalDisplacement = DBL_MAX;
        double shearDisplacement = DBL_MAX;
        int yieldFlags = 0;
        NodeNumbers nodes {-1, -1, -1, -1, -1, -1};
    };
    using Displacements = std::array<QPointF, kMaxNodes>;

    static bool IsValidStage(int stage) { return stage >= 0 && stage < kStageCount; }
    const StageValues *Find(int stage) const;
    // Grows the table to the stage; null outside 0..305.
    StageValues *Reach(int stage);

    bool m_reversed = false;
    // Sized to the highest stage given, not to the capacity.
    std::vector<StageValues> m_stages;
    std::vector<Displacements> m_displacements;
};
