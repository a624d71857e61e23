// The document of one opened model: the model file (or the archive holding it) with its stage
// results, the files extracted and cached for it, the entities drawn, and the state of the
// user's interaction with its views. It never saves.
#pragma once

#include "document/frame_recorder.h"
#include "document/graph_request.h"
#include "document/model_file_locator.h"
#include "document/mouse_modes.h"
#include "document/range_file.h"
#include "document/result_checks.h"
#include "document/support_results.h"
#include "document/support_results_boundaries.h"
#include "framework/app/doc.h"
#include "framework/app/progress_monitor.h"
#include "geometry/manager/entity_manager.h"
#include "results/analysis_logs.h"
#include "results/data_ids.h"
#include "results/result_cache.h"
#include "slope/slope_fs_data.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

// commands and copied data
#include "document/copied_data.h"
#include "document/file_error_question.h"
#include "geometry/entities/poly_vertex.h"
#include "results/user_data.h"

#include <QUrl>

class CLabelBox;
class CMaterialQuery;
class CMeasure;
class CToolsFile;
class CUbiquitousJointSettings;
class QBX_ViewWindow;
class QWidget;

class C2DPoint;
class CEnt_Axis;
class CEnt_Legend;
class CCapacityEnvelopeList;
class CEnt_SRFText;
class CGroundElevationText;
class CModelRecord;
class CModelTextReader;
class CProbResults;
class CSlipSurface;
class CSlopeResultSet;
class CTarnoResults;
class CTarnoWedgeSet;

// What a chart of the factor of safety along the slope shows: every point (bin count -1) or the
// lowest of each bin, of one analysis method.
struct CSFAlongSlopeRequest
{
    int bins = -1;
    int method = 0;
};

// What a chart of slice data shows: a primary quantity, optionally a secondary one, against a
// horizontal axis, along the slices of each of the queried surfaces of one analysis method.
struct CSliceChartRequest
{
    std::vector<CSlipSurface *> surfaces; // owned by the slope results
    int method = 0;
    int primary = -1;
    int secondary = -1;
    int axis = -1;
    bool useSecondary = false;
};
class CProgressBar;
class CResultCacheSource;
class CResultsMesh;
class CWSJoint;

// Stage tables hold this many stages at most.
constexpr int kMaxDocumentStages = 305;

class CLumiscopeDoc : public QBX_Doc, public ISlopeResultsSource, private MouseModeHost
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
    // For a window opened for the document: the next open converts only the stage files its
    // first picture reads until ReleaseConversions (the other stages wait for it to be shown).
    void HoldConversionsUntilShown() { m_holdConversions = true; }
    void ReleaseConversions();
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
    // How many load steps the log gave, and whether it was read to its end.
    const LoadStepLogSummary &GetLoadStepSummary() const { return m_loadStepSummary; }
    // The user stopped the reading of the analysis log at the open: nothing reads it again.
    bool IsAnalysisLogLeftUnread() const { return m_logLeftUnread; }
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
    // Records that the failure of the stage tab's file of the family was said, so that the
    // message the workers queue for it is not shown again.
    void MarkStageFailureReported(int stage, ResultFamily family);
    // The stage tab the results view shows first: the critical strength-reduction tab when the
    // analysis has one, else stage 1.
    int FirstShownStage() const;
    // Whether the open reads every stage's support records: the model has bolts, liners, joints,
    // interfaces or springs.
    bool NeedsEveryStageAtOpen() const;

    // Names and units of quantities as the views, legends and data tips show them.
    QString GetDataName(int id, int userIndex) const;
    void GetDataNameLines(int id, int userIndex, QString &line1, QString &line2,
                          QString &units) const;
    QString GetDataUnitLabel(int id) const;

    int GetToolVariant() const { return m_toolVariant; }
    // Only the six tool variants are accepted.
    void SetToolVariant(int variant);

    int GetMouseMode() const { return m_mouseMode; }
    int SetMouseMode(int mode);
    bool IsMouseModeActive(int mode) const { return IsSameMouseMode(mode, m_mouseMode); }
    // The mode a pan interrupted, taken up again when the pan ends.
    bool HasSavedMouseMode() const { return m_savedMouseMode != mousemode::kNone; }
    void RestoreSavedMouseMode();
    int GetPlacementCount() const { return m_placementCount; }
    void IncrementPlacementCount() { ++m_placementCount; }

    // The reload check of the main frame: Unchanged, Changed (reopen), Gone (close) or Stale.
    // Gone: the opened file was deleted or moved away; Stale: the model file was rewritten and
    // its results are not those of the new file, so the document keeps what its open read. Both
    // are told once: the files as they are now are the ones watched from then on (a window kept
    // open on a gone file reopens when the file is back).
    CFileSnapshots::State CheckFilesUnchanged();
    // What the main frame says of a Stale document, and of a Gone one.
    QString StaleModelMessage() const;
    QString GoneModelMessage() const;

    void SetSnapMode(int mode);
    // Sets the data-tip mode of every open results document and remembers it for the next start.
    void SetDataTipMode(int mode);
    // Sets (or with CEntityManager::kTipsStep steps) the data-tip mode of every open results
    // document for this session only: nothing is remembered.
    void StepDataTipMode(int mode);
    // The data-tip and snap modes remembered from the last session, then the states of ortho,
    // object snap and the grid put on record.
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
    // message when a cache file cannot be opened. A mesh without support elements (and no joint
    // boundaries) needs none of it at open: its stages are left to EnsureStageSupportRead.
    bool ReadCachedResults(const SupportMeshCounts &mesh,
                           const std::function<void(int)> &progress = {});
    // Reads one stage tab's support results from its cache, waiting for the cache; false (with
    // a message when reportFailure) when the cache file cannot be opened.
    // keptNodes, when given, marks the nodes whose displacements are kept.
    bool ReadStageSupportFromCache(int stage, const SupportMeshCounts &mesh, bool reportFailure,
                                   const std::vector<std::uint8_t> *keptNodes = nullptr);
    // Reads a stage tab's support results that the open left for later; nothing when read.
    void EnsureStageSupportRead(int stage, const std::vector<std::uint8_t> *keptNodes = nullptr);
    // Reads one stage tab's support records from its open cache file.
    void ReadStageSupportResults(int stage, CTokenFile &cache, const SupportMeshCounts &mesh,
                                 const std::vector<std::uint8_t> *keptNodes = nullptr);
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
    // Notes that a window has shown the stage index: its measures are worked out when the table
    // of measures is next asked for, as working them out may read the stage's displacements.
    void NoteStageSupportShown(int stage);

private:
    void LoadTipAndSnapStates();
    // Per entry of the table of measures: a window has shown its stage.
    std::vector<unsigned char> m_stageRecordsShown;

public:
    // Whether a liner with at least one element lies on the boundary entity.
    bool BoundaryHasLiner(const CEntity *boundary) const;
    // The area of the elements whose material changes from the stage index before to this one,
    // counted for the new and for the old material; DBL_MAX when none changed.
    double GetChangedMaterialArea(int stage, int material) const;
    // The element area of the stage index excavated from, or filled with, the material id;
    // DBL_MAX when none.
    double GetExcavatedMaterialArea(int stage, int material) const;
    double GetFilledMaterialArea(int stage, int material) const;
    // The boundary measures of the original geometry and of the stages shown so far (worked out
    // now for those not yet): entry 0 for the original geometry, entry s + 1 for stage index s;
    // a record of a stage not shown has unset measures. The records name their boundary by its
    // place in GetOuterBoundaries.
    const std::vector<std::vector<StageSupportRecord>> &GetStageSupportRecordTable() const;
    // The external boundary and the excavations, in the order the records name them.
    const std::vector<CEntity *> &GetOuterBoundaries() const;
    // Whether yield can show: some material used by the mesh can yield; liners are layered or a
    // used liner property is plastic; a joint can slip; the model has bolts. Each is worked out
    // once, on first use.
    bool HasYieldResults() const;
    bool HasLinerYield() const;
    bool HasJointYield() const;
    bool HasBoltYield() const;

protected:
    // Reads the model file into a new model record and results mesh; false (the mesh dropped)
    // when the model cannot be read, has no nodes or is refused.
    bool ReadModelIntoResultsMesh(CModelTextReader &reader, CProgressBar *bar);
    // The steps of ReadResults; integer codes thrown by a step pass through.
    bool ReadResultsSteps();
    // Stage counts, analysis kinds and fixed ranges of the results mesh.
    void SetUpResultsMesh(CModelTextReader &reader);
    // Liners from the boundaries, composite layers, structural interfaces, liner interfaces and
    // the node activity of every stage.
    void SetUpLiners(CModelTextReader &reader);
    // Takes the results mesh out of the entity manager and deletes it.
    void DropResultsMesh();
    void ReadBoltResults(CModelTextReader &reader);
    void BuildJointResultElements(CModelTextReader &reader);
    // Hands the support records of every stage tab to the mesh, the joints and the yield counts.
    void ApplySupportResults();
    void InitStageSupportRecords();
    // The areas that change material at each stage, worked out when first asked for (only the
    // information report shows them).
    void ComputeChangedMaterialAreas() const;
    // The model geometry goes on the results level, not editable, with its context menu.
    void MoveGeometryToResultsLevel();
    // The strength-reduction label showing the critical factor.
    void AddCriticalFactorText();
    std::vector<CWSJoint *> JointsWithResults() const;

private:
    std::unique_ptr<CResultCacheSource> m_resultSource;
    CEnt_SRFText *m_srfText = nullptr;
    std::vector<std::vector<StageSupportRecord>> m_stageRecords; // base entry, then per stage
    mutable std::vector<std::vector<double>> m_changedAreas; // per stage index and material
    mutable std::vector<std::vector<double>> m_excavatedAreas;
    mutable std::vector<std::vector<double>> m_filledAreas;
    mutable bool m_changedAreasKnown = false;
    mutable std::array<signed char, 4> m_yieldAnswers {-1, -1, -1, -1};
    double m_maxLoadMagnitude = 0;
    bool m_hasLoads = false;
    bool m_hasNodalForces = false;
    bool m_boltFailure = false;
    // ---- end of loading

    // ---- what the results windows ask of the document
public:
    // Set when the model's windows are to close at their next paint (the window clears the
    // modified flag and asks the main frame to close the document).
    bool IsCloseRequested() const { return m_closeRequested; }
    void RequestClose(bool request = true) { m_closeRequested = request; }
    // The drawing tools and lines files next to the model are read once per model, by the first
    // window that is set up.
    bool AreSideFilesPending() const { return m_sideFilesPending; }
    void SetSideFilesPending(bool pending) { m_sideFilesPending = pending; }
    // The window that painted the model last (null when it is gone).
    QObject *GetLastDrawnView() const { return m_lastDrawnView.data(); }
    void SetLastDrawnView(QObject *view) { m_lastDrawnView = view; }

    // The recording of a window's pictures (one a document) and the window that records; both
    // null while nothing is recorded. Ending the recording deletes the recorder, which completes
    // its file; closing the recording window or the document ends it too.
    CFrameRecorder *GetRecorder() const { return m_recorder.get(); }
    QObject *GetRecordingView() const { return m_recordingView; }
    void StartRecording(QObject *view, std::unique_ptr<CFrameRecorder> recorder);
    // Returns the recorder, so that the caller can report on it before it completes the file.
    std::unique_ptr<CFrameRecorder> EndRecording();

private:
    bool m_closeRequested = false;
    bool m_sideFilesPending = true;
    QPointer<QObject> m_lastDrawnView;
    std::unique_ptr<CFrameRecorder> m_recorder;
    QObject *m_recordingView = nullptr;
    // ---- end of what the results windows ask

    // ---- loading (capacity envelopes)
public:
    // The liner capacity envelopes of a model with a stress analysis (null otherwise); the
    // results mesh refers to them.
    CCapacityEnvelopeList *GetCapacityEnvelopes() const { return m_capacityEnvelopes.get(); }
    // The ground elevation lines of the model; null before loading.
    CGroundElevationText *GetGroundElevationText() const { return m_groundElevationText; }

protected:
    // The generated mesh built from the boundaries tells every joint boundary in which stages
    // its segments border excavated ground; the joints then set their removal stages in the
    // results mesh.
    void ComputeJointPresence(CModelTextReader &reader);

private:
    // Deletes the list where its class is complete.
    struct CapacityEnvelopesDeleter
    {
        void operator()(CCapacityEnvelopeList *list) const;
    };
    std::unique_ptr<CCapacityEnvelopeList, CapacityEnvelopesDeleter> m_capacityEnvelopes;
    CGroundElevationText *m_groundElevationText = nullptr;
    // ---- end of loading (capacity envelopes)

    // ---- slope-stability results
    struct SlopeResultsDeleter
    {
        void operator()(CSlopeResultSet *results) const;
    };
    std::unique_ptr<CSlopeResultSet, SlopeResultsDeleter> m_slopeResults;
    CTarnoResults *m_slopeSurfaces = nullptr; // owned by the entity manager
    CSFAlongSlopeRequest m_sfAlongSlope;
    CSliceChartRequest m_sliceChart;
    // ---- end of slope-stability results

private:
    bool openArchive(const QString &path, QString &message);
    // Extracts the logs, which the commands read once the archive is closed.
    void extractArchiveLogs();
    // Reads the load steps of the analysis log of that name (extracting it first from an
    // archive), showing the progress; the user may leave it unread.
    void readAnalysisLog(const QString &name);
    bool locateResultFiles();
    // False (said) when the archive lacks a stage file of the main family.
    bool checkArchiveStageEntries();
    // hold: convert only what the first picture reads until ReleaseConversions.
    void startResultsCache(bool hold);
    // Says a failed stage file once (on the interface thread; held while the model opens).
    struct StageFailure
    {
        int generation = 0; // of the cache that found it
        int family = 0;
        int position = 0;
        QString message;
    };
    void reportStageFailure(const StageFailure &failure);
    // True when the failure is new and waits to be said (false when said already, held while
    // the model opens, or of an earlier open).
    bool acceptStageFailure(const StageFailure &failure);
    void postHeldStageFailures();
    // Says the failures gathered, many in one message.
    void showStageFailures();
    bool createOverlayEntities();
    void takeFileSnapshots();
    void askAboutResults(const QString &message, const QString &path);
    void releaseFiles();
    void LeaveMouseMode(int oldMode, int newMode) override;
    void EnterMouseMode(int oldMode, int newMode) override;

    CEntityManager m_entities;
    std::unique_ptr<CModelFileLocator> m_locator;
    std::unique_ptr<CResultCache> m_cache;
    // The failed stage files already said (family, list position), and those held until the
    // open ends.
    std::set<std::pair<int, int>> m_reportedStageFailures;
    std::vector<StageFailure> m_heldStageFailures;
    // Failures waiting for the next message, in stage order (list position, family) whatever
    // order the workers found them in, and whether a message of failures shows.
    std::map<std::pair<int, int>, QString> m_unsaidStageFailures;
    bool m_showingStageFailures = false;
    bool m_heldStageFailuresPosted = false;
    int m_cacheGeneration = 0;
    bool m_holdConversions = false;
    CFileSnapshots m_snapshots;
    QString m_documentFolder;
    QString m_openedPath;
    QString m_modelFileName;

    std::vector<SrfRecord> m_srfList;
    std::vector<LoadStepRecord> m_loadSteps;
    LoadStepLogSummary m_loadStepSummary;
    // The user stopped the reading of the analysis log: an archive's log is not extracted again.
    bool m_logLeftUnread = false;
    std::vector<FixedRangeRecord> m_fixedRanges;
    std::vector<StageSupportResults> m_stageSupport;
    // Per stage tab: its support results are still to be read from its cache.
    std::vector<unsigned char> m_stageSupportPending;
    SupportMeshCounts m_stageSupportMesh;

    std::unique_ptr<CResultsMesh> m_resultsMesh;
    CModelRecord *m_modelRecord = nullptr;
    C2DPoint *m_pointMarker = nullptr;
    CEnt_Legend *m_legend = nullptr;
    CEnt_Axis *m_axis = nullptr;

    int m_toolVariant = kDimensionLength;
    int m_pasteCount = 0;
    int m_mouseMode = mousemode::kNone;
    int m_savedMouseMode = mousemode::kNone;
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

    // ---- commands and copied data
public:
    // What the document asks of the application: settings keys and the windows it opens on a
    // document. The application installs its implementation at start-up; without one, keys are
    // made below the framework application's key root and no window is opened.
    class Shell
    {
    public:
        virtual ~Shell() = default;
        virtual QString BuildSettingsKey(int settingsId) const = 0;
        // Opens a window of the kind on the document and runs its initial update.
        virtual bool OpenWindow(CLumiscopeDoc &document, int windowKind) = 0;
        // Runs the Select Support Layer dialog on the document; true when it ended with OK. The
        // item right-clicked: liner is a composite liner's index (a structural interface's when
        // element is 1), -1 for none.
        virtual bool RunSelectSupportLayerDialog(CLumiscopeDoc &document, int liner, int element)
            = 0;
        // No results document is open any more: the option panels close and the cursor
        // read-out is blanked.
        virtual void LastResultsDocumentClosed() = 0;
        // Gives the main window's command box the focus when command input is on.
        virtual void FocusCommandBox() { }
        // The user's preference for an additional buffer when adding tools.
        virtual bool UseCachedBuffer() const { return false; }
        // The slice-query mouse mode ended: the Slice Data panel closes.
        virtual void SliceQueryModeLeft() { }
        // Runs the Graph Data dialog on the request; true when it ended with "Create Plot".
        virtual bool RunGraphDataDialog(CLumiscopeDoc &document, CGraphDataRequest &request)
        {
            return false;
        }
        // Lets the user choose among the items; true when confirmed (the checks then hold the
        // choice).
        virtual bool RunSelectionList(const QString &title, const QString &prompt,
                                      std::vector<std::pair<QString, bool>> &items)
        {
            return false;
        }
        // Asks what to do about a model whose results cannot be used (the File Error question);
        // answers with a FileErrorAnswer code.
        virtual int AskFileError(const QString &message) { return FileErrorAnswer::kCancel; }
        // Shows the progress of a long read or computation once it takes a while, with a way to
        // stop it when it can be cancelled; null shows nothing.
        virtual std::unique_ptr<IProgressMonitor> BeginProgress(const QString &text,
                                                                bool cancellable)
        {
            return nullptr;
        }
    };
    // The chart window opens the chart of the document's chart type.
    enum WindowKind : int { kInfoViewerWindow = 1, kMeshViewWindow = 2, kChartWindow = 3 };
    // A report window that takes text lines (the Info Viewer).
    class ReportLines
    {
    public:
        virtual ~ReportLines() = default;
        virtual void SetWindowTitle(const QString &title) = 0;
        // A heading line, and a text line, in the report's layout (2, 3 or 4).
        virtual void AddLine(const QString &text, int layout) = 0;
        virtual void WriteLine(const QString &text, int layout) = 0;
        // Writes the analysis information report of the document.
        virtual void WriteAnalysisReport(CLumiscopeDoc &document) { Q_UNUSED(document); }
    };
    static void SetShell(Shell *shell);
    static Shell *GetShell();
    // The shell's progress monitor; null without a shell.
    static std::unique_ptr<IProgressMonitor> BeginProgress(const QString &text, bool cancellable);
    // The settings key of a settings id (9301 data tips, 9306 drawing tools, 9313 query
    // settings, 9325 user data functions).
    static QString BuildSettingsKey(int settingsId);

    // Document commands that act on the document as a whole.
    void OpenInfoViewer();
    void OnLogFile();
    void OnGroundwaterLogFile();
    // 0 the analysis information, 1 the stress analysis log, 2 the groundwater log.
    int GetInfoReportMode() const { return m_infoReportMode; }
    // Fills the report window: a log file in modes 1 and 2, else the analysis information.
    void FillInfoViewer(QBX_ReportViewer *viewer, bool &isLog);
    // The path of the log file of the mode (empty without a results mesh, or when the archive
    // lacks it) and, for a strength-reduction analysis in mode 1, of its second log; wanted
    // names the file looked for, for messages.
    QString GetLogFilePath(int mode, QString *reductionLog = nullptr,
                           QString *wanted = nullptr) const;
    // Writes the log file into the report window; false (with the message shown) when it
    // cannot be read.
    bool ShowLogFile(QBX_ReportViewer *viewer);
    // Writes the log of the mode (and the strength-reduction log when it opens) into the
    // report; false, with the message shown once and naming the file (wanted, else the path),
    // when the log cannot be read.
    static bool WriteLogFile(ReportLines *report, int mode, const QString &path,
                             const QString &reductionLog, const QString &wanted = QString());
    void OnOpenModeller();
    void OnNew3DWindow();
    void OnSelectSupportLayer() { SelectSupportLayer(-1, 0); }
    void SelectSupportLayer(int liner, int element);
    // The e-mail message for the model: a mailto: link with the model's name as subject.
    QUrl GetSendMailUrl() const;
    void OnFileSendMail();
    void OnCloseDocument() override;
    // Sets the show-values flag of every liner on the entity's boundary: state 1 on, 0 off, -1
    // toggles by the first matching liner (and returns the state used).
    void ShowValuesForLinerOnly(const CEntity *entity, int &state);
    bool HasBolts() const;
    bool HasJoints() const;
    bool IsVexeloBuild() const { return true; }
    bool IsTarnoBuild() const { return false; }
    bool IsGroundwaterBuild() const { return false; }
    bool IsTarnoStyle() const { return false; }
    // ---- slope-stability results: no reader of this program fills them; a writer of slope
    // results (the tests among them) hands a set over, and the slip surfaces join the entities.
    void SetSlopeResults(std::unique_ptr<CSlopeResultSet> results);
    CSlopeResultSet *GetSlopeResults() const { return m_slopeResults.get(); }
    CTarnoResults *GetSlopeSurfaces() const override { return m_slopeSurfaces; }
    CTarnoWedgeSet *GetSlopeWedges() const override;
    CProbResults *GetProbResults() const;
    bool HasSlopeSurfaces() const { return m_slopeSurfaces != nullptr; }
    bool HasSlopeWedges() const { return GetSlopeWedges() != nullptr; }
    // A chart of the factor of safety along the slope (kind 9150, 9151 or 9152) of an analysis
    // method: every point (bin count -1) or the minimum of each bin. False when no window opened.
    bool OpenSFAlongSlopeChart(int kind, int bins, int method);
    const CSFAlongSlopeRequest &GetSFAlongSlopeRequest() const { return m_sfAlongSlope; }
    // A chart of the slice data of queried surfaces; its kind is the primary quantity. False
    // when no window opened.
    bool OpenSliceDataChart(const CSliceChartRequest &request);
    const CSliceChartRequest &GetSliceChartRequest() const { return m_sliceChart; }
    // A chart of the probabilistic samples (scatter 9156, cumulative 9157, percent of range
    // 9159, histogram 9160). False without samples or when no window opened.
    bool OpenProbChart(int kind);
    // The slope results' side of a mouse mode's end: the Slice Data panel closes with the slice
    // query, the query that follows the mouse goes with the add-query mode, and the picked wedge
    // system and the wedge query that follows the mouse go with every mode.
    void EndSlopeMouseMode(int oldMode, int newMode);
    // ---- end of slope-stability results
    // The chart or window kind of the next window opened on the document.
    enum : int { kResultsViewChart = 6079, kMeshViewChart = 6080 };
    int GetChartType() const { return m_chartType; }
    void SetChartType(int type) { m_chartType = type; }
    // The model boundary a picked entity stands for, in the terms of the liners' source pairs:
    // (-1, -1) for no entity or an entity that is no boundary.
    void GetSupportSource(const CEntity *entity, int &kind, int &index) const;

    // The material query being built: always one after loading, unselectable, level 6090.
    void CreatePendingQuery();
    CMaterialQuery *GetPendingQuery() const { return m_pendingQuery; }
    void SetPendingQuerySelectable(bool selectable);
    void SetFirstQueryPoint(double x, double y);
    void AddQueryPoint(double x, double y);
    // Vertex 0 once the query has two vertices, else an all-zero vertex.
    CPolyVertex GetPendingQueryFirstPoint() const;
    void DropPendingQueryLastPoint();
    void UndoPendingQueryPoint();
    // Drops the rubber-band vertex, numbers the query and starts a new pending query.
    void FinishPendingQuery(bool sort);
    void SetQuerySampling(int rule, int count);
    void SetPendingQueryOwner(QBX_ViewWindow *view);
    int GetQueryCounter() const { return m_queryCounter; }
    // Puts the counter back to what it was before queries that were taken back again (a read of
    // queries the user cancelled) were made.
    void RestoreQueryCounter(int counter)
    {
        if (counter >= 0 && counter <= m_queryCounter)
            m_queryCounter = counter;
    }
    // Numbering starts again at 1 when no finished query is left.
    void ResetQueryCounterIfNoQueries();
    // Queries made in bulk (one at every node of a mesh, or a file's): until EndQueryBatch the
    // pending query is finished without telling the views, with the label style read once;
    // SettleQueryBatch puts the batch's queries in the drawing order they keep, so that a view
    // can draw them before they are kept; EndQueryBatch tells the views once (all but drawnBy,
    // whose picture shows them already), and with keep false takes back every query finished
    // since BeginQueryBatch and their numbers.
    void BeginQueryBatch();
    void SettleQueryBatch();
    void EndQueryBatch(bool keep, QBX_View *drawnBy = nullptr);

    // The drawing tool being added.
    CMeasure *CreateNewTool(int kind);
    CMeasure *GetNewTool() const { return m_newTool; }
    // 0 without a new tool.
    int SetNewToolFirstPoint(double x, double y);
    void SetNewToolSelectable(bool selectable);
    void SetNewToolOwner(QBX_ViewWindow *view);
    void SetNewToolText(const QString &text);
    // The square or circle constraint while Shift is held.
    void SetNewToolOption(bool constrained);
    bool IsNewToolDimension() const;
    void FinishNewTool();
    // Deletes the tool being added (its input was cancelled).
    void DiscardNewTool() { deleteNewTool(); }

    // The tool or finished query picked for editing.
    CEntity *GetSelectedTool() const { return m_selectedTool; }
    // Copies of a tool made with Edit Copy: each further copy lands one step further away.
    void IncrementPasteCount() { ++m_pasteCount; }
    int GetPasteCount() const { return m_pasteCount; }
    void SetSelectedTool(CEntity *entity) { m_selectedTool = entity; }
    int SetSelectedToolDragOrigin(const CGeoPoint &point);
    int DragSelectedTool(const CGeoPoint &point);
    int SaveSelectedToolGeometry();
    int RestoreSelectedToolGeometry();

    // The auto-text the next text box receives.
    void SetPendingToolText(const QString &text) { m_pendingToolText = text; }
    QString GetPendingToolText() const { return m_pendingToolText; }
    // The view in which the current multi-click input started.
    void SetInputView(QBX_ViewWindow *view) { m_inputView = view; }
    bool IsInputView(const QBX_ViewWindow *view) const { return m_inputView == view; }

    // The value of the results mesh at the point; DBL_MAX without results.
    double GetValueAtPoint(double x, double y, const CUbiquitousJointSettings *joints,
                           const QString &userDataName, double *totalNormal = nullptr,
                           double *totalShear = nullptr, double planeAngle = 0,
                           double *effectiveNormal = nullptr, double *effectiveShear = nullptr);

    // The drawing-tools file next to the model.
    void PrepareToolsFile(CToolsFile &file) const;
    void SetToolsFileFilter(CToolsFile &file) const;
    bool TransferToolsFile(QWidget *view, bool write, bool silent);
    bool SaveToolsFile(QWidget *view, bool silent) { return TransferToolsFile(view, true, silent); }
    bool ImportToolsFileWithDialog(QWidget *view) { return TransferToolsFile(view, false, false); }
    bool ImportToolsFile(QWidget *view, const QString &path);

    // Material-query points read from a points-value file.
    void AddQueryRecord(double x, double y, double value);
    void StartNextQueryGroup() { ++m_queryGroup; }
    void ClearQueryRecords();
    const CQueryRecord &GetQueryRecord(int index) const { return m_queryRecords[size_t(index)]; }
    int GetLastQueryRecordIndex() const { return int(m_queryRecords.size()) - 1; }

    // Clipboard texts of the picked support and queries (selection set 24, in order). Each
    // returns true when it put text on the clipboard.
    bool CopyBoltsText(int stageIndex);
    bool CopyJointsText();
    bool CopyLinersText(int stage);
    bool CopyQueriesText(int dataId, int userIndex, int stage, int referenceStage);
    // The same for the stages (from 1) ticked in the Graph Data dialog.
    bool CopyBoltsTextForStages(const std::vector<int> &stages);
    bool CopyJointsTextForStages(const std::vector<int> &stages);
    bool CopyLinersTextForStages(const std::vector<int> &stages);
    QString FormatQueriesText(int dataId, int userIndex, int stage, int referenceStage) const;
    QString FormatQueryRecordsText() const { return ::FormatQueryRecordsText(m_queryRecords); }
    QString FormatLinersText(int stage) const;

    // The user data functions: the functions file (user data folder first, then the installed
    // one) and the settings.
    const CUserDataFunctionList &GetUserFunctions() const { return m_userFunctions; }
    CUserDataFunctionList &GetUserFunctions() { return m_userFunctions; }
    // Where the functions file is read from (and, for the user's folder, written to).
    QString GetUserFunctionsFilePath(bool forWriting) const;
    void ReadUserFunctionsFile();
    // Writes the settings and then the file; false (with a message for the file) on failure.
    bool SaveUserFunctions();

private:
    bool putOnClipboard(const QString &text);
    std::vector<CEntity *> pickedEntities() const;
    void deleteNewTool();
    // A contour-label tool with the label style saved now, for the queries finished next.
    std::shared_ptr<CMeasure> makeQueryLabelTool() const;

    CMaterialQuery *m_pendingQuery = nullptr;
    CMeasure *m_newTool = nullptr;
    CEntity *m_selectedTool = nullptr;
    QBX_ViewWindow *m_inputView = nullptr;
    QString m_pendingToolText;
    int m_queryCounter = 0;
    std::shared_ptr<CLabelBox> m_queryLabelBox;
    // The batch of queries being made: the counter before it and its label tool.
    bool m_queryBatch = false;
    bool m_queryBatchSettled = false;
    int m_queryBatchCounter = 0;
    std::shared_ptr<CMeasure> m_queryBatchLabelTool;
    int m_infoReportMode = 0;
    int m_chartType = kResultsViewChart;
    std::vector<CQueryRecord> m_queryRecords;
    // ---- end of commands and copied data

    // ---- graph requests
public:
    int GetGraphDataKind() const { return m_graphDataKind; }
    // Only 6091 to 6099, 9089, 9090, 9092 and 9093 are taken.
    void SetGraphDataKind(int kind);
    int GetGraphLineStyle() const { return m_graphLineStyle; }
    // Only 6200, 6201 and 6202 are taken.
    void SetGraphLineStyle(int style);
    // Stage numbers from 1; false outside 1 to 305.
    bool IsGraphStageSelected(int stage) const;
    int GetNumGraphStagesSelected() const;
    // The selected stage numbers, ascending.
    std::vector<int> GetGraphStages() const;
    void SelectOnlyGraphStage(int stage);
    bool GetShowCapacityEnvelopes() const { return m_showCapacityEnvelopes; }
    bool GetShowBoltCapacities() const { return m_showBoltCapacities; }
    bool GetPlotAllLayers() const { return m_plotAllLayers; }
    int GetGraphUserIndex() const { return m_graphUserIndex; }
    // The results view that asked for the chart being opened; null otherwise.
    QBX_ViewWindow *GetChartRequester() const { return m_chartRequester; }
    // The picked entities (selection set 24) in list order.
    std::vector<CEntity *> GetPickedEntities() const { return pickedEntities(); }

    // The Graph Data dialog for the items picked in a graph mode, then the chart window; true
    // when a chart window was opened.
    bool GraphSelectedItems(int stage, int dataId, int userIndex, QBX_ViewWindow *view,
                            int referenceStage, bool pointVsStage);
    // Copies the picked material queries' data for the stages the Graph Data dialog ticks: the
    // results view that graphs them sets it while its dialog is up (each stage's values are the
    // view's own); without one the view's stage is copied.
    using QueryStagesCopier = std::function<bool(const std::vector<int> &stages)>;
    void SetQueryStagesCopier(QueryStagesCopier copier) { m_queryStagesCopier = std::move(copier); }
    // A chart of liner results against the capacity envelopes for one stage (index from 0).
    void GraphCapacityEnvelope(QBX_ViewWindow *view, int stageIndex, int horizontalKind,
                               int verticalId);
    // The picked liners of the stage (index from 0) against the selected capacity envelopes, on
    // the envelopes' two axes; false, opening nothing, when no envelope is selected or the
    // selected ones do not share their axes.
    bool ShowGraphLinerSupport(QBX_ViewWindow *view, int stageIndex);
    // For liners: some picked liner has an element installed in a selected stage; otherwise
    // says "No data available\nUnable to create graph". True for the other modes.
    bool CheckGraphData();
    // Every picked bolt's property is of type 2, 3 or 4; true when none is picked.
    bool AllSelectedBoltsSpecial() const;
    // Some bolt of the model has a property of type 2, 3 or 4; mixed tells whether others exist.
    bool HasSpecialBolts(bool *mixed) const;
    // The capacity envelope selection list; true when confirmed.
    bool SelectCapacityEnvelopes(const QString &prompt);
    // The iteration history of the groundwater log, read the first time it is asked for; says
    // "Unable to open .low file" when the file cannot be opened.
    const IterationHistory &ShowIterationHistory();
    // Opens a chart window of the kind (9153 the strength-reduction chart); the chart type is
    // back at 6079 afterwards.
    bool OpenChartWindow(int chartType);
    void OnGraphShearStrengthReduction();
    void OnLoadStepPlot();
    void OnConvergencePlot();

private:
    int m_graphDataKind = 9090;
    int m_graphLineStyle = 6201;
    std::array<unsigned char, kMaxDocumentStages> m_graphStages {};
    bool m_showCapacityEnvelopes = false;
    bool m_showBoltCapacities = true;
    bool m_plotAllLayers = false;
    int m_graphUserIndex = -1;
    QBX_ViewWindow *m_chartRequester = nullptr;
    IterationHistory m_iterationHistory;
    int m_queryGroup = 0;
    QueryStagesCopier m_queryStagesCopier;
    CUserDataFunctionList m_userFunctions;

    // ---- what the display commands ask of the document
public:
    // A plastic material with a Cam-Clay criterion is used by the mesh; worked out on the first
    // call and kept.
    bool HasCriterionMaterial() const;
    // Some bolt's type gives bolt and rock displacements (and shear forces).
    bool HasBoltDisplacements() const;
    // Every results window of every open model but the saving one reloads its legend format
    // (they receive the update hint below with the saving window as sender).
    static void ReloadLegendFormats(QBX_View *savingView);
    static constexpr long kReloadLegendFormatHint = 44194;
    // The composite liner (structural false) or structural interface (true) whose liners lie on
    // the boundary, as the Select Support Layer dialog names it; -1 when none.
    int GetSupportLayerOwner(const CEntity *boundary, bool &structural) const;

private:
    mutable int m_criterionMaterial = -1; // -1 until worked out
};
