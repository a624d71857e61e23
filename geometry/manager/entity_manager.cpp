/*
 * Keeps the document's entities in an owning array ordered by level, then kind. Beside the array
 * it keeps up to 50 raw-pointer entity lists and one selection-walk cursor for each valid set id.
 * Every read of the array goes through Entities(), which first sorts and merges any entities added
 * with auto-sort on, so indices, lists and cursors all see the settled order. Adding or removing
 * an entity updates the filtered lists and, for a multi-level entity, rebuilds the extra-level
 * records. When asked, it also tells the document's views through NotifyEntityChanged. Deletions
 * and selection calls clear the walk cursors of the sets they touch.
 */
#include "geometry/manager/entity_manager.h"

#include "framework/view/view_transform.h"
#include "geometry/algorithms/extents_accumulator.h"
#include "geometry/manager/client_painter.h"
#include "geometry/manager/entity_selector.h"

#include <algorithm>
#include <unordered_set>

namespace {

// This is the drawing-order key. Two entities with equal level and kind compare as equivalent, so
// the stable sorts keep their existing order.
bool SortsBefore(const CEntity &a, const CEntity &b)
{
    if (a.GetLevel() != b.GetLevel())
        return a.GetLevel() < b.GetLevel();
    return a.GetKind() < b.GetKind();
}

bool HasSeveralLevels(const CEntity &entity)
{
    return entity.GetNumLevels() > 1;
}

// The arguments come in level, kind, group order, but the triplet's fields take them as kind,
// group, level.
CEntityTriplet Triplet(int level, int kind, int group)
{
    return {kind, group, level};
}

// Cursor index of a set id: 24 -> 0, 25 -> 1, 26 -> 2, -k -> k; -1 for other ids.
int CursorIndex(int setId)
{
    // Sets 24 to 26 take cursors 0 to 2, and each scratch set takes its negated id as its cursor.
    // With the header's -3 to -9 that gives cursors 3 to 9, so the ten cursors are filled.
    if (setId >= SelectionSet::User && setId <= SelectionSet::Third)
        return setId - SelectionSet::User;
    if (setId <= SelectionSet::FirstScratch && setId >= SelectionSet::LastScratch)
        return -setId;
    return -1;
}

} // namespace

CEntityManager::CEntityManager()
{
    // The tracking set starts on level 100100.
    m_trackingSet.SetOption(kDefaultTrackingLevel);
}

CEntityManager::~CEntityManager()
{
    // Cleared first, so that the NotifyEntityChanged(nullptr) at the end of DeleteAllEntities
    // returns at once instead of reaching the document's views from the destructor.
    m_document = nullptr;
    DeleteAllEntities();
}

bool CEntityManager::IsValidSetId(int setId)
{
    return CursorIndex(setId) >= 0;
}

int &CEntityManager::Cursor(int setId)
{
    // Precondition: setId passes IsValidSetId, and every caller here checks that before calling.
    return m_setCursors[std::size_t(CursorIndex(setId))];
}

// --- entity array

int CEntityManager::IndexOf(const CEntity *entity) const
{
    // A linear search by address through Entities(), so it also settles any pending entities. The
    // index is a position in the settled array and shifts whenever entities before it are added or
    // removed.
    if (!entity)
        return -1;
    const auto &entities = Entities();
    for (std::size_t i = 0; i < entities.size(); ++i)
        if (entities[i].get() == entity)
            return int(i);
    return -1;
}

bool CEntityManager::Contains(const CEntity *entity) const
{
    return IndexOf(entity) >= 0;
}

CEntity *CEntityManager::GetEntity(int index) const
{
    const auto &entities = Entities();
    if (index < 0 || index >= int(entities.size()))
        return nullptr;
    return entities[std::size_t(index)].get();
}

std::vector<std::unique_ptr<CEntity>> &CEntityManager::Entities() const
{
    // Merges the pending tail into the sorted prefix. The tail is stable-sorted, then
    // inplace_merge keeps prefix elements ahead of tail elements with an equal key, so each new
    // entity lands after every older entity of the same level and kind. Example: prefix levels 1,
    // 3, 3 with pending 3, 2 become 1, 2, 3, 3, 3, with the new 3 last. The prefix must already be
    // sorted, which AddEntity ensures.
    if (m_pendingFrom < m_entities.size()) {
        const auto byKey = [](const std::unique_ptr<CEntity> &a,
                              const std::unique_ptr<CEntity> &b) { return SortsBefore(*a, *b); };
        const auto middle = m_entities.begin() + std::ptrdiff_t(m_pendingFrom);
        std::stable_sort(middle, m_entities.end(), byKey);
        std::inplace_merge(m_entities.begin(), middle, m_entities.end(), byKey);
    }
    m_pendingFrom = m_entities.size();
    return m_entities;
}

CEntity *CEntityManager::AddEntity(std::unique_ptr<CEntity> entity, bool notify)
{
    if (!entity)
        return nullptr;
    CEntity *added = entity.get();
    if (m_autoSort) {
        // A stable insertion sort of the array with the new entity at its end places it right
        // after the last entity whose key is not greater; Entities() does that for all entities
        // added since the array was last used.
        if (!m_sorted)
            SortEntities();
        // m_pendingFrom is left alone, so this entity joins the pending tail.
        m_entities.push_back(std::move(entity));
    } else {
        // Without auto-sort the entity stays at the end. m_sorted only records whether it broke
        // the order, so a later add with auto-sort on sorts the whole array first. Example:
        // appending a level-2 entity after a level-5 one clears m_sorted.
        std::vector<std::unique_ptr<CEntity>> &entities = Entities();
        if (!entities.empty() && SortsBefore(*added, *entities.back()))
            m_sorted = false;
        entities.push_back(std::move(entity));
        // Marks the new entity as settled, so Entities() never moves it.
        m_pendingFrom = entities.size();
    }
    // Each list gets the new entity at its end, whatever its array position.
    UpdateLists(added);
    if (HasSeveralLevels(*added))
        RebuildExtraLevels();
    if (notify)
        NotifyEntityChanged(added);
    return added;
}

std::unique_ptr<CEntity> CEntityManager::TakeAt(int index)
{
    // There is no bounds check: callers pass an index from IndexOf, taken on the same settled
    // array.
    auto &entities = Entities();
    std::unique_ptr<CEntity> taken = std::move(entities[std::size_t(index)]);
    entities.erase(entities.begin() + index);
    m_pendingFrom = entities.size();
    RemoveFromLists(taken.get());
    // Extra-level records point at entities, so they are rebuilt once a multi-level entity has
    // left the array.
    if (HasSeveralLevels(*taken))
        RebuildExtraLevels();
    return taken;
}

bool CEntityManager::DeleteEntity(CEntity *entity, bool notify)
{
    const int index = IndexOf(entity);
    if (index < 0)
        return false;
    // The views are told while the entity is still held, so it can still serve as the update hint.
    if (notify)
        NotifyEntityChanged(entity);
    // The entity is destroyed only after it has left the array, the lists and the extra-level
    // records.
    TakeAt(index).reset();
    return true;
}

std::unique_ptr<CEntity> CEntityManager::DetachEntity(CEntity *entity)
{
    const int index = IndexOf(entity);
    if (index < 0)
        return nullptr;
    return TakeAt(index);
}

int CEntityManager::DeleteSelected(int setId, bool notify)
{
    if (!IsValidSetId(setId))
        return 0;
    // Notify from the last entity to the first, then take them all out in one pass over the
    // array and the lists.
    std::unordered_set<const CEntity *> doomed;
    bool severalLevels = false;
    auto &entities = Entities();
    for (auto it = entities.rbegin(); it != entities.rend(); ++it) {
        CEntity *entity = it->get();
        if (!entity->IsInSelectionSet(setId))
            continue;
        if (notify)
            NotifyEntityChanged(entity);
        doomed.insert(entity);
        severalLevels = severalLevels || HasSeveralLevels(*entity);
    }
    // The cursor is cleared even when the set turns out to be empty.
    Cursor(setId) = 0;
    if (doomed.empty())
        return 0;
    for (int i = 0; i < kListCount; ++i) {
        // A list whose filter has no triplets is never filled, so it cannot hold a doomed entity.
        if (m_listFilters[std::size_t(i)].IsEmpty())
            continue;
        auto &list = m_lists[std::size_t(i)];
        // remove_if keeps the order of the surviving entries, and the walk iterator is reset only
        // when the list actually lost an entry.
        const auto end = std::remove_if(list.begin(), list.end(), [&](const CEntity *entity) {
            return doomed.count(entity) > 0;
        });
        if (end != list.end()) {
            list.erase(end, list.end());
            m_listIterators[std::size_t(i)] = 0;
        }
    }
    std::vector<std::unique_ptr<CEntity>> deleted;
    deleted.reserve(doomed.size());
    // Compacts the array in place. Survivors move forward in order, and the doomed owners move
    // into deleted, still in array order, so no entity is destroyed before the array is consistent
    // again.
    auto keep = entities.begin();
    for (auto &held : entities) {
        if (doomed.count(held.get()))
            deleted.push_back(std::move(held));
        else
            *keep++ = std::move(held);
    }
    entities.erase(keep, entities.end());
    m_pendingFrom = entities.size();
    if (severalLevels)
        RebuildExtraLevels();
    // Deleted last first, as they were notified.
    while (!deleted.empty())
        deleted.pop_back();
    return int(doomed.size());
}

void CEntityManager::DeleteAllEntities()
{
    // The lists and extra-level records hold raw pointers, so they are cleared before the owning
    // array destroys the entities.
    for (auto &list : m_lists)
        list.clear();
    m_listIterators.fill(0);
    m_extraLevels.clear();
    m_entities.clear();
    m_pendingFrom = 0;
    // An empty array counts as sorted, so the next auto-sorted add needs no full sort.
    m_sorted = true;
    // Index 0 is the cursor of set 24.
    m_setCursors[0] = 0;
    // A null hint asks for every view to be updated; with no document set this does nothing.
    NotifyEntityChanged(nullptr);
}

// The key argument is unused, and the order is always SortsBefore's. Entities() merges any pending
// tail first, then the whole array is sorted in one pass.
void CEntityManager::SortEntities(int)
{
    auto &entities = Entities();
    if (entities.size() >= 2)
        std::stable_sort(entities.begin(), entities.end(),
                         [](const std::unique_ptr<CEntity> &a, const std::unique_ptr<CEntity> &b) {
                             return SortsBefore(*a, *b);
                         });
    m_sorted = true;
}

void CEntityManager::SetAutoSort(bool on)
{
    // Settles any pending entities before the mode changes.
    Entities();
    m_autoSort = on;
}

bool CEntityManager::GetExtents(CViewTransform &viewport, CGeoPoint &topLeft,
                                CGeoPoint &bottomRight) const
{
    CExtentsAccumulator accumulator;
    return GetExtentsWith(viewport, accumulator, topLeft, bottomRight);
}

bool CEntityManager::GetExtentsWith(CViewTransform &viewport, CExtentsAccumulator &accumulator,
                                    CGeoPoint &topLeft, CGeoPoint &bottomRight) const
{
    // Without a window nothing is computed and the outputs keep their values.
    if (!viewport.GetWindow())
        return false;
    accumulator.SetViewport(&viewport);
    for (const auto &entity : Entities())
        if (entity->IsVisible() && entity->IsSelectable())
            entity->AddToExtents(accumulator);
    double left, top, right, bottom;
    accumulator.GetExtents(left, top, right, bottom);
    // A side still at plus or minus DBL_MAX was never set by any entity and takes a default
    // instead. An empty manager therefore gives (0, 20) to (20, 0), with the top-left y above the
    // bottom-right y.
    const auto unset = [](double v) { return v == DBL_MAX || v == -DBL_MAX; };
    topLeft.x = unset(left) ? 0.0 : left;
    topLeft.y = unset(top) ? 20.0 : top;
    bottomRight.x = unset(right) ? 20.0 : right;
    bottomRight.y = unset(bottom) ? 0.0 : bottom;
    return true;
}

bool CEntityManager::DeactivateAll()
{
    bool any = false;
    for (const auto &entity : Entities()) {
        // The || skips IsActive once an active entity has been found, but SetActive(false) still
        // runs for every entity.
        any = any || entity->IsActive();
        entity->SetActive(false);
    }
    return any;
}

void CEntityManager::RebuildExtraLevels()
{
    // Part 0 of an entity is drawn at its own place in the array, so only parts 1 and up get
    // records. Example: an entity with three levels adds two records, for parts 1 and 2.
    m_extraLevels.clear();
    for (const auto &entity : Entities()) {
        const int parts = entity->GetNumLevels();
        for (int part = 1; part < parts; ++part)
            m_extraLevels.push_back({entity.get(), entity->GetLevelOfPart(part)});
    }
    // Ascending levels, equal levels in the order they were met.
    std::stable_sort(
        m_extraLevels.begin(), m_extraLevels.end(),
        [](const CEntityLevelRecord &a, const CEntityLevelRecord &b) { return a.level < b.level; });
}

// --- entity lists

void CEntityManager::UpdateLists(CEntity *entity)
{
    // Each list whose filter matches gets the entity appended, while a list with no triplets stays
    // empty. Resetting the iterator makes a GetNextInList walk that is in progress start again at
    // the first entry.
    for (int i = 0; i < kListCount; ++i) {
        const CEntityListFilter &filter = m_listFilters[std::size_t(i)];
        if (filter.IsEmpty() || !filter.Matches(*entity))
            continue;
        m_lists[std::size_t(i)].push_back(entity);
        m_listIterators[std::size_t(i)] = 0;
    }
}

void CEntityManager::RemoveFromLists(const CEntity *entity)
{
    for (int i = 0; i < kListCount; ++i) {
        if (m_listFilters[std::size_t(i)].IsEmpty())
            continue;
        auto &list = m_lists[std::size_t(i)];
        // Only the first occurrence is removed, and the iterator is reset only for a list that
        // held the entity.
        const auto found = std::find(list.begin(), list.end(), entity);
        if (found == list.end())
            continue;
        list.erase(found);
        m_listIterators[std::size_t(i)] = 0;
    }
}

void CEntityManager::SetListFilter(int index, int level, int kind, int group, bool lock)
{
    // Each accepted call ORs one more triplet into the filter and then refills the list from the
    // whole array. A locked filter refuses the triplet and the list stays as it is.
    if (!IsListIndex(index) || !m_listFilters[std::size_t(index)].Add(level, kind, group, lock))
        return;
    RebuildList(index);
}

void CEntityManager::SetListKind(int index, int kind, bool lock)
{
    // Adds a triplet with the default level and no group, so the kind is what it chooses.
    SetListFilter(index, kDefaultLevel, kind, kNoGroup, lock);
}

int CEntityManager::GetListCount(int index) const
{
    return IsListIndex(index) ? int(m_lists[std::size_t(index)].size()) : 0;
}

const std::vector<CEntity *> &CEntityManager::GetList(int index) const
{
    // An invalid index gets a reference to a static empty list, so the caller always receives a
    // usable vector.
    static const std::vector<CEntity *> none;
    return IsListIndex(index) ? m_lists[std::size_t(index)] : none;
}

CEntity *CEntityManager::GetFirstInList(int index)
{
    if (!IsListIndex(index))
        return nullptr;
    m_listIterators[std::size_t(index)] = 0;
    return GetNextInList(index);
}

CEntity *CEntityManager::GetNextInList(int index)
{
    if (!IsListIndex(index))
        return nullptr;
    // The iterator holds the index of the next entry. Example: for a list a, b, c, GetFirstInList
    // returns a and leaves 1; the next calls return b (2) and c (3), then null while it stays at
    // 3. Any change to the list sets it back to 0.
    int &iterator = m_listIterators[std::size_t(index)];
    const auto &list = m_lists[std::size_t(index)];
    if (iterator < 0 || iterator >= int(list.size()))
        return nullptr;
    return list[std::size_t(iterator++)];
}

void CEntityManager::RebuildList(int index)
{
    if (!IsListIndex(index))
        return;
    auto &list = m_lists[std::size_t(index)];
    // Clearing first also empties the list of a filter that has no triplets.
    list.clear();
    m_listIterators[std::size_t(index)] = 0;
    const CEntityListFilter &filter = m_listFilters[std::size_t(index)];
    if (filter.IsEmpty())
        return;
    // A rebuilt list follows array order, unlike the entries UpdateLists appends.
    for (const auto &entity : Entities())
        if (filter.Matches(*entity))
            list.push_back(entity.get());
}

void CEntityManager::RebuildAllLists()
{
    for (int i = 0; i < kListCount; ++i)
        RebuildList(i);
}

void CEntityManager::SelectListIntoSet(int index, int setId)
{
    if (!IsListIndex(index) || !IsValidSetId(setId))
        return;
    // The set is cleared first, so afterwards it holds exactly the list's entities. The additions
    // themselves notify no view.
    ClearSelectionSet(setId);
    for (CEntity *entity : m_lists[std::size_t(index)])
        entity->AddToSelectionSet(setId);
}

int CEntityManager::CountMatching(int level, int kind, int group) const
{
    const CEntityTriplet triplet = Triplet(level, kind, group);
    const auto &entities = Entities();
    return int(std::count_if(entities.begin(), entities.end(),
                             [&](const auto &entity) { return triplet.Fits(*entity); }));
}

bool CEntityManager::ContainsMatching(int level, int kind, int group) const
{
    const CEntityTriplet triplet = Triplet(level, kind, group);
    const auto &entities = Entities();
    return std::any_of(entities.begin(), entities.end(),
                       [&](const auto &entity) { return triplet.Fits(*entity); });
}

bool CEntityManager::ContainsKind(int kind) const
{
    return ContainsMatching(kDefaultLevel, kind, kNoGroup);
}

// --- selection sets

CEntity *CEntityManager::GetFirstSelected(int setId)
{
    // The cursor stores the index after the match, so 0 means no walk is in progress. Example:
    // with set members at indices 1 and 3, this call returns 1 and stores 2. GetNextSelected then
    // returns 3 and stores 4, and the call after finds nothing and stores 0.
    if (!IsValidSetId(setId))
        return nullptr;
    int &cursor = Cursor(setId);
    const auto &entities = Entities();
    for (std::size_t i = 0; i < entities.size(); ++i) {
        if (entities[i]->IsInSelectionSet(setId)) {
            cursor = int(i) + 1;
            return entities[i].get();
        }
    }
    cursor = 0;
    return nullptr;
}

CEntity *CEntityManager::GetNextSelected(int setId)
{
    if (!IsValidSetId(setId))
        return nullptr;
    int &cursor = Cursor(setId);
    // Returns null without a preceding GetFirstSelected or once the walk has ended. The cursor is
    // an array index, so adding or removing entities between calls changes what it points at.
    if (cursor <= 0)
        return nullptr;
    const auto &entities = Entities();
    for (std::size_t i = std::size_t(cursor); i < entities.size(); ++i) {
        if (entities[i]->IsInSelectionSet(setId)) {
            cursor = int(i) + 1;
            return entities[i].get();
        }
    }
    cursor = 0;
    return nullptr;
}

int CEntityManager::CountSelected(int setId) const
{
    if (!IsValidSetId(setId))
        return 0;
    const auto &entities = Entities();
    return int(std::count_if(entities.begin(), entities.end(), [setId](const auto &entity) {
        return entity->IsInSelectionSet(setId);
    }));
}

int CEntityManager::GetSelectionKind(int setId) const
{
    // Returns at the second distinct kind. The value 38 remains only when no entity of the set was
    // met.
    int kind = kKindNone;
    if (!IsValidSetId(setId))
        return kind;
    for (const auto &entity : Entities()) {
        if (!entity->IsInSelectionSet(setId))
            continue;
        if (kind == kKindNone)
            kind = entity->GetKind();
        else if (kind != entity->GetKind())
            return kKindMixed;
    }
    return kind;
}

void CEntityManager::ClearSelectionSet(int setId)
{
    if (!IsValidSetId(setId))
        return;
    bool removed = false;
    for (const auto &entity : Entities()) {
        if (!entity->RemoveFromSelectionSet(setId))
            continue;
        removed = true;
        // Only membership changes of set 24 reach the views.
        if (setId == SelectionSet::User)
            NotifyEntityChanged(entity.get());
    }
    if (removed)
        Cursor(setId) = 0;
}

bool CEntityManager::ChangeEntitySelection(CEntity *entity, int operation, int setId)
{
    if (!entity || !IsValidSetId(setId))
        return false;
    bool changed = false;
    switch (operation) {
    case kSelect:
        changed = entity->AddToSelectionSet(setId);
        break;
    case kDeselect:
        changed = entity->RemoveFromSelectionSet(setId);
        break;
    case kToggle:
        // Toggle flips membership, and the result of the remove or add tells whether anything
        // changed.
        changed = entity->IsInSelectionSet(setId) ? entity->RemoveFromSelectionSet(setId)
                                                  : entity->AddToSelectionSet(setId);
        break;
    default:
        // An unknown operation changes nothing and notifies no view.
        return false;
    }
    if (changed && setId == SelectionSet::User)
        NotifyEntityChanged(entity);
    return changed;
}

int CEntityManager::SelectEntities(int region, int operation, double top, double left,
                                   double bottom, double right, int level, int kind, int group,
                                   int setId, CViewTransform *viewport, QBX_ViewWindow *window)
{
    if (!IsValidSetId(setId))
        return 0;
    // Any walk of this set restarts after the call.
    Cursor(setId) = 0;
    const CEntityTriplet triplet = Triplet(level, kind, group);
    int count = 0;
    for (const auto &held : Entities()) {
        CEntity *entity = held.get();
        if (!triplet.Fits(*entity))
            continue;
        bool taken = false;
        switch (region) {
        case kRegionOwnTest:
            taken = entity->IsSelectable()
                && entity->IsInRect(top, left, bottom, right, viewport, window);
            break;
        case kRegionExtentsInside:
            // Both horizontal edges must lie in [left, right] and both vertical edges in [bottom,
            // top], with top the larger y. Example: for left 0, right 10, bottom 0, top 5, an
            // entity spanning x 2..8 and y 1..6 fails because its top is 6.
            taken = entity->IsSelectable() && entity->GetLeft() >= left
                && entity->GetLeft() <= right && entity->GetRight() >= left
                && entity->GetRight() <= right && entity->GetTop() >= bottom
                && entity->GetTop() <= top && entity->GetBottom() >= bottom
                && entity->GetBottom() <= top;
            break;
        case kRegionAll:
            // Takes every entity that fits the triplet, selectable or not.
            taken = true;
            break;
        default:
            break;
        }
        if (!taken)
            continue;
        // The count includes entities whose membership did not change, such as ones kSelect finds
        // already selected.
        ChangeEntitySelection(entity, operation, setId);
        ++count;
    }
    return count;
}

int CEntityManager::SelectAllOfKind(int kind, int setId)
{
    // kRegionAll ignores the zero rectangle.
    return SelectEntities(kRegionAll, kSelect, 0, 0, 0, 0, kDefaultLevel, kind, kNoGroup, setId,
                          nullptr, nullptr);
}

bool CEntityManager::ApplySelector(const CEntitySelector &selector)
{
    const int operation = selector.GetOperation();
    double left, top, right, bottom;
    selector.GetRect(left, top, right, bottom);
    switch (selector.GetMatchMode()) {
    case CEntitySelector::kMatchVertices:
    case CEntitySelector::kMatchSegments: {
        // Vertices and segments are selected inside each entity, not in a selection set, so every
        // changed entity is notified whatever the set.
        bool changed = false;
        const bool vertices = selector.GetMatchMode() == CEntitySelector::kMatchVertices;
        for (const auto &held : Entities()) {
            CEntity *entity = held.get();
            if (!selector.Matches(*entity))
                continue;
            const bool entityChanged = vertices
                ? entity->SelectVertices(operation, top, left, bottom, right)
                : entity->SelectSegments(operation, top, left, bottom, right,
                                         selector.GetRegionMode(), selector.GetSegmentFilter());
            if (entityChanged) {
                NotifyEntityChanged(entity);
                changed = true;
            }
        }
        return changed;
    }
    case CEntitySelector::kMatchEntities: {
        const int setId = selector.GetSelectionSet();
        if (!IsValidSetId(setId))
            return false;
        Cursor(setId) = 0;
        bool changed = false;
        // kept is the first entity, in array order, that this call changed and that ended up in
        // the set.
        CEntity *kept = nullptr;
        for (const auto &held : Entities()) {
            CEntity *entity = held.get();
            if (!selector.Matches(*entity) || !entity->ChangeSelection(operation, setId))
                continue;
            changed = true;
            if (setId == SelectionSet::User)
                NotifyEntityChanged(entity);
            if (!kept && entity->IsInSelectionSet(setId))
                kept = entity;
        }
        // Keep-one strips the set from every other entity, including ones that were selected
        // before this call. It does nothing when the call put no entity into the set.
        if (selector.GetKeepOne() && kept) {
            for (const auto &held : Entities()) {
                CEntity *entity = held.get();
                if (entity != kept && entity->RemoveFromSelectionSet(setId)
                    && setId == SelectionSet::User)
                    NotifyEntityChanged(entity);
            }
        }
        return changed;
    }
    case CEntitySelector::kMatchPick: {
        CViewTransform *viewport = selector.GetViewport();
        if (!viewport)
            return false;
        // The client painter lives for the whole loop, so it exists during every SelectAtPoint
        // call.
        const CScopedClientPainter client(*viewport);
        bool changed = false;
        for (const auto &held : Entities()) {
            CEntity *entity = held.get();
            if (!selector.Matches(*entity))
                continue;
            if (entity->SelectAtPoint(selector.GetIndex(), operation, selector.GetPixelRect(),
                                      *viewport)) {
                NotifyEntityChanged(entity);
                changed = true;
            }
        }
        return changed;
    }
    default:
        return false;
    }
}

void CEntityManager::ClearSubSelection(int mode, int level, int kind, int group)
{
    const CEntityTriplet triplet = Triplet(level, kind, group);
    for (const auto &held : Entities()) {
        CEntity *entity = held.get();
        if (!triplet.Fits(*entity))
            continue;
        // An unknown mode continues the outer loop, so that entity is not notified. With a known
        // mode, every fitting entity is notified even when it had nothing to clear.
        switch (mode) {
        case kClearVertices:
            entity->DeselectAllVertices();
            break;
        case kClearSegments:
            entity->DeselectAllSegments();
            break;
        case kClearVertexIds:
            entity->ClearVertexIds();
            break;
        default:
            continue;
        }
        NotifyEntityChanged(entity);
    }
}

void CEntityManager::ClearVertexSelection(int level, int kind, int group)
{
    ClearSubSelection(kClearVertices, level, kind, group);
}

void CEntityManager::ClearVertexSelection()
{
    ClearSubSelection(kClearVertices, kDefaultLevel, EntityKind::Entity, kNoGroup);
}

void CEntityManager::NotifyEntityChanged(CEntity *entity)
{
    // Without a document nothing happens, and an invisible entity is ignored. A null entity asks
    // for every view to be updated.
    if (!m_document)
        return;
    if (entity && !entity->IsVisible())
        return;
    // An entity whose extents class is None passes a null hint, so the views update as for a
    // change of everything.
    UpdateDocumentViews(entity && entity->GetExtentsClass() != ExtentsClass::None ? entity
                                                                                  : nullptr);
}
