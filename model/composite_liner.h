// Record of one composite liner or structural interface property: a layout of liner and joint
// layers, each layer naming a property of the model's liner or joint table.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

class CCompositeLiner
{
public:
    static constexpr int MaxLinerLayers = 4;
    static constexpr int MaxJointLayers = 2;
    static constexpr int MaxLayoutType = 9;
    // Joint, liner, joint: the layout of a structural interface.
    static constexpr int StructuralInterfaceLayout = 8;

    QString GetName() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    uint32_t GetColour() const { return m_colour; }
    void SetColour(uint32_t colour) { m_colour = colour; }

    int GetLayoutType() const { return m_layoutType; }
    // Accepts 0 to 9 only; selects liner layer 0 and joint layer 0, or no joint layer when the
    // layout has none.
    bool SetLayoutType(int type);
    int GetNumLinerLayers() const;
    int GetNumJointLayers() const;

    // Layer accessors answer 0 for a liner layer outside 0..3 or a joint layer outside 0..1.
    int GetLinerStageDelay(int layer) const;
    int GetLinerProperty(int layer) const;
    int GetJointMaterial(int layer) const;
    void SetLinerLayer(int layer, int property, int stageDelay);
    void SetJointLayer(int layer, int property);

    int GetSelectedLinerLayer() const { return m_selectedLinerLayer; }
    int GetSelectedJointLayer() const { return m_selectedJointLayer; }
    // Accepted only for a layer below the layout's count of that kind.
    bool SelectLinerLayer(int layer);
    bool SelectJointLayer(int layer);

    // Positions in the layer stack, from the first layer (0) to the last; -1 for a layer the
    // layout does not have.
    int GetLinerLayerPosition(int layer) const;
    int GetJointLayerPosition(int layer) const;
    int GetSelectedLinerPosition() const { return GetLinerLayerPosition(m_selectedLinerLayer); }
    int GetSelectedJointPosition() const { return GetJointLayerPosition(m_selectedJointLayer); }
    // 1 when the position holds a joint layer, 0 for a liner layer, -1 beyond the stack.
    int IsJointLayerPosition(int position) const;

private:
    QString m_name;
    std::array<int, MaxLinerLayers> m_linerStageDelays = {};
    std::array<int, MaxJointLayers> m_jointProperties = {};
    std::array<int, MaxLinerLayers> m_linerProperties = {};
    int m_layoutType = 0;
    int m_selectedLinerLayer = 0;
    int m_selectedJointLayer = -1; // -1: none
    uint32_t m_colour = 0; // 0x00BBGGRR
};
