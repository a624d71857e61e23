// CLumiscopeView: mouse and key input. Messages become interaction events that go to the handler
// of the document's mouse mode; the handlers here are those of the modes the window runs itself
// (zoom, pan, idle, picking and moving a drawing tool's grips, the yield zone). The side buttons
// of the mouse start the animated zoom.
#include "views/results_view.h"
#include "views/results_view_commands.h"

#include "document/lumiscope_doc.h"
#include "geometry/entities/pick_query.h"
#include "resources/string_table.h"
#include "results/results_mesh.h"
#include "tools/material_query.h"
#include "tools/measure.h"
#include "views/results_view_host.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

using namespace resultsview;

namespace {

// Where the grip drag under way began, in pixels (one mouse, one drag at a time).
QPoint g_gripPressPixel;
// Prompts of the window's two-corner modes once the first corner is set.
constexpr int kSecondWindowPointPrompt = 12027;
constexpr int kSecondYieldZonePointPrompt = 12070;
// The side buttons of the mouse, by the number the window gives them.
constexpr int kBackButton = 1;
constexpr int kForwardButton = 2;
// Quantity of a yield line made for every quantity.
constexpr int kAnyDataId = 6010;
const QString kYieldLineLabel = QStringLiteral("Yielded Elements");
// Half the side of the square the snap marker covers, in pixels.
constexpr int kSnapMarkerReach = 23;
// The selection set of the entity whose pop-up is open, and the pop-up's Format command.
constexpr int kContextSelectionSet = 25;
constexpr int kFormatToolCommand = 44154;

int SideButtonOf(Qt::MouseButton button)
{
    if (button == Qt::BackButton)
        return kBackButton;
    if (button == Qt::ForwardButton)
        return kForwardButton;
    return 0;
}

} // namespace

// ---- messages

void CLumiscopeView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
        onCommand(kPreviousStage);
        return;
    case Qt::Key_PageDown:
        onCommand(kNextStage);
        return;
    default:
        break;
    }
    if (const int code = EventCodeOfKey(event->key()))
        DispatchEvent(code, 0, 0, 0);
    QBX_ViewCAD::keyPressEvent(event);
}

void CLumiscopeView::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (const int side = SideButtonOf(event->button())) {
        if (OnSideButtonDown(side, p.x(), p.y())) {
            event->accept();
            return;
        }
    }
    if (event->button() == Qt::LeftButton) {
        if (m_bInContextMenu) {
            EndContextMenu();
            return;
        }
        const int mode = m_pDoc ? m_pDoc->GetMouseMode() : 5010;
        if (m_ViewItems.m_bShowLegend && mode == 5010
            && m_ContourSettings.GetLegendPlacement() == contour::kLegendFloating
            && m_LegendTracker.contains(p)) {
            // The legend frame follows the mouse until the button is released.
            m_draggingLegend = true;
            m_legendDragStart = p;
            m_legendDragFrom = m_LegendTracker;
            return;
        }
        DispatchEvent(kLeftButtonDown, p.x(), p.y(), 0);
        QBX_ViewCAD::mousePressEvent(event);
        FocusCommandBox();
        return;
    }
    if (event->button() == Qt::RightButton) {
        ShowContextMenu(p);
        return;
    }
    QBX_ViewCAD::mousePressEvent(event);
    if (event->button() == Qt::MiddleButton)
        FocusCommandBox();
}

void CLumiscopeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (m_bInContextMenu) {
            EndContextMenu();
            return;
        }
        const QPoint p = event->position().toPoint();
        // A double click on a selected print area opens Page Setup and is no second press.
        if (m_pDoc && m_pDoc->GetMouseMode() == 5009 && OnPrintAreaDoubleClick(p.x(), p.y())) {
            event->accept();
            return;
        }
        DispatchEvent(kLeftButtonDoubleDown, p.x(), p.y(), 0);
    } else if (const int side = SideButtonOf(event->button())) {
        // Not passed on: the widget's default would take the double click for a second press.
        const QPoint p = event->position().toPoint();
        OnSideButtonUp(side, p.x(), p.y());
        event->accept();
        return;
    }
    QBX_ViewCAD::mouseDoubleClickEvent(event);
}

void CLumiscopeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_draggingLegend) {
        m_draggingLegend = false;
        m_LegendTracker
            = m_legendDragFrom.translated(event->position().toPoint() - m_legendDragStart);
        ClampLegendTracker();
        SaveLegendHeight();
        Invalidate(true);
        return;
    }
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        DispatchEvent(kLeftButtonUp, p.x(), p.y(), 0);
    else if (const int side = SideButtonOf(event->button()))
        OnSideButtonUp(side, p.x(), p.y());
    QBX_ViewCAD::mouseReleaseEvent(event);
}

void CLumiscopeView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (m_draggingLegend) {
        m_LegendTracker = m_legendDragFrom.translated(p - m_legendDragStart);
        Invalidate(true);
        return;
    }
    const bool pointInput = IsPointInputMode();
    if (pointInput)
        RepaintSnapMarker();
    ResetCursorPoint();
    if (m_pTransform->IsValid()) {
        SetCursorPoint(GetSnappedPoint(p.x(), p.y()));
        const int mode = m_pDoc ? m_pDoc->GetMouseMode() : 5010;
        const QPointF shown = mode == 5010 ? m_pTransform->ScreenToWorldPoint(p) : m_ptCursor;
        if (m_pHost)
            m_pHost->SetCursorCoordinates(shown.x(), shown.y());
        if (pointInput)
            RepaintSnapMarker();
    }
    DispatchEvent(kMouseMove, p.x(), p.y(), 0);
    QBX_ViewCAD::mouseMoveEvent(event);
    ResetCursorPoint();
}

void CLumiscopeView::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (m_pHost && m_pHost->IsInPrintPreview())
        return;
    const int mode = m_pDoc ? m_pDoc->GetMouseMode() : 5010;
    if (mode == 42 || mode == 43 || mode == 5072)
        return;
    const QPoint p = event->position().toPoint();
    m_pTransform->ZoomByWheel(*this, 0, event->angleDelta().y(), p.x(), p.y());
    m_bWheelZoomed = true;
    Invalidate(true);
}

void CLumiscopeView::EndContextMenu()
{
    m_bInContextMenu = false;
    FocusCommandBox();
}

void CLumiscopeView::OnCommandBoxKey(int code)
{
    DispatchEvent(code, 0, 0, 0);
}

void CLumiscopeView::OnShiftKey(bool down)
{
    if (m_pDoc)
        m_pDoc->SetNewToolOption(down);
}

void CLumiscopeView::RepaintSnapMarker()
{
    if (!m_pDoc)
        return;
    const CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    if (entities.GetSnapMarkerKind() == 0 || entities.GetSnapMarkerWindow() != this)
        return;
    const CGeoPoint marker = entities.GetSnapMarkerPoint();
    const QPoint centre = m_pTransform->WorldToScreen(marker.x, marker.y);
    // The marker is drawn over the scene picture: only its square is painted again.
    update(QRect(centre - QPoint(kSnapMarkerReach, kSnapMarkerReach),
                 QSize(2 * kSnapMarkerReach + 1, 2 * kSnapMarkerReach + 1)));
}

void CLumiscopeView::OnMouseHover(QPoint pos)
{
    if (!m_pDoc || !IsPointEntryMode(m_pDoc->GetMouseMode()))
        return;
    const int mode = m_pDoc->GetMouseMode();
    const CEntity *edited = nullptr;
    if (mode == 5008 || mode == 5009)
        edited = m_pDoc->GetSelectedTool();
    else if (mode == 5014 || mode == 5069 || mode == 5077 || mode == 5083)
        edited = m_pDoc->GetPendingQuery();
    // Mesh nodes are offered only while the mesh is drawn.
    const CEntity *mesh = m_DisplaySettings.m_elements ? nullptr : GetResultsMesh();
    if (m_pDoc->GetEntityManagerObject().UpdateObjectSnapMarker(*m_pTransform, pos, edited, mesh))
        Invalidate(true);
}

void CLumiscopeView::OnToolChanged(CEntity *tool)
{
    auto *measure = dynamic_cast<CMeasure *>(tool);
    if (!measure)
        return;
    if (measure->GetToolKind() == CMeasure::kTextBox)
        RefreshDynamicText(true);
}

// ---- dispatch

void CLumiscopeView::DispatchEvent(int code, int x, int y, int flags)
{
    Q_UNUSED(flags);
    // A typed point belongs to the one event that read it (an event sent while another is
    // handled leaves the outer one's point alone).
    struct TypedPointScope
    {
        bool &typed;
        QPointF &point;
        const bool outerTyped = typed;
        const QPointF outerPoint = point;
        ~TypedPointScope()
        {
            typed = outerTyped;
            point = outerPoint;
        }
    } scope {m_bTypedPoint, m_typedPoint};
    m_bTypedPoint = false;
    const int mode = m_pDoc ? m_pDoc->GetMouseMode() : 5010;
    switch (mode) {
    case 42:
        if (m_pTransform->HandleZoomByMouse(code, *this, x, y) && m_pDoc)
            m_pDoc->SetMouseMode(5010);
        Invalidate(true);
        return;
    case 43:
        OnZoomWindowEvent(code, x, y);
        return;
    case 44:
        if (m_pTransform->HandlePanEvent(code, *this, x, y))
            RestoreMouseModeAfterPan();
        Invalidate(true);
        return;
    case 5008:
        OnGripDragEvent(code, x, y);
        return;
    case 5009:
        OnToolSelectedEvent(code, x, y);
        return;
    case 5010:
        OnIdleEvent(code, x, y);
        return;
    case 5072:
        OnYieldZoneEvent(code, x, y);
        return;
    case mousemode::kShowCoordinates:
        if (m_pHost)
            m_pHost->PassCoordinatesPick(this, code, x, y);
        return;
    default:
        if (OnToolPlacementEvent(mode, code, x, y))
            return;
        if (!DispatchQueryEvent(mode, code, x, y))
            resultsview::RunAddedModeEvent(*this, mode, code, x, y);
        return;
    }
}

bool CLumiscopeView::HasModeHandler(int mode)
{
    // The modes DispatchEvent hands to a handler.
    switch (mode) {
    case 42:
    case 43:
    case 44:
    case 5008:
    case 5009:
    case 5010:
    case 5072:
        return true;
    default:
        return HasQueryModeHandler(mode) || resultsview::AddedHandlerTakesMode(mode);
    }
}

void CLumiscopeView::RestoreMouseModeAfterPan()
{
    if (!m_pDoc)
        return;
    if (m_pDoc->HasSavedMouseMode())
        m_pDoc->RestoreSavedMouseMode();
    else
        m_pDoc->SetMouseMode(5010);
}

bool CLumiscopeView::TypedPointToPixel(int &x, int &y)
{
    double wx = 0.0;
    double wy = 0.0;
    if (!m_pHost || !m_pHost->ParseCoordinates(wx, wy))
        return false;
    const QPoint pixel = m_pTransform->WorldToScreen(wx, wy);
    x = pixel.x();
    y = pixel.y();
    m_typedPoint = QPointF(wx, wy);
    m_bTypedPoint = true;
    return true;
}

void CLumiscopeView::OnZoomWindowEvent(int code, int x, int y)
{
    if (code == kEnterKey && !TypedPointToPixel(x, y))
        return;
    if (m_pTransform->HandleZoomWindowEvent(code, *this, x, y, GetRulerMargins())) {
        if (m_pDoc)
            m_pDoc->SetMouseMode(5010);
    } else if (m_pTransform->IsZoomWindowActive() && (code == kEnterKey || code == kLeftButtonDown)
               && m_pHost) {
        m_pHost->SetPromptText(LoadResourceString(kSecondWindowPointPrompt));
    }
    Invalidate(true);
}

void CLumiscopeView::OnYieldZoneEvent(int code, int x, int y)
{
    if (!m_pDoc)
        return;
    if (code == kEscapeKey) {
        m_pTransform->HandleZoomWindowEvent(kEscapeKey, *this, 0, 0);
        m_pDoc->SetMouseMode(5010);
        Invalidate(true);
        return;
    }
    if (code != kEnterKey && code != kLeftButtonDown && code != kMouseMove)
        return;
    if (code == kEnterKey && !TypedPointToPixel(x, y))
        return;
    CResultsMesh *mesh = GetResultsMesh();
    const bool secondCorner = code != kMouseMove && m_pTransform->IsZoomWindowActive() && mesh;
    if (!secondCorner) {
        const bool first = !m_pTransform->IsZoomWindowActive();
        m_pTransform->HandleZoomWindowEvent(code, *this, x, y, GetRulerMargins());
        if (first && m_pTransform->IsZoomWindowActive()) {
            // A typed corner is kept as typed.
            if (m_bTypedPoint)
                m_pTransform->SetZoomWindowAnchor(m_typedPoint);
            if (m_pHost)
                m_pHost->SetPromptText(LoadResourceString(kSecondYieldZonePointPrompt));
        }
        return;
    }
    const QPointF corner1 = m_pTransform->GetZoomWindowAnchor();
    const QPointF corner2 = m_bTypedPoint ? m_typedPoint : m_pTransform->ScreenToWorld(x, y);
    QString label = kYieldLineLabel;
    const QString caption = GetStageCaption();
    if (!caption.isEmpty())
        label += QLatin1Char('\n') + caption;
    m_pTransform->HandleZoomWindowEvent(kEscapeKey, *this, 0, 0);

    CIsoLineDialogValues values;
    values.yieldLine = true;
    values.quantityTitle = GetDataTitle(m_nDataType);
    if (m_pHost && m_pHost->RunAddIsoLineDialog(this, values)) {
        // The line is traced in this window's result set.
        PrepareContourData(nullptr);
        if (mesh->AddYieldLine(corner1, corner2, values.allDataTypes ? kAnyDataId : m_nDataType,
                               label, values.colour, values.allStages ? -1 : m_nStage - 1))
            SetLinesModified();
        m_pDoc->UpdateAllViews(nullptr, 0);
    }
    m_pDoc->SetMouseMode(5010);
    Invalidate(true);
}

// ---- picking and editing drawing tools

CEntity *CLumiscopeView::PickEntityAt(int x, int y)
{
    if (!m_pDoc)
        return nullptr;
    CPickQuery query;
    query.point = QPoint(x, y);
    query.viewport = m_pTransform;
    query.code = CEntityManager::kQueryEdit;
    query.window = this;
    query.groupFilter = kNoGroup;
    return m_pDoc->GetEntityManagerObject().PickAt(query) ? query.entity : nullptr;
}

void CLumiscopeView::SelectTool(CEntity *entity)
{
    entity->SetActive(true);
    m_pDoc->SetSelectedTool(entity);
    // A drawing tool picked in a window belongs to it from then on.
    if (auto *tool = dynamic_cast<CMeasure *>(entity))
        tool->SetOwner(this);
}

void CLumiscopeView::OnIdleEvent(int code, int x, int y)
{
    switch (code) {
    case kEscapeKey:
        if (m_bAnimating)
            ToggleAnimation(false);
        return;
    case kLeftButtonDown: {
        if (!m_pDoc)
            return;
        const bool wasActive = m_pDoc->GetEntityManagerObject().DeactivateAll();
        CEntity *entity = PickEntityAt(x, y);
        if (!entity || !entity->IsEditable()) {
            if (wasActive)
                Invalidate(true);
            return;
        }
        SelectTool(entity);
        Invalidate(true);
        m_pDoc->SetMouseMode(5009);
        return;
    }
    default:
        return;
    }
}

void CLumiscopeView::OnToolSelectedEvent(int code, int x, int y)
{
    if (!m_pDoc)
        return;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    switch (code) {
    case kDelKey:
        DeleteActiveTools();
        m_pDoc->SetMouseMode(5010);
        Invalidate(true);
        return;
    case kEscapeKey:
        m_pDoc->SetMouseMode(5010);
        return;
    case kLeftButtonDown: {
        CEntity *entity = PickEntityAt(x, y);
        if (!entity) {
            m_pDoc->SetMouseMode(5010);
            return;
        }
        if (entity->IsActive()) {
            StartGripDrag(*entity, x, y);
            return;
        }
        if (entities.DeactivateAll())
            Invalidate(true);
        if (entity->IsEditable()) {
            SelectTool(entity);
            Invalidate(true);
        }
        return;
    }
    case kLeftButtonDoubleDown:
        FormatToolAt(x, y);
        return;
    case kMouseMove:
        RefreshCursor();
        entities.TrackHover(this, QPoint(x, y), false);
        return;
    default:
        return;
    }
}

void CLumiscopeView::FormatToolAt(int x, int y)
{
    // A double click formats a drawing tool (a page break has no format) through the pop-up's
    // command, as if the tool's pop-up were open.
    auto *tool = dynamic_cast<CMeasure *>(PickEntityAt(x, y));
    if (!m_pDoc || !tool || tool->GetToolKind() == CMeasure::kPageBreak)
        return;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    entities.ClearSelectionSet(kContextSelectionSet);
    tool->AddToSelectionSet(kContextSelectionSet);
    resultsview::RunAddedCommand(*this, kFormatToolCommand);
    entities.ClearSelectionSet(kContextSelectionSet);
}

void CLumiscopeView::StartGripDrag(CEntity &entity, int x, int y)
{
    // A tool whose vertices are locked, or a click beside its grips, starts nothing.
    if (entity.GetVerticesLocked() || !entity.HitTest(*m_pTransform, QPoint(x, y)))
        return;
    m_pDoc->SetSelectedTool(&entity);
    const QPointF world = m_pTransform->ScreenToWorldPoint(QPoint(x, y));
    m_pDoc->SetSelectedToolDragOrigin(CGeoPoint(world.x(), world.y()));
    m_pDoc->SaveSelectedToolGeometry();
    m_pDoc->SetMouseMode(5008);
    // Snapping at the grip puts the snap marker there.
    GetSnappedPoint(x, y);
    // The tools count as changed once the grip moves: a click (or the first click of the double
    // click that formats the tool) changes nothing.
    g_gripPressPixel = QPoint(x, y);
    m_pDoc->GetEntityManagerObject().NotifyEntityChanged(&entity);
    RefreshCursor();
    Invalidate(true);
}

void CLumiscopeView::OnGripDragEvent(int code, int x, int y)
{
    if (!m_pDoc)
        return;
    CEntity *tool = m_pDoc->GetSelectedTool();
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    auto dragTo = [&](const CGeoPoint &point) {
        if (code == kEnterKey || QPoint(x, y) != g_gripPressPixel)
            SetToolsModified(true, true);
        if (tool)
            entities.NotifyEntityChanged(tool);
        m_pDoc->DragSelectedTool(point);
        OnToolChanged(tool);
        if (tool)
            entities.NotifyEntityChanged(tool);
    };
    auto endEdit = [&] {
        m_pDoc->SetSelectedTool(nullptr);
        entities.DeactivateAll();
        m_pDoc->SetMouseMode(5010);
        Invalidate(true);
    };
    switch (code) {
    case kEscapeKey:
        m_pDoc->RestoreSelectedToolGeometry();
        OnToolChanged(tool);
        endEdit();
        return;
    case kEnterKey: {
        // The grip goes to the typed coordinates; without a readable pair nothing happens.
        double wx = 0.0;
        double wy = 0.0;
        if (!m_pHost || !m_pHost->ParseCoordinates(wx, wy))
            return;
        dragTo(CGeoPoint(wx, wy));
        endEdit();
        return;
    }
    case kLeftButtonDown:
        dragTo(GetSnappedPoint(x, y));
        endEdit();
        return;
    case kLeftButtonUp:
        dragTo(GetSnappedPoint(x, y));
        entities.ClearSnapMarker();
        m_pDoc->SetMouseMode(5012);
        RefreshCursor();
        Invalidate(true);
        return;
    case kMouseMove:
        if (tool)
            dragTo(GetSnappedPoint(x, y));
        return;
    default:
        return;
    }
}

int CLumiscopeView::DeleteActiveTools()
{
    if (!m_pDoc)
        return 0;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    std::vector<CEntity *> active;
    for (int i = 0; i < entities.GetEntityCount(); ++i) {
        CEntity *entity = entities.GetEntity(i);
        if (entity->GetKind() == CMeasure::kToolEntityKind && entity->IsActive()
            && entity != m_pDoc->GetNewTool())
            active.push_back(entity);
    }
    for (CEntity *entity : active) {
        if (m_pDoc->GetSelectedTool() == entity)
            m_pDoc->SetSelectedTool(nullptr);
        entities.DeleteEntity(entity, false);
    }
    if (!active.empty()) {
        SetToolsModified(true, true);
        m_pDoc->UpdateAllViews(this, 0);
    }
    return int(active.size());
}
