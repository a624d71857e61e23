// What the framework's document and CAD view ask of a document's entity container, on top of what
// the interaction states ask (QBX_EntityManagerInterface). The entity classes and their manager
// live in the geometry layer above the framework; the manager derives from this class (or is
// adapted to it), and the document that owns the manager hands it to the framework with
// QBX_Doc::SetEntityManager. Entities pass through the framework as opaque pointers only.
#pragma once

#include "framework/view/interaction_services.h"

#include <QRectF>
#include <QString>

#include <cstdint>

class CBackBuffer;
class CEntity;
class CViewTransform;
class QBX_Doc;
class QPainter;

class QBX_EntityManagerBase : public QBX_EntityManagerInterface
{
public:
    // Drawing aids and their actions.
    enum : int {
        kAidSnap = 160,
        kAidOrtho = 161,
        kAidObjectSnap = 162,
        kAidGrid = 173,
        kAidDataTips = 174,
        kActionOn = 170,
        kActionOff = 171,
        kActionToggle = 172,
    };
    // Grid states.
    enum : int { kGridShown = 73, kGridHidden = 74, kGridToggle = 75 };
    // Grid styles.
    enum : int { kGridLines = 8, kGridDots = 9, kGridCrosses = 10 };
    // Data-tip modes.
    enum : int { kDataTipsMax = 118, kDataTipsMin = 117, kDataTipsOff = 116, kDataTipsValue = 119 };
    // Snap modes.
    enum : int {
        kSnapNothing = 29,
        kSnapGrid = 30,
        kSnapVertex = 31,
        kSnapStep = 32,
        kSnapMega = 33
    };
    // Levels, queries and selection sets used by the framework.
    enum : int {
        kAnyLevel = 21,
        kQueryContextMenu = 111,
        kContextSelectionSet = 24,
        kToolEntityLevel = 3000,
        kToolsList = 0,
    };

    static int ActionFromFlag(bool on) { return on ? kActionOn : kActionOff; }

    ~QBX_EntityManagerBase() override = default;

    // Set-up by the document.
    virtual void SetDocument(QBX_Doc *document) = 0;
    virtual void SetSettingsKey(const QString &key) = 0;
    virtual void SetTwoStateSnap(bool on) = 0;
    virtual void SetAutoSort(bool on) = 0;
    virtual void SetActiveBackBuffer(CBackBuffer *buffer) = 0;
    virtual void SetMaintenanceTips(bool on) = 0;
    virtual void SetMarkerLevel(int level) = 0;
    virtual void SetTrackingLevel(int level) = 0;
    virtual void SetListKind(int list, int kind) = 0;

    // Drawing aids, grid and snap.
    virtual void SetDrawingAid(int aid, int action, bool save) = 0;
    virtual bool IsDrawingAidOn(int aid) const = 0;
    virtual void LoadDrawingAidState(int aid) = 0;
    virtual void SetSnapMode(int mode) = 0;
    virtual void SetGridState(int state, bool save) = 0;
    virtual int GetGridState() const = 0;
    virtual void SetGridSpacing(double x, double y) = 0;
    virtual void GetGridSpacing(double &x, double &y) const = 0;
    virtual void SetGridColour(std::uint32_t colour) = 0;
    virtual std::uint32_t GetGridColour() const = 0;
    virtual void SetGridStyle(long style) = 0;
    virtual long GetGridStyle() const = 0;

    // Entities and lists.
    // Makes the entity that shows a drawing tool being added, adds it at the level with
    // notification and returns it (owned by the manager); null when there is none.
    virtual QBX_ToolEntityInterface *AddToolEntity(int level) = 0;
    virtual void DeleteAllEntities() = 0;
    virtual int GetListCount(int list) const = 0;
    // Deletes every entity of the list, telling the views.
    virtual void DeleteListEntities(int list) = 0;
    virtual void SetListSelectable(int list, bool selectable) = 0;
    virtual void RebuildAllLists() = 0;

    // Views.
    virtual void Draw(QPainter &painter, CViewTransform &transform) = 0;
    virtual bool IsBackBufferStale() const = 0;
    virtual int GetDataTipMode() const = 0;
    virtual int SetDataTipMode(int mode, bool save) = 0; // returns the previous mode
    // The data tip of the entity at a client point; empty when none (or data tips are off).
    virtual QString DataTipAt(double x, double y, CViewTransform &transform, int level) = 0;
    virtual CEntity *PickAt(double x, double y, CViewTransform &transform, int query, int level)
        = 0;
    // The context menu of an entity: menu resource id and popup index; false when it has none.
    virtual bool GetContextMenuId(CEntity *entity, int &menuId, int &popupIndex) const = 0;
    virtual bool IsInSelectionSet(CEntity *entity, int set) const = 0;
    virtual void SetInSelectionSet(CEntity *entity, int set, bool in) = 0;
    // The world extents of the entities; false when there are none.
    virtual bool GetExtents(QRectF &world) const = 0;
};
