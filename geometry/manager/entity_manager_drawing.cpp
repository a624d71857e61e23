// Picking and drawing of the entity manager.
#include "geometry/manager/entity_manager.h"

#include "framework/view/view_transform.h"
#include "framework/view/view_window.h"
#include "geometry/manager/client_painter.h"

#include <QPaintDevice>
#include <QPainter>

#include <climits>

namespace {

bool WorldBoxesOverlap(double left, double top, double right, double bottom,
                       const QBX_WorldRect &window)
{
    // World y grows upward here, with top at or above bottom; boxes that only touch at an edge
    // count as overlapping.
    return left <= window.right && right >= window.left && bottom <= window.top
        && top >= window.bottom;
}

// Covers the whole world range, so any bounded box overlaps it and nothing is culled.
const QBX_WorldRect kUnbounded {-DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX};

// Sets the transform's current level for the life of the object.
class CLevelScope
{
public:
    CLevelScope(CViewTransform &viewport, int level)
        : m_viewport(viewport)
        , m_previous(viewport.SetCurrentLevel(level))
    {
    }
    // The destructor restores the previous level on any way out of the scope, early returns
    // included.
    ~CLevelScope() { m_viewport.SetCurrentLevel(m_previous); }

private:
    CViewTransform &m_viewport;
    int m_previous;
};

} // namespace

// What DrawEntities still has to draw between the entities.
struct CEntityManager::Pending
{
    // The grid, tracking and marker flags each drop to false once their item has been drawn, so
    // each is drawn at most once per call.
    bool grid = true;
    bool tracking = false;
    bool marker = true;
    // Index of the next m_extraLevels record not yet drawn.
    std::size_t nextExtraLevel = 0;
};

// --- picking

bool CEntityManager::IsPickCandidate(const CEntity &entity, int groupFilter,
                                     const QBX_ViewWindow *window)
{
    // kNoGroup turns the group filter off; an entity with an owner window can be picked only in
    // that window.
    if (groupFilter != kNoGroup && groupFilter != entity.GetGroup())
        return false;
    if (entity.GetOwnerWindow() && entity.GetOwnerWindow() != window)
        return false;
    return entity.IsVisible() && entity.IsSelectable();
}

bool CEntityManager::PickAt(CPickQuery &query)
{
    query.entity = nullptr;
    CViewTransform *viewport = query.viewport;
    if (!viewport)
        return false;
    // The hover point is set only for this pick and cleared before the method returns.
    viewport->SetHoverPoint(query.point);
    const QPointF world = viewport->ScreenToWorldPoint(query.point);
    const QBX_WorldRect pick = viewport->GetWorldPickBox(query.point.x(), query.point.y());

    int bestLevel = 0;
    CEntity *found = nullptr;
    int foundLevel = 0;
    bool rectHit = false;

    // The own rectangle test answers at once; containing the point is remembered, the topmost
    // level first.
    const auto testAtLevel = [&](CEntity *entity, int level) {
        // Each test runs with the transform at the entity's level.
        const CLevelScope scope(*viewport, level);
        if (!entity->RespondsTo(&query, viewport, query.code))
            return;
        if (entity->IsInRect(pick.top, pick.left, pick.bottom, pick.right, viewport,
                             query.window)) {
            found = entity;
            foundLevel = level;
            bestLevel = level;
            rectHit = true;
        } else if (!found && entity->ContainsPoint(viewport, world.x(), world.y(), true)) {
            found = entity;
            foundLevel = level;
            bestLevel = level;
        }
    };

    const auto &entities = Entities();
    for (auto it = entities.rbegin(); it != entities.rend() && !rectHit; ++it) {
        CEntity *entity = it->get();
        // Entities are walked from the last to the first; one is tested only if its level is above
        // bestLevel, which starts at 0, so entities at level 0 or below are never tested in this
        // phase.
        if (IsPickCandidate(*entity, query.groupFilter, query.window)
            && entity->GetLevel() > bestLevel)
            testAtLevel(entity, entity->GetLevel());
    }
    for (const CEntityLevelRecord &record : m_extraLevels) {
        CEntity *entity = record.entity;
        if (entity->HasExtraPickLevels()
            && IsPickCandidate(*entity, query.groupFilter, query.window)
            && record.level > bestLevel)
            testAtLevel(entity, record.level);
    }

    // Without a rectangle hit the pixel test runs over all candidates in list order, and each hit
    // replaces the earlier one, so the last matching entity wins.
    if (!rectHit) {
        const CScopedClientPainter client(*viewport);
        const QBX_PixelRect pixels = viewport->GetPickRect(query.point);
        const auto pixelHit = [&](CEntity *entity, int level) {
            const CLevelScope scope(*viewport, level);
            if (entity->RespondsTo(&query, viewport, query.code)
                && entity->PickInPixelRect(pixels, *viewport)) {
                found = entity;
                foundLevel = level;
                bestLevel = level;
            }
        };
        for (const auto &held : entities)
            if (IsPickCandidate(*held, query.groupFilter, query.window))
                pixelHit(held.get(), held->GetLevel());
        for (const CEntityLevelRecord &record : m_extraLevels) {
            CEntity *entity = record.entity;
            if (entity->HasExtraPickLevels()
                && IsPickCandidate(*entity, query.groupFilter, query.window)
                && record.level > bestLevel)
                pixelHit(entity, record.level);
        }
    }

    // Data tip text is fetched at the level the entity was found at.
    if (found && query.code == kQueryDataTip) {
        const CLevelScope scope(*viewport, foundLevel);
        found->get_data_tip_text(world.x(), world.y(), query.code, viewport, query.text);
    }
    viewport->ClearHoverPoint();
    query.entity = found;
    return found != nullptr;
}

CEntity *CEntityManager::PickForEditing(int x, int y, CViewTransform &viewport, int groupFilter)
{
    if (!viewport.GetWindow())
        return nullptr;
    CPickQuery query;
    query.point = QPoint(x, y);
    query.viewport = &viewport;
    query.code = kQueryEdit;
    query.window = viewport.GetWindow();
    query.groupFilter = groupFilter;
    // A hit that is not editable is not returned, and only an editable hit is made active.
    if (!PickAt(query) || !query.entity->IsEditable())
        return nullptr;
    query.entity->SetActive(true);
    return query.entity;
}

// --- drawing

bool CEntityManager::IsInView(const CEntity &entity, const CViewTransform &viewport,
                              const QBX_WorldRect &window)
{
    // Classes 50 and 52 are tested by their stored world box, 51 and 53 are always in view, 54 by
    // its screen rectangle converted to world, and every other class is never in view.
    switch (entity.GetExtentsClass()) {
    case 50:
    case 52:
        return WorldBoxesOverlap(entity.GetLeft(), entity.GetTop(), entity.GetRight(),
                                 entity.GetBottom(), window);
    case 51:
    case 53:
        return true;
    case 54: {
        QBX_PixelRect rect = QBX_PixelRect::Unset();
        entity.GetScreenRect(rect, viewport, viewport.GetWindow());
        // An entity with no screen rectangle is not in view.
        if (rect.IsUnset())
            return false;
        const QBX_WorldRect world
            = viewport.PixelRectToWorld(rect.left, rect.top, rect.right, rect.bottom);
        return WorldBoxesOverlap(world.left, world.top, world.right, world.bottom, window);
    }
    default:
        return false;
    }
}

void CEntityManager::Draw(QPainter &dc, CViewTransform &viewport)
{
    if (!viewport.IsValid() || !dc.device())
        return;
    // Printing devices are drawn directly, without the back buffer.
    if (CViewTransform::IsPrintingDevice(dc.device())) {
        DrawEntities(dc, viewport, kPassScreen);
        return;
    }
    const QPaintDevice &device = *dc.device();
    const QSize size(device.width(), device.height());
    // A change of device size recreates a valid buffer and records the new size.
    if (m_activeBuffer->IsValid() && size != m_bufferDeviceSize) {
        m_activeBuffer->Recreate();
        m_bufferDeviceSize = size;
    }
    // A stale buffer is built again for the current device size.
    if (m_activeBuffer->GetState() == kBufferStale) {
        m_bufferDeviceSize = size;
        CreateBackBuffer(device, size.width(), size.height());
    }

    if (m_activeBuffer->IsValid()) {
        DrawThroughBackBuffer(dc, viewport);
        return;
    }
    // Without a buffer, the background is filled over the clip, or over the whole device, before
    // the entities are drawn directly.
    const QRect clip
        = dc.hasClipping() ? dc.clipBoundingRect().toAlignedRect() : QRect(QPoint(0, 0), size);
    dc.fillRect(clip, ColourToQColor(m_backgroundColour));
    DrawEntities(dc, viewport, kPassScreen);
}

void CEntityManager::DrawThroughBackBuffer(QPainter &dc, CViewTransform &viewport)
{
    QImage &image = m_activeBuffer->GetImage();
    const QRect bufferRect(QPoint(0, 0), image.deviceIndependentSize().toSize());
    QRect clip = dc.hasClipping() ? dc.clipBoundingRect().toAlignedRect() : bufferRect;
    // The clip is limited to the buffer, and an empty result draws nothing.
    clip &= bufferRect;
    if (clip.isEmpty())
        return;
    {
        // The buffer painter is scoped so that it ends before the image is copied to dc.
        QPainter buffer(&image);
        buffer.setClipRect(clip);
        buffer.fillRect(clip, ColourToQColor(m_backgroundColour));
        DrawEntities(buffer, viewport, kPassScreen);
    }
    // The source is in image pixels: with ratio 2, the clip (10, 10, 100, 50) takes the source
    // (20, 20, 200, 100).
    const qreal ratio = image.devicePixelRatio();
    const QRectF source(clip.x() * ratio, clip.y() * ratio, clip.width() * ratio,
                        clip.height() * ratio);
    dc.save();
    // Source mode replaces the target pixels with the buffer instead of blending over them.
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.drawImage(QRectF(clip), image, source);
    dc.restore();
}

void CEntityManager::DrawPending(QPainter &dc, CViewTransform &viewport,
                                 const QBX_WorldRect &window, Pending &pending, int level)
{
    // level INT_MAX: after the last entity, everything still pending.
    const bool atEnd = level == INT_MAX;
    // An item is drawn just before the first entity above its level: with the grid at level 5 and
    // entities at 3, 4 and 7, the grid goes in just before the level-7 entity.
    if (pending.grid && (atEnd || m_gridLevel < level)) {
        m_grid.Draw(dc, viewport, window);
        pending.grid = false;
    }
    if (pending.tracking && (atEnd || GetTrackingLevel() < level)) {
        m_trackingSet.Draw(dc, viewport);
        // In two-state snap with marker level -1, the marker is drawn together with the tracking
        // lines.
        if (m_twoStateSnap && m_markerLevel == -1 && !m_markerDrawnApart) {
            DrawSnapMarker(dc, viewport);
            pending.marker = false;
        }
        pending.tracking = false;
    }
    // A marker with a level of its own is drawn before the first entity above that level, or at
    // the end.
    if (m_markerLevel != -1 && m_twoStateSnap && !m_markerDrawnApart && pending.marker
        && (atEnd || m_markerLevel < level)) {
        DrawSnapMarker(dc, viewport);
        pending.marker = false;
    }
}

void CEntityManager::DrawEntities(QPainter &dc, CViewTransform &viewport, int pass)
{
    viewport.SetDC(&dc);
    // A metafile pass culls nothing; other passes keep only entities that overlap the visible
    // world rectangle.
    const QBX_WorldRect window
        = pass == kPassMetafile ? kUnbounded : viewport.GetVisibleWorldRect();
    Pending pending;
    pending.tracking = IsSnapTrackingOn();

    // The extra levels are drawn in their ascending order, each record once, before the first
    // drawn entity of a higher level.
    const auto drawExtraLevelsUpTo = [&](int level) {
        while (pending.nextExtraLevel < m_extraLevels.size()
               && m_extraLevels[pending.nextExtraLevel].level <= level) {
            const CEntityLevelRecord &record = m_extraLevels[pending.nextExtraLevel++];
            CEntity *entity = record.entity;
            if (!entity->IsVisible() || !entity->IsSelectable()
                || !IsInView(*entity, viewport, window))
                continue;
            const CLevelScope scope(viewport, record.level);
            entity->Draw(dc, viewport);
        }
    };

    for (const auto &held : Entities()) {
        CEntity *entity = held.get();
        if (!entity->IsVisible() || !entity->IsSelectable())
            continue;
        const int level = entity->GetLevel();
        // Pending items and extra levels are handled before the view test, so an entity culled
        // from the view still lets them be drawn in order.
        DrawPending(dc, viewport, window, pending, level);
        drawExtraLevelsUpTo(level);
        if (!IsInView(*entity, viewport, window))
            continue;
        const CLevelScope scope(viewport, level);
        entity->Draw(dc, viewport);
    }
    // After the loop, every extra level and pending item not yet drawn is drawn.
    drawExtraLevelsUpTo(INT_MAX);
    DrawPending(dc, viewport, window, pending, INT_MAX);

    // Labels are drawn after everything else, so they sit on top.
    if (viewport.GetShowCoordinateLabels() || viewport.GetShowVertexCoordinates())
        DrawCoordinateLabels(dc, viewport);
    // The painter is detached from the transform once drawing is done.
    viewport.SetDC(nullptr);
}

// --- layer cache

void CEntityManager::InvalidateBackBuffer()
{
    // Only a valid cache becomes stale; a cache that is off stays off.
    if (m_layerCacheState == kBufferValid)
        m_layerCacheState = kBufferStale;
}

void CEntityManager::ResetLayerCache()
{
    m_layerCacheState = kBufferOff;
}
