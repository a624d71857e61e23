#include "model/composite_liner.h"

namespace {

struct LayoutLayers
{
    int liners;
    int joints;
};

// Layer counts of the layouts 0 to 9: LL, LLL, LLLL, JL, JLL, JLLL, JLLLL, L, JLJ, LJL.
constexpr LayoutLayers kLayouts[]
    = {{2, 0}, {3, 0}, {4, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 0}, {1, 2}, {2, 1}};

} // namespace

bool CCompositeLiner::SetLayoutType(int type)
{
    if (type < 0 || type > MaxLayoutType)
        return false;
    m_layoutType = type;
    m_selectedLinerLayer = 0;
    m_selectedJointLayer = kLayouts[type].joints > 0 ? 0 : -1;
    return true;
}

int CCompositeLiner::GetNumLinerLayers() const
{
    return kLayouts[m_layoutType].liners;
}

int CCompositeLiner::GetNumJointLayers() const
{
    return kLayouts[m_layoutType].joints;
}

int CCompositeLiner::GetLinerStageDelay(int layer) const
{
    return layer >= 0 && layer < MaxLinerLayers ? m_linerStageDelays[layer] : 0;
}

int CCompositeLiner::GetLinerProperty(int layer) const
{
    return layer >= 0 && layer < MaxLinerLayers ? m_linerProperties[layer] : 0;
}

int CCompositeLiner::GetJointMaterial(int layer) const
{
    return layer >= 0 && layer < MaxJointLayers ? m_jointProperties[layer] : 0;
}

void CCompositeLiner::SetLinerLayer(int layer, int property, int stageDelay)
{
    if (layer < 0 || layer >= MaxLinerLayers)
        return;
    m_linerProperties[layer] = property;
    m_linerStageDelays[layer] = stageDelay;
}

void CCompositeLiner::SetJointLayer(int layer, int property)
{
    if (layer >= 0 && layer < MaxJointLayers)
        m_jointProperties[layer] = property;
}
