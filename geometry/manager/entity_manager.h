// The container of every drawn object of one document: it owns the entities in drawing order,
// keeps up to 50 filtered entity lists current while entities come and go, holds the selection
// sets, answers pick and data-tip queries, snaps the cursor (ortho, object snap with tracking
// lines, grid), draws everything through a back buffer onto a view's painter, and copies a view
// to the clipboard. It learns everything about an entity through the CEntity interface.
//
// The implementation is split by responsibility: entity_manager.cpp (entities, lists and
// selection), entity_manager_drawing.cpp (picking and drawing), entity_manager_snap.cpp
// (snapping), entity_manager_aids.cpp (drawing aids, grid, marker and labels),
// entity_manager_output.cpp (data tips, back buffer, context menu, clipboard),
// entity_manager_interaction.cpp and entity_manager_document.cpp (the framework's interfaces:
// the interaction states', the document's and the CAD view's).
#pragma once

#include "framework/app/entity_manager_base.h"
#include "framework/draw/colour_helpers.h"
#include "framework/files/tools_layer.h"
#include "framework/view/interaction_services.h"
#include "framework/view/view_transform.h"
#include "geometry/algorithms/geo_point.h"
#include "geometry/entities/entity.h"
#include "geometry/entities/pick_query.h"
#include "geometry/manager/back_buffer.h"
#include "geometry/manager/drawing_grid.h"
#include "geometry/manager/entity_list_filter.h"
#include "geometry/manager/snap_tracking_set.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CEntitySelector;
class CExtentsAccumulator;
class CSnapRequest;
class QBX_Doc;
class QBX_ViewWindow;
class QMimeData;
class QPainter;

// What FindNearestPoint searches: the entities it looks at and the outputs it fills.
struct CNearestPointQuery
{
    CViewTransform *viewport = nullptr;
    CGeoPoint point;
    bool onlySelected = false; // only entities of set 24
    bool skipSelected = false; // leave out entities of set 24
    int kind = 22;
    int group = 21;
    int level = 20;
    const CEntity *excluded = nullptr;
    const CEntity *excluded2 = nullptr;
    // When given, the segment of an outline point (left alone otherwise).
    CGeoPoint *segmentStart = nullptr;
    CGeoPoint *segmentEnd = nullptr;
    const CSnapRequest *request = nullptr;
};

// The view's side of a context menu: loading a menu resource and showing one of its popups.
class CContextMenuHost
{
public:
    virtual ~CContextMenuHost() = default;
    // Whether the menu resource exists and has a popup at the index.
    virtual bool HasPopup(int menuId, int popupIndex) = 0;
    // Shows the popup for the right button at the client point of the window.
    virtual void TrackPopup(int menuId, int popupIndex, CEntity *entity, QPoint clientPoint,
                            QBX_ViewWindow *window)
        = 0;
};

// A context-menu request: the point, the view, the menu to use (0 and -1: the entity's own or
// the default one) and, when handBack is set, the answer instead of showing anything.
struct CContextMenuRequest
{
    QPoint point; // client pixels
    QBX_ViewWindow *window = nullptr;
    CViewTransform *viewport = nullptr;
    CContextMenuHost *host = nullptr;
    int menuId = 0;
    int popupIndex = -1;
    int groupFilter = 21;
    bool handBack = false;
    // Answers.
    CEntity *entity = nullptr;
    int chosenMenuId = 0;
    int chosenPopupIndex = -1;
};

class CEntityManager : public QBX_EntityManagerBase, public QBX_ToolContainer
{
public:
    static constexpr int kListCount = 50;
    static constexpr int kSetCount = 10;

    enum : int {
        // selection
        kSelect = 16,
        kDeselect = 17,
        kToggle = 18,
        kRegionOwnTest = 12,
        kRegionExtentsInside = 13,
        kRegionAll = 14,
        kKindMixed = 37,
        kKindNone = 38,
        kClearVertices = 59,
        kClearSegments = 60,
        kClearVertexIds = 62,
        // picking and drawing
        kQueryDataTip = 110,
        kQueryContextMenu = 111,
        kQueryEdit = 112,
        kPassMetafile = 70,
        kPassScreen = 71,
        kBufferOff = 62,
        kBufferStale = 63,
        kBufferValid = 64,
        // The drawing aids, actions, grid states and snap modes are QBX_EntityManagerBase's.
        // snap marker kinds (bits)
        kMarkPoint = 1,
        kMarkGrid = 2,
        kMarkOrtho = 4,
        kMarkEnd = 8,
        kMarkOutline = 16,
        // data tips
        kTipsExtended = 114,
        kTipsStep = 115,
        kTipsOff = 116,
        kTipsMin = 117,
        kTipsMax = 118,
        kTipsValue = 119,
        // clipboard copies
        kCopyDefault = 67,
        kCopyBitmap = 69,
        kCopyMetafile = 70,
    };
    static constexpr int kDefaultGridLevel = 100000;
    static constexpr int kDefaultTrackingLevel = 100100;
    static constexpr QBX_Colour kWhite = 0xFFFFFF;

    CEntityManager();
    ~CEntityManager() override;
    CEntityManager(const CEntityManager &) = delete;
    CEntityManager &operator=(const CEntityManager &) = delete;

    // Whether the id names a selection set: 24, 25, 26 or a scratch set -3 to -9. Every
    // operation refuses other ids.
    static bool IsValidSetId(int setId);

    // --- entity array
    // Takes the entity (null is ignored) and returns it; with auto-sort on it goes after the
    // last entity of a level and kind not greater than its own.
    CEntity *AddEntity(std::unique_ptr<CEntity> entity, bool notify = true);
    // False when the entity is not held.
    bool DeleteEntity(CEntity *entity, bool notify = true);
    // Takes the entity out without deleting it; null when it is not held.
    std::unique_ptr<CEntity> DetachEntity(CEntity *entity);
    // Deletes every entity of the set, last first; returns how many.
    int DeleteSelected(int setId, bool notify = true);
    void DeleteAllEntities() override;
    // Stable sort by level, then kind.
    void SortEntities(int key = 0);
    void SetAutoSort(bool on) override;
    bool GetAutoSort() const { return m_autoSort; }
    int GetEntityCount() const { return int(m_entities.size()); }
    // Null for an index outside the array.
    CEntity *GetEntity(int index) const;
    bool Contains(const CEntity *entity) const;
    // Extents of every visible, selectable entity: (left, top) and (right, bottom); an empty
    // manager gives (0, 20) and (20, 0). False, outputs untouched, without a window.
    bool GetExtents(CViewTransform &viewport, CGeoPoint &topLeft, CGeoPoint &bottomRight) const;
    bool GetExtentsWith(CViewTransform &viewport, CExtentsAccumulator &accumulator,
                        CGeoPoint &topLeft, CGeoPoint &bottomRight) const;
    // True when any entity was active.
    bool DeactivateAll();
    void RebuildExtraLevels();
    bool HasExtraLevels() const { return !m_extraLevels.empty(); }
    const std::vector<CEntityLevelRecord> &GetExtraLevels() const { return m_extraLevels; }
    void SetDocument(QBX_Doc *document) override { m_document = document; }
    QBX_Doc *GetDocument() const { return m_document; }
    // Tells the document's views; the hint is the entity (none for an entity drawn as text, or
    // for a change of everything). Nothing for an invisible entity or without a document.
    virtual void NotifyEntityChanged(CEntity *entity);

    // --- entity lists 0 to 49 (other indices do nothing)
    void SetListFilter(int index, int level, int kind, int group, bool lock = false);
    void SetListKind(int index, int kind, bool lock);
    void SetListKind(int index, int kind) override { SetListKind(index, kind, false); }
    int GetListCount(int index) const override;
    CEntity *GetFirstInList(int index);
    CEntity *GetNextInList(int index);
    const std::vector<CEntity *> &GetList(int index) const;
    void RebuildList(int index);
    void RebuildAllLists() override;
    void SelectListIntoSet(int index, int setId);
    int CountMatching(int level, int kind, int group) const;
    bool ContainsMatching(int level, int kind, int group) const;
    bool ContainsKind(int kind) const;

    // --- selection sets
    CEntity *GetFirstSelected(int setId);
    CEntity *GetNextSelected(int setId);
    int CountSelected(int setId) const;
    // 38 for an empty set, 37 for mixed kinds, else the common kind.
    int GetSelectionKind(int setId) const;
    void ClearSelectionSet(int setId) override;
    // True when the membership changed.
    bool ChangeEntitySelection(CEntity *entity, int operation, int setId);
    // Rectangle (top, left, bottom, right) in world units; returns the entity count.
    int SelectEntities(int region, int operation, double top, double left, double bottom,
                       double right, int level, int kind, int group, int setId,
                       CViewTransform *viewport, QBX_ViewWindow *window);
    int SelectAllOfKind(int kind, int setId);
    bool ApplySelector(const CEntitySelector &selector);
    void ClearSubSelection(int mode, int level, int kind, int group);
    void ClearVertexSelection(int level, int kind, int group);
    void ClearVertexSelection();

    // --- picking and drawing
    bool PickAt(CPickQuery &query);
    CEntity *PickForEditing(int x, int y, CViewTransform &viewport, int groupFilter);
    static bool IsPickCandidate(const CEntity &entity, int groupFilter,
                                const QBX_ViewWindow *window);
    void Draw(QPainter &dc, CViewTransform &viewport) override;
    void DrawEntities(QPainter &dc, CViewTransform &viewport, int pass);
    static bool IsInView(const CEntity &entity, const CViewTransform &viewport,
                         const QBX_WorldRect &window);
    // The layer cache beside the back buffer stays off; these keep its state.
    void InvalidateBackBuffer();
    void ResetLayerCache();
    int GetLayerCacheState() const { return m_layerCacheState; }
    // The user's "additional buffer when adding tools" preference: without it (the default) the
    // layer cache is never used.
    void SetNoLayerCache(bool off) { m_noLayerCache = off; }
    bool IsNoLayerCache() const { return m_noLayerCache; }

    // --- snapping
    CGeoPoint Snap(CSnapRequest *request);
    // The entity whose point was chosen (null for a tracking point or nothing) and the point.
    CEntity *FindNearestPoint(const CNearestPointQuery &query, CGeoPoint &found);
    CEntity *FindNearestOfKind(CViewTransform *viewport, CGeoPoint point, int kind,
                               CGeoPoint &found);
    CEntity *FindNearestExcluding(CViewTransform *viewport, CGeoPoint point,
                                  const CEntity *excluded, const CEntity *excluded2,
                                  CGeoPoint &found);
    // Over one entity list with the entities' world-only nearest end points.
    CEntity *FindNearestEndPoint(CViewTransform *viewport, CGeoPoint point, CGeoPoint &found,
                                 int listIndex, const CEntity *excluded);
    CGeoPoint GetGridSnapPoint(const CViewTransform &viewport, QPoint screenPoint) const;
    CGeoPoint SnapDragPoint(const CViewTransform &viewport, QPoint screenPoint, bool floor,
                            double factor) const;

    // --- drawing aids
    void SetDrawingAid(int aid, int action, bool save) override;
    bool IsDrawingAidOn(int aid) const override;
    int GetSnapMode() const { return m_snapMode; }
    void SetSnapMode(int mode) override;
    void SetTwoStateSnap(bool on) override { m_twoStateSnap = on; }
    bool GetTwoStateSnap() const { return m_twoStateSnap; }
    bool SetNearestSnap(bool on);
    int GetGridState() const override { return m_grid.shown ? kGridShown : kGridHidden; }
    void SetGridState(int state, bool save) override;
    void GetGridSpacing(double &x, double &y) const override;
    void SetGridSpacing(double x, double y) override;
    long GetGridStyle() const override { return m_grid.style; }
    void SetGridStyle(long style) override;
    QBX_Colour GetGridColour() const override { return m_grid.colour; }
    void SetGridColour(QBX_Colour colour) override;
    void SetGridLevel(int level) { m_gridLevel = level; }
    int GetGridLevel() const { return m_gridLevel; }
    void SetMarkerLevel(int level) override { m_markerLevel = level; }
    // Set: the snap marker is left out of the drawing pass, because the window draws it over
    // its own picture of the entities (so that it can follow the mouse without a full redraw).
    void SetSnapMarkerDrawnApart(bool apart) { m_markerDrawnApart = apart; }
    bool IsSnapMarkerDrawnApart() const { return m_markerDrawnApart; }
    int GetMarkerLevel() const { return m_markerLevel; }
    bool EnableSnapTracking(bool on) { return m_trackingSet.SetEnabled(on); }
    bool IsSnapTrackingOn() const { return m_trackingSet.IsEnabled(); }
    void SetTrackingLevel(int level) override { m_trackingSet.SetOption(level); }
    int GetTrackingLevel() const { return m_trackingSet.GetOption(); }
    const CSnapTrackingSet &GetTrackingSet() const { return m_trackingSet; }
    // The settings path below the user's settings root where aid states are kept; empty: none.
    void SetSettingsKey(const QString &path) override { m_settingsKey = path; }
    QString GetSettingsKey() const { return m_settingsKey; }
    void SaveDrawingAidState(int aid);
    void LoadDrawingAidState(int aid) override;

    // --- snap marker and tracking
    void SetSnapMarker(int kind, CGeoPoint point, QBX_ViewWindow *window);
    void ClearSnapMarker() override;
    int GetSnapMarkerKind() const { return m_markerKind; }
    CGeoPoint GetSnapMarkerPoint() const { return m_markerPoint; }
    QBX_ViewWindow *GetSnapMarkerWindow() const { return m_markerWindow; }
    void InvalidateSnapMarker(QBX_ViewWindow *window, const CViewTransform &viewport);
    void ResetSnapTracking() override;
    // With object snap on: repaints the window when asked. The view calls
    // UpdateObjectSnapMarker once the pointer rests.
    void TrackHover(QBX_ViewWindow *window, QPoint screenPoint, bool invalidate);
    // With object snap on: adds the end point or outline segment under the resting pointer to
    // the tracking set; true when one was added.
    bool UpdateObjectSnapMarker(CViewTransform &viewport, QPoint screenPoint,
                                const CEntity *excluded, const CEntity *excluded2);
    void DrawSnapMarker(QPainter &dc, const CViewTransform &viewport);
    void DrawCoordinateLabels(QPainter &dc, CViewTransform &viewport);

    // --- data tips
    int GetDataTipMode() const override { return m_dataTipMode; }
    // Returns the previous mode.
    int SetDataTipMode(int mode, bool save) override;
    int NextDataTipMode(int mode) const;
    void SetMaintenanceTips(bool on) override { m_maintenanceTips = on; }
    int GetExcludedDataTipMode() const { return m_excludedDataTipMode; }
    void SetExcludedDataTipMode(int mode) { m_excludedDataTipMode = mode; }
    bool DataTipAt(int x, int y, CViewTransform &viewport, QString &text, CEntity *&entity,
                   QBX_ViewWindow *window, int groupFilter);

    // --- context menu
    void SetDefaultContextMenu(int menuId, int popupIndex);
    bool ShowContextMenu(CContextMenuRequest &request);

    // --- back buffer
    // Null selects the manager's own buffer.
    void SetActiveBackBuffer(CBackBuffer *buffer) override;
    CBackBuffer &GetActiveBackBuffer() { return *m_activeBuffer; }
    bool IsBackBufferStale() const override { return !m_activeBuffer->IsValid(); }
    void BackBufferCommand(int command);
    void RecreateBackBuffer() { m_activeBuffer->Recreate(); }
    // Width and height INT_MAX: the device's size, remembered as the buffer's device size.
    void CreateBackBuffer(const QPaintDevice &reference, int width, int height);
    QBX_Colour GetBackgroundColour() const { return m_backgroundColour; }

    // --- the interaction states' view of the manager
    // A snap request from the query, on the user's selection set where a set is needed.
    QPointF Snap(const QBX_SnapQuery &query) override;
    // Repaints the window when it shows the snap marker, so that the marker follows.
    void TrackHover(const CViewTransform *transform, QPoint pixel) override;
    bool UpdateObjectSnapMarker(const CViewTransform *transform, QPoint pixel) override;
    // Takes a finished tool that is an entity, telling the views; anything else is dropped.
    void AddTool(std::unique_ptr<QBX_DrawingToolInterface> tool) override;
    bool ApplySelector(const QBX_SelectorSettings &settings) override;
    void ClearVertexSelections() override { ClearVertexSelection(); }

    // --- the framework document's and CAD view's view of the manager
    // The entity that shows a drawing tool being added, and the interface through which the
    // interaction states feed it points (an object that lives as long as the entity, often the
    // entity itself or one of its members).
    struct ToolEntityParts
    {
        std::unique_ptr<CEntity> entity;
        QBX_ToolEntityInterface *points = nullptr;
    };
    // The drawing-tools layer installs the maker. Without one there is no tool entity.
    using ToolEntityMaker = std::function<ToolEntityParts()>;
    static void SetToolEntityMaker(ToolEntityMaker maker);
    QBX_ToolEntityInterface *AddToolEntity(int level) override;
    void DeleteListEntities(int list) override;
    void SetListSelectable(int list, bool selectable) override;
    // The level argument is the group filter of the pick.
    QString DataTipAt(double x, double y, CViewTransform &transform, int level) override;
    CEntity *PickAt(double x, double y, CViewTransform &transform, int query, int level) override;
    bool GetContextMenuId(CEntity *entity, int &menuId, int &popupIndex) const override;
    bool IsInSelectionSet(CEntity *entity, int set) const override;
    void SetInSelectionSet(CEntity *entity, int set, bool in) override;
    // World extents of the visible, selectable entities with y up: left() and right() are the x
    // range, top() the lowest and bottom() the highest y. An empty manager gives 0..20 both ways.
    bool GetExtents(QRectF &world) const override;

    // --- the drawing tools (entity list 0) as the tools layer sees them
    std::vector<QBX_SectionEntity *> GetTools() override;
    // Takes a tool that read itself and is an entity; the views are not told.
    void AddTool(std::unique_ptr<QBX_SectionEntity> tool) override;

    // --- clipboard
    int GetCopyFormat(int &scale) const;
    void SetCopyFormat(int format, int scale);
    // The format 67 stands for; process-wide, 70 at start-up.
    static int GetDefaultCopyFormat();
    // Whether a copy now makes a black-and-white bitmap (an enlarged one).
    bool IsMonochromeCopy() const;
    static void SetDefaultCopyFormat(int format);
    // The copies draw the entities; a window that draws more than its entities (contour
    // bands, overlays) gives its own drawing instead.
    using PictureDrawer = std::function<void(QPainter &)>;
    bool CopyToClipboard(QBX_ViewWindow *window, CViewTransform &viewport,
                         const PictureDrawer &draw = {});
    // Scale 1: the window's picture in colour; scale 2 or 4: the same picture with that many
    // times the pixels across and down, in black and white (ToMonochrome).
    bool CopyAsBitmap(QBX_ViewWindow *window, CViewTransform &viewport, int scale,
                      const PictureDrawer &draw = {});
    // One bit a pixel, the colours' greys spread into dots so that contour bands stay apart.
    static QImage ToMonochrome(const QImage &picture);
    bool CopyAsMetafile(QBX_ViewWindow *window, CViewTransform &viewport,
                        const PictureDrawer &draw = {});
    // Writes a picture of the given pixel size and physical size (0.01 mm units) into the
    // clipboard data by running the drawing on its own painter; false when it cannot. The
    // metafile writer of the platform layer installs itself here.
    using MetafileWriter
        = std::function<bool(QSize pixels, QSize himetric,
                             const std::function<void(QPainter &)> &draw, QMimeData &data)>;
    static void SetMetafileWriter(MetafileWriter writer);

    // The clipboard text in the format registered under the name (plain text without a name);
    // empty when there is none.
    static QString ReadClipboardText(const QString &formatName = QString());
    // True when the text is on the clipboard.
    static bool WriteClipboardText(const QString &text, const QString &formatName = QString());
    // The MIME type of a named clipboard format ("Quillmoore DXF Exchange" ->
    // "application/x-quillmoore-dxf-exchange"); empty for a name without letters or digits.
    static QString ClipboardMimeType(const QString &formatName);

private:
    struct Pending;

    void UpdateLists(CEntity *entity);
    void RemoveFromLists(const CEntity *entity);
    int IndexOf(const CEntity *entity) const;
    // The entity array with every added entity in its place.
    std::vector<std::unique_ptr<CEntity>> &Entities() const;
    std::unique_ptr<CEntity> TakeAt(int index);
    int &Cursor(int setId);
    bool IsListIndex(int index) const { return index >= 0 && index < kListCount; }
    void ChangeAndNotify(CEntity *entity, int operation, int setId);

    bool PickPass(CPickQuery &query, bool pixelPass, const QPointF &world,
                  const QBX_WorldRect &pickWindow, int &bestLevel, CEntity *&found,
                  int &foundLevel);
    void DrawThroughBackBuffer(QPainter &dc, CViewTransform &viewport);
    void DrawPending(QPainter &dc, CViewTransform &viewport, const QBX_WorldRect &window,
                     Pending &pending, int level);

    void UpdateDocumentViews(CEntity *hint);
    void ApplyFlag(bool &flag, int action);
    void RedrawAllViews() { NotifyEntityChanged(nullptr); }
    void StoreMarker(const CSnapRequest &request, int kind, const CGeoPoint &point);

    // lists
    std::array<CEntityListFilter, kListCount> m_listFilters;
    std::array<std::vector<CEntity *>, kListCount> m_lists;
    std::array<int, kListCount> m_listIterators {};
    std::vector<CEntityLevelRecord> m_extraLevels;
    bool m_autoSort = false;
    // Whether the array is known to be in level and kind order.
    bool m_sorted = true;
    bool m_twoStateSnap = false;
    bool m_markerDrawnApart = false;
    // With auto-sort on, added entities wait at the end from m_pendingFrom on until the array is
    // next used; they are then sorted among themselves and merged in, which places them as a
    // stable insertion one at a time would.
    mutable std::vector<std::unique_ptr<CEntity>> m_entities;
    mutable std::size_t m_pendingFrom = 0;

    // snap marker
    int m_markerKind = 0;
    CGeoPoint m_markerPoint = CGeoPoint::Unset();
    QBX_ViewWindow *m_markerWindow = nullptr;

    QSize m_bufferDeviceSize {INT_MAX, INT_MAX};
    CBackBuffer m_ownBuffer;
    CBackBuffer *m_activeBuffer = &m_ownBuffer;
    int m_layerCacheState = kBufferOff;
    bool m_noLayerCache = true;
    CDrawingGrid m_grid;
    std::array<int, kSetCount> m_setCursors {};
    int m_defaultMenuId = 0;
    int m_defaultPopupIndex = -1;
    int m_snapMode = kSnapNothing;
    int m_dataTipMode = kTipsOff;
    int m_excludedDataTipMode = -1;
    QBX_Colour m_backgroundColour = kWhite;
    int m_markerLevel = -1;
    bool m_maintenanceTips = false;
    int m_gridLevel = kDefaultGridLevel;
    bool m_nearestSnap = false;
    int m_copyScale = 1;
    int m_copyFormat = kCopyBitmap;
    QBX_Doc *m_document = nullptr;
    CSnapTrackingSet m_trackingSet;
    QString m_settingsKey;
    bool m_ortho = false;
    bool m_objectSnap = false;
};
