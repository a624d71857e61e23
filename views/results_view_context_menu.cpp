// CLumiscopeView: the right-click pop-up. What the user is doing (the document's mouse mode) or
// what lies under the mouse (the legend, the ruler, the stress block, an entity) chooses one of
// the pop-ups of the context menu resource; the pop-up's items take their states from the
// command handlers before it shows, and the chosen command goes the way of every command.
#include "views/results_view.h"

#include "display/ent_legend.h"
#include "display/ent_stress_block.h"
#include "document/lumiscope_doc.h"
#include "framework/app/app.h"
#include "framework/app/command_ui.h"
#include "geometry/entities/entity_codes.h"
#include "geometry/manager/entity_manager.h"
#include "resources/command_table.h"
#include "results/result_line.h"
#include "results/results_mesh.h"
#include "views/results_view_host.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>

using namespace resultsview;

namespace {

constexpr int kContextMenuResource = 6011;
// The toolbars whose button pictures the pop-ups show beside the commands they share.
const std::vector<int> kImageToolBars = {6014, 6006, 6009, 6028, 6033};

// The entity kinds a right click highlights while their pop-up is open: boundaries, bolts,
// discharge sections, strength-reduction zones, queries and drawing tools.
bool IsHighlightedKind(int kind)
{
    return (kind >= 1002 && kind <= 1007) || kind == 1010 || kind == 1025 || kind == 1026
        || kind == 6047;
}
constexpr int kResultsMeshKind = 1009;

// The pop-up of the view's own context menu resource at the position; null when there is none.
QMenu *PopupAt(QMenu *menu, int index)
{
    if (!menu || index < 0 || index >= menu->actions().size())
        return nullptr;
    return menu->actions()[index]->menu();
}

} // namespace

int resultsview::ModePopupOf(int mode)
{
    switch (mode) {
    case 42:
    case 44:
        return kZoomToolsPopup;
    case 43:
    case 5049:
    case 5063:
    case 5064:
    case 5065:
    case 5066:
    case 5072:
        return kZoomWindowPopup;
    case 5014:
    case 5069:
    case 5077:
    case 5083:
        return kExDrawingPopup;
    case 5015:
    case 5023:
    case 5053:
    case 5070:
    case 5071:
    case 5078:
    case 5081:
    case 5084:
        return kDeletingPopup;
    case 5016:
    case 5017:
    case 5018:
        return kGraphingPopup;
    case 5020:
        return kQueryGraphingPopup;
    case 5024:
        return kWriteQueryPopup;
    case 5079:
        return kToggleShowValuesPopup;
    default:
        // The slope modes 5050 to 5052 have pop-ups of their own only with slope-stability
        // results, which a model of this program never has.
        return kDrawingPopup;
    }
}

// The view's side of the entity manager's pop-up search: the pop-ups of the loaded menu.
class CLumiscopeView::CContextPopupHost : public CContextMenuHost
{
public:
    explicit CContextPopupHost(CLumiscopeView &view)
        : m_view(view)
    {
    }
    bool HasPopup(int menuId, int popupIndex) override
    {
        return menuId == kContextMenuResource && PopupAt(m_view.m_ContextMenu.get(), popupIndex);
    }
    void TrackPopup(int, int, CEntity *, QPoint, QBX_ViewWindow *) override { }

private:
    CLumiscopeView &m_view;
};

int CLumiscopeView::OverlayPopupAt(QPoint pos) const
{
    if (!m_pDoc)
        return -1;
    if (m_bAnimating)
        return kZoomWindowPopup;
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    if (m_ViewItems.m_bShowStressBlock) {
        for (int i = 0; i < entities.GetEntityCount(); ++i) {
            const auto *block = dynamic_cast<const CEnt_StressBlock *>(entities.GetEntity(i));
            if (block
                && block->GetBlockRect(*this, *m_pTransform).Normalized().ToQRect().contains(pos))
                return kStressBlockPopup;
        }
    }
    if (CEnt_Legend *legend = m_pDoc->GetLegend(); legend && m_ViewItems.m_bShowLegend) {
        const QMargins ruler = GetRulerMargins();
        legend->SetClientArea(0, 0, width(), height(), ruler.left(), ruler.bottom());
        if (legend->GetScreenRect(*this).Normalized().ToQRect().contains(pos))
            return kLegendOverlayPopup;
    }
    if (m_pDoc->GetAxis() && m_ViewItems.m_bShowAxes) {
        const QMargins ruler = GetRulerMargins();
        if (pos.x() <= ruler.left() || pos.y() >= height() - ruler.bottom())
            return kRulerOverlayPopup;
    }
    return -1;
}

void CLumiscopeView::ShowContextMenu(QPoint pos)
{
    if (!m_pDoc || !QBX_App::GetApp())
        return;
    m_ContextMenu = QBX_App::GetApp()->LoadMenu(kContextMenuResource);
    if (!m_ContextMenu)
        return;
    const int mode = m_pDoc->GetMouseMode();
    int popup = -1;
    if (mode == 5009 || mode == 5010 || mode == 5086) {
        const int overlay = OverlayPopupAt(pos);
        if (overlay < 0) {
            ShowEntityContextMenu(pos);
            return;
        }
        popup = mode == 5010 ? overlay : kDrawingPopup;
    } else {
        popup = ModePopupOf(mode);
    }
    QMenu *menu = PopupAt(m_ContextMenu.get(), popup);
    if (!menu)
        return;
    m_ptContextMenu = m_pTransform->ScreenToWorldPoint(pos);
    AddMenuImages(*menu);
    m_nShownPopup = popup;
    TrackContextMenu(*menu, mapToGlobal(pos));
    m_nShownPopup = -1;
}

void CLumiscopeView::ShowEntityContextMenu(QPoint pos)
{
    m_ptContextMenu = m_pTransform->ScreenToWorldPoint(pos);
    CEntityManager &entities = m_pDoc->GetEntityManagerObject();
    CContextPopupHost host(*this);
    CContextMenuRequest request;
    request.point = pos;
    request.window = this;
    request.viewport = m_pTransform;
    request.host = &host;
    request.handBack = true;
    const int mode = m_pDoc->GetMouseMode();
    if (!entities.ShowContextMenu(request)) {
        if (mode == 5009)
            m_pDoc->SetMouseMode(5010);
        return;
    }
    QMenu *menu = request.chosenMenuId == kContextMenuResource
        ? PopupAt(m_ContextMenu.get(), request.chosenPopupIndex)
        : nullptr;
    if (!menu)
        return;
    CEntity *entity = request.entity;
    AddMenuImages(*menu);
    bool activated = false;
    bool highlighted = false;
    if (entity) {
        entity->PrepareContextMenu();
        if (mode == 5009) {
            if (entity->IsEditable() && m_pDoc->GetSelectedTool() != entity) {
                entities.DeactivateAll();
                m_pDoc->SetSelectedTool(entity);
                entity->SetActive(true);
                activated = true;
                Invalidate(true);
            }
        } else if (mode == 5010) {
            if (entity->IsEditable()) {
                entity->SetActive(true);
                activated = true;
                Invalidate(true);
            } else if (IsHighlightedKind(entity->GetKind())) {
                entities.SetInSelectionSet(entity, SelectionSet::User, true);
                highlighted = true;
                entities.NotifyEntityChanged(entity);
            } else if (entity->GetKind() == kResultsMeshKind) {
                if (CResultsMesh *mesh = GetResultsMesh(); mesh && mesh == entity) {
                    mesh->SelectPickedLines();
                    entities.NotifyEntityChanged(mesh);
                }
            }
        }
    } else if (mode == 5009) {
        m_pDoc->SetMouseMode(5010);
    }
    SetContextMenuEntities(entity, nullptr);
    PrepareContextMenu(*menu);
    PrepareSlopeContextMenu(*menu, entity);
    TrackContextMenu(*menu, mapToGlobal(pos), entity);
    // The command chosen may have deleted the item (Delete Query, Delete tool).
    if (entity && !entities.Contains(entity))
        entity = nullptr;
    if (activated) {
        entities.DeactivateAll();
        if (CEntity *tool = m_pDoc->GetSelectedTool())
            entities.NotifyEntityChanged(tool);
        Invalidate(true);
    }
    if (highlighted && entity) {
        entities.SetInSelectionSet(entity, SelectionSet::User, false);
        entities.NotifyEntityChanged(entity);
    }
    if (CResultsMesh *mesh = GetResultsMesh())
        if (mesh->SelectResultLines(false, CResultLine::AnyKind))
            entities.NotifyEntityChanged(mesh);
}

void CLumiscopeView::UpdateContextMenuItems(QMenu &menu)
{
    for (QAction *action : menu.actions()) {
        if (QMenu *sub = action->menu()) {
            UpdateContextMenuItems(*sub);
            continue;
        }
        const int id = CommandIdOfAction(action);
        if (id == 0)
            continue;
        QBX_CommandUI command;
        command.id = id;
        bool answered = updateCommand(command);
        if (!answered && m_pDoc)
            answered = m_pDoc->updateCommand(command);
        if (!answered && QBX_App::GetApp())
            answered = QBX_App::GetApp()->updateCommand(command);
        // A command no handler answers for is not built here: it stays greyed.
        action->setEnabled(answered && command.enabled);
        if (command.checkable) {
            action->setCheckable(true);
            action->setChecked(command.checked);
        }
        if (command.textSet)
            action->setText(command.text);
    }
}

bool CLumiscopeView::TrackContextMenu(QMenu &popup, QPoint globalPos, CEntity *entity)
{
    m_bInContextMenu = true;
    if (m_pDoc)
        m_pDoc->GetEntityManagerObject().ClearSnapMarker();
    setCursor(Qt::ArrowCursor);
    UpdateContextMenuItems(popup);
    int command = 0;
    if (!popup.actions().isEmpty()) {
        QAction *chosen = popup.exec(globalPos);
        command = chosen && chosen->isEnabled() ? CommandIdOfAction(chosen) : 0;
    }
    SetContextMenuEntities(nullptr, entity);
    if (command != 0)
        RouteCommand(command);
    SetContextMenuEntities(nullptr, nullptr);
    m_bInContextMenu = false;
    RefreshCursor();
    return true;
}

void CLumiscopeView::AddMenuImages(QMenu &menu)
{
    if (m_pHost)
        m_pHost->AddToolBarImages(menu, kImageToolBars);
}

void CLumiscopeView::contextMenuEvent(QContextMenuEvent *event)
{
    // The right button's press has shown the pop-up already; the menu key shows it where the
    // mouse is.
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    ShowContextMenu(mapFromGlobal(QCursor::pos()));
}
