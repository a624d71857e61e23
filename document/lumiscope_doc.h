// The document of one opened model: the model file (or the archive holding it) with its stage
// results, the files extracted and cached for it, the entities drawn, and the state of the
// user's interaction with its views. It never saves.
#pragma once

#include "document/analysis_logs.h"
#include "document/data_ids.h"
#include "document/model_file_locator.h"
#include "document/mouse_modes.h"
#include "document/range_file.h"
#include "document/result_cache.h"
#include "document/result_checks.h"
#include "document/support_results.h"
#include "document/support_results_boundaries.h"
#include "framework/app/doc.h"
#include "geometry/manager/entity_manager.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class C2DPoint;
class CEnt_Axis;
class CEnt_Legend;
class CEnt_SRFText;
class CModelRecord;
class CModelTextReader;
class CProgressBar;
class CResultCacheSource;
class CResultsMesh;
class CWSJoint;

// Stage tables hold this many stages at most.
constexpr int kMaxDocumentStages = 305;

class CLumiscopeDoc : public QBX_Doc, private MouseModeHost
{
    Q_OBJECT
public:
    // Tool variants of the multi-form drawing tools.
    enum ToolVariant : int {
        kDimensionLength = 12101,
        kDimensionWidth = 12102,
        kDimensionHeight = 12103,
        kPolyLine = 12062,
        kPolyGon = 12063,
        kPencil = 12064,
    };
    // Snap and data-tip modes kept in the settings.
    enum : int { kSnapNothing = 29, kSnapGrid = 30, kSnapVertex = 31, kSnapMega = 33 };
    // Answers of the File Error dialog that start another program.
    enum : int { kAnswerRunCompute = 9261, kAnswerOpenModeler = 9263 };

    explicit CLumiscopeDoc(QObject *parent = nullptr);
    ~CLumiscopeDoc() override;

    bool OnOpenDocument(const QString &path) override;
    bool onCommand(int id) override;
    bool updateCommand(QBX_CommandUI &command) override;
    // The program never saves a model.
    bool OnSaveDocument(const QString &path) override;
    bool AcceptsUndo() const override { return false; }
    void SetupEntityKinds() override;

    // True for a path whose extension is "zip" or "fez" (any case).
    static bool IsArchivePath(const QString &path);

    CEntityManager &GetEntityManagerObject() { return m_entities; }
    const CModelFileLocator *GetLocator() const { return m_locator.get(); }
    CResultCache *GetResultCache() const { return m_cache.get(); }
    CEnt_Legend *GetLegend() const { return m_legend; }
    CEnt_Axis *GetAxis() const { return m_axis; }
    C2DPoint *GetPointMarker() const { return m_pointMarker; }
    // The results mesh and the model record built by ReadResults (null before, or when the
    // model could not be read). The document owns the mesh; the entity manager owns the record.
    CResultsMesh *GetResultsMesh() const { return m_resultsMesh.get(); }
    CModelRecord *GetModelRecord() const { return m_modelRecord; }
    // The model file as the readers name it (for an archive, the entry name).
    QString GetModelFileName() const { return m_modelFileName; }
    // The model file on disk (for an archive, the extracted copy).
    QString GetResolvedModelPath() const;

    int get_max_num_stages(bool withStrengthReduction) const;
    bool IsQuadratic() const { return m_quadratic; }
    bool IsAxisymmetric() const { return m_axisymmetric; }
    bool IsLoading() const { return m_loading; }
    bool HasStressResults() const { return m_stressResults; }
    bool HasStrainFiles() const { return m_strainResults; }
    bool HasGroundwaterResults() const { return m_groundwaterResults; }
    bool IsGroundwaterOnly() const { return m_groundwaterOnly; }
    bool IsFiniteElementGroundwater() const { return m_feGroundwater; }
    bool IsStrengthReduction() const { return m_strengthReduction; }
    const std::vector<SrfRecord> &GetSRFList() const { return m_srfList; }
    const std::vector<LoadStepRecord> &GetLoadSteps() const { return m_loadSteps; }
    int GetCriticalSRFIndex() const { return GetCriticalSrfIndex(m_srfList); }
    // The fixed contour ranges read while loading (standard ranges and the range files).
    const std::vector<FixedRangeRecord> &GetFixedRanges() const { return m_fixedRanges; }
    // The support results of every stage tab read from the stress caches (entry i for tab i+1).
    const std::vector<StageSupportResults> &GetStageSupportResults() const
    {
        return m_stageSupport;
    }

    // Waits until the stage tab's cache file of the family exists; false (with the reason in
    // why) when the stage cannot be had.
    bool EnsureStageCached(int stage, ResultFamily family, QString *why = nullptr);

    // Names and units of quantities as the views, legends and data tips show them.
    QString GetDataName(int id, int userIndex) const;
    void GetDataNameLines(int id, int userIndex, QString &line1, QString &line2,
                          QString &units) const;
    QString GetDataUnitLabel(int id) const;
    // The user data functions' titles, in list order.
    void SetUserDataTitles(const QStringList &titles) { m_userDataTitles = titles; }

    int GetToolVariant() const { return m_toolVariant; }
    // Only the six tool variants are accepted.
    void SetToolVariant(int variant);

    int GetMouseMode() const { return m_mouseMode; }
    int SetMouseMode(int mode);
    bool IsMouseModeActive(int mode) const { return IsSameMouseMode(mode, m_mouseMode); }
    int GetPlacementCount() const { return m_placementCount; }
    void IncrementPlacementCount() { ++m_placementCount; }

    // The reload check of the main frame: Unchanged, Changed (reopen) or Gone (close).
    CFileSnapshots::State CheckFilesUnchanged();

    void SetSnapMode(int mode);
    // Sets the data-tip mode of every open results document and remembers it for the next start.
    void SetDataTipMode(int mode);
    void LoadPersistedSettings();

    // Hands the model to the compute engine or to the modeller (their running copy, or started).
    void RunCompute(const QString &path);
    void OpenInModeler(const QString &path);

protected:
    // Builds the model and reads the stage results into the document. The steps that fill the
    // model record, the results mesh and the support results are added by the model and result
    // readers; here the analysis lists are read and every stage's cache is confirmed.
    virtual bool ReadResults();
    // Reads the support results of every stage tab from its stress cache, asking the cache for
    // each stage and waiting for it. progress, when given, gets the tab just read. False with a
    // message when a cache file cannot be opened.
    bool ReadCachedResults(const SupportMeshCounts &mesh,
                           const std::function<void(int)> &progress = {});
    // Reads one stage tab's support records from its open cache file.
    void ReadStageSupportResults(int stage, CTokenFile &cache, const SupportMeshCounts &mesh);
    // Adds the ranges of a range file to the fixed ranges; false when the file cannot be read.
    bool ReadRangeFile(const QString &path);
    // The standard fixed ranges of a stress analysis and the ranges of the model's range files.
    void ReadRangeFiles();
    // The bolt result files of the stages (x01..) or of the strength-reduction tabs in tab order
    // (y followed by the factor's line in the list file + 1), resolved through the locator.
    QStringList SupportResultFiles(bool strengthReduction) const;

    // ---- loading
public:
    // Set while loading: some stage carries loads, nodal forces or springs; a bolt failed.
    bool HasLoads() const { return m_hasLoads; }
    bool HasNodalForces() const { return m_hasNodalForces; }
    bool HasBoltFailure() const { return m_boltFailure; }
    // The critical strength-reduction factor's label; null without a strength-reduction analysis.
    CEnt_SRFText *GetCriticalFactorText() const { return m_srfText; }
    // The largest distributed load magnitude of the model (0 without loads).
    double GetMaxLoadMagnitude() const { return m_maxLoadMagnitude; }
    // Looks for loads and nodal forces or springs in the results mesh.
    void DetectLoads();
    // The measures (perimeter, area, centroid) of the external and excavation boundaries, in the
    // order of their entity list: for stage -1 on their own vertices, for a stage index on the
    // vertices moved by that stage's displacements. Computed once, on first use.
    const std::vector<StageSupportRecord> &UpdateStageSupportRecords(int stage);
    // Whether a liner with at least one element lies on the boundary entity.
    bool BoundaryHasLiner(const CEntity *boundary) const;
    // The area of the elements whose material changes from the stage index before to this one,
    // counted for the new and for the old material; DBL_MAX when none changed.
    double GetChangedMaterialArea(int stage, int material) const;

protected:
    // Reads the model file into a new model record and results mesh; false (the mesh dropped)
    // when the model cannot be read, has no nodes or is refused.
    bool ReadModelIntoResultsMesh(CModelTextReader &reader, CProgressBar *bar);
    // Stage counts, analysis kinds and fixed ranges of the results mesh.
    void SetUpResultsMesh(CModelTextReader &reader);
    // Takes the results mesh out of the entity manager and deletes it.
    void DropResultsMesh();
    void ReadBoltResults(CModelTextReader &reader);
    void BuildJointResultElements(CModelTextReader &reader);
    // Hands the support records of every stage tab to the mesh, the joints and the yield counts.
    void ApplySupportResults();
    void InitStageSupportRecords();
    void ComputeChangedMaterialAreas();
    // The model geometry goes on the results level, not editable, with its context menu.
    void MoveGeometryToResultsLevel();
    // The strength-reduction label showing the critical factor.
    void AddCriticalFactorText();
    std::vector<CWSJoint *> JointsWithResults() const;

private:
    std::unique_ptr<CResultCacheSource> m_resultSource;
    CEnt_SRFText *m_srfText = nullptr;
    std::vector<std::vector<StageSupportRecord>> m_stageRecords; // base entry, then per stage
    std::vector<std::vector<double>> m_changedAreas; // per stage index and material
    double m_maxLoadMagnitude = 0;
    bool m_hasLoads = false;
    bool m_hasNodalForces = false;
    bool m_boltFailure = false;
    // ---- end of loading

private:
    bool openArchive(const QString &path, QString &message);
    bool locateResultFiles();
    void startResultsCache();
    bool createOverlayEntities();
    void takeFileSnapshots();
    void askAboutResults(const QString &message, const QString &path);
    void releaseFiles();
    void LeaveMouseMode(int oldMode, int newMode) override;
    void EnterMouseMode(int oldMode, int newMode) override;

    CEntityManager m_entities;
    std::unique_ptr<CModelFileLocator> m_locator;
    std::unique_ptr<CResultCache> m_cache;
    CFileSnapshots m_snapshots;
    QString m_documentFolder;
    QString m_openedPath;
    QString m_modelFileName;

    std::vector<SrfRecord> m_srfList;
    QStringList m_userDataTitles;
    std::vector<LoadStepRecord> m_loadSteps;
    std::vector<FixedRangeRecord> m_fixedRanges;
    std::vector<StageSupportResults> m_stageSupport;

    std::unique_ptr<CResultsMesh> m_resultsMesh;
    CModelRecord *m_modelRecord = nullptr;
    C2DPoint *m_pointMarker = nullptr;
    CEnt_Legend *m_legend = nullptr;
    CEnt_Axis *m_axis = nullptr;

    int m_toolVariant = kDimensionLength;
    int m_mouseMode = mousemode::kNone;
    int m_placementCount = 0;
    int m_numStages = -1;
    int m_srfStages = 0;
    bool m_quadratic = false;
    bool m_axisymmetric = false;
    bool m_loading = true;
    bool m_stressResults = false;
    bool m_strainResults = false;
    bool m_groundwaterResults = false;
    bool m_groundwaterOnly = false;
    bool m_feGroundwater = false;
    bool m_strengthReduction = false;
};
