// Plain records the model file reader fills: property values kept in the slot of their position
// on their file line (slot k holds value k), per-stage tables, field stress, boundaries, bolts and
// joint elements. The model builder copies them into the model record and its entities.
#pragma once

#include "model/hydraulic_properties.h"
#include "model/material_stage_factors.h"
#include "model/property_line_values.h"
#include "results/model_header.h"

#include <QPointF>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

constexpr int kReaderMaxMaterials = 41;
constexpr int kReaderMaxProperties = 20;

struct CMaterialData
{
    static constexpr int ValueCount = PropertyLine::Material::kCount;
    QString name;
    std::uint32_t colour = 0; // 0x00BBGGRR
    std::array<double, ValueCount + 1> values {}; // values[k]: value k of the material line
    std::array<int, kMaxStages> piezoLines {};
    std::array<int, 3> loadSplitInts {};
    // The values of the "datum material properties" line, value k at [k].
    std::array<double, PropertyLine::Datum::kCount + 1> datumValues {};
    // The keys of "groundwater_material_properties" fill it; a material without them keeps the
    // record's defaults.
    CHydraulicProperties hydraulics;
};

struct CBoltPropertyData
{
    static constexpr int ValueCount = PropertyLine::Bolt::kCountFrom59;
    QString name;
    int type = 0;
    std::uint32_t colour = 0;
    std::array<double, ValueCount + 1> values {}; // values[2..13] are D1..D12, values[14] the flag
    double area = 0.0; // bar cross-section in the model's area unit
    std::array<double, 8> derived {}; // copies made for shear bolts and tiebacks
    bool hasBulges = false;
    int bulgeType = 1;
    std::vector<double> bulges {25.0};
};

struct CLinerPropertyData
{
    static constexpr int ValueCount = PropertyLine::Liner::kCount;
    QString name;
    std::uint32_t colour = 0;
    std::array<double, ValueCount + 1> values {}; // values[4] is the liner type
};

struct CJointPropertyData
{
    static constexpr int ValueCount = PropertyLine::Joint::kCount;
    QString name;
    std::uint32_t colour = 0;
    std::array<double, ValueCount + 1> values {}; // flags (11, 24..27) stored as 0 or 1
    int i1 = 0, i2 = 0, i3 = 0;
    int stageFactorMode = 0;
};

struct CJointStageFactors
{
    CJointStageFactors() { values.fill(1.0); }

    std::array<int, 2> ints {};
    std::array<double, 20> values; // factors; a stage without a line leaves them unchanged (1)
};

struct CLoadSplitEntry
{
    double factor = 0.0;
    int kind = 2;
};

struct CFieldStressData
{
    int readOnlyValue = -1;
    int customStress = 0;
    int type = 0;
    std::array<double, 10> values {10, 10, 10, 0, 0, 0.027, 1, 1, 0, 0};
    std::array<double, kMaxStages> loadSplit {};
    std::array<int, 2> ints {};
};

struct CModelBoundaryVertex
{
    int corner = 0; // 0: not a user corner, else 1, 2, ... in corner order
    int divisions = 0; // points on the edge that follows the corner
    std::uint8_t endFlag = 0;
    std::uint8_t userVertex = 1;
    int node = -1;
    double x = 0.0, y = 0.0;
};

struct CModelBoundary
{
    int kind = 0; // 0 external, 1 excavation, 2 joint, 3 material, 4 stage
    int meshIndex = 0;
    int highestInstallStage = 0;
    int endCondition = 0;
    int jointValue = 0;
    std::vector<CModelBoundaryVertex> vertices;
};

struct CBoltStageResult
{
    bool present = false;
    std::array<std::array<double, 2>, 6> values {};
    int yieldCode = 0;
};

struct CModelBoltElement
{
    int number = 0;
    int meshElement = 0;
    QPointF start, end;
    std::vector<CBoltStageResult> results; // per stage, empty until support results are read
};

struct CModelBolt
{
    int property = 0;
    int group = 0;
    int type = 0; // 0 anchored, 1 bonded, 2 queens, 3 shear, 4 tieback
    int installStage = 0;
    int removalStage = 0;
    QPointF first, second;
    std::vector<CModelBoltElement> elements;
};

struct CModelJointElement
{
    int id = 0;
    std::array<int, 6> nodes {-1, -1, -1, -1, -1, -1};
    int boundaryNodeA = -1, boundaryNodeB = -1;
    int installStage = 0;
    int removalStage = 0;
    int property = 0;
};

struct CModelJoint
{
    std::vector<QPointF> points;
    std::vector<int> segmentElements; // index into the joint element list, -1 for none
};

struct CPiezometricLines
{
    std::vector<int> numbers;
    std::vector<int> pointCounts;
    std::vector<double> points; // x, y pairs
};

struct CGroundwaterGrid
{
    std::vector<double> x, y, value;
};

struct CDiscretisationRegion
{
    int kind = -1; // 1002 excavation, 1003 external, -1 other
    double x = 0.0, y = 0.0;
    std::vector<QPointF> polygon;
};

struct CRegionTriangle
{
    std::array<QPointF, 3> corners;
    std::vector<int> materials; // per stage, stage 1 first
};

// Nodal pore pressures: one array per stage slot, one value per mesh node.
using CPorePressureTable = std::vector<std::vector<double>>;
