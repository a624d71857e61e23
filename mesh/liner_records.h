#pragma once

// The liner records of a mesh: liner elements (one per mesh edge and layer), liners (the run of
// liner elements along one model boundary), the joint layers of layered liners with their
// per-stage results, and the two definition tables of layered and structural liners.

#include "geometry/algorithms/geo_point.h"
#include "mesh/staged_value.h"

#include <array>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <vector>

struct CMeshListElement;

inline constexpr double kUnsetDouble = DBL_MAX;
inline constexpr int kUnsetYield = INT_MAX;

// One value per stage, stored only up to the highest stage written: results exist for the
// model's stages, which are usually far fewer than the stage limit. Unwritten stages read as the
// array's unset value.
template<typename T> class CStageValues
{
public:
    explicit CStageValues(T unset = T())
        : m_unset(unset)
    {
    }
    T operator[](int stage) const
    {
        return stage >= 0 && stage < static_cast<int>(m_values.size()) ? m_values[stage] : m_unset;
    }
    // Stages outside 0..kLastStage are ignored.
    void Set(int stage, T value)
    {
        if (stage < 0 || stage >= kMaxStages)
            return;
        if (stage >= static_cast<int>(m_values.size()))
            m_values.resize(stage + 1, m_unset);
        m_values[stage] = value;
    }
    // Every stage back to the unset value.
    void Clear()
    {
        m_values.clear();
        m_values.shrink_to_fit();
    }
    std::size_t GetHeapBytes() const { return m_values.capacity() * sizeof(T); }

private:
    std::vector<T> m_values;
    T m_unset;
};

struct CBeamElement
{
    std::int32_t id = 0;
    std::int32_t node1 = 0;
    std::int32_t node2 = 0;
    std::int32_t meshNode1 = 0;
    std::int32_t meshNode2 = 0;
    std::int32_t layer = 0; // 0 plain; 1 base of a layered liner; 2..4 added layers
    std::int32_t layeredDefinition = -1;
    std::int32_t compositeNumber = -1;
    std::array<std::int32_t, 4> layerIds {-1, -1, -1, -1};
    std::int32_t baseElement = -1;
    std::int32_t interfaceId = 0;
    std::int32_t midsideNode = -1;
    std::int32_t linerMidsideNode = -1;
    std::uint8_t structural = 0;
    std::int32_t structuralPart = 0; // 0 liner, 1 face-1 joint, 2 face-2 joint
    std::uint8_t structuralLiner = 0;
    std::int32_t sourceJoint = -1;
    CMeshListElement *sideA = nullptr; // left of node 1 -> node 2
    CMeshListElement *sideB = nullptr; // right of node 1 -> node 2
    std::array<std::uint8_t, kMaxStages> installed {};
    std::int32_t property = 0;
    double distance = 0.0;
    CStageValues<double> shearForce;
    CStageValues<double> axialForce;
    CStageValues<double> moment; // the element's mean bending moment
    CStageValues<double> hoopForce;
    CStageValues<double> hoopMoment;
    CStageValues<std::int32_t> yieldCode;
    double startDistance = 0.0;
    double endDistance = 0.0;
    CStageValues<double> momentEnd1;
    CStageValues<double> momentEnd2;

    bool IsInstalled(int stage) const
    {
        return stage >= 0 && stage < kMaxStages && installed[stage] != 0;
    }
    // The per-stage results (forces, moments, yield codes) all zero.
    void ClearResults();
};

struct CBeam
{
    std::uint8_t showValues = 0;
    std::int32_t sourceKind = 0;
    std::int32_t sourceIndex = -1;
    std::uint8_t jointLiner = 0;
    CGeoPointArray points;
    std::vector<std::int32_t> elements; // per segment; -1 where none
    std::vector<std::uint8_t> reversed; // per segment
};

struct CBeamInterface
{
    CBeamInterface() { Reset(); }
    void Reset();
    int GetNodeCount() const { return nodes[4] == -1 && nodes[5] == -1 ? 4 : 6; }

    using Displacement = std::array<double, 2>;

    std::int32_t id = -1;
    CStageValues<double> normalStress {kUnsetDouble};
    CStageValues<double> shearStress {kUnsetDouble};
    CStageValues<double> normalDisplacement {kUnsetDouble};
    CStageValues<double> shearDisplacement {kUnsetDouble};
    CStageValues<std::int32_t> yieldCode;
    // node 1, node 2, mesh node 1, mesh node 2, midside node, liner midside node
    std::array<std::int32_t, 6> nodes {};
    // Per node and stage: x and y displacement.
    std::array<CStageValues<Displacement>, 6> nodeDisplacements {
        CStageValues<Displacement>({kUnsetDouble, kUnsetDouble}),
        CStageValues<Displacement>({kUnsetDouble, kUnsetDouble}),
        CStageValues<Displacement>({kUnsetDouble, kUnsetDouble}),
        CStageValues<Displacement>({kUnsetDouble, kUnsetDouble}),
        CStageValues<Displacement>({kUnsetDouble, kUnsetDouble}),
        CStageValues<Displacement>({kUnsetDouble, kUnsetDouble})};
};

struct CLayeredLinerDef
{
    std::int32_t id = 0; // 21 + composite index
    std::int32_t type = 0; // layout 0..9
    std::array<std::int32_t, 4> linerProperties {};
    std::array<std::int32_t, 4> delays {};
    std::int32_t jointProperty = 0;
};

struct CStructuralLinerDef
{
    std::int32_t key = 0;
    std::int32_t linerProperty = 0;
    std::array<std::int32_t, 2> jointProperties {};
};

// A legacy liner element whose nodes shared no mesh edge when it was read.
struct CPendingBeamElement
{
    std::int32_t nodeA = -1;
    std::int32_t nodeB = -1;
    std::int32_t property = 0;
    std::int32_t installStage = 0;
    std::int32_t id = -1;
};
