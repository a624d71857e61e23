#pragma once

// One joint element: a line element between two faces of the mesh whose nodes are kept per
// stage, so that in the stages where the joint does not exist both faces share one node at each
// end. Node index -1 of the accessors means the whole element (defaults and every stage), -2 the
// two end masters.

#include "mesh/staged_value.h"

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

struct CMeshListElement;

class CJointElement
{
public:
    static constexpr int kWhole = -1;
    static constexpr int kEndMasters = -2;

    CJointElement();

    void SetNodes(int index, int a, int b, int c, int d);
    void GetNodes(int index, int &a, int &b, int &c, int &d) const;
    void SetNodeA(int index, int node) { SetEnd(index, m_a, 0, 0, node); }
    void SetNodeB(int index, int node) { SetEnd(index, m_b, 1, 1, node); }
    void SetNodeC(int index, int node) { SetEnd(index, m_c, 2, -1, node); }
    void SetNodeD(int index, int node) { SetEnd(index, m_d, 3, -1, node); }
    int GetNodeA(int index) const { return GetEnd(index, m_a, 0, 0); }
    int GetNodeB(int index) const { return GetEnd(index, m_b, 1, 1); }
    int GetNodeC(int index) const { return GetEnd(index, m_c, 2, -1); }
    int GetNodeD(int index) const { return GetEnd(index, m_d, 3, -1); }
    void SetMidsideNodes(int index, int e, int f);
    void GetMidsideNodes(int index, int &e, int &f) const;
    void SetMidsideNodeE(int index, int node) { SetEnd(index, m_e, 4, -1, node); }
    void SetMidsideNodeF(int index, int node) { SetEnd(index, m_f, 5, -1, node); }
    int GetMidsideNodeE(int index) const { return GetEnd(index, m_e, 4, -1); }
    int GetMidsideNodeF(int index) const { return GetEnd(index, m_f, 5, -1); }

    void SetStageRangeNodes(int from, int to, int a, int b, int c, int d);
    void SetStageRangeMidsideNodes(int from, int to, int e, int f);
    void ReplaceStageNode(int from, int to, int oldNode, int newNode);
    void ResetStageNodes();
    bool IsActiveInStage(int stage) const
    {
        return m_installStage <= stage && stage < m_removalStage;
    }
    bool HasEndMasters(int n1, int n2) const
    {
        return (m_endMasters[0] == n1 && m_endMasters[1] == n2)
            || (m_endMasters[0] == n2 && m_endMasters[1] == n1);
    }
    // True when this (neighbouring) element is not active in the stage, or when both face
    // elements of the merged element exist in the stage.
    bool CanMergeIntoNeighbour(int stage, const CJointElement *merged) const;

    void AddEnd1Neighbour(int index) { m_end1Neighbours.push_back(index); }
    void AddEnd2Neighbour(int index) { m_end2Neighbours.push_back(index); }
    int GetNumEnd1Neighbours() const { return static_cast<int>(m_end1Neighbours.size()); }
    int GetNumEnd2Neighbours() const { return static_cast<int>(m_end2Neighbours.size()); }
    int GetEnd1Neighbour(int i) const { return m_end1Neighbours.at(i); }
    int GetEnd2Neighbour(int i) const { return m_end2Neighbours.at(i); }
    void ClearNeighbours()
    {
        m_end1Neighbours.clear();
        m_end2Neighbours.clear();
    }

    void SetStructural(bool on) { m_structural = on ? 1 : 0; }
    bool IsStructural() const { return m_structural != 0; }
    void SetLinerNodes(int n1, int n2, int midside) { m_linerNodes = {n1, n2, midside}; }
    void GetLinerNodes(int &n1, int &n2, int &midside) const
    {
        n1 = m_linerNodes[0];
        n2 = m_linerNodes[1];
        midside = m_linerNodes[2];
    }
    // Face 1, or face 2 for any other face value.
    void SetInterfaceId(int face, int id) { m_interfaceIds[face == 1 ? 0 : 1] = id; }
    int GetInterfaceId(int face) const { return m_interfaceIds[face == 1 ? 0 : 1]; }
    void SetLinerElementId(int id) { m_linerElementId = id; }
    int GetLinerElementId() const { return m_linerElementId; }
    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    void SetPropertyIndex(int p) { m_property = p; }
    int GetPropertyIndex() const { return m_property; }
    void SetInstallStage(int s) { m_installStage = s; }
    int GetInstallStage() const { return m_installStage; }
    void SetRemovalStage(int s) { m_removalStage = s; }
    int GetRemovalStage() const { return m_removalStage; }
    void SetEndFlag(int f) { m_endFlag = f; }
    int GetEndFlag() const { return m_endFlag; }
    int GetEndMaster(int end) const { return m_endMasters[end == 1 ? 0 : 1]; }
    void SetEndMaster(int end, int node) { m_endMasters[end == 1 ? 0 : 1] = node; }

    // Positions of end 1 and end 2, and the scratch direction angle.
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double directionAngle = 0.0;
    CMeshListElement *face2Element = nullptr; // owns face D-C
    CMeshListElement *face1Element = nullptr; // owns face A-B
    int face2EdgeSlot = -1;
    int face1EdgeSlot = -1;

private:
    using StageNodes = std::array<std::int32_t, kMaxStages>;
    // defaultSlot: 0..5 (A..F); masterSlot: 0/1, or -1 when the node has no end master.
    void SetEnd(int index, StageNodes &nodes, int defaultSlot, int masterSlot, int node);
    int GetEnd(int index, const StageNodes &nodes, int defaultSlot, int masterSlot) const;

    std::int32_t m_id = -1;
    std::int32_t m_endFlag = 0;
    std::int32_t m_property = 0;
    std::int32_t m_removalStage = INT_MAX;
    std::int32_t m_installStage = 0;
    StageNodes m_a;
    StageNodes m_b;
    StageNodes m_c;
    StageNodes m_d;
    StageNodes m_e;
    StageNodes m_f;
    std::array<std::int32_t, 6> m_defaults {-1, -1, -1, -1, -1, -1};
    std::array<std::int32_t, 2> m_endMasters {-1, -1};
    std::vector<std::int32_t> m_end1Neighbours;
    std::vector<std::int32_t> m_end2Neighbours;
    std::uint8_t m_structural = 0;
    std::array<std::int32_t, 3> m_linerNodes {-1, -1, -1};
    std::array<std::int32_t, 2> m_interfaceIds {-1, -1};
    std::int32_t m_linerElementId = -1;
};
