// The base of every object drawn in a CAD view: boundaries, loads, support, result lines, drawing
// tools, labels and the geometric primitives. It carries what every drawn object shares (name,
// kind, extents, pens and colours, selection-set membership, visibility, group, level, context
// menu, owner window, editing flags) and the virtual operations through which the entity manager,
// the CAD view and the selectors pick, select, snap to, measure, edit and draw an entity without
// knowing its class. Almost every operation has a harmless default.
#pragma once

#include "framework/draw/colour_helpers.h"
#include "framework/draw/pixel_rect.h"
#include "framework/files/section_entity.h"
#include "geometry/algorithms/geo_point.h"
#include "geometry/entities/entity_codes.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <cfloat>
#include <cstdint>
#include <vector>

class CExtentsAccumulator;
class CViewTransform;
class QBX_ViewWindow;
class QPainter;
struct CPickQuery;

// What an entity reports about its vertices for the vertex labels of the entity manager.
struct CVertexAttributeRecord
{
    int kind = EntityKind::Entity;
    CGeoPointArray points;
    std::vector<std::uint8_t> labelFlags; // one per vertex: the vertex is labelled
    std::vector<std::uint8_t> selectedFlags; // one per vertex
};

class CEntity : public QBX_SectionEntity
{
public:
    // Flags: selection sets 24, 25, 26 at 0 to 2, scratch sets -3 to -9 at 3 to 9.
    static constexpr int kSelectionFlagCount = 10;
    static constexpr int kNoContextMenu = -1;

    CEntity();
    ~CEntity() override;

    // --- non-virtual accessors; setters that report return true when the value changed
    bool SetKind(int kind);
    int GetKind() const { return m_kind; }
    int GetGroup() const { return m_group; }
    bool SetLevel(int level);
    int GetLevel() const { return m_level; }
    bool SetExtentsClass(int extentsClass);

    bool SetPenColor(QBX_Colour colour);
    QBX_Colour GetPenColor() const { return m_penColor; }
    bool SetFillColor(QBX_Colour colour);
    QBX_Colour GetFillColor() const { return m_fillColor; }
    bool SetSelectedColor(QBX_Colour colour);
    QBX_Colour GetSelectedColor() const { return m_selectedColor; }
    bool SetPenStyle(int style);
    int GetPenStyle() const { return m_penStyle; }
    bool SetSelectedPenStyle(int style);
    int GetSelectedPenStyle() const { return m_selectedPenStyle; }
    bool SetPenWidth(int width);
    int GetPenWidth() const { return m_penWidth; }
    bool SetSelectedPenWidth(int width);
    int GetSelectedPenWidth() const { return m_selectedPenWidth; }

    bool Show();
    bool Hide();
    bool IsVisible() const { return m_visible; }
    bool MakeSelectable() { return SetSelectable(true); }
    bool MakeUnselectable() { return SetSelectable(false); }
    bool SetSelectable(bool selectable);
    bool IsSelectable() const { return m_selectable; }

    void SetShowVertexNumbers(bool show) { m_showVertexNumbers = show; }
    bool GetShowVertexNumbers() const { return m_showVertexNumbers; }
    void SetShowVertexCoordinates(bool show) { m_showVertexCoordinates = show; }
    bool GetShowVertexCoordinates() const { return m_showVertexCoordinates; }
    bool SetVerticesLocked(bool locked);
    bool GetVerticesLocked() const { return m_verticesLocked; }
    bool IsActive() const { return m_active; }

    const QString &GetName() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }

    void SetContextMenu(int resourceId, int popupIndex);
    int GetContextMenuId() const { return m_contextMenuId; }
    // Binds the popup whose text equals the given text exactly (case and ampersands count) among
    // the top-level items of the menu resource; popup index -1 when none matches, the id is 0 or
    // the text is empty.
    void SetContextMenuByName(int resourceId, const QString &popupText);

    bool IsInSelectionSet(int setId) const;
    // Operation 16 adds, 17 removes, 18 toggles; true when the membership changed.
    bool ChangeSelection(int operation, int setId);

    // The drag origin set by SetDragOrigin; DBL_MAX coordinates when unset.
    CGeoPoint GetDragOrigin() const { return {m_dragOriginX, m_dragOriginY}; }

    // The menu resources of the program: the top-level item texts of a menu resource id, in
    // order (an item without text gives an empty string). The shell installs the reader; without
    // one no menu is known.
    using MenuResourceReader = QStringList (*)(int resourceId);
    static void SetMenuResourceReader(MenuResourceReader reader);
    // Class-level context-menu values: no code of the program sets them, so they are all 0.
    static int GetDefaultContextMenuId(int index);
    static int GetContextMenuOverride();

    // --- virtual operations
    virtual bool IsEditable() const { return m_editable; }
    virtual void SetEditable(bool editable) { m_editable = editable; }
    virtual void SetActive(bool active) { m_active = active; }
    virtual void SetDragOrigin(double x, double y) { }
    virtual int GetCursor(const CViewTransform &viewport, QPoint pixel);
    virtual void DragTo(double x, double y) { }
    virtual bool HitTest(const CViewTransform &viewport, QPoint pixel) { return false; }
    virtual int GetNumAnchorPoints() const { return 0; }
    virtual CGeoPoint GetAnchorPoint(int index) const { return CGeoPoint::Unset(); }
    virtual int GetNumGripPoints() const { return 0; }
    virtual CGeoPoint GetGripPoint(int index) const { return CGeoPoint::Unset(); }
    // LoadFromSection comes from QBX_SectionEntity: false and nothing read unless overridden.
    virtual bool AddToSelectionSet(int setId);
    virtual bool RemoveFromSelectionSet(int setId);
    virtual bool AddToExtents(CExtentsAccumulator &accumulator) const;
    virtual int GetExtentsClass() const { return m_extentsClass; }
    virtual int GetNumLevels() const { return 1; }
    virtual int GetLevelOfPart(int part) const { return m_level; }
    virtual bool SetGroup(int group);
    virtual QString GetTypeName(bool plural) const { return {}; }
    virtual double GetTop() const { return m_top; }
    virtual double GetLeft() const { return m_left; }
    virtual double GetRight() const { return m_right; }
    virtual double GetBottom() const { return m_bottom; }
    // The pixel rectangle to repaint for the entity; the window's client rectangle while the
    // extents are not computed (rect untouched without a window).
    virtual void GetScreenRect(QBX_PixelRect &rect, const CViewTransform &viewport,
                               const QBX_ViewWindow *window) const;
    virtual void Draw(QPainter &dc, CViewTransform &viewport) { }
    virtual CGeoPoint GetNearestEndPoint(double x, double y) const { return CGeoPoint::Unset(); }
    virtual CGeoPoint GetNearestEndPointInView(const CViewTransform &viewport, double x,
                                               double y) const;
    // isVertex and index may be null; the default leaves them untouched.
    virtual CGeoPoint GetNearestPointOn(double x, double y, bool *isVertex, int *index) const;
    virtual CGeoPoint GetNearestPointOnInView(const CViewTransform &viewport, double x, double y,
                                              bool *isVertex, int *index) const;
    virtual bool FindNearestSegment(double x, double y, int &index, CGeoPoint &start,
                                    CGeoPoint &end, bool includeSelected) const;
    virtual int GetNearestSegmentIndex(double x, double y) const { return -1; }
    virtual int GetContextMenuPopup() const { return m_contextMenuPopup; }
    virtual void PrepareContextMenu() { }
    virtual bool HasExtraPickLevels() const { return false; }
    // The data tip for the point; the base has none and answers an empty text.
    virtual void get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                                   QString &text);
    virtual bool RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode)
    {
        return false;
    }
    bool RespondsToQuery(const CPickQuery &query);
    virtual int GetNumParts() const { return 0; }
    virtual bool GetPoints(const CViewTransform *viewport, CGeoPointArray &points) const
    {
        return false;
    }
    // The points of one part (0 to GetNumParts() - 1); entities of one part give GetPoints.
    virtual bool GetPartPoints(const CViewTransform *viewport, int /*part*/,
                               CGeoPointArray &points) const
    {
        return GetPoints(viewport, points);
    }
    virtual QBX_Colour GetDrawColor(const CViewTransform *viewport) const { return m_penColor; }
    virtual QString GetLayerName(int part) const;
    virtual bool SelectVertices(int operation, double top, double left, double bottom, double right)
    {
        return false;
    }
    virtual bool MoveSelectedVertices(double dx, double dy) { return false; }
    virtual bool DeselectAllVertices() { return false; }
    virtual int CountSelectedVertices() const { return 0; }
    virtual bool ClearVertexIds() { return false; }
    virtual bool PickInPixelRect(const QBX_PixelRect &rect, CViewTransform &viewport)
    {
        return false;
    }
    virtual bool SelectAtPoint(int selectorIndex, int operation, const QBX_PixelRect &rect,
                               CViewTransform &viewport)
    {
        return false;
    }
    virtual bool HasVertexIds() const { return false; }
    virtual void SelectPickedVertex() { }
    virtual bool InsertVertexNear(int code, double x, double y, double &distance, bool &found)
    {
        return false;
    }
    virtual bool SelectSegments(int operation, double top, double left, double bottom, double right,
                                int regionCode, int segmentFilter)
    {
        return false;
    }
    virtual bool DeselectAllSegments() { return false; }
    virtual int CountSelectedSegments() const { return 0; }
    virtual bool Rotate(double cx, double cy, double angleDegrees) { return false; }
    virtual bool Scale(double cx, double cy, double sx, double sy) { return false; }
    virtual bool Move(double dx, double dy) { return false; }
    virtual bool ContainsPoint(const CViewTransform *viewport, double x, double y,
                               bool edgesInside) const
    {
        return false;
    }
    virtual bool IsInRect(double top, double left, double bottom, double right,
                          const CViewTransform *viewport, const QBX_ViewWindow *window)
    {
        return false;
    }
    virtual bool FillAttributeRecord(CVertexAttributeRecord &record) const;
    virtual void SetOwnerWindow(QBX_ViewWindow *window) { m_ownerWindow = window; }
    virtual QBX_ViewWindow *GetOwnerWindow() const { return m_ownerWindow; }
    // Takes every field of the other entity; subclasses call it first, then copy their own.
    virtual void CopyFrom(const CEntity &other);
    virtual bool SaveGeometry() { return true; }
    virtual bool RestoreGeometry() { return true; }
    virtual bool IsGeometryChanged() const { return false; }
    virtual bool RestoreAndMove(double dx, double dy) { return true; }
    virtual void RecalcExtents() { }

protected:
    // The flag of a selection set; -1 for an id without one.
    static int SelectionFlagIndex(int setId);
    void SetExtents(double left, double top, double right, double bottom);
    bool HasUnsetExtents() const;

    // World extents; top is the larger y. The defaults stand for extents not yet computed.
    double m_left = -DBL_MAX;
    double m_top = DBL_MAX;
    double m_right = DBL_MAX;
    double m_bottom = -DBL_MAX;
    double m_dragOriginX = DBL_MAX;
    double m_dragOriginY = DBL_MAX;

private:
    QString m_name;
    bool m_showVertexNumbers = false;
    bool m_showVertexCoordinates = false;
    bool m_editable = false;
    bool m_verticesLocked = false;
    int m_kind = EntityKind::Entity;
    int m_selectedPenWidth = 1;
    int m_penWidth = 1;
    int m_penStyle = 0;
    int m_selectedPenStyle = 3;
    std::array<bool, kSelectionFlagCount> m_selectionFlags {};
    bool m_visible = true;
    bool m_selectable = true;
    int m_group = kNoGroup;
    int m_extentsClass = ExtentsClass::Both;
    int m_level = kDefaultLevel;
    QBX_Colour m_penColor = 0;
    QBX_Colour m_fillColor = 0;
    QBX_Colour m_selectedColor = 0xFFFFFF;
    int m_contextMenuPopup = kNoContextMenu;
    int m_contextMenuId = 0;
    QBX_ViewWindow *m_ownerWindow = nullptr;
    bool m_active = false;
};
