// The entity side of the slip-surface results: extents, pick test, data tips and context menu.
#include "framework/view/view_transform.h"
#include "geometry/algorithms/extents_accumulator.h"
#include "geometry/entities/pick_query.h"
#include "slope/slice_data.h"
#include "slope/slope_titles.h"
#include "slope/surface_band_cache.h"
#include "slope/tarno_query_options.h"
#include "slope/tarno_results.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

using namespace SlopeCode;

int CTarnoResults::GetLevelOfPart(int part) const
{
    if (part == 0)
        return kResultsLevel;
    if (part == 1)
        return kContourLevel;
    return 20;
}

// Grows the collected box by one point. A coordinate equal to DBL_MAX marks a point with no
// position and is skipped, so it cannot stretch the box. The box keeps top as the largest y and
// bottom as the smallest.
void CTarnoResults::Collect(double x, double y)
{
    if (x == DBL_MAX || y == DBL_MAX)
        return;
    m_boxLeft = std::min(m_boxLeft, x);
    m_boxRight = std::max(m_boxRight, x);
    m_boxTop = std::max(m_boxTop, y);
    m_boxBottom = std::min(m_boxBottom, y);
}

void CTarnoResults::GetCollectedBox(double &left, double &top, double &right, double &bottom) const
{
    left = m_boxLeft;
    top = m_boxTop;
    right = m_boxRight;
    bottom = m_boxBottom;
}

// Only an accumulator that carries the expected marker is served. Any other accumulator gets
// false, and nothing is added to it.
bool CTarnoResults::AddToExtents(CExtentsAccumulator &accumulator) const
{
    if (accumulator.GetMarker() != CExtentsAccumulator::kMarker)
        return false;
    // Without an extents transform, the base entity's extents are used instead.
    if (!m_extentsTransform)
        return CEntity::AddToExtents(accumulator);
    // Sets the box to an inverted state (left DBL_MAX, right -DBL_MAX, top -DBL_MAX, bottom
    // DBL_MAX), so the first point passed to Collect sets every side.
    m_boxLeft = DBL_MAX;
    m_boxRight = -DBL_MAX;
    m_boxTop = -DBL_MAX;
    m_boxBottom = DBL_MAX;
    // The drawing flag is saved and cleared for this pass through DrawOn with a null target, then
    // restored afterwards.
    const bool drawing = m_drawing;
    m_drawing = false;
    // The pass runs at the results level. The transform's previous level is returned here and put
    // back right after the pass.
    const int level = m_extentsTransform->SetCurrentLevel(kResultsLevel);
    const_cast<CTarnoResults *>(this)->DrawOn(nullptr, *m_extentsTransform);
    m_extentsTransform->SetCurrentLevel(level);
    m_drawing = drawing;
    // The swaps order each pair, so the two corners added below are top-left and bottom-right.
    if (m_boxLeft > m_boxRight)
        std::swap(m_boxLeft, m_boxRight);
    if (m_boxBottom > m_boxTop)
        std::swap(m_boxBottom, m_boxTop);
    if (m_boxLeft != DBL_MAX && m_boxTop != -DBL_MAX) {
        accumulator.AddPoint(m_boxLeft, m_boxTop);
        accumulator.AddPoint(m_boxRight, m_boxBottom);
    }
    return true;
}

// A null surface counts as a miss.
bool CTarnoResults::SurfaceHitByBox(const CSlipSurface *surface, const CGeoPoint &a,
                                    const CGeoPoint &b) const
{
    return surface && surface->IsHitBy(a, b);
}

bool CTarnoResults::RespondsTo(const CPickQuery *query, CViewTransform *viewport, int queryCode)
{
    // Only the query's point is tested. A null query is a miss and also clears the stored hit
    // flag.
    m_lastPickHit = query && RespondsToPoint(query->point, viewport);
    return m_lastPickHit;
}

// Tests in this order: queries of the current owner key, then global-minimum queries with owner
// key 0 if global minima are shown, then the grid factor of safety in maximum data-tip mode. The
// first surface whose current-method surface meets the pick window is marked selected, and the
// search stops there.
bool CTarnoResults::RespondsToPoint(QPoint pixel, CViewTransform *viewport)
{
    if (!viewport)
        return false;
    // The selection is cleared only after the viewport check, so a null viewport leaves the old
    // selection in place.
    ClearSelection();
    if (!m_options)
        return false;
    QPointF topLeft, bottomRight;
    // The pick window turns the pixel into a world box whose corners become a and b.
    viewport->GetPickWindow(pixel, topLeft, bottomRight);
    const CGeoPoint a {topLeft.x(), topLeft.y()}, b {bottomRight.x(), bottomRight.y()};
    const int m = m_options->GetMethod();
    for (CSlipSurfaceQuery &q : m_queries) {
        if (q.query && q.ownerKey == m_options->GetOwnerKey()
            && SurfaceHitByBox(q.GetSurface(m), a, b)) {
            q.selected = 1;
            return true;
        }
    }
    if (m_options->IsGlobalMinimum()) {
        for (CSlipSurfaceQuery &q : m_queries) {
            if (q.globalMinimum && q.ownerKey == 0 && SurfaceHitByBox(q.GetSurface(m), a, b)) {
                q.selected = 1;
                return true;
            }
        }
    }
    if (viewport->GetDataTipMode() == kDataTipMaximum) {
        const QPointF world = viewport->ScreenToWorldPoint(pixel);
        CGeoPoint location;
        const double value = GetGridSFAt(*m_options, {world.x(), world.y()}, &location);
        // FLT_MAX or DBL_MAX from the grid lookup means there is no value at that point. Any other
        // value counts as a hit, including a negative one.
        return value != FLT_MAX && value != DBL_MAX;
    }
    return false;
}

// The world point is turned back into a pixel, so the pick window matches the one RespondsToPoint
// uses. Here, any query surface is a candidate whatever its owner key, and so is a global minimum
// when those are shown.
void CTarnoResults::get_data_tip_text(double x, double y, int queryCode, CViewTransform *viewport,
                                      QString &text)
{
    if (!m_options || !viewport)
        return;
    QPointF topLeft, bottomRight;
    viewport->GetPickWindow(viewport->WorldToScreen(x, y), topLeft, bottomRight);
    const CGeoPoint a {topLeft.x(), topLeft.y()}, b {bottomRight.x(), bottomRight.y()};
    const int m = m_options->GetMethod();
    for (const CSlipSurfaceQuery &q : m_queries) {
        const CSlipSurface *s = q.GetSurface(m);
        const bool candidate = q.query || (q.globalMinimum && m_options->IsGlobalMinimum());
        if (!candidate || !SurfaceHitByBox(s, a, b))
            continue;
        // Example: a surface with centre (12.5, 40) and radius 20 gives "SF " plus its formatted
        // factor, then "\nCenter (12.500, 40.000)\nRadius 20.000".
        text = QStringLiteral("SF ") + FormatFS(s->factorOfSafety)
            + QString::asprintf("\nCenter (%.3f, %.3f)\nRadius %.3f", s->centreX, s->centreY,
                                s->radius);
        return;
    }
    if (viewport->GetDataTipMode() != kDataTipMaximum)
        return;
    CGeoPoint location;
    const double value = GetGridSFAt(*m_options, {x, y}, &location);
    if (value == FLT_MAX || value == DBL_MAX)
        return;
    // A non-negative value is a factor of safety, shown at the queried point. A negative value is
    // an error code, shown at the location the lookup returned.
    if (value >= 0) {
        text = QStringLiteral("SF ") + FormatFS(value)
            + QString::asprintf("\nLocation (%.3f, %.3f)", x, y);
        return;
    }
    text = QString::asprintf("Location (%.3f, %.3f)\nError Code ", location.x, location.y)
        + GetErrorCodeText(int(value), true);
}

// Trims the popup to fit the selection. A selected global minimum loses Delete, Graph and Label
// Query. A selection whose slices hold values loses only the two Add Query items. Otherwise, the
// slice items go when slice data is available, and the Add Query items go too.
void CTarnoResults::PrepareContextMenu(QMenu &popup, int method) const
{
    // The items are found by their texts: the popup need not hold every item.
    const auto removeText = [&popup](const QString &text) {
        for (QAction *action : popup.actions()) {
            if (action->text() == text) {
                popup.removeAction(action);
                return;
            }
        }
    };
    const QString deleteQuery = QStringLiteral("D&elete Query");
    // The separator that stands before "Delete Query".
    const auto removeSeparatorBeforeDelete = [&popup, &deleteQuery] {
        const QList<QAction *> actions = popup.actions();
        for (qsizetype i = 1; i < actions.size(); ++i) {
            if (actions[i]->text() == deleteQuery && actions[i - 1]->isSeparator()) {
                popup.removeAction(actions[i - 1]);
                return;
            }
        }
    };
    // A separator left at the top separates nothing.
    const auto removeLeadingSeparators = [&popup] {
        while (!popup.actions().isEmpty() && popup.actions().front()->isSeparator())
            popup.removeAction(popup.actions().front());
    };
    // The first selected query, in m_queries order, decides the menu.
    const CSlipSurfaceQuery *selected = nullptr;
    for (const CSlipSurfaceQuery &q : m_queries) {
        if (q.selected) {
            selected = &q;
            break;
        }
    }
    if (selected && selected->globalMinimum) {
        removeSeparatorBeforeDelete();
        removeText(deleteQuery);
        removeText(QStringLiteral("Gra&ph Query"));
        removeText(QStringLiteral("&Label Query"));
        // Removing items can leave a separator at the top, so leading separators are always
        // dropped last.
        removeLeadingSeparators();
        return;
    }
    if (m_sliceDataAvailable) {
        const CSlipSurface *s = selected ? selected->GetSurface(method) : nullptr;
        if (s && s->slices && s->slices->HasValues()) {
            removeText(QStringLiteral("Add &Query"));
            removeText(QStringLiteral("Add Query and &Graph"));
            removeLeadingSeparators();
            return;
        }
        // There are no slice values for the selection here. The graph and slice items go, along
        // with the separator before Delete Query, but Delete Query itself stays.
        removeSeparatorBeforeDelete();
        removeText(QStringLiteral("Gra&ph Query"));
        removeText(QStringLiteral("Query Slice &Data"));
        removeText(QStringLiteral("Show &Slices"));
        removeText(QStringLiteral("Show Line of &Thrust"));
    }
    removeText(QStringLiteral("Add &Query"));
    removeText(QStringLiteral("Add Query and &Graph"));
    removeLeadingSeparators();
}

// Drops each band cache owned by the given view. Caches of other views stay.
void CTarnoResults::RemoveViewCaches(const void *view)
{
    std::erase_if(m_bandCaches, [view](const std::unique_ptr<CSurfaceBandCache> &cache) {
        return cache->owner == view;
    });
}
