// What the model reader parses from a model file for the entity builder: plain values and lists
// as the file gives them (flags the file writes as numbers stay numbers), the legacy geometry
// and bolt lists of files older than the keyed geometry, and the reader's four entity lists.
// The reader fills them; the builder turns them into the document's model.
#pragma once

#include "model/field_stress.h"
#include "model/groundwater_settings.h"
#include "model/model_entity_lists.h"
#include "model/property_transfer.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

struct CFieldStressFileRecord
{
    int type = 0; // 0 constant, 1 gravity
    CConstantFieldStress constant;
    CGravityFieldStress gravity;
    int loadSplitIndicator = 0; // -1: on when the stage-1 factor is below 1
    std::array<double, 305> loadSplitFactors = [] {
        std::array<double, 305> f {};
        f.fill(1.0);
        return f;
    }();
    int customIndicator = 0; // materials: positive for a field stress of their own
};

// Per material: the file's load split per stage and its three flags.
struct CMaterialLoadSplitFileRecord
{
    std::vector<CMaterialLoadSplit> stages; // per 0-based stage
    std::array<int, 3> flags = {0, 1, 1}; // positive: true
};

struct CPiezometricLineFileRecord
{
    int number = 0;
    CGeoPointArray points;
};

struct CGridValue
{
    double x = 0.0;
    double y = 0.0;
    double value = 0.0;
};

// A point record of a legacy boundary: a vertex (with its flags and the number of discretization
// points that follow it) or a discretization point.
struct CLegacyPointRecord
{
    double x = 0.0;
    double y = 0.0;
    bool isVertex = true;
    std::uint8_t flags = 0;
    int discretizationCount = 0;
};

struct CLegacyBoundary
{
    int type = 0; // 0 external, 1 excavation, 2 joint, 3 material, 4 stage
    int endCondition = 1;
    int internalBoundaryId = -1;
    int installStage = 0;
    std::vector<CLegacyPointRecord> points;
};

struct CLegacyBolt
{
    CGeoPoint first;
    CGeoPoint second;
    int stageIn = 0;
    int stageOut = 0;
    int property = 0;
};

struct CLegacyJointPoint
{
    CGeoPoint point;
    int property = 0; // 1-based; 0 none
};

struct CModelFileValues
{
    double programVersion = 0.0;
    int numStages = 1;
    QString title;
    QString unitsName;
    int solverType = 0; // conjugate 0, jacobi 1, gauss 2
    int analysisOption = 0; // plane strain 0, plane stress 1, axisymmetric 2, solid 3
    int maxIterations = 500;
    double tolerance = 0.001;
    int numLoadSteps = 0;
    int convergenceCriterion = 0;
    int precisionFlag = 0;
    // Strength reduction.
    int ssrAnalysis = 0;
    int autoSRF = 1;
    double finalSRF = 0.0;
    double initialSRF = 1.0;
    double changeInSRF = 0.01;
    int maxIterSRF = 500;
    double toleranceSRF = 0.001;
    double deltaFS = 0.01;
    int userDefinedSRF = 0;
    int accelerateSRF = 1;
    int convergenceTypeSRF = 0;
    int brittleFailure = 0;
    int ssrSearchAreaLimited = 0;
    double ssrX1 = 0, ssrY1 = 0, ssrX2 = 0, ssrY2 = 0;
    QString summaryAnalysis, summaryAuthor, summaryComments, summaryCompany;
    std::vector<int> resetDisplacementStages;
    QStringList stageNames;
    int discretized = 0;
    bool pinned = true; // "default exterior boundary condition"
    CMeshSetupFileRecord meshSetup;
    CFieldStressFileRecord fieldStress;
    std::vector<CFieldStressFileRecord> materialFieldStress; // per material
    std::vector<CMaterialLoadSplitFileRecord> materialLoadSplit; // per material
    double seismicHorizontal = 0.0;
    double seismicVertical = 0.0;
    int seismicInStage = 1;
    int seismicStage = 1;
    // Groundwater.
    int gwInterpolation = 0;
    QString gwType;
    double poreFluidUnitWeight = 0.00981;
    int waterAndStress = 0;
    double waterTolerance = 0.001;
    int waterIterations = 500;
    std::vector<CPiezometricLineFileRecord> piezometricLines;
    std::vector<CGridValue> gridValues;
    std::vector<CUserGroundwaterFunction> userFunctions;
    // Property tables.
    std::vector<CMaterialFileRecord> materials;
    std::vector<CBoltFileRecord> bolts;
    std::vector<CLinerFileRecord> liners;
    std::vector<CJointFileRecord> joints;
    std::vector<CCompositeLiner> composites;
    std::vector<CCompositeLiner> structurals;
    int fileStageCount = 1;
    // Geometry of files older than the keyed geometry.
    std::vector<CLegacyBoundary> legacyBoundaries;
    std::vector<CLegacyBolt> legacyBolts;
    std::vector<std::vector<CLegacyJointPoint>> legacyJointPoints; // per joint index
};
