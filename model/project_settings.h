// Project settings of a slope-stability model, read by the slope-results texts, charts and
// print headers. Documents of this program never create one: their pointer stays null, so
// every reader tests it before use.
#pragma once

#include <QString>

#include <optional>

class CProjectSettings
{
public:
    enum AnalysisMethod : int {
        Ordinary = 0x01,
        BishopSimplified = 0x02,
        Janbu = 0x04, // simplified and corrected
        Spencer = 0x08,
        CorpsOfEngineers1 = 0x10,
        CorpsOfEngineers2 = 0x20,
        LoweKarafiath = 0x40,
        GLE = 0x80,
    };

    struct Values
    {
        QString projectTitle;
        int failureDirection = 0; // 0 right to left, 1 left to right
        int unitSystem = 0; // 0 SI, 1 imperial
        double poreFluidUnitWeight = 0.0;
        int groundwaterMethod = 0; // 0 water surfaces .. 5 groundwater analysis
        int gridInterpolation = 0; // 0 thin-plate spline, 1 Chugh's method
        double groundwaterTolerance = 0.0;
        int groundwaterMaxIterations = 0;
        int meshElementType = 0;
        int dataOutput = 0; // 0 maximum, 1 standard
        int surfaceType = 0; // 0 circular, 1 non-circular, 2 generalized wedge
        int nonCircularSearch = 0; // 0 block search, 1 path search
        int reverseCurvature = 0; // 0 invalid surfaces, 1 create tension crack
        int analysisMethods = 0; // AnalysisMethod bits
        int intersliceFunction = 0;
        int numSlices = 0;
        double tolerance = 0.0;
        int maxIterations = 0;
        double seismicHorizontal = 0.0;
        double seismicVertical = 0.0;
        int materialTextMode = 0;
        // Circular search.
        int radiusIncrement = 0;
        bool compositeSurfaces = false;
        bool minimumElevationDefined = false;
        double minimumElevation = 0.0;
        // Non-circular path search.
        int pathSurfaces = 0;
        bool pathPseudoRandom = false;
        bool pathConvexOnly = false;
        bool segmentLengthDefined = false;
        double segmentLength = 0.0;
        bool pathMinimumElevationDefined = false;
        double pathMinimumElevation = 0.0;
        bool upperAngleDefined = false;
        double upperAngle = 0.0;
        bool lowerAngleDefined = false;
        double lowerAngle = 0.0;
        // Non-circular block search.
        int blockSurfaces = 0;
        bool blockPseudoRandom = false;
        bool blockConvexOnly = false;
        double leftProjectionStart = 0.0;
        double leftProjectionEnd = 0.0;
        double rightProjectionStart = 0.0;
        double rightProjectionEnd = 0.0;
    };

    CProjectSettings() = default;
    explicit CProjectSettings(const Values &values)
        : m_values(values)
    {
    }

    QString GetProjectTitle() const { return m_values.projectTitle; }
    int GetFailureDirection() const { return m_values.failureDirection; }
    int GetUnitSystem() const { return m_values.unitSystem; }
    double GetPoreFluidUnitWeight() const { return m_values.poreFluidUnitWeight; }
    int GetGroundwaterMethod() const { return m_values.groundwaterMethod; }
    int GetGridInterpolation() const { return m_values.gridInterpolation; }
    double GetGroundwaterTolerance() const { return m_values.groundwaterTolerance; }
    int GetGroundwaterMaxIterations() const { return m_values.groundwaterMaxIterations; }
    int GetMeshElementType() const { return m_values.meshElementType; }
    int GetDataOutput() const { return m_values.dataOutput; }
    int GetSurfaceType() const { return m_values.surfaceType; }
    int GetNonCircularSearch() const { return m_values.nonCircularSearch; }
    int GetReverseCurvature() const { return m_values.reverseCurvature; }
    int GetAnalysisMethods() const { return m_values.analysisMethods; }
    int GetIntersliceFunction() const { return m_values.intersliceFunction; }
    int GetNumSlices() const { return m_values.numSlices; }
    double GetTolerance() const { return m_values.tolerance; }
    int GetMaxIterations() const { return m_values.maxIterations; }
    double GetSeismicHorizontal() const { return m_values.seismicHorizontal; }
    double GetSeismicVertical() const { return m_values.seismicVertical; }
    // The slope material texts show the unit weight when this is 2 and the hydraulic values
    // unless it is 1.
    int GetMaterialTextMode() const { return m_values.materialTextMode; }
    // Every value, for the readers of the search settings.
    const Values &GetValues() const { return m_values; }

private:
    Values m_values;
};

// The project title of a document's settings; no value when the document has none.
std::optional<QString> ProjectTitleOf(const CProjectSettings *settings);
