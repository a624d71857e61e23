// The entity manager as the framework document and its CAD views see it.
#include "geometry/manager/entity_manager.h"

#include "framework/app/doc.h"
#include "geometry/algorithms/extents_accumulator.h"
#include "geometry/manager/temp_selection_set.h"

#include <cstdint>

namespace {

// A single function-local maker, shared by every manager, created on first use.
CEntityManager::ToolEntityMaker &ToolEntityMakerSlot()
{
    static CEntityManager::ToolEntityMaker maker;
    return maker;
}

} // namespace

void CEntityManager::UpdateDocumentViews(CEntity *hint)
{
    // The hint entity is passed to the views both as the integer hint and as the hint object.
    m_document->UpdateAllViews(nullptr, long(reinterpret_cast<std::intptr_t>(hint)), hint);
}

void CEntityManager::SetToolEntityMaker(ToolEntityMaker maker)
{
    ToolEntityMakerSlot() = std::move(maker);
}

QBX_ToolEntityInterface *CEntityManager::AddToolEntity(int level)
{
    const ToolEntityMaker &maker = ToolEntityMakerSlot();
    // With no maker set, or if the maker returns no entity or no point interface, no tool entity
    // is added.
    if (!maker)
        return nullptr;
    ToolEntityParts parts = maker();
    if (!parts.entity || !parts.points)
        return nullptr;
    // The level is set before the entity is handed over, since the manager owns it from then on
    // and only the point interface goes back to the caller.
    parts.entity->SetLevel(level);
    AddEntity(std::move(parts.entity), true);
    return parts.points;
}

void CEntityManager::DeleteListEntities(int list)
{
    // An index that is not a valid list deletes nothing.
    if (!IsListIndex(list))
        return;
    CTempSelectionSet scratch;
    // With a free scratch set, the whole list is selected into it and deleted in one call.
    if (scratch.IsValid()) {
        SelectListIntoSet(list, scratch.GetId());
        DeleteSelected(scratch.GetId(), true);
        return;
    }
    // Every scratch set is lent out: one entity at a time, the last first.
    const std::vector<CEntity *> entities = m_lists[std::size_t(list)];
    for (auto it = entities.rbegin(); it != entities.rend(); ++it)
        DeleteEntity(*it, true);
}

void CEntityManager::SetListSelectable(int list, bool selectable)
{
    for (CEntity *entity : GetList(list))
        entity->SetSelectable(selectable);
}

QString CEntityManager::DataTipAt(double x, double y, CViewTransform &transform, int level)
{
    QString text;
    CEntity *entity = nullptr;
    // Coordinates are truncated to whole pixels; when there is no tip, the result is an empty
    // string.
    if (!DataTipAt(int(x), int(y), transform, text, entity, transform.GetWindow(), level))
        return {};
    return text;
}

CEntity *CEntityManager::PickAt(double x, double y, CViewTransform &transform, int query, int level)
{
    CPickQuery pick;
    pick.point = QPoint(int(x), int(y));
    pick.viewport = &transform;
    pick.code = query;
    pick.window = transform.GetWindow();
    // The level argument is used as the pick's group filter.
    pick.groupFilter = level;
    return PickAt(pick) ? pick.entity : nullptr;
}

bool CEntityManager::GetContextMenuId(CEntity *entity, int &menuId, int &popupIndex) const
{
    if (!entity)
        return false;
    // The outputs are written even when the result is false; success needs a nonzero menu id and a
    // popup index other than -1.
    menuId = entity->GetContextMenuId();
    popupIndex = entity->GetContextMenuPopup();
    return menuId != 0 && popupIndex != -1;
}

bool CEntityManager::IsInSelectionSet(CEntity *entity, int set) const
{
    // A null entity or an invalid set id counts as not in the set.
    return entity && IsValidSetId(set) && entity->IsInSelectionSet(set);
}

void CEntityManager::SetInSelectionSet(CEntity *entity, int set, bool in)
{
    if (!entity || !IsValidSetId(set))
        return;
    if (in)
        entity->AddToSelectionSet(set);
    else
        entity->RemoveFromSelectionSet(set);
}

bool CEntityManager::GetExtents(QRectF &world) const
{
    CExtentsAccumulator accumulator;
    for (const auto &entity : Entities())
        if (entity->IsVisible() && entity->IsSelectable())
            entity->AddToExtents(accumulator);
    double left, top, right, bottom;
    accumulator.GetExtents(left, top, right, bottom);
    // The accumulator leaves an edge at plus or minus DBL_MAX when no entity added to it, and each
    // such edge gets a default on its own: with no visible entities the extents become the box
    // from (0, 0) to (20, 20).
    const auto unset = [](double v) { return v == DBL_MAX || v == -DBL_MAX; };
    const double x0 = unset(left) ? 0.0 : left;
    const double y1 = unset(top) ? 20.0 : top;
    const double x1 = unset(right) ? 20.0 : right;
    const double y0 = unset(bottom) ? 0.0 : bottom;
    world = QRectF(QPointF(x0, y0), QPointF(x1, y1));
    // Always succeeds, since every unset edge has a default.
    return true;
}

std::vector<QBX_SectionEntity *> CEntityManager::GetTools()
{
    const std::vector<CEntity *> &list = GetList(kToolsList);
    // Each entity pointer is converted to the section entity interface.
    return {list.begin(), list.end()};
}

void CEntityManager::AddTool(std::unique_ptr<QBX_SectionEntity> tool)
{
    auto *entity = dynamic_cast<CEntity *>(tool.get());
    // A tool that is not an entity is not added, and the unique_ptr destroys it on return.
    if (!entity)
        return;
    // Ownership passes from the released pointer to the new unique_ptr, so the tool is owned
    // exactly once.
    tool.release();
    AddEntity(std::unique_ptr<CEntity>(entity), false);
}
