// The document's results mesh: the mesh chain's last class, which adds the stage results. It
// keeps one result set per results view, the fixed ranges and the per-stage range cache, the
// yield counts, the per-stage value lists of the model file, and answers values at points.
//
// Ownership: the document owns the mesh; the entity manager only refers to it for drawing,
// picking and data tips.
#pragma once

#include "results/data_range.h"
#include "results/result_line.h"
#include "results/result_set.h"
#include "results/vexelo_mesh.h"
#include "results/yield_counts.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class CCapacityEnvelopeList;
class CLabelBox;
class CValueDiagramStyle;
class CContourSettings;
class CDisplaySettings;
class CTextFile;
class IStageResultSource;

class CResultsMesh : public CVexeloMesh
{
public:
    static constexpr int kMeshLevel = 6073;
    static constexpr int kUpperLevel = 6083;
    static constexpr int kSpringLabelFx = 8100;
    static constexpr int kSpringLabelFy = 8101;
    static constexpr int kSpringLabelNone = 8102;

    // One strength-reduction stage: the offset that maps it to its result-file number and its
    // strength-reduction factor.
    struct ReductionStage
    {
        int offset = 0;
        double factor = 1.0;
    };
    // One list per stage slot, one value per mesh node (the model file's pore pressures).
    using StageValueLists = std::vector<std::vector<double>>;
    // The stages (from 0) of the result set that evaluates a node, and the record of the node
    // that stands for it in the reference stage.
    struct UserDataStages
    {
        int stage = 0;
        int referenceStage = 0;
        const CResultRecord *referenceRecord = nullptr;
    };
    // Evaluates the user-defined quantity of the name for a node request.
    using UserDataEvaluator = std::function<double(
        const QString &name, const CResultRequest &request, const CResultCalculator &calculator,
        const CResultRecord &record, const UserDataStages &stages)>;

    CResultsMesh(CEntityManager *manager, IStageResultSource *source);
    ~CResultsMesh() override;

    // ---- set by the result reader
    // The model record (found in the entity manager when the mesh is built, else set here).
    void SetModelRecord(CModelRecord *record) { m_modelRecord = record; }
    const CModelRecord *GetModelRecordForResults() const { return m_modelRecord; }
    // Keeps the path without its last three characters (the extension; the dot stays).
    void SetModelBasePath(const QString &path);
    const QString &GetModelBasePath() const { return m_modelBasePath; }
    void SetStageValueLists(std::unique_ptr<StageValueLists> lists);
    const StageValueLists *GetStageValueLists() const { return m_stageValueLists.get(); }
    // The lists exist and the first stage's list is not empty.
    bool HasStageValueLists() const;
    // Appends a fixed range; with round and a maximum below 1e6 it is first widened to a
    // readable range of 24 intervals.
    void AddFixedRange(int dataId, double minimum, double maximum, bool round);
    bool GetFixedRange(int dataId, double &minimum, double &maximum) const;
    void SetAxisymmetric(bool on) { m_axisymmetric = on; }
    bool IsAxisymmetric() const { return m_axisymmetric; }
    void SetTotalStageCount(int count) { m_totalStageCount = count; }
    int GetTotalStageCount() const { return m_totalStageCount; }
    void SetResultStageCount(int count) { m_resultStageCount = count; }
    int GetResultStageCount() const { return m_resultStageCount; }
    void SetStrengthReductionStages(std::vector<ReductionStage> stages)
    {
        m_reductionStages = std::move(stages);
    }
    const std::vector<ReductionStage> &GetStrengthReductionStages() const
    {
        return m_reductionStages;
    }
    // Whether the model has a stress analysis and its groundwater method (5: finite elements).
    void SetAnalysisKinds(bool stressAnalysis, int groundwaterMethod);
    void SetUnitWeightOfWater(double value) { m_unitWeightOfWater = value; }
    double GetUnitWeightOfWater() const { return m_unitWeightOfWater; }
    void SetUserDataEvaluator(UserDataEvaluator evaluator) { m_userData = std::move(evaluator); }
    const UserDataEvaluator &GetUserDataEvaluator() const { return m_userData; }

    // ---- flags and small settings
    void SetHasGroundwaterResults(bool on) { m_hasGroundwater = on; }
    bool HasGroundwaterResults() const { return m_hasGroundwater; }
    void SetHasStrainResults(bool on) { m_hasStrain = on; }
    bool HasStrainResults() const { return m_hasStrain; }
    CDisplaySettings *SetDisplayOptions(CDisplaySettings *settings)
    {
        m_displaySettings = settings;
        return settings;
    }
    const CDisplaySettings *GetDisplaySettings() const { return m_displaySettings; }
    void SetLinerQuantity(int id) { m_linerQuantity = id; }
    int GetLinerQuantity() const { return m_linerQuantity; }
    // 8100, 8101 or 8102; other values are ignored.
    void SetSpringLabelMode(int mode);
    int GetSpringLabelMode() const { return m_springLabelMode; }
    CYieldCounts &GetYieldCounts() { return m_yieldCounts; }
    const CYieldCounts &GetYieldCounts() const { return m_yieldCounts; }
    bool HasCompositeLiners() const;
    bool HasBeamInterfaces() const;

    // ---- contour data
    // Makes the view's result set active (creating it on first use) and loads the stage (1-based;
    // reference 0 for none) and quantity into it. Returns true.
    bool PrepareContourData(int referenceMode, const CUbiquitousJointSettings *joints,
                            CContourSettings *settings, const void *view, int stage,
                            int referenceStage, int dataId, const QString &userDataName,
                            bool invalidateAfterLoad, int stageIndex);
    bool GetDataRange(int stage, int referenceStage, int dataId, const QString &name,
                      double &minimum, double &maximum, double *rawMinimum = nullptr,
                      double *rawMaximum = nullptr) const;
    // The smallest minimum and largest maximum of every cached entry of the quantity; the
    // outputs are untouched when none matches.
    bool GetAllStagesRange(int dataId, const QString &name, double &minimum, double &maximum) const;
    void AddRangeEntry(int stage, int referenceStage, int dataId, const QString &name,
                       double minimum, double maximum, double rawMinimum, double rawMaximum);
    // The range of the quantity over every stage of the model: stages whose range is not cached
    // yet are loaded into a scratch set first (with the set's reference stage). The range is
    // rounded for the number of contour levels given, or for the set's when none is.
    void ComputeAllStagesRange(const CResultSet &set, int dataId,
                               const CUbiquitousJointSettings *joints, double &minimum,
                               double &maximum, int levels = 0);
    // The largest minor principal stress of the stage without a reference stage; DBL_MAX while
    // the stage has never been loaded with Sigma 3.
    double GetStageMaxSigma3(int stage) const;
    // The value at the point from the first active result set; DBL_MAX when none.
    double GetValueAtPoint(double x, double y, const CUbiquitousJointSettings *joints,
                           const QString &userDataName, double *totalNormal = nullptr,
                           double *totalShear = nullptr, double planeAngle = 0,
                           double *effectiveNormal = nullptr, double *effectiveShear = nullptr,
                           double deformationScale = DBL_MAX, QPointF *undeformed = nullptr);

    // The outline edges of the active mesh in the stage (from 0), with midside nodes; worked out
    // once per stage, as the mesh does not change after loading.
    const std::vector<CMeshNodePair> &GetStageOutline(int stageIndex) const;
    // Per node: 1 when an active element or an installed liner element of the stage (from 0)
    // uses it; worked out once per stage.
    const std::vector<std::uint8_t> &GetStageActiveNodes(int stageIndex) const;
    // The flags GetStageActiveNodes keeps for the stage; null when it has not worked them out.
    const std::vector<std::uint8_t> *FindStageActiveNodes(int stageIndex) const;
    // The mesh's counts of the stage's nodes and elements (JXMesh::CountStageNodesAndElements),
    // worked out once for a round of 64 stages in one walk over the elements.
    bool CountStageNodesAndElements(int stage, int &nodeCount, int &elementCount) const;
    // The first discharge section of the entity manager that owns the discharge id receives the
    // value for the stage (from 0).
    void SetDischargeValue(double value, int dischargeId, int stageIndex);

    // The scale of node vectors: the length of 30 pixels in world units over the largest
    // absolute value of the quantity in the window's set (whose range it also works out);
    // 1.0 without a set or when that value vanishes.
    double GetVectorScaleRange(int dataId, const void *window, const CViewTransform &viewport,
                               double &minimum, double &maximum);
    // Brings the display settings' deformation scale and flow vector scale up to date for the
    // quantity shown, before a view draws.
    void UpdateVectorScales(const QPainter *dc, const CViewTransform &viewport, int dataId);
    // The largest minor principal stress of the view's stage (DBL_MAX while that stage has not
    // been shown with Sigma 3) and, in a strength-reduction stage, its reduction factor.
    void GetCriticalSrfInfo(const CViewTransform *viewport, double &factor,
                            double &stageStress) override;

    // ---- support results
    // The largest absolute value of the liner quantity (6091 to 6099) over every stage, worked
    // out on first use; DBL_MAX for any other id.
    double GetLinerQuantityMax(int id) const;
    // The force of a nodal spring in a stage (from 1), from the stress results.
    void AddSpringResult(int node, int stage, double horizontal, double vertical);
    // "Fx=%g" or "Fy=%g" of the node's spring in the stage (from 0) by the label mode; empty in
    // mode 8102 or without a result.
    QString GetSpringLabelText(int node, int stageIndex) const;
    void DrawSpringLabel(QPainter &dc, const CViewTransform &viewport, int node) override;
    // Both end nodes of every liner element installed in the current stage, numbered in green.
    void DrawLinerNodeNumbers(QPainter &dc, const CViewTransform &viewport);
    using CDrawableMesh::DrawLinerNodeNumbers;
    // The view's liner value diagram style (its quantity is set with SetLinerQuantity).
    void SetValueDiagramStyle(const CValueDiagramStyle &style);
    const CValueDiagramStyle *GetValueDiagramStyle() const { return m_diagramStyle.get(); }
    // Value diagrams of the liners whose values are shown, for the current stage, scaled so
    // that the quantity's largest value over every stage spans the style's diagram size. Side
    // mode 0 both signs, 1 the positive values, 2 the negative values turned over.
    void DrawLinerDiagrams(QPainter &dc, CViewTransform &viewport, int sideMode);
    // Fills the polygon of the base points and the value points (reversed); with outline, draws
    // both chains and the chosen end edges instead of a border.
    static void DrawDiagramPolygon(QPainter &dc, const std::vector<QPoint> &base,
                                   const std::vector<QPoint> &values, bool outline, bool startEdge,
                                   bool endEdge);
    // "%g" of every value and, in the two colours, the smallest and the largest with the unit
    // and the quantity's name.
    void DrawLinerValueLabels(QPainter &dc, CViewTransform &viewport);
    // A boxed label at the element's middle, or near its first (side 1) or second (side 2) end.
    void DrawLinerElementLabel(QPainter &dc, CViewTransform &viewport, int beam, int slot,
                               const QString &text, QBX_Colour colour, int side);
    // The index among all liner elements of the liner's element in the slot; -1 when none.
    int GetLinerElementIndex(int beam, int slot) const;

    // ---- result lines
    // A line of the active set's quantity at the value (built as the band from the value to the
    // same value); nothing without an active set. Returns the line, owned by the mesh.
    CResultLine *AddResultLine(const CUbiquitousJointSettings *joints, const QString &name,
                               double value, int dataId, const QString &userDataName, int penSize,
                               std::uint32_t colour, const QString &description, int kind,
                               int stageIndex);
    // For Pressure Head only: the water table (pressure head 0) of the stage index, made once.
    void MakeWaterTable(const CUbiquitousJointSettings *joints, int dataId, int stageIndex);
    CResultLine *GetWaterTable(int stageIndex) const;
    // 1 % of the extents' diagonal, rounded to 4 decimals.
    double GetDefaultFlowStep() const;
    // Traces a flow line (flow) or a displacement flow line from the point through the active
    // set's field, with the step (DBL_MAX: the default step), at most three times the diagonal
    // over the step; the last segment is trimmed to the stage's mesh (displacements) or the
    // clip polygon (flow lines; without one it goes). Null when no segment remains.
    CResultLine *AddFlowLine(double startX, double startY, bool flow, const QString &name,
                             const CEntity *clip, int stage, std::uint32_t colour, double step,
                             int stageIndex);
    // A yield line around the yield markers in the box (kept even when empty); null without an
    // active set.
    CResultLine *AddYieldLine(QPointF corner1, QPointF corner2, int dataId, const QString &name,
                              std::uint32_t colour, int stageIndex);
    const std::vector<std::unique_ptr<CResultLine>> &GetResultLines() const
    {
        return m_resultLines;
    }
    bool HasResultLines(int kindFilter) const;
    bool HasDeletableSelection() const;
    // Sets the selected flag of every line of the filter (a deselected line is no longer
    // picked); true when a flag changed.
    bool SelectResultLines(bool select, int kindFilter);
    bool SelectPickedLines();
    // From the last line to the first, deletes the selected lines; stops at the first selected
    // line that may not be deleted. True when a line went.
    bool DeleteSelectedLines();
    // Whether a line was deleted since the flag was last cleared: with no line left, the lines
    // file beside the model would otherwise bring the deleted lines back at the next opening.
    bool WereLinesDeleted() const { return m_userLinesDeleted; }
    void ClearLinesDeleted() { m_userLinesDeleted = false; }
    // Every water table is shown exactly when show is set and it belongs to the stage index.
    void SetWaterTableVisibility(int stageIndex, bool show, std::uint32_t colour);
    // Tests the flagged segments of the visible lines of the filter and quantity (or of every
    // quantity) against the world box. testOnly: true at the first hit. Anchor mode: the first
    // line hit becomes picked with its anchor at the box centre. Otherwise each line hit is
    // selected (alwaysSelect) or toggled.
    bool PickResultLine(QPointF corner1, QPointF corner2, int dataId, bool alwaysSelect,
                        bool testOnly, int kindFilter, bool anchorMode);
    // The name (and description) of the visible result line of the view's quantity under the
    // point; false when there is none.
    bool GetResultLineTip(QPointF point, const CViewTransform &viewport, QString &text);
    // The picked polylines become the chains of the line's flagged segments, every segment in
    // one of them (a line has a branch on each side of an opening, for example): first the chain
    // through the segment nearest the point, then the others; true when there are any.
    bool BuildPickedPolyline(const CResultLine &line, QPointF point);
    // The same for the first picked line with a set anchor point.
    bool BuildPickedPolylineFromPicks();
    void ClearPickedPolyline() { m_pickedPolylines.clear(); }
    // For every flow line, an arrow on its segment nearest the point when the nearest point of
    // that segment is near the point on screen; true when an arrow was added.
    bool AddFlowArrowAt(const CViewTransform &viewport, QPointF point);
    // Every selected flow line is deselected and gets an arrow at its anchor when next drawn;
    // true when there was such a line.
    bool MarkArrowsAtAnchors();
    // Every selected line is deselected and loses its flow arrows; true when one had any.
    bool DeleteFlowArrows();

    // ---- lines file (the user's result lines saved beside the model, extension "klf")
    // Appends the lines of a file open for reading to the result lines; the lines already there
    // stay. False on a bad file, with the text to show in message: the lines completed before
    // the fault stay, the one being read is dropped. A file that holds no lines is no fault.
    bool ReadLinesFile(CTextFile &file, QString *message = nullptr);
    // The same for the file at the path; false with an empty message when it does not open.
    bool ReadLinesFile(const QString &path, QString *message = nullptr);
    // Writes every result line but the water tables to a file open for writing; nothing at all
    // (not even the banner) without such a line. Returns the number of lines written.
    int WriteLinesFile(CTextFile &file) const;
    // Writes the lines to the path through a temporary file that replaces the old file only once
    // it is complete; without lines to store nothing is touched. False, with the text to show
    // in message, when the file could not be written (the old one then stays as it was).
    bool WriteLinesFile(const QString &path, QString *message = nullptr) const;
    static QString LinesFileEndMessage();

    // The line commands of the context menu that do not belong to the kind of the first picked
    // line (all of them without a picked line); PrepareContextMenu keeps them for the view,
    // which removes them from the popup before showing it.
    std::vector<int> GetUnrelatedLineCommands() const;
    void PrepareContextMenu() override { m_removedMenuCommands = GetUnrelatedLineCommands(); }
    const std::vector<int> &GetRemovedContextCommands() const { return m_removedMenuCommands; }

    // ---- capacity envelopes (the document owns the list)
    void SetCapacityEnvelopeList(CCapacityEnvelopeList *list) { m_capacityEnvelopes = list; }
    CCapacityEnvelopeList *GetCapacityEnvelopeList() const { return m_capacityEnvelopes; }
    // True when the liner element's forces in the stage lie outside every selected envelope of
    // its property; false without a list, for joint sides and for elements not installed.
    bool IsLinerElementOutsideEnvelope(int element, int stage) const override;
    int GetNumParts() const override { return int(m_pickedPolylines.size()); }
    bool GetPoints(const CViewTransform *viewport, CGeoPointArray &points) const override
    {
        return GetPartPoints(viewport, 0, points);
    }
    bool GetPartPoints(const CViewTransform *, int part, CGeoPointArray &points) const override
    {
        points.clear();
        if (part < 0 || part >= int(m_pickedPolylines.size()))
            return false;
        points = m_pickedPolylines[size_t(part)];
        return true;
    }
    // The visible lines of the quantity (or of every quantity) and of the stage index (or of
    // every stage).
    void DrawResultLines(QPainter &dc, const CViewTransform &viewport, int dataId, int stageIndex);

    // ---- result sets
    const std::vector<std::unique_ptr<CResultSet>> &GetResultSets() const { return m_resultSets; }
    CResultSet *FindResultSet(const void *view) const;
    void SelectActiveResultSet() override;
    void ClearActiveResultSet() override { m_servedSet = nullptr; }
    CResultSet *GetServedResultSet() const { return m_servedSet; }
    bool IsNodeShown(int node) const override;

    // ---- entity and mesh operations
    int GetLevelOfPart(int part) const override { return part == 0 ? GetLevel() : kUpperLevel; }
    // 110 (data tip): true; 111 (edit pick): picks the result line under the point; else false.
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    // The result line under the point, else the mesh's own tip.
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    // With a window: the point's pixel lies in the mesh's screen rectangle; without: within the
    // extents.
    bool ContainsPoint(const CViewTransform *viewport, double x, double y,
                       bool edgesInside) const override;
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    // Mode 8004: deformed by the drawing view's displacements when deformed meshes are shown;
    // 8005: displaced by the absolute stage displacement; otherwise the mesh's answer.
    bool GetNodeXY(int node, double &x, double &y, int mode = 0) const override;
    int ClampStage(int stage) const override;
    int GetNumElements() const override;
    CGeoPoint GetNearestEndPoint(double x, double y) const override;
    QString GetLayerName(int part) const override { return QStringLiteral("Default"); }
    // The window of the view being drawn (its result set answers GetNodeXY 8004 and 8005).
    void SetDrawingOwner(const void *owner) { m_drawingOwner = owner; }

private:
    CCapacityEnvelopeList *m_capacityEnvelopes = nullptr;
    // The upper level of one set: node vectors, yield markers, the deformed outline, water
    // tables and result lines, then the mesh's label part.
    void DrawUpperLevel(QPainter &dc, CViewTransform &viewport, CResultSet &set);

    IStageResultSource *m_source = nullptr;
    int m_totalStageCount = 0;
    mutable int m_hasBeamInterfaces = -1;
    mutable int m_hasCompositeLiners = -1;
    QString m_modelBasePath;
    CDisplaySettings *m_displaySettings = nullptr;
    CYieldCounts m_yieldCounts;
    std::vector<ReductionStage> m_reductionStages;
    int m_resultStageCount = -1;
    bool m_hasStrain = false;
    bool m_hasGroundwater = false;
    bool m_axisymmetric = false;
    bool m_stressAnalysis = true;
    int m_groundwaterMethod = 0;
    double m_unitWeightOfWater = 9.81;
    int m_springLabelMode = kSpringLabelNone;
    int m_linerQuantity = 6091;
    std::vector<std::unique_ptr<CResultLine>> m_resultLines;
    bool m_userLinesDeleted = false;
    std::vector<CDataRangeEntry> m_fixedRanges;
    std::vector<CDataRangeEntry> m_rangeCache;
    std::vector<std::unique_ptr<CResultSet>> m_resultSets;
    mutable int m_cachedElementCount = -1;
    CResultSet *m_servedSet = nullptr;
    std::unique_ptr<StageValueLists> m_stageValueLists;
    const void *m_drawingOwner = nullptr;
    UserDataEvaluator m_userData;
    bool m_computingAllStages = false;
    struct SpringResult
    {
        int stage = 0; // from 1
        int node = -1;
        double horizontal = 0;
        double vertical = 0;
    };
    void ComputeSupportMaxima() const;
    // The liner quantity's value (and for moments the end value) of the element in the stage,
    // of the layer (-1 for a liner of one layer); false when it is unset or the layer is not
    // shown.
    bool ReadLinerValues(int beam, int slot, int stage, int layer, double &value,
                         double &endValue) const;
    bool IsLayerValueShown(int beam, int slot, int layer) const;
    // More than one element, both ends installed and the last element meeting the first.
    bool IsLinerClosed(int beam, int stage) const;
    std::unique_ptr<CValueDiagramStyle> m_diagramStyle;
    std::unique_ptr<CLabelBox> m_labelBox;
    mutable bool m_supportMaximaStale = true;
    mutable std::array<double, 9> m_supportMaxima {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX,
                                                   DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    // Adds the arrows a line asks for (middle arrow, arrow at anchor) before it is drawn.
    void AddPendingArrows(CResultLine &line);
    // The flagged segment of the line nearest the point and, optionally, its nearest point.
    static bool FindNearestLineSegment(const CResultLine &line, QPointF point, QPointF &start,
                                       QPointF &end, QPointF *nearest);
    std::vector<int> m_removedMenuCommands;
    std::vector<SpringResult> m_springResults;
    // Position of the first spring result of each (node, stage) in m_springResults, so that a
    // label lookup does not walk every result.
    std::unordered_map<std::uint64_t, std::size_t> m_springResultIndex;
    static std::uint64_t SpringKey(int node, int stage)
    {
        return (std::uint64_t(std::uint32_t(node)) << 32) | std::uint32_t(stage);
    }
    std::vector<CGeoPointArray> m_pickedPolylines;
    mutable std::map<int, std::vector<CMeshNodePair>> m_stageOutlines;
    mutable std::map<int, std::vector<std::uint8_t>> m_stageActiveNodes;
    struct StageCounts
    {
        bool found = false;
        int nodes = 0;
        int elements = 0;
    };
    mutable std::map<int, StageCounts> m_stageCounts;
    // Keeps the counts of the 64 stages from `first`.
    void CountStageRound(int first) const;
    std::array<CResultLine *, kMaxStages> m_waterTables {};
};
