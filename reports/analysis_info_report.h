// The analysis information report of an opened model: title, project settings, field stress,
// mesh counts and quality, displacement resets, material and support properties, excavation
// areas, maximum displacements, yielded elements and the boundary coordinates. The Info Viewer
// shows it; the Add Text dialog lists it, or its catalogue of dynamic texts, in its tree.
#pragma once

#include "reports/report_text.h"
#include "results/analysis_logs.h"

#include <QPointF>

#include <cfloat>
#include <climits>
#include <vector>

class CBoltProperty;
class CCompositeLiner;
class CJointMaterial;
class CLinerProperty;
class CMaterial;
class CMeshSupport;
class CModelRecord;
class CResultsMesh;
struct CConstantFieldStress;
struct CGravityFieldStress;

// One boundary of the excavation-area table: its measures in one geometry and its kind (1002
// excavation, 1003 external boundary). The area is DBL_MAX while the stage is not computed.
struct CExcavationAreaRecord
{
    double perimeter = DBL_MAX;
    double area = DBL_MAX;
    double centroidX = DBL_MAX;
    double centroidY = DBL_MAX;
    int boundaryKind = 0;
};

// What the document has worked out of the stages' geometry: list 0 of the boundaries is the
// original geometry, list s + 1 stage index s; per stage index and material, the element areas
// excavated from and filled with the material (DBL_MAX: none).
struct CReportStageAreas
{
    struct MaterialAreas
    {
        double excavated = DBL_MAX;
        double filled = DBL_MAX;
    };
    std::vector<std::vector<CExcavationAreaRecord>> boundaries;
    std::vector<std::vector<MaterialAreas>> materials;
};

class CAnalysisInfoReport : public CReportText
{
public:
    static constexpr int kNoCriticalIndex = INT_MAX;

    CAnalysisInfoReport() = default;

    bool AcceptsEntity(const CEntity &entity) const override;

    void SetModelRecord(const CModelRecord *model) { m_model = model; }
    void SetResultsMesh(const CResultsMesh *mesh) { m_mesh = mesh; }
    void SetYieldFlags(bool bolts, bool liners, bool joints, bool meshElements);
    void SetSRFList(const std::vector<SrfRecord> *list) { m_srfList = list; }
    void SetStageAreas(const CReportStageAreas *areas) { m_areas = areas; }
    void SetCriticalSRFIndex(int index) { m_criticalIndex = index; }

    // Writes the report into the viewer; nothing without a model record or a viewer.
    void WriteToViewer(CReportViewer *viewer);
    // Writes the report (or the catalogue) into the tree; nothing without a model record.
    void WriteToTree();

    void WriteSections();
    void WriteTitle();
    void WriteProjectSettings();
    void WriteFieldStress();
    void WriteFieldStressValues(const CConstantFieldStress &constant,
                                const CGravityFieldStress &gravity);
    void WriteMesh();
    void WriteResetDisplacements();
    void WriteMaterialSection();
    void WriteSSRMaterialSection();
    void WriteExcavatedFilledAreas();
    void WriteExcavationAreas();
    void WriteLinerSections();
    void WriteJointSection();
    void WriteCompositeLiners();
    void WriteStructuralInterfaces();
    void WriteBoltProperties();
    void WriteDisplacements();
    void WriteYieldedElements();
    void WriteYieldedMeshElements();
    void WriteYieldedBolts();
    void WriteYieldedLiners();
    void WriteYieldedJoints();
    void WriteAutoTextCatalogue();

    void WriteMaterialProperties(const CMaterial &material, bool listChanges, bool tableStyles,
                                 int sectionMask, const QPointF *point, double srf,
                                 double sigma3Max);
    void WriteLinerProperties(const CLinerProperty &property, bool listChanges, bool tableStyles);
    void WriteJointProperties(const CJointMaterial &property, bool listChanges, bool tableStyles);
    void WriteCompositeLayers(const CCompositeLiner &composite);
    void WriteBoltPropertyLines(const CBoltProperty &property);

private:
    // A stress analysis is present unless the model is a finite-element groundwater analysis
    // without stresses.
    bool HasStressAnalysis() const;
    int StageCount() const;
    QString StageName(int stage) const;
    const CUnitSystem &Units() const;
    const CMeshSupport *Support() const;
    // Writes a property's stage blocks: for each flagged stage the lines its changes text gets.
    template<typename ChangesOf>
    void WriteStageChanges(bool tableStyles, const std::vector<int> &stages, ChangesOf changesOf);
    void WriteYieldCounts(const char *heading, const char *oneStage, const char *perStage,
                          int (*count)(const CResultsMesh &, int));

    const CModelRecord *m_model = nullptr;
    const CResultsMesh *m_mesh = nullptr;
    const std::vector<SrfRecord> *m_srfList = nullptr;
    const CReportStageAreas *m_areas = nullptr;
    int m_criticalIndex = kNoCriticalIndex;
    bool m_yieldBolts = true;
    bool m_yieldLiners = true;
    bool m_yieldJoints = true;
    bool m_yieldMeshElements = true;
};

// Per liner property and per joint property: a composite liner in use has a layer of it. Both
// lists are empty without a mesh or without an active joint element, or when a layer names a
// property outside its table.
void GetCompositeLinerUsage(const CMeshSupport *support,
                            const std::vector<CCompositeLiner> &composites, int linerCount,
                            int jointCount, std::vector<bool> &liners, std::vector<bool> &joints);

// The layer lines of a composite liner: joint layers first, numbered from 1.
QString WriteCompositeLayersText(const CModelRecord &model, const CCompositeLiner *composite);

// (indent, property-line style, change-heading style) of the property sections.
struct ReportLineStyles
{
    int indent;
    int lineStyle;
    int headingStyle;
};
ReportLineStyles GetReportLineStyles(bool tableStyles);
