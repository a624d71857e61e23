// The slip-surface results of a slope-stability analysis for one document: the surfaces of up to
// ten analysis methods, their slices, the queries the views place on them, the slip-centre grids,
// the method names, the error-code statistics and the titles of the slice quantities. It is a
// drawing entity, so that a results view draws it, picks it, shows data tips for it and opens its
// context menu through the entity manager.
#pragma once

#include "display/value_diagram_style.h"
#include "geometry/algorithms/polygon_clipper.h"
#include "geometry/entities/entity.h"
#include "slope/slope_records.h"
#include "slope/surface_value_line.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CContourSettings;
class CSliceData;
class CSurfaceBandCache;
class CSurfaceFilter;
class CTarnoDisplaySettings;
class CTarnoQueryOptions;
class QMenu;

class CTarnoResults : public CEntity
{
public:
    static constexpr int kErrorEntries = 21;
    struct ErrorCodeEntry
    {
        int code = INT_MAX;
        std::array<int, SlopeCode::kMaxMethods> counts {};
        int total = 0;
    };
    // Where a query candidate was found: the minimum or single groups of a method.
    enum SurfaceList : int { MinimumList = 0, SingleList = 1 };
    // Picks one of several coincident circles: the index chosen, or -1 for Cancel. The view
    // installs one that shows the "Multiple circles at this location" dialog.
    using CircleChooser = std::function<int(const std::vector<const CSlipSurface *> &)>;

    CTarnoResults();
    ~CTarnoResults() override;
    CTarnoResults(const CTarnoResults &) = delete;
    CTarnoResults &operator=(const CTarnoResults &) = delete;

    // --- filling (the builder)
    void SetMethods(const QStringList &names, const std::vector<bool> &lineOfThrust);
    std::vector<CSlipCentreGrid> &Grids() { return m_grids; }
    std::vector<CSlipSurfaceGroup> &MinimumGroups(int method) { return m_minimum.at(method); }
    std::vector<CSlipSurfaceGroup> &SingleGroups(int method) { return m_single.at(method); }
    std::vector<CSlipCircleGroup> &AllCircleGroups() { return m_allCircles; }
    CSliceData *AddSliceData(std::unique_ptr<CSliceData> slices);
    CSurfaceValueLine *AddValueLine(std::unique_ptr<CSurfaceValueLine> line);
    void SetValueScale(double scale) { m_valueScale = scale; }
    CValueDiagramStyle &ValueStyle() { return m_valueStyle; }
    void SetFlipSide(bool flip) { m_flipSide = flip; }
    CPolygonClipper &SoilClipper() { return m_soilClipper; }
    void SetSliceDataAvailable(bool on) { m_sliceDataAvailable = on; }
    bool IsSliceDataAvailable() const { return m_sliceDataAvailable; }
    void SetAnchorForcesAvailable(bool on) { m_anchorForcesAvailable = on; }
    // Appends a global-minimum entry holding the surfaces of each method.
    void AddGlobalMinimum(const std::array<CSlipSurface *, SlopeCode::kMaxMethods> &surfaces);
    // Sorts the three drawing orders, largest factor of safety first, counts their valid
    // entries and the factor-of-safety range. Called once the surfaces are in place.
    void FinishLoading();

    // --- accessors
    int GetNumMethods() const { return m_methodCount; }
    QString GetMethodName(int index) const;
    bool HasLineOfThrust(int index) const;
    QString GetSliceDataTitle(int id, bool withUnit, bool withName) const;
    int FindSliceQuantity(const QString &title) const;
    int GetLastTitleIndex() const { return int(m_titles.size()) - 1; }
    QString GetTitleAt(int index) const { return m_titles.value(index); }
    int GetNumGrids() const { return int(m_grids.size()); }
    int GetNumSingleGroups(int method) const;
    void GetFSRange(double &low, double &high) const
    {
        low = m_fsMin;
        high = m_fsMax;
    }
    bool HasAnchorForces() const { return m_anchorForcesAvailable; }
    void SetQueryInvalidSurfaces(bool on) { m_queryInvalid = on; }
    bool IsQueryInvalidSurfaces() const { return m_queryInvalid; }
    void SetTextDuringQuery(bool on) { m_textDuringQuery = on; }
    bool IsTextDuringQuery() const { return m_textDuringQuery; }
    void SetMetric(bool metric) { m_metric = metric; }
    bool IsMetric() const { return m_metric; }
    void SetNonCircular(bool nonCircular, int outlineGroups);
    bool IsNonCircular() const { return m_nonCircular; }
    void SetShearArrowDirection(bool on) { m_shearArrowDirection = on; }
    QString GetFSFormat() const { return m_fsFormat; }
    QString FormatFS(double fs) const;
    void SetSurfaceFilter(const CSurfaceFilter *filter) { m_filter = filter; }
    void SetQueryOptions(const CTarnoQueryOptions *options) { m_options = options; }
    void SetDisplaySettings(const CTarnoDisplaySettings *settings) { m_display = settings; }
    void SetContourSettings(const CContourSettings *settings) { m_contours = settings; }
    void SetExtentsTransform(CViewTransform *transform) { m_extentsTransform = transform; }
    void SetCircleChooser(CircleChooser chooser) { m_chooser = std::move(chooser); }
    // A sound the view plays when an invalid surface is picked for a permanent query.
    void SetBeep(std::function<void()> beep) { m_beep = std::move(beep); }
    const std::vector<CSlipSurfaceQuery> &GetQueries() const { return m_queries; }
    std::vector<CSlipSurfaceQuery> &Queries() { return m_queries; }
    const std::vector<CSlipSurface *> &GetMinimumDisplayOrder(int method) const
    {
        return m_minimumOrder.at(method);
    }
    const std::vector<CSlipSurface *> &GetCentreMarkerOrder(int method) const
    {
        return m_centreOrder.at(method);
    }
    const std::vector<CSlipCircle *> &GetAllSurfacesOrder(int method) const
    {
        return m_allOrder.at(method);
    }
    int GetValidCount(int order, int method) const { return m_validCounts.at(order).at(method); }

    // --- queries
    bool AddQueryAt(const CTarnoQueryOptions &options, const CGeoPoint &point, CGeoPoint &location,
                    bool temporary, bool &ok);
    bool IsSurfaceQueried(const CSlipSurface *surface) const;
    void ReaddSelectedQueries(const CTarnoQueryOptions &options, bool keepSelection);
    void SelectSlicedQuery(const CTarnoQueryOptions &options);
    void MarkSlicedQuery(const CTarnoQueryOptions &options);
    void MarkQueriesInBox(const CTarnoQueryOptions &options, const CGeoPoint &corner1,
                          const CGeoPoint &corner2, bool toggle, bool withGlobalMinimum,
                          bool includeInvalid);
    void MarkQueries(bool value, bool all, const CTarnoQueryOptions &options);
    void SetGlobalMinimumMarked(bool value);
    void CommitSelection(bool withGlobalMinimum);
    void ClearSelection();
    void RemoveMarkedQueries();
    // Marks (or unmarks) every query of the view of the key.
    void MarkViewQueries(int key, bool value);
    // Removes the marked queries of the view of the key; the number removed.
    int RemoveMarkedViewQueries(int key);
    void RemoveTemporaryQueries();
    int CountViewQueries(int key) const;
    int CountMarked() const;
    bool HasMarkedQueries() const;
    bool NoGlobalMinimumSelected() const;
    // Index of the next matching entry after the given index (-1: from the start); -1 at the end.
    int NextQuery(const CTarnoQueryOptions &options, int after, int kind) const;
    CSlipSurface *NextQuerySurface(const CTarnoQueryOptions &options, const CSlipSurface *after,
                                   int kind) const;
    // The surfaces under the options' method of the marked queries, then of the marked global
    // minimum, each in query order.
    std::vector<CSlipSurface *> GetMarkedQuerySurfaces(const CTarnoQueryOptions &options) const;

    // --- slices
    bool PickSlice(const CGeoPoint &point, const CTarnoQueryOptions &options);
    void ClearCurrentItem();
    bool HasCurrentSlice() const { return m_currentSlices != nullptr; }
    CSliceData *GetCurrentSliceData() const { return m_currentSlices; }
    bool GetCurrentSliceBox(CGeoPoint &topLeft, CGeoPoint &bottomRight) const;

    // --- filters, grid and statistics
    bool PassesFilter(double fs, int index, int validCount) const;
    // FLT_MAX when no cell holds the point; DBL_MAX for an error corner without a location.
    double GetGridSFAt(const CTarnoQueryOptions &options, const CGeoPoint &point,
                       CGeoPoint *location) const;
    void GetSurfaceCounts(int method, int &valid, int &invalid);
    void ComputeStatistics();
    const std::array<ErrorCodeEntry, kErrorEntries> &GetErrorCodeEntries() const
    {
        return m_errorEntries;
    }
    QString GetErrorCodeEntryText(int entry) const;
    QString GetErrorCodeCountText(int method, int entry) const;
    int GetLastErrorCodeIndex() const { return kErrorEntries - 1; }
    // The entries of an error-code list: the texts of the codes that occurred (all but -1000),
    // each with its code, and the index of the current code (0 when it is not there). False
    // when no code occurred.
    struct Choice
    {
        QString text;
        int code;
    };
    bool GetErrorCodeChoices(int currentCode, std::vector<Choice> &choices, int &selected);
    // The horizontal axes and the other quantities of the chosen quantity's group for the slice
    // graph; false when no other quantity can be chosen with it.
    bool GetAxisChoices(const QString &chosenTitle, bool withThrustLine, QStringList &quantities,
                        QStringList &axes) const;
    void CollectSFAlongSlope(std::vector<CGeoPoint> &points, int method, bool left,
                             bool right) const;

    // --- texts
    QString GetRawDataText(bool allCircles, bool minimumCircles, bool singleSurfaces, bool centre,
                           bool radius, bool endpoints, bool factorOfSafety,
                           const CTarnoQueryOptions *options, bool nonCircular) const;
    QString GetCurrentSliceText(bool tabbed) const;
    QString GetSliceExportText(const CSlipSurface &surface, int quantity, int axis,
                               bool useSecondary, int secondary) const;
    static QString GetRawDataLine(const CSlipGeometry &surface, double fs, bool nonCircular,
                                  bool centre, bool radius, bool endpoints, bool factorOfSafety,
                                  bool header);
    static QString GetSummaryText(const CSlipSurface &surface);

    // --- entity
    bool AddToExtents(CExtentsAccumulator &accumulator) const override;
    int GetNumLevels() const override { return 2; }
    int GetLevelOfPart(int part) const override;
    void Draw(QPainter &dc, CViewTransform &viewport) override { DrawOn(&dc, viewport); }
    // Without a painter and with the drawing flag off, only widens the collected box.
    void DrawOn(QPainter *dc, CViewTransform &viewport);
    void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                           QString &text) override;
    bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode) override;
    // The view's pick: a screen point, the transform and the query code.
    bool RespondsToPoint(QPoint pixel, CViewTransform *viewport);
    // The pick of the last RespondsTo is the whole hit test: the results have no outline of
    // their own to test.
    bool IsInRect(double top, double left, double bottom, double right,
                  const CViewTransform *viewport, const QBX_ViewWindow *window) override
    {
        (void)top, (void)left, (void)bottom, (void)right, (void)viewport, (void)window;
        return m_lastPickHit;
    }
    // Edits the "TarnoContours" popup for the selection.
    void PrepareContextMenu(QMenu &popup, int method) const;
    virtual bool IsSlopeResults() const { return true; }
    void RemoveViewCaches(const void *view);
    // The key of the view a transform serves: its window, or the transform without one.
    static const void *ViewKeyOf(const CViewTransform &viewport);
    void DrawQueries(QPainter *dc, CViewTransform &viewport, const CTarnoQueryOptions &options,
                     int kind, std::uint32_t colour, bool focus);
    // The box of the surface centres met by the last collecting draw.
    void GetCollectedBox(double &left, double &top, double &right, double &bottom) const;

private:
    friend class CSurfaceBandDrawer;
    struct Candidate
    {
        int list = -1;
        int group = -1;
        int index = -1;
        CSlipSurface *surface = nullptr;
        CGeoPoint reference;
    };
    const std::vector<CSlipSurfaceGroup> &GroupsOf(int list, int method) const
    {
        return list == MinimumList ? m_minimum.at(method) : m_single.at(method);
    }
    bool ChooseCoincidentCircle(int method, const CGeoPoint &reference, Candidate &winner);
    void CountFS(double fs, int method);
    bool SurfaceHitByBox(const CSlipSurface *surface, const CGeoPoint &a, const CGeoPoint &b) const;
    // The triangles of a grid cell over its corners: both of diagonal 0 with no invalid corner
    // (-1), else the one that avoids the invalid corner.
    static std::vector<std::array<int, 3>> CellTriangles(int invalidCorner);
    // The four corners of cell (i, j) of a minimum group in corner order; false when the group
    // lacks one.
    bool GetCellCorners(const CSlipSurfaceGroup &group, int columns, int i, int j,
                        std::array<const CSlipSurface *, 4> &corners) const;
    double InterpolateCell(const std::array<const CSlipSurface *, 4> &corners,
                           const CGeoPoint &point, CGeoPoint *location) const;
    void Collect(double x, double y);

    // Drawing helpers (tarno_results_drawing.cpp).
    CSurfaceBandCache *GetBandCache(const void *view, int method, double min, double max, int count,
                                    bool &rebuild);
    void BuildBandCache(const CTarnoQueryOptions &options, int band, int bandCount, double lower,
                        double upper, CSurfaceBandCache &cache) const;
    void DrawBandCache(const CSurfaceBandCache &cache, QPainter &dc, CViewTransform &viewport,
                       int count) const;
    void DrawQuerySurface(QPainter *dc, CViewTransform &viewport, const CTarnoQueryOptions &options,
                          int kind, std::uint32_t colour, bool focus, bool showSlices,
                          CSlipSurface &surface);
    void DrawSpecificSurfaces(QPainter *dc, CViewTransform &viewport);
    void DrawGridPoints(QPainter &dc, CViewTransform &viewport) const;
    void DrawGridTexts(QPainter &dc, CViewTransform &viewport, bool sfOnGrid,
                       bool invalidOnGrid) const;
    void DrawSingleSurfaceOutlines(QPainter &dc, CViewTransform &viewport) const;
    void DrawCentreMarker(QPainter *dc, CViewTransform &viewport, const CSlipGeometry &surface);
    // Draws the entries of the three orders down to the band's lower bound, resuming at the
    // positions; which orders by the two displays.
    void DrawBand(QPainter *dc, CViewTransform &viewport, int method, double lower,
                  std::array<int, 3> &positions, bool allShown, bool minimumShown, bool markers);

    CViewTransform *m_extentsTransform = nullptr;
    mutable double m_boxLeft = DBL_MAX;
    mutable double m_boxTop = -DBL_MAX;
    mutable double m_boxRight = -DBL_MAX;
    mutable double m_boxBottom = DBL_MAX;
    mutable bool m_drawing = true;
    std::vector<std::unique_ptr<CSliceData>> m_sliceData;
    std::vector<std::unique_ptr<CSurfaceValueLine>> m_valueLines;
    double m_valueScale = 0;
    CValueDiagramStyle m_valueStyle;
    bool m_flipSide = false;
    bool m_sliceDataAvailable = false;
    bool m_queryInvalid = false;
    bool m_textDuringQuery = true;
    bool m_lastPickHit = false;
    bool m_nonCircular = false;
    bool m_shearArrowDirection = true;
    CSliceData *m_currentSlices = nullptr;
    CPolygonClipper m_soilClipper;
    const CSurfaceFilter *m_filter = nullptr;
    const CTarnoQueryOptions *m_options = nullptr;
    const CTarnoDisplaySettings *m_display = nullptr;
    const CContourSettings *m_contours = nullptr;
    int m_methodCount = 0;
    int m_outlineGroups = 0;
    std::vector<CSlipSurfaceQuery> m_queries;
    double m_fsMin = DBL_MAX;
    double m_fsMax = DBL_MAX;
    std::array<int, SlopeCode::kMaxMethods> m_validCount;
    std::array<int, SlopeCode::kMaxMethods> m_invalidCount;
    std::array<ErrorCodeEntry, kErrorEntries> m_errorEntries {};
    std::array<std::vector<CSlipSurfaceGroup>, SlopeCode::kMaxMethods> m_minimum;
    std::array<std::vector<CSlipSurfaceGroup>, SlopeCode::kMaxMethods> m_single;
    std::vector<CSlipCircleGroup> m_allCircles;
    std::array<std::vector<CSlipCircle *>, SlopeCode::kMaxMethods> m_allOrder;
    std::array<std::vector<CSlipSurface *>, SlopeCode::kMaxMethods> m_minimumOrder;
    std::array<std::vector<CSlipSurface *>, SlopeCode::kMaxMethods> m_centreOrder;
    // Valid counts of the all-surfaces, minimum-display and centre-marker orders.
    std::array<std::array<int, SlopeCode::kMaxMethods>, 3> m_validCounts {};
    std::vector<CSlipCentreGrid> m_grids;
    bool m_metric = true;
    QString m_fsFormat = QStringLiteral("%.3f");
    QStringList m_titles;
    QStringList m_methodNames;
    std::vector<bool> m_lineOfThrust;
    std::array<int, 4> m_cornerOrder {0, 1, 2, 3};
    std::vector<std::unique_ptr<CSurfaceBandCache>> m_bandCaches;
    bool m_anchorForcesAvailable = false;
    CircleChooser m_chooser;
    std::function<void()> m_beep;
};
