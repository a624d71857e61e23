// An entity manager for framework tests: polylines in world coordinates, drawing aids and grid
// state kept as plain values, every set-up call logged.
#pragma once

#include "framework/app/entity_manager_base.h"
#include "framework/view/view_transform.h"

#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QStringList>

#include <map>
#include <set>
#include <vector>

// Entities are polylines handed out as CEntity pointers that are really Polyline addresses, set-up
// calls are appended to log as text, and the view queries map world points to pixels through the
// caller's transform.
class FakeEntityManager : public QBX_EntityManagerBase
{
public:
    // list is the entity list the polyline belongs to; a menuId of 0 or a negative popup means no
    // context menu.
    struct Polyline
    {
        QPolygonF points;
        int list = 1;
        int menuId = 0;
        int popup = -1;
        bool selectable = true;
    };

    // Growing this vector can move its elements, so CEntity pointers from EntityOf, from PickAt or
    // held in selection are only usable until the next Add.
    std::vector<Polyline> polylines;
    QStringList log;
    std::map<int, bool> aids;
    // Pairs of entity pointer and selection-set number; membership is by pointer.
    std::set<std::pair<const void *, int>> selection;
    int gridState = kGridHidden;
    double gridX = 1, gridY = 1;
    std::uint32_t gridColour = 0;
    long gridStyle = 0;
    int dataTipMode = kDataTipsMax;
    int snapMode = 0;
    bool backBufferStale = false;
    int drawCount = 0;
    QBX_Doc *document = nullptr;
    int toolEntityLevel = 0;

    // Adds a polyline and returns its index.
    int Add(const QPolygonF &points, int list = 1, int menuId = 0, int popup = -1)
    {
        // selectable starts true; SetListSelectable changes it per list.
        polylines.push_back({points, list, menuId, popup, true});
        return int(polylines.size()) - 1;
    }
    // The pointer is only meaningful to this manager's own methods, which cast it back to a
    // Polyline.
    CEntity *EntityOf(int index) { return reinterpret_cast<CEntity *>(&polylines[index]); }

    void SetDocument(QBX_Doc *doc) override { document = doc; }
    void SetSettingsKey(const QString &key) override { log << "key " + key; }
    void SetTwoStateSnap(bool on) override { log << QStringLiteral("twoState %1").arg(on); }
    void SetAutoSort(bool on) override { log << QStringLiteral("autoSort %1").arg(on); }
    void SetActiveBackBuffer(CBackBuffer *) override { log << "backBuffer"; }
    void SetMaintenanceTips(bool on) override { log << QStringLiteral("tips %1").arg(on); }
    void SetMarkerLevel(int level) override { log << QStringLiteral("marker %1").arg(level); }
    void SetTrackingLevel(int level) override { log << QStringLiteral("tracking %1").arg(level); }
    void SetListKind(int list, int kind) override
    {
        log << QStringLiteral("list %1 kind %2").arg(list).arg(kind);
    }
    void SetDrawingAid(int aid, int action, bool save) override
    {
        // Toggling an aid never set reads false through operator[] and so turns it on; any action
        // other than toggle or kActionOn turns it off.
        aids[aid] = action == kActionToggle ? !aids[aid] : action == kActionOn;
        if (save)
            log << QStringLiteral("save aid %1").arg(aid);
    }
    bool IsDrawingAidOn(int aid) const override
    {
        const auto found = aids.find(aid);
        // An aid never set counts as off.
        return found != aids.end() && found->second;
    }
    void LoadDrawingAidState(int aid) override { log << QStringLiteral("load %1").arg(aid); }
    void SetSnapMode(int mode) override { snapMode = mode; }
    void SetGridState(int state, bool) override
    {
        // Toggle turns a shown grid hidden and any other state shown; every other value is stored
        // as given.
        gridState
            = state == kGridToggle ? (gridState == kGridShown ? kGridHidden : kGridShown) : state;
    }
    int GetGridState() const override { return gridState; }
    void SetGridSpacing(double x, double y) override
    {
        gridX = x;
        gridY = y;
    }
    void GetGridSpacing(double &x, double &y) const override
    {
        x = gridX;
        y = gridY;
    }
    void SetGridColour(std::uint32_t colour) override { gridColour = colour; }
    std::uint32_t GetGridColour() const override { return gridColour; }
    void SetGridStyle(long style) override { gridStyle = style; }
    long GetGridStyle() const override { return gridStyle; }

    QBX_ToolEntityInterface *AddToolEntity(int level) override
    {
        toolEntityLevel = level;
        // Null unless a test has set toolEntity first.
        return toolEntity;
    }
    QBX_ToolEntityInterface *toolEntity = nullptr;

    // What the interaction states ask.
    QPointF Snap(const QBX_SnapQuery &query) override
    {
        // No snapping is done: the pixel is converted to world coordinates, and a query without a
        // transform gives (0, 0).
        return query.transform ? query.transform->ScreenToWorld(query.pixel.x(), query.pixel.y())
                               : QPointF();
    }
    void TrackHover(const CViewTransform *, QPoint) override { }
    bool UpdateObjectSnapMarker(const CViewTransform *, QPoint) override { return false; }
    void ClearSnapMarker() override { }
    void ResetSnapTracking() override { }
    void AddTool(std::unique_ptr<QBX_DrawingToolInterface>) override { }
    bool ApplySelector(const QBX_SelectorSettings &) override { return false; }
    void ClearSelectionSet(int) override { }
    void ClearVertexSelections() override { }
    void DeleteAllEntities() override { polylines.clear(); }
    int GetListCount(int list) const override
    {
        int count = 0;
        // Adds 1 for each polyline in the list.
        for (const Polyline &line : polylines)
            count += line.list == list;
        return count;
    }
    void DeleteListEntities(int list) override
    {
        // Later polylines shift down, so indices and entity pointers past the first removed one
        // change.
        std::erase_if(polylines, [list](const Polyline &line) { return line.list == list; });
    }
    void SetListSelectable(int list, bool selectable) override
    {
        for (Polyline &line : polylines)
            if (line.list == list)
                line.selectable = selectable;
    }
    void RebuildAllLists() override { }

    void Draw(QPainter &painter, CViewTransform &transform) override
    {
        // Counted so tests can tell whether the view redrew the entities.
        ++drawCount;
        painter.setPen(QPen(Qt::blue, 1));
        for (const Polyline &line : polylines) {
            QPolygonF pixels;
            // Each world vertex is mapped with the transform in use at this call.
            for (const QPointF &p : line.points)
                pixels << ToPixel(transform, p);
            painter.drawPolyline(pixels);
        }
    }
    bool IsBackBufferStale() const override { return backBufferStale; }
    int GetDataTipMode() const override { return dataTipMode; }
    int SetDataTipMode(int mode, bool) override
    {
        // Returns the previous mode so callers can restore it.
        const int previous = dataTipMode;
        dataTipMode = mode;
        return previous;
    }
    QString DataTipAt(double x, double y, CViewTransform &transform, int) override
    {
        // With tips off there is no text, even on a vertex.
        if (dataTipMode == kDataTipsOff)
            return {};
        // The first vertex within 4 pixels of (x, y), in polyline then point order, supplies the
        // tip; a world vertex (2.5, 3) reads "Vertex 2.5, 3".
        for (const Polyline &line : polylines)
            for (const QPointF &p : line.points)
                if (QLineF(ToPixel(transform, p), QPointF(x, y)).length() <= 4)
                    return QStringLiteral("Vertex %1, %2").arg(p.x()).arg(p.y());
        return {};
    }
    CEntity *PickAt(double x, double y, CViewTransform &transform, int, int) override
    {
        // Only vertices within 4 pixels are hit, not points along the segments; the first such
        // polyline is returned.
        for (Polyline &line : polylines)
            for (const QPointF &p : line.points)
                if (QLineF(ToPixel(transform, p), QPointF(x, y)).length() <= 4)
                    return reinterpret_cast<CEntity *>(&line);
        return nullptr;
    }
    bool GetContextMenuId(CEntity *entity, int &menuId, int &popup) const override
    {
        // The entity must have come from this manager.
        const auto *line = reinterpret_cast<const Polyline *>(entity);
        menuId = line->menuId;
        popup = line->popup;
        // Both outputs are written even when the result is false.
        return menuId != 0 && popup >= 0;
    }
    bool IsInSelectionSet(CEntity *entity, int set) const override
    {
        return selection.count({entity, set}) > 0;
    }
    void SetInSelectionSet(CEntity *entity, int set, bool in) override
    {
        if (in)
            selection.insert({entity, set});
        else
            selection.erase({entity, set});
    }
    bool GetExtents(QRectF &world) const override
    {
        if (polylines.empty())
            return false;
        // A null box means nothing collected yet, so the first polyline's box is taken as it is
        // and later ones are united into it.
        QRectF box;
        for (const Polyline &line : polylines)
            box = box.isNull() ? line.points.boundingRect()
                               : box.united(line.points.boundingRect());
        world = box;
        return true;
    }

    static QPointF ToPixel(CViewTransform &transform, const QPointF &world)
    {
        return QPointF(transform.WorldToScreen(world));
    }
};
