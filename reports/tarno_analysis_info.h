// The analysis information report of slope-stability results: project settings, analysis
// methods, surface options, loading, groundwater analysis, tension crack, materials, supports,
// the global minimum surfaces and the statistics of each method with its error codes. It fills
// an Info Viewer, or in tree mode the tree of the Add Text dialog, where it also lists the
// keywords of dynamic text.
#pragma once

#include "reports/report_text.h"

#include <QString>

#include <set>

class CProjectSettings;
class CSlipSurface;
class CSlopeSupportTable;
class CTarnoMaterialList;
class CTarnoResults;
class CTarnoWedgeSet;
class JXMesh;

class CTarnoAnalysisInfo : public CReportText
{
public:
    // Entity kinds the report looks for.
    static constexpr int kLineLoadKind = 4012;
    static constexpr int kDistributedLoadKind = 4013;
    static constexpr int kSupportKind = 4014;
    static constexpr int kTensionCrackKind = 4090;
    static constexpr int kTensionCrackTip = 110;

    void SetGroundwaterOnly(bool on) { m_groundwaterOnly = on; }
    void SetProjectSettings(const CProjectSettings *settings) { m_project = settings; }
    void SetSlopeResults(CTarnoResults *results) { m_results = results; }
    void SetWedgeResults(const CTarnoWedgeSet *wedges) { m_wedges = wedges; }
    void SetMaterialList(const CTarnoMaterialList *materials) { m_materials = materials; }
    void SetSupportList(const CSlopeSupportTable *supports) { m_supports = supports; }
    void SetMesh(const JXMesh *mesh) { m_mesh = mesh; }
    void SetAutoTextCatalogue(bool on) { m_catalogue = on; }
    // The support type numbers (from 1) of the model's support entities.
    void SetUsedSupportTypes(std::set<int> types) { m_usedSupportTypes = std::move(types); }
    // The analysis method of the requesting view's queries (tree mode).
    void SetQueryMethod(int method, int ownerKey)
    {
        m_queryMethod = method;
        m_queryOwner = ownerKey;
    }
    // The material whose item the tree shows (1-based; 0 none).
    void SetVisibleMaterial(int number) { m_visibleMaterial = number; }

    // Into the viewer; nothing without the entity manager, viewer, materials, supports and
    // project settings, or when the document holds results that were not handed over.
    void WriteReport();
    // Into the tree; nothing without the entity manager, materials, supports, project settings,
    // tree, document and requesting view.
    void WriteAutoTextTree();

    QString GetUnitWeightLabel() const { return m_unitWeight; }

private:
    void WriteSections();
    void ChooseUnitLabels();
    void Section(const QString &heading);
    void WriteCatalogue();
    void WriteTitle();
    void WriteProjectSettings();
    void WriteAnalysisMethods();
    void WriteSurfaceOptions();
    void WriteLoading();
    void WriteGroundwaterAnalysis();
    void WriteTensionCrack();
    void WriteMaterials();
    void WriteSupports();
    void WriteGlobalMinimums();
    void WriteQueries();
    void WriteMethodStatistics();
    void WriteSurfaceLines(const CSlipSurface &surface);
    void Line(const QString &text, int style = kReportStylePlain, bool checked = false);

    const CProjectSettings *m_project = nullptr;
    CTarnoResults *m_results = nullptr;
    const CTarnoWedgeSet *m_wedges = nullptr;
    const CTarnoMaterialList *m_materials = nullptr;
    const CSlopeSupportTable *m_supports = nullptr;
    const JXMesh *m_mesh = nullptr;
    bool m_surfaceMode = true;
    bool m_groundwaterOnly = false;
    bool m_catalogue = false;
    std::set<int> m_usedSupportTypes;
    int m_queryMethod = 0;
    int m_queryOwner = 0;
    int m_visibleMaterial = 0;
    QString m_unitWeight, m_stress, m_stressGradient, m_length, m_force, m_velocity;
};

// Writes the report of the document's slope-stability results into the viewer; false (nothing
// written) when the document holds no slope results with their project settings, materials and
// support properties.
bool WriteSlopeAnalysisInformation(CLumiscopeDoc &document, CReportViewer &viewer);
