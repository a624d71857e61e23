/*
 * Keeps a joint element's nodes per stage in six arrays, ends A-D and midsides E-F, beside six
 * defaults and two end masters. Every single-node accessor goes through SetEnd and GetEnd, which
 * choose by index: -1 covers the default and every stage, -2 the end master, which only A and B
 * have, and 0 to kMaxStages - 1 one stage. The range setters edit stage arrays directly, and
 * ResetStageNodes copies the defaults back into every stage.
 */
#include "mesh/joint_element.h"

#include "mesh/mesh_records.h"

#include <algorithm>

CJointElement::CJointElement()
{
    // Every stage slot starts at -1, matching the -1 defaults.
    m_a.fill(-1);
    m_b.fill(-1);
    m_c.fill(-1);
    m_d.fill(-1);
    m_e.fill(-1);
    m_f.fill(-1);
}

void CJointElement::SetEnd(int index, StageNodes &nodes, int defaultSlot, int masterSlot, int node)
{
    // SetNodeA(kWhole, 7) sets default slot 0 and every stage of A to 7.
    if (index == kWhole) {
        m_defaults[defaultSlot] = node;
        nodes.fill(node);
    } else if (index == kEndMasters) {
        // Ends without a master ignore index -2, and any other index outside the stage range is
        // ignored.
        if (masterSlot >= 0)
            m_endMasters[masterSlot] = node;
    } else if (index >= 0 && index < kMaxStages) {
        nodes[index] = node;
    }
}

int CJointElement::GetEnd(int index, const StageNodes &nodes, int defaultSlot, int masterSlot) const
{
    if (index == kWhole)
        return m_defaults[defaultSlot];
    if (index == kEndMasters)
        return masterSlot >= 0 ? m_endMasters[masterSlot] : -1;
    if (index >= 0 && index < kMaxStages)
        return nodes[index];
    return -1;
}

void CJointElement::SetNodes(int index, int a, int b, int c, int d)
{
    // With index -2 only a and b are used, as the masters of ends 1 and 2.
    if (index == kEndMasters) {
        m_endMasters = {a, b};
        return;
    }
    SetNodeA(index, a);
    SetNodeB(index, b);
    SetNodeC(index, c);
    SetNodeD(index, d);
}

void CJointElement::GetNodes(int index, int &a, int &b, int &c, int &d) const
{
    if (index == kEndMasters) {
        a = m_endMasters[0];
        b = m_endMasters[1];
        c = -1;
        d = -1;
        return;
    }
    // An index outside the stage range leaves the outputs unchanged.
    if (index != kWhole && (index < 0 || index >= kMaxStages))
        return;
    a = GetNodeA(index);
    b = GetNodeB(index);
    c = GetNodeC(index);
    d = GetNodeD(index);
}

void CJointElement::SetMidsideNodes(int index, int e, int f)
{
    SetMidsideNodeE(index, e);
    SetMidsideNodeF(index, f);
}

void CJointElement::GetMidsideNodes(int index, int &e, int &f) const
{
    if (index != kWhole && (index < 0 || index >= kMaxStages))
        return;
    e = GetMidsideNodeE(index);
    f = GetMidsideNodeF(index);
}

void CJointElement::SetStageRangeNodes(int from, int to, int a, int b, int c, int d)
{
    // from is raised to 0 and to is capped below kMaxStages; from greater than to changes nothing.
    for (int s = std::max(from, 0); s <= to && s < kMaxStages; ++s) {
        m_a[s] = a;
        m_b[s] = b;
        m_c[s] = c;
        m_d[s] = d;
    }
}

void CJointElement::SetStageRangeMidsideNodes(int from, int to, int e, int f)
{
    for (int s = std::max(from, 0); s <= to && s < kMaxStages; ++s) {
        m_e[s] = e;
        m_f[s] = f;
    }
}

void CJointElement::ReplaceStageNode(int from, int to, int oldNode, int newNode)
{
    for (int s = std::max(from, 0); s <= to && s < kMaxStages; ++s) {
        for (StageNodes *nodes : {&m_a, &m_b, &m_c, &m_d}) {
            if ((*nodes)[s] == oldNode)
                (*nodes)[s] = newNode;
        }
    }
}

void CJointElement::ResetStageNodes()
{
    m_a.fill(m_defaults[0]);
    m_b.fill(m_defaults[1]);
    m_c.fill(m_defaults[2]);
    m_d.fill(m_defaults[3]);
    m_e.fill(m_defaults[4]);
    m_f.fill(m_defaults[5]);
}

bool CJointElement::CanMergeIntoNeighbour(int stage, const CJointElement *merged) const
{
    // An inactive neighbour never blocks a merge; an active one needs both face elements of the
    // merged joint, each with a material above 0 in the stage.
    if (!IsActiveInStage(stage))
        return true;
    if (!merged || !merged->face1Element || !merged->face2Element)
        return false;
    return merged->face1Element->materials.Get(stage) > 0
        && merged->face2Element->materials.Get(stage) > 0;
}
