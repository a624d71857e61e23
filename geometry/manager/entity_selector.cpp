/*
 * Decides whether an entity is taken by a selection gesture. The triplets filter by kind, group
 * and level, each with a wildcard, and the match mode and region mode then decide how the stored
 * rectangle is tested. The setters keep the modes inside their enum ranges and keep the rectangle
 * normalized, so Matches can pass the rectangle on without reordering it.
 */
#include "geometry/manager/entity_selector.h"

#include "framework/view/view_transform.h"
#include "geometry/entities/entity.h"

#include <utility>

bool CEntityTriplet::Fits(const CEntity &entity) const
{
    // A triplet whose three fields are all wildcards fits every entity.
    return (kind == EntityKind::Entity || kind == entity.GetKind())
        && (group == kNoGroup || group == entity.GetGroup())
        && (level == kDefaultLevel || level == entity.GetLevel());
}

void CEntitySelector::AddKind(int kind)
{
    m_triplets.push_back({kind, kNoGroup, kDefaultLevel});
}

void CEntitySelector::AddTriplet(int level, int kind, int group)
{
    // Reorders the arguments into the struct's kind, group, level order.
    m_triplets.push_back({kind, group, level});
}

void CEntitySelector::SetMatchMode(int mode)
{
    // The range check relies on the match modes being consecutive values; a mode outside the range
    // leaves the current one in place.
    if (mode >= kMatchVertices && mode <= kMatchPick)
        m_matchMode = mode;
}

void CEntitySelector::SetOperation(int operation)
{
    if (operation >= kOperationSelect && operation <= kOperationToggle)
        m_operation = operation;
}

void CEntitySelector::SetRegionMode(int region)
{
    if (region >= kRegionOwnTest && region <= kRegionAll)
        m_region = region;
}

void CEntitySelector::SetRect(double left, double top, double right, double bottom)
{
    // Example: (5, 1, 2, 4) is stored as left 2, top 4, right 5, bottom 1.
    if (left > right)
        std::swap(left, right);
    if (top < bottom)
        std::swap(top, bottom);
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

void CEntitySelector::GetRect(double &left, double &top, double &right, double &bottom) const
{
    left = m_left;
    top = m_top;
    right = m_right;
    bottom = m_bottom;
}

void CEntitySelector::SetViewport(CViewTransform *viewport, QBX_ViewWindow *window)
{
    m_viewport = viewport;
    m_window = window;
}

bool CEntitySelector::Matches(CEntity &entity) const
{
    // An empty triplet list matches nothing. When a triplet fits but its test fails, the next
    // triplet gets a try.
    for (const CEntityTriplet &triplet : m_triplets) {
        if (!triplet.Fits(entity))
            continue;
        switch (m_matchMode) {
        case kMatchVertices:
        case kMatchSegments:
        case kMatchPick:
            if (entity.IsSelectable())
                return true;
            break;
        case kMatchEntities:
            switch (m_region) {
            case kRegionOwnTest:
                // IsInRect takes the rectangle as top, left, bottom, right.
                if (entity.IsSelectable()
                    && entity.IsInRect(m_top, m_left, m_bottom, m_right, m_viewport, m_window))
                    return true;
                break;
            case kRegionExtentsInside:
                if (entity.IsSelectable()
                    && CViewTransform::AreCornersInWorldBox(entity.GetLeft(), entity.GetTop(),
                                                            entity.GetRight(), entity.GetBottom(),
                                                            m_left, m_top, m_right, m_bottom))
                    return true;
                break;
            case kRegionAll:
                // Accepts the entity without checking IsSelectable.
                return true;
            default:
                break;
            }
            break;
        default:
            // An unknown match mode rejects at once, without trying the later triplets.
            return false;
        }
    }
    return false;
}
