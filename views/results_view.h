// The results views: the window in which an opened model's results are drawn for one stage and
// one contour quantity. CCommonLumiscopeView keeps what every results window shares (stage,
// reference stage, quantity and its remembered colour scales, display settings, animation and
// the status texts); CLumiscopeView is the 2-D window that draws, takes the mouse and keys, shows
// data tips and zooms, and offers its quantities to the toolbar's combo.
#pragma once

#include "display/contour_settings.h"
#include "display/display_settings.h"
#include "framework/view/cad_view.h"
#include "geometry/algorithms/geo_point.h"
#include "results/ubiquitous_joint_settings.h"
#include "slope/tarno_display_settings.h"
#include "slope/tarno_query_options.h"
#include "tools/query_line_settings.h"
#include "views/colour_map.h"
#include "views/results_view_link.h"
#include "views/results_view_scene.h"
#include "views/support_value_settings.h"
#include "views/view_item_settings.h"

#include <QMenu>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QTimer>

#include <cfloat>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CEntity;
class CMaterialQuery;
class CEnt_StressBlock;
class CPiezometricLineEntity;
class CLumiscopeDoc;
class CModelRecord;
class CResultsMesh;
class CResultsViewHost;

namespace resultsview {

// Commands of the results views.
enum Command : int {
    kZoomAll = 44003,
    kZoomOut = 44004,
    kZoomIn = 44005,
    kPan = 44006,
    kZoomWindow = 44007,
    kZoomMouse = 44008,
    kSigma3 = 44010,
    kSigma1 = 44011,
    kStrengthFactor = 44013,
    kXDisplacement = 44014,
    kYDisplacement = 44015,
    kTotalDisplacement = 44016,
    kUserData = 44019,
    kStageSettings = 44022,
    kUbiquitousJoints = 44038,
    kAnimateTabs = 44051,
    kZoomExcavation = 44087,
    kDisplayElements = 44094,
    kDefineUserData = 44233,
    kPreviousStage = 44109,
    kNextStage = 44110,
    kPanLeft = 44111,
    kPanRight = 44112,
    kPanUp = 44113,
    kPanDown = 44114,
    kGrayscale = 44143,
    kYieldedZone = 44217,
    kMeshQuality = 44252,
    kScale = 44284,
    kZoomSlope = 44312,
    kAnimateSrfTabs = 44340,
    kDisplayOptions = 44017,
    kContourOptionsPage = 44018,
    kContourOptions = 44184,
    kQuickZoom = 44229,
    kShowYieldOptions = 44283,
    kShowCoordinates = 44333,
};

// The option panels of the main frame, by their dialog ids.
enum OptionPanel : int {
    kVexeloContourOptionsPanel = 10005,
    kVexeloDisplayOptionsPanel = 10011,
    kContourOptionsPagePanel = 10012,
    kTarnoContourOptionsPanel = 10026,
    kTarnoDisplayOptionsPanel = 10031,
    kSliceDataPanel = 10033,
    kWaterDisplayOptionsPanel = 10041,
    kQuickZoomPanel = 10046,
    kYieldOptionsPanel = 10049,
    kEntityListPanel = 10058,
};

// What the reference stage applies to.
constexpr int kRefAllDataTypes = 4990;
constexpr int kRefDisplacementsOnly = 4991;

// Interaction events handed to the mouse-mode handlers.
enum Event : int {
    kDelKey = 300,
    kEscapeKey = 301,
    kEnterKey = 302,
    kAsterixKey = 303,
    kUndoKey = 304,
    kEquivalentToEnterKey = 305,
    kPanLeftEvent = 306,
    kPanRightEvent = 307,
    kPanUpEvent = 308,
    kPanDownEvent = 309,
    kCloseKey = 310,
    kLeftButtonDoubleDown = 400,
    kLeftButtonDown = 401,
    kLeftButtonUp = 402,
    kMouseMove = 405,
};

// The pop-ups of the context menu resource that the view chooses itself, by position.
enum ContextPopup : int {
    kDrawingPopup = 0,
    kExDrawingPopup = 1,
    kDefaultPopup = 2,
    kQueryGraphingPopup = 8,
    kDeletingPopup = 9,
    kWriteQueryPopup = 10,
    kGraphingPopup = 11,
    kZoomWindowPopup = 13,
    kZoomToolsPopup = 14,
    kLegendOverlayPopup = 21,
    kRulerOverlayPopup = 22,
    kStressBlockPopup = 23,
    kToggleShowValuesPopup = 36,
};
// The pop-up a right click opens in the mouse mode (modes 5009, 5010 and 5086 choose by what
// lies under the mouse instead).
int ModePopupOf(int mode);

// The animation timer's id and the period a 0 ms request becomes (a zero-period timer would
// starve the event loop).
constexpr int kAnimationTimer = 1;
constexpr int kZoomTimer = 40;
constexpr int kMinimumTimerPeriodMs = 10;

inline const QString kHelpStatus = QStringLiteral("For Help, press F1");

// The interaction event code of a key, by the key's meaning; 0 for keys that send none. F6 is
// not among them: it stays the accelerator of Zoom Excavation.
int EventCodeOfKey(int qtKey);

// The period of a timer asked for with periodMs milliseconds.
int TimerPeriod(int periodMs);

// The joint sets a new window starts with: one Mohr-Coulomb set (friction angle 30, JRC 10,
// JCS 100, no cohesion, horizontal), the minimum over joints and rock.
CUbiquitousJointSettings DefaultUbiquitousJoints();

} // namespace resultsview

class CCommonLumiscopeView : public QBX_ViewCAD
{
    Q_OBJECT
public:
    explicit CCommonLumiscopeView(QBX_Doc *document, QWidget *parent = nullptr);
    ~CCommonLumiscopeView() override;

    // The frame services; the view does not own the host. Null falls back to the application.
    void SetHost(CResultsViewHost *host) { m_pHost = host; }
    CResultsViewHost *GetHost() const { return m_pHost; }

    CLumiscopeDoc *GetLumiscopeDoc() const { return m_pDoc; }
    // The document's results mesh, or the one a test gave the view (null when neither).
    CResultsMesh *GetResultsMesh() const;
    // Seam for tests and tools that build a results mesh outside a document.
    void SetResultsMeshOverride(CResultsMesh *mesh) { m_pMeshOverride = mesh; }
    CModelRecord *GetModelRecord() const;
    // The box around the document's excavation boundaries; false (the box unset) when it has
    // none.
    bool GetExcavationExtents(double &left, double &top, double &right, double &bottom) const;

    // Takes the commands out of the menu and its sub-menus (by the command id each action
    // carries).
    static void RemoveMenuCommands(QMenu &menu, const std::vector<int> &commands);

    // N (with the strength-reduction stages) and N0 (without); 1 without a document.
    int GetNumStages(bool withStrengthReduction) const;
    bool IsGroundwaterOnly() const;
    bool IsFEGroundwater() const;
    bool IsSSRAnalysis() const;

    // --- quantity
    // The quantities the window can contour, in the order the quantity list shows them; the
    // user functions (the functions file read again) at the end when asked for.
    std::vector<CDataListEntry> BuildQuantityList(bool withUserFunctions) const;
    void SetContourQuantity(int dataId);
    void SaveColourMap();
    void SelectQuantityScale();
    void UpdateGroundwaterSwitches(int dataId);
    bool IsQuantityGroupChange(int dataId) const;
    static bool IsStressQuantity(int dataId);
    static bool IsDisplacementQuantity(int dataId);
    static bool IsGroundwaterQuantity(int dataId);
    // Reversed colours: no reference stage and a strength-factor quantity.
    bool IsColourTableReversed() const;
    void ShowStageStatus();
    void ShowCursorValue();
    // The texts ShowStageStatus and ShowCursorValue write (empty when they write nothing).
    QString StageStatusText() const;
    QString CursorValueText() const;

    // --- stages
    int GetFirstTabStage() const;
    virtual void OnStageTabSelected(int tab);
    void SetStage(int stage);
    void GetStageTriple(int &stage, int &referenceStage, int &ordinaryStages) const;
    int GetFirstAnimatedStage() const;
    // Starts the animation when it is idle, stops it (back on the first animated stage) when
    // it runs. srfTabsOnly chooses between the two animation commands.
    void ToggleAnimation(bool srfTabsOnly);
    // The running animation timer's period; -1 while the animation is idle.
    int GetAnimationTimerInterval() const
    {
        return m_animationTimer.isActive() ? m_animationTimer.interval() : -1;
    }
    void OnAnimationStep();
    void OnStageSettings();
    // Applies what the Stage Settings dialog returned.
    void ApplyStageSettings(int visibleStage, int referenceStage, int appliesTo, double seconds);
    // Rebuilds the child frame's stage tabs with the current stage.
    void RebuildStageTabs(int current);

    // --- hooks
    virtual void LoadLegendFormat() { }
    virtual int RefreshDynamicText(bool redraw)
    {
        Q_UNUSED(redraw);
        return 0;
    }
    virtual QString GetDataTitle(int dataId) const;
    virtual void UpdateStageBoundaries() { }
    virtual int GoToStage(int stage);
    virtual void UpdateOptionRollups() { }
    virtual void RefreshQueryEntities() { }

    bool onCommand(int id) override;
    bool updateCommand(QBX_CommandUI &command) override;

    // --- show values and ubiquitous joints (results_view_options.cpp)
    // The ubiquitous joint sets in words, for the stress block's tip; empty unless the strength
    // factor with ubiquitous joints is shown.
    QString GetUbiqJointsDescription() const;
    // "Define Ubiquitous Joints...": the joint sets of this window's strength factor.
    void OnDefineUbiquitousJoints();
    // "Show Values...": which support results are written beside the support, and how.
    void OnShowValues();
    const CSupportValueSettings &GetShowValues() const { return m_ShowValues; }
    // The model has a stress analysis (it is not a finite-element groundwater model only).
    bool HasStressModel() const;
    // The model has bolts, joints, liners, nodal springs or active joint elements.
    bool HasSupport() const;
    bool OnOptionCommand(int id);
    bool UpdateOptionCommand(QBX_CommandUI &command);

    // Members, with the names the rest of the view uses.
    int m_nRefStageAppliesTo = resultsview::kRefAllDataTypes;
    bool m_bAnimateSRFTabsOnly = true;
    bool m_bGrayscale = false;
    // Set while a black-and-white picture is drawn: the bands get greys that follow their value.
    bool m_bValueGreys = false;
    std::vector<CColourMap> m_aColourMaps;
    CUbiquitousJointSettings m_UbiqJoints = resultsview::DefaultUbiquitousJoints();
    CContourSettings m_ContourSettings;
    CDisplaySettings m_DisplaySettings;
    CSupportValueSettings m_ShowValues;
    bool m_bTabSyncLock = false;
    bool m_bShowSupportForces = false;
    CViewTransform *m_pTransform = nullptr;
    CLumiscopeDoc *m_pDoc = nullptr;
    int m_nRefStage = 0;
    int m_nStage = 1;
    bool m_bAnimating = false;
    int m_nAnimationPeriod = 500;
    int m_nUserDataIndex = -1;
    int m_nDataType = 6011;

protected:
    // The results mesh's popup loses the line commands that do not fit the picked line.
    void PrepareContextMenu(QMenu &menu) override;

    // The user function's name for the user-data ids; empty otherwise.
    QString UserDataName() const;
    void SetStatus(const QString &text);
    void FocusCommandBox();
    void FillDataTypeCombo();
    // Queues the command as the main frame would receive it: the host's routing, or this view,
    // then its document, once the current event has been handled.
    void PostCommand(int id);
    // The scene changed: the next paint draws it again.
    virtual void InvalidateScene() { }

    CResultsViewHost *m_pHost = nullptr;
    CResultsMesh *m_pMeshOverride = nullptr;
    QTimer m_animationTimer;
};

class CMeasure;
class CMeasure_ContourLabels;
class IProgressMonitor;
class CCoveredLabels;
class CCoveredQueries;
class CLumiscopeView : public CCommonLumiscopeView, public CResultsViewLink
{
    Q_OBJECT
public:
    explicit CLumiscopeView(QBX_Doc *document, QWidget *parent = nullptr);
    ~CLumiscopeView() override;

    void OnInitialUpdate() override;
    void OnDraw(QPainter &painter) override;
    // A printed page shows what the window shows (this view's stage, quantity and legend),
    // fitted into the band with the world centre kept, framed by the print-area frame.
    void DrawPage(QPainter &painter, const QRect &band, QBX_PrintInfo &info,
                  QBX_PrintJob &job) override;
    // The print area: the first drawing tool of the print-area kind; null when there is none.
    CMeasure *FindPrintAreaTool() const;
    void ClearPrintArea();
    // Set, clear, show or hide the print area and the print-area context menu's commands.
    bool OnPrintAreaCommand(int id);
    bool UpdatePrintAreaCommand(QBX_CommandUI &command);
    // A printed page with a print area shows the area alone, as large as the band allows.
    // False without a print area.
    bool FitPrintArea(QPainter &painter, const QRect &band);
    // A double click on the print area opens Page Setup; false on anything else.
    bool OnPrintAreaDoubleClick(int x, int y);
    // Copies the document's selected drawing tool beside it: 7.5 mm right and 15 mm up, or,
    // with `offset` (Edit Copy), that step times the document's paste counter, which each copy
    // increases. The copy belongs to this window; null without a selected drawing tool.
    CMeasure *DuplicateSelectedTool(bool offset);
    // Duplicate of a tool's pop-up: the pop-up's item copied with the fixed step.
    void OnDuplicateTool();
    void OnUpdate(QBX_View *sender, long hint) override;
    // An entity given with the update repaints only the part of the window where it lies.
    void OnUpdate(QBX_View *sender, long hint, QBX_SectionEntity *hintObject) override;

    // --- data list
    void BuildDataList();
    int GetDataListLastIndex() const { return int(m_aDataNames.size()) - 1; }
    QString GetDataListItem(int index, int &dataId, bool &groupEnd) const;
    int FindDataListIndex() const;
    void SelectDataListItem(int index);

    // --- CResultsViewLink
    std::vector<CDataListEntry> GetDataList() const override;
    int GetCurrentDataListIndex() const override { return FindDataListIndex(); }
    void SelectDataListItem(int position, int listCount) override;
    void OnStageTabSelected(int tab) override { CCommonLumiscopeView::OnStageTabSelected(tab); }
    QString GetStageName(int stage) const override;
    bool AreToolsOrLinesChanged() const override { return m_bToolsModified; }
    bool SaveToolsAndLines() override;
    void SetToolsUnchanged() override
    {
        m_bToolsModified = false;
        m_bOnlyLinesModified = false;
    }
    bool ImportToolsFile(const QString &path) override;
    void OnWindowActivated() override { ShowStageStatus(); }
    bool AreToolsModified() const { return m_bToolsModified; }
    // Sets the flag of every results view of the document; with notify, the views whose flag
    // changed have their frame titles redrawn.
    void SetToolsModified(bool modified, bool notify);
    // Result lines added or deleted: the tools count as changed (the title's "*" and the close
    // questions), while the drawing tools themselves, and so the tools file, stay as they were.
    void SetLinesModified();
    // This view and the document's other results views.
    std::vector<CLumiscopeView *> DocumentResultsViews();
    // The side files beside the model: the drawing-tools file and the lines file.
    QString GetToolsFilePath() const;
    QString GetLinesFilePath() const;
    // The name proposed for a file the user writes from the model: the document's path with the
    // extension replaced, so that it lands beside the model or its archive (whose entries are
    // unpacked into the private temporary folder, which is emptied).
    QString GetExportFilePath(const QString &extension) const;
    // The document holds drawing tools (not counting material queries).
    bool HasDrawingTools() const;
    // The tools file has something to hold: drawing tools or finished material queries.
    bool HasToolsToSave() const;

    // --- hooks
    QString GetDataTitle(int dataId) const override;
    int GoToStage(int stage) override;
    void UpdateOptionRollups() override;
    // The boundaries hide the segments that lie in ground excavated at the visible stage.
    void UpdateStageBoundaries() override;
    // True while several results windows show the document, and once more after they went back
    // to one: the shared boundaries must then be brought to this window's stage before a paint.
    bool NeedsStageBoundaryUpdate();
    // The range of the current quantity in the visible stage (or over every stage, rounded for
    // the levels given or else for the window's number of contour levels); both DBL_MAX while
    // unknown.
    void GetContourDataRange(bool allStages, double &minimum, double &maximum, int levels = 0);
    QString GetStageCaption() const;
    int GetCurrentDataId() const { return m_nDataType; }

    // --- iteration warnings and user data
    // Asks whether to show the log file when the log beside the model (with the extension)
    // reports that a solution stopped at the maximum number of iterations; only for the first
    // view of a document with results.
    void CheckIterationWarning(const QString &extension);
    static constexpr int GetUserDataId() { return 6018; }
    static constexpr int GetDefaultDataId() { return 6011; }
    // Tries the user function (index into the document's list; -1 lets the user pick one in the
    // User Data dialog) with test values and shows it as the contour quantity when it can be
    // evaluated; otherwise names what is wrong and shows the fall-back quantity where the
    // function would have been shown.
    void CheckUserDataEquation(int userDataId, int fallbackId, int index);
    // Binds every variable a formula may use to a test value in the shared evaluator; the
    // reference-stage and difference variables only on request.
    void BindTestVariables(bool withReference);
    // The title of the user function shown as the contour quantity, when one is.
    std::optional<QString> ShownUserFunctionTitle() const;
    // Saves the user functions the User Data dialog edited and reads them back in their stored
    // order, which may differ from the dialog's (the settings give their functions sorted by
    // name). Returns where the function the dialog chose is now (-1 when none). The shown
    // function's index follows it; when it is gone or renamed and nothing is to be displayed
    // instead, the fall-back quantity is shown.
    int SaveUserFunctionsAndFind(int chosen, const std::optional<QString> &shownTitle, bool display,
                                 int fallbackId);
    // "Define User Data..." and "User Data...".
    void OnDefineUserData();
    void OnUserData();

    // --- drawing
    void PrepareScene(QPainter *painter);
    void SyncEntityDisplay(QPainter *painter);
    // Bolts and joints take this window's stage, yield marks, numbers and value diagrams; the
    // diagrams of one kind share one scale.
    void SyncBoltDisplay();
    void SyncJointDisplay();
    // The model's materials use the piezometric line at the visible stage.
    bool IsPiezoLineActive(const CPiezometricLineEntity &line) const;
    void PrepareMeshDrawing(QPainter *painter);
    void PrepareContourData(QPainter *painter);
    bool IsStrengthFactorMode() const;
    // Ruler strip sizes: left = strip width, bottom = strip height.
    QMargins GetRulerMargins() const;
    // The ruler's strips in the pixels of the device drawn on (a printer's are not the screen's).
    QMargins GetRulerMargins(const QPaintDevice *device) const;
    void ClampLegendTracker();
    // The legend frame's height remembered for every results view.
    void SaveLegendHeight();
    void LoadLegendHeight();
    QRect GetLegendTracker() const { return m_LegendTracker; }
    void SetLegendTracker(const QRect &rect) { m_LegendTracker = rect; }
    // Writes "<model path>.jpg" (120 x 120, quality 100) unless a newer picture exists; false
    // when it was not written.
    bool WritePreviewPicture();
    // Set while the view is drawn into a metafile picture.
    void SetMetafileOutput(bool on) { m_bMetafileOutput = on; }
    bool IsMetafileOutput() const { return m_bMetafileOutput; }
    // The scene picture of the last paint (null before the first).
    const QImage &GetScenePicture() const { return m_scene.GetImage(); }
    int GetSceneRenderCount() const { return m_scene.GetRenderCount(); }
    // How many fills of the scene worked the elements' shapes out and how many took them kept.
    int GetSceneShapeBuilds() const { return m_scene.GetFieldShapeBuilds(); }
    int GetSceneShapeFills() const { return m_scene.GetFieldShapeFills(); }

    // --- yield counts and refresh
    void ShowYieldCounts();
    QString YieldCountsText() const;
    void UpdateYieldStatusText() { ShowYieldCounts(); }

    // --- option panels
    void OnDisplayOptions();
    void OnContourOptions();
    void OnContourOptionsPage();
    void ShowQuickZoomPanel();
    void OnShowYieldOptions();
    // Yield results of elements, liners, joints or bolts exist.
    bool HasYieldResults() const;
    // The current quantity's range: with visibleStage that of the visible stage (always true);
    // else the cached range over the stages read so far, false when none is cached.
    bool GetDataRange(double &minimum, double &maximum, bool visibleStage, int levels = 0);
    void RecomputeQueries();
    // Stores the display settings as the ones every new results window starts from (the yield
    // switches alone, or all the others).
    bool SaveDisplayDefaults(bool yieldOnly);
    // Switches off in the record what this window's model cannot show.
    CDisplaySettings &ClearUnavailableFlags(CDisplaySettings &settings) const;
    // Tells the host when the visible world window changed since the last time.
    void NotifyZoomChanged();

    // --- input
    // Hands the event to the handler of the document's mouse mode. The modes of the window
    // itself (zoom, pan, idle, tool selection and grip drag, yield zone) are handled here; the
    // handlers of the tool, query and result-line modes join the table as they are built.
    void DispatchEvent(int code, int x, int y, int flags);
    // Deletes the drawing tools picked for editing; returns how many.
    int DeleteActiveTools();
    void SendDeleteKey() { DispatchEvent(resultsview::kDelKey, 0, 0, 0); }
    void SendEscapeKey() { DispatchEvent(resultsview::kEscapeKey, 0, 0, 0); }
    void SendEnterKey() { DispatchEvent(resultsview::kEnterKey, 0, 0, 0); }
    void SendAsterixKey() { DispatchEvent(resultsview::kAsterixKey, 0, 0, 0); }
    void SendUndoKey() { DispatchEvent(resultsview::kUndoKey, 0, 0, 0); }
    void SendCloseKey() { DispatchEvent(resultsview::kCloseKey, 0, 0, 0); }
    // CResultsViewLink: Enter, Escape and the key letters of the command box; the Delete key
    // while a tool is selected and Shift while a rectangle or ellipse is drawn, wherever the
    // focus is in the main window.
    void OnCommandBoxKey(int code) override;
    bool TakesSelectAllKey() const override;
    void OnDeleteKey() override { SendDeleteKey(); }
    void OnShiftKey(bool down) override;
    // Clears the context-menu state and gives the command box the focus.
    void EndContextMenu();
    // A drawing tool changed shape: a text box refreshes its dynamic text.
    void OnToolChanged(CEntity *tool);

    // --- the snapped point: the world point of a client pixel, snapped by the document's snap
    // mode; while a mouse message is handled, the point computed for it (unset otherwise, and
    // for a snap mode that is none of the four).
    CGeoPoint GetSnappedPoint(int x, int y);
    bool HasCursorPoint() const { return m_ptCursor.x() != DBL_MAX && m_ptCursor.y() != DBL_MAX; }
    QPointF GetCursorPoint() const { return m_ptCursor; }
    void ResetCursorPoint();
    void SetCursorPoint(const CGeoPoint &point);

    // --- mouse modes
    // Stores the tool variant (unless -1), switches the document's mouse mode and repaints.
    void StartToolMode(int mode, int variant);
    // The document's mouse mode takes points: the view snaps the mouse and shows the marker.
    bool IsPointInputMode() const;
    // The commands that start mouse modes, and their menu states; false for other commands.
    bool OnModeCommand(int id);
    bool UpdateModeCommand(QBX_CommandUI &command);
    // Rotate: the tool the context menu was opened on follows the mouse round (mode 5037).
    void OnRotate();

    // --- text tools (views/results_view_text_tools.cpp): the fields of dynamic text boxes at
    // their control points, the contour labels' values and texts
    int RefreshDynamicText(bool redraw) override;
    void UpdateContourLabelValue(CMeasure_ContourLabels &label);
    // Marks every contour label's value for working out before the labels are next drawn.
    void UpdateAllContourLabels();
    // The value at each label's point, for this view's stage and quantity.
    void EvaluateContourLabels(const std::vector<CMeasure_ContourLabels *> &labels);
    // The text boxes and contour labels that the ones drawn after them hide in this picture,
    // left out while the returned object lives.
    std::unique_ptr<CCoveredLabels> CoverTextLabels(QPainter &painter);
    // The value rounded to the nearest contour level of the legend; DBL_MAX outside its range.
    double SnapContourLabelValue(double value) const;
    // Each contour label's text: its snapped value in the legend's number format, or "No Data"
    // (the values first, when they were marked for working out).
    void UpdateContourLabelTexts();
    // --- drawing-tool placement (views/results_view_tool_placement.cpp): the handlers of the
    // modes that add a drawing tool point by point; false for the other modes.
    bool OnToolPlacementEvent(int mode, int code, int x, int y);
    void OnFirstPointEvent(int code, int x, int y);
    void OnSecondPointEvent(int code, int x, int y);
    void OnThirdPointEvent(int code, int x, int y);
    void OnWaterLevelEvent(int code, int x, int y);
    void OnRotateEvent(int code, int x, int y);
    // The polyline, polygon and pencil: the first vertex (5076), then the others (5077).
    void OnPolylineToolEvent(int code, int x, int y);
    // Makes the tool of the document's variant from the pending polyline's points.
    void FinishPolylineTool();
    // Point 1 (the end point) or point 2 of the new tool, repainting where it was and is.
    void SetNewToolPoint1(const CGeoPoint &point);
    void SetNewToolPoint2(const CGeoPoint &point);
    // The point of a click (snapped) or of Enter (typed); false when Enter brings none.
    bool PointOfEvent(int code, int x, int y, CGeoPoint &point);
    // The left button is held while a pencil line is drawn.
    bool m_bToolButtonDown = false;

    // --- animated zoom of the mouse's side buttons (1 back: out, 2 forward: in)
    bool OnSideButtonDown(int button, int x, int y);
    bool OnSideButtonUp(int button, int x, int y);
    void StartAnimatedZoom(int x, int y, bool zoomIn);
    void AnimateZoomStep();
    void StopAnimatedZoom();
    // The window's timers: 40 steps the animated zoom and repaints at once, any other steps
    // the stage animation.
    void OnTimer(int id);
    bool IsZoomAnimating() const { return m_nZoomTimer != 0; }
    int GetZoomTimerInterval() const
    {
        return m_zoomTimer.isActive() ? m_zoomTimer.interval() : -1;
    }
    // The calendar time in whole seconds the animated zoom measures its time limit with; tests
    // give their own.
    using CalendarClock = std::function<qint64()>;
    void SetCalendarClock(CalendarClock clock) { m_calendarClock = std::move(clock); }

    // --- data tips
    QString GetDataTipText(QPoint pos) override;
    QString GetDataTipValueText(double x, double y);
    // The current quantity's value at the world point; DBL_MAX where there is none. With a
    // deformation scale (DBL_MAX: undeformed) the point is looked up on the deformed mesh and
    // undeformed, when given, receives its undeformed position.
    double GetValueAtPoint(double x, double y, double deformationScale = DBL_MAX,
                           QPointF *undeformed = nullptr);
    // The same once the view's result set is prepared (PrepareContourData) and the user data's
    // name taken: for many points in one pass.
    double PreparedValueAtPoint(double x, double y, const QString &name,
                                double deformationScale = DBL_MAX, QPointF *undeformed = nullptr);

    // --- zoom
    void ZoomToWorldRect(double x1, double y1, double x2, double y2, bool zoomOutAfter);
    void GetWorldWindow(double &xmin, double &ymin, double &xmax, double &ymax) const;
    void ZoomAll();

    bool onCommand(int id) override;
    bool updateCommand(QBX_CommandUI &command) override;
    void Invalidate(bool erase) override;

    // --- display and support switches (results_view_display_commands.cpp,
    // results_view_support_commands.cpp)
    bool OnDisplayCommand(int id);
    bool UpdateDisplayCommand(QBX_CommandUI &command);
    bool OnSupportCommand(int id);
    // The chart of the picked liners (or the one under the pop-up) against the capacity
    // envelopes, asking for envelopes when none fit.
    void GraphLinersAgainstEnvelopes();
    bool UpdateSupportCommand(QBX_CommandUI &command);
    // After a display switch: the option panels follow, the shared back buffer is stale and the
    // window repaints; a yield switch turned on also rewrites the yield counts.
    void RefreshDisplay();
    void RefreshYieldDisplay(bool on);
    // Back to the program's display, contour and drawn-item settings; the contour range shown
    // is kept.
    void RestoreDefaultOptions();
    // The display settings become the user's defaults: the yield part or everything else.
    void SaveDisplaySettingsAsDefault(bool yieldPart);
    // No support value diagram is shown.
    bool AreAllShowValuesOff() const;

    // --- legend format, legend, ruler and other view options (results_view_legend_commands.cpp)
    bool OnViewOptionCommand(int id);
    bool UpdateViewOptionCommand(QBX_CommandUI &command);
    // The legend's number format of the current quantity, remembered per quantity for every
    // window; a quantity without one takes its default.
    void LoadLegendFormat() override;
    void SaveLegendFormat();
    QString GetLegendFormatKey() const;
    void ApplyDefaultLegendFormat();
    // Another window saved a legend format: this one reloads its own and repaints.
    void ReloadLegendFormatFrom(const QBX_View *view);
    // Adds a query along the outline of every opening excavated at the visible stage.
    void QueryExcavations();
    // The model has a ground level to show: its field stress is gravity, whose ground surface
    // elevation the ground elevation lines mark.
    bool HasGroundLevel() const;

    // --- context menu (results_view_context_menu.cpp, results_view_context_commands.cpp)
    // A right click: the pop-up of the mouse mode, of the legend, ruler or stress block, or of
    // the entity under the mouse (which goes into selection set 25 for the pop-up's commands).
    void ShowContextMenu(QPoint pos) override;
    // Shows the pop-up with its items' states from the command handlers and runs the command
    // chosen; the entity is the one the pop-up was opened on (null for the mode pop-ups).
    bool TrackContextMenu(QMenu &popup, QPoint globalPos, CEntity *entity = nullptr);
    // The toolbar pictures beside the commands the pop-up shares with the toolbars.
    void AddMenuImages(QMenu &menu);
    // The pop-up of the legend, the stress block, the ruler or the running animation at the
    // client point; -1 over none of them.
    int OverlayPopupAt(QPoint pos) const;
    bool OnContextCommand(int id);
    bool UpdateContextCommand(QBX_CommandUI &command);
    // Whether the window's input dispatch has a handler for the mouse mode: a pop-up item that
    // hands a key to the mode's handler is greyed without one.
    static bool HasModeHandler(int mode);
    // Edit Copy: the window's picture in the document's copy format.
    void OnEditCopy();
    // The world point of the last right click.
    QPointF GetContextMenuPoint() const { return m_ptContextMenu; }
    std::unique_ptr<QMenu> m_ContextMenu;
    QPointF m_ptContextMenu {DBL_MAX, DBL_MAX};

    // --- material queries, result lines and their files (results_view_queries.cpp,
    // results_view_query_modes.cpp, results_view_result_lines.cpp,
    // results_view_side_files.cpp)
    // Every material query samples the current quantity of the visible stage again.
    void RefreshQueryEntities() override;
    // The same, reporting to the monitor (null for none); false when the user stopped it, with
    // some queries sampled again and the others as they were.
    bool RefreshQueryEntities(IProgressMonitor *progress);
    // Leaves the one-point queries that later labels cover whole out of the picture drawn with
    // the painter, until the object returned goes.
    std::unique_ptr<CCoveredQueries> CoverQueries(QPainter &painter);
    void SampleQuery(CMaterialQuery &query);
    // The contour level nearest the value (DBL_MAX for no value).
    double SnapToContourLevel(double value) const;
    // The selected queries' text for each of the stages (from 1), on the clipboard.
    bool CopyQueryDataAllStages(const std::vector<int> &stages);
    // The query, result-line and side-file commands, and their menu states.
    bool OnQueryCommand(int id);
    bool UpdateQueryCommand(QBX_CommandUI &command);
    // The handlers of the query, polyline, pick and result-line modes; false for other modes.
    bool DispatchQueryEvent(int mode, int code, int x, int y);
    // Whether DispatchQueryEvent has a handler for the mode.
    static bool HasQueryModeHandler(int mode);
    bool ShowQueryLocationsDialog(CMaterialQuery &query, bool keepOwnSettings);
    bool ShowFlowLineOptions(CMaterialQuery &line);
    bool QueryExcavation(CEntity *boundary);
    bool QueryExternalBoundary(CEntity *boundary);
    bool QueryBoundaryLine(CEntity *boundary);
    void OnQueryAllNodes();
    // The end of a batch of queries made under the progress: the document settles them in their
    // drawing order and the window's picture is drawn with them, both still under the progress;
    // true when the user did not stop it there (the caller then keeps the batch, told that this
    // window's picture shows it already).
    bool DrawQueryBatch(IProgressMonitor *progress);
    void TraceFlowLines(CMaterialQuery &starts, std::uint32_t colour, double step, bool flow,
                        bool allStages);
    // Writes the current quantity at every model node as comma-separated text.
    bool WriteNodalValues(const QString &path);
    // The points-value file of the picked queries; the query files read into queries (or, in
    // graph-only mode, into the graph's records).
    bool WriteQueryFile();
    void ReadQueryFiles(bool graphOnly);
    // The flow-line settings the single flow lines are traced with.
    CQueryLineSettings m_FlowLineSettings;

    // Members.
    int m_nZoomStep = 0;
    int m_nZoomTimer = 0;
    QBX_WorldRect m_ZoomFrom;
    QBX_WorldRect m_ZoomTo;
    std::optional<qint64> m_ZoomStart;
    bool m_bFirstDraw = true;
    bool m_bInitialised = false;
    bool m_bToolsModified = false;
    // The contour labels' values wait to be worked out for this view's stage and quantity.
    bool m_bContourLabelValuesStale = false;
    // Set while only result lines changed since the tools were saved.
    bool m_bOnlyLinesModified = false;
    QPointF m_ptLegendWorld {0, 0};
    CPrintAreaFrame m_PrintArea;
    bool m_bWheelZoomed = false;
    bool m_bInContextMenu = false;
    // The pop-up the view chose by position while it is shown (ContextPopup), else -1.
    int m_nShownPopup = -1;
    bool m_bShowInputData = true;
    bool m_bMetafileOutput = false;
    std::vector<QString> m_aDataNames;
    std::vector<int> m_aDataIds;
    std::vector<unsigned char> m_aDataGroupEnds;
    CViewItemSettings m_ViewItems;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void InvalidateScene() override { m_scene.Invalidate(); }
    // Draws the picture the view paints from, when it no longer shows the scene; false when the
    // view cannot draw it yet (not shown, or before its first paint).
    bool RenderScene();
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool OnSetCursor(QPoint pos) override;
    void OnMouseHover(QPoint pos) override;

private:
    // Handlers of the query and result-line modes.
    void OnFirstVertexEvent(int code, int x, int y);
    void OnPolylineEvent(int code, int x, int y);
    void OnPickSelectEvent(int code, int x, int y, int level, int kind, int group);
    void OnQueryBoundaryEvent(int code, int x, int y);
    void OnQueryBoundaryCommand();
    // Delete Tools picking: Enter deletes the picked drawing tools.
    void OnDeleteToolsEvent(int code, int x, int y);
    // Asks, then deletes every drawing tool of the document.
    void OnDeleteAllTools();
    void OnAddIsoLineEvent(int code, int x, int y);
    void OnAddFlowLineEvent(int code, int x, int y, bool flow);
    void OnAddFlowArrowEvent(int code, int x, int y);
    void OnPickResultLinesEvent(int code, int x, int y, int kind);
    void OnAddFlowLine();
    // The Graph Data dialog for the picked queries; its copy takes every ticked stage.
    void GraphPickedQueries(bool pointVsStage);
    // The pick modes of bolts, joints and liners: Enter graphs the picked items.
    void OnGraphSupportEvent(int mode, int code, int x, int y);
    // Show-values picking: a click or a drag toggles the values written beside the bolts,
    // joints and lined boundaries it touches.
    void OnToggleShowValuesEvent(int code, int x, int y);
    // The world rectangle a pick ends with at the released button: the dragged window (true) or
    // the pick box around the point.
    bool GetReleasedPickWindow(int x, int y, QPointF &topLeft, QPointF &bottomRight) const;
    // The entities of the kinds that the window touches, in the entity manager's order.
    std::vector<CEntity *> EntitiesInWindow(const QPointF &topLeft, const QPointF &bottomRight,
                                            std::initializer_list<int> kinds);
    void MovePendingLastPoint(const CGeoPoint &point);
    void DropUnselectable();
    // The item the context menu was opened on as a material query.
    CMaterialQuery *ContextQuery() const;
    bool OnResultLineCommand(int id);
    bool UpdateResultLineCommand(QBX_CommandUI &command);
    bool OnSideFileCommand(int id);
    bool UpdateSideFileCommand(QBX_CommandUI &command);
    int m_nPolylineStartMode = 0;
    QPoint m_dragStart;
    QPoint m_lastDragStart;
    bool m_dragging = false;
    class CContextPopupHost;
    void ShowEntityContextMenu(QPoint pos);
    void UpdateContextMenuItems(QMenu &menu);
    // The item the pop-up was opened on: the entity named while its command runs, else the first
    // entity of selection set 25.
    CEntity *GetContextItem() const;
    void SendModeKey(int code);
    void OnDeleteAll();
    // The question Delete All asks in the delete modes; empty for the other modes.
    static QString DeleteAllQuestion(int mode);
    void OnCopySelected();
    void OnGraphItem(int mode);
    void OnCopyItemData(int id);
    void OnDeleteTool();
    void OnBringToFront();
    void OnSendToBack();

    // Reads the model's drawing tools and lines once per document, for its first window.
    void ReadSideFiles();
    // What closing the window takes with it: the material queries it made (and, as the last
    // results window of the model, every query and drawing tool).
    void DeleteWindowEntities();
    void SetInitialQuantity();
    // True while the document asks its windows to close (the request is passed on once).
    bool PassOnCloseRequest();
    bool ShowOptionPanel(int dialogId);
    bool OnPanelCommand(int id);
    bool UpdatePanelCommand(QBX_CommandUI &command);
    // The mouse modes of the window itself: nothing going on (a click picks a drawing tool or a
    // query for editing) and a picked tool (Delete deletes it, a click picks another).
    void OnIdleEvent(int code, int x, int y);
    void OnToolSelectedEvent(int code, int x, int y);
    // Zoom window (43) and the yield zone of Add Yield Line (5072): two corners, clicked or
    // typed.
    void OnZoomWindowEvent(int code, int x, int y);
    void OnYieldZoneEvent(int code, int x, int y);
    // The coordinates typed in the command box as a client pixel; false without a readable pair.
    // The exact point is kept for the event being dispatched: GetSnappedPoint gives it, so that
    // a typed point is not rounded to the pixel grid.
    bool TypedPointToPixel(int &x, int &y);
    CGeoPoint SnapToEntities(int x, int y);
    CGeoPoint SnapToVertex(int x, int y);
    // Paints the square of the snap marker again (the marker is drawn over the scene picture).
    void RepaintSnapMarker();
    bool SetEditedToolCursor(QPoint pos);
    qint64 CalendarSeconds() const;
    // A grip of the picked tool follows the mouse until the button is released (or a click).
    void StartGripDrag(CEntity &entity, int x, int y);
    void OnGripDragEvent(int code, int x, int y);
    CEntity *PickEntityAt(int x, int y);
    // The Format Tool dialog on the drawing tool at the pixel, if any.
    void FormatToolAt(int x, int y);
    void SelectTool(CEntity *entity);
    void SyncStressBlock(CEnt_StressBlock &block) const;
    void SetPresenceFlags();
    void DrawScene(QPainter &painter);
    void DrawResultsMesh(QPainter &painter, bool mainPart);
    void RestoreMouseModeAfterPan();
    bool ZoomLockedOpensScale();
    void ZoomExcavation();
    void ZoomSlope();

    QRect m_LegendTracker {QPoint(40, 20), QPoint(165, 390)};
    bool m_initialUpdateDone = false;
    // The document asked its windows to close and this one has passed the request on.
    bool m_closePosted = false;
    // A floating legend being dragged: the press point and the frame it started from.
    bool m_draggingLegend = false;
    QPoint m_legendDragStart;
    QRect m_legendDragFrom;
    // Set while the scene is drawn: entities told to update then do not stale the new picture.
    bool m_drawingScene = false;
    QPointF m_ptCursor {DBL_MAX, DBL_MAX};
    // The point typed in the command box, while the event that read it is dispatched.
    bool m_bTypedPoint = false;
    QPointF m_typedPoint;
    CResultsViewScene m_scene;
    // Runs out once the view has stayed idle after a paint that left the elements' shapes to
    // be worked out.
    QTimer m_fieldShapeTimer;
    QTimer m_zoomTimer;
    CalendarClock m_calendarClock;
    // The world window the host was last told of.
    QBX_WorldRect m_reportedWindow {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};

public:
    // ---- slope-stability results: the view's switches, filter and display record, handed to
    // the document's slip-surface results while they draw, pick and tip for this view.
    CTarnoQueryOptions m_TarnoQueryOptions;
    CSurfaceFilter m_SurfaceFilter;
    CTarnoDisplaySettings m_TarnoDisplaySettings;
    // The style of the anchor-force diagrams along the slip surfaces (shown while
    // m_bShowSupportForces is set).
    CSupportValueSettings m_SupportForceSettings;
    // The model has anchors whose forces can be shown: slope anchors, or slope results that
    // hold anchor forces.
    bool HasSupportForces() const;
    // Gives the slip-surface results this view's context (attach) or takes it away.
    void AttachSlopeContext(bool attach);
    // Opens the slope contour options panel on this view's contour settings.
    void ShowTarnoContourOptions();
    // The slope results' Display Options panel, editing m_TarnoDisplaySettings.
    void ShowTarnoDisplayOptions();
    // Writes m_TarnoDisplaySettings as the slope display defaults.
    void SaveTarnoDisplaySettings();
    // Opens the Slice Data panel on this view and its document's slope results.
    void ShowSliceDataPanel();
    // Zooms to the selected slice, then out one step; nothing without a selected slice.
    void ZoomToSelectedSlice();
    // Hides (or shows again) the model geometry around the slope results.
    void SetGeometryVisible(bool hide);
    // While the geometry is hidden, draws the slip-surface results alone and answers true.
    bool DrawSlopeResultsAlone(QPainter &painter);
    // Fits the context menu of the slip-surface results to the query under it.
    void PrepareSlopeContextMenu(QMenu &menu, CEntity *entity);
    // ---- end of slope-stability results
};
