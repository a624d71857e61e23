/*
 * Holds one composite liner's layout and its layer assignments. The layout type indexes a table of
 * liner and joint layer counts, and that table bounds layer selection and the layer-to-position
 * mapping. All four liner slots and both joint slots keep their values whatever the layout, so
 * switching layouts keeps layers set earlier.
 */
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
    // Layouts 0, 1, 2 and 7 have no joint layer, so their joint selection becomes -1.
    m_selectedJointLayer = kLayouts[type].joints > 0 ? 0 : -1;
    return true;
}

int CCompositeLiner::GetNumLinerLayers() const
{
    // Indexes the table directly; this depends on m_layoutType staying within 0..9, which
    // SetLayoutType enforces.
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
    // Bounded by the slot count, not by the layout's layer count, so layers beyond the current
    // layout can still be stored.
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

bool CCompositeLiner::SelectLinerLayer(int layer)
{
    if (layer < 0 || layer >= GetNumLinerLayers())
        return false;
    m_selectedLinerLayer = layer;
    return true;
}

bool CCompositeLiner::SelectJointLayer(int layer)
{
    if (layer < 0 || layer >= GetNumJointLayers())
        return false;
    m_selectedJointLayer = layer;
    return true;
}

int CCompositeLiner::GetLinerLayerPosition(int layer) const
{
    if (layer < 0 || layer >= GetNumLinerLayers())
        return -1;
    // Layouts 3–6 put a joint first, so liners shift one place: in JLLL, liner 2 sits at position
    // 3. In JLJ the single liner sits at 1, and in LJL the liners sit at 0 and 2.
    switch (m_layoutType) {
    case 3:
    case 4:
    case 5:
    case 6:
        return layer + 1;
    case 8:
        return 1;
    case 9:
        return layer == 0 ? 0 : 2;
    default:
        return layer;
    }
}

int CCompositeLiner::GetJointLayerPosition(int layer) const
{
    if (layer < 0 || layer >= GetNumJointLayers())
        return -1;
    // Layouts without joints never get here because their count is 0. The default covers layouts
    // 3–6, whose joint comes first.
    switch (m_layoutType) {
    case 8:
        return layer == 0 ? 0 : 2;
    case 9:
        return 1;
    default:
        return 0;
    }
}

int CCompositeLiner::IsJointLayerPosition(int position) const
{
    // Example for layout 9 (LJL): position 1 gives 1, positions 0 and 2 give 0, and position 3
    // gives -1.
    if (position < 0 || position >= GetNumLinerLayers() + GetNumJointLayers())
        return -1;
    for (int layer = 0; layer < GetNumJointLayers(); ++layer) {
        if (GetJointLayerPosition(layer) == position)
            return 1;
    }
    return 0;
}
