// Reader of a model file (*.fea): the description block, the text mesh, the staged mesh
// sections and the model data in its current or legacy format. It fills the mesh it is given
// while it reads and keeps every other table for the model builder. One reader reads one file
// once, in one forward pass; every count and index is checked against what the file and the
// tables hold, and each refusal is reported with its line number through the message sink.
#pragma once

#include "document/model_line_source.h"
#include "document/model_reader_mesh.h"
#include "framework/files/file_section.h"
#include "model/composite_liner.h"
#include "model/groundwater_settings.h"
#include "model/model_entity_builder.h"
#include "model/model_message_sink.h"
#include "model/traction_settings.h"
#include "results/model_reader_records.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class CUnitSystem;

class CModelTextReader : public IModelFileReader
{
public:
    CModelTextReader(const QString &modelPath, CUnitSystem *units,
                     IModelReaderMessageSink *messages = nullptr);
    virtual ~CModelTextReader();
    CModelTextReader(const CModelTextReader &) = delete;
    CModelTextReader &operator=(const CModelTextReader &) = delete;

    // Reads the whole file into the reader and the mesh. False when the file or the mesh is
    // missing, a required section is absent or a line refuses (the sink has the reason).
    bool ReadModel(IModelReaderMesh *mesh, IModelReadProgress *progress, bool readPorePressure);

    // The model builder's side: ParseModel reads the file into the mesh given here (the mesh
    // file path is not used: this program never reads a mesh file) and then fills the values
    // and the four entity lists from what was read.
    void SetParseTarget(IModelReaderMesh *mesh, IModelReadProgress *progress)
    {
        m_parseMesh = mesh;
        m_parseProgress = progress;
    }
    bool ParseModel(const QString &meshFilePath) override;
    const CModelFileValues &GetValues() const override { return m_values; }
    CBoundaryList &GetBoundaryList() override { return *m_boundaryList; }
    CBoltList &GetBoltList() override { return *m_boltList; }
    CTractionGroupList &GetTractionGroupList() override { return *m_tractionList; }
    CDischargeSectionList &GetDischargeSectionList() override { return *m_dischargeList; }
    void CopyTractionSettings(CModelRecord &record) override;

    // Project settings.
    int GetNumStages() const { return m_numStages; }
    QString GetTitle() const { return m_title; }
    QString GetAnalysisText() const { return m_analysisText; }
    int GetAnalysisType() const { return m_analysisType; }
    int GetSolverType() const { return m_solverType; }
    int GetMaxIterations() const { return m_maxIterations; }
    int GetConvergenceCriterion() const { return m_convergenceCriterion; }
    double GetTolerance() const { return m_tolerance; }
    bool GetPrecisionFlag() const { return m_precision; }
    bool IsExplicitMethod() const { return m_explicitMethod; }
    bool IsLargeStrain() const { return m_largeStrain; }
    bool IsLargeDisplacement() const { return m_largeDisplacement; }
    bool IsImperial() const { return m_imperial; }
    bool HasMesh() const { return m_meshPresent; }
    bool IsDiscretized() const { return m_discretized; }
    QString GetUnitSystemName() const { return m_unitSystemName; }
    struct StrengthReduction
    {
        bool on = false, automatic = true, brittleFailure = true;
        double change = 0.2, initial = 1.0, final = 2.0, tolerance = 0.001, deltaFS = 0.01;
        int maxIterations = 500, userDefined = 1, accelerate = 0, convergenceType = 0;
    };
    const StrengthReduction &GetStrengthReduction() const { return m_srf; }
    int GetMeshSetupValue1() const { return m_meshSetupInts[0]; }
    int GetMeshSetupValue2() const { return m_meshSetupInts[1]; }
    int GetMeshSetupValue3() const { return m_meshSetupInts[2]; }
    int GetMeshSetupValue4() const { return m_meshSetupInts[3]; }
    double GetMeshSetupValue5() const { return m_meshSetupDoubles[0]; }
    double GetMeshSetupValue6() const { return m_meshSetupDoubles[1]; }
    double GetProgramVersion() const { return m_programVersion; }
    double GetInterfaceVersion() const { return m_interfaceVersion; }
    int GetLastNodeIndex() const { return m_lastNode; }
    int GetLastElementNumber() const { return m_lastElement; }
    int GetLoadSteps() const { return m_loadSteps; }
    // Elements of the text mesh have midside nodes (decided as the document's header reader does).
    bool IsQuadratic() const { return m_quadratic; }
    void GetSeismicSettings(double &horizontal, double &vertical, bool &enabled, int &value) const;
    bool GetSSRZone(double &a, double &b, double &c, double &d) const;
    void GetCompositeNodeRange(int &first, int &last) const;
    const QStringList &GetStageNames() const { return m_stageNames; }
    const std::vector<int> &GetDisplacementControlStages() const { return m_displacementStages; }

    // Property and stage tables (indexes 0-based, callers keep them in range).
    int GetNumMaterials() const { return m_numMaterials; }
    int GetNumBoltProperties() const { return m_numBolts; }
    int GetNumLinerProperties() const { return m_numLiners; }
    int GetNumJointProperties() const { return m_numJoints; }
    int GetNumCompositeLiners() const { return m_numComposites; }
    int GetNumStructuralProperties() const { return m_numStructurals; }
    CMaterialData GetMaterial(int i) const { return m_materials[i]; }
    CBoltPropertyData GetBoltProperty(int i) const { return m_bolts[i]; }
    CLinerPropertyData GetLinerProperty(int i) const { return m_liners[i]; }
    CLinerPropertyData GetStagedLinerProperty(int i, int stage) const;
    CJointPropertyData GetJointProperty(int i) const { return m_joints[i]; }
    CJointStageFactors GetJointStageFactors(int i, int stage) const;
    CMaterialStageFactors GetMaterialStageFactors(int i, int stage) const;
    const CHydraulicStageFactors &GetGroundwaterStageFactors(int i, int stage) const;
    CLoadSplitEntry GetLoadSplitFactor(int i, int stage) const;
    CFieldStressData GetFieldStress() const { return m_fieldStress; }
    CFieldStressData GetMaterialFieldStress(int i) const { return m_materialFieldStress[i]; }
    bool GetCompositeLiner(int i, CCompositeLiner &out) const;
    bool GetStructuralProperty(int i, CCompositeLiner &out) const;

    // Groundwater.
    int GetGroundwaterInterpolation() const { return m_gwInterpolation; }
    QString GetGroundwaterMethodName() const { return m_gwMethodName; }
    double GetPoreFluidUnitWeight() const { return m_poreFluidUnitWeight; }
    bool GetWaterAndStress() const { return m_waterAndStress; }
    double GetGroundwaterTolerance() const { return m_gwTolerance; }
    int GetGroundwaterIterations() const { return m_gwIterations; }
    const CPiezometricLines &GetPiezometricLines() const { return m_piezos; }
    const CGroundwaterGrid &GetGroundwaterGrid() const { return m_grid; }
    const std::map<int, CUserGroundwaterFunction> &GetUserGroundwaterFunctions() const
    {
        return m_userFunctions;
    }
    // Hands the table of nodal pore pressures (one array per stage slot) over; null the second
    // time or when no "pore pressure" section filled it.
    std::unique_ptr<CPorePressureTable> DetachPorePressureTable();

    // Keyed blocks kept whole for the model builder's entity lists, and the other blocks.
    const std::optional<QBX_FileSection> &GetGeometrySection() const { return m_geometrySection; }
    const std::optional<QBX_FileSection> &GetBoltSection() const { return m_boltSection; }
    const std::optional<QBX_FileSection> &GetTractionGroupSection() const
    {
        return m_tractionSection;
    }
    const std::optional<QBX_FileSection> &GetDischargeSection() const { return m_dischargeSection; }
    const std::vector<CRegionTriangle> &GetRegionTriangles() const { return m_regionTriangles; }
    const std::vector<CDiscretisationRegion> &GetDiscretisationRegions() const
    {
        return m_discRegions;
    }
    void GetDiscretisationValues(int &first, int &second) const;
    bool IsExteriorPinned() const { return m_exteriorPinned; }
    QString GetSummaryAnalysis() const { return m_summary[0]; }
    QString GetSummaryAuthor() const { return m_summary[1]; }
    QString GetSummaryComments() const { return m_summary[2]; }
    QString GetSummaryCompany() const { return m_summary[3]; }

    // Support results and file names.
    void SetSupportResultsFlag(bool on);
    bool GetSupportResultsFlag() const { return m_supportResults; }
    // The bolt result files: entry k of the stage list for stage k + 1, entry k of the
    // strength-reduction list for strength-reduction stage k + 1 (paths on disk).
    QStringList &GetStageSupportFiles() { return m_stageSupportFiles; }
    QStringList &GetSrfSupportFiles() { return m_srfSupportFiles; }
    // Reads the bolt results of every stage into the bolt elements (when the support-results
    // flag is set); bolts that stay to the last stage stay through the strength-reduction stages.
    bool ReadSupportResults(int srfStages);
    void SetMeshFileName(const QString &name) { m_meshFileName = name; }

    // Boundaries.
    int GetNumBoundaries() const { return static_cast<int>(m_boundaries.size()); }
    int GetBoundaryType(int i) const { return m_boundaries[i].kind; }
    int GetBoundaryNumPoints(int i) const;
    int GetNumBoundaryCorners(int i) const;
    CModelBoundaryVertex GetBoundaryVertex(int i, int k) const
    {
        return m_boundaries[i].vertices[k];
    }
    int GetBoundaryInstallStage(int i) const { return m_boundaries[i].highestInstallStage; }
    int GetBoundaryEndCondition(int i) const { return m_boundaries[i].endCondition; }
    int GetBoundaryJointValue(int i) const { return m_boundaries[i].jointValue; }
    int GetBoundaryMeshIndex(int i) const { return m_boundaries[i].meshIndex; }
    void GetBoundaryCornerPoints(int i, std::vector<QPointF> &points) const;
    void GetBoundaryCornerNodes(int i, std::vector<int> &nodes) const;
    void RaiseBoundaryInstallStage(int i, int stage);

    // Bolts.
    int GetNumBolts() const { return static_cast<int>(m_modelBolts.size()); }
    int GetBoltType(int i) const { return m_modelBolts[i].type; }
    int GetBoltPropertyIndex(int i) const { return m_modelBolts[i].property; }
    int GetBoltGroup(int i) const { return m_modelBolts[i].group; }
    int GetBoltInstallStage(int i) const { return m_modelBolts[i].installStage; }
    int GetBoltRemovalStage(int i) const { return m_modelBolts[i].removalStage; }
    void GetBoltEndPoints(int i, QPointF &first, QPointF &second) const;
    int GetNumBoltElements(int i) const
    {
        return static_cast<int>(m_modelBolts[i].elements.size());
    }
    void GetBoltElementPoints(int i, int k, QPointF &start, QPointF &end) const;
    int GetBoltElementMeshElement(int i, int k) const
    {
        return m_modelBolts[i].elements[k].meshElement;
    }
    bool SetBoltRemovalStageByElement(int number, int stage);
    int GetBoltElementValues(int i, int stage, int quantity, std::vector<double> &values,
                             int extraStages) const;
    int GetBoltElementYieldCode(int i, int k, int stage) const;
    CModelBolt &GetModelBolt(int i) { return m_modelBolts[i]; }

    // Joints.
    int AddJointElement(const CModelJointElement &element);
    bool SetJointElementInstallStage(int id, int stage);
    bool SetJointElementRemovalStage(int id, int stage);
    int GetNumJointElements() const { return static_cast<int>(m_jointElements.size()); }
    const CModelJointElement &GetJointElement(int i) const { return m_jointElements[i]; }
    void BuildJoints();
    int GetNumJoints() const { return static_cast<int>(m_modelJoints.size()); }
    int GetJointNumSegments(int j) const;
    void GetJointPoints(int j, std::vector<QPointF> &points) const
    {
        points = m_modelJoints[j].points;
    }
    int GetJointSegmentProperty(int j, int k) const;
    int GetJointSegmentElementId(int j, int k) const;

    // Nodes of collapsed interfaces.
    void AddNodeToRemove(int node);
    int GetNumNodesToRemove() const { return static_cast<int>(m_nodesToRemove.size()); }
    bool IsNodeToRemove(int node) const;
    void RemoveCollapsedNodes();

private:
    void SetDefaults();
    // Builder values and entity lists (model_reader_values.cpp).
    void CreateEntityLists();
    void FillBuilderValues();
    // The property tables as the builder's file records (model_reader_slots.cpp).
    void FillPropertyValues(CModelFileValues &values) const;
    void ReadEntityLists();
    void Report(IModelReaderMessageSink::Severity severity, const QString &message) const;
    // Reports an error naming the current line; returns false for `return Fail(...)`.
    bool Fail(const QString &message) const;
    void Warn(const QString &message) const;
    void ReportProgress();
    bool ReadLineOrFail(QByteArray &line, const char *what);
    void SizeStageTables();

    // Description and text mesh.
    bool ReadModelDescription();
    bool ReadTextMesh();
    bool ReadMeshElements();
    bool AddMeshElement(const QByteArray &type, int material, QByteArrayView nodesText,
                        QByteArrayView line);
    void ConvertGeometryEntities();
    static double CircleArea(double diameter);

    // Stage blocks and their sections.
    bool ReadStageBlocks();
    bool ReadStageSection(int section, int stage);
    bool NextEntry(QByteArray &line, const std::function<bool(const QByteArray &)> &isEntry);
    bool CheckEntryNode(int node, const char *what);
    void ReadForces(int stage);
    void ReadTractions(int stage);
    void ReadRestraints();
    void ReadSprings(int stage);
    void ReadBeams(int stage);
    void ReadElementSet(int stage, bool numbered);
    void ReadDelete(int stage);
    void ReadJointSection(int stage);
    void ReadInfiniteNodes();
    void ReadInfiniteElements();
    void ReadLoadCurve();
    void ReadBondedBolts(int stage);
    void ReadAnchoredBolts(int stage);
    bool ReadTiebackBolts(int stage);
    void ReadSegmentBolts(int stage, int type);
    bool ReadBoltStart(const QByteArray &first, int stage, int type, const char *materialPattern,
                       CModelBolt &bolt);
    bool AcceptBolt(CModelBolt &bolt);

    // Interface section and formats.
    bool ReadInterfaceSection();
    bool ReadCurrentFormat();
    bool ReadCurrentSection(int keyword, QByteArray &line, bool &done);
    bool ReadDataLine(QByteArray &line, int keyword);
    static int ScanRepeated(QByteArrayView text, bool integers, std::vector<double> &values);
    bool ReadMaterialProperties();
    bool ReadBoltProperties();
    bool ReadJointProperties();
    bool ReadLinerProperties();
    bool ReadMaterialIndexing(const QByteArray &line);
    bool ReadCompositeProperties(bool structural);
    bool ReadLinerStageFactors();
    bool ReadJointStageFactors();
    bool ReadMaterialStageFactors();
    bool ReadLoadSplitFactors();
    bool ReadGroundwaterStageFactors();
    void DeriveBoltArea(CBoltPropertyData &bolt);
    bool ReadLegacyModel();
    bool ReadLegacyLine(QByteArray &line, const char *what);
    bool ReadLegacyCount(int &count, const char *what);
    bool ReadLegacyNodeList(int n, std::vector<int> &nodes);
    bool ReadLegacyBoundaries(int kind, bool storeAll, std::vector<int> &added);
    bool ReadLegacyAttributes(const std::vector<int> &boundaries, bool pairs, bool allNodes);
    void ChainLegacyJoints();
    void OrderBoundaryCorners(CModelBoundary &boundary);
    void AddBoundariesToMesh();

    // Groundwater blocks.
    bool ReadPiezometricLines();
    bool ReadGroundwaterGrid();
    void ReadPorePressure(int stage);
    bool ReadGroundwaterMaterialProperties();
    void ReadUserGroundwaterFunction();
    bool ReadKeyedSection(QBX_FileSection &section);
    bool ReadMeshKeyedBlock(int keyword);

    // Geometry and keyed blocks.
    bool ReadGeometryInfo();
    bool ReadDiscretisationRegions();
    bool ReadColours();
    bool ReadBoltBulges();
    bool ReadMaterialsMesh(const QByteArray &line);
    void ReadProjectSummary();
    void ReadExteriorBoundaryCondition(const QByteArray &line);

    bool CheckNode(int node) const { return node >= 4 && node <= m_lastNode; }

    // File and borrowed objects.
    QString m_modelPath;
    QString m_meshFileName;
    CModelLineSource m_source;
    CUnitSystem *m_units = nullptr;
    IModelReaderMessageSink *m_messages = nullptr;
    IModelReaderMesh *m_mesh = nullptr;
    IModelReadProgress *m_progress = nullptr;
    bool m_consumed = false;

    // Project settings.
    QString m_title, m_analysisText, m_unitSystemName;
    bool m_explicitMethod = false, m_largeStrain = false, m_largeDisplacement = false;
    int m_maxIterations = 500;
    double m_tolerance = 0.001;
    int m_convergenceCriterion = 0;
    bool m_precision = false;
    int m_solverType = 2;
    int m_analysisType = 0;
    int m_numStages = 1;
    bool m_imperial = false, m_meshPresent = true, m_discretized = true;
    StrengthReduction m_srf;
    double m_programVersion = 4.0;
    double m_interfaceVersion = 1.0;
    int m_lastNode = 2147483647;
    int m_lastElement = 2147483647;
    int m_elementCount = 0; // elements numbered by the text mesh (1 for the first)
    bool m_quadratic = false;
    bool m_stopAddingElements = false;
    std::array<double, 3> m_solidScales {1.0, 1.0, 1.0};
    std::array<int, 4> m_meshSetupInts {0, 0, 75, 20};
    std::array<double, 2> m_meshSetupDoubles {3.0, 0.1};
    double m_seismic[2] = {0.0, 0.0};
    int m_seismicEnabled = 0, m_seismicValue = 1;
    int m_ssrZoneOn = 0;
    double m_ssrZone[4] = {0.0, 0.0, 0.0, 0.0};
    int m_compositeNodeRange[2] = {-1, -1};
    QStringList m_stageNames;
    std::vector<int> m_displacementStages;
    int m_loadSteps = 0;

    // Groundwater settings.
    int m_gwInterpolation = 1;
    QString m_gwMethodName;
    double m_poreFluidUnitWeight = 0.00981;
    bool m_waterAndStress = true;
    double m_gwTolerance = 1e-6;
    int m_gwIterations = 500;
    CPiezometricLines m_piezos;
    CGroundwaterGrid m_grid;
    std::unique_ptr<CPorePressureTable> m_porePressures;
    bool m_porePressureDetached = false;
    std::map<int, CUserGroundwaterFunction> m_userFunctions;

    // Table sizes and tables.
    int m_numMaterials = 10, m_numBolts = 5, m_numLiners = 5, m_numJoints = 5;
    int m_numComposites = 5, m_numStructurals = 5;
    std::vector<CMaterialData> m_materials;
    std::vector<CBoltPropertyData> m_bolts;
    std::vector<CLinerPropertyData> m_liners;
    std::vector<CJointPropertyData> m_joints;
    std::vector<CCompositeLiner> m_composites;
    std::vector<CCompositeLiner> m_structurals;
    std::vector<std::vector<CMaterialStageFactors>> m_materialStageFactors;
    std::vector<std::vector<CHydraulicStageFactors>> m_groundwaterStageFactors;
    std::vector<std::vector<CLoadSplitEntry>> m_loadSplit;
    std::vector<std::vector<CLinerPropertyData>> m_stagedLiners;
    std::vector<std::vector<CJointStageFactors>> m_jointStageFactors;
    CFieldStressData m_fieldStress;
    std::vector<CFieldStressData> m_materialFieldStress;

    // Geometry, support and keyed blocks.
    std::vector<CModelBoundary> m_boundaries;
    std::vector<CModelBolt> m_modelBolts;
    std::vector<CModelJointElement> m_jointElements;
    std::vector<CModelJoint> m_modelJoints;
    std::vector<int> m_nodesToRemove;
    std::unordered_set<int> m_nodesToRemoveSet;
    std::optional<QBX_FileSection> m_geometrySection, m_boltSection, m_tractionSection,
        m_dischargeSection;
    std::vector<CRegionTriangle> m_regionTriangles;
    std::vector<CDiscretisationRegion> m_discRegions;
    int m_discValues[2] = {0, 1500};
    bool m_exteriorPinned = true;
    QString m_summary[4];
    bool m_supportResults = false;
    QStringList m_stageSupportFiles;
    QStringList m_srfSupportFiles;
    double m_coordinateTolerance = 1e-9;

    // What the model builder takes.
    IModelReaderMesh *m_parseMesh = nullptr;
    IModelReadProgress *m_parseProgress = nullptr;
    CModelFileValues m_values;
    std::unique_ptr<CBoundaryList> m_boundaryList;
    std::unique_ptr<CBoltList> m_boltList;
    std::unique_ptr<CTractionGroupList> m_tractionList;
    std::unique_ptr<CDischargeSectionList> m_dischargeList;
    CTractionSettingsMap m_tractionSettings;
    std::unique_ptr<IModelMessageSink> m_listSink;
};
